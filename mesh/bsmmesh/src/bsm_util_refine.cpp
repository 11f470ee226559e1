// bsm_util: flattening a nearly planar mesh onto its mean plane, local
// refinement and the mesh points along a former segment.
#include <algorithm>
#include <climits>
#include <cmath>
#include <map>
#include <vector>

#include "bsmmesh/bsm_initial_mesher.h"
#include "bsmmesh/bsm_mesh.h"
#include "bsmmesh/bsm_tolerance.h"
#include "bsmmesh/bsm_util.h"
#include "halvane/Diagnostics.h"
#include "threadlib/cmu_error_reporter.h"

namespace {

double Length(const bsm_vec& v) { return std::sqrt(v.Dot(v)); }

constexpr int kRefinePasses = 50;
constexpr int kEdgeAttempts = 15;

} // namespace

// ---- Flattening ----

double bsm_util::ProjectPointsToPlane(bsm_mesh& mesh, const bsm_pos& planePoint, const bsm_vec& n,
                                      std::map<bsm_point*, bsm_point>& map, double box[6])
{
    double largest = -1.0;
    for (auto& ref : mesh.point_list) {
        bsm_point* v = ref.get();
        double d = (*v - planePoint).Dot(n);
        largest = std::fmax(largest, std::fabs(d));
        bsm_point projected(*v - n * d);
        ExtendBounds(projected, box);
        map.emplace(v, projected);
    }
    return largest;
}

bool bsm_util::VerifyProjectedTriangles(bsm_mesh& mesh, const std::map<bsm_point*, bsm_point>& map,
                                        double areaTolerance, const bsm_vec& n)
{
    for (bsm_element* e = mesh.FirstElement(); e; e = mesh.NextElement(e)) {
        bsm_point* p[3] = {e->GetPoint(0), e->GetPoint(1), e->GetPoint(2)};
        bsm_vec u = (*p[1] - *p[0]).Cross(*p[2] - *p[1]);
        double a1 = Length(u);
        const bsm_point& q0 = map.at(p[0]);
        const bsm_point& q1 = map.at(p[1]);
        const bsm_point& q2 = map.at(p[2]);
        bsm_vec w = (q1 - q0).Cross(q2 - q1);
        double a2 = Length(w);
        if (a1 > 0.0)
            u = u / a1;
        if (a2 > 0.0)
            w = w / a2;
        if (u.Dot(w) < 0) {
            TavDebug(L"", 2, L"VPT    Error sign changes!\n");
            return false;
        }
        if (std::fabs(std::fabs(w.Dot(n)) - 1.0) > bsm::zerotol) {
            TavDebug(L"", 2, L"VPT    verifynorm not 1.0 triangles not coplanar after projection?\n");
            return false;
        }
        if (a1 <= 0.0 || std::fabs((a2 - a1) / a1) > areaTolerance) {
            TavDebug(L"", 2, L"VPT    Erro Area change too much\n");
            return false;
        }
    }
    return true;
}

bool bsm_util::MoveMeshToSurface(bsm_mesh& mesh, double maxDistanceFactor, double areaTolerance)
{
    double box[6] = {mesh.box[0], mesh.box[2], mesh.box[4], mesh.box[1], mesh.box[3], mesh.box[5]};
    bsm_point planePoint, normal;
    GetMeanNormalAndPoint(mesh, planePoint, normal);
    const bsm_vec n(normal.x(), normal.y(), normal.z());
    std::map<bsm_point*, bsm_point> map;
    double largest = ProjectPointsToPlane(mesh, planePoint, n, map, box);
    double tolerance = bsm::MinD * maxDistanceFactor;
    if (largest > tolerance) {
        TavDebug(L"", 2, L"bu::MMSP      Error. MaxProjDist %15.7le more than tolerance %15.7le\n", largest,
                 tolerance);
        return false;
    }
    if (!VerifyProjectedTriangles(mesh, map, areaTolerance, n)) {
        TavDebug(L"", 2, L"bu::MMSP      Error. Area change in projected triangles more than tolerance\n");
        return false;
    }
    mesh.ExpandBoundingBox(box[0], box[1], box[2], box[3], box[4], box[5], false);
    for (auto& [point, target] : map)
        if (!mesh.MovePoint(point, target.x(), target.y(), target.z(), true))
            TavDebug(L"", 2, L"bu::MMSP      Error. In resetting coordinates\n");
    return true;
}

// ---- Local refinement ----

bool bsm_util::RefineEdgeList(bsm_mesh& mesh, const std::vector<bsm_point*>& list, double length, int limit)
{
    int failed = 0, succeeded = 0;
    size_t processed = 0;
    auto overLimit = [&]() { return limit > 0 && static_cast<int>(mesh.element_list.size()) > limit; };
    for (size_t k = 0; k + 1 < list.size(); k += 2) {
        for (int attempt = 0; attempt < kEdgeAttempts; ++attempt) {
            bsm_lineseg* s = mesh.FindLineSeg(list[k], list[k + 1], false);
            if (!s || s->LengthSquared() < length * length)
                break;
            bsm_element* first = s->FirstElement();
            if (!first || !first->IsTriangle()) {
                TavDebug(L"", 1, L"This cannot happen. edge exists but there is no tri on it??\n");
                continue;
            }
            if (mesh.BreakTriangle(static_cast<bsm_triangle*>(first))) {
                ++succeeded;
            } else {
                ++failed;
                TavDebug(L"", 2, L"Could not break a triangle!\n");
            }
            if (overLimit())
                break;
        }
        processed += 2;
        if (overLimit()) {
            TavDebug(L"", 2, L"Mesh size limit has been reached. nelem=%d limit=%d \n",
                     static_cast<int>(mesh.element_list.size()), limit);
            break;
        }
    }
    TavDebug(L"", 2,
             L"Finished refining the edge list: nfail=%d nsucc=%d nelem=%d limit=%d. ListUsage= %lf percent.\n",
             failed, succeeded, static_cast<int>(mesh.element_list.size()), limit,
             list.empty() ? 100.0 : 100.0 * static_cast<double>(processed) / static_cast<double>(list.size()));
    return true;
}

