/*
 * Creates and edits relative and face coordinate systems and makes the result the working one. Two
 * base classes hold the common sequence of validating, keeping the working system, running inside
 * a geometry operation and keeping it again, while the derived classes supply the single kernel
 * call. Each command owns a clone of its data and casts it to the concrete type, so it must be
 * built with the matching data class.
 */
#include "solidra/CoordinateSystemCommands.h"

#include "geomkernel/CoordinateSystemParameters.h"
#include "geomkernel/DesktopMessageManager.h"
#include "geomkernel/GeometryMessageIds.h"
#include "geomkernel/GeometryPosition.h"
#include "geometrycore/CoordinateSystem.h"
#include "geometrycore/FaceCSOperation.h"
#include "geometrycore/GeometryManager.h"
#include "geometrycore/GeomOperationsManager.h"
#include "halvane/Message.h"
#include "solidra/CommandRecordHelpers.h"
#include "solidra/SolidraCommand.h"
#include "solidra/GeometryUIManager.h"
#include "solidra/SolidraDataManager.h"
#include "solidra/SolidraManager.h"

// ---- commands ----

CCreateCSCommandBase::CCreateCSCommandBase(CSolidraManager* hub, const CCSData& data)
    : CWorkingCSCommand(hub, data.GetContext()), m_pData(data.Clone())
{
}

bool CCreateCSCommandBase::DoIt()
{
    if (!m_pData->Validate(false, false))
        return false;
    CSolidraManager& hub = *m_pManager;
    // Called with false before the operation and with true after it, so the pair encloses the
    // switch made by SetWorkingCS. The second call is made after a failure too.
    KeepWorkingCS(false);
    const bool made = RunInGeometryOperation(hub, *this, GetScriptCommand(), [&](CGeomOperationsManager& operations) {
        // A null result means nothing was created; the lambda then gives false, and neither the
        // property nor the working system is touched.
        ICoordinateSystem* cs = CreateCoordinateSystem(operations);
        if (!cs)
            return false;
        // The creating call takes just the parameters, so the name is set on the finished system.
        cs->SetName(m_pData->GetName());
        hub.GetDataManager()->AddCSProperty(cs->GetID());
        hub.SetWorkingCS(cs->GetID(), false, true);
        return true;
    });
    KeepWorkingCS(true);
    return made;
}

void CCreateCSCommandBase::GetScriptArguments(std::vector<ScriptArgInfo>& arguments) const
{
    arguments.clear();
    m_pData->GetScriptArguments(arguments);
}

CEditCSCommandBase::CEditCSCommandBase(CSolidraManager* hub, const CCSData& data)
    : CWorkingCSCommand(hub, data.GetContext()), m_pData(data.Clone())
{
}

bool CEditCSCommandBase::DoIt()
{
    if (!m_pData->Validate(false, false))
        return false;
    CSolidraManager& hub = *m_pManager;
    KeepWorkingCS(false);
    const bool done = RunInGeometryOperation(hub, *this, GetScriptCommand(), [&](CGeomOperationsManager&) {
        // The system to edit is found by the name in the data, so that name must belong to an
        // existing system or the edit fails.
        ICoordinateSystem* cs = hub.FindCoordinateSystemByName(m_pData->GetName());
        if (!cs || !ApplyToOperation(cs->GetOperation()))
            return false;
        // Reached once the parameters have been replaced; a refused edit leaves the working system
        // as it was.
        hub.SetWorkingCS(cs->GetID(), false, true);
        return true;
    });
    KeepWorkingCS(true);
    return done;
}

void CEditCSCommandBase::GetScriptArguments(std::vector<ScriptArgInfo>& arguments) const
{
    arguments.clear();
    m_pData->GetScriptArguments(arguments);
}

ICoordinateSystem* CCreateRelativeCSCmdEd::CreateCoordinateSystem(CGeomOperationsManager& operations)
{
    return operations.CreateRelativeCS(static_cast<CRelativeCSData&>(*m_pData).GetRelativeParameters());
}

ICoordinateSystem* CCreateFaceCSCmdEd::CreateCoordinateSystem(CGeomOperationsManager& operations)
{
    return operations.CreateFaceCS(static_cast<CFaceCSData&>(*m_pData).GetFaceParameters());
}

bool CEditRelativeCSCmdEd::ApplyToOperation(IGeometryOperation* operation)
{
    // The cast gives null for a null operation or one of another kind, so a face system named in a
    // relative edit makes the command fail without being changed.
    auto* relative = dynamic_cast<IRelativeCSOperation*>(operation);
    return relative && relative->ReplaceCSParameters(static_cast<CRelativeCSData&>(*m_pData).GetRelativeParameters());
}

bool CEditFaceCSCmdEd::ApplyToOperation(IGeometryOperation* operation)
{
    // The same test for face systems: a relative system named here is refused.
    auto* face = dynamic_cast<IFaceCSOperation*>(operation);
    return face && face->ReplaceCSParameters(static_cast<CFaceCSData&>(*m_pData).GetFaceParameters());
}
