// bsm_initial_mesher: the driver MakeInitialMesh, the super hull, the stages
// of InsertPoints and the stages that collect and measure the result.
#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <optional>
#include <utility>

#include "bsm_mesher_state.h"
#include "bsm_shared_helpers.h"
#include "bsmmesh/bsm_command_recorder.h"
#include "bsmmesh/bsm_ids.h"
#include "bsmmesh/bsm_initial_mesher.h"
#include "bsmmesh/bsm_planar_delaunay.h"
#include "bsmmesh/bsm_spatial_sort.h"
#include "bsmmesh/bsm_tolerance.h"
#include "containers/small_object_pool.h"
#include "halvane/Diagnostics.h"
#include "threadlib/cmu_timing.h"

namespace {

// Restores the mesh's insertion-tolerance factor when the build ends.
class InsertionToleranceScope {
public:
    InsertionToleranceScope() : m_saved(bsm::ManufTolRatio)
    {
        bsm::ManufTolRatio = 1.0;
        bsm::UpdateManufTol();
    }
    ~InsertionToleranceScope()
    {
        bsm::ManufTolRatio = m_saved;
        bsm::UpdateManufTol();
    }

private:
    double m_saved;
};
} // namespace

int32_t bsm_initial_mesher::NextRecoveryEdgeId() { return ++bsm::Mesher().recoveryEdgeId; }

bool bsm_initial_mesher::FindMinMax(double box[6]) const
{
    bool first = true;
    auto extend = [&](const bsm_pos& p) {
        for (int k = 0; k < 3; ++k) {
            if (first || p[k] < box[k])
                box[k] = p[k];
            if (first || p[k] > box[k + 3])
                box[k + 3] = p[k];
        }
        first = false;
    };
    for (const auto& poly : m_polygons)
        for (const auto& p : poly->points)
            extend(*p);
    for (const bsm_pos& v : m_viaPoints)
        extend(v);
    if (first)
        return false;
    TavDebug(L"BsmMesh", 2, L"    FMM: min max {%lf %lf %lf} {%lf %lf %lf}\n", box[0], box[1], box[2], box[3], box[4],
             box[5]);
    return true;
}

bool bsm_initial_mesher::SetupSuperHullBox()
{
    m_superHull = false;
    if (m_boxSet) {
        m_superHull = true;
        return true;
    }
    double b[6];
    if (!FindMinMax(b))
        return false;
    if (b[5] - b[2] > bsm::MinD) {
        TavDebug(L"BsmMesh", 2, L" we can handle only z=const planes right now. Sorry\n");
        return false;
    }
    m_superHull = true;
    // The polygons' box scaled by 2 about its centre; a flat extent in x or y
    // takes the other one, so that the hull has an area.
    double extent = std::fmax(b[3] - b[0], b[4] - b[1]);
    if (extent <= 0.0)
        extent = std::fmax(1.0, std::fabs(b[0]) + std::fabs(b[1]));
    for (int k = 0; k < 3; ++k) {
        double c = (b[k] + b[k + 3]) / 2.0;
        double h = b[k + 3] - b[k];
        if (k < 2 && h <= 0.0)
            h = extent;
        m_box[k] = c - h;
        m_box[k + 3] = c + h;
    }
    TavDebug(L"BsmMesh", 2, L"  SB:Created a new superhull rectangle\n");
    m_mesh->SetBoundingBox(m_box[0], m_box[1], m_box[2], m_box[3], m_box[4], m_box[5]);
    m_boxSet = true;
    return true;
}

bool bsm_initial_mesher::SetBoxSize(double x0, double y0, double z0, double x1, double y1, double z1)
{
    double b[6];
    if (!CheckInputCoordinates() || !bsm::IsUsableInput(x0, y0, z0) || !bsm::IsUsableInput(x1, y1, z1) ||
        !FindMinMax(b))
        return false;
    const double given[6] = {x0, y0, z0, x1, y1, z1};
    for (int k = 0; k < 3; ++k) {
        if (given[k] > b[k] || given[k + 3] < b[k + 3]) {
            double cx = given[k] > b[k] ? b[0] : b[3], cy = given[k] > b[k] ? b[1] : b[4],
                   cz = given[k] > b[k] ? b[2] : b[5];
            m_mesh->AddError(1320, AString::Format(L"Box (%lf,%lf,%lf) - (%lf,%lf,%lf) will not contain            "
                                                   L"polygon point (%lf,%lf,%lf)\n",
                                                   x0, y0, z0, x1, y1, z1, cx, cy, cz));
            return false;
        }
    }
    const double cxm = (b[0] + b[3]) / 2, cym = (b[1] + b[4]) / 2;
    const double ratios[4] = {(x1 - b[3]) / (b[3] - cxm), (b[0] - x0) / (cxm - b[0]), (y1 - b[4]) / (b[4] - cym),
                              (b[1] - y0) / (cym - b[1])};
    for (int i = 0; i < 4; ++i) {
        if (ratios[i] < 0.99) {
            m_mesh->AddError(i == 3 ? 1310 : 1320,
                             AString::Format(L"Box (%lf,%lf,%lf) - (%lf,%lf,%lf) does not create enough       buffer "
                                             L"space \nfor polygons space (%lf,%lf,%lf) - (%lf,%lf,%lf) in %ls "
                                             L"direction.\n",
                                             x0, y0, z0, x1, y1, z1, b[0], b[1], b[2], b[3], b[4], b[5],
                                             i < 2 ? L"x" : L"y"));
            return false;
        }
    }
    for (int k = 0; k < 6; ++k)
        m_box[k] = given[k];
    m_mesh->SetBoundingBox(x0, y0, z0, x1, y1, z1);
    m_boxSet = true;
    return true;
}

bool bsm_initial_mesher::MakeSuperHull()
{
    if (!m_corners[0]) {
        const double z = m_box[2];
        m_corners[0] = m_mesh->IssuePoint(m_box[0], m_box[1], z, true, false);
        m_corners[1] = m_mesh->IssuePoint(m_box[3], m_box[1], z, true, false);
        m_corners[2] = m_mesh->IssuePoint(m_box[3], m_box[4], z, true, false);
        m_corners[3] = m_mesh->IssuePoint(m_box[0], m_box[4], z, true, false);
        if (!m_corners[0])
            return false;
    }
    for (bsm_point* c : m_corners)
        if (!c)
            return false;
    m_hullFacet = m_mesh->IssueFacet(-1, L"lone_ranger", 2, -1);
    bsm_point *a = m_corners[0], *b = m_corners[1], *c = m_corners[2], *d = m_corners[3];
    bsm_triangle* t1 = m_mesh->IssueTriangle(c, b, a, m_hullFacet);
    bsm_triangle* t2 = m_mesh->IssueTriangle(d, c, a, m_hullFacet);
    return t1 && t2;
}

bool bsm_initial_mesher::SetSuperHullPoints(const bsm_pos& a, const bsm_pos& b, const bsm_pos& c, const bsm_pos& d)
{
    if (!m_boxSet)
        return false;
    m_corners[0] = m_mesh->IssuePoint(a.x(), a.y(), a.z(), true, false);
    m_corners[1] = m_mesh->IssuePoint(d.x(), d.y(), d.z(), true, false);
    m_corners[2] = m_mesh->IssuePoint(c.x(), c.y(), c.z(), true, false);
    m_corners[3] = m_mesh->IssuePoint(b.x(), b.y(), b.z(), true, false);
    m_superHull = true;
    return m_corners[0] && m_corners[1] && m_corners[2] && m_corners[3];
}

void bsm_initial_mesher::RecordInputLoops()
{
    bsm_command_recorder recorder(m_mesh);
    if (!recorder.ShouldRecord())
        return;
    for (const auto& poly : m_polygons) {
        recorder.Write("B_LOOP\n");
        for (const auto& p : poly->points)
            recorder.Write("%.16lg %.16lg %.16lg\n", p->x(), p->y(), p->z());
        recorder.Write("E_LOOP\n\n");
    }
    recorder.Write("COMMAND_make initial_mesh\n");
    recorder.Done();
}

