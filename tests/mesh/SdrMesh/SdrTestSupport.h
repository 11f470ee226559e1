#pragma once
// Helpers of the model mesh tests: a reset of the mesher's process-wide
// tolerances, and small meshes built on an SdrMesh.
#include <vector>

#include "SdrMesh/SdrMesh.h"
#include "bsmmesh/bsm_tolerance.h"

namespace sdrtest {

// An nx by ny grid of unit squares at height z, two counter-clockwise
// triangles per square, all on one facet.
struct Grid {
    std::vector<SdrVertex*> points;
    SdrFacet* facet = nullptr;
    int nx = 0, ny = 0;
    SdrVertex* At(int i, int j) const { return points[static_cast<size_t>(j * (nx + 1) + i)]; }
};

inline Grid MakeGrid(SdrMesh& mesh, int nx, int ny, double z = 0.0, double x0 = 0.0, double y0 = 0.0)
{
    Grid g;
    g.nx = nx;
    g.ny = ny;
    for (int j = 0; j <= ny; ++j)
        for (int i = 0; i <= nx; ++i)
            g.points.push_back(SdrAsVertex(mesh.IssuePoint(x0 + i, y0 + j, z, true, false)));
    g.facet = SdrAsFacet(mesh.IssueFacet(2, L"grid", 0, -1));
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i) {
            mesh.IssueTriangle(g.At(i, j), g.At(i + 1, j), g.At(i + 1, j + 1), g.facet);
            mesh.IssueTriangle(g.At(i, j), g.At(i + 1, j + 1), g.At(i, j + 1), g.facet);
        }
    return g;
}

// The summed area of the mesh's triangles.
inline double Area(SdrMesh& mesh)
{
    double sum = 0;
    for (SdrTriangle* t = mesh.FirstTriangle(); t; t = mesh.NextTriangle(t))
        sum += t->GetArea();
    return sum;
}

// A mesh with an n by m grid of unit squares.
struct GridMesh {
    GridMesh(int n, int m) : mesh(L"m")
    {
        mesh.SetBoundingBox(-1, -1, -1, n + 1, m + 1, 1);
        g = MakeGrid(mesh, n, m);
    }
    SdrMesh mesh;
    Grid g;
};

} // namespace sdrtest
