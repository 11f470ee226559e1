/*
 * Holds a point as three values that can be validated, rescaled, copied for undo and exchanged
 * with a block. Copying and exchanging run the base class step first and then treat X, Y and Z
 * alike. A new coordinate field would have to be added to each of these member lists.
 */
#include "geomkernel/PointParameters.h"

#include "geomkernel/DesktopMessageManager.h"
#include "geomkernel/GeometryMessageIds.h"
#include "halvane/Diagnostics.h"

CPointParameters::CPointParameters(IBasicGeometryManager* manager, int units)
    : COperationParameter(manager), m_pointX(units), m_pointY(units), m_pointZ(units)
{
    ReadUndoableFromStorage();
}

CPointParameters* CPointParameters::CreateCopy() const
{
    // The no-units record is only a shell; AssignFrom fills it, and the caller owns the result.
    auto* copy = new CPointParameters(m_pBasicGeomManager, Units::kNoUnits);
    copy->AssignFrom(*this);
    return copy;
}

void CPointParameters::CopyFrom(const MUndoableObject& other)
{
    if (&other == this)
        return;
    // The kernel version too, so that restoring an undo snapshot restores it.
    COperationParameter::CopyFrom(other);
    // The base part is already copied here, so an object of another type leaves only the three
    // coordinates unchanged.
    const auto* params = dynamic_cast<const CPointParameters*>(&other);
    TAV_ASSERT_TEXT(params, "pointParams");
    if (!params)
        return;
    m_pointX = params->m_pointX;
    m_pointY = params->m_pointY;
    m_pointZ = params->m_pointZ;
}

bool CPointParameters::Validate() const
{
    // One message covers the whole point, however many coordinates are not real.
    if (AreAllReal({&m_pointX, &m_pointY, &m_pointZ}))
        return true;
    PostMessage(GetDesktopMessageManager(), kMsgValueNotARealNumber);
    return false;
}

void CPointParameters::ChangeUnits(int fromUnits, int toUnits, bool rescale, double factor)
{
    for (Value* v : {&m_pointX, &m_pointY, &m_pointZ})
        ScaleValueForUnitChange(fromUnits, toUnits, rescale, *v, factor);
}

void CPointParameters::GetValueList(std::vector<Value*>& values)
{
    // These pointers refer to the members themselves, so they must not outlive the record.
    values.insert(values.end(), {&m_pointX, &m_pointY, &m_pointZ});
}

io::ReadError CPointParameters::DoDataExchange(io::CBlock& block, bool reading)
{
    io::CReadError status = ExchangeBaseItems(block, reading);
    status += io::DoDataExchange(block, reading, L"PointX", m_pointX);
    status += io::DoDataExchange(block, reading, L"PointY", m_pointY);
    status += io::DoDataExchange(block, reading, L"PointZ", m_pointZ);
    RecordError(status);
    return status;
}

CPos3D_T<double> CPointParameters::GetPoint() const
{
    return {m_pointX.GetValue(), m_pointY.GetValue(), m_pointZ.GetValue()};
}

void CPointParameters::SetPoint(const CPos3D_T<double>& point)
{
    m_pointX = point.x();
    m_pointY = point.y();
    m_pointZ = point.z();
}

void CPointParameters::SetValues(const Value& x, const Value& y, const Value& z)
{
    m_pointX = x;
    m_pointY = y;
    m_pointZ = z;
}
