#pragma once
// CWrapSheetOperationIdentity: the identity of the wrap, which lays a sheet
// onto a target body. New entities are numbered by serial number and matched
// by descriptor, as every topology-based identity does.
#include "geometrycore/GeomTopolBasedOperationIdentity.h"
#include "geometrycore/IdentityClass.h"

SOLIDRA_IDENTITY_CLASS(CWrapSheetOperationIdentity, GeomTopolBasedOperationIdentity, false);
