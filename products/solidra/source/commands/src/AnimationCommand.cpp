/*
 * Runs an animation of one design variable from a start to a stop value and writes its settings as
 * script arguments. The command works on its own clone of the record, so later changes to the
 * caller's record do not reach it. DoIt finds an animator and a design instance, checks the record
 * and hands both to the animator, which does the stepping.
 */
#include "solidra/AnimationCommand.h"

#include "desktop/IDesign.h"
#include "halvane/DataExchange.h"
#include "lumenta/Editor.h"
#include "solidra/CommandRecordHelpers.h"
#include "solidra/SolidraManager.h"

CAnimateVariableData::CAnimateVariableData(CSolidraManager* hub, IDesignInstance* instance)
    : m_pManager(hub), m_instance(instance),
      m_pCommandContext(std::make_unique<TarvexCommandContext>(MakeCommandContext(hub, EditorInstanceOf(hub, instance))))
{
}

// The command context is duplicated because each record owns its own; the hub and instance
// pointers are shared and must outlive the clones.
CAnimateVariableData::CAnimateVariableData(const CAnimateVariableData& other)
    : io::CStreamio_block_object(other), m_variable(other.m_variable), m_start(other.m_start), m_stop(other.m_stop),
      m_steps(other.m_steps), m_folder(other.m_folder), m_pManager(other.m_pManager), m_instance(other.m_instance),
      m_pCommandContext(std::make_unique<TarvexCommandContext>(*other.m_pCommandContext))
{
}

// One routine serves both directions, so the keys read and written cannot drift apart. Errors add
// up, and a field that fails does not stop the later ones.
io::ReadError CAnimateVariableData::DoDataExchange(io::CBlock& block, bool reading)
{
    io::CReadError error;
    error += io::DoDataExchange(block, reading, L"Variable", m_variable);
    error += io::DoDataExchange(block, reading, L"Start", m_start);
    error += io::DoDataExchange(block, reading, L"Stop", m_stop);
    error += io::DoDataExchange(block, reading, L"Steps", m_steps);
    error += io::DoDataExchange(block, reading, L"ImageFolder", m_folder);
    return error;
}

void CAnimateVariableData::SetSweep(const AString& variable, const Value& start, const Value& stop, int steps)
{
    m_variable = variable;
    m_start = start;
    m_stop = stop;
    m_steps = steps;
}

// Start and stop are not compared: a count of 1 passes and 0 fails, whatever the range.
bool CAnimateVariableData::IsValid(bool) const
{
    return !m_variable.empty() && m_steps >= 1;
}

CAnimateVariableCmd::CAnimateVariableCmd(const CAnimateVariableData& data, CSolidraManager* hub)
    : CSolidraCommandBase(hub, data.GetContext(), false), m_pData(data.Clone())
{
}

bool CAnimateVariableCmd::DoIt()
{
    m_error.clear();
    auto* animator = m_pManager ? dynamic_cast<IVariableAnimator*>(m_pManager->GetEditor()) : nullptr;
    // A record made without an instance falls back to the first one of the hub's design.
    IDesignInstance* instance = m_pData->GetDesignInstance();
    if (!instance && m_pManager && m_pManager->GetDesign() && !m_pManager->GetDesign()->GetDesignInstances().empty())
        instance = m_pManager->GetDesign()->GetDesignInstances().front();
    if (!animator || !instance) {
        m_error = L"no design window to animate in";
        return false;
    }
    if (!m_pData->IsValid(false)) {
        m_error = L"the animation needs a variable and at least one step";
        return false;
    }
    return animator->AnimateVariable(*m_pData, instance, m_error);
}

// Whatever the caller's list held is dropped; the result is a single block.
void CAnimateVariableCmd::GetScriptArguments(std::vector<ScriptArgInfo>& arguments) const
{
    arguments.clear();
    io::CBlock block(m_pData->GetBlockName());
    m_pData->DoDataExchange(block, false);
    arguments.emplace_back(std::move(block));
}
