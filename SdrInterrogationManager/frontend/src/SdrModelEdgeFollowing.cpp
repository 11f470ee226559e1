// Model edges on body meshes: each kernel edge of a body is faceted by the
// kernel; a curved one is followed through the body mesh as a chain of mesh
// vertices near its segments, the chain cleaned of doubled-back runs, stored as
// the body's model-edge record and checked: each link must be a preserved mesh
// edge.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>

#include "SdrInterrogationManager/SdrInterrogationManager.h"
#include "SdrInterrogationManager/SdrModelMaker.h"
#include "brixel/IBody.h"
#include "brixel/IEdge.h"
#include "bsmmesh/bsm_tolerance.h"
#include "halvane/Diagnostics.h"

namespace {

// Handed out to edges for which the kernel reports no valid id. The counter runs on across bodies,
// so two such edges do not end up in one record.
int g_nextEdgeId = 1000;
// Holds -1 until the environment has been read, then 0 or 1.
int g_dontUseIrregUnion = -1;

bool DontUseIrregUnion()
{
    // Presence alone decides: the variable set to 0 still counts as set. The answer is kept until
    // SdrResetEdgeFollowingState.
    if (g_dontUseIrregUnion < 0)
        g_dontUseIrregUnion = std::getenv("DontUseIrregUnionInFTM") ? 1 : 0;
    return g_dontUseIrregUnion == 1;
}

// Releases the kernel's edge handles.
struct EdgeList {
    std::vector<IEditableEdge*> edges;
    EdgeList() = default;
    // The destructor releases the handles, so a copied list would release the same ones twice.
    EdgeList(const EdgeList&) = delete;
    EdgeList& operator=(const EdgeList&) = delete;
    ~EdgeList()
    {
        for (IEditableEdge* e : edges)
            if (e)
                e->Release();
    }
};

// The body's record of a model edge, made (deviation -1, no segments) when new.
SdrBodyModelEdge& ModelEdgeRecord(SdrBody* body, int edgeId)
{
    // An existing record is returned unchanged, so segments added through it are appended to those
    // it already holds.
    return body->mModelEdges.try_emplace(edgeId, SdrBodyModelEdge{-1.0, {}}).first->second;
}

bsm_vec Vec(const CPos3D& p) { return bsm_vec(p.x(), p.y(), p.z()); }

} // namespace

void SdrResetEdgeFollowingState()
{
    g_nextEdgeId = 1000;
    g_dontUseIrregUnion = -1;
}

// One body's failure does not stop the others: a body whose edges cannot be had, or that the model
// does not know, turns the result false and the loop goes on. Null entries are passed over without
// that effect.
bool SdrInterrogationManager::DefineEdgesAndVerts(const std::vector<IBody*>& bodies)
{
    bool result = true;
    for (IBody* body : bodies) {
        if (!body)
            continue;
        EdgeList edges;
        if (body->GetEdges(edges.edges) < 0) {
            TavDebug(L"SdrIM", 2, L"Error getting edges.\n");
            result = false;
            continue;
        }
        if (edges.edges.empty()) {
            TavDebug(L"SdrIM", 2, L"Error! no edges on this body? How Come?\n");
            result = false;
            continue;
        }
        SdrBody* modelBody = model->FindBody(body->GetID());
        if (!modelBody) {
            TavDebug(L"SdrIM", 2, L" bodyis null??\n");
            result = false;
            continue;
        }
        std::vector<SdrVertex*> chain;
        FollowModelEdgesOfBody(edges.edges, modelBody, chain, fcc);
    }
    return result;
}

