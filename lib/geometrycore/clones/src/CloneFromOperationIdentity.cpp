#include "geometrycore/CloneFromOperationIdentity.h"

#include <algorithm>
#include <vector>

#include "brixel/IBody.h"
#include "geomkernel/DesktopMessageManager.h"
#include "geomkernel/GeometryMessageIds.h"
#include "geomkernel/IDListExchange.h"
#include "geometrycore/BodyEntities.h"
#include "halvane/Diagnostics.h"
#include "halvane/IDServer.h"
#include "halvane/Message.h"
#include "solidrautils/ISolidraIDMap.h"

namespace {
using IDMap = CloneFromOperationIdentityHelper::IDMap;

const wchar_t* const kCloneOriginalLists[3] = {L"OriginalFaceIDs", L"OriginalEdgeIDs", L"OriginalVertexIDs"};
const wchar_t* const kOldestLists[3] = {L"OldFaceIDs", L"OldEdgeIDs", L"OldVertexIDs"};
const char* const kMapSizeTexts[3] = {"m_originalToCloneFaceIDsMap.size() == numNewFaces",
                                      "m_originalToCloneEdgeIDsMap.size() == numNewEdges",
                                      "m_originalToCloneVertexIDsMap.size() == numNewVertices"};
const char* const kSourceTexts[3] = {"oldFaceID != id::invalidID", "oldEdgeID != id::invalidID",
                                     "oldVertexID != id::invalidID"};
const char* const kSetSizeTexts[3] = {"m_originalFaceIDs.size() == GetNumOfUnnamedFaces()",
                                      "m_originalEdgeIDs.size() == GetNumOfUnnamedEdges()",
                                      "m_originalVertexIDs.size() == GetNumOfUnnamedVertices()"};
const char* const kCloneAssignedTexts[3] = {"numFaceIDsAssigned == numNewFaces", "numEdgeIDsAssigned == numNewEdges",
                                       "numVertexIDsAssigned == numNewVertices"};

// Gives each entity the clone ID of its source ID. The entities the map
// cannot place (source ID unknown, or met before so that its clone ID is
// taken) take the kind's reserved IDs that no entry gives, in order, and
// beyond those fresh IDs from the server. Answers how many were numbered.
template <class Handle>
int StampKind(std::vector<Handle>& entities, const IDMap& map, long start, int count,
              TarvexRangedIDServerManager* server)
{
    std::set<int> used;
    std::vector<Handle*> pending;
    // Every entity is numbered, named or not: a named one would otherwise
    // keep its source's ID (names are cleared once the body is stamped).
    for (Handle& entity : entities) {
        Handle* e = &entity;
        const int source = (*e)->GetID();
        TAV_ASSERT_TEXT(source != id::invalidID, "oldID != id::invalidID");
        if (source == id::invalidID) {
            pending.push_back(e);
            continue;
        }
        auto it = map.find(source);
        TAV_ASSERT_TEXT(it != map.end(), "mapIter != originalToCloneEntityIDsMap.end()");
        const bool usable = it != map.end() && it->second != id::invalidID && !used.count(it->second);
        TAV_ASSERT_TEXT(it == map.end() || it->second != id::invalidID, "newIDForClone != id::invalidID");
        if (!usable) {
            pending.push_back(e);
            continue;
        }
        (*e)->SetID(it->second);
        used.insert(it->second);
    }
    std::set<int> given;
    for (const auto& [source, clone] : map)
        given.insert(clone);
    long next = start;
    for (Handle* e : pending) {
        while (start != id::invalidID && next < start + count &&
               (given.count(static_cast<int>(next)) || used.count(static_cast<int>(next))))
            ++next;
        long id = id::invalidID;
        if (start != id::invalidID && next < start + count)
            id = next++;
        else if (server)
            ReserveIDs(1, *server, id);
        (*e)->SetID(static_cast<id::ID>(id));
        used.insert(static_cast<int>(id));
    }
    return static_cast<int>(used.size() - used.count(id::invalidID));
}

} // namespace

