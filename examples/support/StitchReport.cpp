/*
 * Turns the state of a stitched model into two defect files and into error totals by kind.
 * WriteDefects runs the collectors one after another over a shared Defects object, which gathers
 * text lines, triangles and counters, and opens the files only once collection is done. A defect's
 * text line and its counter are added together, so the total in the text header equals the number
 * of defect lines. CountErrorsByKind walks the model's error list separately, and ErrorKindName
 * and ErrorEntities put its numbers into words.
 */
#include "support/StitchReport.h"

#include <array>
#include <cstdio>
#include <memory>
#include <set>
#include <vector>

#include "SdrInterrogationManager/SdrBody.h"
#include "SdrInterrogationManager/SdrError.h"
#include "SdrInterrogationManager/SdrModel.h"
#include "SdrMesh/SdrIntersection.h"
#include "SdrMesh/SdrMesh.h"
#include "SdrMesh/SdrStack.h"
#include "SdrMesh/SdrWork.h"

namespace {

namespace fs = std::filesystem;

using Triangle = std::array<CPos3D, 3>;

// The defects found so far: the lines of the text file and the triangles of
// each solid of the STL.
struct Defects {
    std::vector<std::string> lines;
    std::vector<Triangle> crossings;
    std::vector<Triangle> failedInsertions;
    std::set<const SdrTriangle*> seen; // each mesh triangle once in the STL
    DefectCounts counts;

