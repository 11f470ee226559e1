/*
 * Runs the interactive drawing mode over the registered operation views and feeds it mouse, key
 * and typed input. SetDrawMode starts the affected views, CreateGUIOperation supplies the
 * operation for the current mode number, input moves the snapped position and hands points to the
 * operations, and EndDrawMode takes everything down again. The views share the mode, drawing
 * plane, movement code and snap flags held here, while the active view supplies the cursor
 * position and the reference point. Outside an operation, the same view hooks pick and select
 * instead. Events can end the mode or change the active view midway, so many steps test again
 * after calling out.
 */
#include "solidra/SolidraGUIManager.h"

#include <algorithm>
#include <cctype>
#include <functional>

#include "geometrycore/GeometryManager.h"
#include "halvane/Diagnostics.h"
#include "lumenta/GfxProbe.h"
#include "solidra/BondwireGUIOperation.h"
#include "solidra/OperationPreview.h"
#include "solidra/SegmentPreview.h"
#include "solidra/BoundaryLineGUIOperation.h"
#include "solidra/SolidraDataManager.h"
#include "solidra/BoxGUIOperation.h"
#include "solidra/CircleGUIOperation.h"
#include "solidra/ConeGUIOperation.h"
#include "solidra/CustomGeomOpGUIOperation.h"
#include "solidra/CoordinateSystemGUIOperations.h"
#include "solidra/Position3D.h"
#include "solidra/CylGUIOperation.h"
#include "solidra/EllipseGUIOperation.h"
#include "solidra/EquationCurveGUIOperation.h"
#include "solidra/HelixGUIOperation.h"
#include "solidra/MeasureData.h"
#include "solidra/MeasureGUIOperation.h"
#include "solidra/PlaneGUIOperations.h"
#include "solidra/PointGUIOperation.h"
#include "solidra/RectGUIOperation.h"
#include "solidra/RegularPolygonGUIOperation.h"
#include "solidra/SphereGUIOperation.h"
#include "solidra/TorusGUIOperation.h"
#include "solidra/EditPolylineGUIOperation.h"
#include "solidra/PolylineGUIOperation.h"
#include "solidra/TransformGUIOperations.h"
#include "solidra/UserPositionGUIOperation.h"
#include "solidra/VectorModelGUIOperations.h"
#include "solidra/GUIOperationView.h"
#include "solidra/ISolidra.h"
#include "solidra/ISolidraDoc.h"
#include "solidra/SolidraDataManager.h"
#include "solidra/SolidraManager.h"
#include "solidra/SolidraPickView.h"
#include "solidra/SolidraViewManager.h"
#include "solidra/SolidraViews.h"
#include "solidra/SolidraPreferences.h"

namespace {
// These share one numbering with the plain case labels in CreateGUIOperation. A new mode needs a
// number not used in either place, since a duplicate case label does not compile.
constexpr int kClipPlaneMode = 38;
constexpr int kPolylineMode = 12;
constexpr int kEditPolylineMode = 35;
constexpr int kBoundaryLineMode = 19;
constexpr int kUserPositionMode = 37;
constexpr int kMeasureMode = 30;
constexpr int kEscapeKey = 0x1B;
} // namespace

// Gives null when the manager, its design context or the document is missing, so a caller must
// test the result before using it.
ISolidraDoc* CSolidraGUIManager::GetDoc() const
{
    ISolidra* editor = m_pManager ? m_pManager->GetDesignContext() : nullptr;
    return editor ? editor->GetDoc() : nullptr;
}

// ---- views ----

void CSolidraGUIManager::AddViewManager(CGUIOperationView* view)
{
    // A view is listed at most once, so loops over the list do not hand it the same event or point
    // twice. The list holds plain pointers: a view must be removed before it is destroyed.
    if (view && !HasViewManager(view))
        m_viewManagers.push_back(view);
}

void CSolidraGUIManager::ShowSegmentPreviews(const std::vector<std::pair<int, int>>& segments, bool replace)
{
    for (CGUIOperationView* view : m_viewManagers)
        if (CSegmentPreview* preview = view ? view->GetSegmentPreview() : nullptr)
            preview->SetSegments(segments, replace);
    if (ISolidra* editor = m_pManager ? m_pManager->GetDesignContext() : nullptr)
        editor->RefreshAllViews();
}

void CSolidraGUIManager::ClearSegmentPreviews()
{
    for (CGUIOperationView* view : m_viewManagers)
        if (CSegmentPreview* preview = view ? view->GetSegmentPreview() : nullptr)
            preview->Clear();
    if (ISolidra* editor = m_pManager ? m_pManager->GetDesignContext() : nullptr)
        editor->RefreshAllViews();
}

// Applies the change to the views that have an operation preview, then refreshes once at the end.
// The show, hide and clear methods below rely on that refresh and do not repaint themselves.
void CSolidraGUIManager::ForEachOperationPreview(const std::function<void(COperationPreview&)>& apply)
{
    for (CGUIOperationView* view : m_viewManagers)
        if (COperationPreview* preview = view ? view->GetOperationPreview() : nullptr)
            apply(*preview);
    if (ISolidra* editor = m_pManager ? m_pManager->GetDesignContext() : nullptr)
        editor->RefreshAllViews();
}

void CSolidraGUIManager::ShowOperationPreviews(const std::vector<int>& operationIDs, bool replace)
{
    ForEachOperationPreview([&](COperationPreview& preview) { preview.AddEntities(operationIDs, replace); });
}

void CSolidraGUIManager::ShowEntityPreviews(const std::vector<IGeometryOperation*>& operations, bool replace)
{
    ForEachOperationPreview([&](COperationPreview& preview) { preview.AddObjects(operations, replace); });
}

