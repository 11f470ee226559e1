#pragma once
// 4x4 matrices of the drawing toolkit. Points are row vectors multiplied on
// the left, p' = p * M, so the translation sits in row 3 (m[3][0..2]) and
// the memory order of m[4][4] is that of the column-major matrices of GL and
// GLU: a Matrix4's sixteen floats can be handed to gluProject as they are.
#include <array>

namespace drellix {

struct Matrix4 {
    float m[4][4];

    static Matrix4 Identity();
    static Matrix4 FromArray(const float values[16]);
    void ToArray(float values[16]) const;
    bool operator==(const Matrix4& o) const;
};

// a * b: a point goes through a first, then b.
Matrix4 Multiply(const Matrix4& a, const Matrix4& b);

// The inverse in double precision; false (and `out` untouched) when singular.
bool Invert(const double in[4][4], double out[4][4]);
bool Invert(const Matrix4& in, Matrix4& out);

// (x, y, z, 1) * M.
std::array<double, 4> TransformPoint(const Matrix4& m, double x, double y, double z);

// Projection matrices of the toolkit's projection entries (those of
// glOrtho and glFrustum, in the row-vector order above).
Matrix4 OrthographicMatrix(const float p[6]);
Matrix4 FrustumMatrix(const float p[6]);

} // namespace drellix
