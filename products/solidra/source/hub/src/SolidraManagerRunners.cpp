// The hub's runners of commands for callers with plain arguments, and its
// checks after host commands.
#include <cmath>

#include "desktop/IDesign.h"
#include "geomkernel/BoxParameters.h"
#include "geomkernel/RegionParameters.h"
#include "geomkernel/UserDefinedPrimitiveParameters.h"
#include "geomkernel/DesktopMessageManager.h"
#include "geomkernel/GeometryMessageIds.h"
#include "geomkernel/ValidationOptions.h"
#include "geometrycore/GeometryManager.h"
#include "geometrycore/GeomOperationsManager.h"
#include "geometrycore/Part.h"
#include "halvane/CommandInfo.h"
#include "halvane/Diagnostics.h"
#include "halvane/Message.h"
#include "halvane/Units.h"
#include "halvane/Variables.h"
#include "solidra/GeometryUIManager.h"
#include "solidra/ISolidraDataServices.h"
#include "solidra/PrimitiveCommands.h"
#include "solidra/RepairCommandBuilder.h"
#include "solidra/SolidraManager.h"
#include "solidra/ValidationUpgradeCommands.h"

namespace {
constexpr int kSolveInsideRunnerGroup = 120002;
// By the kind of the host command's info: the messages of a flag turned on and off.
struct SolveInsideMessages {
    int infoKind;
    int turnedOn;
    int turnedOff;
};
constexpr SolveInsideMessages kSolveInsideByInfo[] = {{1, 198, 250}, {25, 248, 252}, {22, 249, 253}};
// The command info that lists the parts a command made.
constexpr int kRunnerCreatedPartsInfo = 10;

// The attribute check (with its messages), then the record's command, made
// only then: a command points the undo manager at itself when it is made.
// Fills `made` with the parts the command created; false when the check
// failed or the design refused the command (reported when asked).
template <class Command, class Data>
bool RunPrimitiveRecord(CSolidraManager& hub, Data& data, std::vector<int>& made, bool reportRefusal)
{
    made.clear();
    if (!data.ValidatePartAttributes(true, true))
        return false; // the record has said why
    IDesign* design = hub.GetDesign();
    auto* command = design ? new Command(data, &hub) : nullptr;
    if (!command || !design->ExecuteCommand(command)) {
        if (reportRefusal)
            hub.ReportCommandFailure();
        return false;
    }
    // The design keeps the command.
    if (TarvexCommandInfo* info = command->GetInfo(kRunnerCreatedPartsInfo))
        for (id::ID part : info->GetNewElements())
            made.push_back(int(part));
    return true;
}

int SingleNewPart(const std::vector<int>& made)
{
    return made.size() == 1 ? made.front() : int(id::invalidID);
}
} // namespace

bool CSolidraManager::RunUserDefinedPartCommand(CUserDefinedPartData& data)
{
    // The plug-in's parameter expressions are evaluated against the design's
    // variables, by its own check of the record as much as by the command.
    VariableNameSpace designVariables(true, true, 0);
    if (m_pDesign)
        m_pDesign->FillVariableNameSpace(designVariables, false);
    VariableNameSpace searched(false, false, 0);
    searched.SetVariableSearchFlags(VariableNameSpace::kFirstFlag | VariableNameSpace::kSecondFlag);
    std::vector<int> made;
    return RunPrimitiveRecord<CUserDefinedPartCmdEd>(*this, data, made, true);
}

bool CSolidraManager::RunEquationSurfaceCommand(CEquationSurfaceData& data)
{
    std::vector<int> made;
    return RunPrimitiveRecord<CEquationSurfaceCmdEd>(*this, data, made, true);
}

int CSolidraManager::RunRegionCommand(CRegionData& data)
{
    std::vector<int> made;
    return RunPrimitiveRecord<CRegionCmdEd>(*this, data, made, true) ? SingleNewPart(made) : int(id::invalidID);
}

