/*
 * Reads and writes a position, alone or with a body name, as named entries of a data block. One
 * exchange function serves both directions, chosen by the reading flag, so the entry names cannot
 * drift apart.
 */
#include "solidra/PositionRecords.h"

#include "halvane/DataExchange.h"
#include "halvane/Units.h"

CPositionData::CPositionData()
    : m_xPosition(0.0, Units::kNoUnits), m_yPosition(0.0, Units::kNoUnits), m_zPosition(0.0, Units::kNoUnits)
{
}

void CPositionData::SetPosition(const Value& x, const Value& y, const Value& z)
{
    m_xPosition = x;
    m_yPosition = y;
    m_zPosition = z;
}

io::ReadError CPositionData::DoDataExchange(io::CBlock& block, bool reading)
{
    // Errors are collected across the three entries, so a problem with X does not keep Y and Z
    // from being exchanged.
    io::CReadError error;
    error += io::DoDataExchange(block, reading, L"XPosition", m_xPosition);
    error += io::DoDataExchange(block, reading, L"YPosition", m_yPosition);
    error += io::DoDataExchange(block, reading, L"ZPosition", m_zPosition);
    RecordError(error.GetError());
    return error.GetError();
}

CNamePositionData::CNamePositionData(IDesignInstance* designInstance) : m_designInstance(designInstance) {}

io::ReadError CNamePositionData::DoDataExchange(io::CBlock& block, bool reading)
{
    io::CReadError error;
    error += io::DoDataExchange(block, reading, L"BodyName", m_bodyName);
    // The nested position takes over the scripting state before its own exchange, which follows.
    // Its entries go into the same block, beside BodyName.
    m_position.SetIsInScripting(IsInScripting());
    error += m_position.DoDataExchange(block, reading);
    RecordError(error.GetError());
    return error.GetError();
}
