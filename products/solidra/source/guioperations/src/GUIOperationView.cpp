/*
 * Connects one drawing view to the GUI operation running in it, together with the overlays drawn
 * on top: reference point, current position and rubber band. The view owns the operation, creates
 * it through the GUI services, forwards mouse input to it and destroys it when the mode ends.
 * Overlays are drawn in XOR, so their drawn or erased state must match the screen, which is why
 * several methods mark them erased without drawing. Further methods answer questions about
 * coordinates and projection.
 */
#include "solidra/GUIOperationView.h"

#include <cstdint>

#include "drellix/Project.h"
#include "drellix/vgl_DrawFun.h"
#include "solidra/GUIOperation.h"
#include "solidra/ISolidraGUIServices.h"
#include "solidra/PositionDrawing.h"
#include "solidra/SolidraManager.h"

CGUIOperationView::CGUIOperationView(CSolidraManager* hub)
    : m_pManager(hub), m_snapMode(this, hub && hub->GetGUIServices() ? hub->GetGUIServices()->GetSnapFlags() : 0),
      m_referencePoint(this), m_currentPos(this)
{
    // Registration waits until the members are built, so the services receive a fully constructed
    // view. The destructor reverses it.
    if (ISolidraGUIServices* gui = GetGUIManager())
        gui->AddViewManager(this);
}

CGUIOperationView::~CGUIOperationView()
{
    // The operation goes first: it may still reach the view while ending.
    m_pGUIOperation.reset();
    if (ISolidraGUIServices* gui = GetGUIManager())
        gui->RemoveViewManager(this);
}

ISolidraGUIServices* CGUIOperationView::GetGUIManager() const
{
    return m_pManager ? m_pManager->GetGUIServices() : nullptr;
}

void CGUIOperationView::Activate()
{
    if (ISolidraGUIServices* gui = GetGUIManager())
        gui->SetActiveViewManager(this);
}

// ---- the running GUI operation ----

void CGUIOperationView::StartGUIOperation()
{
    ISolidraGUIServices* gui = GetGUIManager();
    if (!gui)
        return;
    // The old operation, if any, is destroyed by this assignment. OnStart runs after it, so a
    // dialog opened from there already finds the new operation in the view.
    m_pGUIOperation = gui->CreateGUIOperation(this);
    if (m_pGUIOperation)
        m_pGUIOperation->OnStart();
    // m_pManager needs no test here: a GUI service can only have come from a manager that is not
    // null.
    const Value zero = m_pManager->LengthToValue(0);
    m_referencePoint.SetCartesian(zero, zero, zero, true);
    m_currentPos.SetPosition(zero, zero, zero, true);
}

bool CGUIOperationView::EndGUIOperation(bool cancelled)
{
    // Cancelling removes the overlays from the screen. Otherwise their state is just marked as
    // hidden and nothing is drawn.
    if (cancelled) {
        if (m_pGUIOperation)
            m_pGUIOperation->Reset();
        m_referencePoint.Hide();
        m_currentPos.Hide();
    } else {
        if (m_pGUIOperation)
            m_pGUIOperation->MarkRubberBandErased();
        m_referencePoint.MarkHidden();
        m_currentPos.MarkHidden();
    }
    // Must be read before the reset, which destroys the operation. A cancelled operation does not
    // report changed parts.
    const bool changed = m_pGUIOperation && m_pGUIOperation->AffectsParts() && !cancelled;
    m_pGUIOperation.reset();
    return changed;
}

void CGUIOperationView::HandleMouse(const CSnappedStatusData& status, bool final)
{
    // OnMouse may end the mode, which deletes the operation: nothing of it
    // is used after the call.
    if (CGUIOperation* op = m_pGUIOperation.get())
        op->OnMouse(status, final);
}

void CGUIOperationView::ShowPendingDialog()
{
    if (m_pGUIOperation && m_pGUIOperation->IsDialogPending())
        m_pGUIOperation->ShowPendingDialog();
}

bool CGUIOperationView::RestartGUIOperation()
{
    if (!m_pGUIOperation)
        return false;
    // Reset has to erase the band while its old points still exist; Restart then sets the
    // operation back to its first step.
    m_pGUIOperation->Reset();
    m_pGUIOperation->Restart();
    return true;
}

bool CGUIOperationView::InitGUIOperationFromData(const CGeometryData& data, bool finish, bool flag)
{
    // With finish set, the call can end the mode and delete the operation, so nothing of it is
    // used afterwards.
    return m_pGUIOperation ? m_pGUIOperation->InitFromDataAndRedraw(data, finish, flag) : false;
}

CBox3D CGUIOperationView::GetGUIOperationBoundingBox() const
{
    return m_pGUIOperation ? m_pGUIOperation->GetWorkingBoundingBox() : CBox3D();
}

// Lets a second view show an operation started in another one, by working on its own clone. The
// active view already holds the original and is left alone.
void CGUIOperationView::JoinRunningOperation()
{
    ISolidraGUIServices* gui = GetGUIManager();
    if (!gui || !gui->IsInGUIOperation(true) || gui->GetActiveViewManager() == this)
        return;
    m_pGUIOperation = gui->CloneActiveOperation(this);
    // The clone has drawn nothing in this view, so its first pass must count as drawing and not as
    // erasing.
    if (m_pGUIOperation)
        m_pGUIOperation->MarkRubberBandErased();
    m_referencePoint.SetPosition(gui->GetReferencePosition());
}

