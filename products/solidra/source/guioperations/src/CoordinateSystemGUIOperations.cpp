/*
 * Creates and edits coordinate systems from picked points, in four ways: relative to an origin,
 * rotated about the current origin, offset without rotation, and attached to a face. The
 * axis-based operations share a template that tracks the cursor in m_points, counts accepted
 * clicks in m_numTaken and draws the three axes. Their TakePoint methods call FollowCursor first,
 * then record the click, and Commit turns the result into a data record that is validated before a
 * command runs. The face operation differs in that it fills its record while picking and may
 * refuse a click.
 */
#include "solidra/CoordinateSystemGUIOperations.h"

#include <algorithm>
#include <cmath>

#include "brixel/IFace.h"
#include "geometrycore/GeometryManager.h"
#include "geometrycore/GeometryManagerInstance.h"
#include "geomkernel/GeometryPosition.h"
#include "halvane/Units.h"
#include "geometrycore/ICoordinateSystem.h"
#include "solidra/CoordinateSystemCommands.h"
#include "solidra/SnapMode.h"
#include "solidra/SolidraDataManager.h"
#include "solidra/SolidraManager.h"

namespace {
// Prompt columns of the coordinate-system row.
constexpr int kCSOriginPrompt = 3;
// These columns must stay consecutive: the TakePoint methods add the number of clicks to a base
// column instead of naming each prompt.
constexpr int kCSXAxisPrompt = 4;
constexpr int kCSPlanePrompt = 5;
// The position kinds a face pick may attach to (vertices, edges, the face).
constexpr int kFaceCSPickFlags = 142;
// A status of this kind makes the face operation's TakePoint return at once, whether it is a move
// or a click.
constexpr int kIgnoredSnapKind = 10;
} // namespace

// ---- the shared points ----

template <int N>
bool CAxisPointsGUIOperation<N>::FollowCursor(const CSnappedStatusData& status, const CPos3D& p, bool click)
{
    // The comparison uses the index from before this call. After a second click the index is still
    // 1, so the third point starts only when the cursor leaves the second one, which avoids a
    // preview with two equal points.
    if (!click && m_index > 0 && IsWithinTolerance(p, m_points[size_t(m_index)]))
        return false;
    // The cap keeps the index inside the array once all clicks are in: with N = 2 and two clicks
    // taken, the index stays at 1.
    if (m_numTaken >= 1)
        m_index = std::min(m_numTaken, N - 1);
    m_points[size_t(m_index)] = p;
    m_globalPoints[size_t(m_index)] = GetGlobalPoint(status);
    return true;
}

template <int N>
void CAxisPointsGUIOperation<N>::CopyAxisPointsTo(CAxisPointsGUIOperation& clone) const
{
    CopyBaseStateTo(clone);
    clone.m_numTaken = m_numTaken;
    clone.m_index = m_index;
    // Entries above m_index have not been reached yet, so they are left out.
    for (int i = 0; i <= m_index; ++i) {
        clone.m_points[size_t(i)] = m_points[size_t(i)];
        clone.m_globalPoints[size_t(i)] = m_globalPoints[size_t(i)];
    }
    clone.m_lastPoint = m_lastPoint;
}

template <int N>
bool CAxisPointsGUIOperation<N>::Is2DModeler() const
{
    CSolidraManager* hub = GetManager();
    CGeometryManager* manager = hub ? hub->GetGeometryManager() : nullptr;
    // Without a manager the type falls back to 2, so the caller is told this is not a 2D modeler
    // and expects a third point.
    const int type = manager ? manager->GetModelerType() : 2;
    return type == 0 || type == 1;
}

template <int N>
CVec3D CAxisPointsGUIOperation<N>::GetPerpendicularDirection(const CVec3D& x) const
{
    CSolidraManager* hub = GetManager();
    CGeometryManager* manager = hub ? hub->GetGeometryManager() : nullptr;
    // Type 1 has a fixed second direction, whatever x is. Otherwise x is turned by a quarter in
    // the xy plane: (3,4,0) becomes (-4,3,0).
    if (manager && manager->GetModelerType() == 1)
        return CVec3D(0, 1, 0);
    return CVec3D(-x.y(), x.x(), 0);
}

