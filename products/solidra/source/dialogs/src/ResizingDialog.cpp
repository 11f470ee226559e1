/*
 * Keeps registered controls in step with the size of their dialog by stretching, moving or
 * centring them. AddResizingControl starts observing the window and records where each control
 * began; later size changes arrive in OnModelChanged, and Follow places the controls. Each
 * placement is computed from the starting rectangle and the total growth, so rounding does not
 * build up over many changes. The observer is removed before the dialog goes away.
 */
#include "solidra/ResizingDialog.h"

namespace {
// The span [low, high] of a control along one axis after the dialog grew by `delta`.
void PlaceAlong(int kind, int delta, int& low, int& high)
{
    // For a span of 10 to 50 and a growth of 20, stretching gives 10 to 70, moving 30 to 70 and
    // centring 20 to 60. Any other kind leaves the span alone.
    switch (kind) {
    case CResizingDialog::kStretch:
        high += delta;
        break;
    case CResizingDialog::kMove:
        low += delta;
        high += delta;
        break;
    case CResizingDialog::kCentre:
        low += delta / 2;
        high += delta / 2;
        break;
    default:
        break;
    }
}
} // namespace

CResizingDialog::~CResizingDialog()
{
    StopWatching();
}

bool CResizingDialog::AddResizingControl(int id, int horizontal, int vertical, int repaint)
{
    winsys::Window* window = GetSafeHwnd();
    winsys::Window* control = window ? window->FindChild(id) : nullptr;
    if (!control)
        return false;
    // The first control registered for a window fixes the size from which growth is counted.
    if (m_watched != window) {
        StopWatching();
        m_watched = window;
        m_watched->AddObserver(this);
        m_startWidth = window->GetRect().right - window->GetRect().left;
        m_startHeight = window->GetRect().bottom - window->GetRect().top;
    }
    // The control's place is taken at the dialog's first registered size.
    winsys::Rect start = control->GetRect();
    // A control added after the dialog has grown is moved back to where it would have started. If
    // the dialog is 30 wider and a moving control now spans 130 to 170, its start is stored as 100
    // to 140.
    const int grownX = window->GetRect().right - window->GetRect().left - m_startWidth;
    const int grownY = window->GetRect().bottom - window->GetRect().top - m_startHeight;
    PlaceAlong(horizontal, -grownX, start.left, start.right);
    PlaceAlong(vertical, -grownY, start.top, start.bottom);
    m_followers.push_back({id, horizontal, vertical, repaint, start});
    return true;
}

BOOL CResizingDialog::DestroyWindow()
{
    StopWatching();
    m_followers.clear();
    return CDialog::DestroyWindow();
}

void CResizingDialog::StopWatching()
{
    // The window may already be gone, so it is checked before the observer is removed from it.
    if (m_watched && winsys::Window::IsWindow(m_watched))
        m_watched->RemoveObserver(this);
    m_watched = nullptr;
}

void CResizingDialog::OnModelChanged(const winsys::ModelChange& change)
{
    if (change.model != m_watched)
        return;
    if (change.kind == winsys::ModelChangeKind::kDestroyed) {
        // The window is going away by itself, so the pointer is only dropped; keeping it would
        // leave it dangling.
        m_watched = nullptr;
        m_followers.clear();
    } else if (change.kind == winsys::ModelChangeKind::kRect) {
        Follow();
    }
}

void CResizingDialog::Follow()
{
    const winsys::Rect& now = m_watched->GetRect();
    const int grownX = now.right - now.left - m_startWidth;
    const int grownY = now.bottom - now.top - m_startHeight;
    for (const Follower& f : m_followers) {
        winsys::Window* control = m_watched->FindChild(f.id);
        if (!control)
            continue;
        winsys::Rect placed = f.start;
        PlaceAlong(f.horizontal, grownX, placed.left, placed.right);
        PlaceAlong(f.vertical, grownY, placed.top, placed.bottom);
        control->SetRect(placed);
        if (f.repaint == 1)
            control->Invalidate();
    }
}
