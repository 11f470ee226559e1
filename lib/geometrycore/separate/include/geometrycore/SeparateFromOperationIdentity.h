#pragma once
// CSeparateFromOperationIdentity: the identity of the separate-from
// operation, which makes a new part of one lump of a body. The lump keeps
// the IDs its entities had, so the plain scheme applies; as its operation
// heads a new part, the identity also keeps the body's ID. Stored without a
// translation record.
#include "geometrycore/IdentityClass.h"
#include "geometrycore/OperationIdentity.h"

SOLIDRA_IDENTITY_CLASS(CSeparateFromOperationIdentity, COperationIdentity, true);
