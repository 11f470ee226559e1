#pragma once
// CGeometryData: the argument record of a command that changes the model.
// It keeps the design the command acts on (its command context), the names
// of the parts the command acts on, the operation's parameter record (held
// by each concrete record) and, for a command that creates a part, the new
// part's attributes. GUI operations, dialogs and the scripting object fill
// a record, validate it and hand it to a command, which keeps its own clone.
//
// The record's own block is "Selections" with the one value "Selections"
// (the selected names joined by ","). Its script arguments are, in order:
// the own block when a part is selected, the parameter block when the
// record has parameters, the "Attributes" block when it has part
// attributes; a replaying script passes them back in the same order.
//
// Validation posts its messages (catalog 7) to the desktop's message
// manager; with "report messages" they are handed on to the design's script
// service as well.
#include <memory>
#include <optional>
#include <vector>

#include "geomkernel/PartAttributes.h"
#include "halvane/AString.h"
#include "halvane/StreamioBlockObject.h"
#include "halvane/Value.h"
#include "ventari/Command.h"
#include "ventari/ScriptArgInfo.h"

class CSolidraManager;
class COperationParameter;
class IDesignInstance;
class IPart;

class CGeometryData : public io::CStreamio_block_object {
public:
    // The command context is the hub's editor and its active design-editor instance.
    CGeometryData(CSolidraManager* hub, bool hasPartAttributes, bool materialOnly, bool hasParameters);
    // The same for a given design-editor instance (null: the active one).
    CGeometryData(CSolidraManager* hub, IDesignEditorInstance* instance, bool hasPartAttributes, bool materialOnly,
                  bool hasParameters);
    ~CGeometryData() override;
    CGeometryData(const CGeometryData&) = delete;
    CGeometryData& operator=(const CGeometryData&) = delete;

    // ---- block ----
    AString GetBlockName() const override { return L"Selections"; }
    io::ReadError DoDataExchange(io::CBlock& block, bool reading) override;

    // ---- the record's virtual operations ----
    virtual void GetScriptArguments(std::vector<ScriptArgInfo>& arguments);
    // Writes the arguments GetScriptArguments gives straight into the
    // script line; false (the default) when the record cannot. A record
    // that keeps GetScriptArguments as it is may answer with
    // WriteRecordsScriptArguments.
    virtual bool WriteScriptArguments(io::CScriptLineWriter& writer) { return false; }
    // Reads the parameter record from the argument (true without one).
    virtual bool SetFromScriptArgument(const ScriptArgInfo& argument);
    virtual const COperationParameter* GetParameters() const { return nullptr; }
    virtual COperationParameter* GetParameters() { return nullptr; }
    // Every parameter record of the command: one per selected part for a
    // command on several parts, else the one record (none without).
    virtual std::vector<COperationParameter*> GetParameterRecords()
    {
        COperationParameter* record = GetParameters();
        return record ? std::vector<COperationParameter*>{record} : std::vector<COperationParameter*>{};
    }
    // A new record equal to this one, bound to the same design.
    virtual std::unique_ptr<CGeometryData> Clone() const;
    // Sets and checks the selected part names (messages 30, 22, 87, 81).
    virtual bool SetSelections(const std::vector<AString>& names);
    virtual AString GetDefaultPartName(int sourcePartID) const;
    // The row of the operation-command table (85: none).
    virtual int GetOperationType() const { return 85; }
    virtual std::unique_ptr<CGeometryData> NewInstance() const = 0;
    virtual void InitPartAttributes();
    virtual bool AreParametersValid() const;
    virtual void CopyParametersTo(CGeometryData& other) const;
    virtual void GetParametersScriptArgument(std::vector<ScriptArgInfo>& arguments);
    virtual bool CheckSelectionCount(int count);
    // The selection's reports for records that read names of their own:
    // no part has the name (30, information), nothing is selected (81).
    static void PostNoPartOfName(const AString& name);
    static void PostNothingSelected();

    // ---- context ----
    CSolidraManager* GetManager() const { return m_pManager; }
    const TarvexCommandContext& GetContext() const { return m_pCommandContext; }
    IDesignEditorInstance* GetDesignEditorInstance() const { return m_pCommandContext.GetDesignEditorInstance(); }
    IDesignInstance* GetDesignInstance() const;

