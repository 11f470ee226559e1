// The hub's runners of commands for callers with plain arguments: each
// fills the record of its command, checks it and runs the command through
// the hub.
#include "solidra/HubCommands.h"

#include <algorithm>
#include <cmath>

#include "desktop/IDesign.h"
#include "geomkernel/BoxParameters.h"
#include "geomkernel/RegionParameters.h"
#include "geometrycore/GeometryManager.h"
#include "halvane/CommandInfo.h"
#include "halvane/Units.h"
#include "halvane/Variables.h"
#include "solidra/ExportCommand.h"
#include "solidra/ImportCommand.h"
#include "solidra/LayoutImportHelper.h"
#include "solidra/ModelCommands.h"
#include "solidra/PrimitiveCommands.h"
#include "solidra/RepairCommandBuilder.h"
#include "solidra/SolidraCommand.h"
#include "solidra/SolidraManager.h"
#include "solidra/ValidationUpgradeCommands.h"

namespace {
// Layout files, which the layout translator imports.
constexpr int kHubLayoutFileTypes[] = {55, 56, 58};
// The command info that lists the parts a command made.
constexpr int kHubCreatedPartsInfo = 10;

// The attribute check (with its messages), then the record's command, made
// only then: a command points the undo manager at itself when it is made.
// Fills `made` with the parts the command created; false when the check
// failed or the design refused the command (reported when asked).
template <class Command, class Data>
bool RunHubPrimitiveRecord(CSolidraManager& hub, Data& data, std::vector<int>& made, bool reportRefusal)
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
    if (TarvexCommandInfo* info = command->GetInfo(kHubCreatedPartsInfo))
        for (id::ID part : info->GetNewElements())
            made.push_back(int(part));
    return true;
}

int SingleNewHubPart(const std::vector<int>& made)
{
    return made.size() == 1 ? made.front() : int(id::invalidID);
}
} // namespace

// ---- the model as a whole ----

int CHubCommands::Import(const std::vector<AString>& files, int fileType, int healOption, const AString& options,
                         bool checkModel, double maxStitchTolerance, bool importFreeSurfaces)
{
    CGeometryManager* geometry = m_hub.GetGeometryManager();
    for (const AString& file : files) {
        if (std::find(std::begin(kHubLayoutFileTypes), std::end(kHubLayoutFileTypes), fileType) !=
            std::end(kHubLayoutFileTypes)) {
            // The outside translator reports what fails itself.
            CLayoutImportHelper helper(m_hub.GetDesign(), m_hub.GetEditor(), LongFileName(file),
                                       geometry ? geometry->GetUtilityFunctions() : nullptr, &m_hub);
            helper.ImportLayout();
            continue;
        }
        CNativeBodyData data(&m_hub);
        data.SetSourceFile(file);
        data.SetFileType(fileType);
        data.SetHealOption(healOption);
        data.SetOptions(options);
        data.SetCheckModel(checkModel);
        data.SetMaxStitchTol(maxStitchTolerance);
        data.SetImportFreeSurfaces(importFreeSurfaces);
        data.Validate(true);
        m_hub.RunCommand(new CImportCmdEd(data, &m_hub));
    }
    return int(files.size());
}

bool CHubCommands::Export(const AString& file, int fileType, short majorVersion, short minorVersion,
                          IDesignInstance* instance)
{
    CExportData data(&m_hub, instance);
    data.SetFileName(LongFileName(file), fileType);
    data.SetVersion(majorVersion, minorVersion);
    return m_hub.RunCommand(new CExportCmdEd(data, &m_hub));
}

void CHubCommands::SetModelUnits(const AString& unitName, bool rescale)
{
    CSetUnitData data(&m_hub);
    if (!data.SetUnitsFromString(unitName))
        return;
    data.SetRescale(rescale);
    if (!data.IsValid(true))
        return;
    m_hub.RunCommand(new CSetUnitCmdEd(data, &m_hub));
}

bool CHubCommands::SetValidationOptions(const ValidationOptions& options)
{
    CValidationOptionsData data(&m_hub);
    data.SetOptions(options);
    if (!data.IsValid(true))
        return false;
    return m_hub.RunCommand(new CValidationOptionsCmdEd(data, &m_hub));
}

