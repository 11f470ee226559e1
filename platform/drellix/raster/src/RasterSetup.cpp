// From calls to queued primitives: transform, lighting, clipping to the near
// and far planes (and a guard band around the window), window coordinates.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "RasterQueue.h"
#include "drellix/DrawCodes.h"
#include "drellix/StrokeFont.h"

namespace drellix {

namespace {

// Geometry beyond the window's sides is cut only from 8 w on, because the pixel boxes already keep
// drawing inside the window. The limit bounds the window positions: x / w = 8 lands 4.5 viewport
// widths from the viewport's left side, which keeps the fixed-point coordinates small.
constexpr double kGuardBand = 8.0; // |x|, |y| <= 8 w in clip coordinates
// The two add up to 1, so a surface squarely facing the light shows its full base colour.
constexpr double kAmbient = 0.3, kDiffuse = 0.7;

// Copies the write settings into the primitive at the time of the call, so later state changes do
// not touch what is already queued. The transparency is rounded to a byte here: 0.5 becomes 128.
FragmentRule SetupRule(const DrawState& s)
{
    FragmentRule r;
    r.depthTest = s.Mode(VGL_ZBUFFERMODE) != 0;
    r.depthWrite = s.Mode(VGL_ZBUFFERWRITEMODE) != 0;
    r.exclusiveOr = s.Mode(VGL_XORMODE) != 0;
    r.trans = ColorByte(s.Trans());
    r.id = s.DataIndex();
    for (int k = 0; k < VGL_MAXCLIPPLANES; ++k)
        if (s.ClipPlaneOn(k))
            ++r.clips;
    return r;
}

// Everything one call needs to transform and light its points.
struct SetupFrame {
    Matrix4 model, proj;
    double normal[3][3]; // n_eye = n * normal
    // Only the first clips entries are filled. The fixed size of six also bounds ClipVertex::dist
    // and the arrays in the drawing code, so it must not fall below VGL_MAXCLIPPLANES.
    double planes[6][4];
    int clips = 0;
    bool light;
    bool flatShade;
    double lightDir[3];

    explicit SetupFrame(const DrawState& s) : model(s.ModelView()), proj(s.Proj().matrix)
    {
        double a[3][3];
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                a[i][j] = model.m[i][j];
        const double det = a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) -
                           a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
                           a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
        // (A^-1)^T is the cofactor matrix over the determinant.
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) {
                // Cyclic indices give the cofactors their signs without a separate factor of -1.
                const int i1 = (i + 1) % 3, i2 = (i + 2) % 3, j1 = (j + 1) % 3, j2 = (j + 2) % 3;
                const double cof = a[i1][j1] * a[i2][j2] - a[i1][j2] * a[i2][j1];
                // A scale of 2 along x gives det = 2 and a normal factor of 1/2 for x but 2/2 = 1
                // for y, which keeps normals perpendicular to the stretched surface. A singular
                // matrix has no inverse, so its own entries stand in.
                normal[i][j] = det != 0 ? cof / det : a[i][j];
            }
        // Packs the enabled planes together in index order: with planes 1 and 4 on, they become
        // entries 0 and 1. The count matches the one in SetupRule, on which the layout of the clip
        // pool depends.
        for (int k = 0; k < VGL_MAXCLIPPLANES; ++k)
            if (s.ClipPlaneOn(k))
                std::memcpy(planes[clips++], s.ClipPlane(k), sizeof planes[0]);
        light = s.Mode(VGL_LIGHTMODE) != 0;
        flatShade = s.Mode(VGL_FLATSHADEMODE) != 0;
        // The direction is in eye space, so it does not turn with the model. A normal pointing
        // straight at the viewer gets 1 / 1.146 = 0.873, hence an intensity of 0.3 + 0.7 * 0.873 =
        // 0.91.
        const double l[3] = {0.25, 0.5, 1.0}, len = std::sqrt(0.25 * 0.25 + 0.5 * 0.5 + 1.0);
        for (int k = 0; k < 3; ++k)
            lightDir[k] = l[k] / len;
    }

