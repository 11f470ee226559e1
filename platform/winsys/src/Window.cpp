/*
 * Holds the state of windows and controls in memory: text, geometry, list items, grid rows,
 * ranges, styles and focus. Changes are stored first and then announced through Notify, and many
 * setters stay silent when the value is already the same. A global list knows the live windows and
 * g_focus the focused one; constructor and destructor keep both, and the parent's child list, in
 * step. For a grid, m_items, m_cells and m_rowData run in parallel, one entry per row, with
 * m_items repeating the first cell.
 */
#include "winsys/Window.h"

#include <algorithm>
#include <cwctype>
#include <string>

#include "winsys/Events.h"

namespace winsys {

namespace {
// The windows that exist, in the order they were made; the focus window.
std::vector<Window*>& LiveWindows()
{
    // Built on first use, so a window made during static initialisation finds a ready list.
    static std::vector<Window*> windows;
    return windows;
}
Window* g_focus = nullptr;
} // namespace

Window::Window(ControlKind kind, std::wstring className, Window* parent, int controlID)
    : m_kind(kind), m_className(std::move(className)), m_parent(parent), m_controlID(controlID)
{
    LiveWindows().push_back(this);
    if (m_parent)
        m_parent->AddChild(this);
}

Window::~Window()
{
    // Sent first, while the window is still in the live list and linked to its parent and
    // children.
    Notify(ModelChangeKind::kDestroyed);
    EventQueue::DropEventsFor(this);
    if (g_focus == this)
        g_focus = nullptr;
    // Children are not deleted with their parent. They lose the link, so their own destructors do
    // not reach back to a window that is gone.
    for (Window* child : m_children)
        child->m_parent = nullptr;
    if (m_parent)
        m_parent->RemoveChild(this);
    auto& live = LiveWindows();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

Window* Window::FindChild(int controlID) const
{
    // Searches direct children only; when ids repeat, the one added first wins.
    for (Window* child : m_children)
        if (child->m_controlID == controlID)
            return child;
    return nullptr;
}

void Window::SetText(const std::wstring& text)
{
    if (m_text == text)
        return;
    m_text = text;
    const int length = int(m_text.size());
    // Keeps the selection inside the new text: 2 to 5 in a five-letter text becomes 2 to 3 when
    // the text shrinks to three letters.
    m_selectionStart = std::min(m_selectionStart, length);
    m_selectionEnd = std::min(m_selectionEnd, length);
    Notify(ModelChangeKind::kText);
}

void Window::SetTextSelection(int start, int end)
{
    const int length = int(m_text.size());
    // The ends may come in either order and are clamped: 7 and 2 in a five-letter text select 2 to
    // 5.
    m_selectionStart = std::clamp(std::min(start, end), 0, length);
    m_selectionEnd = std::clamp(std::max(start, end), 0, length);
}

void Window::SetRect(const Rect& rect)
{
    if (m_rect == rect)
        return;
    m_rect = rect;
    Notify(ModelChangeKind::kRect);
}

void Window::SetVisible(bool visible)
{
    if (m_visible == visible)
        return;
    m_visible = visible;
    Notify(ModelChangeKind::kVisible);
}

void Window::SetEnabled(bool enabled)
{
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    Notify(ModelChangeKind::kEnabled);
}

int Window::AddItem(const std::wstring& item)
{
    // A grid row needs its cells and row data as well, or the three lists would stop matching by
    // index.
    if (m_kind == ControlKind::kGrid) {
        m_cells.push_back({item});
        m_rowData.push_back(0);
    }
    m_items.push_back(item);
    const int index = int(m_items.size()) - 1;
    Notify(ModelChangeKind::kItems, index);
    return index;
}

void Window::ClearItems()
{
    if (m_items.empty() && m_selection < 0)
        return;
    m_items.clear();
    m_cells.clear();
    m_rowData.clear();
    m_selection = -1;
    m_selectedItems.clear();
    Notify(ModelChangeKind::kItems);
}

// Index -1 clears the selection. In an extended control the call replaces the whole selection with
// the one item. True means the index was valid, even if nothing changed.
bool Window::SetSelection(int index)
{
    if (index < -1 || index >= int(m_items.size()))
        return false;
    if (IsExtendedSelection()) {
        const std::vector<int> alone = index < 0 ? std::vector<int>{} : std::vector<int>{index};
        if (m_selectedItems == alone && m_selection == index)
            return true;
        m_selectedItems = alone;
        m_selection = index;
        Notify(ModelChangeKind::kSelection, index);
        return true;
    }
    if (m_selection != index) {
        m_selection = index;
        Notify(ModelChangeKind::kSelection, index);
    }
    return true;
}

// Decides which field is the authority: m_selectedItems when several items may be selected,
// otherwise m_selection alone.
bool Window::IsExtendedSelection() const
{
    return m_kind == ControlKind::kGrid || (m_kind == ControlKind::kListBox && (m_style & LBS_EXTENDEDSEL) != 0);
}

bool Window::IsItemSelected(int index) const
{
    if (!IsExtendedSelection())
        return index >= 0 && index == m_selection;
    // Relies on m_selectedItems being in ascending order, which every method that fills it must
    // keep.
    return std::binary_search(m_selectedItems.begin(), m_selectedItems.end(), index);
}

std::vector<int> Window::GetSelectedItems() const
{
    if (!IsExtendedSelection())
        return m_selection < 0 ? std::vector<int>{} : std::vector<int>{m_selection};
    return m_selectedItems;
}

bool Window::SetItemSelected(int index, bool selected)
{
    if (index < 0 || index >= int(m_items.size()))
        return false;
    // In a single-selection control, deselecting an item that is not the chosen one passes the
    // current index back, so nothing changes: with 2 chosen, deselecting 5 keeps 2.
    if (!IsExtendedSelection())
        return SetSelection(selected ? index : (m_selection == index ? -1 : m_selection));
    const auto at = std::lower_bound(m_selectedItems.begin(), m_selectedItems.end(), index);
    const bool was = at != m_selectedItems.end() && *at == index;
    // Selecting an item that is already selected still goes on when m_selection is elsewhere, so
    // that m_selection moves to it.
    if (was == selected && (!selected || m_selection == index))
        return true;
    // Inserting at the lower bound keeps the list sorted and free of duplicates.
    if (selected && !was)
        m_selectedItems.insert(at, index);
    else if (!selected)
        m_selectedItems.erase(at);
    m_selection = selected ? index : -1;
    Notify(ModelChangeKind::kSelection, index);
    return true;
}

void Window::SetColumns(const std::vector<std::wstring>& titles)
{
    m_columns = titles;
    // Columns that remain keep their widths by position, and added ones start at 100.
    m_columnWidths.resize(titles.size(), 100);
    Notify(ModelChangeKind::kColumns);
}

int Window::GetColumnWidth(int column) const
{
    return column >= 0 && column < int(m_columnWidths.size()) ? m_columnWidths[size_t(column)] : 0;
}

bool Window::SetColumnWidth(int column, int width)
{
    // Widths below 1 are refused, so 0 from GetColumnWidth means there is no such column.
    if (column < 0 || column >= int(m_columnWidths.size()) || width < 1)
        return false;
    if (m_columnWidths[size_t(column)] != width) {
        m_columnWidths[size_t(column)] = width;
        Notify(ModelChangeKind::kColumns, column);
    }
    return true;
}

int Window::AddRow(const std::vector<std::wstring>& cells, long rowData)
{
    m_cells.push_back(cells);
    m_rowData.push_back(rowData);
    // The first cell doubles as the item text, which lets FindItem find rows; a row without cells
    // gets an empty text.
    m_items.push_back(cells.empty() ? std::wstring() : cells.front());
    const int index = int(m_items.size()) - 1;
    Notify(ModelChangeKind::kItems, index);
    return index;
}

bool Window::DeleteRow(int row)
{
    if (row < 0 || row >= int(m_items.size()))
        return false;
    m_items.erase(m_items.begin() + row);
    // Items added by AddItem to a control other than a grid have no cells, so the row may be
    // missing here.
    if (size_t(row) < m_cells.size()) {
        m_cells.erase(m_cells.begin() + row);
        m_rowData.erase(m_rowData.begin() + row);
    }
    // Later rows move up by one. With 1, 3 and 4 selected, deleting row 3 leaves 1 and 3, the
    // latter being the old row 4.
    std::vector<int> kept;
    for (int selected : m_selectedItems)
        if (selected != row)
            kept.push_back(selected > row ? selected - 1 : selected);
    m_selectedItems = kept;
    m_selection = m_selection == row ? -1 : (m_selection > row ? m_selection - 1 : m_selection);
    Notify(ModelChangeKind::kItems, row);
    return true;
}

std::wstring Window::GetCellText(int row, int column) const
{
    if (row < 0 || size_t(row) >= m_cells.size() || column < 0)
        return {};
    const std::vector<std::wstring>& cells = m_cells[size_t(row)];
    // A row may hold fewer cells than there are columns; the missing ones read as empty.
    return size_t(column) < cells.size() ? cells[size_t(column)] : std::wstring();
}

bool Window::SetCellText(int row, int column, const std::wstring& text)
{
    // Column 0 is accepted even when no columns are set, since it also carries the item text.
    if (row < 0 || size_t(row) >= m_cells.size() || column < 0 || (column >= GetColumnCount() && column > 0))
        return false;
    std::vector<std::wstring>& cells = m_cells[size_t(row)];
    // Short rows grow on demand, with empty cells filling the gap.
    if (cells.size() <= size_t(column))
        cells.resize(size_t(column) + 1);
    cells[size_t(column)] = text;
    // Keeps the item text equal to the first cell.
    if (column == 0)
        m_items[size_t(row)] = text;
    Notify(ModelChangeKind::kItems, row);
    return true;
}

long Window::GetRowData(int row) const
{
    return row >= 0 && size_t(row) < m_rowData.size() ? m_rowData[size_t(row)] : 0;
}

namespace {
// A cell's text as a number when the whole text reads as one.
bool GridCellNumber(const std::wstring& text, double& number)
{
    if (text.empty())
        return false;
    size_t used = 0;
    try {
        // stod throws when there is no number at the start or it is out of range; such a cell
        // counts as text.
        number = std::stod(text, &used);
    } catch (...) {
        return false;
    }
    // "12" is used up whole and is a number, but "12 kg" stops after two characters and is text.
    return used == text.size();
}

// Negative, 0 or positive as `a` sorts before, with or after `b`.
int CompareGridCells(const std::wstring& a, const std::wstring& b)
{
    double x = 0, y = 0;
    // Both cells must be numbers to compare by value, which puts "9" before "10". Otherwise the
    // text decides, ignoring case, and a shorter text comes before a longer one that begins with
    // it.
    if (GridCellNumber(a, x) && GridCellNumber(b, y))
        return x < y ? -1 : (y < x ? 1 : 0);
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const wchar_t ca = wchar_t(std::towlower(a[i])), cb = wchar_t(std::towlower(b[i]));
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    return a.size() < b.size() ? -1 : (b.size() < a.size() ? 1 : 0);
}
} // namespace

bool Window::SortRows(int column, bool ascending)
{
    if (m_kind != ControlKind::kGrid || column < 0 || column >= GetColumnCount())
        return false;
    // Sorts row indexes rather than rows, so that cells, data, items and selection can all follow
    // the same order afterwards.
    std::vector<size_t> order(m_cells.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // Stable, so rows with equal cells keep their order in both directions.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        const int c = CompareGridCells(GetCellText(int(a), column), GetCellText(int(b), column));
        return ascending ? c < 0 : c > 0;
    });
    std::vector<std::vector<std::wstring>> cells;
    std::vector<long> data;
    std::vector<std::wstring> items;
    std::vector<int> selected;
    int chosen = -1;
    for (size_t at = 0; at < order.size(); ++at) {
        // `from` is the old row and `at` the new one. If `order` is 2, 0, 1, a selection on old
        // row 2 moves to row 0.
        const size_t from = order[at];
        cells.push_back(std::move(m_cells[from]));
        data.push_back(m_rowData[from]);
        items.push_back(std::move(m_items[from]));
        // Still asks the old selection, which is why the new one is collected apart. As `at` only
        // rises, the new list comes out sorted.
        if (IsItemSelected(int(from)))
            selected.push_back(int(at));
        if (m_selection == int(from))
            chosen = int(at);
    }
    m_cells = std::move(cells);
    m_rowData = std::move(data);
    m_items = std::move(items);
    m_selectedItems = std::move(selected);
    m_selection = chosen;
    m_sortColumn = column;
    m_sortAscending = ascending;
    // Sent only once all the lists, the selection and the sort state agree with each other.
    Notify(ModelChangeKind::kItems);
    Notify(ModelChangeKind::kSelection);
    return true;
}

int Window::FindItem(const std::wstring& text) const
{
    // The match is exact, case included, and the first one is returned.
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i] == text)
            return int(i);
    return -1;
}

