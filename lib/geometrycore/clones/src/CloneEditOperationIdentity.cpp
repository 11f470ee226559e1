#include "geometrycore/CloneEditOperationIdentity.h"

#include <algorithm>
#include <map>
#include <numeric>
#include <set>
#include <utility>

#include "brixel/IBody.h"
#include "geomkernel/IDListExchange.h"
#include "geomkernel/SolidraIDMap.h"
#include "geometrycore/BodyEntities.h"
#include "halvane/DataExchange.h"
#include "halvane/Diagnostics.h"
#include "halvane/IDServer.h"
#include "solidrautils/ISolidraIDMap.h"

namespace {
const wchar_t* const kStartLists[3] = {L"StartFaceIDs", L"StartEdgeIDs", L"StartVertexIDs"};
const wchar_t* const kOriginalLists[3] = {L"OriginalFaceIDs", L"OriginalEdgeIDs", L"OriginalVertexIDs"};
const wchar_t* const kSerialLists[3] = {L"FaceSerialNums", L"EdgeSerialNums", L"VertexSerialNums"};
const char* const kCountTexts[3] = {"numNewObjects*GetNumOriginalFaces() == GetNumOfUnnamedFaces()",
                                    "numNewObjects*GetNumOriginalEdges() == GetNumOfUnnamedEdges()",
                                    "numNewObjects*GetNumOriginalVertices() == GetNumOfUnnamedVertices()"};

std::vector<int> Identity(size_t size)
{
    std::vector<int> serials(size);
    std::iota(serials.begin(), serials.end(), 0);
    return serials;
}

bool IsIdentity(const std::vector<int>& serials)
{
    for (size_t i = 0; i < serials.size(); ++i)
        if (serials[i] != static_cast<int>(i))
            return false;
    return true;
}

} // namespace

CCloneEditOperationIdentity::CCloneEditOperationIdentity(TarvexRangedIDServerManager* idServer)
    : COperationIdentity(idServer)
{
}

CCloneEditOperationIdentity::~CCloneEditOperationIdentity() = default;

std::vector<int>& CCloneEditOperationIdentity::StartIDs(int kind)
{
    return kind == 0 ? m_startFaceIDs : kind == 1 ? m_startEdgeIDs : m_startVertexIDs;
}

std::vector<int>& CCloneEditOperationIdentity::OriginalIDs(int kind)
{
    return kind == 0 ? m_originalFaceIDs : kind == 1 ? m_originalEdgeIDs : m_originalVertexIDs;
}

std::vector<int>& CCloneEditOperationIdentity::SerialNumbers(int kind)
{
    return kind == 0 ? m_faceSerialNums : kind == 1 ? m_edgeSerialNums : m_vertexSerialNums;
}

const std::vector<int>& CCloneEditOperationIdentity::GetStartIDs(int kind) const
{
    return const_cast<CCloneEditOperationIdentity*>(this)->StartIDs(kind);
}

const std::vector<int>& CCloneEditOperationIdentity::GetOriginalIDs(int kind) const
{
    return const_cast<CCloneEditOperationIdentity*>(this)->OriginalIDs(kind);
}

const std::vector<int>& CCloneEditOperationIdentity::GetSerialNumbers(int kind) const
{
    return const_cast<CCloneEditOperationIdentity*>(this)->SerialNumbers(kind);
}

void CCloneEditOperationIdentity::RecordSerialNumbers(IBody* sourceBody)
{
    TAV_ASSERT_TEXT(sourceBody, "body");
    if (!sourceBody)
        return;
    BodyEntities entities(*sourceBody);
    for (int kind = 0; kind < 3; ++kind) {
        std::vector<int>& originals = OriginalIDs(kind);
        originals.clear();
        entities.Visit(kind, [&](auto& list) {
            for (auto& e : list) {
                TAV_ASSERT_TEXT(e->GetID() != id::invalidID, "originalID != id::invalidID");
                originals.push_back(e->GetID());
            }
            std::stable_sort(originals.begin(), originals.end());
            // Each rank is taken once, by the first entity with its ID.
            std::multimap<int, int> ranks;
            for (size_t r = 0; r < originals.size(); ++r)
                ranks.emplace(originals[r], static_cast<int>(r));
            for (auto& e : list) {
                auto it = ranks.find(e->GetID());
                TAV_ASSERT_TEXT(it != ranks.end(), "iter2 != originalVsDummyIdMap.end()");
                if (it == ranks.end())
                    continue;
                e->SetID(it->second);
                ranks.erase(it);
            }
        });
        SerialNumbers(kind) = Identity(originals.size());
    }
    m_numClones = 1;
}

