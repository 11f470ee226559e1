#include "geometrycore/SweepOperationIdentity.h"

#include <algorithm>
#include <set>

#include "brixel/IBody.h"
#include "geomkernel/IDListExchange.h"
#include "geomkernel/SolidraIDMap.h"
#include "geomkernel/SweepAnnotationInfo.h"
#include "geometrycore/BodyEntities.h"
#include "geometrycore/SweepOperationIdentityV0.h"
#include "halvane/DataExchange.h"
#include "halvane/Diagnostics.h"
#include "halvane/IDServer.h"
#include "solidrautils/ISolidraIDMap.h"

namespace {
using AnnotationMap = CSweepOperationIdentity::AnnotationMap;
using LegacyMap = CSweepOperationIdentity::LegacyMap;

const wchar_t* const kMapBlocks[3] = {L"FaceAnnotationMap", L"EdgeAnnotationMap", L"VertexAnnotationMap"};
const wchar_t* const kLegacyFunctions[3] = {L"LegacyProfileFaceMap", L"LegacyProfileEdgeMap",
                                            L"LegacyProfileVertexMap"};
const char* const kRecordedTexts[3] = {"m_FaceIDAnnotationMap.size() == numNewFaces",
                                       "m_EdgeIDAnnotationMap.size() == numNewEdges",
                                       "m_VertexIDAnnotationMap.size() == numNewVertices"};
const char* const kSweepAssignedTexts[3] = {"numOfFacesAssigned == numNewFaces", "numOfEdgesAssigned == numNewEdges",
                                       "numOfVerticesAssigned == numNewVertices"};

// The annotation of one entity of the swept body, worked out from its
// neighbours when the kernel recorded none.
bool LookUp(SweepAnnotationInfo& info, const IFace* face, std::vector<int>& ids)
{
    return info.FindFaceGeneratorIDs(face, ids, true);
}
bool LookUp(SweepAnnotationInfo& info, const IEdge* edge, std::vector<int>& ids)
{
    return info.FindEdgeGeneratorIDs(edge, ids, true);
}
bool LookUp(SweepAnnotationInfo& info, const IVertex* vertex, std::vector<int>& ids)
{
    return info.FindVertexGeneratorIDs(vertex, ids, true);
}

// An entry holds exactly the annotation's inputs: as many, each among them.
bool SameInputs(const std::vector<int>& entry, const std::vector<int>& annotation)
{
    if (entry.size() != annotation.size())
        return false;
    for (int id : entry)
        if (std::find(annotation.begin(), annotation.end(), id) == annotation.end())
            return false;
    return true;
}

// The share of `of`'s IDs that occur in `in` (0 for an empty `of`).
double Share(const std::vector<int>& of, const std::vector<int>& in)
{
    if (of.empty())
        return 0.0;
    size_t found = 0;
    for (int id : of)
        if (std::find(in.begin(), in.end(), id) != in.end())
            ++found;
    return static_cast<double>(found) / static_cast<double>(of.size());
}

// The first entry (in ascending element ID) that holds the annotation's
// inputs exactly, taken out of `working`; id::invalidID for none.
long TakeExact(AnnotationMap& working, const std::vector<int>& annotation)
{
    for (auto it = working.begin(); it != working.end(); ++it)
        if (SameInputs(it->second, annotation)) {
            const long id = it->first;
            working.erase(it);
            return id;
        }
    return id::invalidID;
}

// The entry whose inputs cover the annotation best: the first one that
// covers it, or is covered by it, entirely; else the largest product of both
// shares (the first on ties) when above 0. Taken out of `working`.
long TakeClosest(AnnotationMap& working, const std::vector<int>& annotation)
{
    auto best = working.end();
    double bestProduct = 0.0;
    for (auto it = working.begin(); it != working.end(); ++it) {
        const double entryShare = Share(it->second, annotation), annotationShare = Share(annotation, it->second);
        if (entryShare == 1.0 || annotationShare == 1.0) {
            best = it;
            break;
        }
        if (entryShare * annotationShare > bestProduct) {
            bestProduct = entryShare * annotationShare;
            best = it;
        }
    }
    if (best == working.end())
        return id::invalidID;
    const long id = best->first;
    working.erase(best);
    return id;
}

// Gives the entities without ID that match an entry of `working` exactly
// that entry's element ID; answers how many were given one.
template <class Handle>
int MatchExactly(std::vector<Handle>& entities, SweepAnnotationInfo& info, AnnotationMap& working)
{
    int assigned = 0;
    for (auto& e : entities) {
        if (e->GetID() != id::invalidID)
            continue;
        std::vector<int> inputs;
        if (!LookUp(info, e.get(), inputs))
            continue;
        const long id = TakeExact(working, inputs);
        if (id == id::invalidID)
            continue;
        e->SetID(static_cast<id::ID>(id));
        ++assigned;
    }
    return assigned;
}

// The entities still without ID after the exact matching: each takes the
// closest entry left, or a fresh ID, and the stored map follows.
template <class Handle>
void MatchPartially(std::vector<Handle>& entities, SweepAnnotationInfo& info, AnnotationMap& stored,
                    AnnotationMap& working, TarvexRangedIDServerManager* server)
{
    if (working.size() == stored.size()) {
        stored.clear();
    } else {
        for (const auto& [id, inputs] : working)
            stored.erase(id);
    }
    for (auto& e : entities) {
        if (e->GetID() != id::invalidID)
            continue;
        std::vector<int> inputs;
        if (!LookUp(info, e.get(), inputs))
            continue;
        long id = TakeClosest(working, inputs);
        if (id == id::invalidID && server)
            ReserveIDs(1, *server, id);
        if (id == id::invalidID)
            continue;
        e->SetID(static_cast<id::ID>(id));
        stored[id] = inputs;
    }
}

// Whether `id` lies in the run of `count` IDs from `start`.
bool InRun(long id, long start, int count)
{
    return start != id::invalidID && id >= start && id < start + count;
}

int MapInput(const ISolidraIDMap& map, int id)
{
    // The first kind whose map renumbers the ID decides; an ID that no map
    // renumbers stays.
    for (int kind : {ISolidraIDMap::kEdge, ISolidraIDMap::kVertex, ISolidraIDMap::kFace}) {
        const int mapped = map.MapEntityID(id, kind);
        if (mapped != id::invalidID && mapped != id)
            return mapped;
    }
    return id;
}

} // namespace