// An edge whose chain cannot be collected is skipped, but a chain whose loops cannot be removed
// ends the work on this body, and its remaining edges get no record. The chain is scratch space,
// cleared for each edge that is followed.
bool SdrInterrogationManager::FollowModelEdgesOfBody(const std::vector<IEditableEdge*>& edges, SdrBody* body,
                                                     std::vector<SdrVertex*>& chain, const FaceterSettingsTable* table)
{
    for (IEditableEdge* edge : edges) {
        if (!edge)
            continue;
        int edgeId = edge->GetID();
        if (edgeId == id::invalidID)
            edgeId = g_nextEdgeId++;
        std::vector<CPos3D> points;
        const double maxDevSqr = FacetModelEdge(edge, body, points, table, edgeId);
        // Zero means there is nothing to follow: faceting failed, or the edge had fewer than three
        // points and its record was already written by FacetModelEdge. The negated test also turns
        // away a NaN.
        if (!(maxDevSqr > 0.0))
            continue;
        const double maxDev = std::sqrt(maxDevSqr);
        chain.clear();
        if (!CollectChainOfEdge(points, maxDev, chain, body))
            continue;
        const size_t before = chain.size();
        if (!RemoveChainLoops(chain))
            return false;
        if (chain.size() != before)
            TavDebug(L"SdrIM", 2, L"FixOverlappingSections did modify the list. siz_bef=%d size_aft=%d\n",
                     static_cast<int>(before), static_cast<int>(chain.size()));
        // The record is written after the loops are gone, so it holds the cleaned path in mesh
        // vertex positions, not in the kernel's points. Equal neighbours are passed over to avoid
        // segments of zero length.
        SdrBodyModelEdge& record = ModelEdgeRecord(body, edgeId);
        for (size_t i = 0; i + 1 < chain.size(); ++i)
            if (chain[i] != chain[i + 1])
                record.segments.emplace_back(CPos3D(chain[i]->x(), chain[i]->y(), chain[i]->z()),
                                             CPos3D(chain[i + 1]->x(), chain[i + 1]->y(), chain[i + 1]->z()));
        record.maxDeviation = maxDev;
        // The check only reports. A chain that fails it keeps the record stored above.
        if (!LimitedManifoldCheck(maxDevSqr, chain, body))
            TavDebug(L"SdrIM", 2, L"Limited manifold check fails\n");
    }
    return true;
}

// Returns the largest squared distance found between the middle of a chord and the true edge, or 0
// when the edge needs no following. The caller takes the root of it as the search distance for
// mesh vertices.
double SdrInterrogationManager::FacetModelEdge(IEdge* edge, SdrBody* body, std::vector<CPos3D>& points,
                                               const FaceterSettingsTable* table, int edgeId)
{
    points.clear();
    const FaceterSettings s = GetBodyFacetingSettings(body, table);
    TavDebug(L"SdrIM", 2, L"    For Edge %d Using Ref [%lf %lf %lf]\n", edgeId, s.AR, s.ND, s.SD);
    if (!edge->Facet(points, s.SD > 0.0 ? s.SD : 0.0, s.ND > 0.0 ? s.ND : 0.0)) {
        TavDebug(L"SdrIM", 2, L"Error faceting edge\n");
        points.clear();
        return 0.0;
    }
    // Two points make a straight edge, which is stored directly from the kernel's points. A record
    // made here keeps its deviation of -1, as no deviation was measured.
    if (points.size() < 3) {
        SdrBodyModelEdge& record = ModelEdgeRecord(body, edgeId);
        for (size_t i = 0; i + 1 < points.size(); ++i)
            record.segments.emplace_back(points[i], points[i + 1]);
        return 0.0;
    }
    // The floor keeps the result above zero even if all the midpoints lie on the edge, because the
    // caller reads zero as nothing to follow. It also gives a least search distance of 1e-6.
    double maxDevSqr = 1e-12;
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        // On a circle of radius 1 cut into quarter turns, a chord's middle lies 0.7071 from the
        // centre, so the deviation is 0.2929 and its square about 0.0858. A midpoint without a
        // closest point adds nothing.
        const CPos3D mid((points[i].x() + points[i + 1].x()) / 2, (points[i].y() + points[i + 1].y()) / 2,
                         (points[i].z() + points[i + 1].z()) / 2);
        CPos3D closest;
        if (!edge->GetClosestPoint(mid, closest))
            continue;
        maxDevSqr = std::max(maxDevSqr, (closest - mid).LengthSquared());
    }
    TavDebug(L"SdrIM", 2, L"    Edge has %d points. MaxDevSqr= %le\n", static_cast<int>(points.size()), maxDevSqr);
    return maxDevSqr;
}

// Segments must be taken in the order of the points, since JoinSegmentVertices matches the start
// of a segment against the end of the chain built so far.
bool SdrInterrogationManager::CollectChainOfEdge(const std::vector<CPos3D>& points, double maxDev,
                                                 std::vector<SdrVertex*>& chain, SdrBody* body)
{
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        std::vector<SdrVertex*> segment;
        if (!CollectMeshVerticesAlongSegment(points[i], points[i + 1], maxDev, body, segment))
            return false;
        if (!JoinSegmentVertices(segment, chain))
            return false;
    }
    return true;
}

