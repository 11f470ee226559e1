#pragma once
// CSeparateToOperationIdentity: the identity of the separate-to operation,
// which leaves one lump in the part's own body. The lump keeps the IDs its
// entities had, so the plain scheme applies and the body keeps the part's
// ID. Stored without a translation record.
#include "geometrycore/IdentityClass.h"
#include "geometrycore/OperationIdentity.h"

SOLIDRA_IDENTITY_CLASS(CSeparateToOperationIdentity, COperationIdentity, false);
