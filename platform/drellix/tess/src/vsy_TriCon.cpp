#include "drellix/vsy_TriCon.h"

#include <algorithm>
#include <cstdint>

namespace {

unsigned long long TriConEdgeKey(int a, int b)
{
    const uint32_t lo = uint32_t(std::min(a, b)), hi = uint32_t(std::max(a, b));
    return (static_cast<unsigned long long>(lo) << 32) | hi;
}

// Whether (a, b, c) is a rotation of the triangle's corners (same winding).
bool TriConSameWinding(const int* t, int a, int b, int c)
{
    for (int r = 0; r < 3; ++r)
        if (t[r] == a && t[(r + 1) % 3] == b && t[(r + 2) % 3] == c)
            return true;
    return false;
}

} // namespace

void vsy_TriCon::Def(int corners)
{
    m_cornerCount = 0;
    if (m_corners.size() < size_t(std::max(corners, 0)))
        m_corners.resize(size_t(corners));
    m_strips.clear();
}

void vsy_TriCon::GrowCorners()
{
    m_corners.resize(std::max<size_t>(2 * m_corners.size(), m_cornerCount + 3));
}

bool vsy_TriCon::Continues(int start, int rotation) const
{
    // The walk's second triangle holds the directed edge t[r + 2] -> t[r + 1]
    // (r the rotation); the start itself cannot, having no two equal corners.
    const int* t = &m_corners[size_t(3 * start)];
    const int from = t[(rotation + 2) % 3] - m_lowestId, to = t[(rotation + 1) % 3];
    const int end = m_bucketStart[size_t(from) + 1];
    for (int i = m_bucketStart[size_t(from)]; i < end; ++i) {
        const DirectedEdge& d = m_bucket[size_t(i)];
        if (d.to == to && m_stamp[size_t(d.triangle)] != kUsedStamp)
            return true;
    }
    return false;
}

int vsy_TriCon::Extend(int start, int rotation, std::vector<int>* points, std::vector<int>* triangles, int limit)
{
    ++m_stampValue;
    // A look-ahead marks what it reaches for itself; the full walk claims
    // its triangles for good as it goes (both are at least the walk's number).
    const int mark = points ? kUsedStamp : m_stampValue;
    const int* t = &m_corners[size_t(3 * start)];
    int p = t[rotation % 3], q = t[(rotation + 1) % 3];
    const int r0 = t[(rotation + 2) % 3];
    if (points)
        points->insert(points->end(), {p, q, r0}), triangles->insert(triangles->end(), {0, 0, start + 1});
    m_stamp[size_t(start)] = mark;
    int length = 3;
    p = q;
    q = r0;
    for (int k = 1;; ++k) {
        if (length == limit)
            return length;
        // Triangle k of the strip is (p, q, r) for even k, (q, p, r) for odd k.
        int next = -1, r = 0;
        // Whether the candidate continues the strip (then next and r are set).
        auto take = [&](int cand) {
            if (m_stamp[size_t(cand)] >= m_stampValue)
                return false;
            const int* c = &m_corners[size_t(3 * cand)];
            if (c[0] == c[1] || c[1] == c[2] || c[0] == c[2])
                return false;
            const int third = c[0] != p && c[0] != q ? c[0] : c[1] != p && c[1] != q ? c[1] : c[2];
            const bool ok = k % 2 == 0 ? TriConSameWinding(c, p, q, third) : TriConSameWinding(c, q, p, third);
            if (ok) {
                next = cand;
                r = third;
            }
            return ok;
        };
        if (m_dense) {
            // Triangle k continues with the directed edge p->q (even k) or q->p.
            const int from = (k % 2 == 0 ? p : q) - m_lowestId, to = k % 2 == 0 ? q : p;
            const int end = m_bucketStart[size_t(from) + 1];
            for (int i = m_bucketStart[size_t(from)]; i < end; ++i) {
                const DirectedEdge& d = m_bucket[size_t(i)];
                if (d.to == to && m_stamp[size_t(d.triangle)] < m_stampValue) {
                    next = d.triangle;
                    r = d.third;
                    break;
                }
            }
        } else {
            const unsigned long long key = TriConEdgeKey(p, q);
            auto it = std::lower_bound(m_edges.begin(), m_edges.end(), std::make_pair(key, -1));
            for (; it != m_edges.end() && it->first == key; ++it)
                if (take(it->second))
                    break;
        }
        if (next < 0)
            return length;
        m_stamp[size_t(next)] = mark;
        if (points)
            points->push_back(r), triangles->push_back(next + 1);
        ++length;
        p = q;
        q = r;
    }
}

