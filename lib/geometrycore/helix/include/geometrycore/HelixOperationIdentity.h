#pragma once
// CHelixOperationIdentity: the identity of the helix and the spiral, which
// sweep a profile along a helical path and replace the profile's body. New
// entities are numbered by serial number and matched by descriptor, as every
// topology-based identity does; the body keeps the profile part's ID.
#include "geometrycore/GeomTopolBasedOperationIdentity.h"
#include "geometrycore/IdentityClass.h"

SOLIDRA_IDENTITY_CLASS(CHelixOperationIdentity, GeomTopolBasedOperationIdentity, false);
