/*
 * Dialogs that pick objects, faces, coordinate systems or entity lists by name and turn the chosen
 * rows into IDs. The object and face dialogs change the model's selection with each choice and put
 * back the one recorded in the constructor when cancelled. The two coordinate system dialogs share
 * a base class that fills the list, previews the choice and restores it in the same way. The
 * entity list dialog leaves the model alone and only collects the chosen IDs on OK. In the last
 * two groups m_ids maps a row to its ID and must be filled in step with the list.
 */
#include "solidra/SelectionDlgs.h"

#include <algorithm>
#include <string>
#include <vector>

#include "brixel/IBody.h"
#include "brixel/IFace.h"
#include "geometrycore/GeometryEntityListOperation.h"
#include "geometrycore/GeometryManager.h"
#include "geometrycore/ICoordinateSystem.h"
#include "geometrycore/IGeometryOperation.h"
#include "geomkernel/GeometryEntityListParameters.h"
#include "geomkernel/IGeomOperationsManager.h"
#include "geomkernel/IGeometryManager.h"
#include "solidra/DialogResourceIDs.h"
#include "solidra/ISolidraDoc.h"
#include "solidra/SolidraDataManager.h"
#include "solidra/SolidraManager.h"
#include "winsys/Window.h"

namespace {
// The kinds of entity list the operations manager is asked for: every kind; objects.
constexpr int kAnyEntityListKind = 4, kObjectEntityListKind = 3;
} // namespace

CSelectObjectDlg::CSelectObjectDlg(CSolidraManager* hub, CWnd* parent)
    : CDialog(IDD_SELECT_OBJECT, parent), m_hub(hub), m_list(*this, IDC_OBJECT_LIST)
{
    // Recorded before the dialog can change anything, as this is what Cancel goes back to.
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
    for (IPart* part : parts)
        m_list.Insert(part->GetName(), part->GetID());
    // The parts selected now are chosen in the list.
    CSolidraDataManager* data = m_hub ? m_hub->GetDataManager() : nullptr;
    // Without a data manager the loop does not run and the list opens with no row chosen.
    for (int i = 0; data && i < m_list.GetCount(); ++i)
        if (std::find(data->m_SelectedParts.begin(), data->m_SelectedParts.end(), m_list.GetData(i)) !=
            data->m_SelectedParts.end())
            m_list.SetItemSelected(i, true);
    return TRUE;
}

void CSelectObjectDlg::SelectChosen()
{
    CSolidraDataManager* data = m_hub ? m_hub->GetDataManager() : nullptr;
    if (!data)
        return;
    // Starts from the whole current selection so that other kinds of entity survive. With objects
    // 1, 2 and 3 listed, object 1 and face 8 selected and only row 2 chosen, the listed objects
    // are taken out and 2 is added, leaving face 8 and object 2.
    CEntityIDList selection;
    data->GetSelection(selection);
    for (int id : m_list.GetAllData())
        selection.RemoveBody(id);
    for (int id : m_list.GetSelectedData())
        selection.AddBody(id);
    data->SelectEntities(selection, true, true, true, false);
    // Lets OnCancel skip the restore when the selection was never touched.
    m_changed = true;
}

void CSelectObjectDlg::ApplyPattern(bool select)
{
    CWnd* edit = GetDlgItem(IDC_NAME_PATTERN);
    const AString pattern = edit ? AString(edit->GetSafeHwnd()->GetText()) : AString();
    // Only matching rows are changed, so repeated patterns add to or take from what is already
    // chosen. The comparison ignores case.
    for (int i = 0; i < m_list.GetCount(); ++i) {
        if (m_list.GetText(i).MatchNoCase(pattern))
            m_list.SetItemSelected(i, select);
    }
    // Called once after the loop, so the model's selection is updated once and not for each
    // matching row.
    SelectChosen();
}

BOOL CSelectObjectDlg::OnCommand(UINT id, int code)
{
    switch (int(id)) {
    // The notification code is not examined: a command from the list applies its current rows.
    case IDC_OBJECT_LIST:
        SelectChosen();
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
        data->SelectEntities(m_initialSelection, true, true, true, false);
    CDialog::OnCancel();
}

// ---- faces by name ----

CSelectFaceDlg::CSelectFaceDlg(CSolidraManager* hub, CWnd* parent)
    : CDialog(IDD_SELECT_FACE, parent), m_hub(hub), m_objects(*this, IDC_OBJECT_LIST), m_faces(*this, IDC_FACE_LIST)
{
    // Kept for OnCancel, as in the object dialog.
    if (CSolidraDataManager* data = m_hub ? m_hub->GetDataManager() : nullptr)
        data->GetSelection(m_initialSelection);
}

BOOL CSelectFaceDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Only the objects are listed at first; the faces appear once an object is chosen.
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
    // With no object chosen the face list stays as it was.
    if (index < 0)
        return;
    // Cleared before the body is looked up, so that the previous object's faces do not remain when
    // the new one has none.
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
    for (const FaceHandle& face : faces) {
        // The ID serves both as the row's data and as its label: face 12 is listed as "Face12".
        const int id = int(face->GetID());
        m_faces.Insert(L"Face" + AString(std::to_wstring(id)), id);
    }
    // The part's selected faces are chosen in the list.
    for (int i = 0; i < m_faces.GetCount(); ++i)
        if (std::find(selected.begin(), selected.end(), m_faces.GetData(i)) != selected.end())
            m_faces.SetItemSelected(i, true);
}

