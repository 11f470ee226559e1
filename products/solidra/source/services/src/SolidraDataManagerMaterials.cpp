// The data manager's material assignments: the selection's or named parts'
// material chosen by the user, or given parts' material as given, each one
// "AssignMaterial" command run through the design.
#include "desktop/IDesign.h"
#include "geometrycore/IHistoryPart.h"
#include "geometrycore/Part.h"
#include "solidra/ISolidra.h"
#include "solidra/ISolidraDoc.h"
#include "solidra/MaterialHistoryCommands.h"
#include "solidra/SolidraCommand.h"
#include "solidra/SolidraDataManager.h"
#include "solidra/SolidraManager.h"

namespace {
constexpr int kChooseForAssignment = 1;

// Null when the hub has no design context, so both callers test the result before using it.
ISolidraDoc* MaterialDocOf(CSolidraManager& hub)
{
    ISolidra* editor = hub.GetDesignContext();
    return editor ? editor->GetDoc() : nullptr;
}

// One "AssignMaterial" of the named parts; the document shows the material
// afterwards. A record that fails its check (reported) runs nothing.
void RunMaterialAssignment(CSolidraManager& hub, const std::vector<AString>& names, const AString& material,
                           IDesignInstance* instance)
{
    CMaterialAssignmentData data(&hub, EditorInstanceOf(&hub, instance));
    data.SetSelections(names);
    data.SetMaterialName(material);
    if (!data.ValidatePartAttributes(true, true))
        return;
    // The combo is refreshed only once the command reports success. Without an editor or a
    // document the assignment still stands and just the refresh is skipped.
    if (hub.RunCommand(new CAssignMaterialCommand(data, &hub)))
        if (ISolidraDoc* doc = MaterialDocOf(hub))
            doc->RefreshMaterialCombo();
}
} // namespace

// Gathers the names of the selected parts and offers the material of the first id in
// m_SelectedParts as the chooser's starting value. If that id gives no part the start is empty,
// and ChooseMaterial falls back on the document's default.
void CSolidraDataManager::AssignMaterialToSelection(IDesignInstance* instance)
{
    std::vector<IPart*> parts;
    GetSelectedParts(parts, false);
    std::vector<AString> names;
    for (IPart* part : parts)
        names.push_back(part->GetName());
    if (names.empty())
        return;
    IHistoryPart* first = m_SelectedParts.empty() ? nullptr : m_hub->GetPart(m_SelectedParts.front());
    AString material = first ? first->GetMaterialName() : AString();
    AssignMaterialToNamedParts(names, material, instance);
}

// `material` goes in as the chooser's starting value and comes back as the chosen material's name,
// so the caller's string changes. A false result from ChooseMaterial ends the call before any
// command is made.
void CSolidraDataManager::AssignMaterialToNamedParts(const std::vector<AString>& names, AString& material,
                                                     IDesignInstance* instance)
{
    if (names.empty() || !ChooseMaterial(material))
        return;
    RunMaterialAssignment(*m_hub, names, material, instance);
}

void CSolidraDataManager::AssignMaterialToPart(int partID, const AString& material, IDesignInstance* instance)
{
    AssignMaterialToParts({partID}, material, instance);
}

// Takes the material as given, with no chooser. Ids that yield no part are skipped: for {4, 9}
// where 9 yields none, the command names part 4 alone.
void CSolidraDataManager::AssignMaterialToParts(const std::vector<int>& partIDs, const AString& material,
                                                IDesignInstance* instance)
{
    std::vector<AString> names;
    for (int id : partIDs)
        if (CPart* part = m_hub->GetPartForEdit(id))
            names.push_back(part->GetName());
    if (names.empty())
        return;
    RunMaterialAssignment(*m_hub, names, material, instance);
}

bool CSolidraDataManager::ChooseMaterial(AString& material)
{
    IDesign* design = m_hub->GetDesign();
    IProject* project = design ? design->GetProject() : nullptr;
    IMaterialDatabase* materials = project ? project->GetMaterialDatabase() : nullptr;
    if (!materials)
        return false;
    // The start is a separate copy, so the default filled in below never reaches the caller's
    // string by itself.
    AString start = material;
    if (start.empty())
        if (ISolidraDoc* doc = MaterialDocOf(*m_hub))
            start = doc->GetDefaultMaterial();
    if (!materials->ChooseMaterial(design, kChooseForAssignment, start, material))
        return false;
    // The choice counts only if the database can find it; the name handed back is the one its
    // definition carries.
    IMaterial* definition = materials->FindMaterial(material);
    if (!definition)
        return false;
    material = definition->GetName();
    return true;
}
