#pragma once
// CHealingDialog: the modeless "Model Analysis" window of a design. It
// shows what the design's object-analysis manager keeps, read afresh on
// every refresh:
//   - objects: every top-level part with its analysis status; picking one
//     selects it in the model and lists its findings (detected features,
//     bad bodies, faces, edges and vertices that still exist), or its
//     analysis log with "Display Object Healing Log";
//   - findings: picking one selects its entities in the model; "Delete"
//     removes the selected bad face or edge, or defeatures the selected
//     feature, each one undoable command;
//   - actions (the list beside "Perform"): heal, analyse, analyse the
//     surface mesh or the misalignment of the selected parts;
//   - contacts: the face groups the misalignment analysis found, one row
//     per group whose faces all still exist; "Align Faces" aligns the
//     selected group onto its largest face; "Clear All Analysis Data";
//   - surface mesh: each analysed part (or pair) with "Mesh success." or
//     "Mesh Failure.", its errors by kind, or its log; picking an error
//     selects the faces and edges it names;
//   - the last simulation mesh: its errors, or why its log could not be read.
// The document keeps at most one; closing destroys the window, and the
// next show makes a new one at the placement kept in the registry
// ("ModelAnalysisDlg" under the module's key).
#include <vector>

#include "mfc/Dialog.h"

class CSolidraDoc;
class CSolidraManager;

class CHealingDialog : public CDialog {
public:
    // Page types of the document's commands.
    enum PageType { kGeometryPage = 1, kContactPage = 2, kSurfaceMeshPage = 3, kLastMeshPage = 4 };
    // Object status codes.
    enum ObjectStatus {
        kNotAnalysed = 0,
        kNullBody = 1,
        kGood = 4,
        kInvalidEntities = 6,
        kSmallEntities = 7,
        kFeatures = 8,
        kMultipleTypes = 9
    };
    // Positions of the action list.
    enum Action { kHealObjects = 0, kAnalyzeObjects = 1, kAnalyzeSurfaceMesh = 2, kAnalyzeMisalignment = 3 };

    CHealingDialog(CSolidraManager* hub, CSolidraDoc* document);
    ~CHealingDialog() override;

    // Makes the window (hidden) with the page of the type in front.
    BOOL CreateWithPage(int type);
    CSolidraDoc* GetDocument() const { return m_document; }
    int GetActivePage() const { return m_activePage; }
    bool HasLastMeshPage() const { return m_hasLastMeshPage; }
    void RefreshActivePage();
    void OnModelSelectionChanged();

    int GetObjectStatus(int partID) const;
    static const wchar_t* StatusText(int status);
    // 1 face, 2 edge, 3 vertex, 0 a part's body, 4 nothing of the model.
    int ClassifyEntity(int id) const;

    // The part IDs of the object rows, in row order.
    const std::vector<int>& GetObjectRows() const { return m_objectIDs; }
    struct Finding {
        enum Kind { kFeature, kBody, kFace, kEdge, kVertex };
        Kind kind;
        int featureKind = -1; // 0 hole, 1 chamfer, 2 blend
        int entityID = -1;
        int partID = -1;
        std::vector<int> faces;
    };
    const std::vector<Finding>& GetFindingRows() const { return m_findings; }
    struct ContactRow {
        std::vector<int> faces;
    };
    const std::vector<ContactRow>& GetContactRows() const { return m_contacts; }
    // The part IDs of the surface-mesh rows, in row order.
    const std::vector<std::vector<int>>& GetMeshRows() const { return m_meshSets; }

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(UINT id, int code) override;
    void OnCancel() override;
    BOOL DestroyWindow() override;

private:
    void RefreshObjectStatus();
    void OnObjectListClick();
    void ListFindingsOfObject(int partID);
    void OnFindingClick();
    void UpdateLog();
    void RunAction(int action);
    void OnDeleteFindings();
    void RefreshContacts();
    void OnAlignFaces();
    void RefreshMeshResults();
    void OnMeshObjectSelection();
    void OnMeshErrorSelection();
    void RefreshLastMesh();
    // The log edit in the list's place while the check box is set; whether it is.
    bool ShowLogInstead(int check, int log, int list);
    std::vector<int> SelectedPartIDs() const;
    int SelectedRow(int control);

    CSolidraManager* m_hub;
    [[maybe_unused]] CSolidraDoc* m_document;
    int m_activePage = kGeometryPage;
    bool m_hasLastMeshPage = false;
    std::vector<int> m_objectIDs;
    std::vector<Finding> m_findings;
    std::vector<ContactRow> m_contacts;
    std::vector<std::vector<int>> m_meshSets;
};

// The document's show request: a dialog object whose window is gone is
// deleted; without one a new one opens on the page of the type; an existing
// one re-reads the results when asked to. The window is then shown.
void ShowModelAnalysisWindow(CHealingDialog*& dialog, CSolidraManager* hub, CSolidraDoc* document, int type,
                             bool reload);
