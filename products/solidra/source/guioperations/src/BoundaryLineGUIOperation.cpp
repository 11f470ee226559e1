/*
 * Collects the points of a boundary line, optionally held to the planes of given faces, and hands
 * them to the manager as geometry positions. m_points holds the drawn points in working
 * coordinates, the floating one included, while m_positions grows by one with each accepted click;
 * its size decides which slot the next event writes and when the line is complete. SetFaces
 * gathers the planes that clicks are tested against and, for a single plane square to a working
 * axis, turns the grid to it. The destructor puts the grid settings back.
 */
#include "solidra/BoundaryLineGUIOperation.h"

#include <cmath>

#include "brixel/IFace.h"
#include "geometrycore/GeometryManager.h"
#include "geometrycore/GeometryManagerInstance.h"
#include "solidra/ISolidraDoc.h"
#include "solidra/ISolidraGUIServices.h"
#include "solidra/SnapMode.h"
#include "solidra/SolidraCommand.h"
#include "solidra/SolidraManager.h"
#include "geomkernel/DesktopMessageManager.h"
#include "geomkernel/GeometryMessageIds.h"
#include "halvane/Message.h"

namespace {
constexpr int kBoundaryLinePrompt = 3;
constexpr int kBoundaryLinePositionKinds = 126;
constexpr int kOffFacePlanesMessage = 169;
constexpr int kOffFacePlanesGroup = 120079;

// Grid plane code (0 XY, 1 YZ, 2 XZ), its in-plane movement code and the
// grid-plane box entry, for a face parallel to the working axis.
struct BoundaryLinePlaneRow {
    int gridPlane;
    int movement;
    int comboEntry;
};
// The axis is that of the face's normal: a normal along working X means a face in the YZ plane,
// hence grid plane code 1.
constexpr BoundaryLinePlaneRow kBoundaryLineAlongX{1, 2, 1};
constexpr BoundaryLinePlaneRow kBoundaryLineAlongY{2, 3, 2};
constexpr BoundaryLinePlaneRow kBoundaryLineAlongZ{0, 1, 0};
} // namespace

CBoundaryLineGUIOperation::CBoundaryLineGUIOperation(CGUIOperationView* view)
    : CGUIOperation(view), m_points(2, CPos3D(0, 0, 0))
{
    ShowPrompt(kBoundaryLinePrompt);
}

CBoundaryLineGUIOperation::~CBoundaryLineGUIOperation()
{
    if (!m_gridPlaneChanged)
        return;
    ISolidraGUIServices* gui = GetGUIManager();
    if (!gui)
        return;
    // A code outside 0 to 2 leaves the grid plane as it is. The same code serves as the box entry,
    // because the two numbers agree in all three rows of the table above.
    const int saved = gui->GetBoundaryLineDrawingPlane();
    if (saved >= 0 && saved <= 2)
        gui->SetGridPlane(saved);
    gui->SetMovementModeState(gui->GetSavedMoveState());
    if (ISolidraDoc* doc = GetDoc())
        doc->SetPlaneComboIndex(saved);
}

std::unique_ptr<CGUIOperation> CBoundaryLineGUIOperation::Clone(CGUIOperationView* view) const
{
    auto clone = std::make_unique<CBoundaryLineGUIOperation>(view);
    CopyBaseStateTo(*clone);
    clone->m_positions = m_positions;
    clone->m_faceIDs = m_faceIDs;
    clone->m_facePlanes = m_facePlanes;
    clone->m_stage = m_stage;
    // Must come before the loop below: it refills m_points with origins and would wipe points
    // already copied.
    clone->SetNumPoints(m_numPoints);
    clone->m_lastPoint = m_lastPoint;
    for (int i = 0; i < m_stage && size_t(i) < m_points.size(); ++i)
        clone->m_points[size_t(i)] = m_points[size_t(i)];
    return clone;
}

bool CBoundaryLineGUIOperation::IsComplete() const
{
    // A point count of zero is complete at once, without a click.
    return m_positions.size() >= size_t(m_numPoints);
}

bool CBoundaryLineGUIOperation::GetLastPoint(CPos3D& point) const
{
    // The stage moves on with the event after a click, so there is still no last point right after
    // the first click.
    if (m_stage == 0)
        return false;
    point = m_lastPoint;
    return true;
}

bool CBoundaryLineGUIOperation::DrawRubberBand(vgl_DrawFun& fun)
{
    if (m_stage < 1)
        return false;
    // Draws as many segments as the stage. At stage 2 these are 0-1 and 1-2, the second ending at
    // the floating point.
    for (int i = 0; i < m_stage && size_t(i + 1) < m_points.size(); ++i)
        DrawSegment(fun, m_points[size_t(i)], m_points[size_t(i + 1)], true);
    return true;
}

void CBoundaryLineGUIOperation::TakePoint(const CSnappedStatusData& status, bool click)
{
    // A move that stays on the point already stored is dropped. Right after a click this also
    // keeps the stage from advancing until the mouse has really moved.
    const CPos3D p = GetWorkingPoint(status);
    if (!click && m_stage > 0 && IsWithinTolerance(p, m_points[size_t(m_stage)]))
        return;
    // While points are taken there are fewer positions than points.
    if (m_positions.size() >= m_points.size())
        return;
    // The count of accepted positions is the slot to write. For two points, the first click fills
    // slot 0 and adds a position, moves then update slot 1, and the second click fixes it.
    m_stage = int(m_positions.size());
    m_points[size_t(m_stage)] = p;
    m_lastPoint = p;
    if (!click)
        return;
    // A click off the planes adds no position, so the next event writes the same slot again and
    // the user can retry.
    if (IsPointOnFacePlanes(status)) {
        CGeometryPosition position;
        if (CGeometryManagerInstance* main = MainInstanceOf(GetManager()))
            main->EvaluatePositionWithValues(position, GetGlobalPoint(status), m_faceIDs, 0,
                                             kBoundaryLinePositionKinds, false);
        m_positions.push_back(position);
    }
    SetReferencePoint(status);
}

