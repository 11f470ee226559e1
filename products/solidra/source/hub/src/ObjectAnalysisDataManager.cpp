/*
 * Runs body checks, surface-mesh analyses and contact analyses and keeps their findings until the
 * parts change. Findings about one part are stored by part ID, mesh findings by the sorted list of
 * parts that were run together. Contacts go through one more step: each part gets a small index,
 * and each touching face pair becomes a record from index to face, stored under the set of indices
 * it joins. Pairs that share a face with an earlier contact are merged into a larger one. Repairs
 * replace or drop the findings they make stale, and OnElementsChanged forgets those of changed or
 * deleted parts.
 */
#include "solidra/ObjectAnalysisDataManager.h"

#include <algorithm>

#include "brixel/IBody.h"
#include "brixel/IEdge.h"
#include "brixel/IFace.h"
#include "geomkernel/GeometryAnalyzer.h"
#include "geomkernel/IGeomOperationsManager.h"
#include "geomkernel/HealingParameters.h"
#include "geomkernel/ObjectAnalysisData.h"
#include "geometrycore/GeomInterrogationManager.h"
#include "geometrycore/GeomOperationsManager.h"
#include "geometrycore/GeometryManager.h"
#include "geometrycore/GeometryManagerInstance.h"
#include "halvane/Diagnostics.h"
#include "ventari/ProgressMonitor.h"

namespace {
// The names of the parts joined by " , ", as the contact lists show them.
AString JoinedAnalysisPartNames(CGeometryManager* geometry, const std::vector<int>& partIDs)
{
    AString names;
    // The separator goes before every name but the first, so parts named Pin and Pad give "Pin ,
    // Pad". Without a geometry manager the names are empty but the separators remain.
    for (size_t i = 0; i < partIDs.size(); ++i)
        names += (i ? AString(L" , ") : AString()) + (geometry ? geometry->GetPartName(partIDs[i]) : AString());
    return names;
}
} // namespace

CObjectAnalysisDataManager::CObjectAnalysisDataManager(CGeometryManager* geometry) : m_pGeometryManager(geometry) {}

CObjectAnalysisDataManager::~CObjectAnalysisDataManager()
{
    ClearContacts();
}

// The map keeps ownership. The pointer is good only until the part's result is stored again or
// removed; null means no result is kept.
ObjectAnalysisData* CObjectAnalysisDataManager::GetResult(int partID) const
{
    auto it = m_results.find(partID);
    return it == m_results.end() ? nullptr : it->second.get();
}

// Stores a copy and destroys any earlier result of the part, so pointers from a previous GetResult
// or StoreResult for that part must not be used afterwards.
ObjectAnalysisData* CObjectAnalysisDataManager::StoreResult(int partID, const ObjectAnalysisData& result)
{
    auto& slot = m_results[partID];
    slot = std::make_unique<ObjectAnalysisData>(result);
    return slot.get();
}

bool CObjectAnalysisDataManager::RemoveResult(int partID)
{
    return m_results.erase(partID) > 0;
}

// The analysis fills a local object that is stored only on success. A failed run returns null and
// leaves the part's earlier result in place.
ObjectAnalysisData* CObjectAnalysisDataManager::AnalyzeObject(const ObjectAnalysisParameters& parameters,
                                                              CProgressMonitor* monitor)
{
    TAV_ASSERT_TEXT(parameters.GetPartID() != id::invalidID, "analysisParams.GetPartID() != id::invalidID");
    if (!m_pGeometryManager || parameters.GetPartID() == id::invalidID)
        return nullptr;
    ObjectAnalysisData result;
    m_pGeometryManager->StartOperation(monitor, false);
    // The outcome is held in a variable so that EndOperation runs on failure as well as on
    // success.
    const bool ok = m_pGeometryManager->GetGeomOperationsManager()->AnalyzeObject(result, parameters);
    m_pGeometryManager->EndOperation();
    return ok ? StoreResult(parameters.GetPartID(), result) : nullptr;
}

void CObjectAnalysisDataManager::DropResults(const std::set<int>& partIDs)
{
    for (int id : partIDs)
        m_results.erase(id);
}

