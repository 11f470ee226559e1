// The document's hooks for the editor and the scripting object: the point a
// script asks the user for (a nested loop over the window system's events
// while drawing mode 37 runs) and the windows following a change of the
// editor mode.
#include <algorithm>
#include <memory>
#include <vector>

#include "solidra/GeometryEditorUIManager.h"
#include "solidra/HistoryTreeView.h"
#include "solidra/ISolidra.h"
#include "solidra/SolidraDataManager.h"
#include "solidra/SolidraDoc.h"
#include "solidra/SolidraGUIManager.h"
#include "solidra/SolidraManager.h"
#include "solidra/SolidraViews.h"
#include "winsys/Events.h"
#include "winsys/SystemDialogs.h"
#include "winsys/Window.h"

namespace {
constexpr int kPickPositionMode = 37;
// The grid-plane commands XY, YZ, XZ and the movements 3D and In Plane.
constexpr UINT kModeGridPlaneCommands[] = {47076, 47078, 47077};
constexpr UINT kModeMove3DCommand = 47246;
constexpr UINT kModeMoveInPlaneCommand = 47251;
} // namespace

bool CSolidraDoc::GetUserPosition(CPos3D& position, const AString& prompt)
{
    CSolidraGUIManager* gui = GetGUIManager();
    // One pick at a time: a call that arrives from inside the loop is refused
    // and leaves the waiting pick alone.
    if (!gui || m_waitingForUserPosition || !m_pActiveView || !m_pActiveView->GetSafeHwnd())
        return false;
    if (!StartSelectionOperation(kPickPositionMode, true))
        return false;
    SetStatusText(prompt);
    m_waitingForUserPosition = true;
    const std::weak_ptr<int> alive = m_lifeToken;
    while (gui->IsInGUIOperation(false) && gui->GetDrawMode() == kPickPositionMode) {
        const bool pumped = PumpViewMessages();
        // The document, its editor and the GUI manager are gone with the design.
        if (alive.expired())
            return false;
        if (pumped)
            continue;
        // A window's host runs its own input (clicks reach the view directly)
        // until the pick ends or the design goes.
        winsys::IAnswerProvider* host = winsys::GetAnswerProvider();
        if (host && host->WaitForInput([&] {
                return alive.expired() || !gui->IsInGUIOperation(false) || gui->GetDrawMode() != kPickPositionMode;
            })) {
            if (alive.expired())
                return false;
            continue;
        }
        // Nobody is left to click: the pick ends the way Escape ends it.
        if (gui->GetDrawMode() == kPickPositionMode)
            EndGUIOperation(true, false);
        break;
    }
    m_waitingForUserPosition = false;
    if (!gui->IsUserPositionTaken())
        return false;
    position = gui->GetUserPosition();
    return true;
}

bool CSolidraDoc::PumpViewMessages()
{
    bool pumped = false;
    winsys::Event event;
    // Commands go through whatever window they are for (menus, the bar's keys).
    const std::weak_ptr<int> alive = m_lifeToken;
    if (winsys::EventQueue::Take(event, [](const winsys::Event& e) { return e.kind == winsys::EventKind::kCommand; })) {
        winsys::EventQueue::Dispatch(event);
        pumped = true;
        if (alive.expired())
            return true;
    }
    // The command may have closed the view or ended the pick.
    std::vector<HWND> windows;
    if (m_pActiveView && m_pActiveView->GetSafeHwnd())
        windows.push_back(m_pActiveView->GetSafeHwnd());
    if (m_coordinateBar)
        m_coordinateBar->CollectWindows(windows);
    if (!winsys::EventQueue::Take(event))
        return pumped;
    if (std::find(windows.begin(), windows.end(), event.target) != windows.end())
        winsys::EventQueue::Dispatch(event);
    return true;
}

bool CSolidraDoc::OnEditorUpdated()
{
    for (CView* view : GetViews()) {
        if (auto* view3D = dynamic_cast<CSolidraView*>(view))
            view3D->ReapplyViewDirection();
        else if (auto* tree = dynamic_cast<CHistoryTreeView*>(view))
            tree->ApplyGroupingSettings();
    }
    ISolidra* editor = GetSolidra();
    CSolidraManager* hub = editor ? editor->GetManager() : nullptr;
    const IGeometryEditorUIManager* mode = hub ? hub->GetCurrentEditorUIManager() : nullptr;
    if (!mode)
        return false;
    int plane = 0;
    if (mode->GetPrescribedGridPlane(plane) && plane >= 0 && plane < 3)
        OnCmdMsg(kModeGridPlaneCommands[plane], CN_COMMAND, nullptr, nullptr);
    const int kind = mode->GetEditorKind();
    if (kind == 0)
        OnCmdMsg(kModeMove3DCommand, CN_COMMAND, nullptr, nullptr);
    else if (kind == 1 || kind == 3)
        OnCmdMsg(kModeMoveInPlaneCommand, CN_COMMAND, nullptr, nullptr);
    if (hub->GetDataManager()->CountSelectedParts(false, false) > 0)
        ShowSelectionProperties();
    return mode->CompleteModeSetup(GetGUIManager());
}