// Draws a right-handed set of axes, all as long as x; v only fixes the plane that holds the y
// axis. For x = (2,0,0) and v = (1,1,0) the normal is (0,0,2), and the segments drawn are (2,0,0),
// (0,2,0) and (0,0,2).
template <int N>
bool CAxisPointsGUIOperation<N>::DrawAxes(vgl_DrawFun& fun, const CPos3D& origin, const CVec3D& x, const CVec3D& v)
{
    const double tol = GetModelingTolerance();
    const CVec3D normal = x.Cross(v);
    // Parallel or very short inputs have a cross product near zero and define no plane, so nothing
    // is drawn.
    if (std::abs(normal.x()) < tol && std::abs(normal.y()) < tol && std::abs(normal.z()) < tol)
        return false;
    const double length = x.Length();
    if (length == 0 || v.Length() == 0)
        return true;
    const CVec3D z = normal / normal.Length();
    // Crossing the unit normal with x gives a direction square to x even when v is not.
    CVec3D y = z.Cross(x);
    y = y / y.Length();
    DrawSegment(fun, origin, origin + x, true);
    DrawSegment(fun, origin, origin + y * length, true);
    DrawSegment(fun, origin, origin + z * length, true);
    return true;
}

template <int N>
template <class Data, class Command>
bool CAxisPointsGUIOperation<N>::ValidateAndRun(Data& data, bool checkParameters)
{
    CSolidraManager* hub = GetManager();
    // The second argument of Validate is the inverse of checkParameters, so a caller that passes
    // true here hands false on. The command is created only after validation succeeds.
    if (!hub || !data.Validate(true, !checkParameters))
        return false;
    return hub->RunCommand(new Command(hub, data));
}

// The template bodies live in this source file, so other sources can link only against the sizes
// instantiated here. ValidateAndRun is a member template and is not covered by these lines; it is
// instantiated by the Commit methods below.
template class CAxisPointsGUIOperation<2>;
template class CAxisPointsGUIOperation<3>;

// ---- relative system ----

CCreateRelativeCSGUIOperation::CCreateRelativeCSGUIOperation(CGUIOperationView* view, bool edit)
    : CAxisPointsGUIOperation(view), m_editedID(-1), m_edit(edit)
{
    m_originX = m_originY = m_originZ = LengthToValue(0);
    ShowPrompt(kCSOriginPrompt);
}

std::unique_ptr<CGUIOperation> CCreateRelativeCSGUIOperation::Clone(CGUIOperationView* view) const
{
    auto clone = std::make_unique<CCreateRelativeCSGUIOperation>(view, m_edit);
    CopyAxisPointsTo(*clone);
    clone->m_editedID = m_editedID;
    clone->m_originX = m_originX;
    clone->m_originY = m_originY;
    clone->m_originZ = m_originZ;
    clone->m_origin = m_origin;
    clone->m_xAxisPoint = m_xAxisPoint;
    clone->m_xyPoint = m_xyPoint;
    return clone;
}

// The first click keeps the origin both as a point and as the Values of the snapped position; the
// next two are kept as points only, because Commit needs just their offsets from the origin.
void CCreateRelativeCSGUIOperation::TakePoint(const CSnappedStatusData& status, bool click)
{
    const CPos3D p = GetWorkingPoint(status);
    if (!FollowCursor(status, p, click))
        return;
    if (click) {
        ++m_numTaken;
        switch (m_numTaken) {
        case 1:
            SetReferencePoint(status);
            status.GetPosition().GetValues1(m_originX, m_originY, m_originZ);
            m_origin = p;
            break;
        case 2: m_xAxisPoint = p; break;
        case 3: m_xyPoint = p; break;
        default: break;
        }
    }
    // After the third click the count is 3 and the last prompt is left in place.
    if (m_numTaken <= 2)
        ShowPrompt(kCSOriginPrompt + m_numTaken);
    m_lastPoint = p;
}

bool CCreateRelativeCSGUIOperation::DrawRubberBand(vgl_DrawFun& fun)
{
    if (m_index == 0)
        return false;
    if (m_index == 1) {
        DrawSegment(fun, m_points[0], m_points[1], true);
        return true;
    }
    return DrawAxes(fun, m_points[0], m_points[1] - m_points[0], m_points[2] - m_points[0]);
}