void CCloneEditOperationIdentity::ApplyToBody(IBody* copy)
{
    TAV_ASSERT_TEXT(copy, "body");
    if (!copy)
        return;
    const int k = m_numClones++;
    BodyEntities entities(*copy);
    for (int kind = 0; kind < 3; ++kind) {
        const int d = static_cast<int>(OriginalIDs(kind).size());
        entities.Visit(kind, [&](auto& list) {
            for (auto& e : list)
                if (e->GetID() >= 0)
                    e->SetID(k * d + e->GetID());
        });
    }
}

int CCloneEditOperationIdentity::IDOfTag(int kind, int tag) const
{
    const std::vector<int>& originals = GetOriginalIDs(kind);
    const std::vector<int>& serials = GetSerialNumbers(kind);
    const bool consistent = !originals.empty() && serials.size() == originals.size();
    TAV_ASSERT_TEXT(consistent, "originalIDs.size() && ( serialNums.size() == originalIDs.size())");
    if (!consistent)
        return id::invalidID;
    const unsigned d = static_cast<unsigned>(originals.size());
    const unsigned k = static_cast<unsigned>(tag) / d, r = static_cast<unsigned>(tag) % d;
    // A tag of no copy gets no ID: lowering it to the last copy would give
    // it the ID of that copy's entity.
    const bool inRange = k < static_cast<unsigned>(std::max(m_numClones, 0));
    TAV_ASSERT_TEXT(inRange, "cloneInd >= 0 && cloneInd < GetNumClones()");
    if (!inRange)
        return id::invalidID;
    if (k == 0)
        return originals[r];
    const std::vector<int>& starts = GetStartIDs(kind);
    if (k - 1 >= starts.size())
        return id::invalidID;
    return starts[k - 1] + serials[r];
}

CCloneEditOperationIdentity* CCloneEditOperationIdentity::Clone() const
{
    auto* copy = new CCloneEditOperationIdentity(m_idServer);
    copy->Assign(*this);
    return copy;
}

void CCloneEditOperationIdentity::Assign(const MUndoableObject& other)
{
    if (&other == this)
        return;
    COperationIdentity::Assign(other);
    const auto* edit = dynamic_cast<const CCloneEditOperationIdentity*>(&other);
    TAV_ASSERT_TEXT(edit, "operId");
    if (!edit)
        return;
    m_numClones = edit->m_numClones;
    for (int kind = 0; kind < 3; ++kind) {
        StartIDs(kind) = edit->GetStartIDs(kind);
        OriginalIDs(kind) = edit->GetOriginalIDs(kind);
        SerialNumbers(kind) = edit->GetSerialNumbers(kind);
    }
}

void CCloneEditOperationIdentity::InitializeFromBody(IBody*)
{
    const int copies = std::max(m_numClones - 1, 0);
    m_numOfUnnamedFaces = copies * static_cast<int>(m_originalFaceIDs.size());
    m_numOfUnnamedEdges = copies * static_cast<int>(m_originalEdgeIDs.size());
    m_numOfUnnamedVertices = copies * static_cast<int>(m_originalVertexIDs.size());
}

void CCloneEditOperationIdentity::ApplyNamesAndIDs(IBody* body)
{
    TAV_ASSERT_TEXT(AssertValidity(true) == true, "AssertValidity(true) == true");
    TAV_ASSERT_TEXT(body, "body");
    if (!body)
        return;
    StampBodyID(body);
    BodyEntities entities(*body);
    for (int kind = 0; kind < 3; ++kind)
        entities.Visit(kind, [&](auto& list) {
            for (auto& e : list)
                e->SetID(IDOfTag(kind, e->GetID()));
        });
}

