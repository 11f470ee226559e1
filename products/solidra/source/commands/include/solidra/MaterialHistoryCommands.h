#pragma once
// The commands on the selected top-level parts' materials and histories,
// each one undo step:
//   "AssignMaterial" (CMaterialAssignmentData, CAssignMaterialCommand):
//     every selected part takes the record's material and, where it differs,
//     its solve-inside flag; each such change is told (247 on, 251 off, with
//     an action that selects the part). Script arguments: "Selections", then
//     "Attributes" with the material keys only.
//   "GenerateHistory" (CGenerateHistoryData, CGenerateHistoryCmdEd): each
//     selected part is rebuilt as a new part with a history of its own,
//     relative to the working coordinate system ("UseCurrentCS", false when
//     a block leaves it out) or the global one; the source part goes and the
//     new parts are selected. False when no part was rebuilt.
//   "PurgeHistory" (CNamedPartsData, CPurgeHistoryCmdEd): the selected
//     parts' histories are purged; true whatever the core did.
#include <memory>

#include "solidra/DeleteCommands.h"
#include "solidra/GeometryData.h"
#include "solidra/SelectionsData.h"
#include "solidra/SolidraCommandEd.h"
#include "solidra/WorkingCSCommand.h"

// The record of "AssignMaterial": selected names and the material-only part attributes.
class CMaterialAssignmentData : public CGeometryData {
public:
    explicit CMaterialAssignmentData(CSolidraManager* hub, IDesignEditorInstance* instance = nullptr);
    std::unique_ptr<CGeometryData> NewInstance() const override;
};

class CAssignMaterialCommand : public CSolidraCommandEd {
public:
    CAssignMaterialCommand(const CGeometryData& data, CSolidraManager* hub) : CSolidraCommandEd(hub, data) {}
    bool DoIt() override;
    AString GetUndoString() const override { return L"Assign Material"; }
    AString GetScriptCommand() const override { return L"AssignMaterial"; }
};

class CGenerateHistoryData : public CSelectionsData {
public:
    explicit CGenerateHistoryData(CSolidraManager* hub, IDesignEditorInstance* instance = nullptr);
    io::ReadError DoDataExchange(io::CBlock& block, bool reading) override;
    std::unique_ptr<CGeometryData> NewInstance() const override;
    bool GetUseCurrentCS() const { return m_useCurrentCS; }
    bool GetDeleteSourcePart() const { return m_deleteSourcePart; }

private:
    bool m_deleteSourcePart = true;
    bool m_useCurrentCS = true;
};

class CGenerateHistoryCmdEd : public CSolidraCommandEd {
public:
    CGenerateHistoryCmdEd(const CGeometryData& data, CSolidraManager* hub) : CSolidraCommandEd(hub, data) {}
    bool DoIt() override;
    AString GetUndoString() const override { return L"Generate History"; }
    AString GetScriptCommand() const override { return L"GenerateHistory"; }
};

// A purge that deletes the working coordinate system (a face system on a
// purged part) leaves the global one working; undo gives it back.
class CPurgeHistoryCmdEd : public CSolidraCommandEd {
public:
    CPurgeHistoryCmdEd(const CGeometryData& data, CSolidraManager* hub) : CSolidraCommandEd(hub, data) {}
    bool DoIt() override;
    void UndoIt() override;
    void RedoIt() override;
    AString GetUndoString() const override { return L"Purge History"; }
    AString GetScriptCommand() const override { return L"PurgeHistory"; }

private:
    CWorkingCSKeeper m_workingCS;
};
