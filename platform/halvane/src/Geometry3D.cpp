/*
 * Supplies the arithmetic behind 3x3 matrices, 4x4 transforms and axis-aligned boxes. Matrices are
 * indexed row first and act on column vectors, so in a product the right-hand factor is applied
 * first and a translation sits in the last column. Rotation, scaling and mirroring are built about
 * the coordinate origin, then wrapped in two translations that move their fixed point there and
 * back. Both inversions share one elimination routine, and a box is carried through a transform by
 * way of its corners.
 */
#include "halvane/Geometry3D.h"

#include <utility>

namespace {

// Gauss-Jordan elimination with partial pivoting on an n x n matrix stored
// row-major; `inv` receives the inverse. False when a pivot vanishes. Kept
// on purpose: without the row swaps a zero on the diagonal (a translation
// by (5, 7) then a quarter turn about Z) gives a wrong inverse.
template <int N>
bool InvertMatrix(const double (&a)[N][N], double (&inv)[N][N], double tolerance)
{
    double m[N][N];
    for (int r = 0; r < N; ++r)
        for (int c = 0; c < N; ++c) {
            m[r][c] = a[r][c];
            inv[r][c] = r == c ? 1.0 : 0.0;
        }
    double scale = 0;
    for (int r = 0; r < N; ++r)
        for (int c = 0; c < N; ++c)
            scale = std::max(scale, std::fabs(a[r][c]));
    if (scale == 0)
        return false;
    for (int col = 0; col < N; ++col) {
        int pivot = col;
        for (int r = col + 1; r < N; ++r)
            if (std::fabs(m[r][col]) > std::fabs(m[pivot][col]))
                pivot = r;
        // The limit is relative to the largest entry: with tolerance 1e-12 and a largest entry of
        // 1000, a pivot up to 1e-9 is refused. By then `inv` may be half worked, so callers pass a
        // temporary array.
        if (std::fabs(m[pivot][col]) <= tolerance * scale)
            return false;
        if (pivot != col) {
            for (int c = 0; c < N; ++c) {
                std::swap(m[pivot][c], m[col][c]);
                std::swap(inv[pivot][c], inv[col][c]);
            }
        }
        // Copied first, because the loop overwrites m[col][col] with 1 and later columns would be
        // divided by that instead.
        double p = m[col][col];
        for (int c = 0; c < N; ++c) {
            m[col][c] /= p;
            inv[col][c] /= p;
        }
        for (int r = 0; r < N; ++r) {
            if (r == col || m[r][col] == 0)
                continue;
            // Copied for the same reason as the pivot: the loop turns m[r][col] into 0 while the
            // factor is still needed.
            double f = m[r][col];
            for (int c = 0; c < N; ++c) {
                m[r][c] -= f * m[col][c];
                inv[r][c] -= f * inv[col][c];
            }
        }
    }
    return true;
}

} // namespace

void CMatrix3x3::SetIdentity()
{
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            m_m[r][c] = r == c ? 1.0 : 0.0;
}

CMatrix3x3 CMatrix3x3::operator*(const CMatrix3x3& o) const
{
    CMatrix3x3 r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            double s = 0;
            for (int k = 0; k < 3; ++k)
                s += m_m[i][k] * o.m_m[k][j];
            r.m_m[i][j] = s;
        }
    return r;
}

CVec3D CMatrix3x3::operator*(const CVec3D& v) const
{
    return {m_m[0][0] * v.x() + m_m[0][1] * v.y() + m_m[0][2] * v.z(),
            m_m[1][0] * v.x() + m_m[1][1] * v.y() + m_m[1][2] * v.z(),
            m_m[2][0] * v.x() + m_m[2][1] * v.y() + m_m[2][2] * v.z()};
}

CMatrix3x3 CMatrix3x3::Transposed() const
{
    CMatrix3x3 r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r.m_m[i][j] = m_m[j][i];
    return r;
}

double CMatrix3x3::Determinant() const
{
    return m_m[0][0] * (m_m[1][1] * m_m[2][2] - m_m[1][2] * m_m[2][1]) -
           m_m[0][1] * (m_m[1][0] * m_m[2][2] - m_m[1][2] * m_m[2][0]) +
           m_m[0][2] * (m_m[1][0] * m_m[2][1] - m_m[1][1] * m_m[2][0]);
}

// The matrix changes only on success; a singular one returns false and keeps its values.
bool CMatrix3x3::Invert(double singularTolerance)
{
    double inv[3][3];
    if (!InvertMatrix<3>(m_m, inv, singularTolerance))
        return false;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            m_m[r][c] = inv[r][c];
    return true;
}

