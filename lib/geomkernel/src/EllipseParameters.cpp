#include "geomkernel/EllipseParameters.h"

#include "geomkernel/DesktopMessageManager.h"
#include "geomkernel/ParameterRecordSupport.h"

CEllipseParameters::CEllipseParameters(IBasicGeometryManager* manager, int units)
    : COperationParameter(manager),
      m_xCenter(units),
      m_yCenter(units),
      m_zCenter(units),
      m_majRadius(units),
      m_ratio(Units::kNoUnits),
      m_numSegments(0.0, Units::kNoUnits)
{
    ReadUndoableFromStorage();
}

CEllipseParameters::CEllipseParameters(const CEllipseParameters& other) : COperationParameter(other)
{
    CopyFields(other);
    ReadUndoableFromStorage();
}

CEllipseParameters* CEllipseParameters::CreateCopy() const
{
    return AssignedCopy(new CEllipseParameters(m_pBasicGeomManager, Units::kNoUnits), *this);
}

void CEllipseParameters::CopyFrom(const MUndoableObject& other)
{
    if (&other == this)
        return;
    COperationParameter::CopyFrom(other);
    if (const auto* params = CopySource<CEllipseParameters>(other, "ellipseParams"))
        CopyFields(*params);
}

void CEllipseParameters::CopyFields(const CEllipseParameters& other)
{
    other.GetValues(m_xCenter, m_yCenter, m_zCenter, m_majRadius, m_ratio, m_whichAxis);
    m_isValid = other.m_isValid;
    m_isCovered = other.m_isCovered;
    m_numSegments = other.m_numSegments;
}

bool CEllipseParameters::Validate() const
{
    IMessageManager* messages = GetDesktopMessageManager();
    // The ratio is not a length and escapes the type check.
    const bool real = CheckAllReal(*this, messages, {&m_xCenter, &m_yCenter, &m_zCenter, &m_majRadius});
    if (MissingManager())
        return false;
    // Negative radii and ratios mean nothing: refused as the sphere's radius is.
    const bool majRadius = CheckPositiveDimension(*this, messages, m_majRadius, L"major radius");
    const bool ratio = CheckPositiveDimension(*this, messages, m_ratio, L"ratio");
    const bool segments = CheckFacetCount(*this, messages, m_numSegments);
    return m_isValid && real && majRadius && ratio && segments;
}

void CEllipseParameters::ChangeUnits(int fromUnits, int toUnits, bool rescale, double factor)
{
    ScaleValuesForUnitChange(fromUnits, toUnits, rescale, {&m_xCenter, &m_yCenter, &m_zCenter, &m_majRadius},
                             factor);
}

void CEllipseParameters::GetValueList(std::vector<Value*>& values)
{
    values.insert(values.end(), {&m_xCenter, &m_yCenter, &m_zCenter, &m_majRadius, &m_ratio, &m_numSegments});
}

io::ReadError CEllipseParameters::DoDataExchange(io::CBlock& block, bool reading)
{
    ClearReadStatus();
    io::CReadError status = ExchangeBaseItems(block, reading);
    status += ExchangeCoveredFlag(*this, block, reading, m_isCovered);
    status += ExchangeValues(block, reading,
                             {{L"XCenter", &m_xCenter}, {L"YCenter", &m_yCenter}, {L"ZCenter", &m_zCenter},
                              {L"MajRadius", &m_majRadius}, {L"Ratio", &m_ratio}});
    status += ExchangeAxisWord(*this, block, reading, L"WhichAxis", m_whichAxis, &m_isValid);
    // An absent or unreadable count keeps its value: older designs do not store it.
    io::DoDataExchange(block, reading, L"NumSegments", m_numSegments);
    RecordError(status);
    return status;
}

void CEllipseParameters::GetValues(Value& xCenter, Value& yCenter, Value& zCenter, Value& majRadius,
                                   Value& ratio, int& whichAxis) const
{
    xCenter = m_xCenter;
    yCenter = m_yCenter;
    zCenter = m_zCenter;
    majRadius = m_majRadius;
    ratio = m_ratio;
    whichAxis = m_whichAxis;
}

void CEllipseParameters::SetValues(const Value& xCenter, const Value& yCenter, const Value& zCenter,
                                   const Value& majRadius, const Value& ratio, int whichAxis)
{
    m_xCenter = xCenter;
    m_yCenter = yCenter;
    m_zCenter = zCenter;
    m_majRadius = majRadius;
    m_ratio = ratio;
    m_whichAxis = whichAxis;
}