void Window::SetCheck(int state)
{
    if (m_check == state)
        return;
    m_check = state;
    Notify(ModelChangeKind::kCheck);
}

void Window::SetRange(int low, int high)
{
    if (m_rangeMin == low && m_rangeMax == high)
        return;
    m_rangeMin = low;
    m_rangeMax = high;
    // The limits may be given high to low, but clamp needs them in order: range 10 to 0 turns
    // position 15 into 10.
    m_position = std::clamp(m_position, std::min(low, high), std::max(low, high));
    Notify(ModelChangeKind::kRange);
}

void Window::SetPosition(int position)
{
    // Clamped before the comparison, so pushing past a limit already reached sends no notice.
    position = std::clamp(position, std::min(m_rangeMin, m_rangeMax), std::max(m_rangeMin, m_rangeMax));
    if (m_position == position)
        return;
    m_position = position;
    Notify(ModelChangeKind::kRange);
}

void Window::Invalidate(bool erase)
{
    ++m_invalidations;
    Notify(ModelChangeKind::kInvalidate);
}

void Window::Update()
{
    // Only counts the call; unlike Invalidate, it sends no notice.
    ++m_updates;
}

Window* Window::GetFocus()
{
    return g_focus;
}

void Window::SetStyle(unsigned style)
{
    if (style == m_style)
        return;
    m_style = style;
    Notify(ModelChangeKind::kStyle);
}