CCloneFromOperationIdentity::CCloneFromOperationIdentity(TarvexRangedIDServerManager* idServer)
    : COperationIdentity(idServer)
{
}

CCloneFromOperationIdentity::~CCloneFromOperationIdentity() = default;

std::set<int>& CCloneFromOperationIdentity::OriginalIDs(int kind)
{
    return kind == 0 ? m_originalFaceIDs : kind == 1 ? m_originalEdgeIDs : m_originalVertexIDs;
}

const std::set<int>& CCloneFromOperationIdentity::GetOriginalIDs(int kind) const
{
    return const_cast<CCloneFromOperationIdentity*>(this)->OriginalIDs(kind);
}

CCloneFromOperationIdentity* CCloneFromOperationIdentity::Clone() const
{
    auto* copy = new CCloneFromOperationIdentity(m_idServer);
    copy->Assign(*this);
    return copy;
}

void CCloneFromOperationIdentity::Assign(const MUndoableObject& other)
{
    if (&other == this)
        return;
    COperationIdentity::Assign(other);
    const auto* clone = dynamic_cast<const CCloneFromOperationIdentity*>(&other);
    TAV_ASSERT_TEXT(clone, "opID");
    if (!clone)
        return;
    m_maps = clone->m_maps;
    for (int kind = 0; kind < 3; ++kind)
        OriginalIDs(kind) = clone->GetOriginalIDs(kind);
}

void CCloneFromOperationIdentity::ApplyAfterEvaluation(IBody* body)
{
    COperationIdentity::ApplyAfterEvaluation(body);
    TAV_ASSERT_TEXT(body, "body");
    if (!body)
        return;
    BodyEntities entities(*body);
    const int counts[3] = {m_numOfUnnamedFaces, m_numOfUnnamedEdges, m_numOfUnnamedVertices};
    for (int kind = 0; kind < 3; ++kind) {
        std::set<int>& ids = OriginalIDs(kind);
        ids.clear();
        entities.Visit(kind, [&](auto& list) {
            for (auto& e : list) {
                const int source = e->GetID();
                TAV_ASSERT_TEXT(source != id::invalidID, kSourceTexts[kind]);
                if (source != id::invalidID)
                    ids.insert(source);
            }
        });
        TAV_ASSERT_TEXT(static_cast<int>(ids.size()) == counts[kind], kSetSizeTexts[kind]);
    }
}

void CCloneFromOperationIdentity::InitializeFromBody(IBody* body)
{
    TAV_ASSERT_TEXT(m_numOfUnnamedFaces == invalidCount && m_numOfUnnamedEdges == invalidCount &&
                        m_numOfUnnamedVertices == invalidCount,
                    "m_numOfUnnamedFaces == invalidCount");
    if (!body)
        return;
    BodyEntities entities(*body);
    int* counts[3] = {&m_numOfUnnamedFaces, &m_numOfUnnamedEdges, &m_numOfUnnamedVertices};
    for (int kind = 0; kind < 3; ++kind)
        entities.Visit(kind, [&](auto& list) { *counts[kind] = static_cast<int>(list.size()); });
}

void CCloneFromOperationIdentity::ApplyNamesAndIDs(IBody* body)
{
    TAV_ASSERT_TEXT(AssertValidity(true) == true, "AssertValidity(true) == true");
    TAV_ASSERT_TEXT(body, "body");
    if (!body)
        return;
    StampBodyID(body);
    BodyEntities entities(*body);
    const long starts[3] = {m_startUnnamedFaceID, m_startUnnamedEdgeID, m_startUnnamedVertexID};
    const int counts[3] = {m_numOfUnnamedFaces, m_numOfUnnamedEdges, m_numOfUnnamedVertices};
    for (int kind = 0; kind < 3; ++kind) {
        int assigned = 0;
        entities.Visit(kind, [&](auto& list) {
            assigned = StampKind(list, m_maps.Map(kind), starts[kind], counts[kind], m_idServer);
        });
        TAV_ASSERT_TEXT(assigned == counts[kind], kCloneAssignedTexts[kind]);
    }
}

