#include "solidra/DlgItemResizer.h"

#include <algorithm>

namespace {
int ShareOf(int delta, int percent)
{
    return int(double(delta) * percent / 100.0);
}
} // namespace

CDlgItemResizer::~CDlgItemResizer()
{
    Stop();
}

void CDlgItemResizer::Stop()
{
    for (winsys::Window* child : m_unplaced)
        if (winsys::Window::IsWindow(child))
            child->RemoveObserver(this);
    m_unplaced.clear();
    if (m_watched && winsys::Window::IsWindow(m_watched))
        m_watched->RemoveObserver(this);
    m_watched = nullptr;
    m_followers.clear();
    m_allChildren = false;
    m_controlsAtFirstSize = false;
}

void CDlgItemResizer::Watch(winsys::Window* window)
{
    Stop();
    if (!window)
        return;
    m_watched = window;
    m_watched->AddObserver(this);
    m_startWidth = window->GetRect().Width();
    m_startHeight = window->GetRect().Height();
}

void CDlgItemResizer::Watch(winsys::Window* window, int firstWidth, int firstHeight)
{
    Watch(window);
    if (!m_watched)
        return;
    m_startWidth = firstWidth;
    m_startHeight = firstHeight;
    m_controlsAtFirstSize = true;
}

bool CDlgItemResizer::Add(int id, Shares shares)
{
    return m_watched && Add(m_watched->FindChild(id), shares);
}

bool CDlgItemResizer::Add(winsys::Window* control, Shares shares)
{
    if (!m_watched || !control || Follows(control))
        return false;
    // The place it would have at the size the window was first watched at.
    const int grownX = m_controlsAtFirstSize ? 0 : m_watched->GetRect().Width() - m_startWidth;
    const int grownY = m_controlsAtFirstSize ? 0 : m_watched->GetRect().Height() - m_startHeight;
    const winsys::Rect r = control->GetRect();
    m_followers.push_back({control, shares,
                           {r.left - ShareOf(grownX, shares.left), r.top - ShareOf(grownY, shares.top),
                            r.right - ShareOf(grownX, shares.right), r.bottom - ShareOf(grownY, shares.bottom)}});
    return true;
}

bool CDlgItemResizer::Follows(const winsys::Window* control) const
{
    return std::any_of(m_followers.begin(), m_followers.end(),
                       [control](const Follower& f) { return f.control == control; });
}

void CDlgItemResizer::AddAllChildren(Shares shares)
{
    m_allChildren = true;
    m_childShares = shares;
    // The children there now are placed already.
    if (m_watched)
        for (winsys::Window* child : m_watched->GetChildren())
            Add(child, shares);
}

void CDlgItemResizer::TakeNewChildren()
{
    if (!m_watched || !m_allChildren)
        return;
    for (winsys::Window* child : m_watched->GetChildren()) {
        if (Follows(child) || std::find(m_unplaced.begin(), m_unplaced.end(), child) != m_unplaced.end())
            continue;
        // A child made now is placed just after: it follows from that place.
        m_unplaced.push_back(child);
        child->AddObserver(this);
    }
}

void CDlgItemResizer::PlaceNewChild(winsys::Window* child)
{
    m_unplaced.erase(std::find(m_unplaced.begin(), m_unplaced.end(), child));
    child->RemoveObserver(this);
    m_followers.push_back({child, m_childShares, child->GetRect()});
    Layout();
}

void CDlgItemResizer::Layout()
{
    if (!m_watched || m_laying)
        return;
    m_laying = true;
    const int grownX = m_watched->GetRect().Width() - m_startWidth;
    const int grownY = m_watched->GetRect().Height() - m_startHeight;
    for (const Follower& f : m_followers) {
        if (!winsys::Window::IsWindow(f.control))
            continue;
        const winsys::Rect& s = f.start;
        const int left = s.left + ShareOf(grownX, f.shares.left), top = s.top + ShareOf(grownY, f.shares.top);
        f.control->SetRect({left, top, std::max(left + 1, s.right + ShareOf(grownX, f.shares.right)),
                            std::max(top + 1, s.bottom + ShareOf(grownY, f.shares.bottom))});
    }
    m_laying = false;
    if (after)
        after();
}

void CDlgItemResizer::OnModelChanged(const winsys::ModelChange& change)
{
    const auto unplaced = std::find_if(m_unplaced.begin(), m_unplaced.end(),
                                       [&](const winsys::Window* w) { return change.model == w; });
    if (unplaced != m_unplaced.end()) {
        if (change.kind == winsys::ModelChangeKind::kDestroyed)
            m_unplaced.erase(unplaced);
        else if (change.kind == winsys::ModelChangeKind::kRect)
            PlaceNewChild(*unplaced);
        return;
    }
    if (change.model != m_watched)
        return;
    switch (change.kind) {
    case winsys::ModelChangeKind::kDestroyed:
        m_watched = nullptr;
        m_followers.clear();
        break;
    case winsys::ModelChangeKind::kRect:
        Layout();
        break;
    case winsys::ModelChangeKind::kChildren:
        // Children that went are dropped; new ones follow when all do.
        m_followers.erase(std::remove_if(m_followers.begin(), m_followers.end(),
                                         [this](const Follower& f) {
                                             const auto& children = m_watched->GetChildren();
                                             return std::find(children.begin(), children.end(), f.control) ==
                                                    children.end();
                                         }),
                          m_followers.end());
        TakeNewChildren();
        break;
    default:
        break;
    }
}
