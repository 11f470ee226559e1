#include "geomkernel/TorusParameters.h"

#include <cmath>
#include <limits>

#include "geomkernel/DesktopMessageManager.h"
#include "geomkernel/IBasicGeometryManager.h"
#include "halvane/Diagnostics.h"

CTorusParameters::CTorusParameters(IBasicGeometryManager* manager, int units)
    : COperationParameter(manager),
      m_xCenter(units),
      m_yCenter(units),
      m_zCenter(units),
      m_majorRadius(units),
      m_minorRadius(units)
{
    ReadUndoableFromStorage();
}

CTorusParameters::CTorusParameters(const CTorusParameters& other)
    : COperationParameter(other),
      m_xCenter(other.m_xCenter),
      m_yCenter(other.m_yCenter),
      m_zCenter(other.m_zCenter),
      m_majorRadius(other.m_majorRadius),
      m_minorRadius(other.m_minorRadius),
      m_whichAxis(other.m_whichAxis),
      m_isValid(other.m_isValid)
{
    ReadUndoableFromStorage();
}

CTorusParameters* CTorusParameters::Clone() const
{
    return CreateCopy();
}

CTorusParameters* CTorusParameters::CreateCopy() const
{
    auto* copy = new CTorusParameters(m_pBasicGeomManager, kNoUnitsCode);
    copy->AssignFrom(*this);
    return copy;
}

void CTorusParameters::CopyFrom(const MUndoableObject& other)
{
    if (&other == this)
        return;
    COperationParameter::CopyFrom(other);
    const auto* params = dynamic_cast<const CTorusParameters*>(&other);
    TAV_ASSERT_TEXT(params, "torusParams");
    if (!params)
        return;
    m_xCenter = params->m_xCenter;
    m_yCenter = params->m_yCenter;
    m_zCenter = params->m_zCenter;
    m_majorRadius = params->m_majorRadius;
    m_minorRadius = params->m_minorRadius;
    m_whichAxis = params->m_whichAxis;
    m_isValid = params->m_isValid;
}

bool CTorusParameters::Validate() const
{
    IMessageManager* messages = GetDesktopMessageManager();
    bool result = m_isValid;
    if (!AreAllReal({&m_xCenter, &m_yCenter, &m_zCenter, &m_majorRadius, &m_minorRadius})) {
        PostMessage(messages, 5);
        result = false;
    }
    if (MissingManager())
        return false;
    if (IsDimensionZero(m_majorRadius) || static_cast<double>(m_majorRadius) < 0) {
        PostMessage(messages, 27, {GetBlockName(), m_majorRadius.GetValueText(), L"major radius"});
        result = false;
    }
    if (IsDimensionZero(m_minorRadius)) {
        PostMessage(messages, 27, {GetBlockName(), m_minorRadius.GetValueText(), L"minor radius"});
        result = false;
    }
    if (m_majorRadius.GetValue() - m_minorRadius.GetValue() < std::numeric_limits<double>::min()) {
        PostMessage(messages, 36, {GetBlockName(), L"major radius", L"minor radius"});
        return false;
    }
    return result;
}

void CTorusParameters::ChangeUnits(int fromUnits, int toUnits, bool rescale, double factor)
{
    ScaleValueForUnitChange(fromUnits, toUnits, rescale, m_xCenter, factor);
    ScaleValueForUnitChange(fromUnits, toUnits, rescale, m_yCenter, factor);
    ScaleValueForUnitChange(fromUnits, toUnits, rescale, m_zCenter, factor);
    ScaleValueForUnitChange(fromUnits, toUnits, rescale, m_majorRadius, factor);
    ScaleValueForUnitChange(fromUnits, toUnits, rescale, m_minorRadius, factor);
}

void CTorusParameters::GetValueList(std::vector<Value*>& values)
{
    values.push_back(&m_xCenter);
    values.push_back(&m_yCenter);
    values.push_back(&m_zCenter);
    values.push_back(&m_majorRadius);
    values.push_back(&m_minorRadius);
}

io::ReadError CTorusParameters::DoDataExchange(io::CBlock& block, bool reading)
{
    io::CReadError status = ExchangeBaseItems(block, reading);
    status += io::DoDataExchange(block, reading, L"XCenter", m_xCenter);
    status += io::DoDataExchange(block, reading, L"YCenter", m_yCenter);
    status += io::DoDataExchange(block, reading, L"ZCenter", m_zCenter);
    status += io::DoDataExchange(block, reading, L"MajorRadius", m_majorRadius);
    status += io::DoDataExchange(block, reading, L"MinorRadius", m_minorRadius);
    status += ExchangeAxisWord(*this, block, reading, L"WhichAxis", m_whichAxis, &m_isValid);
    RecordError(status);
    return status;
}

void CTorusParameters::GetValues(Value& xCenter, Value& yCenter, Value& zCenter, Value& majorRadius,
                                 Value& minorRadius, int& whichAxis) const
{
    xCenter = m_xCenter;
    yCenter = m_yCenter;
    zCenter = m_zCenter;
    majorRadius = m_majorRadius;
    minorRadius = m_minorRadius;
    whichAxis = m_whichAxis;
}

void CTorusParameters::SetValues(const Value& xCenter, const Value& yCenter, const Value& zCenter,
                                 const Value& majorRadius, const Value& minorRadius, int whichAxis)
{
    m_xCenter = xCenter;
    m_yCenter = yCenter;
    m_zCenter = zCenter;
    m_majorRadius = majorRadius;
    m_minorRadius = minorRadius;
    m_whichAxis = whichAxis;
}
