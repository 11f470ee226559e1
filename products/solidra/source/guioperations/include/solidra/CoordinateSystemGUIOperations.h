#pragma once
// The coordinate systems made or changed by points clicked or typed in the
// view; each commits the command the script's CreateRelativeCS,
// EditRelativeCS, CreateFaceCS or EditFaceCS runs with the same values:
//   CCreateRelativeCSGUIOperation (drawing modes 23, and 25 to edit): the
//     origin, a point on the X axis and a point in the XY plane (in a 2D
//     modeler the Y axis follows from the X axis, so two points do).
//   CRotateCSGUIOperation (mode 18): a system at the working origin whose
//     X axis points at the first point and whose XY plane holds the second.
//   COffsetCSGUIOperation (mode 17): a system at the clicked point, its
//     axes those of the working system.
//   CCreateFaceCSGUIOperation (modes 24, and 26 to edit): a system on the
//     one selected face, by an origin and an axis point picked on it.
// Points are working coordinates; the rubber band shows the three axes.
#include <array>
#include <memory>

#include "halvane/Geometry3D.h"
#include "halvane/Value.h"
#include "solidra/GUIOperation.h"
#include "solidra/UserPositionGUIOperation.h"

class CFaceCSData;
class CGeometryPosition;

// What the relative and rotated systems share: the points (working and
// global) of which the one at the cursor index follows the cursor, the
// tolerance filter of moves, and the axes drawn from an origin.
template <int N>
class CAxisPointsGUIOperation : public CGUIOperation {
public:
    using CGUIOperation::CGUIOperation;
    bool GetLastPoint(CPos3D& point) const override
    {
        point = m_lastPoint;
        return true;
    }
    int GetNumTaken() const { return m_numTaken; }
    const CPos3D& GetPoint(int i) const { return m_points[size_t(i)]; }

protected:
    // The point at the cursor index becomes p (after the first point the
    // index follows the points taken). False, and nothing changes, for a
    // move within the tolerance of the point at the index.
    bool FollowCursor(const CSnappedStatusData& status, const CPos3D& p, bool click);
    void CopyAxisPointsTo(CAxisPointsGUIOperation& clone) const;
    // True in the 2D modellers (XY and XZ).
    bool Is2DModeler() const;
    // The automatic second axis of a 2D modeler: x turned by 90 degrees
    // about Z in the XY modeler, the Y direction in the XZ one.
    CVec3D GetPerpendicularDirection(const CVec3D& x) const;
    // The axes of the system at `origin` whose X axis is x and whose XY
    // plane holds v: false (nothing drawn) when x and v are parallel.
    bool DrawAxes(vgl_DrawFun& fun, const CPos3D& origin, const CVec3D& x, const CVec3D& v);
    // The record's command run by the design; false when the record does
    // not validate or the design refuses (the hub reports that).
    template <class Data, class Command>
    bool ValidateAndRun(Data& data, bool checkParameters);

    int m_numTaken = 0;
    int m_index = 0;
    std::array<CPos3D, N> m_points{};
    std::array<CPos3D, N> m_globalPoints{};
    CPos3D m_lastPoint{0, 0, 0};
};

class CCreateRelativeCSGUIOperation : public CAxisPointsGUIOperation<3> {
public:
    CCreateRelativeCSGUIOperation(CGUIOperationView* view, bool edit);

    std::unique_ptr<CGUIOperation> Clone(CGUIOperationView* view) const override;
    int GetOpTableRow() const override { return 56; }
    bool IsComplete() const override { return m_numTaken == (Is2DModeler() ? 2 : 3); }
    bool DrawRubberBand(vgl_DrawFun& fun) override;
    bool Commit() override;
    void TakePoint(const CSnappedStatusData& status, bool click) override;

    // The system an edit changes (its name goes into the edit record).
    void SetEditedCoordinateSystem(int csID) { m_editedID = csID; }
    bool IsEditMode() const { return m_edit; }

private:
    int m_editedID;
    Value m_originX, m_originY, m_originZ;
    CPos3D m_origin{0, 0, 0}, m_xAxisPoint{0, 0, 0}, m_xyPoint{0, 0, 0};
    bool m_edit;
};

class CRotateCSGUIOperation : public CAxisPointsGUIOperation<2> {
public:
    explicit CRotateCSGUIOperation(CGUIOperationView* view);

    std::unique_ptr<CGUIOperation> Clone(CGUIOperationView* view) const override;
    int GetOpTableRow() const override { return 56; }
    bool IsComplete() const override { return m_numTaken == (Is2DModeler() ? 1 : 2); }
    bool DrawRubberBand(vgl_DrawFun& fun) override;
    bool Commit() override;
    void TakePoint(const CSnappedStatusData& status, bool click) override;

private:
    CPos3D m_xAxisPoint{0, 0, 0}, m_yPoint{0, 0, 0};
};

class COffsetCSGUIOperation : public COnePointGUIOperation {
public:
    explicit COffsetCSGUIOperation(CGUIOperationView* view);

    std::unique_ptr<CGUIOperation> Clone(CGUIOperationView* view) const override;
    int GetOpTableRow() const override { return 56; }
    bool Commit() override;
    void TakePoint(const CSnappedStatusData& status, bool click) override;
};

class CCreateFaceCSGUIOperation : public CAxisPointsGUIOperation<2> {
public:
    // The face is the first selected one.
    CCreateFaceCSGUIOperation(CGUIOperationView* view, bool edit);
    ~CCreateFaceCSGUIOperation() override;

    std::unique_ptr<CGUIOperation> Clone(CGUIOperationView* view) const override;
    int GetOpTableRow() const override { return 57; }
    bool IsComplete() const override { return m_numTaken == 2; }
    bool DrawRubberBand(vgl_DrawFun& fun) override;
    bool Commit() override;
    void TakePoint(const CSnappedStatusData& status, bool click) override;

    // The system an edit changes: its name goes into the record.
    void SetEditedCoordinateSystem(int csID);
    int GetFaceID() const { return m_faceID; }
    const CFaceCSData& GetRecord() const { return *m_data; }

private:
    // The pick as a position on the face, its edges or vertices; false
    // for a point elsewhere or on another body.
    bool PickOnFace(const CSnappedStatusData& status, CGeometryPosition& position) const;
    // The face's normal and the axis (global); false unless both have a
    // length and the axis lies in the face's plane.
    bool AxisLiesInFace(CVec3D& normal, CVec3D& axis) const;

    int m_faceID;
    int m_editedID = -1;
    std::unique_ptr<CFaceCSData> m_data;
    bool m_edit;
};
