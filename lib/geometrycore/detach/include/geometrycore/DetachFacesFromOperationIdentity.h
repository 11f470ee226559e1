#pragma once
// CDetachFacesFromOperationIdentity: the identity of the detach-faces-from
// operation, which makes a new part of faces taken off a body. What the
// detaching makes new is numbered by serial number and matched by
// descriptor; the identity also keeps the new part's body ID.
#include "geometrycore/GeomTopolBasedOperationIdentity.h"
#include "geometrycore/IdentityClass.h"

SOLIDRA_IDENTITY_CLASS(CDetachFacesFromOperationIdentity, GeomTopolBasedOperationIdentity, true);