CSweepOperationIdentity::CSweepOperationIdentity(TarvexRangedIDServerManager* idServer) : COperationIdentity(idServer)
{
}

CSweepOperationIdentity::~CSweepOperationIdentity() = default;

SweepAnnotationInfo* CSweepOperationIdentity::GetAnnotationInfo()
{
    if (!m_annotation)
        m_annotation = std::make_unique<SweepAnnotationInfo>();
    return m_annotation.get();
}

AnnotationMap* CSweepOperationIdentity::Maps(int kind)
{
    return kind == 0 ? &m_faceIDAnnotationMap : kind == 1 ? &m_edgeIDAnnotationMap : &m_vertexIDAnnotationMap;
}

const AnnotationMap* CSweepOperationIdentity::Maps(int kind) const
{
    return const_cast<CSweepOperationIdentity*>(this)->Maps(kind);
}

LegacyMap* CSweepOperationIdentity::LegacyMaps(int kind)
{
    return kind == 0 ? &m_legacyFaceMap : kind == 1 ? &m_legacyEdgeMap : &m_legacyVertexMap;
}

const LegacyMap* CSweepOperationIdentity::LegacyMaps(int kind) const
{
    return const_cast<CSweepOperationIdentity*>(this)->LegacyMaps(kind);
}

CSweepOperationIdentity* CSweepOperationIdentity::Clone() const
{
    auto* copy = new CSweepOperationIdentity(m_idServer);
    copy->Assign(*this);
    return copy;
}

