/*
 * Presents the six paddings of a region operation as property rows and writes edited rows back
 * into the operation. The row name is the link between the two directions: AddRegionRows joins a
 * side name and a suffix, and ChangeProps has RegionPaddingOf split them into a padding index and
 * that suffix again. Edits go into a copy of the parameters, which must pass its own validation
 * before it is handed to the operation inside a change bracket, so a refused row leaves the
 * operation untouched.
 */
#include "solidra/RegionOperationProperty.h"

#include <memory>

#include "geometrycore/GeometryManager.h"
#include "geometrycore/RegionOperation.h"
#include "geomkernel/RegionParameters.h"
#include "solidra/SolidraManager.h"

namespace {
// Side names by padding index (+X, -X, +Y, -Y, +Z, -Z), and the radial names of the first two.
const wchar_t* const kRegionSideNames[6] = {L"+X", L"-X", L"+Y", L"-Y", L"+Z", L"-Z"};
const wchar_t* const kRegionRadialNames[2] = {L"+R", L"-R"};
constexpr const wchar_t* kRegionTypeSuffix = L" Padding Type";
constexpr const wchar_t* kRegionDataSuffix = L" Padding Data";
constexpr const wchar_t* kRegionPercentSuffix = L" Padding Percentage";
constexpr int kRegionPercentFlag = 5;

struct RegionSide {
    int padding;
    const wchar_t* name;
};

// The sides shown as type and data rows for the editor mode.
std::vector<RegionSide> RegionSidesOf(int modelerType)
{
    // The radial sides reuse indices 0 and 1, so +R and +X are two names for the same stored
    // padding.
    const RegionSide px{0, kRegionSideNames[0]}, mx{1, kRegionSideNames[1]}, py{2, kRegionSideNames[2]},
        my{3, kRegionSideNames[3]}, pz{4, kRegionSideNames[4]}, mz{5, kRegionSideNames[5]},
        pr{0, kRegionRadialNames[0]}, mr{1, kRegionRadialNames[1]};
    switch (modelerType) {
    case 0: return {px, mx, py, my};
    case 1: return {pr, mr, pz, mz};
    case 2: return {px, mx, py, my, pz, mz};
    default: return {pr, mr};
    }
}

// The padding index a row name addresses and the row's suffix; -1 for another name.
int RegionPaddingOf(const AString& name, AString& suffix)
{
    // The side takes two characters and the suffix needs at least one, so a bare "+X" is refused.
    // "-Z Padding Data" gives 5 and leaves " Padding Data" in suffix.
    if (name.size() < 3)
        return -1;
    const AString side = name.substr(0, 2);
    suffix = name.substr(2);
    for (int i = 0; i < 6; ++i)
        if (side == kRegionSideNames[i])
            return i;
    // Percentage rows are built under the axis names only, so "+R Padding Percentage" gives -1
    // while "+R Padding Type" gives 0.
    for (int i = 0; i < 2; ++i)
        if (side == kRegionRadialNames[i] && suffix != kRegionPercentSuffix)
            return i;
    return -1;
}

IRegionOperation* RegionOf(IGeometryOperation* operation)
{
    return dynamic_cast<IRegionOperation*>(operation);
}
} // namespace

// A nonzero flag makes the padding type rows read-only; the data and percentage rows stay
// editable.
void CRegionOperationProperty::FillAllProps(PropList& list, int flag)
{
    if (!RegionOf(GetOperation()))
        return;
    AddCommonProps(list);
    AddRegionRows(list, flag != 0);
}

