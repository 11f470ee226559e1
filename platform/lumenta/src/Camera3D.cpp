/*
 * Keeps an orthographic view as a centre, a unit direction from the centre towards the eye, a unit
 * up vector perpendicular to it, half the visible height and a scene radius. Rotating, panning,
 * zooming and fitting change only these values; Apply hands them to the draw function as
 * transform, projection and viewport. GetRight relies on SetDirection keeping the two vectors
 * perpendicular and of unit length.
 */
#include "lumenta/Camera3D.h"

#include <algorithm>
#include <cmath>

#include "drellix/vgl_DrawFun.h"

namespace {
using Vec = CCamera3D::Vec;

Vec Cross(const Vec& a, const Vec& b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double Dot(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
double Length(const Vec& a) { return std::sqrt(Dot(a, a)); }
Vec Scaled(const Vec& a, double s) { return {a[0] * s, a[1] * s, a[2] * s}; }
Vec Sum(const Vec& a, const Vec& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
bool Normalise(Vec& a)
{
    const double l = Length(a);
    // The negated comparison also turns away NaN, and the vector is left as it was.
    if (!(l > 1e-12) || !std::isfinite(l))
        return false;
    a = Scaled(a, 1 / l);
    return true;
}
// Rodrigues' rotation of v about the unit axis by the angle.
Vec Rotated(const Vec& v, const Vec& axis, double angle)
{
    const double c = std::cos(angle), s = std::sin(angle);
    return Sum(Sum(Scaled(v, c), Scaled(Cross(axis, v), s)), Scaled(axis, Dot(axis, v) * (1 - c)));
}
} // namespace

CCamera3D::CCamera3D()
{
    SetDirection({1, -1, 1}, {0, 0, 1});
}

Vec CCamera3D::GetRight() const
{
    return Cross(m_up, m_direction);
}

// Removes from up its part along the direction before normalising it. A zero direction, or an up
// parallel to it, gives false and leaves both old vectors in place.
bool CCamera3D::SetDirection(const Vec& direction, const Vec& up)
{
    Vec d = direction;
    if (!Normalise(d))
        return false;
    Vec u = Sum(up, Scaled(d, -Dot(up, d)));
    if (!Normalise(u))
        return false;
    m_direction = d;
    m_up = u;
    return true;
}

void CCamera3D::SetHalfHeight(double half)
{
    if (half > 1e-12 && std::isfinite(half))
        m_half = half;
}

void CCamera3D::SetSceneRadius(double radius)
{
    if (radius > 1e-12 && std::isfinite(radius))
        m_radius = radius;
}

void CCamera3D::Rotate(double dx, double dy, int height)
{
    if (height <= 0)
        return;
    const double pi = std::acos(-1.0);
    // A drag over the whole window height is half a turn: 100 pixels of 400 give 45 degrees.
    const double yaw = -dx / height * pi, pitch = -dy / height * pi;
    const Vec right = GetRight();
    Vec d = Rotated(Rotated(m_direction, m_up, yaw), right, pitch);
    // The yaw turns about m_up and so leaves it unchanged; up needs only the pitch to stay
    // perpendicular to the new direction.
    Vec u = Rotated(m_up, right, pitch);
    SetDirection(d, u);
}

void CCamera3D::Pan(double dx, double dy, int height)
{
    if (height <= 0)
        return;
    // With half height 50 and 500 pixels, one pixel is 0.2 model units; the centre moves against
    // dx, so the scene follows the drag.
    const double perPixel = 2 * m_half / height;
    m_centre = Sum(m_centre, Sum(Scaled(GetRight(), -dx * perPixel), Scaled(m_up, dy * perPixel)));
}

void CCamera3D::Zoom(double factor)
{
    if (factor > 0 && std::isfinite(factor))
        SetHalfHeight(m_half / factor);
}

bool CCamera3D::Fit(const double low[3], const double high[3], double aspect)
{
    if (!(low[0] <= high[0] && low[1] <= high[1] && low[2] <= high[2]))
        return false;
    m_centre = {(low[0] + high[0]) / 2, (low[1] + high[1]) / 2, (low[2] + high[2]) / 2};
    const Vec half{(high[0] - low[0]) / 2, (high[1] - low[1]) / 2, (high[2] - low[2]) / 2};
    const Vec right = GetRight();
    double across = 0, up = 0;
    for (int corner = 0; corner < 8; ++corner) {
        const Vec c{corner & 1 ? half[0] : -half[0], corner & 2 ? half[1] : -half[1], corner & 4 ? half[2] : -half[2]};
        across = std::max(across, std::abs(Dot(c, right)));
        up = std::max(up, std::abs(Dot(c, m_up)));
    }
    const double radius = Length(half);
    SetSceneRadius(radius > 0 ? radius : 1);
    // The half width is turned into the height it needs: across 4, up 1 and aspect 2 give 2, and
    // 2.1 with the margin. A single point gets 1.05.
    const double fit = std::max(up, across / (aspect > 0 ? aspect : 1));
    SetHalfHeight(1.05 * (fit > 0 ? fit : 1));
    return true;
}

void CCamera3D::Apply(vgl_DrawFun& drawFun, int width, int height) const
{
    // The near plane falls at radius + 2 * half height, in front of the eye: radius 10 and half
    // height 5 give distance 45, reach 25 and depths 20 to 70.
    const double distance = 3 * m_radius + 3 * m_half;
    const Vec eye = Sum(m_centre, Scaled(m_direction, distance));
    const Vec right = GetRight();
    const Vec* axes[3] = {&right, &m_up, &m_direction};
    float m[4][4] = {};
    for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < 3; ++i)
            m[i][j] = float((*axes[j])[i]);
        m[3][j] = float(-Dot(eye, *axes[j]));
    }
    m[3][3] = 1;
    drawFun.XfmLoad(m);
    const double aspect = height > 0 ? double(width) / height : 1;
    const double reach = 2 * m_radius + m_half;
    drawFun.ProjOrthographic(float(-m_half * aspect), float(m_half * aspect), float(-m_half), float(m_half),
                             float(std::max(distance - reach, 1e-3)), float(distance + reach));
    drawFun.Viewport(0, 0, width, height);
}
