#include "drellix/vis_Tess.h"

#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <map>
#include <tuple>

#include "drellix/DrawCodes.h"
#include "drellix/vgl_DrawFun.h"
#include "drellix/vis_VisContext.h"

namespace {

// What GLU's tessellator hands back: the triangles' corners.
struct TessOutput {
    std::deque<std::array<double, 3>> made; // points of intersections, kept alive
    std::vector<const double*> corners;
    bool failed = false;
};

void GLAPIENTRY TessBegin(GLenum, void*) {}
void GLAPIENTRY TessEdgeFlag(GLboolean, void*) {} // its presence makes GLU give separate triangles

void GLAPIENTRY TessVertex(void* vertex, void* data)
{
    static_cast<TessOutput*>(data)->corners.push_back(static_cast<const double*>(vertex));
}

void GLAPIENTRY TessCombine(GLdouble coords[3], void*[4], GLfloat[4], void** out, void* data)
{
    TessOutput* o = static_cast<TessOutput*>(data);
    o->made.push_back({coords[0], coords[1], coords[2]});
    *out = o->made.back().data();
}

void GLAPIENTRY TessError(GLenum, void* data)
{
    static_cast<TessOutput*>(data)->failed = true;
}

} // namespace

void vis_Tess::SetObject(int type, void* object)
{
    if (type == VGL_DRAWFUN)
        m_df = static_cast<vgl_DrawFun*>(object);
    else if (type == VIS_VISCONTEXT)
        m_vc = static_cast<vis_VisContext*>(object);
}

void vis_Tess::SetParamd(int type, double value)
{
    if (type == VIS_TESS_TOLERANCE && value >= 0 && std::isfinite(value))
        m_tolerance = value;
}

void vis_Tess::SetNormal(const double normal[3])
{
    std::copy(normal, normal + 3, m_normal);
}

void vis_Tess::SetPoint(int index, const double x[3])
{
    if (index < 1)
        return;
    if (m_points.size() <= size_t(index)) {
        m_points.resize(size_t(index) + 1);
        m_hasPoint.resize(size_t(index) + 1);
    }
    m_points[size_t(index)] = {x[0], x[1], x[2]};
    m_hasPoint[size_t(index)] = 1;
}

void vis_Tess::SetLine(int index, const int ends[2])
{
    if (index < 1)
        return;
    if (m_lines.size() <= size_t(index)) {
        m_lines.resize(size_t(index) + 1);
        m_hasLine.resize(size_t(index) + 1);
    }
    m_lines[size_t(index)] = {ends[0], ends[1]};
    m_hasLine[size_t(index)] = 1;
}

std::vector<int> vis_Tess::MergedPoints() const
{
    // Each point's representative: the first point (by index) within the
    // tolerance, found through a grid of cells one tolerance wide.
    std::vector<int> merged(m_points.size(), 0);
    double low[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL}, high[3] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    for (size_t i = 1; i < m_points.size(); ++i)
        if (m_hasPoint[i])
            for (int k = 0; k < 3; ++k)
                low[k] = std::min(low[k], m_points[i][size_t(k)]), high[k] = std::max(high[k], m_points[i][size_t(k)]);
    const double extent = std::max({high[0] - low[0], high[1] - low[1], high[2] - low[2], 0.0});
    const double tol = m_tolerance * extent;
    std::map<std::tuple<long long, long long, long long>, std::vector<int>> cells;
    auto cell = [&](const std::array<double, 3>& p, int k) {
        return tol > 0 ? (long long)std::floor((p[size_t(k)] - low[k]) / tol) : 0LL;
    };
    for (size_t i = 1; i < m_points.size(); ++i) {
        if (!m_hasPoint[i])
            continue;
        const std::array<double, 3>& p = m_points[i];
        merged[i] = int(i);
        if (tol <= 0) {
            auto& same = cells[{0, 0, 0}];
            for (int j : same)
                if (m_points[size_t(j)] == p) {
                    merged[i] = j;
                    break;
                }
            if (merged[i] == int(i))
                same.push_back(int(i));
            continue;
        }
        const long long cx = cell(p, 0), cy = cell(p, 1), cz = cell(p, 2);
        int best = int(i);
        for (long long dx = -1; dx <= 1; ++dx)
            for (long long dy = -1; dy <= 1; ++dy)
                for (long long dz = -1; dz <= 1; ++dz) {
                    auto it = cells.find({cx + dx, cy + dy, cz + dz});
                    if (it == cells.end())
                        continue;
                    for (int j : it->second) {
                        const std::array<double, 3>& q = m_points[size_t(j)];
                        const double d = std::hypot(p[0] - q[0], p[1] - q[1], p[2] - q[2]);
                        if (d <= tol && j < best)
                            best = j;
                    }
                }
        merged[i] = best;
        if (best == int(i))
            cells[{cx, cy, cz}].push_back(int(i));
    }
    return merged;
}