    void Eye(const float p[3], double eye[4]) const
    {
        const std::array<double, 4> e = TransformPoint(model, p[0], p[1], p[2]);
        std::copy(e.begin(), e.end(), eye);
    }

    // Multiplies a row vector by the matrix, which fits a translation stored in row 3.
    void Clip(const double eye[4], double c[4]) const
    {
        for (int j = 0; j < 4; ++j)
            c[j] = eye[0] * proj.m[0][j] + eye[1] * proj.m[1][j] + eye[2] * proj.m[2][j] + eye[3] * proj.m[3][j];
    }

    // Planes are tested in eye space, before projection. Entries from clips on stay unset and must
    // not be read.
    void Distances(const double eye[4], float d[6]) const
    {
        for (int k = 0; k < clips; ++k)
            d[k] = float(planes[k][0] * eye[0] + planes[k][1] * eye[1] + planes[k][2] * eye[2] + planes[k][3] * eye[3]);
    }

    // The lit colour of a point with the model normal n.
    void Lit(const float n[3], const float base[3], float out[3]) const
    {
        double e[3];
        for (int j = 0; j < 3; ++j)
            e[j] = n[0] * normal[0][j] + n[1] * normal[1][j] + n[2] * normal[2][j];
        // Normalising here lets callers pass normals of any length, such as the plain sum of three
        // that flat shading uses.
        const double len = std::sqrt(e[0] * e[0] + e[1] * e[1] + e[2] * e[2]);
        double intensity = kAmbient;
        // A zero or non-finite normal leaves only the ambient part, avoiding a division by zero.
        if (len > 0 && std::isfinite(len)) {
            double d = (e[0] * lightDir[0] + e[1] * lightDir[1] + e[2] * lightDir[2]) / len;
            if (e[2] < 0) // the side facing the viewer is lit
                d = -d;
            intensity += kDiffuse * std::max(d, 0.0);
        }
        for (int k = 0; k < 3; ++k)
            out[k] = float(base[k] * intensity);
    }
};

// An arbitrary but fixed order of two points. It lets two primitives that share an edge in
// opposite directions do the same arithmetic on it, and so get bit-identical cuts.
bool SetupLess(const double a[4], const double b[4])
{
    return std::lexicographical_compare(a, a + 4, b, b + 4);
}

// Signed distances to the clip volume's planes: near, far, guard band.
void SetupPlaneDistances(const double c[4], double d[6])
{
    // Negative means outside. For w = 2 the right guard plane gives 16 - x: x = 10 is kept though
    // it lies beyond the window's edge at x = w, while x = 20 gives -4 and is cut.
    d[0] = c[2] + c[3];
    d[1] = c[3] - c[2];
    d[2] = kGuardBand * c[3] - c[0];
    d[3] = kGuardBand * c[3] + c[0];
    d[4] = kGuardBand * c[3] - c[1];
    d[5] = kGuardBand * c[3] + c[1];
}

} // namespace

// The size given here limits the pixel boxes, so Execute must be handed buffers of the same size.
RasterQueue::RasterQueue(int width, int height, int threads) : m_width(width), m_height(height), m_pool(threads) {}

bool RasterQueue::Window(const DrawState& s, const double c[4], double w[3]) const
{
    // Points at or behind the eye have no window position. The negated test also turns NaN away.
    if (!(c[3] > 0))
        return false;
    const int* vp = s.Viewport();
    const float* dr = s.DepthRange();
    // Maps x / w from -1..1 to the viewport: with the viewport at 0 and 800 wide, x / w = 0.5
    // gives 1.5 * 0.5 * 800 = 600.
    w[0] = vp[0] + (c[0] / c[3] + 1) * 0.5 * vp[2];
    w[1] = vp[1] + (c[1] / c[3] + 1) * 0.5 * vp[3];
    w[2] = dr[0] + (c[2] / c[3] + 1) * 0.5 * (double(dr[1]) - dr[0]);
    return std::isfinite(w[0]) && std::isfinite(w[1]) && std::isfinite(w[2]);
}

