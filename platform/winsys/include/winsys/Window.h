#pragma once
// Window: the model of one window of the window system, also of a control
// (a control is a child window with a control id). It keeps what a window
// system keeps: class, text, rectangle, visibility, enabled state, parent
// and children, and the state of the control kinds (items and selection of
// list and combo boxes, check state of buttons, range and position of
// sliders). Every change is told to the observers (Model.h). Events go to
// the window's procedure (Events.h), which the program that made the window
// sets. A window does not own its children or its procedure; destroying a
// window tells its observers (kDestroyed), detaches it from its parent,
// orphans its children and drops the events still queued for it.
#include <string>
#include <vector>

#include "winsys/Model.h"
#include "winsys/WinTypes.h"

namespace winsys {

class IWindowProcedure;

// The kinds of controls (kWindow for plain windows: frames, views, dialogs).
enum class ControlKind {
    kWindow,
    kStatic,
    kEdit,
    kButton,     // push button
    kCheckBox,
    kRadioButton,
    kComboBox,
    kListBox,
    kSlider,
    kTree,
    kGroupBox,
    kCustom,     // a control of an outside library (a grid)
    kTab,        // tab strip: the items are the tabs, the selection the tab in front
    kGrid,       // rows of cells under column titles; the items are the rows' first cells
};

class Window : public CModel {
public:
    Window(ControlKind kind, std::wstring className, Window* parent = nullptr, int controlID = 0);
    ~Window() override;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    ControlKind GetKind() const { return m_kind; }
    const std::wstring& GetClassName() const { return m_className; }
    int GetControlID() const { return m_controlID; }
    Window* GetParent() const { return m_parent; }
    const std::vector<Window*>& GetChildren() const { return m_children; }
    // The direct child with the control id, or null.
    Window* FindChild(int controlID) const;

    const std::wstring& GetText() const { return m_text; }
    void SetText(const std::wstring& text);
    const Rect& GetRect() const { return m_rect; }
    void SetRect(const Rect& rect);
    bool IsVisible() const { return m_visible; }
    void SetVisible(bool visible);
    bool IsEnabled() const { return m_enabled; }
    void SetEnabled(bool enabled);
    unsigned GetStyle() const { return m_style; }
    void SetStyle(unsigned style);
    // The face of the control's text ("Tahoma"); empty: the window system's own.
    const std::wstring& GetFont() const { return m_font; }
    void SetFont(const std::wstring& face);

    // The selected range of an edit's text; start == end is the caret. The
    // range stays within the text when the text changes.
    int GetTextSelectionStart() const { return m_selectionStart; }
    int GetTextSelectionEnd() const { return m_selectionEnd; }
    void SetTextSelection(int start, int end);

    // Items of list and combo boxes; the selected item (-1 for none).
    const std::vector<std::wstring>& GetItems() const { return m_items; }
    int AddItem(const std::wstring& item);
    void ClearItems();
    int GetSelection() const { return m_selection; }
    // False, with nothing changed, for an index outside the items (-1 clears).
    bool SetSelection(int index);
    // The index of the item with the text, or -1.
    int FindItem(const std::wstring& text) const;
    // A list box of style LBS_EXTENDEDSEL selects several items: SetSelection
    // selects the one item alone, SetItemSelected adds or clears one and
    // keeps the others, and GetSelection is the item chosen last when that
    // choice selected it (-1 after one that cleared it). Other controls
    // have at most one.
    bool IsExtendedSelection() const;
    bool IsItemSelected(int index) const;
    // The selected items, in item order.
    std::vector<int> GetSelectedItems() const;
    // False, with nothing changed, for an index outside the items; on a
    // control of single selection the same as SetSelection(index or -1).
    bool SetItemSelected(int index, bool selected);

    // A grid: its columns (titles and widths), rows of cells, each row with
    // a number its owner keeps there (its own key, kept through sorting).
    // A grid always selects several rows, as an extended-selection list.
    // Its items are the first cells of the rows; AddItem adds a row.
    void SetColumns(const std::vector<std::wstring>& titles);
    const std::vector<std::wstring>& GetColumnTitles() const { return m_columns; }
    int GetColumnCount() const { return int(m_columns.size()); }
    int GetColumnWidth(int column) const;
    // False for a column outside the grid or a width below 1.
    bool SetColumnWidth(int column, int width);
    int AddRow(const std::vector<std::wstring>& cells, long rowData = 0);
    // False for a row outside the grid; the selection of the rows after it moves up.
    bool DeleteRow(int row);
    int GetRowCount() const { return int(m_items.size()); }
    // Empty (or 0) outside the grid.
    std::wstring GetCellText(int row, int column) const;
    bool SetCellText(int row, int column, const std::wstring& text);
    long GetRowData(int row) const;
    // Orders the rows by the column's texts (numbers by value, other texts
    // ignoring case; equal rows keep their order); the selected rows stay
    // selected. The column sorted by last and its direction.
    bool SortRows(int column, bool ascending);
    int GetSortColumn() const { return m_sortColumn; }
    bool IsSortAscending() const { return m_sortAscending; }

    // Check state of check boxes and radio buttons (BST_...).
    int GetCheck() const { return m_check; }
    void SetCheck(int state);

    // Range and position of sliders.
    int GetRangeMin() const { return m_rangeMin; }
    int GetRangeMax() const { return m_rangeMax; }
    int GetPosition() const { return m_position; }
    void SetRange(int low, int high);
    void SetPosition(int position);

    // Repaint requests and immediate repaints (counted; no pixels here).
    void Invalidate(bool erase = true);
    void Update();
    int GetInvalidateCount() const { return m_invalidations; }
    int GetUpdateCount() const { return m_updates; }

    // The procedure that receives the window's events (null: none).
    void SetProcedure(IWindowProcedure* procedure) { m_procedure = procedure; }
    IWindowProcedure* GetProcedure() const { return m_procedure; }

    // The window that has the keyboard focus (null: none).
    static Window* GetFocus();
    void SetFocus();
    bool HasFocus() const { return GetFocus() == this; }

    // Whether the handle names a window that still exists.
    static bool IsWindow(const Window* window);
    // Windows that exist, in the order they were made (for tests and the
    // desktop's window list).
    static std::vector<Window*> GetAllWindows();

private:
    void AddChild(Window* child);
    void RemoveChild(Window* child);

    ControlKind m_kind;
    std::wstring m_className;
    Window* m_parent;
    int m_controlID;
    std::vector<Window*> m_children;
    std::wstring m_text;
    Rect m_rect;
    bool m_visible = false;
    bool m_enabled = true;
    unsigned m_style = 0;
    std::wstring m_font;
    std::vector<std::wstring> m_items;
    int m_selection = -1;
    std::vector<int> m_selectedItems; // of an extended-selection list box or a grid, sorted
    std::vector<std::wstring> m_columns;
    std::vector<int> m_columnWidths;
    std::vector<std::vector<std::wstring>> m_cells; // of a grid, per row
    std::vector<long> m_rowData;
    int m_sortColumn = -1;
    bool m_sortAscending = true;
    int m_selectionStart = 0;
    int m_selectionEnd = 0;
    int m_check = BST_UNCHECKED;
    int m_rangeMin = 0;
    int m_rangeMax = 100;
    int m_position = 0;
    int m_invalidations = 0;
    int m_updates = 0;
    IWindowProcedure* m_procedure = nullptr;
};

} // namespace winsys
