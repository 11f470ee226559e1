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
#include <memory>

#include "halvane/Geometry3D.h"
#include "halvane/Value.h"
#include "solidra/RubberBand.h"

class CGeometryData;
class CGUIOperationView;
class CSnappedStatusData;
class CSolidraGUIManager;
class CSolidraManager;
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
    // The extent of the operation's geometry in working coordinates.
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
    CSolidraGUIManager* GetGUIManager() const;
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
