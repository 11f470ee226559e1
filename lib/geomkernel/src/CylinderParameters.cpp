#include "geomkernel/CylinderParameters.h"

#include "geomkernel/DesktopMessageManager.h"
#include "geomkernel/ParameterRecordSupport.h"

CCylinderParameters::CCylinderParameters(IBasicGeometryManager* manager, int units)
    : COperationParameter(manager),
      m_xCenter(units),
      m_yCenter(units),
      m_zCenter(units),
      m_radius(units),
      m_height(units),
      m_numSides(0.0, Units::kNoUnits)
{
    ReadUndoableFromStorage();
}

CCylinderParameters::CCylinderParameters(const CCylinderParameters& other) : COperationParameter(other)
{
    CopyFields(other);
    ReadUndoableFromStorage();
}

CCylinderParameters* CCylinderParameters::CreateCopy() const
{
    return AssignedCopy(new CCylinderParameters(m_pBasicGeomManager, Units::kNoUnits), *this);
}

void CCylinderParameters::CopyFrom(const MUndoableObject& other)
{
    if (&other == this)
        return;
    COperationParameter::CopyFrom(other);
    if (const auto* params = CopySource<CCylinderParameters>(other, "cylinderParams"))
        CopyFields(*params);
}

void CCylinderParameters::CopyFields(const CCylinderParameters& other)
{
    other.GetValues(m_xCenter, m_yCenter, m_zCenter, m_radius, m_height, m_whichAxis);
    m_isValid = other.m_isValid;
    m_numSides = other.m_numSides;
}

bool CCylinderParameters::Validate() const
{
    IMessageManager* messages = GetDesktopMessageManager();
    const bool real = CheckAllReal(*this, messages, {&m_xCenter, &m_yCenter, &m_zCenter, &m_radius, &m_height});
    if (MissingManager())
        return false;
    // A negative radius means nothing: it is refused as the sphere's is.
    const bool radius = CheckPositiveDimension(*this, messages, m_radius, L"radius");
    // 0 sides is a true cylinder; otherwise a faceted one needs at least 3.
    const bool sides = CheckFacetCount(*this, messages, m_numSides);
    return m_isValid && real && radius && sides;
}

void CCylinderParameters::ChangeUnits(int fromUnits, int toUnits, bool rescale, double factor)
{
    ScaleValuesForUnitChange(fromUnits, toUnits, rescale, {&m_xCenter, &m_yCenter, &m_zCenter, &m_radius, &m_height},
                             factor);
}

void CCylinderParameters::GetValueList(std::vector<Value*>& values)
{
    values.insert(values.end(), {&m_xCenter, &m_yCenter, &m_zCenter, &m_radius, &m_height, &m_numSides});
}

io::ReadError CCylinderParameters::DoDataExchange(io::CBlock& block, bool reading)
{
    io::CReadError status = ExchangeBaseItems(block, reading);
    status += ExchangeValues(block, reading,
                             {{L"XCenter", &m_xCenter}, {L"YCenter", &m_yCenter}, {L"ZCenter", &m_zCenter},
                              {L"Radius", &m_radius}, {L"Height", &m_height}});
    status += ExchangeAxisWord(*this, block, reading, L"WhichAxis", m_whichAxis, &m_isValid);
    // An absent or unreadable count keeps its value: older designs do not store it.
    io::DoDataExchange(block, reading, L"NumSides", m_numSides);
    RecordError(status);
    return status;
}

void CCylinderParameters::GetValues(Value& xCenter, Value& yCenter, Value& zCenter, Value& radius,
                                    Value& height, int& whichAxis) const
{
    xCenter = m_xCenter;
    yCenter = m_yCenter;
    zCenter = m_zCenter;
    radius = m_radius;
    height = m_height;
    whichAxis = m_whichAxis;
}

void CCylinderParameters::SetValues(const Value& xCenter, const Value& yCenter, const Value& zCenter,
                                    const Value& radius, const Value& height, int whichAxis)
{
    m_xCenter = xCenter;
    m_yCenter = yCenter;
    m_zCenter = zCenter;
    m_radius = radius;
    m_height = height;
    m_whichAxis = whichAxis;
}
