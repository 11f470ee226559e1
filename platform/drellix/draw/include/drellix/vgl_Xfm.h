#pragma once
// vgl_Xfm: a 4x4 transform of the toolkit, in its row-vector order
// (Matrix4.h: translation in row 3). Made with vgl_XfmBegin (the identity),
// released with vgl_XfmEnd.
#include "drellix/Matrix4.h"

class vgl_Xfm {
public:
    void Identity() { m_m = drellix::Matrix4::Identity(); }
    // Composes a translation after the transform.
    void Translate(float x, float y, float z);
    // Composes a scaling after the transform.
    void Scale(float x, float y, float z);
    void GetMatrix(float m[4][4]) const;
    void SetMatrix(const float m[4][4]);
    // VGL_XFM_ROTATE: the upper 3x3 block becomes the diagonal of its row
    // lengths (the axis scales), so shapes face the viewer;
    // VGL_XFM_TRANSLATE: row 3 becomes (0, 0, 0, w); VGL_XFM_PERSPECTIVE:
    // column 3 becomes (0, 0, 0, 1). Other types change nothing.
    void Purge(int type);
    const drellix::Matrix4& Matrix() const { return m_m; }

private:
    drellix::Matrix4 m_m = drellix::Matrix4::Identity();
};

vgl_Xfm* vgl_XfmBegin();
void vgl_XfmEnd(vgl_Xfm* xfm);
void vgl_XfmIdentity(vgl_Xfm* xfm);
void vgl_XfmTranslate(vgl_Xfm* xfm, float x, float y, float z);
void vgl_XfmScale(vgl_Xfm* xfm, float x, float y, float z);
void vgl_XfmGetMatrix(const vgl_Xfm* xfm, float m[4][4]);
void vgl_XfmSetMatrix(vgl_Xfm* xfm, const float m[4][4]);
void vgl_XfmPurge(vgl_Xfm* xfm, int type);