void CSolidraGUIManager::HideOperationPreview(int operationID)
{
    ForEachOperationPreview([&](COperationPreview& preview) { preview.RemoveEntity(operationID); });
}

void CSolidraGUIManager::ClearOperationPreviews()
{
    ForEachOperationPreview([](COperationPreview& preview) { preview.Clear(); });
}

void CSolidraGUIManager::RequestDrawingSort()
{
    // A copy: sorting repaints, and a view may go while it does.
    const std::vector<CGUIOperationView*> views = m_viewManagers;
    for (CGUIOperationView* view : views)
        if (view)
            view->RequestDrawingSort();
}

void CSolidraGUIManager::RemoveViewManager(CGUIOperationView* view)
{
    auto found = std::find(m_viewManagers.begin(), m_viewManagers.end(), view);
    if (found != m_viewManagers.end())
        m_viewManagers.erase(found);
    // If the active view goes, the first remaining one takes over, so the pointer does not dangle
    // while other views are still open.
    if (m_pActiveViewManager == view)
        m_pActiveViewManager = m_viewManagers.empty() ? nullptr : m_viewManagers.front();
    if (!m_viewManagers.empty())
        return;
    // The last view is already off the list here, so the mode ends with no registered view left to
    // notify. The mode number is tested as well as the flag, because StopDrawing lowers the flag
    // while the number stays set.
    if (m_inDrawingMode || m_drawMode != 0)
        EndDrawingModeThroughDocument(true, true);
    m_pActiveViewManager = nullptr;
    m_inDrawingMode = false;
    m_polylineMode = false;
}

bool CSolidraGUIManager::HasViewManager(const CGUIOperationView* view) const
{
    return std::find(m_viewManagers.begin(), m_viewManagers.end(), view) != m_viewManagers.end();
}

void CSolidraGUIManager::SetActiveViewManager(CGUIOperationView* view)
{
    // Clip plane mode runs in the active view alone, so it has to move along with it. It must end
    // before the pointer changes, because AffectedViews would otherwise name the new view and the
    // old one would keep its operation. The other modes run in the whole list and need no restart.
    const bool restartClipPlane = IsInGUIOperation(true) && m_drawMode == kClipPlaneMode;
    if (restartClipPlane)
        EndDrawMode(true, true);
    m_pActiveViewManager = view;
    if (restartClipPlane) {
        // Ending the mode removed the coordinate bar, so it is shown again before the mode
        // restarts.
        if (ISolidraDoc* doc = GetDoc())
            doc->ShowCoordinateBar(true);
        SetDrawMode(kClipPlaneMode);
    }
}

// Returns the list by value, so a caller can go on looping while views are added or removed. Clip
// plane mode without an active view gives an empty list, and the loops then do nothing.
std::vector<CGUIOperationView*> CSolidraGUIManager::AffectedViews() const
{
    if (m_drawMode == kClipPlaneMode) {
        if (m_pActiveViewManager)
            return {m_pActiveViewManager};
        return {};
    }
    return m_viewManagers;
}

// ---- drawing mode ----

void CSolidraGUIManager::SetDrawMode(GUIDrawMode mode)
{
    // The new serial tells a loop in ForEachViewWhileModeRuns that the mode it began in is over,
    // even if a mode with the same number starts at once.
    ++m_modeSerial;
    m_inDrawingMode = true;
    m_drawMode = mode;
    // Records the plane in force when the boundary line starts, so a later SetDrawingPlane call
    // does not alter this value.
    if (mode == kBoundaryLineMode)
        m_boundaryLineDrawingPlane = m_drawingPlane;
    const CSolidraPreferences& preferences = CSolidraPreferences::GetInstance();
    ISolidraDoc* doc = GetDoc();
    if (preferences.GetShowMeasureDialog() && IsMousePointEntry() && doc)
        m_measureDialogShown = doc->ShowMeasureData(true);
    for (CGUIOperationView* view : AffectedViews())
        view->StartGUIOperation();
    // Clears the mark left by an earlier run, so that a taken position is one given to
    // SetUserPosition since this mode began.
    if (mode == kUserPositionMode)
        m_userPositionTaken = false;
    // Kept so that EndDrawMode can undo axis or plane locks made during the operation.
    m_savedMoveState = m_moveMode.GetCode();
}

// Ends the drawing context but leaves m_drawMode set and the operations in the views. EndDrawMode
// does the rest and still needs both.
void CSolidraGUIManager::StopDrawing()
{
    m_inDrawingMode = false;
    for (CGUIOperationView* view : AffectedViews())
        view->EndGUIOperationContext();
}

void CSolidraGUIManager::EndDrawMode(bool cancelled, bool hideMeasureDialog)
{
    ++m_modeSerial;
    // Taken once at the start, so the views whose operations end below are those affected when the
    // call began, whatever the calls in between do to the active view.
    const std::vector<CGUIOperationView*> views = AffectedViews();
    StopDrawing();
    m_polylineMode = false;
    ISolidraDoc* doc = GetDoc();
    if (doc) {
        doc->RemoveCoordinateBar();
        doc->SetStatusText(AString());
    }
    if (m_drawMode == kBoundaryLineMode && doc)
        doc->PostLineCommand(!cancelled);
    bool changedParts = false;
    for (CGUIOperationView* view : views)
        changedParts = view->EndGUIOperation(cancelled);
    if (doc && changedParts && IsMousePointEntry() && CSolidraPreferences::GetInstance().GetEditProperty())
        doc->ShowSelectionProperties();
    // Needs the mode number to find its dialog, as the boundary line test above does, so the
    // number is reset only after this.
    if (doc)
        doc->HideCommandDialog(m_drawMode);
    m_drawMode = 0;
    ClearMeasureData();
    if (m_measureDialogShown && hideMeasureDialog && doc)
        doc->HideMeasureData();
    // When the dialog is to stay open the flag stays set too, so a later end of a mode can still
    // hide it.
    if (hideMeasureDialog)
        m_measureDialogShown = false;
    // The drawing flag is already down, so this puts back the saved code and the displayed
    // movement mode without redrawing reference markers.
    SetMovementModeState(m_savedMoveState);
}

