/*
 * Adds a new segment before or after a chosen segment of an existing polyline, sharing one joining
 * point with it. SetEditTarget names the place first; TakePoint then gathers the clicked points in
 * m_newPoints and, in m_displayPoints, those points plus one that floats with the cursor. Drawing
 * builds a temporary record from the display points and the neighbouring segment, while Commit
 * builds the insertion command from the clicked points alone. Both pass centre-point arcs through
 * TrackInsertedArc, which keeps the centre and sweep in members, so the order of these calls
 * matters.
 */
#include "solidra/EditPolylineGUIOperation.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "geomkernel/GeometryPoint3D.h"
#include "geomkernel/PolylineParameters.h"
#include "geometrycore/PolylineOperation.h"
#include "solidra/GUIOperationView.h"
#include "solidra/ISolidraGUIServices.h"
#include "solidra/PolylineCommands.h"
#include "solidra/SnapMode.h"
#include "solidra/SolidraManager.h"

namespace {
constexpr int kEditPolylineVertexPrompt = 3;

// The values are flat x, y, z triples, so index 2 reads entries 6, 7 and 8. The caller must make
// sure that the triple exists.
CPos3D EditPointAt(const std::vector<Value>& values, int index, const std::function<double(const Value&)>& length)
{
    const size_t at = size_t(index) * 3;
    return CPos3D(length(values[at]), length(values[at + 1]), length(values[at + 2]));
}

// Each axis is compared on its own, so the points may lie further apart than tol: with tol 0.1, an
// offset of (0.09, 0.09, 0.09) still counts as within.
bool EditWithin(const CPos3D& a, const CPos3D& b, double tol)
{
    return std::abs(a.x() - b.x()) < tol && std::abs(a.y() - b.y()) < tol && std::abs(a.z() - b.z()) < tol;
}

// Appends every point of the record from `first` to `last` (inclusive).
void AddRecordPoints(CPolylineParameters& record, const CPolylineParameters& from, int first, int last)
{
    // Missing points are skipped, and a range whose last index is below its first adds nothing.
    for (int i = first; i <= last; ++i)
        if (const CGeometryPoint3D* p = from.GetPoint(i))
            record.AddPoint(*p);
}

void AddValuePoints(CPolylineParameters& record, const std::vector<Value>& values)
{
    // The bound i + 2 leaves out an incomplete triple at the end.
    for (size_t i = 0; i + 2 < values.size(); i += 3)
        record.AddPoint(CGeometryPoint3D(values[i], values[i + 1], values[i + 2]));
}

// A copy of a segment of one record added to another at a new start.
void AddSegmentCopy(CPolylineParameters& record, const CPolylineSegment& segment, int start)
{
    CPolylineSegment* copy = segment.CloneSegment();
    // The copy has to refer to the new record and to a start index there, since its points sit at
    // other positions than in the source.
    copy->SetPolylineParameter(&record);
    copy->SetStartIndex(start);
    record.AddSegment(copy);
}
} // namespace

CEditPolylineGUIOperation::CEditPolylineGUIOperation(CGUIOperationView* view, bool copy)
    : CPolylineGUIOperation(view, copy)
{
    const Value zero = LengthToValue(0);
    m_arcCentreX = m_arcCentreY = m_arcCentreZ = zero;
}

CEditPolylineGUIOperation::~CEditPolylineGUIOperation() = default;

std::unique_ptr<CGUIOperation> CEditPolylineGUIOperation::Clone(CGUIOperationView* view) const
{
    auto clone = std::make_unique<CEditPolylineGUIOperation>(view, false);
    CopyBaseStateTo(*clone);
    clone->m_newPoints = m_newPoints;
    clone->m_displayPoints = m_displayPoints;
    clone->m_segmentIndex = m_segmentIndex;
    clone->m_pointCount = m_pointCount;
    clone->m_floatingIndex = m_floatingIndex;
    clone->m_lastWrittenIndex = m_lastWrittenIndex;
    clone->m_targetSet = m_targetSet;
    clone->m_newSegmentType = m_newSegmentType;
    clone->m_insertBefore = m_insertBefore;
    // The clone works on the same target polyline, not on a copy of it.
    clone->m_polyline = m_polyline;
    clone->m_editCursorPosition = m_editCursorPosition;
    clone->m_editSweepAngle = m_editSweepAngle;
    clone->m_editArcCentre = m_editArcCentre;
    clone->m_editArcRadialPoint = m_editArcRadialPoint;
    clone->m_arcAngle = m_arcAngle;
    clone->m_arcCentreX = m_arcCentreX;
    clone->m_arcCentreY = m_arcCentreY;
    clone->m_arcCentreZ = m_arcCentreZ;
    clone->m_committing = m_committing;
    clone->m_splineFinished = m_splineFinished;
    return clone;
}

