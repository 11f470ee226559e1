#include "geomkernel/CoordinateSystemParameters.h"

#include <cmath>

#include "geomkernel/DesktopMessageManager.h"
#include "geomkernel/GeometryMessageIds.h"
#include "geomkernel/IBasicGeometryManager.h"
#include "halvane/DataExchange.h"
#include "halvane/Diagnostics.h"
#include "halvane/Ids.h"
#include "solidrautils/ISolidraIDMap.h"

// ---- base

CCoordinateSystemParameters::CCoordinateSystemParameters(IBasicGeometryManager* manager, int units)
    : COperationParameter(manager)
{
}

void CCoordinateSystemParameters::CopyFrom(const MUndoableObject& other)
{
    if (&other == this)
        return;
    TAV_ASSERT_TEXT(dynamic_cast<const CCoordinateSystemParameters*>(&other), "csParams");
}

io::ReadError CCoordinateSystemParameters::DoDataExchange(io::CBlock& block, bool reading)
{
    io::ReadError status = ExchangeBaseItems(block, reading);
    RecordError(status);
    return status;
}

// ---- relative

const wchar_t* const CRelativeCSParameters::kKeys[9] = {L"OriginX",   L"OriginY",   L"OriginZ",
                                                         L"XAxisXvec", L"XAxisYvec", L"XAxisZvec",
                                                         L"YAxisXvec", L"YAxisYvec", L"YAxisZvec"};

CRelativeCSParameters::CRelativeCSParameters(IBasicGeometryManager* manager, int units)
    : CCoordinateSystemParameters(manager, units)
{
    for (Value& v : m_values)
        v = Value(units);
    ReadUndoableFromStorage();
}

CRelativeCSParameters* CRelativeCSParameters::CreateCopy() const
{
    auto* copy = new CRelativeCSParameters(m_pBasicGeomManager, Units::kNoUnits);
    copy->AssignFrom(*this);
    return copy;
}

void CRelativeCSParameters::CopyFrom(const MUndoableObject& other)
{
    if (&other == this)
        return;
    CCoordinateSystemParameters::CopyFrom(other);
    const auto* relCSParams = dynamic_cast<const CRelativeCSParameters*>(&other);
    TAV_ASSERT(relCSParams);
    if (!relCSParams)
        return;
    for (int i = 0; i < 9; ++i)
        m_values[i] = relCSParams->m_values[i];
}

void CRelativeCSParameters::SetOrigin(const Value& x, const Value& y, const Value& z)
{
    m_values[0] = x, m_values[1] = y, m_values[2] = z;
}

void CRelativeCSParameters::SetXAxis(const Value& x, const Value& y, const Value& z)
{
    m_values[3] = x, m_values[4] = y, m_values[5] = z;
}

void CRelativeCSParameters::SetYAxis(const Value& x, const Value& y, const Value& z)
{
    m_values[6] = x, m_values[7] = y, m_values[8] = z;
}

void CRelativeCSParameters::SetValues(const Value (&values)[9])
{
    for (int i = 0; i < 9; ++i)
        m_values[i] = values[i];
}

bool CRelativeCSParameters::Validate() const
{
    IMessageManager* messageManager = GetDesktopMessageManager();
    bool result = true;
    for (const Value& v : m_values) {
        if (v.GetParameterType() != val::kReal) {
            PostMessage(messageManager, kMsgValueNotARealNumber);
            result = false;
        }
    }
    if (MissingManager())
        return false;
    CVec3D axes[2];
    for (int a = 0; a < 2; ++a) {
        axes[a] = CVec3D(m_pBasicGeomManager->ConvertToModelUnits(m_values[3 + 3 * a]),
                         m_pBasicGeomManager->ConvertToModelUnits(m_values[4 + 3 * a]),
                         m_pBasicGeomManager->ConvertToModelUnits(m_values[5 + 3 * a]));
        if (axes[a].Length() == 0.0) {
            PostMessage(messageManager, kMsgDirectionHasNoLength, {GetBlockName()});
            result = false;
        }
    }
    if (axes[0].Length() > 0.0 && axes[1].Length() > 0.0) {
        const CVec3D x = axes[0] / axes[0].Length();
        const CVec3D y = axes[1] / axes[1].Length();
        if (x.Cross(y).LengthSquared() < 1e-20) {
            PostMessage(messageManager, kMsgAxesParallel, {GetBlockName(), L"X and Y"});
            return false;
        }
    }
    return result;
}

void CRelativeCSParameters::ChangeUnits(int fromUnits, int toUnits, bool rescale, double factor)
{
    for (Value& v : m_values)
        ScaleValueForUnitChange(fromUnits, toUnits, rescale, v, factor);
}

void CRelativeCSParameters::GetValueList(std::vector<Value*>& values)
{
    for (Value& v : m_values)
        values.push_back(&v);
}

io::ReadError CRelativeCSParameters::DoDataExchange(io::CBlock& block, bool reading)
{
    io::CReadError status = ExchangeBaseItems(block, reading);
    for (int i = 0; i < 9; ++i)
        status += io::DoDataExchange(block, reading, kKeys[i], m_values[i]);
    RecordError(status);
    return status;
}

// ---- face

CFaceCSParameters::CFaceCSParameters(IBasicGeometryManager* manager, int units)
    : CCoordinateSystemParameters(manager, units), m_faceID(id::invalidID), m_partID(id::invalidID)
{
    ReadUndoableFromStorage();
}

