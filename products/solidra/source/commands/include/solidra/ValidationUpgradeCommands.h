#pragma once
// Two model-level commands over block records, each one undo step:
//   "SetModelValidationSettings" (CValidationOptionsData,
//     CValidationOptionsCmdEd): how strictly model validation checks each
//     entity ("EntityCheckLevel": "WarningOnly", "Basic", "Strict",
//     "Comprehensive") and whether it ignores unclassified objects
//     ("IgnoreUnclassifiedObjects"); block "Validation Options". Nothing is
//     validated or re-evaluated by the command.
//   "UpgradeVersion" (CUpgradeVersionData, CUpgradeVersionCmdEd): the chosen
//     history operations whose parameters carry an older kernel version take
//     the current one; when any did, the model's derived data is made again.
//     Block "Parameters" with the part-operations block. A part whose
//     indices all name nothing still makes the record valid; the command
//     records no selection.
#include <memory>

#include "geomkernel/ValidationOptions.h"
#include "halvane/StreamioBlockObject.h"
#include "solidra/PartOperationsBlock.h"
#include "solidra/SolidraCommand.h"

class CValidationOptionsData : public io::CStreamio_block_object {
public:
    explicit CValidationOptionsData(CSolidraManager* hub, IDesignInstance* instance = nullptr);
    CValidationOptionsData(const CValidationOptionsData& other);
    std::unique_ptr<CValidationOptionsData> Clone() const { return std::make_unique<CValidationOptionsData>(*this); }

    AString GetBlockName() const override;
    io::ReadError DoDataExchange(io::CBlock& block, bool reading) override;

    void SetOptions(const ValidationOptions& options) { m_options = options; }
    const ValidationOptions& GetOptions() const { return m_options; }
    // False after a block that did not read; with `notify` the collected messages go to the design's script service.
    bool IsValid(bool notify) const;
    static AString GetCommandName() { return L"SetModelValidationSettings"; }
    CSolidraManager* GetManager() const { return m_pManager; }
    const TarvexCommandContext& GetContext() const { return *m_pCommandContext; }

private:
    bool m_isValid = true;
    ValidationOptions m_options;
    CSolidraManager* m_pManager;
    std::unique_ptr<TarvexCommandContext> m_pCommandContext;
};

class CValidationOptionsCmdEd : public CSolidraCommandBase {
public:
    CValidationOptionsCmdEd(const CValidationOptionsData& data, CSolidraManager* hub);
    bool DoIt() override;
    AString GetUndoString() const override { return CValidationOptionsData::GetCommandName(); }
    AString GetScriptCommand() const override { return CValidationOptionsData::GetCommandName(); }
    void GetScriptArguments(std::vector<ScriptArgInfo>& arguments) const override;

private:
    std::unique_ptr<CValidationOptionsData> m_pData;
};

class CUpgradeVersionData : public io::CStreamio_block_object {
public:
    CUpgradeVersionData(CSolidraManager* hub, IDesignEditorInstance* instance = nullptr);
    CUpgradeVersionData(const CUpgradeVersionData&) = delete;
    CUpgradeVersionData& operator=(const CUpgradeVersionData&) = delete;

    AString GetBlockName() const override { return L"Parameters"; }
    io::ReadError DoDataExchange(io::CBlock& block, bool reading) override;

    virtual std::unique_ptr<CUpgradeVersionData> NewInstance() const;
    virtual std::unique_ptr<CUpgradeVersionData> Clone() const;
    virtual void GetScriptArguments(std::vector<ScriptArgInfo>& arguments);

    // Appends the operation to the part's list (made when needed).
    void AddOperation(int partID, int operationID) { m_partOperations[partID].push_back(operationID); }
    // The part's list becomes empty.
    void AddPart(int partID) { m_partOperations[partID].clear(); }
    const PartOperationsMap& GetPartOperations() const { return m_partOperations; }
    // At least one part is listed; nothing is handed on.
    bool IsValid(bool notify) const;
    static AString GetCommandName() { return L"UpgradeVersion"; }
    CSolidraManager* GetManager() const { return m_pManager; }
    const TarvexCommandContext& GetContext() const { return *m_pCommandContext; }

private:
    PartOperationsMap m_partOperations;
    CSolidraManager* m_pManager;
    std::unique_ptr<TarvexCommandContext> m_pCommandContext;
};

class CUpgradeVersionCmdEd : public CSolidraCommandBase {
public:
    explicit CUpgradeVersionCmdEd(const CUpgradeVersionData& data);
    bool DoIt() override;
    AString GetUndoString() const override { return L"Upgrade Version"; }
    AString GetScriptCommand() const override { return CUpgradeVersionData::GetCommandName(); }
    void GetScriptArguments(std::vector<ScriptArgInfo>& arguments) const override;

private:
    std::unique_ptr<CUpgradeVersionData> m_pData;
};
