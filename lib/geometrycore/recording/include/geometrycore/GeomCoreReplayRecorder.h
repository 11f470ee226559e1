#pragma once
// Replay recording of the geometry core.
//
// The recording level comes from the environment variable "GCR_RecordingOn",
// read once per process: 0 (or unset) records nothing, any other number
// records every model-changing call, 2 records the geometry queries too.
// Every caller asks GetReplayRecorder for its geometry manager's recorder and
// calls it whether recording is on or not: with recording off the answer is
// the null recorder, whose operations do nothing and answer false.
//
// A recorder writes one replay file per geometry manager: "ReplayHeader",
// "MngrInitialState" (the variable values and the "GeometryCore" block at the
// start) and one "StateChange" block per recorded call, each complete on disk
// once written. Recording is suspended (counted) while a recorded call runs,
// so the calls it makes leave no records of their own. A replay file that
// cannot be opened is reported to the user through the desktop's message
// manager (once, until a file opens); its records answer false.
#include <cstdint>
#include <memory>
#include <vector>

#include "halvane/AString.h"
#include "halvane/Block.h"

class CDataExchangeContext;
class CGeometryDependencyObject;
class IGeometryCoreManager;
class IModelInstance;
class COperationParameter;
class IPart;
class VariableValues;
struct ValidationOptions;
namespace io {
class CToken_ostream;
}

class CGeomCoreReplayRecorderInstanceInterface {
public:
    virtual ~CGeomCoreReplayRecorderInstanceInterface() = default;
    virtual bool CloseStream() { return false; }
    virtual bool Close() { return false; }
    virtual bool SetSuspended(bool) { return false; }
    virtual bool RecordGeometryCore(const io::CBlock&, const VariableValues*, const CDataExchangeContext*) { return false; }
    virtual bool RecordModelUnits(int, bool) { return false; }
    virtual bool RecordModelerType(int) { return false; }
    virtual bool RecordRepairModel() { return false; }
    virtual bool RecordCurrentCoordSystem(long) { return false; }
    virtual bool RecordSetValidationOptions(const ValidationOptions&) { return false; }
    virtual bool RecordStartOperation(bool) { return false; }
    virtual bool RecordEndOperation(bool) { return false; }
    virtual bool RecordOperation(const COperationParameter&) { return false; }
    virtual bool RecordOperationEdit(CGeometryDependencyObject*, bool) { return false; }
    virtual bool RecordUpdateAllDerivedData(IModelInstance*, bool) { return false; }
    virtual bool RecordSetInstanceValues(const VariableValues&, bool) { return false; }
    virtual bool RecordUndo() { return false; }
    virtual bool RecordRedo() { return false; }
    virtual bool RecordDelete(const std::vector<int>&, const std::vector<int>&, const std::vector<int>&,
                              const std::vector<int>&, const std::vector<int>&) { return false; }
    virtual bool RecordDeleteLastOperation(const std::vector<int>&) { return false; }
    virtual bool RecordPurgeHistory(const std::vector<int>&) { return false; }
    virtual bool RecordCopyParts(const std::vector<int>&) { return false; }
    virtual bool RecordPasteParts(const io::CBlock&) { return false; }
    virtual bool RecordPasteOverParts(const io::CBlock&) { return false; }
    virtual bool RecordPartName(IPart*, const AString&) { return false; }
    virtual bool RecordPartNameNoUndo(IPart*, const AString&) { return false; }
    virtual bool RecordPartFlags(IPart*, long) { return false; }
    virtual bool RecordPartColor(IPart*, int) { return false; }
    virtual bool RecordPartColorComponents(IPart*, int, int, int) { return false; }
    virtual bool RecordPartTransparency(IPart*, double) { return false; }
    virtual bool RecordPartMaterialName(IPart*, const AString&) { return false; }
    virtual bool RecordPartSolveInside(IPart*, bool) { return false; }
    virtual bool RecordPartCoordinateSystem(IPart*, long) { return false; }
    virtual bool RecordInterrogationCall(const io::CBlock&) { return false; }
};

// Suspends a recorder for the life of the object: the pattern of every
// recording class (record, suspend, run the plain call, resume).
class CReplaySuspension {
public:
    explicit CReplaySuspension(CGeomCoreReplayRecorderInstanceInterface* recorder) : m_recorder(recorder)
    {
        m_recorder->SetSuspended(true);
    }
    CReplaySuspension(const CReplaySuspension&) = delete;
    CReplaySuspension& operator=(const CReplaySuspension&) = delete;
    ~CReplaySuspension() { m_recorder->SetSuspended(false); }

private:
    CGeomCoreReplayRecorderInstanceInterface* m_recorder;
};

// The change kinds of "StateChange" records, in this order.
enum class GCReplayChangeType {
    ModelUnits,
    ModelerType,
    RepairModel,
    CurrentCoordSystem,
    SetValidationOptions,
    Operation,
    OperationEdit,
    UpdateAllDerivedData,
    SetInstanceValues,
    Undo,
    Redo,
    Delete,
    DeleteLastOperation,
    CopyParts,
    PasteParts,
    PasteOverParts,
    PartAttributes,
    PurgeHistory,
    StartOperation,
    EndOperation,
    InterrogationCall,
    Unknown
};
const wchar_t* ChangeTypeName(GCReplayChangeType type);

