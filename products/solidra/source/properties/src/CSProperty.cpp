/*
 * Shows the stored values of a coordinate system as property rows and turns edited rows back into
 * changes of that system. A server keeps the system's ID and its owner and looks the system up
 * when it needs it, so a system that cannot be found simply yields no rows. CreateCSProperty picks
 * the server class from the operation that made the system. An edit enters at SetProps, which
 * splits off a change of the reference system; ChangeProps then applies the name itself and hands
 * the remaining rows to the kind's ChangeTypeProps. There they are laid over a copy of the
 * parameter record, which replaces the stored one after it validates.
 */
#include "solidra/CSProperty.h"

#include "geomkernel/CoordinateSystemParameters.h"
#include "geometrycore/CoordinateSystem.h"
#include "geometrycore/FaceCSOperation.h"
#include "geometrycore/GeomOperationsManager.h"
#include "geometrycore/GeometryManager.h"
#include "geometrycore/ICoordinateSystem.h"
#include "halvane/Diagnostics.h"
#include "solidra/CoordinateSystemRecords.h"
#include "solidra/OperationProperty.h"
#include "solidra/SolidraManager.h"

namespace {
// The row names double as keys: the edit code finds out what a row changes by comparing its name
// with these constants. A row must be added under the same constant that SetProps, ChangeProps or
// ChangeTypeProps later looks for.
constexpr const wchar_t* kCSTypeRow = L"Type";
constexpr const wchar_t* kCSNameRow = L"Name";
constexpr const wchar_t* kCSReferenceRow = L"Reference CS";
constexpr const wchar_t* kCSOriginRow = L"Origin";
constexpr const wchar_t* kCSXAxisRow = L"X Axis";
constexpr const wchar_t* kCSYPointRow = L"Y Point";
constexpr const wchar_t* kCSAxisRow = L"Axis";

// The three values of a relative system's record from index `first`.
void AddTripleRow(PropList& list, const AString& name, const CRelativeCSParameters& p, int first)
{
    list.AddV3DPointProp(name, p.GetValue(first), p.GetValue(first + 1), p.GetValue(first + 2),
                         PropFlag{PropFlag::kEditable});
}
} // namespace

CCSProperty::~CCSProperty() = default;

// Null means there is no record to check a name with, and ChangeProps refuses a name row in that
// case. CreateCSProperty uses this base class just for the global system; the relative and face
// kinds return a record of their own.
std::unique_ptr<CCSData> CCSProperty::CreateCommandData() const
{
    return nullptr;
}

// The pointer is fetched by ID at each call instead of being kept, so callers have to test it for
// null.
ICoordinateSystem* CCSProperty::GetCoordinateSystem() const
{
    CGeomOperationsManager* operations = OperationsOfOwner(m_owner);
    return operations ? operations->GetCoordinateSystem(m_csID) : nullptr;
}

// Without an owner or a geometry manager the answer is false, so such a server is treated like one
// of an ordinary system.
bool CCSProperty::IsGlobal() const
{
    CGeometryManager* manager = m_owner ? m_owner->GetGeometryManager() : nullptr;
    return manager && manager->GetGlobalCoordinateSystemID() == m_csID;
}

AString CCSProperty::GetName() const
{
    ICoordinateSystem* cs = GetCoordinateSystem();
    return cs ? cs->GetName() : AString();
}

// For another tab the list is left as it came in, not cleared; the clearing happens inside
// FillProps.
void CCSProperty::GetPropsForTab(PropList& list, const PropContext*, int tabType)
{
    if (tabType == kCoordSystemTab)
        FillProps(list);
}

// The rows are built afresh in a scratch list, so the answer follows the system's present state:
// "Reference CS", for instance, exists only while its operation has a reference. The const_cast is
// needed because FillProps is not const, although the versions here write to nothing but the list.
bool CCSProperty::HasProp(const AString& name) const
{
    PropList rows(1);
    const_cast<CCSProperty*>(this)->FillProps(rows);
    return rows.DoesPropExist(name);
}

bool CCSProperty::MatchProp(const Property& property, int tabType, PropFlag& flags) const
{
    if (tabType != kCoordSystemTab)
        return false;
    // The flags come from rows built at this moment, which is what lets ChangeProps refuse a row
    // that is read-only now.
    PropList rows(1);
    const_cast<CCSProperty*>(this)->FillProps(rows);
    return rows.MatchProp(property, tabType, flags);
}

void CCSProperty::FillProps(PropList& list)
{
    AddCommonCSProps(list);
}

