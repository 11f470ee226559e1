/*
 * Keeps one analysis result per part and the face contacts found between parts. Parts in contacts
 * are known by small indices: a contact group is filed under the set of its parts' indices, and
 * each record in it maps such an index to the touching face. A contact run assigns the indices
 * first, then files the face pairs one by one, joining a pair to a recorded contact that shares a
 * face. When parts leave the model, OnElementsChanged drops what was stored for them.
 */
#include "solidra/ObjectAnalysisDataManager.h"

#include <algorithm>

#include "geomkernel/GeometryAnalyzer.h"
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

ObjectAnalysisData* CObjectAnalysisDataManager::GetResult(int partID) const
{
    auto it = m_results.find(partID);
    return it == m_results.end() ? nullptr : it->second.get();
}

// Stores a copy owned by the map. A second result for the same part replaces the object, so
// pointers handed out earlier for that part by GetResult or AnalyzeObject dangle afterwards.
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

ObjectAnalysisData* CObjectAnalysisDataManager::AnalyzeObject(const ObjectAnalysisParameters& parameters,
                                                              CProgressMonitor* monitor)
{
    TAV_ASSERT_TEXT(parameters.GetPartID() != id::invalidID, "analysisParams.GetPartID() != id::invalidID");
    if (!m_pGeometryManager || parameters.GetPartID() == id::invalidID)
        return nullptr;
    ObjectAnalysisData result;
    m_pGeometryManager->StartOperation(monitor, false);
    // The outcome is held until EndOperation has run, so that the operation is closed on failure
    // too. A failed analysis returns null and leaves the part's earlier result stored.
    const bool ok = m_pGeometryManager->GetGeomOperationsManager()->AnalyzeObject(result, parameters);
    m_pGeometryManager->EndOperation();
    return ok ? StoreResult(parameters.GetPartID(), result) : nullptr;
}

void CObjectAnalysisDataManager::DropResults(const std::set<int>& partIDs)
{
    for (int id : partIDs)
        m_results.erase(id);
}

bool CObjectAnalysisDataManager::PartExists(int partID) const
{
    return m_pGeometryManager && m_pGeometryManager->GetGeomOperationsManager()->GetPart(partID, false) != nullptr;
}

bool CObjectAnalysisDataManager::OnElementsChanged(const std::set<int>& elementIDs)
{
    // The |= on a bool evaluates its right side each time, so all three removals run even after
    // the first has found something; a || would skip them.
    bool forgot = false;
    for (int id : elementIDs) {
        if (PartExists(id))
            continue;
        forgot |= RemoveResult(id);
        forgot |= RemoveFeatureTolerances(id);
        forgot |= RemoveObjectFromContacts(id);
    }
    return forgot;
}

// ---- contacts ----

int CObjectAnalysisDataManager::BodyOfFace(int faceID) const
{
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
    // With parts A and B and an empty report the log reads, after a line break, "Contact Analysis
    // results for Objects A , B" and then "No errors detected" on the next line.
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

void CObjectAnalysisDataManager::RecordContacts(const std::vector<int>& partIDs, const std::vector<FacePair>& pairs,
                                                const AString& text)
{
    // Indices come first, since both the key and the record below are built from them.
    AssignObjectIndices(partIDs);
    AddObjectSetName(partIDs);
    m_contactTexts.push_back(text);
    for (const auto& [fa, fb] : pairs) {
        const std::vector<int> parts = {BodyOfFace(fa), BodyOfFace(fb)};
        IndexSet key;
        GetIndexSet(key, parts);
        ContactRecord record;
        MakeContactRecord(record, parts, {fa, fb});
        // This looks for a face known from an earlier pair, so it has to run before
        // AddContactFaces is called for the present one; otherwise a new pair could find itself.
        int shared = -1;
        if (FindRecordedContactFace(shared, record))
            MergeWithRecordedContact(key, record, shared);
        AddContact(key, record);
        AddContactFaces({fa, fb});
    }
}

void CObjectAnalysisDataManager::AssignObjectIndices(const std::vector<int>& partIDs)
{
    for (int part : partIDs) {
        if (m_indexOfObject.count(part))
            continue;
        // Indices start at 1 and grow from the largest in use, and a part that has one keeps it.
        // Parts 7 and 9 get 1 and 2; a later call with 9 and 12 gives 12 the index 3.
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

// All or nothing: one part without an index empties the set and returns false, so a partial key is
// not left behind.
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

// Widens key and record by the first recorded contact that has the same face at the index, and
// takes that contact out so the caller can file the union. Say {1:40, 2:50} is recorded under
// {1,2} and the pair {2:50, 3:60} arrives with index 2: the key becomes {1,2,3}, the record {1:40,
// 2:50, 3:60}, and the emptied group {1,2} goes. The record must hold the index.
bool CObjectAnalysisDataManager::MergeWithRecordedContact(IndexSet& key, ContactRecord& record, int index)
{
    const int face = record[index];
    for (auto group = m_contactGroups.begin(); group != m_contactGroups.end(); ++group) {
        if (!group->first.count(index))
            continue;
        ContactGroup& records = *group->second;
        for (auto it = records.begin(); it != records.end(); ++it) {
            auto own = it->find(index);
            if ((own == it->end() ? 0 : own->second) != face)
                continue;
            key.insert(group->first.begin(), group->first.end());
            for (const auto& entry : *it)
                record.insert(entry); // keeps the record's own entries
            // The key and entries are copied out above because this erase destroys them. It also
            // ends both walks: the iterators are no longer valid, hence the return right after.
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

// Takes out at most one record per call and returns at once, since the erase invalidates the
// iterator of the walk.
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

bool CObjectAnalysisDataManager::RemoveObjectFromContacts(int partID)
{
    const int index = GetIndexOfObject(partID);
    if (index < 0)
        return false;
    bool found = false;
    // Reduced groups with a new key wait here until the walk is over, so that nothing is inserted
    // into the map while it is walked.
    std::vector<std::pair<IndexSet, std::unique_ptr<ContactGroup>>> setAside;
    for (auto group = m_contactGroups.begin(); group != m_contactGroups.end();) {
        if (!group->first.count(index)) {
            ++group;
            continue;
        }
        found = true;
        // A contact needs two parts. On removing index 2, a group {1,2} is dropped whole, while
        // {1,2,3} lives on as {1,3} with the entry of 2 taken from each record.
        if (group->first.size() > 2) {
            IndexSet reduced = group->first;
            reduced.erase(index);
            auto rest = std::make_unique<ContactGroup>();
            for (ContactRecord record : *group->second) {
                record.erase(index);
                rest->insert(std::move(record));
            }
            // Adding to an existing group during the walk does no harm: its key lacks the index,
            // so the walk will not erase it.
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

// Groups, faces and indices are cleared together because the groups mean nothing without the
// indices. Numbering starts again at 1 afterwards; the analysis results are kept.
void CObjectAnalysisDataManager::ClearContacts()
{
    m_contactGroups.clear();
    m_contactFaces.clear();
    m_indexOfObject.clear();
    m_objectOfIndex.clear();
    m_objectSetNames.clear();
    m_contactTexts.clear();
}
