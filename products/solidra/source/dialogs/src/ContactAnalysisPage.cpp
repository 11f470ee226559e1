#include <cmath>

#include "brixel/IFace.h"
#include "geometrycore/GeometryManager.h"
#include "geometrycore/GeometryManagerInstance.h"
#include "geomkernel/EntityIDList.h"
#include "solidra/AnalysisControls.h"
#include "solidra/AnalysisDialogIDs.h"
#include "solidra/ModelAnalysisPages.h"
#include "solidra/ObjectAnalysisDataManager.h"
#include "solidra/RepairCommandBuilder.h"
#include "solidra/SolidraDataManager.h"
#include "solidra/SolidraManager.h"
#include "winsys/Window.h"

CContactAnalysisPage::CContactAnalysisPage() : CAnalysisResultPage(IDD_CONTACT_ANALYSIS_PAGE) {}

BOOL CContactAnalysisPage::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    analysiscontrols::Enable(*this, IDC_MA_ALIGN, false);
    if (winsys::Window* log = analysiscontrols::Control(*this, IDC_MA_SET_LOG))
        log->SetVisible(false);
    OnLogCheck();
    return TRUE;
}

BOOL CContactAnalysisPage::OnSetActive()
{
    if (GetSafeHwnd())
        Refresh();
    return CPropertyPage::OnSetActive();
}

void CContactAnalysisPage::Refresh()
{
    m_contacts.clear();
    CObjectAnalysisDataManager* analysis = m_hub ? m_hub->GetObjectAnalysisManager() : nullptr;
    winsys::Window* list = analysiscontrols::Control(*this, IDC_MA_CONTACTS);
    if (!list || !analysis)
        return;
    list->ClearItems();
    if (winsys::Window* sets = analysiscontrols::Control(*this, IDC_MA_OBJECT_SETS)) {
        const int selected = sets->GetSelection();
        sets->ClearItems();
        for (const AString& name : analysis->m_objectSetNames)
            sets->AddItem(name);
        sets->SetSelection(selected);
    }
    analysiscontrols::Enable(*this, IDC_MA_CLEAR_CONTACTS, !analysis->m_objectSetNames.empty());
    analysiscontrols::Enable(*this, IDC_MA_ALIGN, false);
    for (const auto& [key, group] : analysis->m_contactGroups) {
        AString set;
        for (int index : key)
            set += (set.empty() ? AString() : AString(L", ")) +
                   analysiscontrols::PartNameOf(m_hub, analysis->GetObjectOfIndex(index));
        for (const CObjectAnalysisDataManager::ContactRecord& record : *group) {
            ContactRow row;
            bool allThere = true;
            for (const auto& [object, face] : record) {
                allThere &= analysiscontrols::ClassifyEntity(m_hub, face) == 1;
                row.faces.push_back(face);
            }
            if (!allThere)
                continue;
            list->AddItem((AString(L"[") + set + L"] Face[" + analysiscontrols::JoinedIDs(row.faces, L"%d", L",") + L"]")
                              .c_str());
            m_contacts.push_back(row);
        }
    }
}

void CContactAnalysisPage::OnAlignFaces()
{
    winsys::Window* list = analysiscontrols::Control(*this, IDC_MA_CONTACTS);
    const int row = list ? list->GetSelection() : -1;
    CGeometryManagerInstance* main =
        m_hub && m_hub->GetGeometryManager() ? m_hub->GetGeometryManager()->GetMainInstance() : nullptr;
    if (!main || row < 0 || row >= int(m_contacts.size()))
        return;
    // The largest face (the first of equal ones) is the base; the others snap onto it.
    int base = id::invalidID;
    double baseArea = -1;
    std::vector<int> snapped;
    for (int face : m_contacts[size_t(row)].faces) {
        FaceHandle handle(main->FindFace(face));
        if (!handle)
            continue;
        const double area = std::abs(handle->GetArea());
        if (base == id::invalidID) {
            base = face;
            baseArea = area;
        } else if (area > baseArea) {
            snapped.push_back(base);
            base = face;
            baseArea = area;
        } else {
            snapped.push_back(face);
        }
    }
    if (snapped.empty())
        return;
    CRepairCommandBuilder(*m_hub).AlignFaces(std::vector<int>(snapped.size(), base), snapped);
    Refresh();
}

void CContactAnalysisPage::OnLogCheck()
{
    const bool log = analysiscontrols::IsChecked(*this, IDC_MA_SET_LOG_CHECK);
    for (int id : {IDC_MA_OBJECT_SETS, IDC_MA_SET_LOG, IDC_MA_OBJECT_SETS_LABEL})
        if (winsys::Window* control = analysiscontrols::Control(*this, id))
            control->SetVisible(log);
    for (int id : {IDC_MA_CONTACTS_LABEL, IDC_MA_CONTACTS, IDC_MA_ALIGN, IDC_MA_CLEAR_CONTACTS})
        if (winsys::Window* control = analysiscontrols::Control(*this, id))
            control->SetVisible(!log);
    if (log)
        ShowSetLog();
    else
        Refresh();
}

void CContactAnalysisPage::ShowSetLog()
{
    CObjectAnalysisDataManager* analysis = m_hub ? m_hub->GetObjectAnalysisManager() : nullptr;
    winsys::Window* sets = analysiscontrols::Control(*this, IDC_MA_OBJECT_SETS);
    winsys::Window* log = analysiscontrols::Control(*this, IDC_MA_SET_LOG);
    if (!analysis || !sets || !log || sets->GetItems().empty())
        return;
    if (sets->GetSelection() < 0)
        sets->SetSelection(0);
    // A set without a log shows none.
    const size_t chosen = size_t(sets->GetSelection());
    log->SetText(chosen < analysis->m_contactTexts.size() ? analysis->m_contactTexts[chosen].c_str() : L"");
}

BOOL CContactAnalysisPage::OnCommand(UINT id, int code)
{
    switch (int(id)) {
    case IDC_MA_CONTACTS: {
        winsys::Window* list = analysiscontrols::Control(*this, IDC_MA_CONTACTS);
        const int row = list ? list->GetSelection() : -1;
        analysiscontrols::Enable(*this, IDC_MA_ALIGN, row >= 0);
        if (row >= 0 && row < int(m_contacts.size()) && m_hub && m_hub->GetDataManager()) {
            // A group of one face selects nothing.
            CEntityIDList faces;
            if (m_contacts[size_t(row)].faces.size() > 1)
                for (int face : m_contacts[size_t(row)].faces)
                    faces.AddFace(face);
            m_hub->GetDataManager()->ClearSelection();
            m_hub->GetDataManager()->SelectEntities(faces, true, true, true, false);
            ApplyAutoZoom();
        }
        return TRUE;
    }
    case IDC_MA_ALIGN:
        OnAlignFaces();
        return TRUE;
    case IDC_MA_CLEAR_CONTACTS:
        if (CObjectAnalysisDataManager* analysis = m_hub ? m_hub->GetObjectAnalysisManager() : nullptr)
            analysis->ClearContacts();
        Refresh();
        return TRUE;
    case IDC_MA_SET_LOG_CHECK:
        OnLogCheck();
        return TRUE;
    case IDC_MA_OBJECT_SETS:
        ShowSetLog();
        return TRUE;
    default:
        break;
    }
    return CPropertyPage::OnCommand(id, code);
}
