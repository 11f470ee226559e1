#pragma once
// CRubberBand: the strokes of a shape being drawn (segments, rectangles,
// boxes, circles and arcs, ellipses, regular polygons and prisms, cylinders
// and cones) on a draw function. Points come in the caller's coordinates
// (the working coordinate system) and go through the transform to the
// view's; sizes below the modelling tolerance count as zero and collapse the
// shape (a box to a rectangle or a segment, a rectangle to its diagonal) or
// suppress it. It sets no colour or mode: the caller draws it in
// exclusive-or mode, and drawing it twice erases it.
//
// Plane-bound shapes take the index of the plane's normal axis: 0 the YZ
// plane, 1 the XZ plane, 2 the XY plane; the in-plane (first, second) axes
// are (Y, Z), (X, Z) and (X, Y).
#include <vector>

#include "halvane/Geometry3D.h"

class ICurve;
class vgl_DrawFun;

class CRubberBand {
public:
    explicit CRubberBand(double tolerance) : m_tolerance(tolerance) {}
    virtual ~CRubberBand() = default;

    void SetTransform(const CTransf3D& transform) { m_transform = transform; }
    const CTransf3D& GetTransform() const { return m_transform; }
    double GetTolerance() const { return m_tolerance; }

    void DrawSegment(vgl_DrawFun& fun, const CPos3D& p1, const CPos3D& p2) const;
    void DrawRectangle(vgl_DrawFun& fun, int axis, const CPos3D& p1, const CPos3D& p2) const;
    void DrawBox(vgl_DrawFun& fun, const CPos3D& p1, const CPos3D& p2) const;
    // One segment per degree of sweep; nothing for a zero radius or sweep.
    void DrawArc(vgl_DrawFun& fun, int axis, const CPos3D& centre, double radius, double start, double end) const;
    void DrawCylinder(vgl_DrawFun& fun, int axis, const CPos3D& centre, double radius, double generatorAngle,
                      double height) const;
    void DrawCone(vgl_DrawFun& fun, int axis, const CPos3D& centre, double generatorAngle, double upperRadius,
                  double lowerRadius, double height) const;
    // `segments` 0 or less means 36.
    void DrawEllipse(vgl_DrawFun& fun, int axis, const CPos3D& centre, double ra, double rb, int segments) const;
    void DrawRegularPolygon(vgl_DrawFun& fun, int axis, const CPos3D& centre, const CPos3D& vertex, int sides) const;
    void DrawPrism(vgl_DrawFun& fun, int axis, const CPos3D& centre, const CPos3D& vertex, double height,
                   int sides) const;
    // Each curve as a line strip of `pieces` straight pieces, through the
    // transform.
    void DrawPolylines(vgl_DrawFun& fun, const std::vector<ICurve*>& curves, int pieces = 24) const;
    // Angle of the point around the centre in the plane; 0 when both
    // in-plane offsets are below the tolerance or for another axis value.
    double GetAngleInPlane(const CPos3D& centre, const CPos3D& point, int axis) const;

private:
    void Stroke(vgl_DrawFun& fun, int type, const CPos3D* points, int count) const;
    // The point at in-plane offsets (u, v) from c in plane `axis`.
    static CPos3D InPlane(const CPos3D& c, int axis, double u, double v);
    std::vector<CPos3D> CirclePoints(int axis, const CPos3D& centre, double radius, double start, double end) const;

    CTransf3D m_transform;
    double m_tolerance;
};
