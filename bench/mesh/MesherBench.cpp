// Benchmarks of the initial mesher against CGAL's constrained Delaunay
// triangulation, on the same input in the same run. CGAL takes the faster of
// its two documented paths for a whole input, timed on that input: one bulk
// `insert_constraints` call with the range of all points and the range of the
// index pairs of the boundary edges, or the range insert of the free points
// followed by one closed `insert_constraint` polyline per ring (the faster on
// mostly free points).
//
// Inputs (`Versus/<input>`, `Check/<input>`, `Mesher/<input>`,
// `Cgal/<input>`):
//   RandomPoints: 100,000 random points inside a unit square (the square as
//     the boundary, the points free).
//   Clusters: 100,000 points in 20 tight Gaussian clusters in a unit square.
//   LongStrip: 100,000 random points in a 1000 x 1 rectangle whose sides
//     are sampled 0.1 apart (20,020 vertices).
//   ThinSpiral: one closed polygon of 15,080 vertices, a strip of width 0.02
//     wound ten times around a centre (length over width about 19,000).
//   Comb: one closed polygon of 40,202 vertices, 100 teeth 10 long and 0.02
//     wide with gaps of 0.03.
//   Holes/N: an outer circle of 15,000 vertices with N circular holes of 100
//     vertices each (50, 200, 1000).
// Both sides build the whole triangulation with every boundary edge present.
//
// `Check/<input>` only compares the outputs (and saves the mesher's, see
// SaveWhenAsked). `Versus/<input>` times the mesher and both CGAL paths in
// turn on the same input, the order swapping from round to round, after one
// round that is not counted; it reports the median, quartiles and range of
// the rounds' ratios (mesher over CGAL's faster path, named by the label and
// counter `cgal_path`) and each side's median time, then checks the outputs
// once (counters `triangles`, `extra_points`, `missing_edges`,
// `other_triangles`). `Cgal/<input>` and `CgalPointsFirst/<input>` time
// CGAL's two paths alone. `CgalSurfaceMesh/<input>` does the mesher's whole
// job on the CGAL side, for the peak memory of a process: the points-first
// triangulation, then its triangles in the mesher's region as a
// `Surface_mesh` (edges explicit, as the mesher's segments are), the
// triangulation freed only after the copy.
// The first mesh box of a process fixes the mesher's MinD for the process:
// run each input in a process of its own (a filter per input). The benchmark
// also resets the mesher's process state before an input, so that a run of
// several inputs in one process still gives each its own MinD.
//
// The Stage benchmarks time, in thread CPU time, the stages of the random
// points' build that insert the via points, each alone on the same 100,000
// points: their insertion order (StageInsertionOrder), issuing them into a
// mesh with its point octree in that order (StageIssueViaPoints), and their
// flat Delaunay triangulation from the super hull's two triangles
// (StageFlatDelaunay), beside CGAL's plain Delaunay triangulation of the same
// points (StageCgalDelaunay).
#include <benchmark/benchmark.h>

#include <CGAL/Constrained_Delaunay_triangulation_2.h>
#include <CGAL/Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Surface_mesh.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "bsmmesh/bsm_initial_mesher.h"
#include "bsmmesh/bsm_mesh.h"
#include "bsmmesh/bsm_planar_delaunay.h"
#include "bsmmesh/bsm_process_state.h"
#include "bsmmesh/bsm_spatial_sort.h"
#include "bsmmesh/bsm_tolerance.h"
#include "bsmmesh/bsm_triangle.h"
#include "containers/small_object_pool.h"
#include "halvane/Diagnostics.h"

