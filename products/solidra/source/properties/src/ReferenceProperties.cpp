#include "solidra/ReferenceProperties.h"

#include <functional>

#include "geomkernel/GeometryEntityListParameters.h"
#include "geometrycore/GeomOperationsManager.h"
#include "geometrycore/GeometryEntityListOperation.h"
#include "geometrycore/GeometryManager.h"
#include "geometrycore/ICoordinateSystem.h"
#include "geometrycore/IHistoryPart.h"
#include "geometrycore/ReferenceDefinitions.h"
#include "halvane/Diagnostics.h"
#include "solidra/OperationProperty.h"
#include "solidra/PropertyClients.h"
#include "solidra/ReferenceRecords.h"
#include "solidra/SolidraManager.h"

namespace {
constexpr const wchar_t* kRefNameRow = L"Name";
constexpr const wchar_t* kRefCSRow = L"Coordinate System";
constexpr const wchar_t* kRefColorRow = L"Color";
constexpr const wchar_t* kRefRootRow = L"Root point";
constexpr const wchar_t* kRefNormalRow = L"Normal";
constexpr const wchar_t* kRefPositionRow = L"Position";
constexpr const wchar_t* kRefListTypeRow = L"List Type";
constexpr const wchar_t* kRefObjectsRow = L"Objects";

void AddReferenceCSRow(PropList& list, const IGeometryOperation* operation)
{
    const ICoordinateSystem* cs = operation ? operation->GetReferenceCoordinateSystemConst() : nullptr;
    if (cs)
        list.AddTextProp(kRefCSRow, cs->GetName(), PropFlag{PropFlag::kReadOnly});
}

// The edit of a plane or point: rows "Name" and "Color" on the object, the
// object's geometry rows (`applyGeometry`, true when the row is one) into the
// record, then the record to the operation when any geometry changed. False
// when a row is refused.
template <class Object>
bool ChangeNamedObject(Object& object, CReferenceObjectData& record, const std::vector<const Property*>& rows,
                       const std::function<bool(const Property&, int tab, PropFlag&)>& match, int tab,
                       const std::function<bool(const Property&)>& applyGeometry,
                       const std::function<bool(const COperationParameter&)>& replace)
{
    bool ok = true;
    bool changed = false;
    bool geometry = false;
    for (const Property* row : rows) {
        PropFlag flags;
        if (!row || !match(*row, tab, flags) || flags.Has(PropFlag::kReadOnly)) {
            ok = false;
            continue;
        }
        const AString& name = row->PropertyName();
        if (name == kRefNameRow) {
            auto* text = dynamic_cast<const TextProp*>(row);
            // The object's own name is no clash with itself.
            if (!text || text->GetText() == object.GetName())
                continue;
            record.SetName(text->GetText());
            if (!record.Validate(true)) {
                ok = false;
                continue;
            }
            object.SetName(record.GetName());
            changed = true;
        } else if (name == kRefColorRow) {
            auto* button = dynamic_cast<const ButtonProp*>(row);
            auto* color = button ? dynamic_cast<const CColorButtonClient*>(button->GetIButtonPropClient()) : nullptr;
            if (!color) {
                ok = false;
                continue;
            }
            int r = 0, g = 0, b = 0;
            color->GetColor(r, g, b);
            record.SetColor(r, g, b);
            object.SetColor(r, g, b);
            changed = true;
        } else if (applyGeometry(*row)) {
            geometry = true;
        } else {
            ok = false;
        }
    }
    if (geometry) {
        // The record's own validation posts why it refuses.
        if (record.Validate(false, false) && replace(record.GetParameterRecord()))
            changed = true;
        else
            ok = false;
    }
    return ok && changed;
}

bool ReadPoint(const Property& row, Value& x, Value& y, Value& z)
{
    auto* point = dynamic_cast<const V3DPointProp*>(&row);
    if (!point)
        return false;
    x = point->GetX();
    y = point->GetY();
    z = point->GetZ();
    return true;
}
} // namespace

// ---- shared ----

void CReferenceObjectProperty::GetPropsForTab(PropList& list, const PropContext*, int tabType)
{
    if (tabType == GetPropType())
        FillProps(list);
}

bool CReferenceObjectProperty::HasProp(const AString& name) const
{
    PropList rows(1);
    const_cast<CReferenceObjectProperty*>(this)->FillProps(rows);
    return rows.DoesPropExist(name);
}

bool CReferenceObjectProperty::MatchProp(const Property& property, int tabType, PropFlag& flags) const
{
    if (tabType != GetPropType())
        return false;
    PropList rows(1);
    const_cast<CReferenceObjectProperty*>(this)->FillProps(rows);
    return rows.MatchProp(property, tabType, flags);
}

