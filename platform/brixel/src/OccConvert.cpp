/*
 * Sorts a 4x4 transform by successive tests and fills one OpenCASCADE form to match. Unusable
 * matrices leave first, with neither output written; then the columns of the linear part decide
 * between a general affine map, which fills only gtrsf, and a similarity, which fills only trsf.
 * The identity and motion cases are picked out last, so trsf is filled for them too.
 */
#include "OccConvert.h"

#include <cmath>

#include <gp_Mat.hxx>
#include <gp_XYZ.hxx>

namespace brixel {

TransformKind ClassifyTransform(const CTransf3D& t, gp_Trsf& trsf, gp_GTrsf& gtrsf)
{
    // Projective transforms are not geometry transforms.
    if (std::fabs(t(3, 0)) > 1e-12 || std::fabs(t(3, 1)) > 1e-12 || std::fabs(t(3, 2)) > 1e-12 ||
        std::fabs(t(3, 3) - 1.0) > 1e-12)
        return TransformKind::kSingular;

    double m[3][3];
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            m[r][c] = t(r, c);
    const double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                       m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                       m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    if (!std::isfinite(det) || std::fabs(det) < 1e-300)
        return TransformKind::kSingular;
    for (int r = 0; r < 3; ++r)
        if (!std::isfinite(t(r, 3)))
            return TransformKind::kSingular;

    // Columns of a similarity are orthogonal and of one common length.
    double len2[3];
    for (int c = 0; c < 3; ++c)
        len2[c] = m[0][c] * m[0][c] + m[1][c] * m[1][c] + m[2][c] * m[2][c];
    const double scale2 = (len2[0] + len2[1] + len2[2]) / 3.0;
    bool similarity = true;
    // The tolerance is relative, so the model's scale does not matter. Scales of 1, 1 and 2 give
    // squares 1, 1 and 4 with mean 2; the first is off by 1, far over 2e-9, so the map is affine.
    for (int c = 0; c < 3 && similarity; ++c)
        if (std::fabs(len2[c] - scale2) > 1e-9 * scale2)
            similarity = false;
    for (int a = 0; a < 3 && similarity; ++a)
        for (int b = a + 1; b < 3; ++b) {
            // With columns of equal length, dot / scale2 is the cosine of their angle.
            const double dot = m[0][a] * m[0][b] + m[1][a] * m[1][b] + m[2][a] * m[2][b];
            if (std::fabs(dot) > 1e-9 * scale2) {
                similarity = false;
                break;
            }
        }

    if (!similarity) {
        gp_Mat mat(m[0][0], m[0][1], m[0][2], m[1][0], m[1][1], m[1][2], m[2][0], m[2][1], m[2][2]);
        gtrsf = gp_GTrsf(mat, gp_XYZ(t(0, 3), t(1, 3), t(2, 3)));
        return TransformKind::kAffine;
    }

    const double scale = std::sqrt(scale2);
    const bool mirror = det < 0;
    // gp_Trsf wants the orthonormal part; a mirror is a negative scale of a rotation.
    const double s = mirror ? -scale : scale;
    // Dividing by a negative s turns a mirror into a proper rotation: diag(2, 2, -2) has s = -2
    // and leaves diag(-1, -1, 1), a half turn about Z.
    double q[3][3];
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            q[r][c] = m[r][c] / s;
    trsf = gp_Trsf();
    // SetValues sets scale and translation as well, so it must precede the two setters below.
    trsf.SetValues(q[0][0], q[0][1], q[0][2], 0.0, q[1][0], q[1][1], q[1][2], 0.0, q[2][0], q[2][1], q[2][2], 0.0);
    if (std::fabs(s - 1.0) > 1e-12)
        trsf.SetScaleFactor(s);
    trsf.SetTranslationPart(gp_Vec(t(0, 3), t(1, 3), t(2, 3)));

    const bool identityLinear = !mirror && std::fabs(scale - 1.0) <= 1e-12 &&
                                std::fabs(m[0][0] - 1) < 1e-14 && std::fabs(m[1][1] - 1) < 1e-14 &&
                                std::fabs(m[2][2] - 1) < 1e-14;
    // The translation must be exactly zero: even a tiny shift makes a motion.
    if (identityLinear && std::fabs(t(0, 3)) == 0.0 && std::fabs(t(1, 3)) == 0.0 && std::fabs(t(2, 3)) == 0.0)
        return TransformKind::kIdentity;
    if (!mirror && std::fabs(scale - 1.0) <= 1e-12)
        return TransformKind::kMotion;
    // A mirror of unit size also ends here, with scale factor -1.
    return TransformKind::kSimilarity;
}

} // namespace brixel