namespace {

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using CDT = CGAL::Constrained_Delaunay_triangulation_2<Kernel>;
using SurfaceMesh = CGAL::Surface_mesh<Kernel::Point_3>;
using Loop = std::vector<bsm_pos>;

// One input: closed boundary loops and free points.
struct Input {
    std::vector<Loop> loops;
    std::vector<bsm_pos> points;
    size_t PointCount() const
    {
        size_t n = points.size();
        for (const Loop& l : loops)
            n += l.size();
        return n;
    }
};

Loop Rectangle(double w, double h) { return {{0, 0, 0}, {w, 0, 0}, {w, h, 0}, {0, h, 0}}; }

Loop Circle(double cx, double cy, double r, int n, bool clockwise)
{
    Loop l;
    for (int i = 0; i < n; ++i) {
        double a = 2 * M_PI * i / n * (clockwise ? -1 : 1);
        l.push_back({cx + r * std::cos(a), cy + r * std::sin(a), 0});
    }
    return l;
}

std::vector<bsm_pos> RandomPoints(int n, double w = 1.0, double h = 1.0)
{
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> u(0.001, 0.999);
    std::vector<bsm_pos> p;
    for (int i = 0; i < n; ++i)
        p.push_back({w * u(rng), h * u(rng), 0});
    return p;
}

Input RandomInput() { return {{Rectangle(1, 1)}, RandomPoints(100000)}; }

// A rectangle's sides sampled `step` apart, counter-clockwise from the origin.
Loop SampledRectangle(double w, double h, double step)
{
    Loop l;
    const int nw = static_cast<int>(std::lround(w / step)), nh = static_cast<int>(std::lround(h / step));
    for (int i = 0; i < nw; ++i)
        l.push_back({w * i / nw, 0, 0});
    for (int i = 0; i < nh; ++i)
        l.push_back({w, h * i / nh, 0});
    for (int i = nw; i > 0; --i)
        l.push_back({w * i / nw, h, 0});
    for (int i = nh; i > 0; --i)
        l.push_back({0, h * i / nh, 0});
    return l;
}

Input LongStripInput() { return {{SampledRectangle(1000, 1, 0.1)}, RandomPoints(100000, 1000, 1)}; }

Input ClustersInput()
{
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> centre(0.1, 0.9);
    std::normal_distribution<double> spread(0.0, 0.01);
    Input in{{Rectangle(1, 1)}, {}};
    constexpr int kClusters = 20, kEach = 5000;
    for (int c = 0; c < kClusters; ++c) {
        const double cx = centre(rng), cy = centre(rng);
        for (int i = 0; i < kEach; ++i) {
            const double x = cx + spread(rng), y = cy + spread(rng);
            if (x > 0.001 && x < 0.999 && y > 0.001 && y < 0.999)
                in.points.push_back({x, y, 0});
        }
    }
    return in;
}

// A strip of width 0.02 along the spiral r = 1 + theta / 2pi (pitch 1), ten
// turns, its two sides sampled 0.05 apart along the centre line.
Input ThinSpiralInput()
{
    constexpr double kWidth = 0.02, kStep = 0.05, kTurns = 10;
    std::vector<double> angles{0.0};
    while (angles.back() < 2 * M_PI * kTurns) {
        const double r = 1 + angles.back() / (2 * M_PI);
        angles.push_back(angles.back() + kStep / r);
    }
    Loop outer, inner;
    for (double a : angles) {
        const double r = 1 + a / (2 * M_PI);
        outer.push_back({(r + kWidth / 2) * std::cos(a), (r + kWidth / 2) * std::sin(a), 0});
        inner.push_back({(r - kWidth / 2) * std::cos(a), (r - kWidth / 2) * std::sin(a), 0});
    }
    Loop l(outer.begin(), outer.end());
    l.insert(l.end(), inner.rbegin(), inner.rend());
    return {{l}, {}};
}

// 100 teeth of length 10 and width 0.02 on a back of height 1, 0.03 apart,
// counter-clockwise from the back's lower left corner; the teeth's sides
// sampled 0.05 apart (a side's edges are not Delaunay: the tooth's other side
// lies nearer).
Input CombInput()
{
    constexpr int kTeeth = 100, kSide = 200;
    constexpr double kWidth = 0.02, kGap = 0.03, kLength = 10, kBack = 1;
    Loop l;
    const double pitch = kWidth + kGap;
    l.push_back({0, 0, 0});
    l.push_back({kTeeth * pitch - kGap, 0, 0});
    for (int t = kTeeth - 1; t >= 0; --t) {
        const double x0 = t * pitch, x1 = x0 + kWidth;
        for (int i = 0; i <= kSide; ++i)
            l.push_back({x1, kBack + kLength * i / kSide, 0});
        for (int i = kSide; i >= 0; --i)
            l.push_back({x0, kBack + kLength * i / kSide, 0});
    }
    return {{l}, {}};
}

// An outer circle of 15,000 vertices with holes of 100 vertices on a grid.
Input HolesInput(int holes)
{
    Input in{{Circle(0, 0, 10, 15000, false)}, {}};
    if (holes == 50) {
        for (int i = 0; i < 10; ++i)
            for (int j = 0; j < 5; ++j)
                in.loops.push_back(Circle(-7 + 1.55 * i, -3.5 + 1.75 * j, 0.4, 100, true));
        return in;
    }
    const int side = static_cast<int>(std::ceil(std::sqrt(holes)));
    const double pitch = 12.0 / side;
    for (int k = 0; k < holes; ++k) {
        const int i = k % side, j = k / side;
        in.loops.push_back(Circle(-6 + pitch * (i + 0.5), -6 + pitch * (j + 0.5), 0.3 * pitch, 100, true));
    }
    return in;
}

// ---- The two sides ----

// SOLIDRA_MESHER_BENCH_LOG=<level> writes the mesher's log ("BsmMesh") at
// that level to stderr.
void LogWhenAsked()
{
    static const bool once = [] {
        if (const char* level = std::getenv("SOLIDRA_MESHER_BENCH_LOG")) {
            TavSetDebugStream([](const std::wstring&, int, const std::wstring& text) {
                std::fprintf(stderr, "%ls", text.c_str());
            });
            TavSetDebugLevel(L"BsmMesh", std::atoi(level));
        }
        return true;
    }();
    (void)once;
}

std::unique_ptr<bsm_mesh> BuildWithMesher(const Input& in)
{
    auto mesh = std::make_unique<bsm_mesh>(L"bench", -1);
    bsm_initial_mesher im(mesh.get());
    for (const Loop& l : in.loops)
        im.NewPolygon(l, false, true);
    for (const bsm_pos& p : in.points)
        im.AddViaPoint(p);
    if (!im.MakeInitialMesh(false, true))
        return nullptr;
    return mesh;
}

// CGAL's two documented ways of building the whole constrained
// triangulation. Which is faster depends on the input: on mostly free points
// the range insert followed by one polyline per ring is the faster, on long
// boundaries the bulk call.
enum class CgalPath { Bulk, PointsThenRings };

const char* CgalPathName(CgalPath path)
{
    return path == CgalPath::Bulk ? "bulk insert_constraints" : "points, then insert_constraint per ring";
}

// Bulk: one `insert_constraints` call with the range of all points and the
// range of the index pairs of the boundary edges (it sorts the points along a
// curve, inserts them with a hint, then inserts the constraints between
// vertices already in).
std::unique_ptr<CDT> BuildWithCgalBulk(const Input& in)
{
    std::vector<CDT::Point> points;
    std::vector<std::pair<std::size_t, std::size_t>> edges;
    points.reserve(in.PointCount());
    for (const Loop& l : in.loops) {
        const size_t first = points.size();
        for (size_t i = 0; i < l.size(); ++i) {
            points.emplace_back(l[i].x(), l[i].y());
            edges.emplace_back(first + i, first + (i + 1) % l.size());
        }
    }
    for (const bsm_pos& p : in.points)
        points.emplace_back(p.x(), p.y());
    auto cdt = std::make_unique<CDT>();
    cdt->insert_constraints(points.begin(), points.end(), edges.begin(), edges.end());
    return cdt;
}

// Points then rings: the range insert of the free points (spatially sorted,
// each located from the last), then each ring as one closed polyline
// (`insert_constraint(first, last, true)`).
std::unique_ptr<CDT> BuildWithCgalPointsThenRings(const Input& in)
{
    std::vector<CDT::Point> points;
    points.reserve(in.points.size());
    for (const bsm_pos& p : in.points)
        points.emplace_back(p.x(), p.y());
    auto cdt = std::make_unique<CDT>();
    cdt->insert(points.begin(), points.end());
    std::vector<CDT::Point> ring;
    for (const Loop& l : in.loops) {
        ring.clear();
        for (const bsm_pos& p : l)
            ring.emplace_back(p.x(), p.y());
        cdt->insert_constraint(ring.begin(), ring.end(), true);
    }
    return cdt;
}

std::unique_ptr<CDT> BuildWithCgal(const Input& in, CgalPath path)
{
    return path == CgalPath::Bulk ? BuildWithCgalBulk(in) : BuildWithCgalPointsThenRings(in);
}

// The faces outside the region the mesher keeps, by their slots in the
// triangulation's face container (one bit a face): every face reached from
// the infinite faces without crossing a constraint (what is kept is the
// inside of the outer boundary, holes included).
std::vector<bool> OutsideFaces(const CDT& cdt)
{
    const auto& faces = cdt.tds().faces();
    std::vector<bool> outside(faces.capacity());
    std::vector<CDT::Face_handle> work;
    for (auto f = cdt.all_faces_begin(); f != cdt.all_faces_end(); ++f)
        if (cdt.is_infinite(f)) {
            outside[faces.index(f)] = true;
            work.push_back(f);
        }
    while (!work.empty()) {
        const CDT::Face_handle f = work.back();
        work.pop_back();
        for (int k = 0; k < 3; ++k) {
            const CDT::Face_handle g = f->neighbor(k);
            if (!cdt.is_constrained(CDT::Edge(f, k)) && !outside[faces.index(g)]) {
                outside[faces.index(g)] = true;
                work.push_back(g);
            }
        }
    }
    return outside;
}

// The points-first triangulation's triangles in the mesher's region as a
// surface mesh, sized exactly before it is filled. Faces and vertices are
// told apart by their slots in the triangulation's containers, so that the
// copy needs one bit a face and one index a vertex beside the surface mesh.
std::unique_ptr<SurfaceMesh> BuildWithCgalSurfaceMesh(const Input& in)
{
    std::unique_ptr<CDT> cdt = BuildWithCgalPointsThenRings(in);
    const auto& faces = cdt->tds().faces();
    const auto& vertices = cdt->tds().vertices();
    auto slot = [&faces](CDT::Face_handle f) { return faces.index(f); };
    auto vertexSlot = [&vertices](CDT::Vertex_handle v) { return vertices.index(v); };
    const std::vector<bool> outside = OutsideFaces(*cdt);
    std::size_t faceCount = 0, edgeCount = 0;
    for (auto f = cdt->finite_faces_begin(); f != cdt->finite_faces_end(); ++f)
        faceCount += outside[slot(f)] ? 0 : 1;
    for (auto e = cdt->finite_edges_begin(); e != cdt->finite_edges_end(); ++e)
        if (!outside[slot(e->first)] || !outside[slot(e->first->neighbor(e->second))])
            ++edgeCount;
    auto mesh = std::make_unique<SurfaceMesh>();
    mesh->reserve(cdt->number_of_vertices(), edgeCount, faceCount);
    std::vector<SurfaceMesh::Vertex_index> vertexOf(vertices.capacity());
    for (auto v = cdt->finite_vertices_begin(); v != cdt->finite_vertices_end(); ++v)
        vertexOf[vertexSlot(v)] = mesh->add_vertex(Kernel::Point_3(v->point().x(), v->point().y(), 0));
    for (auto f = cdt->finite_faces_begin(); f != cdt->finite_faces_end(); ++f)
        if (!outside[slot(f)] &&
            mesh->add_face(vertexOf[vertexSlot(f->vertex(0))], vertexOf[vertexSlot(f->vertex(1))],
                           vertexOf[vertexSlot(f->vertex(2))]) == SurfaceMesh::null_face())
            return nullptr;
    return mesh->number_of_faces() == faceCount && mesh->number_of_edges() == edgeCount ? std::move(mesh) : nullptr;
}

// ---- What each side made, compared ----

// Input points by position, to name the vertices of both sides alike.
class PointIndex {
public:
    explicit PointIndex(const Input& in)
    {
        auto add = [this](const bsm_pos& p) { m_index.emplace(Key(p.x(), p.y()), m_index.size()); };
        for (const Loop& l : in.loops)
            for (const bsm_pos& p : l)
                add(p);
        for (const bsm_pos& p : in.points)
            add(p);
    }
    // The input point at exactly this position, or -1.
    long long Find(double x, double y) const
    {
        auto it = m_index.find(Key(x, y));
        return it == m_index.end() ? -1 : static_cast<long long>(it->second);
    }

private:
    struct KeyHash {
        size_t operator()(const std::pair<uint64_t, uint64_t>& k) const
        {
            return std::hash<uint64_t>()(k.first * 0x9E3779B97F4A7C15ull ^ k.second);
        }
    };
    static std::pair<uint64_t, uint64_t> Key(double x, double y)
    {
        uint64_t a, b;
        std::memcpy(&a, &x, sizeof a);
        std::memcpy(&b, &y, sizeof b);
        return {a, b};
    }
    std::unordered_map<std::pair<uint64_t, uint64_t>, size_t, KeyHash> m_index;
};

using TriangleKey = std::array<long long, 3>;

TriangleKey Sorted(long long a, long long b, long long c)
{
    TriangleKey k{a, b, c};
    std::sort(k.begin(), k.end());
    return k;
}

struct Outcome {
    size_t triangles = 0;
    long long extraPoints = 0;
    size_t missingEdges = 0;
    std::set<TriangleKey> keys; // -1 in a key: a vertex not in the input
};

Outcome Describe(const bsm_mesh& mesh, const Input& in, const PointIndex& index)
{
    Outcome o;
    o.triangles = mesh.element_list.size();
    o.extraPoints = static_cast<long long>(mesh.point_list.size()) - static_cast<long long>(in.PointCount());
    std::unordered_map<long long, const bsm_point*> byIndex;
    for (const auto& p : mesh.point_list)
        byIndex.emplace(index.Find(p->x(), p->y()), p.get());
    for (const auto& e : mesh.element_list) {
        if (!e->IsTriangle())
            continue;
        const auto* t = static_cast<const bsm_triangle*>(e.get());
        o.keys.insert(Sorted(index.Find(t->P[0]->x(), t->P[0]->y()), index.Find(t->P[1]->x(), t->P[1]->y()),
                             index.Find(t->P[2]->x(), t->P[2]->y())));
    }
    long long first = 0;
    for (const Loop& l : in.loops) {
        for (size_t i = 0; i < l.size(); ++i) {
            auto a = byIndex.find(first + static_cast<long long>(i));
            auto b = byIndex.find(first + static_cast<long long>((i + 1) % l.size()));
            if (a == byIndex.end() || b == byIndex.end() || !mesh.FindLineSeg(a->second, b->second, false))
                ++o.missingEdges;
        }
        first += static_cast<long long>(l.size());
    }
    return o;
}

// The CGAL side's triangles in the region the mesher keeps (OutsideFaces).
Outcome Describe(const CDT& cdt, const Input& in, const PointIndex& index)
{
    Outcome o;
    o.extraPoints = static_cast<long long>(cdt.number_of_vertices()) - static_cast<long long>(in.PointCount());
    const std::vector<bool> outside = OutsideFaces(cdt);
    for (auto f = cdt.finite_faces_begin(); f != cdt.finite_faces_end(); ++f) {
        if (outside[cdt.tds().faces().index(CDT::Face_handle(f))])
            continue;
        ++o.triangles;
        auto at = [&](int k) { return index.Find(f->vertex(k)->point().x(), f->vertex(k)->point().y()); };
        o.keys.insert(Sorted(at(0), at(1), at(2)));
    }
    std::unordered_map<long long, CDT::Vertex_handle> byIndex;
    for (auto v = cdt.finite_vertices_begin(); v != cdt.finite_vertices_end(); ++v)
        byIndex.emplace(index.Find(v->point().x(), v->point().y()), v);
    long long first = 0;
    for (const Loop& l : in.loops) {
        for (size_t i = 0; i < l.size(); ++i) {
            auto a = byIndex.find(first + static_cast<long long>(i));
            auto b = byIndex.find(first + static_cast<long long>((i + 1) % l.size()));
            if (a == byIndex.end() || b == byIndex.end() || !cdt.is_edge(a->second, b->second))
                ++o.missingEdges;
        }
        first += static_cast<long long>(l.size());
    }
    return o;
}

// SOLIDRA_MESHER_BENCH_SAVE=<folder> writes the mesher's mesh of each
// checked input there ("<input>.mesh": its points and its elements in list
// order, each element with its facet), to compare two builds byte for byte.
void SaveWhenAsked(const bsm_mesh& mesh, const std::string& name)
{
    const char* folder = std::getenv("SOLIDRA_MESHER_BENCH_SAVE");
    if (!folder)
        return;
    std::string file = name;
    std::replace(file.begin(), file.end(), '/', '_');
    FILE* out = std::fopen((std::string(folder) + "/" + file + ".mesh").c_str(), "w");
    if (!out)
        return;
    for (const auto& p : mesh.point_list)
        std::fprintf(out, "p %d %.17g %.17g %.17g\n", p->id, p->x(), p->y(), p->z());
    for (const auto& e : mesh.element_list) {
        std::fprintf(out, "e %d", e->facet ? e->facet->id : -1);
        for (int k = 0; k < e->NumPoints(); ++k)
            std::fprintf(out, " %d", e->GetPoint(static_cast<unsigned>(k))->id);
        std::fprintf(out, "\n");
    }
    std::fclose(out);
}

// Builds the mesher's triangulation and CGAL's by both paths once and
// compares; false with a message when they do not make the same triangulation
// in count, boundary and points.
bool Check(benchmark::State& state, const Input& in, const std::string& name)
{
    const PointIndex index(in);
    std::unique_ptr<bsm_mesh> mesh = BuildWithMesher(in);
    if (!mesh) {
        state.SkipWithError("the mesher failed");
        return false;
    }
    SaveWhenAsked(*mesh, name);
    const Outcome m = Describe(*mesh, in, index);
    mesh.reset();
    const Outcome c = Describe(*BuildWithCgal(in, CgalPath::Bulk), in, index);
    const Outcome r = Describe(*BuildWithCgal(in, CgalPath::PointsThenRings), in, index);
    if (r.triangles != c.triangles || r.extraPoints != c.extraPoints || r.missingEdges != c.missingEdges) {
        std::fprintf(stderr, "CGAL bulk: %zu triangles, %lld extra points, %zu missing edges; points first: %zu, %lld, %zu\n",
                     c.triangles, c.extraPoints, c.missingEdges, r.triangles, r.extraPoints, r.missingEdges);
        state.SkipWithError("CGAL's two paths made different triangulations");
        return false;
    }
    size_t common = 0;
    for (const TriangleKey& k : m.keys)
        common += c.keys.count(k);
    state.counters["triangles"] = static_cast<double>(m.triangles);
    state.counters["cgal_triangles"] = static_cast<double>(c.triangles);
    state.counters["extra_points"] = static_cast<double>(m.extraPoints);
    state.counters["missing_edges"] = static_cast<double>(m.missingEdges + c.missingEdges);
    // Triangles of the mesher that CGAL does not make: where four or more
    // points lie on one circle (a hole's vertices) either choice is Delaunay.
    state.counters["other_triangles"] = static_cast<double>(m.triangles - common);
    if (m.triangles != c.triangles || m.extraPoints != 0 || c.extraPoints != 0 || m.missingEdges + c.missingEdges > 0) {
        std::fprintf(stderr, "mesher: %zu triangles, %lld extra points, %zu missing edges; CGAL: %zu, %lld, %zu\n",
                     m.triangles, m.extraPoints, m.missingEdges, c.triangles, c.extraPoints, c.missingEdges);
        state.SkipWithError("the two sides made different triangulations");
        return false;
    }
    return true;
}

// ---- Timing ----

double ThreadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

double Quantile(std::vector<double> v, double q)
{
    std::sort(v.begin(), v.end());
    const double at = q * static_cast<double>(v.size() - 1);
    const auto lo = static_cast<size_t>(at);
    const size_t hi = std::min(lo + 1, v.size() - 1);
    return v[lo] + (v[hi] - v[lo]) * (at - static_cast<double>(lo));
}

// Each iteration is one round: the mesher and CGAL's two paths on the same
// input, the mesher first and last in turn and CGAL's paths swapping. The
// baseline is the CGAL path with the lower median elapsed time over the
// rounds (counter `cgal_path`: 0 bulk, 1 points then rings; the label names
// it), and each round's ratio is the mesher's time over that path's. Elapsed
// time; `cpu_ratio` the same median in thread CPU time, `other_path_ratio`
// the median ratio against the slower path. A first round warms the process
// and is not counted.
void Versus(benchmark::State& state, const std::string& name, const std::function<Input()>& make)
{
    LogWhenAsked();
    bsm::ResetProcessState();
    const Input in = make();
    // Elapsed and thread CPU time of one build, in milliseconds.
    using Times = std::pair<double, double>;
    auto timed = [&in](auto build) {
        auto t0 = std::chrono::steady_clock::now();
        const double c0 = ThreadCpuMs();
        benchmark::DoNotOptimize(build());
        return Times(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count(),
                     ThreadCpuMs() - c0);
    };
    auto timeMesher = [&] { return timed([&] { return BuildWithMesher(in); }); };
    auto timeCgal = [&](CgalPath path) { return timed([&] { return BuildWithCgal(in, path); }); };
    timeMesher();
    timeCgal(CgalPath::Bulk);
    timeCgal(CgalPath::PointsThenRings);
    std::vector<Times> mesher, bulk, rings;
    for (auto _ : state) {
        const bool odd = mesher.size() % 2 != 0;
        const CgalPath firstPath = mesher.size() % 4 < 2 ? CgalPath::Bulk : CgalPath::PointsThenRings;
        const CgalPath secondPath = firstPath == CgalPath::Bulk ? CgalPath::PointsThenRings : CgalPath::Bulk;
        Times m, c1, c2;
        if (!odd)
            m = timeMesher();
        c1 = timeCgal(firstPath);
        c2 = timeCgal(secondPath);
        if (odd)
            m = timeMesher();
        mesher.push_back(m);
        bulk.push_back(firstPath == CgalPath::Bulk ? c1 : c2);
        rings.push_back(firstPath == CgalPath::Bulk ? c2 : c1);
    }
    if (!Check(state, in, name) || mesher.empty())
        return;
    auto elapsed = [](const std::vector<Times>& t) {
        std::vector<double> v;
        for (const Times& x : t)
            v.push_back(x.first);
        return v;
    };
    const CgalPath path =
        Quantile(elapsed(bulk), 0.5) <= Quantile(elapsed(rings), 0.5) ? CgalPath::Bulk : CgalPath::PointsThenRings;
    const std::vector<Times>& base = path == CgalPath::Bulk ? bulk : rings;
    const std::vector<Times>& other = path == CgalPath::Bulk ? rings : bulk;
    std::vector<double> ratios, cpuRatios, otherRatios;
    for (size_t i = 0; i < mesher.size(); ++i) {
        ratios.push_back(mesher[i].first / base[i].first);
        cpuRatios.push_back(mesher[i].second / base[i].second);
        otherRatios.push_back(mesher[i].first / other[i].first);
    }
    state.SetLabel(std::string("CGAL: ") + CgalPathName(path));
    state.counters["cgal_path"] = path == CgalPath::Bulk ? 0 : 1;
    state.counters["ratio"] = Quantile(ratios, 0.5);
    state.counters["ratio_q1"] = Quantile(ratios, 0.25);
    state.counters["ratio_q3"] = Quantile(ratios, 0.75);
    state.counters["ratio_min"] = Quantile(ratios, 0);
    state.counters["ratio_max"] = Quantile(ratios, 1);
    state.counters["cpu_ratio"] = Quantile(cpuRatios, 0.5);
    state.counters["other_path_ratio"] = Quantile(otherRatios, 0.5);
    state.counters["mesher_ms"] = Quantile(elapsed(mesher), 0.5);
    state.counters["cgal_ms"] = Quantile(elapsed(base), 0.5);
}

// Only the comparison of the two sides' outputs.
void CheckOnly(benchmark::State& state, const std::string& name, const std::function<Input()>& make)
{
    LogWhenAsked();
    bsm::ResetProcessState();
    const Input in = make();
    for (auto _ : state)
        Check(state, in, name);
}

// One side alone, for profiling.
template <class Build>
void Alone(benchmark::State& state, const std::function<Input()>& make, Build build)
{
    LogWhenAsked();
    bsm::ResetProcessState();
    const Input in = make();
    for (auto _ : state)
        if (!build(in))
            state.SkipWithError("meshing failed");
}

const std::vector<std::pair<std::string, std::function<Input()>>>& Inputs()
{
    static const std::vector<std::pair<std::string, std::function<Input()>>> inputs{
        {"RandomPoints", RandomInput},
        {"Clusters", ClustersInput},
        {"LongStrip", LongStripInput},
        {"ThinSpiral", ThinSpiralInput},
        {"Comb", CombInput},
        {"Holes/50", [] { return HolesInput(50); }},
        {"Holes/200", [] { return HolesInput(200); }},
        {"Holes/1000", [] { return HolesInput(1000); }},
    };
    return inputs;
}

[[maybe_unused]] const bool kRegistered = [] {
    for (const auto& [name, make] : Inputs()) {
        benchmark::RegisterBenchmark(("Versus/" + name).c_str(),
                                     [name = name, make = make](benchmark::State& s) { Versus(s, name, make); })
            ->Iterations(15)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("Check/" + name).c_str(),
                                     [name = name, make = make](benchmark::State& s) { CheckOnly(s, name, make); })
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("Mesher/" + name).c_str(),
                                     [make = make](benchmark::State& s) { Alone(s, make, BuildWithMesher); })
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("Cgal/" + name).c_str(),
                                     [make = make](benchmark::State& s) { Alone(s, make, BuildWithCgalBulk); })
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("CgalPointsFirst/" + name).c_str(),
                                     [make = make](benchmark::State& s) {
                                         Alone(s, make, BuildWithCgalPointsThenRings);
                                     })
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("CgalSurfaceMesh/" + name).c_str(),
                                     [make = make](benchmark::State& s) { Alone(s, make, BuildWithCgalSurfaceMesh); })
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

