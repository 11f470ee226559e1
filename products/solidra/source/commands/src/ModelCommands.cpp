/*
 * Implements the commands that set the model units, set the working coordinate system and rename a
 * part. Each has a data object that moves its fields to and from a block, checks them and posts an
 * error message when they are unusable. The command keeps a clone of that data, calls IsValid at
 * the start of DoIt and changes the model only if it passes. GetScriptArguments writes the same
 * block out through DoDataExchange, so script arguments and block reading share one set of keys.
 */
#include "solidra/ModelCommands.h"

#include "desktop/IDesign.h"
#include "geomkernel/DesktopMessageManager.h"
#include "geomkernel/GeometryMessageIds.h"
#include "geomkernel/KeyWords.h"
#include "geometrycore/CoordinateSystem.h"
#include "geometrycore/GeometryManager.h"
#include "geometrycore/IHistoryPart.h"
#include "halvane/CommandInfo.h"
#include "halvane/DataExchange.h"
#include "halvane/Message.h"
#include "halvane/Variables.h"
#include "solidra/CommandRecordHelpers.h"
#include "solidra/SolidraCommand.h"
#include "solidra/GeometryUIManager.h"
#include "solidra/SolidraDataManager.h"
#include "solidra/SolidraManager.h"

namespace {
constexpr int kUnitMessage = 16;
constexpr int kUnitMessageGroup = 120014;
constexpr int kNoSuchCoordinateSystemMessage = 31;
constexpr int kNoSuchCoordinateSystemGroup = 120066;
// Command info key 2: what a command changed for the views.
constexpr int kCommandViewInfoKey = 2;
constexpr int kViewInfoType = 2;
constexpr int kUnitsChangedSubType = 1;
constexpr int kWorkingCSChangedSubType = 32;

// Adds a and b in that order as the message arguments. Without a desktop message manager nothing
// is shown, and callers are not told.
void Post(int id, int group, const AString& a, const AString& b)
{
    TarvexMessage message(kMessageError, kGeometryMessageCatalog, id, group);
    message.AddArg(a);
    message.AddArg(b);
    if (IMessageManager* messages = GetDesktopMessageManager())
        messages->AddMessage(message);
}

// The type is fixed, and the subtype tells what changed. Callers attach the result under
// kCommandViewInfoKey.
std::unique_ptr<TarvexCommandInfo> ViewInfo(int subType)
{
    auto info = std::make_unique<TarvexCommandInfo>();
    info->AddInfoType(kViewInfoType);
    info->AddInfoSubType(subType);
    return info;
}
} // namespace

// ---- SetModelUnits ----

CSetUnitData::CSetUnitData(CSolidraManager* hub, IDesignInstance* instance)
    : m_pManager(hub),
      m_pCommandContext(std::make_unique<TarvexCommandContext>(MakeCommandContext(hub, EditorInstanceOf(hub, instance))))
{
}

// The context is held by a unique_ptr, so the copy makes a new one from its contents. The source
// must hold a context, as it is dereferenced unchecked; both constructors create one.
CSetUnitData::CSetUnitData(const CSetUnitData& other)
    : io::CStreamio_block_object(other), m_isValid(other.m_isValid), m_units(other.m_units),
      m_rescale(other.m_rescale), m_pManager(other.m_pManager),
      m_pCommandContext(std::make_unique<TarvexCommandContext>(*other.m_pCommandContext))
{
}

AString CSetUnitData::GetBlockName() const
{
    return kCmdUnitsParameter;
}

io::ReadError CSetUnitData::DoDataExchange(io::CBlock& block, bool reading)
{
    io::CReadError error;
    // The units travel as text. On writing, this name is what goes into the block; on reading, it
    // is the variable the exchange fills, and the number is derived from it below.
    AString name = Units::GetUnitString(m_units);
    error += io::DoDataExchange(block, reading, kCmdUnits, name);
    // The check on reading is what updates m_units. A name that is not a length unit adds
    // kBadValue to the errors, yet the rescale flag is still read afterwards.
    if (reading && !SetUnitsFromString(name))
        error += io::kBadValue;
    error += io::DoDataExchange(block, reading, kCmdRescale, m_rescale);
    return error;
}

