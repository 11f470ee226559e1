#include "solidra/SelectionDlgs.h"

#include <algorithm>
#include <string>
#include <vector>

#include "brixel/IBody.h"
#include "brixel/IFace.h"
#include "geomkernel/IGeometryManager.h"
#include "geometrycore/GeometryManager.h"
#include "geometrycore/ICoordinateSystem.h"
#include "winsys/Window.h"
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

// ---- faces by name ----

CSelectFaceDlg::CSelectFaceDlg(CSolidraManager* hub, CWnd* parent)
    : CDialog(IDD_SELECT_FACE, parent), m_hub(hub), m_objects(*this, IDC_OBJECT_LIST), m_faces(*this, IDC_FACE_LIST)
{
    if (CSolidraDataManager* data = m_hub ? m_hub->GetDataManager() : nullptr)
        data->GetSelection(m_initialSelection);
}

BOOL CSelectFaceDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_objects.Clear();
    m_faces.Clear();
    std::vector<IPart*> parts;
    if (m_hub)
        m_hub->GetAllParts(parts, false);
    for (IPart* part : parts)
        m_objects.Insert(part->GetName(), part->GetID());
    return TRUE;
}

void CSelectFaceDlg::OnObjectChanged()
{
    const int index = m_objects.GetSelection();
    if (index < 0)
        return;
    m_faces.Clear();
    CSolidraDataManager* data = m_hub ? m_hub->GetDataManager() : nullptr;
    IBody* body = m_hub ? m_hub->GetBody(nullptr, m_objects.GetData(index)) : nullptr;
    if (!body)
        return; // a part without a body lists no face
    std::vector<FaceHandle> faces;
    body->GetFaceHandles(faces);
    std::vector<int> selected;
    if (data)
        data->GetSelectedFaces(selected, true);
    int selectedFace = -1;
    for (const FaceHandle& face : faces) {
        const int id = int(face->GetID());
        m_faces.Insert(L"Face" + AString(std::to_wstring(id)), id);
        if (std::find(selected.begin(), selected.end(), id) != selected.end())
            selectedFace = id;
    }
    // The list shows one chosen face: the part's selected face, when it has one.
    for (int i = 0; i < m_faces.GetCount(); ++i)
        if (m_faces.GetData(i) == selectedFace)
            m_faces.SetSelection(i);
}

void CSelectFaceDlg::OnFaceChanged()
{
    CSolidraDataManager* data = m_hub ? m_hub->GetDataManager() : nullptr;
    if (!data)
        return;
    CEntityIDList selection;
    data->GetSelection(selection);
    for (int id : m_faces.GetAllData())
        selection.RemoveFace(id);
    if (const int index = m_faces.GetSelection(); index >= 0)
        selection.AddFace(m_faces.GetData(index));
    data->SelectEntities(selection, false);
    m_changed = true;
}

BOOL CSelectFaceDlg::OnCommand(UINT id, int code)
{
    switch (int(id)) {
    case IDC_OBJECT_LIST:
        OnObjectChanged();
        return TRUE;
    case IDC_FACE_LIST:
        OnFaceChanged();
        return TRUE;
    default:
        return CDialog::OnCommand(id, code);
    }
}

void CSelectFaceDlg::OnCancel()
{
    CSolidraDataManager* data = m_hub ? m_hub->GetDataManager() : nullptr;
    if (m_changed && data)
        data->SelectEntities(m_initialSelection, false);
    CDialog::OnCancel();
}

// ---- coordinate systems ----

CSelectCSDlg::CSelectCSDlg(CSolidraManager* hub, int mode, CWnd* parent)
    : CDialog(IDD_SELECT_CS, parent), m_hub(hub), m_mode(mode), m_chosenID(id::invalidID)
{
    if (CSolidraDataManager* data = m_hub ? m_hub->GetDataManager() : nullptr)
        m_initialSystems = data->m_selectedCoordinateSystems;
}

BOOL CSelectCSDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CWnd* list = GetDlgItem(IDC_CS_LIST);
    winsys::Window* items = list ? list->GetSafeHwnd() : nullptr;
    if (items)
        items->ClearItems();
    m_ids.clear();
    std::vector<ICoordinateSystem*> systems;
    if (m_hub)
        m_hub->GetAllCoordinateSystems(systems);
    for (ICoordinateSystem* cs : systems) {
        m_ids.push_back(cs->GetID());
        if (items)
            items->AddItem(cs->GetName());
    }
    m_chosenID = id::invalidID;
    m_filled = true;
    return TRUE;
}

void CSelectCSDlg::Preview(const std::vector<int>& systems)
{
    CSolidraDataManager* data = m_hub ? m_hub->GetDataManager() : nullptr;
    if (!data)
        return;
    data->m_selectedCoordinateSystems = systems;
}

BOOL CSelectCSDlg::OnCommand(UINT id, int code)
{
    if (int(id) == IDC_CS_LIST) {
        CWnd* list = GetDlgItem(IDC_CS_LIST);
        const int index = list && m_filled ? list->GetSafeHwnd()->GetSelection() : -1;
        const int chosen = index >= 0 && index < int(m_ids.size()) ? m_ids[size_t(index)] : int(id::invalidID);
        if (chosen != m_chosenID) {
            m_chosenID = chosen;
            Preview(chosen == id::invalidID ? std::vector<int>{} : std::vector<int>{chosen});
        }
        return TRUE;
    }
    return CDialog::OnCommand(id, code);
}

void CSelectCSDlg::OnOK()
{
    CGeometryManager* geometry = m_hub ? m_hub->GetGeometryManager() : nullptr;
    if (m_mode == 0 && geometry && m_chosenID != id::invalidID &&
        m_chosenID == geometry->GetGlobalCoordinateSystemID()) {
        dialogcontrols::PostAndShowMessage(kGlobalNotEditable, kGlobalNotEditableGroup);
        return;
    }
    EndDialog(IDOK);
}

void CSelectCSDlg::OnCancel()
{
    Preview(m_initialSystems);
    CDialog::OnCancel();
}
