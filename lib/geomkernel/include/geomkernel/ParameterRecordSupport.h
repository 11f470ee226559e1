#pragma once
// Steps that many parameter records share. A record states only what is its
// own (fields, keys, their order, its messages) and hands the repeated work of
// copying, exchanging, rescaling and checking its Values to these helpers.
#include <array>
#include <initializer_list>
#include <vector>

#include "geomkernel/OperationParameter.h"
#include "halvane/Diagnostics.h"

class IMessageManager;
class ISolidraIDMap;

// ---- copies

// The other record as the caller's own class, for the caller's CopyFrom once
// its base part is copied: null, after the assertion assertText, when the
// other record is of another class.
template <class Record>
const Record* CopySource(const MUndoableObject& other, const char* assertText)
{
    const auto* record = dynamic_cast<const Record*>(&other);
    TAV_ASSERT_TEXT(record, assertText);
    return record;
}

// Fills a new record from the source (COperationParameter::AssignFrom) and
// answers it: the work of every CreateCopy once the record is built.
template <class Record>
Record* AssignedCopy(Record* copy, const COperationParameter& source)
{
    copy->AssignFrom(source);
    return copy;
}

// ---- block exchange and unit change

// One Value of a record and the key it is stored under.
struct KeyedValue {
    const wchar_t* key;
    Value* value;
};

// Exchanges each Value under its key, in the order given; answers the
// combined status of all of them.
io::CReadError ExchangeValues(io::CBlock& block, bool reading, std::initializer_list<KeyedValue> values);

// Exchanges "IsCovered" only while the record is a script-argument block:
// whether a figure is covered never travels with the design.
io::ReadError ExchangeCoveredFlag(const COperationParameter& record, io::CBlock& block, bool reading,
                                  bool& isCovered);

// ScaleValueForUnitChange on each of the Values, in the order given.
void ScaleValuesForUnitChange(int fromUnits, int toUnits, bool rescale, std::initializer_list<Value*> values,
                              double factor);

// Each ID of the list through the map's function for its kind, e.g.
// &ISolidraIDMap::MapFaceID.
void MapIDs(std::vector<int>& ids, const ISolidraIDMap& map, int (ISolidraIDMap::*mapID)(int) const);

// ---- validation; every message has the record's own context code

// False, after message 5, when one of the Values is not a real number
// (parameter type 1); the message is posted once.
bool CheckAllReal(const COperationParameter& record, IMessageManager* messages,
                  std::initializer_list<const Value*> values);

// False, after message 27 (block name, the Value's text, what), when the
// manager deems the dimension zero. The record must have a manager.
bool CheckDimension(const COperationParameter& record, IMessageManager* messages, const Value& value,
                    const wchar_t* what);
// The same, also refusing a dimension whose number is below 0.
bool CheckPositiveDimension(const COperationParameter& record, IMessageManager* messages, const Value& value,
                            const wchar_t* what);

// The count of facets or segments of a figure that may be smooth: 0, or at
// least 3 once truncated toward zero. Otherwise message 254 (block name, the
// count's text, "2") and false.
bool CheckFacetCount(const COperationParameter& record, IMessageManager* messages, const Value& count);

// The three coordinate Values of a point.
using PointValues = std::array<const Value*, 3>;

// The figure of a regular polygon or polyhedron from its centre, a vertex
// (start) and its number of sides: message 27 (block name, "Zero", "radius")
// when the two points lie within the modelling tolerance, message 83 when
// there are fewer than 3 sides (not truncated: 2.9 fails); true when neither.
// The record must have a manager.
bool CheckRegularFigure(const COperationParameter& record, IMessageManager* messages, const PointValues& centre,
                        const PointValues& start, const Value& numSides);
