#include "solidra/TarvexGrid.h"

CTarvexGrid::~CTarvexGrid()
{
    Bind(nullptr);
}

void CTarvexGrid::Bind(winsys::Window* grid)
{
    m_cells.clear();
    if (m_grid && winsys::Window::IsWindow(m_grid) && m_grid->GetProcedure() == this)
        m_grid->SetProcedure(nullptr);
    m_grid = grid;
    if (m_grid)
        m_grid->SetProcedure(this);
}

void CTarvexGrid::SetRowCount(int rows)
{
    m_cells.clear();
    if (!m_grid || !winsys::Window::IsWindow(m_grid) || rows <= 0)
        return;
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < kColumnCount; ++column) {
            auto cell = std::make_unique<winsys::Window>(winsys::ControlKind::kEdit, L"GridCell", m_grid,
                                                         CellID(row, column));
            cell->SetVisible(true);
            m_cells.push_back(std::move(cell));
        }
}

winsys::Window* CTarvexGrid::GetCell(int row, int column) const
{
    if (row < 0 || row >= GetRowCount() || column < 0 || column >= kColumnCount)
        return nullptr;
    return m_cells[size_t(row * kColumnCount + column)].get();
}

void CTarvexGrid::SetCellText(int row, int column, const std::wstring& text)
{
    if (winsys::Window* cell = GetCell(row, column))
        cell->SetText(text);
}

std::wstring CTarvexGrid::GetCellText(int row, int column) const
{
    const winsys::Window* cell = GetCell(row, column);
    return cell ? cell->GetText() : std::wstring();
}

void CTarvexGrid::EnableColumn(int column, bool enable)
{
    for (int row = 0; row < GetRowCount(); ++row)
        GetCell(row, column)->SetEnabled(enable);
}

bool CTarvexGrid::OnEvent(winsys::Window&, const winsys::Event& event)
{
    if (event.kind != winsys::EventKind::kCommand || event.code != EN_CHANGE || event.id < 1)
        return false;
    const int row = (event.id - 1) / kColumnCount, column = (event.id - 1) % kColumnCount;
    if (!GetCell(row, column))
        return false;
    if (m_changed)
        m_changed(row, column);
    return true;
}
