/*
 * Draws and builds a polyline of line, three-point arc, spline and centre-point arc runs. Two
 * parallel lists hold the runs: the committed ones contain clicked points, the display ones may
 * also end in a floating point that follows the cursor. TakePoint feeds both, and undo, redo and
 * type changes must keep them in step. For preview and commit alike, the runs are added one after
 * another to a polyline record, with m_lastAddedPointIndex set to -1 first. A run that continues
 * another repeats its last point, which the Add functions then leave out.
 */
#include "solidra/PolylineGUIOperation.h"

#include <cmath>

#include "brixel/ICurve.h"
#include "drellix/DrawCodes.h"
#include "drellix/vgl_DrawFun.h"
#include "geomkernel/DesktopMessageManager.h"
#include "geomkernel/GeometryPoint3D.h"
#include "geomkernel/PolylineParameters.h"
#include "geometrycore/GeometryManager.h"
#include "halvane/Message.h"
#include "solidra/GUIOperationView.h"
#include "solidra/ISolidra.h"
#include "solidra/ISolidraDoc.h"
#include "solidra/ISolidraGUIServices.h"
#include "solidra/PolylineCommands.h"
#include "solidra/SnapMode.h"
#include "solidra/SolidraManager.h"
#include "solidra/SolidraPreferences.h"

namespace {
constexpr double kPolylineOpPi = 3.141592653589793;
constexpr int kPolylineAngleUnitType = 817;
constexpr int kPolylineVertexPrompt = 3;
constexpr int kPolylinePreviewPieces = 24;
// The radius line of a centre-point arc.
constexpr int kPolylineRadiusLineStyle = 2;

// The prompts of the arc runs: three-point, then centre-point.
const wchar_t* const kPolylineArcPrompts[2][3] = {
    {L"Enter first endpoint", L"Enter arc intercept", L"Enter second endpoint"},
    {L"Enter axis", L"Enter radial point", L"Sweep arc length"},
};

bool PolylineWithin(const CPos3D& a, const CPos3D& b, double tol)
{
    // The test is per coordinate, so it describes a box and not a sphere: with a tolerance of 0.1,
    // an offset of (0.09, 0.09, 0.09) passes although the distance is about 0.16.
    return std::abs(a.x() - b.x()) < tol && std::abs(a.y() - b.y()) < tol && std::abs(a.z() - b.z()) < tol;
}

// A run of centre-point arcs whose last point is an arc end carries a sweep angle for it.
bool EndsInArc(const CPolylinePointRun& run)
{
    // Two points, a centre and a start, precede the first arc end; after that a centre and an end
    // alternate. Arc ends therefore fall on counts 3, 5, 7, and a run of 5 points has two arcs and
    // two sweep angles.
    const int n = run.GetPointCount();
    return run.GetSegmentType() == kPolylineAngularArcSegment && n >= 3 && n % 2 == 1;
}

// Call this before dropping the point: the point count tells whether the last point is an arc end,
// and after the drop it would no longer do so.
void RemoveLastSweepAngle(CPolylinePointRun& run)
{
    if (EndsInArc(run) && run.GetExtraValueCount() > 0)
        run.PopExtraValue();
}

// Call this after appending the point, for the same reason: the count must already include the arc
// end.
void AddSweepAngle(CPolylinePointRun& run, const Value& angle)
{
    if (EndsInArc(run))
        run.AppendExtraValue(angle);
}

// The points as one line strip, mapped by the working coordinate system.
void StrokePolylinePreview(vgl_DrawFun& fun, const CTransf3D* working, const std::vector<CPos3D>& points)
{
    std::unique_ptr<drellix::Point3[]> x(new drellix::Point3[points.size()]);
    for (size_t i = 0; i < points.size(); ++i) {
        const CPos3D p = working ? working->Transform(points[i]) : points[i];
        for (int k = 0; k < 3; ++k)
            x[i][k] = static_cast<float>(p[k]);
    }
    fun.PolyLine(VGL_LINESTRIP, int(points.size()), x.get());
}

// Null when the hub, its design context or its document is missing.
ISolidraDoc* PolylineDocOf(CSolidraManager* hub)
{
    ISolidra* editor = hub ? hub->GetDesignContext() : nullptr;
    return editor ? editor->GetDoc() : nullptr;
}
} // namespace

// ---- runs ----

void CPolylinePointRun::AppendPoint(const Value& x, const Value& y, const Value& z)
{
    // Points lie flat, three values each, so point i starts at 3 * i and point 2 takes values 6 to
    // 8.
    m_values.push_back(x);
    m_values.push_back(y);
    m_values.push_back(z);
}

void CPolylinePointRun::DropLastPoint()
{
    // An empty run is left as it is, so callers may drop without counting first.
    if (m_values.size() >= 3)
        m_values.resize(m_values.size() - 3);
}