void CSweepOperationIdentity::Assign(const MUndoableObject& other)
{
    if (&other == this)
        return;
    COperationIdentity::Assign(other);
    const auto* sweep = dynamic_cast<const CSweepOperationIdentity*>(&other);
    TAV_ASSERT_TEXT(sweep, "opID");
    if (!sweep)
        return;
    m_faceIDAnnotationMap = sweep->m_faceIDAnnotationMap;
    m_edgeIDAnnotationMap = sweep->m_edgeIDAnnotationMap;
    m_vertexIDAnnotationMap = sweep->m_vertexIDAnnotationMap;
    // What the identity stores travels with it: a copy that dropped the
    // legacy maps or the older identity would give other IDs.
    m_legacyFaceMap = sweep->m_legacyFaceMap;
    m_legacyEdgeMap = sweep->m_legacyEdgeMap;
    m_legacyVertexMap = sweep->m_legacyVertexMap;
    m_legacyIdentity.reset(sweep->m_legacyIdentity ? sweep->m_legacyIdentity->Clone() : nullptr);
}

void CSweepOperationIdentity::ApplyNamesAndIDs(IBody* body)
{
    TAV_ASSERT_TEXT(body, "0");
    if (!body)
        return;
    StampBodyID(body);
    BodyEntities entities(*body);
    SweepAnnotationInfo& info = *GetAnnotationInfo();
    const int counts[3] = {m_numOfUnnamedFaces, m_numOfUnnamedEdges, m_numOfUnnamedVertices};
    AnnotationMap working[3];
    bool partial = false;
    for (int kind = 0; kind < 3; ++kind) {
        working[kind] = *Maps(kind);
        int assigned = 0;
        entities.Visit(kind, [&](auto& list) { assigned = MatchExactly(list, info, working[kind]); });
        TAV_ASSERT_TEXT(assigned == counts[kind], kSweepAssignedTexts[kind]);
        partial = partial || assigned != counts[kind] || assigned != static_cast<int>(Maps(kind)->size());
    }
    if (partial)
        for (int kind = 0; kind < 3; ++kind)
            entities.Visit(kind,
                           [&](auto& list) { MatchPartially(list, info, *Maps(kind), working[kind], m_idServer); });
    m_annotation.reset();
}

bool CSweepOperationIdentity::IsEquivalent(const COperationIdentity& other) const
{
    if (m_legacyIdentity)
        return true;
    return COperationIdentity::IsEquivalent(other);
}

void CSweepOperationIdentity::MapStoredIDs(const ISolidraIDMap& map)
{
    for (int kind = 0; kind < 3; ++kind) {
        AnnotationMap mapped;
        bool complete = true;
        for (const auto& [element, inputs] : *Maps(kind)) {
            const int newID = map.MapEntityID(static_cast<int>(element), kind);
            TAV_ASSERT_TEXT(newID != id::invalidID, "newID != id::invalidID");
            if (newID == id::invalidID) {
                complete = false;
                break;
            }
            std::vector<int>& newInputs = mapped[newID];
            for (int input : inputs)
                newInputs.push_back(MapInput(map, input));
        }
        if (complete)
            *Maps(kind) = std::move(mapped);
    }
}

void CSweepOperationIdentity::RecordTopology(IBody* body)
{
    TAV_ASSERT_TEXT(m_annotation && body, "0");
    if (!m_annotation || !body)
        return;
    BodyEntities entities(*body);
    const long starts[3] = {m_startUnnamedFaceID, m_startUnnamedEdgeID, m_startUnnamedVertexID};
    const int counts[3] = {m_numOfUnnamedFaces, m_numOfUnnamedEdges, m_numOfUnnamedVertices};
    for (int kind = 0; kind < 3; ++kind) {
        AnnotationMap previous;
        previous.swap(*Maps(kind));
        long next = starts[kind];
        entities.Visit(kind, [&](auto& list) {
            for (auto& e : list) {
                if (e->GetID() != id::invalidID)
                    continue;
                std::vector<int> inputs;
                if (!LookUp(*m_annotation, e.get(), inputs)) {
                    TAV_ASSERT_TEXT(false, "0");
                    ++next;
                    continue;
                }
                // An entity generated by the same inputs as before keeps its ID.
                long element = TakeExact(previous, inputs);
                if (element == id::invalidID)
                    element = next++;
                (*Maps(kind))[element] = inputs;
            }
        });
        TAV_ASSERT_TEXT(static_cast<int>(Maps(kind)->size()) == counts[kind], kRecordedTexts[kind]);
    }
}

