#include "solidra/PolylineSegmentProperty.h"

#include <memory>

#include "geometrycore/GeomOperationsManager.h"
#include "geometrycore/GeometryManager.h"
#include "geometrycore/PolylineOperation.h"
#include "geomkernel/GeometryPoint3D.h"
#include "geomkernel/GlobalNameTables.h"
#include "geomkernel/PolylineParameters.h"
#include "geomkernel/PolylineSegment.h"
#include "solidra/OperationProperty.h"
#include "solidra/SolidraManager.h"

namespace {
constexpr const wchar_t* kSegTypeRow = L"Segment Type";
constexpr const wchar_t* kSegStartRow = L"Start Point";
constexpr const wchar_t* kSegCenterRow = L"Center Point";
constexpr const wchar_t* kSegAngleRow = L"Angle";
constexpr const wchar_t* kSegPlaneRow = L"Plane";
constexpr const wchar_t* kSegCountRow = L"Number of Segments";
constexpr int kSegAngularArc = 3;
const wchar_t* const kSegmentTypeNames[4] = {L"Line", L"3 Point Arc", L"Spline", L"Center Point Arc"};

std::unique_ptr<CPolylineParameters> CopyOf(const CPolylineParameters& record)
{
    return std::unique_ptr<CPolylineParameters>(static_cast<CPolylineParameters*>(record.CreateCopy()));
}

// "Point<N>" gives N (from 1); 0 for any other name.
int PointNumberOf(const AString& name)
{
    if (name.size() < 6 || name.compare(0, 5, L"Point") != 0)
        return 0;
    int n = 0;
    for (size_t i = 5; i < name.size(); ++i) {
        if (name[i] < L'0' || name[i] > L'9' || n > 100000)
            return 0;
        n = n * 10 + (name[i] - L'0');
    }
    return n;
}
} // namespace

CPolylineSegmentProperty::CPolylineSegmentProperty(IPolylineOperation* operation, unsigned segmentIndex,
                                                   CSolidraManager* owner)
    : m_segmentIndex(segmentIndex), m_operationID(operation ? operation->GetID() : int(id::invalidID)), m_owner(owner)
{
}

IPolylineOperation* CPolylineSegmentProperty::GetPolylineOperation() const
{
    CGeomOperationsManager* operations = OperationsOfOwner(m_owner);
    return operations ? dynamic_cast<IPolylineOperation*>(operations->GetOperation(m_operationID)) : nullptr;
}

AString CPolylineSegmentProperty::GetName() const
{
    IPolylineOperation* operation = GetPolylineOperation();
    AString part;
    const int occurrence = operation && m_owner ? m_owner->GetOperationOrdinal(operation, part) : -1;
    if (occurrence < 1)
        return AString();
    return part + L":CreatePolyline:" + AString::Format(L"%d", occurrence + 1) +
           AString::Format(L":Segment%u", m_segmentIndex);
}

void CPolylineSegmentProperty::GetPropsForTab(PropList& list, const PropContext*, int tabType)
{
    if (tabType == kSegmentTab)
        FillProps(list);
}

bool CPolylineSegmentProperty::HasProp(const AString& name) const
{
    PropList rows(1);
    FillProps(rows);
    return rows.DoesPropExist(name);
}

bool CPolylineSegmentProperty::MatchProp(const Property& property, int tabType, PropFlag& flags) const
{
    if (tabType != kSegmentTab)
        return false;
    PropList rows(1);
    FillProps(rows);
    return rows.MatchProp(property, tabType, flags);
}

void CPolylineSegmentProperty::FillProps(PropList& list) const
{
    IPolylineOperation* operation = GetPolylineOperation();
    const CPolylineParameters* p = operation ? operation->GetParameters() : nullptr;
    if (!p || m_segmentIndex >= unsigned(p->GetNumSegments()))
        return;
    const CPolylineSegment* segment = p->GetSegment(int(m_segmentIndex));
    if (!segment)
        return;
    const PropFlag editable{PropFlag::kEditable};
    const PropFlag dimension{PropFlag::kEditable, PropFlag::kDimension};
    const int type = segment->GetSegmentType();
    list.AddMenuProp(kSegTypeRow, std::vector<AString>(std::begin(kSegmentTypeNames), std::end(kSegmentTypeNames)),
                     type >= 0 && type <= 3 ? type : -1, editable);
    const auto pointAt = [&](int offset) { return p->GetPoint(segment->GetStartIndex() + offset); };
    if (type == kSegAngularArc) {
        if (const CGeometryPoint3D* start = pointAt(0))
            list.AddV3DPointProp(kSegStartRow, start->GetX(), start->GetY(), start->GetZ(), editable);
        Value cx, cy, cz, angle;
        int plane = 0;
        if (auto* arc = dynamic_cast<const CPolylineAngularArcSegment*>(segment))
            arc->GetArcData(cx, cy, cz, angle, plane);
        list.AddV3DPointProp(kSegCenterRow, cx, cy, cz, editable);
        list.AddValueProp(kSegAngleRow, angle, dimension);
        list.AddMenuProp(kSegPlaneRow, std::vector<AString>(std::begin(kPropertyPlaneNames), std::end(kPropertyPlaneNames)),
                         plane >= 0 && plane <= 2 ? plane : -1, editable);
    } else {
        for (int i = 0; i < segment->GetNoOfPoints(); ++i)
            if (const CGeometryPoint3D* point = pointAt(i))
                list.AddV3DPointProp(AString::Format(L"Point%d", i + 1), point->GetX(), point->GetY(), point->GetZ(),
                                     editable);
    }
    if (type != 0)
        list.AddValueProp(kSegCountRow, segment->GetNoOfSegments(), dimension);
}

