#pragma once
// ISolidraDoc: the document's interface for dialogs, GUI operations, the
// editor and the history tree.
#include "halvane/AString.h"

class CSolidraViewManager;
class CEntityID;

class ISolidraDoc {
public:
    virtual ~ISolidraDoc() = default;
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
