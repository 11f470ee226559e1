#include "geomkernel/CircleParameters.h"

#include "geomkernel/DesktopMessageManager.h"
#include "geomkernel/ParameterRecordSupport.h"

CCircleParameters::CCircleParameters(IBasicGeometryManager* manager, int units)
    : COperationParameter(manager),
      m_xCenter(units),
      m_yCenter(units),
      m_zCenter(units),
      m_radius(units),
      m_numSegments(0.0, Units::kNoUnits)
{
    ReadUndoableFromStorage();
}

CCircleParameters::CCircleParameters(const CCircleParameters& other) : COperationParameter(other)
{
    CopyFields(other);
    ReadUndoableFromStorage();
}

CCircleParameters* CCircleParameters::CreateCopy() const
{
    return AssignedCopy(new CCircleParameters(m_pBasicGeomManager, Units::kNoUnits), *this);
}

void CCircleParameters::CopyFrom(const MUndoableObject& other)
{
    if (&other == this)
        return;
    COperationParameter::CopyFrom(other);
    if (const auto* params = CopySource<CCircleParameters>(other, "circleParams"))
        CopyFields(*params);
}

void CCircleParameters::CopyFields(const CCircleParameters& other)
{
    other.GetValues(m_xCenter, m_yCenter, m_zCenter, m_radius, m_whichAxis);
    m_isValid = other.m_isValid;
    m_isCovered = other.m_isCovered;
    m_numSegments = other.m_numSegments;
}

bool CCircleParameters::Validate() const
{
    IMessageManager* messages = GetDesktopMessageManager();
    const bool real = CheckAllReal(*this, messages, {&m_xCenter, &m_yCenter, &m_zCenter, &m_radius});
    if (MissingManager())
        return false;
    // A negative radius means nothing: it is refused as the sphere's is.
    const bool radius = CheckPositiveDimension(*this, messages, m_radius, L"radius");
    const bool segments = CheckFacetCount(*this, messages, m_numSegments);
    return m_isValid && real && radius && segments;
}

void CCircleParameters::ChangeUnits(int fromUnits, int toUnits, bool rescale, double factor)
{
    ScaleValuesForUnitChange(fromUnits, toUnits, rescale, {&m_xCenter, &m_yCenter, &m_zCenter, &m_radius}, factor);
}

void CCircleParameters::GetValueList(std::vector<Value*>& values)
{
    values.insert(values.end(), {&m_xCenter, &m_yCenter, &m_zCenter, &m_radius, &m_numSegments});
}

io::ReadError CCircleParameters::DoDataExchange(io::CBlock& block, bool reading)
{
    io::CReadError status = ExchangeBaseItems(block, reading);
    status += ExchangeCoveredFlag(*this, block, reading, m_isCovered);
    status += ExchangeValues(block, reading,
                             {{L"XCenter", &m_xCenter}, {L"YCenter", &m_yCenter}, {L"ZCenter", &m_zCenter},
                              {L"Radius", &m_radius}});
    status += ExchangeAxisWord(*this, block, reading, L"WhichAxis", m_whichAxis, &m_isValid);
    // An absent or unreadable count keeps its value: older designs do not store it.
    io::DoDataExchange(block, reading, L"NumSegments", m_numSegments);
    RecordError(status);
    return status;
}

void CCircleParameters::GetValues(Value& xCenter, Value& yCenter, Value& zCenter, Value& radius,
                                  int& whichAxis) const
{
    xCenter = m_xCenter;
    yCenter = m_yCenter;
    zCenter = m_zCenter;
    radius = m_radius;
    whichAxis = m_whichAxis;
}

void CCircleParameters::SetValues(const Value& xCenter, const Value& yCenter, const Value& zCenter,
                                  const Value& radius, int whichAxis)
{
    m_xCenter = xCenter;
    m_yCenter = yCenter;
    m_zCenter = zCenter;
    m_radius = radius;
    m_whichAxis = whichAxis;
}
