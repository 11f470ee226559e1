#pragma once
// CClipPlaneDialog ("Clip Planes"): the document's modeless window over the
// clip planes of its active 3D view, a sheet of two pages. "Plane" lists
// the planes one row each (name, enabled, cap, handle, flipped), renames
// them (a name the planes' name server refuses, or one another plane has,
// keeps the old name with the reason), switches, flips, resets and deletes
// them, and adds planes at the selected faces or planes (at most six) or
// starts drawing one. "Options" sets how clipped drawings and the plane
// handles look. The pages keep nothing: every handler works on the planes
// and options of the view that is active at that moment, and does nothing
// without one. "Close" (and Escape) ends a running clip-plane drawing and
// hides the window through the document, which takes the clipping off.
#include <memory>
#include <vector>

#include "mfc/PropertySheet.h"
#include "solidra/ColorPickerBtn.h"

class CSolidraClipPlaneManager;
class CSolidraClipPlaneOptions;
class CSolidraView;
class ISolidraDoc;

class CClipPlanePlanePage : public CPropertyPage {
    DECLARE_DYNCREATE(CClipPlanePlanePage)
public:
    static constexpr int kColumns = 5;
    CClipPlanePlanePage();
    ~CClipPlanePlanePage() override;

    void SetDocument(ISolidraDoc* doc) { m_doc = doc; }
    // The rows again from the active view's planes.
    void RebuildGrid();
    // The control id of a cell of the grid (its rows are the grid's children).
    static int CellID(int row, int column) { return 1 + row * kColumns + column; }

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(UINT id, int code) override;

private:
    class Grid;
    friend class Grid;
    void OnCellChanged(int row, int column);
    std::vector<int> SelectedPlaneIDs() const;
    void DeleteOrReset(bool reset);
    void AddAtSelection();
    void UpdateButtons();

    ISolidraDoc* m_doc = nullptr;
    std::unique_ptr<Grid> m_grid;
    bool m_initialised = false;
};

class CClipPlaneOptionsPage : public CPropertyPage {
    DECLARE_DYNCREATE(CClipPlaneOptionsPage)
public:
    CClipPlaneOptionsPage();

    void SetDocument(ISolidraDoc* doc) { m_doc = doc; }
    // The controls again from the active view's options (once initialised).
    void Reload();

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(UINT id, int code) override;

private:
    CSolidraClipPlaneOptions* Options() const;

    ISolidraDoc* m_doc = nullptr;
    CColorPickerBtn m_colorButton;
    bool m_initialised = false;
};

class CClipPlaneDialog : public CDialog {
    DECLARE_DYNAMIC(CClipPlaneDialog)
public:
    explicit CClipPlaneDialog(CWnd* parent = nullptr);
    ~CClipPlaneDialog() override;

    // Makes the (hidden) window for the document, the plane page in front.
    BOOL CreateWindowFor(ISolidraDoc* doc);
    // Title, plane rows and options again.
    void Refresh();
    bool IsVisible() const { return IsWindowVisible() != 0; }
    BOOL DestroyWindow() override;
    void Hide() { ShowWindow(SW_HIDE); }

    CPropertySheet& GetSheet() { return m_sheet; }
    CClipPlanePlanePage& GetPlanePage() { return m_planePage; }
    CClipPlaneOptionsPage& GetOptionsPage() { return m_optionsPage; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnClose() override;

private:
    void Close();

    ISolidraDoc* m_doc = nullptr;
    CClipPlanePlanePage m_planePage;
    CClipPlaneOptionsPage m_optionsPage;
    CPropertySheet m_sheet;
};

// The active view of the document and its clip-plane manager (null: none).
CSolidraView* ActiveSolidraViewOf(ISolidraDoc* doc);
CSolidraClipPlaneManager* ActiveClipPlaneManagerOf(ISolidraDoc* doc);