// Without a geometry manager no part exists, so OnElementsChanged then forgets everything kept for
// the IDs it is given.
bool CObjectAnalysisDataManager::PartExists(int partID) const
{
    return m_pGeometryManager && m_pGeometryManager->GetGeomOperationsManager()->GetPart(partID, false) != nullptr;
}

// Contact groups need no test of their own: RecordContacts gives parts their indices before it
// adds a group, so m_indexOfObject is filled whenever contacts are. A new kind of kept data must
// be added here, or OnElementsChanged may return before it forgets it.
bool CObjectAnalysisDataManager::KeepsAnything() const
{
    return !m_objectProperties.empty() || !m_results.empty() || !m_featureTolerances.empty() ||
           !m_indexOfObject.empty() || !m_meshAnalysisErrors.empty() || !m_meshAnalysisTexts.empty();
}

bool CObjectAnalysisDataManager::OnElementsChanged(const std::set<int>& elementIDs)
{
    // With nothing kept for any part (the rule after nearly every command)
    // there is nothing to forget, and the parts need not be looked up.
    if (!KeepsAnything())
        return false;
    // The results are gathered with |= because it always evaluates its right side. A
    // short-circuiting || would skip the remaining removals after the first one that found
    // something.
    bool forgot = false;
    for (int id : elementIDs) {
        // Statistics go for any changed element, as areas and lengths may differ now. The other
        // findings go only once the part itself no longer exists.
        forgot |= RemoveObjectProperties(id);
        if (PartExists(id))
            continue;
        forgot |= RemoveResult(id);
        forgot |= RemoveFeatureTolerances(id);
        forgot |= RemoveObjectFromContacts(id);
        forgot |= RemoveSurfaceMeshResults(id);
    }
    return forgot;
}

// ---- repairs ----

bool CObjectAnalysisDataManager::HealObject(IGeomOperationsManager& operations, const MendParameters& parameters)
{
    const int partID = parameters.GetPartID();
    // A failed healing returns before anything stored is touched, so the earlier findings stay.
    if (!operations.HealObject(0, parameters))
        return false;
    // The healed body's report: the body checked again, with the small
    // entities and features the healing was told to remove looked for.
    ObjectAnalysisParameters check(m_pGeometryManager, partID);
    AnalysisOptions options;
    const MendOptions& mend = parameters.GetMendOptions();
    options.smallEntityDetection.sliverFaces = mend.smallEntityRemoval.sliverFaces;
    options.smallEntityDetection.smallEdges = mend.smallEntityRemoval.smallEdges;
    options.smallEntityDetection.smallFaces = mend.smallEntityRemoval.smallFaces;
    options.featureDetection.holes = mend.featureRemoval.removeHoles;
    options.featureDetection.chamfers = mend.featureRemoval.removeChamfers;
    options.featureDetection.blends = mend.featureRemoval.removeBlends;
    check.SetAnalysisOptions(options);
    ObjectAnalysisData report;
    // Straight to the core's analysis: the check is part of the healing and
    // is no operation of its own in a replay.
    auto* core = dynamic_cast<CGeomOperationsManager*>(&operations);
    // The qualified name switches off virtual dispatch: the core's own version runs even if the
    // object's class overrides AnalyzeObject. Another implementation of the interface gets the
    // ordinary virtual call.
    const bool analysed =
        core ? core->CGeomOperationsManager::AnalyzeObject(report, check) : operations.AnalyzeObject(report, check);
    if (!analysed) {
        // The body healed but gave no report: the old findings no longer
        // describe it.
        RemoveResult(partID);
        return true;
    }
    StoreResult(partID, report);
    return true;
}

bool CObjectAnalysisDataManager::RemoveBadFaces(IGeomOperationsManager& operations, const std::vector<int>& faceIDs)
{
    // Only faces that still belong to a body are handed on, all in one RemoveFaces call. If none
    // is left the answer is true without an operation.
    std::vector<int> found;
    for (int face : faceIDs)
        if (BodyOfFace(face) != id::invalidID)
            found.push_back(face);
    // Faces gone since the analysis are nothing left to remove.
    return found.empty() || operations.RemoveFaces(found);
}

