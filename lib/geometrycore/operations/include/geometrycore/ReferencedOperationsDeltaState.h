#pragma once
// CReferencedOperationsDeltaState: the undo record of an operation taken out
// of a history while others still refer to it by ID (a clone to its clone-to
// operation, say): in force, the referring elements refer to the operation
// that takes its place; undone, to the removed one again. The elements are
// not owned; they live in the model or in other records of the same step.
#include <vector>

#include "halvane/DeltaState.h"

class CGeometryDependencyObject;

class CReferencedOperationsDeltaState : public TarvexDeltaState {
public:
    CReferencedOperationsDeltaState(int removedID, int replacingID, bool applied)
        : TarvexDeltaState(applied), m_removedID(removedID), m_replacingID(replacingID)
    {
    }
    void AddReferringElement(CGeometryDependencyObject* element) { m_elements.push_back(element); }
    bool IsEmpty() const { return m_elements.empty(); }

    void RedoIt() override;
    void UndoIt() override;

private:
    // Every referring element maps `from` to `to` (other IDs unchanged).
    void Remap(int from, int to) const;

    int m_removedID;
    int m_replacingID;
    std::vector<CGeometryDependencyObject*> m_elements;
};
