#include "geomkernel/SphereParameters.h"

#include <cmath>
#include <limits>

#include "geomkernel/DesktopMessageManager.h"
#include "geomkernel/IBasicGeometryManager.h"
#include "halvane/Diagnostics.h"

CSphereParameters::CSphereParameters(IBasicGeometryManager* manager, int units)
    : COperationParameter(manager),
      m_xCenter(units),
      m_yCenter(units),
      m_zCenter(units),
      m_radius(units)
{
    ReadUndoableFromStorage();
}

CSphereParameters::CSphereParameters(const CSphereParameters& other)
    : COperationParameter(other),
      m_xCenter(other.m_xCenter),
      m_yCenter(other.m_yCenter),
      m_zCenter(other.m_zCenter),
      m_radius(other.m_radius)
{
    ReadUndoableFromStorage();
}

CSphereParameters* CSphereParameters::Clone() const
{
    return CreateCopy();
}

CSphereParameters* CSphereParameters::CreateCopy() const
{
    auto* copy = new CSphereParameters(m_pBasicGeomManager, kNoUnitsCode);
    copy->AssignFrom(*this);
    return copy;
}

void CSphereParameters::CopyFrom(const MUndoableObject& other)
{
    if (&other == this)
        return;
    COperationParameter::CopyFrom(other);
    const auto* params = dynamic_cast<const CSphereParameters*>(&other);
    TAV_ASSERT_TEXT(params, "sphereParams");
    if (!params)
        return;
    m_xCenter = params->m_xCenter;
    m_yCenter = params->m_yCenter;
    m_zCenter = params->m_zCenter;
    m_radius = params->m_radius;
}

bool CSphereParameters::Validate() const
{
    IMessageManager* messages = GetDesktopMessageManager();
    bool result = true;
    if (!AreAllReal({&m_xCenter, &m_yCenter, &m_zCenter, &m_radius})) {
        PostMessage(messages, 5);
        result = false;
    }
    if (MissingManager())
        return false;
    if (IsDimensionZero(m_radius) || static_cast<double>(m_radius) < 0) {
        PostMessage(messages, 27, {GetBlockName(), m_radius.GetValueText(), L"radius"});
        return false;
    }
    return result;
}

void CSphereParameters::ChangeUnits(int fromUnits, int toUnits, bool rescale, double factor)
{
    ScaleValueForUnitChange(fromUnits, toUnits, rescale, m_xCenter, factor);
    ScaleValueForUnitChange(fromUnits, toUnits, rescale, m_yCenter, factor);
    ScaleValueForUnitChange(fromUnits, toUnits, rescale, m_zCenter, factor);
    ScaleValueForUnitChange(fromUnits, toUnits, rescale, m_radius, factor);
}

void CSphereParameters::GetValueList(std::vector<Value*>& values)
{
    values.push_back(&m_xCenter);
    values.push_back(&m_yCenter);
    values.push_back(&m_zCenter);
    values.push_back(&m_radius);
}

io::ReadError CSphereParameters::DoDataExchange(io::CBlock& block, bool reading)
{
    io::CReadError status = ExchangeBaseItems(block, reading);
    status += io::DoDataExchange(block, reading, L"XCenter", m_xCenter);
    status += io::DoDataExchange(block, reading, L"YCenter", m_yCenter);
    status += io::DoDataExchange(block, reading, L"ZCenter", m_zCenter);
    status += io::DoDataExchange(block, reading, L"Radius", m_radius);
    RecordError(status);
    return status;
}

void CSphereParameters::GetValues(Value& xCenter, Value& yCenter, Value& zCenter, Value& radius) const
{
    xCenter = m_xCenter;
    yCenter = m_yCenter;
    zCenter = m_zCenter;
    radius = m_radius;
}

void CSphereParameters::SetValues(const Value& xCenter, const Value& yCenter, const Value& zCenter,
                                  const Value& radius)
{
    m_xCenter = xCenter;
    m_yCenter = yCenter;
    m_zCenter = zCenter;
    m_radius = radius;
}
