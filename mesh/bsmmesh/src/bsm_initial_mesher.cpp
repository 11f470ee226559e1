// bsm_initial_mesher: state, tolerances, polygon input, progress, and the
// insertion of the input points in a repeatable shuffled order with deferral.
#include "bsmmesh/bsm_initial_mesher.h"

#include <cmath>
#include <cstdlib>
#include <utility>

#include "bsm_mesher_state.h"
#include "bsm_shared_helpers.h"
#include "bsmmesh/bsm_command_recorder.h"
#include "bsmmesh/bsm_process_state.h"
#include "bsmmesh/bsm_refine_points.h"
#include "bsmmesh/MeshProgressClient.h"
#include "bsmmesh/bsm_tolerance.h"
#include "halvane/Diagnostics.h"

namespace {
} // namespace

// One state serves the whole process, built on first use.
bsm::MesherState& bsm::Mesher()
{
    static MesherState state;
    return state;
}

void bsm::ResetMesherState()
{
    // The state is overwritten in place, so references obtained from Mesher() stay valid and see
    // the fresh values.
    Mesher() = MesherState();
    ResetMacroState();
}

// ---- Progress ----

const wchar_t* const MesherProgress::kStageNames[7] = {
    L"Creating mesh from the input polygons", L"Processing input polygons", L"Inserting points into the mesh",
    L"Preserving edges of input polygons",    L"Linking mesh data to polygon data", L"Verifying the mesh and finishing up",
    L"Finished meshing"};
// Stage s covers the range from its own entry to the next one. The last stage has no next entry
// and stands for completion.
const int MesherProgress::kStageStart[7] = {0, 5, 10, 30, 75, 85, 100};

// Without a client nothing is recorded, not even the stage. The number indexes both tables
// unchecked, so it must lie between 0 and 6.
void MesherProgress::SetStage(int s)
{
    if (!client)
        return;
    stage = s;
    TavDebug(L"", 2, L"    SettingStage %ls Progress %d\n", kStageNames[s], kStageStart[s]);
    client->SetTitle(L"Generating mesh");
    client->SetStage(kStageNames[s]);
    client->SetPercent(kStageStart[s]);
    lastSent = kStageStart[s];
}

// Maps a percentage of the current stage onto the whole job, rounded to the nearest number. Stage
// 2 runs from 10 to 30, so 50 percent gives 10 + 20 * 0.5 = 20.
void MesherProgress::SetPercent(int percent)
{
    // The last stage is shut out because the entry after it would lie beyond the table.
    if (!client || stage >= 6)
        return;
    int start = kStageStart[stage], next = kStageStart[stage + 1];
    int value = static_cast<int>(start + (next - start) * percent * 0.01 + 0.5);
    // Only higher values are sent, so the display does not move back within a stage and repeated
    // values cost no call.
    if (value > lastSent) {
        client->SetPercent(value);
        lastSent = value;
    }
}

bool MesherProgress::IsAborted() const { return client && client->IsAborted(); }

// ---- State ----

bsm_initial_mesher::bsm_initial_mesher(bsm_mesh* mesh) : m_mesh(mesh)
{
    // The call records a command through m_mesh, which the initializer list has already set.
    SetManufTolRatio(1.0);
    // With no client every progress call does nothing and IsAborted gives false.
    m_progress.client = mesh ? mesh->progress_client : nullptr;
}

bsm_initial_mesher::~bsm_initial_mesher()
{
    CloseInvalidInputFile();
    // Polygons are let go one at a time from the back, the last one added first.
    while (!m_polygons.empty())
        m_polygons.pop_back();
    m_mappers.clear();
    m_pending.clear();
    m_viaPoints.clear();
    m_deferred.clear();
    m_tough.clear();
}

// The tolerance is the ratio times MinD, worked out only once MinD is fixed. A ratio of 2 with a
// MinD of 1e-3 gives 2e-3, and 4e-6 squared.
void bsm_initial_mesher::SetManufTolRatio(double ratio)
{
    bsm_command_recorder recorder(m_mesh);
    recorder.Record("COMMAND_set manuf_tol_ratio %.16lg\n\n", ratio);
    m_manufTolRatio = ratio;
    // The value -1 stands for a tolerance not yet known. No squared distance is that small, so
    // IsSamePoint then goes by MinD alone.
    m_manufTol = -1.0;
    m_manufTolSqr = -1.0;
    if (bsm::MinDFixed) {
        m_manufTol = ratio * bsm::MinD;
        m_manufTolSqr = m_manufTol * m_manufTol;
    }
}