void CSweepOperationIdentity::ApplyReassignedIDs(ISolidraIDMap& map, TarvexRangedIDServerManager& idSource)
{
    const long starts[3] = {m_startUnnamedFaceID, m_startUnnamedEdgeID, m_startUnnamedVertexID};
    COperationIdentity::ApplyReassignedIDs(map, idSource);
    auto* cmap = dynamic_cast<CSolidraIDMap*>(&map);
    if (!cmap)
        return;
    const int counts[3] = {m_numOfUnnamedFaces, m_numOfUnnamedEdges, m_numOfUnnamedVertices};
    for (int kind = 0; kind < 3; ++kind)
        for (const auto& [element, inputs] : *Maps(kind))
            if (!InRun(element, starts[kind], counts[kind])) {
                long fresh = id::invalidID;
                ReserveIDs(1, idSource, fresh);
                cmap->AddEntityID(kind, static_cast<int>(element), static_cast<int>(fresh));
            }
}

void CSweepOperationIdentity::MergeHook(COperationIdentity& other)
{
    auto* sweep = dynamic_cast<CSweepOperationIdentity*>(&other);
    TAV_ASSERT_TEXT(sweep, "pNewSweepOperationIdentity");
    if (!sweep || sweep == this)
        return;
    m_annotation = std::move(sweep->m_annotation);
    // An older identity is converted on this evaluation: the identity takes
    // the new body's topology and counts (it is then equivalent).
    if (m_legacyIdentity)
        CopyIdentityFrom(other);
}

void CSweepOperationIdentity::ReapplyToNewBody(IBody* body, INativeKernel* kernel, bool)
{
    TAV_ASSERT_TEXT(body, "body");
    if (!body)
        return;
    BodyEntities entities(*body);
    // 1. The older record matched to every entity of the body; what the body
    // takes from the profile under other IDs than the older model's goes
    // into the legacy maps.
    GeomTopolBasedOperationIdentityHelper::PositionIDMap matches[3];
    if (m_legacyIdentity) {
        const auto* record = m_legacyIdentity->GetTranslationHelperConst();
        TAV_ASSERT_TEXT(record, "pGeomTopolBasedOperationIdentityHelper");
        if (record) {
            const bool complete = record->BuildIDMapsByLevels(matches[0], matches[1], matches[2], body, kernel);
            TAV_ASSERT_TEXT(complete, "bTopologyIDMapGenerationSuccessful");
        }
        for (int kind = 0; kind < 3; ++kind)
            entities.Visit(kind, [&](auto& list) {
                for (size_t i = 0; i < list.size(); ++i) {
                    const int id = list[i]->GetID();
                    if (id == id::invalidID)
                        continue;
                    auto match = matches[kind].find(static_cast<int>(i));
                    TAV_ASSERT_TEXT(match != matches[kind].end() || matches[kind].empty(), "0");
                    if (match != matches[kind].end() && match->second != id::invalidID && match->second != id)
                        (*LegacyMaps(kind))[id] = match->second;
                }
            });
    }
    // 2. The annotation speaks of the inputs by their older IDs.
    if (m_annotation)
        m_annotation->SetLegacyMaps(m_legacyFaceMap, m_legacyEdgeMap, m_legacyVertexMap);
    // 3. The entities the legacy maps name take their older IDs.
    if (!m_legacyFaceMap.empty() || !m_legacyEdgeMap.empty() || !m_legacyVertexMap.empty()) {
        const bool editable = dynamic_cast<IEditableBody*>(body) != nullptr;
        TAV_ASSERT_TEXT(editable, "0");
        for (int kind = 0; editable && kind < 3; ++kind)
            entities.Visit(kind, [&](auto& list) {
                for (auto& e : list) {
                    auto it = LegacyMaps(kind)->find(e->GetID());
                    if (it == LegacyMaps(kind)->end())
                        continue;
                    TAV_ASSERT_TEXT(it->second != id::invalidID, "newID != id::invalidID");
                    if (it->second != id::invalidID)
                        e->SetID(it->second);
                }
            });
    }
    // 4. The new entities are recorded under their older IDs; the identity
    // is converted.
    if (!m_legacyIdentity)
        return;
    SweepAnnotationInfo& info = *GetAnnotationInfo();
    for (int kind = 0; kind < 3; ++kind) {
        Maps(kind)->clear();
        entities.Visit(kind, [&](auto& list) {
            for (size_t i = 0; i < list.size(); ++i) {
                if (list[i]->GetID() != id::invalidID)
                    continue;
                auto match = matches[kind].find(static_cast<int>(i));
                const int older = match == matches[kind].end() ? static_cast<int>(id::invalidID) : match->second;
                TAV_ASSERT_TEXT(older != id::invalidID, "newID != id::invalidID");
                std::vector<int> inputs;
                const bool found = older != id::invalidID && LookUp(info, list[i].get(), inputs);
                TAV_ASSERT_TEXT(found || older == id::invalidID, "0");
                if (found)
                    (*Maps(kind))[older] = inputs;
            }
        });
    }
    m_legacyIdentity.reset();
}

