/*
 * Keeps the IDs a body carries after evaluation, as one body ID and three lists for faces, edges
 * and vertices, so that they can be put back on a body with the same entity counts. The record is
 * filled once the base class has done its work on the body, and it travels with the identity
 * through assignment and data exchange. Entities are matched by position alone, so recording and
 * stamping must go through the same getters in the same order.
 */
#include "geometrycore/NativeBodyOperationIdentity.h"

#include "brixel/IBody.h"
#include "brixel/IEdge.h"
#include "brixel/IFace.h"
#include "brixel/IVertex.h"
#include "halvane/DataExchange.h"

namespace {
template <class Handle, class Getter>
std::vector<int> IDsInOrder(const IBody* body, Getter getter)
{
    std::vector<Handle> handles;
    (body->*getter)(handles);
    std::vector<int> ids;
    for (const Handle& h : handles)
        ids.push_back(static_cast<int>(h->GetID()));
    return ids;
}

template <class Handle, class Getter>
bool StampInOrder(IBody* body, Getter getter, const std::vector<int>& ids)
{
    std::vector<Handle> handles;
    (body->*getter)(handles);
    // Checked before the first SetID, so a list of another length leaves these entities untouched.
    if (handles.size() != ids.size())
        return false;
    for (size_t i = 0; i < handles.size(); ++i)
        handles[i]->SetID(ids[i]);
    return true;
}
} // namespace

CNativeBodyOperationIdentity::~CNativeBodyOperationIdentity() = default;

void CNativeBodyOperationIdentity::Assign(const MUndoableObject& other)
{
    COperationIdentity::Assign(other);
    // A source of another class passes on only its base part; the IDs recorded here then stay as
    // they were.
    if (const auto* o = dynamic_cast<const CNativeBodyOperationIdentity*>(&other)) {
        m_recordedBodyID = o->m_recordedBodyID;
        for (int k = 0; k < 3; ++k)
            m_recordedIDs[k] = o->m_recordedIDs[k];
    }
}

void CNativeBodyOperationIdentity::ApplyAfterEvaluation(IBody* body)
{
    // The base goes first so that the record holds the IDs it leaves on the body, not those from
    // before.
    COperationIdentity::ApplyAfterEvaluation(body);
    RecordIDsOf(body);
}

void CNativeBodyOperationIdentity::RecordIDsOf(const IBody* body)
{
    // A null body keeps the earlier record.
    if (!body)
        return;
    m_recordedBodyID = body->GetID();
    m_recordedIDs[0] = IDsInOrder<FaceHandle>(body, &IBody::GetFaceHandles);
    m_recordedIDs[1] = IDsInOrder<EdgeHandle>(body, &IBody::GetEdgeHandles);
    m_recordedIDs[2] = IDsInOrder<VertexHandle>(body, &IBody::GetVertexHandles);
}

void CNativeBodyOperationIdentity::CollectIDRuns(int kind, std::vector<IDRun>& runs) const
{
    COperationIdentity::CollectIDRuns(kind, runs);
    if (kind < 0 || kind > 2)
        return;
    // Each valid ID becomes its own run of length 1, neighbours included: 4, invalid, 5 gives {4,
    // 1} and {5, 1}.
    for (int id : m_recordedIDs[kind])
        if (id != id::invalidID)
            runs.push_back({id, 1});
}

bool CNativeBodyOperationIdentity::StampRecordedIDs(IBody* body) const
{
    if (!body || !HasRecordedIDs())
        return false;
    // All three counts are compared before anything is stamped: with 6 faces recorded, a body of 7
    // is refused with its own ID unchanged.
    if (static_cast<size_t>(body->GetNumFaces()) != m_recordedIDs[0].size() ||
        static_cast<size_t>(body->GetNumEdges()) != m_recordedIDs[1].size() ||
        static_cast<size_t>(body->GetNumVertices()) != m_recordedIDs[2].size())
        return false;
    body->SetID(static_cast<id::ID>(m_recordedBodyID));
    return StampInOrder<FaceHandle>(body, &IBody::GetFaceHandles, m_recordedIDs[0]) &&
           StampInOrder<EdgeHandle>(body, &IBody::GetEdgeHandles, m_recordedIDs[1]) &&
           StampInOrder<VertexHandle>(body, &IBody::GetVertexHandles, m_recordedIDs[2]);
}

io::ReadError CNativeBodyOperationIdentity::DoDataExchange(io::CBlock& block, bool reading)
{
    io::CReadError err = COperationIdentity::DoDataExchange(block, reading);
    // The recorded IDs are an addition: a block without them reads as before.
    io::CReadError extra;
    extra += io::DoDataExchange(block, reading, L"NativeBodyID", m_recordedBodyID);
    extra += io::DoDataExchange(block, reading, L"NativeFaceIDs", m_recordedIDs[0]);
    extra += io::DoDataExchange(block, reading, L"NativeEdgeIDs", m_recordedIDs[1]);
    extra += io::DoDataExchange(block, reading, L"NativeVertexIDs", m_recordedIDs[2]);
    if (reading && extra.HasFailure()) {
        m_recordedBodyID = id::invalidID;
        err += io::kPartlyRead;
    }
    return err;
}