// Passing either limit is enough, so in effect the larger one decides; a distance exactly at a
// limit still matches.
bool bsm_initial_mesher::IsSamePoint(const bsm_pos& a, const bsm_pos& b) const
{
    double d = (a - b).LengthSquared();
    bool same = d <= bsm::MinDSqr || d <= m_manufTolSqr;
    if (m_verboseMatching)
        TavDebug(L"BsmMesh", 2, L"    IsSamePoint %ls dsqr= %le ratio to mindsqr= %le to mftsqr= %le\n",
                 same ? L"YES" : L"NO", d, d / bsm::MinDSqr, m_manufTolSqr > 0 ? d / m_manufTolSqr : -1.0);
    return same;
}

// Polygons are refused with null once the box is set. The mesher keeps a reference, and the
// returned pointer is only borrowed.
bsm_polygon* bsm_initial_mesher::NewPolygon(const std::vector<bsm_pos>& points, bool, bool close)
{
    if (m_boxSet)
        return nullptr;
    auto* polygon = new bsm_polygon;
    polygon->AddPoints(points);
    // The first point is repeated at the end unless the ends already lie within MinD of each
    // other.
    if (close && polygon->NumPoints() > 0 &&
        (*polygon->FirstPoint() - *polygon->LastPoint()).LengthSquared() > bsm::MinDSqr) {
        bsm_pos first = *polygon->FirstPoint();
        polygon->AddPoint(&first);
    }
    m_polygons.emplace_back(polygon);
    return polygon;
}

// Builds a polygon from ids whose coordinates the callback supplies. It is refused once the mesh
// is made or the box is set, and a single failed callback drops the whole polygon.
bsm_polygon* bsm_initial_mesher::DefinePolygon(int n, const int* ids, PointCallback callback)
{
    if (m_meshMade || m_boxSet || n <= 0 || !ids || !callback)
        return nullptr;
    // The counted reference frees the half-built polygon on each early return.
    bsm::refptr<bsm_polygon> polygon(new bsm_polygon);
    TavDebug(L"BsmMesh", 2, L"  DP: %d polygon with %d pts defined\n", polygon->Serial(), n);
    for (int i = 0; i < n; ++i) {
        double x, y, z;
        if (!callback(ids[i], x, y, z))
            return nullptr;
        bsm_pos p(x, y, z);
        polygon->AddPoint(&p);
        TavDebug(L"BsmMesh", 2, L"  DP:   %d [%le %le %le]\n", ids[i], x, y, z);
    }
    double x0, y0, z0, x1, y1, z1;
    // The callback is asked a second time for the first and last ids, so it must give the same
    // coordinates whenever it is called.
    if (!callback(ids[0], x0, y0, z0) || !callback(ids[n - 1], x1, y1, z1))
        return nullptr;
    bsm_pos first(x0, y0, z0), last(x1, y1, z1);
    if ((first - last).LengthSquared() > bsm::MinDSqr)
        polygon->AddPoint(&first);
    m_polygons.push_back(polygon);
    return polygon.get();
}

bool bsm_initial_mesher::AddViaPoint(const bsm_pos& p)
{
    if (m_boxSet)
        return false;
    m_viaPoints.emplace_back(p);
    return true;
}

void bsm_initial_mesher::PrintErrors() const
{
    TavDebug(L"BsmMesh", 2, L"%d errors in meshing\n", static_cast<int>(m_mesh->error_list.size()));
    // Errors with code 1290 are counted in the total above but not printed.
    for (const auto& e : m_mesh->error_list)
        if (e->code != 1290) {
            TavDebug(L"BsmMesh", 0, L"What kind of an error is this ???\n");
            TavDebug(L"BsmMesh", 0, L"%ls", e->text.c_str());
        }
}

// Puts the longest first. Squared lengths order as the lengths do, and the strict comparison is
// what the standard sorts require.
bool bsm_initial_mesher::CompareByMaxEdgeLength(bsm_element* a, bsm_element* b)
{
    return a->MaxEdgeLengthSquared() > b->MaxEdgeLengthSquared();
}

bool bsm_initial_mesher::CompareByArea(bsm_element* a, bsm_element* b) { return a->GetArea() > b->GetArea(); }