// Passes that break the triangles of the region around a position (the
// triangle holding it and the neighbours `touches` accepts, grown outward)
// whose longest segment is longer than L, until none is left, a pass breaks
// nothing, the limit is passed or 50 passes are done.
template <class Touches>
bool bsm_util::RefineRegion(bsm_mesh& mesh, const bsm_pos& centre, double L, int limit, Touches touches)
{
    // Every pass breaks the region's triangles again, so without a limit the
    // count would double up to 50 times: no limit stands for the default one
    // of the quality refinement, max(500 x elements, 2000).
    if (limit <= 0)
        limit = static_cast<int>(std::min<size_t>(std::max<size_t>(500 * mesh.element_list.size(), 2000), INT_MAX));
    for (int pass = 0; pass < kRefinePasses; ++pass) {
        bsm_element* start = mesh.FindElementContaining(centre);
        if (!start || !start->IsTriangle())
            return false;
        mesh.NewVisitStamp();
        mesh.MarkVisited(start);
        std::vector<bsm_element*> region{start};
        for (size_t k = 0; k < region.size(); ++k) {
            bsm_element* e = region[k];
            for (unsigned i = 0; i < 3; ++i) {
                bsm_element* n = e->GetNeighbour(i);
                if (!n || !n->IsTriangle() || mesh.IsVisited(n))
                    continue;
                mesh.MarkVisited(n);
                if (touches(n))
                    region.push_back(n);
            }
        }
        // The triangles of the region whose longest segment is at most L are
        // broken, pass after pass.
        std::vector<bsm_point*> points;
        for (bsm_element* e : region)
            if (e->MaxEdgeLengthSquared() <= L * L)
                for (unsigned i = 0; i < 3; ++i)
                    points.push_back(e->GetPoint(i));
        RefineTriangleList(mesh, points, 0);
        if (static_cast<int>(mesh.element_list.size()) > limit) {
            TavDebug(L"", 2, L"Mesh size limit has been reached. nelem=%d limit=%d \n",
                     static_cast<int>(mesh.element_list.size()), limit);
            return true;
        }
    }
    return true;
}

bool bsm_util::RefineNearPoint(const bsm_sphere_request& request)
{
    return RefineRegion(*request.mesh, request.centre, request.length, request.limit,
                        [&](bsm_element* e) { return ElementTouchesSphere(e, request.centre, request.radius); });
}

bool bsm_util::RefineNearBox(bsm_mesh& mesh, const bsm_pos& low, const bsm_pos& high, double length, int limit)
{
    bsm_pos centre((low.x() + high.x()) / 2, (low.y() + high.y()) / 2, (low.z() + high.z()) / 2);
    return RefineRegion(mesh, centre, length, limit,
                        [&](bsm_element* e) { return ElementTouchesBox(e, low, high); });
}

bsm_point* bsm_util::NextMeshPointAlongSegment(bsm_point* point, bsm_mesh& mesh, const bsm_lineseg& segment)
{
    bsm_point* target = segment.OtherEnd(point);
    std::vector<bsm_element*> around;
    mesh.GetConnectedElemList(around, point);
    for (bsm_element* e : around)
        for (int i = 0; i < e->NumLineSegs(); ++i) {
            bsm_lineseg* s = e->GetLineSeg(static_cast<unsigned>(i));
            if (!s)
                continue;
            bsm_point* c = s->From == point ? s->To : (s->To == point ? s->From : nullptr);
            if (c && (c == target || segment.ContainsPointInside(*c)))
                return c;
        }
    return nullptr;
}

bool bsm_util::GetPointsOnLine(bsm_mesh& mesh, bsm_point* p, bsm_point* q, std::vector<bsm_point*>& out)
{
    if (mesh.KeepsTrueMidPoints()) {
        std::vector<bsm_lineseg*> chain;
        if (mesh.AppendLineSeg(p, q, chain) && !chain.empty()) {
            auto fail = [] { RaiseMeshError1002("How can this happen", "bsm_util", __LINE__); };
            bsm_point* current = chain.front()->From == p || chain.front()->To == p ? p
                                 : chain.front()->From == q || chain.front()->To == q ? q
                                                                                        : nullptr;
            if (!current)
                fail();
            out.push_back(current);
            for (bsm_lineseg* s : chain) {
                bsm_point* next = s->OtherEnd(current);
                if (!next)
                    fail();
                out.push_back(next);
                current = next;
            }
            return true;
        }
    }
    // Without a kept chain the initial mesher finds the points between the two
    // (and records the command).
    bsm_initial_mesher walker(&mesh);
    walker.ApplyManufTolRatio();
    std::vector<bsm_point*> points;
    if (!walker.GetPointsOnLine(p, q, points))
        return false;
    out.insert(out.end(), points.begin(), points.end());
    return true;
}