// ---- Stages of the random points' build ----

// The super hull the mesher makes around the unit square: the square's box
// scaled by 2 about its centre.
constexpr double kHullLow = -0.5, kHullHigh = 1.5;

void StageInsertionOrder(benchmark::State& state)
{
    const std::vector<bsm_pos> points = RandomPoints(static_cast<int>(state.range(0)));
    std::vector<size_t> along;
    for (auto _ : state)
        benchmark::DoNotOptimize(bsm::SpatialInsertionOrder(points, &along));
}

void StageIssueViaPoints(benchmark::State& state)
{
    const std::vector<bsm_pos> points = RandomPoints(static_cast<int>(state.range(0)));
    std::vector<bsm_pos> ordered;
    std::vector<size_t> along;
    for (size_t i : bsm::SpatialInsertionOrder(points, &along))
        ordered.push_back(points[i]);
    std::vector<bsm_point*> issued;
    std::vector<bool> made;
    for (auto _ : state) {
        state.PauseTiming();
        auto mesh = std::make_unique<bsm_mesh>(L"bench", -1);
        mesh->SetBoundingBox(kHullLow, kHullLow, 0, kHullHigh, kHullHigh, 0);
        for (double x : {kHullLow, kHullHigh})
            for (double y : {kHullLow, kHullHigh})
                mesh->IssuePoint(x, y, 0, true, false);
        state.ResumeTiming();
        {
            pool::BulkScope bulk(points.size() * (sizeof(bsm_point) + 3 * sizeof(void*)));
            mesh->IssuePoints(ordered, issued, made, &along);
        }
        state.PauseTiming();
        benchmark::DoNotOptimize(mesh->point_list.size());
        mesh.reset();
        state.ResumeTiming();
    }
}

