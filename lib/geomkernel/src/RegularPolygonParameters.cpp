#include "geomkernel/RegularPolygonParameters.h"

#include <cmath>
#include <limits>

#include "geomkernel/DesktopMessageManager.h"
#include "geomkernel/IBasicGeometryManager.h"
#include "halvane/Diagnostics.h"

namespace {
// The plane check of the regular polygon reports under its own context code.
constexpr int kPlaneCheckContext = 120071;

// True when the centre and the start point are within the modelling tolerance.
bool CentreToStartIsZero(IBasicGeometryManager& manager, const Value& xc, const Value& yc, const Value& zc,
                         const Value& xs, const Value& ys, const Value& zs)
{
    const double dx = manager.ConvertToModelUnits(xs) - manager.ConvertToModelUnits(xc);
    const double dy = manager.ConvertToModelUnits(ys) - manager.ConvertToModelUnits(yc);
    const double dz = manager.ConvertToModelUnits(zs) - manager.ConvertToModelUnits(zc);
    return std::sqrt(dx * dx + dy * dy + dz * dz) <= manager.GetModelingTolerance();
}
} // namespace

CRegularPolygonParameters::CRegularPolygonParameters(IBasicGeometryManager* manager, int units)
    : COperationParameter(manager),
      m_xCenter(units),
      m_yCenter(units),
      m_zCenter(units),
      m_xStart(units),
      m_yStart(units),
      m_zStart(units),
      m_numSides(kNoUnitsCode)
{
    ReadUndoableFromStorage();
}

CRegularPolygonParameters::CRegularPolygonParameters(const CRegularPolygonParameters& other)
    : COperationParameter(other),
      m_xCenter(other.m_xCenter),
      m_yCenter(other.m_yCenter),
      m_zCenter(other.m_zCenter),
      m_xStart(other.m_xStart),
      m_yStart(other.m_yStart),
      m_zStart(other.m_zStart),
      m_numSides(other.m_numSides),
      m_whichAxis(other.m_whichAxis),
      m_isValid(other.m_isValid),
      m_isCovered(other.m_isCovered)
{
    ReadUndoableFromStorage();
}

CRegularPolygonParameters* CRegularPolygonParameters::Clone() const
{
    return CreateCopy();
}

CRegularPolygonParameters* CRegularPolygonParameters::CreateCopy() const
{
    auto* copy = new CRegularPolygonParameters(m_pBasicGeomManager, kNoUnitsCode);
    copy->AssignFrom(*this);
    return copy;
}

void CRegularPolygonParameters::CopyFrom(const MUndoableObject& other)
{
    if (&other == this)
        return;
    COperationParameter::CopyFrom(other);
    const auto* params = dynamic_cast<const CRegularPolygonParameters*>(&other);
    TAV_ASSERT_TEXT(params, "regPolyParams");
    if (!params)
        return;
    m_xCenter = params->m_xCenter;
    m_yCenter = params->m_yCenter;
    m_zCenter = params->m_zCenter;
    m_xStart = params->m_xStart;
    m_yStart = params->m_yStart;
    m_zStart = params->m_zStart;
    m_numSides = params->m_numSides;
    m_whichAxis = params->m_whichAxis;
    m_isValid = params->m_isValid;
    m_isCovered = params->m_isCovered;
}

