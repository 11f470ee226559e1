#pragma once
// CTarvexGrid: the grid control of a dialog (a control of kind kCustom from
// the dialog's template), as rows of cells. Each cell is a child window of
// the grid: a static text in a read-only column, an edit box otherwise,
// with the control id CellID(row, column). Text typed into a cell reaches
// the cell-changed callback with its row and column.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "winsys/Events.h"
#include "winsys/Window.h"

class CTarvexGrid : public winsys::IWindowProcedure {
public:
    static constexpr int kColumnCount = 2;
    CTarvexGrid() = default;
    ~CTarvexGrid() override;
    CTarvexGrid(const CTarvexGrid&) = delete;
    CTarvexGrid& operator=(const CTarvexGrid&) = delete;

    // Takes the grid window (dropping any earlier rows); null unbinds.
    void Bind(winsys::Window* grid);
    winsys::Window* GetWindow() const { return m_grid; }
    static int CellID(int row, int column) { return 1 + row * kColumnCount + column; }

    // Makes the rows, each cell empty and editable.
    void SetRowCount(int rows);
    int GetRowCount() const { return static_cast<int>(m_cells.size() / kColumnCount); }
    void SetCellText(int row, int column, const std::wstring& text);
    std::wstring GetCellText(int row, int column) const;
    // A disabled column's cells cannot be edited.
    void EnableColumn(int column, bool enable);
    winsys::Window* GetCell(int row, int column) const;

    using CellChanged = std::function<void(int row, int column)>;
    void SetCellChanged(CellChanged changed) { m_changed = std::move(changed); }
    bool OnEvent(winsys::Window& window, const winsys::Event& event) override;

private:
    winsys::Window* m_grid = nullptr;
    std::vector<std::unique_ptr<winsys::Window>> m_cells;
    CellChanged m_changed;
};
