#include "geomkernel/ConeParameters.h"

#include <utility>

#include "geomkernel/DesktopMessageManager.h"
#include "geomkernel/GeometryMessageIds.h"
#include "geomkernel/ParameterRecordSupport.h"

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

CConeParameters::CConeParameters(const CConeParameters& other) : COperationParameter(other)
{
    CopyFields(other);
    ReadUndoableFromStorage();
}

CConeParameters* CConeParameters::CreateCopy() const
{
    return AssignedCopy(new CConeParameters(m_pBasicGeomManager, Units::kNoUnits), *this);
}

void CConeParameters::CopyFrom(const MUndoableObject& other)
{
    if (&other == this)
        return;
    COperationParameter::CopyFrom(other);
    if (const auto* params = CopySource<CConeParameters>(other, "coneParams"))
        CopyFields(*params);
}

void CConeParameters::CopyFields(const CConeParameters& other)
{
    other.GetValues(m_xCenter, m_yCenter, m_zCenter, m_whichAxis, m_height, m_bottomRadius, m_topRadius);
    m_isValid = other.m_isValid;
}

bool CConeParameters::Validate() const
{
    IMessageManager* messages = GetDesktopMessageManager();
    const bool real = CheckAllReal(*this, messages,
                                   {&m_xCenter, &m_yCenter, &m_zCenter, &m_height, &m_bottomRadius, &m_topRadius});
    if (MissingManager())
        return false;
    bool radii = true;
    if (IsDimensionZero(m_bottomRadius) && IsDimensionZero(m_topRadius)) {
        const AString text = static_cast<double>(m_topRadius) <= 0 ? m_topRadius.GetValueText()
                                                                    : m_bottomRadius.GetValueText();
        PostMessage(messages, kMsgValueIsZero, {GetBlockName(), text, L"upper radius + lower radius"});
        radii = false;
    } else {
        // Either radius may be zero (a point), neither negative.
        const std::pair<const Value*, const wchar_t*> named[] = {{&m_bottomRadius, L"lower radius"},
                                                                  {&m_topRadius, L"upper radius"}};
        for (const auto& [radius, what] : named)
            if (static_cast<double>(*radius) < 0) {
                PostMessage(messages, kMsgValueIsZero, {GetBlockName(), radius->GetValueText(), what});
                radii = false;
            }
    }
    const bool height = CheckDimension(*this, messages, m_height, L"height");
    return m_isValid && real && radii && height;
}

void CConeParameters::ChangeUnits(int fromUnits, int toUnits, bool rescale, double factor)
{
    ScaleValuesForUnitChange(fromUnits, toUnits, rescale,
                             {&m_xCenter, &m_yCenter, &m_zCenter, &m_height, &m_bottomRadius, &m_topRadius}, factor);
}

void CConeParameters::GetValueList(std::vector<Value*>& values)
{
    values.insert(values.end(), {&m_xCenter, &m_yCenter, &m_zCenter, &m_height, &m_bottomRadius, &m_topRadius});
}

io::ReadError CConeParameters::DoDataExchange(io::CBlock& block, bool reading)
{
    io::CReadError status = ExchangeBaseItems(block, reading);
    status +=
        ExchangeValues(block, reading, {{L"XCenter", &m_xCenter}, {L"YCenter", &m_yCenter}, {L"ZCenter", &m_zCenter}});
    status += ExchangeAxisWord(*this, block, reading, L"WhichAxis", m_whichAxis, &m_isValid);
    status += ExchangeValues(block, reading,
                             {{L"Height", &m_height}, {L"BottomRadius", &m_bottomRadius},
                              {L"TopRadius", &m_topRadius}});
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
