// Operation brackets, kernel undo and the re-synchronisation after undo and redo.
#include "brixel/INativeKernel.h"
#include "geomkernel/GeometryTarvexCommandInfo.h"
#include "geomkernel/UndoManager.h"
#include "geometrycore/GeomCoordSystemManager.h"
#include "geometrycore/GeomInterrogationManager.h"
#include "geometrycore/GeomOperationsManager.h"
#include "geometrycore/GeometryManager.h"
#include "geometrycore/GeometryManagerInstance.h"
#include "geometrycore/NativeKernelDeltaState.h"
#include "geometrycore/OperationEvaluationContext.h"
#include "geometrycore/Part.h"
#include "geometrycore/PropertyCommandInfo.h"
#include "halvane/Diagnostics.h"

// The base class part runs before the kernel's, and RedoIt keeps the same order. Without a kernel
// only the base part runs.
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
    // Starts at type 0, which EndOperation takes as nothing recorded: unless a change inside the
    // bracket adds a type, no info reaches the undo manager.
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
    // The kernel is told true when the bracket is not undoable. Only a result of 1 adds a delta
    // state; it is built with the bracket's kernel, whose UndoKernelState and RedoKernelState it
    // calls later.
    if (kernel && kernel->EndKernelOperation(!m_isUndoable) == 1 && m_undoManager)
        m_undoManager->AddDeltaState(std::make_unique<CNativeKernelDeltaState>(kernel));
    // Moved out, so m_stateChangeInfo is null after the bracket and NotifyRegionPartEdited records
    // nothing until the next StartOperation.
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
    // Kind 16 is a creation, 8 a deletion and 4 an edit, each named for the forward direction.
    // Undo swaps the first two: a creation undone is reported as a deleted body, a deletion undone
    // as a created one. An edit is reported alike both ways.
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
    // The entry goes when the object is gone or changed: a creation undone, a deletion redone, or
    // an edit in either direction. For an object that comes back, such as a deletion undone,
    // nothing is removed.
    if ((kind == 16 && !isRedo) || (kind == 8 && isRedo) || kind == 4)
        main->RemoveCachedObject(id, false);
}
} // namespace

namespace {
// `Getter` is a pointer to a member function that fills a vector, so one loop serves the plane,
// point and coordinate system lists. The operation getters return their lists, and
// RegenerateAfterUndoRedo loops over those itself.
template <class Getter>
void DropCachedList(CGeometryManagerInstance* main, const CGeometryTarvexCommandInfo& info, Getter getter, int kind,
                    bool isRedo)
{
    std::vector<int> ids;
    (info.*getter)(ids);
    for (int id : ids)
        DropCached(main, kind, id, isRedo);
}
} // namespace

// The order matters. Notifications and cache removal come first, then changed bodies are dropped,
// and only then is the model evaluated, because RegenerateMissingBodies makes only what the main
// instance holds no result for. Evaluating sooner would pass over results that are about to be
// dropped.
void CGeometryManager::RegenerateAfterUndoRedo(TarvexCommandInfo* info, bool isRedo)
{
    TAV_ASSERT_TEXT(m_mgrInstances.size() <= 2, "m_mgrInstances.size() <= 2");
    // The undo or redo may have taken the current coordinate system out of
    // the model: new objects then go to the global one.
    m_operationsManager->KeepCurrentCoordinateSystemValid();
    DeleteInstance(nullptr);
    TAV_ASSERT_TEXT(AssertInstanceValidity(), "AssertInstanceValidity()");
    // Fetched after DeleteInstance, so that the pointer is the instance in place once that call is
    // done.
    CGeometryManagerInstance* main = GetMainInstance();
    // A null info or one of another type skips the lists, but changed bodies are still dropped and
    // made again below.
    if (auto* geomInfo = dynamic_cast<CGeometryTarvexCommandInfo*>(info)) {
        for (id::ID e : geomInfo->GetNewElements())
            NotifyPart(*this, main, 16, e, isRedo);
        for (id::ID e : geomInfo->GetEditedElements())
            NotifyPart(*this, main, 4, e, isRedo);
        for (id::ID e : geomInfo->GetDeletedElements())
            NotifyPart(*this, main, 8, e, isRedo);
        using Info = CGeometryTarvexCommandInfo;
        DropCachedList(main, *geomInfo, &Info::GetNewPlaneIDs, 16, isRedo);
        DropCachedList(main, *geomInfo, &Info::GetChangedPlaneIDs, 4, isRedo);
        DropCachedList(main, *geomInfo, &Info::GetDeletedPlaneIDs, 8, isRedo);
        DropCachedList(main, *geomInfo, &Info::GetNewPointIDs, 16, isRedo);
        DropCachedList(main, *geomInfo, &Info::GetChangedPointIDs, 4, isRedo);
        DropCachedList(main, *geomInfo, &Info::GetDeletedPointIDs, 8, isRedo);
        DropCachedList(main, *geomInfo, &Info::GetNewCoordinateSystemIDs, 16, isRedo);
        DropCachedList(main, *geomInfo, &Info::GetChangedCoordinateSystemIDs, 4, isRedo);
        DropCachedList(main, *geomInfo, &Info::GetDeletedCoordinateSystemIDs, 8, isRedo);
        for (int id : geomInfo->GetNewOperationIDs())
            DropCached(main, 16, id, isRedo);
        for (int id : geomInfo->GetChangedOperationIDs())
            DropCached(main, 4, id, isRedo);
        for (int id : geomInfo->GetDeletedOperationIDs())
            DropCached(main, 8, id, isRedo);
        if (main)
            main->ResetModelBoundingBox();
        m_operationsManager->AssertInstanceValidity(geomInfo, isRedo);
        m_coordSystemManager->AssertInstanceValidity(geomInfo, isRedo);
    }
    if (!main)
        return;
    // Bodies whose kernel state the undo or redo took away or changed are
    // made again.
    main->DropChangedBodies();

    bool valueEdited = false;
    const std::vector<AString> names =
        CollectEditedVariables(m_undoManager, PropertyCommandInfo::kVariableEditMask, valueEdited);
    // There are three ways on. Without edited names only missing bodies are made. With names the
    // current values are set first; then valueEdited decides between re-evaluating for those
    // variables and again making only what is missing.
    if (!names.empty()) {
        IGeometryUIManager* uiMgr = GetUIManager();
        TAV_ASSERT_TEXT(uiMgr, "uiMgr");
        VariableValues values;
        // Without a UI manager no current values can be had: the main
        // instance keeps its values and the model is regenerated from them.
        if (!uiMgr || !uiMgr->GetVariableValues(values)) {
            RegenerateMissingBodies();
            return;
        }
        // Must precede both branches, which evaluate the model with these values. The main
        // instance is then asked for again instead of taken from `main`.
        SetMainInstanceVariableValues(values);
        if (valueEdited)
            m_operationsManager->RegenerateForVariableValues(GetMainInstance(), names, true);
        else
            // Bodies the undo or redo took away are made again with the
            // current values; nothing else is re-evaluated.
            RegenerateMissingBodies();
        return;
    }
    RegenerateMissingBodies();
}

