/*
 * Builds the property rows of one geometry command and applies edits to them, in one of two modes.
 * In create mode the rows come from a data record; otherwise the operation is looked up by ID
 * through the owning manager at each use. Row queries refill a temporary list with FillProps, so
 * they follow the same conditions as the rows themselves. SetProps takes the coordinate system row
 * aside and sends the other rows to the record or to the operation. Coordinate system changes and
 * full regenerations run inside RunPropertyChange, which sets the undo command and opens the
 * progress operation around them.
 */
#include "solidra/OperationProperty.h"

#include <set>

#include "geometrycore/BasicDependencyObject.h"
#include "geometrycore/GeomOperationsManager.h"
#include "geometrycore/GeometryManager.h"
#include "geometrycore/ICoordinateSystem.h"
#include "geometrycore/IGeometryOperation.h"
#include "geometrycore/Part.h"
#include "geomkernel/GlobalNameTables.h"
#include "geomkernel/OperationCommandTable.h"
#include "halvane/Diagnostics.h"
#include "solidra/GeometryData.h"
#include "solidra/GeometryUIManager.h"
#include "solidra/SolidraManager.h"

std::vector<AString> PropertyAxisChoices()
{
    return std::vector<AString>(std::begin(kPropertyAxisNames), std::end(kPropertyAxisNames));
}

namespace {
constexpr const wchar_t* kCommandRow = L"Command";
constexpr const wchar_t* kCoordinateSystemRow = L"Coordinate System";
constexpr const wchar_t* kSuppressRow = L"Suppress Command";
constexpr const wchar_t* kChangeTitle = L"Change Property";

// The operation type is used directly as the row of the command table, so it is bounded first. A
// type of -1, or one at or past kCommandRowAssignMaterial, gives an empty name instead of a read
// outside the accepted rows.
AString ScriptNameOf(int operationType)
{
    return operationType >= 0 && operationType < kCommandRowAssignMaterial
               ? OperationCommandCell(operationType, kCommandColumnScriptName)
               : AString();
}

} // namespace

CGeomOperationsManager* OperationsOfOwner(CSolidraManager* owner)
{
    CGeometryManager* manager = owner ? owner->GetGeometryManager() : nullptr;
    return manager ? manager->GetGeomOperationsManager() : nullptr;
}

// Only the ID is kept, not the pointer, so each later use has to go through GetOperation. A null
// operation is stored as the invalid ID.
COperationProperty::COperationProperty(IGeometryOperation* operation, CSolidraManager* owner)
    : m_owner(owner), m_operationID(operation ? operation->GetID() : int(id::invalidID)), m_bCreate(false),
      m_data(nullptr)
{
}

COperationProperty::COperationProperty(CGeometryData* data, CSolidraManager* owner)
    : m_owner(owner), m_operationID(id::invalidID), m_bCreate(true), m_data(data)
{
}

// Gives null in create mode and when the owner, its geometry manager or the operations manager is
// missing. Callers have to test the result.
IGeometryOperation* COperationProperty::GetOperation() const
{
    CGeomOperationsManager* operations = OperationsOfOwner(m_owner);
    return operations && !m_bCreate ? operations->GetOperation(m_operationID) : nullptr;
}

// Kinds not listed in the switch count as standing for a part, so a newly added kind does so until
// it gets a case here.
bool COperationProperty::StandsForPart() const
{
    using K = IGeometryOperationKinds;
    const IGeometryOperation* operation = GetOperation();
    const int type = m_bCreate ? (m_data ? m_data->GetOperationType() : -1)
                               : (operation ? operation->GetOperationType() : -1);
    switch (type) {
    case K::kStitch:
    case K::kSectionTo:
    case K::kPolyline:
    case K::kNativeBody:
    case K::kConnect: return false;
    default: return true;
    }
}

COperationParameter* COperationProperty::GetDataParameters() const
{
    return m_data ? m_data->GetParameters() : nullptr;
}

void COperationProperty::GetProps(PropList& list, const PropContext*, int tabType, int flag)
{
    if (tabType == kCommandTab)
        FillAllProps(list, flag);
}