void CPolylinePointRun::GetPoint(int index, Value& x, Value& y, Value& z) const
{
    // The index must lie between 0 and the point count minus 1; it is not checked here.
    const size_t at = size_t(index) * 3;
    x = m_values[at];
    y = m_values[at + 1];
    z = m_values[at + 2];
}

void CPolylinePointRun::SetPoint(int index, const Value& x, const Value& y, const Value& z)
{
    const size_t at = size_t(index) * 3;
    m_values[at] = x;
    m_values[at + 1] = y;
    m_values[at + 2] = z;
}

Value CPolylinePointRun::PopExtraValue()
{
    // The list must not be empty. RemoveLastSweepAngle tests the count before it calls this.
    Value last = m_extraValues.back();
    m_extraValues.pop_back();
    return last;
}

// ---- the operation ----

CPolylineGUIOperation::CPolylineGUIOperation(CGUIOperationView* view, bool copy) : CGUIOperation(view)
{
    const Value zero = LengthToValue(0);
    m_lastPointX = m_lastPointY = m_lastPointZ = zero;
    // Clone appends its copies to empty lists; starting runs made here would come before them.
    if (copy)
        return;
    m_committedRuns.push_back(std::make_unique<CPolylinePointRun>(kPolylineLineSegment));
    m_displayRuns.push_back(std::make_unique<CPolylinePointRun>(kPolylineLineSegment));
    ShowPolylinePrompt();
}

CPolylineGUIOperation::~CPolylineGUIOperation() = default;

std::unique_ptr<CGUIOperation> CPolylineGUIOperation::Clone(CGUIOperationView* view) const
{
    auto clone = std::make_unique<CPolylineGUIOperation>(view, true);
    CopyBaseStateTo(*clone);
    // The runs are copied and not shared, so each operation can go on changing its own points. The
    // undo and redo lists stay behind.
    for (const auto& run : m_committedRuns)
        clone->m_committedRuns.push_back(run->Clone());
    for (const auto& run : m_displayRuns)
        clone->m_displayRuns.push_back(run->Clone());
    clone->m_cursorPosition = m_cursorPosition;
    clone->m_lastClickPosition = m_lastClickPosition;
    clone->m_lastPointX = m_lastPointX;
    clone->m_lastPointY = m_lastPointY;
    clone->m_lastPointZ = m_lastPointZ;
    clone->m_noFloatingPoint = m_noFloatingPoint;
    clone->m_finishRequested = m_finishRequested;
    clone->m_closeRequested = m_closeRequested;
    clone->m_cursorValid = m_cursorValid;
    return clone;
}

Value CPolylineGUIOperation::AngleValue(double radians) const
{
    return Value(radians, kPolylineAngleUnitType);
}

std::unique_ptr<CPolylineParameters> CPolylineGUIOperation::NewRecord() const
{
    // Without a hub the record is still created, with a null manager and unit 0, so callers get an
    // object in either case.
    CSolidraManager* hub = GetManager();
    CGeometryManager* manager = hub ? hub->GetGeometryManager() : nullptr;
    return std::make_unique<CPolylineParameters>(manager, hub ? hub->GetModelLengthUnits() : 0);
}

void CPolylineGUIOperation::EvaluateQuietly(CPolylineParameters& record) const
{
    CSolidraManager* hub = GetManager();
    CGeometryManager* manager = hub ? hub->GetGeometryManager() : nullptr;
    if (!manager)
        return;
    IMessageManager* messages = GetDesktopMessageManager();
    const size_t before = messages ? messages->GetMessageCount() : 0;
    std::vector<ICurve*> curves;
    // Evaluation is wanted for its effect on the record: it computes the end points of
    // centre-point arcs, which callers read back with GetPoint. The curves themselves are released
    // unused.
    record.EvaluateSegments(curves, manager, nullptr);
    for (ICurve* curve : curves)
        if (curve)
            curve->Release();
    // What a pending arc said about itself is no message for the user.
    if (messages && messages->GetMessageCount() > before)
        messages->ClearMessages();
}

void CPolylineGUIOperation::DropFloatingPoint()
{
    if (!HasFloatingPoint())
        return;
    // The angle goes first, because the test for an arc end depends on the point still being
    // there.
    RemoveLastSweepAngle(DisplayRun());
    DisplayRun().DropLastPoint();
    m_noFloatingPoint = true;
}

void CPolylineGUIOperation::StartRuns(int type)
{
    // Both lists grow together. Code elsewhere pairs the last committed run with the last display
    // run, so one without the other would mix up points of different runs.
    m_committedRuns.push_back(std::make_unique<CPolylinePointRun>(type));
    m_displayRuns.push_back(std::make_unique<CPolylinePointRun>(type));
}

// ---- taking points ----