void CEditPolylineGUIOperation::SetEditTarget(IPolylineOperation* polyline, int segmentIndex, bool insertBefore,
                                              int segmentType)
{
    m_polyline = polyline;
    m_segmentIndex = segmentIndex;
    m_insertBefore = insertBefore;
    m_newSegmentType = segmentType;
    m_targetSet = true;
    // The prompt comes last because it depends on the segment type and side stored above.
    ShowEditPrompt();
}

bool CEditPolylineGUIOperation::CanClose() const
{
    // The count is that of the target polyline as it stands; the new points play no part.
    const CPolylineParameters* record = m_polyline ? m_polyline->GetParameters() : nullptr;
    return record && record->GetNumPoints() > 2;
}

bool CEditPolylineGUIOperation::IsComplete() const
{
    // The counts leave out the joining point, which supplies one more: a line needs one click and
    // an arc two. A spline has no fixed count and ends only through m_splineFinished.
    switch (m_newSegmentType) {
    case kPolylineLineSegment: return m_pointCount >= 1;
    case kPolylineArcSegment:
    case kPolylineAngularArcSegment: return m_pointCount >= 2;
    case kPolylineSplineSegment: return m_splineFinished;
    default: return false;
    }
}

bool CEditPolylineGUIOperation::GetLastPoint(CPos3D& point) const
{
    // TakePoint sets this index before it counts a click, so there is no last point until the
    // cursor moves on from the first click.
    if (m_floatingIndex == 0)
        return false;
    point = m_editCursorPosition;
    return true;
}

void CEditPolylineGUIOperation::TakePoint(const CSnappedStatusData& status, bool click)
{
    Value x, y, z;
    status.GetPosition().GetValues1(x, y, z);
    const CPos3D p = ToModel(x, y, z);
    const double tol = GetModelingTolerance();
    const auto length = [this](const Value& v) { return ValueToLength(v); };
    // A move that stays within tolerance of the floating point changes nothing. Right after a
    // click that point is the clicked one, so a new floating point appears only once the cursor
    // leaves it. Clicks are never dropped here.
    if (!click && m_floatingIndex > 0 && m_lastWrittenIndex >= m_floatingIndex &&
        EditWithin(p, EditPointAt(m_displayPoints, m_floatingIndex, length), tol))
        return;
    m_floatingIndex = m_pointCount;
    // The floating point is appended once and then overwritten. After one click the index is 1
    // while the last written is 0, so the first move appends a second triple; later moves rewrite
    // it at offset 3.
    if (m_lastWrittenIndex < m_floatingIndex) {
        m_displayPoints.insert(m_displayPoints.end(), {x, y, z});
    } else {
        const size_t at = size_t(m_floatingIndex) * 3;
        m_displayPoints[at] = x;
        m_displayPoints[at + 1] = y;
        m_displayPoints[at + 2] = z;
    }
    if (click) {
        // A click on the last new point ends a spline; it never adds a
        // point on top of the one before.
        if (m_newSegmentType == kPolylineSplineSegment && m_pointCount >= 1 &&
            EditWithin(p, EditPointAt(m_newPoints, m_pointCount - 1, length), tol)) {
            m_splineFinished = true;
            return;
        }
        m_newPoints.insert(m_newPoints.end(), {x, y, z});
        SetReferencePoint(status);
        ++m_pointCount;
    }
    m_lastWrittenIndex = m_floatingIndex;
    ShowEditPrompt();
    m_editCursorPosition = p;
}

void CEditPolylineGUIOperation::ShowEditPrompt() const
{
    const int n = int(m_displayPoints.size() / 3);
    if (m_newSegmentType != kPolylineArcSegment && m_newSegmentType != kPolylineAngularArcSegment) {
        ShowPrompt(kEditPolylineVertexPrompt);
        return;
    }
    // Inserting after a segment, the joining point already serves as the arc's first point, so a
    // three-point arc with one display point asks for index 1, but for index 0 when inserting
    // before. With no points yet the index can be -1, which the clamp turns into 0.
    int index;
    if (m_newSegmentType == kPolylineArcSegment)
        index = m_insertBefore ? n - 1 : n;
    else
        index = !m_insertBefore && n - 1 == 1 ? 2 : n - 1;
    ShowArcPrompt(m_newSegmentType == kPolylineArcSegment ? 0 : 1, std::clamp(index, 0, 2));
}

