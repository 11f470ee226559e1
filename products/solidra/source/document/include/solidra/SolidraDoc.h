#pragma once
// CSolidraDoc: the document of a design's windows. It holds no model data
// (the model is in the geometry core behind the editor's hub); it is the
// switchboard of the design's user interface: the commands of its windows
// reach it, it keeps the selection feedback in the status bar and the
// history trees, the windows of the design (dialog manager, coordinate bar,
// measure, analysis, faceting and clip-plane windows), the property editor
// and the default material of new objects, and it runs the modal dialogs
// that commands open (inside the module's resource state). The document
// template makes it when the editor is constructed; the editor deletes it.
#include <functional>
#include <memory>
#include <vector>

#include "halvane/Geometry3D.h"
#include "lumenta/Editor3D.h"
#include "solidra/DocumentCompanions.h"
#include "solidra/DocumentInteraction.h"
#include "solidra/DocumentWindows.h"
#include "solidra/GeometryOperationInDialogMode.h"
#include "solidra/ISolidraDoc.h"
#include "ventari/PropList.h"

class CEntityIDList;
class CHistoryTreeView;
class CSolidraGUIManager;
class CustomGeometryOperationDefinition;
class MUndoableObject;
class TarvexCommand;
struct CSolidraDocCommands;
namespace winsys {
class Window;
}

class CSolidraDoc : public CEditor3DDoc, public ISolidraDoc, public IPropOwner {
    DECLARE_DYNCREATE(CSolidraDoc)
    friend struct CSolidraDocCommands;

public:
    CSolidraDoc();
    ~CSolidraDoc() override;

    // ---- accessors ----
    ISolidra* GetSolidra() const override;
    CSolidraGUIManager* GetGUIManager() const override;
    void RefreshViews() override;
    void RedrawAllViews() override;
    void FitAllViews();
    void UpdateViewContexts();
    void SetActiveView(CWnd* view) override;
    CWnd* GetActiveView() const override { return m_pActiveView; }
    void SetActiveHistoryTree(CHistoryTreeView* tree) override { m_pActiveHistoryTree = tree; }
    CHistoryTreeView* GetActiveHistoryTree() const override { return m_pActiveHistoryTree; }
    void UpdateFromUndoableObjects(const std::vector<const MUndoableObject*>& objects, int ignored, int fitInfo);
    bool SelectPartsUsingVariables(const std::vector<AString>& variables) override;
    // The design's variables (project variables are those whose name starts
    // with "$"), replacing the list; its size.
    int GetDesignVariables(std::vector<AString>& names) const override;
    // Appends the variables the desktop's properties refer to; the list's size.
    int GetPropertyVariables(std::vector<AString>& names) const override;
    // Select by Area Filter and Select by Variable (their modal dialogs).
    void OnSelectByAreaFilter();
    void OnSelectByVariable();

    // ---- history-tree fan-out ----
    void UpdateHistoryTrees(TarvexCommand* command, int flag) override;
    void SelectFromList(const CEntityIDList& list, bool includeWithoutBody);
    void AddToSelectionFromList(const CEntityIDList& list, bool flag);
    void SelectTreeItemsOfParts(const std::vector<int>& partIDs, bool deselectOthers);
    void ShowWorkingCoordinateSystem(int csID);
    void SelectParts(const CEntityIDList& list);
    void SelectEntities(const CEntityIDList& list, int mode, int existingOnly, bool add);
    // The trees show the design's selection as it stands; with "select last
    // command" each selected part's current operation is selected too.
    void ShowDesignSelectionInTrees();
    void SetPartsVisibility(const std::vector<int>& partIDs, bool visible);

    // ---- the transparency preview of the selection ----
    void PreviewSelectionTransparency(double value) override;
    void ClearTransparencyPreview() override;
    // The preview shown (negative: none).
    double GetTransparencyPreview() const { return m_transparencyPreview; }

