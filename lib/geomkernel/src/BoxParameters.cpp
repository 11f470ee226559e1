#include "geomkernel/BoxParameters.h"

#include <cmath>
#include <limits>

#include "geomkernel/DesktopMessageManager.h"
#include "geomkernel/IBasicGeometryManager.h"
#include "halvane/Diagnostics.h"

CBoxParameters::CBoxParameters(IBasicGeometryManager* manager, int units)
    : COperationParameter(manager),
      m_xPosition(units),
      m_yPosition(units),
      m_zPosition(units),
      m_xSize(units),
      m_ySize(units),
      m_zSize(units)
{
    ReadUndoableFromStorage();
}

CBoxParameters::CBoxParameters(const CBoxParameters& other)
    : COperationParameter(other),
      m_xPosition(other.m_xPosition),
      m_yPosition(other.m_yPosition),
      m_zPosition(other.m_zPosition),
      m_xSize(other.m_xSize),
      m_ySize(other.m_ySize),
      m_zSize(other.m_zSize)
{
    ReadUndoableFromStorage();
}

CBoxParameters* CBoxParameters::Clone() const
{
    return CreateCopy();
}

CBoxParameters* CBoxParameters::CreateCopy() const
{
    auto* copy = new CBoxParameters(m_pBasicGeomManager, kNoUnitsCode);
    copy->AssignFrom(*this);
    return copy;
}

void CBoxParameters::CopyFrom(const MUndoableObject& other)
{
    if (&other == this)
        return;
    COperationParameter::CopyFrom(other);
    const auto* params = dynamic_cast<const CBoxParameters*>(&other);
    TAV_ASSERT_TEXT(params, "boxParams");
    if (!params)
        return;
    m_xPosition = params->m_xPosition;
    m_yPosition = params->m_yPosition;
    m_zPosition = params->m_zPosition;
    m_xSize = params->m_xSize;
    m_ySize = params->m_ySize;
    m_zSize = params->m_zSize;
}

bool CBoxParameters::Validate() const
{
    IMessageManager* messages = GetDesktopMessageManager();
    if (!AreAllReal({&m_xPosition, &m_yPosition, &m_zPosition, &m_xSize, &m_ySize, &m_zSize})) {
        PostMessage(messages, 5);
        return false;
    }
    if (MissingManager())
        return false;
    // A box of zero height is allowed (a sheet); its base must not be degenerate.
    if (IsDimensionZero(m_xSize) || IsDimensionZero(m_ySize)) {
        PostMessage(messages, 6);
        return false;
    }
    return true;
}

void CBoxParameters::ChangeUnits(int fromUnits, int toUnits, bool rescale, double factor)
{
    ScaleValueForUnitChange(fromUnits, toUnits, rescale, m_xPosition, factor);
    ScaleValueForUnitChange(fromUnits, toUnits, rescale, m_yPosition, factor);
    ScaleValueForUnitChange(fromUnits, toUnits, rescale, m_zPosition, factor);
    ScaleValueForUnitChange(fromUnits, toUnits, rescale, m_xSize, factor);
    ScaleValueForUnitChange(fromUnits, toUnits, rescale, m_ySize, factor);
    ScaleValueForUnitChange(fromUnits, toUnits, rescale, m_zSize, factor);
}

void CBoxParameters::GetValueList(std::vector<Value*>& values)
{
    values.push_back(&m_xPosition);
    values.push_back(&m_yPosition);
    values.push_back(&m_zPosition);
    values.push_back(&m_xSize);
    values.push_back(&m_ySize);
    values.push_back(&m_zSize);
}

io::ReadError CBoxParameters::DoDataExchange(io::CBlock& block, bool reading)
{
    io::CReadError status = ExchangeBaseItems(block, reading);
    status += io::DoDataExchange(block, reading, L"XPosition", m_xPosition);
    status += io::DoDataExchange(block, reading, L"YPosition", m_yPosition);
    status += io::DoDataExchange(block, reading, L"ZPosition", m_zPosition);
    status += io::DoDataExchange(block, reading, L"XSize", m_xSize);
    status += io::DoDataExchange(block, reading, L"YSize", m_ySize);
    status += io::DoDataExchange(block, reading, L"ZSize", m_zSize);
    RecordError(status);
    return status;
}

void CBoxParameters::GetValues(Value& xPosition, Value& yPosition, Value& zPosition, Value& xSize,
                               Value& ySize, Value& zSize) const
{
    xPosition = m_xPosition;
    yPosition = m_yPosition;
    zPosition = m_zPosition;
    xSize = m_xSize;
    ySize = m_ySize;
    zSize = m_zSize;
}

void CBoxParameters::SetValues(const Value& xPosition, const Value& yPosition, const Value& zPosition,
                               const Value& xSize, const Value& ySize, const Value& zSize)
{
    m_xPosition = xPosition;
    m_yPosition = yPosition;
    m_zPosition = zPosition;
    m_xSize = xSize;
    m_ySize = ySize;
    m_zSize = zSize;
}