bool CObjectAnalysisDataManager::RemoveBadEdges(IGeomOperationsManager& operations, const std::vector<int>& edgeIDs)
{
    CGeometryManagerInstance* main = m_pGeometryManager ? m_pGeometryManager->GetMainInstance() : nullptr;
    bool removed = true;
    // Each edge is looked up just before its own removal, so one that vanished along with an
    // earlier edge is skipped. RemoveEdge stands before "&& removed" so that the edges after a
    // failure are still tried; one failure is enough to make the result false.
    for (int edge : edgeIDs)
        if (main && main->GetBodyIDOfEdge(edge) != id::invalidID)
            removed = operations.RemoveEdge(edge) && removed;
    return removed;
}

bool CObjectAnalysisDataManager::RemoveBadVertices(const std::vector<int>&)
{
    return false;
}

bool CObjectAnalysisDataManager::Defeature(IGeomOperationsManager& operations, const DefeatureParameters& parameters)
{
    const bool changed = operations.Defeature(parameters);
    // The stored check describes the body before the change, so it is dropped, not refreshed as
    // HealObject does. A failed call keeps it.
    if (changed)
        DropResults({parameters.GetPartID()});
    return changed;
}

// The three lists are parallel: entry i of each gives the base face, the snap face and the
// orientation of one pair.
bool CObjectAnalysisDataManager::AlignFaces(IGeomOperationsManager& operations, const std::vector<int>& baseFaceIDs,
                                            const std::vector<int>& snapFaceIDs, const std::vector<int>& orientations)
{
    // Faces are aligned in pairs; lists of other lengths pair nothing reliably.
    if (baseFaceIDs.empty() || snapFaceIDs.size() != baseFaceIDs.size() || orientations.size() != baseFaceIDs.size())
        return false;
    // Contacts are dropped only after the alignment succeeded; a failed one leaves them all
    // listed.
    if (!operations.AlignFaces(baseFaceIDs, snapFaceIDs, orientations))
        return false;
    // Each aligned face closes the one contact it was listed for.
    for (const std::vector<int>* faces : {&baseFaceIDs, &snapFaceIDs})
        for (int face : *faces)
            RemoveContactsWithFace(face);
    return true;
}

// ---- body statistics ----

DefeatureSettings* CObjectAnalysisDataManager::GetObjectProperties(int partID)
{
    // A part is measured once and then answered from the map, until OnElementsChanged names it.
    // The map owns the record, so the pointer ends with that entry.
    if (auto it = m_objectProperties.find(partID); it != m_objectProperties.end())
        return it->second.get();
    CGeometryManagerInstance* main = m_pGeometryManager ? m_pGeometryManager->GetMainInstance() : nullptr;
    IBody* body = main ? main->GetPartBody(partID) : nullptr;
    TAV_ASSERT_TEXT(body, "pBody");
    if (!body)
        return nullptr;
    auto record = std::make_unique<DefeatureSettings>();
    // GetTopologyCounts fills all eight counts, but the record keeps only faces, edges and
    // vertices; these locals take the rest.
    int lumps = 0, wires = 0, shells = 0, loops = 0, coedges = 0;
    body->GetTopologyCounts(lumps, wires, shells, record->numFaces, loops, record->numEdges, coedges,
                            record->numVertices);
    IInterrogationManager* interrogation = main->GetInterrogationManager();
    interrogation->BodyProperties(partID, record->volume, record->surfaceArea);
    interrogation->GetBodyBoundingBox(partID, record->boxLow, record->boxHigh, false);
    std::vector<FaceHandle> faces;
    body->GetFaceHandles(faces);
    // Areas are keyed by face ID, and the lengths below by edge ID, so one entity's value can be
    // found without walking the body again. A null handle is asserted and left out.
    for (const FaceHandle& face : faces) {
        TAV_ASSERT_TEXT(face, "face");
        if (face)
            record->faceAreas[face->GetID()] = face->GetArea();
    }
    std::vector<EdgeHandle> edges;
    body->GetEdgeHandles(edges);
    for (const EdgeHandle& edge : edges) {
        TAV_ASSERT_TEXT(edge, "edge");
        if (edge)
            record->edgeLengths[edge->GetID()] = edge->GetLength();
    }
    // The record enters the map only when it is filled. A part without a body has returned by now
    // and leaves no entry, so a later call tries again.
    auto& slot = m_objectProperties[partID];
    slot = std::move(record);
    return slot.get();
}

