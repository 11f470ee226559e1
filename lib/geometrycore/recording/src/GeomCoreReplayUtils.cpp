/*
 * Exchanges lists, positions, matrices, planes, transforms and units with named entries of an
 * io::CBlock, one function serving both directions through its `reading` flag. Positions and
 * matrices travel as lists of reals, while planes, transforms, motions and lines collect their
 * entries in a sub-block of their own. No state is kept between calls. Failures come back as an
 * io::ReadError, except that a missing list requested as required throws.
 */
#include "geometrycore/GeomCoreReplayUtils.h"

#include "halvane/DataExchange.h"
#include "halvane/Diagnostics.h"
#include "halvane/Units.h"
#include "halvane/Variables.h"

namespace GeomCoreReplayUtils {

io::CBlock VariableValuesBlock(const VariableValues& values, const AString& name)
{
    io::CBlock block(name);
    // The conversion to constants changes the set it is called on, so it runs on a copy and the
    // caller's values stay as they were.
    VariableValues constants = values;
    constants.ConvertToConstantValues();
    for (const auto& entry : constants) {
        Value value = entry.value;
        io::DoDataExchange(block, false, entry.variable ? entry.variable->GetName() : AString(), value);
    }
    return block;
}

namespace {

// The shared answer of the list readers when the key has no vector: callers that ask for kRequired
// get an exception, the others a code they have to check.
io::ReadError Missing(io::TExcRq request)
{
    if (request == io::kRequired)
        throw io::ReadError(io::kKeyNotFound);
    return io::kKeyNotFound;
}

// Reads the elements of the vector `key` one by one with `get`; 1 when one
// did not read (and is skipped), 2 when there is no vector.
template <class T, class Get>
io::ReadError ReadList(const io::CBlock& block, const AString& key, std::vector<T>& out, io::TExcRq request, Get get)
{
    const io::CBlock_vec* vec = block.FindNextVector(key);
    if (!vec)
        return Missing(request);
    // Cleared only once the vector is found, so a missing key leaves the caller's list untouched.
    out.clear();
    out.reserve(vec->size());
    io::ReadError result = io::kNoError;
    for (size_t i = 0; i < vec->size(); ++i) {
        T value{};
        // A failed element leaves no gap: if the second of three does not read, the third lands at
        // index 1, and kPartlyRead is the only sign of it.
        if (get(*vec, i, value))
            out.push_back(value);
        else
            result = io::kPartlyRead;
    }
    return result;
}

template <class V>
io::ReadError ExchangeXYZ(io::CBlock& block, bool reading, const AString& key, V& value)
{
    std::vector<double> xyz;
    if (!reading) {
        xyz = {value[0], value[1], value[2]};
        return DoDataExchangeRealList(block, false, key, xyz);
    }
    const io::ReadError result = DoDataExchangeRealList(block, true, key, xyz);
    // Makes the three indexes below valid whatever was read: a stored list (4, 5) becomes (4, 5,
    // 0), and a fourth number is dropped. The count itself does not affect the result.
    xyz.resize(3, 0.0);
    value = V(xyz[0], xyz[1], xyz[2]);
    return result;
}

// Runs `items` on the sub-block `key`: a new sub-block appended after it
// when writing, the stored one (or an empty one) when reading.
template <class F>
io::ReadError InSubBlock(io::CBlock& block, bool reading, const AString& key, F items)
{
    // The sub-block is filled before it is moved into the parent. What `items` answers is not
    // passed on when writing.
    if (!reading) {
        io::CBlock sub(key);
        items(sub);
        block.AddBlock(std::move(sub));
        return io::kNoError;
    }
    const io::CBlock* stored = block.FindNextBlock(key);
    // `items` takes a modifiable block, so a stored one is copied. Without a stored block it still
    // runs, on an empty one, and the answer is then kKeyNotFound whatever the items report.
    io::CBlock sub = stored ? *stored : io::CBlock(key);
    const io::CReadError result = items(sub);
    return stored ? result.GetError() : io::kKeyNotFound;
}

} // namespace

io::ReadError DoDataExchangeRealList(io::CBlock& block, bool reading, const AString& key, std::vector<double>& values,
                                     io::TExcRq request)
{
    if (!reading) {
        io::CBlock_vec& vec = block.AddVector(key);
        vec.reserve(values.size());
        for (double v : values)
            vec.AddReal(v);
        return io::kNoError;
    }
    return ReadList(block, key, values, request,
                    [](const io::CBlock_vec& v, size_t i, double& out) { return v.GetReal(i, out); });
}

io::ReadError DoDataExchangeIDList(io::CBlock& block, bool reading, const AString& key, std::vector<int>& ids,
                                   io::TExcRq request)
{
    if (!reading) {
        io::CBlock_vec& vec = block.AddVector(key);
        vec.reserve(ids.size());
        for (int id : ids)
            vec.AddInt(id);
        return io::kNoError;
    }
    return ReadList(block, key, ids, request,
                    [](const io::CBlock_vec& v, size_t i, int& out) { return v.GetInt(i, out); });
}

io::ReadError DoDataExchangeShortList(io::CBlock& block, bool reading, const AString& key,
                                      std::vector<uint16_t>& values, io::TExcRq request)
{
    if (!reading) {
        io::CBlock_vec& vec = block.AddVector(key);
        vec.reserve(values.size());
        for (uint16_t v : values)
            vec.AddInt(v);
        return io::kNoError;
    }
    return ReadList(block, key, values, request, [](const io::CBlock_vec& v, size_t i, uint16_t& out) {
        int64_t value = 0;
        // The range is checked before the cast, which would otherwise wrap: 70000 would turn into
        // 4464. Such an element is skipped and the list reported as kPartlyRead.
        if (!v.GetLong(i, value) || value < 0 || value > 0xFFFF)
            return false;
        out = static_cast<uint16_t>(value);
        return true;
    });
}

io::ReadError DoDataExchangeBoolList(io::CBlock& block, bool reading, const AString& key, std::vector<bool>& flags,
                                     io::TExcRq request)
{
    if (!reading) {
        io::CBlock_vec& vec = block.AddVector(key);
        vec.reserve(flags.size());
        for (bool f : flags)
            vec.AddInt(f ? 1 : 0);
        return io::kNoError;
    }
    // Reading follows the rules of ReadList: the flags are cleared only when the vector exists,
    // and a skipped flag moves the later ones forward.
    const io::CBlock_vec* vec = block.FindNextVector(key);
    if (!vec)
        return Missing(request);
    flags.clear();
    flags.reserve(vec->size());
    io::ReadError result = io::kNoError;
    for (size_t i = 0; i < vec->size(); ++i) {
        bool f = false;
        if (vec->GetBool(i, f))
            flags.push_back(f);
        else
            result = io::kPartlyRead;
    }
    return result;
}

io::ReadError DoDataExchangePosition(io::CBlock& block, bool reading, const AString& key, CPos3D& point)
{
    return ExchangeXYZ(block, reading, key, point);
}

io::ReadError DoDataExchangePosition(io::CBlock& block, bool reading, const AString& key, CVec3D& vector)
{
    return ExchangeXYZ(block, reading, key, vector);
}

io::ReadError DoDataExchangePosition(io::CBlock& block, bool reading, const AString& key, CUnitVector3D& vector)
{
    CVec3D v = vector.Vec();
    const io::ReadError result = ExchangeXYZ(block, reading, key, v);
    if (reading)
        vector = CUnitVector3D(v);
    return result;
}

// Nine reals, row by row: element (1, 2) is at index 3 * 1 + 2 = 5. Writing and reading have to
// keep the same order.
io::ReadError DoDataExchangeMatrix3x3(io::CBlock& block, bool reading, const AString& key, CMatrix3x3& matrix)
{
    std::vector<double> values;
    if (!reading) {
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                values.push_back(matrix(r, c));
        return DoDataExchangeRealList(block, false, key, values);
    }
    const io::ReadError result = DoDataExchangeRealList(block, true, key, values);
    // Elements absent from the end of the list become zeros, not those of an identity matrix.
    values.resize(9, 0.0);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            matrix(r, c) = values[static_cast<size_t>(3 * r + c)];
    return result;
}

io::ReadError DoDataExchangePlane(io::CBlock& block, bool reading, const AString& key, CPlane3D& plane)
{
    // These locals hold the values to write; on a read the lambda fills them by reference, and the
    // plane is built from both together afterwards.
    CPos3D origin = plane.Origin();
    CVec3D normal = plane.Normal().Vec();
    const io::ReadError result = InSubBlock(block, reading, key, [&](io::CBlock& sub) {
        io::CReadError err;
        err += DoDataExchangePosition(sub, reading, L"Origin", origin);
        err += DoDataExchangePosition(sub, reading, L"Normal", normal);
        return err;
    });
    if (reading)
        plane = CPlane3D(origin, normal);
    return result;
}

// The transform is stored as its 3x3 part and its fourth column, so (r, 3) goes into the
// translation along axis r.
io::ReadError DoDataExchangeTransform(io::CBlock& block, bool reading, const AString& key, CTransf3D& transform)
{
    CMatrix3x3 affine;
    CVec3D translation;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c)
            affine(r, c) = transform(r, c);
        translation[r] = transform(r, 3);
    }
    const io::ReadError result = InSubBlock(block, reading, key, [&](io::CBlock& sub) {
        io::CReadError err;
        err += DoDataExchangeMatrix3x3(sub, reading, L"AffineMatrix", affine);
        err += DoDataExchangePosition(sub, reading, L"Translation", translation);
        return err;
    });
    if (reading) {
        // The loop sets just rows 0 to 2, twelve values; starting from identity gives anything
        // else in the transform a defined value.
        transform.SetIdentity();
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 3; ++c)
                transform(r, c) = affine(r, c);
            transform(r, 3) = translation[r];
        }
    }
    return result;
}

