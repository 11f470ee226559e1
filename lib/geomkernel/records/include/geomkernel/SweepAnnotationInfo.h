#pragma once
// Records that travel between the modelling operations and the kernel:
// SweepAnnotationInfo answers, for a face, edge or vertex of a swept body that
// has no ID yet, the IDs it derives from (its generator IDs), from its cache
// or worked out from its neighbours; StitchResult receives the output bodies
// and the clusters of coincident faces of a stitch. Both hold their own
// handles on kernel entities and give them back when destroyed.
#include <map>
#include <utility>
#include <vector>

#include "geomkernel/KernelEntityLists.h"

class IBody;
class IEditableBody;

class SweepAnnotationInfo {
public:
    // Annotation kinds written by the info itself.
    enum { kFaceFromEdges = 5, kEdgeFromFaces = 1, kVertexFromEdges = 2 };
    using Annotation = std::pair<int, std::vector<int>>;

    SweepAnnotationInfo() = default;
    SweepAnnotationInfo(const SweepAnnotationInfo&) = delete;
    SweepAnnotationInfo& operator=(const SweepAnnotationInfo&) = delete;
    ~SweepAnnotationInfo();

    bool FindFaceGeneratorIDs(const IFace* face, std::vector<int>& ids, bool compute);
    bool FindEdgeGeneratorIDs(const IEdge* edge, std::vector<int>& ids, bool compute);
    bool FindVertexGeneratorIDs(const IVertex* vertex, std::vector<int>& ids, bool compute);
    // Renumbers the cached generator IDs: each ID is mapped once, through the
    // combined face, edge and vertex maps.
    void SetLegacyMaps(const std::map<int, int>& faceMap, const std::map<int, int>& edgeMap,
                       const std::map<int, int>& vertexMap);

    // Entries made by others (the kernel's sweep); the info takes over the handle.
    void AddFaceAnnotation(IEditableFace* face, int kind, const std::vector<int>& ids);
    void AddEdgeAnnotation(IEditableEdge* edge, int kind, const std::vector<int>& ids);
    void AddVertexAnnotation(IEditableVertex* vertex, int kind, const std::vector<int>& ids);

    // The kernel's sweep puts handles on the sweep's first and last cap faces
    // into the face list and maps each of them to 0 (first) or 1 (last).
    std::map<void*, int>& GetEntityMap() { return m_entityMap; }
    FaceList& GetFaceList() { return m_faces; }

private:
    std::map<void*, int> m_entityMap;
    FaceList m_faces;
    std::map<IEditableFace*, Annotation> m_faceAnnotations;
    std::map<IEditableEdge*, Annotation> m_edgeAnnotations;
    std::map<IEditableVertex*, Annotation> m_vertexAnnotations;
};

class StitchResult {
public:
    StitchResult() = default;
    StitchResult(const StitchResult&) = delete;
    StitchResult& operator=(const StitchResult&) = delete;
    ~StitchResult() { Clear(false); }

    void GetAllBodies(std::vector<IBody*>& bodies) const;
    // The only body of both lists; false when they do not hold exactly one.
    bool GetSingleBody(IEditableBody*& body) const;
    // Keeps new handles on the faces.
    void AddCoincidentFaceCluster(const std::vector<IFace*>& faces);
    // Appends new handles on the cluster's faces; false for an index outside the clusters.
    bool GetCoincidentFaceCluster(int index, std::vector<IFace*>& faces) const;
    int GetClusterCount() const { return static_cast<int>(m_coincidentFaceClusters.size()); }
    // Releases every body (detaching it first when asked) and cluster.
    void Clear(bool deleteBodies);

    std::vector<IBody*> firstBodies;
    std::vector<IBody*> secondBodies;

private:
    std::vector<FaceList*> m_coincidentFaceClusters;
};
