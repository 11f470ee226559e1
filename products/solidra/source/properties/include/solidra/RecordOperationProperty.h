#pragma once
// CRecordOperationProperty<R>: an operation server whose rows are a table
// over the operation's parameter record R. Each row of the table names its
// kind (point, value, axis, choice, check box), how it reads and writes the
// record, when it is shown and its flags.
//
// Create mode writes an edited row straight into the command data's record.
// Evaluated mode lays the edited rows over a copy of the operation's own
// record, so that every field no row shows (the covered flag, the kernel
// version, the face-face check of a sweep, ...) keeps its value, or, for
// the members that hand over a new record (FreshRecord), over a new record
// holding what the member carries of the current one; validates
// the copy (its messages are the only report of a refusal) and hands it to
// the operation in one change bracket, after the suppressed state when a
// "Suppress Command" row came with the edit. Rows of the edit are applied
// by the record they were shown for: the axis and choice rows go last, so
// the rows whose meaning depends on them (a rectangle's "XSize") read the
// same whatever their order in the edit (a member may apply them in the
// order given instead). An edit that only suppresses or
// restores the operation hands over no parameters (but for the members of
// a new record, which rewrite it): the operation is suppressed (or
// restored) and the model regenerated.
#include <functional>
#include <memory>
#include <vector>

#include "geometrycore/GeometryDependencyObject.h"
#include "geometrycore/IGeometryOperation.h"
#include "geomkernel/OperationParameter.h"
#include "halvane/Diagnostics.h"
#include "halvane/Units.h"
#include "solidra/GeometryData.h"
#include "solidra/OperationProperty.h"

template <class R>
struct RecordRow {
    // kText and kNumber rows show a text or a whole number of the record and are never applied.
    enum Kind { kPoint, kValue, kAxis, kChoice, kCheck, kText, kNumber };
    AString name;
    Kind kind = kValue;
    std::function<void(const R&, Value&, Value&, Value&)> getPoint;
    std::function<void(R&, const Value&, const Value&, const Value&)> setPoint;
    std::function<Value(const R&)> getValue;
    std::function<void(R&, const Value&)> setValue;
    std::function<int(const R&)> getIndex;
    std::function<void(R&, int)> setIndex;
    std::vector<AString> choices;
    std::function<bool(const R&)> getCheck;
    std::function<void(R&, bool)> setCheck;
    std::function<AString(const R&)> getText;
    std::function<int(const R&)> getNumber;
    // Whether the row is shown (null: always); `create` is the server's mode.
    std::function<bool(const R&, bool create)> shown;
    // Shown whatever `shown` says when the host asks for every row (the fill
    // flag of FillAllProps set, and always for the tab's own rows), with
    // `flagsWithAll` then.
    bool shownWithAll = false;
    std::function<PropFlag(const R&, bool create)> flagsWithAll;
    // The row's flags (null: {8}, and {8, 11} for a value row).
    std::function<PropFlag(const R&, bool create)> flags;
    // Whether the row is applied in evaluated mode (shown there read-only otherwise).
    bool appliedWhenEvaluated = true;
};

// The rows as the record shows them.
template <class R>
using RecordRows = std::vector<RecordRow<R>>;

template <class R>
class CRecordOperationProperty : public COperationProperty {
public:
    // `rows` outlives the server (a table of the kind, made once); it is
    // shared, not copied, since a server is made for every command.
    // `suppressRow`: evaluated mode shows "Suppress Command" after the rows.
    // `onlyWithRecord`: an operation of another kind shows no row at all.
    CRecordOperationProperty(IGeometryOperation* operation, CSolidraManager* owner, const RecordRows<R>& rows,
                             bool suppressRow, bool onlyWithRecord = false)
        : COperationProperty(operation, owner), m_rows(&rows), m_suppressRow(suppressRow),
          m_onlyWithRecord(onlyWithRecord)
    {
    }
    CRecordOperationProperty(CGeometryData* data, CSolidraManager* owner, const RecordRows<R>& rows)
        : COperationProperty(data, owner), m_rows(&rows), m_suppressRow(false), m_onlyWithRecord(false)
    {
    }
    // A temporary table would be gone before the server's first use.
    CRecordOperationProperty(IGeometryOperation*, CSolidraManager*, RecordRows<R>&&, bool, bool = false) = delete;
    CRecordOperationProperty(CGeometryData*, CSolidraManager*, RecordRows<R>&&) = delete;

