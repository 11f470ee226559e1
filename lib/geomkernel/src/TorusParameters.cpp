/*
 * Keeps a torus as a centre, an axis and two radii, and copies, checks, stores and converts it.
 * The five measured values go together to the shared helpers for number checks, unit changes and
 * storage, while the axis is exchanged as a word. That exchange is also given m_isValid, which
 * Validate later requires, so a record can be refused because of how it was read. GetValues and
 * SetValues move all six settings at once without checking them.
 */
#include "geomkernel/TorusParameters.h"

#include <limits>

#include "geomkernel/DesktopMessageManager.h"
#include "geomkernel/GeometryMessageIds.h"
#include "geomkernel/ParameterRecordSupport.h"

CTorusParameters::CTorusParameters(IBasicGeometryManager* manager, int units)
    : COperationParameter(manager),
      m_xCenter(units),
      m_yCenter(units),
      m_zCenter(units),
      m_majorRadius(units),
      m_minorRadius(units)
{
    ReadUndoableFromStorage();
}

CTorusParameters::CTorusParameters(const CTorusParameters& other) : COperationParameter(other)
{
    // The base class is already copied by the initializer, so only the torus fields are taken
    // here, before storage is read.
    CopyFields(other);
    ReadUndoableFromStorage();
}

CTorusParameters* CTorusParameters::CreateCopy() const
{
    return AssignedCopy(new CTorusParameters(m_pBasicGeomManager, Units::kNoUnits), *this);
}

void CTorusParameters::CopyFrom(const MUndoableObject& other)
{
    if (&other == this)
        return;
    COperationParameter::CopyFrom(other);
    if (const auto* params = CopySource<CTorusParameters>(other, "torusParams"))
        CopyFields(*params);
}

void CTorusParameters::CopyFields(const CTorusParameters& other)
{
    // GetValues writes straight into this record's members. It does not hand out m_isValid, so
    // that flag needs its own line.
    other.GetValues(m_xCenter, m_yCenter, m_zCenter, m_majorRadius, m_minorRadius, m_whichAxis);
    m_isValid = other.m_isValid;
}

bool CTorusParameters::Validate() const
{
    IMessageManager* messages = GetDesktopMessageManager();
    // The results are kept in separate flags and joined at the end, so a bad centre does not stop
    // the radius checks from running.
    const bool real =
        CheckAllReal(*this, messages, {&m_xCenter, &m_yCenter, &m_zCenter, &m_majorRadius, &m_minorRadius});
    if (MissingManager())
        return false;
    const bool major = CheckPositiveDimension(*this, messages, m_majorRadius, L"major radius");
    // A negative minor radius is refused as a negative major one is.
    const bool minor = CheckPositiveDimension(*this, messages, m_minorRadius, L"minor radius");
    // The limit is the smallest positive normal double, so in effect the major radius must exceed
    // the minor one: 5 and 3 differ by 2 and pass, 5 and 5 differ by 0 and are refused.
    if (m_majorRadius.GetValue() - m_minorRadius.GetValue() < std::numeric_limits<double>::min()) {
        PostMessage(messages, kMsgMajorRadiusNotLarger, {GetBlockName(), L"major radius", L"minor radius"});
        return false;
    }
    return m_isValid && real && major && minor;
}

void CTorusParameters::ChangeUnits(int fromUnits, int toUnits, bool rescale, double factor)
{
    ScaleValuesForUnitChange(fromUnits, toUnits, rescale,
                             {&m_xCenter, &m_yCenter, &m_zCenter, &m_majorRadius, &m_minorRadius}, factor);
}

void CTorusParameters::GetValueList(std::vector<Value*>& values)
{
    values.insert(values.end(), {&m_xCenter, &m_yCenter, &m_zCenter, &m_majorRadius, &m_minorRadius});
}

io::ReadError CTorusParameters::DoDataExchange(io::CBlock& block, bool reading)
{
    io::CReadError status = ExchangeBaseItems(block, reading);
    status += ExchangeValues(block, reading,
                             {{L"XCenter", &m_xCenter}, {L"YCenter", &m_yCenter}, {L"ZCenter", &m_zCenter},
                              {L"MajorRadius", &m_majorRadius}, {L"MinorRadius", &m_minorRadius}});
    status += ExchangeAxisWord(*this, block, reading, L"WhichAxis", m_whichAxis, &m_isValid);
    RecordError(status);
    return status;
}

void CTorusParameters::GetValues(Value& xCenter, Value& yCenter, Value& zCenter, Value& majorRadius,
                                 Value& minorRadius, int& whichAxis) const
{
    xCenter = m_xCenter;
    yCenter = m_yCenter;
    zCenter = m_zCenter;
    majorRadius = m_majorRadius;
    minorRadius = m_minorRadius;
    whichAxis = m_whichAxis;
}

void CTorusParameters::SetValues(const Value& xCenter, const Value& yCenter, const Value& zCenter,
                                 const Value& majorRadius, const Value& minorRadius, int whichAxis)
{
    m_xCenter = xCenter;
    m_yCenter = yCenter;
    m_zCenter = zCenter;
    m_majorRadius = majorRadius;
    m_minorRadius = minorRadius;
    m_whichAxis = whichAxis;
}