void StageFlatDelaunay(benchmark::State& state)
{
    const std::vector<bsm_pos> points = RandomPoints(static_cast<int>(state.range(0)));
    const std::vector<size_t> order = bsm::SpatialInsertionOrder(points);
    const std::vector<bsm_pos> corners{{kHullLow, kHullLow, 0}, {kHullHigh, kHullLow, 0}, {kHullHigh, kHullHigh, 0},
                                       {kHullLow, kHullHigh, 0}};
    const std::vector<bsm::PlanarDelaunay::Triangle> start{{{0, 1, 2}, {-1, -1, 1}}, {{0, 2, 3}, {0, -1, -1}}};
    // The mesher's tolerances while it builds: MinD from its box, the
    // insertion tolerance at MinD.
    bsm::RecalculateMinD(kHullLow, kHullLow, 0, kHullHigh, kHullHigh, 0);
    const double savedRatio = bsm::ManufTolRatio;
    bsm::ManufTolRatio = 1.0;
    bsm::UpdateManufTol();
    size_t triangles = 0, refused = 0;
    for (auto _ : state) {
        bsm::PlanarDelaunay delaunay(corners, start);
        delaunay.Reserve(points.size());
        refused = 0;
        for (size_t i : order)
            if (delaunay.Insert(points[i]) < 0)
                ++refused;
        triangles = delaunay.Triangles().size();
    }
    bsm::ManufTolRatio = savedRatio;
    bsm::UpdateManufTol();
    state.counters["triangles"] = static_cast<double>(triangles);
    state.counters["refused"] = static_cast<double>(refused);
}

void StageCgalDelaunay(benchmark::State& state)
{
    const std::vector<bsm_pos> points = RandomPoints(static_cast<int>(state.range(0)));
    std::vector<CDT::Point> input;
    for (const bsm_pos& p : points)
        input.emplace_back(p.x(), p.y());
    size_t triangles = 0;
    for (auto _ : state) {
        CGAL::Delaunay_triangulation_2<Kernel> dt;
        dt.insert(input.begin(), input.end());
        triangles = dt.number_of_faces();
    }
    state.counters["triangles"] = static_cast<double>(triangles);
}

BENCHMARK(StageInsertionOrder)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(StageIssueViaPoints)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(StageFlatDelaunay)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(StageCgalDelaunay)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
