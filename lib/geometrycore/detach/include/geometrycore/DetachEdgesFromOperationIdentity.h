#pragma once
// CDetachEdgesFromOperationIdentity: the identity of the detach-edges-from
// operation, which makes a new part of edges taken off a body. What the
// detaching makes new is numbered by serial number and matched by
// descriptor; the identity also keeps the new part's body ID.
#include "geometrycore/GeomTopolBasedOperationIdentity.h"
#include "geometrycore/IdentityClass.h"

SOLIDRA_IDENTITY_CLASS(CDetachEdgesFromOperationIdentity, GeomTopolBasedOperationIdentity, true);
