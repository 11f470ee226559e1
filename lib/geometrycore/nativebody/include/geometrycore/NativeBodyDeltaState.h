#pragma once
// CNativeBodyDeltaState: the undo record of the replacement of a native-body
// operation's kept body. Undo and redo swap the operation's body between the
// two recorded bodies without copying them; the record owns the body its
// side of the history holds and releases it when it goes.
#include <utility>
#include <vector>

#include "halvane/DeltaState.h"

class CNativeBodyOperation;
class IBody;

class CNativeBodyDeltaState : public TarvexDeltaState {
public:
    CNativeBodyDeltaState(CNativeBodyOperation* operation, bool applied);
    ~CNativeBodyDeltaState() override;
    CNativeBodyDeltaState(const CNativeBodyDeltaState&) = delete;
    CNativeBodyDeltaState& operator=(const CNativeBodyDeltaState&) = delete;

    // Appends a pair; only the last one is used.
    void Record(IBody* oldBody, IBody* newBody) { m_bodies.emplace_back(oldBody, newBody); }
    void UndoIt() override;
    void RedoIt() override;

private:
    std::vector<std::pair<IBody*, IBody*>> m_bodies;
    CNativeBodyOperation* m_pOperation;
};