// The document, where there is one, is asked to end the operation. Without one there is nobody to
// pass the request on, so the mode ends here directly.
void CSolidraGUIManager::EndDrawingModeThroughDocument(bool cancelled, bool hideMeasureDialog)
{
    if (ISolidraDoc* doc = GetDoc())
        doc->EndGUIOperation(cancelled, hideMeasureDialog);
    else
        EndDrawMode(cancelled, hideMeasureDialog);
}

// Builds a new operation for the given view from the current mode number and hands ownership to
// the caller. The caller must expect null, which the default case returns.
std::unique_ptr<CGUIOperation> CSolidraGUIManager::CreateGUIOperation(CGUIOperationView* view)
{
    // Set when an operation is asked for, not when the mode starts, and cleared again by
    // EndDrawMode.
    if (m_drawMode == kPolylineMode)
        m_polylineMode = true;
    switch (m_drawMode) {
    case 1:
        return std::make_unique<CBoxGUIOperation>(view);
    case 2:
        return std::make_unique<CCylGUIOperation>(view);
    case 3:
        return std::make_unique<CSphereGUIOperation>(view);
    case 4:
        return std::make_unique<CConeGUIOperation>(view);
    case 5:
        return std::make_unique<CTorusGUIOperation>(view);
    case 6:
        return std::make_unique<CHelixGUIOperation>(view, false);
    case 7:
        return std::make_unique<CPointGUIOperation>(view);
    case 8:
        return std::make_unique<CRectGUIOperation>(view);
    case 9:
        return std::make_unique<CEllipseGUIOperation>(view);
    case 10:
        return std::make_unique<CCircleGUIOperation>(view);
    case 11:
        return std::make_unique<CHelixGUIOperation>(view, true);
    case 32:
        return std::make_unique<CRegularPolygonGUIOperation>(view);
    case 33:
        return std::make_unique<CPolyhedronGUIOperation>(view);
    case kPolylineMode:
        return std::make_unique<CPolylineGUIOperation>(view);
    case kEditPolylineMode:
        return std::make_unique<CEditPolylineGUIOperation>(view);
    case 13:
        return std::make_unique<CMoveGUIOperation>(view);
    case 14:
        return std::make_unique<CMirrorGUIOperation>(view);
    case 20:
        return std::make_unique<CDupMirrorGUIOperation>(view);
    case 15:
        return std::make_unique<CRotateGUIOperation>(view);
    case 16:
        return std::make_unique<CScaleGUIOperation>(view);
    case 21:
        return std::make_unique<CDupLineGUIOperation>(view);
    case 22:
        return std::make_unique<CDupAxisGUIOperation>(view);
    case kUserPositionMode:
        return std::make_unique<CGetUserPositionGUIOperation>(view);
    case 28:
        return std::make_unique<CSweepVectorGUIOperation>(view);
    case 31:
        return std::make_unique<CMoveFacesGUIOperation>(view);
    case 34:
        return std::make_unique<CBondwireGUIOperation>(view);
    case 36:
        return std::make_unique<CEquationCurveGUIOperation>(view);
    case 39:
        return std::make_unique<CProjectGUIOperation>(view);
    case kBoundaryLineMode:
        return std::make_unique<CBoundaryLineGUIOperation>(view);
    case CCustomGeomOpGUIOperation::kDrawMode:
        return std::make_unique<CCustomGeomOpGUIOperation>(view);
    case 17:
        return std::make_unique<COffsetCSGUIOperation>(view);
    case 18:
        return std::make_unique<CRotateCSGUIOperation>(view);
    case 23:
    // Both numbers build the same kind of operation and differ in the flag: 23 passes false, 25
    // passes true. The face variant below does the same with 24 and 26.
    case 25: {
        auto relative = std::make_unique<CCreateRelativeCSGUIOperation>(view, m_drawMode == 25);
        relative->SetEditedCoordinateSystem(m_editedCoordinateSystem);
        return relative;
    }
    case 24:
    case 26: {
        auto onFace = std::make_unique<CCreateFaceCSGUIOperation>(view, m_drawMode == 26);
        onFace->SetEditedCoordinateSystem(m_editedCoordinateSystem);
        return onFace;
    }
    case 29:
        return std::make_unique<CPlaneGUIOperation>(view);
    case kMeasureMode:
        return std::make_unique<CInterrogateGUIOperation>(view);
    case kClipPlaneMode:
        return std::make_unique<CClipPlaneGUIOperation>(view);
    default:
        // The other modes' operations are not built yet: the mode runs without one.
        return nullptr;
    }
}

void CSolidraGUIManager::SetBoundaryLineFaces(const std::vector<int>& faceIDs)
{
    for (CGUIOperationView* view : m_viewManagers) {
        // The cast gives null if the view has no operation or one of another type. The test after
        // the assertion then passes over that view and the loop carries on.
        auto* line = dynamic_cast<CBoundaryLineGUIOperation*>(view->GetGUIOperation());
        TAV_ASSERT_TEXT(line, "pOp");
        if (line)
            line->SetFaces(faceIDs);
    }
}