std::vector<const Property*> CReferenceObjectProperty::AppliedRows(const PropChangeList& changes)
{
    std::vector<const Property*> rows;
    for (const PropChange& change : changes)
        if (IsAppliedChange(change))
            rows.push_back(change.property.get());
    return rows;
}

// ---- plane ----

IPlane3DDefinition* CPlaneProperty::GetPlane() const
{
    CGeomOperationsManager* operations = OperationsOfOwner(GetOwner());
    return operations ? operations->GetPlane(GetObjectID()) : nullptr;
}

AString CPlaneProperty::GetName() const
{
    IPlane3DDefinition* plane = GetPlane();
    return plane ? plane->GetName() : AString();
}

void CPlaneProperty::FillProps(PropList& list)
{
    IPlane3DDefinition* plane = GetPlane();
    auto* operation = plane ? dynamic_cast<IPlaneOperation*>(plane->GetOperation()) : nullptr;
    const CPlaneParameters* p = operation ? operation->GetParameters() : nullptr;
    if (!p)
        return;
    const bool csPlane = plane->IsCSPlane();
    const PropFlag flags = csPlane ? PropFlag{PropFlag::kReadOnly, PropFlag::kEditable} : PropFlag{PropFlag::kEditable};
    list.AddTextProp(kRefNameRow, plane->GetName(), flags);
    AddReferenceCSRow(list, operation);
    if (!csPlane) {
        short r = 0, g = 0, b = 0;
        plane->GetColor(r, g, b);
        list.AddButtonProp(kRefColorRow, std::make_unique<CColorButtonClient>(GetOwner(), r, g, b), AString(), flags);
    }
    list.AddV3DPointProp(kRefRootRow, p->GetPlaneBaseX(), p->GetPlaneBaseY(), p->GetPlaneBaseZ(), flags);
    list.AddV3DPointProp(kRefNormalRow, p->GetPlaneNormalX(), p->GetPlaneNormalY(), p->GetPlaneNormalZ(), flags);
}

bool CPlaneProperty::SetProps(const PropChangeList& changes, TarvexCommand* command, int tabType)
{
    return ChangeProps(command, AppliedRows(changes), tabType);
}

bool CPlaneProperty::ChangeProps(TarvexCommand* command, const std::vector<const Property*>& rows, int tabType)
{
    if (tabType != kPlaneTab)
        return false;
    IPlane3DDefinition* plane = GetPlaneForEdit();
    auto* operation = plane ? dynamic_cast<IPlaneOperation*>(plane->GetOperation()) : nullptr;
    const CPlaneParameters* current = operation ? operation->GetParameters() : nullptr;
    if (!current || rows.empty())
        return false;
    return RunPropertyChange(GetOwner(), command, [&] {
        CPlaneData record(GetOwner());
        short r = 0, g = 0, b = 0;
        plane->GetColor(r, g, b);
        record.SetColor(r, g, b);
        record.SetName(plane->GetName());
        // From a copy of the whole record, so that what no row shows stays.
        record.GetParameters().CopyFrom(*current);
        const auto geometry = [&](const Property& row) {
            Value x, y, z;
            if (!ReadPoint(row, x, y, z))
                return false;
            if (row.PropertyName() == kRefRootRow)
                record.SetBase(x, y, z);
            else if (row.PropertyName() == kRefNormalRow)
                record.SetNormal(x, y, z);
            else
                return false;
            return true;
        };
        return ChangeNamedObject(
            *plane, record, rows, [this](const Property& p, int t, PropFlag& f) { return MatchProp(p, t, f); },
            kPlaneTab, geometry, [&](const COperationParameter& p) { return operation->ReplaceParameters(&p); });
    });
}

// ---- point ----

IPoint3DDefinition* CPointOperationProperty::GetPoint() const
{
    CGeomOperationsManager* operations = OperationsOfOwner(GetOwner());
    return operations ? operations->GetPoint(GetObjectID()) : nullptr;
}

AString CPointOperationProperty::GetName() const
{
    IPoint3DDefinition* point = GetPoint();
    return point ? point->GetName() : AString();
}

void CPointOperationProperty::FillProps(PropList& list)
{
    IPoint3DDefinition* point = GetPoint();
    auto* operation = point ? dynamic_cast<IPointOperation*>(point->GetOperation()) : nullptr;
    const CPointParameters* p = operation ? operation->GetParameters() : nullptr;
    if (!p)
        return;
    const PropFlag editable{PropFlag::kEditable};
    list.AddTextProp(kRefNameRow, point->GetName(), editable);
    AddReferenceCSRow(list, operation);
    short r = 0, g = 0, b = 0;
    point->GetColor(r, g, b);
    list.AddButtonProp(kRefColorRow, std::make_unique<CColorButtonClient>(GetOwner(), r, g, b), AString(), editable);
    list.AddV3DPointProp(kRefPositionRow, p->GetPointX(), p->GetPointY(), p->GetPointZ(), editable);
}

