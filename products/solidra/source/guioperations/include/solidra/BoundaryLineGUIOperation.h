#pragma once
// CBoundaryLineGUIOperation (drawing mode 19): a caller outside the
// modelling commands has the user click a number of points (two by
// default) on given faces. A click is taken only on the plane of one of
// the planar faces (any click when none is planar; otherwise message 169);
// each taken click becomes a position attached to the faces. The line so
// far is drawn as a rubber band; when all points are in, the hub receives
// the positions and the mode ends, and the document posts the caller's
// completion command (the cancel command when the mode is cancelled).
//
// With exactly one planar face the grid plane turns to the working plane
// parallel to it, the movement to that plane, and the reference point to
// the face; the mode's end puts the grid plane and movement back.
#include <memory>
#include <vector>

#include "geomkernel/GeometryPosition.h"
#include "solidra/GUIOperation.h"

class CBoundaryLineGUIOperation : public CGUIOperation {
public:
    explicit CBoundaryLineGUIOperation(CGUIOperationView* view);
    ~CBoundaryLineGUIOperation() override;

    std::unique_ptr<CGUIOperation> Clone(CGUIOperationView* view) const override;
    int GetOpTableRow() const override { return 8; }
    bool IsComplete() const override;
    bool DrawRubberBand(vgl_DrawFun& fun) override;
    // Hands the positions to the hub; always true.
    bool Commit() override;
    void TakePoint(const CSnappedStatusData& status, bool click) override;
    bool GetLastPoint(CPos3D& point) const override;

    // The faces the points are picked on; their planes are found in the
    // main instance, and one planar face aligns the grid plane.
    void SetFaces(const std::vector<int>& faceIDs);
    // The number of points to take (a negative count counts as none); set
    // before the first point.
    void SetNumPoints(int count);
    bool IsPointOnFacePlanes(const CSnappedStatusData& status) const;
    void AlignGridPlaneToFace();
    bool AreParallel(const CVec3D& a, const CVec3D& b) const;

    const std::vector<CGeometryPosition>& GetPositions() const { return m_positions; }
    const std::vector<CPlane3D>& GetFacePlanes() const { return m_facePlanes; }
    bool HasChangedGridPlane() const { return m_gridPlaneChanged; }
    int GetStage() const { return m_stage; }

private:
    std::vector<CGeometryPosition> m_positions;
    std::vector<int> m_faceIDs;
    std::vector<CPlane3D> m_facePlanes;
    // The clicked points and, at m_stage, the point that follows the cursor.
    std::vector<CPos3D> m_points;
    CPos3D m_lastPoint{0, 0, 0};
    int m_stage = 0;
    int m_numPoints = 2;
    bool m_gridPlaneChanged = false;
};
