#pragma once
// Helpers of the mesh tests: debug-log capture, a scratch directory and a
// structured triangle grid.
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../ScratchDir.h"
#include "bsmmesh/bsm_lineseg.h"
#include "bsmmesh/bsm_mesh.h"
#include "bsmmesh/bsm_polygon.h"
#include "halvane/Diagnostics.h"

namespace meshtest {

// Collects the debug lines of the given tags (enabled up to level 3).
class LogCapture {
public:
    explicit LogCapture(std::vector<std::wstring> tags) : m_tags(std::move(tags))
    {
        for (const auto& t : m_tags)
            TavSetDebugLevel(t, 3);
        m_previous = TavSetDebugStream([this](const std::wstring&, int, const std::wstring& text) {
            lines.push_back(text);
        });
    }
    // Puts the sink and the levels back (0 is every tag's level at start).
    ~LogCapture()
    {
        TavSetDebugStream(m_previous);
        for (const auto& t : m_tags)
            TavSetDebugLevel(t, 0);
    }
    bool Has(const std::wstring& text) const
    {
        for (const auto& l : lines)
            if (l == text)
                return true;
        return false;
    }
    // Some line ends with the text.
    bool HasEnding(const std::wstring& text) const
    {
        for (const auto& l : lines)
            if (l.size() >= text.size() && l.compare(l.size() - text.size(), text.size(), text) == 0)
                return true;
        return false;
    }
    int Count(const std::wstring& text) const
    {
        int n = 0;
        for (const auto& l : lines)
            n += l == text;
        return n;
    }
    std::vector<std::wstring> lines;

private:
    std::vector<std::wstring> m_tags;
    TavDebugSink m_previous;
};

// Every segment between exactly two elements.
inline bool Closed(bsm_mesh& mesh)
{
    for (bsm_lineseg* s = mesh.FirstLineSeg(); s; s = mesh.NextLineSeg(s))
        if (s->NumElements() != 2)
            return false;
    return true;
}

// A polygon of the positions.
inline std::unique_ptr<bsm_polygon> Polygon(const std::vector<bsm_pos>& points)
{
    auto poly = std::make_unique<bsm_polygon>();
    for (const bsm_pos& p : points)
        poly->AddPoint(&p);
    return poly;
}

// An nx by ny grid of unit squares in the plane z = 0, each split into two
// counter-clockwise triangles along its (i, j)-(i+1, j+1) diagonal, all on one
// facet. points[j * (nx + 1) + i] is the point at (i, j).
struct Grid {
    std::vector<bsm_point*> points;
    bsm_facet* facet = nullptr;
    int nx = 0, ny = 0;
    bsm_point* At(int i, int j) const { return points[static_cast<size_t>(j * (nx + 1) + i)]; }
};

inline Grid MakeGrid(bsm_mesh& mesh, int nx, int ny, bool setBox = true)
{
    Grid g;
    g.nx = nx;
    g.ny = ny;
    if (setBox)
        mesh.SetBoundingBox(0, 0, 0, nx, ny, 0);
    for (int j = 0; j <= ny; ++j)
        for (int i = 0; i <= nx; ++i)
            g.points.push_back(mesh.IssuePoint(i, j, 0, true, false));
    g.facet = mesh.IssueFacet(2, L"grid", 0, -1);
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i) {
            mesh.IssueTriangle(g.At(i, j), g.At(i + 1, j), g.At(i + 1, j + 1), g.facet);
            mesh.IssueTriangle(g.At(i, j), g.At(i + 1, j + 1), g.At(i, j + 1), g.facet);
        }
    return g;
}

// A closed surface: the four outward-facing triangles of the unit
// tetrahedron at the origin, on one facet (which is returned).
inline bsm_facet* MakeTetrahedron(bsm_mesh& mesh)
{
    mesh.SetBoundingBox(0, 0, 0, 1, 1, 1);
    auto* a = mesh.IssuePoint(0, 0, 0, true, false);
    auto* b = mesh.IssuePoint(1, 0, 0, true, false);
    auto* c = mesh.IssuePoint(0, 1, 0, true, false);
    auto* d = mesh.IssuePoint(0, 0, 1, true, false);
    bsm_facet* f = mesh.IssueFacet(2, L"f", 0, -1);
    mesh.IssueTriangle(a, c, b, f);
    mesh.IssueTriangle(a, b, d, f);
    mesh.IssueTriangle(b, c, d, f);
    mesh.IssueTriangle(c, a, d, f);
    return f;
}

// The unit square as one rectangle on a facet of its own (box set).
inline bsm_rectangle* MakeUnitRectangle(bsm_mesh& mesh)
{
    mesh.SetBoundingBox(0, 0, 0, 1, 1, 0);
    auto* a = mesh.IssuePoint(0, 0, 0, true, false);
    auto* b = mesh.IssuePoint(1, 0, 0, true, false);
    auto* c = mesh.IssuePoint(1, 1, 0, true, false);
    auto* d = mesh.IssuePoint(0, 1, 0, true, false);
    return mesh.IssueRectangle(a, b, c, d, mesh.IssueFacet(2, L"f", 0, -1));
}

// One triangle at the positions on a facet of its own (the box must hold them).
inline bsm_triangle* IssueTriangleAt(bsm_mesh& mesh, const bsm_pos& a, const bsm_pos& b, const bsm_pos& c)
{
    bsm_point* p[3];
    const bsm_pos* at[3] = {&a, &b, &c};
    for (int i = 0; i < 3; ++i)
        p[i] = mesh.IssuePoint(at[i]->x(), at[i]->y(), at[i]->z(), true, false);
    return mesh.IssueTriangle(p[0], p[1], p[2], mesh.IssueFacet(2, L"f", 0, -1));
}

} // namespace meshtest
