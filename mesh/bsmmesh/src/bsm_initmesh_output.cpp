// bsm_initial_mesher: the diagnostic and replay files of the builder.
#include <algorithm>
#include <cfloat>
#include <map>

#include "bsmmesh/bsm_command_recorder.h"
#include "bsmmesh/bsm_facet_loops.h"
#include "bsmmesh/bsm_initial_mesher.h"
#include "bsmmesh/bsm_refine_points.h"
#include "bsmmesh/bsm_tolerance.h"
#include "halvane/Diagnostics.h"

namespace {

// Turns a wide name into a plain one for file names: codes 32 to 126 pass, and each other
// character becomes one underscore, so the length is kept. Different names can come out alike:
// "Bé" and "Bè" both give "B_".
std::string Narrow(const AString& s)
{
    std::string out;
    for (wchar_t c : s)
        out += c > 31 && c < 127 ? static_cast<char>(c) : '_';
    return out;
}

} // namespace

std::string bsm_initial_mesher::InvalidInputFileName() const
{
    return OutputPath(Narrow(m_mesh->name) + "_invalid_input.loops");
}

// Starts the replay file on first use; a call while it is open changes nothing, so callers need
// not track its state. If the open fails, m_invalidInput stays null and CloseInvalidInputFile does
// nothing.
void bsm_initial_mesher::OpenInvalidInputFile()
{
    if (m_invalidInput)
        return;
    m_invalidInput = OpenFileChecked(InvalidInputFileName().c_str(), "w", true);
    if (!m_invalidInput)
        return;
    std::fprintf(m_invalidInput, "B_LOOPS_FILE_FORMAT_VERSION\nVer 1.0\nE_LOOPS_FILE_FORMAT_VERSION\n");
    std::fprintf(m_invalidInput, "COMMAND_set manuf_tol_ratio %le\n", m_manufTolRatio);
}

// Ends the replay file with the commands that make and write the mesh, so that they follow
// everything else put in it. Resetting the pointer makes a second close harmless and lets
// OpenInvalidInputFile begin the file anew.
void bsm_initial_mesher::CloseInvalidInputFile()
{
    if (!m_invalidInput)
        return;
    std::string name = Narrow(m_mesh->name);
    std::fprintf(m_invalidInput, "COMMAND_set ExcuseSelfIntersection 1\n");
    std::fprintf(m_invalidInput, "COMMAND_make initial_mesh\n");
    std::fprintf(m_invalidInput, "COMMAND_write meshv6mesh %s\n", name.c_str());
    std::fprintf(m_invalidInput, "COMMAND_write pseudosm2file %s\n", name.c_str());
    CloseFileChecked(m_invalidInput);
    m_invalidInput = nullptr;
}