PixelBox RasterQueue::Clamp(const DrawState& s, double x0, double y0, double x1, double y1) const
{
    const int* vp = s.Viewport();
    const int lx = std::max(vp[0], 0), ly = std::max(vp[1], 0);
    const int hx = std::min(vp[0] + vp[2], m_width) - 1, hy = std::min(vp[1] + vp[3], m_height) - 1;
    PixelBox b;
    // Low bounds may reach one past the end and high bounds one before the start, so a box wholly
    // outside comes out with x0 > x1. With pixels 0 to 99, the range 150 to 200 becomes 100 to 99.
    // Clamping in double before the cast keeps huge coordinates from overflowing an int.
    b.x0 = int(std::clamp(std::floor(x0), double(lx), double(hx) + 1));
    b.y0 = int(std::clamp(std::floor(y0), double(ly), double(hy) + 1));
    b.x1 = int(std::clamp(std::floor(x1), double(lx) - 1, double(hx)));
    b.y1 = int(std::clamp(std::floor(y1), double(ly) - 1, double(hy)));
    return b;
}

// Cuts the triangle to the six planes, maps the remaining polygon to the window and appends it to
// out as a fan of triangles. It changes no member, so several threads may run it at once as long
// as each has its own out.
void RasterQueue::Triangle(const DrawState& s, const ClipVertex& a, const ClipVertex& b, const ClipVertex& c,
                           bool flat, const FragmentRule& rule, RasterBatch& out) const
{
    // Clip to the volume's planes (Sutherland-Hodgman); a shared edge is cut
    // at the same point from both sides, the ends taken in one order.
    ClipVertex buffer[2][12];
    // Each plane adds at most one corner to a convex polygon, so 3 + 6 = 9 corners fit the 12
    // places.
    int n = 3;
    buffer[0][0] = a, buffer[0][1] = b, buffer[0][2] = c;
    int from = 0;
    // Most triangles lie inside every plane: no cutting then.
    bool inside = true;
    for (const ClipVertex* p : {&a, &b, &c}) {
        double all[6];
        SetupPlaneDistances(p->c, all);
        for (double d : all)
            inside = inside && d >= 0;
    }
    for (int plane = 0; plane < 6 && !inside; ++plane) {
        double d[12];
        bool allIn = true, allOut = true;
        for (int k = 0; k < n; ++k) {
            double all[6];
            SetupPlaneDistances(buffer[from][k].c, all);
            d[k] = all[plane];
            allIn = allIn && d[k] >= 0;
            allOut = allOut && d[k] < 0;
        }
        // Wholly outside one plane means nothing is visible, so the remaining planes need no test.
        if (allOut)
            return;
        if (allIn)
            continue;
        int m = 0;
        // The two buffers take turns as source and result, since the corners of the old polygon
        // are still read while the new one is written.
        ClipVertex* cut = buffer[1 - from];
        for (int k = 0; k < n; ++k) {
            const int j = (k + 1) % n;
            const ClipVertex& p = buffer[from][k];
            const ClipVertex& q = buffer[from][j];
            if (d[k] >= 0)
                cut[m++] = p;
            if ((d[k] >= 0) != (d[j] >= 0) && m < 12) {
                const bool swap = SetupLess(q.c, p.c);
                const ClipVertex& u = swap ? q : p;
                const ClipVertex& v = swap ? p : q;
                const double du = swap ? d[j] : d[k], dv = swap ? d[k] : d[j];
                // The signs of du and dv differ, so the divisor is not zero: du = 3 and dv = -1
                // put the cut at t = 0.75.
                const double t = du / (du - dv);
                ClipVertex& r = cut[m++];
                // Positions, colours and plane distances are all linear in clip coordinates, so
                // one t serves them all; this would not hold after the division by w.
                for (int i = 0; i < 4; ++i)
                    r.c[i] = u.c[i] + t * (v.c[i] - u.c[i]);
                for (int i = 0; i < 3; ++i)
                    r.color[i] = float(u.color[i] + t * (double(v.color[i]) - u.color[i]));
                for (int i = 0; i < rule.clips; ++i)
                    r.dist[i] = float(u.dist[i] + t * (double(v.dist[i]) - u.dist[i]));
            }
        }
        n = m;
        from = 1 - from;
        if (n < 3)
            return;
    }
    const ClipVertex* poly = buffer[from];
    double w[12][3];
    for (int k = 0; k < n; ++k)
        if (!Window(s, poly[k].c, w[k]))
            return;
    // The cut polygon is convex, so a fan covers it: corners 0 to 3 give (0, 1, 2) and (0, 2, 3).
    for (int k = 1; k + 1 < n; ++k) {
        const int corner[3] = {0, k, k + 1};
        RasterTriangle t;
        double lx = HUGE_VAL, ly = HUGE_VAL, hx = -HUGE_VAL, hy = -HUGE_VAL;
        for (int i = 0; i < 3; ++i) {
            const ClipVertex& v = poly[corner[i]];
            const double* wi = w[corner[i]];
            // Snapping to 1/256 pixel gives corners at the same place the same integers, which the
            // exact edge tests rely on: 10.3 becomes 2637.
            t.x[i] = int32_t(std::lround(wi[0] * double(kSubpixel)));
            t.y[i] = int32_t(std::lround(wi[1] * double(kSubpixel)));
            t.z[i] = float(wi[2]);
            t.invW[i] = float(1.0 / v.c[3]);
            std::copy(v.color, v.color + 3, t.color[i]);
            lx = std::min(lx, wi[0]), ly = std::min(ly, wi[1]), hx = std::max(hx, wi[0]), hy = std::max(hy, wi[1]);
        }
        const int64_t area = (int64_t(t.x[1]) - t.x[0]) * (int64_t(t.y[2]) - t.y[0]) -
                             (int64_t(t.x[2]) - t.x[0]) * (int64_t(t.y[1]) - t.y[0]);
        // Snapping can flatten a thin triangle to nothing, and DrawTriangle divides by this area.
        if (area == 0)
            continue;
        t.flat = flat;
        t.packed = PackColor(t.color[0]);
        t.rule = rule;
        t.box = Clamp(s, lx, ly, hx, hy);
        // Binning relies on this: an empty box must not be queued.
        if (t.box.x0 > t.box.x1 || t.box.y0 > t.box.y1)
            continue;
        t.clipAt = 0;
        if (rule.clips) {
            // Added only once the triangle is sure to be queued, so the pool holds no unused
            // entries. The three groups must follow each other in corner order, because
            // DrawTriangle finds them by stride.
            t.clipAt = out.AddClips(poly[corner[0]].dist, rule.clips);
            out.AddClips(poly[corner[1]].dist, rule.clips);
            out.AddClips(poly[corner[2]].dist, rule.clips);
        }
        out.prims.emplace_back(t);
    }
}

