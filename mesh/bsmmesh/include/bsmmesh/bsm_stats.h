#pragma once
// bsm_stats: the statistics table of a mesh (edge lengths, lengths of
// preserved and facet-boundary edges, triangle areas and smallest angles),
// recomputed lazily whenever the mesh's change counter moved.
#include <iosfwd>

class bsm_mesh;

class bsm_stats_row {
public:
    void Reset() { *this = bsm_stats_row(); }
    void Add(double x);
    bool Finish(double a, double b, bool above);
    bool CountMark(double x);
    bool Normalise();
    // Columns: 0 mean, 1 max, 2 min, 3 sd, 4 mark1, 5 mark2, 6 sum, 7 sum of
    // squares, 8 count, 9 threshold 1, 10 threshold 2.
    double Value(int column) const;

    double mean = 0, maximum = 0, minimum = 0, sd = 0, mark1 = 0, mark2 = 0, sum = 0, sumsq = 0;
    int count = 0;
    double threshold1 = 0, threshold2 = 0;
    bool above = false, ready = false, normalised = false;
};

class bsm_stats {
public:
    enum Row { kPEdgeLengths = 0, kEdgeLengths = 1, kTriArea = 2, kTriMinAngle = 3 };

    explicit bsm_stats(bsm_mesh* mesh) : m_mesh(mesh) {}

    // Brings the table up to date with the mesh; false when a row holds fewer
    // than two values.
    bool Compute();
    // The value at row and column, or -1.0 when the table cannot be computed.
    double GetValue(int row, int column);
    // Writes the table; false (nothing written) when it cannot be computed.
    bool Print(std::wostream& os);
    int ComputeCount() const { return m_computations; }

private:
    bool Fill();

    bsm_mesh* m_mesh;
    bsm_stats_row m_rows[4];
    int m_stamp = 0;
    bool m_computed = false;
    bool m_lastOk = false;
    bool m_haveResult = false;
    int m_computations = 0;
};
