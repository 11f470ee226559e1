#pragma once
// The model-level commands that the hub runs itself:
//   "SetModelUnits" (CSetUnitData, CSetUnitCmdEd): the model's length unit,
//     keeping every size or rescaling the model; undoable.
//   "SetWCS" (CSetWCSData, CSetWCSCmdEd): the working coordinate system by
//     name; recorded for scripts, never on the undo stack, no geometry
//     operation.
//   "RenamePart" (CRenameData, CRenameCmdEd): a top-level part takes a new
//     name that obeys the part-name rules and no object uses; undoable.
// Each record is a block object that keeps the hub and the command's context;
// its command takes a copy and records the record's block as its script
// argument.
#include <memory>

#include "halvane/StreamioBlockObject.h"
#include "halvane/Units.h"
#include "solidra/SolidraCommand.h"

class IDesignInstance;

class CSetUnitData : public io::CStreamio_block_object {
public:
    explicit CSetUnitData(CSolidraManager* hub, IDesignInstance* instance = nullptr);
    CSetUnitData(const CSetUnitData& other);
    std::unique_ptr<CSetUnitData> Clone() const { return std::make_unique<CSetUnitData>(*this); }

    AString GetBlockName() const override;
    io::ReadError DoDataExchange(io::CBlock& block, bool reading) override;

    // A name of a length unit ("mm", "in"); message 16 and an invalid record otherwise.
    bool SetUnitsFromString(const AString& name);
    void SetRescale(bool rescale) { m_rescale = rescale; }
    int GetUnits() const { return m_units; }
    bool GetRescale() const { return m_rescale; }
    // With `notify` the collected messages are handed to the design's script service.
    bool IsValid(bool notify) const;
    static AString GetCommandName() { return L"SetModelUnits"; }
    CSolidraManager* GetManager() const { return m_pManager; }
    const TarvexCommandContext& GetContext() const { return *m_pCommandContext; }

private:
    bool m_isValid = true;
    int m_units = Units::kNoUnits;
    bool m_rescale = false;
    CSolidraManager* m_pManager;
    std::unique_ptr<TarvexCommandContext> m_pCommandContext;
};

class CSetUnitCmdEd : public CSolidraCommandBase {
public:
    CSetUnitCmdEd(const CSetUnitData& data, CSolidraManager* hub);
    bool DoIt() override;
    AString GetUndoString() const override { return CSetUnitData::GetCommandName(); }
    AString GetScriptCommand() const override { return CSetUnitData::GetCommandName(); }
    void GetScriptArguments(std::vector<ScriptArgInfo>& arguments) const override;

private:
    std::unique_ptr<CSetUnitData> m_pData;
};

class CSetWCSData : public io::CStreamio_block_object {
public:
    explicit CSetWCSData(CSolidraManager* hub, IDesignInstance* instance = nullptr);
    CSetWCSData(const CSetWCSData& other);
    std::unique_ptr<CSetWCSData> Clone() const { return std::make_unique<CSetWCSData>(*this); }

    AString GetBlockName() const override;
    io::ReadError DoDataExchange(io::CBlock& block, bool reading) override;

    void SetCoordinateSystemName(const AString& name) { m_csName = name; }
    const AString& GetCoordinateSystemName() const { return m_csName; }
    // Message 31 when no coordinate system has the name.
    bool IsValid(bool notify) const;
    static AString GetCommandName() { return L"SetWCS"; }
    CSolidraManager* GetManager() const { return m_pManager; }
    const TarvexCommandContext& GetContext() const { return *m_pCommandContext; }

private:
    AString m_csName;
    CSolidraManager* m_pManager;
    std::unique_ptr<TarvexCommandContext> m_pCommandContext;
};

class CSetWCSCmdEd : public CSolidraCommandBase {
public:
    CSetWCSCmdEd(const CSetWCSData& data, CSolidraManager* hub);
    bool DoIt() override;
    bool IsUndoable() const override { return false; }
    AString GetScriptCommand() const override { return CSetWCSData::GetCommandName(); }
    void GetScriptArguments(std::vector<ScriptArgInfo>& arguments) const override;

private:
    std::unique_ptr<CSetWCSData> m_pData;
};

class CRenameData : public io::CStreamio_block_object {
public:
    explicit CRenameData(CSolidraManager* hub, IDesignInstance* instance = nullptr);
    CRenameData(const CRenameData& other);
    std::unique_ptr<CRenameData> Clone() const { return std::make_unique<CRenameData>(*this); }

    AString GetBlockName() const override { return L"Rename Data"; }
    io::ReadError DoDataExchange(io::CBlock& block, bool reading) override;

    void SetOldName(const AString& name) { m_oldName = name; }
    void SetNewName(const AString& name) { m_newName = name; }
    const AString& GetOldName() const { return m_oldName; }
    const AString& GetNewName() const { return m_newName; }
    // Every check runs: no top-level part of the old name (30), a new name in
    // use (70) or against the naming rules (103).
    bool IsValid(bool notify) const;
    static AString GetCommandName() { return L"RenamePart"; }
    CSolidraManager* GetManager() const { return m_pManager; }
    const TarvexCommandContext& GetContext() const { return *m_pCommandContext; }

private:
    AString m_oldName;
    AString m_newName;
    CSolidraManager* m_pManager;
    std::unique_ptr<TarvexCommandContext> m_pCommandContext;
};

class CRenameCmdEd : public CSolidraCommandBase {
public:
    CRenameCmdEd(const CRenameData& data, CSolidraManager* hub);
    bool DoIt() override;
    AString GetUndoString() const override { return CRenameData::GetCommandName(); }
    AString GetScriptCommand() const override { return CRenameData::GetCommandName(); }
    void GetScriptArguments(std::vector<ScriptArgInfo>& arguments) const override;

private:
    std::unique_ptr<CRenameData> m_pData;
};