// ---- surface-mesh analyses ----

bool CObjectAnalysisDataManager::RunSurfaceMeshOf(const std::vector<int>& partIDs, IBody* extraPart,
                                                  CProgressMonitor* monitor, int)
{
    // Relies on the caller having checked the geometry manager and its main instance, as
    // SurfaceMeshAnalysis does.
    CGeometryManagerInstance* main = m_pGeometryManager->GetMainInstance();
    CGeomInterrogationManager* interrogation = main->GetInterrogationManager();
    AnalysisErrorTexts errors;
    AString report;
    interrogation->RunSurfaceMeshAnalysisOfParts(partIDs, extraPart, errors, report, monitor, nullptr);
    // False means that the user aborted, and it stops the caller's loops. A run that failed for
    // another reason returns true below, so the remaining parts are still analysed.
    if (monitor && monitor->CheckForAbort())
        return false;
    // A run that did not end well (no analyser, a crash, an unreadable
    // error file) is no finding: the part would show as sound.
    if (!interrogation->GetLastAnalyzerRunStatus().Succeeded())
        return true;
    // The key is sorted so that the same parts in another order share one entry: a run of {7, 4}
    // replaces the findings of {4, 7}.
    std::vector<int> key = partIDs;
    std::sort(key.begin(), key.end());
    m_meshAnalysisErrors[key] = std::move(errors);
    m_meshAnalysisTexts[key] = report;
    // A contact needs two parts, so the report of a single part is not searched for one.
    if (key.size() > 1)
        RecordContactsFromReport(key, report);
    return true;
}

void CObjectAnalysisDataManager::RecordContactsFromReport(const std::vector<int>& partIDs, const AString& report)
{
    std::vector<FaceAlignmentPair> found;
    m_pGeometryManager->GetMainInstance()->GetInterrogationManager()->CollectFacesToAlignFromText(partIDs, found,
                                                                                                   report);
    // A report without face pairs leaves the contact lists alone: no indices, no set name and no
    // text are added. ContactAnalysis, in contrast, records its text even when it found nothing.
    if (found.empty())
        return;
    std::vector<FacePair> pairs;
    for (const FaceAlignmentPair& p : found)
        pairs.emplace_back(p.faceId1, p.faceId2);
    RecordContacts(partIDs, pairs, report);
}

// Analyses each part alone and, if pairwise is set, each pair that is close enough. For parts {4,
// 7, 9} the order is 4, 4 with 7, 4 with 9, 7, 7 with 9, 9. An abort ends both loops, and what was
// stored before it is kept.
int CObjectAnalysisDataManager::SurfaceMeshAnalysis(const std::vector<int>& partIDs, CProgressMonitor* monitor,
                                                    int option, IBody* extraPart, bool pairwise,
                                                    double maximumClearance)
{
    CGeometryManagerInstance* main = m_pGeometryManager ? m_pGeometryManager->GetMainInstance() : nullptr;
    if (!main)
        return 0;
    m_pGeometryManager->StartOperation(monitor, false);
    CGeomInterrogationManager* interrogation = main->GetInterrogationManager();
    const auto aborted = [monitor] { return monitor && monitor->CheckForAbort(); };
    bool stop = false;
    for (size_t i = 0; i < partIDs.size() && !stop && !aborted(); ++i) {
        stop = !RunSurfaceMeshOf({partIDs[i]}, extraPart, monitor, option);
        // Starting at i + 1 takes each pair once and never a part with itself.
        for (size_t j = i + 1; pairwise && j < partIDs.size() && !stop && !aborted(); ++j) {
            // A missing body answers a negative clearance.
            const double clearance = interrogation->GetBodyClearance(partIDs[i], partIDs[j]);
            // The limit is inclusive: with a maximumClearance of 0.5, a pair exactly 0.5 apart is
            // run and one at 0.6 is not.
            if (clearance >= 0 && clearance <= maximumClearance)
                stop = !RunSurfaceMeshOf({partIDs[i], partIDs[j]}, extraPart, monitor, option);
        }
    }
    m_pGeometryManager->EndOperation();
    return 0;
}

