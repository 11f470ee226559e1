#pragma once
// SdrEdgePointInserter: puts an issued vertex that no triangle uses yet onto
// an edge of an SdrMesh (SdrMesh::InsertEdgePoint). The simple case splits
// every triangle on the edge in two; otherwise the triangles that carry the
// point on an edge are re-meshed around it and the edges left with a vertex
// lying on them (illegal edges) are repaired by simple swaps and by widening
// the repaired region (expanding the horizon).
//
// The work lists are shared by the whole library: one insertion at a time.
#include "SdrMesh/SdrMesh.h"
#include "SdrMesh/SdrWork.h"

using SdrPlannedTriangle = SdrNewTriangle;
using SdrVertexPair = SdrEdgeEnds;

class SdrEdgePointInserter {
public:
    SdrEdgePointInserter(SdrMesh* mesh, SdrVertex* point, SdrEdge* edge, double tolSqr, bool swapAfter, bool trace);

    bool Run();
    bool IsASimpleCase();
    bool InsertInSimpleCase();
    bool InsertOnWireEdge();
    bool InsertGeneralCase();
    void VisitAll();
    bool VisitTriangle(SdrTriangle* t);
    bool WouldIsolate(SdrVertex* v) const;
    bool ImplementNewTriangles();
    bool FixIllegalEdges();
    bool IsLegalEdge(SdrEdge* e) const;
    bool FixIllegalEdge(SdrEdge* e);
    SdrVertex* FindPointOnEdge(SdrEdge* e) const;
    bool TrySimpleSwap(SdrEdge* e, SdrVertex* bpt);
    bool PerformSimpleSwap(SdrEdge* e, SdrVertex* bpt);
    bool ExpandHorizon(SdrEdge* e, SdrVertex* bpt);
    bool IsHandledEdge(SdrVertex* a, SdrVertex* b) const;

    struct Shared {
        SdrStack<SdrTriangle*> visited;
        SdrStack<SdrTriangle*> deleted;
        SdrStack<SdrPlannedTriangle> planned;
        SdrStack<SdrTriangle*> newTriangles;
        SdrStack<SdrVertexPair> illegalEdges;
        SdrStack<SdrVertexPair> handledEdges;
        int callCount = 0;
        int tracedCalls = 0;
        int swapTries = 0;
        int expandCount = 0;
    };
    static Shared& Lists();

private:
    bool OnSeg(const bsm_lineseg* s, const bsm_pos& p) const;
    bool OnSeg(const bsm_point* a, const bsm_point* b, const bsm_pos& p) const;
    // Removes the triangle (vertex element pointers moved first) and puts its
    // nodes left without edges on the orphan stack.
    void RemoveTriangle(SdrTriangle* t);

    double mTolSqr;
    SdrMesh* mMesh;
    SdrVertex* mPoint;
    SdrEdge* mEdge;
    bool mSwapAfter;
    bool mTrace;
};
