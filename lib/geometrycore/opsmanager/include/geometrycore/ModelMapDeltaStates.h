#pragma once
// Undo records of the operations manager's model maps (top-level and operand
// parts, planes, points, coordinate systems, entity lists) and of one part's
// history. Each is made for one change: either in the undone state, filled
// and then applied once (Apply), or in the applied state for a change made
// already. The records of real model changes own what they keep out of the
// model and delete it when the undo step is dropped.
#include <list>
#include <map>
#include <type_traits>

#include "halvane/DeltaState.h"

class CPart;
class CCoordinateSystem;
class CPlane3DDefinition;
class CPoint3DDefinition;
class CGeometryEntityListOperation;
class CGeometryDependencyObject;

// Tells each part's operations manager that the part came into its map or
// left it (see CGeomOperationsManager::NotePartChanged).
void NotePartsMoved(const std::map<int, CPart*>& inserted, const std::map<int, CPart*>& removed);

template <class T>
class CModelMapDeltaState : public MapDeltaState<int, T> {
public:
    using typename MapDeltaState<int, T>::MapType;
    CModelMapDeltaState(MapType& map, bool applied, bool owns = true, MapType* mirror = nullptr)
        : MapDeltaState<int, T>(map, applied, owns, mirror) {}
    void Apply() { this->RedoIt(); }
    void UndoIt() override
    {
        MapDeltaState<int, T>::UndoIt();
        NoteMoved();
    }
    void RedoIt() override
    {
        MapDeltaState<int, T>::RedoIt();
        NoteMoved();
    }

private:
    void NoteMoved()
    {
        if constexpr (std::is_same_v<T, CPart>)
            NotePartsMoved(this->GetInsertedItems(), this->GetRemovedItems());
    }
};

// Top-level parts; with a mirror, a part that leaves the top-level map goes
// to the operand parts (and comes back from them).
using CPartMapDeltaState = CModelMapDeltaState<CPart>;
using CCoordinateSystemMapDeltaState = CModelMapDeltaState<CCoordinateSystem>;
using CPlaneMapDeltaState = CModelMapDeltaState<CPlane3DDefinition>;
using CPointMapDeltaState = CModelMapDeltaState<CPoint3DDefinition>;
using CGeometryEntityListDeltaState = CModelMapDeltaState<CGeometryEntityListOperation>;

// Insertions into and removals from one part's history; it owns the
// operations it keeps out of the history.
class CPartOperationsDeltaState : public ListDeltaState<CGeometryDependencyObject> {
public:
    CPartOperationsDeltaState(CPart* part, std::list<CGeometryDependencyObject*>& operations, bool applied)
        : ListDeltaState(operations, applied, true), m_part(part) {}
    void Apply() { RedoIt(); }
    void UndoIt() override;
    void RedoIt() override;
    CPart* GetPart() const { return m_part; }

private:
    CPart* m_part;
};
