#pragma once
// The commands that delete model objects and history operations.
//
// "Delete" (CDeleteData, CDeleteCmdEd): top-level parts, coordinate
//   systems, points, planes and entity lists by ID, in one undo step. Its
//   block "Selections" holds one value "Selections": the names of all its
//   objects joined by "," (parts, coordinate systems, points, planes, entity
//   lists); reading looks each name up as a part, coordinate system, plane,
//   point, entity list, in that order, and drops a name no object has. The
//   built-in list of all objects is never taken (message 60). CheckParts
//   refuses a record naming a missing object (29, 32, 52, 53, 58), and one
//   that names nothing (30 for each name read that no object has, then 81):
//   nothing is deleted then. The new selection is empty.
// "DeleteOperation" (CDeleteOperationData, CDeleteOperationCmdEd): chosen
//   operations of the parts' histories; block "Parameters" with
//   "PartOperations" and one sub-block per part (named after it) holding
//   "OperationIndices(...)", each the operation's position in the history
//   (the creating operation, position 0, is never taken on reading). The new
//   selection is the parts the geometry core reports as new.
// "DeleteLastOperation" (CNamedPartsData, CDeleteLastOperationCmdEd): the
//   last operation of each named part; block "Selections".
#include <map>
#include <memory>
#include <vector>

#include "halvane/StreamioBlockObject.h"
#include "solidra/GeometryData.h"
#include "solidra/SolidraCommand.h"
#include "solidra/SolidraCommandEd.h"
#include "solidra/WorkingCSCommand.h"

class CDeleteOperationParameters;

class CDeleteData : public io::CStreamio_block_object {
public:
    explicit CDeleteData(CSolidraManager* hub, IDesignEditorInstance* instance = nullptr);
    CDeleteData(const CDeleteData& other);
    std::unique_ptr<CDeleteData> Clone() const { return std::make_unique<CDeleteData>(*this); }

    AString GetBlockName() const override { return L"Selections"; }
    io::ReadError DoDataExchange(io::CBlock& block, bool reading) override;

    // Append without looking the IDs up.
    void SetPartIDs(const std::vector<int>& ids);
    void SetCoordinateSystemIDs(const std::vector<int>& ids);
    void SetPointIDs(const std::vector<int>& ids);
    void SetPlaneIDs(const std::vector<int>& ids);
    // Leaves out the list of all objects (message 60).
    void SetEntityListIDs(const std::vector<int>& ids);
    const std::vector<int>& GetPartIDs() const { return m_partIDs; }
    const std::vector<int>& GetCoordinateSystemIDs() const { return m_coordinateSystemIDs; }
    const std::vector<int>& GetPointIDs() const { return m_pointIDs; }
    const std::vector<int>& GetPlaneIDs() const { return m_planeIDs; }
    const std::vector<int>& GetEntityListIDs() const { return m_entityListIDs; }
    bool IsEmpty() const;

    // Every ID names its object; with `notify` the messages go to the design's script service.
    bool CheckParts(bool notify) const;
    AString GetSelectionsText() const;
    void ParseSelectionsText(const AString& text);
    // The names of the last parse that named no object.
    const std::vector<AString>& GetUnknownNames() const { return m_unknownNames; }
    // Keeps the names of the objects as they are now, for the block written
    // after they were deleted (a deleted object's name is found no more).
    void KeepNames() { m_keptNames = GetSelectionsText(); m_namesKept = true; }
    static AString GetCommandName() { return L"Delete"; }
    CSolidraManager* GetManager() const { return m_pManager; }
    const TarvexCommandContext& GetContext() const { return *m_pCommandContext; }

private:
    std::vector<int> m_coordinateSystemIDs;
    std::vector<int> m_pointIDs;
    std::vector<int> m_planeIDs;
    std::vector<int> m_partIDs;
    std::vector<int> m_entityListIDs;
    AString m_keptNames;
    bool m_namesKept = false;
    std::vector<AString> m_unknownNames; // read, but no object has them
    CSolidraManager* m_pManager;
    std::unique_ptr<TarvexCommandContext> m_pCommandContext;
};

class CDeleteCmdEd : public CWorkingCSCommand {
public:
    CDeleteCmdEd(const CDeleteData& data, CSolidraManager* hub);
    bool DoIt() override;
    AString GetUndoString() const override { return CDeleteData::GetCommandName(); }
    AString GetScriptCommand() const override { return CDeleteData::GetCommandName(); }
    void GetScriptArguments(std::vector<ScriptArgInfo>& arguments) const override;

private:
    std::unique_ptr<CDeleteData> m_pData;
};

class CDeleteOperationData : public io::CStreamio_block_object {
public:
    CDeleteOperationData(CSolidraManager* hub, IDesignEditorInstance* instance = nullptr);
    ~CDeleteOperationData() override;
    CDeleteOperationData(const CDeleteOperationData&) = delete;
    CDeleteOperationData& operator=(const CDeleteOperationData&) = delete;

    AString GetBlockName() const override { return L"Parameters"; }
    io::ReadError DoDataExchange(io::CBlock& block, bool reading) override;

    virtual std::unique_ptr<CDeleteOperationData> NewInstance() const;
    virtual std::unique_ptr<CDeleteOperationData> Clone() const;
    virtual void GetScriptArguments(std::vector<ScriptArgInfo>& arguments);

    void AddOperation(int partID, int operationID);
    CDeleteOperationParameters* GetParameters() const { return m_pParameters.get(); }
    // At least one part's operation is named; nothing is handed on.
    bool IsValid(bool notify) const;
    static AString GetCommandName() { return L"DeleteOperation"; }
    CSolidraManager* GetManager() const { return m_pManager; }
    const TarvexCommandContext& GetContext() const { return *m_pCommandContext; }

private:
    std::unique_ptr<CDeleteOperationParameters> m_pParameters;
    CSolidraManager* m_pManager;
    std::unique_ptr<TarvexCommandContext> m_pCommandContext;
};

class CDeleteOperationCmdEd : public CSolidraCommandBase {
public:
    explicit CDeleteOperationCmdEd(const CDeleteOperationData& data);
    bool DoIt() override;
    AString GetUndoString() const override { return L"Delete Operation"; }
    AString GetScriptCommand() const override { return CDeleteOperationData::GetCommandName(); }
    // The positions the operations had when the command ran (taken before
    // they were deleted), so that a replay deletes the same operations.
    void GetScriptArguments(std::vector<ScriptArgInfo>& arguments) const override;

private:
    std::unique_ptr<CDeleteOperationData> m_pData;
    std::vector<ScriptArgInfo> m_arguments;
};

// A bare record of part names, kept as given (no look-up), without part
// attributes or parameters: the record of commands on named parts. A
// selection that names no top-level part is refused (30 for each name, 81).
class CNamedPartsData : public CGeometryData {
public:
    explicit CNamedPartsData(CSolidraManager* hub, IDesignEditorInstance* instance = nullptr);
    bool SetSelections(const std::vector<AString>& names) override;
    std::unique_ptr<CGeometryData> NewInstance() const override;
};

class CDeleteLastOperationCmdEd : public CSolidraCommandEd {
public:
    CDeleteLastOperationCmdEd(const CGeometryData& data, CSolidraManager* hub) : CSolidraCommandEd(hub, data) {}
    bool DoIt() override;
    AString GetUndoString() const override { return L"Delete Last Operation"; }
    AString GetScriptCommand() const override { return L"DeleteLastOperation"; }
};
