#pragma once
// CBodyFromEdgeFromOperationIdentity: the identity of the body-from-edge
// operation, which makes a new part of a wire copied from one edge with its
// IDs cleared. Every entity is numbered by serial number and matched by
// descriptor; the identity also keeps the new part's body ID.
#include "geometrycore/GeomTopolBasedOperationIdentity.h"
#include "geometrycore/IdentityClass.h"

SOLIDRA_IDENTITY_CLASS(CBodyFromEdgeFromOperationIdentity, GeomTopolBasedOperationIdentity, true);
