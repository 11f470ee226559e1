#include "geomkernel/BoxParameters.h"

#include "geomkernel/DesktopMessageManager.h"
#include "geomkernel/GeometryMessageIds.h"
#include "geomkernel/ParameterRecordSupport.h"
#include "halvane/ScriptLine.h"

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

CBoxParameters::CBoxParameters(const CBoxParameters& other) : COperationParameter(other)
{
    CopyFields(other);
    ReadUndoableFromStorage();
}

CBoxParameters* CBoxParameters::CreateCopy() const
{
    return AssignedCopy(new CBoxParameters(m_pBasicGeomManager, Units::kNoUnits), *this);
}

void CBoxParameters::CopyFrom(const MUndoableObject& other)
{
    if (&other == this)
        return;
    COperationParameter::CopyFrom(other);
    if (const auto* params = CopySource<CBoxParameters>(other, "boxParams"))
        CopyFields(*params);
}

void CBoxParameters::CopyFields(const CBoxParameters& other)
{
    other.GetValues(m_xPosition, m_yPosition, m_zPosition, m_xSize, m_ySize, m_zSize);
}

bool CBoxParameters::Validate() const
{
    IMessageManager* messages = GetDesktopMessageManager();
    if (!CheckAllReal(*this, messages, {&m_xPosition, &m_yPosition, &m_zPosition, &m_xSize, &m_ySize, &m_zSize}))
        return false;
    if (MissingManager())
        return false;
    // A box of zero height is allowed (a sheet); its base must not be degenerate.
    if (IsDimensionZero(m_xSize) || IsDimensionZero(m_ySize)) {
        PostMessage(messages, kMsgBoxBaseSizeZero);
        return false;
    }
    return true;
}

void CBoxParameters::ChangeUnits(int fromUnits, int toUnits, bool rescale, double factor)
{
    ScaleValuesForUnitChange(fromUnits, toUnits, rescale,
                             {&m_xPosition, &m_yPosition, &m_zPosition, &m_xSize, &m_ySize, &m_zSize}, factor);
}

void CBoxParameters::GetValueList(std::vector<Value*>& values)
{
    values.insert(values.end(), {&m_xPosition, &m_yPosition, &m_zPosition, &m_xSize, &m_ySize, &m_zSize});
}

io::ReadError CBoxParameters::DoDataExchange(io::CBlock& block, bool reading)
{
    io::CReadError status = ExchangeBaseItems(block, reading);
    status += ExchangeValues(block, reading,
                             {{L"XPosition", &m_xPosition}, {L"YPosition", &m_yPosition}, {L"ZPosition", &m_zPosition},
                              {L"XSize", &m_xSize}, {L"YSize", &m_ySize}, {L"ZSize", &m_zSize}});
    RecordError(status);
    return status;
}

bool CBoxParameters::WriteScriptLineBlock(io::CScriptLineWriter& writer)
{
    // What DoDataExchange writes in scripting mode, in its order (the keys'
    // lengths known when compiling).
    using namespace std::string_view_literals;
    AdjustKernelVersion();
    writer.BeginBlock(L"BoxParameters"sv);
    writer.ValueItem(L"XPosition"sv, m_xPosition);
    writer.ValueItem(L"YPosition"sv, m_yPosition);
    writer.ValueItem(L"ZPosition"sv, m_zPosition);
    writer.ValueItem(L"XSize"sv, m_xSize);
    writer.ValueItem(L"YSize"sv, m_ySize);
    writer.ValueItem(L"ZSize"sv, m_zSize);
    writer.EndBlock();
    return true;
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