bool CCreateRelativeCSGUIOperation::Commit()
{
    CSolidraManager* hub = GetManager();
    if (!hub)
        return false;
    CRelativeCSData data(hub, nullptr, m_edit);
    if (m_edit) {
        CGeometryManager* manager = hub->GetGeometryManager();
        // The system to edit is looked up by its ID at commit time, and its name tells the edit
        // command's data which system is meant.
        ICoordinateSystem* cs = manager ? manager->GetCoordinateSystem(m_editedID) : nullptr;
        data.SetName(cs ? cs->GetName() : AString());
    }
    data.SetOrigin(m_originX, m_originY, m_originZ);
    const CVec3D x = m_xAxisPoint - m_origin;
    // In a 2D modeler the second axis is derived, so m_xyPoint is not used. With origin (1,1,0)
    // and an axis point at (4,5,0), x is (3,4,0) and, for modeler type 0, y is (-4,3,0).
    const CVec3D y = Is2DModeler() ? GetPerpendicularDirection(x) : m_xyPoint - m_origin;
    data.SetXAxis(LengthToValue(x.x()), LengthToValue(x.y()), LengthToValue(x.z()));
    data.SetYAxis(LengthToValue(y.x()), LengthToValue(y.y()), LengthToValue(y.z()));
    if (m_edit)
        return ValidateAndRun<CRelativeCSData, CEditRelativeCSCmdEd>(data, true);
    return ValidateAndRun<CRelativeCSData, CCreateRelativeCSCmdEd>(data, true);
}

// ---- rotated system ----

CRotateCSGUIOperation::CRotateCSGUIOperation(CGUIOperationView* view) : CAxisPointsGUIOperation(view)
{
    ShowPrompt(kCSXAxisPrompt);
}

std::unique_ptr<CGUIOperation> CRotateCSGUIOperation::Clone(CGUIOperationView* view) const
{
    auto clone = std::make_unique<CRotateCSGUIOperation>(view);
    CopyAxisPointsTo(*clone);
    clone->m_xAxisPoint = m_xAxisPoint;
    clone->m_yPoint = m_yPoint;
    return clone;
}

void CRotateCSGUIOperation::TakePoint(const CSnappedStatusData& status, bool click)
{
    const CPos3D p = GetWorkingPoint(status);
    if (!FollowCursor(status, p, click))
        return;
    if (click) {
        ++m_numTaken;
        if (m_numTaken == 1) {
            m_xAxisPoint = p;
            // In a 2D modeler this one click settles both axes, so the y point is computed here
            // and Commit can use it without knowing which way it was obtained.
            if (Is2DModeler()) {
                const CVec3D y = GetPerpendicularDirection(p - CPos3D(0, 0, 0));
                m_yPoint = CPos3D(y.x(), y.y(), y.z());
            }
        } else if (m_numTaken == 2) {
            m_yPoint = p;
        }
    }
    if (m_numTaken <= 1)
        ShowPrompt(kCSXAxisPrompt + m_numTaken);
    m_lastPoint = p;
}

bool CRotateCSGUIOperation::DrawRubberBand(vgl_DrawFun& fun)
{
    const CPos3D origin(0, 0, 0);
    // The fixed origin already serves as one end of the line, so there is something to draw before
    // the first click.
    if (m_index == 0) {
        DrawSegment(fun, m_points[0], origin, true);
        return true;
    }
    return DrawAxes(fun, origin, m_points[0] - origin, m_points[1] - origin);
}

bool CRotateCSGUIOperation::Commit()
{
    CSolidraManager* hub = GetManager();
    if (!hub)
        return false;
    CRelativeCSData data(hub, nullptr, false);
    const Value zero = LengthToValue(0);
    data.SetOrigin(zero, zero, zero);
    // The points can be used directly as axis vectors because the origin of this system is zero.
    data.SetXAxis(LengthToValue(m_xAxisPoint.x()), LengthToValue(m_xAxisPoint.y()), LengthToValue(m_xAxisPoint.z()));
    data.SetYAxis(LengthToValue(m_yPoint.x()), LengthToValue(m_yPoint.y()), LengthToValue(m_yPoint.z()));
    return ValidateAndRun<CRelativeCSData, CCreateRelativeCSCmdEd>(data, false);
}

// ---- offset system ----

COffsetCSGUIOperation::COffsetCSGUIOperation(CGUIOperationView* view) : COnePointGUIOperation(view)
{
    ShowPrompt(kCSOriginPrompt);
}