void CRegionOperationProperty::AddRegionRows(PropList& list, bool readOnlyTypes) const
{
    IRegionOperation* region = RegionOf(GetOperation());
    const CRegionParameters* p = region ? region->GetParameters() : nullptr;
    CGeometryManager* manager = GetOwner() ? GetOwner()->GetGeometryManager() : nullptr;
    if (!p || !manager)
        return;
    CRegionParameters::Padding paddings[6];
    p->GetPaddings(paddings);
    std::vector<AString> typeNames;
    CRegionParameters::GetPaddingTypeNames(typeNames);
    for (const RegionSide& side : RegionSidesOf(manager->GetModelerType())) {
        const CRegionParameters::Padding& padding = paddings[side.padding];
        list.AddMenuProp(AString(side.name) + kRegionTypeSuffix, typeNames,
                         CRegionParameters::PaddingTypeToName(padding.first),
                         readOnlyTypes ? PropFlag{PropFlag::kReadOnly} : PropFlag{PropFlag::kEditable});
        list.AddValueProp(AString(side.name) + kRegionDataSuffix, padding.second,
                          PropFlag{PropFlag::kEditable, PropFlag::kDimension});
    }
    // These rows cover all six sides whatever the editor mode, and show the same stored number as
    // the data rows.
    for (int i = 0; i < 6; ++i)
        list.AddValueProp(AString(kRegionSideNames[i]) + kRegionPercentSuffix, paddings[i].second,
                          PropFlag{PropFlag::kEditable, kRegionPercentFlag});
}

// Carries a padding's number over a change of type while keeping the figure the user sees. For a
// percentage, a length gives up its units: 0.005 SI in millimetres becomes a plain 5. For another
// type, a plain 5 in a millimetre model becomes 0.005 SI with millimetre units. A value already in
// the wanted form passes unchanged.
Value CRegionOperationProperty::ConvertPaddingValue(int type, const Value& value) const
{
    if (type == CRegionParameters::kPercentageOffset)
        return value.GetUnits() == Units::kNoUnits
                   ? value
                   : Value(Units::ConvertFromSI(value.GetValue(), value.GetUnits()), Units::kNoUnits);
    if (value.GetUnits() != Units::kNoUnits)
        return value;
    const int units = GetOwner()->GetModelLengthUnits();
    return Value(Units::ConvertToSI(value.GetValue(), units), units);
}

bool CRegionOperationProperty::ChangeProps(TarvexCommand* command, const std::vector<const Property*>& properties,
                                           int tabType)
{
    if (tabType != kCommandTab)
        return false;
    IRegionOperation* region = RegionOf(GetOperationForEdit());
    const CRegionParameters* current = region ? region->GetParameters() : nullptr;
    if (!current || properties.empty())
        return false;
    // A copy of the whole record, so that what no row shows stays.
    std::unique_ptr<CRegionParameters> copy(current->CreateCopy());
    CRegionParameters::Padding paddings[6];
    copy->GetPaddings(paddings);
    // Rows are applied in list order to the local array, so one bad row can abandon the whole edit
    // without anything to undo.
    for (const Property* property : properties) {
        PropFlag flags;
        AString suffix;
        const int i = property ? RegionPaddingOf(property->PropertyName(), suffix) : -1;
        if (i < 0 || !MatchProp(*property, tabType, flags) || flags.Has(PropFlag::kReadOnly))
            return false;
        if (suffix == kRegionTypeSuffix) {
            auto* menu = dynamic_cast<const MenuProp*>(property);
            if (!menu || menu->GetMenuValue() < 0)
                return false;
            paddings[i].first = menu->GetMenuValue();
            // This converts the value held at this point. A data or percentage row for the same
            // side later in the list replaces the result, while an earlier one has its entered
            // value converted here.
            paddings[i].second = ConvertPaddingValue(paddings[i].first, paddings[i].second);
        } else {
            auto* value = dynamic_cast<const ValueProp*>(property);
            if (!value || !value->GetValueBase())
                return false;
            paddings[i].second = *value->GetValueBase();
        }
    }
    copy->SetPaddings(paddings);
    // The record's own validation posts why it refuses.
    if (!copy->Validate())
        return false;
    // The copy stays owned here and is freed on return, so ReplaceParameters gets a borrowed
    // pointer.
    return InChangeBracket(command, [&] { return region->ReplaceParameters(copy.get()); });
}