bool bsm_initial_mesher::MakeInitialMesh(bool swapOnly, bool checkPolygons)
{
    m_progress.SetStage(0);
    if (m_progress.IsAborted())
        return false;
    const double start = GetThreadCpuSeconds();
    m_startTime = start;
    m_swapOnly = swapOnly;
    m_checkPolygons = checkPolygons;
    m_outsideLeftOut = false;
    m_insideRegions.known = false;
    // Input that is not finite, or so large that the predicates overflow, is
    // refused before the super hull: the mesh keeps what it had.
    if (!CheckInputCoordinates()) {
        m_totalTime = GetThreadCpuSeconds() - start;
        return false;
    }
    bool savedRecorded = m_mesh->command_recorded;
    InsertionToleranceScope tolerance;
    auto finish = [&](bool ok) {
        m_totalTime = GetThreadCpuSeconds() - start;
        m_mesh->command_recorded = savedRecorded;
        return ok;
    };
    if (!SetupSuperHullBox())
        return finish(false);
    m_manufTol = m_manufTolRatio * bsm::MinD;
    m_manufTolSqr = m_manufTol * m_manufTol;
    TavDebug(L"BsmMesh", 2, L"mind=%g, manuf_tol_ratio=%g, manuf_tol=%g\n", bsm::MinD, m_manufTolRatio, m_manufTol);
    if (!MakeSuperHull())
        return finish(false);
    if (!savedRecorded)
        RecordInputLoops();
    // The nested commands of this build record nothing (the flag is restored
    // when the build ends).
    m_mesh->command_recorded = true;
    m_outsideRemovalFollows = m_superHull;
    const bool inserted = InsertPoints(true);
    m_outsideRemovalFollows = false;
    if (!inserted)
        return finish(false);
    m_outsideRemoved = false;
    if (m_superHull && !RemoveSuperHull(false))
        return finish(false);
    m_outsideRemoved = m_superHull;
    m_progress.SetStage(5);
    m_progress.SetPercent(50);
    const bool split = !m_progress.IsAborted() && SplitFacetByPreservedEdges();
    m_outsideRemoved = false;
    if (!split)
        return finish(false);
    m_progress.SetPercent(60);
    if (m_progress.IsAborted() || !LinkPolygonsToFacets())
        return finish(false);
    m_progress.SetPercent(100);
    m_progress.SetStage(6);
    m_meshMade = true;
    return finish(true);
}

bool bsm_initial_mesher::InsertPointsWithMode(bool swapOnly)
{
    m_swapOnly = swapOnly;
    if (!InsertPoints(false)) {
        TavDebug(L"BsmMesh", 3, L"Can't insert points.\n");
        return false;
    }
    return true;
}

bool bsm_initial_mesher::InsertPoints(bool fixInput)
{
    // The mesh points the input points were located at, kept while they
    // are inserted only.
    struct LocatedScope {
        pointer_map<bsm_pos, bsm_point>& located;
        std::vector<bsm_point*>& byId;
        LocatedScope(pointer_map<bsm_pos, bsm_point>& m, std::vector<bsm_point*>& ids) : located(m), byId(ids)
        {
            located.Clear();
            byId.clear();
        }
        ~LocatedScope()
        {
            located.Clear();
            std::vector<bsm_point*>().swap(byId);
        }
    } locatedScope(m_located, m_snappedById);
    m_snappedIdBase = bsm::NextPointId();
    m_progress.SetStage(1);
    if (fixInput && !FixInputPolygons()) {
        TavDebug(L"BsmMesh", 2, L"InsertPoints : Self intersecting polygons detected?\n");
        return false;
    }
    std::vector<bsm::refptr<bsm_point>> list;
    if (m_progress.IsAborted() || !SetupPointList(list))
        return false;
    TavDebug(L"BsmMesh", 2, L"InsertPoints : Finished SetupPointList()\n");
    if (CanInsertInBulk()) {
        m_progress.SetStage(2);
        if (m_progress.IsAborted() || !InsertPointsInBulk(list))
            return false;
    } else {
        if (m_progress.IsAborted() || !PreprocessPointList())
            return false;
        TavDebug(L"BsmMesh", 2, L"InsertPoints : Finished PreprocessPointList()\n");
        m_progress.SetStage(2);
        if (m_progress.IsAborted() || !InsertPointsInList(list))
            return false;
    }
    TavDebug(L"BsmMesh", 2, L"InsertPoints : Finished InsertPointsInList()\n");
    if (m_progress.IsAborted() || !SetupPedgesList())
        return false;
    TavDebug(L"BsmMesh", 2, L"InsertPoints : Finished SetupPedgesList()\n");
    m_progress.SetStage(3);
    if (m_progress.IsAborted() || !PreserveEdgesInList())
        return false;
    TavDebug(L"BsmMesh", 2, L"InsertPoints : Finished PreserveEdgesInList()\n");
    m_progress.SetStage(4);
    if (m_progress.IsAborted() || !CollectPolygonPointsFromMesh())
        return false;
    TavDebug(L"BsmMesh", 2, L"InsertPoints : Finished CollectPolygonPointsFromMesh()\n");
    m_progress.SetStage(5);
    if (m_checkPolygons && (m_progress.IsAborted() || !CheckForNonManifoldAndSelfIntersectingPolygons()))
        return false;
    m_progress.SetPercent(20);
    if (m_progress.IsAborted() || !CalculateVectorAreaAndPerimeter())
        return false;
    m_progress.SetPercent(40);
    return true;
}

bool bsm_initial_mesher::SetupPointList(std::vector<bsm::refptr<bsm_point>>& list)
{
    size_t count = list.size();
    for (const auto& poly : m_polygons)
        count += poly->points.size();
    list.reserve(count);
    for (const auto& poly : m_polygons)
        for (const auto& p : poly->points)
            list.push_back(p);
    m_progress.SetPercent(40);
    ShufflePointList(list);
    // The shuffled order decides each point's round; within a round the
    // points follow each other closely.
    std::vector<bsm_pos> positions(list.size());
    for (size_t i = 0; i < list.size(); ++i)
        positions[i] = *list[i];
    std::vector<bsm::refptr<bsm_point>> shuffled;
    shuffled.swap(list);
    list.reserve(shuffled.size());
    for (size_t i : bsm::SpatialInsertionOrder(positions))
        list.push_back(std::move(shuffled[i]));
    m_mesh->initial_meshing = true;
    m_progress.SetPercent(50);
    return true;
}

bool bsm_initial_mesher::PreprocessPointList()
{
    const size_t n = m_viaPoints.size();
    const auto& positions = m_viaPoints;
    // Each point is looked for from the element of the point before it,
    // close by in this order.
    size_t done = 0;
    for (size_t i : bsm::SpatialInsertionOrder(positions)) {
        if (!InsertViaPoint(m_viaPoints[i]))
            return false;
        m_progress.SetPercent(static_cast<int>(50 + 50 * ++done / n));
    }
    return true;
}

bool bsm_initial_mesher::InsertViaPoint(const bsm_pos& v)
{
    bsm_element* e = m_mesh->LocateForRefinement(v, nullptr, NearElement());
    std::vector<bsm_element*> refused;
    bsm_point* q = e ? m_mesh->InsertPoint(v, e, true, &refused) : nullptr;
    if (q) {
        m_lastInserted = q;
        return true;
    }
    // A via point a few MinD from a point already in can lie where splitting
    // its triangle or edge would leave a node within MinD of a new edge (a
    // sliver the insertion refuses). Like a polygon point, it then waits with
    // the triangles in its way and is tried again once they are broken (the
    // deferred passes after the polygon points).
    if (!refused.empty()) {
        bsm::refptr<bsm_point> later(new bsm_point(v));
        if (DeferPointWithTriangles(later.get(), refused))
            return true;
    }
    TavDebug(L"BsmMesh", 2, L"Error issuing via point !\n");
    return false;
}

bool bsm_initial_mesher::CanInsertInBulk() const
{
    if (!m_bulkInsertion || !m_hullFacet || m_mesh->client_swaptest_fn || m_mesh->master_slave_pairs.Count() > 0 ||
        m_mesh->keep_true_midpts || m_mesh->element_list.size() != static_cast<size_t>(m_hullFacet->NumElements()))
        return false;
    for (bsm_element* e = m_hullFacet->FirstElement(); e; e = m_hullFacet->NextElement(e))
        if (!e->IsTriangle())
            return false;
    return true;
}

