#pragma once
// CSecondOrderTriangle3D: a triangle with curved edges, given by its three
// corners and one mid-point per edge. Edge k is the edge opposite corner k: it
// joins corners (k + 1) mod 3 and (k + 2) mod 3. Until edge mid-points are set,
// each edge's mid-point is the middle of its straight chord.
#include "halvane/Geometry3D.h"

class CSecondOrderTriangle3D {
public:
    CSecondOrderTriangle3D(const CPos3D& c0, const CPos3D& c1, const CPos3D& c2) : m_corner{c0, c1, c2}
    {
        for (int k = 0; k < 3; ++k)
            m_mid[k] = ChordMidPoint(k);
    }

    void SetEdgeMidPoints(const CPos3D& m0, const CPos3D& m1, const CPos3D& m2)
    {
        m_mid[0] = m0;
        m_mid[1] = m1;
        m_mid[2] = m2;
    }

    const CPos3D& Corner(int k) const { return m_corner[k]; }
    const CPos3D& EdgeMidPoint(int k) const { return m_mid[k]; }
    CPos3D ChordMidPoint(int k) const
    {
        const CPos3D& a = m_corner[(k + 1) % 3];
        const CPos3D& b = m_corner[(k + 2) % 3];
        return CPos3D((a.x() + b.x()) * 0.5, (a.y() + b.y()) * 0.5, (a.z() + b.z()) * 0.5);
    }
    // From the middle of edge k's chord to the edge's mid-point.
    CVec3D MidPointDelta(int k) const { return m_mid[k] - ChordMidPoint(k); }

private:
    CPos3D m_corner[3];
    CPos3D m_mid[3];
};
