// The hub's runners of commands for callers with plain arguments (their
// records and commands made by the hub commands the editor hands in), the
// plug-in primitives' descriptions, and its checks after host commands.
#include "desktop/IDesign.h"
#include "geomkernel/UserDefinedPrimitiveParameters.h"
#include "geomkernel/DesktopMessageManager.h"
#include "geomkernel/GeometryMessageIds.h"
#include "geomkernel/ValidationOptions.h"
#include "geometrycore/GeometryManager.h"
#include "geometrycore/GeomOperationsManager.h"
#include "geometrycore/Part.h"
#include "halvane/Diagnostics.h"
#include "halvane/Message.h"
#include "solidra/GeometryUIManager.h"
#include "solidra/IHubCommands.h"
#include "solidra/ISolidraDataServices.h"
#include "solidra/SolidraManager.h"

namespace {
constexpr int kSolveInsideRunnerGroup = 120002;
// By the kind of the host command's info: the messages of a flag turned on and off.
struct SolveInsideMessages {
    int infoKind;
    int turnedOn;
    int turnedOff;
};
// Row order matters, because the lookup in UpdateSolveInside stops at the first info kind the
// command carries: a command with both 1 and 25 uses the messages 198 and 250.
constexpr SolveInsideMessages kSolveInsideByInfo[] = {{1, 198, 250}, {25, 248, 252}, {22, 249, 253}};
} // namespace

bool CSolidraManager::RunUserDefinedPartCommand(CUserDefinedPartData& data)
{
    // Without hub commands the result is false, which a caller cannot tell from a command that ran
    // and failed.
    return m_hubCommands && m_hubCommands->RunUserDefinedPartCommand(data);
}

bool CSolidraManager::RunEquationSurfaceCommand(CEquationSurfaceData& data)
{
    return m_hubCommands && m_hubCommands->RunEquationSurfaceCommand(data);
}

int CSolidraManager::RunRegionCommand(CRegionData& data)
{
    // The invalid id stands for "no hub commands", so callers must test the result before using it
    // as an object id.
    return m_hubCommands ? m_hubCommands->RunRegionCommand(data) : int(id::invalidID);
}

// The paddings are taken as a reference to an array, so the compiler rejects a caller whose array
// does not hold exactly six values.
int CSolidraManager::CreateRegion(const Value (&paddings)[6], bool asRegion, IDesignEditorInstance* instance)
{
    return m_hubCommands ? m_hubCommands->CreateRegion(paddings, asRegion, instance) : int(id::invalidID);
}

void CSolidraManager::HealObjects(const std::vector<int>& partIDs, const MendOptions& options)
{
    // With no hub commands the call does nothing and reports nothing; the removal, alignment and
    // defeature runners below behave the same way.
    if (m_hubCommands)
        m_hubCommands->HealObjects(partIDs, options);
}

void CSolidraManager::RemoveBadFaces(const std::vector<int>& faceIDs)
{
    if (m_hubCommands)
        m_hubCommands->RemoveBadFaces(faceIDs);
}

void CSolidraManager::RemoveBadEdges(const std::vector<int>& edgeIDs)
{
    if (m_hubCommands)
        m_hubCommands->RemoveBadEdges(edgeIDs);
}

void CSolidraManager::RemoveBadVertices(const std::vector<int>& vertexIDs)
{
    if (m_hubCommands)
        m_hubCommands->RemoveBadVertices(vertexIDs);
}

void CSolidraManager::AlignFaces(const std::vector<int>& baseFaceIDs, const std::vector<int>& snapFaceIDs)
{
    if (m_hubCommands)
        m_hubCommands->AlignFaces(baseFaceIDs, snapFaceIDs);
}

void CSolidraManager::Defeature(const DefeatureParameters& record)
{
    if (m_hubCommands)
        m_hubCommands->Defeature(record);
}

