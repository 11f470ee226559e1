/*
 * Turns pieces of a polyline into geometry curves, with a base class and four kinds of piece:
 * line, three-point arc, spline and angular arc. A segment owns no points; it keeps a start index
 * and a count, and reads the points from the CPolylineParameters that owns them. BuildCurve calls
 * the virtual Evaluate and then either splits the curve or hands it on whole, while Validate
 * checks the same data beforehand and posts messages. The angular arc differs in that its second
 * and third points are results, computed from the first point, a centre, an angle and a plane, and
 * written back to the owner. Without SOLIDRA_GEOMKERNEL_HAS_KERNEL no curves are made, but
 * validation and block reading and writing still work.
 */
#include "geomkernel/PolylineSegment.h"

#include <algorithm>
#include <cmath>

#include "geomkernel/DesktopMessageManager.h"
#include "geomkernel/GeometryFunctions.h"
#include "geomkernel/GeometryMessageIds.h"
#include "geomkernel/GeometryPoint3D.h"
#include "geomkernel/IGeometryManager.h"
#include "geomkernel/KernelAccess.h"
#include "geomkernel/OperationParameter.h"
#include "geomkernel/PolylineParameters.h"
#include "halvane/CheckedInteger.h"
#include "halvane/DataExchange.h"
#include "halvane/Diagnostics.h"
#include "halvane/Message.h"
#include "halvane/Units.h"

// The order must follow the segment type codes, because GetBlockName indexes the array with them.
// The first four words are also what CreatePolylineSegmentFromBlock matches, so changing one makes
// blocks written earlier unreadable.
const AString kPolylineSegmentTypeNames[5] = {L"Line", L"Arc", L"Spline", L"AngularArc", L"InvalidSegment"};

namespace {

constexpr double kPi = 3.14159265358979323846;

// Posts a polyline segment message (catalog 7, context -1).
void PostSegmentMessage(int messageID, int severity, std::initializer_list<AString> args = {})
{
    IMessageManager* messageManager = GetDesktopMessageManager();
    TAV_ASSERT_TEXT(messageManager, "msgMgr");
    // With no message manager the message is dropped, and callers still return their own result.
    if (!messageManager)
        return;
    TarvexMessage message(severity, kGeometryMessageCatalog, messageID, -1, 6, MessageManagerStrings::kNullStr,
                          MessageManagerStrings::kNullStr, false);
    // Arguments are numbered from 0 in list order, so the order at the call site decides which
    // placeholder each one fills.
    int index = 0;
    for (const AString& arg : args)
        message.AddArg(arg, index++);
    messageManager->AddMessage(message);
}

// A Value in the model's unit from a number in model units.
Value ModelUnitValue(double number, int modelUnits)
{
    // The number is converted to SI first because Value is built here from an SI number plus a
    // unit. In a millimetre model, 5 is passed on as 0.005 with the millimetre unit.
    return Value(Units::ConvertToSI(number, modelUnits), modelUnits);
}

// Unit normal for a plane code: 0 is XY, 1 is YZ, 2 is ZX. ZX uses -Y, so a positive angle there
// turns from X towards Z, and ComputeArcDataFromPoints flips its sign to agree. Another code gives
// a zero vector, which ComputeArcPoints detects through a zero cross product.
CVec3D PlaneNormal(int plane)
{
    switch (plane) {
    case 0: return CVec3D(0, 0, 1);
    case 1: return CVec3D(1, 0, 0);
    case 2: return CVec3D(0, -1, 0);
    default: return CVec3D(0, 0, 0);
    }
}

// Relies on the implicit derived-to-base conversion, so a null manager stays null.
IBasicGeometryManager* BasicOf(IGeometryManager* manager)
{
    return manager;
}

} // namespace

// ---------------------------------------------------------------- base