// Drops every entry whose key contains the part, so a pair's findings go as soon as one of its two
// parts is gone.
bool CObjectAnalysisDataManager::RemoveSurfaceMeshResults(int partID)
{
    const auto contains = [partID](const std::vector<int>& key) {
        return std::find(key.begin(), key.end(), partID) != key.end();
    };
    // Erasing can only shrink the maps, so a different total afterwards proves that something was
    // removed.
    const size_t before = m_meshAnalysisErrors.size() + m_meshAnalysisTexts.size();
    std::erase_if(m_meshAnalysisErrors, [&](const auto& entry) { return contains(entry.first); });
    std::erase_if(m_meshAnalysisTexts, [&](const auto& entry) { return contains(entry.first); });
    return m_meshAnalysisErrors.size() + m_meshAnalysisTexts.size() != before;
}

void CObjectAnalysisDataManager::ReadLastMeshAnalysis(const AString& path, int value)
{
    // The old findings are cleared before any early return, so a call without a main instance
    // leaves none of the previous run behind.
    m_lastMeshAnalysisErrors.clear();
    m_lastMeshAnalysisText.clear();
    CGeometryManagerInstance* main = m_pGeometryManager ? m_pGeometryManager->GetMainInstance() : nullptr;
    if (!main)
        return;
    m_lastMeshAnalysisStatus =
        main->GetInterrogationManager()->ReadModelAnalysisResults(m_lastMeshAnalysisErrors, m_lastMeshAnalysisText,
                                                                  path);
    // The results are read from a path and no part list comes with them, so all bodies in the set
    // are taken as the parts concerned.
    std::vector<IBody*> bodies;
    main->GetBodiesInSet(bodies);
    std::vector<int> ids;
    for (IBody* body : bodies)
        ids.push_back(body->GetID());
    // Contacts are taken only from a read that ended with status 0; the status and value are kept
    // in either case.
    if (m_lastMeshAnalysisStatus == 0)
        RecordContactsFromReport(ids, m_lastMeshAnalysisText);
    m_lastMeshAnalysisValue = value;
}

// ---- contacts ----

int CObjectAnalysisDataManager::BodyOfFace(int faceID) const
{
    // An invalid ID therefore also means that there is no geometry to ask, and RemoveBadFaces
    // treats such a face as gone.
    CGeometryManagerInstance* main = m_pGeometryManager ? m_pGeometryManager->GetMainInstance() : nullptr;
    return main ? main->GetBodyIDOfFace(faceID) : id::invalidID;
}

int CObjectAnalysisDataManager::ContactAnalysis(const std::vector<int>& partIDs, IBody* extraPart,
                                                CProgressMonitor* monitor)
{
    CGeometryManagerInstance* main = m_pGeometryManager ? m_pGeometryManager->GetMainInstance() : nullptr;
    if (!main)
        return 0;
    m_pGeometryManager->StartOperation(monitor, false);
    std::vector<FaceAlignmentPair> found;
    AString report;
    main->GetInterrogationManager()->RunSurfaceMeshAnalysis(partIDs, extraPart, found, report, monitor, nullptr);
    // The text names the parts and is never without a result: an empty report is replaced by a
    // sentence saying that no errors were found.
    const AString log = AString(L"\r\nContact Analysis results for Objects ") +
                        JoinedAnalysisPartNames(m_pGeometryManager, partIDs) + AString(L"\r\n") +
                        (report.empty() ? AString(L"No errors detected") : report);
    std::vector<FacePair> pairs;
    for (const FaceAlignmentPair& p : found)
        pairs.emplace_back(p.faceId1, p.faceId2);
    RecordContacts(partIDs, pairs, log);
    m_pGeometryManager->EndOperation();
    return 0;
}

