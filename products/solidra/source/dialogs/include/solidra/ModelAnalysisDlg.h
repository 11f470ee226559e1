#pragma once
// CHealingDialog: the modeless "Model Analysis" window of a design, its
// result pages (ModelAnalysisPages.h) on a property sheet: "Objects",
// "Objects Misalignment", "Surface Mesh (Single/Pairs)" and, when the
// design has one, "Last Simulation Mesh". With "Auto zoom to selection"
// set, every selection a page makes fits the design's active view to it.
// The document keeps at most one; closing destroys the window, and the
// next show makes a new one at the placement kept in the registry
// ("ModelAnalysisDlg" under the module's key).
#include "mfc/Dialog.h"
#include "mfc/PropertySheet.h"
#include "solidra/ModelAnalysisPages.h"

class CSolidraManager;
class ISolidraDoc;

class CHealingDialog : public CDialog {
public:
    // Page types of the document's commands.
    enum PageType { kGeometryPage = 1, kContactPage = 2, kSurfaceMeshPage = 3, kLastMeshPage = 4 };

    CHealingDialog(CSolidraManager* hub, ISolidraDoc* document);
    ~CHealingDialog() override;

    // Makes the window (hidden) with the page of the type in front.
    BOOL CreateWithPage(int type);
    ISolidraDoc* GetDocument() const { return m_document; }
    bool HasLastMeshPage() const { return m_hasLastMeshPage; }
    // The page in front (the sheet's index: 0 objects, 1 misalignment, 2
    // surface mesh, 3 last simulation mesh) read again.
    void RefreshActivePage();
    // The objects page follows the model's selection while it is in front.
    void OnModelSelectionChanged();
    // With "Auto zoom to selection" set, the active view fits the selection.
    void ApplyAutoZoom();
    bool IsAutoZoomOn() const { return m_autoZoom; }

    CPropertySheet& GetSheet() { return m_sheet; }
    CGeometryAnalysisPage& GetGeometryPage() { return m_geometryPage; }
    CContactAnalysisPage& GetContactPage() { return m_contactPage; }
    CMeshAnalysisPage& GetMeshPage() { return m_meshPage; }

    BOOL DestroyWindow() override;

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(UINT id, int code) override;
    void OnCancel() override;

private:
    CSolidraManager* m_hub;
    ISolidraDoc* m_document;
    bool m_autoZoom = false;
    bool m_hasLastMeshPage = false;
    CGeometryAnalysisPage m_geometryPage;
    CContactAnalysisPage m_contactPage;
    CMeshAnalysisPage m_meshPage;
    CLastMeshAnalysisPage m_lastMeshPage;
    CPropertySheet m_sheet;
    CDlgItemResizer m_windowResizer;
    CDlgItemResizer m_sheetResizer;
};

// The document's show request: a dialog object whose window is gone is
// deleted; without one a new one opens on the page of the type; an existing
// one re-reads the page in front when asked to. The window is then shown.
void ShowModelAnalysisWindow(CHealingDialog*& dialog, CSolidraManager* hub, ISolidraDoc* document, int type,
                             bool reload);