CPolylineSegment::CPolylineSegment(int type, CPolylineParameters* owner, int units, int startIndex, int noOfPoints)
    : m_segmentType(type), m_iStartIndex(startIndex), m_iNoOfPoints(noOfPoints), m_numSegments(0.0, Units::kNoUnits),
      m_pPolylineParameter(owner)
{
}

// The owner pointer is copied, not the points, so the copy addresses the same points as the
// original.
CPolylineSegment::CPolylineSegment(const CPolylineSegment& other)
    : io::CStreamio_block_object(other), m_segmentType(other.m_segmentType), m_iStartIndex(other.m_iStartIndex),
      m_iNoOfPoints(other.m_iNoOfPoints), m_numSegments(other.m_numSegments),
      m_pPolylineParameter(other.m_pPolylineParameter)
{
}

CPolylineSegment& CPolylineSegment::operator=(const CPolylineSegment& other)
{
    if (this != &other) {
        m_segmentType = other.m_segmentType;
        m_iStartIndex = other.m_iStartIndex;
        m_iNoOfPoints = other.m_iNoOfPoints;
        m_numSegments = other.m_numSegments;
        // The target is now tied to the other segment's polyline, and its indices refer to that
        // polyline's points.
        m_pPolylineParameter = other.m_pPolylineParameter;
    }
    return *this;
}

AString CPolylineSegment::GetBlockName() const
{
    // A code outside the table falls back to the last name, so the array is never indexed out of
    // range.
    if (m_segmentType < 0 || m_segmentType > kPolylineInvalidSegment)
        return kPolylineSegmentTypeNames[kPolylineInvalidSegment];
    return kPolylineSegmentTypeNames[m_segmentType];
}

io::ReadError CPolylineSegment::DoDataExchange(io::CBlock& block, bool reading)
{
    io::CReadError status;
    // The type word is only written here. On reading, CreatePolylineSegmentFromBlock has already
    // consumed it to choose the class.
    if (!reading) {
        AString word = GetBlockName();
        status += io::DoDataExchange(block, reading, L"SegmentType", word);
    }
    status += io::DoDataExchange(block, reading, L"StartIndex", m_iStartIndex);
    status += io::DoDataExchange(block, reading, L"NoOfPoints", m_iNoOfPoints);
    // A line has no segment count in its block. For the other types the result of this exchange is
    // not added to the status, so trouble with this entry alone does not fail the read.
    if (m_segmentType != kPolylineLineSegment)
        io::DoDataExchange(block, reading, L"NoOfSegments", m_numSegments);
    RecordError(status);
    return status;
}

// Reached only for a type that does not override it; the null result makes BuildCurve return
// false.
ICurve* CPolylineSegment::Evaluate(IGeometryManager* manager)
{
    TAV_ASSERT_TEXT(false, "0");
    return nullptr;
}

bool CPolylineSegment::Validate()
{
    return ValidateBase();
}

void CPolylineSegment::GetValueList(std::vector<Value*>& values)
{
    values.push_back(&m_numSegments);
}

void CPolylineSegment::ChangeUnits(int fromUnits, int toUnits, bool rescale, double factor)
{
    TAV_ASSERT_TEXT(false, "0");
}

// The count is stored first and then asserted, since even the shortest segment needs two points.
void CPolylineSegment::SetNoOfPoints(int n)
{
    m_iNoOfPoints = n;
    TAV_ASSERT(m_iNoOfPoints >= 2);
}

// The index is absolute within the owner's point list, not relative to this segment, so callers
// add m_iStartIndex themselves. The start index must have been set by then; segments made from a
// block begin at -1 until StartIndex is read.
CGeometryPoint3D* CPolylineSegment::GetPoint(int index) const
{
    TAV_ASSERT(m_pPolylineParameter);
    TAV_ASSERT(m_iStartIndex >= 0);
    if (!m_pPolylineParameter)
        return nullptr;
    return m_pPolylineParameter->GetPoint(index);
}