bool SdrInterrogationManager::CollectMeshVerticesAlongSegment(const CPos3D& from, const CPos3D& to, double maxDev,
                                                              SdrBody* body, std::vector<SdrVertex*>& out)
{
    SdrBody* searched = body;
    const bool wire = body->HasNoSurface();
    // A body without surface is looked up in the mesh of body 0 unless the environment switch is
    // set; with the switch set, its own mesh is searched.
    if (wire && !DontUseIrregUnion()) {
        searched = model->FindBody(0);
        if (!searched) {
            TavDebug(L"SdrIM", 2, L"CCME:: Background body does not exist!\n");
            return false;
        }
    }
    CBox3D box(from, to);
    box.AddPadding(2.0 * maxDev);
    // In body 0's mesh a wire need not run along preserved edges, so all edges in the box are
    // candidates. Elsewhere only preserved edges and facet boundaries can carry a model edge.
    const bool everyEdge = wire && !DontUseIrregUnion();
    const double zero = bsm::zerotol;
    const bsm_vec a = Vec(from), d = Vec(to) - a;
    const double len2 = d.LengthSquared();
    std::vector<std::pair<double, SdrVertex*>> selected;
    searched->GetMesh()->ForEachEdgeInBox(box, [&](SdrEdge* e) {
        if (!everyEdge && !e->IsPreservedOrFacetBoundary())
            return;
        for (SdrVertex* v : {e->GetFromVertex(), e->GetToVertex()}) {
            const bsm_vec p = bsm_vec(v->x(), v->y(), v->z()) - a;
            // The position along the segment, 0 at its start and 1 at its end. From (0,0,0) to
            // (4,0,0), a vertex at (1,0.1,0) gives 4 / 16 = 0.25 and a squared distance of 0.01,
            // so a maxDev of 0.2 keeps it. A segment of zero length gives 0, which makes the
            // distance that to its start.
            const double t = len2 > 0.0 ? p.Dot(d) / len2 : 0.0;
            // The slack is a fraction of the segment's length. It keeps a vertex at the joint of
            // two segments in both of them, and that overlap is what JoinSegmentVertices uses to
            // connect them.
            if (t < -1e4 * zero || t > 1.0 + 1e4 * zero)
                continue;
            if ((p - d * t).LengthSquared() > maxDev * maxDev + zero)
                continue;
            // Edges that meet at a vertex offer it repeatedly; it is kept once.
            if (std::none_of(selected.begin(), selected.end(), [v](const auto& s) { return s.second == v; }))
                selected.emplace_back(t, v);
        }
    });
    if (selected.size() != 2)
        TavDebug(L"SdrIM", 2, L"        This Seg has selected %d meshverts. Before sorting\n",
                 static_cast<int>(selected.size()));
    // Ordered along the segment by adjacent swaps, within count + 2 passes.
    bool sorted = false;
    // The strict comparison leaves equal positions in the order found, so they cannot swap back
    // and forth. Sorting n entries takes at most n - 1 swapping passes and one clean pass; the
    // extra allowance also gives an empty list the pass that marks it sorted.
    for (size_t pass = 0; pass < selected.size() + 2 && !sorted; ++pass) {
        sorted = true;
        for (size_t i = 0; i + 1 < selected.size(); ++i)
            if (selected[i + 1].first < selected[i].first) {
                std::swap(selected[i], selected[i + 1]);
                sorted = false;
            }
    }
    if (!sorted) {
        TavDebug(L"SdrIM", 2, L"Endless loop in SSV??\n");
        return false;
    }
    for (const auto& s : selected)
        if (out.empty() || out.back() != s.second)
            out.push_back(s.second);
    return true;
}

// Appends a segment without the part the chain already ends with. Chain A B C and segment B C D
// match at B, the overlap B C is dropped and D is added. With chain A B X and segment B C, the
// tail B X differs from B C and the join fails. A segment whose first vertex is not found within
// reach is appended whole.
bool SdrInterrogationManager::JoinSegmentVertices(std::vector<SdrVertex*> segment, std::vector<SdrVertex*>& chain)
{
    static int calls = 0;
    ++calls;
    if (segment.empty())
        return true;
    // The segment's first vertex among the chain's last entries.
    const size_t reach = std::min(segment.size(), chain.size());
    for (size_t back = 1; back <= reach; ++back) {
        const size_t j = chain.size() - back;
        if (chain[j] != segment.front())
            continue;
        const size_t overlap = chain.size() - j;
        if (overlap > segment.size() || !std::equal(chain.begin() + static_cast<long>(j), chain.end(), segment.begin())) {
            TavDebug(L"SdrIM", 2, L"FTE2 returns false.. vertices dont match. cc=%d\n", calls);
            return false;
        }
        segment.erase(segment.begin(), segment.begin() + static_cast<long>(overlap));
        break;
    }
    chain.insert(chain.end(), segment.begin(), segment.end());
    return true;
}

