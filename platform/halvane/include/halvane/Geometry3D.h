#pragma once
// Plain 3D geometry value types: points, vectors, unit vectors, 4x4 affine
// transforms, axis-aligned boxes, planes, lines and 3x3 matrices.
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace constants {
inline constexpr double PI = 3.14159265358979323846;
}

template <class T>
class CVec3D_T;

template <class T>
class CPos3D_T {
public:
    constexpr CPos3D_T() = default;
    constexpr CPos3D_T(T x, T y, T z) : m_c{x, y, z} {}
    T x() const { return m_c[0]; }
    T y() const { return m_c[1]; }
    T z() const { return m_c[2]; }
    T& operator[](int i) { return m_c[i]; }
    T operator[](int i) const { return m_c[i]; }
    void Set(T x, T y, T z) { m_c = {x, y, z}; }
    CPos3D_T operator+(const CVec3D_T<T>& v) const { return {x() + v.x(), y() + v.y(), z() + v.z()}; }
    CPos3D_T operator-(const CVec3D_T<T>& v) const { return {x() - v.x(), y() - v.y(), z() - v.z()}; }
    CVec3D_T<T> operator-(const CPos3D_T& p) const { return {x() - p.x(), y() - p.y(), z() - p.z()}; }
    bool operator==(const CPos3D_T& o) const { return m_c == o.m_c; }
    bool operator!=(const CPos3D_T& o) const { return !(*this == o); }
    T DistanceTo(const CPos3D_T& o) const { return (*this - o).Length(); }
    bool IsEqual(const CPos3D_T& o, T tol) const { return DistanceTo(o) <= tol; }

private:
    std::array<T, 3> m_c{0, 0, 0};
};

template <class T>
class CVec3D_T {
public:
    constexpr CVec3D_T() = default;
    constexpr CVec3D_T(T x, T y, T z) : m_c{x, y, z} {}
    T x() const { return m_c[0]; }
    T y() const { return m_c[1]; }
    T z() const { return m_c[2]; }
    T& operator[](int i) { return m_c[i]; }
    T operator[](int i) const { return m_c[i]; }
    void Set(T x, T y, T z) { m_c = {x, y, z}; }
    CVec3D_T operator+(const CVec3D_T& v) const { return {x() + v.x(), y() + v.y(), z() + v.z()}; }
    CVec3D_T operator-(const CVec3D_T& v) const { return {x() - v.x(), y() - v.y(), z() - v.z()}; }
    CVec3D_T operator-() const { return {-x(), -y(), -z()}; }
    CVec3D_T operator*(T s) const { return {x() * s, y() * s, z() * s}; }
    CVec3D_T operator/(T s) const { return {x() / s, y() / s, z() / s}; }
    bool operator==(const CVec3D_T& o) const { return m_c == o.m_c; }
    bool operator!=(const CVec3D_T& o) const { return !(*this == o); }
    T Dot(const CVec3D_T& v) const { return x() * v.x() + y() * v.y() + z() * v.z(); }
    CVec3D_T Cross(const CVec3D_T& v) const
    {
        return {y() * v.z() - z() * v.y(), z() * v.x() - x() * v.z(), x() * v.y() - y() * v.x()};
    }
    T Length() const { return std::sqrt(Dot(*this)); }
    T LengthSquared() const { return Dot(*this); }
    bool IsZero(T tol = 0) const { return Length() <= tol; }

private:
    std::array<T, 3> m_c{0, 0, 0};
};

template <class T>
CVec3D_T<T> operator*(T s, const CVec3D_T<T>& v)
{
    return v * s;
}

// A vector of length 1. A zero vector given to it becomes (0, 0, 1).
template <class T>
class CUnitVector3D_T {
public:
    CUnitVector3D_T() = default;
    CUnitVector3D_T(T x, T y, T z) { Set(CVec3D_T<T>(x, y, z)); }
    explicit CUnitVector3D_T(const CVec3D_T<T>& v) { Set(v); }
    void Set(const CVec3D_T<T>& v)
    {
        T len = v.Length();
        m_v = len > 0 ? v / len : CVec3D_T<T>(0, 0, 1);
    }
    T x() const { return m_v.x(); }
    T y() const { return m_v.y(); }
    T z() const { return m_v.z(); }
    T operator[](int i) const { return m_v[i]; }
    const CVec3D_T<T>& Vec() const { return m_v; }
    operator const CVec3D_T<T>&() const { return m_v; }
    CUnitVector3D_T operator-() const { return CUnitVector3D_T(-m_v); }
    T Dot(const CVec3D_T<T>& v) const { return m_v.Dot(v); }

private:
    CVec3D_T<T> m_v{0, 0, 1};
};

using CPos3D = CPos3D_T<double>;
using CVec3D = CVec3D_T<double>;
using CUnitVector3D = CUnitVector3D_T<double>;

