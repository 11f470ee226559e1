// The 3D view's selection commands: the selection grown along the bodies'
// topology (the data manager does the work and selects what it finds) and
// the next entity behind; and the reference point at the current position.
#include "mfc/CmdTarget.h"
#include "solidra/SolidraDataManager.h"
#include "solidra/SolidraGUIManager.h"
#include "solidra/SolidraManager.h"
#include "solidra/SolidraViews.h"

namespace {
// Both the command handler and its update handler switch on these ids, so a new command needs a
// case in each, or the fallback there must suit it.
constexpr UINT kTopologyConnectedVertices = 47269, kTopologyConnectedEdges = 47270,
               kTopologyConnectedFaces = 47271, kTopologyEdgeChain = 47272, kTopologyFaceChain = 47273,
               kTopologySheetEdges = 47274;
} // namespace

// One handler serves all six commands, told apart by id. The view is repainted after a known
// command whether or not the selection grew; an unknown id returns before the repaint.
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

// Enables each command by what it can start from: an edge chain needs a selected edge, a face
// chain a selected face, sheet edges a selected part.
void CSolidraView::OnUpdateSelectAlongTopology(CCmdUI* ui)
{
    CSolidraManager* hub = GetManager();
    const CSolidraDataManager* data = hub ? hub->GetDataManager() : nullptr;
    if (!data) {
        ui->Enable(FALSE);
        return;
    }
    const bool faces = !data->m_selectedFaces.empty(), edges = !data->m_selectedEdges.empty();
    const bool vertices = !data->m_selectedVertices.empty();
    switch (ui->m_nID) {
    case kTopologyEdgeChain: ui->Enable(edges); break;
    case kTopologyFaceChain: ui->Enable(faces); break;
    case kTopologySheetEdges: ui->Enable(!data->m_selectedParts.empty()); break;
    // The three connected-entity commands land here and accept a face, an edge or a vertex. With
    // just one vertex selected they are enabled while both chain commands stay grey.
    default: ui->Enable(faces || edges || vertices); break;
    }
}

// Repaints only when the GUI manager reports that it selected something. m_replaceSelection is
// handed on to it with the request.
void CSolidraView::OnSelectNextBehind()
{
    CSolidraManager* hub = GetManager();
    CSolidraGUIManager* gui = hub ? hub->GetGUIManager() : nullptr;
    if (gui && gui->SelectNextBehind(m_replaceSelection))
        Invalidate();
}

// Greyed when there is no hub or GUI manager, the same condition under which the command does
// nothing.
void CSolidraView::OnUpdateSelectNextBehind(CCmdUI* ui)
{
    CSolidraManager* hub = GetManager();
    CSolidraGUIManager* gui = hub ? hub->GetGUIManager() : nullptr;
    ui->Enable(gui && gui->CanSelectNextBehind());
}

// Needs an active view manager; without one the reference position stays as it was. The current
// position is read from the GUI manager and stored back there as the reference.
void CSolidraView::OnSetReferencePoint()
{
    CSolidraManager* hub = GetManager();
    CSolidraGUIManager* gui = hub ? hub->GetGUIManager() : nullptr;
    if (gui && gui->GetActiveViewManager())
        gui->SetReferencePosition(gui->GetCurrentPosition(), true);
}
