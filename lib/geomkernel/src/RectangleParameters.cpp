#include "geomkernel/RectangleParameters.h"

#include <cmath>
#include <limits>

#include "geomkernel/DesktopMessageManager.h"
#include "geomkernel/IBasicGeometryManager.h"
#include "halvane/Diagnostics.h"

CRectangleParameters::CRectangleParameters(IBasicGeometryManager* manager, int units)
    : COperationParameter(manager),
      m_xStart(units),
      m_yStart(units),
      m_zStart(units),
      m_width(units),
      m_height(units)
{
    ReadUndoableFromStorage();
}

CRectangleParameters::CRectangleParameters(const CRectangleParameters& other)
    : COperationParameter(other),
      m_xStart(other.m_xStart),
      m_yStart(other.m_yStart),
      m_zStart(other.m_zStart),
      m_width(other.m_width),
      m_height(other.m_height),
      m_whichAxis(other.m_whichAxis),
      m_isCovered(other.m_isCovered)
{
    ReadUndoableFromStorage();
}

CRectangleParameters* CRectangleParameters::Clone() const
{
    return CreateCopy();
}

CRectangleParameters* CRectangleParameters::CreateCopy() const
{
    auto* copy = new CRectangleParameters(m_pBasicGeomManager, kNoUnitsCode);
    copy->AssignFrom(*this);
    return copy;
}

void CRectangleParameters::CopyFrom(const MUndoableObject& other)
{
    if (&other == this)
        return;
    COperationParameter::CopyFrom(other);
    const auto* params = dynamic_cast<const CRectangleParameters*>(&other);
    TAV_ASSERT_TEXT(params, "rectangleParams");
    if (!params)
        return;
    m_xStart = params->m_xStart;
    m_yStart = params->m_yStart;
    m_zStart = params->m_zStart;
    m_width = params->m_width;
    m_height = params->m_height;
    m_whichAxis = params->m_whichAxis;
    m_isCovered = params->m_isCovered;
}

bool CRectangleParameters::Validate() const
{
    IMessageManager* messages = GetDesktopMessageManager();
    // A value that is not a real number is reported but does not stop the rectangle.
    if (!AreAllReal({&m_xStart, &m_yStart, &m_zStart, &m_width, &m_height}))
        PostMessage(messages, 5);
    if (MissingManager())
        return false;
    if (IsDimensionZero(m_width) || IsDimensionZero(m_height)) {
        PostMessage(messages, 79);
        return false;
    }
    return true;
}

void CRectangleParameters::ChangeUnits(int fromUnits, int toUnits, bool rescale, double factor)
{
    ScaleValueForUnitChange(fromUnits, toUnits, rescale, m_xStart, factor);
    ScaleValueForUnitChange(fromUnits, toUnits, rescale, m_yStart, factor);
    ScaleValueForUnitChange(fromUnits, toUnits, rescale, m_zStart, factor);
    ScaleValueForUnitChange(fromUnits, toUnits, rescale, m_width, factor);
    ScaleValueForUnitChange(fromUnits, toUnits, rescale, m_height, factor);
}

void CRectangleParameters::GetValueList(std::vector<Value*>& values)
{
    values.push_back(&m_xStart);
    values.push_back(&m_yStart);
    values.push_back(&m_zStart);
    values.push_back(&m_height);
    values.push_back(&m_width);
}

io::ReadError CRectangleParameters::DoDataExchange(io::CBlock& block, bool reading)
{
    io::CReadError status = ExchangeBaseItems(block, reading);
    // Whether the figure is covered travels only with script arguments.
    if (IsInScripting())
        status += io::DoDataExchange(block, reading, L"IsCovered", m_isCovered);
    status += io::DoDataExchange(block, reading, L"XStart", m_xStart);
    status += io::DoDataExchange(block, reading, L"YStart", m_yStart);
    status += io::DoDataExchange(block, reading, L"ZStart", m_zStart);
    status += io::DoDataExchange(block, reading, L"Width", m_width);
    status += io::DoDataExchange(block, reading, L"Height", m_height);
    status += ExchangeAxisWord(*this, block, reading, L"WhichAxis", m_whichAxis, nullptr);
    RecordError(status);
    return status;
}

void CRectangleParameters::GetValues(Value& xStart, Value& yStart, Value& zStart, Value& width, Value& height,
                                     int& whichAxis) const
{
    xStart = m_xStart;
    yStart = m_yStart;
    zStart = m_zStart;
    width = m_width;
    height = m_height;
    whichAxis = m_whichAxis;
}

void CRectangleParameters::SetValues(const Value& xStart, const Value& yStart, const Value& zStart,
                                     const Value& width, const Value& height, int whichAxis)
{
    m_xStart = xStart;
    m_yStart = yStart;
    m_zStart = zStart;
    m_width = width;
    m_height = height;
    m_whichAxis = whichAxis;
}
