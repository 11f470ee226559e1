#pragma once
// Section and Split of every selected part by a coordinate plane of the
// current coordinate system (0 XY, 1 YZ, 2 ZX).
//
// Section makes the cut face of each part a new sheet part and leaves the
// part whole. Split keeps one side of each part ("WhichSide": 0 "Both",
// 1 "PositiveOnly", 2 "NegativeOnly"); with "Both" the other side becomes a
// new part. A new part is named after its source: the source's name, "_"
// and "Section" or "Split", made unique; new parts are selected. A split
// succeeds when at least one part was split (with
// "SplitCrossingObjectsOnly" a part the plane does not cross is left).
//
// Members (data, command, parameter block, script command and undo text):
//   CSectionData CSectionCmdEd "SectionToParameters" "Section",
//   CSplitData CSplitCmdEd "SplitToParameters" "Split".
#include "solidra/SelectionsData.h"

class CSectionData : public CPerPartData {
public:
    explicit CSectionData(CSolidraManager* hub, IDesignEditorInstance* instance = nullptr);
    int GetOperationType() const override { return 46; }
    std::unique_ptr<CGeometryData> NewInstance() const override;
    std::unique_ptr<COperationParameter> NewOperationParameters(int partID) const override;
    void SetSectionPlane(int plane);
};

class CSectionCmdEd : public CSelectionsCmdEd {
public:
    CSectionCmdEd(const CSectionData& data, CSolidraManager* hub) : CSelectionsCmdEd(data, hub, true) {}
    AString GetUndoString() const override { return L"Section"; }
    AString GetScriptCommand() const override { return L"Section"; }
    int GetSourcePartID(const COperationParameter& record) const override;
    bool PerformOnPart(IGeomOperationsManager& operations, const COperationParameter& record,
                       std::vector<IPart*>& newParts) override;
    IPart* GetSourcePart(const COperationParameter& record) const override;
};

class CSplitData : public CPerPartData {
public:
    explicit CSplitData(CSolidraManager* hub, IDesignEditorInstance* instance = nullptr);
    int GetOperationType() const override { return 43; }
    std::unique_ptr<CGeometryData> NewInstance() const override;
    std::unique_ptr<COperationParameter> NewOperationParameters(int partID) const override;
    void SetSplitPlane(int plane);
    void SetKeepSide(int side);
    void SetSplitCrossingObjectsOnly(bool only);
};

class CSplitCmdEd : public CSolidraCommandEd {
public:
    CSplitCmdEd(const CSplitData& data, CSolidraManager* hub) : CSolidraCommandEd(hub, data) {}
    bool DoIt() override;
    AString GetUndoString() const override { return L"Split"; }
    AString GetScriptCommand() const override { return L"Split"; }
};