void COperationProperty::GetPropsForTab(PropList& list, const PropContext*, int tabType)
{
    if (tabType == kCommandTab)
        FillProps(list);
}

void COperationProperty::FillProps(PropList& list)
{
    AddCommonProps(list);
    if (m_bCreate)
        AddDataProps(list);
    else
        AddOperationProps(list);
}

// Outside create mode the name has the form part:command:occurrence. In a history of Box, Move,
// Move on Part1, the last operation is Part1:Move:2. The text is empty when the operation cannot
// be found or no occurrence of at least 1 is obtained.
AString COperationProperty::GetName() const
{
    if (m_bCreate)
        return m_data ? ScriptNameOf(m_data->GetOperationType()) : AString();
    IGeometryOperation* operation = GetOperation();
    if (!operation)
        return AString();
    AString partName;
    int occurrence = -1;
    // The operation's place among those of its command in its part's whole
    // history (placeholders such as a duplicate's included).
    if (auto* part = dynamic_cast<CPart*>(operation->GetReferencePart())) {
        std::vector<IGeometryOperation*> history;
        part->CollectOperations(history);
        const int type = operation->GetOperationType();
        int count = 0;
        for (IGeometryOperation* op : history) {
            // Script names are compared rather than types, so different types that share a script
            // name also share one numbering. The count goes up before the identity test below, so
            // an operation found in the history has an occurrence of at least 1.
            if (ScriptNameOf(op->GetOperationType()) == ScriptNameOf(type))
                ++count;
            if (op == operation) {
                occurrence = count;
                partName = part->GetName();
                break;
            }
        }
    }
    // Reached with occurrence still -1 when there is no reference part or the operation is not in
    // its history; the owner is then asked for the number.
    if (occurrence < 1 && m_owner)
        occurrence = m_owner->GetOperationOrdinal(operation, partName);
    if (occurrence < 1)
        return AString();
    return partName + L":" + ScriptNameOf(operation->GetOperationType()) + L":" + AString::Format(L"%d", occurrence);
}

// The rows depend on the mode and on the state of the operation, so they are built afresh for each
// query. The const_cast is needed because FillProps is not const.
bool COperationProperty::HasProp(const AString& name) const
{
    PropList rows(1);
    const_cast<COperationProperty*>(this)->FillProps(rows);
    return rows.DoesPropExist(name);
}

bool COperationProperty::MatchProp(const Property& property, int tabType, PropFlag& flags) const
{
    if (tabType != kCommandTab)
        return false;
    PropList rows(1);
    const_cast<COperationProperty*>(this)->FillProps(rows);
    return rows.MatchProp(property, tabType, flags);
}

// In create mode both rows are read-only, and the coordinate system is the manager's current one.
// For an existing operation it is a menu of usable systems, left out when the operation has no
// reference system and read-only for kSplitEdit.
void COperationProperty::AddCommonProps(PropList& list) const
{
    const PropFlag readOnly{PropFlag::kReadOnly};
    CGeomOperationsManager* operations = OperationsOfOwner(m_owner);
    if (m_bCreate) {
        if (!m_data)
            return;
        list.AddTextProp(kCommandRow, ScriptNameOf(m_data->GetOperationType()), readOnly);
        CGeometryManager* manager = m_owner ? m_owner->GetGeometryManager() : nullptr;
        ICoordinateSystem* cs =
            manager && operations ? operations->GetCoordinateSystem(manager->GetCurrentCoordSystemID()) : nullptr;
        if (cs)
            list.AddTextProp(kCoordinateSystemRow, cs->GetName(), readOnly);
        return;
    }
    IGeometryOperation* operation = GetOperation();
    if (!operation)
        return;
    list.AddTextProp(kCommandRow, ScriptNameOf(operation->GetOperationType()), readOnly);
    const ICoordinateSystem* reference = operation->GetReferenceCoordinateSystemConst();
    if (!reference)
        return;
    std::vector<AString> names = GetUsableCSNames();
    TAV_ASSERT_TEXT(!names.empty(), "!csNames.empty()");
    const PropFlag flags = operation->GetOperationType() == IGeometryOperationKinds::kSplitEdit ? readOnly
                                                                                                : EditableFlags();
    list.AddMenuProp(kCoordinateSystemRow, std::move(names), reference->GetName(), flags);
}