    // The operation's own record of this kind (null for another kind).
    R* GetOperationRecord() const
    {
        CGeometryDependencyObject* node = RecordNode();
        return node ? dynamic_cast<R*>(node->GetParameterRecord()) : nullptr;
    }
    // The node that holds the shown record: the operation itself, unless the
    // member keeps its record on another node of the operation (a split edit
    // shows its split's record).
    virtual CGeometryDependencyObject* RecordNode() const
    {
        return dynamic_cast<CGeometryDependencyObject*>(GetOperation());
    }

    // The fill flag: false shows only the rows the record's values call for.
    void FillAllProps(PropList& list, int flag) override
    {
        m_showAll = flag != 0;
        FillProps(list);
        m_showAll = true;
    }
    R* GetDataRecord() const { return dynamic_cast<R*>(GetDataParameters()); }

    void FillProps(PropList& list) override
    {
        if (m_onlyWithRecord && !IsCreateMode() && !GetOperationRecord())
            return;
        COperationProperty::FillProps(list);
    }
    void AddOperationProps(PropList& list) override
    {
        if (const R* record = GetOperationRecord()) {
            AddRows(*record, false, list);
            if (m_suppressRow)
                AddSuppressProp(list);
        }
    }
    void AddDataProps(PropList& list) override
    {
        if (const R* record = GetDataRecord())
            AddRows(*record, true, list);
    }
    bool SetDataProp(const Property* property, int tabType) override
    {
        PropFlag flags;
        if (tabType != kCommandTab || !property || !MatchProp(*property, tabType, flags))
            return false;
        // A command on several parts keeps a record per part: each takes the edit.
        if (CGeometryData* data = GetData())
            for (COperationParameter* each : data->GetParameterRecords())
                if (R* record = dynamic_cast<R*>(each))
                    ApplyRow(*record, *property, true);
        return true;
    }
    bool ChangeProp(TarvexCommand* command, const Property* property, int tabType) override
    {
        PropFlag flags;
        if (!property || !MatchProp(*property, tabType, flags))
            return false;
        return ChangeProps(command, {property}, tabType);
    }
    bool ChangeProps(TarvexCommand* command, const std::vector<const Property*>& properties, int tabType) override
    {
        if (tabType != kCommandTab)
            return false;
        auto* operation = dynamic_cast<CGeometryDependencyObject*>(GetOperationForEdit());
        CGeometryDependencyObject* node = RecordNode();
        const R* current = GetOperationRecord();
        if (!operation || !node || !current)
            return false;
        std::unique_ptr<R> fresh = FreshRecord(*current);
        const bool rewrite = fresh != nullptr;
        std::unique_ptr<COperationParameter> copy(fresh ? fresh.release() : current->CreateCopy());
        R* candidate = dynamic_cast<R*>(copy.get());
        if (!candidate)
            return false;
        bool suppressFound = false;
        bool suppress = false;
        size_t applied = 0;
        std::vector<const Property*> last;
        for (const Property* property : properties) {
            // The window sends no read-only row; one that comes all the same is not applied.
            PropFlag flags;
            if (!property || !MatchProp(*property, tabType, flags) || flags.Has(PropFlag::kReadOnly))
                continue;
            if (const RecordRow<R>* row = FindRow(*current, property->PropertyName(), false)) {
                ++applied;
                if (AppliesInListOrder())
                    ApplyRow(*candidate, *property, false, candidate);
                else if (row->kind == RecordRow<R>::kAxis || row->kind == RecordRow<R>::kChoice)
                    last.push_back(property);
                else
                    ApplyRow(*candidate, *property, false, current);
            } else if (m_suppressRow && !suppressFound) {
                suppressFound = IsSuppressProp(property, suppress);
            }
        }
        for (const Property* property : last)
            ApplyRow(*candidate, *property, false, current);
        AfterRows(*candidate);

        auto* body = dynamic_cast<IGeometryBodyOperation*>(operation);
        if (applied == 0 && (!rewrite || !suppressFound)) {
            if (!suppressFound || !body)
                return false;
            return InChangeBracket(command, [&] { return body->SetSuppressed(suppress, true); });
        }
        if (!candidate->Validate())
            return false;
        return InChangeBracket(command, [&] {
            if (suppressFound && body)
                body->SetSuppressed(suppress, false);
            return node->ReplaceParameters(*candidate);
        });
    }

protected:
    // What follows the edited rows of an evaluated operation, before validation.
    virtual void AfterRows(R& record) const {}
    // A member whose edit hands over a new record answers it here, holding
    // what the member carries of the current one; every other field takes a
    // new record's value (the kernel version becomes the current one). Such
    // a member also rewrites the record when an edit only suppresses the
    // operation. Null: the edit is laid over a copy of the current record.
    virtual std::unique_ptr<R> FreshRecord(const R& current) const { return nullptr; }
    // True: the edited rows are applied in the order given, each looked up
    // on the record as the rows before it left it (a rectangle's size row
    // after its "Axis" row reads under the new axis). False: the axis and
    // choice rows go last and every row reads as it was shown.
    virtual bool AppliesInListOrder() const { return false; }

private:
    bool IsShown(const RecordRow<R>& row, const R& record, bool create) const
    {
        return (row.shownWithAll && m_showAll) || !row.shown || row.shown(record, create);
    }
    // The shown row of that name for the record.
    const RecordRow<R>* FindRow(const R& record, const AString& name, bool create) const
    {
        for (const RecordRow<R>& row : *m_rows)
            if (row.name == name && IsShown(row, record, create))
                return &row;
        return nullptr;
    }
    void AddRows(const R& record, bool create, PropList& list) const
    {
        for (const RecordRow<R>& row : *m_rows) {
            if (!IsShown(row, record, create))
                continue;
            const bool all = row.shownWithAll && m_showAll && row.flagsWithAll;
            PropFlag flags = all       ? row.flagsWithAll(record, create)
                             : row.flags ? row.flags(record, create)
                             : row.kind == RecordRow<R>::kValue
                                 ? PropFlag{PropFlag::kEditable, PropFlag::kDimension}
                                 : EditableFlags();
            switch (row.kind) {
            case RecordRow<R>::kPoint: {
                Value x, y, z;
                row.getPoint(record, x, y, z);
                list.AddV3DPointProp(row.name, CopyValue(x, 5), CopyValue(y, 5), CopyValue(z, 5), flags);
                break;
            }
            case RecordRow<R>::kValue: list.AddValueProp(row.name, CopyValue(row.getValue(record), 5), flags); break;
            case RecordRow<R>::kAxis: list.AddMenuProp(row.name, PropertyAxisChoices(), row.getIndex(record), flags); break;
            case RecordRow<R>::kChoice: list.AddMenuProp(row.name, row.choices, row.getIndex(record), flags); break;
            case RecordRow<R>::kCheck: list.AddCheckboxProp(row.name, row.getCheck(record), flags); break;
            case RecordRow<R>::kText: list.AddTextProp(row.name, row.getText(record), flags); break;
            case RecordRow<R>::kNumber:
                list.AddNumberProp(row.name, row.getNumber(record), true, Units::kNoUnits, flags);
                break;
            }
        }
    }
    // Writes the row into the record; `shownFor` is the record the rows were
    // shown for (the record itself when null). A row of another kind than its
    // name's, or a value row without a value, changes nothing.
    void ApplyRow(R& record, const Property& property, bool create, const R* shownFor = nullptr) const
    {
        const RecordRow<R>* row = FindRow(shownFor ? *shownFor : record, property.PropertyName(), create);
        if (!row || (!create && !row->appliedWhenEvaluated))
            return;
        switch (row->kind) {
        case RecordRow<R>::kPoint:
            if (auto* point = dynamic_cast<const V3DPointProp*>(&property))
                row->setPoint(record, CopyValue(point->GetX(), 5), CopyValue(point->GetY(), 5),
                              CopyValue(point->GetZ(), 5));
            break;
        case RecordRow<R>::kValue:
            if (auto* value = dynamic_cast<const ValueProp*>(&property))
                if (const Value* v = value->GetValueBase())
                    row->setValue(record, *v);
            break;
        case RecordRow<R>::kAxis:
        case RecordRow<R>::kChoice:
            if (auto* menu = dynamic_cast<const MenuProp*>(&property))
                if (menu->GetMenuValue() >= 0)
                    row->setIndex(record, menu->GetMenuValue());
            break;
        case RecordRow<R>::kCheck:
            if (auto* box = dynamic_cast<const CheckboxProp*>(&property))
                row->setCheck(record, box->GetCheckboxValue());
            break;
        case RecordRow<R>::kText:
        case RecordRow<R>::kNumber: break;
        }
    }

