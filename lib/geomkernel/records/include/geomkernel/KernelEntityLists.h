#pragma once
// Owning lists of kernel faces, edges and vertices: the kernel hands its
// entities out as handles the receiver must give back; these lists give
// every element back (through its editable form) when they are destroyed.
#include <vector>

class IFace;
class IEdge;
class IVertex;
class IEditableFace;
class IEditableEdge;
class IEditableVertex;

namespace kernellists {
// Gives one element back; elements without the editable form are left alone.
void ReleaseElement(IFace* face);
void ReleaseElement(IEdge* edge);
void ReleaseElement(IVertex* vertex);
void ReleaseElement(IEditableFace* face);
void ReleaseElement(IEditableEdge* edge);
void ReleaseElement(IEditableVertex* vertex);
} // namespace kernellists

template <class Element>
class COwningKernelList : public std::vector<Element*> {
public:
    COwningKernelList() = default;
    COwningKernelList(const COwningKernelList&) = delete;
    COwningKernelList& operator=(const COwningKernelList&) = delete;
    ~COwningKernelList() { ReleaseAll(); }

    void Append(Element* element) { this->push_back(element); }
    int GetCount() const { return static_cast<int>(this->size()); }
    // Gives every element back, first to last, and empties the list.
    void ReleaseAll()
    {
        for (Element* e : *this)
            if (e)
                kernellists::ReleaseElement(e);
        this->clear();
    }
};

class FaceList : public COwningKernelList<IFace> {};
class EdgeList : public COwningKernelList<IEdge> {};
class VertexList : public COwningKernelList<IVertex> {};
class EditableFaceList : public COwningKernelList<IEditableFace> {};
class EditableEdgeList : public COwningKernelList<IEditableEdge> {};
class EditableVertexList : public COwningKernelList<IEditableVertex> {};
