#pragma once
// CConnectOperationIdentity: the identity of the connect, which joins wires
// into one body. New entities are numbered by serial number and matched by
// descriptor, as every topology-based identity does.
#include "geometrycore/GeomTopolBasedOperationIdentity.h"
#include "geometrycore/IdentityClass.h"

SOLIDRA_IDENTITY_CLASS(CConnectOperationIdentity, GeomTopolBasedOperationIdentity, false);
