#pragma once
// ImprintProjection: the tool parts (sheets and wires) are projected onto
// the blank part (the first selected solid, else the first selected sheet)
// and imprinted there, along the blank's face normals or along a direction
// over a distance; one projection operation is appended to the blank's
// history and the blank is selected afterwards.
//
// CProjectData: block "ImprintProjectionParameters" ("KeepOriginals",
// "BlankPart", "ToolParts", "DirectionX/Y/Z" plain numbers, "Distance",
// "NormalProjection"). Its selection picks the blank and the tools; a
// selected part of another kind is left out (message 285 names them), and a
// selection without a solid or sheet keeps no blank (message 284).
// Script arguments: "Selections", then the parameter block.
#include <vector>

#include "solidra/ModellingCommandBases.h"

class CProjectParameters;

class CProjectData : public CBooleanData {
public:
    explicit CProjectData(CSolidraManager* hub, IDesignEditorInstance* instance = nullptr);
    bool SetSelections(const std::vector<AString>& names) override;
    int GetOperationType() const override { return 29; }
    std::unique_ptr<CGeometryData> NewInstance() const override;

    CProjectParameters& Project() const;
    void SetBlankPart(int partID);
    // Appends the tool unless the record holds it already.
    void AddToolPart(int partID);
    void SetNormalProjection(bool normal);
    void SetDistance(const Value& distance);
    void SetDirection(const Value& x, const Value& y, const Value& z);
    int GetBlankPart() const;
    std::vector<int> GetToolParts() const;
    bool GetNormalProjection() const;
    Value GetDistance() const;
    // True (and the direction) when it applies: normal projection off.
    bool GetDirection(Value& x, Value& y, Value& z) const;
};

class CProjectCmdEd : public CSolidraCommandEd {
public:
    CProjectCmdEd(const CProjectData& data, CSolidraManager* hub) : CSolidraCommandEd(hub, data) {}
    AString GetUndoString() const override { return L"ImprintProjection"; }
    AString GetScriptCommand() const override { return L"ImprintProjection"; }
    bool DoIt() override;
};