bool CPolylineGUIOperation::TrackCentrePointArc(Value& x, Value& y, Value& z, Value& angle, bool update) const
{
    if (m_displayRuns.empty())
        return false;
    const CPolylinePointRun& run = *m_displayRuns.back();
    const int h = run.GetPointCount();
    if (run.GetSegmentType() != kPolylineAngularArcSegment || h < 2)
        return false;
    const bool floating = !m_noFloatingPoint;
    int startIndex = 0, centreIndex = 0;
    // First arc of the run: centre and start are fixed and the cursor is, or is about to become,
    // the third point. The first run begins centre, start; a later one begins with the point
    // carried over as start, followed by its centre.
    if ((h == 3 && floating) || (h == 2 && !floating)) {
        const bool first = m_displayRuns.size() == 1;
        centreIndex = first ? 0 : 1;
        startIndex = first ? 1 : 0;
    } else {
        if (h < 4)
            return false;
        int s;
        // Further arcs start at the previous arc end. With 4 fixed points the start is index 2 and
        // the centre 3; with 5 of which the last floats they are the same. If the cursor is
        // placing the next centre instead, there is no sweep to track.
        if (h % 2 == 0) {
            if (floating)
                return false;
            s = h - 2;
        } else {
            if (!floating)
                return false;
            s = h - 3;
        }
        startIndex = s;
        centreIndex = s + 1;
    }
    Value kx, ky, kz, sx, sy, sz;
    run.GetPoint(centreIndex, kx, ky, kz);
    run.GetPoint(startIndex, sx, sy, sz);
    const CPos3D k = ToModel(kx, ky, kz), s = ToModel(sx, sy, sz), m = ToModel(x, y, z);
    const double a0 = GetAngleInPlane(k, s);
    // Tracking works on a copy of the running angle, so IsMoveSignificant can ask for the tracked
    // point without changing m_sweepAngle.
    double accumulated = m_sweepAngle;
    const double sweep = AccumulateAngle(k, m, a0, accumulated);
    if (update)
        m_sweepAngle = accumulated;
    angle = AngleValue(sweep);
    const double tol = GetModelingTolerance();
    // Without a radius, or with a sweep near zero or a full turn, no arc is evaluated and the
    // cursor position stays as it came in.
    if ((s - k).Length() > tol && std::abs(sweep) > tol && std::abs(sweep - 2 * kPolylineOpPi) > tol) {
        std::unique_ptr<CPolylineParameters> record = NewRecord();
        record->AddPoint(CGeometryPoint3D(sx, sy, sz));
        record->AddPoint(CGeometryPoint3D(kx, ky, kz));
        // The centre stands in twice, for the middle and end points the arc segment needs;
        // evaluation sets the end.
        record->AddPoint(CGeometryPoint3D(kx, ky, kz));
        ISolidraGUIServices* gui = GetGUIManager();
        record->AddAngularArcSegment(0, kx, ky, kz, angle, gui ? gui->GetGridPlane() : 0);
        EvaluateQuietly(*record);
        // The cursor position is replaced by the arc's end. With centre (0,0,0), start (2,0,0) and
        // a quarter-turn sweep in XY, a cursor at (0,5,0) becomes (0,2,0).
        if (const CGeometryPoint3D* end = record->GetPoint(2)) {
            x = end->GetX();
            y = end->GetY();
            z = end->GetZ();
        }
    }
    return true;
}

void CPolylineGUIOperation::TakePoint(const CSnappedStatusData& status, bool click)
{
    Value x, y, z;
    status.GetPosition().GetValues1(x, y, z);
    Value angle;
    // Must come before p is computed, since it may move x, y and z onto the arc.
    const bool tracked = TrackCentrePointArc(x, y, z, angle, true);
    const CPos3D p = ToModel(x, y, z);
    const double tol = GetModelingTolerance();
    const CPos3D last = ToModel(m_lastPointX, m_lastPointY, m_lastPointZ);
    // A point on top of the last committed one would make a segment without length, so it is not
    // shown as a floating point.
    const bool same = CommittedRun().GetPointCount() >= 1 && std::abs(p.x() - last.x()) <= tol &&
                      std::abs(p.y() - last.y()) <= tol && std::abs(p.z() - last.z()) <= tol;
    CPolylinePointRun& display = DisplayRun();
    if (HasFloatingPoint()) {
        if (same) {
            DropFloatingPoint();
        } else {
            display.SetPoint(display.GetPointCount() - 1, x, y, z);
            if (tracked) {
                // The cursor has moved, so the old angle is exchanged for the new one; adding
                // alone would leave two angles for one arc end.
                RemoveLastSweepAngle(display);
                AddSweepAngle(display, angle);
            }
        }
    } else if (!same) {
        display.AppendPoint(x, y, z);
        if (tracked)
            AddSweepAngle(display, angle);
        m_noFloatingPoint = false;
    }
    if (click) {
        ClearRedoPoints();
        // A second click on the same spot ends the polyline and adds no point. The first part of
        // the test matters before the first click, when m_lastClickPosition does not yet hold a
        // clicked position.
        if ((m_committedRuns.size() > 1 || CommittedRun().GetPointCount() > 0) &&
            PolylineWithin(p, m_lastClickPosition, tol)) {
            m_finishRequested = true;
            return;
        }
        CPolylinePointRun& committed = CommittedRun();
        Value dx, dy, dz;
        // The committed point is read from the display run, which may hold the arc end computed by
        // the preview.
        display.GetLastPoint(dx, dy, dz);
        committed.AppendPoint(dx, dy, dz);
        bool withAngle = false;
        Value sweep;
        // One more angle in the display run than in the committed run means the clicked point is
        // an arc end, and its angle must go along with it.
        if (committed.GetSegmentType() == kPolylineAngularArcSegment &&
            display.GetExtraValueCount() > committed.GetExtraValueCount()) {
            sweep = display.GetExtraValue(display.GetExtraValueCount() - 1);
            committed.AppendExtraValue(sweep);
            withAngle = true;
        }
        committed.GetLastPoint(m_lastPointX, m_lastPointY, m_lastPointZ);
        // The floating point has just become a fixed one, so the next move appends a new point and
        // does not overwrite this one.
        m_noFloatingPoint = true;
        SetReferencePoint(status);
        m_lastClickPosition = p;
        // Each committed click leaves one single-point run with its type and, for an arc end, its
        // angle. The angle is appended directly because AddSweepAngle would refuse a run of one
        // point.
        auto undo = std::make_unique<CPolylinePointRun>(committed.GetSegmentType());
        undo->AppendPoint(x, y, z);
        if (withAngle)
            undo->AppendExtraValue(sweep);
        m_undoPoints.push_back(std::move(undo));
    }
    ShowPolylinePrompt();
    m_cursorPosition = p;
    m_cursorValid = true;
}

