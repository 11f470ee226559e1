#pragma once
// Fillet and chamfer of chosen edges and vertices of the selected parts.
// One blend operation is appended to the history of every part that has
// chosen entities, all in one undo step; no part is created.
//
// CFilletData / CChamferData: an edge-selection record (one
// "FilletParameters" / "ChamferParameters" record per selected part) whose
// entities go in through AddEdge and AddVertex with the ID of their part (an
// entity of a part without a record is dropped) and whose sizes
// (radius and setback, or the chamfer's left range) go to every record.
// Script arguments: "Selections" ("Selections", "NewPartsModelFlag"), then
// "Parameters" with one blend block per part ("Edges", "Vertices" and the
// sizes); in a replay the n-th block goes to the n-th selected part as it
// stands.
//
// CFilletCmdEd / CChamferCmdEd: "Fillet" / "Chamfer" (undo text and script
// command).
#include "solidra/EdgeSelectionsData.h"

class CBlendParameters;

class CBlendData : public CEdgeSelectionsData {
public:
    CBlendData(CSolidraManager* hub, IDesignEditorInstance* instance);
    void AddEdge(int edgeID, int partID);
    void AddVertex(int vertexID, int partID);

protected:
    // The length unit of new records: the model's.
    int ModelUnits() const;
};

class CFilletData : public CBlendData {
public:
    explicit CFilletData(CSolidraManager* hub, IDesignEditorInstance* instance = nullptr)
        : CBlendData(hub, instance)
    {
    }
    int GetOperationType() const override { return 53; }
    std::unique_ptr<CGeometryData> NewInstance() const override;
    std::unique_ptr<COperationParameter> NewOperationParameters(int partID) const override;
    void SetRadius(const Value& radius);
    void SetSetback(const Value& setback);
};

class CChamferData : public CBlendData {
public:
    explicit CChamferData(CSolidraManager* hub, IDesignEditorInstance* instance = nullptr)
        : CBlendData(hub, instance)
    {
    }
    int GetOperationType() const override { return 54; }
    std::unique_ptr<CGeometryData> NewInstance() const override;
    std::unique_ptr<COperationParameter> NewOperationParameters(int partID) const override;
    void SetLeftRange(const Value& range);
};

class CFilletCmdEd : public CSelectionsCmdEd {
public:
    CFilletCmdEd(const CFilletData& data, CSolidraManager* hub) : CSelectionsCmdEd(data, hub, true) {}
    AString GetUndoString() const override;
    AString GetScriptCommand() const override;
    bool PerformOnPart(IGeomOperationsManager& operations, const COperationParameter& parameters,
                       std::vector<IPart*>& newParts) override;
};

class CChamferCmdEd : public CSelectionsCmdEd {
public:
    CChamferCmdEd(const CChamferData& data, CSolidraManager* hub) : CSelectionsCmdEd(data, hub, true) {}
    AString GetUndoString() const override;
    AString GetScriptCommand() const override;
    bool PerformOnPart(IGeomOperationsManager& operations, const COperationParameter& parameters,
                       std::vector<IPart*>& newParts) override;
};
