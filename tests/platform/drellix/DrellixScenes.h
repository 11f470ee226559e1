#pragma once
// Small scenes the toolkit tests draw: a cube of six tagged faces, a
// sphere mesh, and cameras that look at them.
#include <cmath>
#include <cstdint>
#include <set>
#include <vector>

#include "drellix/vgl_DrawFun.h"

namespace drellix_test {

// The unit cube around the origin; face k (1 +x, 2 -x, 3 +y, 4 -y, 5 +z,
// 6 -z) as a strip of four points with its normal, tagged with its number.
inline void DrawCube(vgl_DrawFun& df, float half = 0.5f)
{
    for (int face = 1; face <= 6; ++face) {
        const int axis = (face - 1) / 2;
        const float sign = face % 2 ? 1.0f : -1.0f;
        const int u = (axis + 1) % 3, v = (axis + 2) % 3;
        float x[4][3], n[4][3];
        const float corners[4][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
        for (int k = 0; k < 4; ++k) {
            x[k][axis] = sign * half;
            x[k][u] = corners[k][0] * half;
            x[k][v] = corners[k][1] * half;
            n[k][axis] = sign;
            n[k][u] = n[k][v] = 0;
        }
        df.DataIndex(face);
        df.Polygon(VGL_TRISTRIP, 4, x, VGL_VERTEXNORMALS, n);
    }
    df.DataIndex(-1);
}

// A sphere of radius r as strips of latitude bands, normals at the points.
inline void DrawSphere(vgl_DrawFun& df, float r, int bands, int sectors, float cx = 0, float cy = 0, float cz = 0)
{
    const double pi = 3.141592653589793;
    for (int b = 0; b < bands; ++b) {
        std::vector<float> x, n;
        for (int s = 0; s <= sectors; ++s)
            for (int k = 0; k < 2; ++k) {
                const double theta = pi * (b + 1 - k) / bands, phi = 2 * pi * s / sectors;
                const double d[3] = {std::sin(theta) * std::cos(phi), std::sin(theta) * std::sin(phi), std::cos(theta)};
                x.insert(x.end(), {float(cx + r * d[0]), float(cy + r * d[1]), float(cz + r * d[2])});
                n.insert(n.end(), {float(d[0]), float(d[1]), float(d[2])});
            }
        df.DataIndex(100 + b);
        df.Polygon(VGL_TRISTRIP, int(x.size() / 3), reinterpret_cast<const drellix::Point3*>(x.data()),
                   VGL_VERTEXNORMALS, reinterpret_cast<const drellix::Point3*>(n.data()));
    }
    df.DataIndex(-1);
}

// A camera looking at the origin from direction `from` (row-vector matrix).
inline void LookFrom(vgl_DrawFun& df, double fx, double fy, double fz, double distance)
{
    const double len = std::sqrt(fx * fx + fy * fy + fz * fz);
    const double z[3] = {fx / len, fy / len, fz / len};
    double up[3] = {0, 0, 1};
    if (std::fabs(z[2]) > 0.99)
        up[1] = 1, up[2] = 0;
    double x[3] = {up[1] * z[2] - up[2] * z[1], up[2] * z[0] - up[0] * z[2], up[0] * z[1] - up[1] * z[0]};
    const double xl = std::sqrt(x[0] * x[0] + x[1] * x[1] + x[2] * x[2]);
    for (double& c : x)
        c /= xl;
    const double y[3] = {z[1] * x[2] - z[2] * x[1], z[2] * x[0] - z[0] * x[2], z[0] * x[1] - z[1] * x[0]};
    float m[4][4] = {};
    for (int i = 0; i < 3; ++i)
        m[i][0] = float(x[i]), m[i][1] = float(y[i]), m[i][2] = float(z[i]);
    m[3][2] = float(-distance);
    m[3][3] = 1;
    df.XfmLoad(m);
}

inline void Background(vgl_DrawFun& df, float r, float g, float b)
{
    const float c[3] = {r, g, b};
    df.BackColor(c);
    df.Clear();
}

inline std::set<uint32_t> Shades(const std::vector<uint32_t>& image, uint32_t background)
{
    std::set<uint32_t> shades;
    for (uint32_t c : image)
        if (c != background)
            shades.insert(c);
    return shades;
}

inline size_t Covered(const std::vector<uint32_t>& image, uint32_t background)
{
    size_t n = 0;
    for (uint32_t c : image)
        n += c != background;
    return n;
}

} // namespace drellix_test