bool CHubCommands::SetWorkingCS(int csID, IDesignInstance* instance)
{
    CGeometryManager* geometry = m_hub.GetGeometryManager();
    if (!geometry)
        return false;
    CSetWCSData data(&m_hub, instance);
    data.SetCoordinateSystemName(geometry->GetCoordinateSystemName(csID));
    if (!data.IsValid(true))
        return false;
    return m_hub.RunCommand(new CSetWCSCmdEd(data, &m_hub));
}

TarvexCommand* CHubCommands::MakeHubCommand(const AString& scriptCommand, io::CBlock arguments,
                                            std::function<bool(CSolidraManager&)> work)
{
    return new CHubCommand(&m_hub, scriptCommand, std::move(arguments), std::move(work));
}

// ---- parts from records ----

bool CHubCommands::RunUserDefinedPartCommand(CUserDefinedPartData& data)
{
    // The plug-in's parameter expressions are evaluated against the design's
    // variables, by its own check of the record as much as by the command.
    VariableNameSpace designVariables(true, true, 0);
    if (IDesign* design = m_hub.GetDesign())
        design->FillVariableNameSpace(designVariables, false);
    VariableNameSpace searched(false, false, 0);
    searched.SetVariableSearchFlags(VariableNameSpace::kFirstFlag | VariableNameSpace::kSecondFlag);
    std::vector<int> made;
    return RunHubPrimitiveRecord<CUserDefinedPartCmdEd>(m_hub, data, made, true);
}

bool CHubCommands::RunEquationSurfaceCommand(CEquationSurfaceData& data)
{
    std::vector<int> made;
    return RunHubPrimitiveRecord<CEquationSurfaceCmdEd>(m_hub, data, made, true);
}

int CHubCommands::RunRegionCommand(CRegionData& data)
{
    std::vector<int> made;
    return RunHubPrimitiveRecord<CRegionCmdEd>(m_hub, data, made, true) ? SingleNewHubPart(made)
                                                                          : int(id::invalidID);
}

int CHubCommands::CreateRegion(const Value (&paddings)[6], bool asRegion, IDesignEditorInstance* instance)
{
    if (asRegion) {
        if (m_hub.HasRegion())
            return id::invalidID;
        CRegionData data(&m_hub, instance);
        CRegionParameters::Padding offsets[6];
        for (int i = 0; i < 6; ++i)
            offsets[i] = {CRegionParameters::kAbsoluteOffset, paddings[i]};
        data.Record().SetPaddings(offsets);
        return RunRegionCommand(data);
    }
    CGeometryManager* geometry = m_hub.GetGeometryManager();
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
    CBoxData data(&m_hub, instance);
    data.Record().SetValues(position[0], position[1], position[2], size[0], size[1], size[2]);
    std::vector<int> made;
    // The box path says nothing more when the design refuses it.
    return RunHubPrimitiveRecord<CBoxCommand>(m_hub, data, made, false) ? SingleNewHubPart(made)
                                                                         : int(id::invalidID);
}

// ---- repairs ----

void CHubCommands::HealObjects(const std::vector<int>& partIDs, const MendOptions& options)
{
    CRepairCommandBuilder(m_hub).HealObjects(partIDs, options);
}

void CHubCommands::RemoveBadFaces(const std::vector<int>& faceIDs)
{
    CRepairCommandBuilder(m_hub).RemoveBadFaces(faceIDs);
}

void CHubCommands::RemoveBadEdges(const std::vector<int>& edgeIDs)
{
    CRepairCommandBuilder(m_hub).RemoveBadEdges(edgeIDs);
}

void CHubCommands::RemoveBadVertices(const std::vector<int>& vertexIDs)
{
    CRepairCommandBuilder(m_hub).RemoveBadVertices(vertexIDs);
}

void CHubCommands::AlignFaces(const std::vector<int>& baseFaceIDs, const std::vector<int>& snapFaceIDs)
{
    CRepairCommandBuilder(m_hub).AlignFaces(baseFaceIDs, snapFaceIDs);
}

void CHubCommands::Defeature(const DefeatureParameters& record)
{
    CRepairCommandBuilder(m_hub).Defeature(record);
}
