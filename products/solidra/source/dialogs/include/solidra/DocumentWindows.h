#pragma once
// The windows a design's document keeps beside its views: the dialog
// manager of the modeless command dialogs, the status-bar coordinate bar,
// the measure, analysis, faceting and clip-plane windows, the property
// editor behind the desktop's property window and the creation of an
// operation in dialog mode. These windows come with the dialogs and the
// display; until then the document makes none of them and the dialog
// manager has no dialog of any type. The coordinate bar is its own
// (CoordinateBar.h); the property editor is the dialog-mode one.
#include "solidra/CoordinateBar.h"
#include "solidra/SolidraPropEditor.h"

class CSolidraDoc;
class CSolidraEditor;
class CSolidraManager;

class CDialogManager {
public:
    explicit CDialogManager(CSolidraDoc* document) : m_document(document) {}
    // The document's editor, asked anew each time (null without one).
    CSolidraEditor* GetEditor() const;
    CSolidraManager* GetSolidraManager() const;
    // No modeless dialog exists yet: shows nothing.
    void ShowDialog(int type) {}
    void HideDialog(int type, bool flag) {}
    bool HasDialog(int type) const { return false; }

private:
    CSolidraDoc* m_document;
};

class CMeasureDataDlg {};
class CHealingDialog {};
class CFacetingOptionsDlg {};
class CClipPlaneDialog {
public:
    void Hide() { m_visible = false; }
    bool IsVisible() const { return m_visible; }

private:
    bool m_visible = false;
};

class CGeometryOperationInDialogMode {
public:
    void OnOperationEnded() {}
};