// Writes the first loop of each facet in order of rising area. k numbers the facets whose loops
// could be collected, the excluded one included, and pairs, if given, is appended (facet id, k)
// for each of them. A failed facet gets no number and turns the result false, but the rest is
// still written: with A, B, C and a failure on B, A is 1 and C is 2.
bool bsm_initial_mesher::WriteNonOverlappingLoops(const std::string& fileName, int loopMode,
                                                  const bsm_facet* excluded, std::vector<std::pair<int, int>>* pairs,
                                                  bool renumber)
{
    bsm_command_recorder recorder(m_mesh);
    recorder.Record("COMMAND_write NonOverlappingLoops %s\n", fileName.c_str());
    // Element marks are zeroed before any loop is collected, so that marks left by earlier walks
    // do not carry over.
    for (bsm_element* e = m_mesh->FirstElement(); e; e = m_mesh->NextElement(e))
        e->visit = 0;
    FILE* f = OpenFileChecked(OutputPath(fileName).c_str(), "w", true);
    if (!f)
        return false;
    // The excluded facet sorts last; it is counted but not written.
    std::vector<std::pair<double, bsm_facet*>> facets;
    if (static_cast<int>(m_mesh->facet_list.size()) == m_mesh->facet_hash.Count())
        for (auto& fa : m_mesh->facet_list) {
            double area = 0.0;
            for (bsm_element* e = fa->FirstElement(); e; e = fa->NextElement(e))
                area += e->GetArea();
            facets.emplace_back(fa.get() == excluded ? DBL_MAX : area, fa.get());
        }
    // An exchange sort: areas 3, 1, 2 become 1, 3, 2 after the first round and 1, 2, 3 after the
    // second. Whole pairs are swapped, so each area stays with its facet.
    for (size_t j = 0; j < facets.size(); ++j)
        for (size_t k = j + 1; k < facets.size(); ++k)
            if (facets[k].first < facets[j].first)
                std::swap(facets[j], facets[k]);
    // Renumbering comes before the writing, so the ids in the file and in pairs are the new ones.
    if (renumber) {
        TavDebug(L"BsmMesh", 1, L"Resetting facet ids by area for facets...\n");
        std::vector<bsm_facet*> order;
        for (auto& [area, fa] : facets)
            order.push_back(fa);
        m_mesh->RenumberFacets(order);
    }
    int n = 0;
    for (auto& [area, fa] : facets)
        TavDebug(L"BsmMesh", 2, L"Loop %d (facet %d) has area %.16le\n", ++n, fa->id, area);
    bool ok = true;
    int k = 0;
    for (auto& [area, fa] : facets) {
        bsm_loop_list loops;
        if (!fa->CollectFacetLoops(loops, false, loopMode != 0, false)) {
            TavDebug(L"BsmMesh", 1, L" error collecting loops on facet %d\n", fa->id);
            ok = false;
            continue;
        }
        ++k;
        if (pairs)
            pairs->emplace_back(fa->id, k);
        // The number k is already taken here, so the loop counts in the file can have gaps.
        if (fa == excluded || loops.empty() || loops.front()->empty())
            continue;
        const bsm_loop& loop = *loops.front();
        std::fprintf(f, "B_LOOP #e facetid= %d, loop count= %d\n", fa->id, k);
        for (bsm_point* p : loop)
            std::fprintf(f, "%.12le %.12le # pt id = %d\n", p->x(), p->y(), p->id);
        std::fprintf(f, "%.12le %.12le # pt id = %d\n", loop.front()->x(), loop.front()->y(), loop.front()->id);
        std::fprintf(f, "E_LOOP # end of loop count= %d\n", k);
    }
    CloseFileChecked(f);
    FreeLoopCollectionStack();
    if (ok)
        TavDebug(L"BsmMesh", 2, L"WriteNonOverlappingLoops() good !! wrote out %d loops\n", k);
    else
        TavDebug(L"BsmMesh", 2, L"Some error/s in WriteNonOverlappingLoops()\n");
    return ok;
}

// Writes the polygons as they lie in the mesh, from mesh_points with z, where WriteNewLoops writes
// the input points with x and y alone. Refuses until m_meshMade is set.
bool bsm_initial_mesher::WriteOutLoops(const std::string& baseName) const
{
    if (!m_meshMade)
        return false;
    std::string name = baseName + "_out.loops";
    FILE* f = OpenFileChecked(OutputPath(name).c_str(), "w", true);
    if (!f) {
        TavDebug(L"BsmMesh", 2, L"Could not open %s\n", name.c_str());
        return false;
    }
    std::fprintf(f, "B_LOOPS_FILE_FORMAT_VERSION\n%s\n", name.c_str());
    std::fprintf(f, "1.0 <--This is the version number of the file format. Rest of it is comments\n");
    std::fprintf(f, "E_LOOPS_FILE_FORMAT_VERSION\n\n");
    for (const auto& poly : m_polygons) {
        std::fprintf(f, "B_LOOP # %d\n", poly->Serial());
        for (bsm_point* p : poly->mesh_points)
            std::fprintf(f, "%.12lf %.12lf %.12lf\n", p->x(), p->y(), p->z());
        std::fprintf(f, "E_LOOP # %d\n\n", poly->Serial());
    }
    CloseFileChecked(f);
    return true;
}

// Lists the facet ids under each polygon's serial number. The ids are those held now: if
// WriteNonOverlappingLoops renumbers the facets later, a map written earlier no longer matches
// them.
bool bsm_initial_mesher::WritePolygonFacetMap(const std::string& path) const
{
    FILE* f = OpenFileChecked(OutputPath(path).c_str(), "w", true);
    if (!f) {
        TavDebug(L"BsmMesh", 2, L"Cannot open output.map file for writing out polygon-facet map.\n");
        return false;
    }
    std::fprintf(f, "N_POLYGONS %d\n", static_cast<int>(m_polygons.size()));
    for (const auto& poly : m_polygons) {
        std::fprintf(f, "B_POLYGON %d\n", poly->Serial());
        for (bsm_facet* fa : poly->facets)
            std::fprintf(f, "facet %d\n", fa->id);
        std::fprintf(f, "E_POLYGON %d\n", poly->Serial());
    }
    std::fprintf(f, "manuf_tol %lg\n", m_manufTolRatio);
    CloseFileChecked(f);
    return true;
}