std::vector<vis_Tess::Chain> vis_Tess::BuildChains(const std::vector<int>& merged) const
{
    struct Edge {
        int from, to;
    };
    std::vector<Edge> edges;
    auto valid = [&](int p) { return p >= 1 && size_t(p) < m_points.size() && m_hasPoint[size_t(p)]; };
    for (size_t i = 1; i < m_lines.size(); ++i) {
        if (!m_hasLine[i] || !valid(m_lines[i][0]) || !valid(m_lines[i][1]))
            continue;
        const int a = merged[size_t(m_lines[i][0])], b = merged[size_t(m_lines[i][1])];
        if (a != b)
            edges.push_back({a, b});
    }
    std::map<int, std::vector<int>> outgoing; // point -> its edges, in line order
    for (size_t e = 0; e < edges.size(); ++e)
        outgoing[edges[e].from].push_back(int(e));
    std::vector<char> used(edges.size(), 0);
    std::vector<Chain> chains;
    for (size_t first = 0; first < edges.size(); ++first) {
        if (used[first])
            continue;
        Chain chain{{edges[first].from}, false};
        size_t e = first;
        for (;;) {
            used[e] = 1;
            const int at = edges[e].to;
            if (at == chain.points.front()) {
                chain.closed = true;
                break;
            }
            chain.points.push_back(at);
            int next = -1;
            for (int cand : outgoing[at])
                if (!used[size_t(cand)]) {
                    next = cand;
                    break;
                }
            if (next < 0)
                break;
            e = size_t(next);
        }
        chains.push_back(std::move(chain));
    }
    return chains;
}

void vis_Tess::DrawEdges(const std::vector<Chain>& chains)
{
    for (const Chain& c : chains) {
        std::vector<float> x;
        for (int p : c.points)
            for (double v : m_points[size_t(p)])
                x.push_back(float(v));
        m_df->PolyLine(c.closed ? VGL_LINELOOP : VGL_LINESTRIP, int(c.points.size()),
                       reinterpret_cast<const drellix::Point3*>(x.data()));
    }
}

void vis_Tess::DrawFill(const std::vector<Chain>& chains)
{
    TessOutput out;
    GLUtesselator* tess = gluNewTess();
    if (!tess)
        return;
    gluTessCallback(tess, GLU_TESS_BEGIN_DATA, reinterpret_cast<_GLUfuncptr>(&TessBegin));
    gluTessCallback(tess, GLU_TESS_EDGE_FLAG_DATA, reinterpret_cast<_GLUfuncptr>(&TessEdgeFlag));
    gluTessCallback(tess, GLU_TESS_VERTEX_DATA, reinterpret_cast<_GLUfuncptr>(&TessVertex));
    gluTessCallback(tess, GLU_TESS_COMBINE_DATA, reinterpret_cast<_GLUfuncptr>(&TessCombine));
    gluTessCallback(tess, GLU_TESS_ERROR_DATA, reinterpret_cast<_GLUfuncptr>(&TessError));
    gluTessProperty(tess, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_NONZERO);
    gluTessNormal(tess, m_normal[0], m_normal[1], m_normal[2]);
    std::deque<std::array<double, 3>> given; // GLU keeps the coordinates' address
    gluTessBeginPolygon(tess, &out);
    for (const Chain& c : chains) {
        if (!c.closed || c.points.size() < 3)
            continue;
        gluTessBeginContour(tess);
        for (int p : c.points) {
            given.push_back(m_points[size_t(p)]);
            gluTessVertex(tess, given.back().data(), given.back().data());
        }
        gluTessEndContour(tess);
    }
    gluTessEndPolygon(tess);
    gluDeleteTess(tess);
    if (out.failed || out.corners.size() < 3)
        return;
    const size_t n = out.corners.size() / 3 * 3;
    m_triangles = int(n / 3);
    std::vector<float> x, vt;
    const double length = std::hypot(m_normal[0], m_normal[1], m_normal[2]);
    for (size_t k = 0; k < n; ++k)
        for (int j = 0; j < 3; ++j) {
            x.push_back(float(out.corners[k][j]));
            vt.push_back(float(length > 0 ? m_normal[j] / length : 0.0));
        }
    const bool shaded = m_vc && m_vc->shade != VIS_NOSHADE;
    m_df->Polygon(VGL_TRIANGLES, int(n), reinterpret_cast<const drellix::Point3*>(x.data()),
                  shaded ? VGL_VERTEXNORMALS : VGL_NOVERTEXDATA,
                  shaded ? reinterpret_cast<const drellix::Point3*>(vt.data()) : nullptr);
}

void vis_Tess::Draw()
{
    const std::vector<Chain> chains = BuildChains(MergedPoints());
    m_closedLoops = int(std::count_if(chains.begin(), chains.end(), [](const Chain& c) { return c.closed; }));
    m_openChains = int(chains.size()) - m_closedLoops;
    m_triangles = 0;
    if (!m_df)
        return;
    const bool edges = m_vc ? m_vc->edge != 0 : false;
    const bool fill = m_vc ? m_vc->fill != 0 : true;
    if (edges)
        DrawEdges(chains);
    if (fill)
        DrawFill(chains);
}

vis_Tess* vis_TessBegin() { return new vis_Tess(); }
void vis_TessEnd(vis_Tess* tess) { delete tess; }
void vis_TessSetObject(vis_Tess* tess, int type, void* object) { tess->SetObject(type, object); }
void vis_TessSetParamd(vis_Tess* tess, int type, double value) { tess->SetParamd(type, value); }
void vis_TessSetNormaldv(vis_Tess* tess, const double normal[3]) { tess->SetNormal(normal); }
void vis_TessSetPointdv(vis_Tess* tess, int index, const double x[3]) { tess->SetPoint(index, x); }
void vis_TessSetLine(vis_Tess* tess, int index, const int ends[2]) { tess->SetLine(index, ends); }
void vis_TessDraw(vis_Tess* tess) { tess->Draw(); }
