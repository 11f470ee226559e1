#pragma once
// CReferencedOperationsDeltaState: the undo record of an operation removed
// from the middle of a part's history. The elements that referred to the
// removed operation (its former children) refer to the operation that takes
// its place while the change is in force, and to the removed one again when
// it is undone. The elements are not owned.
#include <vector>

#include "halvane/DeltaState.h"

class CGeometryDependencyObject;

class CReferencedOperationsDeltaState final : public TarvexDeltaState {
public:
    CReferencedOperationsDeltaState(int removedID, int replacingID, bool applied);

    void AddReferringElement(CGeometryDependencyObject* element) { m_elements.push_back(element); }
    // Makes the recorded change (the first time, right after recording).
    void Apply() { RedoIt(); }

    void UndoIt() override;
    void RedoIt() override;

    int GetRemovedID() const { return m_removedID; }
    int GetReplacingID() const { return m_replacingID; }
    const std::vector<CGeometryDependencyObject*>& GetReferringElements() const { return m_elements; }

private:
    // Hands each element, in list order, an ID map that takes operation ID
    // `from` to `to` and every other ID to itself.
    void Remap(int from, int to);

    int m_removedID;
    int m_replacingID;
    std::vector<CGeometryDependencyObject*> m_elements;
};