// Cuts one segment to the six planes and queues it as a line. stipple holds the dash position on
// entry and is moved on by the pixels of this segment, so a strip passes the same variable from
// one segment to the next.
void RasterQueue::Segment(const DrawState& s, const ClipVertex& a, const ClipVertex& b, const FragmentRule& rule,
                          bool drawEnd, int& stipple)
{
    // Liang-Barsky in clip coordinates, along the segment taken in one
    // order so that both directions cut at the same points.
    const bool swap = SetupLess(b.c, a.c);
    const ClipVertex& p = swap ? b : a;
    const ClipVertex& q = swap ? a : b;
    double dp[6], dq[6];
    SetupPlaneDistances(p.c, dp);
    SetupPlaneDistances(q.c, dq);
    double t0 = 0, t1 = 1;
    for (int k = 0; k < 6; ++k) {
        if (dp[k] < 0 && dq[k] < 0)
            return;
        // t0 is the last entry into the volume and t1 the first exit from it. Distances -1 and 3
        // give an entry at -1 / (-1 - 3) = 0.25; if t0 passes t1, the segment misses the volume.
        if (dp[k] < 0)
            t0 = std::max(t0, dp[k] / (dp[k] - dq[k]));
        else if (dq[k] < 0)
            t1 = std::min(t1, dp[k] / (dp[k] - dq[k]));
    }
    if (t0 > t1)
        return;
    ClipVertex ends[2];
    const double ts[2] = {t0, t1};
    for (int e = 0; e < 2; ++e) {
        const double t = ts[e];
        ClipVertex& r = ends[e];
        // Uncut ends are copied as they are, since rounding could move them in the formula and a
        // strip's segments would no longer meet at the same position.
        for (int i = 0; i < 4; ++i)
            r.c[i] = t == 0 ? p.c[i] : t == 1 ? q.c[i] : p.c[i] + t * (q.c[i] - p.c[i]);
        for (int i = 0; i < 3; ++i)
            r.color[i] = p.color[i];
        for (int i = 0; i < rule.clips; ++i)
            r.dist[i] = float(p.dist[i] + t * (double(q.dist[i]) - p.dist[i]));
    }
    // Undoes the swap, so that the direction, the dashes and the left-out end pixel follow the
    // caller's order.
    const ClipVertex& u = swap ? ends[1] : ends[0];
    const ClipVertex& v = swap ? ends[0] : ends[1];
    double wu[3], wv[3];
    if (!Window(s, u.c, wu) || !Window(s, v.c, wv))
        return;
    RasterLine l;
    l.x0 = wu[0], l.y0 = wu[1], l.z0 = float(wu[2]), l.invW0 = float(1.0 / u.c[3]);
    l.x1 = wv[0], l.y1 = wv[1], l.z1 = float(wv[2]), l.invW1 = float(1.0 / v.c[3]);
    // A line has a single colour, that of the caller's first point, whichever way the ends were
    // ordered for cutting.
    std::copy(a.color, a.color + 3, l.color);
    l.width = std::clamp(s.LineWidth(), 1, 64);
    l.pattern = LinePattern(s.LineStyle());
    l.stipple = stipple;
    l.drawEnd = drawEnd;
    l.rule = rule;
    // Must choose the axis exactly as DrawLine does, or the pixels counted for the dashes would
    // differ from those drawn.
    const bool xMajor = std::fabs(l.x1 - l.x0) >= std::fabs(l.y1 - l.y0);
    int64_t first, last;
    const bool any = xMajor ? MajorRange(l.x0, l.x1, drawEnd, &first, &last)
                            : MajorRange(l.y0, l.y1, drawEnd, &first, &last);
    if (!any)
        return;
    // Only the position in the 16-pixel pattern carries on to the next segment.
    stipple = int((stipple + (last - first + 1)) & 15);
    // Half the width plus a pixel of margin, so that rounding of the span in DrawLine does not
    // leave the box: width 3 gives 2.5 on each side.
    const double spread = l.width / 2.0 + 1;
    l.box = Clamp(s, std::min(l.x0, l.x1) - spread, std::min(l.y0, l.y1) - spread, std::max(l.x0, l.x1) + spread,
                  std::max(l.y0, l.y1) + spread);
    // The dash position has already moved on here, so a segment outside the viewport still counts
    // towards the pattern of the next.
    if (l.box.x0 > l.box.x1 || l.box.y0 > l.box.y1)
        return;
    l.clipAt = 0;
    if (rule.clips) {
        l.clipAt = m_queue.AddClips(u.dist, rule.clips);
        m_queue.AddClips(v.dist, rule.clips);
    }
    m_queue.prims.emplace_back(l);
}

