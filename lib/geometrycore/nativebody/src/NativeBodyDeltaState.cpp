/*
 * Swaps an operation's kept body between the two bodies of the last recorded pair and, on
 * destruction, releases the one not in use. The applied flag of the base class tells which one
 * that is, so it must agree with the last swap.
 */
#include "geometrycore/NativeBodyDeltaState.h"

#include "brixel/IBody.h"
#include "geometrycore/NativeBodyOperation.h"
#include "halvane/Diagnostics.h"

CNativeBodyDeltaState::CNativeBodyDeltaState(CNativeBodyOperation* operation, bool applied)
    : TarvexDeltaState(applied), m_pOperation(operation)
{
    TAV_ASSERT_TEXT(operation, "pOperation");
}

CNativeBodyDeltaState::~CNativeBodyDeltaState()
{
    TAV_ASSERT_TEXT(m_pOperation, "m_pOperation");
    if (m_bodies.empty())
        return;
    // The body the operation no longer uses belongs to this record (the
    // operation, which may be gone already, is not asked).
    const auto& [oldBody, newBody] = m_bodies.back();
    // With the pair (A, B), an applied record means the operation holds B, so A is released; after
    // an undo it holds A and B goes.
    IBody* unused = IsApplied() ? oldBody : newBody;
    if (unused) {
        unused->DetachBody();
        unused->ReleaseBody();
    }
}

void CNativeBodyDeltaState::UndoIt()
{
    TarvexDeltaState::UndoIt();
    TAV_ASSERT_TEXT(m_pOperation, "0");
    if (m_pOperation && !m_bodies.empty())
        m_pOperation->SetKeptBody(m_bodies.back().first);
}

void CNativeBodyDeltaState::RedoIt()
{
    TarvexDeltaState::RedoIt();
    TAV_ASSERT_TEXT(m_pOperation, "0");
    if (m_pOperation && !m_bodies.empty())
        m_pOperation->SetKeptBody(m_bodies.back().second);
}
