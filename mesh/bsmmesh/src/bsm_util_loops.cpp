// bsm_util: loop edges of a set of facets and the mesh points between
// points near their boundary.
#include <algorithm>
#include <cmath>

#include "bsmmesh/bsm_facet_loops.h"
#include "bsmmesh/bsm_mesh.h"
#include "bsmmesh/bsm_tolerance.h"
#include "bsmmesh/bsm_util.h"
#include "halvane/Diagnostics.h"
#include "bsm_shared_helpers.h"

namespace {

bool Within(const bsm_pos& a, const bsm_pos& b) { return Sqr(a - b) < bsm::MinDSqr; }

} // namespace

bool bsm_util::CollectFacetBoundaryLoops(bsm_mesh& mesh, const std::vector<bsm_facet*>& facets,
                                         bsm_loop_list& loops)
{
    mesh.NewVisitStamp();
    for (bsm_facet* f : facets)
        for (bsm_element* e = f->FirstElement(); e; e = f->NextElement(e))
            mesh.MarkVisited(e);
    bsm_edge_hash graph;
    int count = 0;
    for (bsm_facet* f : facets)
        for (bsm_element* e = f->FirstElement(); e; e = f->NextElement(e))
            for (int i = 0; i < e->NumLineSegs(); ++i) {
                bsm_lineseg* s = e->GetLineSeg(static_cast<unsigned>(i));
                if (!s || mesh.IsVisited(s))
                    continue;
                mesh.MarkVisited(s);
                if (!s->IsPreservedOrFacetBoundary() || CountStampedElements(s, mesh) != 1)
                    continue;
                bsm_element* inside = nullptr;
                for (bsm_element* o : s->elements)
                    if (mesh.IsVisited(o))
                        inside = o;
                if (inside->LineSegSense(s) == 0)
                    AddBoundaryEdge(graph, s, s->From, s->To);
                else
                    AddBoundaryEdge(graph, s, s->To, s->From);
                ++count;
            }
    if (count <= 2) {
        TavDebug(L"", 1, L"  Error in hash. too few edges to form loops %d\n", count);
        ReleaseEdgeHash(graph);
        return false;
    }
    if (!VerifyEdgeHash(graph)) {
        ReleaseEdgeHash(graph);
        return false;
    }
    while (!graph.empty()) {
        std::unique_ptr<bsm_loop> loop;
        CollectLoops(graph, loop, false, count, true);
        if (!loop)
            break;
        RemoveLoopFromHash(graph, *loop);
        loops.push_back(std::move(loop));
    }
    ReleaseEdgeHash(graph);
    return true;
}

void bsm_util::FindNearestLoopEdge(const bsm_pos& position, double maxDistanceSquared, const bsm_loop& loop,
                                   bsm_point*& first, bsm_point*& second, const bsm_loop*& foundLoop,
                                   double& bestDistanceSquared)
{
    const size_t n = loop.size();
    for (size_t k = 0; k < n; ++k) {
        bsm_point* s = loop[k];
        bsm_point* t = loop[(k + 1) % n];
        if (Within(position, *s)) {
            first = second = s;
            foundLoop = &loop;
            return;
        }
        if (Within(position, *t)) {
            first = second = t;
            foundLoop = &loop;
            return;
        }
        bsm_lineseg edge(s, t);
        double mu = 0.0;
        bsm_pos foot = edge.ProjectPoint(position, mu);
        double d2 = Sqr(position - foot);
        if (mu >= 0.0 && mu <= 1.0 && d2 <= maxDistanceSquared && (bestDistanceSquared < 0 || d2 < bestDistanceSquared)) {
            first = s;
            second = t;
            foundLoop = &loop;
            bestDistanceSquared = d2;
        }
    }
}

bool bsm_util::LoopParameter(const bsm_pos& position, bsm_point* p, bsm_point* q, const bsm_loop& loop,
                             double& parameter, size_t& node)
{
    const size_t n = loop.size();
    for (size_t k = 0; k < n; ++k) {
        bsm_point* s = loop[k];
        bsm_point* t = loop[(k + 1) % n];
        if (p == q) {
            if (s == p) {
                parameter = static_cast<double>(k);
                node = k;
                return true;
            }
            if (t == p) {
                parameter = static_cast<double>(k + 1);
                node = (k + 1) % n;
                return true;
            }
        } else if (s == p && t == q) {
            bsm_lineseg edge(s, t);
            double mu = 0.0;
            edge.ProjectPoint(position, mu);
            parameter = static_cast<double>(k) + mu;
            node = k;
            return true;
        }
    }
    return false;
}

