// bsm::PlanarDelaunay: incremental Delaunay triangulation in flat arrays.
#include "bsmmesh/bsm_planar_delaunay.h"

#include <cfloat>
#include <cmath>

#include "bsmmesh/bsm_predicates.h"
#include "bsmmesh/bsm_tolerance.h"
#include "containers/page_memory.h"

namespace bsm {

namespace {
// Error bounds of the plain floating-point evaluation, relative to the sum of
// the magnitudes of the terms.
constexpr double kEpsilon = DBL_EPSILON / 2;
constexpr double kOrientBound = (3.0 + 16.0 * kEpsilon) * kEpsilon;
constexpr double kInCircleBound = (10.0 + 96.0 * kEpsilon) * kEpsilon;
// Farther than MinD and the manufacturing tolerance from the nodes, which are
// as far from each other.
bool IsClearOfNodes(const bsm_pos& p, const bsm_pos& a, const bsm_pos& b, const bsm_pos& c)
{
    const double limit = std::fmax(bsm::MinDSqr, 2.0 * bsm::ManufTolSqr);
    const bsm_pos* nodes[3] = {&a, &b, &c};
    for (int i = 0; i < 3; ++i)
        if ((*nodes[i] - p).LengthSquared() < limit || (*nodes[(i + 1) % 3] - *nodes[i]).LengthSquared() < limit)
            return false;
    return true;
}

// The filtered tests, inlined into the build's loops (the exported
// functions below give the same answers).
inline int Orient2dSign(const bsm_pos& a, const bsm_pos& b, const bsm_pos& c)
{
    const double left = (a.x() - c.x()) * (b.y() - c.y());
    const double right = (a.y() - c.y()) * (b.x() - c.x());
    const double det = left - right;
    const double bound = kOrientBound * (std::fabs(left) + std::fabs(right));
    if (det > bound)
        return 1;
    if (-det > bound)
        return -1;
    return 0;
}

inline int InCircleSign(const bsm_pos& a, const bsm_pos& b, const bsm_pos& c, const bsm_pos& d)
{
    const double adx = a.x() - d.x(), ady = a.y() - d.y();
    const double bdx = b.x() - d.x(), bdy = b.y() - d.y();
    const double cdx = c.x() - d.x(), cdy = c.y() - d.y();
    const double bdxcdy = bdx * cdy, cdxbdy = cdx * bdy;
    const double cdxady = cdx * ady, adxcdy = adx * cdy;
    const double adxbdy = adx * bdy, bdxady = bdx * ady;
    const double alift = adx * adx + ady * ady;
    const double blift = bdx * bdx + bdy * bdy;
    const double clift = cdx * cdx + cdy * cdy;
    const double det = alift * (bdxcdy - cdxbdy) + blift * (cdxady - adxcdy) + clift * (adxbdy - bdxady);
    const double permanent = (std::fabs(bdxcdy) + std::fabs(cdxbdy)) * alift +
                             (std::fabs(cdxady) + std::fabs(adxcdy)) * blift +
                             (std::fabs(adxbdy) + std::fabs(bdxady)) * clift;
    const double bound = kInCircleBound * permanent;
    if (det > bound)
        return 1;
    if (-det > bound)
        return -1;
    return 0;
}

// PointInsideSegment(a, b, p), with its first test (p clearly more than
// twice MinD from the line in the x-y plane, which most points are) done
// here, inlined, in the same arithmetic: `limit` is 4 MinD^2.
inline bool InsideSegment(const bsm_pos& a, const bsm_pos& b, const bsm_pos& p, double limit)
{
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    const double t1 = dx * (p.y() - a.y()), t2 = dy * (p.x() - a.x());
    const double cross = std::fabs(t1 - t2) - 1e-15 * (std::fabs(t1) + std::fabs(t2));
    if (cross > 0.0 && cross * cross > limit * (dx * dx + dy * dy))
        return false;
    return PointInsideSegment(a, b, p);
}
} // namespace

int Orient2dFiltered(const bsm_pos& a, const bsm_pos& b, const bsm_pos& c) { return Orient2dSign(a, b, c); }

int InCircleFiltered(const bsm_pos& a, const bsm_pos& b, const bsm_pos& c, const bsm_pos& d)
{
    return InCircleSign(a, b, c, d);
}

PlanarDelaunay::PlanarDelaunay(const std::vector<bsm_pos>& vertices, const std::vector<Triangle>& triangles)
    : m_points(vertices.begin(), vertices.end()), m_triangles(triangles.begin(), triangles.end())
{
}

void PlanarDelaunay::Reserve(size_t points)
{
    m_points.reserve(m_points.size() + points);
    m_triangles.reserve(m_triangles.size() + 2 * points);
}

void PlanarDelaunay::Relink(int32_t t, int32_t from, int32_t to)
{
    if (t < 0)
        return;
    for (int32_t& a : m_triangles[static_cast<size_t>(t)].across)
        if (a == from) {
            a = to;
            return;
        }
}

int32_t PlanarDelaunay::Locate(const bsm_pos& p) const
{
    if (m_triangles.empty())
        return -1;
    int32_t t = m_last;
    int32_t previous = -1;
    // A walk that tries the edges from a random first one does not cycle; the
    // limit only guards against a triangulation damaged by undecided tests.
    const size_t limit = 64 + 4 * m_triangles.size();
    for (size_t step = 0; step < limit; ++step) {
        const Triangle& tri = m_triangles[static_cast<size_t>(t)];
        m_rng = m_rng * 1664525u + 1013904223u;
        const int first = static_cast<int>((m_rng >> 16) % 3);
        int32_t next = -1;
        bool undecided = false;
        for (int k = 0; k < 3; ++k) {
            const int i = (first + k) % 3;
            if (tri.across[i] == previous && previous >= 0)
                continue;
            const int o = Orient2dSign(m_points[static_cast<size_t>(tri.node[i])],
                                           m_points[static_cast<size_t>(tri.node[(i + 1) % 3])], p);
            if (o < 0) {
                next = tri.across[i];
                if (next < 0)
                    return -1;
                break;
            }
            if (o == 0)
                undecided = true;
        }
        if (next < 0) {
            // The edge the walk came over was left untested: p lies on its
            // inner side, because the walk crossed it towards p. Insert tests
            // all three edges again (p may lie on one of them).
            (void)undecided;
            return t;
        }
        previous = t;
        t = next;
    }
    return -1;
}

int32_t PlanarDelaunay::Insert(const bsm_pos& p, bool allowSlivers)
{
    const int32_t t = Locate(p);
    if (t < 0)
        return -1;
    const Triangle old = m_triangles[static_cast<size_t>(t)];
    const bsm_pos& a = m_points[static_cast<size_t>(old.node[0])];
    const bsm_pos& b = m_points[static_cast<size_t>(old.node[1])];
    const bsm_pos& c = m_points[static_cast<size_t>(old.node[2])];
    // All three edges again (the walk left the last one untested): p lies
    // strictly inside, or on one edge, which it then splits.
    const int sides[3] = {Orient2dSign(a, b, p), Orient2dSign(b, c, p), Orient2dSign(c, a, p)};
    int onEdge = -1;
    for (int k = 0; k < 3; ++k) {
        if (sides[k] < 0)
            return -1;
        if (sides[k] == 0) {
            if (onEdge >= 0)
                return -1; // at or near a vertex
            onEdge = k;
        }
    }
    if (onEdge >= 0)
        return SplitEdge(t, onEdge, p);
    // The mesh's tolerances must allow the split into three.
    if (!IsPlainTriangleInsertion(p, a, b, c) && !(allowSlivers && IsClearOfNodes(p, a, b, c)))
        return -1;

    const auto v = static_cast<int32_t>(m_points.size());
    m_points.push_back(p);
    const auto t1 = static_cast<int32_t>(m_triangles.size());
    const int32_t t2 = t1 + 1;
    m_triangles[static_cast<size_t>(t)] = {{old.node[0], old.node[1], v}, {old.across[0], t1, t2}};
    m_triangles.push_back({{old.node[1], old.node[2], v}, {old.across[1], t2, t}});
    m_triangles.push_back({{old.node[2], old.node[0], v}, {old.across[2], t, t1}});
    Relink(old.across[1], t, t1);
    Relink(old.across[2], t, t2);
    m_stack.clear();
    m_stack.emplace_back(t, 0);
    m_stack.emplace_back(t1, 0);
    m_stack.emplace_back(t2, 0);
    m_allowSlivers = allowSlivers;
    Legalize(v, m_stack);
    m_allowSlivers = false;
    m_last = t;
    return v;
}

bool PlanarDelaunay::IsDelaunayAround(int32_t v) const
{
    for (const Triangle& t : m_triangles)
        for (int k = 0; k < 3; ++k) {
            if (t.across[k] < 0 || t.node[(k + 2) % 3] != v)
                continue;
            const Triangle& o = m_triangles[static_cast<size_t>(t.across[k])];
            const int32_t far = o.node[0] + o.node[1] + o.node[2] - t.node[k] - t.node[(k + 1) % 3];
            if (InCircleSign(m_points[static_cast<size_t>(t.node[0])], m_points[static_cast<size_t>(t.node[1])],
                                 m_points[static_cast<size_t>(t.node[2])], m_points[static_cast<size_t>(far)]) > 0)
                return false;
        }
    return true;
}

bool PlanarDelaunay::IsFreeOfSliversAround(int32_t v) const
{
    for (const Triangle& t : m_triangles) {
        if (t.node[0] != v && t.node[1] != v && t.node[2] != v)
            continue;
        for (int k = 0; k < 3; ++k)
            if (PointInsideSegment(m_points[static_cast<size_t>(t.node[(k + 1) % 3])],
                                   m_points[static_cast<size_t>(t.node[(k + 2) % 3])],
                                   m_points[static_cast<size_t>(t.node[k])]))
                return false;
    }
    return true;
}

int32_t PlanarDelaunay::SplitEdge(int32_t t, int e, const bsm_pos& p)
{
    const Triangle old = m_triangles[static_cast<size_t>(t)];
    const int32_t u = old.across[e];
    if (u < 0)
        return -1; // on the start polygon's boundary
    const Triangle other = m_triangles[static_cast<size_t>(u)];
    int j = 0;
    while (j < 3 && other.across[j] != t)
        ++j;
    if (j == 3)
        return -1;
    const int32_t na = old.node[e], nb = old.node[(e + 1) % 3], nc = old.node[(e + 2) % 3];
    const int32_t nd = other.node[(j + 2) % 3];
    const bsm_pos& a = m_points[static_cast<size_t>(na)];
    const bsm_pos& b = m_points[static_cast<size_t>(nb)];
    const bsm_pos& c = m_points[static_cast<size_t>(nc)];
    const bsm_pos& d = m_points[static_cast<size_t>(nd)];
    if (Orient2dSign(b, a, d) <= 0 || Orient2dSign(a, d, p) <= 0 || Orient2dSign(d, b, p) <= 0)
        return -1;
    // As the mesh splits a segment at a point on it: the point lies on the
    // segment within MinD and on no other edge, away from the four nodes,
    // and no edge of the two triangles is too short.
    if (!IsPlainEdgeInsertion(p, a, b, c, d))
        return -1;

    const auto v = static_cast<int32_t>(m_points.size());
    m_points.push_back(p);
    const auto t2 = static_cast<int32_t>(m_triangles.size());
    const int32_t u2 = t2 + 1;
    const int32_t acrossBc = old.across[(e + 1) % 3], acrossCa = old.across[(e + 2) % 3];
    const int32_t acrossAd = other.across[(j + 1) % 3], acrossDb = other.across[(j + 2) % 3];
    m_triangles[static_cast<size_t>(t)] = {{na, v, nc}, {u, t2, acrossCa}};
    m_triangles[static_cast<size_t>(u)] = {{v, na, nd}, {t, acrossAd, u2}};
    m_triangles.push_back({{v, nb, nc}, {u2, acrossBc, t}});
    m_triangles.push_back({{nb, v, nd}, {t2, u, acrossDb}});
    Relink(acrossBc, t, t2);
    Relink(acrossDb, u, u2);
    m_stack.clear();
    m_stack.emplace_back(t, 2);
    m_stack.emplace_back(t2, 1);
    m_stack.emplace_back(u, 1);
    m_stack.emplace_back(u2, 2);
    Legalize(v, m_stack);
    m_last = t;
    return v;
}

void PlanarDelaunay::Legalize(int32_t v, std::vector<std::pair<int32_t, int32_t>>& stack)
{
    const double limit = 4.0 * bsm::MinDSqr;
    while (!stack.empty()) {
        const auto [t, e] = stack.back();
        stack.pop_back();
        Triangle& tri = m_triangles[static_cast<size_t>(t)];
        const int32_t u = tri.across[e];
        if (u < 0)
            continue;
        Triangle& other = m_triangles[static_cast<size_t>(u)];
        int j = 0;
        while (j < 3 && other.across[j] != t)
            ++j;
        if (j == 3)
            continue;
        const int32_t na = tri.node[e], nb = tri.node[(e + 1) % 3], np = tri.node[(e + 2) % 3];
        const int32_t nq = other.node[(j + 2) % 3];
        if (np != v)
            continue;
        const bsm_pos& pa = m_points[static_cast<size_t>(na)];
        const bsm_pos& pb = m_points[static_cast<size_t>(nb)];
        const bsm_pos& pp = m_points[static_cast<size_t>(np)];
        const bsm_pos& pq = m_points[static_cast<size_t>(nq)];
        if (InCircleSign(pa, pb, pp, pq) <= 0)
            continue;
        // The mesh's swap test refuses a swap with a point within MinD of
        // either diagonal; so does this one.
        if (!m_allowSlivers && (InsideSegment(pa, pb, pp, limit) || InsideSegment(pa, pb, pq, limit) ||
                                InsideSegment(pp, pq, pa, limit) || InsideSegment(pp, pq, pb, limit)))
            continue;
        const int32_t ta = tri.across[(e + 2) % 3], tb = tri.across[(e + 1) % 3];
        const int32_t ua = other.across[(j + 1) % 3], ub = other.across[(j + 2) % 3];
        // The quad a q b p is counter-clockwise; the new diagonal joins p and q.
        tri = {{np, na, nq}, {ta, ua, u}};
        other = {{nq, nb, np}, {ub, tb, t}};
        Relink(ua, u, t);
        Relink(tb, t, u);
        stack.emplace_back(t, 1);
        stack.emplace_back(u, 0);
    }
}

} // namespace bsm
