#pragma once
// CStitchOperationIdentity: the identity of the stitch, which joins sheets
// into one body. What the stitch makes new is numbered by serial number and
// matched by descriptor, as every topology-based identity does.
#include "geometrycore/GeomTopolBasedOperationIdentity.h"
#include "geometrycore/IdentityClass.h"

SOLIDRA_IDENTITY_CLASS(CStitchOperationIdentity, GeomTopolBasedOperationIdentity, false);
