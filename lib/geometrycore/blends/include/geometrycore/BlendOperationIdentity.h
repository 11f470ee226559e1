#pragma once
// CBlendOperationIdentity: the identity of the fillets and chamfers of edges
// and vertices. The faces, edges and vertices a blend leaves in place keep
// their IDs through the kernel; the blend's new ones (the fillet faces and
// their edges and vertices) are numbered by serial number and matched by
// descriptor, as every topology-based identity does, so a change of radius
// keeps their IDs.
#include "geometrycore/GeomTopolBasedOperationIdentity.h"
#include "geometrycore/IdentityClass.h"

SOLIDRA_IDENTITY_CLASS(CBlendOperationIdentity, GeomTopolBasedOperationIdentity, false);