bool CPolylineGUIOperation::IsMoveSignificant(const CSnappedStatusData& status) const
{
    CPos3D last;
    // With no valid cursor position to compare against, as after an undo, the move counts as
    // significant.
    if (!GetLastPoint(last))
        return true;
    Value x, y, z, angle;
    status.GetPosition().GetValues1(x, y, z);
    // m_cursorPosition was stored after tracking, so the new position has to be tracked too before
    // the two can be compared.
    TrackCentrePointArc(x, y, z, angle, false);
    const CPos3D p = ToModel(x, y, z);
    const double tol = GetModelingTolerance();
    return std::abs(p.x() - m_cursorPosition.x()) > tol || std::abs(p.y() - m_cursorPosition.y()) > tol ||
           std::abs(p.z() - m_cursorPosition.z()) > tol;
}

bool CPolylineGUIOperation::GetLastPoint(CPos3D& point) const
{
    if (m_displayRuns.empty() || !m_cursorValid)
        return false;
    point = m_cursorPosition;
    return true;
}

void CPolylineGUIOperation::Reset()
{
    // The preview holds every run, so its exclusive-or erase is exact; the
    // views are refreshed as well.
    CGUIOperation::Reset();
    if (CSolidraManager* hub = GetManager())
        if (ISolidra* editor = hub->GetDesignContext())
            editor->RedrawAllViews();
}

void CPolylineGUIOperation::ShowPolylinePrompt() const
{
    if (m_committedRuns.empty())
        return;
    const CPolylinePointRun& run = *m_committedRuns.back();
    const int n = run.GetPointCount();
    const int type = run.GetSegmentType();
    if (type != kPolylineArcSegment && type != kPolylineAngularArcSegment) {
        ShowPrompt(kPolylineVertexPrompt);
        return;
    }
    int index;
    // A three-point arc's end is the next one's start, so after the first arc the prompts
    // alternate between intercept and second endpoint: counts 0 to 5 give 0, 1, 2, 1, 2, 1.
    if (type == kPolylineArcSegment)
        index = n < 3 ? n : ((n - 3) % 2) + 1;
    else
        index = n < 3 ? n : ((n - 3) % 2 == 0 ? 0 : 2);
    ShowArcPrompt(type == kPolylineArcSegment ? 0 : 1, index);
}

void CPolylineGUIOperation::ShowArcPrompt(int row, int index) const
{
    ISolidraGUIServices* gui = GetGUIManager();
    // The status text is shared by the views, so only the active one writes it; the index tests
    // protect the prompt table.
    if (!gui || gui->GetActiveViewManager() != GetView() || row < 0 || row > 1 || index < 0 || index > 2)
        return;
    if (ISolidraDoc* doc = PolylineDocOf(GetManager()))
        doc->SetStatusText(kPolylineArcPrompts[row][index]);
}

// ---- segment type, undo and redo ----

int CPolylineGUIOperation::GetSegmentType() const
{
    return m_displayRuns.empty() ? kPolylineLineSegment : m_displayRuns.back()->GetSegmentType();
}

