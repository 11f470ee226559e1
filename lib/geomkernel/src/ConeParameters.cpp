#include "geomkernel/ConeParameters.h"

#include <cmath>
#include <limits>

#include "geomkernel/DesktopMessageManager.h"
#include "geomkernel/IBasicGeometryManager.h"
#include "halvane/Diagnostics.h"

CConeParameters::CConeParameters(IBasicGeometryManager* manager, int units)
    : COperationParameter(manager),
      m_xCenter(units),
      m_yCenter(units),
      m_zCenter(units),
      m_height(units),
      m_bottomRadius(units),
      m_topRadius(units)
{
    ReadUndoableFromStorage();
}

CConeParameters::CConeParameters(const CConeParameters& other)
    : COperationParameter(other),
      m_xCenter(other.m_xCenter),
      m_yCenter(other.m_yCenter),
      m_zCenter(other.m_zCenter),
      m_whichAxis(other.m_whichAxis),
      m_height(other.m_height),
      m_bottomRadius(other.m_bottomRadius),
      m_topRadius(other.m_topRadius),
      m_isValid(other.m_isValid)
{
    ReadUndoableFromStorage();
}

CConeParameters* CConeParameters::Clone() const
{
    return CreateCopy();
}

CConeParameters* CConeParameters::CreateCopy() const
{
    auto* copy = new CConeParameters(m_pBasicGeomManager, kNoUnitsCode);
    copy->AssignFrom(*this);
    return copy;
}

void CConeParameters::CopyFrom(const MUndoableObject& other)
{
    if (&other == this)
        return;
    COperationParameter::CopyFrom(other);
    const auto* params = dynamic_cast<const CConeParameters*>(&other);
    TAV_ASSERT_TEXT(params, "coneParams");
    if (!params)
        return;
    m_xCenter = params->m_xCenter;
    m_yCenter = params->m_yCenter;
    m_zCenter = params->m_zCenter;
    m_whichAxis = params->m_whichAxis;
    m_height = params->m_height;
    m_bottomRadius = params->m_bottomRadius;
    m_topRadius = params->m_topRadius;
    m_isValid = params->m_isValid;
}

bool CConeParameters::Validate() const
{
    IMessageManager* messages = GetDesktopMessageManager();
    bool result = m_isValid;
    if (!AreAllReal({&m_xCenter, &m_yCenter, &m_zCenter, &m_height, &m_bottomRadius, &m_topRadius})) {
        PostMessage(messages, 5);
        result = false;
    }
    if (MissingManager())
        return false;
    if (IsDimensionZero(m_bottomRadius) && IsDimensionZero(m_topRadius)) {
        const AString text = static_cast<double>(m_topRadius) <= 0 ? m_topRadius.GetValueText()
                                                                    : m_bottomRadius.GetValueText();
        PostMessage(messages, 27, {GetBlockName(), text, L"upper radius + lower radius"});
        result = false;
    }
    if (IsDimensionZero(m_height)) {
        PostMessage(messages, 27, {GetBlockName(), m_height.GetValueText(), L"height"});
        return false;
    }
    return result;
}

void CConeParameters::ChangeUnits(int fromUnits, int toUnits, bool rescale, double factor)
{
    ScaleValueForUnitChange(fromUnits, toUnits, rescale, m_xCenter, factor);
    ScaleValueForUnitChange(fromUnits, toUnits, rescale, m_yCenter, factor);
    ScaleValueForUnitChange(fromUnits, toUnits, rescale, m_zCenter, factor);
    ScaleValueForUnitChange(fromUnits, toUnits, rescale, m_height, factor);
    ScaleValueForUnitChange(fromUnits, toUnits, rescale, m_bottomRadius, factor);
    ScaleValueForUnitChange(fromUnits, toUnits, rescale, m_topRadius, factor);
}

void CConeParameters::GetValueList(std::vector<Value*>& values)
{
    values.push_back(&m_xCenter);
    values.push_back(&m_yCenter);
    values.push_back(&m_zCenter);
    values.push_back(&m_height);
    values.push_back(&m_bottomRadius);
    values.push_back(&m_topRadius);
}

io::ReadError CConeParameters::DoDataExchange(io::CBlock& block, bool reading)
{
    io::CReadError status = ExchangeBaseItems(block, reading);
    status += io::DoDataExchange(block, reading, L"XCenter", m_xCenter);
    status += io::DoDataExchange(block, reading, L"YCenter", m_yCenter);
    status += io::DoDataExchange(block, reading, L"ZCenter", m_zCenter);
    status += ExchangeAxisWord(*this, block, reading, L"WhichAxis", m_whichAxis, &m_isValid);
    status += io::DoDataExchange(block, reading, L"Height", m_height);
    status += io::DoDataExchange(block, reading, L"BottomRadius", m_bottomRadius);
    status += io::DoDataExchange(block, reading, L"TopRadius", m_topRadius);
    RecordError(status);
    return status;
}

void CConeParameters::GetValues(Value& xCenter, Value& yCenter, Value& zCenter, int& whichAxis, Value& height,
                                Value& bottomRadius, Value& topRadius) const
{
    xCenter = m_xCenter;
    yCenter = m_yCenter;
    zCenter = m_zCenter;
    whichAxis = m_whichAxis;
    height = m_height;
    bottomRadius = m_bottomRadius;
    topRadius = m_topRadius;
}

void CConeParameters::SetValues(const Value& xCenter, const Value& yCenter, const Value& zCenter,
                                int whichAxis, const Value& height, const Value& bottomRadius,
                                const Value& topRadius)
{
    m_xCenter = xCenter;
    m_yCenter = yCenter;
    m_zCenter = zCenter;
    m_whichAxis = whichAxis;
    m_height = height;
    m_bottomRadius = bottomRadius;
    m_topRadius = topRadius;
}
