#include "geomkernel/HelixParameters.h"

#include <cmath>

#include "geomkernel/DesktopMessageManager.h"
#include "geomkernel/GeometryMessageIds.h"
#include "geomkernel/IBasicGeometryManager.h"
#include "halvane/DataExchange.h"
#include "halvane/Diagnostics.h"
#include "halvane/Ids.h"
#include "halvane/Units.h"
#include "solidrautils/ISolidraIDMap.h"

namespace {
// The segments per turn of a segmented helix, stored when not zero.
const wchar_t* const kSegmentsKey = L"NumSegmentsPerTurn";
} // namespace

// ---- CHelixParameters

CHelixParameters::CHelixParameters(IBasicGeometryManager* manager, int units)
    : COperationParameter(manager), m_partID(id::invalidID), m_xCenter(units), m_yCenter(units), m_zCenter(units),
      m_xStartDir(units), m_yStartDir(units), m_zStartDir(units), m_thread(units), m_numThread(Units::kNoUnits),
      m_numSegmentsPerTurn(Units::kNoUnits), m_radiusIncrement(units)
{
    ReadUndoableFromStorage();
}

CHelixParameters::CHelixParameters(const CHelixParameters& other)
    : COperationParameter(other), m_partID(other.m_partID), m_xCenter(other.m_xCenter),
      m_yCenter(other.m_yCenter), m_zCenter(other.m_zCenter), m_xStartDir(other.m_xStartDir),
      m_yStartDir(other.m_yStartDir), m_zStartDir(other.m_zStartDir), m_thread(other.m_thread),
      m_numThread(other.m_numThread), m_rightHand(other.m_rightHand),
      m_numSegmentsPerTurn(other.m_numSegmentsPerTurn), m_isSpiral(other.m_isSpiral),
      m_radiusIncrement(other.m_radiusIncrement)
{
    ReadUndoableFromStorage();
}

CHelixParameters* CHelixParameters::CreateCopy() const
{
    auto* copy = new CHelixParameters(m_pBasicGeomManager, Units::kNoUnits);
    copy->AssignFrom(*this);
    return copy;
}

void CHelixParameters::CopyFrom(const MUndoableObject& other)
{
    if (&other == this)
        return;
    COperationParameter::CopyFrom(other);
    const auto* helixParams = dynamic_cast<const CHelixParameters*>(&other);
    TAV_ASSERT(helixParams);
    if (!helixParams)
        return;
    m_partID = helixParams->m_partID;
    m_xCenter = helixParams->m_xCenter;
    m_yCenter = helixParams->m_yCenter;
    m_zCenter = helixParams->m_zCenter;
    m_xStartDir = helixParams->m_xStartDir;
    m_yStartDir = helixParams->m_yStartDir;
    m_zStartDir = helixParams->m_zStartDir;
    m_thread = helixParams->m_thread;
    m_numThread = helixParams->m_numThread;
    m_rightHand = helixParams->m_rightHand;
    m_numSegmentsPerTurn = helixParams->m_numSegmentsPerTurn;
    m_isSpiral = helixParams->m_isSpiral;
    m_radiusIncrement = helixParams->m_radiusIncrement;
}

void CHelixParameters::SetValues(int partID, const Value& xCenter, const Value& yCenter, const Value& zCenter,
                                 const Value& xStartDir, const Value& yStartDir, const Value& zStartDir,
                                 const Value& radiusIncrement, const Value& thread, const Value& numThread,
                                 bool rightHand, const Value& numSegmentsPerTurn, bool isSpiral)
{
    m_partID = partID;
    m_xCenter = xCenter;
    m_yCenter = yCenter;
    m_zCenter = zCenter;
    m_xStartDir = xStartDir;
    m_yStartDir = yStartDir;
    m_zStartDir = zStartDir;
    m_radiusIncrement = radiusIncrement;
    m_thread = thread;
    m_numThread = numThread;
    m_rightHand = rightHand;
    m_numSegmentsPerTurn = numSegmentsPerTurn;
    m_isSpiral = isSpiral;
}

bool CHelixParameters::Validate() const
{
    if (MissingManager())
        return false;
    IMessageManager* messageManager = GetDesktopMessageManager();
    bool result = true;
    if (!AreAllReal({&m_xCenter, &m_yCenter, &m_zCenter, &m_xStartDir, &m_yStartDir, &m_zStartDir})) {
        PostMessage(messageManager, kMsgValueNotARealNumber);
        result = false;
    }
    if (IsDimensionZero(m_xStartDir) && IsDimensionZero(m_yStartDir) && IsDimensionZero(m_zStartDir)) {
        PostMessage(messageManager, kMsgHelixAxisHasNoLength);
        result = false;
    }
    if (IsDimensionZero(m_numThread)) {
        PostMessage(messageManager, kMsgSizeMustNotBeZero);
        result = false;
    }
    if (m_isSpiral) {
        if (m_radiusIncrement.GetParameterType() != val::kReal) {
            PostMessage(messageManager, kMsgValueNotARealNumber);
            result = false;
        }
        if (IsDimensionZero(m_radiusIncrement)) {
            PostMessage(messageManager, kMsgSizeMustNotBeZero);
            return false;
        }
    } else {
        if (m_thread.GetParameterType() != val::kReal) {
            PostMessage(messageManager, kMsgValueNotARealNumber);
            result = false;
        }
        if (IsDimensionZero(m_thread)) {
            PostMessage(messageManager, kMsgSizeMustNotBeZero);
            result = false;
        }
    }
    return result;
}

