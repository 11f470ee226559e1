#pragma once
// CObjectAnalysisDataManager: per design, the results of the model-analysis
// tools between their run and the analysis pages that show them: the object
// analysis of each part, the statistics of each part's body, the feature
// tolerances per part, the surface-mesh analyses of parts and part pairs,
// the design's last mesh analysis and the faces found in contact between
// parts. It also runs the repairs of the healing commands (inside their
// operation) and forgets what those made stale.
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

#include "geomkernel/DefeatureSettings.h"
#include "geomkernel/GeometryAnalyzer.h"
#include "geomkernel/HealingOptions.h"
#include "halvane/AString.h"

class CGeometryManager;
class CProgressMonitor;
class DefeatureParameters;
class IBody;
class IGeomOperationsManager;
class MendParameters;
class ObjectAnalysisData;
class ObjectAnalysisParameters;

class CObjectAnalysisDataManager {
public:
    using ContactRecord = std::map<int, int>;
    using ContactGroup = std::set<ContactRecord>;
    using IndexSet = std::set<int>;
    using FacePair = std::pair<int, int>;
    // Error texts of an analysis by error kind.
    using AnalysisErrorTexts = SdrErrorTextsByKind;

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
    // Every element loses its body statistics.
    bool OnElementsChanged(const std::set<int>& elementIDs);
    // Whether anything is kept for any part (else OnElementsChanged has
    // nothing to forget).
    bool KeepsAnything() const;

    // ---- repairs, run inside the calling command's operation ----
    // Heals the part and keeps the healed body's report as its result;
    // false when the healing failed, and the older result stays.
    bool HealObject(IGeomOperationsManager& operations, const MendParameters& parameters);
    // The faces the main instance still finds, in one removal. True also
    // when none is left to remove; false only when the kernel refused. The
    // parts keep their results until they are analysed again.
    bool RemoveBadFaces(IGeomOperationsManager& operations, const std::vector<int>& faceIDs);
    // Each edge it still finds, one removal each; as RemoveBadFaces.
    bool RemoveBadEdges(IGeomOperationsManager& operations, const std::vector<int>& edgeIDs);
    // A vertex is no body entity one can remove on its own: nothing changes.
    bool RemoveBadVertices(const std::vector<int>& vertexIDs);
    bool Defeature(IGeomOperationsManager& operations, const DefeatureParameters& parameters);
    // Each snap face aligned to the base face of the same place; the faces
    // of both lists leave the contacts.
    bool AlignFaces(IGeomOperationsManager& operations, const std::vector<int>& baseFaceIDs,
                    const std::vector<int>& snapFaceIDs, const std::vector<int>& orientations);

    // ---- body statistics (cached until a command reports the part) ----
    // Null without a body.
    DefeatureSettings* GetObjectProperties(int partID);
    bool RemoveObjectProperties(int partID) { return m_objectProperties.erase(partID) > 0; }

    // ---- surface-mesh analyses ----
    // Each part alone, then, when pairwise, each later part no farther than
    // the maximum clearance together with it; results stored under the part
    // IDs in ascending order. The monitor's abort ends it after the current
    // run (that run is not stored). Always 0.
    int SurfaceMeshAnalysis(const std::vector<int>& partIDs, CProgressMonitor* monitor, int option, IBody* extraPart,
                            bool pairwise, double maximumClearance);
    bool RemoveSurfaceMeshResults(int partID);
    // Reads the design's last mesh analysis (its error file) and records the
    // contacts it names.
    void ReadLastMeshAnalysis(const AString& path, int value);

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
    std::map<std::vector<int>, AnalysisErrorTexts> m_meshAnalysisErrors;
    std::map<std::vector<int>, AString> m_meshAnalysisTexts;
    AnalysisErrorTexts m_lastMeshAnalysisErrors;
    AString m_lastMeshAnalysisText;
    // 0: nothing to show.
    int m_lastMeshAnalysisValue = 0;
    // What reading the error file gave (0 read, 2 not opened, 3 the model
    // could not be defined, 4 not an error file).
    int m_lastMeshAnalysisStatus = 2;

private:
    bool PartExists(int partID) const;
    int BodyOfFace(int faceID) const;
    // One surface-mesh run over the parts; false when the monitor asked to
    // abort (nothing is stored then).
    bool RunSurfaceMeshOf(const std::vector<int>& partIDs, IBody* extraPart, CProgressMonitor* monitor, int option);
    void RecordContactsFromReport(const std::vector<int>& partIDs, const AString& report);

    CGeometryManager* m_pGeometryManager;
    std::map<int, std::unique_ptr<ObjectAnalysisData>> m_results;
    std::map<int, std::unique_ptr<DefeatureSettings>> m_objectProperties;
    std::map<int, int> m_indexOfObject;
    std::map<int, int> m_objectOfIndex;
};
