#pragma once
// Helix and spiral: every selected profile part is swept along a helix
// around an axis, or along a flat spiral; the operation is appended to the
// profile part's history, so the part itself becomes the swept body.
//
// CHelixData: one "HelixParameters" / "SpiralParameters" record per
// selected profile part (the spiral flag of the records chooses the form).
// A solid profile is named in message 82 and makes the record invalid; the
// other parts still get their records. The setters write every record and
// the getters read the first, so the spiral flag is set after the
// selection. Script arguments: "Selections" ("Selections",
// "NewPartsModelFlag"), then the first record's block ("XCenter" ...
// "RadiusIncrement" and, for a helix, "Thread").
//
// CHelixCmdEd: "CreateSpiral" when the first record is a spiral, else
// "CreateHelix" (undo text and script command).
#include "solidra/SelectionsData.h"

class CHelixData : public CSelectionsData {
public:
    explicit CHelixData(CSolidraManager* hub, IDesignEditorInstance* instance = nullptr);
    bool SetSelections(const std::vector<AString>& names) override;
    // 14 for a spiral, 5 for a helix.
    int GetOperationType() const override;
    std::unique_ptr<CGeometryData> NewInstance() const override;
    // A record without a part (the part is set once it is made).
    std::unique_ptr<COperationParameter> NewOperationParameters(int partID) const override;
    void ResetParameters(int partID) override;

    void SetXCenter(const Value& v);
    void SetYCenter(const Value& v);
    void SetZCenter(const Value& v);
    void SetXStartDir(const Value& v);
    void SetYStartDir(const Value& v);
    void SetZStartDir(const Value& v);
    void SetThread(const Value& v);
    void SetNumThread(const Value& v);
    void SetRadiusIncrement(const Value& v);
    void SetNumSegmentsPerTurn(const Value& v);
    void SetRightHand(bool rightHand);
    void SetSpiral(bool spiral);
    Value GetThread() const;
    Value GetNumThread() const;
    Value GetRadiusIncrement() const;
    Value GetNumSegmentsPerTurn() const;
    bool GetRightHand() const;
    // The first record's form; without a record, the form last set (a
    // spiral made with nothing selected is still a spiral).
    bool IsSpiral() const;

private:
    bool m_spiral = false;
};

class CHelixCmdEd : public CSelectionsCmdEd {
public:
    CHelixCmdEd(const CHelixData& data, CSolidraManager* hub) : CSelectionsCmdEd(data, hub, true) {}
    AString GetUndoString() const override;
    AString GetScriptCommand() const override;
    bool PerformOnPart(IGeomOperationsManager& operations, const COperationParameter& record,
                       std::vector<IPart*>& newParts) override;
};