void CCloneEditOperationIdentity::CopyIdentityFrom(const COperationIdentity& other)
{
    COperationIdentity::CopyIdentityFrom(other);
    const auto* edit = dynamic_cast<const CCloneEditOperationIdentity*>(&other);
    TAV_ASSERT_TEXT(edit, "operId");
    if (!edit || edit == this)
        return;
    bool sameSource = true;
    for (int kind = 0; kind < 3; ++kind)
        sameSource = sameSource && GetOriginalIDs(kind) == edit->GetOriginalIDs(kind) &&
                     GetSerialNumbers(kind) == edit->GetSerialNumbers(kind);
    const size_t kept = sameSource ? static_cast<size_t>(std::max(edit->m_numClones - 1, 0)) : 0;
    m_numClones = edit->m_numClones;
    for (int kind = 0; kind < 3; ++kind) {
        // The copies that still exist keep their blocks; RecordTopology lays
        // out the others.
        std::vector<int>& starts = StartIDs(kind);
        std::vector<int> other = edit->GetStartIDs(kind);
        if (kept > other.size() && starts.size() > other.size())
            other.insert(other.end(), starts.begin() + static_cast<long>(other.size()),
                         starts.begin() + static_cast<long>(std::min(kept, starts.size())));
        starts = std::move(other);
        OriginalIDs(kind) = edit->GetOriginalIDs(kind);
        SerialNumbers(kind) = edit->GetSerialNumbers(kind);
    }
}

bool CCloneEditOperationIdentity::IsEquivalent(const COperationIdentity& other) const
{
    const auto* edit = dynamic_cast<const CCloneEditOperationIdentity*>(&other);
    TAV_ASSERT_TEXT(edit, "operId");
    if (!edit || edit->m_numClones != m_numClones)
        return false;
    for (int kind = 0; kind < 3; ++kind)
        if (GetOriginalIDs(kind) != edit->GetOriginalIDs(kind))
            return false;
    return true;
}

void CCloneEditOperationIdentity::ApplyReassignedIDs(ISolidraIDMap& map, TarvexRangedIDServerManager& idSource)
{
    auto* cmap = dynamic_cast<CSolidraIDMap*>(&map);
    TAV_ASSERT_TEXT(cmap, "cReassignedIDs");
    const int copies = std::max(m_numClones - 1, 0);
    long* firsts[3] = {&m_startUnnamedFaceID, &m_startUnnamedEdgeID, &m_startUnnamedVertexID};
    for (int kind = 0; kind < 3; ++kind) {
        const int d = static_cast<int>(OriginalIDs(kind).size());
        long first = id::invalidID;
        ReserveIDs(copies * d, idSource, first);
        *firsts[kind] = first;
        std::vector<int>& starts = StartIDs(kind);
        for (int i = 0; i < copies && i < static_cast<int>(starts.size()); ++i) {
            const int newStart = static_cast<int>(first + static_cast<long>(i) * d);
            for (int j = 0; cmap && j < d; ++j)
                cmap->AddEntityID(kind, starts[static_cast<size_t>(i)] + j, newStart + j);
            starts[static_cast<size_t>(i)] = newStart;
        }
    }
    m_idServer = &idSource;
    TAV_ASSERT_TEXT(AssertValidity(true) == true, "AssertValidity(true) == true");
}