void bsm_initial_mesher::DeleteUnusedLineSegs()
{
    // Segments are gathered first and removed afterwards, because removing one during the walk
    // would take away the link to the next.
    std::vector<bsm_lineseg*> unused;
    for (bsm_lineseg* s = m_mesh->FirstLineSeg(); s; s = m_mesh->NextLineSeg(s))
        if (s->NumElements() == 0)
            unused.push_back(s);
    for (bsm_lineseg* s : unused)
        m_mesh->UnissueLineSeg(s);
}

// Gives a remembered match only while it still holds: the point must be in the mesh at exactly
// these coordinates. With no tree or with a skip filter on, the shortcut is not used, as a search
// might answer differently.
bsm_point* bsm_initial_mesher::LocatedBefore(const bsm_pos& p) const
{
    bsm_point* q = m_located.Find(&p);
    if (!q)
        return nullptr;
    // A point still in the mesh at exactly this position is the nearest one
    // (any other lies at least MinD away), as the search would find it.
    const bool there = q->has_list_pos && q->x() == p.x() && q->y() == p.y() && q->z() == p.z() &&
                       m_mesh->point_tree && !m_mesh->point_tree->GetSkipFilter();
    return there ? q : nullptr;
}

// Points with negative ids are looked up in a table by their mirrored id. With a base of 1, id -5
// goes to slot 4, and the point there must carry id 5 to count.
bsm_point* bsm_initial_mesher::LocatedInput(const bsm_point& p) const
{
    if (p.id >= 0)
        return nullptr;
    // The sum is done in 64 bits so that negating the lowest 32-bit id cannot overflow.
    const int64_t i = -static_cast<int64_t>(p.id) - m_snappedIdBase;
    if (i < 0 || i >= static_cast<int64_t>(m_snappedById.size()))
        return nullptr;
    bsm_point* q = m_snappedById[static_cast<size_t>(i)];
    // As LocatedBefore: a point still in the mesh at exactly this position is
    // the nearest one.
    const bool there = q && q->id == -p.id && q->has_list_pos && q->x() == p.x() && q->y() == p.y() &&
                       q->z() == p.z() && m_mesh->point_tree && !m_mesh->point_tree->GetSkipFilter();
    return there ? q : nullptr;
}

// Meant to be called in two steps for a coming point: first for the slot, later for the point the
// slot names, which by then can be read without waiting. It changes no result.
void bsm_initial_mesher::FetchLocatedInput(const bsm_point& p, bool slotOnly) const
{
    if (p.id >= 0)
        return;
    const int64_t i = -static_cast<int64_t>(p.id) - m_snappedIdBase;
    if (i < 0 || i >= static_cast<int64_t>(m_snappedById.size()))
        return;
    if (slotOnly)
        containers::FetchLine(&m_snappedById[static_cast<size_t>(i)]);
    else if (const bsm_point* q = m_snappedById[static_cast<size_t>(i)])
        FetchPointLines(q);
}

bsm_point* bsm_initial_mesher::MatchingMeshPoint(const bsm_pos& p) const
{
    TreeSearch search;
    return MatchingMeshPoint(p, search);
}

// Finds a mesh point that matches within the tolerances, reusing the reach and the last leaf kept
// in `search` between calls. Null means that no point matches.
bsm_point* bsm_initial_mesher::MatchingMeshPoint(const bsm_pos& p, TreeSearch& search) const
{
    // These stay null and 0 when the shortcut answers, which tells the caller that the tree was
    // not searched.
    search.leaf = nullptr;
    search.searched = 0.0;
    if (bsm_point* q = LocatedBefore(p))
        return q;
    bsm_point_tree* tree = m_mesh->point_tree.get();
    if (!tree)
        return nullptr;
    // Two points match within the larger of MinD and the manufacturing
    // tolerance (both squared comparisons inclusive); the search takes a
    // hair more, and the distance of what it finds is tested as
    // IsSamePoint tests it.
    if (search.minDSqr != bsm::MinDSqr || search.manufTolSqr != m_manufTolSqr) {
        search.minDSqr = bsm::MinDSqr;
        search.manufTolSqr = m_manufTolSqr;
        // The larger of the two as fmax gives it (a NaN loses), worked out
        // only here: a call of fmax would be made on every search.
        const double a = bsm::MinDSqr, b = m_manufTolSqr;
        search.reach = std::sqrt(b > a || a != a ? b : a) * (1.0 + 1e-9);
    }
    const double reach = search.reach;
    bsm_point** found = tree->FindWithin(p.x(), p.y(), p.z(), reach, &search.leaf, search.near);
    // The leaf reached is kept as the starting hint for the next search, which pays when
    // successive points lie close together.
    if (search.leaf)
        search.near = search.leaf;
    if (!found) {
        // Records how far around the position the search went without finding anything.
        search.searched = reach;
        return nullptr;
    }
    const double d = (**found - p).LengthSquared();
    return d <= bsm::MinDSqr || d <= m_manufTolSqr ? *found : nullptr;
}

