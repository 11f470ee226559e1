// Operation brackets, kernel undo and the re-synchronisation after undo and redo.
#include "brixel/INativeKernel.h"
#include "geomkernel/GeometryTarvexCommandInfo.h"
#include "geomkernel/UndoManager.h"
#include "geometrycore/GeomInterrogationManager.h"
#include "geometrycore/GeometryManager.h"
#include "geometrycore/GeometryManagerInstance.h"
#include "geometrycore/NativeKernelDeltaState.h"
#include "geometrycore/OperationEvaluationContext.h"
#include "geometrycore/Part.h"
#include "halvane/Diagnostics.h"

void CNativeKernelDeltaState::UndoIt()
{
    TAV_ASSERT_TEXT(m_kernel, "m_kernel");
    TarvexDeltaState::UndoIt();
    if (m_kernel)
        m_kernel->UndoKernelState();
}

void CNativeKernelDeltaState::RedoIt()
{
    TAV_ASSERT_TEXT(m_kernel, "m_kernel");
    TarvexDeltaState::RedoIt();
    if (m_kernel)
        m_kernel->RedoKernelState();
}

bool CGeometryManager::StartOperation(IProgressMonitor* monitor, bool isUndoable)
{
    m_isUndoable = isUndoable;
    m_progressMonitor = monitor;
    m_isOperationStarted = true;
    // A bracket left open is closed on the kernel it began on before a new one starts.
    if (m_bracketKernel)
        m_bracketKernel->EndKernelOperation(true);
    CGeometryManagerInstance* main = GetMainInstance();
    m_bracketKernel = main ? main->GetSharedKernel() : NativeKernelPtr();
    if (m_bracketKernel)
        m_bracketKernel->BeginKernelOperation();
    m_stateChangeInfo = std::make_unique<CGeometryTarvexCommandInfo>(0);
    return true;
}

bool CGeometryManager::EndOperation()
{
    m_isOperationStarted = false;
    m_progressMonitor = nullptr;
    // The transaction ends on the kernel it began on, also when the main
    // instance was replaced inside the bracket.
    NativeKernelPtr kernel = std::move(m_bracketKernel);
    m_bracketKernel.reset();
    if (kernel && kernel->EndKernelOperation(!m_isUndoable) == 1 && m_undoManager)
        m_undoManager->AddDeltaState(std::make_unique<CNativeKernelDeltaState>(kernel));
    std::unique_ptr<CGeometryTarvexCommandInfo> info = std::move(m_stateChangeInfo);
    if (info && info->GetInfoType() != 0 && m_undoManager)
        m_undoManager->AddInfo(kGeometryCommandInfoKey, std::move(info));
    return true;
}

namespace {
// The part-level notification rule of undo and redo.
void NotifyPart(CGeometryManager& mgr, CGeometryManagerInstance* main, int kind, int partID, bool isRedo)
{
    CGeomInterrogationManager* gim = main ? main->GetInterrogationManager() : nullptr;
    if (!gim)
        return;
    if (kind == 16) {
        if (isRedo)
            gim->BodyHasBeenCreated(partID);
        else
            gim->BodyHasBeenDeleted(partID);
    } else if (kind == 8) {
        if (isRedo)
            gim->BodyHasBeenDeleted(partID);
        else
            gim->BodyHasBeenCreated(partID);
    } else if (kind == 4) {
        if (CPart* part = mgr.GetGeomOperationsManagerImpl()->FindPart(partID, false)) {
            main->NotifyBodyEdited(partID);
            part->NotifyChanged(7);
        }
    }
}

// The cache rule for operations and coordinate systems.
void DropCached(CGeometryManagerInstance* main, int kind, int id, bool isRedo)
{
    if (!main)
        return;
    if ((kind == 16 && !isRedo) || (kind == 8 && isRedo) || kind == 4)
        main->RemoveCachedObject(id, false);
}
} // namespace

void CGeometryManager::RegenerateAfterUndoRedo(TarvexCommandInfo* info, bool isRedo)
{
    TAV_ASSERT_TEXT(m_mgrInstances.size() <= 2, "m_mgrInstances.size() <= 2");
    DeleteInstance(nullptr);
    CGeometryManagerInstance* main = GetMainInstance();
    if (auto* geomInfo = dynamic_cast<CGeometryTarvexCommandInfo*>(info)) {
        for (id::ID e : geomInfo->GetNewElements())
            NotifyPart(*this, main, 16, e, isRedo);
        for (id::ID e : geomInfo->GetEditedElements())
            NotifyPart(*this, main, 4, e, isRedo);
        for (id::ID e : geomInfo->GetDeletedElements())
            NotifyPart(*this, main, 8, e, isRedo);
        std::vector<int> ids;
        geomInfo->GetNewCoordinateSystemIDs(ids);
        for (int id : ids)
            DropCached(main, 16, id, isRedo);
        geomInfo->GetChangedCoordinateSystemIDs(ids);
        for (int id : ids)
            DropCached(main, 4, id, isRedo);
        geomInfo->GetDeletedCoordinateSystemIDs(ids);
        for (int id : ids)
            DropCached(main, 8, id, isRedo);
        for (int id : geomInfo->GetNewOperationIDs())
            DropCached(main, 16, id, isRedo);
        for (int id : geomInfo->GetChangedOperationIDs())
            DropCached(main, 4, id, isRedo);
        for (int id : geomInfo->GetDeletedOperationIDs())
            DropCached(main, 8, id, isRedo);
        if (main)
            main->ResetModelBoundingBox();
    }
    if (!main)
        return;
    // Bodies whose kernel state the undo or redo took away are made again.
    main->DropDeadBodies();
    COperationEvaluationContext context(main, false, false, true, true);
    m_operationsManager->GenerateAllDerivedData(context);
}

void CGeometryManager::NotifyPartChanged(int kind, CPart* part)
{
    if (!part)
        return;
    CGeometryManagerInstance* main = GetMainInstance();
    NotifyPart(*this, main, kind, part->GetID(), true);
    if (main)
        main->ResetModelBoundingBox();
}