    const RecordRows<R>* m_rows;
    bool m_suppressRow;
    bool m_onlyWithRecord;
    // The fill flag of the fill under way (true outside FillAllProps).
    bool m_showAll = true;
};

// Row builders over a record's getters and setters.
template <class R>
RecordRow<R> PointRow(const AString& name, std::function<void(const R&, Value&, Value&, Value&)> get,
                      std::function<void(R&, const Value&, const Value&, const Value&)> set)
{
    RecordRow<R> row;
    row.name = name;
    row.kind = RecordRow<R>::kPoint;
    row.getPoint = std::move(get);
    row.setPoint = std::move(set);
    return row;
}

template <class R>
RecordRow<R> ValueRow(const AString& name, std::function<Value(const R&)> get, std::function<void(R&, const Value&)> set)
{
    RecordRow<R> row;
    row.name = name;
    row.kind = RecordRow<R>::kValue;
    row.getValue = std::move(get);
    row.setValue = std::move(set);
    return row;
}

template <class R>
RecordRow<R> AxisRow(const AString& name, std::function<int(const R&)> get, std::function<void(R&, int)> set)
{
    RecordRow<R> row;
    row.name = name;
    row.kind = RecordRow<R>::kAxis;
    row.getIndex = std::move(get);
    row.setIndex = std::move(set);
    return row;
}