io::ReadError DoDataExchangeMotionParameters(io::CBlock& block, bool reading, const AString& key,
                                             MotionParameters& motion)
{
    return InSubBlock(block, reading, key, [&](io::CBlock& sub) {
        // Results are added up rather than tested one by one, so an error code from one entry does
        // not stop the later ones.
        io::CReadError err;
        err += DoDataExchangeTransform(sub, reading, L"LocalTransf", motion.LocalTransf);
        err += DoDataExchangeShortEnum(sub, reading, L"MotionType", motion.MotionType);
        err += DoDataExchangePosition(sub, reading, L"Direction", motion.Direction);
        err += io::DoDataExchange(sub, reading, L"InitialOffset", motion.InitialOffset);
        err += io::DoDataExchange(sub, reading, L"StartOffset", motion.StartOffset);
        err += io::DoDataExchange(sub, reading, L"EndOffset", motion.EndOffset);
        return err;
    });
}

io::ReadError DoDataExchangeLine(io::CBlock& block, bool reading, const AString& key, LINE& line)
{
    return InSubBlock(block, reading, key, [&](io::CBlock& sub) {
        io::CReadError err;
        err += DoDataExchangePosition(sub, reading, L"First", line.First);
        err += DoDataExchangePosition(sub, reading, L"Second", line.Second);
        return err;
    });
}