GeomTopolBasedOperationIdentityHelper* CSweepOperationIdentity::GetTranslationHelper()
{
    TAV_ASSERT_TEXT(m_legacyIdentity, "0");
    return m_legacyIdentity ? m_legacyIdentity->GetTranslationHelper() : nullptr;
}

const GeomTopolBasedOperationIdentityHelper* CSweepOperationIdentity::GetTranslationHelperConst() const
{
    TAV_ASSERT_TEXT(m_legacyIdentity, "0");
    return m_legacyIdentity ? m_legacyIdentity->GetTranslationHelperConst() : nullptr;
}

COperationIdentity* CSweepOperationIdentity::GetIdentityForTranslation()
{
    return m_legacyIdentity.get();
}

bool CSweepOperationIdentity::IsConsistent(const CGeometryOperation* operation) const
{
    std::set<long> elements;
    for (int kind = 0; kind < 3; ++kind)
        for (const auto& [element, inputs] : *Maps(kind)) {
            if (element == id::invalidID || elements.count(element) || inputs.empty())
                return false;
            for (int input : inputs)
                if (input == id::invalidID || elements.count(input) || input == element)
                    return false;
            elements.insert(element);
        }
    std::map<int, int> uses;
    for (int kind = 0; kind < 3; ++kind)
        for (const auto& [from, to] : *LegacyMaps(kind)) {
            if (from == id::invalidID || to == id::invalidID)
                return false;
            ++uses[from];
            ++uses[to];
        }
    for (const auto& [id, count] : uses)
        if (count > 1)
            return false;
    return COperationIdentity::IsConsistent(operation);
}

void CSweepOperationIdentity::CollectIDRuns(int kind, std::vector<IDRun>& runs) const
{
    COperationIdentity::CollectIDRuns(kind, runs);
    if (kind < 0 || kind > 2)
        return;
    const long starts[3] = {m_startUnnamedFaceID, m_startUnnamedEdgeID, m_startUnnamedVertexID};
    const int counts[3] = {m_numOfUnnamedFaces, m_numOfUnnamedEdges, m_numOfUnnamedVertices};
    std::set<long> outside;
    for (const auto& [element, inputs] : *Maps(kind))
        outside.insert(element);
    for (const auto& [from, to] : *LegacyMaps(kind))
        outside.insert(to);
    for (long id : outside)
        if (id != id::invalidID && !InRun(id, starts[kind], counts[kind]))
            runs.push_back({id, 1});
}