void CHelixParameters::ChangeUnits(int fromUnits, int toUnits, bool rescale, double factor)
{
    for (Value* v : {&m_xCenter, &m_yCenter, &m_zCenter, &m_xStartDir, &m_yStartDir, &m_zStartDir, &m_thread,
                     &m_radiusIncrement})
        ScaleValueForUnitChange(fromUnits, toUnits, rescale, *v, factor);
}

void CHelixParameters::RemapIDs(const ISolidraIDMap& map)
{
    COperationParameter::RemapIDs(map);
    // The profile part is remapped too: kept as it was, a pasted helix would
    // name the source design's profile part and lose its body.
    m_partID = map.MapPartID(m_partID);
}

void CHelixParameters::GetValueList(std::vector<Value*>& values)
{
    for (Value* v : {&m_xCenter, &m_yCenter, &m_zCenter, &m_xStartDir, &m_yStartDir, &m_zStartDir,
                     &m_radiusIncrement, &m_thread, &m_numThread, &m_numSegmentsPerTurn})
        values.push_back(v);
}

io::ReadError CHelixParameters::DoDataExchange(io::CBlock& block, bool reading)
{
    io::CReadError status = ExchangeBaseItems(block, reading);
    if (!IsInScripting()) {
        status += ExchangePartID(block, reading, L"PartId", m_partID);
        status += io::DoDataExchange(block, reading, L"IsSpiral", m_isSpiral);
    }
    status += io::DoDataExchange(block, reading, L"XCenter", m_xCenter);
    status += io::DoDataExchange(block, reading, L"YCenter", m_yCenter);
    status += io::DoDataExchange(block, reading, L"ZCenter", m_zCenter);
    status += io::DoDataExchange(block, reading, L"XStartDir", m_xStartDir);
    status += io::DoDataExchange(block, reading, L"YStartDir", m_yStartDir);
    status += io::DoDataExchange(block, reading, L"ZStartDir", m_zStartDir);
    status += io::DoDataExchange(block, reading, L"NumThread", m_numThread);
    status += io::DoDataExchange(block, reading, L"RightHand", m_rightHand);
    status += io::DoDataExchange(block, reading, L"RadiusIncrement", m_radiusIncrement);
    if (!m_isSpiral)
        status += io::DoDataExchange(block, reading, L"Thread", m_thread);
    // Written for a segmented helix only; a record without it is smooth.
    if (reading) {
        Value segments(0.0, Units::kNoUnits);
        const io::ReadError read = io::DoDataExchange(block, reading, kSegmentsKey, segments);
        if (read == io::kNoError)
            m_numSegmentsPerTurn = segments;
        else if (io::IsFailure(read))
            status += read; // "abc" is no count: refused, not taken as 0
    } else if (m_numSegmentsPerTurn.GetValue() != 0.0) {
        status += io::DoDataExchange(block, reading, kSegmentsKey, m_numSegmentsPerTurn);
    }
    RecordError(status);
    return status;
}

// ---- CBondwireParameters

CBondwireParameters::CBondwireParameters(IBasicGeometryManager* manager, int units)
    : COperationParameter(manager), wireDiameter(units), numSides(6.0, Units::kNoUnits), xPadPos(units),
      yPadPos(units), zPadPos(units), xDir(0.0, Units::kNoUnits), yDir(0.0, Units::kNoUnits), zDir(1.0, Units::kNoUnits),
      distance(units), h1(units), h2(units), alpha(Units::kDegree), beta(Units::kDegree)
{
    ReadUndoableFromStorage();
}

CBondwireParameters::CBondwireParameters(const CBondwireParameters& other)
    : COperationParameter(other), wireDiameter(other.wireDiameter), numSides(other.numSides),
      xPadPos(other.xPadPos), yPadPos(other.yPadPos), zPadPos(other.zPadPos), xDir(other.xDir), yDir(other.yDir),
      zDir(other.zDir), distance(other.distance), h1(other.h1), h2(other.h2), alpha(other.alpha), beta(other.beta),
      m_wireType(other.m_wireType), m_axis(other.m_axis), m_isValid(other.m_isValid)
{
    ReadUndoableFromStorage();
}

CBondwireParameters* CBondwireParameters::CreateCopy() const
{
    auto* copy = new CBondwireParameters(m_pBasicGeomManager, Units::kNoUnits);
    copy->AssignFrom(*this);
    return copy;
}