bsm_point* bsm_initial_mesher::NearestMeshPoint(const bsm_point* p) const
{
    // A point already in the mesh is its own nearest point, provided no skip filter is set.
    if (p->has_list_pos && m_mesh->point_tree && !m_mesh->point_tree->GetSkipFilter())
        return const_cast<bsm_point*>(p);
    if (bsm_point* q = LocatedInput(*p))
        return q;
    return NearestMeshPoint(static_cast<const bsm_pos&>(*p));
}

// The short search within the tolerances comes first, and the mesh's full nearest search runs only
// when it finds nothing.
bsm_point* bsm_initial_mesher::NearestMeshPoint(const bsm_pos& p) const
{
    if (bsm_point* q = MatchingMeshPoint(p))
        return q;
    bsm_point probe(p);
    return m_mesh->FindNearestPoint(&probe);
}

// Gives the element at the last inserted point as a place to start looking, or null once that
// point has left the mesh.
bsm_element* bsm_initial_mesher::NearElement() const
{
    return m_lastInserted && m_lastInserted->has_list_pos ? m_lastInserted->elem_link : nullptr;
}

// A name starting with a slash is taken as a full path. Otherwise folder `run` and name `a.txt`
// give `run/a.txt`.
std::string bsm_initial_mesher::OutputPath(const std::string& name) const
{
    if (m_outputFolder.empty() || (!name.empty() && name[0] == '/'))
        return name;
    return m_outputFolder + "/" + name;
}

// ---- Input points with deferral ----

namespace {
// One draw of the mesher's generator: the state advanced, and a number in
// [0, 1) from it.
double NextDraw(int32_t& state)
{
    const int32_t IA = 16807, IM = 2147483647, IQ = 127773, IR = 2836, MASK = 123459876;
    state ^= MASK;
    const int32_t k = state / IQ;
    state = IA * (state - k * IQ) - IR * k;
    if (state < 0)
        state += IM;
    const double r = static_cast<double>(state) / IM;
    state ^= MASK;
    return r;
}
constexpr int32_t kRandomSeed = 18;
} // namespace

// Gives a number from a up to but not including b. Reseeding restarts the same sequence: the first
// draw is about 0.2427, so a range of 0 to 10 gives 2.
int bsm_initial_mesher::RandomIndex(int a, int b, bool reseed)
{
    int32_t& state = bsm::Mesher().randomState;
    if (reseed)
        state = kRandomSeed;
    return a + static_cast<int>((b - a) * NextDraw(state));
}

void bsm_initial_mesher::ShufflePointList(std::vector<bsm::refptr<bsm_point>>& list)
{
    // The points move from their slots to the list: no reference is taken
    // or let go.
    std::vector<bsm::refptr<bsm_point>> slots;
    slots.swap(list);
    list.reserve(slots.size());
    // The draws below use the mesher's own generator; this puts the C library's rand() at its
    // standard starting point for later callers.
    std::srand(1);
    const int n = static_cast<int>(slots.size());
    // Each draw takes the first slot still full at or after the one drawn,
    // going round from the end to the start. The full slot at or after i is
    // found through `ahead` (each slot taken points past itself; the walks
    // are shortened as they go), so that the last draws, among few full
    // slots, do not step over the many empty ones.
    std::vector<int> ahead(static_cast<size_t>(n) + 1);
    for (int i = 0; i <= n; ++i)
        ahead[static_cast<size_t>(i)] = i;
    auto fullAtOrAfter = [&ahead, n](int i) {
        // The second round starts from slot 0. If slot 3 of 4 is drawn but already taken, its
        // chain leads to 4, and the search goes on from the start. A result of -1 would need all
        // slots empty, which cannot happen while draws remain.
        for (int round = 0; round < 2; ++round) {
            int root = i;
            while (ahead[static_cast<size_t>(root)] != root)
                root = ahead[static_cast<size_t>(root)];
            // Points every entry on the path straight at the root, so later searches from there
            // take one step.
            while (ahead[static_cast<size_t>(i)] != root) {
                const int next = ahead[static_cast<size_t>(i)];
                ahead[static_cast<size_t>(i)] = root;
                i = next;
            }
            if (root < n)
                return root;
            i = 0; // past the end: from the start
        }
        return -1;
    };
    // The draws of RandomIndex(0, n), reseeded for the first, on a local copy
    // of the generator's state (stored back after the last draw).
    int32_t state = kRandomSeed;
    for (int i = 0; i < n; ++i) {
        int j = static_cast<int>(n * NextDraw(state));
        if (j >= n)
            j = n - 1;
        j = fullAtOrAfter(j);
        list.push_back(std::move(slots[static_cast<size_t>(j)]));
        ahead[static_cast<size_t>(j)] = j + 1;
    }
    // Later calls of RandomIndex without a reseed carry on from here. An empty list makes no draws
    // and leaves the state alone.
    if (n > 0)
        bsm::Mesher().randomState = state;
}

