#include "geomkernel/EllipseParameters.h"

#include <cmath>
#include <limits>

#include "geomkernel/DesktopMessageManager.h"
#include "geomkernel/IBasicGeometryManager.h"
#include "halvane/Diagnostics.h"

CEllipseParameters::CEllipseParameters(IBasicGeometryManager* manager, int units)
    : COperationParameter(manager),
      m_xCenter(units),
      m_yCenter(units),
      m_zCenter(units),
      m_majRadius(units),
      m_ratio(kNoUnitsCode),
      m_numSegments(0.0, kNoUnitsCode)
{
    ReadUndoableFromStorage();
}

CEllipseParameters::CEllipseParameters(const CEllipseParameters& other)
    : COperationParameter(other),
      m_xCenter(other.m_xCenter),
      m_yCenter(other.m_yCenter),
      m_zCenter(other.m_zCenter),
      m_majRadius(other.m_majRadius),
      m_ratio(other.m_ratio),
      m_whichAxis(other.m_whichAxis),
      m_isValid(other.m_isValid),
      m_isCovered(other.m_isCovered),
      m_numSegments(other.m_numSegments)
{
    ReadUndoableFromStorage();
}

CEllipseParameters* CEllipseParameters::Clone() const
{
    return CreateCopy();
}

CEllipseParameters* CEllipseParameters::CreateCopy() const
{
    auto* copy = new CEllipseParameters(m_pBasicGeomManager, kNoUnitsCode);
    copy->AssignFrom(*this);
    return copy;
}

void CEllipseParameters::CopyFrom(const MUndoableObject& other)
{
    if (&other == this)
        return;
    COperationParameter::CopyFrom(other);
    const auto* params = dynamic_cast<const CEllipseParameters*>(&other);
    TAV_ASSERT_TEXT(params, "ellipseParams");
    if (!params)
        return;
    m_xCenter = params->m_xCenter;
    m_yCenter = params->m_yCenter;
    m_zCenter = params->m_zCenter;
    m_majRadius = params->m_majRadius;
    m_ratio = params->m_ratio;
    m_whichAxis = params->m_whichAxis;
    m_isValid = params->m_isValid;
    m_isCovered = params->m_isCovered;
    m_numSegments = params->m_numSegments;
}

bool CEllipseParameters::Validate() const
{
    IMessageManager* messages = GetDesktopMessageManager();
    bool result = m_isValid;
    if (!AreAllReal({&m_xCenter, &m_yCenter, &m_zCenter, &m_majRadius})) {
        PostMessage(messages, 5);
        result = false;
    }
    if (MissingManager())
        return false;
    if (IsDimensionZero(m_majRadius)) {
        PostMessage(messages, 27, {GetBlockName(), m_majRadius.GetValueText(), L"major radius"});
        result = false;
    }
    if (IsDimensionZero(m_ratio)) {
        PostMessage(messages, 27, {GetBlockName(), m_ratio.GetValueText(), L"ratio"});
        result = false;
    }
    const double segments = std::trunc(m_numSegments.GetValue());
    if (segments != 0 && segments < 3) {
        PostMessage(messages, 254, {GetBlockName(), m_numSegments.GetValueText(), L"2"});
        return false;
    }
    return result;
}

void CEllipseParameters::ChangeUnits(int fromUnits, int toUnits, bool rescale, double factor)
{
    ScaleValueForUnitChange(fromUnits, toUnits, rescale, m_xCenter, factor);
    ScaleValueForUnitChange(fromUnits, toUnits, rescale, m_yCenter, factor);
    ScaleValueForUnitChange(fromUnits, toUnits, rescale, m_zCenter, factor);
    ScaleValueForUnitChange(fromUnits, toUnits, rescale, m_majRadius, factor);
}

void CEllipseParameters::GetValueList(std::vector<Value*>& values)
{
    values.push_back(&m_xCenter);
    values.push_back(&m_yCenter);
    values.push_back(&m_zCenter);
    values.push_back(&m_majRadius);
    values.push_back(&m_ratio);
    values.push_back(&m_numSegments);
}

io::ReadError CEllipseParameters::DoDataExchange(io::CBlock& block, bool reading)
{
    ClearReadStatus();
    io::CReadError status = ExchangeBaseItems(block, reading);
    // Whether the figure is covered travels only with script arguments.
    if (IsInScripting())
        status += io::DoDataExchange(block, reading, L"IsCovered", m_isCovered);
    status += io::DoDataExchange(block, reading, L"XCenter", m_xCenter);
    status += io::DoDataExchange(block, reading, L"YCenter", m_yCenter);
    status += io::DoDataExchange(block, reading, L"ZCenter", m_zCenter);
    status += io::DoDataExchange(block, reading, L"MajRadius", m_majRadius);
    status += io::DoDataExchange(block, reading, L"Ratio", m_ratio);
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
