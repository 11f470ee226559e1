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
    // Without branches: the walk takes all three signs of a triangle at once.
    return static_cast<int>(det > bound) - static_cast<int>(-det > bound);
}

// The next and the previous corner of a triangle (i + 1 and i + 2 mod 3).
constexpr int kNext[3] = {1, 2, 0};
constexpr int kPrev[3] = {2, 0, 1};

// The first edge, in the order first, first + 1, first + 2, whose bit is set
// in a mask of the three edges; 3 when none is.
struct FirstSetTable {
    int8_t edge[3][8];
    constexpr FirstSetTable() : edge{}
    {
        for (int first = 0; first < 3; ++first)
            for (int mask = 0; mask < 8; ++mask) {
                edge[first][mask] = 3;
                for (int k = 2; k >= 0; --k)
                    if ((mask >> ((first + k) % 3)) & 1)
                        edge[first][mask] = static_cast<int8_t>((first + k) % 3);
            }
    }
};
constexpr FirstSetTable kFirstSet;

// The first of the three links equal to `to` (the edge of the triangle
// across that leads back), found without branches; 3 when none is.
inline int EdgeBack(const int32_t (&across)[3], int32_t to)
{
    const int k = across[0] == to ? 0 : (across[1] == to ? 1 : 2);
    return across[k] == to ? k : 3;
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

// PointInsideSegment(a, b, p), its first test (which most points pass)
// inlined.
inline bool InsideSegment(const bsm_pos& a, const bsm_pos& b, const bsm_pos& p, double limit)
{
    return !IsClearOfLine(a, b, p, limit) && PointInsideSegment(a, b, p);
}

// IsPlainTriangleInsertion(p, a, b, c) for the common case, inlined: true
// only where that test is sure to pass, false where it has to decide. It
// takes points in one plane of constant z, p strictly inside the
// counter-clockwise triangle by the filtered orientation tests. There the
// plane test of PointInTriangle is exact (the normal has no x or y part)
// and its side tests reduce to the signs of the cross products of the edges
// with p, positive here; what is left is the distances to the nodes and the
// lengths of the edges, computed as the test computes them, and the test of
// each node and of p against the lines through the others, which most
// points clear by the first, cheap rejection of PointInsideSegment.
inline bool IsClearlyPlainTriangleInsertion(const bsm_pos& p, const bsm_pos& a, const bsm_pos& b, const bsm_pos& c,
                                            double lineLimit)
{
    if (a.z() != p.z() || b.z() != p.z() || c.z() != p.z())
        return false;
    // std::fmax, inlined (the library call costs as much as the rest).
    auto larger = [](double u, double w) { return u < w || std::isnan(u) ? w : u; };
    const double nodeLimit = larger(bsm::MinDSqr, bsm::ManufTolSqr);
    const double edgeLimit = larger(bsm::MinDSqr, 2.0 * bsm::ManufTolSqr);
    const bsm_pos* nodes[3] = {&a, &b, &c};
    for (int i = 0; i < 3; ++i) {
        const bsm_pos& n = *nodes[i];
        const bsm_pos& m = *nodes[kNext[i]];
        if ((n - p).LengthSquared() < nodeLimit || (m - n).LengthSquared() < edgeLimit)
            return false;
        // The cross product of the edge n->m with n->p, as PointInTriangle
        // takes it, is positive: p lies on the inner side of the edge.
        const double ex = m.x() - n.x(), ey = m.y() - n.y();
        const double fx = p.x() - n.x(), fy = p.y() - n.y();
        const double t1 = ex * fy, t2 = ey * fx;
        const double cross = t1 - t2;
        if (!(cross > 0.0))
            return false;
        // Clearly off the edge's line, and the other two nodes clearly off
        // the line from this node to p. The first two are IsClearOfLine of
        // (n, m, p) and of (n, p, m): the same two products, so the same
        // cross product, against the length of n->m and of n->p.
        const double clear = cross - 1e-15 * (std::fabs(t1) + std::fabs(t2));
        if (!(clear > 0.0) || !(clear * clear > lineLimit * (ex * ex + ey * ey)) ||
            !(clear * clear > lineLimit * (fx * fx + fy * fy)) || !IsClearOfLine(n, p, *nodes[kPrev[i]], lineLimit))
            return false;
    }
    // The doubled area squared, as PointInTriangle takes it, is not below
    // its limit.
    const double ux = b.x() - a.x(), uy = b.y() - a.y(), vx = c.x() - a.x(), vy = c.y() - a.y();
    const double nz = ux * vy - uy * vx;
    return nz > 0.0 && nz * nz >= bsm::MinDSqr * bsm::MinDSqr;
}
// IsPlainEdgeInsertion(p, a, b, c, d) for the common case, inlined: true only
// where that test is sure to pass, false where it has to decide. p splits
// the edge a-b of the triangles a b c and b a d; what is left of the test is
// the distances to the nodes, the lengths of the edges, p's test against
// the other four edges and the test of each node of either triangle against
// the lines from the other nodes to p, which the two cheap rejections of
// PointInsideSegment above settle for most points, and p's own test on a-b.
inline bool IsClearlyPlainEdgeInsertion(const bsm_pos& p, const bsm_pos& a, const bsm_pos& b, const bsm_pos& c,
                                        const bsm_pos& d, double lineLimit)
{
    // std::fmax, inlined.
    auto larger = [](double u, double w) { return u < w || std::isnan(u) ? w : u; };
    const double nodeLimit = larger(bsm::MinDSqr, bsm::ManufTolSqr);
    const double edgeLimit = 2.0 * bsm::ManufTolSqr;
    const bsm_pos* nodes[4] = {&a, &b, &c, &d};
    for (const bsm_pos* n : nodes)
        if (!((*n - p).LengthSquared() >= nodeLimit))
            return false;
    const bsm_pos* ends[5][2] = {{&a, &b}, {&b, &c}, {&c, &a}, {&a, &d}, {&d, &b}};
    for (const auto& end : ends)
        if (!((*end[1] - *end[0]).LengthSquared() >= edgeLimit))
            return false;
    for (int k = 1; k < 5; ++k)
        if (!IsClearlyOutsideSegment(*ends[k][0], *ends[k][1], p, lineLimit))
            return false;
    // No node of a triangle lies inside the segment from another of its
    // nodes to p.
    const bsm_pos* triangles[2][3] = {{&a, &b, &c}, {&b, &a, &d}};
    for (const auto& t : triangles)
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                if (i != j && !IsClearlyOutsideSegment(*t[i], p, *t[j], lineLimit))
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
    : m_points(vertices.begin(), vertices.end()), m_triangles(triangles.begin(), triangles.end()), m_stack(64)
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
    int32_t(&across)[3] = m_triangles[static_cast<size_t>(t)].across;
    const int k = EdgeBack(across, from);
    if (k < 3)
        across[k] = to;
}

int32_t PlanarDelaunay::Locate(const bsm_pos& p, int (&sides)[3], int32_t start) const
{
    if (m_triangles.empty())
        return -1;
    // A walk that tries the edges from a random first one does not cycle; the
    // limit only guards against a triangulation damaged by undecided tests.
    // Each step takes the signs of the edges and then the first edge, from
    // the random one on, that p lies clearly outside of: the same edge a test
    // of one edge after the other would take, without a branch on each sign.
    // The edge back to the triangle the walk came from is not tested: its
    // sign is the exact negation of the one that made the walk cross it (the
    // same two products, subtracted the other way), so p lies clearly on its
    // inner side.
    const size_t limit = 64 + 4 * m_triangles.size();
    int32_t t = start;
    const Triangle* tri = &m_triangles[static_cast<size_t>(t)];
    auto edgeSign = [&](int k) {
        return Orient2dSign(m_points[static_cast<size_t>(tri->node[k])],
                            m_points[static_cast<size_t>(tri->node[kNext[k]])], p);
    };
    auto allSigns = [&]() {
        for (int k = 0; k < 3; ++k)
            sides[k] = edgeSign(k);
        return static_cast<unsigned>(sides[0] < 0) | static_cast<unsigned>(sides[1] < 0) << 1 |
               static_cast<unsigned>(sides[2] < 0) << 2;
    };
    m_rng = m_rng * 1664525u + 1013904223u;
    int i = kFirstSet.edge[(m_rng >> 16) % 3][allSigns()];
    // The edge back and the signs of the other two, from the last step.
    int back = 3, s1 = 0, s2 = 0;
    for (size_t step = 1; i < 3; ++step) {
        const int32_t next = tri->across[i];
        if (next < 0 || step >= limit)
            return -1;
        const int32_t previous = t;
        t = next;
        tri = &m_triangles[static_cast<size_t>(t)];
        m_rng = m_rng * 1664525u + 1013904223u;
        const unsigned first = (m_rng >> 16) % 3;
        back = EdgeBack(tri->across, previous);
        if (back == 3) {
            // Links that do not lead back: all three are tested.
            i = kFirstSet.edge[first][allSigns()];
            continue;
        }
        const int e1 = kNext[back], e2 = kPrev[back];
        s1 = edgeSign(e1);
        s2 = edgeSign(e2);
        i = kFirstSet.edge[first][static_cast<unsigned>(s1 < 0) << e1 | static_cast<unsigned>(s2 < 0) << e2];
    }
    // Insert checks all three signs (p may lie on an edge).
    if (back < 3) {
        sides[back] = 1;
        sides[kNext[back]] = s1;
        sides[kPrev[back]] = s2;
    }
    return t;
}

int32_t PlanarDelaunay::Insert(const bsm_pos& p, bool allowSlivers, int32_t* near)
{
    int sides[3];
    const bool fromNear = near && *near >= 0 && static_cast<size_t>(*near) < m_triangles.size();
    const int32_t t = Locate(p, sides, fromNear ? *near : m_last);
    if (t < 0)
        return -1;
    // Where a later try for this point starts, should it be refused.
    if (near)
        *near = t;
    const Triangle old = m_triangles[static_cast<size_t>(t)];
    const bsm_pos& a = m_points[static_cast<size_t>(old.node[0])];
    const bsm_pos& b = m_points[static_cast<size_t>(old.node[1])];
    const bsm_pos& c = m_points[static_cast<size_t>(old.node[2])];
    // The signs of all three edges: p lies strictly inside, or on one edge,
    // which it then splits.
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
    if (!IsClearlyPlainTriangleInsertion(p, a, b, c, 4.0 * bsm::MinDSqr) && !IsPlainTriangleInsertion(p, a, b, c) &&
        !(allowSlivers && IsClearOfNodes(p, a, b, c)))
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
    m_stack[0] = {t, 0};
    m_stack[1] = {t1, 0};
    m_stack[2] = {t2, 0};
    m_allowSlivers = allowSlivers;
    Legalize(v, 3);
    m_allowSlivers = false;
    m_last = t;
    return v;
}

bool PlanarDelaunay::StarOf(int32_t v, std::vector<int32_t>& star) const
{
    star.clear();
    if (m_last < 0 || static_cast<size_t>(m_last) >= m_triangles.size())
        return false;
    const int32_t start = m_last;
    auto corner = [this, v](int32_t t) {
        const Triangle& tri = m_triangles[static_cast<size_t>(t)];
        return tri.node[0] == v ? 0 : (tri.node[1] == v ? 1 : (tri.node[2] == v ? 2 : 3));
    };
    if (corner(start) == 3)
        return false;
    // Counter-clockwise round v over the edges that leave it, then, should
    // that stop at the start polygon's boundary, clockwise from the start
    // over the edges that end at it. Any link that leaves v's triangles, or
    // a round longer than the triangles, gives up.
    star.push_back(start);
    for (int round = 0; round < 2; ++round) {
        int32_t t = start;
        for (;;) {
            const int c = corner(t);
            const int32_t next = m_triangles[static_cast<size_t>(t)].across[round == 0 ? c : kPrev[c]];
            if (next < 0)
                break;
            if (next == start)
                return round == 0;
            if (corner(next) == 3 || star.size() > m_triangles.size())
                return false;
            star.push_back(next);
            t = next;
        }
    }
    return true;
}

std::vector<int32_t> PlanarDelaunay::TrianglesToScanFor(int32_t v) const
{
    // The triangles at v, found round v from the triangle of the last
    // insertion when it holds v, else all triangles.
    std::vector<int32_t> star;
    if (!StarOf(v, star)) {
        star.clear();
        for (size_t t = 0; t < m_triangles.size(); ++t)
            star.push_back(static_cast<int32_t>(t));
    }
    return star;
}

bool PlanarDelaunay::IsDelaunayAround(int32_t v) const
{
    for (int32_t i : TrianglesToScanFor(v)) {
        const Triangle& t = m_triangles[static_cast<size_t>(i)];
        for (int k = 0; k < 3; ++k) {
            if (t.across[k] < 0 || t.node[kPrev[k]] != v)
                continue;
            const Triangle& o = m_triangles[static_cast<size_t>(t.across[k])];
            const int32_t far = o.node[0] + o.node[1] + o.node[2] - t.node[k] - t.node[kNext[k]];
            if (InCircleSign(m_points[static_cast<size_t>(t.node[0])], m_points[static_cast<size_t>(t.node[1])],
                             m_points[static_cast<size_t>(t.node[2])], m_points[static_cast<size_t>(far)]) > 0)
                return false;
        }
    }
    return true;
}

bool PlanarDelaunay::IsFreeOfSliversAround(int32_t v) const
{
    for (int32_t i : TrianglesToScanFor(v)) {
        const Triangle& t = m_triangles[static_cast<size_t>(i)];
        if (t.node[0] != v && t.node[1] != v && t.node[2] != v)
            continue;
        for (int k = 0; k < 3; ++k)
            if (PointInsideSegment(m_points[static_cast<size_t>(t.node[kNext[k]])],
                                   m_points[static_cast<size_t>(t.node[kPrev[k]])],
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
    if (!IsClearlyPlainEdgeInsertion(p, a, b, c, d, 4.0 * bsm::MinDSqr) && !IsPlainEdgeInsertion(p, a, b, c, d))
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
    m_stack[0] = {t, 2};
    m_stack[1] = {t2, 1};
    m_stack[2] = {u, 1};
    m_stack[3] = {u2, 2};
    Legalize(v, 4);
    m_last = t;
    return v;
}

void PlanarDelaunay::Legalize(int32_t v, size_t count)
{
    const double limit = 4.0 * bsm::MinDSqr;
    const bool allowSlivers = m_allowSlivers;
    std::pair<int32_t, int32_t>* stack = m_stack.data();
    // No triangle or point is added here: the arrays stay where they are.
    Triangle* const triangles = m_triangles.data();
    const bsm_pos* const points = m_points.data();
    const bsm_pos& pp = points[static_cast<size_t>(v)];
    while (count > 0) {
        const auto [t, e] = stack[--count];
        Triangle& tri = triangles[static_cast<size_t>(t)];
        const int32_t u = tri.across[e];
        if (u < 0 || tri.node[kPrev[e]] != v)
            continue;
        Triangle& other = triangles[static_cast<size_t>(u)];
        const int j = EdgeBack(other.across, t);
        if (j == 3)
            continue;
        const int32_t na = tri.node[e], nb = tri.node[kNext[e]], np = v;
        const int32_t nq = other.node[kPrev[j]];
        const bsm_pos& pa = points[static_cast<size_t>(na)];
        const bsm_pos& pb = points[static_cast<size_t>(nb)];
        const bsm_pos& pq = points[static_cast<size_t>(nq)];
        if (InCircleSign(pa, pb, pp, pq) <= 0)
            continue;
        // The mesh's swap test refuses a swap with a point within MinD of
        // either diagonal; so does this one.
        if (!allowSlivers && (InsideSegment(pa, pb, pp, limit) || InsideSegment(pa, pb, pq, limit) ||
                              InsideSegment(pp, pq, pa, limit) || InsideSegment(pp, pq, pb, limit)))
            continue;
        const int32_t ta = tri.across[kPrev[e]], tb = tri.across[kNext[e]];
        const int32_t ua = other.across[kNext[j]], ub = other.across[kPrev[j]];
        // The quad a q b p is counter-clockwise; the new diagonal joins p and q.
        tri = {{np, na, nq}, {ta, ua, u}};
        other = {{nq, nb, np}, {ub, tb, t}};
        Relink(ua, u, t);
        Relink(tb, t, u);
        if (count + 2 > m_stack.size()) {
            m_stack.resize(2 * m_stack.size());
            stack = m_stack.data();
        }
        stack[count++] = {t, 1};
        stack[count++] = {u, 0};
    }
}

} // namespace bsm