std::vector<AString> COperationProperty::GetUsableCSNames() const
{
    return UsableCSNamesOf(m_owner, GetOperation());
}

// Leaves out the operation itself and all that descends from it, since choosing such a system
// would make the operation depend on itself. With operation 12 and descendants 15 and 18, system
// 15 is dropped and system 9 stays. Without a dependency node the excluded set is empty and every
// non-null system is listed.
std::vector<AString> UsableCSNamesOf(CSolidraManager* owner, IGeometryOperation* operation)
{
    std::vector<AString> names;
    CGeomOperationsManager* operations = OperationsOfOwner(owner);
    if (!operations)
        return names;
    std::set<long> below;
    if (auto* node = dynamic_cast<CBasicDependencyObject*>(operation)) {
        CBasicDependencyObject::CollectDescendantIDs(node, below);
        below.insert(operation->GetID());
    }
    std::vector<ICoordinateSystem*> systems;
    operations->GetCoordinateSystems(systems);
    for (ICoordinateSystem* cs : systems)
        if (cs && !below.count(cs->GetID()))
            names.push_back(cs->GetName());
    return names;
}

// The row exists only for a body operation that reports it can be suppressed, so HasProp and
// MatchProp can find it only if FillProps adds it under that condition.
void COperationProperty::AddSuppressProp(PropList& list) const
{
    if (m_bCreate)
        return;
    auto* body = dynamic_cast<IGeometryBodyOperation*>(GetOperation());
    if (body && body->CanSuppress(id::invalidID))
        list.AddCheckboxProp(kSuppressRow, body->IsSuppressed(), EditableFlags());
}

// Writes value only when it returns true; on false the caller's variable keeps what it held.
bool COperationProperty::IsSuppressProp(const Property* property, bool& value)
{
    if (!property || property->PropertyName() != kSuppressRow)
        return false;
    auto* box = dynamic_cast<const CheckboxProp*>(property);
    TAV_ASSERT_TEXT(box, "checkboxProp");
    if (!box)
        return false;
    value = box->GetCheckboxValue();
    return true;
}

bool COperationProperty::ChangeProp(TarvexCommand* command, const Property* property, int tabType)
{
    return ChangeSuppressProp(command, property, tabType);
}

bool COperationProperty::ChangeProps(TarvexCommand* command, const std::vector<const Property*>& properties,
                                     int tabType)
{
    // ChangeProp stands on the left of the && below so that a refused row does not stop the later
    // ones from being tried. The result is true only if all rows were accepted, and also for an
    // empty list.
    bool all = true;
    for (const Property* property : properties)
        all = ChangeProp(command, property, tabType) && all;
    return all;
}

// Tries every row even after a refusal, but calls the preview callback only when all were
// accepted, so a partly refused set does not refresh the preview.
bool COperationProperty::SetDataProps(const std::vector<const Property*>& properties, int tabType)
{
    bool all = true;
    for (const Property* property : properties)
        all = SetDataProp(property, tabType) && all;
    if (all && m_previewUpdate)
        m_previewUpdate(m_data);
    return all;
}

// Rows are gathered before anything is applied, because the coordinate system change has to know
// whether other rows follow it. If several coordinate system rows arrive, the last one counts.
bool COperationProperty::SetProps(const PropChangeList& changes, TarvexCommand* command, int tabType)
{
    if (tabType != kCommandTab)
        return false;
    const MenuProp* newCS = nullptr;
    std::vector<const Property*> rows;
    for (const PropChange& change : changes) {
        if (!IsAppliedChange(change))
            continue;
        if (change.property->PropertyName() == kCoordinateSystemRow) {
            newCS = dynamic_cast<const MenuProp*>(change.property.get());
            TAV_ASSERT_TEXT(newCS, "mp");
            continue;
        }
        rows.push_back(change.property.get());
    }
    bool result = false;
    bool csChanged = false;
    if (newCS) {
        TAV_ASSERT_TEXT(!m_bCreate, "!m_bCreate");
        if (!m_bCreate) {
            // Regeneration is requested here only when this is the sole change. With another row
            // in the same set it is put off, so the model is not regenerated once for the system
            // and again for the row.
            csChanged = ChangeReferenceCS(command, newCS->GetSelectedText(), rows.empty());
            result = csChanged;
        }
    }
    if (rows.empty())
        return result;
    if (m_bCreate)
        return SetDataProps(rows, tabType);
    if (ChangeProps(command, rows, tabType))
        return true;
    // Refused rows leave the new coordinate system in force, moved without
    // regeneration above: the model is regenerated once under it.
    return csChanged ? RegenerateAll(command) : false;
}