    void Line(const char* word, const CPos3D& p)
    {
        char text[160];
        std::snprintf(text, sizeof text, "%s %.10g %.10g %.10g", word, p.x(), p.y(), p.z());
        lines.emplace_back(text);
    }
    // Accepts null, which stands for a lookup that found nothing. The corner positions are copied,
    // so a stored triangle no longer depends on the mesh. A triangle touched by several defects is
    // stored once, while the counters still rise for each defect.
    void Crossing(const SdrTriangle* t)
    {
        if (t && seen.insert(t).second)
            crossings.push_back({*t->GetVertex(0), *t->GetVertex(1), *t->GetVertex(2)});
    }
    void CrossingsOfEdge(SdrMesh* mesh, SdrVertex* a, SdrVertex* b)
    {
        // Either end may be null, and the two vertices may share no edge; in both cases nothing is
        // added.
        if (SdrEdge* e = a && b ? mesh->FindEdge(a, b) : nullptr)
            for (SdrTriangle* t : SdrTrianglesOn(e))
                Crossing(t);
    }
};

// The crossings left in one mesh, at the model's tolerances (those of the
// model analysis).
void CollectCrossings(SdrModel* m, SdrMesh* mesh, Defects& d)
{
    if (!mesh || mesh->num_triangles == 0)
        return;
    SdrStack<SdrPieRecord> pie;
    SdrStack<SdrEeiRecord> eei;
    SdrStack<SdrTeiRecord> tei;
    // The last argument scales a squared length, so the factor 4 doubles the length itself: 0.001
    // squared is 1e-6, and 4e-6 is 0.002 squared.
    mesh->CountIntersections(pie, eei, tei, m->GetMinDSqr(), 4.0 * m->GetStitchMinDSqr());
    for (int i = 0; i < pie.Count(); ++i) {
        const SdrPieRecord& r = pie[i];
        if (!r.point)
            continue;
        d.Line("point-in-triangle", *r.point);
        ++d.counts.pointsInTriangles;
        d.Crossing(mesh->FindSdrTriangle(r.vertex0, r.vertex1, r.vertex2));
    }
    for (int i = 0; i < eei.Count(); ++i) {
        const SdrEeiRecord& r = eei[i];
        d.Line("crossing", r.position);
        ++d.counts.crossings;
        // The triangles on both edges are collected, so one record can add several triangles to
        // the STL but gives one line.
        d.CrossingsOfEdge(mesh, r.vertex1, r.vertex2);
        d.CrossingsOfEdge(mesh, r.from, r.to);
    }
    for (int i = 0; i < tei.Count(); ++i) {
        const SdrTeiRecord& r = tei[i];
        if (!r.from || !r.to) // a triangle of no area: not a crossing
            continue;
        d.Line("crossing", r.position);
        ++d.counts.crossings;
        d.Crossing(mesh->FindSdrTriangle(r.vertex0, r.vertex1, r.vertex2));
        d.CrossingsOfEdge(mesh, r.from, r.to);
    }
}

// The places of the error list: failed insertions and non-manifold edges.
void CollectRecordedDefects(SdrModel* m, Defects& d)
{
    using R = SdrModelMeshIntersection;
    for (SdrError* e = m->FirstError(); e; e = m->NextError(e)) {
        if (e->GetErrorKind() == R::kKind) {
            const auto* r = static_cast<const R*>(e);
            // A point in an element with the edge it lies on: a vertex that
            // could not be put onto that edge.
            if (r->GetType() != 0 || r->GetPoint(R::kEdge1Start) == r->GetPoint(R::kEdge1End))
                continue;
            d.Line("point-on-edge", r->GetPoint(R::kPoint));
            ++d.counts.failedInsertions;
            const Triangle t{r->GetPoint(R::kTri1), r->GetPoint(R::kTri2), r->GetPoint(R::kTri3)};
            // With equal first corners there is no triangle to draw. The record keeps its line and
            // its count, so the STL can hold fewer triangles than there are failed insertions.
            if (t[0] != t[1])
                d.failedInsertions.push_back(t);
        } else if (e->GetErrorKind() == SdrNonManifoldEdge::kKind) {
            const auto* r = static_cast<const SdrNonManifoldEdge*>(e);
            // One record can hold several edges. Each gets its own line and count, so openEdges
            // counts edges and not records.
            for (int i = 0; i < r->GetEdgeCount(); ++i) {
                const CPos3D& a = r->GetStart(i);
                const CPos3D& b = r->GetEnd(i);
                char text[256];
                std::snprintf(text, sizeof text, "open-edge %.10g %.10g %.10g %.10g %.10g %.10g %d", a.x(), a.y(),
                              a.z(), b.x(), b.y(), b.z(), r->GetTriangleCount(i));
                d.lines.emplace_back(text);
                ++d.counts.openEdges;
            }
        }
    }
}

// The excused locations (stitching without new points): one line each, at
// the mean of the global vertices the location is made of.
void CollectExcused(SdrModel* m, Defects& d)
{
    // The excused keys hold vertex ids, so this index leads from an id back to its position in the
    // model mesh.
    std::map<int32_t, const bsm_point*> byId;
    for (const bsm_point* p = m->GetMesh()->FirstPoint(); p; p = m->GetMesh()->NextPoint(p))
        byId[static_cast<const SdrVertex*>(p)->GetId()] = p;
    for (int kind = 0; kind < kExcusedKindCount; ++kind)
        for (const SdrExcusedKey& k : m->excused[kind]) {
            // A swapped-out configuration keeps a checksum in its last slot.
            const std::vector<int32_t> ids =
                kind == kExcusedSwappedOut ? std::vector<int32_t>{k.a, k.b, k.c, k.d}
                                           : std::vector<int32_t>{k.a, k.b, k.c, k.d, k.e};
            double x = 0, y = 0, z = 0;
            int n = 0;
            // Id 0 and ids not found in the mesh are passed over, and the mean is taken over the n
            // vertices found. Ids 5, 9, 0, 0, 0 with vertices at (0, 0, 0) and (2, 0, 0) give n =
            // 2 and the place (1, 0, 0).
            for (int32_t id : ids)
                if (auto it = byId.find(id); id != 0 && it != byId.end()) {
                    x += it->second->x();
                    y += it->second->y();
                    z += it->second->z();
                    ++n;
                }
            // Without a vertex there is no place to report, and the mean would divide by zero.
            // Such a key is left out of the counter too.
            if (n == 0)
                continue;
            d.Line("excused", CPos3D(x / n, y / n, z / n));
            ++d.counts.excused;
        }
}

// Closes the file on an early return. The result of fclose is lost here, so the normal path goes
// through Close instead.
struct FileCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<FILE, FileCloser>;

void WriteSolid(FILE* f, const char* name, const std::vector<Triangle>& triangles)
{
    std::fprintf(f, "solid %s\n", name);
    for (const Triangle& t : triangles) {
        // The normal follows the corner order by the right-hand rule. Corners (0, 0, 0), (2, 0,
        // 0), (0, 2, 0) give (0, 0, 4), which divided by its length 4 is (0, 0, 1). A triangle of
        // no area keeps the zero normal, as dividing by its length would give NaN.
        CVec3D n = (t[1] - t[0]).Cross(t[2] - t[0]);
        const double len = n.Length();
        if (len > 0)
            n = n / len;
        std::fprintf(f, "  facet normal %.10g %.10g %.10g\n    outer loop\n", n.x(), n.y(), n.z());
        for (const CPos3D& p : t)
            std::fprintf(f, "      vertex %.10g %.10g %.10g\n", p.x(), p.y(), p.z());
        std::fprintf(f, "    endloop\n  endfacet\n");
    }
    std::fprintf(f, "endsolid %s\n", name);
}

bool Close(File& f, const fs::path& path, std::string& error)
{
    // The error flag has to be read while the stream is still open. Buffered text may reach the
    // disk only in fclose, so its result counts as well. The call to release gives up ownership,
    // which keeps the deleter from closing the stream a second time.
    const bool ok = !std::ferror(f.get());
    if (std::fclose(f.release()) != 0 || !ok) {
        error = path.string() + ": cannot be written";
        return false;
    }
    return true;
}

} // namespace

