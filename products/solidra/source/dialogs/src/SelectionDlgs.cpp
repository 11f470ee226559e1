#include "solidra/SelectionDlgs.h"

#include <algorithm>
#include <vector>

#include "geomkernel/IGeometryManager.h"
#include "solidra/DialogResourceIDs.h"
#include "solidra/SolidraDataManager.h"
#include "solidra/SolidraManager.h"

CSelectObjectDlg::CSelectObjectDlg(CSolidraManager* hub, CWnd* parent)
    : CDialog(IDD_SELECT_OBJECT, parent), m_hub(hub), m_list(*this, IDC_OBJECT_LIST)
{
    if (CSolidraDataManager* data = m_hub ? m_hub->GetDataManager() : nullptr)
        data->GetSelection(m_initialSelection);
}

BOOL CSelectObjectDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_list.Clear();
    std::vector<IPart*> parts;
    if (m_hub)
        m_hub->GetAllParts(parts, false);
    CSolidraDataManager* data = m_hub ? m_hub->GetDataManager() : nullptr;
    for (IPart* part : parts) {
        m_list.Insert(part->GetName(), part->GetID());
        if (data && std::find(data->m_selectedParts.begin(), data->m_selectedParts.end(), part->GetID()) !=
                        data->m_selectedParts.end())
            m_chosen.insert(part->GetID());
    }
    return TRUE;
}

void CSelectObjectDlg::SelectChosen()
{
    CSolidraDataManager* data = m_hub ? m_hub->GetDataManager() : nullptr;
    if (!data)
        return;
    CEntityIDList selection;
    data->GetSelection(selection);
    for (int id : m_list.GetAllData())
        selection.RemoveBody(id);
    for (int id : m_chosen)
        selection.AddBody(id);
    data->SelectEntities(selection, false);
    m_changed = true;
}

void CSelectObjectDlg::OnListChanged()
{
    // The list chooses one part at a time.
    m_chosen.clear();
    if (const int index = m_list.GetSelection(); index >= 0)
        m_chosen.insert(m_list.GetData(index));
    SelectChosen();
}

void CSelectObjectDlg::ApplyPattern(bool select)
{
    CWnd* edit = GetDlgItem(IDC_NAME_PATTERN);
    const AString pattern = edit ? AString(edit->GetSafeHwnd()->GetText()) : AString();
    for (int i = 0; i < m_list.GetCount(); ++i) {
        if (!m_list.GetText(i).MatchNoCase(pattern))
            continue;
        if (select)
            m_chosen.insert(m_list.GetData(i));
        else
            m_chosen.erase(m_list.GetData(i));
    }
    SelectChosen();
}

BOOL CSelectObjectDlg::OnCommand(UINT id, int code)
{
    switch (int(id)) {
    case IDC_OBJECT_LIST:
        OnListChanged();
        return TRUE;
    case kSelectCommand:
        ApplyPattern(true);
        return TRUE;
    case kDeselectCommand:
        ApplyPattern(false);
        return TRUE;
    default:
        break;
    }
    return CDialog::OnCommand(id, code);
}

void CSelectObjectDlg::OnKeyDown(UINT key, UINT, UINT)
{
    // Enter selects by the pattern; it does not press OK.
    if (key == VK_RETURN)
        ApplyPattern(true);
}

void CSelectObjectDlg::OnCancel()
{
    CSolidraDataManager* data = m_hub ? m_hub->GetDataManager() : nullptr;
    if (m_changed && data)
        data->SelectEntities(m_initialSelection, false);
    CDialog::OnCancel();
}
