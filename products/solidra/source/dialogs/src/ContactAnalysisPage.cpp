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
    FollowPageSize({{IDC_MA_OBJECT_SETS, {0, 0, 0, 100}},
                    {IDC_MA_CONTACTS, {0, 0, 100, 100}},
                    {IDC_MA_ALIGN, {40, 100, 40, 100}},
                    {IDC_MA_CLEAR_CONTACTS, {60, 100, 60, 100}},
                    {IDC_MA_SET_LOG, {0, 0, 100, 100}},
                    {IDC_MA_SET_LOG_CHECK, {0, 100, 0, 100}}});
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
            list->AddRow({(AString(L"[") + set + L"]").c_str(),
                          (AString(L"Face[") + analysiscontrols::JoinedIDs(row.faces, L"%d", L",") + L"]").c_str()},
                         long(m_contacts.size()));
            m_contacts.push_back(row);
        }
    }
}

std::vector<const CContactAnalysisPage::ContactRow*> CContactAnalysisPage::SelectedContacts()
{
    return analysiscontrols::SelectedRowsOf(analysiscontrols::Control(*this, IDC_MA_CONTACTS), m_contacts);
}

void CContactAnalysisPage::OnAlignFaces()
{
    CGeometryManagerInstance* main =
        m_hub && m_hub->GetGeometryManager() ? m_hub->GetGeometryManager()->GetMainInstance() : nullptr;
    if (!main)
        return;
    // In each group the largest face (the first of equal ones) is the base;
    // the others snap onto it. All groups are one command.
    std::vector<int> bases, snapped;
    for (const ContactRow* contact : SelectedContacts()) {
        if (contact->faces.size() < 2)
            continue;
        const size_t first = snapped.size();
        const int base = AlignGroup(*main, contact->faces, snapped);
        bases.resize(bases.size() + (snapped.size() - first), base);
    }
    if (snapped.empty())
        return;
    CRepairCommandBuilder(*m_hub).AlignFaces(bases, snapped);
    Refresh();
}

int CContactAnalysisPage::AlignGroup(CGeometryManagerInstance& main, const std::vector<int>& faces,
                                     std::vector<int>& snapped)
{
    int base = id::invalidID;
    double baseArea = -1;
    for (int face : faces) {
        FaceHandle handle(main.FindFace(face));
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
    return base;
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
        if (code == GN_COLUMNCLICK || code == GN_COLUMNWIDTH)
            return TRUE;
        const std::vector<const ContactRow*> rows = SelectedContacts();
        analysiscontrols::Enable(*this, IDC_MA_ALIGN, !rows.empty());
        if (!rows.empty() && m_hub && m_hub->GetDataManager()) {
            // A group of one face selects nothing.
            CEntityIDList faces;
            for (const ContactRow* contact : rows)
                if (contact->faces.size() > 1)
                    for (int face : contact->faces)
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
