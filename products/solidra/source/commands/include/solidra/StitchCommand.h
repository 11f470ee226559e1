#pragma once
// Stitch: the bodies of the selected sheet parts joined into one body within
// a maximum tolerance. The first selected part receives the stitch and keeps
// the result; the others become its operands; its history is purged after.
//
// CStitchData: one "StitchParameters" record for all selected parts
// ("InputParts", the receiving part first, from the selection; "MaxTol" in
// model length units, -1 automatic). Validation asks for two parts at least,
// each holding a sheet (message 272 otherwise).
// CStitchCmdEd: "Stitch" (undo text and script command). Script arguments:
// "Selections" ("Selections", "NewPartsModelFlag"), then "StitchParameters"
// with "MaxTol" only.
#include "solidra/SelectionsData.h"

class CStitchData : public CSelectionsData {
public:
    explicit CStitchData(CSolidraManager* hub, IDesignEditorInstance* instance = nullptr);
    bool SetSelections(const std::vector<AString>& names) override;
    int GetOperationType() const override { return 48; }
    std::unique_ptr<CGeometryData> NewInstance() const override;
    std::unique_ptr<COperationParameter> NewOperationParameters(int partID) const override;
    void SetMaxTolerance(double tolerance);
    double GetMaxTolerance() const;
};

class CStitchCmdEd : public CSelectionsCmdEd {
public:
    CStitchCmdEd(const CStitchData& data, CSolidraManager* hub) : CSelectionsCmdEd(data, hub, true) {}
    AString GetUndoString() const override;
    AString GetScriptCommand() const override;
    bool PerformOnPart(IGeomOperationsManager& operations, const COperationParameter& record,
                       std::vector<IPart*>& newParts) override;
};
