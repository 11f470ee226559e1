#pragma once
// CDlgItemResizer: keeps the controls of a window placed as the window
// changes size. Each control registered moves each of its edges by a share
// of the window's growth, in percent: (0, 0, 100, 100) stretches it with
// the window, (0, 100, 0, 100) moves it down with the bottom edge, (40,
// 100, 40, 100) moves it down and 40 % of the widening to the right, (1,
// 0, 40, 100) lets it take the left part of the widening and stretch down.
// Places are taken relative to where the control was and how big the
// window was when it was registered. Children of the watched window can
// also follow all alike, those made later (a property sheet's pages)
// included. After each layout the `after` callback runs (grids fit their
// columns there).
#include <functional>
#include <vector>

#include "winsys/Model.h"
#include "winsys/Window.h"

class CDlgItemResizer : private winsys::IModelObserver {
public:
    struct Shares {
        int left = 0, top = 0, right = 100, bottom = 100;
    };
    CDlgItemResizer() = default;
    ~CDlgItemResizer() override;
    CDlgItemResizer(const CDlgItemResizer&) = delete;
    CDlgItemResizer& operator=(const CDlgItemResizer&) = delete;

    // Starts over on the window (null: stops). Controls added then are
    // where they are for the window's size now; with a first size given
    // (a page made larger than its template), where they are for that size.
    void Watch(winsys::Window* window);
    void Watch(winsys::Window* window, int firstWidth, int firstHeight);
    // False for an id the window has no child of.
    bool Add(int id, Shares shares);
    bool Add(winsys::Window* control, Shares shares);
    // Every child of the window, now and later, follows by the shares.
    void AddAllChildren(Shares shares);
    void Layout();
    std::function<void()> after;

private:
    struct Follower {
        winsys::Window* control;
        Shares shares;
        winsys::Rect start;
    };
    void OnModelChanged(const winsys::ModelChange& change) override;
    void Stop();
    bool Follows(const winsys::Window* control) const;
    void TakeNewChildren();
    void PlaceNewChild(winsys::Window* child);

    winsys::Window* m_watched = nullptr;
    int m_startWidth = 0;
    int m_startHeight = 0;
    std::vector<Follower> m_followers;
    // Children made since, until they are placed (their first size is the window's first).
    std::vector<winsys::Window*> m_unplaced;
    bool m_allChildren = false;
    bool m_controlsAtFirstSize = false;
    Shares m_childShares;
    bool m_laying = false;
};
