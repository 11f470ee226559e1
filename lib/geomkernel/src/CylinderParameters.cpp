#include "geomkernel/CylinderParameters.h"

#include <cmath>
#include <limits>

#include "geomkernel/DesktopMessageManager.h"
#include "geomkernel/IBasicGeometryManager.h"
#include "halvane/Diagnostics.h"

CCylinderParameters::CCylinderParameters(IBasicGeometryManager* manager, int units)
    : COperationParameter(manager),
      m_xCenter(units),
      m_yCenter(units),
      m_zCenter(units),
      m_radius(units),
      m_height(units),
      m_numSides(0.0, kNoUnitsCode)
{
    ReadUndoableFromStorage();
}

CCylinderParameters::CCylinderParameters(const CCylinderParameters& other)
    : COperationParameter(other),
      m_xCenter(other.m_xCenter),
      m_yCenter(other.m_yCenter),
      m_zCenter(other.m_zCenter),
      m_radius(other.m_radius),
      m_height(other.m_height),
      m_whichAxis(other.m_whichAxis),
      m_isValid(other.m_isValid),
      m_numSides(other.m_numSides)
{
    ReadUndoableFromStorage();
}

CCylinderParameters* CCylinderParameters::Clone() const
{
    return CreateCopy();
}

CCylinderParameters* CCylinderParameters::CreateCopy() const
{
    auto* copy = new CCylinderParameters(m_pBasicGeomManager, kNoUnitsCode);
    copy->AssignFrom(*this);
    return copy;
}

void CCylinderParameters::CopyFrom(const MUndoableObject& other)
{
    if (&other == this)
        return;
    COperationParameter::CopyFrom(other);
    const auto* params = dynamic_cast<const CCylinderParameters*>(&other);
    TAV_ASSERT_TEXT(params, "cylinderParams");
    if (!params)
        return;
    m_xCenter = params->m_xCenter;
    m_yCenter = params->m_yCenter;
    m_zCenter = params->m_zCenter;
    m_radius = params->m_radius;
    m_height = params->m_height;
    m_whichAxis = params->m_whichAxis;
    m_isValid = params->m_isValid;
    m_numSides = params->m_numSides;
}

bool CCylinderParameters::Validate() const
{
    IMessageManager* messages = GetDesktopMessageManager();
    bool result = m_isValid;
    if (!AreAllReal({&m_xCenter, &m_yCenter, &m_zCenter, &m_radius, &m_height})) {
        PostMessage(messages, 5);
        result = false;
    }
    if (MissingManager())
        return false;
    if (IsDimensionZero(m_radius)) {
        PostMessage(messages, 27, {GetBlockName(), m_radius.GetValueText(), L"radius"});
        result = false;
    }
    // 0 sides is a true cylinder; otherwise a faceted one needs at least 3.
    const double sides = std::trunc(m_numSides.GetValue());
    if (sides != 0 && sides < 3) {
        PostMessage(messages, 254, {GetBlockName(), m_numSides.GetValueText(), L"2"});
        return false;
    }
    return result;
}

void CCylinderParameters::ChangeUnits(int fromUnits, int toUnits, bool rescale, double factor)
{
    ScaleValueForUnitChange(fromUnits, toUnits, rescale, m_xCenter, factor);
    ScaleValueForUnitChange(fromUnits, toUnits, rescale, m_yCenter, factor);
    ScaleValueForUnitChange(fromUnits, toUnits, rescale, m_zCenter, factor);
    ScaleValueForUnitChange(fromUnits, toUnits, rescale, m_radius, factor);
    ScaleValueForUnitChange(fromUnits, toUnits, rescale, m_height, factor);
}

void CCylinderParameters::GetValueList(std::vector<Value*>& values)
{
    values.push_back(&m_xCenter);
    values.push_back(&m_yCenter);
    values.push_back(&m_zCenter);
    values.push_back(&m_radius);
    values.push_back(&m_height);
    values.push_back(&m_numSides);
}

io::ReadError CCylinderParameters::DoDataExchange(io::CBlock& block, bool reading)
{
    io::CReadError status = ExchangeBaseItems(block, reading);
    status += io::DoDataExchange(block, reading, L"XCenter", m_xCenter);
    status += io::DoDataExchange(block, reading, L"YCenter", m_yCenter);
    status += io::DoDataExchange(block, reading, L"ZCenter", m_zCenter);
    status += io::DoDataExchange(block, reading, L"Radius", m_radius);
    status += io::DoDataExchange(block, reading, L"Height", m_height);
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
