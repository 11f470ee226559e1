#pragma once
// How the stitcher's collection of vertices in body triangles tells, before
// any search, that a vertex lies clear of a body triangle and of its model
// triangle: beyond the box of the corners by more than any test reaches, or
// clearly away by finer measures. Each test of the collection needs the
// vertex within the squared reach of a side, or of the plane with its foot
// inside the triangle (give or take the in-triangle test's slack).
#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

#include "bsmmesh/bsm_point.h"
#include "bsmmesh/bsm_tolerance.h"
#include "halvane/Geometry3D.h"

namespace stitch {

// A triangle seen from a vertex near it, for telling that the vertex lies
// clearly away from it: farther from its plane than the reach, or beyond one
// of its sides by more than the reach and outside by the in-triangle test's
// own measure (with margins over both). Such a vertex is on none of its
// sides within the reach, and its foot on the plane is not inside it.
// A triangle with a side or an area the in-triangle test refuses (or
// coordinates that are not finite) cannot tell.
class TriangleReach {
public:
    TriangleReach(const bsm_pos& a, const bsm_pos& b, const bsm_pos& c, double reachSqr)
        : mP{a, b, c}, mReach(std::sqrt(reachSqr) * (1.0 + 1e-6))
    {
        mN = (b - a).Cross(c - a);
        mArea2 = mN.Dot(mN);
        mNLength = std::sqrt(mArea2);
        const double m2 = bsm::MinDSqr * 1.01;
        mUsable = std::isfinite(mArea2) && std::isfinite(mReach) && mArea2 > m2 * m2;
        for (int k = 0; k < 3; ++k) {
            mSide[k] = mP[(k + 1) % 3] - mP[k];
            const double l2 = mSide[k].Dot(mSide[k]);
            mLength[k] = std::sqrt(l2);
            mUsable = mUsable && l2 > m2;
        }
    }
    bool ClearlyAway(const bsm_pos& x) const
    {
        if (!mUsable)
            return false;
        double size = std::fabs(x.x()) + std::fabs(x.y()) + std::fabs(x.z());
        for (const bsm_pos& p : mP)
            size += std::fabs(p.x()) + std::fabs(p.y()) + std::fabs(p.z());
        const double reach = mReach + 1e-12 * size;
        if (std::fabs(mN.Dot(x - mP[0])) / mNLength > reach)
            return true;
        for (int k = 0; k < 3; ++k) {
            const double dot = mN.Dot(mSide[k].Cross(x - mP[k])) / mArea2;
            if (dot < -1e-9 && dot * mNLength / mLength[k] < -reach)
                return true;
        }
        return false;
    }

private:
    bsm_pos mP[3];
    bsm_vec mN, mSide[3];
    double mArea2 = 0.0, mNLength = 0.0, mLength[3] = {0, 0, 0}, mReach = 0.0;
    bool mUsable = false;
};

// The box of a triangle's corners, for telling that a vertex lies beyond it
// by more than the triangle's tests reach: within the squared reach of a side
// (a vertex on an edge) or of the plane with its foot inside the triangle,
// where the in-triangle test lets a foot lie outside a side by up to its zero
// tolerance times the altitude on that side. The margin is twice the reach,
// twice that slack over the box's extent and a billionth of the extent and
// of the coordinates. Coordinates that are not finite are never beyond.
class CornerBox {
public:
    CornerBox(const bsm_pos& a, const bsm_pos& b, const bsm_pos& c, double reachSqr)
    {
        double extent = 0.0, magnitude = 0.0;
        for (int k = 0; k < 3; ++k) {
            mLo[k] = std::min({a[k], b[k], c[k]});
            mHi[k] = std::max({a[k], b[k], c[k]});
            extent += mHi[k] - mLo[k];
            magnitude = std::max({magnitude, std::fabs(mLo[k]), std::fabs(mHi[k])});
        }
        const double margin = 2.0 * std::sqrt(std::max(reachSqr, 0.0)) + (2.0 * bsm::zerotol + 1e-9) * extent +
                              1e-9 * magnitude;
        mUsable = std::isfinite(margin);
        for (int k = 0; k < 3; ++k) {
            mLo[k] -= margin;
            mHi[k] += margin;
        }
    }
    bool Beyond(const bsm_pos& x) const
    {
        if (!mUsable)
            return false;
        for (int k = 0; k < 3; ++k)
            if (x[k] < mLo[k] || x[k] > mHi[k])
                return true;
        return false;
    }

private:
    double mLo[3], mHi[3];
    bool mUsable = false;
};

// A triangle's corner box and, made when first needed, its finer measures:
// a vertex is clear of the triangle when it lies beyond the box (by more than
// boxReachSqr allows) or clearly away by the finer measures (reachSqr).
class TriangleClearance {
public:
    TriangleClearance(const bsm_pos& a, const bsm_pos& b, const bsm_pos& c, double boxReachSqr, double reachSqr)
        : mBox(a, b, c, boxReachSqr), mCorners{&a, &b, &c}, mReachSqr(reachSqr)
    {
    }
    bool Clear(const bsm_pos& x)
    {
        if (mBox.Beyond(x))
            return true;
        if (!mReach)
            mReach.emplace(*mCorners[0], *mCorners[1], *mCorners[2], mReachSqr);
        return mReach->ClearlyAway(x);
    }

private:
    CornerBox mBox;
    const bsm_pos* mCorners[3];
    double mReachSqr;
    std::optional<TriangleReach> mReach;
};

// A body triangle (corners b) and its model triangle (corners g, in the same
// order): a vertex is clear of the pair when it is clear of the body triangle
// within bodyReachSqr and of the model triangle within modelReachSqr, the
// boxes of both taken with bodyReachSqr. When the model triangle's corners
// lie where the body triangle's do (bit for bit) and its reach is no larger,
// its measures are the body triangle's with a reach no larger (each only
// holds more points clear as the reach shrinks): a vertex clear of the body
// triangle is clear of it too, and it is not measured again.
class TrianglePairClearance {
public:
    template <class Corner>
    TrianglePairClearance(Corner* const b[3], Corner* const g[3], double bodyReachSqr, double modelReachSqr)
        : mBody(*b[0], *b[1], *b[2], bodyReachSqr, bodyReachSqr)
    {
        if (!(modelReachSqr <= bodyReachSqr) || !SamePlace(*b[0], *g[0]) || !SamePlace(*b[1], *g[1]) ||
            !SamePlace(*b[2], *g[2]))
            mModel.emplace(*g[0], *g[1], *g[2], bodyReachSqr, modelReachSqr);
    }
    bool Clear(const bsm_pos& x) { return mBody.Clear(x) && (!mModel || mModel->Clear(x)); }

private:
    static bool SamePlace(const bsm_pos& a, const bsm_pos& c)
    {
        const double x[3] = {a.x(), a.y(), a.z()}, y[3] = {c.x(), c.y(), c.z()};
        return std::memcmp(x, y, sizeof x) == 0;
    }

    TriangleClearance mBody;
    std::optional<TriangleClearance> mModel;
};

} // namespace stitch