// Transforms all points once and then joins them by type; a type that is neither VGL_LINES nor
// VGL_LINELOOP is taken as a strip.
void RasterQueue::Lines(const DrawState& s, int type, int n, const float (*x)[3])
{
    const SetupFrame f(s);
    const FragmentRule rule = SetupRule(s);
    std::vector<ClipVertex> v(size_t(std::max(n, 0)));
    for (int k = 0; k < n; ++k) {
        double eye[4];
        f.Eye(x[k], eye);
        f.Clip(eye, v[size_t(k)].c);
        std::copy(s.Color(), s.Color() + 3, v[size_t(k)].color);
        f.Distances(eye, v[size_t(k)].dist);
    }
    int stipple = 0;
    if (type == VGL_LINES) {
        // Each pair is a line of its own, with its end pixel drawn and its dashes starting afresh.
        // An odd last point is ignored.
        for (int k = 0; k + 1 < n; k += 2) {
            stipple = 0;
            Segment(s, v[size_t(k)], v[size_t(k + 1)], rule, true, stipple);
        }
        return;
    }
    const bool loop = type == VGL_LINELOOP;
    // Inner segments leave out their end pixel because the next one starts there; otherwise
    // exclusive-or or transparent drawing would hit it twice. In a strip of 4 points only k = 2
    // draws its end, and in a loop none does.
    for (int k = 0; k + 1 < n; ++k)
        Segment(s, v[size_t(k)], v[size_t(k + 1)], rule, !loop && k + 2 == n, stipple);
    if (loop && n > 2)
        Segment(s, v[size_t(n - 1)], v[0], rule, false, stipple);
    if (n == 1)
        Segment(s, v[0], v[0], rule, true, stipple);
}