// Tests the global point, since the planes come from the faces and not from the working
// coordinates. Lying on one of the planes is enough, and the planes are unbounded: a point beyond
// the face's outline still passes. A miss posts a message.
bool CBoundaryLineGUIOperation::IsPointOnFacePlanes(const CSnappedStatusData& status) const
{
    if (m_facePlanes.empty())
        return true;
    const CPos3D q = GetGlobalPoint(status);
    const double tol = GetModelingTolerance();
    for (const CPlane3D& plane : m_facePlanes)
        if (std::abs(plane.SignedDistance(q)) < tol)
            return true;
    CSolidraManager* hub = GetManager();
    TarvexMessage message(1, kGeometryMessageCatalog, kOffFacePlanesMessage, kOffFacePlanesGroup);
    if (IMessageManager* messages = GetDesktopMessageManager())
        messages->AddMessage(message);
    if (hub) {
        const TarvexCommandContext context = MakeCommandContext(hub);
        hub->PrepareScriptCommand(false, &context);
    }
    return false;
}

void CBoundaryLineGUIOperation::SetFaces(const std::vector<int>& faceIDs)
{
    m_faceIDs.clear();
    m_facePlanes.clear();
    CGeometryManagerInstance* main = MainInstanceOf(GetManager());
    for (int id : faceIDs) {
        // The ID is kept even when the face isn't found or isn't planar, because the positions are
        // evaluated against the whole list. Such a face adds no plane, and with no planes at all
        // any point is accepted.
        m_faceIDs.push_back(id);
        IEditableFace* face = main ? main->FindFace(id) : nullptr;
        if (!face)
            continue;
        CPos3D root(0, 0, 0);
        CVec3D normal(0, 0, 0);
        // A zero normal has no direction to build a plane from.
        if (face->IsPlanar() && face->GetPlane(root, normal) && normal.Length() > 0)
            m_facePlanes.emplace_back(root, normal);
        face->Release();
    }
    // Runs after the loop because it depends on the final number of planes.
    AlignGridPlaneToFace();
}

void CBoundaryLineGUIOperation::SetNumPoints(int count)
{
    // A negative count becomes zero. Points drawn so far are reset, but the accepted positions
    // stay.
    m_numPoints = count < 0 ? 0 : count;
    m_points.assign(size_t(m_numPoints), CPos3D(0, 0, 0));
}

bool CBoundaryLineGUIOperation::AreParallel(const CVec3D& a, const CVec3D& b) const
{
    // Compares the components of the cross product with the tolerance, so opposite directions
    // count as parallel: (0, 0, 1) and (0, 0, -1) give zero throughout. The components grow with
    // the vectors' lengths, so pass unit vectors.
    const double tol = GetModelingTolerance();
    return std::abs(a.x() * b.y() - a.y() * b.x()) < tol && std::abs(a.y() * b.z() - a.z() * b.y()) < tol &&
           std::abs(a.z() * b.x() - a.x() * b.z()) < tol;
}

void CBoundaryLineGUIOperation::AlignGridPlaneToFace()
{
    // With several planes no single grid plane would suit them all, so the grid is left alone.
    if (m_facePlanes.size() != 1)
        return;
    ISolidraGUIServices* gui = GetGUIManager();
    if (!gui)
        return;
    const CVec3D x = gui->GetWorkingCSXAxis();
    const CVec3D y = gui->GetWorkingCSYAxis().Vec();
    const CVec3D z = gui->GetWorkingCSZAxis().Vec();
    const CPlane3D& plane = m_facePlanes.front();
    const CVec3D n = plane.Normal().Vec();
    m_gridPlaneChanged = false;
    const BoundaryLinePlaneRow* row = AreParallel(n, x)   ? &kBoundaryLineAlongX
                                      : AreParallel(n, y) ? &kBoundaryLineAlongY
                                      : AreParallel(n, z) ? &kBoundaryLineAlongZ
                                                          : nullptr;
    if (!row)
        return;
    gui->SetGridPlane(row->gridPlane);
    gui->SetMovementModeState(row->movement);
    if (ISolidraDoc* doc = GetDoc())
        doc->SetPlaneComboIndex(row->comboEntry);
    // Tells the destructor that there are settings to put back.
    m_gridPlaneChanged = true;
    const CPos3D& root = plane.Origin();
    gui->SetReferencePositionCartesian(LengthToValue(root.x()), LengthToValue(root.y()), LengthToValue(root.z()),
                                       false);
}

// Runs no modelling command: the positions are only stored in the manager, and the result is true
// even without one.
bool CBoundaryLineGUIOperation::Commit()
{
    CSolidraManager* hub = GetManager();
    if (ISolidraDoc* doc = GetDoc())
        doc->HideLineDialog(false);
    if (hub)
        hub->SetBoundaryLine(m_positions);
    return true;
}
