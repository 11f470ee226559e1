/*
 * Draws a plane handle (a ring, an arrow along the normal, a centre point and two tilt knobs),
 * reports which part is under the pointer, and turns pointer drags into a new centre or normal.
 * DrawClipCenter copies the matrices and viewport of the draw function's target, and Drag casts
 * pointer rays with those copies, so dragging does nothing until a draw has had a target. A drag
 * computes each move from the centre and normal saved at its start, so rounding doesn't build up,
 * then calls the move function.
 */
#include "drellix/vgl_IActor.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "drellix/DrawCodes.h"
#include "drellix/Project.h"
#include "drellix/vgl_DrawFun.h"

namespace {

double ActorDot(const double a[3], const double b[3])
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// The result is built in a local array first, so out may be the same array as a or b.
void ActorCross(const double a[3], const double b[3], double out[3])
{
    const double r[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    std::copy(r, r + 3, out);
}

// Returns false and leaves v as it was when its length is zero, infinite or NaN; the negated
// comparison is what catches NaN.
bool ActorNormalize(double v[3])
{
    const double len = std::sqrt(ActorDot(v, v));
    if (!(len > 0) || !std::isfinite(len))
        return false;
    for (int k = 0; k < 3; ++k)
        v[k] /= len;
    return true;
}

// u and v completing the unit normal n to a right-handed frame.
void ActorPlaneAxes(const double n[3], double u[3], double v[3])
{
    double ref[3] = {0, 0, 0};
    const double a[3] = {std::fabs(n[0]), std::fabs(n[1]), std::fabs(n[2])};
    // The axis along which n is smallest is far from parallel to n, so the cross product can't
    // vanish. For n = (0, 0, 1) this picks x, giving u = (0, -1, 0) and v = (1, 0, 0).
    ref[a[0] <= a[1] && a[0] <= a[2] ? 0 : a[1] <= a[2] ? 1 : 2] = 1;
    ActorCross(ref, n, u);
    ActorNormalize(u);
    ActorCross(n, u, v);
}

void ActorMatrices(const drellix::Matrix4& model, const drellix::Matrix4& proj, double m[16], double p[16])
{
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            m[4 * i + j] = model.m[i][j], p[4 * i + j] = proj.m[i][j];
}

// Rotation of v about the unit axis by the angle (Rodrigues).
void ActorRotate(const double v[3], const double axis[3], double angle, double out[3])
{
    double c[3];
    ActorCross(axis, v, c);
    const double d = ActorDot(axis, v), cs = std::cos(angle), sn = std::sin(angle);
    for (int k = 0; k < 3; ++k)
        out[k] = v[k] * cs + c[k] * sn + axis[k] * d * (1 - cs);
}

// Distance in pixels to the segment from a to b, not to the endless line, because t is clamped.
// With a = (0, 0), b = (10, 0) and the point (13, 4), t drops from 1.3 to 1 and the distance is 5.
// Equal ends give the distance to that one point.
double ActorPixelDistance(double x, double y, const double a[2], const double b[2])
{
    const double dx = b[0] - a[0], dy = b[1] - a[1], len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? ((x - a[0]) * dx + (y - a[1]) * dy) / len2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(x - (a[0] + t * dx), y - (a[1] + t * dy));
}

constexpr double kActorPickPixels = 6.0;
constexpr int kActorRingSides = 48;

} // namespace

void vgl_IActor::SetParamfv(int type, const float v[3])
{
    float* target = type == VGL_IACTOR_CENTER ? m_center : type == VGL_IACTOR_NORMAL ? m_normal
                  : type == VGL_IACTOR_PICKPOINT ? m_pick : nullptr;
    if (target)
        std::copy(v, v + 3, target);
}

void vgl_IActor::SetParami(int type, int value)
{
    // The radius counts pixels; MakeFrame turns it into model units.
    if (type == VGL_IACTOR_RADIUS)
        m_radius = std::max(value, 1);
}

void vgl_IActor::SetColor(const float c[3])
{
    std::copy(c, c + 3, m_color);
}

void vgl_IActor::SetObject(int type, void* object)
{
    // The pointer must really be a vgl_DrawFun, since the cast can't check it. Null is accepted
    // and makes DrawClipCenter draw nothing.
    if (type == VGL_DRAWFUN)
        m_df = static_cast<vgl_DrawFun*>(object);
}

void vgl_IActor::SetFunction(int kind, vgl_IActorFun f, void* object)
{
    if (kind == VGL_IACTOR_FUN_MOVE)
        m_move = f, m_moveObject = object;
}

void vgl_IActor::GetFloat(int type, float v[3]) const
{
    const float* source = type == VGL_IACTOR_CENTER ? m_center : type == VGL_IACTOR_NORMAL ? m_normal
                        : type == VGL_IACTOR_PICKPOINT ? m_pick : nullptr;
    if (source)
        std::copy(source, source + 3, v);
}

bool vgl_IActor::MakeFrame(Frame& f) const
{
    for (int k = 0; k < 3; ++k)
        f.c[k] = m_center[k], f.n[k] = m_normal[k];
    if (!ActorNormalize(f.n))
        return false;
    ActorPlaneAxes(f.n, f.u, f.v);
    double m[16], p[16], w[3], q[3];
    ActorMatrices(m_model, m_proj, m, p);
    f.r = m_radius;
    // Keeps the handle the same size on screen: the centre's window position is moved one pixel
    // sideways at the same depth and taken back to model space, and the distance is the model
    // units per pixel. A radius of 40 at 0.02 units per pixel becomes 0.8. If this fails, the
    // radius is used as model units directly.
    if (drellix::Project(f.c[0], f.c[1], f.c[2], m, p, m_viewport, &w[0], &w[1], &w[2]) &&
        drellix::UnProject(w[0] + 1, w[1], w[2], m, p, m_viewport, &q[0], &q[1], &q[2])) {
        const double d[3] = {q[0] - f.c[0], q[1] - f.c[1], q[2] - f.c[2]};
        const double lpp = std::sqrt(ActorDot(d, d));
        if (lpp > 0 && std::isfinite(lpp))
            f.r = m_radius * lpp;
    }
    return true;
}

bool vgl_IActor::Ray(int x, int y, double origin[3], double dir[3]) const
{
    double m[16], p[16], far[3];
    ActorMatrices(m_model, m_proj, m, p);
    // Window depths 0 and 1 are the near and far ends of the view, so the ray starts at the near
    // end and points into the scene.
    if (!drellix::UnProject(x, y, 0, m, p, m_viewport, &origin[0], &origin[1], &origin[2]) ||
        !drellix::UnProject(x, y, 1, m, p, m_viewport, &far[0], &far[1], &far[2]))
        return false;
    for (int k = 0; k < 3; ++k)
        dir[k] = far[k] - origin[k];
    return ActorNormalize(dir);
}

void vgl_IActor::DrawClipCenter(int state, int px, int py, int* part, float point[3])
{
    *part = VGL_IACTOR_PART_NONE;
    if (!m_df)
        return;
    // These copies are what MakeFrame, Ray and the picking below work with. Without a target the
    // copies of an earlier draw stay in use.
    const drellix::DrawState* s = m_df->Target() ? &m_df->Target()->State() : nullptr;
    if (s) {
        m_model = s->ModelView();
        m_proj = s->Proj().matrix;
        std::copy(s->Viewport(), s->Viewport() + 4, m_viewport);
        m_drawn = true;
    }
    Frame f;
    if (!MakeFrame(f))
        return;
    auto at = [&f](double a, double b, double c, float out[3]) {
        for (int k = 0; k < 3; ++k)
            out[k] = float(f.c[k] + a * f.u[k] + b * f.v[k] + c * f.n[k]);
    };
    std::vector<float> ring(3 * kActorRingSides);
    const double pi = 3.141592653589793;
    for (int i = 0; i < kActorRingSides; ++i)
        at(f.r * std::cos(2 * pi * i / kActorRingSides), f.r * std::sin(2 * pi * i / kActorRingSides), 0,
           &ring[size_t(3 * i)]);
    float arrow[2][3], centre[3], knobU[3], knobV[3];
    at(0, 0, 0, arrow[0]);
    at(0, 0, 1.5 * f.r, arrow[1]);
    at(0, 0, 0, centre);
    at(f.r, 0, 0, knobU);
    at(0, f.r, 0, knobV);

    // Depth test, line width and point size are read first so that they can be put back after
    // drawing. The test is off meanwhile so that the model can't hide the handle.
    int depthTest = 0, width = 1, size = 1;
    m_df->GetMode(VGL_ZBUFFERMODE, &depthTest);
    m_df->GetInteger(VGL_LINEWIDTH, &width);
    m_df->GetInteger(VGL_POINTSIZE, &size);
    m_df->SetMode(VGL_ZBUFFERMODE, 0);
    m_df->Color(m_color);
    m_df->LineWidth(1);
    m_df->PolyLine(VGL_LINELOOP, kActorRingSides, reinterpret_cast<const drellix::Point3*>(ring.data()));
    // The part named by state is drawn thicker or larger (line width 3 for 1, point size 11 for 7)
    // to show it as highlighted.
    m_df->LineWidth(state == VGL_IACTOR_PART_NORMAL ? 3 : 1);
    m_df->PolyLine(VGL_LINESTRIP, 2, arrow);
    m_df->PointSize(state == VGL_IACTOR_PART_CENTER ? 11 : 7);
    m_df->PolyPoint(1, &centre);
    m_df->PointSize(state == VGL_IACTOR_PART_TILTU ? 11 : 7);
    m_df->PolyPoint(1, &knobU);
    m_df->PointSize(state == VGL_IACTOR_PART_TILTV ? 11 : 7);
    m_df->PolyPoint(1, &knobV);
    m_df->PointSize(size);
    m_df->LineWidth(width);
    m_df->SetMode(VGL_ZBUFFERMODE, depthTest);

    // The part under the pointer: knobs first, then the centre, then the arrow.
    double m[16], p[16];
    ActorMatrices(m_model, m_proj, m, p);
    auto window = [&](const float q[3], double w[2]) {
        double z;
        return drellix::Project(q[0], q[1], q[2], m, p, m_viewport, &w[0], &w[1], &z);
    };
    double wu[2], wv[2], wc[2], wt[2];
    // If a point can't be projected, nothing is picked and part stays VGL_IACTOR_PART_NONE.
    if (!window(knobU, wu) || !window(knobV, wv) || !window(centre, wc) || !window(arrow[1], wt))
        return;
    const struct {
        int part;
        const double* w;
        const float* at;
    } spots[3] = {{VGL_IACTOR_PART_TILTU, wu, knobU}, {VGL_IACTOR_PART_TILTV, wv, knobV},
                  {VGL_IACTOR_PART_CENTER, wc, centre}};
    // The first spot within reach wins, so a knob is preferred where it overlaps the centre on
    // screen. The point is written only on a hit.
    for (const auto& spot : spots)
        if (std::hypot(px - spot.w[0], py - spot.w[1]) <= kActorPickPixels) {
            *part = spot.part;
            std::copy(spot.at, spot.at + 3, point);
            return;
        }
    if (ActorPixelDistance(px, py, wc, wt) <= kActorPickPixels) {
        *part = VGL_IACTOR_PART_NORMAL;
        // The arrow can be hit anywhere along its length, but the point reported is its tip.
        std::copy(arrow[1], arrow[1] + 3, point);
    }
}

bool vgl_IActor::PointerOnPart(int part, int x, int y, const double c0[3], const double n0[3], double out[3]) const
{
    double o[3], d[3];
    if (!Ray(x, y, o, d))
        return false;
    double u[3], v[3];
    ActorPlaneAxes(n0, u, v);
    if (part == VGL_IACTOR_PART_NORMAL) {
        // The point of the normal line nearest to the ray.
        const double w[3] = {c0[0] - o[0], c0[1] - o[1], c0[2] - o[2]};
        // Both directions are unit vectors, so denom is the squared sine of the angle between them
        // and nears 0 when the ray runs along the normal, where no single nearest point exists.
        // With c0 = (0, 0, 0), n0 = (0, 0, 1), o = (0, -5, 2) and d = (0, 1, 0), t is 2 and the
        // point is (0, 0, 2).
        const double b = ActorDot(n0, d), denom = 1 - b * b;
        if (std::fabs(denom) < 1e-12)
            return false;
        const double t = (b * ActorDot(d, w) - ActorDot(n0, w)) / denom;
        for (int k = 0; k < 3; ++k)
            out[k] = c0[k] + t * n0[k];
        return true;
    }
    // The centre slides in the handle's own plane. The u knob swings in the plane of u and the
    // normal, which is perpendicular to v, and the v knob likewise in the plane perpendicular to
    // u.
    const double* plane = part == VGL_IACTOR_PART_CENTER ? n0 : part == VGL_IACTOR_PART_TILTU ? v : u;
    const double denom = ActorDot(plane, d);
    if (std::fabs(denom) < 1e-12)
        return false;
    const double w[3] = {c0[0] - o[0], c0[1] - o[1], c0[2] - o[2]};
    const double t = ActorDot(plane, w) / denom;
    for (int k = 0; k < 3; ++k)
        out[k] = o[k] + t * d[k];
    return true;
}

void vgl_IActor::Drag(int part, int phase, int x, int y)
{
    if (!m_drawn || part == VGL_IACTOR_PART_NONE)
        return;
    if (phase == VGL_IACTOR_DRAG_BEGIN) {
        for (int k = 0; k < 3; ++k)
            m_dragCenter[k] = m_center[k], m_dragNormal[k] = m_normal[k];
        // A normal without a direction ends the call before m_dragPart is set, so this drag
        // doesn't begin.
        if (!ActorNormalize(m_dragNormal))
            return;
        // A tilt starts from the stored pick point, so the caller must set VGL_IACTOR_PICKPOINT
        // before beginning it; the other parts start where the pointer's ray meets them.
        if (part == VGL_IACTOR_PART_TILTU || part == VGL_IACTOR_PART_TILTV) {
            for (int k = 0; k < 3; ++k)
                m_dragStart[k] = m_pick[k];
        } else if (!PointerOnPart(part, x, y, m_dragCenter, m_dragNormal, m_dragStart)) {
            return;
        }
        m_dragPart = part;
        return;
    }
    if (part != m_dragPart)
        return;
    double q[3];
    // The end phase also comes through here, so the last pointer position still counts. When the
    // ray gives no point, the handle stays put and the move function isn't called.
    if (PointerOnPart(part, x, y, m_dragCenter, m_dragNormal, q)) {
        if (part == VGL_IACTOR_PART_CENTER || part == VGL_IACTOR_PART_NORMAL) {
            // Adding the offset from the start point keeps the handle from jumping to the pointer:
            // a start at x = 0.1 and a pointer now at 0.6 move the centre by 0.5.
            for (int k = 0; k < 3; ++k)
                m_center[k] = float(m_dragCenter[k] + q[k] - m_dragStart[k]);
        } else {
            double u[3], v[3];
            ActorPlaneAxes(m_dragNormal, u, v);
            const double* axis = part == VGL_IACTOR_PART_TILTU ? v : u;
            const double a[3] = {m_dragStart[0] - m_dragCenter[0], m_dragStart[1] - m_dragCenter[1],
                                 m_dragStart[2] - m_dragCenter[2]};
            const double b[3] = {q[0] - m_dragCenter[0], q[1] - m_dragCenter[1], q[2] - m_dragCenter[2]};
            double c[3], n[3];
            ActorCross(a, b, c);
            // atan2 gives the signed angle from a to b about the axis, and their lengths cancel
            // out, so the pointer needn't stay on the ring. Raising the u knob 45 degrees towards
            // the normal gives -45 degrees about v, which tips the normal 45 degrees away from u.
            ActorRotate(m_dragNormal, axis, std::atan2(ActorDot(c, axis), ActorDot(a, b)), n);
            for (int k = 0; k < 3; ++k)
                m_normal[k] = float(n[k]);
        }
        // Called after the new values are stored, so the function can read them with GetFloat.
        if (m_move)
            m_move(this, m_moveObject);
    }
    if (phase == VGL_IACTOR_DRAG_END)
        m_dragPart = VGL_IACTOR_PART_NONE;
}

// The caller owns the actor and must release it with vgl_IActorEnd. The other functions here use
// the pointer unchecked, so it must not be null.
vgl_IActor* vgl_IActorBegin() { return new vgl_IActor(); }
void vgl_IActorEnd(vgl_IActor* actor) { delete actor; }
void vgl_IActorSetParamfv(vgl_IActor* actor, int type, const float v[3]) { actor->SetParamfv(type, v); }
void vgl_IActorSetParami(vgl_IActor* actor, int type, int value) { actor->SetParami(type, value); }
void vgl_IActorSetColor(vgl_IActor* actor, const float c[3]) { actor->SetColor(c); }
void vgl_IActorSetObject(vgl_IActor* actor, int type, void* object) { actor->SetObject(type, object); }

void vgl_IActorSetFunction(vgl_IActor* actor, int kind, vgl_IActorFun f, void* object)
{
    actor->SetFunction(kind, f, object);
}

void vgl_IActorGetFloat(const vgl_IActor* actor, int type, float v[3]) { actor->GetFloat(type, v); }

void vgl_IActorDrawClipCenter(vgl_IActor* actor, int state, int px, int py, int* part, float point[3])
{
    actor->DrawClipCenter(state, px, py, part, point);
}

void vgl_IActorSpin(vgl_IActor* actor, int flag) { actor->Spin(flag); }
void vgl_IActorDrag(vgl_IActor* actor, int part, int phase, int x, int y) { actor->Drag(part, phase, x, y); }
