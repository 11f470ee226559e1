#pragma once
// BodyMeshRepair: the repair of one body mesh before the edge stitcher merges
// the body meshes (SdrModel::RepairBodyMeshes runs it on every body). The
// repair finds triangles whose vertex opposite an edge lies on that edge
// (within the stitch tolerance) and inserts the vertex into the edge, in at
// most five passes.
//
// One repairer at a time is the current one (from construction to
// destruction); repairers do not nest. The work stacks are shared by all
// repairers for the whole process: counts reuse their slots, ClearStacks
// releases them.
#include "SdrMesh/SdrIntersection.h"
#include "SdrMesh/SdrStack.h"

class SdrBody;
class SdrMesh;

class BodyMeshRepair {
public:
    explicit BodyMeshRepair(SdrBody* body);
    ~BodyMeshRepair();
    BodyMeshRepair(const BodyMeshRepair&) = delete;
    BodyMeshRepair& operator=(const BodyMeshRepair&) = delete;

    // Runs FixTriPointsOnEdges and logs when the body mesh changed. True.
    bool RepairBodyMesh();
    // Inserts every vertex that lies on an edge of its own triangle into that
    // edge; at most five passes, ending at the first that finds none. True.
    bool FixTriPointsOnEdges();
    // The edge-edge plus point-in-element intersections of the body mesh.
    int CountIntersections();

    SdrBody* GetBody() const { return mBody; }
    // The repairer between construction and destruction; null otherwise.
    static BodyMeshRepair* Current();

    // ---- The shared work stacks ----
    static SdrStack<SdrPieRecord>& PieStack();
    static SdrStack<SdrEeiRecord>& EeiStack();
    static SdrStack<SdrTeiRecord>& TeiStack();
    // Empties the point and edge stacks and frees their slots; the
    // triangle-edge stack keeps its slots.
    static void ClearStacks();

private:
    SdrBody* mBody;
    SdrMesh* mMesh;
};
