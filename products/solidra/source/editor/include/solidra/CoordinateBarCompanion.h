#pragma once
// CCoordinateBarCompanion: the coordinate bar of a design's window, in the
// desktop's status bar, as the document sees it. The document's command map
// gets the keys of its fields and applies the typed point through its
// interaction, which hands it to the GUI manager; the bar itself delivers
// nothing, so a typed point is taken once. It asks the GUI manager for the
// active view's reference point and grid type.
#include "solidra/CoordinateBar.h"
#include "solidra/DocumentCompanions.h"

class CCoordinateBarCompanion : public IDocumentCoordinateBar {
public:
    // `notify` gets the commands of the fields' keys (null: none is posted).
    CCoordinateBarCompanion(ISolidra* editor, ICoordinateBarSite* site, IStatusBar* statusBar, HWND notify);

    void Create(int enterID, int escapeID, int shiftTabID, int tabID) override;
    void Destroy() override { m_bar.Destroy(); }
    void DisableFields(bool disable) override { m_bar.DisableFields(disable); }
    bool HasFocusedField() const override { return m_bar.GetFocusedField() != nullptr; }
    // Removes the selected text of the focused field, or the character after its caret.
    void DeleteInFocusedField() override;
    bool NextField() override { return m_bar.NextField(); }
    bool PreviousField() override { return m_bar.PreviousField(); }
    bool Accept() override { return m_bar.Accept(); }
    // The stand-in desktop has no key state: Ctrl+Enter comes as its own command.
    bool IsControlDown() const override { return false; }
    // Always the cartesian form: the working coordinates in model length units.
    void GetPosition(int& kind, double values[3]) const override;
    void ClearRelativeFields() override { m_bar.ClearRelativeFields(); }
    void SwitchToRelative() override { m_bar.SwitchToRelative(); }
    void OnCoordinateSystemChanged() override { m_bar.OnCoordinateSystemChanged(); }
    void OnInputModeChanged() override { m_bar.OnInputModeChanged(); }
    void SetEntrySystem(int kind) override
    {
        if (kind == C3DPosition::kCylindrical)
            m_bar.SetCylindricalSystem();
        else
            m_bar.SetCartesianSystem();
    }

    bool TakeKey(int fieldIndex, int key, unsigned modifiers) override { return m_bar.TakeKey(fieldIndex, key, modifiers); }
    void CollectWindows(std::vector<HWND>& windows) const override { m_bar.CollectWindows(windows); }

    C3DCoordinateBar& GetBar() { return m_bar; }

private:
    C3DCoordinateBar m_bar;
    IStatusBar* m_statusBar;
    HWND m_notify;
};