void CSolidraGUIManager::SetBoundaryLinePointCount(int count)
{
    for (CGUIOperationView* view : m_viewManagers) {
        auto* line = dynamic_cast<CBoundaryLineGUIOperation*>(view->GetGUIOperation());
        TAV_ASSERT_TEXT(line, "pOp");
        if (line)
            line->SetNumPoints(count);
    }
}

// Reads the running operation of the active view. Without a bondwire there the answer is a zero
// without units, so a caller cannot tell that case from a real zero by the number alone.
Value CSolidraGUIManager::GetBondwireH2() const
{
    CGUIOperation* active = m_pActiveViewManager ? m_pActiveViewManager->GetGUIOperation() : nullptr;
    if (const auto* bondwire = dynamic_cast<const CBondwireGUIOperation*>(active))
        return bondwire->GetH2();
    return Value(0.0, Units::kNoUnits);
}

// Asks the active view's operation for a copy that works on the given view. The result is null
// when there is no active view or it runs nothing.
std::unique_ptr<CGUIOperation> CSolidraGUIManager::CloneActiveOperation(CGUIOperationView* view) const
{
    CGUIOperation* active = m_pActiveViewManager ? m_pActiveViewManager->GetGUIOperation() : nullptr;
    return active ? active->Clone(view) : nullptr;
}

void CSolidraGUIManager::ForEachPolylineOperation(const std::function<void(CPolylineGUIOperation&)>& step)
{
    // Finishing ends the mode for every view: the loop stops there.
    ForEachViewWhileModeRuns([&](CGUIOperationView& view) {
        if (auto* polyline = dynamic_cast<CPolylineGUIOperation*>(view.GetGUIOperation()))
            step(*polyline);
    });
}

void CSolidraGUIManager::SetEditPolylineTarget(IPolylineOperation* polyline, int segmentIndex, bool insertBefore,
                                               int segmentType)
{
    // Views that run something else are passed over without an assertion, unlike in the boundary
    // line setters.
    for (CGUIOperationView* view : m_viewManagers)
        if (auto* edit = dynamic_cast<CEditPolylineGUIOperation*>(view->GetGUIOperation()))
            edit->SetEditTarget(polyline, segmentIndex, insertBefore, segmentType);
}

bool CSolidraGUIManager::IsInGUIOperation(bool check) const
{
    // The check adds the active view's operation; a mode runs whichever
    // view is active, or none.
    return m_inDrawingMode || (check && m_pActiveViewManager && m_pActiveViewManager->GetGUIOperation());
}

// A running operation that is not in dialog mode takes mouse points whatever the preference says.
// With no operation, or one in dialog mode, the preference decides.
bool CSolidraGUIManager::IsMousePointEntry() const
{
    CGUIOperation* op = m_pActiveViewManager ? m_pActiveViewManager->GetGUIOperation() : nullptr;
    if (op && !op->IsDialogMode())
        return true;
    return CSolidraPreferences::GetInstance().GetPointEntryMode() != 0;
}

CMeasureData& CSolidraGUIManager::GetMeasureData()
{
    // Built on first use. The callback captures this object and looks up the active view when it
    // is called, so it follows view changes and gives the origin when there is none. The measure
    // data must therefore not outlive this manager.
    if (!m_measureData) {
        m_measureData = std::make_unique<CMeasureData>(m_pManager);
        m_measureData->SetReferencePoint(
            [this] { return m_pActiveViewManager ? GetReferencePoint(false) : CPos3D(0, 0, 0); });
    }
    return *m_measureData;
}

void CSolidraGUIManager::OnMeasuredPosition(const CGeometryPosition& position, bool click)
{
    GetMeasureData().AddPosition(position, click);
    // A visible measure window follows the cursor as well as the clicks.
    if (ISolidraDoc* doc = GetDoc())
        doc->ShowMeasureData(false);
}

void CSolidraGUIManager::ClearMeasureData()
{
    // Clears only data that already exists, so ending a mode that measured nothing does not create
    // the object.
    if (m_measureData)
        m_measureData->Clear();
    if (ISolidraDoc* doc = GetDoc())
        doc->ShowMeasureData(false);
}

// Stores the point before raising the flag, so whoever sees the flag set finds the new position.
void CSolidraGUIManager::SetUserPosition(const CPos3D& point)
{
    m_userPosition = point;
    m_userPositionTaken = true;
}

// ---- events ----

bool CSolidraGUIManager::ForEachViewWhileModeRuns(const std::function<void(CGUIOperationView&)>& step)
{
    // The serial detects a mode that ended or restarted, and the copied list keeps the loop valid
    // if a view is removed. With three views, if the second one's step moves the serial from 7 to
    // 8, the third is skipped and the result is false.
    const unsigned serial = m_modeSerial;
    const std::vector<CGUIOperationView*> views = m_viewManagers;
    for (CGUIOperationView* view : views) {
        // A finishing operation ends the mode and deletes every view's
        // operation; the other views must not get the event any more.
        if (m_modeSerial != serial)
            return false;
        // The copy may still name a view that has since been removed, so it must be found in the
        // live list before it is used.
        if (HasViewManager(view))
            step(*view);
    }
    // Compared once more because the last view's step can end the mode too, after the test inside
    // the loop has run.
    return m_modeSerial == serial;
}

void CSolidraGUIManager::TakePoint(const CSnappedStatusData& status, bool final)
{
    if (!IsMousePointEntry())
        return;
    // The status may be a view's own, which a later view's snap overwrites:
    // every view gets the same copy.
    const CSnappedStatusData copy = status;
    const bool running = ForEachViewWhileModeRuns([&](CGUIOperationView& view) { view.HandleMouse(copy, final); });
    // If the point finished the mode there is no dialog left to bring up, and the active view may
    // have changed or gone, so both are tested.
    if (running && m_pActiveViewManager)
        m_pActiveViewManager->ShowPendingDialog();
}