bool CPolylineSegmentProperty::SetProps(const PropChangeList& changes, TarvexCommand* command, int tabType)
{
    std::vector<const Property*> rows;
    for (const PropChange& change : changes)
        if (IsAppliedChange(change))
            rows.push_back(change.property.get());
    return ChangeProps(command, rows, tabType);
}

bool CPolylineSegmentProperty::ChangeProps(TarvexCommand* command, const std::vector<const Property*>& rows,
                                           int tabType)
{
    IPolylineOperation* operation = GetPolylineOperation();
    const CPolylineParameters* current = operation ? operation->GetParameters() : nullptr;
    if (tabType != kSegmentTab || !current || m_segmentIndex >= unsigned(current->GetNumSegments()) || rows.empty())
        return false;
    const CPolylineSegment* segment = current->GetSegment(int(m_segmentIndex));
    if (!segment)
        return false;
    std::unique_ptr<CPolylineParameters> copy = CopyOf(*current);
    CGeometryManager* manager = m_owner->GetGeometryManager();
    for (const Property* row : rows) {
        PropFlag flags;
        if (!row || !MatchProp(*row, tabType, flags) || flags.Has(PropFlag::kReadOnly))
            return false;
        const AString& name = row->PropertyName();
        if (name == kSegTypeRow) {
            auto* menu = dynamic_cast<const MenuProp*>(row);
            if (!menu || !copy->ChangeSegment(int(m_segmentIndex), menu->GetMenuValue(), manager))
                return false;
        } else if (name == kSegCountRow) {
            auto* value = dynamic_cast<const ValueProp*>(row);
            CPolylineSegment* edited = copy->GetSegment(int(m_segmentIndex));
            if (!value || !value->GetValueBase() || !edited)
                return false;
            edited->SetNoOfSegments(*value->GetValueBase());
        } else if (segment->GetSegmentType() == kSegAngularArc) {
            // An arc row is applied by itself.
            return ChangeArcProp(command, *row, *current);
        } else {
            auto* point = dynamic_cast<const V3DPointProp*>(row);
            const int n = PointNumberOf(name);
            if (!point || n < 1 || n > segment->GetNoOfPoints())
                return false;
            copy->SetPoint(segment->GetStartIndex() + n - 1,
                           CGeometryPoint3D(point->GetX(), point->GetY(), point->GetZ()));
        }
    }
    // The record's own validation posts why it refuses.
    if (!copy->Validate())
        return false;
    return RunPropertyChange(m_owner, command, [&] { return operation->ReplaceParameters(copy.get()); });
}

bool CPolylineSegmentProperty::ChangeArcProp(TarvexCommand* command, const Property& row,
                                             const CPolylineParameters& current)
{
    std::unique_ptr<CPolylineParameters> copy = CopyOf(current);
    auto* arc = dynamic_cast<CPolylineAngularArcSegment*>(copy->GetSegment(int(m_segmentIndex)));
    if (!arc)
        return false;
    Value cx, cy, cz, angle;
    int plane = 0;
    arc->GetArcData(cx, cy, cz, angle, plane);
    const AString& name = row.PropertyName();
    auto* point = dynamic_cast<const V3DPointProp*>(&row);
    if (name == kSegStartRow && point) {
        copy->SetPoint(arc->GetStartIndex(), CGeometryPoint3D(point->GetX(), point->GetY(), point->GetZ()));
    } else if (name == kSegCenterRow && point) {
        cx = point->GetX(), cy = point->GetY(), cz = point->GetZ();
    } else if (name == kSegAngleRow) {
        auto* value = dynamic_cast<const ValueProp*>(&row);
        if (!value || !value->GetValueBase())
            return false;
        angle = *value->GetValueBase();
    } else if (name == kSegPlaneRow) {
        auto* menu = dynamic_cast<const MenuProp*>(&row);
        if (!menu || menu->GetMenuValue() < 0)
            return false;
        plane = menu->GetMenuValue();
    } else {
        return false;
    }
    arc->SetArcData(cx, cy, cz, angle, plane);
    // An arc the record cannot take is refused like any other edit.
    if (!copy->Validate())
        return false;
    IPolylineOperation* operation = GetPolylineOperation();
    return operation && RunPropertyChange(m_owner, command, [&] { return operation->ReplaceParameters(copy.get()); });
}