void CPolylineGUIOperation::SetSegmentType(int type)
{
    if (m_displayRuns.empty() || type == GetSegmentType())
        return;
    CPolylinePointRun& committed = CommittedRun();
    CPolylinePointRun& display = DisplayRun();
    const int n = committed.GetPointCount();
    const int d = display.GetPointCount();
    // With at most one point there is no segment to keep, so the run changes its type in place and
    // no new one is started.
    if (n <= 1) {
        committed.SetSegmentType(type);
        display.SetSegmentType(type);
        ShowPolylinePrompt();
        return;
    }
    Value lx, ly, lz;
    committed.GetLastPoint(lx, ly, lz);
    if (committed.GetSegmentType() == kPolylineAngularArcSegment) {
        if (d > 3) {
            // An even count ends in a centre whose arc has not been drawn. It leaves the display
            // run, and the committed run as well if it had been clicked, which shows in an even n.
            if (d % 2 == 0) {
                display.DropLastPoint();
                if (n % 2 == 0)
                    committed.DropLastPoint();
            } else {
                // With 5 points shown and 4 committed, the floating end and its centre leave the
                // display run and the centre leaves the committed run, so both keep 3.
                display.DropLastPoint();
                display.DropLastPoint();
                committed.DropLastPoint();
                if (n % 2 == 1)
                    committed.DropLastPoint();
            }
            committed.GetLastPoint(lx, ly, lz);
            m_lastPointX = lx, m_lastPointY = ly, m_lastPointZ = lz;
        } else if (n != 3) {
            // Only a centre and a start: the arc is given up.
            committed.GetPoint(0, lx, ly, lz);
            m_lastPointX = lx, m_lastPointY = ly, m_lastPointZ = lz;
            committed.ClearPoints();
            display.ClearPoints();
        }
    } else if (d > n) {
        DropFloatingPoint();
    }
    // The new runs begin with the last kept point, so the next segment joins on. The Add functions
    // rely on this repeated point when they skip index 0.
    StartRuns(type);
    DisplayRun().AppendPoint(m_lastPointX, m_lastPointY, m_lastPointZ);
    CommittedRun().AppendPoint(lx, ly, lz);
    m_noFloatingPoint = true;
    ShowPolylinePrompt();
}

void CPolylineGUIOperation::UndoPreviousSegment()
{
    if (m_undoPoints.empty() || m_displayRuns.empty())
        return;
    if (CommittedRun().GetPointCount() > 0) {
        // The floating point goes first, so that both runs end in the same clicked point before
        // one is taken from each.
        DropFloatingPoint();
        RemoveLastSweepAngle(DisplayRun());
        DisplayRun().DropLastPoint();
        RemoveLastSweepAngle(CommittedRun());
        CommittedRun().DropLastPoint();
    }
    if (DisplayRun().GetPointCount() == 0 && m_displayRuns.size() > 1) {
        const int removedType = DisplayRun().GetSegmentType();
        m_displayRuns.pop_back();
        m_committedRuns.pop_back();
        // A change of type had copied the previous run's last point into the removed run, so it
        // goes from there as well. With lines A, B and then an arc run B, C, the first undo leaves
        // B in the arc run; the second empties and removes that run and takes B off the lines,
        // leaving A.
        if (DisplayRun().GetSegmentType() != removedType) {
            RemoveLastSweepAngle(DisplayRun());
            DisplayRun().DropLastPoint();
            RemoveLastSweepAngle(CommittedRun());
            CommittedRun().DropLastPoint();
        }
    }
    m_redoPoints.push_back(std::move(m_undoPoints.back()));
    m_undoPoints.pop_back();
    AfterUndoOrRedo();
}

void CPolylineGUIOperation::RedoPreviousSegment()
{
    if (m_redoPoints.empty() || m_displayRuns.empty())
        return;
    std::unique_ptr<CPolylinePointRun> redo = std::move(m_redoPoints.back());
    m_redoPoints.pop_back();
    Value qx, qy, qz;
    redo->GetPoint(0, qx, qy, qz);
    DropFloatingPoint();
    // The redone point extends the current run if the types agree. Otherwise new runs begin with
    // the last committed point: after lines A, B, redoing an arc point C gives an arc run B, C.
    if (redo->GetSegmentType() == CommittedRun().GetSegmentType() || CommittedRun().GetPointCount() == 0) {
        // A run without points takes the redone point's type: it has no point to carry.
        CommittedRun().SetSegmentType(redo->GetSegmentType());
        DisplayRun().SetSegmentType(redo->GetSegmentType());
        DisplayRun().AppendPoint(qx, qy, qz);
        CommittedRun().AppendPoint(qx, qy, qz);
        if (redo->GetExtraValueCount() > 0) {
            // The point is already appended, as AddSweepAngle needs it to recognise an arc end.
            AddSweepAngle(DisplayRun(), redo->GetExtraValue(0));
            AddSweepAngle(CommittedRun(), redo->GetExtraValue(0));
        }
    } else {
        Value lx, ly, lz;
        CommittedRun().GetLastPoint(lx, ly, lz);
        StartRuns(redo->GetSegmentType());
        for (CPolylinePointRun* run : {&CommittedRun(), &DisplayRun()}) {
            run->AppendPoint(lx, ly, lz);
            run->AppendPoint(qx, qy, qz);
        }
    }
    m_undoPoints.push_back(std::move(redo));
    AfterUndoOrRedo();
}

