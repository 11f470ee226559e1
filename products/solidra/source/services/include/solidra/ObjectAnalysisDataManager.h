#pragma once
// CObjectAnalysisDataManager: per design, the results of the model-analysis
// tools between their run and the analysis pages that show them: the object
// analysis of each part, the statistics of each part's body, the feature
// tolerances per part and the faces found in contact between parts.
//
// Contacts: every part that takes part in a recorded contact gets an object
// index (1 upward, never reused until ClearContacts). A contact record maps
// object index to the face of that object; records are grouped by the set of
// indices they involve. A finding that shares a face with a recorded one is
// merged into it, so a chain of touching faces over several parts shows as
// one contact of all of them.
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "geomkernel/HealingOptions.h"
#include "halvane/AString.h"

class CGeometryManager;
class CProgressMonitor;
class IBody;
class ObjectAnalysisData;
class ObjectAnalysisParameters;

class CObjectAnalysisDataManager {
public:
    using ContactRecord = std::map<int, int>;
    using ContactGroup = std::set<ContactRecord>;
    using IndexSet = std::set<int>;
    using FacePair = std::pair<int, int>;

    explicit CObjectAnalysisDataManager(CGeometryManager* geometry);
    ~CObjectAnalysisDataManager();
    CObjectAnalysisDataManager(const CObjectAnalysisDataManager&) = delete;
    CObjectAnalysisDataManager& operator=(const CObjectAnalysisDataManager&) = delete;

    CGeometryManager* GetGeometryManager() const { return m_pGeometryManager; }

    // ---- object-analysis results (owned copies) ----
    ObjectAnalysisData* GetResult(int partID) const;
    ObjectAnalysisData* StoreResult(int partID, const ObjectAnalysisData& result);
    bool RemoveResult(int partID);
    bool HasResults() const { return !m_results.empty(); }
    // Object analysis of the parameters' part in an operation that is not
    // undoable; the stored result, or null (an older result stays).
    ObjectAnalysisData* AnalyzeObject(const ObjectAnalysisParameters& parameters, CProgressMonitor* monitor);
    // Forgets the results of the parts unconditionally (a repair made them
    // obsolete).
    void DropResults(const std::set<int>& partIDs);
    // After a command: what the new, edited and deleted elements made stale.
    // A part that no longer exists loses its result, tolerances, contacts;
    // a part that still exists keeps them. True when anything was forgotten.
    bool OnElementsChanged(const std::set<int>& elementIDs);

    // ---- feature tolerances ----
    std::map<int, FeatureTolerances> m_featureTolerances;
    bool RemoveFeatureTolerances(int partID) { return m_featureTolerances.erase(partID) > 0; }

    // ---- contacts ----
    // Contact analysis of the parts together through the analyser; always 0.
    int ContactAnalysis(const std::vector<int>& partIDs, IBody* extraPart, CProgressMonitor* monitor);
    void RecordContacts(const std::vector<int>& partIDs, const std::vector<FacePair>& pairs, const AString& text);
    bool RemoveContactsWithFace(int faceID);
    bool RemoveObjectFromContacts(int partID);
    void ClearContacts();
    int GetObjectOfIndex(int index) const;
    int GetIndexOfObject(int partID) const;
    void AssignObjectIndices(const std::vector<int>& partIDs);
    void AddObjectSetName(const std::vector<int>& partIDs);
    bool GetIndexSet(IndexSet& out, const std::vector<int>& partIDs) const;
    bool MakeContactRecord(ContactRecord& out, const std::vector<int>& partIDs, const std::vector<int>& faceIDs) const;
    bool FindRecordedContactFace(int& index, const ContactRecord& record) const;
    bool MergeWithRecordedContact(IndexSet& key, ContactRecord& record, int index);
    void AddContact(const IndexSet& key, const ContactRecord& record);
    void AddContactFaces(const std::vector<int>& faceIDs) { m_contactFaces.insert(faceIDs.begin(), faceIDs.end()); }

    // Read by the analysis pages.
    std::map<IndexSet, std::unique_ptr<ContactGroup>> m_contactGroups;
    std::set<int> m_contactFaces;
    std::vector<AString> m_objectSetNames;
    std::vector<AString> m_contactTexts;

private:
    bool PartExists(int partID) const;
    int BodyOfFace(int faceID) const;

    CGeometryManager* m_pGeometryManager;
    std::map<int, std::unique_ptr<ObjectAnalysisData>> m_results;
    std::map<int, int> m_indexOfObject;
    std::map<int, int> m_objectOfIndex;
};