std::unique_ptr<CGUIOperation> COffsetCSGUIOperation::Clone(CGUIOperationView* view) const
{
    auto clone = std::make_unique<COffsetCSGUIOperation>(view);
    CopyOnePointStateTo(*clone);
    return clone;
}

void COffsetCSGUIOperation::TakePoint(const CSnappedStatusData& status, bool click)
{
    // The base class takes the point first, since the test below depends on whether that call
    // accepted a click.
    COnePointGUIOperation::TakePoint(status, click);
    if (!m_taken)
        ShowPrompt(kCSOriginPrompt);
}

bool COffsetCSGUIOperation::Commit()
{
    CSolidraManager* hub = GetManager();
    if (!hub)
        return false;
    CRelativeCSData data(hub, nullptr, false);
    data.SetOrigin(m_x, m_y, m_z);
    const Value zero = LengthToValue(0), one = LengthToValue(1);
    // The axes are unit vectors along x and y, so the new system is shifted but not turned.
    data.SetXAxis(one, zero, zero);
    data.SetYAxis(zero, one, zero);
    // Validation and the command are called directly, because ValidateAndRun belongs to the
    // axis-points template and this class has another base.
    if (!data.Validate(true, true))
        return false;
    return hub->RunCommand(new CCreateRelativeCSCmdEd(hub, data));
}

// ---- system on a face ----

CCreateFaceCSGUIOperation::CCreateFaceCSGUIOperation(CGUIOperationView* view, bool edit)
    : CAxisPointsGUIOperation(view), m_faceID(-1), m_edit(edit)
{
    CSolidraManager* hub = GetManager();
    m_data = std::make_unique<CFaceCSData>(hub, nullptr, edit);
    std::vector<int> faces;
    // The face is taken from the selection once, at construction, so it must be selected before
    // the operation is created. Only the first selected face counts; with none, the ID stays -1.
    if (CSolidraDataManager* data = hub ? hub->GetDataManager() : nullptr)
        data->GetSelectedFaces(faces, true);
    if (!faces.empty())
        m_faceID = faces.front();
    m_data->SetFaceID(m_faceID);
    IGeometryManagerInstance* main = MainInstanceOf(hub);
    m_data->SetPartID(main ? main->GetBodyIDOfFace(m_faceID) : -1);
    ShowPrompt(kCSXAxisPrompt);
}

CCreateFaceCSGUIOperation::~CCreateFaceCSGUIOperation() = default;

void CCreateFaceCSGUIOperation::SetEditedCoordinateSystem(int csID)
{
    m_editedID = csID;
    CSolidraManager* hub = GetManager();
    CGeometryManager* manager = hub ? hub->GetGeometryManager() : nullptr;
    // The condition groups as (manager && m_edit), so the name is looked up only in edit mode.
    // m_edit must therefore be set before this method is called.
    if (ICoordinateSystem* cs = manager && m_edit ? manager->GetCoordinateSystem(csID) : nullptr)
        m_data->SetName(cs->GetName());
}

std::unique_ptr<CGUIOperation> CCreateFaceCSGUIOperation::Clone(CGUIOperationView* view) const
{
    auto clone = std::make_unique<CCreateFaceCSGUIOperation>(view, false);
    CopyAxisPointsTo(*clone);
    // The edit flag comes first because SetEditedCoordinateSystem reads it. The record built by
    // the constructor, along with any name set on it, is then replaced by the copy of this
    // operation's own record.
    clone->m_edit = m_edit;
    clone->m_faceID = m_faceID;
    clone->SetEditedCoordinateSystem(m_editedID);
    std::unique_ptr<CCSData> copy = m_data->Clone();
    if (auto* record = dynamic_cast<CFaceCSData*>(copy.get())) {
        // Ownership is given up only after the cast has succeeded; otherwise the copy is still
        // freed by its unique_ptr.
        copy.release();
        clone->m_data.reset(record);
    }
    return clone;
}

