#pragma once
// CGUIOperation: the object that turns clicks, cursor moves and typed points
// in one 3D view into one modelling command. It collects the points the
// command needs, shows the prompt of the next point (only in the active
// view), draws an exclusive-or rubber band of the shape, and when all
// points are in, commits: it fills the command's record, validates it and
// has the design execute it, then the drawing mode ends. Every view runs
// its own instance, and all of them get the same events, so every view
// shows the same rubber band.
//
// OnMouse is the one event entry; a subclass implements the slots
// (TakePoint, IsComplete, DrawRubberBand, Commit, ...). Points are kept in
// working-coordinate-system coordinates, model length units.
#include <array>
#include <functional>
#include <memory>

#include "halvane/Geometry3D.h"
#include "halvane/Value.h"
#include "solidra/RubberBand.h"

class CGeometryData;
class CGUIOperationView;
class CSnapPosition;
class CSnappedStatusData;
class CSolidraManager;
class ISolidraDoc;
class ISolidraGUIServices;
class TarvexCommand;
class vgl_DrawFun;

class CGUIOperation {
public:
    explicit CGUIOperation(CGUIOperationView* view);
    virtual ~CGUIOperation() = default;
    CGUIOperation(const CGUIOperation&) = delete;
    CGUIOperation& operator=(const CGUIOperation&) = delete;

    // ---- slots ----
    // A new operation of the same class and state for the view.
    virtual std::unique_ptr<CGUIOperation> Clone(CGUIOperationView* view) const = 0;
    virtual bool IsDialogMode() const { return false; }
    virtual void Restart() {}
    // 3 a solid, 2 a planar shape, 0 anything else.
    virtual int GetPrimitiveDimension() const { return 0; }
    virtual bool IsMoveSignificant(const CSnappedStatusData& status) const;
    // The extent of the operation's geometry in working coordinates; a box
    // answered false is taken as global.
    virtual bool GetBoundingBox(CBox3D& box) const { return false; }
    // Takes the rubber band off the screen.
    virtual void Reset();
    virtual void OnStart() {}
    void OnMouse(const CSnappedStatusData& status, bool click);
    virtual void SetMode(int movementCode);
    virtual void ShowPendingDialog() {}
    virtual bool IsDialogPending() const { return false; }
    virtual bool AffectsParts() const { return false; }
    // Row of the operation command table whose prompts the operation shows.
    virtual int GetOpTableRow() const = 0;
    virtual bool IsComplete() const = 0;
    virtual bool DrawRubberBand(vgl_DrawFun& fun) = 0;
    // Builds, validates and executes the command; true when the design ran it.
    virtual bool Commit() = 0;
    virtual bool InitFromData(const CGeometryData& data, bool flag) { return false; }
    virtual bool CanInitFromData(const CGeometryData& data) const { return false; }
    virtual void TakePoint(const CSnappedStatusData& status, bool click) = 0;
    virtual bool GetLastPoint(CPos3D& point) const = 0;
    virtual bool IsFinished() const { return IsComplete(); }
    virtual bool SwitchesToRelativeInput() const { return true; }

    // ---- the framework ----
    bool InitFromDataAndRedraw(const CGeometryData& data, bool finish, bool flag);
    // Draws (or, drawn twice, erases) the rubber band in exclusive-or mode
    // on the draw function, the view's when null.
    void DrawRubberBandXOR(vgl_DrawFun* fun = nullptr);
    void MarkRubberBandErased() { m_rubberBandErased = true; }
    bool IsRubberBandErased() const { return m_rubberBandErased; }
    CBox3D GetWorkingBoundingBox() const;
    unsigned GetClickCount() const { return m_clickCount; }
    CGUIOperationView* GetView() const { return m_viewManager; }
    // The process-wide flag that the coordinate bar went to relative input
    // after the last click (reset for tests).
    static bool IsRelativeInputSwitched();
    static void ResetRelativeInputSwitchedForTests();

protected:
    // Copies the base state (counts, rubber band flag) into a clone.
    void CopyBaseStateTo(CGUIOperation& clone) const;
    // Stops drawing, commits and ends the drawing mode (the operation is
    // deleted then: nothing of it may be used after Finish).
    void Finish();