CFaceCSParameters* CFaceCSParameters::CreateCopy() const
{
    auto* copy = new CFaceCSParameters(m_pBasicGeomManager, Units::kNoUnits);
    copy->AssignFrom(*this);
    return copy;
}

void CFaceCSParameters::CopyFrom(const MUndoableObject& other)
{
    if (&other == this)
        return;
    CCoordinateSystemParameters::CopyFrom(other);
    const auto* faceCSParams = dynamic_cast<const CFaceCSParameters*>(&other);
    TAV_ASSERT(faceCSParams);
    if (!faceCSParams)
        return;
    m_origin = faceCSParams->m_origin;
    m_axis = faceCSParams->m_axis;
    m_whichAxis = faceCSParams->m_whichAxis;
    m_faceID = faceCSParams->m_faceID;
    m_partID = faceCSParams->m_partID;
}

void CFaceCSParameters::SetAxisPosition(const CGeometryPosition& position, int whichAxis)
{
    m_axis = position;
    m_whichAxis = whichAxis;
}

bool CFaceCSParameters::Validate() const
{
    int scratch = 0;
    return AxisFromString(AxisToString(m_whichAxis), scratch) == io::kNoError;
}

void CFaceCSParameters::ChangeUnits(int fromUnits, int toUnits, bool rescale, double factor)
{
    m_origin.ChangeUnits(fromUnits, toUnits, rescale, factor);
    m_axis.ChangeUnits(fromUnits, toUnits, rescale, factor);
}

void CFaceCSParameters::RemapIDs(const ISolidraIDMap& map)
{
    m_faceID = map.MapFaceID(m_faceID);
    m_partID = map.MapPartID(m_partID);
    m_origin.RemapIDs(map);
    m_axis.RemapIDs(map);
}

io::ReadError CFaceCSParameters::DoDataExchange(io::CBlock& block, bool reading)
{
    io::CReadError status = ExchangeBaseItems(block, reading);
    status += io::DoDataExchange(block, reading, L"FaceID", m_faceID);
    status += io::DoDataExchange(block, reading, L"PartID", m_partID);
    if (!reading) {
        for (auto [key, position] : {std::pair<const wchar_t*, CGeometryPosition*>{L"OriginPosn", &m_origin},
                                     {L"AxisPosn", &m_axis}}) {
            io::CBlock& sub = block.AddBlock(key);
            if (position->DoDataExchange(sub, false) < 0)
                status += io::kUnknownWord;
        }
    } else {
        for (auto [key, position] : {std::pair<const wchar_t*, CGeometryPosition*>{L"OriginPosn", &m_origin},
                                     {L"AxisPosn", &m_axis}}) {
            io::CBlock* sub = block.FindBlock(key);
            if (!sub) {
                status += io::kKeyNotFound;
                RecordError(status);
                return status;
            }
            status += position->DoDataExchange(*sub, true);
        }
    }
    status += ExchangeAxisWord(*this, block, reading, L"WhichAxis", m_whichAxis);
    RecordError(status);
    return status;
}

// ---- face CS from, global CS

CFaceCSFromParameters::CFaceCSFromParameters(IBasicGeometryManager* manager, int units)
    : CCoordinateSystemParameters(manager, units)
{
    ReadUndoableFromStorage();
}

CFaceCSFromParameters* CFaceCSFromParameters::CreateCopy() const
{
    auto* copy = new CFaceCSFromParameters(m_pBasicGeomManager, Units::kNoUnits);
    copy->AssignFrom(*this);
    return copy;
}

void CFaceCSFromParameters::CopyFrom(const MUndoableObject& other)
{
    CCoordinateSystemParameters::CopyFrom(other);
}

CGlobalCSParameters::CGlobalCSParameters(IBasicGeometryManager* manager, int units)
    : CCoordinateSystemParameters(manager, units)
{
    ReadUndoableFromStorage();
}

CGlobalCSParameters* CGlobalCSParameters::CreateCopy() const
{
    auto* copy = new CGlobalCSParameters(m_pBasicGeomManager, Units::kNoUnits);
    copy->AssignFrom(*this);
    return copy;
}

void CGlobalCSParameters::CopyFrom(const MUndoableObject& other)
{
    if (&other == this)
        return;
    CCoordinateSystemParameters::CopyFrom(other);
    TAV_ASSERT_TEXT(dynamic_cast<const CGlobalCSParameters*>(&other), "globalCSParams");
}

// ---- attributes

CCoordinateSystemAttributes::CCoordinateSystemAttributes(const CCoordinateSystemAttributes& other)
    : MUndoableObject(other), io::CStreamio_block_object(other), m_name(other.m_name)
{
    ReadUndoableFromStorage();
}

CCoordinateSystemAttributes& CCoordinateSystemAttributes::operator=(const CCoordinateSystemAttributes& other)
{
    m_name = other.m_name;
    return *this;
}

void CCoordinateSystemAttributes::CopyFrom(const MUndoableObject& other)
{
    const auto* attributes = dynamic_cast<const CCoordinateSystemAttributes*>(&other);
    TAV_ASSERT(attributes);
    if (attributes)
        m_name = attributes->m_name;
}

io::ReadError CCoordinateSystemAttributes::DoDataExchange(io::CBlock& block, bool reading)
{
    io::ReadError status = io::DoDataExchange(block, reading, L"Name", m_name);
    RecordError(status);
    return status;
}
