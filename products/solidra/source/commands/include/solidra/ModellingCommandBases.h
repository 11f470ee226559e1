#pragma once
// What the transform, sweep, boolean and duplicate records and commands
// share.
//
// CTransformationData / CSweepData: one per-part record per selected part,
// whose "PartID" (transforms) or "ProfileID" (sweeps) is that part.
// CSweepData also sets the draft angle and type of every record.
//
// CBooleanData: one boolean record for the whole command; selecting parts
// makes the first the blank part and the others, in order, the tools. At
// least two parts must be selected (message 84).
//
// CDuplicateData: one clone-to record per selected part ("ClonedPart"), and
// one more script argument that belongs to the host design and travels
// last; copies are named after their source part with "_".
//
// CDuplicateCmdEd / CBooleanCmdEd / CSweepCmdEd: the DoIt of each family,
// one undoable geometry-core operation around the concrete command's
// DuplicatePart, PerformBoolean or SweepPart.
#include <memory>
#include <vector>

#include "geomkernel/BooleanParameters.h"
#include "geomkernel/SolidraIDMap.h"
#include "solidra/SelectionsData.h"

class CSweepParameters;

class CTransformationData : public CSelectionsData {
public:
    explicit CTransformationData(CSolidraManager* hub, IDesignEditorInstance* instance = nullptr)
        : CSelectionsData(hub, instance, false, false, true, false)
    {
    }
    bool SetSelections(const std::vector<AString>& names) override;
    void ResetParameters(int partID) override;
};

class CSweepData : public CSelectionsData {
public:
    explicit CSweepData(CSolidraManager* hub, IDesignEditorInstance* instance = nullptr)
        : CSelectionsData(hub, instance, false, false, true, false)
    {
    }
    bool SetSelections(const std::vector<AString>& names) override;
    void ResetParameters(int partID) override;
    void SetDraftAngle(const Value& angle);
    // 0 Extended, 1 Round, 2 Natural.
    void SetDraftType(int type);
    Value GetDraftAngle() const;
    int GetDraftType() const;
};

class CBooleanData : public CGeometryData {
public:
    explicit CBooleanData(CSolidraManager* hub, IDesignEditorInstance* instance = nullptr)
        : CGeometryData(hub, instance, false, false, true)
    {
    }
    ~CBooleanData() override;
    const COperationParameter* GetParameters() const override;
    COperationParameter* GetParameters() override;
    bool SetSelections(const std::vector<AString>& names) override;
    bool CheckSelectionCount(int count) override;
    void SetKeepOriginals(bool keep);
    bool GetKeepOriginals() const;
    CBooleanParameters& Boolean() const { return *m_pBooleanParameters; }

protected:
    std::unique_ptr<CBooleanParameters> m_pBooleanParameters;
};

class CDuplicateData : public CPerPartData {
public:
    explicit CDuplicateData(CSolidraManager* hub, IDesignEditorInstance* instance = nullptr)
        : CPerPartData(hub, instance), m_designArguments(ScriptArgInfo::kElements, L"")
    {
    }
    void GetScriptArguments(std::vector<ScriptArgInfo>& arguments) override;
    std::unique_ptr<CGeometryData> Clone() const override;
    // The source part's name followed by "_", made unique.
    AString GetDefaultPartName(int sourcePartID) const override;
    bool SetDesignArguments(const ScriptArgInfo& arguments)
    {
        m_designArguments = arguments;
        return true;
    }
    void GetDesignArguments(ScriptArgInfo& arguments) const { arguments = m_designArguments; }
    // Asks the host design to fill the design-level argument.
    void FillDesignArguments();

private:
    ScriptArgInfo m_designArguments;
};

class CDuplicateCmdEd : public CSolidraCommandEd {
public:
    CDuplicateCmdEd(const CDuplicateData& data, CSolidraManager* hub) : CSolidraCommandEd(hub, data) {}
    bool DoIt() override;
    // Makes the copies of one record: new parts and one ID map per copy
    // (source entities to the copy's), in copy order.
    virtual bool DuplicatePart(IGeomOperationsManager& operations, const COperationParameter& record,
                               std::vector<IPart*>& newParts, std::vector<std::unique_ptr<CSolidraIDMap>>& maps) = 0;
    // The number of copies a record makes.
    virtual int GetCopyCount(const COperationParameter& record) const = 0;
    // What the last DoIt collected for the host design: the source parts
    // whose copies are model parts, and per copy number their merged ID map.
    const std::vector<int>& GetDuplicatedSources() const { return m_sources; }
    size_t GetDuplicateMapCount() const { return m_maps.size(); }

private:
    std::vector<int> m_sources;
    std::vector<std::unique_ptr<CSolidraIDMap>> m_maps;
};

class CBooleanCmdEd : public CSolidraCommandEd {
public:
    CBooleanCmdEd(const CBooleanData& data, CSolidraManager* hub) : CSolidraCommandEd(hub, data) {}
    bool DoIt() override;
    virtual bool PerformBoolean(IGeomOperationsManager& operations) = 0;

protected:
    CBooleanData& Data() const { return static_cast<CBooleanData&>(*m_pData); }
};

class CSweepCmdEd : public CSolidraCommandEd {
public:
    CSweepCmdEd(const CSweepData& data, CSolidraManager* hub) : CSolidraCommandEd(hub, data) {}
    bool DoIt() override;
    virtual bool SweepPart(IGeomOperationsManager& operations, const CSweepParameters& record) = 0;

protected:
    CSweepData& Data() const { return static_cast<CSweepData&>(*m_pData); }
};
