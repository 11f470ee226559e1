#pragma once
// "CustomGeometryOperation" (undo "Custom Geometry Operation"): one of the
// custom geometry operations of the kernel, by its registered name, run on
// the selected parts and the chosen faces, edges and vertices with named
// numbers and named positions. The whole selection goes into one parameter
// record ("CustomGeometryOperationParameters") and one run.
//
// CCustomGeometryOperationData: the record. An empty selection is no
// failure (the operation runs with no parts); faces, edges and vertices are
// passed as given, also of parts that are not selected. Its script
// arguments are always the "Selections" block and the parameter block.
// CCustomGeometryOperationCmdEd: its command; whether the named operation
// exists and fits its values is the kernel's answer, which DoIt returns.
#include <map>
#include <memory>

#include "halvane/Geometry3D.h"
#include "solidra/SelectionsData.h"

class CCustomGeometryOperationParameters;

class CCustomGeometryOperationData : public CSelectionsData {
public:
    explicit CCustomGeometryOperationData(CSolidraManager* hub, IDesignEditorInstance* instance = nullptr);
    ~CCustomGeometryOperationData() override;
    void GetScriptArguments(std::vector<ScriptArgInfo>& arguments) override;
    bool SetSelections(const std::vector<AString>& names) override;
    std::unique_ptr<CGeometryData> NewInstance() const override;
    // The clone's one record becomes a copy of this one's.
    void CopyParametersTo(CGeometryData& other) const override;
    std::unique_ptr<CCustomGeometryOperationParameters> NewCustomOperationParameters() const;

    void SetFaceIDs(const std::vector<int>& ids);
    void SetEdgeIDs(const std::vector<int>& ids);
    void SetVertexIDs(const std::vector<int>& ids);
    void SetOperationName(const AString& name);
    void SetParameterMap(const std::map<AString, double>& values);
    void GetParameterMap(std::map<AString, double>& values) const;
    void SetPositions(const std::map<AString, CPos3D>& positions);
    // The one parameter record (null, with an assertion, when there is not exactly one).
    CCustomGeometryOperationParameters* CustomParameters() const;
};

class CCustomGeometryOperationCmdEd : public CSolidraCommandEd {
public:
    CCustomGeometryOperationCmdEd(const CCustomGeometryOperationData& data, CSolidraManager* hub)
        : CSolidraCommandEd(hub, data)
    {
    }
    ~CCustomGeometryOperationCmdEd() override;
    bool DoIt() override;
    AString GetUndoString() const override { return L"Custom Geometry Operation"; }
    AString GetScriptCommand() const override { return L"CustomGeometryOperation"; }
};