namespace {

// The super hull's triangles as the start of a flat triangulation, turned
// counter-clockwise; `clockwise` tells how the mesh's triangles run. False
// when they do not all run one way.
bool StartTriangulation(bsm_facet* hull, std::vector<bsm_point*>& nodes, std::vector<bsm_pos>& positions,
                        std::vector<bsm::PlanarDelaunay::Triangle>& triangles, bool& clockwise)
{
    std::vector<bsm_triangle*> start;
    for (bsm_element* e = hull->FirstElement(); e; e = hull->NextElement(e))
        start.push_back(static_cast<bsm_triangle*>(e));
    auto indexOf = [&](bsm_point* p) {
        for (size_t i = 0; i < nodes.size(); ++i)
            if (nodes[i] == p)
                return static_cast<int32_t>(i);
        nodes.push_back(p);
        positions.push_back(*p);
        return static_cast<int32_t>(nodes.size() - 1);
    };
    int turns[2] = {0, 0};
    for (bsm_triangle* t : start) {
        const int o = bsm::Orient2dFiltered(*t->P[0], *t->P[1], *t->P[2]);
        if (o == 0)
            return false;
        ++turns[o < 0 ? 1 : 0];
        bsm::PlanarDelaunay::Triangle f{};
        for (int k = 0; k < 3; ++k)
            f.node[k] = indexOf(t->P[o < 0 ? (3 - k) % 3 : k]);
        triangles.push_back(f);
    }
    if (turns[0] > 0 && turns[1] > 0)
        return false;
    clockwise = turns[1] > 0;
    for (auto& f : triangles)
        for (int k = 0; k < 3; ++k) {
            f.across[k] = -1;
            for (size_t j = 0; j < triangles.size(); ++j)
                for (int m = 0; m < 3; ++m)
                    if (triangles[j].node[m] == f.node[(k + 1) % 3] && triangles[j].node[(m + 1) % 3] == f.node[k])
                        f.across[k] = static_cast<int32_t>(j);
        }
    return true;
}

} // namespace

bool bsm_initial_mesher::InsertPointsInBulk(std::vector<bsm::refptr<bsm_point>>& list)
{
    std::vector<bsm_point*> nodes;
    std::vector<bsm_pos> positions;
    std::vector<bsm::PlanarDelaunay::Triangle> start;
    bool clockwise = false;
    if (!StartTriangulation(m_hullFacet, nodes, positions, start, clockwise))
        return PreprocessPointList() && InsertPointsInList(list);
    // The flat build is freed once the records are planned, before the
    // mesh's entities are made: the two never take memory at once.
    std::optional<bsm::PlanarDelaunay> flatBuild(std::in_place, positions, start);
    bsm::PlanarDelaunay& delaunay = *flatBuild;
    const auto startCount = static_cast<int>(positions.size());
    std::vector<bsm_pos>().swap(positions);
    std::vector<bsm::PlanarDelaunay::Triangle>().swap(start);

    // Via points first, as one by one; each is issued (or found within MinD)
    // and goes into the flat triangulation once.
    m_mesh->NewVisitStamp();
    for (bsm_point* p : nodes)
        m_mesh->MarkVisited(p);
    int left = 0;
    // Points the flat build refused, each with the triangle its walk ended
    // in (where a walk to it starts when it is tried again).
    std::vector<std::pair<bsm_point*, int32_t>> retry;
    std::vector<bsm::refptr<bsm_point>> issued;
    bsm_point* last = nullptr;
    size_t done = 0;
    const size_t total = m_viaPoints.size() + list.size();
    // The flat index of each node issued since the snap began, by its id from
    // m_snappedIdBase (-1: none), noted while the node is at hand.
    std::vector<int32_t> flatOfId;
    auto noteNode = [&](bsm_point* q) {
        if (q->id >= m_snappedIdBase) {
            const auto at = static_cast<size_t>(q->id - m_snappedIdBase);
            if (at >= flatOfId.size())
                flatOfId.resize(std::max(at + 1, 2 * flatOfId.size()), -1);
            flatOfId[at] = static_cast<int32_t>(nodes.size());
        }
        nodes.push_back(q);
    };
    auto insert = [&](bsm_point* q) {
        if (m_mesh->IsVisited(q))
            return true;
        m_mesh->MarkVisited(q);
        int32_t near = -1;
        if (delaunay.Insert(*q, false, &near) < 0) {
            retry.emplace_back(q, near);
            return true;
        }
        noteNode(q);
        last = q;
        return true;
    };
    auto progress = [&]() {
        if ((++done & 1023) == 0)
            m_progress.SetPercent(static_cast<int>(75 * done / total));
        return (done & 1023) != 0 || !m_progress.IsAborted();
    };
    delaunay.Reserve(total);
    nodes.reserve(nodes.size() + total);
    {
        std::vector<bsm_pos, page_memory::HugePageAllocator<bsm_pos>> ordered;
        ordered.reserve(m_viaPoints.size());
        std::vector<size_t> along;
        for (size_t i : bsm::SpatialInsertionOrder(m_viaPoints, &along))
            ordered.push_back(m_viaPoints[i]);
        std::vector<bsm_point*> points;
        std::vector<bool> made;
        {
            // The via points and their list nodes lie in chunks of their own
            // (only they: the one-by-one insertion, should it follow, frees
            // as it goes and reuses the pool's free blocks).
            pool::BulkScope bulk(m_viaPoints.size() * (sizeof(bsm_point) + 3 * sizeof(void*)));
            m_mesh->IssuePoints(ordered, points, made, &along);
        }
        for (size_t k = 0; k < points.size(); ++k) {
            bsm_point* q = points[k];
            if (q && made[k])
                issued.push_back(q);
            if (!q)
                ++left;
            else
                insert(q);
            if (!progress())
                return false;
        }
    }
    // The list runs along a curve over the input points, which lie in memory
    // in polygon order, as the mesh points of their snaps do: each input
    // point is asked for 24 ahead, the slot naming its mesh point 16 ahead
    // and the mesh point 8 ahead, so that the look-ups overlap their waits
    // for memory.
    constexpr size_t kInputAhead = 24, kSlotAhead = 16, kMeshAhead = 8;
    for (size_t k = 0; k < list.size(); ++k) {
        if (k + kInputAhead < list.size())
            FetchPointLines(list[k + kInputAhead].get());
        if (k + kSlotAhead < list.size())
            FetchLocatedInput(*list[k + kSlotAhead], true);
        if (k + kMeshAhead < list.size())
            FetchLocatedInput(*list[k + kMeshAhead], false);
        const auto& p = list[k];
        bsm_point* q = LocatedInput(*p);
        if (!q)
            q = MatchingMeshPoint(*p);
        if (!q || !IsSamePoint(*q, *p))
            ++left;
        else
            insert(q);
        if (!progress())
            return false;
    }

    // A point refused in a thin triangle often fits once the points around
    // it are in: it is tried again at the end, its walk starting where its
    // last one ended (the triangles there have changed, but lie near it: a
    // walk from the last point inserted would cross the triangulation).
    for (int pass = 0; pass < 3 && !retry.empty(); ++pass) {
        std::vector<std::pair<bsm_point*, int32_t>> again;
        again.swap(retry);
        for (auto [q, near] : again) {
            const int32_t v = delaunay.Insert(*q, pass == 2, &near);
            if (v < 0) {
                retry.emplace_back(q, near);
                continue;
            }
            // A sliver the flips could not remove, or one they kept because
            // it is Delaunay (a node within MinD of an edge of the next
            // triangle, which the mesh refuses): the flat build is given up.
            if (pass == 2 && (!delaunay.IsDelaunayAround(v) || !delaunay.IsFreeOfSliversAround(v)))
                ++left;
            noteNode(q);
            last = q;
        }
    }
    left += static_cast<int>(retry.size());
    // A point the flat build leaves (on or near an edge or a node) would go
    // in one by one among triangles made in another order, where the mesh's
    // tolerant swap test may keep a sliver that the flat build's exact test
    // swapped; the whole input then goes in one by one as before.
    if (left > 0) {
        TavDebug(L"BsmMesh", 2, L"  %d points need the mesh's own insertion; all go in one by one\n", left);
        // The via points issued here go again, so that each is placed as the
        // one-by-one insertion places it.
        for (auto& q : issued)
            m_mesh->UnissuePoint(q.get());
        return PreprocessPointList() && InsertPointsInList(list);
    }
    // The records go in the order of their first node along a Hilbert curve
    // over the nodes, so that triangles side by side lie side by side in the
    // records and in the memory of the mesh's elements, which every later
    // pass over the mesh walks.
    const auto& flat = delaunay.Triangles();
    bsm_mesh::TriangleRecordArray records(flat.size());
    std::vector<std::array<int32_t, 3>> recordNodes(flat.size()); // the nodes by their flat index
    {
        // The order of the records, freed once they are written.
        std::vector<uint32_t> rank(nodes.size());
        {
            // Node i is the flat build's vertex i, whose position it holds: the
            // curve is taken over those (the nodes lie scattered in memory).
            std::vector<bsm_pos> at;
            std::span<const bsm_pos> positionsOfNodes = delaunay.Vertices();
            if (positionsOfNodes.size() != nodes.size()) {
                at.resize(nodes.size());
                for (size_t i = 0; i < nodes.size(); ++i)
                    at[i] = *nodes[i];
                positionsOfNodes = at;
            }
            const std::vector<size_t> along = bsm::SpatialOrder(positionsOfNodes);
            for (size_t i = 0; i < along.size(); ++i)
                rank[along[i]] = static_cast<uint32_t>(i);
        }
        std::vector<uint32_t> slot(nodes.size() + 1, 0);
        auto firstNode = [&rank](const bsm::PlanarDelaunay::Triangle& f) {
            return static_cast<size_t>(std::min({rank[static_cast<size_t>(f.node[0])],
                                                 rank[static_cast<size_t>(f.node[1])],
                                                 rank[static_cast<size_t>(f.node[2])]}));
        };
        // Each triangle's first node is noted as it is counted, and read back
        // when the triangle takes its place.
        std::vector<int32_t> position(flat.size());
        for (size_t t = 0; t < flat.size(); ++t) {
            const size_t first = firstNode(flat[t]);
            position[t] = static_cast<int32_t>(first);
            ++slot[first + 1];
        }
        for (size_t i = 1; i < slot.size(); ++i)
            slot[i] += slot[i - 1];
        for (size_t t = 0; t < flat.size(); ++t)
            position[t] = static_cast<int32_t>(slot[static_cast<size_t>(position[t])]++);
        // A clockwise mesh takes the nodes in reverse: node k of the record is
        // flat node (3 - k) % 3, edge k flat edge 2 - k.
        const int nodeOf[3] = {0, clockwise ? 2 : 1, clockwise ? 1 : 2};
        const int edgeOf[3] = {clockwise ? 2 : 0, 1, clockwise ? 0 : 2};
        for (size_t t = 0; t < flat.size(); ++t) {
            const auto& f = flat[t];
            const auto at = static_cast<size_t>(position[t]);
            bsm_mesh::TriangleRecord& r = records[at];
            for (int k = 0; k < 3; ++k) {
                const int32_t v = f.node[nodeOf[k]];
                recordNodes[at][static_cast<size_t>(k)] = v;
                r.nodes[k] = nodes[static_cast<size_t>(v)];
                const int32_t o = f.across[edgeOf[k]];
                r.across[k] = o < 0 ? o : position[static_cast<size_t>(o)];
            }
        }
    }
    // Where the outside of the polygons can be told now, it is not made at
    // all (see PlanOutside).
    OutsidePlan outside;
    const bool leaveOut = PlanOutside(records, recordNodes, nodes, flatOfId, delaunay.Vertices(), outside);
    const int insertedAtOnce = delaunay.NumVertices() - startCount;
    flatBuild.reset();
    std::vector<std::array<int32_t, 3>>().swap(recordNodes);
    std::vector<int32_t>().swap(flatOfId);
    std::vector<bsm::refptr<bsm_point>>().swap(issued);
    std::vector<bsm_element*> made;
    std::vector<std::array<bsm_point*, 3>> hull;
    for (bsm_element* e = m_hullFacet->FirstElement(); e; e = m_hullFacet->NextElement(e)) {
        auto* t = static_cast<bsm_triangle*>(e);
        hull.push_back({t->P[0], t->P[1], t->P[2]});
    }
    while (bsm_element* e = m_hullFacet->FirstElement())
        m_mesh->UnissueElement(e);
    if (!m_mesh->IssueTriangulation(std::move(records), m_hullFacet, leaveOut ? &outside.leftOut : nullptr,
                                    leaveOut ? &made : nullptr)) {
        TavDebug(L"BsmMesh", 2, L"  The flat triangulation was refused; points go in one by one\n");
        for (const auto& h : hull)
            m_mesh->IssueTriangle(h[0], h[1], h[2], m_hullFacet);
        return PreprocessPointList() && InsertPointsInList(list);
    }
    if (leaveOut) {
        // The node links the removal of the outside leaves.
        for (size_t i = 0; i < nodes.size(); ++i)
            nodes[i]->elem_link = outside.link[i] >= 0 ? made[static_cast<size_t>(outside.link[i])] : nullptr;
        m_outsideLeftOut = true;
        m_insideRegions.known = !outside.regionEnds.empty();
        m_insideRegions.changeCount = m_mesh->change_count;
        m_insideRegions.order.resize(outside.regionOrder.size());
        for (size_t i = 0; i < outside.regionOrder.size(); ++i)
            m_insideRegions.order[i] = made[static_cast<size_t>(outside.regionOrder[i])];
        m_insideRegions.ends = std::move(outside.regionEnds);
        std::copy(std::begin(outside.lastBox), std::end(outside.lastBox), std::begin(m_insideRegions.lastBox));
        TavDebug(L"BsmMesh", 2, L"  The outside of the polygons left out\n");
    }
    m_lastInserted = last;
    TavDebug(L"BsmMesh", 2, L"  %d points inserted at once\n", insertedAtOnce);
    return true;
}