bool CEditPolylineGUIOperation::GetJoiningPoint(Value& x, Value& y, Value& z) const
{
    const CPolylineParameters* record = m_polyline ? m_polyline->GetParameters() : nullptr;
    const CPolylineSegment* segment = record ? record->GetSegment(m_segmentIndex) : nullptr;
    if (!segment)
        return false;
    // For a segment that starts at 4 and has 3 points, inserting before joins at point 4 and
    // inserting after at point 6.
    const int index = m_insertBefore ? segment->GetStartIndex() : segment->GetStartIndex() + segment->GetNoOfPoints() - 1;
    const CGeometryPoint3D* p = record->GetPoint(index);
    if (!p)
        return false;
    x = p->GetX();
    y = p->GetY();
    z = p->GetZ();
    return true;
}

// Expects the centre in the first triple and a point on the free end's ray in the second; with
// fewer values, or for other types, nothing changes. A preview call works out the sweep, while the
// commit call relies on the one already in m_arcAngle. When inserting before, the points are
// rewritten as free end and centre.
void CEditPolylineGUIOperation::TrackInsertedArc(std::vector<Value>& points, bool preview)
{
    if (m_newSegmentType != kPolylineAngularArcSegment || points.size() < 6)
        return;
    Value ex, ey, ez;
    if (!GetJoiningPoint(ex, ey, ez))
        return;
    m_arcCentreX = points[0];
    m_arcCentreY = points[1];
    m_arcCentreZ = points[2];
    m_editArcCentre = ToModel(points[0], points[1], points[2]);
    m_editArcRadialPoint = ToModel(points[3], points[4], points[5]);
    if (preview) {
        // The sweep is measured from the joining point's angle about the centre, since that end of
        // the arc is fixed.
        const double g = GetAngleInPlane(m_editArcCentre, ToModel(ex, ey, ez));
        m_arcAngle = AccumulateAngle(m_editArcCentre, m_editArcRadialPoint, g, m_editSweepAngle);
    }
    if (!m_insertBefore)
        return;
    // Before the segment the arc is stored from its free end to the joining
    // point: the free end is where the sweep from the joining point ends.
    std::unique_ptr<CPolylineParameters> record = NewRecord();
    const Value zero = LengthToValue(0);
    record->AddPoint(CGeometryPoint3D(ex, ey, ez));
    // These two points only hold places; evaluation works out the arc, and the third is then read
    // as its end.
    record->AddPoint(CGeometryPoint3D(zero, zero, zero));
    record->AddPoint(CGeometryPoint3D(zero, zero, zero));
    ISolidraGUIServices* gui = GetGUIManager();
    // A stored sweep for an arc inserted before is already reversed. If the sweep from the joining
    // point is 90 degrees, the preview evaluates with 90 and stores -90; the commit call negates
    // that to get 90 again and leaves the member at -90.
    record->AddAngularArcSegment(0, m_arcCentreX, m_arcCentreY, m_arcCentreZ,
                                 AngleValue(preview ? m_arcAngle : -m_arcAngle), gui ? gui->GetGridPlane() : 0);
    EvaluateQuietly(*record);
    const CGeometryPoint3D* end = record->GetPoint(2);
    if (!end)
        return;
    // The centre stays in the middle: the joining point is added after these two, just as it goes
    // ahead of centre and radial point when inserting after.
    points = {end->GetX(), end->GetY(), end->GetZ(), m_arcCentreX, m_arcCentreY, m_arcCentreZ};
    if (preview)
        m_arcAngle = -m_arcAngle;
}

