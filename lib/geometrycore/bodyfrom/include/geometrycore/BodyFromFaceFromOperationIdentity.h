#pragma once
// CBodyFromFaceFromOperationIdentity: the identity of the body-from-face
// operation, which makes a new part of a copy of one face. New entities are
// numbered by serial number and matched by descriptor; the identity also
// keeps the new part's body ID.
#include "geometrycore/GeomTopolBasedOperationIdentity.h"
#include "geometrycore/IdentityClass.h"

SOLIDRA_IDENTITY_CLASS(CBodyFromFaceFromOperationIdentity, GeomTopolBasedOperationIdentity, true);
