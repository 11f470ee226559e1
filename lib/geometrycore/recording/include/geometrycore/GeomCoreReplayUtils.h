#pragma once
// Block value encoders: put one value that the block format has no item kind
// for (points, planes, transforms, motions, segments, 16-bit enumerations,
// length units and lists) into a named item of a block, or read it back.
//
// Every encoder works both ways (`reading`) and answers the read result:
// 0 success, 1 an item was there but did not read as the expected kind,
// 2 the item is missing (with the exception request io::kRequired a missing
// list throws io::kKeyNotFound instead). Writing answers 0. Sub-blocks are
// built first and appended to the parent after its items; lists keep their
// order both ways. A value that is read starts from its defaults (zeros), so
// a missing or short item leaves zeros where nothing was read.
#include <cstdint>
#include <vector>

#include "brixel/KernelQueryRecords.h"
#include "halvane/AString.h"
#include "halvane/Block.h"
#include "halvane/Geometry3D.h"
#include "halvane/ReadError.h"

class VariableValues;

namespace GeomCoreReplayUtils {

// A block of the name holding one value item per variable (the values made
// constant), keyed by the variable's name, in the order of the values.
io::CBlock VariableValuesBlock(const VariableValues& values, const AString& name);

io::ReadError DoDataExchangeRealList(io::CBlock& block, bool reading, const AString& key,
                                     std::vector<double>& values, io::TExcRq request = io::kOptional);
io::ReadError DoDataExchangeIDList(io::CBlock& block, bool reading, const AString& key, std::vector<int>& ids,
                                   io::TExcRq request = io::kOptional);
io::ReadError DoDataExchangeShortList(io::CBlock& block, bool reading, const AString& key,
                                      std::vector<uint16_t>& values, io::TExcRq request = io::kOptional);
io::ReadError DoDataExchangeBoolList(io::CBlock& block, bool reading, const AString& key, std::vector<bool>& flags,
                                     io::TExcRq request = io::kOptional);

// x, y, z as a real list.
io::ReadError DoDataExchangePosition(io::CBlock& block, bool reading, const AString& key, CPos3D& point);
io::ReadError DoDataExchangePosition(io::CBlock& block, bool reading, const AString& key, CVec3D& vector);
io::ReadError DoDataExchangePosition(io::CBlock& block, bool reading, const AString& key, CUnitVector3D& vector);
// Nine reals, row by row.
io::ReadError DoDataExchangeMatrix3x3(io::CBlock& block, bool reading, const AString& key, CMatrix3x3& matrix);
// Sub-block: "Origin", "Normal".
io::ReadError DoDataExchangePlane(io::CBlock& block, bool reading, const AString& key, CPlane3D& plane);
// Sub-block: "AffineMatrix" (the 3x3 linear part), "Translation".
io::ReadError DoDataExchangeTransform(io::CBlock& block, bool reading, const AString& key, CTransf3D& transform);
// Sub-block: "LocalTransf", "MotionType" (16-bit), "Direction", "InitialOffset", "StartOffset", "EndOffset".
io::ReadError DoDataExchangeMotionParameters(io::CBlock& block, bool reading, const AString& key,
                                             MotionParameters& motion);
// Sub-block: "First", "Second".
io::ReadError DoDataExchangeLine(io::CBlock& block, bool reading, const AString& key, LINE& line);
// The low 16 bits as a short; read back sign-extended.
io::ReadError DoDataExchangeShortEnum(io::CBlock& block, bool reading, const AString& key, int& value);
// The unit's text (for example "mm"); reading takes only length units and
// leaves the unit untouched (result 2) for an unknown text.
io::ReadError DoDataExchangeLengthUnit(io::CBlock& block, bool reading, const AString& key, int& fullUnitType);

} // namespace GeomCoreReplayUtils