    // ---- messages of the document's commands ----
    // Posts a catalog-7 message for the design and shows it in a warning box
    // (or one of `style`); the button the user pressed, 0 without a desktop.
    int ReportMessage(int messageID, int contextCode, int severity, const std::vector<AString>& arguments,
                      UINT style = MB_OK | MB_ICONWARNING);

    // ---- interactive state and commands ----
    // The design's interactive state as the commands see it (made on first use over the hub).
    IDocumentInteraction* GetInteraction() override;
    void SetInteraction(std::unique_ptr<IDocumentInteraction> interaction) { m_interaction = std::move(interaction); }
    // The selection behaviour of the document's views (41000 after every change of it).
    int GetDragMode() const override { return m_dragMode; }
    void SetDragMode(int mode) override { m_dragMode = mode; }
    // The status-bar text of the current selection.
    static AString FormatSelectionStatus(int parts, int faces, int edges, int vertices);
    void SetSelectionStatusText() override;
    // Every command id of the document's command map.
    static std::vector<UINT> GetMappedCommands();
    // The toolbar combo of a command id (null without one).
    winsys::Window* FindToolbarCombo(int commandID) const;
    // Empties the model-type combo and fills it with "Model" and "Non Model".
    void FillModelTypeCombo();
    // Empties the selection-mode combo, fills it with the types ("Object",
    // "Face", "Edge", "Vertex", "Multi") and selects the current one.
    void FillSelectionTypeCombo();
    // The toolbar combos filled from the design's state (the view runs it
    // when its window becomes active).
    void RefreshToolbarCombos() override;
    // Fits the selection in the active view (or in every view).
    void FitSelection(bool allViews) override;

