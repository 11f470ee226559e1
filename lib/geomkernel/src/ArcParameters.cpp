#include "geomkernel/ArcParameters.h"

#include "geomkernel/DesktopMessageManager.h"
#include "halvane/Diagnostics.h"

CArcParameters::CArcParameters(IBasicGeometryManager* manager, int units)
    : COperationParameter(manager),
      m_xCenter(units),
      m_yCenter(units),
      m_zCenter(units),
      m_xDir(kNoUnitsCode),
      m_yDir(kNoUnitsCode),
      m_zDir(kNoUnitsCode),
      m_radius(kNoUnitsCode),
      m_degree(units)
{
    ReadUndoableFromStorage();
}

CArcParameters::CArcParameters(const CArcParameters& other)
    : COperationParameter(other),
      m_xCenter(other.m_xCenter),
      m_yCenter(other.m_yCenter),
      m_zCenter(other.m_zCenter),
      m_xDir(other.m_xDir),
      m_yDir(other.m_yDir),
      m_zDir(other.m_zDir),
      m_radius(other.m_radius),
      m_degree(other.m_degree),
      m_whichAxis(other.m_whichAxis)
{
    ReadUndoableFromStorage();
}

CArcParameters* CArcParameters::Clone() const
{
    return CreateCopy();
}

CArcParameters* CArcParameters::CreateCopy() const
{
    auto* copy = new CArcParameters(m_pBasicGeomManager, kNoUnitsCode);
    copy->AssignFrom(*this);
    return copy;
}

void CArcParameters::CopyFrom(const MUndoableObject& other)
{
    if (&other == this)
        return;
    COperationParameter::CopyFrom(other);
    const auto* params = dynamic_cast<const CArcParameters*>(&other);
    TAV_ASSERT_TEXT(params, "arcParams");
    if (!params)
        return;
    m_xCenter = params->m_xCenter;
    m_yCenter = params->m_yCenter;
    m_zCenter = params->m_zCenter;
    m_xDir = params->m_xDir;
    m_yDir = params->m_yDir;
    m_zDir = params->m_zDir;
    m_radius = params->m_radius;
    m_degree = params->m_degree;
    m_whichAxis = params->m_whichAxis;
}

bool CArcParameters::Validate() const
{
    IMessageManager* messages = GetDesktopMessageManager();
    bool result = true;
    if (!AreAllReal({&m_xCenter, &m_yCenter, &m_zCenter, &m_xDir, &m_yDir, &m_zDir, &m_radius, &m_degree})) {
        PostMessage(messages, 5);
        result = false;
    }
    if (MissingManager())
        return false;
    if (IsDimensionZero(m_degree)) {
        PostMessage(messages, 27, {GetBlockName(), m_degree.GetValueText(), L"angle"});
        return false;
    }
    return result;
}

void CArcParameters::ChangeUnits(int fromUnits, int toUnits, bool rescale, double factor)
{
    for (Value* v : {&m_xCenter, &m_yCenter, &m_zCenter, &m_xDir, &m_yDir, &m_zDir, &m_radius})
        ScaleValueForUnitChange(fromUnits, toUnits, rescale, *v, factor);
}

void CArcParameters::GetValueList(std::vector<Value*>& values)
{
    values.insert(values.end(), {&m_xCenter, &m_yCenter, &m_zCenter, &m_xDir, &m_yDir, &m_zDir, &m_radius, &m_degree});
}

io::ReadError CArcParameters::DoDataExchange(io::CBlock& block, bool reading)
{
    io::CReadError status = ExchangeBaseItems(block, reading);
    status += io::DoDataExchange(block, reading, L"XCenter", m_xCenter);
    status += io::DoDataExchange(block, reading, L"YCenter", m_yCenter);
    status += io::DoDataExchange(block, reading, L"ZCenter", m_zCenter);
    status += io::DoDataExchange(block, reading, L"XDir", m_xDir);
    status += io::DoDataExchange(block, reading, L"YDir", m_yDir);
    status += io::DoDataExchange(block, reading, L"ZDir", m_zDir);
    status += io::DoDataExchange(block, reading, L"Radius", m_radius);
    status += io::DoDataExchange(block, reading, L"Degree", m_degree);
    status += io::DoDataExchange(block, reading, L"WhichAxis", m_whichAxis);
    RecordError(status);
    return status;
}

void CArcParameters::GetValues(Value& xCenter, Value& yCenter, Value& zCenter, Value& xDir, Value& yDir, Value& zDir,
                               Value& radius, Value& degree, int& whichAxis) const
{
    xCenter = m_xCenter;
    yCenter = m_yCenter;
    zCenter = m_zCenter;
    xDir = m_xDir;
    yDir = m_yDir;
    zDir = m_zDir;
    radius = m_radius;
    degree = m_degree;
    whichAxis = m_whichAxis;
}

void CArcParameters::SetValues(const Value& xCenter, const Value& yCenter, const Value& zCenter, const Value& xDir,
                               const Value& yDir, const Value& zDir, const Value& radius, const Value& degree,
                               int whichAxis)
{
    m_xCenter = xCenter;
    m_yCenter = yCenter;
    m_zCenter = zCenter;
    m_xDir = xDir;
    m_yDir = yDir;
    m_zDir = zDir;
    m_radius = radius;
    m_degree = degree;
    m_whichAxis = whichAxis;
}
