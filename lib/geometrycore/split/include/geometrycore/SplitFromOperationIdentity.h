#pragma once
// CSplitFromOperationIdentity: the identity of the split-from operation,
// which makes a new part of the positive half of a split body. The half
// arrives with the IDs of the source entities only it keeps; the entities
// the cut made or that both halves share come without, and are numbered by
// serial number and matched by descriptor. As its operation heads a new
// part, the identity also keeps the body's ID.
#include "geometrycore/GeomTopolBasedOperationIdentity.h"
#include "geometrycore/IdentityClass.h"

SOLIDRA_IDENTITY_CLASS(CSplitFromOperationIdentity, GeomTopolBasedOperationIdentity, true);