void CPolylineGUIOperation::AfterUndoOrRedo()
{
    if (DisplayRun().GetPointCount() > 0) {
        Value x, y, z;
        DisplayRun().GetLastPoint(x, y, z);
        // The finishing test in TakePoint compares against this position, so it has to follow the
        // last remaining point.
        m_lastClickPosition = ToModel(x, y, z);
    }
    ISolidraGUIServices* gui = GetGUIManager();
    if (CommittedRun().GetPointCount() == 0) {
        const Value zero = LengthToValue(0);
        // With no point left, the reference position returns to the origin; otherwise it moves to
        // the last committed point.
        if (gui)
            gui->SetReferencePositionCartesian(zero, zero, zero, true);
    } else {
        CommittedRun().GetLastPoint(m_lastPointX, m_lastPointY, m_lastPointZ);
        if (gui)
            gui->SetReferencePositionCartesian(m_lastPointX, m_lastPointY, m_lastPointZ, true);
    }
    m_noFloatingPoint = true;
    // The stored cursor position belongs to the old runs. Marking it invalid makes
    // IsMoveSignificant accept the next move.
    m_cursorValid = false;
    ShowPolylinePrompt();
}

void CPolylineGUIOperation::UndoPreviousSegmentAndRedraw()
{
    // Drawing an exclusive-or picture a second time erases it, which works only while the runs are
    // unchanged. The erase must therefore precede the undo, and the new picture follows it.
    if (!IsRubberBandErased())
        DrawRubberBandXOR();
    UndoPreviousSegment();
    DrawRubberBandXOR();
}

void CPolylineGUIOperation::RedoPreviousSegmentAndRedraw()
{
    // As with undo, the old picture is taken off before the runs change.
    if (!IsRubberBandErased())
        DrawRubberBandXOR();
    RedoPreviousSegment();
    DrawRubberBandXOR();
}

bool CPolylineGUIOperation::CanClose() const
{
    size_t values = 0;
    for (const auto& run : m_committedRuns)
        values += run->GetValues().size();
    // Three values make a point: two points give 6 and cannot be closed, three give 9 and can.
    return values > 6;
}

void CPolylineGUIOperation::FinishOpen()
{
    m_finishRequested = true;
    Finish();
}

void CPolylineGUIOperation::FinishClosed()
{
    // Set before Finish, because BuildCommittedPolyline reads it to decide on a closing line.
    m_closeRequested = true;
    Finish();
}

// ---- building the polyline ----

void CPolylineGUIOperation::AddRunPoint(CPolylineParameters& record, const CPolylinePointRun& run, int index)
{
    Value x, y, z;
    run.GetPoint(index, x, y, z);
    m_lastAddedPointIndex = record.AddPoint(CGeometryPoint3D(x, y, z));
}

bool CPolylineGUIOperation::AddLineRun(CPolylineParameters& record, const CPolylinePointRun& run)
{
    const int n = run.GetPointCount();
    if (n < 2)
        return false;
    // Index -1 means the record is still empty. Otherwise point 0 is already there as the end of
    // the previous run: if that is index 2, a run of 3 points adds 3 and 4, with segments from 2
    // and 3.
    for (int i = m_lastAddedPointIndex == -1 ? 0 : 1; i < n; ++i) {
        AddRunPoint(record, run, i);
        if (i > 0)
            record.AddLineSegment(m_lastAddedPointIndex - 1, 2);
    }
    return true;
}

bool CPolylineGUIOperation::AddThreePointArcRun(CPolylineParameters& record, const CPolylinePointRun& run)
{
    const int n = run.GetPointCount();
    if (n < 2)
        return false;
    const int first = m_lastAddedPointIndex == -1 ? 0 : 1;
    const int base = m_lastAddedPointIndex == -1 ? 0 : m_lastAddedPointIndex;
    for (int i = first; i < n; ++i)
        AddRunPoint(record, run, i);
    // An arc takes three points and shares its last with the next. Five points give arcs at base
    // and base + 2; four give an arc and a line from base + 2.
    for (int i = 0; i + 1 < n; i += 2) {
        if (i + 2 < n)
            record.AddArcSegment(base + i, 3, 0);
        else
            record.AddLineSegment(base + i, 2); // a pending arc shows as a line
    }
    return true;
}

bool CPolylineGUIOperation::AddSplineRun(CPolylineParameters& record, const CPolylinePointRun& run)
{
    const int n = run.GetPointCount();
    if (n < 2)
        return false;
    if (n == 2)
        return AddLineRun(record, run);
    const int base = m_lastAddedPointIndex == -1 ? 0 : m_lastAddedPointIndex;
    for (int i = m_lastAddedPointIndex == -1 ? 0 : 1; i < n; ++i)
        AddRunPoint(record, run, i);
    // The spline spans n points from base, which includes the one shared with the previous run.
    record.AddSplineSegment(base, n, 0);
    return true;
}

