#pragma once
// The pages of the "Model Analysis" window (ModelAnalysisDlg.h). Each shows
// what the design's object-analysis manager keeps, read afresh every time
// the page comes to the front or the window is asked to refresh it; the
// pages keep no results of their own. Every selection a page makes in the
// model is followed by the window's auto zoom.
//   - "Objects": every top-level part with its analysis status; picking one
//     selects it in the model and lists its findings (detected features,
//     bad bodies, faces, edges and vertices that still exist), or its log
//     with "Display Object Healing Log". Picking a finding selects its
//     entities; "Delete" removes the selected bad face or edge, or
//     defeatures the selected feature, each one undoable command. The list
//     beside "Perform" heals, analyses, analyses the surface mesh or the
//     misalignment of the selected parts.
//   - "Objects Misalignment": the face groups the misalignment analysis
//     found, one row per group whose faces all still exist; "Align Faces"
//     aligns each selected group onto its largest face (one command);
//     "Clear All Analysis Data"; with "Display Log For Object Set", the
//     analysed sets and the log of the chosen one.
//   - "Surface Mesh (Single/Pairs)": each analysed part (or pair) with
//     "Mesh success." or "Mesh Failure.", its errors by kind, or its log;
//     picking an error selects the faces and edges it names.
//   - "Last Simulation Mesh": its errors, or why its log could not be read.
#include <initializer_list>
#include <utility>
#include <vector>

#include "mfc/PropertySheet.h"
#include "solidra/DlgItemResizer.h"

class CEntityIDList;
class CGeometryManagerInstance;
class CHealingDialog;
class CSolidraManager;

// A page of the window: the design's hub and the window it lies in.
class CAnalysisResultPage : public CPropertyPage {
public:
    explicit CAnalysisResultPage(UINT templateID) : CPropertyPage(templateID) {}
    void SetOwner(CSolidraManager* hub, CHealingDialog* dialog)
    {
        m_hub = hub;
        m_dialog = dialog;
    }

protected:
    // The window's auto zoom after a selection the page made.
    void ApplyAutoZoom();
    // The controls follow the page's size by the shares of its growth, and
    // the page's grids take their font (at initialisation).
    void FollowPageSize(std::initializer_list<std::pair<int, CDlgItemResizer::Shares>> controls);

    CSolidraManager* m_hub = nullptr;
    CHealingDialog* m_dialog = nullptr;
    CDlgItemResizer m_resizer;
};

class CGeometryAnalysisPage : public CAnalysisResultPage {
public:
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

    CGeometryAnalysisPage();

    int GetObjectStatus(int partID) const;
    static const wchar_t* StatusText(int status);
    // The statuses of the object rows again, then their findings.
    void RefreshObjectStatus();
    // The object row of the part the model selected last, and its findings;
    // then the finding of the face, edge or vertex it selected last. The
    // model's selection stays as it is; the page's own selections in the
    // model are not followed (they are where the page already is).
    void SyncWithModelSelection();

    // The part IDs of the object rows, in row order.
    std::vector<int> GetObjectRows() const;
    struct Finding {
        enum Kind { kFeature, kBody, kFace, kEdge, kVertex };
        Kind kind;
        int featureKind = -1; // 0 hole, 1 chamfer, 2 blend
        int entityID = -1;
        int partID = -1;
        std::vector<int> faces;
    };
    const std::vector<Finding>& GetFindingRows() const { return m_findings; }

    BOOL OnSetActive() override;

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(UINT id, int code) override;

private:
    void OnObjectListClick();
    BOOL DestroyWindow() override;
    // The widths of the grids whose columns the user sized, into the registry.
    void StoreColumnWidths();
    // The findings of the chosen object rows; false without one.
    bool ShowFindingsOfChosenObject();
    // The entities of a finding row; true when "Delete" can remove it.
    bool FindingEntities(const Finding& finding, CEntityIDList& list) const;
    // Selects the list in the model (through the design, so that its trees
    // follow), then the window's auto zoom.
    void SelectInModel(const CEntityIDList& list);
    void ListFindingsOfObject(int partID);
    void OnFindingClick();
    void UpdateLog();
    void RunAction(int action);
    void OnDeleteFindings();
    int SelectedRow(int control);
    std::vector<int> SelectedObjectIDs();
    std::vector<const Finding*> SelectedFindings();
    void AddFindingRow(const Finding& finding, const AString& type, const AString& entity, const AString& detail);

    // Findings in the order they were listed; each row keeps its index.
    std::vector<Finding> m_findings;
    // Columns fitted to their texts until stored or user widths apply.
    bool m_objectIdealWidths = true;
    bool m_resultIdealWidths = true;
    // While the page selects in the model.
    bool m_selectingInModel = false;
};

class CContactAnalysisPage : public CAnalysisResultPage {
public:
    CContactAnalysisPage();
    // The face groups (or the analysed sets) read again.
    void Refresh();
    struct ContactRow {
        std::vector<int> faces;
    };
    const std::vector<ContactRow>& GetContactRows() const { return m_contacts; }

    BOOL OnSetActive() override;

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(UINT id, int code) override;

private:
    void OnLogCheck();
    void ShowSetLog();
    void OnAlignFaces();
    std::vector<const ContactRow*> SelectedContacts();
    // Appends the group's found faces but its largest to `snapped`; the largest.
    static int AlignGroup(CGeometryManagerInstance& main, const std::vector<int>& faces, std::vector<int>& snapped);

    std::vector<ContactRow> m_contacts;
};

class CMeshAnalysisPage : public CAnalysisResultPage {
public:
    CMeshAnalysisPage();
    void Refresh();
    // The part IDs of the rows, in row order.
    const std::vector<std::vector<int>>& GetMeshRows() const { return m_meshSets; }

    BOOL OnSetActive() override;

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(UINT id, int code) override;

private:
    void OnObjectSelection();
    void SelectErrorEntities();

    std::vector<std::vector<int>> m_meshSets;
};

class CLastMeshAnalysisPage : public CAnalysisResultPage {
public:
    CLastMeshAnalysisPage();
    void Refresh();

    BOOL OnSetActive() override;

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(UINT id, int code) override;
};