int CSolidraManager::CreateRegion(const Value (&paddings)[6], bool asRegion, IDesignEditorInstance* instance)
{
    if (asRegion) {
        if (HasRegion())
            return id::invalidID;
        CRegionData data(this, instance);
        CRegionParameters::Padding offsets[6];
        for (int i = 0; i < 6; ++i)
            offsets[i] = {CRegionParameters::kAbsoluteOffset, paddings[i]};
        data.Record().SetPaddings(offsets);
        return RunRegionCommand(data);
    }
    CGeometryManager* geometry = GetGeometryManager();
    if (!geometry)
        return id::invalidID;
    CBox3D box;
    geometry->GetModelSize(box, false);
    double pad[6];
    for (int i = 0; i < 6; ++i)
        pad[i] = geometry->ConvertToModelUnits(paddings[i]);
    // Paddings +X, -X, +Y, -Y, +Z, -Z: the low corner moves by the minus ones.
    const double tolerance = geometry->GetModelingTolerance();
    const int units = geometry->GetModelUnits();
    Value position[3];
    Value size[3];
    for (int axis = 0; axis < 3; ++axis) {
        const double low = box.Min()[axis] - pad[2 * axis + 1];
        double extent = std::fabs(box.Max()[axis] + pad[2 * axis] - low);
        if (extent < tolerance)
            extent = 0;
        position[axis] = Value(Units::ConvertToSI(low, units), units);
        size[axis] = Value(Units::ConvertToSI(extent, units), units);
    }
    CBoxData data(this, instance);
    data.Record().SetValues(position[0], position[1], position[2], size[0], size[1], size[2]);
    std::vector<int> made;
    // The box path says nothing more when the design refuses it.
    return RunPrimitiveRecord<CBoxCommand>(*this, data, made, false) ? SingleNewPart(made) : int(id::invalidID);
}

void CSolidraManager::HealObjects(const std::vector<int>& partIDs, const MendOptions& options)
{
    CRepairCommandBuilder(*this).HealObjects(partIDs, options);
}

void CSolidraManager::RemoveBadFaces(const std::vector<int>& faceIDs)
{
    CRepairCommandBuilder(*this).RemoveBadFaces(faceIDs);
}

void CSolidraManager::RemoveBadEdges(const std::vector<int>& edgeIDs)
{
    CRepairCommandBuilder(*this).RemoveBadEdges(edgeIDs);
}

void CSolidraManager::RemoveBadVertices(const std::vector<int>& vertexIDs)
{
    CRepairCommandBuilder(*this).RemoveBadVertices(vertexIDs);
}

void CSolidraManager::AlignFaces(const std::vector<int>& baseFaceIDs, const std::vector<int>& snapFaceIDs)
{
    CRepairCommandBuilder(*this).AlignFaces(baseFaceIDs, snapFaceIDs);
}

void CSolidraManager::Defeature(const DefeatureParameters& record)
{
    CRepairCommandBuilder(*this).Defeature(record);
}

namespace {
// The plug-in's type information; false when it does not load.
bool UserDefinedPrimitiveTypeInfo(CGeometryManager* geometry, int libraryKind, const AString& dllName,
                                  UDPPrimitiveTypeInfo& info)
{
    if (!geometry)
        return false;
    CUserDefinedPrimitiveParameters parameters(geometry);
    return parameters.SetLibrary(libraryKind, dllName) && parameters.GetPrimitiveTypeInfo(info);
}

AString PlugInText(const char* text)
{
    return text ? AString::FromUtf8(text) : AString();
}
} // namespace

AString CSolidraManager::GetUserDefinedPrimitiveTitle(int libraryKind, const AString& dllName) const
{
    UDPPrimitiveTypeInfo info{};
    if (!UserDefinedPrimitiveTypeInfo(m_pGeometryManager, libraryKind, dllName, info))
        return L"Create User Defined Primitive";
    return PlugInText(info.purpose);
}