void RasterQueue::Points(const DrawState& s, int n, const float (*x)[3])
{
    const SetupFrame f(s);
    const FragmentRule rule = SetupRule(s);
    const int size = std::clamp(s.PointSize(), 1, 64);
    for (int k = 0; k < n; ++k) {
        double eye[4], c[4], w[3];
        float d[6];
        f.Eye(x[k], eye);
        f.Clip(eye, c);
        f.Distances(eye, d);
        // A point is kept or dropped as a whole by its centre, so near and far suffice and no
        // guard band is needed.
        if (c[2] < -c[3] || c[2] > c[3] || !Window(s, c, w))
            continue;
        if (std::any_of(d, d + rule.clips, [](float v) { return !(v >= 0); }))
            continue;
        RasterPoint p;
        p.x = w[0], p.y = w[1], p.z = w[2];
        std::copy(s.Color(), s.Color() + 3, p.color);
        p.size = size;
        p.rule = rule;
        // The planes were tested just above and no distances are stored in the pool, so the count
        // goes back to 0.
        p.rule.clips = 0;
        const double h = size / 2.0;
        // Takes the pixels whose centres lie in [x - h, x + h), which is exactly size pixels per
        // side: size 3 at x = 10.5 gives 9 to 11.
        p.box = Clamp(s, std::ceil(p.x - h - 0.5), std::ceil(p.y - h - 0.5), std::ceil(p.x + h - 0.5) - 1,
                      std::ceil(p.y + h - 0.5) - 1);
        if (p.box.x0 <= p.box.x1 && p.box.y0 <= p.box.y1)
            m_queue.prims.emplace_back(p);
    }
}