IBasicGeometryManager* CPolylineSegment::GetBasicManager() const
{
    return m_pPolylineParameter ? m_pPolylineParameter->GetBasicGeometryManager() : nullptr;
}

// Converts the three coordinates to model units, which is what the curve factory calls and the arc
// formulas work in. On false, from a missing point or a null manager, position is left untouched.
bool CPolylineSegment::GetPosition(int index, IBasicGeometryManager* manager, CPos3D& position) const
{
    const CGeometryPoint3D* point = GetPoint(index);
    if (!point || !manager)
        return false;
    position = CPos3D(manager->ConvertToModelUnits(point->GetX()), manager->ConvertToModelUnits(point->GetY()),
                      manager->ConvertToModelUnits(point->GetZ()));
    return true;
}

// A missing point counts as not real, so a true result also guarantees that the point exists.
bool CPolylineSegment::IsPointReal(int index) const
{
    const CGeometryPoint3D* point = GetPoint(index);
    return point && COperationParameter::AreAllReal({&point->GetX(), &point->GetY(), &point->GetZ()});
}

// Zero passes, because BuildCurve takes it to mean an unsplit curve. The message carries the type
// name, the current value and the lower bound 0.
bool CPolylineSegment::ValidateBase()
{
    if (m_numSegments.GetValue() < 0) {
        PostSegmentMessage(kMsgBadNumberOfSegments, kMessageError, {GetBlockName(), m_numSegments.GetValueText(), L"0"});
        return false;
    }
    return true;
}

// Whatever lands in curves belongs to the caller. On false nothing has been added.
bool CPolylineSegment::BuildCurve(std::vector<ICurve*>& curves, IGeometryManager* manager)
{
#if SOLIDRA_GEOMKERNEL_HAS_KERNEL
    ICurve* curve = Evaluate(manager);
    if (!curve)
        return false;
    const double count = m_numSegments.GetValue();
    // The fraction is cut off, so 3.9 gives 3 pieces and 0.5 gives 0. A count of a million or
    // more, or one that does not fit an int, also becomes 0 and leaves the curve whole.
    const int n = count < 1e6 ? io::CheckedInteger<int>(std::trunc(count)).value_or(0) : 0;
    // After a split the pieces stand in for the curve, so the original is released here. Otherwise
    // the curve itself goes into the list with its reference and must not be released.
    if (n > 0) {
        curve->SplitIntoSegments(curves, n);
        curve->Release();
    } else {
        curves.push_back(curve);
    }
    return true;
#else
    return false;
#endif
}

// Reads the type word, builds the matching class, then lets it read the remaining entries. The
// caller owns the returned segment. Null means the type word was unknown or the entries gave
// kBadValue; with another error the segment is still returned, so status has to be checked as
// well.
CPolylineSegment* CreatePolylineSegmentFromBlock(CPolylineParameters* owner, io::CBlock& block,
                                                 io::CReadError& status)
{
    AString word;
    status += io::DoDataExchange(block, true, L"SegmentType", word);
    const int units = owner ? owner->GetUnits() : Units::kNoUnits;
    CPolylineSegment* segment = nullptr;
    // The start index -1 is a placeholder until DoDataExchange reads the real one, and the point
    // counts are chosen to satisfy the constructors' asserts. The word must match exactly, unlike
    // the plane word of the angular arc.
    if (word.Compare(kPolylineSegmentTypeNames[0]) == 0)
        segment = new CPolylineLineSegment(owner, units, -1, 2);
    else if (word.Compare(kPolylineSegmentTypeNames[1]) == 0)
        segment = new CPolylineArcSegment(owner, units, -1, 3);
    else if (word.Compare(kPolylineSegmentTypeNames[2]) == 0)
        segment = new CPolylineSplineSegment(owner, units, -1, 2);
    else if (word.Compare(kPolylineSegmentTypeNames[3]) == 0)
        segment = new CPolylineAngularArcSegment(owner, units, -1, 3);
    if (!segment) {
        status += io::kUnknownWord;
        return nullptr;
    }
    status += segment->DoDataExchange(block, true);
    if (static_cast<io::ReadError>(status) == io::kBadValue) {
        delete segment;
        return nullptr;
    }
    return segment;
}

