#pragma once
// SdrModelAnalyzer: the model analysis of a stitched model. It collects the
// intersections of the model mesh, turns the crossings into pairs of faces,
// classifies the pairs (incompatible faceting of curved faces, misaligned
// planar faces), finds self-intersections, non-manifold edges and empty
// bodies, searches for nearly coplanar facets of different bodies, and records
// every finding in the model's error list.
#include <cstdint>

#include "SdrInterrogationManager/SdrModel.h"
#include "containers/simple_hash.h"

// An unordered pair of faces whose triangulations meet.
struct SdrFacePair {
    SdrFace* face1 = nullptr;
    SdrFace* face2 = nullptr;
};
struct SdrFacePairTraits {
    static int32_t Key(const SdrFacePair* p)
    {
        return static_cast<int32_t>(static_cast<uint32_t>(SdrIdOf(p->face1)) + static_cast<uint32_t>(SdrIdOf(p->face2)));
    }
    static bool Equal(const SdrFacePair* a, const SdrFacePair* b)
    {
        return (a->face1 == b->face1 && a->face2 == b->face2) || (a->face1 == b->face2 && a->face2 == b->face1);
    }
};
using SdrFacePairSet = simple_hash<SdrFacePair, SdrFacePairTraits>;

// The intersections the analysis records: a few per triangle where bodies
// overlap, thousands per triangle on a soup of triangles lying across the
// model, where they would fill the memory. Past this many per triangle of
// the model (and the allowance) the analysis stops and says so with a
// "too many intersections" error counting the triangles not looked at.
inline constexpr int64_t kMaxIntersectionsPerTriangle = 16;
inline constexpr int64_t kIntersectionAllowance = int64_t{1} << 20;

class SdrModelAnalyzer {
public:
    explicit SdrModelAnalyzer(SdrModel* model);
    ~SdrModelAnalyzer();
    SdrModelAnalyzer(const SdrModelAnalyzer&) = delete;
    SdrModelAnalyzer& operator=(const SdrModelAnalyzer&) = delete;

    int SetMaxDevOfAllFacets();
    // False when it stopped on too many intersections.
    bool CollectIntersections();
    int64_t TrianglesNotLookedAt() const { return mNotLookedAt; }
    bool MarkIntersections();
    bool CheckBodyErrors();
    void ClassifyFacePairs();
    void FindSelfIntersections();
    bool FindNonManifoldEdges();
    void FindMisalignedFacets();

    const SdrFacePairSet& FacePairs() const { return mPairs; }

    SdrModel* mModel;
    SdrStack<SdrEeiRecord> mEei;
    SdrStack<SdrTeiRecord> mTei;
    SdrStack<SdrPieRecord> mPie;
    int64_t mNotLookedAt = 0;

private:
    void FindAlignedFacets(SdrFace* face, SdrFacet* facet, const CBox3D& box, double limit);
    bool TriangleMisaligned(SdrFacet* p, const bsm_pos& q, const bsm_vec& n, SdrTriangle* t, SdrFacet* k,
                            double limit) const;

    SdrFacePairSet mPairs;
    int mLoops = 0, mWork = 0, mHits = 0;
};

// ---- Helpers that the repair code uses too ----
// The face of a triangle: the face of the first cofacet of its facet.
SdrFace* SdrFaceOfTriangle(const SdrTriangle* t);
// The first body that owns a body edge on the link of each of the two model edges.
SdrBody* SdrCommonBodyOfEdges(SdrEdge* e1, SdrEdge* e2);
// A face of the body met at both edges (null when none), and the last faces
// on the body met at the first edge (g1) and at the second edge (g2).
SdrFace* SdrSharedFaceOfEdges(SdrEdge* e1, SdrEdge* e2, SdrBody* body, SdrFace*& g1, SdrFace*& g2);
void SdrMarkFacesOfTriangle(SdrTriangle* t, SdrModel* model);
void SdrMarkFacesOfEdge(SdrEdge* modelEdge, SdrModel* model);
void SdrAddEdgeTriangleFacePairs(SdrEdge* modelEdge, SdrTriangle* t, SdrFacePairSet& pairs);
void SdrAddEdgeEdgeFacePairs(SdrEdge* e1, SdrEdge* e2, SdrFacePairSet& pairs);
bool SdrFacesNearlyParallel(SdrFace* f1, SdrFace* f2);
// Normals within 2 degrees, unless the planes coincide (distance below MinD
// and parallel within 0.0001 degree); a negative distance asks the angle only.
bool SdrNormalsMisaligned(const bsm_vec& na, const bsm_vec& nb, double distance, const SdrModel* model);
bool SdrHasSelfIntersectingFaceError(const SdrModel* model, const SdrFace* f);
bool SdrHasSelfIntersectingBodyError(const SdrModel* model, const SdrBody* b, const SdrFace* g1, const SdrFace* g2);
bool SdrHasMisalignedEntityError(const SdrModel* model, const SdrBase* e1, const SdrBase* e2);
SdrNonManifoldEdge* SdrFindNonManifoldEdgeError(const SdrModel* model, const SdrFace* f);
// A listing of the pairs for debugging.
void SdrPrintFacePairs(const SdrFacePairSet& pairs);