void RasterQueue::Polygons(const DrawState& s, int type, int n, const float (*x)[3], const float (*c)[3],
                           int vtflag, const float (*vt)[3])
{
    const SetupFrame f(s);
    const FragmentRule rule = SetupRule(s);
    // With the flag set but no normals given, the polygon is drawn unlit and vt is never read.
    const bool normals = vtflag == VGL_VERTEXNORMALS && vt;
    const bool lit = normals && f.light;
    // The triangles, as corner triples keeping the winding.
    std::vector<int>& tri = m_corners;
    tri.clear();
    if (type == VGL_TRISTRIP) {
        // Every second triangle of a strip would turn the other way, so its first two corners are
        // exchanged: points 0 to 3 give (0, 1, 2) and (2, 1, 3).
        for (int p = 2; p < n; ++p)
            tri.insert(tri.end(), {p % 2 ? p - 1 : p - 2, p % 2 ? p - 2 : p - 1, p});
    } else if (type == VGL_TRIANGLES) {
        for (int p = 0; p + 2 < n; p += 3)
            tri.insert(tri.end(), {p, p + 1, p + 2});
    } else {
        for (int p = 1; p + 1 < n; ++p)
            tri.insert(tri.end(), {0, p, p + 1});
    }
    // Work in contiguous ranges, put together in order: the same primitives
    // in the same order whatever the number of threads.
    constexpr int kSetupChunk = 4096;
    const int chunks = std::clamp(int(tri.size() / 3) / kSetupChunk, 1, 4 * Threads());
    std::vector<ClipVertex>& v = m_vertices;
    // Sized before the threads start; each then writes only its own index range, so no lock is
    // needed.
    v.resize(size_t(std::max(n, 0)));
    m_pool.Run(chunks, [&](int chunk) {
        const int from = int(int64_t(n) * chunk / chunks), to = int(int64_t(n) * (chunk + 1) / chunks);
        for (int k = from; k < to; ++k) {
            double eye[4];
            f.Eye(x[k], eye);
            f.Clip(eye, v[size_t(k)].c);
            const float* base = c ? c[k] : s.Color();
            // Flat shading has to wait for the triangles, because a point shared by several of
            // them gets a different colour in each.
            if (lit && !f.flatShade)
                f.Lit(vt[k], base, v[size_t(k)].color);
            else
                std::copy(base, base + 3, v[size_t(k)].color);
            f.Distances(eye, v[size_t(k)].dist);
        }
    });
    const int mode = s.PolygonMode();
    // Outlines and corners go to the queue from one thread.
    const int triChunks = mode == VGL_POLYGON_LINE || mode == VGL_POLYGON_POINT ? 1 : chunks;
    const size_t triangles = tri.size() / 3;
    if (m_chunks.size() < size_t(triChunks))
        m_chunks.resize(size_t(triChunks));
    m_pool.Run(triChunks, [&](int chunk) {
        // A single chunk writes straight into the queue and skips the merge below. With several,
        // each has its own batch.
        RasterBatch& out = triChunks == 1 ? m_queue : m_chunks[size_t(chunk)];
        const size_t from = triangles * size_t(chunk) / size_t(triChunks);
        const size_t to = triangles * size_t(chunk + 1) / size_t(triChunks);
        for (size_t t = 3 * from; t < 3 * to; t += 3) {
            // Copies, because flat shading replaces the corner colours while other triangles still
            // use the shared points.
            ClipVertex corner[3] = {v[size_t(tri[t])], v[size_t(tri[t + 1])], v[size_t(tri[t + 2])]};
            if (lit && f.flatShade) {
                float mean[3], base[3];
                for (int k = 0; k < 3; ++k) {
                    // The sum need not be divided by 3, as Lit uses only its direction. The base
                    // colour is that of the first corner.
                    mean[k] = vt[tri[t]][k] + vt[tri[t + 1]][k] + vt[tri[t + 2]][k];
                    base[k] = c ? c[tri[t]][k] : s.Color()[k];
                }
                float col[3];
                f.Lit(mean, base, col);
                for (ClipVertex& cv : corner)
                    std::copy(col, col + 3, cv.color);
            }
            if (mode == VGL_POLYGON_LINE || mode == VGL_POLYGON_POINT) {
                if (mode == VGL_POLYGON_LINE) {
                    // Dashes run on around the three edges and start again with the next triangle.
                    // No edge draws its end pixel, since the following edge begins there.
                    int stipple = 0;
                    for (int e = 0; e < 3; ++e)
                        Segment(s, corner[e], corner[(e + 1) % 3], rule, false, stipple);
                    continue;
                }
                for (int e = 0; e < 3; ++e) {
                    // Points takes its colour from the state, so the corner's lit colour travels
                    // in a copy and the caller's state stays as it is.
                    DrawState one = s;
                    one.SetColor(corner[e].color);
                    Points(one, 1, &x[tri[t + size_t(e)]]);
                }
                continue;
            }
            // Bitwise equal corner colours let DrawTriangle use the packed colour for every pixel
            // instead of interpolating it.
            const bool flat = std::memcmp(corner[0].color, corner[1].color, sizeof corner[0].color) == 0 &&
                              std::memcmp(corner[0].color, corner[2].color, sizeof corner[0].color) == 0;
            Triangle(s, corner[0], corner[1], corner[2], flat, rule, out);
        }
    });
    // Appends the batches in chunk order, which is the order of the triangles in the call.
    for (int chunk = 0; triChunks > 1 && chunk < triChunks; ++chunk) {
        RasterBatch& part = m_chunks[size_t(chunk)];
        const uint32_t base = uint32_t(m_queue.clips.size());
        m_queue.clips.insert(m_queue.clips.end(), part.clips.begin(), part.clips.end());
        for (RasterPrimitive& p : part.prims) {
            // Offsets counted from the start of the batch's pool, so they shift by what the queue
            // already holds: 6 with base 30 becomes 36. The get is valid because line and point
            // modes, which queue other kinds, use a single chunk.
            std::get<RasterTriangle>(p).clipAt += base;
            m_queue.prims.push_back(p);
        }
        // The batch is used again by the next call and must be empty, or its triangles would be
        // queued twice.
        part.Clear();
    }
}