void CCSProperty::AddCommonCSProps(PropList& list) const
{
    // Because the list is cleared here, a derived FillProps has to call this before it adds its
    // own rows.
    list.clear();
    ICoordinateSystem* cs = GetCoordinateSystem();
    if (!cs)
        return;
    const PropFlag readOnly{PropFlag::kReadOnly};
    list.AddTextProp(kCSTypeRow, GetTypeName(), readOnly);
    // The global system gets two read-only rows and nothing else, which agrees with ChangeProps
    // refusing any edit of it.
    if (IsGlobal()) {
        list.AddTextProp(kCSNameRow, cs->GetName(), readOnly);
        return;
    }
    list.AddTextProp(kCSNameRow, cs->GetName(), PropFlag{PropFlag::kEditable});
    const IGeometryOperation* operation = cs->GetOperationConst();
    const ICoordinateSystem* reference = operation ? operation->GetReferenceCoordinateSystemConst() : nullptr;
    if (!reference)
        return;
    std::vector<AString> names = GetUsableCSNames();
    TAV_ASSERT_TEXT(!names.empty(), "!csNames.empty()");
    if (!names.empty())
        list.AddMenuProp(kCSReferenceRow, std::move(names), reference->GetName(), PropFlag{PropFlag::kEditable});
}

std::vector<AString> CCSProperty::GetUsableCSNames() const
{
    ICoordinateSystem* cs = GetCoordinateSystem();
    return UsableCSNamesOf(m_owner, cs ? cs->GetOperation() : nullptr);
}

// Several changes of the reference in one list collapse into the last one. A list with nothing to
// apply returns false, and a list with just a reference change returns the result of that change.
bool CCSProperty::SetProps(const PropChangeList& changes, TarvexCommand* command, int tabType)
{
    if (tabType != kCoordSystemTab)
        return false;
    const MenuProp* newReference = nullptr;
    std::vector<const Property*> rows;
    for (const PropChange& change : changes) {
        if (!IsAppliedChange(change))
            continue;
        if (change.property->PropertyName() == kCSReferenceRow) {
            newReference = dynamic_cast<const MenuProp*>(change.property.get());
            TAV_ASSERT_TEXT(newReference, "mp");
            continue;
        }
        rows.push_back(change.property.get());
    }
    bool referenceChanged = false;
    // The last argument is true when the reference is the sole edit. With a new origin in the same
    // list, rows is not empty and false is passed, since ChangeProps still has rows to apply after
    // this.
    if (newReference)
        referenceChanged = ChangeReferenceCS(command, newReference->GetSelectedText(), rows.empty());
    if (rows.empty())
        return referenceChanged;
    // Whole or nothing: a refused row fails the edit and the host takes back
    // the reference change made above.
    return ChangeProps(command, rows, tabType);
}

bool CCSProperty::ChangeReferenceCS(TarvexCommand* command, const AString& name, bool regenerate)
{
    ICoordinateSystem* cs = GetCoordinateSystemForEdit();
    IGeometryOperation* operation = cs ? cs->GetOperation() : nullptr;
    TAV_ASSERT_TEXT(operation, "oper");
    return ChangeReferenceCSOf(m_owner, command, operation, name, regenerate);
}

// True needs two things: no row was refused and something really changed. Typing the name the
// system already has is skipped without an error, so that edit alone returns false. A refused row
// does not end the loop; it makes the final result false.
bool CCSProperty::ChangeProps(TarvexCommand* command, const std::vector<const Property*>& rows, int tabType)
{
    if (tabType != kCoordSystemTab || IsGlobal())
        return false;
    ICoordinateSystem* cs = GetCoordinateSystemForEdit();
    if (!cs)
        return false;
    return RunPropertyChange(m_owner, command, [&] {
        bool ok = true;
        bool changed = false;
        std::vector<const Property*> kindRows;
        for (const Property* row : rows) {
            PropFlag flags;
            if (!row || !MatchProp(*row, tabType, flags) || flags.Has(PropFlag::kReadOnly)) {
                ok = false;
                continue;
            }
            // Rows of the kind are gathered and passed on together after the loop, so that a new
            // origin and a new axis are validated as one set and not against half-edited values.
            if (row->PropertyName() != kCSNameRow) {
                kindRows.push_back(row);
                continue;
            }
            auto* text = dynamic_cast<const TextProp*>(row);
            std::unique_ptr<CCSData> record = CreateCommandData();
            if (!text || !record) {
                ok = false;
                continue;
            }
            // The system's own name is no clash with itself.
            if (text->GetText() == cs->GetName())
                continue;
            record->SetName(text->GetText());
            if (!record->Validate(true, true)) {
                ok = false;
                continue;
            }
            // The name is read back from the record, so the system gets exactly what was
            // validated.
            cs->SetName(record->GetName());
            changed = true;
        }
        if (!kindRows.empty()) {
            if (ChangeTypeProps(kindRows))
                changed = true;
            else
                ok = false;
        }
        return ok && changed;
    });
}

// The operation's type is tested before the global ID. A system that is neither relative, nor made
// from a face, nor global gets no server, so callers must expect null.
std::unique_ptr<CCSProperty> CreateCSProperty(int csID, CSolidraManager* owner)
{
    CGeomOperationsManager* operations = OperationsOfOwner(owner);
    ICoordinateSystem* cs = operations ? operations->GetCoordinateSystem(csID) : nullptr;
    if (!cs)
        return nullptr;
    IGeometryOperation* operation = cs->GetOperation();
    if (dynamic_cast<IRelativeCSOperation*>(operation))
        return std::make_unique<CRelativeCSProperty>(csID, owner);
    if (dynamic_cast<IFaceCSOperation*>(operation))
        return std::make_unique<CFaceCSProperty>(csID, owner);
    CGeometryManager* manager = owner->GetGeometryManager();
    if (manager && manager->GetGlobalCoordinateSystemID() == csID)
        return std::make_unique<CCSProperty>(csID, owner);
    return nullptr;
}