// Inserts the points in list order, then retries those that were put off. Only an abort or a point
// with no containing triangle stops the first round.
bool bsm_initial_mesher::InsertPointsInList(std::vector<bsm::refptr<bsm_point>>& list)
{
    const int n = static_cast<int>(list.size());
    TavDebug(L"BsmMesh", 2, L"  Inserting %d points\n", n);
    for (int k = 0; k < n; ++k) {
        if (n > 0)
            m_progress.SetPercent(k * 75 / n);
        if (m_progress.IsAborted())
            return false;
        bsm_point* p = list[static_cast<size_t>(k)].get();
        bool fatal = false;
        bsm_point* q = InsertPointWithDeferral(p, fatal);
        if (fatal)
            return false;
        // A point placed too far off has already been deferred by the call above, so here it is
        // only logged.
        if (q && !IsSamePoint(*q, *p)) {
            double d = (*q - *p).LengthSquared();
            TavDebug(L"BsmMesh", 2, L"  Inserted point too far: dsqr= %le ratios %le %le\n", d, d / bsm::MinDSqr,
                     m_manufTolSqr > 0 ? d / m_manufTolSqr : -1.0);
        }
    }
    if (!m_deferred.empty())
        return InsertDeferredPoints();
    return true;
}

// Returns the matching or newly inserted point. A point inserted too far away is returned as well
// but also deferred; null means refused and handed over for deferral, or, with `fatal` set, that
// no triangle was found.
bsm_point* bsm_initial_mesher::InsertPointWithDeferral(bsm_point* point, bool& fatal)
{
    fatal = false;
    bsm_point* nearest = LocatedInput(*point);
    if (!nearest)
        nearest = MatchingMeshPoint(*point);
    // A match is good enough only when it is tied to an element; otherwise the point goes through
    // insertion.
    if (nearest && IsSamePoint(*nearest, *point) && nearest->elem_link)
        return nearest;
    bsm_element* e = m_mesh->LocateForRefinement(*point, m_hullFacet, NearElement());
    if (!e || !e->IsTriangle()) {
        fatal = true;
        TavDebug(L"BsmMesh", 2, L"bsm_triangle containing point not found. pt rejected\n");
        TavDebug(L"BsmMesh", 2, L"  [%le %le %le]\n", point->x(), point->y(), point->z());
        m_mesh->Dump(2);
        return nullptr;
    }
    // Insertion may remove this triangle from the mesh, and its corners are still read afterwards
    // by DeferPoint.
    bsm::refptr<bsm_element> hold(e);
    std::vector<bsm_element*> refused;
    std::vector<bsm::refptr<bsm_element>> holdRefused;
    bsm_point* q = m_mesh->InsertPoint(*point, e, true, &refused);
    if (q) {
        // NearElement starts the next search from this point.
        m_lastInserted = q;
        if (IsSamePoint(*q, *point))
            return q;
        double d = (*q - *point).LengthSquared();
        TavDebug(L"BsmMesh", 2, L"      IOP too far distratio=%lf, defer insertion\n",
                 m_manufTolSqr > 0 ? d / m_manufTolSqr : -1.0);
        if (!DeferPoint(point, static_cast<bsm_triangle*>(e)))
            TavDebug(L"BsmMesh", 2, L"  error in deferring insertion\n");
        return q;
    }
    if (!DeferPointWithTriangles(point, refused))
        TavDebug(L"BsmMesh", 2, L"  trouble deferring pt\n");
    return nullptr;
}

