#pragma once
// TolerantPointIndex: values filed under points that each carry a tolerance
// of their own, looked up by a point: a look-up finds every value whose point
// coincides with the given one within factor x the largest of the index's
// tolerance, the stored point's and the looked-up point's tolerance.
//
// Tolerant coincidence is not transitive, so it cannot be the ordering of a
// sorted map (points a~b and b~c with a and c apart would break the map).
// The index instead keeps its entries sorted by x alone, an ordering that is
// a strict weak one, and checks the distance of the entries within the
// largest tolerance of the looked-up x. Values come back in insertion order.
// Points with a coordinate that is not finite are kept but never found.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "halvane/Geometry3D.h"

// True when the squared distance of the points is at most the tolerance squared.
inline bool ArePointsCoincident(const CPos3D& a, const CPos3D& b, double tolerance)
{
    const double dx = a.x() - b.x(), dy = a.y() - b.y(), dz = a.z() - b.z();
    return dx * dx + dy * dy + dz * dz <= tolerance * tolerance;
}

template <class T>
class TolerantPointIndex {
public:
    TolerantPointIndex(double tolerance, double factor) : m_tolerance(tolerance), m_factor(factor) {}

    void Insert(const CPos3D& point, double pointTolerance, T value)
    {
        const bool finite = std::isfinite(point.x()) && std::isfinite(point.y()) && std::isfinite(point.z());
        m_entries.push_back(Entry{point, pointTolerance, m_entries.size(), finite, std::move(value)});
        if (finite)
            m_maxPointTolerance = std::max(m_maxPointTolerance, pointTolerance);
        m_sorted = false;
    }

    // The values filed within tolerance of the point, in insertion order.
    std::vector<const T*> Find(const CPos3D& point, double pointTolerance) const
    {
        std::vector<const T*> found;
        if (!std::isfinite(point.x()) || !std::isfinite(point.y()) || !std::isfinite(point.z()))
            return found;
        Sort();
        const double reach = m_factor * std::max({m_tolerance, m_maxPointTolerance, pointTolerance});
        auto it = std::lower_bound(m_order.begin(), m_order.end(), point.x() - reach,
                                   [this](size_t i, double x) { return m_entries[i].point.x() < x; });
        std::vector<size_t> hits;
        for (; it != m_order.end() && m_entries[*it].point.x() <= point.x() + reach; ++it) {
            const Entry& e = m_entries[*it];
            const double t = m_factor * std::max({m_tolerance, e.tolerance, pointTolerance});
            if (ArePointsCoincident(e.point, point, t))
                hits.push_back(e.sequence);
        }
        std::sort(hits.begin(), hits.end());
        for (size_t i : hits)
            found.push_back(&m_entries[i].value);
        return found;
    }

    size_t size() const { return m_entries.size(); }
    bool empty() const { return m_entries.empty(); }

private:
    struct Entry {
        CPos3D point;
        double tolerance;
        size_t sequence;
        bool finite;
        T value;
    };

    void Sort() const
    {
        if (m_sorted)
            return;
        m_order.clear();
        for (const Entry& e : m_entries)
            if (e.finite)
                m_order.push_back(e.sequence);
        std::stable_sort(m_order.begin(), m_order.end(),
                         [this](size_t a, size_t b) { return m_entries[a].point.x() < m_entries[b].point.x(); });
        m_sorted = true;
    }

    double m_tolerance;
    double m_factor;
    double m_maxPointTolerance = 0.0;
    std::vector<Entry> m_entries;
    mutable std::vector<size_t> m_order;
    mutable bool m_sorted = true;
};
