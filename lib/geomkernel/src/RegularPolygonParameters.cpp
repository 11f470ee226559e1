/*
 * Describes a regular polygon by its centre, a start point, a side count and the axis normal to
 * its plane. Validate ties these together: the figure checks run first, then the start point must
 * share the centre's coordinate along the chosen axis. The m_isValid flag links reading to
 * validation, as DoDataExchange hands it to the axis exchange and Validate refuses the polygon
 * while it is false. Copies carry that flag along with the geometry.
 */
#include "geomkernel/RegularPolygonParameters.h"

#include "geomkernel/DesktopMessageManager.h"
#include "geomkernel/GeometryMessageIds.h"
#include "geomkernel/ParameterRecordSupport.h"
#include "halvane/Diagnostics.h"

namespace {
// The plane check of the regular polygon reports under its own context code.
constexpr int kPlaneCheckContext = 120071;
} // namespace

CRegularPolygonParameters::CRegularPolygonParameters(IBasicGeometryManager* manager, int units)
    : COperationParameter(manager),
      m_xCenter(units),
      m_yCenter(units),
      m_zCenter(units),
      m_xStart(units),
      m_yStart(units),
      m_zStart(units),
      m_numSides(Units::kNoUnits)
{
    ReadUndoableFromStorage();
}

CRegularPolygonParameters::CRegularPolygonParameters(const CRegularPolygonParameters& other)
    : COperationParameter(other)
{
    // Base first, then the polygon's own fields, and the storage call last, so that it sees a
    // fully copied object.
    CopyFields(other);
    ReadUndoableFromStorage();
}

CRegularPolygonParameters* CRegularPolygonParameters::CreateCopy() const
{
    return AssignedCopy(new CRegularPolygonParameters(m_pBasicGeomManager, Units::kNoUnits), *this);
}

void CRegularPolygonParameters::CopyFrom(const MUndoableObject& other)
{
    if (&other == this)
        return;
    COperationParameter::CopyFrom(other);
    if (const auto* params = CopySource<CRegularPolygonParameters>(other, "regPolyParams"))
        CopyFields(*params);
}

void CRegularPolygonParameters::CopyFields(const CRegularPolygonParameters& other)
{
    // The two flags are outside the GetValues signature and are copied by hand. Without the
    // m_isValid line, a copy of a polygon marked invalid could pass Validate.
    other.GetValues(m_xCenter, m_yCenter, m_zCenter, m_xStart, m_yStart, m_zStart, m_numSides, m_whichAxis);
    m_isValid = other.m_isValid;
    m_isCovered = other.m_isCovered;
}

bool CRegularPolygonParameters::Validate() const
{
    IMessageManager* messages = GetDesktopMessageManager();
    // The result is kept rather than returned at once, so that the figure and plane checks can
    // still report their own problems in the same run.
    const bool real =
        CheckAllReal(*this, messages, {&m_xCenter, &m_yCenter, &m_zCenter, &m_xStart, &m_yStart, &m_zStart});
    if (MissingManager())
        return false;
    // Arrays of pointers let the plane check pick a coordinate by axis number, with 0 for X, 1 for
    // Y and 2 for Z.
    const PointValues centre = {&m_xCenter, &m_yCenter, &m_zCenter};
    const PointValues start = {&m_xStart, &m_yStart, &m_zStart};
    const bool figure = CheckRegularFigure(*this, messages, centre, start, m_numSides);
    // The start point must lie in the plane of the centre normal to the axis.
    static const wchar_t* const planeNames[] = {L"YZ", L"XZ", L"XY"};
    // This has to come before the axis is used as an index into the points and planeNames, each of
    // which has three elements.
    if (m_whichAxis < 0 || m_whichAxis > 2) {
        TAV_ASSERT_TEXT(false, "0");
        PostRecordMessage(messages, kMsgStartPointOffPlane, kPlaneCheckContext, {AString()});
        return false;
    }
    // The offset along the axis is handed to the zero test as an SI number, so
    // that the test converts it into model units exactly once.
    const double offset = start[m_whichAxis]->GetValue() - centre[m_whichAxis]->GetValue();
    // With axis 2, a centre at z = 5 and a start at z = 7 give an offset of 2, which is reported
    // with the plane name XY. A start at z = 5 gives 0 and passes.
    if (!IsDimensionZero(Value(offset, Units::kNoUnits))) {
        PostRecordMessage(messages, kMsgStartPointOffPlane, kPlaneCheckContext, {planeNames[m_whichAxis]});
        return false;
    }
    // The earlier findings are combined only here, so a polygon that is in plane still fails when
    // a value was not real or the figure check failed.
    return m_isValid && real && figure;
}

void CRegularPolygonParameters::ChangeUnits(int fromUnits, int toUnits, bool rescale, double factor)
{
    // The side count is left out because it is a plain number; scaling it with the lengths would
    // change the shape.
    ScaleValuesForUnitChange(fromUnits, toUnits, rescale,
                             {&m_xCenter, &m_yCenter, &m_zCenter, &m_xStart, &m_yStart, &m_zStart}, factor);
}

void CRegularPolygonParameters::GetValueList(std::vector<Value*>& values)
{
    // Unlike the list in ChangeUnits, this one includes the side count, as the last of seven
    // entries.
    values.insert(values.end(), {&m_xCenter, &m_yCenter, &m_zCenter, &m_xStart, &m_yStart, &m_zStart, &m_numSides});
}

io::ReadError CRegularPolygonParameters::DoDataExchange(io::CBlock& block, bool reading)
{
    io::CReadError status = ExchangeBaseItems(block, reading);
    status += ExchangeCoveredFlag(*this, block, reading, m_isCovered);
    status += ExchangeValues(block, reading,
                             {{L"XCenter", &m_xCenter}, {L"YCenter", &m_yCenter}, {L"ZCenter", &m_zCenter},
                              {L"XStart", &m_xStart}, {L"YStart", &m_yStart}, {L"ZStart", &m_zStart},
                              {L"NumSides", &m_numSides}});
    // The axis exchange receives m_isValid by address, so its outcome can reach Validate later.
    status += ExchangeAxisWord(*this, block, reading, L"WhichAxis", m_whichAxis, &m_isValid);
    RecordError(status);
    return status;
}

void CRegularPolygonParameters::GetValues(Value& xCenter, Value& yCenter, Value& zCenter, Value& xStart,
                                          Value& yStart, Value& zStart, Value& numSides, int& whichAxis) const
{
    xCenter = m_xCenter;
    yCenter = m_yCenter;
    zCenter = m_zCenter;
    xStart = m_xStart;
    yStart = m_yStart;
    zStart = m_zStart;
    numSides = m_numSides;
    whichAxis = m_whichAxis;
}

void CRegularPolygonParameters::SetValues(const Value& xCenter, const Value& yCenter, const Value& zCenter,
                                          const Value& xStart, const Value& yStart, const Value& zStart,
                                          const Value& numSides, int whichAxis)
{
    m_xCenter = xCenter;
    m_yCenter = yCenter;
    m_zCenter = zCenter;
    m_xStart = xStart;
    m_yStart = yStart;
    m_zStart = zStart;
    m_numSides = numSides;
    m_whichAxis = whichAxis;
}
