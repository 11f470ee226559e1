#pragma once
// ISolidraDoc: the document's interface for dialogs, GUI operations, the
// editor, the views and the history tree. Every folder below the document
// reaches the document through it; the document implements it.
#include <utility>
#include <vector>

#include "halvane/AString.h"

class CEntityID;
class CGridSetting;
class CHistoryTreeView;
class CSolidraGUIManager;
class CSolidraViewManager;
class CWnd;
class IDocumentCoordinateBar;
class IDocumentInteraction;
class ISolidra;
class TarvexCommand;

class ISolidraDoc {
public:
    // The selection behaviour of the document's views after every change of it.
    static constexpr int kSelectDragMode = 41000;

    virtual ~ISolidraDoc() = default;
    // The editor of the document's design (an assertion and null when the
    // document's editor is not the module's).
    virtual ISolidra* GetSolidra() const = 0;
    virtual CSolidraGUIManager* GetGUIManager() const = 0;
    // The view that was active last (null: none).
    virtual CWnd* GetActiveView() const = 0;
    virtual void SetActiveView(CWnd* view) = 0;
    // The history tree that was active last (null: none).
    virtual CHistoryTreeView* GetActiveHistoryTree() const = 0;
    virtual void SetActiveHistoryTree(CHistoryTreeView* tree) = 0;
    // The design's interactive state as the commands see it.
    virtual IDocumentInteraction* GetInteraction() = 0;
    // The document's coordinate bar (null while none is shown).
    virtual IDocumentCoordinateBar* GetCoordinateBar() const = 0;
    // The selection behaviour of the document's views.
    virtual int GetDragMode() const = 0;
    virtual void SetDragMode(int mode) = 0;
    // The status-bar text of the current selection.
    virtual void SetSelectionStatusText() = 0;
    // The toolbar combos filled from the design's state.
    virtual void RefreshToolbarCombos() = 0;
    // Hides every modeless command dialog (the drawing mode keeps running).
    virtual void HideCommandDialogs() = 0;
    // "Grid Spacing" over the setting; true and the edited setting on OK.
    virtual bool AskGridSetting(CGridSetting& setting) = 0;
    // "Select Version" for an export of the file type with the offered
    // versions (major, minor); true and the chosen one on OK.
    virtual bool AskExportVersion(int fileType, const std::vector<std::pair<int, int>>& offered, int& major,
                                  int& minor) = 0;
    virtual void RefreshViews() = 0;
    virtual void RedrawAllViews() = 0;
    // Fits the selection in the active view (or in every view).
    virtual void FitSelection(bool allViews) = 0;
    virtual void UpdateHistoryTrees(TarvexCommand* command, int flag) = 0;
    // The design's variables (project variables are those whose name starts
    // with "$"), replacing the list; its size.
    virtual int GetDesignVariables(std::vector<AString>& names) const = 0;
    // Appends the variables the desktop's properties refer to; the list's size.
    virtual int GetPropertyVariables(std::vector<AString>& names) const = 0;
    virtual bool SelectPartsUsingVariables(const std::vector<AString>& variables) = 0;
    // The selection drawn with the transparency until the preview is cleared.
    virtual void PreviewSelectionTransparency(double value) = 0;
    virtual void ClearTransparencyPreview() = 0;
    // Starts a selection operation's mode; false without a GUI manager.
    virtual bool StartSelectionOperation(int mode, bool coordinateBar) = 0;
    virtual void ShowClipPlaneDialog() = 0;
    virtual void HideClipPlaneDialog(bool invalidate) = 0;
    virtual void SelectAll(bool includeHidden) = 0;
    virtual void DeselectAll(bool includeActiveTree) = 0;
    // The system's colour dialog, fully open, with the colour; true and the
    // chosen colour on OK.
    virtual bool ChooseColor(short& red, short& green, short& blue) = 0;
    // The transparency dialog with the value; true and the new value on OK.
    virtual bool ChooseTransparency(double& value) = 0;
    // The open-file dialog (the file must exist) with the filter and the
    // current path; true and the chosen path on OK.
    virtual bool BrowseForFile(AString& path, const AString& filter) = 0;
    virtual void ShowCommandDialog(int type) = 0;
    virtual void HideCommandDialog(int type) = 0;
    virtual void HideLineDialog(bool flag) = 0;
    virtual void PostLineCommand(bool second) = 0;
    virtual void ShowCoordinateBar(bool keepDisabled) = 0;
    virtual void RemoveCoordinateBar() = 0;
    // The prompt of the desktop's status bar.
    virtual void SetStatusText(const AString& text) = 0;
    virtual void AssignMaterial(void* target) = 0;
    // The default material while the project still defines it, else empty.
    virtual AString GetDefaultMaterial() = 0;
    virtual void SetDefaultMaterial(const AString& name) = 0;
    virtual void RefreshMaterialCombo() = 0;
    virtual void ShowSelectionProperties() = 0;
    virtual bool IsPropertyOwnerCurrent() = 0;
    virtual void EditSelectionProperties() = 0;
    virtual bool IsPartDrawingVisibleInView(CSolidraViewManager* viewManager, const CEntityID& id) = 0;
    virtual void SetPlaneComboIndex(int index) = 0;
    virtual void ShowSelectionType(short type) = 0;
    virtual void ShowMovementMode(short state) = 0;
    virtual void ResetRelativeCoordinates() = 0;
    virtual void SetRelativeInput() = 0;
    virtual void EndGUIOperation(bool a, bool b) = 0;
    // Ends the drawing mode (as cancelled or not), hiding the measure dialog or not.
    virtual void EndDrawingMode(bool cancelled, bool hideMeasureDialog) { EndGUIOperation(cancelled, hideMeasureDialog); }
    virtual AString GetEditorName() = 0;
    virtual bool ShowMeasureData(bool create) = 0;
    virtual void HideMeasureData() = 0;
    // The model's selection changed: the Model Analysis window follows it.
    virtual void OnModelSelectionChanged() = 0;
    virtual void RefreshClipPlaneDialog() = 0;
};
