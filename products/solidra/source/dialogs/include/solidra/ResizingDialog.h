#pragma once
// CResizingDialog: a dialog whose controls follow its size. A control
// registered with AddResizingControl keeps its place by three kinds: how it
// follows the width and how it follows the height (0 it stays, 1 its far
// edge follows so that it stretches, 2 it moves with the far edge, 3 it
// stays centred) and whether it repaints after it moved (1 repaints). The
// controls are placed again at every change of the window's size, from
// MoveWindow or from the window system, relative to where they were and
// how big the dialog was when they were registered.
#include <vector>

#include "mfc/Dialog.h"
#include "winsys/Model.h"

class CResizingDialog : public CDialog, private winsys::IModelObserver {
public:
    static constexpr int kStay = 0;
    static constexpr int kStretch = 1;
    static constexpr int kMove = 2;
    static constexpr int kCentre = 3;

    explicit CResizingDialog(UINT templateID, CWnd* parent = nullptr) : CDialog(templateID, parent) {}
    ~CResizingDialog() override;
    CResizingDialog(const CResizingDialog&) = delete;
    CResizingDialog& operator=(const CResizingDialog&) = delete;

    // False, with nothing registered, before the window exists or for an id
    // the dialog has no control of.
    bool AddResizingControl(int id, int horizontal, int vertical, int repaint);
    BOOL DestroyWindow() override;

private:
    struct Follower {
        int id;
        int horizontal;
        int vertical;
        int repaint;
        winsys::Rect start;
    };
    void OnModelChanged(const winsys::ModelChange& change) override;
    void Follow();
    void StopWatching();

    std::vector<Follower> m_followers;
    winsys::Window* m_watched = nullptr;
    int m_startWidth = 0;
    int m_startHeight = 0;
};
