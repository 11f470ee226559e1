/*
 * Holds the centre, direction, radius, angle and axis choice of an arc operation and carries them
 * through copying, checking, unit changes and storage. Several methods list the members by hand,
 * so a new one must be added to the getter and setter, and to the checks, value list and data
 * exchange where it applies. Copying goes through GetValues.
 */
#include "geomkernel/ArcParameters.h"

#include "geomkernel/DesktopMessageManager.h"
#include "geomkernel/ParameterRecordSupport.h"

CArcParameters::CArcParameters(IBasicGeometryManager* manager, int units)
    : COperationParameter(manager),
      m_xCenter(units),
      m_yCenter(units),
      m_zCenter(units),
      m_xDir(Units::kNoUnits),
      m_yDir(Units::kNoUnits),
      m_zDir(Units::kNoUnits),
      m_radius(Units::kNoUnits),
      m_degree(units)
{
    ReadUndoableFromStorage();
}

CArcParameters::CArcParameters(const CArcParameters& other) : COperationParameter(other)
{
    // The base class part is already copied by the initializer, so just the members of this class
    // remain.
    CopyFields(other);
    ReadUndoableFromStorage();
}

CArcParameters* CArcParameters::CreateCopy() const
{
    return AssignedCopy(new CArcParameters(m_pBasicGeomManager, Units::kNoUnits), *this);
}

void CArcParameters::CopyFrom(const MUndoableObject& other)
{
    if (&other == this)
        return;
    COperationParameter::CopyFrom(other);
    // If the source does not yield arc parameters, the base part has been copied and these members
    // stay unchanged.
    if (const auto* params = CopySource<CArcParameters>(other, "arcParams"))
        CopyFields(*params);
}

void CArcParameters::CopyFields(const CArcParameters& other)
{
    other.GetValues(m_xCenter, m_yCenter, m_zCenter, m_xDir, m_yDir, m_zDir, m_radius, m_degree, m_whichAxis);
}

bool CArcParameters::Validate() const
{
    IMessageManager* messages = GetDesktopMessageManager();
    const bool real = CheckAllReal(
        *this, messages, {&m_xCenter, &m_yCenter, &m_zCenter, &m_xDir, &m_yDir, &m_zDir, &m_radius, &m_degree});
    if (MissingManager())
        return false;
    // The dimension check stands before "real" so that it runs, and can report, even when a value
    // was found not to be real.
    return CheckDimension(*this, messages, m_degree, L"angle") && real;
}

void CArcParameters::ChangeUnits(int fromUnits, int toUnits, bool rescale, double factor)
{
    // The angle is left out because it does not depend on the length unit.
    ScaleValuesForUnitChange(fromUnits, toUnits, rescale,
                             {&m_xCenter, &m_yCenter, &m_zCenter, &m_xDir, &m_yDir, &m_zDir, &m_radius}, factor);
}

void CArcParameters::GetValueList(std::vector<Value*>& values)
{
    // Unlike the unit change, this includes the angle. Values are appended as pointers to the
    // members, so writing through them changes this object.
    values.insert(values.end(), {&m_xCenter, &m_yCenter, &m_zCenter, &m_xDir, &m_yDir, &m_zDir, &m_radius, &m_degree});
}

io::ReadError CArcParameters::DoDataExchange(io::CBlock& block, bool reading)
{
    io::CReadError status = ExchangeBaseItems(block, reading);
    status += ExchangeValues(block, reading,
                             {{L"XCenter", &m_xCenter}, {L"YCenter", &m_yCenter}, {L"ZCenter", &m_zCenter},
                              {L"XDir", &m_xDir}, {L"YDir", &m_yDir}, {L"ZDir", &m_zDir},
                              {L"Radius", &m_radius}, {L"Degree", &m_degree}});
    // Exchanged separately because it is a plain int and not a Value.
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

// Stores the values unchecked; Validate does the checking. The argument order is that of
// GetValues.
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