void CEditPolylineGUIOperation::BuildInsertionPreview(const std::vector<Value>& displayPoints,
                                                      CPolylineParameters& record)
{
    // Once Commit has begun, a redraw must not work out the sweep again and change m_arcAngle.
    if (m_committing)
        return;
    const CPolylineParameters* target = m_polyline ? m_polyline->GetParameters() : nullptr;
    Value ex, ey, ez;
    if (!target || !GetJoiningPoint(ex, ey, ez))
        return;
    std::vector<Value> points = displayPoints;
    TrackInsertedArc(points, true);
    const int newCount = int(points.size() / 3);
    const int s = m_segmentIndex;
    const bool last = s + 1 >= target->GetNumSegments();
    // Only the neighbour that meets the joining point is shown, because its end moves to the free
    // end of the new segment.
    const CPolylineSegment* previous = m_insertBefore && s > 0 ? target->GetSegment(s - 1) : nullptr;
    const CPolylineSegment* next = !m_insertBefore && !last ? target->GetSegment(s + 1) : nullptr;
    if (m_insertBefore) {
        // The previous segment's last point is left out, as the first new point takes its place.
        // With start 0 and 3 points, points 0 and 1 are copied.
        if (previous)
            AddRecordPoints(record, *target, previous->GetStartIndex(),
                            previous->GetStartIndex() + previous->GetNoOfPoints() - 2);
        AddValuePoints(record, points);
        record.AddPoint(CGeometryPoint3D(ex, ey, ez));
    } else {
        record.AddPoint(CGeometryPoint3D(ex, ey, ez));
        AddValuePoints(record, points);
        // The next segment's first point is left out, as the last new point replaces it.
        if (next)
            AddRecordPoints(record, *target, next->GetStartIndex() + 1,
                            next->GetStartIndex() + next->GetNoOfPoints() - 1);
    }
    int start = 0;
    if (previous) {
        AddSegmentCopy(record, *previous, 0);
        // The new segment starts on the point it shares with the previous one: index 2 after a
        // segment of 3 points.
        start = previous->GetNoOfPoints() - 1;
    }
    ISolidraGUIServices* gui = GetGUIManager();
    switch (m_newSegmentType) {
    case kPolylineSplineSegment:
        // The joining point counts too, so a spline needs two new points; until then a straight
        // line stands in for it.
        if (newCount + 1 >= 3)
            record.AddSplineSegment(start, newCount + 1, 0);
        else
            record.AddLineSegment(start, 2);
        break;
    case kPolylineArcSegment:
    case kPolylineAngularArcSegment:
        // With a single new point the arc is not yet determined, so a line to the cursor is shown.
        if (newCount <= 1)
            record.AddLineSegment(start, 2);
        else if (m_newSegmentType == kPolylineArcSegment)
            record.AddArcSegment(start, 3, 0);
        else
            record.AddAngularArcSegment(start, m_arcCentreX, m_arcCentreY, m_arcCentreZ, AngleValue(m_arcAngle),
                                        gui ? gui->GetGridPlane() : 0);
        break;
    default:
        record.AddLineSegment(start, 2);
        break;
    }
    // The joining point is at index 0, so index newCount is the last new point, where the next
    // segment now begins.
    if (next)
        AddSegmentCopy(record, *next, newCount);
}

bool CEditPolylineGUIOperation::DrawRubberBand(vgl_DrawFun& fun)
{
    if (m_displayPoints.empty())
        return false;
    std::unique_ptr<CPolylineParameters> record = NewRecord();
    BuildInsertionPreview(m_displayPoints, *record);
    DrawPolylinePreview(fun, *record);
    // The centre and radial point are set while the preview is built, so this line has to be drawn
    // after it.
    if (m_newSegmentType == kPolylineAngularArcSegment && m_displayPoints.size() >= 6)
        DrawRadiusLine(fun, m_editArcCentre, m_editArcRadialPoint);
    return true;
}

bool CEditPolylineGUIOperation::Commit()
{
    // The sweep of a centre-point arc as the entered points give it, also
    // when no view drew the preview.
    if (!m_committing && !m_newPoints.empty()) {
        std::unique_ptr<CPolylineParameters> scratch = NewRecord();
        // Only the angle left in m_arcAngle is wanted; the record is thrown away. The clicked
        // points are used so that the floating point cannot affect the result, and this must
        // happen before m_committing is set, as the preview then does nothing.
        BuildInsertionPreview(m_newPoints, *scratch);
    }
    m_committing = true;
    CSolidraManager* hub = GetManager();
    Value ex, ey, ez;
    if (!hub || !m_targetSet || !GetJoiningPoint(ex, ey, ez))
        return false;
    std::vector<Value> q = m_newPoints;
    TrackInsertedArc(q, false);
    // The joining point goes on the side that touches the existing segment, so the points run in
    // the polyline's direction. A line after (0,0,0) with a click at (5,0,0) becomes those two
    // points in that order.
    if (m_insertBefore)
        q.insert(q.end(), {ex, ey, ez});
    else
        q.insert(q.begin(), {ex, ey, ez});
    CPolylineData data(hub, m_polyline);
    data.SetInsertMode(true);
    data.SetAtStart(m_insertBefore);
    data.AddSegmentIndex(m_segmentIndex);
    PolylineSegmentInput segment;
    segment.m_segmentType = m_newSegmentType;
    std::vector<CGeometryPoint3D> points;
    for (size_t i = 0; i + 2 < q.size(); i += 3)
        points.emplace_back(q[i], q[i + 1], q[i + 2]);
    segment.SetPoints(points);
    if (m_newSegmentType == kPolylineAngularArcSegment) {
        // TrackInsertedArc has already given this angle the sign that matches the stored point
        // order.
        segment.m_arcAngle = AngleValue(m_arcAngle);
        segment.m_arcCenter->SetXYZ(m_arcCentreX, m_arcCentreY, m_arcCentreZ);
        ISolidraGUIServices* gui = GetGUIManager();
        segment.m_arcPlane = gui ? gui->GetGridPlane() : 0;
    }
    data.SetInsertSegment(segment);
    // A record that fails validation returns here, before a command is created.
    if (!data.Validate(true))
        return false;
    // The hub reports a refusal (message 24552).
    return hub->RunCommand(new CInsertPolylineSegmentCmdEd(data, hub));
}
