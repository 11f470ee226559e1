#pragma once
// vis_Tess: closes oriented section lines into loops and draws them as
// outlines and as filled polygons (holes where loops wind the other way).
// Points are given by 1-based index, lines as pairs of point indices; points
// closer than the tolerance (VIS_TESS_TOLERANCE, relative to the extent of
// all points, 1e-6 at start) are one point. Draw sends, per the vis context
// (VIS_VISCONTEXT; fill on, edges off without one), the loops as line loops
// (chains that do not close as line strips) when edges are on, and the
// inside of the closed loops as triangles, with the plane normal at every
// point when shaded, when fill is on, to the draw function (VGL_DRAWFUN).
// Colours, line style and width are the draw function's own.
#include <array>
#include <vector>

class vgl_DrawFun;
class vis_VisContext;

inline constexpr int VIS_TESS_TOLERANCE = 1;

class vis_Tess {
public:
    void SetObject(int type, void* object);
    void SetParamd(int type, double value);
    void SetNormal(const double normal[3]);
    void SetPoint(int index, const double x[3]);
    void SetLine(int index, const int ends[2]);
    void Draw();

    // What the last Draw found: closed loops, open chains and triangles.
    int Loops() const { return m_closedLoops; }
    int Chains() const { return m_openChains; }
    int Triangles() const { return m_triangles; }

private:
    struct Chain {
        std::vector<int> points;
        bool closed;
    };
    std::vector<int> MergedPoints() const;
    std::vector<Chain> BuildChains(const std::vector<int>& merged) const;
    void DrawEdges(const std::vector<Chain>& chains);
    void DrawFill(const std::vector<Chain>& chains);

    vgl_DrawFun* m_df = nullptr;
    vis_VisContext* m_vc = nullptr;
    double m_tolerance = 1e-6;
    double m_normal[3] = {0, 0, 1};
    std::vector<std::array<double, 3>> m_points; // index 0 unused
    std::vector<char> m_hasPoint;
    std::vector<std::array<int, 2>> m_lines;     // index 0 unused
    std::vector<char> m_hasLine;
    int m_closedLoops = 0, m_openChains = 0, m_triangles = 0;
};

vis_Tess* vis_TessBegin();
void vis_TessEnd(vis_Tess* tess);
void vis_TessSetObject(vis_Tess* tess, int type, void* object);
void vis_TessSetParamd(vis_Tess* tess, int type, double value);
void vis_TessSetNormaldv(vis_Tess* tess, const double normal[3]);
void vis_TessSetPointdv(vis_Tess* tess, int index, const double x[3]);
void vis_TessSetLine(vis_Tess* tess, int index, const int ends[2]);
void vis_TessDraw(vis_Tess* tess);
