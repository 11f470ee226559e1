#pragma once
// CSplitEditOperationIdentity: the identity of the split edit, which keeps
// one half of a part's own body. The cut's new faces, edges and vertices,
// and the pieces of a face the cut left twice in the kept half, are numbered
// by serial number and matched by descriptor, so a moved split plane keeps
// their IDs; the body keeps the part's ID.
#include "geometrycore/GeomTopolBasedOperationIdentity.h"
#include "geometrycore/IdentityClass.h"

SOLIDRA_IDENTITY_CLASS(CSplitEditOperationIdentity, GeomTopolBasedOperationIdentity, false);