void CCloneFromOperationIdentity::CopyIdentityFrom(const COperationIdentity& other)
{
    COperationIdentity::CopyIdentityFrom(other);
    const auto* clone = dynamic_cast<const CCloneFromOperationIdentity*>(&other);
    TAV_ASSERT_TEXT(clone, "operId");
    if (!clone || clone == this)
        return;
    for (int kind = 0; kind < 3; ++kind)
        OriginalIDs(kind) = clone->GetOriginalIDs(kind);
}

bool CCloneFromOperationIdentity::IsEquivalent(const COperationIdentity& other) const
{
    const auto* clone = dynamic_cast<const CCloneFromOperationIdentity*>(&other);
    TAV_ASSERT_TEXT(clone, "operId");
    if (!clone || !COperationIdentity::IsEquivalent(other))
        return false;
    for (int kind = 0; kind < 3; ++kind)
        if (GetOriginalIDs(kind) != clone->GetOriginalIDs(kind))
            return false;
    return true;
}

void CCloneFromOperationIdentity::MapStoredIDs(const ISolidraIDMap& map)
{
    for (int kind = 0; kind < 3; ++kind) {
        std::set<int> ids;
        for (int id : OriginalIDs(kind))
            ids.insert(map.MapEntityID(id, kind));
        OriginalIDs(kind) = std::move(ids);
        IDMap mapped;
        for (const auto& [source, clone] : m_maps.Map(kind))
            mapped[map.MapEntityID(source, kind)] = map.MapEntityID(clone, kind);
        m_maps.Map(kind) = std::move(mapped);
    }
}

void CCloneFromOperationIdentity::RecordTopology(IBody* body)
{
    TAV_ASSERT_TEXT(body, "body");
    if (!body)
        return;
    BodyEntities entities(*body);
    const long starts[3] = {m_startUnnamedFaceID, m_startUnnamedEdgeID, m_startUnnamedVertexID};
    const int counts[3] = {m_numOfUnnamedFaces, m_numOfUnnamedEdges, m_numOfUnnamedVertices};
    for (int kind = 0; kind < 3; ++kind) {
        IDMap& map = m_maps.Map(kind);
        map.clear();
        entities.Visit(kind, [&](auto& list) {
            int k = 0;
            // No more entities than the identity counted are numbered, so the
            // clone IDs stay within the reserved range.
            for (auto& e : list) {
                if (k >= counts[kind])
                    break;
                const int source = e->GetID();
                TAV_ASSERT_TEXT(source != id::invalidID, kSourceTexts[kind]);
                const int clone = static_cast<int>(starts[kind] + k++);
                if (source != id::invalidID)
                    map.emplace(source, clone);
            }
        });
        TAV_ASSERT_TEXT(static_cast<int>(map.size()) == counts[kind], kMapSizeTexts[kind]);
    }
}

bool CCloneFromOperationIdentity::IsConsistent(const CGeometryOperation* operation) const
{
    for (int kind = 0; kind < 3; ++kind)
        if (GetOriginalIDs(kind).size() != m_maps.Map(kind).size())
            return false;
    std::set<int> seen;
    for (int kind = 0; kind < 3; ++kind)
        for (int source : GetOriginalIDs(kind)) {
            auto it = m_maps.Map(kind).find(source);
            if (it == m_maps.Map(kind).end() || !seen.insert(source).second || !seen.insert(it->second).second)
                return false;
        }
    if (!seen.empty() && *seen.begin() < 0)
        return false;
    return COperationIdentity::IsConsistent(operation);
}