// Files each face pair as a contact. Say parts 40 and 52 have indices 1 and 2, and faces 7 and 9
// touch: the record is {1:7, 2:9} under key {1, 2}. If face 9 later touches face 11 of part 60,
// index 3, the new record {2:9, 3:11} shares face 9. The old record is taken out and the contact
// becomes {1:7, 2:9, 3:11} under {1, 2, 3}.
void CObjectAnalysisDataManager::RecordContacts(const std::vector<int>& partIDs, const std::vector<FacePair>& pairs,
                                                const AString& text)
{
    // Indices come first, because GetIndexSet and MakeContactRecord look them up for every pair
    // below.
    AssignObjectIndices(partIDs);
    AddObjectSetName(partIDs);
    m_contactTexts.push_back(text);
    for (const auto& [fa, fb] : pairs) {
        const std::vector<int> parts = {BodyOfFace(fa), BodyOfFace(fb)};
        IndexSet key;
        GetIndexSet(key, parts);
        ContactRecord record;
        MakeContactRecord(record, parts, {fa, fb});
        int shared = -1;
        if (FindRecordedContactFace(shared, record))
            MergeWithRecordedContact(key, record, shared);
        AddContact(key, record);
        // The faces are added only after the lookup above, so that a pair cannot match itself.
        AddContactFaces({fa, fb});
    }
}

void CObjectAnalysisDataManager::AssignObjectIndices(const std::vector<int>& partIDs)
{
    for (int part : partIDs) {
        // A part keeps its first index for as long as contacts are kept, since stored keys and
        // records refer to it.
        if (m_indexOfObject.count(part))
            continue;
        // Numbering starts at 1 and continues from the highest index in use, so after 1, 2 and 3
        // comes 4. This keeps -1 free for an unknown part.
        const int index = m_objectOfIndex.empty() ? 1 : m_objectOfIndex.rbegin()->first + 1;
        m_indexOfObject[part] = index;
        m_objectOfIndex[index] = part;
    }
}

void CObjectAnalysisDataManager::AddObjectSetName(const std::vector<int>& partIDs)
{
    m_objectSetNames.push_back(JoinedAnalysisPartNames(m_pGeometryManager, partIDs));
}

int CObjectAnalysisDataManager::GetObjectOfIndex(int index) const
{
    auto it = m_objectOfIndex.find(index);
    return it == m_objectOfIndex.end() ? id::invalidID : it->second;
}

int CObjectAnalysisDataManager::GetIndexOfObject(int partID) const
{
    auto it = m_indexOfObject.find(partID);
    return it == m_indexOfObject.end() ? -1 : it->second;
}

// All or nothing: one part without an index empties the set and returns false, so a partial set is
// never left in out. A part listed twice adds its index once.
bool CObjectAnalysisDataManager::GetIndexSet(IndexSet& out, const std::vector<int>& partIDs) const
{
    out.clear();
    for (int part : partIDs) {
        const int index = GetIndexOfObject(part);
        if (index < 0) {
            out.clear();
            return false;
        }
        out.insert(index);
    }
    return true;
}

bool CObjectAnalysisDataManager::MakeContactRecord(ContactRecord& out, const std::vector<int>& partIDs,
                                                   const std::vector<int>& faceIDs) const
{
    if (partIDs.size() != faceIDs.size())
        return false;
    for (size_t i = 0; i < partIDs.size(); ++i)
        out[GetIndexOfObject(partIDs[i])] = faceIDs[i];
    return true;
}

// Stops at the first face that already belongs to a contact and gives the index of its part, which
// MergeWithRecordedContact uses to find the old record. -1 means that no face is shared.
bool CObjectAnalysisDataManager::FindRecordedContactFace(int& index, const ContactRecord& record) const
{
    for (const auto& [object, face] : record)
        if (m_contactFaces.count(face)) {
            index = object;
            return true;
        }
    index = -1;
    return false;
}

