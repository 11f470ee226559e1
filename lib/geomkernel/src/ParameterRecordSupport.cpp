/*
 * Carries out steps that parameter records share: exchanging, scaling and checking groups of
 * Values, and mapping lists of IDs. The checks post their message through the record and return
 * false when a value is refused. Those that measure dimensions or distances use the record's
 * geometry manager without testing it, so the record must have one.
 */
#include "geomkernel/ParameterRecordSupport.h"

#include <cmath>

#include "geomkernel/GeometryMessageIds.h"
#include "geomkernel/IBasicGeometryManager.h"
#include "solidrautils/ISolidraIDMap.h"

// The list order is the order in the block. An error is added to the status and the remaining
// values are still exchanged.
io::CReadError ExchangeValues(io::CBlock& block, bool reading, std::initializer_list<KeyedValue> values)
{
    io::CReadError status;
    // One key text for all of them: a record exchanges its values on every
    // script call, and a text per key would be an allocation per key.
    AString key;
    for (const KeyedValue& item : values) {
        key.assign(item.key);
        status += io::DoDataExchange(block, reading, key, *item.value);
    }
    return status;
}

// Outside scripting the flag is neither read nor written, and isCovered keeps its value.
io::ReadError ExchangeCoveredFlag(const COperationParameter& record, io::CBlock& block, bool reading,
                                  bool& isCovered)
{
    if (!record.IsInScripting())
        return io::kNoError;
    return io::DoDataExchange(block, reading, L"IsCovered", isCovered);
}

void ScaleValuesForUnitChange(int fromUnits, int toUnits, bool rescale, std::initializer_list<Value*> values,
                              double factor)
{
    for (Value* value : values)
        ScaleValueForUnitChange(fromUnits, toUnits, rescale, *value, factor);
}

// The caller chooses the kind of ID by passing the map's method for it. Each ID is replaced in
// place, so the list keeps its length and order.
void MapIDs(std::vector<int>& ids, const ISolidraIDMap& map, int (ISolidraIDMap::*mapID)(int) const)
{
    for (int& id : ids)
        id = (map.*mapID)(id);
}

// Posts one message for the whole list, however many values are not real.
bool CheckAllReal(const COperationParameter& record, IMessageManager* messages,
                  std::initializer_list<const Value*> values)
{
    if (COperationParameter::AreAllReal(values))
        return true;
    record.PostMessage(messages, kMsgValueNotARealNumber);
    return false;
}

namespace {
// Message 27 when the dimension is zero or, with negativeRefused, below 0.
bool CheckDimensionValue(const COperationParameter& record, IMessageManager* messages, const Value& value,
                         const wchar_t* what, bool negativeRefused)
{
    // A negative value, where refused, gets the same message as zero. Without negativeRefused, -5
    // passes, as only the size matters then.
    if (record.GetBasicGeometryManager()->IsDimensionZero(value) ||
        (negativeRefused && static_cast<double>(value) < 0)) {
        record.PostMessage(messages, kMsgValueIsZero, {record.GetBlockName(), value.GetValueText(), what});
        return false;
    }
    return true;
}
} // namespace

bool CheckDimension(const COperationParameter& record, IMessageManager* messages, const Value& value,
                    const wchar_t* what)
{
    return CheckDimensionValue(record, messages, value, what, false);
}

bool CheckPositiveDimension(const COperationParameter& record, IMessageManager* messages, const Value& value,
                            const wchar_t* what)
{
    return CheckDimensionValue(record, messages, value, what, true);
}

bool CheckFacetCount(const COperationParameter& record, IMessageManager* messages, const Value& count)
{
    const double facets = std::trunc(count.GetValue());
    if (facets != 0 && facets < 3) {
        record.PostMessage(messages, kMsgBadNumberOfSegments, {record.GetBlockName(), count.GetValueText(), L"2"});
        return false;
    }
    return true;
}

// Both tests run before returning, so a figure with no radius and too few sides gets both
// messages.
bool CheckRegularFigure(const COperationParameter& record, IMessageManager* messages, const PointValues& centre,
                        const PointValues& start, const Value& numSides)
{
    IBasicGeometryManager& manager = *record.GetBasicGeometryManager();
    double squaredDistance = 0;
    for (size_t i = 0; i < 3; ++i) {
        // Both points are converted to model units before subtracting, as their coordinates may be
        // written in different units. A centre at (0, 0, 0) and a start at (3, 4, 0) give a radius
        // of 5.
        const double d = manager.ConvertToModelUnits(*start[i]) - manager.ConvertToModelUnits(*centre[i]);
        squaredDistance += d * d;
    }
    bool result = true;
    if (std::sqrt(squaredDistance) <= manager.GetModelingTolerance()) {
        record.PostMessage(messages, kMsgValueIsZero, {record.GetBlockName(), L"Zero", L"radius"});
        result = false;
    }
    // The count is not cut to a whole number here, so 2.9 is refused as below 3.
    if (numSides.GetValue() < 3) {
        record.PostMessage(messages, kMsgTooFewSides);
        result = false;
    }
    return result;
}