    // ---- services for the subclasses ----
    CSolidraManager* GetManager() const;
    ISolidraGUIServices* GetGUIManager() const;
    // The prompt of the table cell (row GetOpTableRow), only in the active view.
    void ShowPrompt(int column) const;
    void ClearPrompt() const;
    // The reference point follows the taken point.
    void SetReferencePoint(const CSnappedStatusData& status) const;
    CPos3D GetGlobalPoint(const CSnappedStatusData& status) const;
    CPos3D GetWorkingPoint(const CSnappedStatusData& status) const;
    CPos3D PointFromValues(const Value& x, const Value& y, const Value& z) const;
    Value LengthToValue(double length) const;
    double ValueToLength(const Value& value) const;
    double GetModelingTolerance() const;
    // XY 2, YZ 0, XZ 1, any other plane code 3.
    int GetNormalAxis() const;
    bool IsOnPlaneLevel(const CPos3D& p, const CPos3D& q) const;
    double GetHeight(const CPos3D& p1, const CPos3D& p2) const;
    // The 3D distance, or with `inPlane` the distance within the grid plane.
    double GetDistance(const CPos3D& p1, const CPos3D& p2, bool inPlane) const;
    // Direction of p2 from p1 in the grid plane (radians); 0 when both
    // in-plane offsets are within the tolerance.
    double GetAngleInPlane(const CPos3D& p1, const CPos3D& p2) const;
    // Follows a point turning around p1 without jumps at the seam: the
    // accumulated angle since `start`, kept within (-2 pi, 2 pi).
    double AccumulateAngle(const CPos3D& p1, const CPos3D& p2, double start, double& accumulated) const;
    // The second semi-axis of the ellipse with centre, first semi-axis `a`
    // along the plane's first axis, through the point; 0 when none.
    double GetEllipseSecondRadius(const CPos3D& centre, const CPos3D& point, double a) const;
    // The line from p1 to p2 (working coordinates).
    void DrawSegment(vgl_DrawFun& fun, const CPos3D& p1, const CPos3D& p2);
    void DrawRectangleBand(vgl_DrawFun& fun, const CPos3D& p1, const CPos3D& p2);
    void DrawBoxBand(vgl_DrawFun& fun, const CPos3D& p1, const CPos3D& p2);

    // ---- more services (GUIOperationServices.cpp) ----
    // The document of the design's editor (null without one).
    ISolidraDoc* GetDoc() const;
    // Has the document show the dialog of the drawing mode.
    void ShowDialogOfMode(int mode) const;
    // A point after dialog data were shown (the stage past the last point):
    // the cursor takes the point after those entered, not one past the end.
    static void ResumeFromPreview(int& stage, int numEntered, int pointCount);
    // True when p and q differ by less than the tolerance in each of x, y, z.
    bool IsWithinTolerance(const CPos3D& p, const CPos3D& q) const;
    Value GetDistanceValue(const CPos3D& p1, const CPos3D& p2, bool inPlane) const;
    // The distance of two positions typed in cylindrical (or spherical)
    // form, from their radii and angles in the working coordinate system,
    // with the difference of their axial coordinates unless inPlane. Typed
    // variables and expressions make it an expression of them, so that
    // whatever takes it follows the variables.
    Value GetCylindricalDistanceValue(const CSnapPosition& a, const CSnapPosition& b, bool inPlane) const;
    // GetCylindricalDistanceValue when neither position is in cartesian
    // form, else GetDistanceValue of their points.
    Value GetDistanceValueOfForms(const CSnapPosition& a, const CPos3D& pa, const CSnapPosition& b, const CPos3D& pb,
                                  bool inPlane) const;
    // The signed coordinate difference along the grid plane's normal.
    Value GetHeightValue(const CPos3D& p1, const CPos3D& p2) const;
    // The point with its coordinate along the grid plane's normal taken from `level`.
    CPos3D ProjectToPlaneLevel(const CPos3D& p, const CPos3D& level) const;
    // The grid plane's in-plane movement code (XY 1, YZ 2, XZ 3) and its
    // out-of-plane code (XY 6, YZ 4, XZ 5); 0 for another plane code.
    int GetInPlaneMovementCode() const;
    int GetOutOfPlaneMovementCode() const;
    // The record axis code of the grid plane's normal: XY 2, YZ 0, other 1.
    int GetWhichAxisOfPlane() const;
    // The grid plane whose normal is the record's axis (0 YZ, 1 XZ, 2 XY),
    // set without remapping the movement; false for another axis code.
    bool SetGridPlaneOfAxis(int whichAxis) const;
    // The box c - r to c + r along the plane's two in-plane axes and from 0
    // to `height` along its normal; empty for another plane code.
    CBox3D InPlaneBox(const CPos3D& c, double r, double height) const;
    // A new part's command: bit 0 of the record's part flags follows the
    // design's new-parts flag, the part attributes are validated (their
    // messages reported) and the design executes the command `make` builds
    // from the record (a refusal posts message 24552). True when it ran.
    bool CommitPartCommand(CGeometryData& data, const std::function<TarvexCommand*(CSolidraManager*)>& make) const;
    void DrawArcBand(vgl_DrawFun& fun, const CPos3D& centre, double radius, double start, double end);
    void DrawCircleBand(vgl_DrawFun& fun, const CPos3D& centre, double radius);
    void DrawEllipseBand(vgl_DrawFun& fun, const CPos3D& centre, double ra, double rb, int segments);
    void DrawCylinderBand(vgl_DrawFun& fun, const CPos3D& centre, double radius, double generatorAngle,
                          double height);
    void DrawConeBand(vgl_DrawFun& fun, const CPos3D& centre, double generatorAngle, double upperRadius,
                      double lowerRadius, double height);
    void DrawRegularPolygonBand(vgl_DrawFun& fun, const CPos3D& centre, const CPos3D& vertex, int sides);
    void DrawPrismBand(vgl_DrawFun& fun, const CPos3D& centre, const CPos3D& vertex, double height, int sides);
    // One segment drawn directly (not through the band's transform); with
    // `toGlobal` both points are mapped from working to global coordinates.
    void DrawSegment(vgl_DrawFun& fun, const CPos3D& p1, const CPos3D& p2, bool toGlobal) const;

private:
    void SetBandTransform();

