// The 3D view's selection commands: the selection grown along the bodies'
// topology (the data manager does the work and selects what it finds), the
// next entity behind and the faces on the selected planes; the reference
// point at the current position; clip planes at the selection.
#include <vector>

#include "brixel/IFace.h"
#include "geometrycore/GeometryManager.h"
#include "mfc/CmdTarget.h"
#include "solidra/ISolidraDoc.h"
#include "solidra/SolidraClipPlaneManager.h"
#include "solidra/SolidraDataManager.h"
#include "solidra/SolidraGUIManager.h"
#include "solidra/SolidraManager.h"
#include "solidra/SolidraViewManager.h"
#include "solidra/SolidraViews.h"

namespace {
// These ids must stay within 47269 to 47274, the range the view's message map sends to the two
// topology handlers.
constexpr UINT kTopologyConnectedVertices = 47269, kTopologyConnectedEdges = 47270,
               kTopologyConnectedFaces = 47271, kTopologyEdgeChain = 47272, kTopologyFaceChain = 47273,
               kTopologySheetEdges = 47274;
} // namespace

// One handler serves the whole range and picks the work by id. An id that is not listed returns
// before the redraw, so nothing happens for it.
void CSolidraView::OnSelectAlongTopology(UINT id)
{
    CSolidraManager* hub = GetManager();
    CSolidraDataManager* data = hub ? hub->GetDataManager() : nullptr;
    if (!data)
        return;
    switch (id) {
    case kTopologyConnectedVertices: data->SelectConnectedVertices(); break;
    case kTopologyConnectedEdges: data->SelectConnectedEdges(); break;
    case kTopologyConnectedFaces: data->SelectConnectedFaces(); break;
    case kTopologyEdgeChain: data->SelectEdgeChain(); break;
    case kTopologyFaceChain: data->SelectFaceChain(); break;
    case kTopologySheetEdges: data->SelectSheetEdges(); break;
    default: return;
    }
    Invalidate();
}

// Without a data manager the item is greyed. Otherwise a chain command needs its own kind of
// entity, the sheet edges need a selected part, and the three connected commands accept a face, an
// edge or a vertex.
void CSolidraView::OnUpdateSelectAlongTopology(CCmdUI* ui)
{
    CSolidraManager* hub = GetManager();
    const CSolidraDataManager* data = hub ? hub->GetDataManager() : nullptr;
    if (!data) {
        ui->Enable(FALSE);
        return;
    }
    const bool faces = !data->m_SelectedFaces.empty(), edges = !data->m_SelectedEdges.empty();
    const bool vertices = !data->m_SelectedVertices.empty();
    switch (ui->m_nID) {
    case kTopologyEdgeChain: ui->Enable(edges); break;
    case kTopologyFaceChain: ui->Enable(faces); break;
    case kTopologySheetEdges: ui->Enable(!data->m_SelectedParts.empty()); break;
    default: ui->Enable(faces || edges || vertices); break;
    }
}

void CSolidraView::OnSelectNextBehind()
{
    CSolidraManager* hub = GetManager();
    CSolidraGUIManager* gui = hub ? hub->GetGUIManager() : nullptr;
    // Passes on whether the last click replaced the selection or, with Control held, added to it,
    // so stepping behind goes on in the same manner.
    if (gui && gui->SelectNextBehind(m_replaceSelection))
        Invalidate();
}

void CSolidraView::OnUpdateSelectNextBehind(CCmdUI* ui)
{
    CSolidraManager* hub = GetManager();
    CSolidraGUIManager* gui = hub ? hub->GetGUIManager() : nullptr;
    // The same GUI manager that does the step decides whether the command is offered; without one
    // the item is greyed.
    ui->Enable(gui && gui->CanSelectNextBehind());
}

void CSolidraView::OnSetReferencePoint()
{
    CSolidraManager* hub = GetManager();
    CSolidraGUIManager* gui = hub ? hub->GetGUIManager() : nullptr;
    // The current position is taken over just when some view manager is active, since without an
    // active view there is no place the position could refer to.
    if (gui && gui->GetActiveViewManager())
        gui->SetReferencePosition(gui->GetCurrentPosition(), true);
}

void CSolidraView::OnSelectFacesOnPlane()
{
    CSolidraManager* hub = GetManager();
    CSolidraDataManager* data = hub ? hub->GetDataManager() : nullptr;
    CSolidraGUIManager* gui = hub ? hub->GetGUIManager() : nullptr;
    // The selection comes first and decides the rest: if it returns false, selection type, drag
    // mode and status text stay as they were.
    if (!data || !gui || !data->SelectFacesOnPlanes(GetDesignInstance()))
        return;
    constexpr unsigned short kFaceSelection = 2;
    constexpr int kDrawingDragMode = 41000;
    // The GUI manager and the document each keep the selection type. Both are set to faces here,
    // so that what the document shows agrees with what the next click selects.
    gui->SetSelectionType(kFaceSelection);
    if (ISolidraDoc* doc = GetSolidraDoc()) {
        doc->ShowSelectionType(kFaceSelection);
        doc->SetDragMode(kDrawingDragMode);
        doc->SetSelectionStatusText();
        doc->RefreshViews();
    }
    Invalidate();
}

void CSolidraView::OnUpdateSelectFacesOnPlane(CCmdUI* ui)
{
    CSolidraManager* hub = GetManager();
    const CSolidraDataManager* data = hub ? hub->GetDataManager() : nullptr;
    // Asks just for a selected plane and does not search for faces on it, which would be costly on
    // each menu update. The command may therefore be enabled and still select nothing.
    ui->Enable(data && !data->GetSelectedPlanes().empty());
}

namespace {
constexpr int kMostClipPlanes = 6;
} // namespace

void CSolidraView::OnAddClipPlane()
{
    CSolidraManager* hub = GetManager();
    CSolidraViewManager* manager = GetViewManager();
    CSolidraClipPlaneManager* clips = manager ? manager->GetClipPlaneManager() : nullptr;
    std::vector<CClipPlane3DDefinition*> definitions;
    // The order matters: the count and the selection are tested before AddClipPlaneAtSelection,
    // the one call here that changes the model of planes. With five planes a sixth may be added;
    // with six the command ends. The vector is filled only because the count comes with it.
    if (!hub || !clips || clips->GetAllDefinitions(definitions) >= kMostClipPlanes || !clips->SelectionGivesClipPlanes() ||
        clips->AddClipPlaneAtSelection() == 0)
        return;
    // The trees and the dialog are brought up to date after the plane exists, so that they can
    // list it; a result of 0 has already returned above.
    if (ISolidraDoc* doc = GetSolidraDoc()) {
        doc->UpdateHistoryTrees(nullptr, 0);
        doc->RefreshClipPlaneDialog();
        doc->ShowClipPlaneDialog();
    }
    Invalidate();
}

void CSolidraView::OnUpdateAddClipPlane(CCmdUI* ui)
{
    CSolidraManager* hub = GetManager();
    CSolidraViewManager* manager = GetViewManager();
    CSolidraClipPlaneManager* clips = manager ? manager->GetClipPlaneManager() : nullptr;
    std::vector<CClipPlane3DDefinition*> definitions;
    // Repeats the tests of OnAddClipPlane without adding anything. A change to the limit or the
    // conditions must be made in both, or the menu and the command would disagree.
    ui->Enable(hub && clips && clips->GetAllDefinitions(definitions) < kMostClipPlanes && clips->SelectionGivesClipPlanes());
}
