#pragma once
// CLocalOperationIdentity: the identity of the local face and edge
// operations (offset, cover, uncover and move faces, move edges, thicken
// sheets) and of the detach-to operations, which change a part's own body.
// New entities are numbered by serial number and matched by descriptor, as
// every topology-based identity does.
#include "geometrycore/GeomTopolBasedOperationIdentity.h"
#include "geometrycore/IdentityClass.h"

SOLIDRA_IDENTITY_CLASS(CLocalOperationIdentity, GeomTopolBasedOperationIdentity, false);