bool CPolylineGUIOperation::AddCentrePointArcRun(CPolylineParameters& record, CPolylinePointRun& run,
                                                 bool beginsPolyline, bool commit)
{
    const int n = run.GetPointCount();
    if (n < 2)
        return false;
    Value cx, cy, cz;
    bool addedStart = false;
    if (m_lastAddedPointIndex == -1) {
        // Only an empty record needs a start point added. The polyline's first run holds its
        // centre at 0 and its start at 1, a later one the other way round, so 1 - startAt is the
        // centre.
        const int startAt = beginsPolyline ? 1 : 0;
        AddRunPoint(record, run, startAt);
        run.GetPoint(1 - startAt, cx, cy, cz);
        addedStart = true;
    } else {
        run.GetPoint(1, cx, cy, cz);
    }
    m_arcCentre = ToModel(cx, cy, cz);
    const CGeometryPoint3D* start = record.GetPoint(m_lastAddedPointIndex);
    CPos3D startPoint = start ? ToModel(start->GetX(), start->GetY(), start->GetZ()) : CPos3D(0, 0, 0);
    m_arcRadialPoint = startPoint;
    if (n == 2) {
        if (addedStart) {
            // A start point with no arc yet must not remain in the record. The preview still
            // reports success so that the radius line is drawn, while a commit reports that
            // nothing was built.
            record.RemoveLastPoint();
            m_lastAddedPointIndex = record.GetNumPoints() - 1;
        }
        return !commit;
    }
    const double tol = GetModelingTolerance();
    ISolidraGUIServices* gui = GetGUIManager();
    const int plane = gui ? gui->GetGridPlane() : 0;
    bool added = false;
    // Arc ends sit at 2, 4, 6 and take the angles 0, 1, 2.
    for (int i = 2; i < n; i += 2) {
        Value ex, ey, ez;
        run.GetPoint(i, ex, ey, ez);
        m_arcRadialPoint = ToModel(ex, ey, ez);
        const int angleIndex = i / 2 - 1;
        // A point without its angle cannot form an arc yet; the arcs added so far are kept.
        if (angleIndex >= run.GetExtraValueCount())
            break;
        const Value angle = run.GetExtraValue(angleIndex);
        const double a = angle.GetValue();
        if (!((startPoint - m_arcCentre).Length() > tol && std::abs(a) > tol && std::abs(a - 2 * kPolylineOpPi) > tol))
            break;
        const int startIndex = m_lastAddedPointIndex;
        // The middle and end points start as zeros and are worked out when the record is
        // evaluated; the end is then read back as the start of the next arc.
        record.AddPoint(CGeometryPoint3D(LengthToValue(0), LengthToValue(0), LengthToValue(0)));
        m_lastAddedPointIndex = record.AddPoint(CGeometryPoint3D(LengthToValue(0), LengthToValue(0), LengthToValue(0)));
        record.AddAngularArcSegment(startIndex, cx, cy, cz, angle, plane);
        EvaluateQuietly(record);
        added = true;
        if (const CGeometryPoint3D* end = record.GetPoint(m_lastAddedPointIndex)) {
            startPoint = ToModel(end->GetX(), end->GetY(), end->GetZ());
            m_arcRadialPoint = startPoint;
            // The preview writes the computed end into the display run, from which a click copies
            // it to the committed run. A commit leaves the runs unchanged.
            if (!commit && i == n - 1)
                run.SetPoint(i, end->GetX(), end->GetY(), end->GetZ());
        }
        if (i + 1 < n) {
            run.GetPoint(i + 1, cx, cy, cz);
            m_arcCentre = ToModel(cx, cy, cz);
            // This centre is the last point, so its arc has not been swept yet and the running
            // angle starts again from zero.
            if (i + 1 == n - 1)
                m_sweepAngle = 0;
        }
    }
    return added;
}

bool CPolylineGUIOperation::AddRun(CPolylineParameters& record, CPolylinePointRun& run, bool beginsPolyline,
                                   bool commit)
{
    switch (run.GetSegmentType()) {
    case kPolylineLineSegment: return AddLineRun(record, run);
    case kPolylineArcSegment: return AddThreePointArcRun(record, run);
    case kPolylineSplineSegment: return AddSplineRun(record, run);
    case kPolylineAngularArcSegment: return AddCentrePointArcRun(record, run, beginsPolyline, commit);
    default: return false;
    }
}

bool CPolylineGUIOperation::IsRecordClosed(const CPolylineParameters& record) const
{
    const int n = record.GetNumPoints();
    // Two points or fewer enclose nothing and count as open, even when they coincide.
    if (n <= 2)
        return false;
    const CGeometryPoint3D* a = record.GetPoint(0);
    const CGeometryPoint3D* b = record.GetPoint(n - 1);
    return a && b &&
           PolylineWithin(ToModel(a->GetX(), a->GetY(), a->GetZ()), ToModel(b->GetX(), b->GetY(), b->GetZ()),
                          GetModelingTolerance());
}

