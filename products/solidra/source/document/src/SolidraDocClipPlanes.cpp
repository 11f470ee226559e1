// The document's clip-plane window.
#include "mfc/Afx.h"
#include "solidra/ClipPlaneDialog.h"
#include "solidra/SolidraClipPlaneManager.h"
#include "solidra/SolidraDoc.h"
#include "solidra/SolidraGUIManager.h"
#include "solidra/SolidraViewManager.h"
#include "solidra/SolidraViews.h"

namespace {
// The same mode number that StartSelectionOperation tests so that drawing a clip plane keeps the
// window open.
constexpr int kDocClipPlaneMode = 38;

// Clipping is in force in the document's views while the window shows.
void SetDocClipping(CSolidraDoc& doc, bool on)
{
    for (CView* view : doc.GetViews())
        if (auto* v = dynamic_cast<CSolidraView*>(view))
            if (CSolidraViewManager* manager = v->GetViewManager(); manager && manager->GetClipPlaneManager())
                manager->GetClipPlaneManager()->SetClippingInForce(on);
}
} // namespace

void CSolidraDoc::RefreshClipPlaneDialog()
{
    // The dialog object can exist without a window, so both are tested.
    if (m_pClipPlaneDialog && m_pClipPlaneDialog->GetSafeHwnd())
        m_pClipPlaneDialog->Refresh();
}

void CSolidraDoc::ShowClipPlaneDialog()
{
    {
        AFX_MANAGE_STATE(AfxGetStaticModuleState());
        if (!m_pClipPlaneDialog)
            m_pClipPlaneDialog = new CClipPlaneDialog(nullptr);
        // If the window cannot be made, clipping stays as it was and nothing is redrawn.
        if (!m_pClipPlaneDialog->GetSafeHwnd() && !m_pClipPlaneDialog->CreateWindowFor(this))
            return;
        if (!m_pClipPlaneDialog->IsVisible()) {
            m_pClipPlaneDialog->Refresh();
            m_pClipPlaneDialog->ShowWindow(SW_SHOW);
        }
    }
    // Set before the redraw, so the views repaint with clipping in force.
    SetDocClipping(*this, true);
    RedrawAllViews();
}

void CSolidraDoc::HideClipPlaneDialog(bool invalidate)
{
    if (!m_pClipPlaneDialog || !m_pClipPlaneDialog->GetSafeHwnd())
        return;
    const bool wasShown = m_pClipPlaneDialog->IsVisible();
    if (wasShown)
        m_pClipPlaneDialog->Hide();
    // Drawing a clip plane makes no sense without the window, so that mode ends as cancelled;
    // other modes run on.
    if (CSolidraGUIManager* gui = GetGUIManager(); gui && int(gui->GetDrawMode()) == kDocClipPlaneMode)
        EndGUIOperation(true, false);
    SetDocClipping(*this, false);
    // Clipping is switched off either way, but the views are redrawn only if the window was really
    // showing and the caller asked for it.
    if (invalidate && wasShown)
        RedrawAllViews();
}

bool CSolidraDoc::IsClipPlaneDialogShown() const
{
    // Without an active view the window counts as not shown, so the command then takes the branch
    // that shows it.
    return m_pClipPlaneDialog && m_pClipPlaneDialog->GetSafeHwnd() && m_pClipPlaneDialog->IsVisible() && m_pActiveView;
}

void CSolidraDoc::OnClipPlaneCommand()
{
    // A running operation, measuring included, ends first, whichever way the window is then
    // toggled.
    if (CSolidraGUIManager* gui = GetGUIManager(); gui && gui->IsInGUIOperation(true))
        EndGUIOperation(true, true);
    if (!IsClipPlaneDialogShown())
        ShowClipPlaneDialog();
    else {
        HideClipPlaneDialog(true);
        FocusActiveView();
    }
}
