#pragma once
// The drawing state a draw function's target keeps: colour, transparency,
// line and point attributes, modes, clip planes and their switches, the data
// index tag, the model transform stack, the projection stack, viewport,
// depth range, background and the pointer. Every target (display list,
// recorder, rasteriser) keeps one, so queries answer the same everywhere.
#include <vector>

#include "drellix/DrawCodes.h"
#include "drellix/Matrix4.h"

namespace drellix {

struct Projection {
    int type = VGL_PROJ_ORTHO;
    float p[6] = {-1, 1, -1, 1, -1, 1}; // left, right, bottom, top, near, far
    Matrix4 matrix = OrthographicMatrix(p);
};

class DrawState {
public:
    // Viewport and window sizes and offsets are held within this many pixels.
    static constexpr int kMaxViewport = 1 << 16;

    DrawState();

    void SetColor(const float c[3]);
    void SetTrans(float t);
    void SetLineStyle(int style) { m_lineStyle = style; }
    void SetLineWidth(int width) { m_lineWidth = width; }
    void SetPointSize(int size) { m_pointSize = size; }
    void SetPolygonMode(int mode) { m_polygonMode = mode; }
    void SetTextSize(int pixels) { m_textSize = pixels; }
    // Unknown modes are ignored.
    void SetMode(int mode, int value);
    // Unknown switch types and indices are ignored.
    void SetSwitch(int type, int index, int flag);
    // The plane a x + b y + c z + d >= 0 in the current model coordinates;
    // kept in eye coordinates, as GL keeps its clip planes.
    void SetClipPlane(int index, const float equation[4]);
    void SetDataIndex(int index) { m_dataIndex = index; }
    void SetBackColor(const float c[3]);

    void XfmPush();
    void XfmPop(); // the last entry is never popped
    void XfmLoad(const Matrix4& m);
    void XfmMult(const Matrix4& m); // m applies first, then the current transform
    void ProjOrthographic(const float p[6]);
    void ProjFrustum(const float p[6]);
    void ProjPush();
    void ProjPop();
    void SetViewport(int x, int y, int width, int height);
    void SetDepthRange(float nearValue, float farValue);

    void SetWindowSize(int width, int height);
    void SetPointer(int x, int y, int left, int middle, int right);

    const float* Color() const { return m_color; }
    float Trans() const { return m_trans; }
    int LineStyle() const { return m_lineStyle; }
    int LineWidth() const { return m_lineWidth; }
    int PointSize() const { return m_pointSize; }
    int PolygonMode() const { return m_polygonMode; }
    int TextSize() const { return m_textSize; }
    int Mode(int mode) const;
    bool ClipPlaneOn(int index) const { return m_clipOn[index]; }
    const double* ClipPlane(int index) const { return m_clipEye[index]; }
    int DataIndex() const { return m_dataIndex; }
    const float* BackColor() const { return m_back; }
    const Matrix4& ModelView() const { return m_model.back(); }
    const Projection& Proj() const { return m_proj.back(); }
    const int* Viewport() const { return m_viewport; }
    const float* DepthRange() const { return m_depthRange; }
    const int* WindowSize() const { return m_window; }
    void Pointer(int* x, int* y, int buttons[3]) const;

    // The values of an integer or float query; the answer is their number,
    // 0 for an unknown query. `out` must hold 16 values.
    int GetInteger(int query, int* out) const;
    int GetFloat(int query, float* out) const;

private:
    float m_color[3] = {1, 1, 1};
    float m_trans = 0;
    int m_lineStyle = VGL_LINESTYLE_SOLID;
    int m_lineWidth = 1;
    int m_pointSize = 1;
    int m_polygonMode = VGL_POLYGON_FILL;
    int m_textSize = 12;
    int m_modes[VGL_MODE_COUNT] = {};
    bool m_clipOn[VGL_MAXCLIPPLANES] = {};
    double m_clipEye[VGL_MAXCLIPPLANES][4] = {};
    int m_dataIndex = -1;
    float m_back[3] = {0, 0, 0};
    std::vector<Matrix4> m_model;
    std::vector<Projection> m_proj;
    int m_viewport[4] = {0, 0, 1, 1};
    float m_depthRange[2] = {0, 1};
    int m_window[2] = {1, 1};
    int m_pointer[5] = {};
};

} // namespace drellix
