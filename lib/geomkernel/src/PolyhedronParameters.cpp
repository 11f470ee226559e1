#include "geomkernel/PolyhedronParameters.h"

#include <cmath>
#include <limits>

#include "geomkernel/DesktopMessageManager.h"
#include "geomkernel/IBasicGeometryManager.h"
#include "halvane/Diagnostics.h"

namespace {
// True when the centre and the start point are within the modelling tolerance.
bool CentreToStartIsZero(IBasicGeometryManager& manager, const Value& xc, const Value& yc, const Value& zc,
                         const Value& xs, const Value& ys, const Value& zs)
{
    const double dx = manager.ConvertToModelUnits(xs) - manager.ConvertToModelUnits(xc);
    const double dy = manager.ConvertToModelUnits(ys) - manager.ConvertToModelUnits(yc);
    const double dz = manager.ConvertToModelUnits(zs) - manager.ConvertToModelUnits(zc);
    return std::sqrt(dx * dx + dy * dy + dz * dz) <= manager.GetModelingTolerance();
}
} // namespace

CPolyhedronParameters::CPolyhedronParameters(IBasicGeometryManager* manager, int units)
    : COperationParameter(manager),
      m_xCenter(units),
      m_yCenter(units),
      m_zCenter(units),
      m_xStart(units),
      m_yStart(units),
      m_zStart(units),
      m_height(units),
      m_numSides(kNoUnitsCode)
{
    ReadUndoableFromStorage();
}

CPolyhedronParameters::CPolyhedronParameters(const CPolyhedronParameters& other)
    : COperationParameter(other),
      m_xCenter(other.m_xCenter),
      m_yCenter(other.m_yCenter),
      m_zCenter(other.m_zCenter),
      m_xStart(other.m_xStart),
      m_yStart(other.m_yStart),
      m_zStart(other.m_zStart),
      m_height(other.m_height),
      m_numSides(other.m_numSides),
      m_whichAxis(other.m_whichAxis),
      m_isValid(other.m_isValid)
{
    ReadUndoableFromStorage();
}

CPolyhedronParameters* CPolyhedronParameters::Clone() const
{
    return CreateCopy();
}

CPolyhedronParameters* CPolyhedronParameters::CreateCopy() const
{
    auto* copy = new CPolyhedronParameters(m_pBasicGeomManager, kNoUnitsCode);
    copy->AssignFrom(*this);
    return copy;
}

void CPolyhedronParameters::CopyFrom(const MUndoableObject& other)
{
    if (&other == this)
        return;
    COperationParameter::CopyFrom(other);
    const auto* params = dynamic_cast<const CPolyhedronParameters*>(&other);
    TAV_ASSERT_TEXT(params, "polyhedronParams");
    if (!params)
        return;
    m_xCenter = params->m_xCenter;
    m_yCenter = params->m_yCenter;
    m_zCenter = params->m_zCenter;
    m_xStart = params->m_xStart;
    m_yStart = params->m_yStart;
    m_zStart = params->m_zStart;
    m_height = params->m_height;
    m_numSides = params->m_numSides;
    m_whichAxis = params->m_whichAxis;
    m_isValid = params->m_isValid;
}

bool CPolyhedronParameters::Validate() const
{
    IMessageManager* messages = GetDesktopMessageManager();
    bool result = m_isValid;
    if (!AreAllReal({&m_xCenter, &m_yCenter, &m_zCenter, &m_xStart, &m_yStart, &m_zStart, &m_height})) {
        PostMessage(messages, 5);
        result = false;
    }
    if (MissingManager())
        return false;
    if (CentreToStartIsZero(*m_pBasicGeomManager, m_xCenter, m_yCenter, m_zCenter, m_xStart, m_yStart, m_zStart)) {
        PostMessage(messages, 27, {GetBlockName(), L"Zero", L"radius"});
        result = false;
    }
    if (m_numSides.GetValue() < 3) {
        PostMessage(messages, 83);
        return false;
    }
    return result;
}

void CPolyhedronParameters::ChangeUnits(int fromUnits, int toUnits, bool rescale, double factor)
{
    ScaleValueForUnitChange(fromUnits, toUnits, rescale, m_xCenter, factor);
    ScaleValueForUnitChange(fromUnits, toUnits, rescale, m_yCenter, factor);
    ScaleValueForUnitChange(fromUnits, toUnits, rescale, m_zCenter, factor);
    ScaleValueForUnitChange(fromUnits, toUnits, rescale, m_xStart, factor);
    ScaleValueForUnitChange(fromUnits, toUnits, rescale, m_yStart, factor);
    ScaleValueForUnitChange(fromUnits, toUnits, rescale, m_zStart, factor);
    ScaleValueForUnitChange(fromUnits, toUnits, rescale, m_height, factor);
}

void CPolyhedronParameters::GetValueList(std::vector<Value*>& values)
{
    values.push_back(&m_xCenter);
    values.push_back(&m_yCenter);
    values.push_back(&m_zCenter);
    values.push_back(&m_xStart);
    values.push_back(&m_yStart);
    values.push_back(&m_zStart);
    values.push_back(&m_height);
    values.push_back(&m_numSides);
}

io::ReadError CPolyhedronParameters::DoDataExchange(io::CBlock& block, bool reading)
{
    io::CReadError status = ExchangeBaseItems(block, reading);
    status += io::DoDataExchange(block, reading, L"XCenter", m_xCenter);
    status += io::DoDataExchange(block, reading, L"YCenter", m_yCenter);
    status += io::DoDataExchange(block, reading, L"ZCenter", m_zCenter);
    status += io::DoDataExchange(block, reading, L"XStart", m_xStart);
    status += io::DoDataExchange(block, reading, L"YStart", m_yStart);
    status += io::DoDataExchange(block, reading, L"ZStart", m_zStart);
    status += io::DoDataExchange(block, reading, L"Height", m_height);
    status += io::DoDataExchange(block, reading, L"NumSides", m_numSides);
    status += ExchangeAxisWord(*this, block, reading, L"WhichAxis", m_whichAxis, &m_isValid);
    RecordError(status);
    return status;
}

void CPolyhedronParameters::GetValues(Value& xCenter, Value& yCenter, Value& zCenter, Value& xStart,
                                      Value& yStart, Value& zStart, Value& height, Value& numSides,
                                      int& whichAxis) const
{
    xCenter = m_xCenter;
    yCenter = m_yCenter;
    zCenter = m_zCenter;
    xStart = m_xStart;
    yStart = m_yStart;
    zStart = m_zStart;
    height = m_height;
    numSides = m_numSides;
    whichAxis = m_whichAxis;
}

void CPolyhedronParameters::SetValues(const Value& xCenter, const Value& yCenter, const Value& zCenter,
                                      const Value& xStart, const Value& yStart, const Value& zStart,
                                      const Value& height, const Value& numSides, int whichAxis)
{
    m_xCenter = xCenter;
    m_yCenter = yCenter;
    m_zCenter = zCenter;
    m_xStart = xStart;
    m_yStart = yStart;
    m_zStart = zStart;
    m_height = height;
    m_numSides = numSides;
    m_whichAxis = whichAxis;
}