template <class R>
RecordRow<R> ChoiceRow(const AString& name, std::vector<AString> choices, std::function<int(const R&)> get,
                       std::function<void(R&, int)> set)
{
    RecordRow<R> row = AxisRow<R>(name, std::move(get), std::move(set));
    row.kind = RecordRow<R>::kChoice;
    row.choices = std::move(choices);
    return row;
}

// A read-only row of a whole number of the record.
template <class R>
RecordRow<R> NumberRow(const AString& name, std::function<int(const R&)> get)
{
    RecordRow<R> row;
    row.name = name;
    row.kind = RecordRow<R>::kNumber;
    row.getNumber = std::move(get);
    row.flags = [](const R&, bool) { return PropFlag{PropFlag::kReadOnly}; };
    row.appliedWhenEvaluated = false;
    return row;
}

// A read-only row of the record's text.
template <class R>
RecordRow<R> TextRow(const AString& name, std::function<AString(const R&)> get)
{
    RecordRow<R> row;
    row.name = name;
    row.kind = RecordRow<R>::kText;
    row.getText = std::move(get);
    row.flags = [](const R&, bool) { return PropFlag{PropFlag::kReadOnly}; };
    row.appliedWhenEvaluated = false;
    return row;
}

template <class R>
RecordRow<R> CheckRow(const AString& name, std::function<bool(const R&)> get, std::function<void(R&, bool)> set)
{
    RecordRow<R> row;
    row.name = name;
    row.kind = RecordRow<R>::kCheck;
    row.getCheck = std::move(get);
    row.setCheck = std::move(set);
    return row;
}