std::map<int, ErrorKindCount> CountErrorsByKind(SdrModel* m)
{
    std::map<int, ErrorKindCount> kinds;
    for (SdrError* e = m->FirstError(); e; e = m->NextError(e)) {
        // A kind seen for the first time starts at zero. Two non-manifold edge records with 3 and
        // 4 edges give 2 records and 7 entities.
        ErrorKindCount& c = kinds[e->GetErrorKind()];
        ++c.records;
        switch (e->GetErrorKind()) {
        case SdrNonManifoldEdge::kKind:
            c.entities += static_cast<SdrNonManifoldEdge*>(e)->GetEdgeCount();
            break;
        case SdrNonManifoldVerticesOn2DBody::kKind:
            c.entities += static_cast<SdrNonManifoldVerticesOn2DBody*>(e)->GetVertexCount();
            break;
        case SdrTooManyIntersections::kKind:
            c.entities += static_cast<SdrTooManyIntersections*>(e)->GetCount();
            break;
        default:
            ++c.entities;
        }
    }
    return kinds;
}

const char* ErrorKindName(int kind)
{
    static const char* const names[] = {"unknown",
                                        "self-intersecting face",
                                        "self-intersecting body",
                                        "incompatible faceting",
                                        "misaligned entity",
                                        "non-manifold edge",
                                        "model mesh intersection",
                                        "too many intersections",
                                        "model resolution length too large",
                                        "contact area change too large",
                                        "volume meshing failure",
                                        "empty triangulation",
                                        "incomplete face recovery",
                                        "body with transparent triangles",
                                        "non-manifold vertices on a sheet body",
                                        "incomplete body recovery",
                                        "facet shared by too many bodies"};
    // The kind is the index into the table, so the bound 16 and the table's 17 entries must change
    // together. A number outside 1 to 16 gives "unknown".
    return kind >= 1 && kind <= 16 ? names[kind] : names[0];
}

std::string ErrorEntities(int kind, int count)
{
    const char* what = "records";
    switch (kind) {
    case 1: what = count == 1 ? "face" : "faces"; break;
    case 2: case 3: case 4: case 9: what = count == 1 ? "pair of faces" : "pairs of faces"; break;
    case 5: what = count == 1 ? "edge" : "edges"; break;
    case 6: case 7: what = count == 1 ? "intersection" : "intersections"; break;
    case 8: case 11: case 13: case 15: what = count == 1 ? "body" : "bodies"; break;
    case 14: what = count == 1 ? "vertex" : "vertices"; break;
    case 16: what = count == 1 ? "facet" : "facets"; break;
    // Kinds 10 and 12, and numbers outside the table of names, keep the word "records".
    default: break;
    }
    return std::to_string(count) + " " + what;
}

bool WriteDefects(SdrModel* m, const fs::path& stl, const fs::path& text, DefectCounts& counts, std::string& error)
{
    Defects d;
    for (SdrBody* b = m->FirstBody(); b; b = m->NextBody(b))
        CollectCrossings(m, b->GetMesh(), d);
    CollectCrossings(m, m->GetMesh(), d);
    CollectRecordedDefects(m, d);
    CollectExcused(m, d);
    // This is the number of facets in both solids. It stays out of Total because one defect can
    // bring several triangles or none.
    d.counts.triangles = static_cast<int>(d.crossings.size() + d.failedInsertions.size());
    // Handed over before a file is opened, so the caller has the counts even when writing fails.
    counts = d.counts;

    File s(std::fopen(stl.c_str(), "w"));
    if (!s) {
        error = stl.string() + ": cannot be written";
        return false;
    }
    WriteSolid(s.get(), "crossings", d.crossings);
    WriteSolid(s.get(), "failed_insertions", d.failedInsertions);
    // The STL is closed and checked before the text file is opened, so a failure with the text
    // file leaves a finished STL behind.
    if (!Close(s, stl, error))
        return false;

    File t(std::fopen(text.c_str(), "w"));
    if (!t) {
        error = text.string() + ": cannot be written";
        return false;
    }
    std::fprintf(t.get(), "# Defects left by the stitch, one a line (%d):\n"
                          "#   crossing x y z            two edges cross, or an edge goes through a triangle\n"
                          "#   point-in-triangle x y z   a vertex inside a triangle it is no corner of\n"
                          "#   point-on-edge x y z       a vertex on an edge that could not be inserted into it\n"
                          "#   open-edge x1 y1 z1 x2 y2 z2 n   an edge with n triangles (1: open, 3 or more: "
                          "non-manifold)\n"
                          "#   excused x y z             a crossing left in place by stitching without new points\n",
                 d.counts.Total());
    for (const std::string& line : d.lines)
        std::fprintf(t.get(), "%s\n", line.c_str());
    return Close(t, text, error);
}
