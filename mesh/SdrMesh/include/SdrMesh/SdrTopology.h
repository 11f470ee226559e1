#pragma once
// The topology entities above the meshes: SdrFace (a face of a body, tied to
// facets through cofacets), SdrLoop (a boundary loop of a facet, made of
// coedges), SdrCoedge (the use of an edge by a loop) and SdrCofacet (the use of
// a facet by a face; sense 1 = the facet is used reversed).
#include "SdrMesh/SdrBase.h"
#include "bsmmesh/bsm_facet_loops.h"

class SdrBody;
class SdrFacet;
class SdrEdge;
class SdrVertex;
class SdrLoop;

class SdrCofacet : public SdrListed, public SdrPooled {
public:
    // The invalid id: the entity-id counter's current value.
    SdrCofacet(class SdrFace* face, SdrFacet* facet, int sense);

    SdrFace* mFace;
    SdrFacet* mFacet;
    int32_t mSense;
};

class SdrFace : public SdrListed, public SdrPooled {
public:
    SdrFace(SdrBody* body, int32_t faceId);
    // Empties the cofacet list deleting every cofacet.
    ~SdrFace() override;

    const char* GetClassName() const override { return "SdrFace"; }

    SdrBody* GetBody() const { return mBody; }
    SdrCofacet* FirstCofacet() const { return mCofacets.FirstAs<SdrCofacet>(); }
    SdrCofacet* NextCofacet(const SdrCofacet* c) const { return mCofacets.NextAs<SdrCofacet>(c); }
    int CofacetCount() const { return mCofacets.Count(); }
    // Sum of the areas of the facets of the cofacets.
    double GetArea() const;
    // The largest positive facet deviation; -1 when none is positive.
    double GetMaxDeviation() const;
    // The deviation pass: each facet's largest deviation from the curved
    // mid-points of its triangles (deviations below minD ignored).
    bool SetMaxDevOfFacets(double minD);

    SdrBody* mBody;
    SdrEntityList mCofacets{1};
    int32_t mCurvature = 2;
    int32_t mInt = -1;
    bool mFlag = false;
    double mMeanRadius = -1.0;
    int32_t mInt2 = 0;
    // The face's boundary as raw loops: closed point sequences (the first
    // point repeated at the end) of its body mesh, collected by the model
    // maker; the points belong to that mesh.
    bsm_loop_list mRawLoops;
};

class SdrLoop : public SdrListed, public SdrPooled {
public:
    SdrLoop(SdrFacet* facet, int32_t loopId);
    // Empties the coedge list without deleting its members.
    ~SdrLoop() override;

    const char* GetClassName() const override { return "SdrLoop"; }
    SdrFacet* GetFacet() const { return mFacet; }

    SdrFacet* mFacet;
    SdrEntityList mCoedges{0};
};

class SdrCoedge : public SdrListed, public SdrPooled {
public:
    SdrCoedge(SdrLoop* loop, SdrEdge* edge, int sense, int32_t coedgeId);

    const char* GetClassName() const override { return "SdrCoedge"; }
    // The edge's end chosen by the sense (From for sense 0).
    SdrVertex* StartVertex() const;
    SdrVertex* EndVertex() const;

    SdrLoop* mLoop;
    SdrEdge* mEdge;
    int32_t mSense;
};
