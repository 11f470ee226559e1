/*
 * Edits a 4x4 matrix held in m_m, with the translation in row 3 and the perspective terms in
 * column 3, and wraps each operation in a free function taking a pointer. vgl_XfmBegin allocates
 * the object, and the caller must hand it to vgl_XfmEnd.
 */
#include "drellix/vgl_Xfm.h"

#include <cmath>
#include <cstring>

#include "drellix/DrawCodes.h"

using drellix::Matrix4;

void vgl_Xfm::Translate(float x, float y, float z)
{
    Matrix4 t = Matrix4::Identity();
    t.m[3][0] = x;
    t.m[3][1] = y;
    t.m[3][2] = z;
    m_m = drellix::Multiply(m_m, t);
}

void vgl_Xfm::Scale(float x, float y, float z)
{
    Matrix4 s = Matrix4::Identity();
    s.m[0][0] = x;
    s.m[1][1] = y;
    s.m[2][2] = z;
    m_m = drellix::Multiply(m_m, s);
}

void vgl_Xfm::GetMatrix(float m[4][4]) const
{
    std::memcpy(m, m_m.m, sizeof m_m.m);
}

void vgl_Xfm::SetMatrix(const float m[4][4])
{
    std::memcpy(m_m.m, m, sizeof m_m.m);
}

void vgl_Xfm::Purge(int type)
{
    switch (type) {
    case VGL_XFM_ROTATE:
        for (int i = 0; i < 3; ++i) {
            // A row's length is its scale factor, so the scale survives: row 0 = (0, 2, 0) becomes
            // (2, 0, 0). Lengths are never negative, so a mirroring is lost with the rotation. The
            // length must be known before the row is overwritten.
            const double length = std::sqrt(double(m_m.m[i][0]) * m_m.m[i][0] + double(m_m.m[i][1]) * m_m.m[i][1] +
                                            double(m_m.m[i][2]) * m_m.m[i][2]);
            for (int j = 0; j < 3; ++j)
                m_m.m[i][j] = i == j ? float(length) : 0.0f;
        }
        break;
    case VGL_XFM_TRANSLATE:
        m_m.m[3][0] = m_m.m[3][1] = m_m.m[3][2] = 0.0f;
        break;
    case VGL_XFM_PERSPECTIVE:
        // With column 3 back at (0, 0, 0, 1), a point with w = 1 keeps it.
        m_m.m[0][3] = m_m.m[1][3] = m_m.m[2][3] = 0.0f;
        m_m.m[3][3] = 1.0f;
        break;
    default:
        break;
    }
}

vgl_Xfm* vgl_XfmBegin() { return new vgl_Xfm(); }
void vgl_XfmEnd(vgl_Xfm* xfm) { delete xfm; }
void vgl_XfmIdentity(vgl_Xfm* xfm) { xfm->Identity(); }
void vgl_XfmTranslate(vgl_Xfm* xfm, float x, float y, float z) { xfm->Translate(x, y, z); }
void vgl_XfmScale(vgl_Xfm* xfm, float x, float y, float z) { xfm->Scale(x, y, z); }
void vgl_XfmGetMatrix(const vgl_Xfm* xfm, float m[4][4]) { xfm->GetMatrix(m); }
void vgl_XfmSetMatrix(vgl_Xfm* xfm, const float m[4][4]) { xfm->SetMatrix(m); }
void vgl_XfmPurge(vgl_Xfm* xfm, int type) { xfm->Purge(type); }
