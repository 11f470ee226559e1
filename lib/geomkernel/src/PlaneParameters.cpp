/*
 * Describes a plane by a base point and a normal, held as six Values so that the coordinates can
 * be expressions with units. Copying, unit changes, exchange and validation each go through all
 * six, so a further Value has to be added to each of them. The kernel version and the manager come
 * from the base record.
 */
#include "geomkernel/PlaneParameters.h"

#include "geomkernel/DesktopMessageManager.h"
#include "geomkernel/GeometryMessageIds.h"
#include "geomkernel/IBasicGeometryManager.h"
#include "halvane/Diagnostics.h"

// All six Values start in the given units, the normal's components included.
CPlaneParameters::CPlaneParameters(IBasicGeometryManager* manager, int units)
    : COperationParameter(manager),
      m_planeBaseX(units),
      m_planeBaseY(units),
      m_planeBaseZ(units),
      m_planeNormalX(units),
      m_planeNormalY(units),
      m_planeNormalZ(units)
{
    ReadUndoableFromStorage();
}

// The units given here do not matter, since AssignFrom replaces every Value along with its unit.
// The caller owns the copy.
CPlaneParameters* CPlaneParameters::CreateCopy() const
{
    auto* copy = new CPlaneParameters(m_pBasicGeomManager, Units::kNoUnits);
    copy->AssignFrom(*this);
    return copy;
}

void CPlaneParameters::CopyFrom(const MUndoableObject& other)
{
    if (&other == this)
        return;
    // The kernel version too, so that restoring an undo snapshot restores it.
    COperationParameter::CopyFrom(other);
    const auto* params = dynamic_cast<const CPlaneParameters*>(&other);
    TAV_ASSERT_TEXT(params, "planeParams");
    if (!params)
        return;
    m_planeBaseX = params->m_planeBaseX;
    m_planeBaseY = params->m_planeBaseY;
    m_planeBaseZ = params->m_planeBaseZ;
    m_planeNormalX = params->m_planeNormalX;
    m_planeNormalY = params->m_planeNormalY;
    m_planeNormalZ = params->m_planeNormalZ;
}

// Values that are not real do not end the check, so the normal is still tested and both messages
// can appear. The result stays false in that case.
bool CPlaneParameters::Validate() const
{
    IMessageManager* messages = GetDesktopMessageManager();
    bool result = true;
    if (!AreAllReal({&m_planeBaseX, &m_planeBaseY, &m_planeBaseZ, &m_planeNormalX, &m_planeNormalY,
                     &m_planeNormalZ})) {
        PostMessage(messages, kMsgValueNotARealNumber);
        result = false;
    }
    // Has to come before the conversions below, which use the manager.
    if (MissingManager())
        return false;
    const CVec3D normal(m_pBasicGeomManager->ConvertToModelUnits(m_planeNormalX),
                        m_pBasicGeomManager->ConvertToModelUnits(m_planeNormalY),
                        m_pBasicGeomManager->ConvertToModelUnits(m_planeNormalZ));
    // Only a length of exactly zero is refused. The normal need not have length 1: (0, 0, 2)
    // passes.
    if (normal.Length() == 0) {
        PostMessage(messages, kMsgDirectionHasNoLength, {GetBlockName()});
        return false;
    }
    return result;
}

// The normal's components go through the same scaling as the base point.
void CPlaneParameters::ChangeUnits(int fromUnits, int toUnits, bool rescale, double factor)
{
    for (Value* v : {&m_planeBaseX, &m_planeBaseY, &m_planeBaseZ, &m_planeNormalX, &m_planeNormalY, &m_planeNormalZ})
        ScaleValueForUnitChange(fromUnits, toUnits, rescale, *v, factor);
}

// Appends to what the list already holds. The pointers lead to this record's own members, so a
// change made through them changes the record, and they are valid only while it exists.
void CPlaneParameters::GetValueList(std::vector<Value*>& values)
{
    values.insert(values.end(),
                  {&m_planeBaseX, &m_planeBaseY, &m_planeBaseZ, &m_planeNormalX, &m_planeNormalY, &m_planeNormalZ});
}

io::ReadError CPlaneParameters::DoDataExchange(io::CBlock& block, bool reading)
{
    // Calls ExchangeBaseItems rather than the base DoDataExchange, so that RecordError runs once,
    // with the errors of the version and all six Values.
    io::CReadError status = ExchangeBaseItems(block, reading);
    status += io::DoDataExchange(block, reading, L"PlaneBaseX", m_planeBaseX);
    status += io::DoDataExchange(block, reading, L"PlaneBaseY", m_planeBaseY);
    status += io::DoDataExchange(block, reading, L"PlaneBaseZ", m_planeBaseZ);
    status += io::DoDataExchange(block, reading, L"PlaneNormalX", m_planeNormalX);
    status += io::DoDataExchange(block, reading, L"PlaneNormalY", m_planeNormalY);
    status += io::DoDataExchange(block, reading, L"PlaneNormalZ", m_planeNormalZ);
    RecordError(status);
    return status;
}

// Takes the Values whole, expressions included, whereas SetBase and SetNormal store plain numbers.
void CPlaneParameters::SetValues(const Value& baseX, const Value& baseY, const Value& baseZ, const Value& normalX,
                                 const Value& normalY, const Value& normalZ)
{
    m_planeBaseX = baseX;
    m_planeBaseY = baseY;
    m_planeBaseZ = baseZ;
    m_planeNormalX = normalX;
    m_planeNormalY = normalY;
    m_planeNormalZ = normalZ;
}

// Replaces any expression in the coordinates by a number.
void CPlaneParameters::SetBase(const CPos3D_T<double>& base)
{
    m_planeBaseX = base.x();
    m_planeBaseY = base.y();
    m_planeBaseZ = base.z();
}

void CPlaneParameters::SetNormal(const CVec3D_T<double>& normal)
{
    m_planeNormalX = normal.x();
    m_planeNormalY = normal.y();
    m_planeNormalZ = normal.z();
}

// Gives the numbers as GetValue returns them, without the conversion to model units that Validate
// makes.
CPos3D_T<double> CPlaneParameters::GetBase() const
{
    return {m_planeBaseX.GetValue(), m_planeBaseY.GetValue(), m_planeBaseZ.GetValue()};
}

// The normal is returned as stored and is not brought to length 1.
CVec3D_T<double> CPlaneParameters::GetNormal() const
{
    return {m_planeNormalX.GetValue(), m_planeNormalY.GetValue(), m_planeNormalZ.GetValue()};
}