bool CRegularPolygonParameters::Validate() const
{
    IMessageManager* messages = GetDesktopMessageManager();
    bool result = m_isValid;
    if (!AreAllReal({&m_xCenter, &m_yCenter, &m_zCenter, &m_xStart, &m_yStart, &m_zStart})) {
        PostMessage(messages, 5);
        result = false;
    }
    if (MissingManager())
        return false;
    if (CentreToStartIsZero(*m_pBasicGeomManager, m_xCenter, m_yCenter, m_zCenter, m_xStart, m_yStart, m_zStart)) {
        PostMessage(messages, 27, {GetBlockName(), L"Zero", L"radius"});
        result = false;
    }
    if (m_numSides.GetValue() < 3) {
        PostMessage(messages, 83);
        result = false;
    }
    // The start point must lie in the plane of the centre normal to the axis.
    static const wchar_t* const planeNames[] = {L"YZ", L"XZ", L"XY"};
    if (m_whichAxis < 0 || m_whichAxis > 2) {
        TAV_ASSERT_TEXT(false, "0");
        PostRecordMessage(messages, 99, kPlaneCheckContext, {AString()});
        return false;
    }
    // The offset along the axis is handed to the zero test as an SI number, so
    // that the test converts it into model units exactly once.
    const Value* centre[] = {&m_xCenter, &m_yCenter, &m_zCenter};
    const Value* start[] = {&m_xStart, &m_yStart, &m_zStart};
    const double offset = start[m_whichAxis]->GetValue() - centre[m_whichAxis]->GetValue();
    if (!IsDimensionZero(Value(offset, kNoUnitsCode))) {
        PostRecordMessage(messages, 99, kPlaneCheckContext, {planeNames[m_whichAxis]});
        return false;
    }
    return result;
}

void CRegularPolygonParameters::ChangeUnits(int fromUnits, int toUnits, bool rescale, double factor)
{
    ScaleValueForUnitChange(fromUnits, toUnits, rescale, m_xCenter, factor);
    ScaleValueForUnitChange(fromUnits, toUnits, rescale, m_yCenter, factor);
    ScaleValueForUnitChange(fromUnits, toUnits, rescale, m_zCenter, factor);
    ScaleValueForUnitChange(fromUnits, toUnits, rescale, m_xStart, factor);
    ScaleValueForUnitChange(fromUnits, toUnits, rescale, m_yStart, factor);
    ScaleValueForUnitChange(fromUnits, toUnits, rescale, m_zStart, factor);
}

void CRegularPolygonParameters::GetValueList(std::vector<Value*>& values)
{
    values.push_back(&m_xCenter);
    values.push_back(&m_yCenter);
    values.push_back(&m_zCenter);
    values.push_back(&m_xStart);
    values.push_back(&m_yStart);
    values.push_back(&m_zStart);
    values.push_back(&m_numSides);
}

io::ReadError CRegularPolygonParameters::DoDataExchange(io::CBlock& block, bool reading)
{
    io::CReadError status = ExchangeBaseItems(block, reading);
    // Whether the figure is covered travels only with script arguments.
    if (IsInScripting())
        status += io::DoDataExchange(block, reading, L"IsCovered", m_isCovered);
    status += io::DoDataExchange(block, reading, L"XCenter", m_xCenter);
    status += io::DoDataExchange(block, reading, L"YCenter", m_yCenter);
    status += io::DoDataExchange(block, reading, L"ZCenter", m_zCenter);
    status += io::DoDataExchange(block, reading, L"XStart", m_xStart);
    status += io::DoDataExchange(block, reading, L"YStart", m_yStart);
    status += io::DoDataExchange(block, reading, L"ZStart", m_zStart);
    status += io::DoDataExchange(block, reading, L"NumSides", m_numSides);
    status += ExchangeAxisWord(*this, block, reading, L"WhichAxis", m_whichAxis, &m_isValid);
    RecordError(status);
    return status;
}

void CRegularPolygonParameters::GetValues(Value& xCenter, Value& yCenter, Value& zCenter, Value& xStart,
                                          Value& yStart, Value& zStart, Value& numSides, int& whichAxis) const
{
    xCenter = m_xCenter;
    yCenter = m_yCenter;
    zCenter = m_zCenter;
    xStart = m_xStart;
    yStart = m_yStart;
    zStart = m_zStart;
    numSides = m_numSides;
    whichAxis = m_whichAxis;
}

void CRegularPolygonParameters::SetValues(const Value& xCenter, const Value& yCenter, const Value& zCenter,
                                          const Value& xStart, const Value& yStart, const Value& zStart,
                                          const Value& numSides, int whichAxis)
{
    m_xCenter = xCenter;
    m_yCenter = yCenter;
    m_zCenter = zCenter;
    m_xStart = xStart;
    m_yStart = yStart;
    m_zStart = zStart;
    m_numSides = numSides;
    m_whichAxis = whichAxis;
}
