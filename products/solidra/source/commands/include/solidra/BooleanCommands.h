#pragma once
// Unite, Intersect, Subtract and Imprint. Every boolean appends its
// operation to a blank part's history and consumes the tool parts (with
// "KeepOriginals", clones of them, so that the tools stay).
//
// Unite and Intersect take the selection in its order: the first part is
// the blank, the others the tools; one record serves the command.
//
// Subtract and Imprint take two name lists ("Blank Parts", "Tool Parts" in
// their block "Selections") and apply the whole tool list to each blank
// part in turn, one record per blank part: every blank but the last works
// on clones of the tools, so the tools are consumed (unless kept) only by
// the last. A part named both as a blank and as a tool is refused
// (message 93 of group 120017).
//
// Members (data, command, parameter block, script command and undo text):
//   CUniteData CUniteCmdEd "UniteParameters" "Unite",
//   CIntersectData CIntersectCmdEd "IntersectParameters" "Intersect",
//   CSubtractData CSubtractCmdEd "SubtractParameters" "Subtract",
//   CImprintData CImprintCmdEd "ImprintParameters" "Imprint".
#include "solidra/ModellingCommandBases.h"

class CUniteData : public CBooleanData {
public:
    explicit CUniteData(CSolidraManager* hub, IDesignEditorInstance* instance = nullptr);
    std::unique_ptr<CGeometryData> NewInstance() const override;
};

class CIntersectData : public CBooleanData {
public:
    explicit CIntersectData(CSolidraManager* hub, IDesignEditorInstance* instance = nullptr);
    std::unique_ptr<CGeometryData> NewInstance() const override;
};

class CUniteCmdEd : public CBooleanCmdEd {
public:
    CUniteCmdEd(const CUniteData& data, CSolidraManager* hub) : CBooleanCmdEd(data, hub) {}
    AString GetUndoString() const override { return L"Unite"; }
    AString GetScriptCommand() const override { return L"Unite"; }
    bool PerformBoolean(IGeomOperationsManager& operations) override;
};

class CIntersectCmdEd : public CBooleanCmdEd {
public:
    CIntersectCmdEd(const CIntersectData& data, CSolidraManager* hub) : CBooleanCmdEd(data, hub) {}
    AString GetUndoString() const override { return L"Intersect"; }
    AString GetScriptCommand() const override { return L"Intersect"; }
    bool PerformBoolean(IGeomOperationsManager& operations) override;
};

// The record of Subtract and Imprint (which differ only in their record
// class and operation).
class CBlankToolData : public CGeometryData {
public:
    ~CBlankToolData() override;
    io::ReadError DoDataExchange(io::CBlock& block, bool reading) override;
    const COperationParameter* GetParameters() const override;
    COperationParameter* GetParameters() override;
    bool CheckSelectionCount(int count) override;
    bool AreParametersValid() const override;
    // Sets both lists and makes one record per blank part.
    virtual void SetBlankAndToolParts(const std::vector<AString>& blanks, const std::vector<AString>& tools);
    void SetKeepOriginals(bool keep);
    bool GetKeepOriginals() const { return m_keepOriginals; }
    const std::vector<AString>& GetBlankPartNames() const { return m_blankPartNames; }
    const std::vector<AString>& GetToolPartNames() const { return m_toolPartNames; }
    const std::vector<std::unique_ptr<CBooleanParameters>>& GetBooleanParameters() const
    {
        return m_booleanParameters;
    }

protected:
    CBlankToolData(CSolidraManager* hub, IDesignEditorInstance* instance);
    virtual std::unique_ptr<CBooleanParameters> NewRecord() const = 0;
    // A record of the same class with the same lists and choice.
    void CopyListsInto(CBlankToolData& other) const;

    std::vector<AString> m_toolPartNames;
    std::vector<AString> m_blankPartNames;
    std::vector<std::unique_ptr<CBooleanParameters>> m_booleanParameters;
    bool m_keepOriginals = false;
};

class CSubtractData : public CBlankToolData {
public:
    explicit CSubtractData(CSolidraManager* hub, IDesignEditorInstance* instance = nullptr)
        : CBlankToolData(hub, instance)
    {
    }
    std::unique_ptr<CGeometryData> NewInstance() const override;

protected:
    std::unique_ptr<CBooleanParameters> NewRecord() const override;
};

class CImprintData : public CBlankToolData {
public:
    explicit CImprintData(CSolidraManager* hub, IDesignEditorInstance* instance = nullptr)
        : CBlankToolData(hub, instance)
    {
    }
    std::unique_ptr<CGeometryData> NewInstance() const override;

protected:
    std::unique_ptr<CBooleanParameters> NewRecord() const override;
};

class CBlankToolCmdEd : public CSolidraCommandEd {
public:
    CBlankToolCmdEd(const CBlankToolData& data, CSolidraManager* hub) : CSolidraCommandEd(hub, data) {}
    bool DoIt() override;
    virtual bool Perform(IGeomOperationsManager& operations, const CBooleanParameters& record) = 0;
};

class CSubtractCmdEd : public CBlankToolCmdEd {
public:
    CSubtractCmdEd(const CSubtractData& data, CSolidraManager* hub) : CBlankToolCmdEd(data, hub) {}
    AString GetUndoString() const override { return L"Subtract"; }
    AString GetScriptCommand() const override { return L"Subtract"; }
    bool Perform(IGeomOperationsManager& operations, const CBooleanParameters& record) override;
};

class CImprintCmdEd : public CBlankToolCmdEd {
public:
    CImprintCmdEd(const CImprintData& data, CSolidraManager* hub) : CBlankToolCmdEd(data, hub) {}
    AString GetUndoString() const override { return L"Imprint"; }
    AString GetScriptCommand() const override { return L"Imprint"; }
    bool Perform(IGeomOperationsManager& operations, const CBooleanParameters& record) override;
};