AString CSolidraManager::GetUserDefinedPrimitiveInfo(int libraryKind, const AString& dllName) const
{
    UDPPrimitiveTypeInfo info{};
    if (!UserDefinedPrimitiveTypeInfo(m_pGeometryManager, libraryKind, dllName, info))
        return L"Invalid DLL";
    AString text;
    for (const auto& [label, value] : {std::pair<const wchar_t*, const char*>{L"Name: \t", info.name},
                                       {L"Purpose: \t", info.purpose},
                                       {L"Author: \t", info.company},
                                       {L"Date: \t", info.date}})
        text += AString(label) + PlugInText(value) + L"\r\n";
    return text;
}

bool CSolidraManager::SetValidationOptions(const ValidationOptions& options)
{
    CValidationOptionsData data(this);
    data.SetOptions(options);
    if (!data.IsValid(true))
        return false;
    return RunCommand(new CValidationOptionsCmdEd(data, this));
}

bool CSolidraManager::DeletePartsAndCoordinateSystems(const std::vector<int>& partIDs, const std::vector<int>& csIDs,
                                                      TarvexCommand& command)
{
    CGeometryManager* manager = GetGeometryManager();
    CGeomOperationsManager* operations = manager ? manager->GetGeomOperationsManager() : nullptr;
    if (!operations)
        return false;
    SetUndoCommand(&command);
    GetDataServices()->RecordOldSelection(&command);
    manager->StartOperation(GetUIManager()->CreateProgressMonitor2(false), true);
    bool all = true;
    for (int id : partIDs)
        if (operations->GetPart(id, false))
            all = operations->DeletePart(id) && all;
    for (int id : csIDs)
        if (operations->GetCoordinateSystem(id))
            all = operations->DeleteCoordinateSystem(id) && all;
    manager->EndOperation();
    GetUIManager()->EndOperation();
    command.AddNewSelection(GetEditor(), nullptr);
    return all;
}

bool CSolidraManager::OnDesignUpdate(TarvexCommand& command)
{
    UpdateSolveInside(command);
    return true;
}

void CSolidraManager::UpdateSolveInside(TarvexCommand& command)
{
    const SolveInsideMessages* messages = nullptr;
    for (const SolveInsideMessages& kind : kSolveInsideByInfo)
        if (command.GetInfo(kind.infoKind)) {
            messages = &kind;
            break;
        }
    CGeometryManager* manager = GetGeometryManager();
    ISolveInsideAdvisor* advisor = GetSolveInsideRule();
    IProject* project = m_pDesign ? m_pDesign->GetProject() : nullptr;
    IMaterialDatabase* materials = project ? project->GetMaterialDatabase() : nullptr;
    if (!messages || !manager || !advisor || !materials)
        return;
    SetUndoCommand(&command);
    manager->StartOperation(nullptr, true);
    std::vector<IPart*> parts;
    manager->GetGeomOperationsManager()->GetParts(parts, false);
    for (IPart* p : parts) {
        auto* part = dynamic_cast<CPart*>(p);
        if (!part || !part->IsModel() || part->GetMaterialName().empty())
            continue;
        const AString material = part->GetMaterialName();
        if (!materials->FindMaterial(material) || advisor->CheckSolveInside(material, part->GetSolveInside(), m_pDesign))
            continue;
        const bool solveInside = advisor->GetDefaultSolveInside(material);
        part->SetSolveInside(solveInside);
        TarvexMessage message(kMessageInfo, kGeometryMessageCatalog,
                              solveInside ? messages->turnedOn : messages->turnedOff, kSolveInsideRunnerGroup);
        message.AddArg(part->GetName());
        SetMessageActionEntityID(message, part->GetID());
        if (IMessageManager* desktop = GetDesktopMessageManager())
            desktop->AddMessage(message);
    }
    manager->EndOperation();
    SetUndoCommand(nullptr);
}