void CTransf3D::SetIdentity()
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            m_m[r][c] = r == c ? 1.0 : 0.0;
}

CTransf3D CTransf3D::operator*(const CTransf3D& o) const
{
    CTransf3D r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            double s = 0;
            for (int k = 0; k < 4; ++k)
                s += m_m[i][k] * o.m_m[k][j];
            r.m_m[i][j] = s;
        }
    return r;
}

// Divides by w only if it is neither 1 nor 0. A last row of 0, 0, 0, 1 gives w = 1, so ordinary
// transforms skip the division; with w = 2 the coordinates are halved.
CPos3D CTransf3D::Transform(const CPos3D& p) const
{
    double v[3];
    for (int r = 0; r < 3; ++r)
        v[r] = m_m[r][0] * p.x() + m_m[r][1] * p.y() + m_m[r][2] * p.z() + m_m[r][3];
    double w = m_m[3][0] * p.x() + m_m[3][1] * p.y() + m_m[3][2] * p.z() + m_m[3][3];
    if (w != 1.0 && w != 0.0)
        return {v[0] / w, v[1] / w, v[2] / w};
    return {v[0], v[1], v[2]};
}

// Leaves out the last column, so a direction is turned and scaled but not moved.
CVec3D CTransf3D::TransformVector(const CVec3D& p) const
{
    return {m_m[0][0] * p.x() + m_m[0][1] * p.y() + m_m[0][2] * p.z(),
            m_m[1][0] * p.x() + m_m[1][1] * p.y() + m_m[1][2] * p.z(),
            m_m[2][0] * p.x() + m_m[2][1] * p.y() + m_m[2][2] * p.z()};
}

bool CTransf3D::Invert()
{
    double inv[4][4];
    // The tiny tolerance refuses little more than a zero pivot, so strongly reduced but invertible
    // scales still pass.
    if (!InvertMatrix<4>(m_m, inv, 1e-300))
        return false;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            m_m[r][c] = inv[r][c];
    return true;
}

// If inversion fails, the result is an unchanged copy of this transform, so only `ok` tells the
// two cases apart.
CTransf3D CTransf3D::Inverse(bool* ok) const
{
    CTransf3D r(*this);
    bool good = r.Invert();
    if (ok)
        *ok = good;
    return r;
}

bool CTransf3D::IsIdentity(double tol) const
{
    return IsEqual(CTransf3D(), tol);
}

// The tolerance is absolute and the same for all 16 entries, rotation terms and translation
// distances alike.
bool CTransf3D::IsEqual(const CTransf3D& o, double tol) const
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (std::fabs(m_m[r][c] - o.m_m[r][c]) > tol)
                return false;
    return true;
}

CTransf3D CTransf3D::translate_transf(const CVec3D& v)
{
    CTransf3D t;
    t.m_m[0][3] = v.x();
    t.m_m[1][3] = v.y();
    t.m_m[2][3] = v.z();
    return t;
}

// The angle is in radians and the entries require an axis of length 1. A quarter turn about Z has
// c = 0 and s = 1, which takes (1, 0, 0) to (0, 1, 0): counter-clockwise seen from the axis tip.
CTransf3D CTransf3D::rotate_transf(double angle, const CVec3D& axisIn, const CPos3D& origin)
{
    CUnitVector3D a(axisIn);
    double c = std::cos(angle), s = std::sin(angle), t = 1 - c;
    double x = a.x(), y = a.y(), z = a.z();
    CTransf3D r;
    r.m_m[0][0] = t * x * x + c;
    r.m_m[0][1] = t * x * y - s * z;
    r.m_m[0][2] = t * x * z + s * y;
    r.m_m[1][0] = t * x * y + s * z;
    r.m_m[1][1] = t * y * y + c;
    r.m_m[1][2] = t * y * z - s * x;
    r.m_m[2][0] = t * x * z - s * y;
    r.m_m[2][1] = t * y * z + s * x;
    r.m_m[2][2] = t * z * z + c;
    CVec3D o(origin.x(), origin.y(), origin.z());
    return translate_transf(o) * r * translate_transf(-o);
}

CTransf3D CTransf3D::scale_transf(double sx, double sy, double sz, const CPos3D& origin)
{
    CTransf3D s;
    s.m_m[0][0] = sx;
    s.m_m[1][1] = sy;
    s.m_m[2][2] = sz;
    CVec3D o(origin.x(), origin.y(), origin.z());
    // Read from right to left: move the origin to zero, scale, move back. With sx = 2 about x =
    // 10, a point at x = 12 goes to 2, then 4, then 14.
    return translate_transf(o) * s * translate_transf(-o);
}

