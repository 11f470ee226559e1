/*
 * Keeps the centre, start point, height, side count and axis of a regular figure as one parameter
 * record. The copy constructor and CopyFrom both end in CopyFields, which uses GetValues to write
 * straight into the target's members. A block exchange hands m_isValid to the axis word step, and
 * Validate later combines that flag with its own checks. The side count has no length unit, so it
 * takes part in listing and exchange but not in unit scaling.
 */
#include "geomkernel/PolyhedronParameters.h"

#include "geomkernel/DesktopMessageManager.h"
#include "geomkernel/ParameterRecordSupport.h"

CPolyhedronParameters::CPolyhedronParameters(IBasicGeometryManager* manager, int units)
    : COperationParameter(manager),
      m_xCenter(units),
      m_yCenter(units),
      m_zCenter(units),
      m_xStart(units),
      m_yStart(units),
      m_zStart(units),
      m_height(units),
      m_numSides(Units::kNoUnits)
{
    ReadUndoableFromStorage();
}

CPolyhedronParameters::CPolyhedronParameters(const CPolyhedronParameters& other) : COperationParameter(other)
{
    // The base copy constructor does not know these fields, so they are copied here, before
    // ReadUndoableFromStorage runs.
    CopyFields(other);
    ReadUndoableFromStorage();
}

CPolyhedronParameters* CPolyhedronParameters::CreateCopy() const
{
    return AssignedCopy(new CPolyhedronParameters(m_pBasicGeomManager, Units::kNoUnits), *this);
}

void CPolyhedronParameters::CopyFrom(const MUndoableObject& other)
{
    if (&other == this)
        return;
    COperationParameter::CopyFrom(other);
    // When CopySource returns null, the base part has been copied and these fields stay as they
    // were.
    if (const auto* params = CopySource<CPolyhedronParameters>(other, "polyhedronParams"))
        CopyFields(*params);
}

void CPolyhedronParameters::CopyFields(const CPolyhedronParameters& other)
{
    // GetValues takes its outputs by reference, so this record's own members are filled directly.
    // The flag is not among them and needs its own line.
    other.GetValues(m_xCenter, m_yCenter, m_zCenter, m_xStart, m_yStart, m_zStart, m_height, m_numSides,
                    m_whichAxis);
    m_isValid = other.m_isValid;
}

bool CPolyhedronParameters::Validate() const
{
    IMessageManager* messages = GetDesktopMessageManager();
    // The result is held back rather than returned at once, so that a value that is not real does
    // not stop the figure check from running.
    const bool real = CheckAllReal(*this, messages,
                                   {&m_xCenter, &m_yCenter, &m_zCenter, &m_xStart, &m_yStart, &m_zStart, &m_height});
    // Without a manager the method ends here, before the figure check, whatever the first check
    // found.
    if (MissingManager())
        return false;
    const bool figure = CheckRegularFigure(*this, messages, {&m_xCenter, &m_yCenter, &m_zCenter},
                                           {&m_xStart, &m_yStart, &m_zStart}, m_numSides);
    return m_isValid && real && figure;
}

void CPolyhedronParameters::ChangeUnits(int fromUnits, int toUnits, bool rescale, double factor)
{
    ScaleValuesForUnitChange(fromUnits, toUnits, rescale,
                             {&m_xCenter, &m_yCenter, &m_zCenter, &m_xStart, &m_yStart, &m_zStart, &m_height}, factor);
}

void CPolyhedronParameters::GetValueList(std::vector<Value*>& values)
{
    values.insert(values.end(),
                  {&m_xCenter, &m_yCenter, &m_zCenter, &m_xStart, &m_yStart, &m_zStart, &m_height, &m_numSides});
}

io::ReadError CPolyhedronParameters::DoDataExchange(io::CBlock& block, bool reading)
{
    io::CReadError status = ExchangeBaseItems(block, reading);
    status += ExchangeValues(block, reading,
                             {{L"XCenter", &m_xCenter}, {L"YCenter", &m_yCenter}, {L"ZCenter", &m_zCenter},
                              {L"XStart", &m_xStart}, {L"YStart", &m_yStart}, {L"ZStart", &m_zStart},
                              {L"Height", &m_height}, {L"NumSides", &m_numSides}});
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