bool COperationProperty::InChangeBracket(TarvexCommand* command, const std::function<bool()>& change)
{
    return RunPropertyChange(m_owner, command, change);
}

// Runs the change between matching start and end calls: undo command, UI operation, manager
// operation, closed in reverse order. The callback runs before this returns, so callers may
// capture locals by reference. Without a geometry manager the callback is not run and the result
// is false.
bool RunPropertyChange(CSolidraManager* owner, TarvexCommand* command, const std::function<bool()>& change)
{
    CGeometryManager* manager = owner ? owner->GetGeometryManager() : nullptr;
    TAV_ASSERT_TEXT(manager, "geomManager");
    if (!manager)
        return false;
    owner->SetUndoCommand(command);
    CProgressMonitor* monitor = owner->GetUIManager()->BeginOperation(kChangeTitle, false);
    manager->StartOperation(monitor, true);
    const bool changed = change();
    manager->EndOperation();
    owner->GetUIManager()->EndOperation();
    owner->SetUndoCommand(nullptr);
    return changed;
}

bool COperationProperty::ChangeReferenceCS(TarvexCommand* command, const AString& name, bool regenerate)
{
    return ChangeReferenceCSOf(m_owner, command, GetOperationForEdit(), name, regenerate);
}

// All checks come before RunPropertyChange, so an unknown name or an unchanged system opens no
// progress operation and sets no undo command. An operation without a reference system is refused
// too, which matches the menu row being absent for it.
bool ChangeReferenceCSOf(CSolidraManager* owner, TarvexCommand* command, IGeometryOperation* operation,
                         const AString& name, bool regenerate)
{
    CGeomOperationsManager* operations = OperationsOfOwner(owner);
    TAV_ASSERT_TEXT(operations, "geomManager");
    if (!operations || !operation)
        return false;
    const int newID = operations->GetCoordinateSystemIDByName(name);
    TAV_ASSERT_TEXT(newID != id::invalidID, "newCSID != id::invalidID");
    if (newID == id::invalidID)
        return false;
    const ICoordinateSystem* oldCS = operation->GetReferenceCoordinateSystemConst();
    TAV_ASSERT_TEXT(oldCS, "oldCS");
    if (!oldCS || oldCS->GetID() == newID)
        return false;
    ICoordinateSystem* newCS = operations->GetCoordinateSystem(newID);
    TAV_ASSERT_TEXT(newCS, "newCS");
    if (!newCS)
        return false;
    return RunPropertyChange(owner, command,
                             [&] { return operation->SetReferenceCoordinateSystem(newCS, regenerate); });
}

bool COperationProperty::RegenerateAll(TarvexCommand* command)
{
    return RegenerateAllOf(m_owner, command);
}

// The test of operations also covers the manager, since operations is null whenever the manager
// is; the callback can therefore use both unchecked.
bool RegenerateAllOf(CSolidraManager* owner, TarvexCommand* command)
{
    CGeometryManager* manager = owner ? owner->GetGeometryManager() : nullptr;
    TAV_ASSERT_TEXT(manager, "geomManager");
    CGeomOperationsManager* operations = manager ? manager->GetGeomOperationsManager() : nullptr;
    TAV_ASSERT_TEXT(operations, "geomOperMngr");
    if (!operations)
        return false;
    return RunPropertyChange(owner, command, [&] {
        operations->UpdateAllDerivedData(manager->GetMainInstance(), true);
        return true;
    });
}