    // ---- selection ----
    void SetSelectionsUnchecked(const std::vector<AString>& names);
    // Whether some of the names is a top-level part: message 30 for each
    // one that is not, 81 when none is (the record is then not valid).
    bool CountNamedParts(const std::vector<AString>& names);
    const std::vector<AString>& GetSelections() const { return m_selections; }
    // The selected parts in selection order (null for a name no part has).
    void GetSelectedParts(std::vector<IPart*>& parts) const;
    bool IsValid() const { return m_isValid; }

    // ---- part attributes (the record must have them) ----
    bool HasPartAttributes() const { return m_hasPartAttributes; }
    bool HasParameters() const { return m_hasParameters; }
    // Handed out for change even from a const record, as its users expect.
    CPartAttributes* GetPartAttributes() const
    {
        return m_pPartAttributes ? const_cast<CPartAttributes*>(&*m_pPartAttributes) : nullptr;
    }
    void SetPartName(const AString& name) { m_pPartAttributes->SetName(name); }
    const AString& GetPartName() const { return m_pPartAttributes->GetName(); }
    // Kept as given (checked against 0..255 by validation) and packed into the attributes.
    void SetColor(int red, int green, int blue);
    int GetRed() const { return m_red; }
    int GetGreen() const { return m_green; }
    int GetBlue() const { return m_blue; }
    void SetPartFlags(int flags) { m_pPartAttributes->SetFlags(flags); }
    int GetPartFlags() const { return m_pPartAttributes->GetFlags(); }
    void SetTransparency(double transparency) { m_pPartAttributes->SetTransparency(transparency); }
    double GetTransparency() const { return m_pPartAttributes->GetTransparency(); }
    void SetSolveInside(bool solveInside) { m_pPartAttributes->SetSolveInside(solveInside); }
    bool GetSolveInside() const { return m_pPartAttributes->GetSolveInside(); }
    // The coordinate system of that name (the invalid ID when none has it).
    void SetCoordinateSystemByName(const AString& name);
    int GetCoordinateSystemID() const { return m_pPartAttributes->GetPartCoordinateSystemID(); }
    AString GetMaterialName() const { return m_pPartAttributes->GetMaterialName(); }
    const Value& GetMaterialValue() const { return m_pPartAttributes->GetMaterialValue(); }
    // Both also take the material's solve-inside default when the hub has a solve-inside rule.
    void SetMaterialName(const AString& name);
    void SetMaterialValue(const Value& material);

    // ---- validation ----
    bool ValidatePartAttributes(bool reportMessages, bool checkName);
    bool ValidateParameters(bool reportMessages);

    // ---- script arguments ----
    bool SetSelectionsFromScriptArgument(const ScriptArgInfo& argument);
    // Names separated by commas, blanks or tabs.
    static std::vector<AString> SplitNameList(const AString& text);
    bool SetPartAttributesFromScriptArgument(const ScriptArgInfo& argument);

protected:
    // GetScriptArguments' arguments, each record writing its own block;
    // false as soon as one cannot (the selections' block never does).
    bool WriteRecordsScriptArguments(io::CScriptLineWriter& writer);
    // The clone's common part: part attributes, valid flag, selection names, parameters.
    void CopyInto(CGeometryData& clone) const;
    void SetHasPartAttributes(bool has) { m_hasPartAttributes = has; }
    // Posts one message of catalog 7.
    static void PostMessage(int id, int severity, int group, std::initializer_list<AString> args = {});

    CSolidraManager* m_pManager;
    TarvexCommandContext m_pCommandContext;
    // Kept in the record itself: no block of its own per record.
    std::optional<CPartAttributes> m_pPartAttributes;
    std::vector<AString> m_selections;
    bool m_isValid = true;
    bool m_hasPartAttributes;
    bool m_materialOnly;
    bool m_hasParameters;

private:
    void UpdateSolveInsideFromMaterial();
    int m_red = 255;
    int m_green = 0;
    int m_blue = 0;
};