class CGeomCoreReplayRecorderInstance : public CGeomCoreReplayRecorderInstanceInterface {
public:
    explicit CGeomCoreReplayRecorderInstance(IGeometryCoreManager* manager);
    ~CGeomCoreReplayRecorderInstance() override;
    CGeomCoreReplayRecorderInstance(const CGeomCoreReplayRecorderInstance&) = delete;
    CGeomCoreReplayRecorderInstance& operator=(const CGeomCoreReplayRecorderInstance&) = delete;

    // The file written now or last (empty before the first one).
    const AString& GetFilePath() const { return m_path; }
    bool IsOpen() const { return m_stream != nullptr; }
    int GetSuspendCount() const { return m_suspendCount; }
    int GetSameCommandCount() const { return m_sameCommandCount; }

    bool CloseStream() override;
    bool Close() override;
    bool SetSuspended(bool suspend) override;
    bool RecordGeometryCore(const io::CBlock& parent, const VariableValues* values,
                            const CDataExchangeContext* context) override;
    bool RecordModelUnits(int unit, bool scaleModel) override;
    bool RecordModelerType(int type) override;
    bool RecordRepairModel() override;
    bool RecordCurrentCoordSystem(long csID) override;
    bool RecordSetValidationOptions(const ValidationOptions& options) override;
    bool RecordStartOperation(bool isUndoable) override;
    bool RecordEndOperation(bool isUndoable) override;
    bool RecordOperation(const COperationParameter& parameters) override;
    bool RecordOperationEdit(CGeometryDependencyObject* operation, bool updateDerivedData) override;
    bool RecordUpdateAllDerivedData(IModelInstance* instance, bool isUndoable) override;
    bool RecordSetInstanceValues(const VariableValues& values, bool isRegenerate) override;
    bool RecordUndo() override;
    bool RecordRedo() override;
    bool RecordDelete(const std::vector<int>& entities, const std::vector<int>& parts,
                      const std::vector<int>& coordinateSystems, const std::vector<int>& points,
                      const std::vector<int>& planes) override;
    bool RecordDeleteLastOperation(const std::vector<int>& parts) override;
    bool RecordPurgeHistory(const std::vector<int>& parts) override;
    bool RecordCopyParts(const std::vector<int>& parts) override;
    bool RecordPasteParts(const io::CBlock& block) override;
    bool RecordPasteOverParts(const io::CBlock& block) override;
    bool RecordPartName(IPart* part, const AString& name) override;
    bool RecordPartNameNoUndo(IPart* part, const AString& name) override;
    bool RecordPartFlags(IPart* part, long flags) override;
    bool RecordPartColor(IPart* part, int color) override;
    bool RecordPartColorComponents(IPart* part, int red, int green, int blue) override;
    bool RecordPartTransparency(IPart* part, double transparency) override;
    bool RecordPartMaterialName(IPart* part, const AString& name) override;
    bool RecordPartSolveInside(IPart* part, bool solveInside) override;
    bool RecordPartCoordinateSystem(IPart* part, long csID) override;
    bool RecordInterrogationCall(const io::CBlock& call) override;

    // The file name of a design: "<project>_<design>.GCReplay", each name
    // kept to letters, digits, blanks, '-', '_' and single dots, so that
    // the file stays in the replay folder.
    static AString ReplayFileName(const AString& project, const AString& design);

private:
    bool EnsureStarted(bool start);
    bool OpenReplayFile();
    // Tells the user (once until a file opens) that the file cannot be opened.
    void ReportUnopenedFile(const AString& path);
    bool WriteReplayHeader();
    bool WriteInitialState();
    bool WriteInitialStateFromBlock(const io::CBlock& core, const VariableValues* values,
                                    const CDataExchangeContext* context);
    void WriteTopLevel(const io::CBlock& block);
    bool WriteRecord(const io::CBlock& body);
    bool WriteBodyless(GCReplayChangeType type);
    bool WritePartAttribute(IPart* part, const io::CBlock_item& item);
    bool WriteIDList(GCReplayChangeType type, const std::vector<int>& parts);

    IGeometryCoreManager* m_geomManager;
    std::unique_ptr<io::CToken_ostream> m_stream;
    int16_t m_suspendCount = 0;
    int16_t m_sameCommandCount = 0;
    AString m_path;
    // Whether the user was told that the replay file cannot be opened; set
    // at the first failure, cleared when a file opens.
    bool m_openFailureReported = false;
};

// The recording level (0, 1 or 2; any other non-zero value records as 1 does).
int GetReplayRecordingLevel();
// The recorder of the manager; the null recorder while recording is off. Never null.
CGeomCoreReplayRecorderInstanceInterface* GetReplayRecorder(IGeometryCoreManager* manager);
// The manager's recorder while recording is on, else null.
CGeomCoreReplayRecorderInstance* FindReplayRecorder(IGeometryCoreManager* manager);
// Removes the manager's recorder (its file closed); called when the manager goes.
void ReleaseReplayRecorder(IGeometryCoreManager* manager);
// For tests: sets the level as if read from the environment (-1: read it again).
void SetReplayRecordingLevelForTests(int level);
