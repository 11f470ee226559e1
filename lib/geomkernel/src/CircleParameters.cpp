#include "geomkernel/CircleParameters.h"

#include <cmath>
#include <limits>

#include "geomkernel/DesktopMessageManager.h"
#include "geomkernel/IBasicGeometryManager.h"
#include "halvane/Diagnostics.h"

CCircleParameters::CCircleParameters(IBasicGeometryManager* manager, int units)
    : COperationParameter(manager),
      m_xCenter(units),
      m_yCenter(units),
      m_zCenter(units),
      m_radius(units),
      m_numSegments(0.0, kNoUnitsCode)
{
    ReadUndoableFromStorage();
}

CCircleParameters::CCircleParameters(const CCircleParameters& other)
    : COperationParameter(other),
      m_xCenter(other.m_xCenter),
      m_yCenter(other.m_yCenter),
      m_zCenter(other.m_zCenter),
      m_radius(other.m_radius),
      m_whichAxis(other.m_whichAxis),
      m_isValid(other.m_isValid),
      m_isCovered(other.m_isCovered),
      m_numSegments(other.m_numSegments)
{
    ReadUndoableFromStorage();
}

CCircleParameters* CCircleParameters::Clone() const
{
    return CreateCopy();
}

CCircleParameters* CCircleParameters::CreateCopy() const
{
    auto* copy = new CCircleParameters(m_pBasicGeomManager, kNoUnitsCode);
    copy->AssignFrom(*this);
    return copy;
}

void CCircleParameters::CopyFrom(const MUndoableObject& other)
{
    if (&other == this)
        return;
    COperationParameter::CopyFrom(other);
    const auto* params = dynamic_cast<const CCircleParameters*>(&other);
    TAV_ASSERT_TEXT(params, "circleParams");
    if (!params)
        return;
    m_xCenter = params->m_xCenter;
    m_yCenter = params->m_yCenter;
    m_zCenter = params->m_zCenter;
    m_radius = params->m_radius;
    m_whichAxis = params->m_whichAxis;
    m_isValid = params->m_isValid;
    m_isCovered = params->m_isCovered;
    m_numSegments = params->m_numSegments;
}

bool CCircleParameters::Validate() const
{
    IMessageManager* messages = GetDesktopMessageManager();
    bool result = m_isValid;
    if (!AreAllReal({&m_xCenter, &m_yCenter, &m_zCenter, &m_radius})) {
        PostMessage(messages, 5);
        result = false;
    }
    if (MissingManager())
        return false;
    if (IsDimensionZero(m_radius)) {
        PostMessage(messages, 27, {GetBlockName(), m_radius.GetValueText(), L"radius"});
        result = false;
    }
    const double segments = std::trunc(m_numSegments.GetValue());
    if (segments != 0 && segments < 3) {
        PostMessage(messages, 254, {GetBlockName(), m_numSegments.GetValueText(), L"2"});
        return false;
    }
    return result;
}

void CCircleParameters::ChangeUnits(int fromUnits, int toUnits, bool rescale, double factor)
{
    ScaleValueForUnitChange(fromUnits, toUnits, rescale, m_xCenter, factor);
    ScaleValueForUnitChange(fromUnits, toUnits, rescale, m_yCenter, factor);
    ScaleValueForUnitChange(fromUnits, toUnits, rescale, m_zCenter, factor);
    ScaleValueForUnitChange(fromUnits, toUnits, rescale, m_radius, factor);
}

void CCircleParameters::GetValueList(std::vector<Value*>& values)
{
    values.push_back(&m_xCenter);
    values.push_back(&m_yCenter);
    values.push_back(&m_zCenter);
    values.push_back(&m_radius);
    values.push_back(&m_numSegments);
}

io::ReadError CCircleParameters::DoDataExchange(io::CBlock& block, bool reading)
{
    io::CReadError status = ExchangeBaseItems(block, reading);
    // Whether the figure is covered travels only with script arguments.
    if (IsInScripting())
        status += io::DoDataExchange(block, reading, L"IsCovered", m_isCovered);
    status += io::DoDataExchange(block, reading, L"XCenter", m_xCenter);
    status += io::DoDataExchange(block, reading, L"YCenter", m_yCenter);
    status += io::DoDataExchange(block, reading, L"ZCenter", m_zCenter);
    status += io::DoDataExchange(block, reading, L"Radius", m_radius);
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