bool CSolidraGUIManager::InitOperationFromData(const CGeometryData& data, bool finish, bool flag)
{
    bool ok = true;
    bool first = true;
    ForEachViewWhileModeRuns([&](CGUIOperationView& view) {
        // The call stands before "&& ok" so that a failure in one view does not keep the next from
        // being initialised. The caller's flag reaches the first view alone, and with no views the
        // result is true.
        ok = view.InitGUIOperationFromData(data, finish, first && flag) && ok;
        first = false;
    });
    return ok;
}

void CSolidraGUIManager::RestartGUIOperation()
{
    for (CGUIOperationView* view : m_viewManagers)
        if (view->GetGUIOperation())
            view->RestartGUIOperation();
}

bool CSolidraGUIManager::CreatesSolidOrSheet() const
{
    CGUIOperation* op = m_pActiveViewManager ? m_pActiveViewManager->GetGUIOperation() : nullptr;
    if (!op)
        return false;
    const int dimension = op->GetPrimitiveDimension();
    CGeometryManager* manager = m_pManager ? m_pManager->GetGeometryManager() : nullptr;
    const bool threeD = manager && manager->GetModelerType() == 2;
    // With modeler type 2 only dimension 3 counts, otherwise 2 counts as well. An operation of
    // dimension 2 therefore gives false for type 2 and true for the others, or when there is no
    // geometry manager.
    return threeD ? dimension == 3 : dimension == 3 || dimension == 2;
}

// ---- the view's input ----

void CSolidraGUIManager::OnMouseMove(int x, int y)
{
    if (!IsInGUIOperation(true) || !m_pActiveViewManager)
        return;
    TrackCursor(x, y);
    // Tested again because tracking calls into the views, which may leave no active one.
    if (m_pActiveViewManager)
        TakePoint(m_pActiveViewManager->GetSnappedPosition(), false);
    ShowCursorPoint();
}

void CSolidraGUIManager::AddCursorBar(C3DCoordinateBar* bar)
{
    // A bar is listed once, so it gets one update for each cursor move. Like the views, bars are
    // plain pointers and must be removed before they are destroyed.
    if (bar && std::find(m_cursorBars.begin(), m_cursorBars.end(), bar) == m_cursorBars.end())
        m_cursorBars.push_back(bar);
}

void CSolidraGUIManager::RemoveCursorBar(C3DCoordinateBar* bar)
{
    std::erase(m_cursorBars, bar);
}

void CSolidraGUIManager::ShowCursorPoint()
{
    if (!m_pActiveViewManager || !m_pManager || m_cursorBars.empty())
        return;
    // The working-coordinate point the operation would take, as the bars show it.
    const CPos3D working = m_pActiveViewManager->GetSnappedPosition().GetPosition().GetWorking();
    C3DPosition point;
    point.SetManager(m_pManager);
    // The snapped position is in plain model lengths, while the bars take values, so each
    // coordinate is converted on the way.
    point.SetRelativeCartesian(m_pManager->LengthToValue(working[0]), m_pManager->LengthToValue(working[1]),
                               m_pManager->LengthToValue(working[2]));
    // Loops over a temporary copy, so a bar that is added or removed during the update does not
    // invalidate the iteration.
    for (C3DCoordinateBar* bar : std::vector<C3DCoordinateBar*>(m_cursorBars))
        bar->SetPosition(point, true);
}

void CSolidraGUIManager::OnLButtonDown(int x, int y)
{
    m_pressX = x;
    m_pressY = y;
    m_pressed = true;
}

void CSolidraGUIManager::OnLButtonUp(int x, int y, bool ctrl)
{
    // A release counts only after a press recorded here, so letting go of a button pressed before
    // the operation began places no point. The flag is cleared before the other tests, so a
    // rejected release still uses up its press.
    const bool pressedHere = m_pressed;
    m_pressed = false;
    if (!pressedHere || !IsInGUIOperation(true) || !m_pActiveViewManager)
        return;
    TrackCursor(x, y);
    if (!m_pActiveViewManager)
        return;
    // With Ctrl the click moves the reference point and switches to relative input, and the
    // operation receives no point. Without it the snapped position goes to the operations as a
    // final point.
    if (ctrl)
        SetReferencePosition(m_pActiveViewManager->GetSnappedPosition().GetPosition(), true);
    else
        TakePoint(m_pActiveViewManager->GetSnappedPosition(), true);
    ShowCursorPoint();
}

bool CSolidraGUIManager::OnKeyDown(int key)
{
    if (!IsInGUIOperation(true))
        return false;
    switch (key) {
    case kEscapeKey:
        // Escape cancels the operation and hides the measure dialog, whichever mode is running.
        EndDrawingModeThroughDocument(true, true);
        return true;
    case 'X': case 'x': case 'Y': case 'y': case 'Z': case 'z':
        // The axis key latch gets the key and the current movement code and answers with the code
        // to use while the key is held. OnKeyUp later asks it which movement to return to.
        SetMovementModeState(m_axisKeys.OnKeyDown(std::toupper(key), m_moveMode.GetCode()));
        return true;
    default:
        return false;
    }
}

