/*
 * Draws wireframe previews of segments, rectangles, boxes, arcs, cylinders, cones, ellipses and
 * prisms, as well as existing curves. The shapes are worked out as points in the local coordinate
 * system, and Stroke sends them through m_transform to the draw function. The transform must
 * therefore be set before a shape is drawn. Planar shapes take the index of their normal axis, 0
 * to 2 for x to z, and m_tolerance decides when a size counts as zero and a simpler figure, or
 * none, is drawn.
 */
#include "solidra/RubberBand.h"

#include <cmath>
#include <numbers>
#include <memory>

#include "brixel/ICurve.h"
#include "drellix/DrawCodes.h"
#include "drellix/vgl_DrawFun.h"

namespace {
constexpr double kTwoPi = 6.283185307179586;

// (first, second) in-plane axes of the plane with normal axis a.
void InPlaneAxes(int axis, int& first, int& second)
{
    // Normal x gives (y, z), normal y gives (x, z) and normal z gives (x, y). Angles run from the
    // first axis towards the second, so GetAngleInPlane and InPlane must both use this order to
    // agree.
    first = axis == 0 ? 1 : 0;
    second = axis == 2 ? 1 : 2;
}
} // namespace

void CRubberBand::Stroke(vgl_DrawFun& fun, int type, const CPos3D* points, int count) const
{
    std::unique_ptr<drellix::Point3[]> x(new drellix::Point3[count]);
    for (int i = 0; i < count; ++i) {
        // Points are transformed in double precision and narrowed to float only afterwards, which
        // keeps rounding out of the transform itself.
        const CPos3D p = m_transform.Transform(points[i]);
        for (int k = 0; k < 3; ++k)
            x[i][k] = static_cast<float>(p[k]);
    }
    fun.PolyLine(type, count, x.get());
    fun.Flush();
}

// Draws each curve as a strip through its start point and the end points of its pieces, so 4
// pieces give 5 points. The pieces are released here, but the curves remain the caller's to
// release. Null entries are skipped.
void CRubberBand::DrawPolylines(vgl_DrawFun& fun, const std::vector<ICurve*>& curves, int pieces) const
{
    for (ICurve* curve : curves) {
        if (!curve)
            continue;
        std::vector<ICurve*> parts;
        std::vector<CPos3D> points{curve->GetStartPoint()};
        if (curve->SplitIntoSegments(parts, pieces) && !parts.empty()) {
            for (ICurve* part : parts) {
                points.push_back(part->GetEndPoint());
                part->Release();
            }
        } else {
            // A curve that can't be split is shown as the straight line between its ends.
            points.push_back(curve->GetEndPoint());
        }
        Stroke(fun, VGL_LINESTRIP, points.data(), int(points.size()));
    }
}

// Offsets c by u and v along the two in-plane axes and leaves its coordinate along the normal as
// it is.
CPos3D CRubberBand::InPlane(const CPos3D& c, int axis, double u, double v)
{
    int first, second;
    InPlaneAxes(axis, first, second);
    CPos3D p = c;
    p[first] += u;
    p[second] += v;
    return p;
}

void CRubberBand::DrawSegment(vgl_DrawFun& fun, const CPos3D& p1, const CPos3D& p2) const
{
    const CPos3D points[2] = {p1, p2};
    Stroke(fun, VGL_LINESTRIP, points, 2);
}

void CRubberBand::DrawRectangle(vgl_DrawFun& fun, int axis, const CPos3D& p1, const CPos3D& p2) const
{
    CPos3D q = p2;
    // The opposite corner is moved into the plane of p1, so a point picked off that plane still
    // gives a flat rectangle.
    if (axis >= 0 && axis <= 2)
        q[axis] = p1[axis];
    CPos3D corners[4];
    switch (axis) {
    case 0:
        corners[0] = p1, corners[1] = {p1.x(), p1.y(), q.z()}, corners[2] = q, corners[3] = {p1.x(), q.y(), p1.z()};
        break;
    case 1:
        corners[0] = p1, corners[1] = {p1.x(), p1.y(), q.z()}, corners[2] = q, corners[3] = {q.x(), p1.y(), p1.z()};
        break;
    default:
        corners[0] = p1, corners[1] = {q.x(), p1.y(), p1.z()}, corners[2] = q, corners[3] = {p1.x(), q.y(), p1.z()};
        break;
    }
    int first, second;
    InPlaneAxes(axis, first, second);
    // This compares the area, not the sides, with the tolerance. With a tolerance of 0.001, a
    // rectangle of 5 by 0.0001 has an area of 0.0005 and is drawn as the line from p1 to q.
    if (std::abs((q[first] - p1[first]) * (q[second] - p1[second])) < m_tolerance) {
        const CPos3D diagonal[2] = {p1, q};
        Stroke(fun, VGL_LINES, diagonal, 2);
        return;
    }
    Stroke(fun, VGL_LINELOOP, corners, 4);
}

