#pragma once
// Records of commands that run one operation on each selected part and keep
// one parameter record per part, and their command base.
//
// CPartRecordsData: a CGeometryData with one parameter record per selected part
// (in selection order) and the class of the parts the command creates
// ("NewPartsModelFlag": "Model", "NonModel", "UseSourcePart"; a script that
// leaves the key out gets "UseSourcePart"). Its block is "Selections" with
// "Selections" and "NewPartsModelFlag".
//
// CFaceSelectionsData, CEdgeSelectionsData: per-part records that differ
// from part to part (each names faces or edges of its own part). Their
// parameters argument is one block "Parameters" holding every record as a
// sub-block, in selection order; reading walks the sub-blocks and the
// records together, so a script replays such a command only when it selects
// the same parts in the same order as the recording. The sub-blocks are
// written in scripting mode: without "KernelVersion" and the part's ID,
// which the selection supplies.
//
// CPartRecordsCmdEd: runs the command's operation once per record inside one
// undoable geometry-core operation, names and classes the parts each run
// creates, and records the selection before and after. True when any run
// succeeded.
#include <memory>
#include <vector>

#include "geomkernel/OperationParameter.h"
#include "solidra/GeometryData.h"
#include "solidra/SolidraCommandEd.h"

class CGeomOperationsManager;
class IPart;

class CPartRecordsData : public CGeometryData {
public:
    enum NewPartsClass { kModel = 0, kNonModel = 1, kUseSourcePart = 2 };

    CPartRecordsData(CSolidraManager* hub, IDesignEditorInstance* instance, bool hasPartAttributes, bool materialOnly,
                 bool hasParameters);
    ~CPartRecordsData() override;

    io::ReadError DoDataExchange(io::CBlock& block, bool reading) override;
    // Reads the argument into every record; true only when every read succeeded.
    bool SetFromScriptArgument(const ScriptArgInfo& argument) override;
    const COperationParameter* GetParameters() const override;
    COperationParameter* GetParameters() override;
    std::unique_ptr<CGeometryData> Clone() const override;
    // Looks the names up, then one fresh record per resolved part; a name
    // given twice keeps its first place only, so no part gets two records.
    bool SetSelections(const std::vector<AString>& names) override;
    // The source part's name and "_" (when there is such a part), then the
    // default part name of the record's row, made unique.
    AString GetDefaultPartName(int sourcePartID) const override;
    bool AreParametersValid() const override;
    void CopyParametersTo(CGeometryData& other) const override;

    // A new record for the part (null in the base).
    virtual std::unique_ptr<COperationParameter> NewOperationParameters(int partID) const;
    // The list holds one fresh record for the part.
    void ResetParameters(int partID);

    void AddParameters(std::unique_ptr<COperationParameter> parameters);
    void ClearParameters() { m_parameters.clear(); }
    const std::vector<std::unique_ptr<COperationParameter>>& GetParameterList() const { return m_parameters; }
    int GetNewPartsModelFlag() const { return m_newPartsModelFlag; }
    void SetNewPartsModelFlag(int flag) { m_newPartsModelFlag = flag; }

protected:
    std::vector<std::unique_ptr<COperationParameter>> m_parameters;
    int m_newPartsModelFlag;
};

// The "Parameters" block of a face or edge selection record.
class CEntitySelectionsIO : public io::CStreamio_block_object {
public:
    explicit CEntitySelectionsIO(CPartRecordsData& owner) : m_owner(owner) {}
    AString GetBlockName() const override { return L"Parameters"; }
    io::ReadError DoDataExchange(io::CBlock& block, bool reading) override;

private:
    CPartRecordsData& m_owner;
};

class CEntitySelectionsData : public CPartRecordsData {
public:
    CEntitySelectionsData(CSolidraManager* hub, IDesignEditorInstance* instance, bool hasPartAttributes,
                          bool materialOnly, bool hasParameters);
    ~CEntitySelectionsData() override;
    // The "Parameters" block into the records, the n-th sub-block to the n-th record.
    bool SetFromScriptArgument(const ScriptArgInfo& argument) override;
    // One argument: the "Parameters" block with every record.
    void GetParametersScriptArgument(std::vector<ScriptArgInfo>& arguments) override;

private:
    std::unique_ptr<CEntitySelectionsIO> m_pSelectionsIO;
};

class CFaceSelectionsData : public CEntitySelectionsData {
public:
    using CEntitySelectionsData::CEntitySelectionsData;
};

class CEdgeSelectionsData : public CEntitySelectionsData {
public:
    using CEntitySelectionsData::CEntitySelectionsData;
};

class CPartRecordsCmdEd : public CSolidraCommandEd {
public:
    CPartRecordsCmdEd(const CPartRecordsData& data, CSolidraManager* hub, bool selectNewParts);
    bool DoIt() override;
    // The part the record's new parts come from (the invalid ID in the base).
    virtual int GetSourcePartID(const COperationParameter& parameters) const;
    // Runs the operation for one record and appends the parts it created.
    virtual bool PerformOnPart(CGeomOperationsManager& operations, COperationParameter& parameters,
                               std::vector<IPart*>& newParts) = 0;
    // A part whose history received a new last operation (null in the base).
    virtual IPart* GetSourcePart(const COperationParameter& parameters) const;

private:
    bool m_selectNewParts;
};