// Only the anchor is transformed and clipped; the strokes are added to it in pixels, so the text
// keeps its size at any distance and appears or vanishes as a whole when the anchor is clipped.
void RasterQueue::Text(const DrawState& s, const float x[3], const char* text)
{
    const SetupFrame f(s);
    FragmentRule rule = SetupRule(s);
    double eye[4], c[4], w[3];
    float d[6];
    f.Eye(x, eye);
    f.Clip(eye, c);
    f.Distances(eye, d);
    if (c[2] < -c[3] || c[2] > c[3] || !Window(s, c, w))
        return;
    if (std::any_of(d, d + rule.clips, [](float v) { return !(v >= 0); }))
        return;
    // The anchor has passed the planes for the whole text, so the strokes carry no distances.
    rule.clips = 0;
    const float size = float(std::clamp(s.TextSize(), 1, 1024));
    for (const std::array<float, 4>& seg : TextSegments(text, size)) {
        RasterLine l;
        l.x0 = w[0] + seg[0], l.y0 = w[1] + seg[1], l.x1 = w[0] + seg[2], l.y1 = w[1] + seg[3];
        // All strokes share the anchor's depth, so the text is hidden or shown as if it stood
        // upright at that depth.
        l.z0 = l.z1 = float(w[2]);
        l.invW0 = l.invW1 = float(1.0 / c[3]);
        l.clipAt = 0;
        std::copy(s.Color(), s.Color() + 3, l.color);
        l.width = 1;
        l.pattern = 0xffff;
        l.stipple = 0;
        l.drawEnd = true;
        l.rule = rule;
        l.box = Clamp(s, std::min(l.x0, l.x1) - 1, std::min(l.y0, l.y1) - 1, std::max(l.x0, l.x1) + 1,
                      std::max(l.y0, l.y1) + 1);
        if (l.box.x0 <= l.box.x1 && l.box.y0 <= l.box.y1)
            m_queue.prims.emplace_back(l);
    }
}

// Queued like any drawing, so that it takes effect after the calls before it. It covers the whole
// window whatever the viewport is.
void RasterQueue::Clear(const DrawState& s)
{
    const float* b = s.BackColor();
    RasterClear c;
    c.color = uint32_t(ColorByte(b[0])) | uint32_t(ColorByte(b[1])) << 8 | uint32_t(ColorByte(b[2])) << 16;
    c.box = {0, 0, m_width - 1, m_height - 1};
    m_queue.prims.emplace_back(c);
}

} // namespace drellix