void CRubberBand::DrawBox(vgl_DrawFun& fun, const CPos3D& p1, const CPos3D& p2) const
{
    const CVec3D d = p2 - p1;
    const bool zx = std::abs(d.x()) < m_tolerance, zy = std::abs(d.y()) < m_tolerance,
               zz = std::abs(d.z()) < m_tolerance;
    // The number of flat directions picks the figure: three draw nothing, two a segment, one a
    // rectangle normal to the flat axis, and none the full box.
    if (zx && zy && zz)
        return;
    if (zx) {
        if (zy || zz)
            DrawSegment(fun, p1, p2);
        else
            DrawRectangle(fun, 0, p1, p2);
        return;
    }
    if (zy) {
        if (zz)
            DrawSegment(fun, p1, p2);
        else
            DrawRectangle(fun, 1, p1, p2);
        return;
    }
    if (zz) {
        DrawRectangle(fun, 2, p1, p2);
        return;
    }
    const CPos3D c[8] = {p1,
                         {p2.x(), p1.y(), p1.z()},
                         {p2.x(), p2.y(), p1.z()},
                         {p1.x(), p2.y(), p1.z()},
                         {p1.x(), p1.y(), p2.z()},
                         {p2.x(), p1.y(), p2.z()},
                         p2,
                         {p1.x(), p2.y(), p2.z()}};
    // Corners 0 to 3 go round the face at p1's z and 4 to 7 round the one at p2's z, in the same
    // order. So the last four edges join corner i to corner i + 4.
    static constexpr int kEdges[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                                          {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    for (const auto& e : kEdges)
        DrawSegment(fun, c[e[0]], c[e[1]]);
}

std::vector<CPos3D> CRubberBand::CirclePoints(int axis, const CPos3D& centre, double radius, double start,
                                              double end) const
{
    // Uses at least one piece for each degree of sweep. A sweep of 1 radian is about 57.3 degrees,
    // which gives 58 pieces and 59 points. The sign of the sweep stays in step, so an end below
    // start runs backwards.
    const int n = static_cast<int>(std::ceil(std::abs(end - start) * 180 / std::numbers::pi));
    std::vector<CPos3D> points;
    if (n <= 0)
        return points;
    const double step = (end - start) / n;
    points.reserve(n + 1);
    for (int i = 0; i <= n; ++i) {
        const double t = start + i * step;
        points.push_back(InPlane(centre, axis, radius * std::cos(t), radius * std::sin(t)));
    }
    return points;
}

void CRubberBand::DrawArc(vgl_DrawFun& fun, int axis, const CPos3D& centre, double radius, double start,
                          double end) const
{
    if (std::abs(radius) < m_tolerance || end == start)
        return;
    const std::vector<CPos3D> points = CirclePoints(axis, centre, radius, start, end);
    if (!points.empty())
        Stroke(fun, VGL_LINESTRIP, points.data(), static_cast<int>(points.size()));
}

namespace {
CPos3D AlongNormal(const CPos3D& c, int axis, double h)
{
    CPos3D p = c;
    if (axis >= 0 && axis <= 2)
        p[axis] += h;
    return p;
}
} // namespace

void CRubberBand::DrawCylinder(vgl_DrawFun& fun, int axis, const CPos3D& centre, double radius,
                               double generatorAngle, double height) const
{
    DrawArc(fun, axis, centre, radius, 0, kTwoPi);
    if (std::abs(height) < m_tolerance)
        return;
    DrawArc(fun, axis, AlongNormal(centre, axis, height), radius, 0, kTwoPi);
    // The two side lines stand on opposite sides of the axis, half a turn apart.
    for (double g : {generatorAngle, generatorAngle + std::numbers::pi}) {
        const CPos3D foot = InPlane(centre, axis, radius * std::cos(g), radius * std::sin(g));
        DrawSegment(fun, foot, AlongNormal(foot, axis, height));
    }
}

void CRubberBand::DrawCone(vgl_DrawFun& fun, int axis, const CPos3D& centre, double generatorAngle,
                           double upperRadius, double lowerRadius, double height) const
{
    DrawArc(fun, axis, centre, lowerRadius, 0, kTwoPi);
    // A height below the tolerance is taken as 0, so both circles lie in the same plane and no
    // side lines follow.
    const CPos3D top = AlongNormal(centre, axis, std::abs(height) < m_tolerance ? 0 : height);
    // DrawArc skips a radius below the tolerance, so a pointed cone shows just its base circle and
    // two lines meeting at the tip.
    DrawArc(fun, axis, top, upperRadius, 0, kTwoPi);
    if (std::abs(height) < m_tolerance)
        return;
    for (double g : {generatorAngle, generatorAngle + std::numbers::pi})
        DrawSegment(fun, InPlane(centre, axis, lowerRadius * std::cos(g), lowerRadius * std::sin(g)),
                    InPlane(top, axis, upperRadius * std::cos(g), upperRadius * std::sin(g)));
}

void CRubberBand::DrawEllipse(vgl_DrawFun& fun, int axis, const CPos3D& centre, double ra, double rb,
                              int segments) const
{
    if (std::abs(ra * rb) < m_tolerance)
        return;
    // The loop closes itself, so n points make n sides and the start point isn't repeated. With 36
    // segments the points are 10 degrees apart.
    const int n = segments <= 0 ? 36 : segments;
    std::vector<CPos3D> points;
    points.reserve(n);
    for (int i = 0; i < n; ++i) {
        const double t = i * kTwoPi / n;
        const CPos3D& c = centre;
        switch (axis) {
        case 0: points.push_back({c.x(), c.y() + ra * std::cos(t), c.z() + rb * std::sin(t)}); break;
        // For normal y, ra runs along z and rb along x, the reverse of the order InPlaneAxes
        // gives.
        case 1: points.push_back({c.x() + rb * std::sin(t), c.y(), c.z() + ra * std::cos(t)}); break;
        default: points.push_back({c.x() + ra * std::cos(t), c.y() + rb * std::sin(t), c.z()}); break;
        }
    }
    Stroke(fun, VGL_LINELOOP, points.data(), n);
}

double CRubberBand::GetAngleInPlane(const CPos3D& centre, const CPos3D& point, int axis) const
{
    if (axis < 0 || axis > 2)
        return 0;
    int first, second;
    InPlaneAxes(axis, first, second);
    const double du = point[first] - centre[first], dv = point[second] - centre[second];
    // A point on the centre has no direction, so 0 is returned in place of an angle made from
    // rounding noise.
    if (std::abs(du) < m_tolerance && std::abs(dv) < m_tolerance)
        return 0;
    return std::atan2(dv, du);
}

void CRubberBand::DrawRegularPolygon(vgl_DrawFun& fun, int axis, const CPos3D& centre, const CPos3D& vertex,
                                     int sides) const
{
    // A polygon is a prism of height 0; DrawPrism stops after the base loop for exactly that
    // value.
    DrawPrism(fun, axis, centre, vertex, 0, sides);
}

void CRubberBand::DrawPrism(vgl_DrawFun& fun, int axis, const CPos3D& centre, const CPos3D& vertex, double height,
                            int sides) const
{
    if (sides <= 0)
        return;
    int first, second;
    InPlaneAxes(axis, first, second);
    const double start = GetAngleInPlane(centre, vertex, axis);
    // Only in-plane distances count, so a vertex lying off the centre's plane is projected onto
    // it.
    const double radius = std::hypot(vertex[first] - centre[first], vertex[second] - centre[second]);
    std::vector<CPos3D> bottom, top;
    for (int i = 0; i < sides; ++i) {
        // The first corner falls on the given vertex and the rest follow at equal angles. Four
        // sides starting at 0 give corners at 0, 90, 180 and 270 degrees.
        const double t = start + i * kTwoPi / sides;
        bottom.push_back(InPlane(centre, axis, radius * std::cos(t), radius * std::sin(t)));
        top.push_back(AlongNormal(bottom.back(), axis, height));
    }
    Stroke(fun, VGL_LINELOOP, bottom.data(), sides);
    if (height == 0)
        return;
    Stroke(fun, VGL_LINELOOP, top.data(), sides);
    for (int i = 0; i < sides; ++i)
        DrawSegment(fun, bottom[i], top[i]);
}