io::ReadError CSweepOperationIdentity::DoDataExchange(io::CBlock& block, bool reading)
{
    if (!reading && m_legacyIdentity) {
        // Not converted yet: the older form is kept as it was read.
        const io::ReadError status = m_legacyIdentity->DoDataExchange(block, false);
        ClearReadStatus();
        RecordError(status);
        return status;
    }
    io::CReadError err = COperationIdentity::DoDataExchange(block, reading);
    if (reading) {
        double version = 0.0;
        const io::ReadError versionStatus = io::DoDataExchange(block, true, L"BlockVersionID", version);
        if (versionStatus != io::kKeyNotFound)
            err += versionStatus;
        m_faceIDAnnotationMap.clear();
        m_edgeIDAnnotationMap.clear();
        m_vertexIDAnnotationMap.clear();
        m_legacyFaceMap.clear();
        m_legacyEdgeMap.clear();
        m_legacyVertexMap.clear();
        m_legacyIdentity.reset();
        if (versionStatus != io::kNoError || version < kBlockVersion) {
            // An older sweep: its own identity reads the same block; its
            // status is not the sweep's.
            m_legacyIdentity = std::make_unique<CSweepOperationIdentityV0>(m_idServer);
            io::CBlock copy = block;
            copy.ResetFound();
            m_legacyIdentity->DoDataExchange(copy, true);
        } else {
            for (int kind = 0; kind < 3; ++kind) {
                const io::CBlock* list = block.FindBlock(kMapBlocks[kind]);
                if (!list) {
                    err += io::kKeyNotFound;
                    continue;
                }
                for (const io::CBlock_item& item : *list) {
                    const io::CBlock* elementBlock = item.GetIfBlock();
                    TAV_ASSERT_TEXT(elementBlock, "0");
                    if (!elementBlock)
                        continue;
                    io::CBlock element = *elementBlock;
                    long id = id::invalidID;
                    std::vector<int> inputs;
                    err += io::DoDataExchange(element, true, L"ElementID", id);
                    err += DoDataExchangeIDList(element, true, L"InputIDs", inputs);
                    TAV_ASSERT_TEXT(id != id::invalidID, "elementID != id::invalidID");
                    if (id != id::invalidID)
                        (*Maps(kind))[id] = inputs;
                }
            }
            if (const io::CBlock* legacy = block.FindBlock(L"LegacyProfileIDMaps"))
                for (int kind = 0; kind < 3; ++kind)
                    if (const io::CBlock_func* func = legacy->FindFunction(kLegacyFunctions[kind])) {
                        int key = 0, value = 0;
                        for (size_t i = 0; i + 1 < func->UnnamedCount(); i += 2)
                            if (func->QueryUnamedValue(i, key) && func->QueryUnamedValue(i + 1, value))
                                (*LegacyMaps(kind))[key] = value;
                            else
                                err += io::kPartlyRead;
                    }
        }
    } else {
        double version = kBlockVersion;
        err += io::DoDataExchange(block, false, L"BlockVersionID", version);
        for (int kind = 0; kind < 3; ++kind) {
            io::CBlock& list = block.AddBlock(kMapBlocks[kind]);
            for (const auto& [id, inputs] : *Maps(kind)) {
                io::CBlock& element = list.AddBlock(L"AnnotationElement");
                long elementID = id;
                std::vector<int> ids = inputs;
                err += io::DoDataExchange(element, false, L"ElementID", elementID);
                err += DoDataExchangeIDList(element, false, L"InputIDs", ids);
            }
        }
        io::CBlock& legacy = block.AddBlock(L"LegacyProfileIDMaps");
        if (!m_legacyFaceMap.empty() || !m_legacyEdgeMap.empty() || !m_legacyVertexMap.empty())
            for (int kind = 0; kind < 3; ++kind) {
                io::CBlock_func& func = legacy.AddFunction(kLegacyFunctions[kind]);
                for (const auto& [from, to] : *LegacyMaps(kind)) {
                    func.AddUnnamed(static_cast<long>(from));
                    func.AddUnnamed(static_cast<long>(to));
                }
            }
    }
    ClearReadStatus();
    RecordError(err);
    return err;
}
