#pragma once
// CNativeBodyOperationIdentity: the identity of the native-body operation (a
// body read from a file, imported, or kept from a purged history). The
// body's entities carry the IDs they were stored with; the plain scheme
// numbers any that come without one from the identity's reserved ranges.
// Besides the base's counts it records the IDs of the kept body and of its
// faces, edges and vertices in the body's order, so that a body read back
// from a file that keeps no IDs gets its IDs again.
#include <vector>

#include "geometrycore/OperationIdentity.h"
#include "halvane/Ids.h"

class CNativeBodyOperationIdentity : public COperationIdentity {
public:
    using COperationIdentity::COperationIdentity;
    CNativeBodyOperationIdentity(const CNativeBodyOperationIdentity& other) = default;
    ~CNativeBodyOperationIdentity() override;

    CNativeBodyOperationIdentity* Clone() const override { return new CNativeBodyOperationIdentity(*this); }
    void Assign(const MUndoableObject& other) override;
    // Describes the body and records its entity IDs in order.
    void ApplyAfterEvaluation(IBody* body) override;
    // Records the body's own and its entities' IDs in order.
    void RecordIDsOf(const IBody* body);
    void CollectIDRuns(int kind, std::vector<IDRun>& runs) const override;
    // Writes the recorded IDs onto a body of the same counts; false (nothing
    // written) when the counts differ or nothing was recorded.
    bool StampRecordedIDs(IBody* body) const;
    bool HasRecordedIDs() const { return m_recordedBodyID != id::invalidID; }
    io::ReadError DoDataExchange(io::CBlock& block, bool reading) override;

private:
    long m_recordedBodyID = id::invalidID;
    std::vector<int> m_recordedIDs[3];
};