// Queues the point together with a separate triangle on the same corners. The mesh's own triangle
// may be gone by the next pass, so InsertDeferredPoints looks it up again by its corners.
bool bsm_initial_mesher::DeferPoint(bsm_point* point, bsm_triangle* t)
{
    if (!point || !t)
        return false;
    m_deferred.emplace_back(point);
    m_tough.emplace_back(new bsm_triangle(t->P[0], t->P[1], t->P[2]));
    TavDebug(L"BsmMesh", 2, L"  Deferring insertion. pt= %d [%lf %lf %lf]\n", point->id, point->x(), point->y(),
             point->z());
    return true;
}

bool bsm_initial_mesher::DeferPointWithTriangles(bsm_point* point, const std::vector<bsm_element*>& triangles)
{
    // At least one refusing triangle is needed; an empty list queues nothing and gives false.
    if (!point || triangles.empty()) {
        TavDebug(L"BsmMesh", 2, L"Error deferring insertion. pt=%d; listsize= %d\n", point ? point->id : -1,
                 static_cast<int>(triangles.size()));
        return false;
    }
    m_deferred.emplace_back(point);
    for (bsm_element* e : triangles)
        if (e && e->IsTriangle()) {
            auto* t = static_cast<bsm_triangle*>(e);
            m_tough.emplace_back(new bsm_triangle(t->P[0], t->P[1], t->P[2]));
        }
    return true;
}


// Retries the deferred points in passes. Between passes the triangles that stood in the way are
// broken up, so that the next try meets a different mesh.
bool bsm_initial_mesher::InsertDeferredPoints()
{
    // Triangles noted during the first round are dropped; the retries below collect them afresh.
    m_tough.clear();
    int idlePasses = 0;
    for (int pass = 0; pass < 100; ++pass) {
        std::vector<bsm::refptr<bsm_point>> work;
        // The swap empties the queue first, because InsertPointWithDeferral adds to it while this
        // loop runs.
        work.swap(m_deferred);
        int before = m_mesh->change_count;
        for (auto& p : work) {
            bool fatal = false;
            InsertPointWithDeferral(p.get(), fatal);
        }
        if (m_deferred.empty())
            return true;
        TavDebug(L"BsmMesh", 2, L"  FAILED TO INSERT %d DEFERRED PTS IN PASS %dN TOUGH TRI: %d\n",
                 static_cast<int>(m_deferred.size()), pass, static_cast<int>(m_tough.size()));
        int alreadyBroken = 0;
        std::vector<bsm::refptr<bsm_element>> tough;
        tough.swap(m_tough);
        for (auto& copy : tough) {
            bsm_point* a = copy->GetPoint(0);
            bsm_point* b = copy->GetPoint(1);
            bsm_point* c = copy->GetPoint(2);
            // No triangle on these corners means that an insertion or an earlier break has already
            // split it.
            bsm_element* t = m_mesh->FindTriangle(a, b, c);
            if (!t) {
                ++alreadyBroken;
                continue;
            }
            // Break the triangle by its longest edge.
            bsm_lineseg *longest = nullptr, *middle = nullptr, *shortest = nullptr;
            if (static_cast<bsm_triangle*>(t)->SortLineSegsByLength(longest, middle, shortest) &&
                BreakEdgeUnlessLocked(m_mesh, longest, 2))
                continue;
            TavDebug(L"BsmMesh", 2, L"Error breaking triangle, Break Edges!\n");
            bool broken = false;
            const bsm_point* ends[3][2] = {{a, b}, {b, c}, {c, a}};
            for (auto& e : ends) {
                bsm_lineseg* s = m_mesh->FindLineSeg(e[0], e[1], false);
                // A missing side counts as broken too, because the triangle cannot be whole
                // without it.
                if (!s || BreakEdgeUnlessLocked(m_mesh, s, 2)) {
                    broken = true;
                    break;
                }
            }
            if (!broken)
                TavDebug(L"BsmMesh", 2, L"cant break any edge of tough tri?\n");
        }
        TavDebug(L"BsmMesh", 2, L"    %d tough tri were already broken\n", alreadyBroken);
        if (m_mesh->change_count == before) {
            // One pass without any change to the mesh is tolerated and the second gives up. The
            // count is never set back, so the two need not follow each other.
            if (++idlePasses == 1) {
                TavDebug(L"BsmMesh", 2, L"    Mesh has not changed. Improving quality of mesh\n");
            } else {
                TavDebug(L"BsmMesh", 2, L"  Mesh has not changed in this pass. Quality already improved. Give up\n");
                return false;
            }
        }
    }
    return false;
}