bool CPointOperationProperty::SetProps(const PropChangeList& changes, TarvexCommand* command, int tabType)
{
    return ChangeProps(command, AppliedRows(changes), tabType);
}

bool CPointOperationProperty::ChangeProps(TarvexCommand* command, const std::vector<const Property*>& rows,
                                          int tabType)
{
    if (tabType != kPointTab)
        return false;
    IPoint3DDefinition* point = GetPointForEdit();
    auto* operation = point ? dynamic_cast<IPointOperation*>(point->GetOperation()) : nullptr;
    const CPointParameters* current = operation ? operation->GetParameters() : nullptr;
    if (!current || rows.empty())
        return false;
    return RunPropertyChange(GetOwner(), command, [&] {
        CPointData record(GetOwner());
        short r = 0, g = 0, b = 0;
        point->GetColor(r, g, b);
        record.SetColor(r, g, b);
        record.SetName(point->GetName());
        record.GetParameters().CopyFrom(*current);
        const auto geometry = [&](const Property& row) {
            Value x, y, z;
            if (row.PropertyName() != kRefPositionRow || !ReadPoint(row, x, y, z))
                return false;
            record.SetPoint(x, y, z);
            return true;
        };
        return ChangeNamedObject(
            *point, record, rows, [this](const Property& p, int t, PropFlag& f) { return MatchProp(p, t, f); },
            kPointTab, geometry, [&](const COperationParameter& p) { return operation->ReplaceParameters(&p); });
    });
}

// ---- entity list ----

IGeometryEntityListOperation* CEntityListProperty::GetList() const
{
    CGeomOperationsManager* operations = OperationsOfOwner(GetOwner());
    return operations ? operations->GetEntityList(GetObjectID()) : nullptr;
}

bool CEntityListProperty::IsBuiltInList() const
{
    CGeometryManager* manager = GetOwner() ? GetOwner()->GetGeometryManager() : nullptr;
    return manager && GetObjectID() == manager->GetFirstModelObjectID();
}

AString CEntityListProperty::GetName() const
{
    IGeometryEntityListOperation* list = GetList();
    return list ? list->GetName() : AString();
}

void CEntityListProperty::FillProps(PropList& list)
{
    IGeometryEntityListOperation* entityList = GetList();
    const CGeometryEntityListParameters* p = entityList ? entityList->GetParameters() : nullptr;
    if (!p)
        return;
    const bool builtIn = IsBuiltInList();
    const PropFlag readOnly{PropFlag::kReadOnly};
    list.AddTextProp(kRefNameRow, entityList->GetName(), builtIn ? readOnly : PropFlag{PropFlag::kEditable});
    const int type = p->GetEntityType();
    if (type == CEntityListData::kObject)
        list.AddTextProp(kRefListTypeRow, L"Object List", readOnly);
    else if (type == CEntityListData::kFace)
        list.AddTextProp(kRefListTypeRow, L"Face List", readOnly);
    if (type != CEntityListData::kObject || builtIn)
        return;
    AString names;
    for (int id : p->GetEntityIDs()) {
        IHistoryPart* part = GetOwner()->GetPart(id);
        if (!part)
            continue;
        if (!names.empty())
            names += L", ";
        names += part->GetName();
    }
    list.AddTextProp(kRefObjectsRow, names, readOnly);
}

bool CEntityListProperty::SetProps(const PropChangeList& changes, TarvexCommand* command, int tabType)
{
    const std::vector<const Property*> rows = AppliedRows(changes);
    bool all = !rows.empty();
    for (const Property* row : rows)
        all = ChangeProp(command, row, tabType) && all;
    return all;
}

bool CEntityListProperty::ChangeProp(TarvexCommand* command, const Property* row, int tabType)
{
    PropFlag flags;
    if (tabType != kListTab || !row || !MatchProp(*row, tabType, flags) || flags.Has(PropFlag::kReadOnly))
        return false;
    IGeometryEntityListOperation* list = GetListForEdit();
    auto* text = dynamic_cast<const TextProp*>(row);
    if (!list || !text || row->PropertyName() != kRefNameRow || text->GetText() == list->GetName())
        return false;
    return RunPropertyChange(GetOwner(), command, [&] {
        CEntityListData record(list->GetParameters()->GetEntityType(), GetOwner(), false);
        record.GetParameters().CopyFrom(*list->GetParameters());
        record.SetName(text->GetText());
        if (!record.Validate(true))
            return false;
        list->SetName(record.GetName());
        return true;
    });
}