bool bsm_initial_mesher::PlanOutside(std::span<const bsm_mesh::TriangleRecord> records,
                                     const std::vector<std::array<int32_t, 3>>& recordNodes,
                                     const std::vector<bsm_point*>& nodes, std::span<const int32_t> flatOfId,
                                     std::span<const bsm_pos> positions, OutsidePlan& plan)
{
    // The builder's own hull, a plain mesh nobody listens to, and no progress
    // client (nothing can stop the build between the issue and the removal:
    // the mesh is never seen with its outside half gone).
    if (!m_superHull || !m_outsideRemovalFollows || !m_mesh->NobodyListens() || m_progress.client || !m_hullFacet)
        return false;
    for (bsm_point* c : m_corners)
        if (!c)
            return false;
    // The polygon sides as SetupPedgesList will make them: between the mesh
    // points of consecutive input points, here by the nodes' flat indices
    // (from 1 in the map). Each polygon must visit a mesh point once (its
    // closing point aside), as the polygon check wants.
    auto flatIndexOf = [&](const bsm_point* q) -> int32_t {
        if (!q || q->id < m_snappedIdBase || static_cast<size_t>(q->id - m_snappedIdBase) >= flatOfId.size())
            return -1;
        const int32_t v = flatOfId[static_cast<size_t>(q->id - m_snappedIdBase)];
        return v >= 0 && nodes[static_cast<size_t>(v)] == q ? v : -1;
    };
    std::vector<int32_t> seenIn(nodes.size(), -1);
    // The outside lies along the polygons' sides: with few polygon points
    // among many nodes (a square around free points) it is a few triangles,
    // fewer than the plan would cost.
    size_t points = 0;
    for (const auto& poly : m_polygons)
        points += poly->points.size();
    if (16 * points < records.size())
        return false;
    // The sides in order, a side met again (the same two nodes either way)
    // too: it is told apart where its edge is found below, already taken.
    std::vector<std::array<int32_t, 2>> sideList;
    sideList.reserve(points);
    int32_t polygon = 0;
    for (const auto& poly : m_polygons) {
        int32_t previous = -1, first = -1;
        const size_t n = poly->points.size();
        for (size_t i = 0; i < n; ++i) {
            const bsm_point& p = *poly->points[i];
            bsm_point* q = NearestMeshPoint(&p);
            const int32_t v = flatIndexOf(q);
            if (v < 0 || !IsSamePoint(*q, p))
                return false;
            if (i == 0)
                first = v;
            if (v == previous)
                continue;
            if (!(poly->IsClosed() && i + 1 == n && v == first)) {
                if (seenIn[static_cast<size_t>(v)] == polygon)
                    return false;
                seenIn[static_cast<size_t>(v)] = polygon;
            }
            if (previous >= 0)
                sideList.push_back({previous, v});
            previous = v;
        }
        ++polygon;
    }
    // The records' edges on sides (see below).
    const size_t n = records.size();
    std::vector<int32_t> sideOf(3 * n, -1);
    // The floods below meet their records far apart: a record a few steps
    // ahead in a flood's order is asked for with its side numbers and nodes.
    auto fetchAhead = [&](const std::vector<int32_t>& order, size_t count, size_t i) {
        if (i + 8 < count) {
            const auto r = static_cast<size_t>(order[i + 8]);
            containers::FetchLine(&records[r]);
            containers::FetchLine(&sideOf[3 * r]);
            containers::FetchLine(&recordNodes[r]);
        }
    };
    // The node links the issue leaves (the last record on each node), and
    // the removal's seed: the element of the first corner.
    std::vector<int32_t>& link = plan.link;
    link.assign(nodes.size(), -1);
    for (size_t r = 0; r < n; ++r)
        for (int32_t v : recordNodes[r])
            link[static_cast<size_t>(v)] = static_cast<int32_t>(r);
    // Each side is looked for among the records around its first node,
    // turning from the node's link one way across the edges leaving the node
    // and, at the hull's boundary, the other way; the record across the edge
    // found takes the side too. Every side must be an edge of the records.
    auto indexOf = [&recordNodes](int32_t r, int32_t v) {
        const auto& m = recordNodes[static_cast<size_t>(r)];
        return m[0] == v ? 0 : m[1] == v ? 1 : m[2] == v ? 2 : -1;
    };
    // The sides are numbered in the order they are first met.
    int32_t count = 0;
    for (const auto& [a, b] : sideList) {
        const int32_t start = link[static_cast<size_t>(a)];
        int32_t at = -1, edge = -1;
        for (int way = 0; way < 2 && at < 0; ++way) {
            int32_t r = start;
            for (size_t steps = 0; r >= 0 && steps <= n; ++steps) {
                const int i = indexOf(r, a);
                if (i < 0)
                    return false;
                const auto& m = recordNodes[static_cast<size_t>(r)];
                if (m[static_cast<size_t>((i + 1) % 3)] == b || m[static_cast<size_t>((i + 2) % 3)] == b) {
                    at = r;
                    edge = m[static_cast<size_t>((i + 1) % 3)] == b ? i : (i + 2) % 3;
                    break;
                }
                r = records[static_cast<size_t>(r)].across[way == 0 ? i : (i + 2) % 3];
                if (r == start)
                    break;
            }
        }
        if (at < 0)
            return false;
        // Two nodes share one edge: a side whose edge is taken was met before.
        if (sideOf[3 * static_cast<size_t>(at) + static_cast<size_t>(edge)] >= 0)
            continue;
        const int32_t side = count++;
        sideOf[3 * static_cast<size_t>(at) + static_cast<size_t>(edge)] = side;
        const int32_t o = records[static_cast<size_t>(at)].across[edge];
        if (o >= 0) {
            const auto& m = recordNodes[static_cast<size_t>(at)];
            const int j = indexOf(o, m[static_cast<size_t>((edge + 1) % 3)]);
            if (j < 0 || recordNodes[static_cast<size_t>(o)][static_cast<size_t>((j + 1) % 3)] != m[static_cast<size_t>(edge)])
                return false;
            sideOf[3 * static_cast<size_t>(o) + static_cast<size_t>(j)] = side;
        }
    }
    int32_t seed = -1;
    for (size_t i = 0; i < nodes.size() && i < 8 && seed < 0; ++i)
        if (nodes[i] == m_corners[0])
            seed = link[i];
    if (seed < 0)
        return false;
    // RemoveSuperHull's flood, over the records: across every edge that is
    // neither a side nor on the hull's boundary.
    // The floods write their orders by index into room for every record
    // (each record is reached once).
    std::vector<uint8_t>& out = plan.leftOut;
    out.assign(n, 0);
    std::vector<int32_t> order(n);
    size_t outCount = 0;
    order[outCount++] = seed;
    out[static_cast<size_t>(seed)] = 1;
    for (size_t i = 0; i < outCount; ++i) {
        fetchAhead(order, outCount, i);
        const auto e = static_cast<size_t>(order[i]);
        for (int k = 0; k < 3; ++k) {
            const int32_t o = records[e].across[k];
            if (sideOf[3 * e + static_cast<size_t>(k)] >= 0 || o < 0 || out[static_cast<size_t>(o)])
                continue;
            out[static_cast<size_t>(o)] = 1;
            order[outCount++] = o;
        }
    }
    order.resize(outCount);
    // Every side must keep a triangle (a side with the outside on both hands
    // would leave the mesh with it, after edge recovery had used it): the
    // flood below, which reaches every record that stays, notes the sides of
    // each (and the plan is given up after it when one is missing).
    std::vector<uint8_t> found(static_cast<size_t>(count), 0);
    // The records that stay, flooded as SplitFacetByPreservedEdges floods
    // their elements into regions: each from the first record not yet
    // reached (the first left in the facet's list) across every edge that is
    // no side. The last region's box grows by its nodes in the flood's
    // order, as its facet's would.
    {
        std::vector<int32_t>& order = plan.regionOrder;
        order.assign(n - outCount, 0);
        size_t reachedCount = 0;
        plan.regionEnds.clear();
        std::vector<uint8_t> reached(n, 0);
        for (size_t seed = 0; seed < n; ++seed) {
            if (out[seed] || reached[seed])
                continue;
            const size_t begin = reachedCount;
            order[reachedCount++] = static_cast<int32_t>(seed);
            reached[seed] = 1;
            for (size_t i = begin; i < reachedCount; ++i) {
                fetchAhead(order, reachedCount, i);
                const auto e = static_cast<size_t>(order[i]);
                for (int k = 0; k < 3; ++k) {
                    const int32_t o = records[e].across[k];
                    if (const int32_t side = sideOf[3 * e + static_cast<size_t>(k)]; side >= 0) {
                        found[static_cast<size_t>(side)] = 1;
                        continue;
                    }
                    if (o < 0 || out[static_cast<size_t>(o)] || reached[static_cast<size_t>(o)])
                        continue;
                    reached[static_cast<size_t>(o)] = 1;
                    order[reachedCount++] = o;
                }
            }
            plan.regionEnds.push_back(reachedCount);
        }
        if (std::find(found.begin(), found.end(), 0) != found.end())
            return false;
        // One closed polygon around one region takes the split's shorter way,
        // where the box grows in the list's order (IsOneRegionInsideOnePolygon).
        // The box is grown in locals by the same steps as GrowBox. A node met
        // again leaves it as it is (its first meeting put the sides beyond
        // it, and they only move out), so each node grows it once, where it
        // is first met.
        const bool flat = positions.size() == nodes.size();
        double box[6];
        bsm_facet::EmptyBox(box);
        double x0 = box[0], x1 = box[1], y0 = box[2], y1 = box[3], z0 = box[4], z1 = box[5];
        const double pad = bsm::MinD;
        std::vector<uint8_t> grown(nodes.size(), 0);
        auto grow = [&](size_t r) {
            for (int32_t v : recordNodes[r]) {
                if (grown[static_cast<size_t>(v)])
                    continue;
                grown[static_cast<size_t>(v)] = 1;
                const bsm_pos& p = flat ? positions[static_cast<size_t>(v)] : *nodes[static_cast<size_t>(v)];
                bsm_facet::GrowBoxSide(p.x(), pad, x0, x1);
                bsm_facet::GrowBoxSide(p.y(), pad, y0, y1);
                bsm_facet::GrowBoxSide(p.z(), pad, z0, z1);
            }
        };
        if (plan.regionEnds.size() == 1 && m_polygons.size() == 1 && m_polygons[0]->IsClosed()) {
            for (size_t r = 0; r < n; ++r)
                if (!out[r])
                    grow(r);
        } else {
            for (size_t i = plan.regionEnds.size() < 2 ? 0 : plan.regionEnds[plan.regionEnds.size() - 2]; i < order.size(); ++i)
                grow(static_cast<size_t>(order[i]));
        }
        const double grownBox[6] = {x0, x1, y0, y1, z0, z1};
        std::copy(grownBox, grownBox + 6, plan.lastBox);
    }
    // The elements unissued in the flood's order, as UnissueElements does
    // it: a node whose link is the element takes the element across its
    // edge there, or across its edge before, when that one is still in.
    std::vector<uint8_t> gone(n, 0);
    for (size_t step = 0; step < order.size(); ++step) {
        fetchAhead(order, order.size(), step);
        const int32_t e = order[step];
        const auto& rec = records[static_cast<size_t>(e)];
        for (int i = 0; i < 3; ++i) {
            const auto v = static_cast<size_t>(recordNodes[static_cast<size_t>(e)][static_cast<size_t>(i)]);
            if (link[v] != e)
                continue;
            int32_t other = rec.across[i];
            if (other < 0 || gone[static_cast<size_t>(other)]) {
                other = rec.across[(i + 2) % 3];
                if (other < 0 || gone[static_cast<size_t>(other)])
                    other = -1;
            }
            link[v] = other;
        }
        gone[static_cast<size_t>(e)] = 1;
    }
    // Then each segment of the removed elements, in the flood's order, gives
    // the element left on it to its ends that have none: the segment's
    // elements are its maker's record, then the record across (the maker is
    // the first of the two; its nodes are the segment's ends).
    for (size_t step = 0; step < order.size(); ++step) {
        fetchAhead(order, order.size(), step);
        const int32_t e = order[step];
        const auto& rec = records[static_cast<size_t>(e)];
        for (int k = 0; k < 3; ++k) {
            const int32_t o = rec.across[k];
            int32_t maker = e, across = o;
            int makerEdge = k;
            if (o >= 0 && o < e) {
                maker = o;
                across = e;
                makerEdge = -1;
                const auto& m = recordNodes[static_cast<size_t>(o)];
                const auto& mine = recordNodes[static_cast<size_t>(e)];
                for (int j = 0; j < 3 && makerEdge < 0; ++j)
                    if (records[static_cast<size_t>(o)].across[j] == e && m[static_cast<size_t>(j)] == mine[static_cast<size_t>((k + 1) % 3)] &&
                        m[static_cast<size_t>((j + 1) % 3)] == mine[static_cast<size_t>(k)])
                        makerEdge = j;
                if (makerEdge < 0)
                    return false;
            }
            const int32_t left = !out[static_cast<size_t>(maker)] ? maker : (across >= 0 && !out[static_cast<size_t>(across)] ? across : -1);
            if (left < 0)
                continue;
            const auto& ends = recordNodes[static_cast<size_t>(maker)];
            for (int32_t v : {ends[static_cast<size_t>(makerEdge)], ends[static_cast<size_t>((makerEdge + 1) % 3)]})
                if (link[static_cast<size_t>(v)] < 0)
                    link[static_cast<size_t>(v)] = left;
        }
    }
    return true;
}

