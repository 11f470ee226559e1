/*
 * Keeps the current drawing state: colour, modes, clip planes, viewport, pointer and two matrix
 * stacks, which the setters change and GetInteger and GetFloat report. Transform and projection
 * calls act on the top entry of their stack. Indices out of range are ignored, while viewport,
 * window and depth values are clamped. A clip plane is turned into eye coordinates when it is set,
 * so the model matrix it belongs to has to be in place first.
 */
#include "drellix/DrawState.h"

#include <algorithm>
#include <cstring>

namespace drellix {

DrawState::DrawState()
{
    m_modes[VGL_ZBUFFERMODE] = 1;
    m_modes[VGL_ZBUFFERWRITEMODE] = 1;
    m_modes[VGL_LIGHTMODE] = 1;
    // Each stack starts with one entry and the pops keep the last one, so back() is valid at any
    // time.
    m_model.push_back(Matrix4::Identity());
    m_proj.emplace_back();
}

void DrawState::SetColor(const float c[3])
{
    std::copy(c, c + 3, m_color);
}

void DrawState::SetTrans(float t)
{
    m_trans = t;
}

void DrawState::SetMode(int mode, int value)
{
    // Mode 0 is refused like a number past the end, and a value such as 7 is stored as 1.
    if (mode > 0 && mode < VGL_MODE_COUNT)
        m_modes[mode] = value ? 1 : 0;
}

int DrawState::Mode(int mode) const
{
    return mode > 0 && mode < VGL_MODE_COUNT ? m_modes[mode] : 0;
}

void DrawState::SetSwitch(int type, int index, int flag)
{
    if (type == VGL_CLIPPLANE && index >= 0 && index < VGL_MAXCLIPPLANES)
        m_clipOn[index] = flag != 0;
}

void DrawState::SetClipPlane(int index, const float equation[4])
{
    if (index < 0 || index >= VGL_MAXCLIPPLANES)
        return;
    // A point p of the model has eye coordinates e = p * M; the plane q with
    // q . e = equation . p is M^-1 * equation (equation as a column).
    double m[4][4], inv[4][4];
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            m[i][j] = ModelView().m[i][j];
    // With a singular model matrix the plane keeps its former equation.
    if (!Invert(m, inv))
        return;
    for (int i = 0; i < 4; ++i) {
        double s = 0;
        // Example: a model matrix that moves x by 5 has (-5, 0, 0, 1) as the last row of its
        // inverse, so equation (1, 0, 0, -2) becomes (1, 0, 0, -7): x >= 2 in the model is x >= 7
        // at the eye.
        for (int j = 0; j < 4; ++j)
            s += inv[i][j] * double(equation[j]);
        m_clipEye[index][i] = s;
    }
}

void DrawState::SetBackColor(const float c[3])
{
    std::copy(c, c + 3, m_back);
}

void DrawState::XfmPush()
{
    m_model.push_back(m_model.back());
}

void DrawState::XfmPop()
{
    if (m_model.size() > 1)
        m_model.pop_back();
}

void DrawState::XfmLoad(const Matrix4& m)
{
    m_model.back() = m;
}

void DrawState::XfmMult(const Matrix4& m)
{
    // Points are row vectors, so m on the left acts before what was already on the stack.
    m_model.back() = Multiply(m, m_model.back());
}

void DrawState::ProjOrthographic(const float p[6])
{
    Projection& pr = m_proj.back();
    pr.type = VGL_PROJ_ORTHO;
    // The six planes are kept beside the matrix because VGL_PROJECTION reports them as given.
    std::copy(p, p + 6, pr.p);
    pr.matrix = OrthographicMatrix(p);
}

void DrawState::ProjFrustum(const float p[6])
{
    Projection& pr = m_proj.back();
    pr.type = VGL_PROJ_PERSPECTIVE;
    std::copy(p, p + 6, pr.p);
    pr.matrix = FrustumMatrix(p);
}

void DrawState::ProjPush()
{
    m_proj.push_back(m_proj.back());
}

void DrawState::ProjPop()
{
    if (m_proj.size() > 1)
        m_proj.pop_back();
}

void DrawState::SetViewport(int x, int y, int width, int height)
{
    // The origin may be negative, but a size is at least 1, which keeps divisions by it defined.
    m_viewport[0] = std::clamp(x, -kMaxViewport, kMaxViewport);
    m_viewport[1] = std::clamp(y, -kMaxViewport, kMaxViewport);
    m_viewport[2] = std::clamp(width, 1, kMaxViewport);
    m_viewport[3] = std::clamp(height, 1, kMaxViewport);
}

void DrawState::SetDepthRange(float nearValue, float farValue)
{
    // The two ends are clamped separately and not sorted, so a reversed range such as 1 to 0 is
    // kept.
    m_depthRange[0] = std::clamp(nearValue, 0.0f, 1.0f);
    m_depthRange[1] = std::clamp(farValue, 0.0f, 1.0f);
}

void DrawState::SetWindowSize(int width, int height)
{
    m_window[0] = std::clamp(width, 1, kMaxViewport);
    m_window[1] = std::clamp(height, 1, kMaxViewport);
    // A new window size discards any viewport set before it; a width of 0 gives a viewport 1 wide.
    SetViewport(0, 0, m_window[0], m_window[1]);
}

void DrawState::SetPointer(int x, int y, int left, int middle, int right)
{
    const int v[5] = {x, y, left, middle, right};
    std::copy(v, v + 5, m_pointer);
}

void DrawState::Pointer(int* x, int* y, int buttons[3]) const
{
    *x = m_pointer[0];
    *y = m_pointer[1];
    std::copy(m_pointer + 2, m_pointer + 5, buttons);
}

int DrawState::GetInteger(int query, int* out) const
{
    // The result is the number of values written, 0 for an unknown query, which leaves out
    // untouched. The comma returns store the value first and then yield 1.
    switch (query) {
    case VGL_WINDOWSIZE:
        out[0] = m_window[0];
        out[1] = m_window[1];
        return 2;
    case VGL_POINTSIZE:
        return out[0] = m_pointSize, 1;
    case VGL_LINESTYLE:
        return out[0] = m_lineStyle, 1;
    case VGL_LINEWIDTH:
        return out[0] = m_lineWidth, 1;
    case VGL_VIEWPORT:
        std::copy(m_viewport, m_viewport + 4, out);
        return 4;
    case VGL_DATAINDEX:
        return out[0] = m_dataIndex, 1;
    case VGL_TEXTSIZE:
        return out[0] = m_textSize, 1;
    case VGL_XFMDEPTH:
        return out[0] = int(m_model.size()), 1;
    case VGL_PROJTYPE:
        return out[0] = Proj().type, 1;
    case VGL_POLYGONMODE:
        return out[0] = m_polygonMode, 1;
    default:
        return 0;
    }
}

int DrawState::GetFloat(int query, float* out) const
{
    switch (query) {
    case VGL_XFMMATRIX:
        // The caller's array needs room for 16 floats here, the largest answer of this method.
        ModelView().ToArray(out);
        return 16;
    case VGL_PROJMATRIX:
        Proj().matrix.ToArray(out);
        return 16;
    case VGL_COLOR:
        std::copy(m_color, m_color + 3, out);
        return 3;
    case VGL_TRANS:
        return out[0] = m_trans, 1;
    case VGL_DEPTHRANGE:
        std::copy(m_depthRange, m_depthRange + 2, out);
        return 2;
    case VGL_BACKCOLOR:
        std::copy(m_back, m_back + 3, out);
        return 3;
    case VGL_PROJECTION:
        std::copy(Proj().p, Proj().p + 6, out);
        return 6;
    default:
        return 0;
    }
}

} // namespace drellix