    // ---- companion windows ----
    using CoordinateBarFactory = std::function<std::unique_ptr<IDocumentCoordinateBar>(ISolidra*)>;
    void SetCoordinateBarFactory(CoordinateBarFactory factory) { m_coordinateBarFactory = std::move(factory); }
    bool HasCoordinateBarFactory() const { return bool(m_coordinateBarFactory); }
    IDocumentCoordinateBar* GetCoordinateBar() const override { return m_coordinateBar.get(); }
    bool HasFocusedCoordinateField() const { return m_coordinateBar && m_coordinateBar->HasFocusedField(); }
    void OnCoordinateBarKey(UINT id);
    void OnCoordinateBarCombo(UINT id);
    void SetMeasureWindow(std::unique_ptr<IDocumentMeasureWindow> window) { m_measureWindow = std::move(window); }
    IDocumentMeasureWindow* GetMeasureWindow() const { return m_measureWindow.get(); }
    // Creates the measure window or shows it when hidden; whether anything was created or shown.
    bool EnsureMeasureWindow();
    bool IsMeasureWindowVisible() const { return m_measureWindow && m_measureWindow->IsVisible(); }
    void ToggleMeasureWindow();
    // "&Region": edits the region in the property dialog when there is one, else creates it.
    void OnRegion();
    // "&Custom Geometry Operation": the operation chosen by name from the
    // factory's table is started; Cancel starts nothing.
    void OnCustomGeometryOperation();
    // Ends a running operation and starts the custom operation of the
    // definition (drawing mode 40); the definition must outlive the mode.
    void StartCustomGeometryOperation(const CustomGeometryOperationDefinition* definition, bool coordinateBar);
    // A command of the plug-in primitives' range: the factory's primitive of
    // the id is inserted; an id the factory does not know says so and does nothing.
    void OnUserDefinedPartCommand(UINT id);
    // Makes the part of the plug-in primitive (library kind, name in the
    // library) as one command: with the plug-in's own values when it gives
    // them, else with those of its dialog (Cancel makes nothing); then the
    // primitive is offered on the user-defined-primitive toolbar. Whether a part was made.
    bool InsertUserDefinedPart(int libraryKind, const AString& dllName);
    // The working coordinate system, as an undoable "SetWCS" command or set
    // directly; refused while a GUI operation runs. The history trees follow.
    bool SetWorkingCoordinateSystem(int csID, bool asCommand);
    // "&Edit..." (coordinate system): the chosen system's own reference
    // system becomes the working one, and a relative or face system starts
    // its edit mode (a face system's face selected first). Enabled with at
    // least two systems while idle or measuring.
    void OnEditCoordinateSystem();
    bool CanEditCoordinateSystem();
    // "&Set Working CS...": the chosen system becomes the working one.
    void OnSetWorkingCoordinateSystem();
    // "&Reassign...": the chosen entity lists take the selected parts with a
    // body (an object list) or the selected faces (a face list).
    void OnReassignEntityLists();
    // F3 and F4: the preference "PointEntryMode" on (off). While an
    // operation runs it restarts; point entry hides the dialog-mode dialog,
    // dialog entry hides the mode's command dialog, shows the dialog-mode
    // dialog on its first page again and gives its record to the views.
    void SwitchToPointEntry();
    void SwitchToDialogEntry();
    // The type of a file to import: 96 or 97 (part files, recognised by
    // their extension or by an inner one, "x.prt.3"), else 11.
    static int ImportFileTypeOf(const AString& path);
    // The hub's import of the files; the number of file names.
    int ImportFile(const std::vector<AString>& files, int fileType, int healOption, const AString& options,
                   bool checkModel, double maxStitchTolerance, bool importFreeSurfaces);
    // The modal dialogs of the document's commands: its own unless another
    // set is given (null: none).
    void SetDialogs(IDocumentDialogs* dialogs) { m_dialogs = dialogs; }
    IDocumentDialogs* GetDialogs() const { return m_dialogs; }
    void OnUnits();
    void HideCommandDialogs() override;
    bool AskGridSetting(CGridSetting& setting) override;
    bool AskExportVersion(int fileType, const std::vector<std::pair<int, int>>& offered, int& major,
                          int& minor) override;
    void OnSnapModeDialog();
    void OnMultiSelectModeDialog();
    // The host's property window and dialog (null: none).
    void SetPropertyWindows(IDocumentPropertyWindow* window, IDocumentPropertyWindow* dialog)
    {
        m_propertyWindow = window;
        m_propertyDialog = dialog;
    }
    IDocumentPropertyWindow* GetPropertyWindow() const { return m_propertyWindow; }
    IDocumentPropertyWindow* GetPropertyDialog() const { return m_propertyDialog; }
    // The property servers of the selection, by tab kind in the order of the tabs (19 to 25).
    std::vector<std::vector<IPropServer*>> CollectSelectionPropertyServers() const;

