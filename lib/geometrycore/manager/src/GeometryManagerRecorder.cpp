// The recording geometry manager: record, suspend, run the plain manager's
// operation, resume, answer its result.
#include "geometrycore/GeomCoreReplayRecorder.h"
#include "geometrycore/GeometryManager.h"
#include "halvane/StreamioBlockObject.h"
#include "halvane/Variables.h"

// Puts a replay recorder in front of CGeometryManager: an operation is written to the stream with
// its arguments before it runs, so the record is made even when the operation then fails. The
// suspension that follows covers the base call, so that calls coming back into these overrides are
// not recorded as operations of their own. The caller gets the base class's answer unchanged. The
// recorder is looked up afresh by this manager for each operation, and the destructor closes its
// stream.
CGeometryManagerRecorder::~CGeometryManagerRecorder()
{
    GetReplayRecorder(this)->CloseStream();
}

bool CGeometryManagerRecorder::StartOperation(IProgressMonitor* monitor, bool isUndoable)
{
    CGeomCoreReplayRecorderInstanceInterface* recorder = GetReplayRecorder(this);
    recorder->RecordStartOperation(isUndoable);
    // The suspension is a local object, so it lasts until the base call has produced the return
    // value. It must come after the record call, which needs the recorder active.
    CReplaySuspension suspended(recorder);
    return CGeometryManager::StartOperation(monitor, isUndoable);
}

bool CGeometryManagerRecorder::EndOperation()
{
    CGeomCoreReplayRecorderInstanceInterface* recorder = GetReplayRecorder(this);
    // Whether the operation is undoable is asked while it is still open, before the base call ends
    // it.
    recorder->RecordEndOperation(IsUndoableOperation());
    CReplaySuspension suspended(recorder);
    return CGeometryManager::EndOperation();
}

bool CGeometryManagerRecorder::SetModelUnits(int newUnit, bool scaleModel)
{
    CGeomCoreReplayRecorderInstanceInterface* recorder = GetReplayRecorder(this);
    recorder->RecordModelUnits(newUnit, scaleModel);
    CReplaySuspension suspended(recorder);
    return CGeometryManager::SetModelUnits(newUnit, scaleModel);
}

bool CGeometryManagerRecorder::SetCurrentCoordSystem(int id)
{
    CGeomCoreReplayRecorderInstanceInterface* recorder = GetReplayRecorder(this);
    recorder->RecordCurrentCoordSystem(id);
    CReplaySuspension suspended(recorder);
    return CGeometryManager::SetCurrentCoordSystem(id);
}

bool CGeometryManagerRecorder::SetInstanceValues(const VariableValues& variation)
{
    // An empty set goes straight to the base call: nothing is recorded and no suspension is set
    // up.
    if (variation.Empty())
        return CGeometryManager::SetInstanceValues(variation);
    CGeomCoreReplayRecorderInstanceInterface* recorder = GetReplayRecorder(this);
    recorder->RecordSetInstanceValues(variation, false);
    CReplaySuspension suspended(recorder);
    return CGeometryManager::SetInstanceValues(variation);
}

bool CGeometryManagerRecorder::SetInstanceValuesFromCommandInfo(const VariableValues& variation)
{
    CGeomCoreReplayRecorderInstanceInterface* recorder = GetReplayRecorder(this);
    bool designVariables = false, projectVariables = false;
    // The flag is worked out before the base call applies the values. The two output variables
    // only serve the call and are not read afterwards. Unlike in SetInstanceValues, an empty set
    // is recorded too.
    recorder->RecordSetInstanceValues(variation, IsRegenerationNeeded(designVariables, projectVariables));
    CReplaySuspension suspended(recorder);
    return CGeometryManager::SetInstanceValuesFromCommandInfo(variation);
}

bool CGeometryManagerRecorder::RepairModel()
{
    CGeomCoreReplayRecorderInstanceInterface* recorder = GetReplayRecorder(this);
    recorder->RecordRepairModel();
    CReplaySuspension suspended(recorder);
    return CGeometryManager::RepairModel();
}

io::ReadError CGeometryManagerRecorder::LoadGeometryCore(const io::CBlock& parent, const VariableValues& variation,
                                                         CDataExchangeContext& context)
{
    CGeomCoreReplayRecorderInstanceInterface* recorder = GetReplayRecorder(this);
    recorder->RecordGeometryCore(parent, &variation, &context);
    recorder->RecordModelerType(GetModelerType());
    CReplaySuspension suspended(recorder);
    return CGeometryManager::LoadGeometryCore(parent, variation, context);
}

io::ReadError CGeometryManagerRecorder::LoadGeometryCoreDefault(const io::CBlock& parent,
                                                                const VariableValues& variation)
{
    CGeomCoreReplayRecorderInstanceInterface* recorder = GetReplayRecorder(this);
    // This context is built for the record alone; the base call makes its own, also with empty
    // folders.
    const CDataExchangeContext context(1, AString(), AString());
    recorder->RecordGeometryCore(parent, &variation, &context);
    recorder->RecordModelerType(GetModelerType());
    CReplaySuspension suspended(recorder);
    // The base version goes on to LoadGeometryCore. Where that call dispatches to the override
    // above, the suspension keeps the same load from being recorded twice.
    return CGeometryManager::LoadGeometryCoreDefault(parent, variation);
}

void CGeometryManagerRecorder::SetModelerType(int type)
{
    CGeomCoreReplayRecorderInstanceInterface* recorder = GetReplayRecorder(this);
    recorder->RecordModelerType(type);
    CReplaySuspension suspended(recorder);
    CGeometryManager::SetModelerType(type);
}

void CGeometryManagerRecorder::SetValidationOptions(const ValidationOptions& options)
{
    CGeomCoreReplayRecorderInstanceInterface* recorder = GetReplayRecorder(this);
    recorder->RecordSetValidationOptions(options);
    CReplaySuspension suspended(recorder);
    CGeometryManager::SetValidationOptions(options);
}