int vsy_TriCon::WalkDense(int start, int rotation, size_t first)
{
    const int* t = &m_corners[size_t(3 * start)];
    int p = t[rotation % 3], q = t[(rotation + 1) % 3];
    const int r0 = t[(rotation + 2) % 3];
    int* points = m_stripPoints.data() + first;
    int* triangles = m_stripTriangles.data() + first;
    points[0] = p, points[1] = q, points[2] = r0;
    triangles[0] = 0, triangles[1] = 0, triangles[2] = start + 1;
    int* stamp = m_stamp.data();
    const int* bucketStart = m_bucketStart.data() - m_lowestId;
    const DirectedEdge* bucket = m_bucket.data();
    stamp[start] = kUsedStamp;
    int length = 3;
    p = q;
    q = r0;
    // Only full walks run on the buckets, so a triangle's stamp is 0 until
    // a strip claims it. Triangle k of the strip continues with the
    // directed edge p->q for even k, q->p for odd k.
    for (bool odd = true;; odd = !odd) {
        const int from = odd ? q : p, to = odd ? p : q;
        const DirectedEdge* d = bucket + bucketStart[from];
        const DirectedEdge* const end = bucket + bucketStart[from + 1];
        while (d != end && (d->to != to || stamp[d->triangle] == kUsedStamp))
            ++d;
        if (d == end)
            break;
        stamp[d->triangle] = kUsedStamp;
        points[length] = d->third;
        triangles[length] = d->triangle + 1;
        ++length;
        p = q;
        q = d->third;
    }
    return length;
}

void vsy_TriCon::Process(int* strips, int* maxPoints)
{
    long long lowest = 0, highest = -1;
    if (m_cornerCount > 0) {
        const auto [lo, hi] = std::minmax_element(m_corners.begin(), m_corners.begin() + ptrdiff_t(m_cornerCount));
        lowest = *lo;
        highest = *hi;
    }
    ProcessRange(strips, maxPoints, lowest, highest);
}

void vsy_TriCon::Process(int* strips, int* maxPoints, int lowestId, int highestId)
{
    if (m_cornerCount == 0)
        ProcessRange(strips, maxPoints, 0, -1);
    else
        ProcessRange(strips, maxPoints, lowestId, highestId);
}