// Looks for the stored record with the same face under the same index, adds its parts and faces to
// key and record, and takes it out of its group. The caller must store the merged record again
// with AddContact, or the old contact is lost.
bool CObjectAnalysisDataManager::MergeWithRecordedContact(IndexSet& key, ContactRecord& record, int index)
{
    const int face = record[index];
    for (auto group = m_contactGroups.begin(); group != m_contactGroups.end(); ++group) {
        if (!group->first.count(index))
            continue;
        ContactGroup& records = *group->second;
        for (auto it = records.begin(); it != records.end(); ++it) {
            auto own = it->find(index);
            // A record without this index compares as face 0.
            if ((own == it->end() ? 0 : own->second) != face)
                continue;
            key.insert(group->first.begin(), group->first.end());
            for (const auto& entry : *it)
                record.insert(entry); // keeps the record's own entries
            // The erasures end the use of both iterators, and of records if the group goes too, so
            // the function must return here and not continue the loops.
            records.erase(it);
            if (records.empty())
                m_contactGroups.erase(group);
            return true;
        }
    }
    return false;
}

void CObjectAnalysisDataManager::AddContact(const IndexSet& key, const ContactRecord& record)
{
    auto& group = m_contactGroups[key];
    if (!group)
        group = std::make_unique<ContactGroup>();
    group->insert(record);
}

// Removes at most one record per call, the first that holds the face under any index. It returns
// straight after the erase because the iterator is no longer valid then.
bool CObjectAnalysisDataManager::RemoveContactsWithFace(int faceID)
{
    for (auto& [key, group] : m_contactGroups)
        for (auto it = group->begin(); it != group->end(); ++it)
            if (std::any_of(it->begin(), it->end(), [faceID](const auto& e) { return e.second == faceID; })) {
                group->erase(it);
                return true;
            }
    return false;
}

// Takes one part out of all contacts. A group of two loses its meaning and is dropped; a larger
// one lives on without the part, so removing index 2 turns {1, 2, 3} into {1, 3}.
bool CObjectAnalysisDataManager::RemoveObjectFromContacts(int partID)
{
    const int index = GetIndexOfObject(partID);
    if (index < 0)
        return false;
    bool found = false;
    // Reduced groups with a new key wait here until the walk is over, so the map gains no entries
    // while it is being iterated.
    std::vector<std::pair<IndexSet, std::unique_ptr<ContactGroup>>> setAside;
    for (auto group = m_contactGroups.begin(); group != m_contactGroups.end();) {
        if (!group->first.count(index)) {
            ++group;
            continue;
        }
        found = true;
        if (group->first.size() > 2) {
            IndexSet reduced = group->first;
            reduced.erase(index);
            auto rest = std::make_unique<ContactGroup>();
            // Each record is copied because the stored ones cannot be changed in place.
            for (ContactRecord record : *group->second) {
                record.erase(index);
                rest->insert(std::move(record));
            }
            // The reduced key may already have a group, for example {1, 3} beside {1, 2, 3}; then
            // the two are joined and neither overwrites the other.
            auto existing = m_contactGroups.find(reduced);
            if (existing != m_contactGroups.end())
                existing->second->insert(rest->begin(), rest->end());
            else
                setAside.emplace_back(std::move(reduced), std::move(rest));
        }
        group = m_contactGroups.erase(group);
    }
    for (auto& [key, group] : setAside) {
        auto& slot = m_contactGroups[key];
        if (slot)
            slot->insert(group->begin(), group->end());
        else
            slot = std::move(group);
    }
    return found;
}

// The containers are cleared together because keys and records mean nothing without the index
// maps. Numbering starts at 1 again afterwards.
void CObjectAnalysisDataManager::ClearContacts()
{
    m_contactGroups.clear();
    m_contactFaces.clear();
    m_indexOfObject.clear();
    m_objectOfIndex.clear();
    m_objectSetNames.clear();
    m_contactTexts.clear();
}
