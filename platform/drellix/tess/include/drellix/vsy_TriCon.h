#pragma once
// vsy_TriCon: turns triangles, given by three point identifiers each, into
// triangle strips. Every appended triangle lies in exactly one strip, with
// its winding kept: strip point i, i+1, i+2 form a triangle of the winding
// (i, i+1, i+2) for even i and (i+1, i, i+2) for odd i (as GL draws strips).
// Strips are numbered from 1.
#include <vector>

class vsy_TriCon {
public:
    // Room for the given number of corner entries (three per triangle); it
    // also forgets earlier triangles.
    void Def(int corners);
    void Append(int a, int b, int c);
    void Append(const int corners[3]) { Append(corners[0], corners[1], corners[2]); }
    // Builds the strips: their number and the most points of one strip.
    void Process(int* strips, int* maxPoints);
    // Strip k (1 to the number of strips): its point count, for each point
    // the 1-based number of the appended triangle it completes (0 for the
    // first two points), and the point identifiers in strip order. Both
    // arrays must hold the most points of a strip; an unknown k gives 0.
    void Strip(int k, int* count, int* triangles, int* points) const;

private:
    struct StripRange {
        int first;
        int count;
    };
    int Extend(int start, int rotation, std::vector<int>* points, std::vector<int>* triangles);

    std::vector<int> m_corners;
    std::vector<int> m_stripPoints;
    std::vector<int> m_stripTriangles;
    std::vector<StripRange> m_strips;
    std::vector<char> m_used;
    std::vector<int> m_stamp;
    int m_stampValue = 0;
    // Edge (lower id, higher id) -> triangles with that edge, as a sorted
    // list of (key, triangle) pairs.
    std::vector<std::pair<unsigned long long, int>> m_edges;
};

vsy_TriCon* vsy_TriConBegin();
void vsy_TriConEnd(vsy_TriCon* tricon);