// Row-major 3x3 matrix.
class CMatrix3x3 {
public:
    CMatrix3x3() { SetIdentity(); }
    void SetIdentity();
    double& operator()(int r, int c) { return m_m[r][c]; }
    double operator()(int r, int c) const { return m_m[r][c]; }
    CMatrix3x3 operator*(const CMatrix3x3& o) const;
    CVec3D operator*(const CVec3D& v) const;
    CMatrix3x3 Transposed() const;
    double Determinant() const;
    // Inverse with partial pivoting; false when singular (the matrix is unchanged).
    bool Invert(double singularTolerance = 1e-300);

private:
    double m_m[3][3];
};

// 4x4 affine transform acting on column vectors: p' = M * p.
class CTransf3D {
public:
    CTransf3D() { SetIdentity(); }
    void SetIdentity();
    double& operator()(int r, int c) { return m_m[r][c]; }
    double operator()(int r, int c) const { return m_m[r][c]; }

    // this * other: applies `other` first, then this.
    CTransf3D operator*(const CTransf3D& other) const;
    CPos3D Transform(const CPos3D& p) const;
    CVec3D TransformVector(const CVec3D& v) const;
    CPos3D operator*(const CPos3D& p) const { return Transform(p); }

    // Gauss-Jordan inverse with partial pivoting; false when singular
    // (the transform is left unchanged).
    bool Invert();
    CTransf3D Inverse(bool* ok = nullptr) const;
    bool IsIdentity(double tol = 0) const;
    bool IsEqual(const CTransf3D& o, double tol) const;

    static CTransf3D translate_transf(const CVec3D& v);
    // Rotation by `angle` radians about the axis through `origin` along `axis`.
    static CTransf3D rotate_transf(double angle, const CVec3D& axis, const CPos3D& origin = CPos3D());
    static CTransf3D scale_transf(double sx, double sy, double sz, const CPos3D& origin = CPos3D());
    // Mirror in the plane through `origin` with normal `normal`.
    static CTransf3D mirror_transf(const CPos3D& origin, const CVec3D& normal);
    // From local coordinates of the system (origin, x axis, y axis) to global ones.
    static CTransf3D coordinate_transf(const CPos3D& origin, const CVec3D& xAxis, const CVec3D& yAxis);

private:
    double m_m[4][4];
};

// Axis-aligned box; an empty box has min > max.
class CBox3D {
public:
    CBox3D() { Clear(); }
    CBox3D(const CPos3D& a, const CPos3D& b) { Clear(); Expand(a); Expand(b); }
    void Clear();
    bool IsLegal() const { return m_min[0] <= m_max[0] && m_min[1] <= m_max[1] && m_min[2] <= m_max[2]; }
    void Expand(const CPos3D& p);
    void Expand(const CBox3D& b);
    void AddPadding(double pad);
    const CPos3D& Min() const { return m_min; }
    const CPos3D& Max() const { return m_max; }
    CPos3D Center() const;
    CVec3D Diagonal() const { return m_max - m_min; }
    bool Contains(const CPos3D& p, double tol = 0) const;
    bool Intersects(const CBox3D& b, double tol = 0) const;
    // Box of the transformed box: all eight corners are transformed.
    CBox3D Transformed(const CTransf3D& t) const;
    bool operator==(const CBox3D& o) const { return m_min == o.m_min && m_max == o.m_max; }

private:
    CPos3D m_min;
    CPos3D m_max;
};

class CPlane3D {
public:
    CPlane3D() = default;
    CPlane3D(const CPos3D& origin, const CVec3D& normal) : m_origin(origin), m_normal(normal) {}
    const CPos3D& Origin() const { return m_origin; }
    const CUnitVector3D& Normal() const { return m_normal; }
    double SignedDistance(const CPos3D& p) const { return m_normal.Dot(p - m_origin); }
    CPos3D Project(const CPos3D& p) const { return p - m_normal.Vec() * SignedDistance(p); }
    bool Contains(const CPos3D& p, double tol) const { return std::fabs(SignedDistance(p)) <= tol; }

private:
    CPos3D m_origin;
    CUnitVector3D m_normal;
};

class CLine3D {
public:
    CLine3D() = default;
    CLine3D(const CPos3D& origin, const CVec3D& direction) : m_origin(origin), m_dir(direction) {}
    static CLine3D Through(const CPos3D& a, const CPos3D& b) { return CLine3D(a, b - a); }
    const CPos3D& Origin() const { return m_origin; }
    const CUnitVector3D& Direction() const { return m_dir; }
    double Parameter(const CPos3D& p) const { return m_dir.Dot(p - m_origin); }
    CPos3D PointAt(double t) const { return m_origin + m_dir.Vec() * t; }
    CPos3D Project(const CPos3D& p) const { return PointAt(Parameter(p)); }
    double Distance(const CPos3D& p) const { return p.DistanceTo(Project(p)); }

private:
    CPos3D m_origin;
    CUnitVector3D m_dir;
};