bool CPolylineGUIOperation::BuildCommittedPolyline(CPolylineParameters& record)
{
    m_lastAddedPointIndex = -1;
    bool any = false;
    // AddRun stands on the left so that it is called for each run; with any first, the runs after
    // the first success would be skipped.
    for (auto& run : m_committedRuns)
        any = AddRun(record, *run, true, true) || any;
    if (m_closeRequested && any && !IsRecordClosed(record)) {
        CPolylinePointRun closing(kPolylineLineSegment);
        const CGeometryPoint3D* last = record.GetPoint(record.GetNumPoints() - 1);
        const CGeometryPoint3D* first = record.GetPoint(0);
        if (last && first) {
            closing.AppendPoint(last->GetX(), last->GetY(), last->GetZ());
            closing.AppendPoint(first->GetX(), first->GetY(), first->GetZ());
            // Point 0 of the closing run is already the record's end, so only the first point is
            // added again: an open run of three points grows to four points and three segments.
            AddLineRun(record, closing);
        }
    }
    if (any) {
        // Closure is tested again here, because the closing line may just have brought the end
        // onto the start.
        record.SetClosed(IsRecordClosed(record));
        record.SetCovered(CSolidraPreferences::GetInstance().GetCoverLines() != 0);
    }
    return any;
}

bool CPolylineGUIOperation::Commit()
{
    CSolidraManager* hub = GetManager();
    if (!hub)
        return false;
    CPolylineData data(hub);
    // Only the non-model bit follows the hub's setting for new parts; the other flags stay as they
    // were.
    const int flags = data.GetPartFlags();
    data.SetPartFlags(hub->GetNewPartsModelFlag() ? flags | CPartAttributes::kNonModel
                                                  : flags & ~CPartAttributes::kNonModel);
    // The record inside data is filled first, since validation works on data as a whole.
    if (!BuildCommittedPolyline(data.Record()))
        return false;
    if (!data.ValidatePartAttributes(true, true))
        return false;
    // The hub reports a refusal (message 24552).
    return hub->RunCommand(new CPolylineCmdEd(data, hub));
}

// ---- preview ----

void CPolylineGUIOperation::DrawPolylinePreview(vgl_DrawFun& fun, CPolylineParameters& record)
{
    CSolidraManager* hub = GetManager();
    CGeometryManager* manager = hub ? hub->GetGeometryManager() : nullptr;
    if (!manager)
        return;
    const CTransf3D* working = hub->GetWorkingCSTransform();
    IMessageManager* messages = GetDesktopMessageManager();
    const size_t before = messages ? messages->GetMessageCount() : 0;
    std::vector<ICurve*> curves;
    record.EvaluateSegments(curves, manager, nullptr);
    for (ICurve* curve : curves) {
        if (!curve)
            continue;
        std::vector<ICurve*> pieces;
        std::vector<CPos3D> points;
        // A curve split into 24 pieces gives 25 points: the first start and then each end. If it
        // cannot be split, a straight line between its ends stands in for it.
        if (curve->SplitIntoSegments(pieces, kPolylinePreviewPieces) && !pieces.empty()) {
            points.push_back(pieces.front()->GetStartPoint());
            for (ICurve* piece : pieces) {
                points.push_back(piece->GetEndPoint());
                piece->Release();
            }
        } else {
            points.push_back(curve->GetStartPoint());
            points.push_back(curve->GetEndPoint());
        }
        StrokePolylinePreview(fun, working, points);
        curve->Release();
    }
    if (messages && messages->GetMessageCount() > before)
        messages->ClearMessages();
    // The centre and radial point were left by the last centre-point run added, so the runs must
    // have been added before this is drawn.
    if (GetSegmentType() == kPolylineAngularArcSegment)
        DrawRadiusLine(fun, m_arcCentre, m_arcRadialPoint);
}

void CPolylineGUIOperation::DrawRadiusLine(vgl_DrawFun& fun, const CPos3D& a, const CPos3D& b) const
{
    CSolidraManager* hub = GetManager();
    fun.LineStyle(kPolylineRadiusLineStyle);
    StrokePolylinePreview(fun, hub ? hub->GetWorkingCSTransform() : nullptr, {a, b});
    // The solid style is restored so that later strokes are not drawn in the radius line's style.
    fun.LineStyle(VGL_LINESTYLE_SOLID);
}

bool CPolylineGUIOperation::DrawRubberBand(vgl_DrawFun& fun)
{
    if (m_displayRuns.empty())
        return false;
    std::unique_ptr<CPolylineParameters> record = NewRecord();
    // Every run, on drawing and on erasing alike: an exclusive-or picture
    // that erased only the current run would take the others off when it
    // is drawn again.
    m_lastAddedPointIndex = -1;
    bool any = false;
    for (auto& run : m_displayRuns)
        any = AddRun(*record, *run, run == m_displayRuns.front(), false) || any;
    if (any)
        DrawPolylinePreview(fun, *record);
    return true;
}
