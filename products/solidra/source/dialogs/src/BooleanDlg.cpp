#include "solidra/BooleanDlg.h"

#include <algorithm>

#include "geometrycore/IHistoryPart.h"
#include "geomkernel/EntityIDList.h"
#include "solidra/DialogResourceIDs.h"
#include "solidra/ISolidra.h"
#include "solidra/SolidraDataManager.h"
#include "solidra/SolidraManager.h"
#include "solidra/SolidraPreferences.h"

const wchar_t* const CBooleanDlg::kNoBlankMessage = L"Invalid selection for blank parts!";
const wchar_t* const CBooleanDlg::kNoToolMessage = L"Invalid selection for tool parts!";

CBooleanDlg::CBooleanDlg(const std::vector<int>& partIDs, ISolidra* editor, CWnd* parent, int kind)
    : CDialog(IDD_BOOLEAN, parent), m_editor(editor), m_kind(kind), m_blankList(*this, IDC_BLANK_LIST),
      m_toolList(*this, IDC_TOOL_LIST)
{
    for (int id : partIDs)
        (m_blankIDs.empty() ? m_blankIDs : m_toolIDs).push_back(id);
}

AString CBooleanDlg::NameOf(int partID) const
{
    CSolidraManager* hub = m_editor ? m_editor->GetManager() : nullptr;
    IPart* part = hub ? hub->GetPart(partID) : nullptr;
    return part ? part->GetName() : AString();
}

BOOL CBooleanDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_blankList.Clear();
    m_toolList.Clear();
    for (int id : m_blankIDs)
        m_blankList.Insert(NameOf(id), id);
    for (int id : m_toolIDs)
        m_toolList.Insert(NameOf(id), id);
    const CSolidraPreferences& preferences = CSolidraPreferences::GetInstance();
    const unsigned char clone =
        m_kind == kImprint ? preferences.GetCloneBeforeImprint() : preferences.GetCloneBeforeSubstract();
    m_cloneTools = clone != 0;
    SetWindowText(m_kind == kImprint ? L"Imprint" : L"Subtract");
    if (CWnd* clone = GetDlgItem(IDC_CLONE_TOOLS))
        clone->GetSafeHwnd()->SetCheck(m_cloneTools ? BST_CHECKED : BST_UNCHECKED);
    EnableArrows();
    SetOKDefault(true);
    m_initialising = false;
    return TRUE;
}

void CBooleanDlg::SetOKDefault(bool isDefault)
{
    if (CWnd* ok = GetDlgItem(IDOK)) {
        winsys::Window* button = ok->GetSafeHwnd();
        button->SetStyle(isDefault ? button->GetStyle() | BS_DEFPUSHBUTTON : button->GetStyle() & ~BS_DEFPUSHBUTTON);
    }
}

bool CBooleanDlg::IsOKDefault()
{
    CWnd* ok = GetDlgItem(IDOK);
    return ok && (ok->GetSafeHwnd()->GetStyle() & BS_DEFPUSHBUTTON) != 0;
}

bool CBooleanDlg::IsPatternEdit(const winsys::Window* window)
{
    for (int id : {IDC_BLANK_PATTERN, IDC_TOOL_PATTERN})
        if (CWnd* edit = GetDlgItem(id); edit && window && edit->GetSafeHwnd() == window)
            return true;
    return false;
}

void CBooleanDlg::EnableArrows()
{
    if (CWnd* toTool = GetDlgItem(IDC_BLANK_TO_TOOL))
        toTool->EnableWindow(!m_blankList.GetSelectedData().empty());
    if (CWnd* toBlank = GetDlgItem(IDC_TOOL_TO_BLANK))
        toBlank->EnableWindow(!m_toolList.GetSelectedData().empty());
}