void CCloneFromOperationIdentity::CollectIDRuns(int kind, std::vector<IDRun>& runs) const
{
    COperationIdentity::CollectIDRuns(kind, runs);
    if (kind < 0 || kind > 2)
        return;
    const long starts[3] = {m_startUnnamedFaceID, m_startUnnamedEdgeID, m_startUnnamedVertexID};
    const int counts[3] = {m_numOfUnnamedFaces, m_numOfUnnamedEdges, m_numOfUnnamedVertices};
    std::set<int> clones;
    for (const auto& [source, clone] : m_maps.Map(kind))
        clones.insert(clone);
    for (int id : clones)
        if (id != id::invalidID && !(starts[kind] != id::invalidID && id >= starts[kind] &&
                                     id < starts[kind] + counts[kind]))
            runs.push_back({id, 1});
}

io::ReadError CCloneFromOperationIdentity::DoDataExchange(io::CBlock& block, bool reading)
{
    io::CReadError err = COperationIdentity::DoDataExchange(block, reading);
    const AString holderName = m_maps.GetTypeName();
    if (!reading) {
        m_maps.Write(block.AddBlock(holderName));
        for (int kind = 0; kind < 3; ++kind) {
            std::vector<int> ids(GetOriginalIDs(kind).begin(), GetOriginalIDs(kind).end());
            err += DoDataExchangeIDList(block, false, kCloneOriginalLists[kind], ids);
        }
        ClearReadStatus();
        RecordError(err);
        return err;
    }
    if (const io::CBlock* holder = block.FindBlock(holderName)) {
        // The identity's status is its base keys': the map holder and the
        // lists only raise assertions.
        m_maps.Read(*holder);
        for (int kind = 0; kind < 3; ++kind) {
            std::vector<int> ids;
            const io::ReadError status = DoDataExchangeIDList(block, true, kCloneOriginalLists[kind], ids);
            TAV_ASSERT_TEXT(status == io::kNoError, "original IDs");
            OriginalIDs(kind) = std::set<int>(ids.begin(), ids.end());
        }
    } else {
        // The oldest form: the source IDs in numbering order.
        const long starts[3] = {m_startUnnamedFaceID, m_startUnnamedEdgeID, m_startUnnamedVertexID};
        const int counts[3] = {m_numOfUnnamedFaces, m_numOfUnnamedEdges, m_numOfUnnamedVertices};
        io::CReadError lists;
        bool missing = false;
        for (int kind = 0; kind < 3; ++kind) {
            std::vector<int> ids;
            const io::ReadError status = DoDataExchangeIDList(block, true, kOldestLists[kind], ids);
            lists += status;
            missing = missing || status == io::kKeyNotFound;
            const size_t used = std::min(ids.size(), static_cast<size_t>(std::max(counts[kind], 0)));
            // A list shorter than the count gives what it holds.
            if (status == io::kNoError && used < static_cast<size_t>(std::max(counts[kind], 0)))
                lists += io::kPartlyRead;
            IDMap& map = m_maps.Map(kind);
            map.clear();
            OriginalIDs(kind).clear();
            for (size_t k = 0; k < used; ++k) {
                OriginalIDs(kind).insert(ids[k]);
                map[ids[k]] = static_cast<int>(starts[kind] + static_cast<long>(k));
            }
        }
        err += lists;
        if (missing)
            if (IMessageManager* mm = GetDesktopMessageManager())
                mm->AddMessage(TarvexMessage(1, kGeometryMessageCatalog, kMessageSourceIDsMissing));
    }
    ClearReadStatus();
    RecordError(err);
    return err;
}

bool CCloneFromOperationIdentity::TranslateFromRecord(const OperationIdentityTranslationHelper& legacy, IBody* body,
                                                      INativeKernel* kernel)
{
    OperationIdentityTranslationHelper* helper = GetTranslationHelper();
    return helper && helper->Translate(legacy, body, kernel);
}