// Just the low 16 bits are stored, as a signed short: 65537 is written as 1, and 40000 comes back
// as -25536. A failed read leaves `value` as it was.
io::ReadError DoDataExchangeShortEnum(io::CBlock& block, bool reading, const AString& key, int& value)
{
    short low = static_cast<short>(static_cast<uint16_t>(value & 0xFFFF));
    const io::ReadError result = io::DoDataExchange(block, reading, key, low);
    if (reading && result == io::kNoError)
        value = low;
    return result;
}

// A length unit is stored as its unit text and looked up again on reading, so the numeric unit
// code is not in the block.
io::ReadError DoDataExchangeLengthUnit(io::CBlock& block, bool reading, const AString& key, int& fullUnitType)
{
    if (!reading) {
        const UnitDefinition* udef = Units::GetUnitDef(fullUnitType);
        TAV_ASSERT_TEXT(udef, "udef");
        AString text = udef ? udef->GetUnitString() : AString();
        return io::DoDataExchange(block, false, key, text);
    }
    AString text;
    // An unreadable entry and a text with no matching length unit are both answered with
    // kKeyNotFound, and `fullUnitType` stays unchanged.
    if (io::DoDataExchange(block, true, key, text) != io::kNoError)
        return io::kKeyNotFound;
    const UnitDefinition* udef = Units::GetUnitDef(text, Units::kLength);
    if (!udef)
        return io::kKeyNotFound;
    TAV_ASSERT_TEXT(udef->GetUnitType() == Units::kLength, "udef->GetUnitType() == Units::kLength");
    fullUnitType = udef->GetFullUnitType();
    return io::kNoError;
}

} // namespace GeomCoreReplayUtils
