#pragma once
// Three per-part commands of the selection family:
//   CSheetThickenData CSheetThickenCmdEd "SheetThickenParameters"
//     "ThickenSheet": each selected sheet part becomes a solid of the given
//     thickness ("Thickness", on one side or on both: "BothSides");
//   CDefeatureData CDefeatureCmdEd "DefeatureParameters" "Defeature": the
//     blends, chamfers and holes below the given sizes leave each part; the
//     faces, edges and vertices that went leave the selection too;
//   CSweepFacesAlongNormalData CSweepFacesAlongNormalCmdEd
//     "SweepFaceAlongNormalToParameters" "SweepFacesAlongNormal" (undo
//     "Sweep Face Along Normal"): the chosen faces of each part swept along
//     their normals by "LengthOfSweep" into one new part per source part,
//     named after it ("<part>_SweepFaceAlongNormal", made unique) or, in the
//     form with part attributes (one part, one face, script command
//     "SweepFaceAlongNormal"), by the attributes. The new parts are not
//     selected.
// The thickened and defeatured parts are selected afterwards. Each command
// succeeds when the operation succeeded on at least one part.
#include "geomkernel/HealingOptions.h"
#include "solidra/EdgeSelectionsData.h"
#include "solidra/SelectionsData.h"

class CSheetThickenData : public CPerPartData {
public:
    explicit CSheetThickenData(CSolidraManager* hub, IDesignEditorInstance* instance = nullptr);
    std::unique_ptr<CGeometryData> NewInstance() const override;
    std::unique_ptr<COperationParameter> NewOperationParameters(int partID) const override;
    void SetThickness(const Value& thickness);
    void SetBothSides(bool both);
};

class CSheetThickenCmdEd : public CSelectionsCmdEd {
public:
    CSheetThickenCmdEd(const CSheetThickenData& data, CSolidraManager* hub) : CSelectionsCmdEd(data, hub, true) {}
    AString GetUndoString() const override;
    AString GetScriptCommand() const override;
    bool PerformOnPart(IGeomOperationsManager& operations, const COperationParameter& record,
                       std::vector<IPart*>& newParts) override;
};

class CDefeatureData : public CPerPartData {
public:
    explicit CDefeatureData(CSolidraManager* hub, IDesignEditorInstance* instance = nullptr);
    std::unique_ptr<CGeometryData> NewInstance() const override;
    std::unique_ptr<COperationParameter> NewOperationParameters(int partID) const override;
    void SetDefeatureOptions(const FeatureTolerances& tolerances, const FeatureRemovalOptions& options);
};

class CDefeatureCmdEd : public CSelectionsCmdEd {
public:
    CDefeatureCmdEd(const CDefeatureData& data, CSolidraManager* hub) : CSelectionsCmdEd(data, hub, true) {}
    AString GetUndoString() const override { return L"Defeature"; }
    AString GetScriptCommand() const override { return L"Defeature"; }
    bool PerformOnPart(IGeomOperationsManager& operations, const COperationParameter& record,
                       std::vector<IPart*>& newParts) override;
};

class CSweepFacesAlongNormalData : public CFaceSelectionsData {
public:
    CSweepFacesAlongNormalData(CSolidraManager* hub, bool hasPartAttributes);
    CSweepFacesAlongNormalData(CSolidraManager* hub, IDesignEditorInstance* instance, bool hasPartAttributes);
    bool SetSelections(const std::vector<AString>& names) override;
    int GetOperationType() const override { return 81; }
    std::unique_ptr<CGeometryData> NewInstance() const override;
    std::unique_ptr<COperationParameter> NewOperationParameters(int partID) const override;
    void AddSelectedEntity(int faceID, int partID);
    void SetLengthOfSweep(const Value& length);
};

class CSweepFacesAlongNormalCmdEd : public CSelectionsCmdEd {
public:
    CSweepFacesAlongNormalCmdEd(const CSweepFacesAlongNormalData& data, CSolidraManager* hub)
        : CSelectionsCmdEd(data, hub, false)
    {
    }
    AString GetUndoString() const override;
    // "SweepFaceAlongNormal" for the form with part attributes (one part, one face).
    AString GetScriptCommand() const override;
    int GetSourcePartID(const COperationParameter& parameters) const override;
    bool PerformOnPart(IGeomOperationsManager& operations, const COperationParameter& parameters,
                       std::vector<IPart*>& newParts) override;
};