bool bsm_initial_mesher::WriteNewLoops()
{
    // Input points within manuf_tol of an earlier one in x (or y) take its x
    // (or y), in place, so that the file and the builder agree.
    std::vector<bsm_pos*> all;
    for (const auto& poly : m_polygons)
        for (const auto& p : poly->points)
            all.push_back(p.get());
    // x and y are snapped separately, and against values already snapped: with x of 1.000, 1.008,
    // 1.015 and a tolerance of 0.01, the second becomes 1.000 and the third stays, being 0.015
    // away from both.
    for (size_t i = 0; i < all.size(); ++i)
        for (size_t j = i + 1; j < all.size(); ++j) {
            if (std::fabs(all[i]->x() - all[j]->x()) <= m_manufTol)
                all[j]->Set(all[i]->x(), all[j]->y(), all[j]->z());
            if (std::fabs(all[i]->y() - all[j]->y()) <= m_manufTol)
                all[j]->Set(all[j]->x(), all[i]->y(), all[j]->z());
        }
    // The points have been moved by now, so a false return from here does not leave the input as
    // it was.
    FILE* f = OpenFileChecked(OutputPath("new.loops").c_str(), "w", true);
    if (!f)
        return false;
    for (const auto& poly : m_polygons) {
        std::fprintf(f, "B_LOOP #%d\n", poly->Serial());
        for (const auto& p : poly->points)
            std::fprintf(f, "%.12lf %.12lf\n", p->x(), p->y());
        std::fprintf(f, "E_LOOP #%d\n", poly->Serial());
    }
    CloseFileChecked(f);
    return true;
}

bool bsm_initial_mesher::WritePartiallyRecovered()
{
    return m_mesh->WriteMshFile(AString(OutputPath("partially_recovered.msh")), L"mesh", false, 1, false);
}

// Each polygon becomes an object whose vertices and edges are numbered from 1, while GetPoint
// counts from 0. A closed polygon has as many edges as vertices, an open one has one fewer.
bool bsm_initial_mesher::WritePolygonsSm2(const std::string& baseName) const
{
    FILE* f = std::fopen(OutputPath(baseName + ".sm2").c_str(), "w");
    if (!f)
        return false;
    std::fprintf(f, "B_HEADER\nFileSign SLD2 FormVers 1.100 CreaSign MOD2 CreaVers 3.000\nE_HEADER\n");
    std::fprintf(f, "B_DATA \nB_SETNGS \nUnits meters \nPlane XY \nExtent \n");
    std::fprintf(f, "%lf %lf\n%lf %lf\n", m_mesh->box[0], m_mesh->box[2], m_mesh->box[1], m_mesh->box[3]);
    std::fprintf(f, "MaxId 0 \nDefColor 8 \nDefTexSz 1.53846153846154 \nGridSnap Y VertSnap Y \nCoordSys 0 0 0 \n"
                    "Grid cartesian 2 2 \nGridVis Y \nDrawKey Y \nE_SETNGS \n");
    std::fprintf(f, " B_ITEMS %d\n", static_cast<int>(m_polygons.size()));
    for (const auto& poly : m_polygons) {
        int id = poly->Serial();
        // Decides the counts below: a closed square held as 5 points gives n = 4 and 4 edges, an
        // open line of 5 points gives n = 5 and 4 edges.
        bool closed = poly->IsClosed();
        // A closed polygon's repeated first point is its closing edge, not a vertex.
        int n = poly->NumPoints() - (closed && poly->NumPoints() > 1 ? 1 : 0);
        double lo[2] = {DBL_MAX, DBL_MAX}, hi[2] = {-DBL_MAX, -DBL_MAX};
        for (const auto& p : poly->points) {
            lo[0] = std::min(lo[0], p->x());
            lo[1] = std::min(lo[1], p->y());
            hi[0] = std::max(hi[0], p->x());
            hi[1] = std::max(hi[1], p->y());
        }
        std::fprintf(f, "  B_OBJECT %d OBJ_%d\n   Color 9\n", id, id);
        std::fprintf(f, "   Visible Y Selected N Model Y Hatches N Closed %c\n", closed ? 'Y' : 'N');
        std::fprintf(f, "   CoordSys 0 0 0\n   BoundBox\n");
        std::fprintf(f, "    %.12G %.12G\n    %.12G %.12G\n", lo[0], lo[1], hi[0], hi[1]);
        std::fprintf(f, "   B_VERTS %d\n", n);
        for (int k = 1; k <= n; ++k) {
            const bsm_point* p = poly->GetPoint(k - 1);
            // The first vertex follows the last one when closed and 0 when open: a closed square
            // begins with Vert 1 4 1, an open line with Vert 1 0 1.
            int previous = k == 1 ? (closed ? n : 0) : k - 1;
            std::fprintf(f, "    Vert %d %d %d\n     %.12G %.12G\n", k, previous, k, p->x(), p->y());
        }
        std::fprintf(f, "   E_VERTS\n");
        int edges = closed ? n : n - 1;
        std::fprintf(f, "   B_EDGES %d\n", edges);
        for (int k = 1; k <= edges; ++k) {
            const bsm_point* a = poly->GetPoint(k - 1);
            // The remainder brings the last edge of a closed polygon back to point 0: with n = 4
            // and k = 4, 4 % 4 is 0. An open one stops at k = n - 1, where dividing by n + 1
            // changes nothing.
            const bsm_point* b = poly->GetPoint(k % (closed ? n : n + 1));
            std::fprintf(f, "    Edge %d %d %d\n     Line\n", k, k, k < n ? k + 1 : 1);
            std::fprintf(f, "      %.12G %.12G\n      %.12G %.12G\n", a->x(), a->y(), b->x(), b->y());
        }
        std::fprintf(f, "   E_EDGES\n  E_OBJECT\n");
    }
    std::fprintf(f, " E_ITEMS\nE_DATA\n");
    std::fclose(f);
    return true;
}

