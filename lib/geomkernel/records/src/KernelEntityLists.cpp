/*
 * Releases an element through the overload for its static type: read-only pointers are first cast
 * to the editable interface, so null or non-editable ones are skipped, while editable pointers
 * must not be null.
 */
#include "geomkernel/KernelEntityLists.h"

#include "brixel/IEdge.h"
#include "brixel/IFace.h"
#include "brixel/IVertex.h"

namespace kernellists {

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

} // namespace kernellists