void CBondwireParameters::CopyFrom(const MUndoableObject& other)
{
    if (&other == this)
        return;
    COperationParameter::CopyFrom(other);
    const auto* bondwireParams = dynamic_cast<const CBondwireParameters*>(&other);
    TAV_ASSERT(bondwireParams);
    if (!bondwireParams)
        return;
    std::vector<Value*> mine, theirs;
    GetValueList(mine);
    const_cast<CBondwireParameters*>(bondwireParams)->GetValueList(theirs);
    for (size_t i = 0; i < mine.size(); ++i)
        *mine[i] = *theirs[i];
    m_wireType = bondwireParams->m_wireType;
    m_axis = bondwireParams->m_axis;
    m_isValid = bondwireParams->m_isValid;
}

bool CBondwireParameters::Validate() const
{
    bool result = m_isValid;
    if (MissingManager())
        return false;
    IMessageManager* messageManager = GetDesktopMessageManager();
    if (!AreAllReal({&wireDiameter, &xPadPos, &yPadPos, &zPadPos, &xDir, &yDir, &zDir, &distance, &h1, &h2, &alpha,
                     &beta})) {
        PostMessage(messageManager, kMsgValueNotARealNumber);
        result = false;
    }
    const double sides = numSides.GetValue();
    if (!std::isfinite(sides) || sides != std::trunc(sides)) {
        PostMessage(messageManager, kMsgNumberOfSidesNotWhole);
        result = false;
    }
    if (!(sides >= 3)) {
        PostMessage(messageManager, kMsgTooFewSides);
        result = false;
    }
    if (IsDimensionZero(wireDiameter) || wireDiameter.GetValue() <= 0) {
        PostMessage(messageManager, kMsgValueIsZero, {GetBlockName(), wireDiameter.GetValueText(), L"Wire Diameter"});
        result = false;
    }
    if (IsDimensionZero(h1)) {
        PostMessage(messageManager, kMsgValueIsZero, {GetBlockName(), h1.GetValueText(), L"Height H1"});
        result = false;
    }
    switch (m_wireType) {
    case kJEDEC5Points:
    case kLow:
        if (IsDimensionZero(alpha) || IsDimensionZero(beta)) {
            PostMessage(messageManager, kMsgBondwireAngleZero, {GetBlockName()});
            result = false;
        }
        break;
    case kJEDEC4Points: break;
    default:
        PostMessage(messageManager, kMsgValueNotARealNumber);
        result = false;
        break;
    }
    if (m_wireType == kLow) {
        const double a = h1.GetValue(), b = h2.GetValue();
        if (a / std::tan(alpha.GetValue()) > distance.GetValue() - (a + b) / std::tan(beta.GetValue())) {
            PostMessage(messageManager, kMsgBondwireDoesNotFit);
            return false;
        }
    }
    return result;
}

void CBondwireParameters::ChangeUnits(int fromUnits, int toUnits, bool rescale, double factor)
{
    for (Value* v : {&wireDiameter, &xPadPos, &yPadPos, &zPadPos, &distance, &h1, &h2})
        ScaleValueForUnitChange(fromUnits, toUnits, rescale, *v, factor);
}

void CBondwireParameters::GetValueList(std::vector<Value*>& values)
{
    for (Value* v : {&wireDiameter, &numSides, &xPadPos, &yPadPos, &zPadPos, &xDir, &yDir, &zDir, &distance, &h1,
                     &h2, &alpha, &beta})
        values.push_back(v);
}

io::ReadError CBondwireParameters::DoDataExchange(io::CBlock& block, bool reading)
{
    io::CReadError status = ExchangeBaseItems(block, reading);
    AString type = m_wireType == kJEDEC4Points ? L"JEDEC_4Points"
                                               : (m_wireType == kJEDEC5Points ? L"JEDEC_5Points" : L"LOW");
    const io::ReadError typeStatus = io::DoDataExchange(block, reading, L"WireType", type);
    status += typeStatus;
    if (reading) {
        if (typeStatus != io::kNoError)
            m_wireType = kLow;
        else if (type == L"JEDEC_4Points")
            m_wireType = kJEDEC4Points;
        else if (type == L"JEDEC_5Points")
            m_wireType = kJEDEC5Points;
        else
            m_wireType = kLow;
    }
    const wchar_t* const keys[] = {L"WireDiameter", L"NumSides", L"XPadPos", L"YPadPos", L"ZPadPos",
                                   L"XDir",         L"YDir",     L"ZDir",    L"Distance", L"h1",
                                   L"h2",           L"alpha",    L"beta"};
    std::vector<Value*> values;
    GetValueList(values);
    for (size_t i = 0; i < values.size(); ++i)
        status += io::DoDataExchange(block, reading, keys[i], *values[i]);
    status += ExchangeAxisWord(*this, block, reading, L"WhichAxis", m_axis, &m_isValid);
    RecordError(status);
    return status;
}