bool bsm_initial_mesher::SetupPedgesList()
{
    // The sides are noted first, with their segments while every one found
    // has one; the recovery edges (one per side, in this order, as the
    // recovery needs them) are made only when one is missing. A side's ends
    // must be their own nearest mesh points, as the recovery takes them.
    // Sides left from a build that stopped are made recovery edges first.
    if (m_presentSides != PresentSides::None)
        MakeRecoveryRoots(m_presentSides == PresentSides::Preserved ? RootsGo::Laid : RootsGo::Last);
    bool present = m_pending.empty() && m_mesh->point_tree && !m_mesh->point_tree->GetSkipFilter();
    std::vector<bsm_point*> meshPoints;
    for (const auto& poly : m_polygons) {
        bsm_point* previous = nullptr;
        int k = 0;
        const auto& pts = poly->points;
        poly->present_sides.clear();
        poly->present_sides.reserve(pts.size());
        // The points' mesh points are found first (finding one changes
        // nothing; the first not found ends the list), so that the sides'
        // segment look-ups can be asked for ahead.
        meshPoints.clear();
        for (const auto& p : pts) {
            meshPoints.push_back(NearestMeshPoint(p.get()));
            if (!meshPoints.back())
                break;
        }
        auto sideTo = [&meshPoints](size_t j) {
            return j == 0 ? std::pair<bsm_point*, bsm_point*>(nullptr, nullptr)
                          : std::pair(meshPoints[j - 1], meshPoints[j]);
        };
        for (size_t i = 0; i < meshPoints.size(); ++i) {
            if (present)
                m_mesh->PrefetchLineSegsAhead(i, meshPoints.size(), sideTo);
            const auto& p = pts[i];
            ++k;
            bsm_point* q = meshPoints[i];
            if (!q) {
                TavDebug(L"BsmMesh", 2, L"Error finding nearest pt.\n");
                MakeRecoveryRoots(RootsGo::Last);
                return false;
            }
            if (!IsSamePoint(*q, *p))
                TavDebug(L"BsmMesh", 2, L"  Poly=%d ; Pt= %d; Vertex not inserted correctly. Fatal? dsqr= %le\n",
                         poly->Serial(), k, (*q - *p).LengthSquared());
            if (previous && previous != q) {
                bsm_lineseg* s = nullptr;
                if (present && previous->has_list_pos && q->has_list_pos)
                    s = m_mesh->FindLineSeg(previous, q, false);
                present = s != nullptr;
                poly->present_sides.push_back({previous, q, s});
            }
            previous = q;
        }
    }
    if (present) {
        // The ids the recovery edges would have taken are taken all the same.
        for (const auto& poly : m_polygons)
            bsm::Mesher().recoveryEdgeId += static_cast<int32_t>(poly->present_sides.size());
        m_presentSides = PresentSides::Noted;
    } else {
        MakeRecoveryRoots(RootsGo::Last);
    }
    m_progress.SetPercent(100);
    return true;
}