void Window::SetFont(const std::wstring& face)
{
    if (face == m_font)
        return;
    m_font = face;
    Notify(ModelChangeKind::kStyle);
}

void Window::SetFocus()
{
    if (g_focus == this)
        return;
    Window* previous = g_focus;
    // Set before either notice, so both windows already see the new focus when they are told. The
    // one losing it is told first.
    g_focus = this;
    if (previous)
        previous->Notify(ModelChangeKind::kFocus);
    Notify(ModelChangeKind::kFocus);
}

bool Window::IsWindow(const Window* window)
{
    const auto& live = LiveWindows();
    // Compares addresses without reading through the pointer, so a pointer to a destroyed window
    // may be passed.
    return window && std::find(live.begin(), live.end(), window) != live.end();
}

std::vector<Window*> Window::GetAllWindows()
{
    // Returned as a copy, so it stays unchanged while windows are made or destroyed during a walk
    // through it.
    return LiveWindows();
}

void Window::AddChild(Window* child)
{
    m_children.push_back(child);
    Notify(ModelChangeKind::kChildren, int(m_children.size()) - 1);
}

void Window::RemoveChild(Window* child)
{
    m_children.erase(std::remove(m_children.begin(), m_children.end(), child), m_children.end());
    Notify(ModelChangeKind::kChildren);
}

} // namespace winsys