    // ---- framework overrides ----
    BOOL OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo) override;
    BOOL IsModified() override { return m_bModified; }
    void SetModifiedFlag(BOOL modified = TRUE) override { m_bModified = modified != 0; }
    BOOL OnNewDocument() override { return CEditor3DDoc::OnNewDocument() ? TRUE : FALSE; }
    void Serialize(CArchive&) override {}
    HACCEL GetDefaultAccelerator() override;
    void CloseAllWindows();
    // The parts of the part drawings among them become the part selection;
    // their face, edge and vertex marks are cleared. Other drawings change
    // nothing.
    void SelectDrawings(const std::vector<IDrawing3D*>& drawings) override;

    // ---- ISolidraDoc ----
    void SelectAll(bool includeHidden) override;
    void DeselectAll(bool includeActiveTree) override;
    bool ChooseColor(short& red, short& green, short& blue) override;
    bool ChooseTransparency(double& value) override;
    bool BrowseForFile(AString& path, const AString& filter) override;
    void ShowCommandDialog(int type) override;
    void HideCommandDialog(int type) override;
    void HideLineDialog(bool flag) override;
    void PostLineCommand(bool second) override;
    void ShowCoordinateBar(bool keepDisabled) override;
    void RemoveCoordinateBar() override;
    void SetStatusText(const AString& text) override;
    // The assign-material command: the selected parts take a material the user chooses.
    void AssignMaterial(void* target) override;
    AString GetDefaultMaterial() override;
    void SetDefaultMaterial(const AString& name) override;
    // The material combo: the project's materials (or the default material
    // without any), then "Select...", with the default material chosen.
    void RefreshMaterialCombo() override;
    void FillMaterialCombo();
    // A choice in the material combo: a material becomes the default one;
    // "Select..." lets the user choose one of the project (Cancel keeps the default).
    void OnMaterialCombo(UINT id);
    // The movement-mode and drawing-plane combos from the editor mode's
    // names, showing the current movement and grid plane (a mode of one
    // plane always shows it).
    void FillMovementCombo();
    void FillPlaneCombo();
    void ShowSelectionProperties() override;
    bool IsPropertyOwnerCurrent() override;
    void EditSelectionProperties() override;
    // The existing region in the property dialog: the region operation on
    // the "Command" tab, the region part on the "Attribute" tab.
    void EditRegionProperties(int regionPart);
    bool IsPartDrawingVisibleInView(CSolidraViewManager* viewManager, const CEntityID& id) override;
    void SetPlaneComboIndex(int index) override;
    void ShowSelectionType(short type) override;
    void ShowMovementMode(short state) override;
    void ResetRelativeCoordinates() override;
    void SetRelativeInput() override;
    void EndGUIOperation(bool cancelled, bool hideMeasureDialog) override;
    // Starts the drawing mode's GUI operation (mode 1 the box, ...), ending
    // a running one first as cancelled. With "UseFaceCS" on and one planar
    // face selected, the drawing goes into a face coordinate system of the
    // face first (SwitchToFaceCoordinateSystem).
    void StartDrawOperation(int mode, bool coordinateBar);
    // The working coordinate system becomes the face coordinate system of
    // the one selected planar face: the one the user chooses when the face
    // has several and none of them is the working one (Cancel changes
    // nothing), its only one, or a new one made on it. False when none became
    // the working one.
    bool SwitchToFaceCoordinateSystem();
    // Any other mode (the selection's edits, reference geometry, measuring);
    // false without a GUI manager.
    bool StartSelectionOperation(int mode, bool coordinateBar) override;
    // A point the user picks for a script: drawing mode 37 starts with the
    // prompt in the status bar and the views' input is pumped until the
    // mode ends (PumpViewMessages). True with the point (working
    // coordinates, model length units) when one was clicked or typed; false
    // when the mode ended without one, when input ran out, without an
    // active view, while another pick waits (nothing starts then) and when
    // the design was closed meanwhile.
    bool GetUserPosition(CPos3D& position, const AString& prompt);
    bool IsWaitingForUserPosition() const { return m_waitingForUserPosition; }
    // One round of the pick's nested loop: the oldest pending command of any
    // window is delivered; then the next pending event is delivered when it
    // is for the active view or the coordinate bar, and dropped otherwise,
    // so other windows do not react meanwhile. False when nothing was pending.
    bool PumpViewMessages();
    // After the editor changed its mode: the views take the mode's view
    // direction again, the history trees its groupings, the grid plane and
    // the movement follow the mode, and the selection's properties show;
    // the mode's last setup step gives the answer.
    bool OnEditorUpdated();
    // Hands the running mode to dialog-mode creation: with dialog point
    // entry a mode that has a dialog-mode record (a primitive, a move,
    // mirror, duplicate, sweep, face move or projection of the selection)
    // opens the property dialog over it; false for a mode without one.
    bool StartDialogMode(int mode);
    // The boundary-line request: keeps the cancel and completion command
    // ids, shows the "Create Line" dialog (type 19) with the text, starts
    // drawing mode 19 and hands the faces and the point count to it.
    void StartBoundaryLine(const AString& text, const std::vector<int>& faceIDs, int cancelCommand,
                           int completionCommand, int value, int numPoints);
    const AString& GetCreateLineText() const { return m_createLineText; }
    AString GetEditorName() override;
    bool ShowMeasureData(bool create) override;
    void HideMeasureData() override;
    void OnModelSelectionChanged() override;
    void RefreshClipPlaneDialog() override;
    // The clip-plane window (made on first use): shows it, refreshed when it
    // was hidden, and puts the active view's clipping in force; hiding it
    // ends a clip-plane drawing and takes the clipping off (redrawing all
    // views with `invalidate`). Command 47468 toggles it.
    void ShowClipPlaneDialog() override;
    void HideClipPlaneDialog(bool invalidate) override;
    bool IsClipPlaneDialogShown() const;
    void OnClipPlaneCommand();
    CClipPlaneDialog* GetClipPlaneDialog() const { return m_pClipPlaneDialog; }

    // The default material as stored (not checked against the project).
    const AString& GetStoredDefaultMaterial() const { return m_defaultMaterial; }
    void SetStoredDefaultMaterial(const AString& name) { m_defaultMaterial = name; }
    CDialogManager* GetDialogManager() const { return m_pDialogManager; }
    CSolidraPropEditor& GetPropEditor() { return m_propEditor; }
    // The run of dialog-mode creation (made by the first drawing mode; null before).
    CGeometryOperationInDialogMode* GetOperationInDialogMode() const { return m_pOperationInDialogMode; }
    bool GetCoordinateBarCommitFlag() const { return m_coordinateBarCommitted; }
    int GetSelectionStatusUpdates() const { return m_statusUpdates; }

    DECLARE_MESSAGE_MAP()