void bsm_initial_mesher::MakeRecoveryRoots(RootsGo where)
{
    std::deque<bsm::refptr<recovery_edge>> roots;
    for (const auto& poly : m_polygons) {
        for (const auto& side : poly->present_sides) {
            bsm::refptr<recovery_edge> root(new recovery_edge(side.from, side.to, NextRecoveryEdgeId()));
            poly->recovery_roots.push_back(root);
            if (where == RootsGo::Laid) {
                LayOnSegment(side.from, side.to, root.get());
                root->mapped_segment = side.segment;
                root->mapped_change = m_mesh->change_count;
            } else {
                roots.push_back(std::move(root));
            }
        }
        std::vector<bsm_polygon::PresentSide>().swap(poly->present_sides);
    }
    m_pending.insert(where == RootsGo::First ? m_pending.begin() : m_pending.end(),
                     std::make_move_iterator(roots.begin()), std::make_move_iterator(roots.end()));
    m_presentSides = PresentSides::None;
}

namespace {

// Swaps unconstrained edges towards the constrained Delaunay triangulation
// (the swap test's smallest-angle criterion), with a work list of point pairs
// that starts from the given edges: the mesh was Delaunay before the swaps
// that made or bordered them.
void RestoreDelaunay(bsm_mesh* mesh, const std::vector<bsm_point_pair>& seeds)
{
    std::deque<bsm_point_pair> work(seeds.begin(), seeds.end());
    size_t budget = 20 * (work.size() + mesh->lineseg_list.size()) + 1000;
    while (!work.empty() && budget-- > 0) {
        bsm_point_pair pq = work.front();
        work.pop_front();
        bsm_lineseg* s = mesh->FindLineSeg(pq.first, pq.second, false);
        if (!s || s->IsPreservedOrFacetBoundary() || mesh->SwapTest(s, false, false) != should_swap)
            continue;
        bsm_point* p = s->From;
        bsm_point* q = s->To;
        bsm_point* a = static_cast<bsm_triangle*>(s->FirstElement())->GetOppositePoint(s);
        bsm_point* b = static_cast<bsm_triangle*>(s->SecondElement())->GetOppositePoint(s);
        if (!mesh->SwapEdge(s, false))
            continue;
        work.emplace_back(p, a);
        work.emplace_back(p, b);
        work.emplace_back(q, a);
        work.emplace_back(q, b);
    }
}

} // namespace