bool bsm_util::GetPointsBetweenLoopPoints(const bsm_loop& loop, const bsm_pos& pA, const bsm_pos& pB,
                                          const bsm_pos& pC, const bsm_loop_edge& edgeA,
                                          const bsm_loop_edge& edgeB, const bsm_loop_edge& edgeC,
                                          std::vector<bsm_point*>& result)
{
    if (edgeA == edgeB)
        throw "pA and pB fall within the same mesh edge";
    if (edgeB == edgeC)
        throw "pC and pB fall within the same mesh edge";
    bool closed = Within(pA, pC);
    bool sameEdge = edgeA == edgeC;
    if (closed && !sameEdge)
        throw "some problem in getting mesh edges for a closed loop";
    if (sameEdge && !closed)
        throw "pA and pC more than mind apart fall within the same mesh edge";
    const size_t n = loop.size();
    double tA, tB, tC;
    size_t nodeA, nodeB, nodeC;
    if (!LoopParameter(pA, edgeA.first, edgeA.second, loop, tA, nodeA))
        return false;
    auto ring = [&](size_t from) {
        for (size_t k = 0; k < n; ++k)
            result.push_back(loop[(from + k) % n]);
        result.push_back(loop[from]);
    };
    if (closed) {
        ring(nodeA);
        return true;
    }
    if (!LoopParameter(pB, edgeB.first, edgeB.second, loop, tB, nodeB) ||
        !LoopParameter(pC, edgeC.first, edgeC.second, loop, tC, nodeC))
        return false;
    if (tA > tC) {
        if (tB < tA)
            tB += static_cast<double>(n);
        tC += static_cast<double>(n);
    }
    bool forward = tA < tB && tB < tC;
    if (nodeA == nodeC) {
        size_t before = result.size();
        ring(nodeA);
        if (!forward)
            std::reverse(result.begin() + static_cast<std::ptrdiff_t>(before), result.end());
        return true;
    }
    auto next = [n](size_t k) { return (k + 1) % n; };
    auto previous = [n](size_t k) { return (k + n - 1) % n; };
    size_t start = forward ? nodeA : next(nodeA);
    size_t stop = forward ? next(nodeC) : nodeC;
    size_t k = start;
    result.push_back(loop[k]);
    for (size_t steps = 0; k != stop && steps < n; ++steps) {
        k = forward ? next(k) : previous(k);
        result.push_back(loop[k]);
    }
    return true;
}

bool bsm_util::FindLoopEdges(const bsm_loop_point_triple& request, const bsm_loop_list& loops, bsm_mesh& mesh,
                             std::vector<bsm_point*>& result)
{
    (void)mesh;
    const double maxD2 = request.tolerance * request.tolerance;
    bsm_loop_edge a, b, c;
    const bsm_loop* found = nullptr;
    double best = -1.0;
    for (const auto& loop : loops) {
        FindNearestLoopEdge(request.pA, maxD2, *loop, a.first, a.second, found, best);
        if (found && a.first && a.first == a.second)
            break;
    }
    if (!found || !a.first) {
        TavDebug(L"", 2, L"could not find a loop edge containing pA\n");
        return false;
    }
    const bsm_loop* loop = found;
    const bsm_loop* inLoop = nullptr;
    best = -1.0;
    FindNearestLoopEdge(request.pB, maxD2, *loop, b.first, b.second, inLoop, best);
    if (!inLoop) {
        TavDebug(L"", 2, L"could not find a loop edge containing pB\n");
        return false;
    }
    inLoop = nullptr;
    best = -1.0;
    FindNearestLoopEdge(request.pC, maxD2, *loop, c.first, c.second, inLoop, best);
    if (!inLoop) {
        TavDebug(L"", 2, L"could not find a loop edge containing pC\n");
        return false;
    }
    return GetPointsBetweenLoopPoints(*loop, request.pA, request.pB, request.pC, a, b, c, result);
}

bool bsm_util::GetPointsBetweenLoopPointsForAll(bsm_mesh& mesh, const std::vector<bsm_facet*>& facets,
                                                const std::vector<bsm_loop_point_triple>& requests,
                                                std::vector<std::vector<bsm_point*>>& results)
{
    bsm_loop_list loops;
    if (!CollectFacetBoundaryLoops(mesh, facets, loops))
        return false;
    if (results.size() < requests.size())
        results.resize(requests.size());
    bool answer = true;
    for (size_t i = 0; i < requests.size(); ++i)
        answer = FindLoopEdges(requests[i], loops, mesh, results[i]) && answer;
    return answer;
}