// Cuts runs that are walked twice. In A B C B C D the second B is the first repeat, the run B C
// comes again right after itself, and the chain becomes A B C D. The search then starts afresh,
// because a cut shifts the positions behind it. A pass that continues has shortened the chain, so
// the starting length bounds the passes.
bool SdrInterrogationManager::RemoveChainLoops(std::vector<SdrVertex*>& chain)
{
    static int calls = 0;
    ++calls;
    const size_t passes = chain.size();
    for (size_t pass = 0; pass < passes; ++pass) {
        // The first position whose vertex came before, and that vertex's first position.
        std::map<SdrVertex*, size_t> first;
        size_t i = chain.size(), j = 0;
        for (size_t k = 0; k < chain.size(); ++k) {
            auto [it, added] = first.emplace(chain[k], k);
            if (!added) {
                i = k;
                j = it->second;
                break;
            }
        }
        // A repeat of the first vertex in the last place is a closed edge and not a loop: A B C A
        // is accepted as it stands.
        if (i == chain.size() || (j == 0 && i + 1 == chain.size()))
            return true;
        // The run j..i-1 must come again right after it; the repeat goes.
        const size_t run = i - j;
        bool repeated = i + run <= chain.size();
        for (size_t k = 0; repeated && k < run; ++k)
            repeated = chain[i + k] == chain[j + k];
        if (repeated) {
            chain.erase(chain.begin() + static_cast<long>(i), chain.begin() + static_cast<long>(i + run));
            continue;
        }
        TavDebug(L"SdrIM", 2, L"FTEAtEnd1::cc=%d returning false. vertices dont match\n", calls);
        // The end step: a closed chain that runs on past its start repeats its head.
        size_t last = 0;
        // In A B C A B the run A B C has no full repeat, but the last A at position 3 is followed
        // by the same B as the head. The tail is cut after that A, which leaves the closed chain A
        // B C A for the next pass to accept.
        for (size_t k = chain.size(); k-- > 0;)
            if (chain[k] == chain.front()) {
                last = k;
                break;
            }
        // Either the head never comes back, as in A B C B D, or nothing runs on past its return;
        // in both cases there is no tail to cut.
        if (last == 0 || last + 1 == chain.size()) {
            TavDebug(L"SdrIM", 2,
                     L"FTE1Inner returned false.. and FTEAtEnd1 did not do anything.. So returning false\n");
            return false;
        }
        for (size_t k = last; k < chain.size(); ++k)
            if (chain[k] != chain[k - last]) {
                TavDebug(L"SdrIM", 2, L"FTEAtEnd1:: fails. vertices dont match. cc=%d\n", calls);
                return false;
            }
        chain.resize(last + 1);
    }
    return false;
}

// Fails at the first link that is not a mesh edge of the body, or is one that is neither preserved
// nor a facet boundary. The other findings are only logged.
bool SdrInterrogationManager::LimitedManifoldCheck(double maxDevSqr, const std::vector<SdrVertex*>& chain,
                                                   SdrBody* body)
{
    if (!(maxDevSqr > 0.0))
        return true;
    std::map<SdrVertex*, int> hits;
    for (SdrVertex* v : chain)
        ++hits[v];
    // A closed chain visits its start twice, so only a count above two is worth a message.
    for (const auto& [v, n] : hits)
        if (n > 2)
            TavDebug(L"SdrIM", 2, L"Vertex %d has %d hits\n", v->GetId(), n);
    // The vertices of such a body may come from the mesh of body 0, so its own edges are not asked
    // for the links.
    if (body->HasNoSurface())
        return true;
    for (size_t i = 0; i + 1 < chain.size(); ++i) {
        SdrVertex *a = chain[i], *b = chain[i + 1];
        if (a == b)
            continue;
        SdrEdge* e = body->FindEdge(a, b);
        if (!e) {
            TavDebug(L"SdrIM", 2, L"Ed [%d %d] does not exist\n", a->GetId(), b->GetId());
            return false;
        }
        if (!e->IsPreservedOrFacetBoundary()) {
            TavDebug(L"SdrIM", 2, L"Ed [%d %d] exists but is not a preserved edge\n", a->GetId(), b->GetId());
            return false;
        }
        if (!e->IsFacetBoundary())
            TavDebug(L"SdrIM", 2, L"Ed [%d %d] exists and is preserved but is not an implicitly preserved edge\n",
                     a->GetId(), b->GetId());
    }
    return true;
}