// ---- overlays ----

void CGUIOperationView::MarkOverlaysErased()
{
    if (!m_pGUIOperation)
        return;
    // Changes the recorded state without touching the screen, for use when the overlays are no
    // longer visible there.
    m_currentPos.MarkHidden();
    m_referencePoint.MarkHidden();
    m_pGUIOperation->MarkRubberBandErased();
}

void CGUIOperationView::DrawOverlays()
{
    if (!m_pGUIOperation)
        return;
    // Without this step, overlays still recorded as drawn would be out of step with the screen,
    // and the passes below would leave the wrong state behind.
    MarkOverlaysErased();
    m_referencePoint.DrawMarker();
    m_currentPos.DrawMarker();
    m_pGUIOperation->DrawRubberBandXOR();
}

void CGUIOperationView::SetBackgroundColor(const float color[3])
{
    m_background = {color[0], color[1], color[2]};
}

// Finds the colour to draw so that XOR with the background shows the wanted one. Wanted 1.0 on
// background 0.2 gives 255 ^ 51 = 204, drawn as 0.8, and 204 ^ 51 is 255 again. Components are
// expected in the range 0 to 1.
void CGUIOperationView::GetXORColor(const float wanted[3], float out[3]) const
{
    for (int i = 0; i < 3; ++i) {
        const auto a = static_cast<uint16_t>(wanted[i] * 255);
        const auto b = static_cast<uint16_t>(m_background[i] * 255);
        out[i] = static_cast<float>(a ^ b) / 255.0f;
    }
}

// ---- current position ----

bool CGUIOperationView::TrackCursor(int x, int y)
{
    return m_currentPos.SetSnapResult(x, y);
}

void CGUIOperationView::PlaceCurrentPosition(const Value& x, const Value& y, const Value& z, bool relative)
{
    m_currentPos.SetPosition(x, y, z, relative);
}

void CGUIOperationView::GetCurrentCartesian(Value& x, Value& y, Value& z, bool relative) const
{
    // The cast is there because this query is const while fetching the snapped position goes
    // through a non-const view.
    const CSnapPosition& p = const_cast<CGUIOperationView*>(this)->GetSnappedPosition().GetPosition();
    if (relative)
        p.GetValues1(x, y, z);
    else
        p.GetValues0(x, y, z);
}

// ---- reference point ----

void CGUIOperationView::SetReferenceCartesian(const Value& x, const Value& y, const Value& z, bool relative)
{
    m_referencePoint.SetCartesian(x, y, z, relative);
}

void CGUIOperationView::SetReferencePosition(const CSnapPosition& position)
{
    m_referencePoint.SetPosition(position);
}

void CGUIOperationView::HideReferencePoint()
{
    m_referencePoint.Hide();
}

void CGUIOperationView::RedrawReferencePoint()
{
    m_referencePoint.Redraw();
}

void CGUIOperationView::GetReferenceCartesian(Value& x, Value& y, Value& z, bool relative) const
{
    if (relative)
        m_referencePoint.GetPositionData().GetValues1(x, y, z);
    else
        m_referencePoint.GetPositionData().GetValues0(x, y, z);
}

CPos3D CGUIOperationView::GetReferencePoint3D(bool relative) const
{
    // Relative means the working coordinate system; otherwise the global position is returned.
    return relative ? m_referencePoint.GetWorkingPosition() : m_referencePoint.GetPosition();
}

// ---- the snap engine's questions ----

void CGUIOperationView::GetGridSpacing(double& dx, double& dy, double& dz) const
{
    dx = m_gridSpacing[0];
    dy = m_gridSpacing[1];
    dz = m_gridSpacing[2];
}

void CGUIOperationView::GetPolarGridSpacing(double& radial, double& angleDegrees) const
{
    radial = m_polarSpacing[0];
    angleDegrees = m_polarSpacing[1];
}

// Needs a draw function with a target, whose state supplies the projection. If there is none the
// result is false and window is left unwritten.
bool CGUIOperationView::ProjectToWindow(const CPos3D& point, double window[3]) const
{
    const drellix::DrawTarget* target = m_drawFun ? m_drawFun->Target() : nullptr;
    if (!target)
        return false;
    const double p[3] = {point.x(), point.y(), point.z()};
    return drellix::Project(target->State(), p, window);
}

bool CGUIOperationView::UnprojectFromWindow(double x, double y, double depth, CPos3D& point) const
{
    const drellix::DrawTarget* target = m_drawFun ? m_drawFun->Target() : nullptr;
    if (!target)
        return false;
    const double w[3] = {x, y, depth};
    double p[3];
    // The inverse projection can fail too. The point is assigned only on success, so the caller's
    // value survives a false result.
    if (!drellix::UnProject(target->State(), w, p))
        return false;
    point = CPos3D(p[0], p[1], p[2]);
    return true;
}

void CGUIOperationView::ShowMeasuredPosition(const CGeometryPosition& position)
{
    // One marker is reused: a later measurement moves it, and a new one is created only after
    // RemoveMeasuredPosition or on first use.
    if (m_measuredPosition)
        m_measuredPosition->SetPosition(position);
    else
        m_measuredPosition = std::make_unique<CPositionDrawing>(position, m_pManager);
}

void CGUIOperationView::RemoveMeasuredPosition()
{
    m_measuredPosition.reset();
}