    CGUIOperationView* m_viewManager;
    std::unique_ptr<CRubberBand> m_rubberBand;
    unsigned m_clickCount = 0;
    bool m_rubberBandErased = true;
};

// Operations whose input can also come from a dialog or the property window.
class CDialogModeGUIOperation : public CGUIOperation {
public:
    using CGUIOperation::CGUIOperation;
    bool IsDialogMode() const override { return true; }
    bool AffectsParts() const override { return true; }
    bool CanInitFromData(const CGeometryData& data) const override { return true; }
};

// Two-point operations in the grid plane (the rectangle).
class C2DGUIOperation : public CDialogModeGUIOperation {
public:
    using CDialogModeGUIOperation::CDialogModeGUIOperation;

protected:
    // A movement that is not in the plane becomes the plane's in-plane code,
    // unless it is locked to one of the plane's own axes.
    void KeepMovementInPlane();
};

// The points of an operation that takes them one after another: point
// `m_stage` follows the cursor, `m_numEntered` are clicked. A stage of N
// or more is the preview of dialog data (all points shown).
template <int N, class Base = CDialogModeGUIOperation>
class CStagedGUIOperation : public Base {
public:
    using Base::Base;
    // False while no point follows the cursor yet.
    bool GetLastPoint(CPos3D& point) const override
    {
        if (m_stage == 0)
            return false;
        point = m_lastPoint;
        return true;
    }
    int GetNumEntered() const { return m_numEntered; }
    int GetStage() const { return m_stage; }
    const CPos3D& GetPoint(int i) const { return m_points[size_t(i)]; }

protected:
    // The cursor point p becomes the point after those entered. False, and
    // nothing changes, for a move within the tolerance of that point.
    bool FollowCursor(const CPos3D& p, bool click)
    {
        this->ResumeFromPreview(m_stage, m_numEntered, N);
        if (!click && m_stage > 0 && this->IsWithinTolerance(p, m_points[size_t(m_stage)]))
            return false;
        if (m_numEntered >= 1 && m_numEntered < N)
            m_stage = m_numEntered;
        m_points[size_t(m_stage)] = p;
        return true;
    }
    // The counters, the points up to the stage and the last point into a clone.
    void CopyStagesTo(CStagedGUIOperation& clone) const
    {
        this->CopyBaseStateTo(clone);
        for (int i = 0; i <= m_stage && i < N; ++i)
            clone.m_points[size_t(i)] = m_points[size_t(i)];
        clone.m_numEntered = m_numEntered;
        clone.m_stage = m_stage;
        clone.m_lastPoint = m_lastPoint;
    }

    int m_numEntered = 0;
    int m_stage = 0;
    std::array<CPos3D, N> m_points{};
    CPos3D m_lastPoint{0, 0, 0};
};
