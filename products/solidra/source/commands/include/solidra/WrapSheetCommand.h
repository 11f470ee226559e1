#pragma once
// "WrapSheet": a sheet part laid onto the surface of a target part, and
// optionally ("Imprinted") imprinted on the target afterwards, in one
// geometry operation and one undo step. Of the two selected parts the sheet
// is the first whose body is a sheet (the first one when neither is), the
// other the target. The target stays in the model: the wrap is made onto a
// clone of it, which the wrap consumes. Afterwards the target is selected
// when the sheet was imprinted, the sheet otherwise.
//
// CWrapSheetData: the record with its one "WrapSheetParameters" record
// ("SheetBody" and "TargetBody" stored; in scripts "Imprinted" alone, the
// parts coming from "Selections"). Other than two parts fail the record's
// check (message 286, or 287 without a target).
// CWrapSheetCmdEd: its command ("WrapSheet", undo text and script command).
#include <memory>

#include "solidra/GeometryData.h"
#include "solidra/SolidraCommandEd.h"

class CWrapSheetParameters;

class CWrapSheetData : public CGeometryData {
public:
    explicit CWrapSheetData(CSolidraManager* hub, IDesignEditorInstance* instance = nullptr);
    ~CWrapSheetData() override;
    const COperationParameter* GetParameters() const override;
    COperationParameter* GetParameters() override;
    bool SetSelections(const std::vector<AString>& names) override;
    int GetOperationType() const override { return 83; }
    std::unique_ptr<CGeometryData> NewInstance() const override;
    void SetSheetBody(int partID);
    void SetTargetBody(int partID);
    void SetImprinted(bool imprinted);
    CWrapSheetParameters& Wrap() const { return *m_pWrapParameters; }

private:
    std::unique_ptr<CWrapSheetParameters> m_pWrapParameters;
};

class CWrapSheetCmdEd : public CSolidraCommandEd {
public:
    CWrapSheetCmdEd(const CWrapSheetData& data, CSolidraManager* hub) : CSolidraCommandEd(hub, data) {}
    bool DoIt() override;
    AString GetUndoString() const override { return L"WrapSheet"; }
    AString GetScriptCommand() const override { return L"WrapSheet"; }
};