void CSelectFaceDlg::OnFaceChanged()
{
    CSolidraDataManager* data = m_hub ? m_hub->GetDataManager() : nullptr;
    if (!data)
        return;
    // Only the faces in the list are replaced, so faces chosen on other objects stay selected.
    // With faces 1 and 2 listed, 2 and 9 selected and row 1 chosen, the result is 9 and 1.
    CEntityIDList selection;
    data->GetSelection(selection);
    for (int id : m_faces.GetAllData())
        selection.RemoveFace(id);
    for (int id : m_faces.GetSelectedData())
        selection.AddFace(id);
    data->SelectEntities(selection, true, true, true, false);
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
    // Choosing an object only refills the face list and does not set the flag, so cancelling after
    // that leaves the selection alone.
    if (m_changed && data)
        data->SelectEntities(m_initialSelection, true, true, true, false);
    CDialog::OnCancel();
}

// ---- coordinate systems ----

CCoordinateSystemChoiceDlg::CCoordinateSystemChoiceDlg(UINT templateID, int listID, CSolidraManager* hub,
                                                       CWnd* parent)
    : CDialog(templateID, parent), m_hub(hub), m_chosenID(id::invalidID), m_listID(listID)
{
    // A copy, because Preview overwrites the data manager's list.
    if (CSolidraDataManager* data = m_hub ? m_hub->GetDataManager() : nullptr)
        m_initialSystems = data->m_SelectedCoordinateSystems;
}

// Lists the given systems by name and resets the choice. Derived dialogs call it from
// OnInitDialog, when the list control exists.
void CCoordinateSystemChoiceDlg::Fill(const std::vector<int>& systems)
{
    CWnd* list = GetDlgItem(m_listID);
    winsys::Window* items = list ? list->GetSafeHwnd() : nullptr;
    if (items)
        items->ClearItems();
    m_ids.clear();
    CGeometryManager* geometry = m_hub ? m_hub->GetGeometryManager() : nullptr;
    for (int id : systems) {
        ICoordinateSystem* cs = geometry ? geometry->GetCoordinateSystem(id) : nullptr;
        // An ID without a system is left out of both the list and m_ids, so that a row number
        // still finds its own ID.
        if (!cs)
            continue;
        m_ids.push_back(id);
        if (items)
            items->AddItem(cs->GetName());
    }
    m_chosenID = id::invalidID;
    // Until this is set OnCommand treats the list as having no choice.
    m_filled = true;
}

void CCoordinateSystemChoiceDlg::Preview(const std::vector<int>& systems)
{
    CSolidraDataManager* data = m_hub ? m_hub->GetDataManager() : nullptr;
    if (!data)
        return;
    // Replaces the whole selection of coordinate systems, so an empty vector deselects them all.
    // Without a document this still happens, but no view is refreshed.
    data->m_SelectedCoordinateSystems = systems;
    // The systems' drawings show the selection.
    data->MarkSelectedReferenceDrawings();
    if (m_document) {
        m_document->ShowSelectionProperties();
        m_document->RefreshViews();
    }
}

BOOL CCoordinateSystemChoiceDlg::OnCommand(UINT id, int code)
{
    if (int(id) != m_listID)
        return CDialog::OnCommand(id, code);
    CWnd* list = GetDlgItem(m_listID);
    const int index = list && m_filled ? list->GetSafeHwnd()->GetSelection() : -1;
    // A row outside m_ids counts as no choice, the same as an empty selection.
    const int chosen = index >= 0 && index < int(m_ids.size()) ? m_ids[size_t(index)] : int(id::invalidID);
    // A repeated notification for the same row is ignored, which spares redrawing the views.
    // Clearing the choice previews an empty selection.
    if (chosen != m_chosenID) {
        m_chosenID = chosen;
        Preview(chosen == id::invalidID ? std::vector<int>{} : std::vector<int>{chosen});
    }
    return TRUE;
}

void CCoordinateSystemChoiceDlg::OnCancel()
{
    // Done without a changed flag: if nothing was previewed, this sets the same systems again.
    Preview(m_initialSystems);
    CDialog::OnCancel();
}

CSelectCSDlg::CSelectCSDlg(CSolidraManager* hub, int mode, CWnd* parent)
    : CCoordinateSystemChoiceDlg(IDD_SELECT_CS, IDC_CS_LIST, hub, parent), m_mode(mode)
{
}