// Accepts a name only if its unit type is length, so the name of an angle unit is refused. A
// refused name leaves m_units as it was, clears m_isValid so that DoIt will stop, and posts a
// message naming the command and the text.
bool CSetUnitData::SetUnitsFromString(const AString& name)
{
    const int units = Units::GetFullUnitType(name, Units::kAllUnitTypes);
    if (Units::ConvertToUnitType(units) == Units::kLength) {
        m_units = units;
        return true;
    }
    m_isValid = false;
    Post(kUnitMessage, kUnitMessageGroup, GetCommandName(), name);
    return false;
}

// Validity was settled when the name was parsed; this only returns the flag. Preparing the script
// command is a side effect of notify, which DoIt avoids by passing false.
bool CSetUnitData::IsValid(bool notify) const
{
    if (notify && m_pManager)
        m_pManager->PrepareScriptCommand(false, m_pCommandContext.get());
    return m_isValid;
}

CSetUnitCmdEd::CSetUnitCmdEd(const CSetUnitData& data, CSolidraManager* hub)
    : CSolidraCommandBase(hub, data.GetContext()), m_pData(data.Clone())
{
}

bool CSetUnitCmdEd::DoIt()
{
    if (!m_pData->IsValid(false))
        return false;
    CSolidraManager& hub = *m_pManager;
    hub.SetUndoCommand(this);
    // The old selection has to be recorded before the units change, and the new one after both
    // operations have ended.
    hub.GetDataManager()->RecordOldSelection(this);
    // The namespace is a local of the whole function, so it still exists while SetModelUnits runs.
    VariableNameSpace space(true, true, 0);
    if (IDesign* design = hub.GetDesign())
        design->FillVariableNameSpace(space, false);
    space.SetVariableSearchFlags(1);
    // The UI operation opens first because it supplies the monitor that the geometry operation
    // needs. They are closed in reverse order, whether or not SetModelUnits succeeded.
    CProgressMonitor* monitor = hub.GetUIManager()->BeginOperation(CSetUnitData::GetCommandName(), false);
    hub.GetGeometryManager()->StartOperation(monitor, true);
    const bool done = hub.GetGeometryManager()->SetModelUnits(m_pData->GetUnits(), m_pData->GetRescale());
    hub.GetGeometryManager()->EndOperation();
    hub.GetUIManager()->EndOperation();
    hub.GetDataManager()->RecordNewSelection(this);
    // The views are told of a units change only when it succeeded without rescaling; with rescale
    // on, no info is attached here.
    if (done && !m_pData->GetRescale())
        AddInfo(kCommandViewInfoKey, ViewInfo(kUnitsChangedSubType));
    return done;
}

void CSetUnitCmdEd::GetScriptArguments(std::vector<ScriptArgInfo>& arguments) const
{
    arguments.clear();
    io::CBlock block(m_pData->GetBlockName());
    m_pData->DoDataExchange(block, false);
    // The block is moved into the argument list, so it must not be used after this.
    arguments.emplace_back(std::move(block));
}

// ---- SetWCS ----

CSetWCSData::CSetWCSData(CSolidraManager* hub, IDesignInstance* instance)
    : m_pManager(hub),
      m_pCommandContext(std::make_unique<TarvexCommandContext>(MakeCommandContext(hub, EditorInstanceOf(hub, instance))))
{
}

CSetWCSData::CSetWCSData(const CSetWCSData& other)
    : io::CStreamio_block_object(other), m_csName(other.m_csName), m_pManager(other.m_pManager),
      m_pCommandContext(std::make_unique<TarvexCommandContext>(*other.m_pCommandContext))
{
}

AString CSetWCSData::GetBlockName() const
{
    return kCmdSetWCSParameter;
}

io::ReadError CSetWCSData::DoDataExchange(io::CBlock& block, bool reading)
{
    return io::DoDataExchange(block, reading, kCmdWorkingCoordinateSystem, m_csName);
}

// The not-found message is posted whatever notify says, and a null manager counts as not found.
// The result therefore tells DoIt both that the manager exists and that the name is known.
bool CSetWCSData::IsValid(bool notify) const
{
    const bool found = m_pManager && m_pManager->FindCoordinateSystemByName(m_csName);
    if (!found)
        Post(kNoSuchCoordinateSystemMessage, kNoSuchCoordinateSystemGroup, GetCommandName(), m_csName);
    if (notify && m_pManager)
        m_pManager->PrepareScriptCommand(false, m_pCommandContext.get());
    return found;
}

CSetWCSCmdEd::CSetWCSCmdEd(const CSetWCSData& data, CSolidraManager* hub)
    : CSolidraCommandBase(hub, data.GetContext(), false), m_pData(data.Clone())
{
}