bool CSolidraGUIManager::OnKeyUp(int key)
{
    // Folds just the three small letters, so 'x' (120) becomes 'X' (88). Other codes go unchanged
    // to the range test, which rejects them.
    const int upper = key >= 'x' && key <= 'z' ? std::toupper(key) : key;
    if (upper < 'X' || upper > 'Z')
        return false;
    // A press remembered from an operation that ended meanwhile is dropped.
    const int command = m_axisKeys.OnKeyUp(upper, m_moveMode.GetCode());
    if (!IsInGUIOperation(true))
        return false;
    // The group's own command, so that an in-plane or out-of-plane code
    // comes back for the grid plane chosen while the key was held.
    switch (command) {
    case CAxisKeyLatch::k3DCommand: SetMovement3D(); break;
    case CAxisKeyLatch::kInPlaneCommand: SetMovementInPlane(); break;
    case CAxisKeyLatch::kOutOfPlaneCommand: SetMovementOutOfPlane(); break;
    default: break;
    }
    return true;
}

// Sends typed coordinates along the same path as a click: the markers are placed first, then the
// active view's snapped position is read back and passed to TakePoint. With Ctrl the point is not
// final and becomes the reference instead.
void CSolidraGUIManager::TakeTypedPoint(const Value& x, const Value& y, const Value& z, bool relative, bool ctrl,
                                        const C3DPosition* typed)
{
    if (!m_pActiveViewManager)
        return;
    SetCurrentPositionMarker(x, y, z, relative);
    if (!m_pActiveViewManager)
        return;
    // A copy, so the typed form added below stays with this point and is not left in the view's
    // own status.
    CSnappedStatusData status = m_pActiveViewManager->GetSnappedPosition();
    if (typed && typed->GetKind() != C3DPosition::kCartesian) {
        Value r, phi, axial;
        typed->GetValues3(r, phi, axial);
        // Keeps the numbers as they were typed, because the Cartesian marker position alone does
        // not tell which form the user entered.
        status.GetPosition().SetTypedForm(typed->GetKind(), r, phi, axial);
    }
    TakePoint(status, !ctrl);
    // TakePoint may have changed the active view, so it is tested again.
    if (ctrl && m_pActiveViewManager)
        SetReferencePosition(status.GetPosition(), true);
}

// ---- drawing plane and movement ----

int CSolidraGUIManager::GetDrawingPlaneNormalAxis() const
{
    // Plane 1 gives axis 0 and plane 2 gives axis 1. Any other number, 0 included, gives axis 2.
    switch (m_drawingPlane) {
    case 1: return 0;
    case 2: return 1;
    default: return 2;
    }
}

CUnitVector3D CSolidraGUIManager::GetWorkingCSZAxis() const
{
    return m_pManager ? m_pManager->GetWorkingCSZAxis() : CUnitVector3D(0, 0, 1);
}

CUnitVector3D CSolidraGUIManager::GetWorkingCSYAxis() const
{
    return m_pManager ? m_pManager->GetWorkingCSYAxis() : CUnitVector3D(0, 1, 0);
}

CVec3D CSolidraGUIManager::GetWorkingCSXAxis() const
{
    const CVec3D y = GetWorkingCSYAxis(), z = GetWorkingCSZAxis();
    // Y cross Z gives the X axis of a right-handed system. For the default axes, (0,1,0) cross
    // (0,0,1) is (1,0,0).
    return y.Cross(z);
}

void CSolidraGUIManager::SetDrawingPlane(int plane)
{
    // One list serves both loops, so the views whose marker is hidden are the ones that get it
    // back. Hiding must come before the plane changes and redrawing after it, so that the old
    // marker goes and the new one shows the new plane.
    const std::vector<CGUIOperationView*> views = AffectedViews();
    if (m_inDrawingMode)
        for (CGUIOperationView* view : views)
            view->HideReferencePoint();
    m_drawingPlane = plane;
    m_moveMode.SetGridPlane(plane);
    if (m_inDrawingMode)
        for (CGUIOperationView* view : views)
            view->RedrawReferencePoint();
}

void CSolidraGUIManager::SetMovementModeState(int state)
{
    const std::vector<CGUIOperationView*> views = AffectedViews();
    if (m_inDrawingMode)
        for (CGUIOperationView* view : views)
            view->HideReferencePoint();
    m_moveMode.SetCode(state);
    if (m_inDrawingMode)
        for (CGUIOperationView* view : views)
            view->RedrawReferencePoint();
    // The display takes codes 0 to 9, the range MovementComboText covers. Another code is still
    // stored but leaves the displayed mode as it was.
    if (ISolidraDoc* doc = GetDoc(); doc && state >= 0 && state <= 9)
        doc->ShowMovementMode(static_cast<short>(state));
}

void CSolidraGUIManager::SetMovementInPlane()
{
    // The code depends on the drawing plane at the time of the call, so the plane must be set
    // first.
    SetMovementModeState(CMoveMode::InPlaneCode(m_drawingPlane));
}

void CSolidraGUIManager::SetMovementOutOfPlane()
{
    SetMovementModeState(CMoveMode::OutOfPlaneCode(m_drawingPlane));
}

const wchar_t* CSolidraGUIManager::MovementComboText(int state)
{
    // Indexed by movement code: 0 is free movement, 1 to 3 in plane, 4 to 6 out of plane, 7 to 9
    // along one axis. Code 5 gives "Out Of Plane", 8 gives "Along Y Axis" and 10 an empty text.
    // The order must stay in step with the codes.
    static const wchar_t* const texts[] = {L"3D", L"In Plane", L"In Plane", L"In Plane", L"Out Of Plane",
                                           L"Out Of Plane", L"Out Of Plane", L"Along X Axis", L"Along Y Axis",
                                           L"Along Z Axis"};
    return state >= 0 && state <= 9 ? texts[state] : L"";
}

// ---- snapping ----