CTransf3D CTransf3D::mirror_transf(const CPos3D& origin, const CVec3D& normal)
{
    CUnitVector3D n(normal);
    CTransf3D m;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            m.m_m[r][c] = (r == c ? 1.0 : 0.0) - 2.0 * n[r] * n[c];
    CVec3D o(origin.x(), origin.y(), origin.z());
    return translate_transf(o) * m * translate_transf(-o);
}

// Maps local coordinates to the frame's position: the axes become the columns and the origin the
// translation. xAxis keeps its direction, while yAxis only fixes the plane: (1, 0, 0) with (1, 1,
// 0) gives y = (0, 1, 0) and z = (0, 0, 1). Parallel axes leave nothing of y to normalise.
CTransf3D CTransf3D::coordinate_transf(const CPos3D& origin, const CVec3D& xAxis, const CVec3D& yAxis)
{
    CUnitVector3D x(xAxis);
    // make y orthogonal to x, then z = x cross y
    CVec3D yv = yAxis - x.Vec() * x.Dot(yAxis);
    CUnitVector3D y(yv);
    CUnitVector3D z(x.Vec().Cross(y.Vec()));
    CTransf3D t;
    for (int r = 0; r < 3; ++r) {
        t.m_m[r][0] = x[r];
        t.m_m[r][1] = y[r];
        t.m_m[r][2] = z[r];
    }
    t.m_m[0][3] = origin.x();
    t.m_m[1][3] = origin.y();
    t.m_m[2][3] = origin.z();
    return t;
}

// An empty box has its minimum above its maximum, so the first point added becomes both corners
// without a special case.
void CBox3D::Clear()
{
    constexpr double big = std::numeric_limits<double>::max();
    m_min.Set(big, big, big);
    m_max.Set(-big, -big, -big);
}

void CBox3D::Expand(const CPos3D& p)
{
    for (int i = 0; i < 3; ++i) {
        m_min[i] = std::min(m_min[i], p[i]);
        m_max[i] = std::max(m_max[i], p[i]);
    }
}

void CBox3D::Expand(const CBox3D& b)
{
    // The corners of an empty box are huge values; adding them as points would stretch this box
    // over the whole range.
    if (!b.IsLegal())
        return;
    Expand(b.m_min);
    Expand(b.m_max);
}

void CBox3D::AddPadding(double pad)
{
    if (!IsLegal())
        return;
    for (int i = 0; i < 3; ++i) {
        m_min[i] -= pad;
        m_max[i] += pad;
    }
}

// Does not test for an empty box: after Clear() the two extremes cancel and the result is (0, 0,
// 0).
CPos3D CBox3D::Center() const
{
    return {(m_min.x() + m_max.x()) / 2, (m_min.y() + m_max.y()) / 2, (m_min.z() + m_max.z()) / 2};
}

bool CBox3D::Contains(const CPos3D& p, double tol) const
{
    for (int i = 0; i < 3; ++i)
        if (p[i] < m_min[i] - tol || p[i] > m_max[i] + tol)
            return false;
    return true;
}

// Boxes that merely touch count as intersecting. With tol 0.5, the ranges 0 to 1 and 1.5 to 2
// still meet.
bool CBox3D::Intersects(const CBox3D& b, double tol) const
{
    if (!IsLegal() || !b.IsLegal())
        return false;
    for (int i = 0; i < 3; ++i)
        if (b.m_min[i] > m_max[i] + tol || b.m_max[i] < m_min[i] - tol)
            return false;
    return true;
}

// Kept on purpose: all eight corners, since two opposite corners alone give
// a box too small once the transform turns.
CBox3D CBox3D::Transformed(const CTransf3D& t) const
{
    CBox3D r;
    if (!IsLegal())
        return r;
    // Each bit of i picks the minimum or maximum on one axis: i = 5 is binary 101, so maximum x,
    // minimum y, maximum z. The result encloses the turned box and can grow with repetition: a
    // unit square turned 45 degrees measures about 1.41, and turned back it measures 2.
    for (int i = 0; i < 8; ++i) {
        CPos3D corner((i & 1) ? m_max.x() : m_min.x(), (i & 2) ? m_max.y() : m_min.y(),
                      (i & 4) ? m_max.z() : m_min.z());
        r.Expand(t.Transform(corner));
    }
    return r;
}