void CGeometryManager::RegenerateMissingBodies()
{
    // The pass evaluates the parts and coordinate systems the main instance
    // holds no result for.
    CGeometryManagerInstance* main = GetMainInstance();
    if (!main)
        return;
    COperationEvaluationContext context(main, false, false, true, true);
    m_operationsManager->GenerateAllDerivedData(context);
}

bool CGeometryManager::IsRegenerationNeeded(bool& variablesOfKind16Edited, bool& variablesOfKind15Edited) const
{
    // Cleared first, so that the early return without an undo manager leaves both flags false.
    variablesOfKind16Edited = false;
    variablesOfKind15Edited = false;
    if (!m_undoManager)
        return false;
    auto edited = [&](int key) {
        TarvexCommandInfo* info = m_undoManager->GetInfo(key);
        if (!info)
            return false;
        auto* propInfo = dynamic_cast<PropertyCommandInfo*>(info);
        TAV_ASSERT_TEXT(propInfo, "propInfo");
        return propInfo && propInfo->IsAnyPropertyEdited();
    };
    // The two keys are asked in separate statements. Joined by || in one, the second flag would
    // stay unset whenever the first is true.
    variablesOfKind15Edited = edited(kProjectPropertyInfoKey);
    variablesOfKind16Edited = edited(kDesignPropertyInfoKey);
    return variablesOfKind15Edited || variablesOfKind16Edited;
}

void CGeometryManager::NotifyPartChanged(int kind, IHistoryPart* part)
{
    if (!part)
        return;
    CGeometryManagerInstance* main = GetMainInstance();
    // A direct change runs forward like a redo, hence true: kind 16 reports a created body and
    // kind 8 a deleted one.
    NotifyPart(*this, main, kind, part->GetID(), true);
    if (main)
        main->ResetModelBoundingBox();
    // Only a change to a model part marks the region as edited, and the region's own part is
    // excluded so that its change does not count as a change of its surroundings.
    if (m_operationsManager->HasRegion() && !m_operationsManager->IsRegionPart(part->GetID()) && part->IsModel())
        NotifyRegionPartEdited();
}

void CGeometryManager::NotifyRegionPartEdited()
{
    CGeometryManagerInstance* main = GetMainInstance();
    const int regionPartID = m_operationsManager->GetRegionPartID();
    // The info exists only between StartOperation and EndOperation, so the edit is recorded for
    // undo only inside a bracket. The body notification below does not depend on it.
    if (m_stateChangeInfo) {
        m_stateChangeInfo->AddInfoType(1);
        m_stateChangeInfo->AddInfoSubType(4);
        m_stateChangeInfo->AddEditedElement(regionPartID);
        const int regionOperationID = m_operationsManager->GetRegionOperationID();
        m_stateChangeInfo->AddChangedOperationID(regionOperationID);
        if (main)
            main->RemoveCachedObject(regionOperationID, false);
    }
    if (main)
        main->NotifyBodyEdited(regionPartID);
}
