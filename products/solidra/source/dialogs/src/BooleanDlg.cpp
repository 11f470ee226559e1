#include "solidra/BooleanDlg.h"

#include "geomkernel/EntityIDList.h"
#include "geometrycore/IHistoryPart.h"
#include "solidra/DialogResourceIDs.h"
#include "solidra/SolidraDataManager.h"
#include "solidra/SolidraEditor.h"
#include "solidra/SolidraManager.h"
#include "solidra/SolidraPreferences.h"

const wchar_t* const CBooleanDlg::kNoBlankMessage = L"Invalid selection for blank parts!";
const wchar_t* const CBooleanDlg::kNoToolMessage = L"Invalid selection for tool parts!";

CBooleanDlg::CBooleanDlg(const std::vector<int>& partIDs, CSolidraEditor* editor, CWnd* parent, int kind)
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
    m_initialising = false;
    return TRUE;
}

void CBooleanDlg::EnableArrows()
{
    if (CWnd* toTool = GetDlgItem(IDC_BLANK_TO_TOOL))
        toTool->EnableWindow(m_blankList.GetSelection() >= 0);
    if (CWnd* toBlank = GetDlgItem(IDC_TOOL_TO_BLANK))
        toBlank->EnableWindow(m_toolList.GetSelection() >= 0);
}

void CBooleanDlg::Preview()
{
    CSolidraManager* hub = m_editor ? m_editor->GetManager() : nullptr;
    CSolidraDataManager* data = hub ? hub->GetDataManager() : nullptr;
    if (!data)
        return;
    CEntityIDList chosen;
    if (const int tool = m_toolList.GetSelection(); tool >= 0)
        chosen.AddBody(m_toolList.GetData(tool));
    if (const int blank = m_blankList.GetSelection(); blank >= 0)
        chosen.AddBody(m_blankList.GetData(blank));
    data->SelectEntities(chosen, true, true, true, false);
}

void CBooleanDlg::Move(CDataListBox& from, CDataListBox& to)
{
    const int index = from.GetSelection();
    if (index < 0)
        return;
    const AString text = from.GetText(index);
    to.Insert(text, from.Remove(index));
    EnableArrows();
    Preview();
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
