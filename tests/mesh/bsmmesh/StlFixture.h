#pragma once
// Real meshes for the mesh tests: the STL samples that OpenCASCADE's sample
// data package installs (ASCII and binary), loaded into a bsm_mesh with shared
// points, all triangles on one facet.
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bsmmesh/bsm_mesh.h"
#include "bsmmesh/bsm_tolerance.h"

namespace meshtest {

inline std::filesystem::path SampleStl(const char* name)
{
    return std::filesystem::path("/usr/share/opencascade/data/stl") / name;
}

struct StlTriangle {
    double v[3][3];
};

// The triangles of an ASCII or binary STL file (empty when it cannot be read).
inline std::vector<StlTriangle> ReadStlTriangles(const std::filesystem::path& path)
{
    std::vector<StlTriangle> out;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return out;
    std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (data.size() >= 84) {
        uint32_t n = 0;
        std::memcpy(&n, data.data() + 80, 4);
        if (84 + static_cast<uint64_t>(n) * 50 == data.size()) {
            for (uint32_t t = 0; t < n; ++t) {
                const char* rec = data.data() + 84 + static_cast<size_t>(t) * 50 + 12;
                StlTriangle tri;
                for (int k = 0; k < 3; ++k)
                    for (int c = 0; c < 3; ++c) {
                        float f;
                        std::memcpy(&f, rec + 4 * (3 * k + c), 4);
                        tri.v[k][c] = f;
                    }
                out.push_back(tri);
            }
            return out;
        }
    }
    std::istringstream text(data);
    std::string word;
    StlTriangle tri{};
    int k = 0;
    while (text >> word) {
        if (word != "vertex")
            continue;
        text >> tri.v[k][0] >> tri.v[k][1] >> tri.v[k][2];
        if (++k == 3) {
            out.push_back(tri);
            k = 0;
        }
    }
    return out;
}

// Puts each planar region (neighbours across an edge with the same unit
// normal) on a facet of its own, as the faces of a model would be.
inline void GroupPlanarFacets(bsm_mesh& mesh, bsm_facet* all)
{
    std::vector<bsm_element*> pending;
    for (bsm_element* e = all->FirstElement(); e; e = all->NextElement(e))
        pending.push_back(e);
    for (bsm_element* seed : pending) {
        if (seed->facet != all)
            continue;
        bsm_facet* f = mesh.IssueFacet(2, L"planar", 0, -1);
        std::vector<bsm_element*> region{seed};
        all->RemoveElement(seed);
        seed->facet = f;
        f->AddElement(seed);
        for (size_t k = 0; k < region.size(); ++k) {
            auto* e = static_cast<bsm_triangle*>(region[k]);
            for (int i = 0; i < e->NumLineSegs(); ++i) {
                bsm_lineseg* s = e->GetLineSeg(static_cast<unsigned>(i));
                for (bsm_element* o : s->elements) {
                    if (o->facet != all)
                        continue;
                    // In the plane of e within MinD: the test verification applies.
                    bsm_point* q = static_cast<bsm_triangle*>(o)->GetOppositePoint(s);
                    bsm_vec off = *q - e->ProjectOntoPlane(*q);
                    if (off.Dot(off) > bsm::MinDSqr)
                        continue;
                    all->RemoveElement(o);
                    o->facet = f;
                    f->AddElement(o);
                    region.push_back(o);
                }
            }
        }
    }
    mesh.UnissueFacet(all->id);
}

// Issues the triangles into the mesh (box from the triangles, points shared
// within MinD, one facet, or one per planar region). Triangles the mesh
// refuses (repeated or degenerate) are left out. Returns the number issued.
inline int LoadStl(bsm_mesh& mesh, const std::vector<StlTriangle>& tris, bool planarFacets = false)
{
    if (tris.empty())
        return 0;
    double b[6] = {1e300, 1e300, 1e300, -1e300, -1e300, -1e300};
    for (const StlTriangle& t : tris)
        for (const auto& v : t.v)
            for (int c = 0; c < 3; ++c) {
                b[c] = std::min(b[c], v[c]);
                b[c + 3] = std::max(b[c + 3], v[c]);
            }
    mesh.SetBoundingBox(b[0], b[1], b[2], b[3], b[4], b[5]);
    bsm_facet* f = mesh.IssueFacet(2, L"stl", 0, -1);
    int issued = 0;
    for (const StlTriangle& t : tris) {
        bsm_point* p[3];
        for (int k = 0; k < 3; ++k)
            p[k] = mesh.IssuePoint(t.v[k][0], t.v[k][1], t.v[k][2], true, false);
        if (p[0] == p[1] || p[1] == p[2] || p[2] == p[0])
            continue;
        if (mesh.IssueTriangle(p[0], p[1], p[2], f))
            ++issued;
    }
    if (planarFacets)
        GroupPlanarFacets(mesh, f);
    return issued;
}

} // namespace meshtest
