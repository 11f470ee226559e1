/*
 * Stores a sphere as three centre coordinates and a radius, and passes them between callers,
 * copies and a data block. The four values are the whole state that this class adds, so GetValues
 * alone is enough for CopyFields, which serves both the copy constructor and CopyFrom. SetValues
 * accepts anything, and Validate is where the radius and the number types are checked.
 */
#include "geomkernel/SphereParameters.h"

#include "geomkernel/DesktopMessageManager.h"
#include "geomkernel/ParameterRecordSupport.h"

CSphereParameters::CSphereParameters(IBasicGeometryManager* manager, int units)
    : COperationParameter(manager),
      m_xCenter(units),
      m_yCenter(units),
      m_zCenter(units),
      m_radius(units)
{
    ReadUndoableFromStorage();
}

CSphereParameters::CSphereParameters(const CSphereParameters& other) : COperationParameter(other)
{
    // The base constructor has already run, so the object is complete by the time
    // ReadUndoableFromStorage is called.
    CopyFields(other);
    ReadUndoableFromStorage();
}

CSphereParameters* CSphereParameters::CreateCopy() const
{
    // Units do not matter for the temporary values, because the assignment puts the source's in
    // their place.
    return AssignedCopy(new CSphereParameters(m_pBasicGeomManager, Units::kNoUnits), *this);
}

void CSphereParameters::CopyFrom(const MUndoableObject& other)
{
    if (&other == this)
        return;
    COperationParameter::CopyFrom(other);
    // A source that is not a sphere gives null here, and the centre and radius then stay as they
    // were.
    if (const auto* params = CopySource<CSphereParameters>(other, "sphereParams"))
        CopyFields(*params);
}

void CSphereParameters::CopyFields(const CSphereParameters& other)
{
    other.GetValues(m_xCenter, m_yCenter, m_zCenter, m_radius);
}

bool CSphereParameters::Validate() const
{
    IMessageManager* messages = GetDesktopMessageManager();
    const bool real = CheckAllReal(*this, messages, {&m_xCenter, &m_yCenter, &m_zCenter, &m_radius});
    if (MissingManager())
        return false;
    // The radius check stands on the left of the && on purpose: with the operands swapped, a value
    // that is not real would suppress the radius message. The sphere passes only if both hold.
    return CheckPositiveDimension(*this, messages, m_radius, L"radius") && real;
}

void CSphereParameters::ChangeUnits(int fromUnits, int toUnits, bool rescale, double factor)
{
    // The centre is scaled along with the radius, since both are lengths; scaling one alone would
    // move or resize the sphere relative to the model.
    ScaleValuesForUnitChange(fromUnits, toUnits, rescale, {&m_xCenter, &m_yCenter, &m_zCenter, &m_radius}, factor);
}

void CSphereParameters::GetValueList(std::vector<Value*>& values)
{
    values.insert(values.end(), {&m_xCenter, &m_yCenter, &m_zCenter, &m_radius});
}

io::ReadError CSphereParameters::DoDataExchange(io::CBlock& block, bool reading)
{
    io::CReadError status = ExchangeBaseItems(block, reading);
    // These key names are the stored format, used for reading as well as writing, so renaming one
    // would leave existing records without a match.
    status += ExchangeValues(block, reading,
                             {{L"XCenter", &m_xCenter}, {L"YCenter", &m_yCenter}, {L"ZCenter", &m_zCenter},
                              {L"Radius", &m_radius}});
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
    // Stored as given, so a zero or negative radius goes unnoticed until Validate is called.
    m_xCenter = xCenter;
    m_yCenter = yCenter;
    m_zCenter = zCenter;
    m_radius = radius;
}