private:
    template <class F>
    void ForEachHistoryTree(F&& f, bool skipActive);
    void FocusActiveView();
    void ApplyTypedPosition(bool finish);
    // Made on first use.
    CGeometryOperationInDialogMode& OperationInDialogMode();
    // Starts the dialog-mode run of the mode, ending a run left over.
    bool StartDialogModeRun(int mode, bool show);

    CDialogManager* m_pDialogManager = nullptr;
    C3DCoordinateBar* m_pCoordinateBar = nullptr;
    CHealingDialog* m_pAnalysisDialog = nullptr;
    CFacetingOptionsDlg* m_pFacetingDialog = nullptr;
    CClipPlaneDialog* m_pClipPlaneDialog = nullptr;
    CSolidraPropEditor m_propEditor;
    CGeometryOperationInDialogMode* m_pOperationInDialogMode = nullptr;
    bool m_coordinateBarCommitted = false;
    CWnd* m_pActiveView = nullptr;
    CHistoryTreeView* m_pActiveHistoryTree = nullptr;
    int m_firstLineCommand = 0;
    int m_secondLineCommand = 0;
    int m_createLineValue = 0;
    AString m_createLineText;
    AString m_defaultMaterial;
    double m_transparencyPreview = -1;
    int m_statusUpdates = 0;
    std::unique_ptr<IDocumentInteraction> m_interaction;
    int m_dragMode = 0;
    bool m_waitingForUserPosition = false;
    // Gone with the document: the pick's nested loop notices when a command
    // it delivered closed the design.
    std::shared_ptr<int> m_lifeToken = std::make_shared<int>(0);
    CoordinateBarFactory m_coordinateBarFactory;
    std::unique_ptr<IDocumentCoordinateBar> m_coordinateBar;
    std::unique_ptr<IDocumentMeasureWindow> m_measureWindow;
    std::unique_ptr<IDocumentDialogs> m_ownDialogs;
    IDocumentDialogs* m_dialogs = nullptr;
    IDocumentPropertyWindow* m_propertyWindow = nullptr;
    IDocumentPropertyWindow* m_propertyDialog = nullptr;
};
