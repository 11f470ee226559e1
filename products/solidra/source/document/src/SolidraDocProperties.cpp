// The property tabs of the selection in the host's property window and
// property dialog, and the region command's property dialog.
#include "solidra/ISolidra.h"
#include "solidra/OperationProperty.h"
#include "solidra/SolidraDataManager.h"
#include "solidra/SolidraDoc.h"
#include "solidra/SolidraManager.h"
#include "ventari/PropList.h"

namespace {

struct TabKind {
    int type;
    const wchar_t* name;
};
// In the order of the property window.
constexpr TabKind kTabKinds[] = {{19, L"Attribute"}, {20, L"Command"}, {21, L"Segment"}, {22, L"Coord System"},
                                 {23, L"Plane"},     {24, L"Point"},   {25, L"List"}};
constexpr int kCommandTab = 20;
constexpr int kPropertyDialogPage = 29;

// Operation servers whose expressions may name the design's variables of both sets.
bool SearchesBothVariableSets(const IPropServer* server)
{
    const AString name = server->GetName();
    return name.find(L"EquationCurve") != AString::npos || name.find(L"EquationSurface") != AString::npos ||
           name.find(L"UserDefinedPart") != AString::npos;
}

DocumentPropertyTab MakeTab(const TabKind& kind, const IPropServer* first, bool dialog)
{
    DocumentPropertyTab tab;
    tab.type = kind.type;
    tab.name = kind.name;
    tab.variableSearchFlags = kind.type == kCommandTab && first && SearchesBothVariableSets(first) ? 3 : 1;
    tab.basePropertyTypes = dialog && kind.type == 19;
    tab.designSecondVariables = !dialog && (kind.type == 23 || kind.type == 24);
    return tab;
}

// Adds the servers' tabs (once per kind) and properties; whether any server added something.
bool AddServers(IDocumentPropertyWindow& window, const TabKind& kind, const std::vector<IPropServer*>& servers,
                bool dialog)
{
    bool changed = false;
    for (IPropServer* server : servers) {
        if (!window.HasTab(kind.type))
            window.AddTab(MakeTab(kind, server, dialog));
        changed = server->AddToPropEditor(window.GetEditor()) || changed;
    }
    return changed;
}

} // namespace

std::vector<std::vector<IPropServer*>> CSolidraDoc::CollectSelectionPropertyServers() const
{
    std::vector<std::vector<IPropServer*>> lists(std::size(kTabKinds));
    ISolidra* editor = GetSolidra();
    CSolidraDataManager* data = editor && editor->GetManager() ? editor->GetManager()->GetDataManager() : nullptr;
    if (!data)
        return lists;
    data->GetSelectedPartProperties(lists[0]);
    data->GetSelectedOperationProperties(lists[1]);
    // Coordinate systems, planes, points and lists, each on its own tab.
    std::vector<IPropServer*> references;
    data->GetSelectedCSProperties(references);
    data->GetSelectedPlaneProperties(references);
    data->GetSelectedPointProperties(references);
    data->GetSelectedEntityListProperties(references);
    for (IPropServer* server : references)
        for (size_t tab = 3; tab < lists.size(); ++tab)
            if (kTabKinds[tab].type == server->GetPropType())
                lists[tab].push_back(server);
    return lists;
}

void CSolidraDoc::ShowSelectionProperties()
{
    if (!m_propertyWindow)
        return;
    const std::vector<std::vector<IPropServer*>> lists = CollectSelectionPropertyServers();
    size_t count = 0;
    for (const auto& list : lists)
        count += list.size();
    m_propertyWindow->BeginUpdate(this);
    ISolidra* editor = GetSolidra();
    IDesignEditorInstance* instance = editor ? editor->GetActiveDesignEditorInstance() : nullptr;
    if (count == 0 || !instance) {
        m_propertyWindow->RefreshOwnerTabs();
        return;
    }
    if (!m_propertyWindow->IsOwner(this))
        m_propertyWindow->SetOwner(this);
    if (!m_propertyWindow->IsOwner(this))
        return;
    bool changed = false;
    for (size_t i = 0; i < lists.size(); ++i)
        changed = AddServers(*m_propertyWindow, kTabKinds[i], lists[i], false) || changed;
    if (changed)
        m_propertyWindow->RefreshOwnerTabs();
}

void CSolidraDoc::EditSelectionProperties()
{
    if (!m_propertyDialog) {
        GetInteraction()->ReportNotAvailable(47071);
        return;
    }
    const std::vector<std::vector<IPropServer*>> lists = CollectSelectionPropertyServers();
    m_propertyDialog->SetOwner(this);
    // "Command" first, then the others in their order.
    AddServers(*m_propertyDialog, kTabKinds[1], lists[1], true);
    AddServers(*m_propertyDialog, kTabKinds[0], lists[0], true);
    for (size_t i = 2; i < lists.size(); ++i)
        AddServers(*m_propertyDialog, kTabKinds[i], lists[i], true);
    if (m_propertyDialog->Run(kPropertyDialogPage, -1))
        ShowSelectionProperties();
}

void CSolidraDoc::EditRegionProperties(int regionPart)
{
    ISolidra* editor = GetSolidra();
    CSolidraManager* hub = editor ? editor->GetManager() : nullptr;
    if (!hub || !m_propertyDialog)
        return;
    // The region operation's paddings on the "Command" tab, the region
    // part's attributes on the "Attribute" tab (each tab made only once).
    CSolidraDataManager* data = hub->GetDataManager();
    std::vector<IPropServer*> operation, part;
    if (IPropServer* server = data->FindOperationProperty(hub->GetRegionOperationID()))
        operation.push_back(server);
    if (IPropServer* server = data->FindPartProperty(regionPart))
        part.push_back(server);
    m_propertyDialog->SetOwner(this);
    AddServers(*m_propertyDialog, kTabKinds[1], operation, true);
    AddServers(*m_propertyDialog, kTabKinds[0], part, true);
    if (m_propertyDialog->Run(kPropertyDialogPage, -1))
        ShowSelectionProperties();
}
