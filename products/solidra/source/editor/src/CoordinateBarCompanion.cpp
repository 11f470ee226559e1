/*
 * Wraps one coordinate bar with the status bar and the notify window it is created with, so that a
 * caller has only the command ids to supply. Deleting a character and reading the point go
 * straight to that bar.
 */
#include "solidra/CoordinateBarCompanion.h"

#include <algorithm>
#include <string>

CCoordinateBarCompanion::CCoordinateBarCompanion(ISolidra* editor, ICoordinateBarSite* site,
                                                 IStatusBar* statusBar, HWND notify)
    : m_bar(editor), m_statusBar(statusBar), m_notify(notify)
{
    m_bar.SetSite(site);
}

void CCoordinateBarCompanion::Create(int enterID, int escapeID, int shiftTabID, int tabID)
{
    m_bar.Create(enterID, escapeID, shiftTabID, tabID, m_notify, m_statusBar);
}

void CCoordinateBarCompanion::DeleteInFocusedField()
{
    CStatusEdit* field = m_bar.GetFocusedField();
    if (!field)
        return;
    std::wstring text = field->GetText();
    int start = 0, end = 0;
    field->GetSel(start, end);
    if (start > end)
        std::swap(start, end);
    start = std::clamp(start, 0, int(text.size()));
    end = std::clamp(end, start, int(text.size()));
    // With "12.5", the caret at 1 and nothing selected, start and end are both 1, so end becomes 2
    // and "1.5" is left; with the caret at the end nothing is deleted.
    if (end == start && end < int(text.size()))
        ++end;
    text.erase(size_t(start), size_t(end - start));
    field->SetText(text);
    field->SetSel(start, start);
}

void CCoordinateBarCompanion::GetPosition(int& kind, double values[3]) const
{
    kind = C3DPosition::kCartesian;
    const CPos3D p = m_bar.GetPosition().GetWorkingPoint();
    for (int i = 0; i < 3; ++i)
        values[i] = p[i];
}