void CCloneEditOperationIdentity::MapStoredIDs(const ISolidraIDMap& map)
{
    for (int kind = 0; kind < 3; ++kind) {
        std::vector<int>& originals = OriginalIDs(kind);
        std::vector<int>& serials = SerialNumbers(kind);
        for (int& id : originals)
            id = map.MapEntityID(id, kind);
        TAV_ASSERT_TEXT(originals.size() == serials.size(), "originalIDs.size() == serialNums.size()");
        if (originals.size() != serials.size())
            continue;
        std::vector<std::pair<int, int>> pairs;
        for (size_t i = 0; i < originals.size(); ++i)
            pairs.emplace_back(originals[i], serials[i]);
        std::stable_sort(pairs.begin(), pairs.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        for (size_t i = 0; i < pairs.size(); ++i) {
            TAV_ASSERT_TEXT(i == 0 || pairs[i].first != pairs[i - 1].first, "distinct original IDs");
            originals[i] = pairs[i].first;
            serials[i] = pairs[i].second;
        }
    }
}

void CCloneEditOperationIdentity::RecordTopology(IBody*)
{
    const int copies = std::max(m_numClones - 1, 0);
    const long firsts[3] = {m_startUnnamedFaceID, m_startUnnamedEdgeID, m_startUnnamedVertexID};
    const int counts[3] = {m_numOfUnnamedFaces, m_numOfUnnamedEdges, m_numOfUnnamedVertices};
    for (int kind = 0; kind < 3; ++kind) {
        const int d = static_cast<int>(OriginalIDs(kind).size());
        std::vector<int>& starts = StartIDs(kind);
        starts.resize(std::min(starts.size(), static_cast<size_t>(copies)));
        const int kept = static_cast<int>(starts.size());
        for (int i = kept; i < copies; ++i)
            starts.push_back(static_cast<int>(firsts[kind] + static_cast<long>(i - kept) * d));
        TAV_ASSERT_TEXT(copies * d == counts[kind], kCountTexts[kind]);
    }
}

bool CCloneEditOperationIdentity::IsConsistent(const CGeometryOperation* operation) const
{
    const size_t copies = static_cast<size_t>(std::max(m_numClones - 1, 0));
    if (m_startFaceIDs.size() < copies || m_startEdgeIDs.size() != m_startFaceIDs.size() ||
        m_startVertexIDs.size() != m_startFaceIDs.size())
        return false;
    std::set<long> seen;
    for (int kind = 0; kind < 3; ++kind) {
        const std::vector<int>& serials = GetSerialNumbers(kind);
        if (GetOriginalIDs(kind).size() != serials.size())
            return false;
        const std::set<int> distinct(serials.begin(), serials.end());
        if (!serials.empty() && (distinct.size() != serials.size() || *distinct.begin() != 0 ||
                                 *distinct.rbegin() != static_cast<int>(serials.size()) - 1))
            return false;
        for (int start : GetStartIDs(kind))
            for (int serial : serials)
                if (!seen.insert(static_cast<long>(start) + serial).second)
                    return false;
        for (int id : GetOriginalIDs(kind))
            if (!seen.insert(id).second)
                return false;
    }
    if (!seen.empty() && *seen.begin() < 0)
        return false;
    return COperationIdentity::IsConsistent(operation);
}

void CCloneEditOperationIdentity::CollectIDRuns(int kind, std::vector<IDRun>& runs) const
{
    if (kind < 0 || kind > 2)
        return;
    const long d = static_cast<long>(GetOriginalIDs(kind).size());
    const std::vector<int>& starts = GetStartIDs(kind);
    const size_t copies = std::min(starts.size(), static_cast<size_t>(std::max(m_numClones - 1, 0)));
    for (size_t i = 0; i < copies && d > 0; ++i)
        runs.push_back({starts[i], d});
}

io::ReadError CCloneEditOperationIdentity::DoDataExchange(io::CBlock& block, bool reading)
{
    io::CReadError err = COperationIdentity::DoDataExchange(block, reading);
    err += io::DoDataExchange(block, reading, L"NumClones", m_numClones);
    for (int kind = 0; kind < 3; ++kind)
        err += DoDataExchangeIDList(block, reading, kStartLists[kind], StartIDs(kind));
    for (int kind = 0; kind < 3; ++kind)
        err += DoDataExchangeIDList(block, reading, kOriginalLists[kind], OriginalIDs(kind));
    for (int kind = 0; kind < 3; ++kind) {
        std::vector<int>& serials = SerialNumbers(kind);
        if (!reading) {
            // 0, 1, ..., D-1 is what an absent list reads as: not written.
            if (!IsIdentity(serials))
                err += io::DoDataExchange(block, false, kSerialLists[kind], serials);
            continue;
        }
        serials.clear();
        if (const io::CBlock_vec* vector = block.FindVector(kSerialLists[kind])) {
            for (size_t i = 0; i < vector->size(); ++i) {
                int value = 0;
                if (vector->GetInt(i, value))
                    serials.push_back(value);
                else
                    err += io::kPartlyRead;
            }
        }
        if (serials.size() != OriginalIDs(kind).size())
            serials = Identity(OriginalIDs(kind).size());
    }
    ClearReadStatus();
    RecordError(err);
    return err;
}