void CSolidraGUIManager::SetSnapFlags(int bits)
{
    m_snapFlags = bits;
    // Goes to the whole list even in clip plane mode, so a view that becomes active later already
    // has the current flags.
    for (CGUIOperationView* view : m_viewManagers)
        view->SetSnapFlags(bits);
}

void CSolidraGUIManager::ResetSnap()
{
    for (CGUIOperationView* view : m_viewManagers)
        view->ResetSnap();
}

// ---- positions ----

void CSolidraGUIManager::TrackCursor(int x, int y)
{
    CGUIOperationView* active = m_pActiveViewManager;
    if (!active || !active->TrackCursor(x, y))
        return;
    if (m_drawMode == kClipPlaneMode)
        return;
    Value cx, cy, cz;
    // Read and placed with the same relative flag, so the numbers mean the same in the other
    // views.
    active->GetCurrentCartesian(cx, cy, cz, true);
    for (CGUIOperationView* view : m_viewManagers)
        if (view != active)
            view->PlaceCurrentPosition(cx, cy, cz, true);
}

void CSolidraGUIManager::SetCurrentPositionMarker(const Value& x, const Value& y, const Value& z, bool relative)
{
    for (CGUIOperationView* view : AffectedViews())
        view->PlaceCurrentPosition(x, y, z, relative);
}

// Needs an active view, since the pointer is used right after the assertion. The reference points
// into that view's status, which a later snap overwrites, so copy it if it has to last.
const CSnapPosition& CSolidraGUIManager::GetCurrentPosition() const
{
    TAV_ASSERT_TEXT(m_pActiveViewManager, "m_pActiveViewManager");
    return m_pActiveViewManager->GetSnappedPosition().GetPosition();
}

CSnappedStatusData& CSolidraGUIManager::GetSnappedPosition() const
{
    TAV_ASSERT_TEXT(m_pActiveViewManager, "m_pActiveViewManager");
    return m_pActiveViewManager->GetSnappedPosition();
}

void CSolidraGUIManager::SetReferencePosition(const CSnapPosition& position, bool switchToRelative)
{
    // The argument may lie inside a view's own snapped status, as it does after a Ctrl click, so a
    // copy keeps the value steady while the views are changed one by one.
    const CSnapPosition copy = position;
    for (CGUIOperationView* view : AffectedViews())
        view->SetReferencePosition(copy);
    if (ISolidraDoc* doc = GetDoc()) {
        doc->ResetRelativeCoordinates();
        if (switchToRelative)
            doc->SetRelativeInput();
    }
}

void CSolidraGUIManager::SetReferencePositionCartesian(const Value& x, const Value& y, const Value& z, bool relative)
{
    for (CGUIOperationView* view : AffectedViews())
        view->SetReferenceCartesian(x, y, z, relative);
}

void CSolidraGUIManager::SetReferencePositionForm(int kind, const Value& a, const Value& b, const Value& c,
                                                  bool relative)
{
    for (CGUIOperationView* view : AffectedViews()) {
        CReferencePoint& reference = view->GetReferencePointMarker();
        // Kind 1 is cylindrical and 2 spherical, and any other number is read as Cartesian.
        // GetReferencePositionForm uses the same numbers, so the two must change together.
        if (kind == 1)
            reference.SetCylindrical(a, b, c, relative);
        else if (kind == 2)
            reference.SetSpherical(a, b, c, relative);
        else
            reference.SetCartesian(a, b, c, relative);
    }
}

void CSolidraGUIManager::GetReferencePositionForm(int kind, Value& a, Value& b, Value& c, bool relative) const
{
    // Without an active view the three outputs keep what the caller put in them, so set them
    // beforehand. GetReferencePositionValues behaves the same way.
    if (!m_pActiveViewManager)
        return;
    const CReferencePoint& reference = m_pActiveViewManager->GetReferencePointMarker();
    if (kind == 1)
        reference.GetCylindrical(a, b, c, relative);
    else if (kind == 2)
        reference.GetSpherical(a, b, c, relative);
    else
        m_pActiveViewManager->GetReferenceCartesian(a, b, c, relative);
}

const CSnapPosition& CSolidraGUIManager::GetReferencePosition() const
{
    TAV_ASSERT_TEXT(m_pActiveViewManager, "m_pActiveViewManager");
    return m_pActiveViewManager->GetReferencePosition();
}

void CSolidraGUIManager::GetReferencePositionValues(Value& x, Value& y, Value& z, bool relative) const
{
    if (m_pActiveViewManager)
        m_pActiveViewManager->GetReferenceCartesian(x, y, z, relative);
}

CPos3D CSolidraGUIManager::GetReferencePoint(bool relative) const
{
    return m_pActiveViewManager ? m_pActiveViewManager->GetReferencePoint3D(relative) : CPos3D(0, 0, 0);
}

bool CSolidraGUIManager::IsReferenceRelative() const
{
    return m_pActiveViewManager && m_pActiveViewManager->IsReferenceRelative();
}

// ---- the 3D views' hooks ----

void CSolidraGUIManager::SetActiveViewManager(CSolidraViewManager* viewManager)
{
    SetActiveViewManager(viewManager ? &viewManager->GetOperationView() : static_cast<CGUIOperationView*>(nullptr));
    // The pick view is replaced only if the new view manager has one. Passing null clears the
    // active operation view but leaves the earlier pick view in place.
    if (viewManager && viewManager->GetPickView())
        SetActivePickView(viewManager->GetPickView());
}

void CSolidraGUIManager::DrawViewOverlays(CSolidraViewManager* viewManager)
{
    // The operation view must be prepared before it draws, and nothing is drawn if that fails.
    if (viewManager && viewManager->PrepareOperationView())
        viewManager->GetOperationView().DrawOverlays();
}