bool CCreateFaceCSGUIOperation::PickOnFace(const CSnappedStatusData& status, CGeometryPosition& position) const
{
    IGeometryManagerInstance* main = MainInstanceOf(GetManager());
    // An attached position keeps these lengths as its coordinates, written
    // as a scripted one gives them ("0mm").
    CSolidraManager* hub = GetManager();
    const int units = hub ? hub->GetModelLengthUnits() : Units::kMillimeter;
    const Value zero(AString(L"0") + Units::GetUnitString(units), units);
    position.SetAbsolute(zero, zero, zero);
    if (!main || !main->EvaluatePositionWithValues(position, GetGlobalPoint(status), {m_faceID}, 0,
                                                    kFaceCSPickFlags, false))
        return false;
    const int body = main->GetBodyIDOfFace(m_faceID);
    const int entity = position.GetEntityID();
    switch (position.GetPositionType()) {
    case CGeometryPosition::kFaceCenter:
    // A position on a face must name the chosen face itself, while edges and vertices are accepted
    // if they belong to the same body. Other position kinds are refused.
    case CGeometryPosition::kOnFace: return entity == m_faceID;
    case CGeometryPosition::kEdgeCenter:
    case CGeometryPosition::kOnEdge: return main->GetBodyIDOfEdge(entity) == body;
    case CGeometryPosition::kOnVertex: return main->GetBodyIDOfVertex(entity) == body;
    default: return false;
    }
}

bool CCreateFaceCSGUIOperation::AxisLiesInFace(CVec3D& normal, CVec3D& axis) const
{
    CSolidraManager* hub = GetManager();
    IGeometryManagerInstance* main = MainInstanceOf(hub);
    const FaceHandle face(main ? main->FindFace(m_faceID) : nullptr);
    CPos3D root;
    if (!hub || !face || !face->GetPlane(root, normal))
        return false;
    // Both ends are converted to global coordinates before subtracting, so that the axis can be
    // compared with the face normal.
    axis = hub->WorkingCSToGlobal(m_points[1]) - hub->WorkingCSToGlobal(m_points[0]);
    const double tol = GetModelingTolerance();
    if (normal.Length() < tol || axis.Length() < tol)
        return false;
    // The axis lies in the face when it is square to the normal. With normal (0,0,1), axis
    // (10,0,0) gives 0 and passes, while (10,0,1) gives 1 and fails for any tolerance up to 1.
    return std::abs(float(axis.Dot(normal))) < tol;
}

void CCreateFaceCSGUIOperation::TakePoint(const CSnappedStatusData& status, bool click)
{
    if (status.GetKind() == kIgnoredSnapKind)
        return;
    const CPos3D p = GetWorkingPoint(status);
    if (!FollowCursor(status, p, click))
        return;
    if (click) {
        SetReferencePoint(status);
        CGeometryPosition position;
        if (!PickOnFace(status, position)) {
            // The count is unchanged, so the same pick is still expected and the prompt stays the
            // same.
            m_data->ReportInvalidInput();
        } else if (m_numTaken == 0) {
            m_numTaken = 1;
            m_data->SetOriginPosition(position);
        } else {
            CVec3D normal, axis;
            // FollowCursor has already stored this click in m_points[1], which the test reads. If
            // the axis leaves the face, the click is dropped without a message and the second
            // point is still due.
            if (AxisLiesInFace(normal, axis)) {
                m_numTaken = 2;
                m_data->SetAxisPosition(position, 0);
            }
        }
    }
    if (m_numTaken <= 1)
        ShowPrompt(kCSXAxisPrompt + m_numTaken);
    m_lastPoint = p;
}

bool CCreateFaceCSGUIOperation::DrawRubberBand(vgl_DrawFun& fun)
{
    CVec3D n, b;
    if (m_index < 1 || !AxisLiesInFace(n, b))
        return false;
    // The manager needs no null test here, because AxisLiesInFace returns true only when there is
    // one.
    CSolidraManager* hub = GetManager();
    const CPos3D origin = hub->WorkingCSToGlobal(m_points[0]);
    const double length = b.Length();
    CVec3D across = n.Cross(b);
    across = across / across.Length();
    // These ends are already global, hence false, where the other operations pass working
    // coordinates with true.
    DrawSegment(fun, origin, origin + b, false);
    DrawSegment(fun, origin, origin + across * length, false);
    DrawSegment(fun, origin, origin + n / n.Length() * length, false);
    return true;
}

bool CCreateFaceCSGUIOperation::Commit()
{
    // The picks are already in m_data, so both paths pass the same record and differ only in the
    // command.
    if (m_edit)
        return ValidateAndRun<CFaceCSData, CEditFaceCSCmdEd>(*m_data, true);
    return ValidateAndRun<CFaceCSData, CCreateFaceCSCmdEd>(*m_data, true);
}