void CBooleanDlg::Preview()
{
    CSolidraManager* hub = m_editor ? m_editor->GetManager() : nullptr;
    CSolidraDataManager* data = hub ? hub->GetDataManager() : nullptr;
    if (!data)
        return;
    CEntityIDList chosen;
    for (int tool : m_toolList.GetSelectedData())
        chosen.AddBody(tool);
    for (int blank : m_blankList.GetSelectedData())
        chosen.AddBody(blank);
    data->SelectEntities(chosen, true, true, true, false);
}

void CBooleanDlg::Move(CDataListBox& from, CDataListBox& to)
{
    const std::vector<int> moving = from.GetSelectedData();
    for (int id : moving) {
        const std::vector<int>& all = from.GetAllData();
        const int index = int(std::find(all.begin(), all.end(), id) - all.begin());
        const AString text = from.GetText(index);
        to.Insert(text, from.Remove(index));
    }
    EnableArrows();
    Preview();
}

void CBooleanDlg::ChooseByPattern(CDataListBox& list, int patternEdit)
{
    CWnd* edit = GetDlgItem(patternEdit);
    const AString pattern = edit ? AString(edit->GetSafeHwnd()->GetText()) : AString();
    if (pattern.empty())
        return;
    std::vector<int> matches;
    for (int i = 0; i < list.GetCount(); ++i)
        if (i18n::StrMatch(list.GetText(i), pattern))
            matches.push_back(i);
    // A pattern that matches nothing leaves the choice as it was.
    if (matches.empty())
        return;
    list.SetSelection(-1);
    for (int i : matches)
        list.SetItemSelected(i, true);
    EnableArrows();
    Preview();
}

void CBooleanDlg::OnKeyDown(UINT key, UINT, UINT)
{
    if (key != VK_RETURN)
        return;
    // Enter in a pattern edit chooses by the pattern; elsewhere it presses OK.
    winsys::Window* focus = winsys::Window::GetFocus();
    CWnd* blankPattern = GetDlgItem(IDC_BLANK_PATTERN);
    CWnd* toolPattern = GetDlgItem(IDC_TOOL_PATTERN);
    if (blankPattern && focus == blankPattern->GetSafeHwnd())
        ChooseByPattern(m_blankList, IDC_BLANK_PATTERN);
    else if (toolPattern && focus == toolPattern->GetSafeHwnd())
        ChooseByPattern(m_toolList, IDC_TOOL_PATTERN);
    else if (IsOKDefault())
        OnOK();
}

BOOL CBooleanDlg::OnCommand(UINT id, int code)
{
    switch (int(id)) {
    case IDC_BLANK_TO_TOOL:
        Move(m_blankList, m_toolList);
        return TRUE;
    case IDC_TOOL_TO_BLANK:
        Move(m_toolList, m_blankList);
        return TRUE;
    case IDC_BLANK_PATTERN:
    case IDC_TOOL_PATTERN:
        // Enter belongs to the pattern while an edit is in use.
        if (code == EN_SETFOCUS || code == EN_CHANGE)
            SetOKDefault(false);
        else if (code == EN_KILLFOCUS && !IsPatternEdit(winsys::Window::GetFocus()))
            SetOKDefault(true);
        break;
    case IDC_BLANK_LIST:
    case IDC_TOOL_LIST:
        if (!m_initialising) {
            EnableArrows();
            Preview();
        }
        return TRUE;
    default:
        break;
    }
    return CDialog::OnCommand(id, code);
}

void CBooleanDlg::OnOK()
{
    const std::vector<int> blanks = m_blankList.GetAllData();
    const std::vector<int> tools = m_toolList.GetAllData();
    if (blanks.empty()) {
        DesktopMessageQueue::ShowText(kNoBlankMessage);
        return;
    }
    if (tools.empty()) {
        DesktopMessageQueue::ShowText(kNoToolMessage);
        return;
    }
    m_blankIDs = blanks;
    m_toolIDs = tools;
    if (CWnd* clone = GetDlgItem(IDC_CLONE_TOOLS))
        m_cloneTools = clone->GetSafeHwnd()->GetCheck() == BST_CHECKED;
    EndDialog(IDOK);
}