bool bsm_initial_mesher::PreserveEdgesInList()
{
    const double start = GetThreadCpuSeconds();
    m_timeToEdgePreservation = start - m_startTime;
    m_swappedByRecovery.clear();
    bool ok = false;
    // Sides noted and never preserved (the build stopped in between) go
    // ahead of other edges as recovery edges; sides preserved before are
    // done with.
    if (m_presentSides == PresentSides::Preserved)
        MakeRecoveryRoots(RootsGo::Laid);
    else if (m_presentSides == PresentSides::Noted && !m_pending.empty())
        MakeRecoveryRoots(RootsGo::First);
    if (m_presentSides == PresentSides::Noted) {
        m_progress.SetPercent(0);
        if (m_progress.IsAborted())
            return false;
        PreservePresentSides();
        m_presentSides = PresentSides::Preserved;
        ok = true;
    }
    for (int pass = 0; pass < 100 && !ok; ++pass) {
        m_progress.SetPercent(pass * 75);
        if (m_progress.IsAborted())
            return false;
        int before = m_mesh->change_count;
        bool definite = false;
        if (RecoverEdges(definite)) {
            ok = true;
            break;
        }
        if (definite)
            break;
        if (m_mesh->change_count == before) {
            TavDebug(L"BsmMesh", 2, L"  initmesh::PEIL Mesh has not changed in the %d\n", pass);
            TavDebug(L"BsmMesh", 2, L"  initmesh::PEIL Can not recover by swap. definite\n");
            break;
        }
    }
    m_mesh->initial_meshing = false;
    m_edgePreservationTime = GetThreadCpuSeconds() - start;
    if (!ok)
        return false;
    // The swaps of edge recovery ignore the quality test: the unconstrained
    // edges are swapped back towards Delaunay.
    RestoreDelaunay(m_mesh, m_swappedByRecovery);
    m_swappedByRecovery.clear();
    // The count of short preserved segments is only reported: a walk over
    // every segment of a large mesh is not made for a message nobody reads.
    if (TavDebugEnabled(L"BsmMesh", 2)) {
        int small = 0;
        for (bsm_lineseg* s = m_mesh->FirstLineSeg(); s; s = m_mesh->NextLineSeg(s))
            if (s->IsPreservedOrFacetBoundary() && IsSamePoint(*s->From, *s->To)) {
                ++small;
                TavDebug(L"BsmMesh", 2, L"  Small PE [%d %d]\n", s->From->id, s->To->id);
            }
        TavDebug(L"BsmMesh", 2, L"  N Small PE = %d\n", small);
    }
    m_progress.SetPercent(85);
    for (auto& poly : m_polygons)
        poly->mesh_points_valid = true;
    m_progress.SetPercent(100);
    return true;
}

bool bsm_initial_mesher::CollectPolygonPointsFromMesh()
{
    const int n = static_cast<int>(m_polygons.size());
    int k = 0;
    // The leaves of one root at a time (most roots are their own leaf): one
    // vector for all, emptied for each.
    std::vector<recovery_edge*> leaves;
    for (auto& poly : m_polygons) {
        if (n > 0)
            m_progress.SetPercent(k++ * 100 / n);
        poly->mesh_points.clear();
        poly->mesh_edges.clear();
        poly->mesh_sides.clear();
        const auto& roots = poly->recovery_roots;
        if (m_presentSides == PresentSides::Preserved) {
            // Each side is a segment of the mesh, as it was when noted.
            poly->mesh_points.reserve(poly->present_sides.size() + 1);
            poly->mesh_sides.reserve(poly->present_sides.size());
            for (const auto& side : poly->present_sides) {
                poly->mesh_points.push_back(side.from);
                poly->mesh_sides.push_back(side.segment);
            }
        }
        poly->mesh_points.reserve(roots.size() + 1);
        poly->mesh_edges.reserve(roots.size());
        poly->mesh_sides.reserve(roots.size());
        auto rootEnds = [&roots](size_t j) { return std::pair(roots[j]->From, roots[j]->To); };
        for (size_t r = 0; r < roots.size(); ++r) {
            // Most roots are their own leaf: their segments are fetched ahead.
            m_mesh->PrefetchLineSegsAhead(r, roots.size(), rootEnds);
            const auto& root = roots[r];
            leaves.clear();
            root->CollectLeaves(leaves);
            poly->mesh_points.push_back(root->From);
            for (size_t i = 0; i < leaves.size(); ++i) {
                recovery_edge* leaf = leaves[i];
                bsm_lineseg* seg = m_mesh->FindLineSeg(leaf->From, leaf->To, false);
                if (!seg) {
                    if (!ResplitRecoveryEdge(leaf))
                        return false;
                    std::vector<recovery_edge*> sub;
                    leaf->CollectLeaves(sub);
                    leaves.erase(leaves.begin() + static_cast<long>(i));
                    leaves.insert(leaves.begin() + static_cast<long>(i), sub.begin(), sub.end());
                    leaf = leaves[i];
                    seg = nullptr;
                }
                poly->mesh_edges.push_back(leaf);
                poly->mesh_sides.push_back(seg);
                if (i + 1 < leaves.size()) {
                    if (leaves[i + 1]->From != leaf->To) {
                        TavDebug(L"BsmMesh", 2, L"Something wrong with polygon points connectivity\n");
                        return false;
                    }
                    poly->mesh_points.push_back(leaf->To);
                }
            }
        }
        // A closed polygon's last edge ends on its first point, which is not
        // repeated; an open one ends on the mesh point of its last input point.
        if (!poly->IsClosed() && poly->NumPoints() > 0) {
            bsm_point* last = NearestMeshPoint(*poly->LastPoint());
            if (last && (poly->mesh_points.empty() || poly->mesh_points.back() != last))
                poly->mesh_points.push_back(last);
        }
        TavDebug(L"BsmMesh", 2, L"The points of the polygon %d from the mesh are (npoints=%d) (is_closed=%d)\n",
                 poly->Serial(), static_cast<int>(poly->mesh_points.size()), poly->IsClosed() ? 1 : 0);
    }
    m_meshSidesKnown = true;
    m_meshSidesChange = m_mesh->change_count;
    m_meshSidesRemovals = m_mesh->lineseg_hash.Removals();
    return true;
}

bool bsm_initial_mesher::CalculateVectorAreaAndPerimeter()
{
    double total = 0.0;
    // The perimeters are only reported.
    const bool report = TavDebugEnabled(L"BsmMesh", 2);
    for (size_t i = 0; i < m_polygons.size();) {
        bsm_polygon* poly = m_polygons[i].get();
        bsm_vec recovered(0, 0, 0), original(0, 0, 0);
        double recoveredPerimeter = 0.0, originalPerimeter = 0.0;
        auto add = [report](bsm_vec& area, double& perimeter, const bsm_point* from, const bsm_point* to) {
            bsm_vec d = *to - *from;
            bsm_vec mid = ToVec(*from) + d * 0.5;
            area = area + mid.Cross(d) * 0.5;
            if (report)
                perimeter += std::sqrt(d.LengthSquared());
        };
        if (m_presentSides == PresentSides::Preserved) {
            // The recovered sides are the sides themselves.
            for (const auto& side : poly->present_sides)
                add(recovered, recoveredPerimeter, side.from, side.to);
            original = recovered;
            originalPerimeter = recoveredPerimeter;
            std::vector<bsm_polygon::PresentSide>().swap(poly->present_sides);
        }
        for (recovery_edge* e : poly->mesh_edges)
            add(recovered, recoveredPerimeter, e->From, e->To);
        for (auto& r : poly->recovery_roots)
            add(original, originalPerimeter, r->From, r->To);
        double ra = recovered.Length(), oa = original.Length();
        if (ra < bsm::MinDSqr || oa < bsm::MinDSqr) {
            TavDebug(L"BsmMesh", 2, L"Warning polygon no. %d (areasqr=%.16le) has been removed from the mesh\n",
                     poly->Serial(), ra * ra);
            m_polygons.erase(m_polygons.begin() + static_cast<long>(i));
            continue;
        }
        if (std::fabs(ra / oa - 1.0) > 0.1)
            TavDebug(L"BsmMesh", 2, L"Warning : Ratio of original/recovered polygon's (%d) area is anamolous\n",
                     poly->Serial());
        poly->SetVectorArea(ToPos(recovered));
        TavDebug(L"BsmMesh", 2, L"  Polygon %d area %.12lf (%.12lf) perimeter %.12lf (%.12lf)\n", poly->Serial(), ra,
                 oa, recoveredPerimeter, originalPerimeter);
        total += ra;
        poly->recovery_roots.clear();
        ++i;
    }
    TavDebug(L"BsmMesh", 2, L"The total area of all polygons = %.12lf\n", total);
    m_presentSides = PresentSides::None;
    return true;
}