void vsy_TriCon::ProcessRange(int* strips, int* maxPoints, long long lowest, long long highest)
{
    const int n = int(m_cornerCount / 3);
    auto degenerate = [](const int* c) { return c[0] == c[1] || c[1] == c[2] || c[0] == c[2]; };
    m_edges.clear();
    m_bucketStart.clear();
    // A degenerate triangle makes a strip of its own and joins no bucket.
    m_dense = highest - lowest < 4LL * n + 64;
    if (m_dense) {
        m_lowestId = int(lowest);
        m_bucketStart.assign(size_t(highest - lowest) + 2, 0);
        int degenerates = 0;
        for (int t = 0; t < n; ++t) {
            const int* c = &m_corners[size_t(3 * t)];
            if (degenerate(c)) {
                ++degenerates;
                continue;
            }
            for (int e = 0; e < 3; ++e)
                ++m_bucketStart[size_t(c[e] - m_lowestId) + 1];
        }
        for (size_t i = 1; i < m_bucketStart.size(); ++i)
            m_bucketStart[i] += m_bucketStart[i - 1];
        // Every entry up to the count is written below; entries past it
        // (left from earlier triangles) are never read.
        if (m_bucket.size() < size_t(m_bucketStart.back()))
            m_bucket.resize(size_t(m_bucketStart.back()));
        m_fill.assign(m_bucketStart.begin(), m_bucketStart.end() - 1);
        std::vector<int>& fill = m_fill;
        for (int t = 0; t < n; ++t) {
            const int* c = &m_corners[size_t(3 * t)];
            if (degenerates == 0 || !degenerate(c)) {
                m_bucket[size_t(fill[size_t(c[0] - m_lowestId)]++)] = {c[1], t, c[2]};
                m_bucket[size_t(fill[size_t(c[1] - m_lowestId)]++)] = {c[2], t, c[0]};
                m_bucket[size_t(fill[size_t(c[2] - m_lowestId)]++)] = {c[0], t, c[1]};
            }
        }
    } else {
        m_edges.reserve(size_t(3 * n));
        for (int t = 0; t < n; ++t) {
            const int* c = &m_corners[size_t(3 * t)];
            if (!degenerate(c))
                for (int e = 0; e < 3; ++e)
                    m_edges.emplace_back(TriConEdgeKey(c[e], c[(e + 1) % 3]), t);
        }
        std::sort(m_edges.begin(), m_edges.end());
    }
    m_stamp.assign(size_t(n), 0);
    m_stampValue = 0;
    m_strips.clear();
    // With the buckets the walks write into room for every strip's points
    // (a strip of k triangles has k + 2 points), kept from one call to the
    // next (the strips' ranges tell what was written); otherwise they are
    // appended.
    size_t written = 0;
    if (m_dense) {
        if (m_stripPoints.size() < size_t(3 * n)) {
            m_stripPoints.resize(size_t(3 * n));
            m_stripTriangles.resize(size_t(3 * n));
        }
    } else {
        m_stripPoints.clear();
        m_stripTriangles.clear();
    }
    int most = 0;
    for (int t = 0; t < n; ++t) {
        if (m_stamp[size_t(t)] == kUsedStamp)
            continue;
        // The start whose walk runs longest, looking kLookAhead points
        // ahead (the first of equal ones), then that walk in full.
        constexpr int kLookAhead = 4;
        int best = 0, bestLength = 0;
        if (m_dense) {
            // Four points ahead is one triangle on: the first rotation that
            // has one.
            for (int rotation = 0; rotation < 3; ++rotation)
                if (Continues(t, rotation)) {
                    best = rotation;
                    break;
                }
        } else {
            for (int rotation = 0; rotation < 3 && bestLength < kLookAhead; ++rotation) {
                const int length = Extend(t, rotation, nullptr, nullptr, kLookAhead);
                if (length > bestLength)
                    best = rotation, bestLength = length;
            }
        }
        int first = 0, count = 0;
        if (m_dense) {
            first = int(written);
            count = WalkDense(t, best, written);
            written += size_t(count);
        } else {
            first = int(m_stripPoints.size());
            Extend(t, best, &m_stripPoints, &m_stripTriangles, 0);
            count = int(m_stripPoints.size()) - first;
        }
        m_strips.push_back({first, count});
        most = std::max(most, count);
    }
    *strips = int(m_strips.size());
    *maxPoints = most;
}

void vsy_TriCon::Strip(int k, int* count, int* triangles, int* points) const
{
    if (k < 1 || k > int(m_strips.size())) {
        *count = 0;
        return;
    }
    const StripRange& s = m_strips[size_t(k - 1)];
    *count = s.count;
    std::copy_n(m_stripTriangles.begin() + s.first, s.count, triangles);
    std::copy_n(m_stripPoints.begin() + s.first, s.count, points);
}

const int* vsy_TriCon::StripPoints(int k, int* count) const
{
    if (k < 1 || k > int(m_strips.size())) {
        *count = 0;
        return nullptr;
    }
    const StripRange& s = m_strips[size_t(k - 1)];
    *count = s.count;
    return m_stripPoints.data() + s.first;
}

vsy_TriCon* vsy_TriConBegin()
{
    return new vsy_TriCon();
}

void vsy_TriConEnd(vsy_TriCon* tricon)
{
    delete tricon;
}
