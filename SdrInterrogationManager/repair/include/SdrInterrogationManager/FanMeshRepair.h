#pragma once
// FanMeshRepair: the repair of fans of thin triangles along protected model
// edges (SdrModel::FixFanMesh runs it when DoFixFanMesh is set).
//
// A body edge on a model edge is a fan edge when it is protected and a vertex
// next to one of its ends sees the edge at more than 120 degrees. For such a
// model edge the repair collects, per triangle of every body edge on it, the
// fan: the triangles reachable across unprotected edges at the edge's ends
// whose opposite vertex sees the edge wide. As many new model vertices as the
// largest fan has vertices are spaced evenly along the edge; each triangle on
// the edge is rebuilt as a fan from its apex to those vertices (the triangle
// on the other side gets the same vertices, so the body mesh stays
// conforming), and edges inside the fan are swapped where the new diagonal is
// shorter. A placement that would come within the stitch distance of an
// existing model vertex, or whose new edges would pass that close to the
// edge's points, leaves the edge as it is.
//
// Hard failures (a model edge whose ends do not match its body edge, a new
// vertex snapped farther than MinD, a protected swap candidate) are internal
// consistency errors thrown as texts.
#include <list>
#include <set>
#include <vector>

#include "bsmmesh/bsm_point.h"

class SdrModel;
class SdrBody;
class SdrEdge;
class SdrFacet;
class SdrTriangle;
class SdrVertex;
class FanMeshRepair;

// One fan: the triangles of a body-edge triangle's fan and its vertices.
struct FanRecord {
    struct EdgeEnds {
        SdrVertex* from = nullptr;
        SdrVertex* to = nullptr;
    };
    std::vector<SdrTriangle*> triangles;
    std::set<SdrTriangle*> triangleSet;
    std::set<SdrVertex*> fanVertices;
    std::set<SdrVertex*> edgeVertices;
    std::list<EdgeEnds> swapCandidates;
    SdrFacet* facet = nullptr;
    FanMeshRepair* owner = nullptr;
    SdrModel* model = nullptr;
    SdrEdge* edge = nullptr;
    SdrTriangle* seed = nullptr;
    SdrVertex* apex = nullptr;
    int sense = 0;
    SdrBody* body = nullptr;
    SdrVertex* from = nullptr;
    SdrVertex* to = nullptr;

    // Grows the fan from the seed; true.
    bool GrowFan();
    // Replaces the seed by triangles from its apex to the body vertices on the
    // new model vertices (given from the model edge's From to its To).
    bool Rebuild(const std::vector<SdrVertex*>& newVertices);
    // Rebuild, then (with two new vertices or more) the swaps inside the fan.
    bool FixFan(const std::vector<SdrVertex*>& newVertices);
    bool CollectSwapCandidates();
    bool SwapInsideFan();
    void AddTriangle(SdrTriangle* t);
    bool HasTriangle(SdrTriangle* t) const { return triangleSet.count(t) != 0; }
    bool IsFanVertex(SdrVertex* v) const { return fanVertices.count(v) != 0; }
    bool IsEdgeVertex(SdrVertex* v) const { return edgeVertices.count(v) != 0; }
    // Both triangles of the body edge lie in the fan.
    bool HasBothTriangles(SdrEdge* e) const;
};

class FanMeshRepair {
public:
    explicit FanMeshRepair(SdrModel* model);
    ~FanMeshRepair();
    FanMeshRepair(const FanMeshRepair&) = delete;
    FanMeshRepair& operator=(const FanMeshRepair&) = delete;

    // At most 100 passes, ending at the first that leaves the model mesh's
    // change counter unchanged; then every body's swap pass. True.
    bool FixFanMesh();
    bool FixFanMeshOnePass(int pass);
    bool IsFanEdge(SdrEdge* modelEdge);
    // The fans of every triangle of the body edges on the model edge; answers
    // the largest number of fan vertices.
    int CollectFans(SdrEdge* modelEdge);
    bool FixFanEdge(SdrEdge* modelEdge);
    // Evenly spaced model vertices on the edge; false (nothing changed) when a
    // position is within the stitch distance of a model vertex or unsafe.
    bool PlaceNewPoints(SdrEdge* modelEdge, int count, std::vector<SdrVertex*>& out);
    bool NewPointsAreUnsafe(SdrEdge* modelEdge, const std::vector<bsm_pos>& positions);
    bool MidpointSeesApexWide(SdrEdge* modelEdge) const;

    SdrModel* GetModel() const { return mModel; }
    const std::vector<FanRecord>& Fans() const { return mFans; }
    int CurvedCount() const { return mCurvedCount; }
    int PlanarCount() const { return mPlanarCount; }

private:
    std::vector<FanRecord> mFans;
    SdrModel* mModel;
    SdrBody* mCurrentBody = nullptr;
    int mCurvedCount = 0;
    int mPlanarCount = 0;
};

// Whether the edge from-to of a body mesh may be swapped for a-b inside a fan.
bool SpecialSwapAllowed(SdrVertex* from, SdrVertex* to, SdrVertex* a, SdrVertex* b, bool planar);
// Whether x sees the segment a-b at more than 120 degrees.
bool SeesSegmentWide(const bsm_pos& a, const bsm_pos& b, const bsm_pos& x);
