// The data manager's material assignments and PML naming: the selection's
// or named parts' material chosen by the user, or given parts' material as
// given, each one "AssignMaterial" command run through the design; a
// material set without an undo step; a part renamed to a "PML_" name by one
// "RenamePart".
#include "desktop/IDesign.h"
#include "geomkernel/DummyUndoManager.h"
#include "geometrycore/GeometryManager.h"
#include "geometrycore/IHistoryPart.h"
#include "geometrycore/Part.h"
#include "solidra/ISolidra.h"
#include "solidra/ISolidraDoc.h"
#include "solidra/IDataManagerCommands.h"
#include "solidra/SolidraDataManager.h"
#include "solidra/SolidraManager.h"
#include "ventari/PreserveFocus.h"

namespace {
constexpr int kChooseForAssignment = 1;

ISolidraDoc* MaterialDocOf(CSolidraManager& hub)
{
    ISolidra* editor = hub.GetDesignContext();
    return editor ? editor->GetDoc() : nullptr;
}
} // namespace

// The material of the first selected part seeds the choice, and every named part then gets the one
// material chosen. With no first part the seed is empty, and ChooseMaterial starts from the
// document's default.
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

// material goes in as the starting value of the choice and comes back as the chosen name. The
// choice comes first, so a cancelled one runs no command.
void CSolidraDataManager::AssignMaterialToNamedParts(const std::vector<AString>& names, AString& material,
                                                     IDesignInstance* instance)
{
    if (names.empty() || !ChooseMaterial(material))
        return;
    if (m_editCommands)
        m_editCommands->AssignMaterial(names, material, instance);
}

void CSolidraDataManager::AssignMaterialToPart(int partID, const AString& material, IDesignInstance* instance)
{
    AssignMaterialToParts({partID}, material, instance);
}

// Ids without an editable part are dropped and the rest go into one command; if none is left, no
// command runs. The user is not asked, and the name is passed on as given.
void CSolidraDataManager::AssignMaterialToParts(const std::vector<int>& partIDs, const AString& material,
                                                IDesignInstance* instance)
{
    std::vector<AString> names;
    for (int id : partIDs)
        if (CPart* part = m_hub->GetPartForEdit(id))
            names.push_back(part->GetName());
    if (names.empty())
        return;
    if (m_editCommands)
        m_editCommands->AssignMaterial(names, material, instance);
}

bool CSolidraDataManager::ChooseMaterial(AString& material)
{
    IDesign* design = m_hub->GetDesign();
    IProject* project = design ? design->GetProject() : nullptr;
    IMaterialDatabase* materials = project ? project->GetMaterialDatabase() : nullptr;
    if (!materials)
        return false;
    // A named object, so it lasts until the function returns and spans the chooser; an unnamed
    // temporary would end on this line.
    const Ventari::PreserveFocus focus;
    // Kept apart from material, because the chooser reads the start while it writes its answer to
    // material.
    AString start = material;
    if (start.empty())
        if (ISolidraDoc* doc = MaterialDocOf(*m_hub))
            start = doc->GetDefaultMaterial();
    if (!materials->ChooseMaterial(design, kChooseForAssignment, start, material))
        return false;
    IMaterial* definition = materials->FindMaterial(material);
    if (!definition)
        return false;
    // The caller gets the name as the database's definition spells it.
    material = definition->GetName();
    return true;
}

// The order matters. The operation must end while the dummy is still set, so that its records go
// there, and the previous manager must be back before the return, because dummy lives on the stack
// and the geometry manager would be left with a dangling pointer.
bool CSolidraDataManager::SetPartMaterialWithoutUndo(int partID, const AString& material)
{
    CPart* part = m_hub->GetPartForEdit(partID);
    CGeometryManager* manager = m_hub->GetGeometryManager();
    if (!part || !manager)
        return false;
    // An undo manager that keeps nothing takes the records: nothing is undoable.
    CDummyUndoManager dummy;
    IUndoManager* previous = manager->SetUndoManager(&dummy);
    manager->StartOperation(nullptr, false);
    part->SetMaterialName(material);
    manager->EndOperation();
    manager->SetUndoManager(previous);
    return true;
}

void CSolidraDataManager::RenameAsPML(int partID, IDesignInstance* instance)
{
    if (m_editCommands)
        m_editCommands->RenameAsPML(partID, instance);
}