// A facet whose flood would reach every element in one region, shown without
// the flood (which reaches every element in an order far from their order in
// memory): the mesh has this facet alone; the outside of the polygons has
// just been removed from the super hull's corners; there is one polygon,
// closed, with distinct mesh points, each of its sides a preserved segment
// with one element; and no other segment with elements is preserved. The
// region is then the inside of that simple polygon: a triangle outside it
// would have been reached by the removal unless preserved segments other
// than the polygon's enclosed it, and the inside is crossed by none.
bool bsm_initial_mesher::IsOneRegionInsideOnePolygon(const bsm_facet* facet) const
{
    if (!m_outsideRemoved || m_mesh->facet_list.size() != 1 || m_polygons.size() != 1 || !m_polygons[0]->IsClosed())
        return false;
    const std::vector<bsm_point*>& corners = m_polygons[0]->mesh_points;
    if (corners.size() < 3)
        return false;
    m_mesh->NewVisitStamp();
    for (size_t i = 0; i < corners.size(); ++i) {
        bsm_point* p = corners[i];
        if (!p || m_mesh->IsVisited(p))
            return false;
        m_mesh->MarkVisited(p);
        const bsm_lineseg* s = m_mesh->FindLineSeg(p, corners[(i + 1) % corners.size()], false);
        if (!s || !s->IsPreserved() || s->NumElements() != 1 || s->FirstElement()->facet != facet)
            return false;
    }
    size_t preserved = 0;
    for (const auto& s : m_mesh->lineseg_list)
        if (s->IsPreserved() && s->NumElements() > 0 && ++preserved > corners.size())
            return false;
    return preserved == corners.size();
}

bool bsm_initial_mesher::SplitFacetByPreservedEdges()
{
    if (m_mesh->facet_list.empty())
        return true;
    bsm::refptr<bsm_facet> old = m_mesh->facet_list.front();
    InsideRegions inside;
    std::swap(inside, m_insideRegions);
    m_insideRegions.known = false;
    if (inside.known && m_mesh->change_count == inside.changeCount && m_mesh->facet_list.size() == 1 &&
        !old->IsIndexBuilt() && old->NumElements() == static_cast<int>(inside.order.size())) {
        // The floods are known (see PlanOutside): each region's elements go
        // to a facet of their own in the flood's order; the last region, all
        // that is left, changes facets in one move and keeps its order (a
        // facet just issued has no index), its box worked out before.
        m_mesh->NewVisitStamp();
        size_t begin = 0;
        for (size_t region = 0; region < inside.ends.size(); ++region) {
            bsm_facet* f = m_mesh->IssueFacet(-1, AString(), 2, -1);
            if (region + 1 == inside.ends.size()) {
                std::copy(std::begin(inside.lastBox), std::end(inside.lastBox), f->box);
                for (const auto& e : old->elements)
                    e->facet = f;
                f->elements.splice_back(old->elements);
                break;
            }
            f->TakeElements(std::span<bsm_element* const>(inside.order).subspan(begin, inside.ends[region] - begin),
                            *m_mesh);
            begin = inside.ends[region];
        }
        return RetireSplitFacet(old.get());
    }
    if (!old->IsIndexBuilt() && IsOneRegionInsideOnePolygon(old.get())) {
        // The elements change facets in one move and keep their order. The
        // elements lie in memory in list order, their points elsewhere: the
        // points of an element a few places ahead are fetched while this one
        // grows the box.
        bsm_facet* f = m_mesh->IssueFacet(-1, AString(), 2, -1);
        constexpr int kAhead = 8;
        auto ahead = old->elements.begin();
        for (int i = 0; i < kAhead && ahead != old->elements.end(); ++i)
            ++ahead;
        for (const auto& e : old->elements) {
            if (ahead != old->elements.end()) {
                if ((*ahead)->IsTriangle())
                    for (const bsm_point* p : static_cast<const bsm_triangle*>(ahead->get())->P)
                        __builtin_prefetch(p);
                ++ahead;
            }
            f->ExtendBoxByNodes(e.get(), e->IsTriangle() ? 3 : e->NumPoints());
            e->facet = f;
        }
        f->elements.splice_back(old->elements);
        return RetireSplitFacet(old.get());
    }
    // The floods mark with the mesh's visit stamp; an element once moved
    // belongs to another facet and is not entered again.
    m_mesh->NewVisitStamp();
    const int limit = old->NumElements() + 10;
    for (int round = 0; round < limit && old->NumElements() > 0; ++round) {
        bsm_element* seed = old->FirstElement();
        std::vector<bsm_element*> flood{seed};
        m_mesh->MarkVisited(seed);
        // Every element of the flood lies on the old facet: a segment to an
        // element there is no facet boundary, so only its preserved flags
        // are read, and only for an element not yet reached.
        for (size_t i = 0; i < flood.size(); ++i) {
            FetchFloodAhead(i, flood.size(), [&flood](size_t j) { return flood[j]; });
            bsm_element* e = flood[i];
            const int edges = e->IsTriangle() ? 3 : e->NumLineSegs();
            for (int k = 0; k < edges; ++k) {
                bsm_lineseg* s = e->IsTriangle() ? static_cast<bsm_triangle*>(e)->E[k]
                                                 : e->GetLineSeg(static_cast<unsigned>(k));
                bsm_element* o = s ? s->OtherElement(e) : nullptr;
                if (o && !m_mesh->IsVisited(o) && o->facet == old.get() && !s->IsPreserved()) {
                    m_mesh->MarkVisited(o);
                    flood.push_back(o);
                }
            }
        }
        bsm_facet* f = m_mesh->IssueFacet(-1, AString(), 2, -1);
        if (flood.size() == static_cast<size_t>(old->NumElements()) && !old->IsIndexBuilt() && !f->IsIndexBuilt()) {
            // The region is all that is left: the elements change facets in
            // one move and keep their order.
            for (bsm_element* e : flood) {
                f->ExtendBoxByNodes(e, 3);
                e->facet = f;
            }
            f->elements.splice_back(old->elements);
            break;
        }
        for (bsm_element* e : flood)
            f->TakeElement(e);
    }
    if (old->NumElements() > 0)
        return false;
    return RetireSplitFacet(old.get());
}

bool bsm_initial_mesher::RetireSplitFacet(bsm_facet* old)
{
    for (auto& poly : m_polygons)
        poly->facets.erase(std::remove(poly->facets.begin(), poly->facets.end(), old), poly->facets.end());
    if (m_hullFacet == old)
        m_hullFacet = nullptr;
    m_mesh->UnissueFacet(old->id);
    return true;
}

bool bsm_initial_mesher::AddPolygonPoints(const std::vector<Segment>& segments, bool onlyExisting, bool swapOnly)
{
    m_swapOnly = swapOnly;
    for (const Segment& s : segments)
        if (!bsm::IsUsableInput(s.first.x(), s.first.y(), s.first.z()) ||
            !bsm::IsUsableInput(s.second.x(), s.second.y(), s.second.z())) {
            TavDebug(L"BsmMesh", 1, L"  Unusable segment end: nothing inserted\n");
            return false;
        }
    bool collected = true;
    std::vector<bsm::refptr<bsm_point>> ends;
    for (const Segment& s : segments) {
        if (onlyExisting) {
            bsm_point* a = NearestMeshPoint(s.first);
            bsm_point* b = NearestMeshPoint(s.second);
            if (!a || !b || (*a - s.first).LengthSquared() > bsm::MinDSqr || (*b - s.second).LengthSquared() > bsm::MinDSqr)
                collected = false;
        }
        ends.emplace_back(new bsm_point(s.first));
        ends.emplace_back(new bsm_point(s.second));
    }
    bool inserted = true;
    if (!onlyExisting)
        inserted = InsertPointsInList(ends);
    bool added = true;
    for (const Segment& s : segments) {
        bsm_point* a = NearestMeshPoint(s.first);
        bsm_point* b = NearestMeshPoint(s.second);
        if (!a || !b || (*a - s.first).LengthSquared() > bsm::MinDSqr || (*b - s.second).LengthSquared() > bsm::MinDSqr) {
            added = false;
            continue;
        }
        if (a != b)
            m_pending.emplace_back(new recovery_edge(a, b, NextRecoveryEdgeId()));
    }
    bool preserved = PreserveEdgesInList();
    return collected && inserted && added && preserved;
}