BOOL CSelectCSDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    std::vector<ICoordinateSystem*> systems;
    if (m_hub)
        m_hub->GetAllCoordinateSystems(systems);
    std::vector<int> ids;
    m_images.clear();
    for (ICoordinateSystem* cs : systems) {
        ids.push_back(cs->GetID());
        // The image by the kind of operation that made the system.
        const IGeometryOperation* operation = cs->GetOperationConst();
        // A system without an operation counts as type 0. Types other than the two tested below
        // get the relative image.
        const int type = operation ? operation->GetOperationType() : 0;
        m_images.push_back(type == IGeometryOperation::kCreateGlobalCoordinateSystem ? kGlobalImage
                           : type == IGeometryOperation::kCreateFaceCoordinateSystem ? kFaceImage
                                                                                     : kRelativeImage);
    }
    Fill(ids);
    return TRUE;
}

int CSelectCSDlg::GetItemImage(int index) const
{
    // An index outside the list gives -1, meaning no image.
    return index >= 0 && size_t(index) < m_images.size() ? m_images[size_t(index)] : -1;
}

void CSelectCSDlg::OnOK()
{
    CGeometryManager* geometry = m_hub ? m_hub->GetGeometryManager() : nullptr;
    // In mode 0 the global system is refused: the message appears and the dialog stays open for
    // another choice. Other modes accept it. OK also closes with nothing chosen, so the caller
    // must be ready for the invalid ID.
    if (m_mode == 0 && geometry && m_chosenID != id::invalidID &&
        m_chosenID == geometry->GetGlobalCoordinateSystemID()) {
        dialogcontrols::PostAndShowMessage(kGlobalNotEditable, kGlobalNotEditableGroup);
        return;
    }
    EndDialog(IDOK);
}

CSelectFCSDialog::CSelectFCSDialog(CSolidraManager* hub, CWnd* parent)
    : CCoordinateSystemChoiceDlg(IDD_SELECT_FACE_CS, IDC_FACE_CS_LIST, hub, parent)
{
}

BOOL CSelectFCSDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    std::vector<int> faces, systems;
    if (CSolidraDataManager* data = m_hub ? m_hub->GetDataManager() : nullptr)
        data->GetSelectedFaces(faces, false);
    // Only the first selected face is used. The hub needs no test here, because faces can be
    // non-empty only if it supplied them.
    if (!faces.empty())
        m_hub->GetFaceCoordinateSystems(faces.front(), systems);
    // Also called with no systems, so that a missing face selection leaves an empty list ready for
    // use.
    Fill(systems);
    return TRUE;
}

// ---- entity lists ----

CSelectListDlg::CSelectListDlg(CSolidraManager* hub, CWnd* parent)
    : CDialog(IDD_SELECT_ENTITY_LIST, parent), m_hub(hub)
{
}

BOOL CSelectListDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CWnd* list = GetDlgItem(IDC_ENTITY_LIST_LIST);
    winsys::Window* items = list ? list->GetSafeHwnd() : nullptr;
    if (items)
        items->ClearItems();
    m_ids.clear();
    m_images.clear();
    CGeometryManager* geometry = m_hub ? m_hub->GetGeometryManager() : nullptr;
    IGeomOperationsManager* operations = geometry ? geometry->GetGeomOperationsManager() : nullptr;
    std::vector<IGeometryEntityListOperation*> lists;
    if (operations)
        operations->GetEntityLists(lists, kAnyEntityListKind);
    for (IGeometryEntityListOperation* entityList : lists) {
        const int id = int(entityList->GetID());
        // The built-in list of all objects is not reassigned.
        if (id == geometry->GetFirstModelObjectID())
            continue;
        const CGeometryEntityListParameters* parameters = entityList->GetParameters();
        // A list without parameters is shown with the face list image.
        const bool objects = parameters && parameters->GetEntityType() == kObjectEntityListKind;
        m_ids.push_back(id);
        m_images.push_back(objects ? kObjectListImage : kFaceListImage);
        if (items)
            items->AddItem(entityList->GetName());
    }
    // Emptied on opening, so that a cancelled dialog does not report the choice of an earlier run.
    m_chosenIDs.clear();
    return TRUE;
}

int CSelectListDlg::GetItemImage(int index) const
{
    return index >= 0 && size_t(index) < m_images.size() ? m_images[size_t(index)] : -1;
}

void CSelectListDlg::OnOK()
{
    // Several rows may be chosen, and they are read only now. Starting from an empty vector keeps
    // IDs from being added twice; it stays empty when no row is chosen, and the dialog still
    // closes with OK.
    m_chosenIDs.clear();
    CWnd* list = GetDlgItem(IDC_ENTITY_LIST_LIST);
    if (winsys::Window* items = list ? list->GetSafeHwnd() : nullptr)
        for (int index : items->GetSelectedItems())
            if (index >= 0 && size_t(index) < m_ids.size())
                m_chosenIDs.push_back(m_ids[size_t(index)]);
    EndDialog(IDOK);
}
