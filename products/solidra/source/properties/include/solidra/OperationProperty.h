#pragma once
// COperationProperty: the base of the property servers of operations, on
// the "Command" tab (type 20). A server shows either an operation of a
// part's history (evaluated mode; it keeps only the operation's id and looks
// the operation up on every use) or the argument record of a command still
// being prepared (create mode).
//
// Rows: "Command" (the script name of the operation's command, read-only),
// then, for an operation with a reference coordinate system, "Coordinate
// System" (a choice among the systems not built on the operation itself;
// read-only for a split-edit), then the member's rows, and for a member
// that shows it "Suppress Command".
//
// An edit of an evaluated operation becomes one change inside the host's
// property-change command: the change bracket points the design's undo
// manager at that command, opens progress "Change Property" and one
// undoable geometry operation, makes the change and closes both. The rows
// of an edit change together or not at all: when one is refused (the
// record's validation posts its message) none is applied. A new
// "Coordinate System" that came with them is applied all the same, and the
// model regenerated once under it, in the same undo step. An edit of a
// command being prepared goes into its record, and the views' previews
// follow.
//
// The server's name is "<part>:<script command>:<n>", n counting the
// operations of that command in the part's history from 1 (Box1:CreateBox:1).
#include <functional>
#include <vector>

#include "ventari/PropList.h"

class CGeomOperationsManager;
class CGeometryData;
class COperationParameter;
class CSolidraManager;
class IGeometryOperation;
class TarvexCommand;

class COperationProperty : public IPropServer {
public:
    static constexpr int kCommandTab = 20;

    // Evaluated mode: the operation (its id is kept).
    COperationProperty(IGeometryOperation* operation, CSolidraManager* owner);
    // Create mode: the record of a command being prepared (not owned).
    COperationProperty(CGeometryData* data, CSolidraManager* owner);

    // ---- IPropServer ----
    int GetPropType() const override { return kCommandTab; }
    AString GetTabName() const override { return L"Command"; }
    void GetProps(PropList& list, const PropContext* context, int tabType, int flag) override;
    void GetPropsForTab(PropList& list, const PropContext* context, int tabType) override;
    bool SetProps(const PropChangeList& changes, TarvexCommand* command, int tabType) override;
    AString GetName() const override;
    bool HasProp(const AString& name) const override;

    // ---- the family's operations ----
    // True when the server shows a row of the property's name and kind; `flags` gets its flags.
    virtual bool MatchProp(const Property& property, int tabType, PropFlag& flags) const;
    virtual bool GetKindFlag() const { return true; }
    virtual void FillAllProps(PropList& list, int flag) { FillProps(list); }
    virtual void FillProps(PropList& list);
    virtual void AddDataProps(PropList& list) {}
    virtual void AddOperationProps(PropList& list) {}
    virtual bool ChangeSuppressProp(TarvexCommand* command, const Property* property, int tabType) { return false; }
    virtual bool SetDataProp(const Property* property, int tabType) { return false; }
    virtual bool ChangeProp(TarvexCommand* command, const Property* property, int tabType);
    virtual bool ChangeProps(TarvexCommand* command, const std::vector<const Property*>& properties, int tabType);

    // ---- helpers of the members ----
    void AddCommonProps(PropList& list) const;
    void AddSuppressProp(PropList& list) const;
    // True, with the box's state, for the "Suppress Command" check box.
    static bool IsSuppressProp(const Property* property, bool& value);
    bool SetDataProps(const std::vector<const Property*>& properties, int tabType);
    bool ChangeReferenceCS(TarvexCommand* command, const AString& name, bool regenerate);
    bool RegenerateAll(TarvexCommand* command);
    // Names of the model's coordinate systems, in the model's order, less those built on the operation.
    std::vector<AString> GetUsableCSNames() const;
    IGeometryOperation* GetOperation() const;
    IGeometryOperation* GetOperationForEdit() const { return GetOperation(); }
    // Whether the history tree may show the operation for its part: not a
    // stitch, section, polyline, native body or connect.
    bool StandsForPart() const;
    int GetOperationID() const { return m_operationID; }
    CSolidraManager* GetOwner() const { return m_owner; }
    bool IsCreateMode() const { return m_bCreate; }
    CGeometryData* GetData() const { return m_data; }
    COperationParameter* GetDataParameters() const;
    // A copy of the value (the unit kind, 5 length or 7 angle, does not change it).
    static Value CopyValue(const Value& value, int unitKind) { return value; }
    static PropFlag EditableFlags() { return PropFlag{PropFlag::kEditable}; }
    // Runs the change inside the change bracket; its answer.
    bool InChangeBracket(TarvexCommand* command, const std::function<bool()>& change);
    // What follows a create-mode edit, once per SetProps: the views' previews of the record.
    void SetPreviewUpdate(std::function<void(CGeometryData*)> update) { m_previewUpdate = std::move(update); }

private:
    std::function<void(CGeometryData*)> m_previewUpdate;
    CSolidraManager* m_owner;
    int m_operationID;
    bool m_bCreate;
    CGeometryData* m_data;
};

// The axis choices of the axis rows (kPropertyAxisNames): "X", "Y", "Z" for index 0, 1, 2.
std::vector<AString> PropertyAxisChoices();

// ---- shared by every server of an existing object ----
// The owner's operations manager (null without a geometry manager).
CGeomOperationsManager* OperationsOfOwner(CSolidraManager* owner);
// Runs the change as one undoable step of the host's property-change
// command: the design's undo records go into `command`, inside progress
// "Change Property" and one geometry operation. Its answer.
bool RunPropertyChange(CSolidraManager* owner, TarvexCommand* command, const std::function<bool()>& change);
// Names of the model's coordinate systems, in the model's order, less the
// operation and those built on it.
std::vector<AString> UsableCSNamesOf(CSolidraManager* owner, IGeometryOperation* operation);
// Gives the operation the named reference coordinate system in one change;
// false when the name is unknown or already the reference.
bool ChangeReferenceCSOf(CSolidraManager* owner, TarvexCommand* command, IGeometryOperation* operation,
                         const AString& name, bool regenerate);
// Re-evaluates the whole model in one change.
bool RegenerateAllOf(CSolidraManager* owner, TarvexCommand* command);