// Writes the given vertices and then, whole and unclipped, each polygon that touches the box,
// given as low x, low y, high x, high y. A polygon touches if a point lies in the box or on its
// border, or if an edge crosses a side; one that runs round the box without either is left out.
bool bsm_initial_mesher::WriteLoopsInBox(const std::string& path, const double box[4],
                                         const std::vector<bsm_pos>& vertices) const
{
    FILE* f = std::fopen(OutputPath(path).c_str(), "w");
    if (!f) {
        TavDebug(L"BsmMesh", 2, L"Could not open %s\n", path.c_str());
        return false;
    }
    std::fprintf(f, "B_LOOPS_FILE_FORMAT_VERSION\n%s\n", path.c_str());
    std::fprintf(f, "1.0 <--This is the version number of the file format. Rest of it is comments\n");
    std::fprintf(f, "E_LOOPS_FILE_FORMAT_VERSION\n\n");
    std::fprintf(f, "B_VERTICES %d\n", static_cast<int>(vertices.size()));
    for (const bsm_pos& v : vertices)
        std::fprintf(f, "%.16le %.16le\n", v.x(), v.y());
    std::fprintf(f, "E_VERTICES\n");
    auto inside = [box](const bsm_pos& p) {
        return p.x() >= box[0] && p.x() <= box[2] && p.y() >= box[1] && p.y() <= box[3];
    };
    bsm_point c0(box[0], box[1], 0), c1(box[2], box[1], 0), c2(box[2], box[3], 0), c3(box[0], box[3], 0);
    const bsm_point* corners[4] = {&c0, &c1, &c2, &c3};
    for (const auto& poly : m_polygons) {
        bool touches = false;
        for (size_t i = 0; i < poly->points.size() && !touches; ++i) {
            if (inside(*poly->points[i])) {
                touches = true;
                break;
            }
            // Edges are taken between neighbours in the list only, so the closing edge is tested
            // when the first point is repeated at the end.
            if (i + 1 < poly->points.size()) {
                bsm_lineseg e(poly->points[i].get(), poly->points[i + 1].get());
                for (int k = 0; k < 4 && !touches; ++k)
                    touches = SegmentsCross(e, *corners[k], *corners[(k + 1) % 4]);
            }
        }
        if (!touches)
            continue;
        std::fprintf(f, "B_LOOP # ID: %d\n", poly->Serial());
        for (const auto& p : poly->points)
            std::fprintf(f, "%.16le %.16le\n", p->x(), p->y());
        std::fprintf(f, "E_LOOP # %d\n\n", poly->Serial());
    }
    std::fclose(f);
    return true;
}
