/*
 * Stores a rectangle as a start point, a width, a height, an axis index and a covered flag, and
 * moves that state between copies, callers and a data block. Copy construction and CopyFrom both
 * go through CopyFields, which relies on GetValues, so a new field has to be added there to
 * survive either route. SetValues stores its input unchecked; Validate is where zero sizes are
 * refused.
 */
#include "geomkernel/RectangleParameters.h"

#include "geomkernel/DesktopMessageManager.h"
#include "geomkernel/GeometryMessageIds.h"
#include "geomkernel/ParameterRecordSupport.h"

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

CRectangleParameters::CRectangleParameters(const CRectangleParameters& other) : COperationParameter(other)
{
    // The fields have to be in place before ReadUndoableFromStorage runs, which is the last step
    // in both constructors.
    CopyFields(other);
    ReadUndoableFromStorage();
}

CRectangleParameters* CRectangleParameters::CreateCopy() const
{
    // The new object starts with unitless values as placeholders, since the source's values are
    // assigned over them.
    return AssignedCopy(new CRectangleParameters(m_pBasicGeomManager, Units::kNoUnits), *this);
}

void CRectangleParameters::CopyFrom(const MUndoableObject& other)
{
    if (&other == this)
        return;
    COperationParameter::CopyFrom(other);
    // On a source of another type CopySource yields null: the base part has been copied by then,
    // but the rectangle fields keep their old values.
    if (const auto* params = CopySource<CRectangleParameters>(other, "rectangleParams"))
        CopyFields(*params);
}

void CRectangleParameters::CopyFields(const CRectangleParameters& other)
{
    // GetValues writes straight into this object's members. It does not carry the covered flag,
    // hence the separate line for it.
    other.GetValues(m_xStart, m_yStart, m_zStart, m_width, m_height, m_whichAxis);
    m_isCovered = other.m_isCovered;
}

bool CRectangleParameters::Validate() const
{
    IMessageManager* messages = GetDesktopMessageManager();
    // A value that is not a real number is reported but does not stop the rectangle.
    CheckAllReal(*this, messages, {&m_xStart, &m_yStart, &m_zStart, &m_width, &m_height});
    if (MissingManager())
        return false;
    // Either size being zero is enough to fail, so a 5 by 0 rectangle is refused. The sign is not
    // tested here.
    if (IsDimensionZero(m_width) || IsDimensionZero(m_height)) {
        PostMessage(messages, kMsgSizeMustNotBeZero);
        return false;
    }
    return true;
}

void CRectangleParameters::ChangeUnits(int fromUnits, int toUnits, bool rescale, double factor)
{
    ScaleValuesForUnitChange(fromUnits, toUnits, rescale, {&m_xStart, &m_yStart, &m_zStart, &m_width, &m_height},
                             factor);
}

void CRectangleParameters::GetValueList(std::vector<Value*>& values)
{
    // Height goes in before width, the reverse of GetValues and SetValues, so positions in this
    // list must not be taken from those signatures.
    values.insert(values.end(), {&m_xStart, &m_yStart, &m_zStart, &m_height, &m_width});
}

io::ReadError CRectangleParameters::DoDataExchange(io::CBlock& block, bool reading)
{
    // Errors are accumulated with +=, so a failure in one item does not keep the following ones
    // from being exchanged.
    io::CReadError status = ExchangeBaseItems(block, reading);
    status += ExchangeCoveredFlag(*this, block, reading, m_isCovered);
    status += ExchangeValues(block, reading,
                             {{L"XStart", &m_xStart}, {L"YStart", &m_yStart}, {L"ZStart", &m_zStart},
                              {L"Width", &m_width}, {L"Height", &m_height}});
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