// ---- relative ----

void CRelativeCSProperty::FillProps(PropList& list)
{
    AddCommonCSProps(list);
    ICoordinateSystem* cs = GetCoordinateSystem();
    auto* relative = cs ? dynamic_cast<IRelativeCSOperation*>(cs->GetOperation()) : nullptr;
    const CRelativeCSParameters* p = relative ? relative->GetParameters() : nullptr;
    if (!p)
        return;
    // The record holds nine values in a row: the origin at 0 to 2, the X axis at 3 to 5 and the Y
    // point at 6 to 8.
    AddTripleRow(list, kCSOriginRow, *p, 0);
    AddTripleRow(list, kCSXAxisRow, *p, 3);
    AddTripleRow(list, kCSYPointRow, *p, 6);
}

// ChangeProps uses this record to validate a new name. The point rows go through a separate record
// in ChangeTypeProps.
std::unique_ptr<CCSData> CRelativeCSProperty::CreateCommandData() const
{
    return std::make_unique<CRelativeCSData>(GetOwner(), nullptr, false);
}

// All the work is done on a local record, so a false return before the last line leaves the stored
// system as it was. An edit of "Origin" alone replaces three values, and the other six come from
// the copy.
bool CRelativeCSProperty::ChangeTypeProps(const std::vector<const Property*>& rows)
{
    ICoordinateSystem* cs = GetCoordinateSystemForEdit();
    auto* relative = cs ? dynamic_cast<IRelativeCSOperation*>(cs->GetOperation()) : nullptr;
    const CRelativeCSParameters* current = relative ? relative->GetParameters() : nullptr;
    if (!current)
        return false;
    CRelativeCSData record(GetOwner(), nullptr, false);
    // From a copy of the whole record, so that what no row shows stays.
    record.GetRelativeParameters().CopyFrom(*current);
    for (const Property* row : rows) {
        auto* point = dynamic_cast<const V3DPointProp*>(row);
        if (!point)
            return false;
        const AString& name = row->PropertyName();
        if (name == kCSOriginRow)
            record.SetOrigin(point->GetX(), point->GetY(), point->GetZ());
        else if (name == kCSXAxisRow)
            record.SetXAxis(point->GetX(), point->GetY(), point->GetZ());
        else if (name == kCSYPointRow)
            record.SetYAxis(point->GetX(), point->GetY(), point->GetZ());
        else
            return false;
    }
    // The record's own validation posts why it refuses (a zero or parallel axis).
    if (!record.GetRelativeParameters().Validate())
        return false;
    return relative->ReplaceCSParameters(record.GetRelativeParameters());
}

// ---- face ----

void CFaceCSProperty::FillProps(PropList& list)
{
    AddCommonCSProps(list);
    ICoordinateSystem* cs = GetCoordinateSystem();
    auto* face = cs ? dynamic_cast<IFaceCSOperation*>(cs->GetOperation()) : nullptr;
    const CFaceCSParameters* p = face ? face->GetParameters() : nullptr;
    if (!p)
        return;
    // Only X and Y are offered; a stored axis outside them selects nothing.
    const int axis = p->GetWhichAxis();
    list.AddMenuProp(kCSAxisRow, {L"X", L"Y"}, axis == 0 || axis == 1 ? axis : -1, PropFlag{PropFlag::kEditable});
}

std::unique_ptr<CCSData> CFaceCSProperty::CreateCommandData() const
{
    return std::make_unique<CFaceCSData>(GetOwner(), nullptr, false);
}

bool CFaceCSProperty::ChangeTypeProps(const std::vector<const Property*>& rows)
{
    ICoordinateSystem* cs = GetCoordinateSystemForEdit();
    auto* face = cs ? dynamic_cast<IFaceCSOperation*>(cs->GetOperation()) : nullptr;
    const CFaceCSParameters* current = face ? face->GetParameters() : nullptr;
    if (!current)
        return false;
    const MenuProp* axis = nullptr;
    for (const Property* row : rows)
        if (row->PropertyName() == kCSAxisRow)
            axis = dynamic_cast<const MenuProp*>(row);
    // A menu without a selection has the value -1 and is refused; 0 stands for X and 1 for Y.
    if (!axis || axis->GetMenuValue() < 0 || axis->GetMenuValue() > 1)
        return false;
    if (axis->GetMenuValue() == current->GetWhichAxis())
        return false;
    CFaceCSData record(GetOwner(), nullptr, false);
    CFaceCSParameters& p = record.GetFaceParameters();
    p.CopyFrom(*current);
    // Position and axis are set in one call, so the current position is passed back in to keep it.
    p.SetAxisPosition(current->GetAxisPosition(), axis->GetMenuValue());
    if (!p.Validate())
        return false;
    return face->ReplaceCSParameters(p);
}