bool CSetWCSCmdEd::DoIt()
{
    if (!m_pData->IsValid(false))
        return false;
    // IsValid reports only whether the name exists, so the lookup is repeated to get the ID that
    // SetCurrentCoordSystem takes.
    ICoordinateSystem* cs = m_pManager->FindCoordinateSystemByName(m_pData->GetCoordinateSystemName());
    const bool done = cs && m_pManager->GetGeometryManager()->SetCurrentCoordSystem(cs->GetID());
    // The views get the info only after the switch has succeeded. No geometry operation is opened
    // by this command itself.
    if (done)
        AddInfo(kCommandViewInfoKey, ViewInfo(kWorkingCSChangedSubType));
    return done;
}

void CSetWCSCmdEd::GetScriptArguments(std::vector<ScriptArgInfo>& arguments) const
{
    arguments.clear();
    io::CBlock block(m_pData->GetBlockName());
    m_pData->DoDataExchange(block, false);
    arguments.emplace_back(std::move(block));
}

// ---- RenamePart ----

namespace {
constexpr int kRenameGroup = 120063;
constexpr int kRenameMsgNoPart = 30;
constexpr int kRenameMsgNameInUse = 70;
constexpr int kRenameMsgAgainstRules = 103;
} // namespace

CRenameData::CRenameData(CSolidraManager* hub, IDesignInstance* instance)
    : m_pManager(hub),
      m_pCommandContext(std::make_unique<TarvexCommandContext>(MakeCommandContext(hub, EditorInstanceOf(hub, instance))))
{
}

CRenameData::CRenameData(const CRenameData& other)
    : io::CStreamio_block_object(other), m_oldName(other.m_oldName), m_newName(other.m_newName),
      m_pManager(other.m_pManager), m_pCommandContext(std::make_unique<TarvexCommandContext>(*other.m_pCommandContext))
{
}

// These key texts are part of the block format. The same strings serve writing and reading, so
// changing one would leave blocks written earlier without a matching key.
io::ReadError CRenameData::DoDataExchange(io::CBlock& block, bool reading)
{
    io::CReadError error;
    error += io::DoDataExchange(block, reading, L"Old Name", m_oldName);
    error += io::DoDataExchange(block, reading, L"New Name", m_newName);
    return error;
}

// Checks both names without stopping at the first failure, so one call can post two messages. With
// an unknown old name and a new name already in use, it posts 30 and then 70, and returns false.
bool CRenameData::IsValid(bool notify) const
{
    bool ok = true;
    if (!m_pManager || !m_pManager->FindPartByName(m_oldName, false)) {
        Post(kRenameMsgNoPart, kRenameGroup, GetCommandName(), m_oldName);
        ok = false;
    }
    AString reason;
    // Uniqueness is asked only of a name that passed the naming rules. A null manager also lands
    // in the else branch, where reason is still empty.
    if (m_pManager && m_pManager->IsPartNameValid(m_newName, reason)) {
        if (!m_pManager->IsPartNameUnique(m_newName)) {
            Post(kRenameMsgNameInUse, kRenameGroup, GetCommandName(), m_newName);
            ok = false;
        }
    } else {
        // The first argument is left empty here, and the reason filled in by IsPartNameValid takes
        // the second place.
        Post(kRenameMsgAgainstRules, kRenameGroup, AString(), reason);
        ok = false;
    }
    if (notify && m_pManager)
        m_pManager->PrepareScriptCommand(false, m_pCommandContext.get());
    return ok;
}

CRenameCmdEd::CRenameCmdEd(const CRenameData& data, CSolidraManager* hub)
    : CSolidraCommandBase(hub, data.GetContext()), m_pData(data.Clone())
{
}

bool CRenameCmdEd::DoIt()
{
    if (!m_pData->IsValid(false))
        return false;
    CSolidraManager& hub = *m_pManager;
    RunInGeometryOperation(hub, *this, CRenameData::GetCommandName(), [&](CGeomOperationsManager&) {
        // The part is looked up again by its old name, because IsValid does not hand out the
        // pointer it found.
        if (IHistoryPart* part = hub.FindPartByName(m_pData->GetOldName(), false))
            part->SetName(m_pData->GetNewName());
        return true;
    });
    return true;
}

void CRenameCmdEd::GetScriptArguments(std::vector<ScriptArgInfo>& arguments) const
{
    arguments.clear();
    io::CBlock block(m_pData->GetBlockName());
    m_pData->DoDataExchange(block, false);
    arguments.emplace_back(std::move(block));
}
