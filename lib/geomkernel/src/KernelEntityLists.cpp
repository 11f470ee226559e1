#include "geomkernel/KernelEntityLists.h"

#include "geomkernel/KernelAccess.h"

namespace kernellists {

#if SOLIDRA_GEOMKERNEL_HAS_KERNEL
void ReleaseElement(IFace* face)
{
    if (auto* editable = dynamic_cast<IEditableFace*>(face))
        editable->Release();
}
void ReleaseElement(IEdge* edge)
{
    if (auto* editable = dynamic_cast<IEditableEdge*>(edge))
        editable->Release();
}
void ReleaseElement(IVertex* vertex)
{
    if (auto* editable = dynamic_cast<IEditableVertex*>(vertex))
        editable->Release();
}
void ReleaseElement(IEditableFace* face)
{
    face->Release();
}
void ReleaseElement(IEditableEdge* edge)
{
    edge->Release();
}
void ReleaseElement(IEditableVertex* vertex)
{
    vertex->Release();
}
#else
void ReleaseElement(IFace*) {}
void ReleaseElement(IEdge*) {}
void ReleaseElement(IVertex*) {}
void ReleaseElement(IEditableFace*) {}
void ReleaseElement(IEditableEdge*) {}
void ReleaseElement(IEditableVertex*) {}
#endif

} // namespace kernellists
