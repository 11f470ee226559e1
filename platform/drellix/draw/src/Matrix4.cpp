/*
 * Does 4x4 matrix arithmetic for row vectors: a point is multiplied as p * M, the translation sits
 * in the last row, and Multiply(a, b) applies a first. Products and inverses are worked out in
 * double and rounded to float only when stored.
 */
#include "drellix/Matrix4.h"

#include <cmath>
#include <cstring>
#include <utility>

namespace drellix {

Matrix4 Matrix4::Identity()
{
    Matrix4 r{};
    for (int i = 0; i < 4; ++i)
        r.m[i][i] = 1.0f;
    return r;
}

Matrix4 Matrix4::FromArray(const float values[16])
{
    Matrix4 r;
    std::memcpy(r.m, values, sizeof r.m);
    return r;
}

void Matrix4::ToArray(float values[16]) const
{
    std::memcpy(values, m, sizeof m);
}

bool Matrix4::operator==(const Matrix4& o) const
{
    // This compares bytes, so 0.0 and -0.0 count as different.
    return std::memcmp(m, o.m, sizeof m) == 0;
}

Matrix4 Multiply(const Matrix4& a, const Matrix4& b)
{
    Matrix4 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            double s = 0;
            for (int k = 0; k < 4; ++k)
                s += double(a.m[i][k]) * double(b.m[k][j]);
            r.m[i][j] = float(s);
        }
    return r;
}

// Gauss-Jordan elimination on the input with the identity appended: once the left half is the
// identity, the right half is the inverse. out is written only on success.
bool Invert(const double in[4][4], double out[4][4])
{
    double a[4][8];
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            a[i][j] = in[i][j];
            a[i][j + 4] = i == j ? 1.0 : 0.0;
        }
    for (int c = 0; c < 4; ++c) {
        // Taking the largest entry of the column limits rounding error and gets past a zero on the
        // diagonal.
        int pivot = c;
        for (int r = c + 1; r < 4; ++r)
            if (std::fabs(a[r][c]) > std::fabs(a[pivot][c]))
                pivot = r;
        // Only an exact zero or a non-finite pivot is refused; a nearly singular matrix still
        // yields an inverse, with large entries.
        if (a[pivot][c] == 0.0 || !std::isfinite(a[pivot][c]))
            return false;
        if (pivot != c)
            for (int j = 0; j < 8; ++j)
                std::swap(a[c][j], a[pivot][j]);
        const double inv = 1.0 / a[c][c];
        for (int j = 0; j < 8; ++j)
            a[c][j] *= inv;
        for (int r = 0; r < 4; ++r) {
            if (r == c || a[r][c] == 0.0)
                continue;
            // The factor is copied first because the loop overwrites a[r][c] when j reaches c.
            const double f = a[r][c];
            for (int j = 0; j < 8; ++j)
                a[r][j] -= f * a[c][j];
        }
    }
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            out[i][j] = a[i][j + 4];
    return true;
}

bool Invert(const Matrix4& in, Matrix4& out)
{
    double a[4][4], b[4][4];
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            a[i][j] = in.m[i][j];
    if (!Invert(a, b))
        return false;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            out.m[i][j] = float(b[i][j]);
    return true;
}

std::array<double, 4> TransformPoint(const Matrix4& m, double x, double y, double z)
{
    std::array<double, 4> r;
    // w is taken as 1 on input, and the result is not divided by its own w.
    for (int j = 0; j < 4; ++j)
        r[j] = x * m.m[0][j] + y * m.m[1][j] + z * m.m[2][j] + m.m[3][j];
    return r;
}

Matrix4 OrthographicMatrix(const float p[6])
{
    const double l = p[0], r = p[1], b = p[2], t = p[3], n = p[4], f = p[5];
    Matrix4 o{};
    // An empty range would divide by zero, so the identity is returned instead.
    if (r == l || t == b || f == n)
        return Matrix4::Identity();
    // Example: l = 0 and r = 10 give scale 0.2 and offset -1, so x = 0 maps to -1 and x = 10 to 1.
    o.m[0][0] = float(2 / (r - l));
    o.m[1][1] = float(2 / (t - b));
    o.m[2][2] = float(-2 / (f - n));
    o.m[3][0] = float(-(r + l) / (r - l));
    o.m[3][1] = float(-(t + b) / (t - b));
    o.m[3][2] = float(-(f + n) / (f - n));
    o.m[3][3] = 1.0f;
    return o;
}

Matrix4 FrustumMatrix(const float p[6])
{
    const double l = p[0], r = p[1], b = p[2], t = p[3], n = p[4], f = p[5];
    Matrix4 o{};
    if (r == l || t == b || f == n)
        return Matrix4::Identity();
    o.m[0][0] = float(2 * n / (r - l));
    o.m[1][1] = float(2 * n / (t - b));
    o.m[2][0] = float((r + l) / (r - l));
    o.m[2][1] = float((t + b) / (t - b));
    o.m[2][2] = float(-(f + n) / (f - n));
    // This makes w equal to -z. With n = 1 and f = 3 the z terms are -2 and -3: z = -1 gives -1 /
    // 1 = -1, and z = -3 gives 3 / 3 = 1.
    o.m[2][3] = -1.0f;
    o.m[3][2] = float(-2 * f * n / (f - n));
    return o;
}

} // namespace drellix