bool CSolidraGUIManager::OnViewMouseMove(CSolidraViewManager* viewManager, unsigned, int x, int y)
{
    // False means the operation did not take the event. The hooks for clicks, area drags and
    // hovering test the opposite condition, so one mouse event either draws or selects.
    if (!viewManager || !IsInGUIOperation(true) || !viewManager->PrepareOperationView())
        return false;
    // The view's y is converted to window y before it goes on, since tracking and picking here
    // work in window coordinates.
    OnMouseMove(x, viewManager->ToWindowY(y));
    return true;
}

bool CSolidraGUIManager::OnViewLButtonDown(CSolidraViewManager* viewManager, unsigned, int x, int y)
{
    if (!viewManager || !IsInGUIOperation(true))
        return false;
    OnLButtonDown(x, viewManager->ToWindowY(y));
    return true;
}

bool CSolidraGUIManager::OnViewLButtonUp(CSolidraViewManager* viewManager, unsigned flags, int x, int y)
{
    if (!viewManager || !IsInGUIOperation(true) || !viewManager->PrepareOperationView())
        return false;
    OnLButtonUp(x, viewManager->ToWindowY(y), (flags & MK_CONTROL_HELD) != 0);
    return true;
}

bool CSolidraGUIManager::OnViewKeyDown(CSolidraViewManager*, unsigned key, unsigned)
{
    return OnKeyDown(int(key));
}

bool CSolidraGUIManager::OnViewKeyUp(CSolidraViewManager*, unsigned key)
{
    return OnKeyUp(int(key));
}

void CSolidraGUIManager::OnViewClick(CSolidraViewManager* viewManager, unsigned flags, int x, int y)
{
    if (!viewManager || IsInGUIOperation(true) || !viewManager->PrepareOperationView())
        return;
    const int windowY = viewManager->ToWindowY(y);
    // Picking comes first because SelectHighlighted works on the highlight it leaves. A plane,
    // point or coordinate system at the cursor then has first claim on the click, and parts are
    // selected only if there is none.
    Pick(viewManager->GetDrawDevice(), nullptr, viewManager->GetViewContext(), x, windowY);
    const bool replace = (flags & MK_CONTROL_HELD) == 0;
    if (!SelectReferenceAt(viewManager, x, windowY, replace))
        SelectHighlighted(replace);
}

void CSolidraGUIManager::OnViewAreaDrag(CSolidraViewManager* viewManager, unsigned flags, int x0, int y0, int x1,
                                        int y1)
{
    if (!viewManager || IsInGUIOperation(true) || !viewManager->PrepareOperationView())
        return;
    // Both corners need the y conversion, or the area would not match the rectangle that was
    // dragged.
    const std::set<int> ids = CollectAreaIDs(viewManager->GetDrawDevice(), viewManager->GetViewContext(), x0,
                                             viewManager->ToWindowY(y0), x1, viewManager->ToWindowY(y1));
    AreaSelect(ids);
    // Selects what AreaSelect has just gathered, so the order matters. Without Ctrl the result
    // replaces the selection.
    SelectPickedList((flags & MK_CONTROL_HELD) == 0);
}

bool CSolidraGUIManager::OnViewHover(CSolidraViewManager* viewManager, int x, int y, bool& changed)
{
    // Set before the early return, so the caller does not read a stale value when hovering is
    // refused.
    changed = false;
    if (!viewManager || IsInGUIOperation(true) || !viewManager->PrepareOperationView())
        return false;
    const int windowY = viewManager->ToWindowY(y);
    bool picked = Pick(viewManager->GetDrawDevice(), nullptr, viewManager->GetViewContext(), x, windowY);
    // A plane, point or coordinate system under the cursor takes the
    // highlight from the parts, as it would take the click.
    const std::optional<ReferencePick> reference = FindReferenceAt(viewManager, x, windowY);
    if (reference && picked) {
        ClearHighlight();
        picked = false;
    }
    // Called with null as well, so a reference drawing highlighted earlier loses its highlight
    // once the cursor leaves it. The view repaints only when the call reports a change.
    if (m_pManager->GetDataManager()->HighlightReferenceDrawing(reference ? reference->drawing : nullptr))
        if (CSolidraView* view = viewManager->GetView())
            view->Invalidate();
    changed = picked && HasHighlightChanged();
    return picked;
}

// ---- the coordinate bar ----

void CSolidraGUIManager::OnTypedPoint(const C3DPosition& point, int, const Value&, const Value&, const Value&,
                                      Action action)
{
    Value x, y, z;
    point.GetValues1(x, y, z);
    switch (action) {
    case kPreview:
        // A preview moves the markers but hands no point to the operation.
        if (m_pActiveViewManager)
            SetCurrentPositionMarker(x, y, z, true);
        break;
    case kCommit:
        // Passes the original point along with the Cartesian values, so that a cylindrical or
        // spherical entry keeps its typed form.
        TakeTypedPoint(x, y, z, true, false, &point);
        break;
    case kReference:
        if (m_pActiveViewManager)
            SetReferencePositionCartesian(x, y, z, true);
        break;
    }
}

bool CSolidraGUIManager::GetReferencePoint(CPos3D& working)
{
    // Returns false and leaves the output untouched when no view is active, whereas the overload
    // it calls would give the origin.
    if (!m_pActiveViewManager)
        return false;
    working = GetReferencePoint(true);
    return true;
}

int CSolidraGUIManager::GetGridType()
{
    // Without an active view the answer is 0.
    return m_pActiveViewManager ? m_pActiveViewManager->GetGridType() : 0;
}
