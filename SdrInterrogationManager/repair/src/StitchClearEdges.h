#pragma once
// The global edges whose search for vertices on them found nothing, kept from
// one collection of the stitcher to the next. Most collections search every
// edge of the model mesh again, though the mesh changed only here and there
// since the last one (or not at all).
//
// What the search of an edge finds depends on the edge (its ends, their
// places and numbers, and whether the edge is its own link's target), on the
// vertices inside its box (their places, numbers, global numbers and whether
// a body vertex is linked to them), on the excused break points, which only
// grow, and on the tolerance and the box padding. An edge is remembered
// together with all that of its own; at each collection every vertex is
// compared with its record of the last one, and an edge whose box holds a
// vertex that is new or changed is forgotten, as is an edge whose end is a
// vertex that changed, came or went. A remembered edge with the same ends
// (and the same link target) would find nothing again, so a collection
// passes over it without reading its ends: what is found, and its order,
// stay those of searching every edge.
//
// The grid of the vertices that a collection asks for is kept as well, while
// every vertex stays as recorded (StitchVertexRecords).
#include <cstddef>

#include "SdrInterrogationManager/SdrPointerMap.h"
#include "StitchVertexRecords.h"

class SdrEdge;
class SdrMesh;
class SdrVertex;
class bsm_point;

class StitchClearEdges {
public:
    // Brings what is remembered up to the mesh as it is now, to be searched
    // with this squared tolerance, this box padding and this many excused
    // break points. Other tolerances or fewer excused points forget every
    // edge; so does a change to too many vertices to compare one by one.
    void Update(SdrMesh& mesh, double tolSqr, double pad, std::size_t excused);
    // Update in steps, for a walk over the mesh's vertices made anyway:
    // BeginUpdate, Visit with every vertex of the mesh in its order, then
    // EndUpdate.
    void BeginUpdate(double tolSqr, double pad, std::size_t excused);
    // Makes room for the records of this many vertices and edges at once
    // (nearly every one of the mesh gets a record in the first collections).
    void Reserve(std::size_t vertices, std::size_t edges)
    {
        mVertices.Reserve(vertices);
        mEdges.Reserve(edges);
    }
    void Visit(SdrVertex* v) { mVertices.Visit(v); }
    void EndUpdate();
    // Whether the edge, as it is now, was searched and found nothing; the
    // mesh must be as it was at the last Update (its vertices were compared
    // there, so only the edge's own fields are read here).
    bool FoundNothing(SdrEdge* edge) const;
    // Remembers the edge, as the mesh is at the last Update; an edge with an
    // end outside the mesh's point list is not remembered (false).
    bool NoteFoundNothing(SdrEdge* edge);
    // Asks for the memory FoundNothing(edge) will read, a few edges ahead.
    void Prefetch(const SdrEdge* edge) const { mEdges.Prefetch(edge); }
    void Forget(SdrEdge* edge) { mEdges.Erase(edge); }
    std::size_t Remembered() const { return mEdges.Size(); }
    // The grid of the mesh's vertices as of the last Update: the kept one
    // while no vertex was added, moved, changed or taken away since it was
    // built, otherwise a new one. The mesh must be the one last updated.
    const StitchVertexGrid& VertexGrid(SdrMesh& mesh) { return mVertices.VertexGrid(mesh); }
    int GridsBuilt() const { return mVertices.GridsBuilt(); }

private:
    // What FoundNothing reads: the ends and the target flag, two records to
    // a cache line with their keys. The ends' places are not kept: while a
    // record stays, its ends are vertices that have not changed since the
    // edge was noted (one that changed or went takes the record with it at
    // the Update that finds it so), so they stand where they stood.
    struct EdgeRecord {
        bsm_point* from = nullptr;
        bsm_point* to = nullptr;
        bool ownTarget = true;
    };
    static EdgeRecord RecordOf(SdrEdge* e);
    // Whether the search box of the segment from a to b (padded by mPad) may
    // hold the point.
    bool BoxMayHold(const bsm_point& a, const bsm_point& b, const double p[3]) const;

    double mTolSqr = -1.0, mPad = -1.0;
    std::size_t mExcused = 0;
    // Edges ending at a vertex new, changed or gone at an Update are
    // forgotten.
    StitchVertexRecords mVertices;
    SdrPointerMap<SdrEdge, EdgeRecord> mEdges;
};
