#pragma once
// vsy_TriCon: turns triangles, given by three point identifiers each, into
// triangle strips. Every appended triangle lies in exactly one strip, with
// its winding kept: strip point i, i+1, i+2 form a triangle of the winding
// (i, i+1, i+2) for even i and (i+1, i, i+2) for odd i (as GL draws strips).
// Strips are numbered from 1.
#include <cstddef>
#include <vector>

class vsy_TriCon {
public:
    // Room for the given number of corner entries (three per triangle); it
    // also forgets earlier triangles.
    void Def(int corners);
    void Append(int a, int b, int c)
    {
        if (m_corners.size() - m_cornerCount < 3)
            GrowCorners();
        int* at = m_corners.data() + m_cornerCount;
        at[0] = a;
        at[1] = b;
        at[2] = c;
        m_cornerCount += 3;
    }
    void Append(const int corners[3]) { Append(corners[0], corners[1], corners[2]); }
    // Builds the strips: their number and the most points of one strip.
    void Process(int* strips, int* maxPoints);
    // The same strips, for a caller that knows every point identifier lies
    // in lowestId to highestId (so they need not be searched for).
    void Process(int* strips, int* maxPoints, int lowestId, int highestId);
    // Strip k (1 to the number of strips): its point count, for each point
    // the 1-based number of the appended triangle it completes (0 for the
    // first two points), and the point identifiers in strip order. Both
    // arrays must hold the most points of a strip; an unknown k gives 0.
    void Strip(int k, int* count, int* triangles, int* points) const;
    // Strip k's point identifiers in strip order, valid until the next
    // Def or Process, and their count; null and 0 for an unknown k.
    const int* StripPoints(int k, int* count) const;

private:
    struct StripRange {
        int first;
        int count;
    };
    // Walks a strip from a triangle's corner rotation; at most `limit`
    // points when it is above 0.
    int Extend(int start, int rotation, std::vector<int>* points, std::vector<int>* triangles, int limit);
    // With the buckets, the full walk from a triangle's corner rotation
    // (Extend's with points and no limit): it claims its triangles and
    // writes the strip's points and triangles from entry `first` of the
    // strips' arrays (which have room); its point count.
    int WalkDense(int start, int rotation, size_t first);
    void ProcessRange(int* strips, int* maxPoints, long long lowest, long long highest);
    // With the buckets: whether the walk from the triangle's corner rotation
    // goes on past its first triangle (a free triangle continues it).
    bool Continues(int start, int rotation) const;

    void GrowCorners();

    // The appended corners are the first m_cornerCount entries; the rest is
    // room kept from earlier triangles.
    std::vector<int> m_corners;
    size_t m_cornerCount = 0;
    std::vector<int> m_stripPoints;
    std::vector<int> m_stripTriangles;
    std::vector<StripRange> m_strips;
    // Per triangle: the walk that last reached it (walks are numbered from
    // 1 by m_stampValue), or kUsedStamp once it lies in a strip; so a
    // triangle is free for the current walk when its stamp is below the
    // walk's number.
    static constexpr int kUsedStamp = 0x7fffffff;
    std::vector<int> m_stamp;
    int m_stampValue = 0;
    std::vector<int> m_fill;
    // Edge (lower id, higher id) -> triangles with that edge, as a sorted
    // list of (key, triangle) pairs; or, when the point identifiers lie in a
    // range not much wider than the triangle count, the triangles' directed
    // edges in buckets by their first point (m_bucketStart indexed by the
    // id less m_lowestId), triangles ascending within a bucket: the same
    // candidates in the same order as the sorted list's that wind right.
    struct DirectedEdge {
        int to;
        int triangle;
        int third; // the triangle's corner off the edge
    };
    std::vector<std::pair<unsigned long long, int>> m_edges;
    bool m_dense = false;
    int m_lowestId = 0;
    std::vector<int> m_bucketStart;
    std::vector<DirectedEdge> m_bucket;
};

vsy_TriCon* vsy_TriConBegin();
void vsy_TriConEnd(vsy_TriCon* tricon);