namespace {
// The plug-in's type information; false when it does not load.
bool UserDefinedPrimitiveTypeInfo(CGeometryManager* geometry, int libraryKind, const AString& dllName,
                                  UDPPrimitiveTypeInfo& info)
{
    if (!geometry)
        return false;
    CUserDefinedPrimitiveParameters parameters(geometry);
    // The library must be set before its type information can be asked for; the short circuit
    // skips the query when setting it fails.
    return parameters.SetLibrary(libraryKind, dllName) && parameters.GetPrimitiveTypeInfo(info);
}

AString PlugInText(const char* text)
{
    // A text the plug-in left null becomes an empty string, so the callers need no null checks of
    // their own.
    return text ? AString::FromUtf8(text) : AString();
}
} // namespace

AString CSolidraManager::GetUserDefinedPrimitiveTitle(int libraryKind, const AString& dllName) const
{
    // Value-initialised, so a text the plug-in does not fill in stays null and reads as empty.
    UDPPrimitiveTypeInfo info{};
    // The generic title covers both a missing geometry manager and a plug-in that fails to load. A
    // plug-in that loads without a purpose gives an empty title instead.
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
    // Each row gives one line, label first and ending in CR LF. A name of "Gear" gives "Name:
    // \tGear\r\n", and a null text leaves its label standing alone. The Author line shows the
    // company field.
    for (const auto& [label, value] : {std::pair<const wchar_t*, const char*>{L"Name: \t", info.name},
                                       {L"Purpose: \t", info.purpose},
                                       {L"Author: \t", info.company},
                                       {L"Date: \t", info.date}})
        text += AString(label) + PlugInText(value) + L"\r\n";
    return text;
}

bool CSolidraManager::SetValidationOptions(const ValidationOptions& options)
{
    return m_hubCommands && m_hubCommands->SetValidationOptions(options);
}

// Deletes the listed parts, then the coordinate systems, inside one geometry operation recorded in
// the given command. An id that is not found is skipped and does not count as a failure, so two
// empty lists return true.
bool CSolidraManager::DeletePartsAndCoordinateSystems(const std::vector<int>& partIDs, const std::vector<int>& csIDs,
                                                      TarvexCommand& command)
{
    CGeometryManager* manager = GetGeometryManager();
    CGeomOperationsManager* operations = manager ? manager->GetGeomOperationsManager() : nullptr;
    if (!operations)
        return false;
    SetUndoCommand(&command);
    // Recorded before anything is deleted, while the old selection still refers to existing
    // objects; the new selection is added after the operation has ended.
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
    // The result does not depend on whether any part was changed.
    return true;
}

// Brings the solve-inside flag of model parts in line with their materials after a host command
// that carries one of the listed infos. Each changed part gets its own message.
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
    // Tested before the undo command is set and the operation started, so an early return leaves
    // both untouched.
    if (!messages || !manager || !advisor || !materials)
        return;
    SetUndoCommand(&command);
    manager->StartOperation(nullptr, true);
    std::vector<IPart*> parts;
    manager->GetGeomOperationsManager()->GetParts(parts, false);
    for (IPart* p : parts) {
        auto* part = dynamic_cast<CPart*>(p);
        // Only model parts with an assigned material are considered; the cast also drops parts
        // that are not CPart.
        if (!part || !part->IsModel() || part->GetMaterialName().empty())
            continue;
        const AString material = part->GetMaterialName();
        // A material missing from the project's database is passed over, as is a part whose
        // present flag the advisor accepts, so only a rejected flag is rewritten.
        if (!materials->FindMaterial(material) || advisor->CheckSolveInside(material, part->GetSolveInside(), m_pDesign))
            continue;
        const bool solveInside = advisor->GetDefaultSolveInside(material);
        part->SetSolveInside(solveInside);
        // The new flag picks the column: for info kind 25, turning the flag on reports 248 and
        // turning it off 252.
        TarvexMessage message(kMessageInfo, kGeometryMessageCatalog,
                              solveInside ? messages->turnedOn : messages->turnedOff, kSolveInsideRunnerGroup);
        message.AddArg(part->GetName());
        SetMessageActionEntityID(message, part->GetID());
        // The flag is already changed here; without a desktop message manager only the notice is
        // lost.
        if (IMessageManager* desktop = GetDesktopMessageManager())
            desktop->AddMessage(message);
    }
    manager->EndOperation();
    // Detaches the caller's command from the hub once the operation is closed.
    SetUndoCommand(nullptr);
}
