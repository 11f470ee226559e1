#pragma once
// The body triangles whose search for global vertices in them (the
// stitcher's collection of triangles containing points) was passed over by
// the vertex grid, kept from one collection to the next. A RIP pass walks
// every body triangle again, though the mesh changed only here and there
// since the last walk (or not at all).
//
// The grid passes over a triangle when every model vertex in its search box
// other than its corners' global vertices is an orphan or lies clear of the
// body triangle and of its model triangle, as the clearance measures tell
// from the corners' places. Only a triangle whose body vertices lie where their
// global vertices do (bit for bit) is remembered, with its body vertices (in
// node order), their global vertices and its body: the places of the global
// vertices are then those of the body vertices. At each collection every
// model vertex is compared with its record of the last one (new, changed or
// gone ones are listed), and a triangle is forgotten when one of its global
// vertices is among them, or when a new or changed one lies within the reach
// of the clearance measures or of the search box around its corners. A
// remembered triangle with the same corners would be passed over again, so a
// collection passes over it without measuring anything: what is found, and
// its order, stay those of searching every triangle.
#include <cstddef>

#include "SdrInterrogationManager/SdrPointerMap.h"
#include "StitchVertexRecords.h"

class SdrBody;
class SdrMesh;
class SdrTriangle;
class SdrVertex;

class StitchClearTriangles {
public:
    // An update: brings what is remembered up to the mesh as it is now, to
    // be searched with this squared reach of the clearance measures and
    // this box padding (others forget every triangle). BeginUpdate, Visit
    // with every vertex of the model mesh in its order, then EndUpdate.
    void BeginUpdate(double reachSqr, double pad);
    void Visit(SdrVertex* v) { mVertices.Visit(v); }
    void EndUpdate();
    // Makes room for the records of this many vertices and triangles at once.
    void Reserve(std::size_t vertices, std::size_t triangles)
    {
        mVertices.Reserve(vertices);
        mTriangles.Reserve(triangles);
    }
    // Whether the triangle, with these body vertices (in node order), their
    // global vertices and this body, was passed over by the grid and would
    // be again; the mesh must be as it was at the last update.
    bool FoundNothing(const SdrTriangle* t, SdrVertex* const v[3], SdrVertex* const g[3], const SdrBody* body) const;
    // Remembers that the grid passed over the triangle, as the mesh is at
    // the last update. A triangle whose body vertices do not lie where their
    // global vertices do, or whose global vertices are not model vertices
    // with a body vertex linked to them, is not remembered (false).
    bool NoteFoundNothing(SdrTriangle* t, SdrVertex* const v[3], SdrVertex* const g[3], SdrBody* body);
    std::size_t Remembered() const { return mTriangles.Size(); }
    // The grid of the model mesh's vertices as of the last update (see
    // StitchVertexRecords::VertexGrid).
    const StitchVertexGrid& VertexGrid(SdrMesh& mesh) { return mVertices.VertexGrid(mesh); }

private:
    struct TriangleRecord {
        SdrVertex* v[3] = {nullptr, nullptr, nullptr};
        SdrVertex* g[3] = {nullptr, nullptr, nullptr};
        SdrBody* body = nullptr;
    };
    // Whether a new or changed vertex at p may touch the triangle whose
    // corners lie at the global vertices g.
    bool MayReach(SdrVertex* const g[3], const double p[3]) const;

    double mReachSqr = -1.0, mPad = -1.0;
    StitchVertexRecords mVertices;
    SdrPointerMap<SdrTriangle, TriangleRecord> mTriangles;
};