// ---------------------------------------------------------------- line

CPolylineLineSegment::CPolylineLineSegment(CPolylineParameters* owner, int units, int startIndex, int noOfPoints)
    : CPolylineSegment(kPolylineLineSegment, owner, units, startIndex, noOfPoints)
{
    TAV_ASSERT_TEXT(noOfPoints == 2, "iNoOfPoints==2");
}

// Joins the point at the start index to the one after it. A missing manager, point or factory
// gives null.
ICurve* CPolylineLineSegment::Evaluate(IGeometryManager* manager)
{
#if SOLIDRA_GEOMKERNEL_HAS_KERNEL
    CPos3D p0, p1;
    if (!manager || !GetPosition(m_iStartIndex, BasicOf(manager), p0) ||
        !GetPosition(m_iStartIndex + 1, BasicOf(manager), p1))
        return nullptr;
    INativeKernelFactory* factory = manager->GetNativeKernelFactory();
    return factory ? factory->MakeLineCurve(p0, p1) : nullptr;
#else
    return nullptr;
#endif
}

bool CPolylineLineSegment::Validate()
{
    if (!ValidateBase())
        return false;
    if (!IsPointReal(m_iStartIndex) || !IsPointReal(m_iStartIndex + 1)) {
        PostSegmentMessage(kMsgValueNotARealNumber, kMessageError);
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- arc

CPolylineArcSegment::CPolylineArcSegment(CPolylineParameters* owner, int units, int startIndex, int noOfPoints)
    : CPolylineSegment(kPolylineArcSegment, owner, units, startIndex, noOfPoints)
{
    TAV_ASSERT_TEXT(noOfPoints == 3, "iNoOfPoints==3");
}

ICurve* CPolylineArcSegment::Evaluate(IGeometryManager* manager)
{
#if SOLIDRA_GEOMKERNEL_HAS_KERNEL
    CPos3D p0, p1, p2;
    if (!manager || !GetPosition(m_iStartIndex, BasicOf(manager), p0) ||
        !GetPosition(m_iStartIndex + 1, BasicOf(manager), p1) ||
        !GetPosition(m_iStartIndex + 2, BasicOf(manager), p2))
        return nullptr;
    INativeKernelFactory* factory = manager->GetNativeKernelFactory();
    if (!factory)
        return nullptr;
    // Three points on one line define no circle, so the arc becomes a straight line from first to
    // last and the middle point is ignored. For (0,0), (1,0), (2,0) the result runs from (0,0) to
    // (2,0). Validate reports the same case as a warning, so the two tests must stay alike.
    if (geomfuncs::IsProperTriangle(p0, p1, p2))
        return factory->MakeArcCurveThroughPoints(p0, p1, p2);
    return factory->MakeLineCurve(p0, p2);
#else
    return nullptr;
#endif
}

bool CPolylineArcSegment::Validate()
{
    if (!ValidateBase())
        return false;
    for (int i = 0; i < 3; ++i) {
        if (!IsPointReal(m_iStartIndex + i)) {
            PostSegmentMessage(kMsgValueNotARealNumber, kMessageError);
            return false;
        }
    }
    IBasicGeometryManager* manager = GetBasicManager();
    TAV_ASSERT_TEXT(manager, "ibgm");
    if (!manager)
        return false;
    CPos3D p0, p1, p2;
    // The results can be ignored, because the loop above proved that the three points exist and
    // the manager is not null.
    GetPosition(m_iStartIndex, manager, p0);
    GetPosition(m_iStartIndex + 1, manager, p1);
    GetPosition(m_iStartIndex + 2, manager, p2);
    if (!geomfuncs::IsProperTriangle(p0, p1, p2))
        PostSegmentMessage(kMsgArcIsStraight, kMessageWarning); // a warning: the arc evaluates to a straight line
    return true;
}

// ---------------------------------------------------------------- spline

CPolylineSplineSegment::CPolylineSplineSegment(CPolylineParameters* owner, int units, int startIndex,
                                               int noOfPoints)
    : CPolylineSegment(kPolylineSplineSegment, owner, units, startIndex, noOfPoints)
{
    TAV_ASSERT_TEXT(noOfPoints >= 2, "iNoOfPoints>=2");
}

// One missing point abandons the whole spline, so a curve is never built through a shortened list.
ICurve* CPolylineSplineSegment::Evaluate(IGeometryManager* manager)
{
#if SOLIDRA_GEOMKERNEL_HAS_KERNEL
    if (!manager)
        return nullptr;
    std::vector<CPos3D> positions;
    for (int i = 0; i < m_iNoOfPoints; ++i) {
        CPos3D p;
        if (!GetPosition(m_iStartIndex + i, BasicOf(manager), p))
            return nullptr;
        positions.push_back(p);
    }
    INativeKernelFactory* factory = manager->GetNativeKernelFactory();
    return factory ? factory->MakeSplineCurve(positions) : nullptr;
#else
    return nullptr;
#endif
}

// Carries on after a bad point, so each one gets its own message: two bad points out of five post
// two errors. The three-point arc stops at its first.
bool CPolylineSplineSegment::Validate()
{
    if (!ValidateBase())
        return false;
    bool result = true;
    for (int i = 0; i < m_iNoOfPoints; ++i) {
        if (!IsPointReal(m_iStartIndex + i)) {
            PostSegmentMessage(kMsgValueNotARealNumber, kMessageError);
            result = false;
        }
    }
    return result;
}

// ---------------------------------------------------------------- angular arc

CPolylineAngularArcSegment::CPolylineAngularArcSegment(CPolylineParameters* owner, int units, int startIndex,
                                                       int noOfPoints)
    : CPolylineSegment(kPolylineAngularArcSegment, owner, units, startIndex, noOfPoints), m_centerX(Units::kNoUnits),
      m_centerY(Units::kNoUnits), m_centerZ(Units::kNoUnits), m_rAngle(0.0, kAngleUnitsCode)
{
    // Three points are reserved although only the first is input; ComputeArcPoints fills the other
    // two.
    TAV_ASSERT_TEXT(noOfPoints == 3, "iNoOfPoints==3");
}

CPolylineAngularArcSegment::CPolylineAngularArcSegment(const CPolylineAngularArcSegment& other)
    : CPolylineSegment(other), m_centerX(other.m_centerX), m_centerY(other.m_centerY), m_centerZ(other.m_centerZ),
      m_rAngle(other.m_rAngle), m_plane(other.m_plane)
{
}

CPolylineAngularArcSegment& CPolylineAngularArcSegment::operator=(const CPolylineAngularArcSegment& other)
{
    if (this != &other) {
        CPolylineSegment::operator=(other);
        m_centerX = other.m_centerX;
        m_centerY = other.m_centerY;
        m_centerZ = other.m_centerZ;
        m_rAngle = other.m_rAngle;
        m_plane = other.m_plane;
    }
    return *this;
}

io::ReadError CPolylineAngularArcSegment::DoDataExchange(io::CBlock& block, bool reading)
{
    io::CReadError status;
    status += CPolylineSegment::DoDataExchange(block, reading);
    status += io::DoDataExchange(block, reading, L"ArcAngle", m_rAngle);
    status += io::DoDataExchange(block, reading, L"ArcCenterX", m_centerX);
    status += io::DoDataExchange(block, reading, L"ArcCenterY", m_centerY);
    status += io::DoDataExchange(block, reading, L"ArcCenterZ", m_centerZ);
    // Preset from the current plane so that writing has its word ready; on reading it is replaced
    // by the block's word.
    AString word = COperationParameter::PlaneToString(m_plane);
    const io::ReadError wordStatus = io::DoDataExchange(block, reading, L"ArcPlane", word);
    if (reading) {
        // An unreadable word and an unrecognised one end alike, with a message and kUnknownWord,
        // and m_plane keeps its earlier value.
        if (wordStatus != io::kNoError) {
            COperationParameter::PostRecordMessage(GetDesktopMessageManager(), kMsgInvalidPlane, -1);
            status += io::kUnknownWord;
        } else {
            static const wchar_t* const words[] = {L"XY", L"YZ", L"ZX"};
            bool found = false;
            // The position in the list is the plane code that PlaneNormal expects, so the order
            // matters. Case is ignored: "zx" gives 2.
            for (int i = 0; i < 3 && !found; ++i) {
                if (word.CompareNoCase(words[i]) == 0) {
                    m_plane = i;
                    found = true;
                }
            }
            if (!found) {
                COperationParameter::PostRecordMessage(GetDesktopMessageManager(), kMsgInvalidPlane, -1);
                status += io::kUnknownWord;
            }
        }
    } else {
        status += wordStatus;
    }
    RecordError(status);
    return status;
}

void CPolylineAngularArcSegment::GetValueList(std::vector<Value*>& values)
{
    values.push_back(&m_centerX);
    values.push_back(&m_centerY);
    values.push_back(&m_centerZ);
    values.push_back(&m_rAngle);
}

// Only the centre is a length held by this segment. The angle does not depend on the length unit,
// and the points belong to the owner.
void CPolylineAngularArcSegment::ChangeUnits(int fromUnits, int toUnits, bool rescale, double factor)
{
    ScaleValueForUnitChange(fromUnits, toUnits, rescale, m_centerX, factor);
    ScaleValueForUnitChange(fromUnits, toUnits, rescale, m_centerY, factor);
    ScaleValueForUnitChange(fromUnits, toUnits, rescale, m_centerZ, factor);
}

// Stores the definition only. The owner's middle and end points keep their old values until
// Evaluate or Validate recomputes them.
void CPolylineAngularArcSegment::SetArcData(const Value& centerX, const Value& centerY, const Value& centerZ,
                                            const Value& angle, int plane)
{
    m_centerX = centerX;
    m_centerY = centerY;
    m_centerZ = centerZ;
    m_rAngle = angle;
    m_plane = plane;
    TAV_ASSERT(m_rAngle.GetUnitType() == Units::kAngle);
}

void CPolylineAngularArcSegment::GetArcData(Value& centerX, Value& centerY, Value& centerZ, Value& angle,
                                            int& plane) const
{
    centerX = m_centerX;
    centerY = m_centerY;
    centerZ = m_centerZ;
    angle = m_rAngle;
    plane = m_plane;
}

// Rotates the start point about the centre, by half the angle for middle and by the full angle for
// end. With centre (0,0), start (2,0), plane XY and angle pi/2, middle is about (1.41, 1.41) and
// end is (0,2). The arc lies in the named plane only if start and centre have the same coordinate
// along its normal.
bool CPolylineAngularArcSegment::ComputeArcPoints(IBasicGeometryManager* manager, CPos3D& start, CPos3D& middle,
                                                  CPos3D& end, bool store)
{
    if (!manager || !GetPosition(m_iStartIndex, manager, start))
        return false;
    const CPos3D q(manager->ConvertToModelUnits(m_centerX), manager->ConvertToModelUnits(m_centerY),
                   manager->ConvertToModelUnits(m_centerZ));
    const CVec3D r = start - q;
    const double radius = r.Length();
    // A start point on the centre has no direction, and the division below would be by zero.
    if (radius == 0.0)
        return false;
    const CVec3D u = r / radius;
    // Crossing the normal with the start direction gives the direction in which a positive angle
    // moves, so u and vu act as the arc's local axes.
    const CVec3D v = PlaneNormal(m_plane).Cross(u);
    // Zero if the start lies straight along the normal from the centre, or if the plane code is
    // unknown.
    if (v.Length() == 0.0) {
        TAV_ASSERT_TEXT(false, "0");
        return false;
    }
    const CVec3D vu = v / v.Length();
    const double theta = m_rAngle.GetValue();
    middle = q + u * (radius * std::cos(theta / 2.0)) + vu * (radius * std::sin(theta / 2.0));
    end = q + u * (radius * std::cos(theta)) + vu * (radius * std::sin(theta));
    // Overwrites the second and third points in the owner, tagged with the model unit. The start
    // point is input and is never rewritten.
    if (store && m_pPolylineParameter) {
        const int units = manager->GetModelUnits();
        m_pPolylineParameter->SetPoint(m_iStartIndex + 1, CGeometryPoint3D::InUnits(middle, units));
        m_pPolylineParameter->SetPoint(m_iStartIndex + 2, CGeometryPoint3D::InUnits(end, units));
    }
    return true;
}

// The inverse of ComputeArcPoints: derives centre, plane and signed angle from the three stored
// points. It works only for arcs parallel to a coordinate plane. The members are set after the
// last check, so a false result leaves the segment unchanged.
bool CPolylineAngularArcSegment::ComputeArcDataFromPoints(IBasicGeometryManager* manager)
{
    CPos3D p[3];
    for (int i = 0; i < 3; ++i) {
        if (!GetPoint(m_iStartIndex + i)) {
            TAV_ASSERT_TEXT(false, "p3d");
            return false;
        }
        // This also stops a null manager, which is why it can be used without a test further down.
        if (!GetPosition(m_iStartIndex + i, manager, p[i]))
            return false;
    }
    // The cross product of the two chords is perpendicular to the arc's plane. It is zero when the
    // points are collinear or two neighbours coincide, and then no circle is defined.
    const CVec3D n = (p[0] - p[1]).Cross(p[1] - p[2]);
    if (n.Length() == 0.0)
        return false;
    const CVec3D un = n / n.Length();
    const double t = manager->GetModelingTolerance();
    int plane;
    // The plane is the one whose normal axis carries the whole unit normal, in either direction;
    // the two other components must be within tolerance of zero. A tilted arc matches none and is
    // refused.
    if (std::fabs(un.x()) < t && std::fabs(un.y()) < t)
        plane = 0;
    else if (std::fabs(un.y()) < t && std::fabs(un.z()) < t)
        plane = 1;
    else if (std::fabs(un.x()) < t && std::fabs(un.z()) < t)
        plane = 2;
    else
        return false;

    // The plane's two axes and its normal axis: XY (x, y | z), YZ (y, z | x), ZX (z, x | y).
    const int first = plane == 0 ? 0 : (plane == 1 ? 1 : 2);
    const int second = plane == 0 ? 1 : (plane == 1 ? 2 : 0);
    const int normal = plane == 0 ? 2 : (plane == 1 ? 0 : 1);
    const double a1 = p[0][first], b1 = p[0][second];
    const double a2 = p[1][first], b2 = p[1][second];
    const double a3 = p[2][first], b3 = p[2][second];
    // Twice the signed area of the triangle in the plane, and the determinant of the two bisector
    // equations solved below. Near zero the centre would run off to infinity.
    const double d = (a2 - a1) * (b3 - b2) - (b2 - b1) * (a3 - a2);
    if (std::fabs(d) < 1e-9)
        return false;
    // Intersection of the perpendicular bisectors of (1,2) and (2,3).
    const double s1 = (a2 * a2 - a1 * a1 + b2 * b2 - b1 * b1) / 2.0;
    // Each s is the right-hand side of one bisector equation. For (3,0), (2,1), (1,0) both are -2
    // and d is 2, so ca = (2 + 2) / 2 = 2 and cb = (2 - 2) / 2 = 0, giving the centre (2,0).
    const double s2 = (a3 * a3 - a2 * a2 + b3 * b3 - b2 * b2) / 2.0;
    const double ca = (s1 * (b3 - b2) - s2 * (b2 - b1)) / d;
    const double cb = ((a2 - a1) * s2 - (a3 - a2) * s1) / d;
    double center[3];
    center[first] = ca;
    center[second] = cb;
    // The centre takes the start point's coordinate along the normal, so it lies in the arc's own
    // plane.
    center[normal] = p[0][normal];

    double angles[3];
    for (int i = 0; i < 3; ++i) {
        angles[i] = std::atan2(p[i][second] - cb, p[i][first] - ca);
        TAV_ASSERT_TEXT(angles[i] <= kPi && angles[i] >= -kPi,
                        "fAngle[i] <= constants::PI && fAngle[i]>= -constants::PI");
        // Lifts negative atan2 results by a full turn, so the three angles share one scale and can
        // be compared below.
        if (angles[i] < 0.0)
            angles[i] += 2.0 * kPi;
    }
    m_plane = plane;
    const int units = manager->GetModelUnits();
    m_centerX = ModelUnitValue(center[0], units);
    m_centerY = ModelUnitValue(center[1], units);
    m_centerZ = ModelUnitValue(center[2], units);

    // The plain difference is right only if the middle angle lies between the two ends; otherwise
    // the arc goes the other way round. For 350, 10 and 30 degrees the difference is -320, and 10
    // is outside 30 to 350, so the sweep becomes 40.
    double sweep = angles[2] - angles[0];
    const double lo = std::min(angles[0], angles[2]);
    const double hi = std::max(angles[0], angles[2]);
    if (angles[1] < lo || angles[1] > hi)
        sweep = sweep < 0.0 ? sweep + 2.0 * kPi : sweep - 2.0 * kPi;
    // With Z as first axis and X as second, the sweep was measured from Z towards X, which is a
    // turn about +Y. A quarter turn from Z to X is therefore stored as -pi/2, and ComputeArcPoints
    // turns it back into the same arc.
    if (plane == 2)
        sweep = -sweep; // the ZX plane's normal is -Y
    m_rAngle = Value(sweep, kAngleUnitsCode);
    return true;
}

// Recomputes the points each time with store on, so evaluating also updates the owner's middle and
// end points.
ICurve* CPolylineAngularArcSegment::Evaluate(IGeometryManager* manager)
{
#if SOLIDRA_GEOMKERNEL_HAS_KERNEL
    CPos3D s, m, e;
    if (!manager || !ComputeArcPoints(BasicOf(manager), s, m, e, true))
        return nullptr;
    INativeKernelFactory* factory = manager->GetNativeKernelFactory();
    return factory ? factory->MakeArcCurveThroughPoints(s, m, e) : nullptr;
#else
    return nullptr;
#endif
}

// Checks only the start point for being real, because the other two are about to be recomputed.
// Like Evaluate, this writes them to the owner, so validating is not read-only.
bool CPolylineAngularArcSegment::Validate()
{
    if (!ValidateBase())
        return false;
    if (!IsPointReal(m_iStartIndex) || m_rAngle.GetParameterType() != val::kReal) {
        PostSegmentMessage(kMsgValueNotARealNumber, kMessageError);
        return false;
    }
    IBasicGeometryManager* manager = GetBasicManager();
    TAV_ASSERT_TEXT(manager, "ibgm");
    if (!manager)
        return false;
    CPos3D s, m, e;
    // A zero radius or unusable plane fails here without a message from this method, as does the
    // triangle test below. Collinear points are a failure here, where the three-point arc only
    // warns.
    if (!ComputeArcPoints(manager, s, m, e, true))
        return false;
    return geomfuncs::IsProperTriangle(s, m, e);
}
