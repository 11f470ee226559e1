/*
 * Stores a polyline as one list of owned points and one list of owned segments, where a segment
 * refers to points by start index and count. Neighbouring segments share an end point, so a
 * segment of n points adds only n - 1 to the list. Methods that insert or remove points in front
 * of other segments must therefore move the start indices of those segments. Copies clone both
 * lists and give the cloned segments their new owner. The same point block helpers serve the
 * record and the standalone segment definition.
 */
#include "geomkernel/PolylineParameters.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "geomkernel/DesktopMessageManager.h"
#include "geomkernel/GeometryMessageIds.h"
#include "geomkernel/GeometryPoint3D.h"
#include "geomkernel/GlobalNameTables.h"
#include "geomkernel/IGeometryManager.h"
#include "geomkernel/KernelAccess.h"
#include "halvane/CheckedInteger.h"
#include "halvane/DataExchange.h"
#include "halvane/Diagnostics.h"
#include "halvane/Units.h"
#include "halvane/Variables.h"

namespace {

// Context of the message about deleting a segment that is not at an end.
constexpr int kDeleteSegmentMessageContext = 120061;

// Every item of the block that is a sub-block becomes a point of "X", "Y", "Z".
io::ReadError ReadPoints(const io::CBlock& block, std::vector<CGeometryPoint3D*>& points)
{
    // The points are heap objects appended to the caller's vector, which then owns them. A point
    // whose coordinates fail to read is still added; the failure shows only in the returned
    // status.
    io::CReadError status;
    for (const io::CBlock_item& item : block) {
        const io::CBlock* sub = item.GetIfBlock();
        if (!sub)
            continue;
        io::CBlock copy(*sub);
        auto* point = new CGeometryPoint3D(Units::kNoUnits);
        status += io::DoDataExchange(copy, true, L"X", point->GetX());
        status += io::DoDataExchange(copy, true, L"Y", point->GetY());
        status += io::DoDataExchange(copy, true, L"Z", point->GetZ());
        points.push_back(point);
    }
    return status;
}

void WritePoints(io::CBlock& block, const CGeometryPoint3D* const* points, size_t count)
{
    // The outer block is written even for zero points, because the record's DoDataExchange reports
    // a missing PolylinePoints block as an error when reading.
    io::CBlock& pointsBlock = block.AddBlock(L"PolylinePoints");
    for (size_t i = 0; i < count; ++i) {
        const CGeometryPoint3D* point = points[i];
        TAV_ASSERT(point);
        if (!point)
            continue;
        io::CBlock& pointBlock = pointsBlock.AddBlock(L"PLPoint");
        pointBlock.Add(L"X", point->GetX());
        pointBlock.Add(L"Y", point->GetY());
        pointBlock.Add(L"Z", point->GetZ());
    }
}

} // namespace

// ---------------------------------------------------------------- definition

CPolylineSegmentDefinition::CPolylineSegmentDefinition()
    : m_arcAngle(0.0, kAngleUnitsCode), m_arcCenter(new CGeometryPoint3D(Units::kNoUnits))
{
}

// The arc centre must exist before the assignment, which writes into it through the pointer.
CPolylineSegmentDefinition::CPolylineSegmentDefinition(const CPolylineSegmentDefinition& other)
    : m_arcCenter(new CGeometryPoint3D(Units::kNoUnits))
{
    *this = other;
}

// Copies the arc centre's contents and not its pointer, since each definition deletes its own
// centre; a shared one would be deleted twice.
CPolylineSegmentDefinition& CPolylineSegmentDefinition::operator=(const CPolylineSegmentDefinition& other)
{
    if (this == &other)
        return *this;
    m_segmentType = other.m_segmentType;
    SetPoints(other.m_points);
    m_arcAngle = other.m_arcAngle;
    *m_arcCenter = *other.m_arcCenter;
    m_arcPlane = other.m_arcPlane;
    return *this;
}

CPolylineSegmentDefinition::~CPolylineSegmentDefinition()
{
    delete m_arcCenter;
}

// Sets the points and their count together. Code that changes m_points directly has to keep
// m_numberOfPoints in step, because CopyWithInsertedSegment computes its index shifts from the
// count.
void CPolylineSegmentDefinition::SetPoints(const std::vector<CGeometryPoint3D>& points)
{
    m_points = points;
    m_numberOfPoints = static_cast<int>(points.size());
}

// ---------------------------------------------------------------- record

CPolylineParameters::CPolylineParameters(IBasicGeometryManager* manager, int units)
    : COperationParameter(manager), m_xSectionWidth(units), m_xSectionHeight(units),
      m_xSectionNumSegments(0.0, Units::kNoUnits), m_units(units)
{
}

CPolylineParameters::CPolylineParameters()
    : COperationParameter(nullptr), m_xSectionWidth(Units::kNoUnits), m_xSectionHeight(Units::kNoUnits),
      m_xSectionNumSegments(0.0, Units::kNoUnits), m_units(Units::kNoUnits)
{
    TAV_ASSERT_TEXT(false, "0");
}

CPolylineParameters::~CPolylineParameters()
{
    ClearPoints();
    ClearSegments();
}

COperationParameter* CPolylineParameters::CreateCopy() const
{
    auto* copy = new CPolylineParameters(m_pBasicGeomManager, Units::kNoUnits);
    copy->AssignFrom(*this);
    return copy;
}

// Copies the plain settings but not the points and segments, which the callers clone themselves. A
// new setting belongs here, because CopyFrom and both CopyWith methods rely on it.
void CPolylineParameters::CopySettingsTo(CPolylineParameters& out) const
{
    out.m_units = m_units;
    out.m_bClosed = m_bClosed;
    out.m_bCovered = m_bCovered;
    out.m_xSectionType = m_xSectionType;
    out.m_xSectionOrient = m_xSectionOrient;
    out.m_xSectionBendType = m_xSectionBendType;
    out.m_xSectionWidth = m_xSectionWidth;
    out.m_xSectionHeight = m_xSectionHeight;
    out.m_xSectionNumSegments = m_xSectionNumSegments;
}

void CPolylineParameters::CopyFrom(const MUndoableObject& other)
{
    if (&other == this)
        return;
    COperationParameter::CopyFrom(other);
    const auto* polylineParams = dynamic_cast<const CPolylineParameters*>(&other);
    TAV_ASSERT(polylineParams);
    if (!polylineParams)
        return;
    // The old lists are emptied only once the type is known to match, so a mismatched source
    // leaves points and segments in place.
    ClearPoints();
    ClearSegments();
    for (const CGeometryPoint3D* point : polylineParams->m_vPoints)
        m_vPoints.push_back(point->Clone());
    for (const CPolylineSegment* segment : polylineParams->m_vSegments) {
        CPolylineSegment* copy = segment->CloneSegment();
        copy->SetPolylineParameter(this);
        m_vSegments.push_back(copy);
    }
    polylineParams->CopySettingsTo(*this);
}

// Checks the segments first, then the cross-section, and stops at the first failure, so at most
// one of the messages below is posted.
bool CPolylineParameters::Validate() const
{
    for (CPolylineSegment* segment : m_vSegments) {
        TAV_ASSERT_TEXT(segment, "pSegment");
        if (segment && !segment->Validate())
            return false;
    }
    IMessageManager* messageManager = GetDesktopMessageManager();
    if (m_xSectionWidth.GetParameterType() != val::kReal || m_xSectionHeight.GetParameterType() != val::kReal) {
        PostMessage(messageManager, kMsgValueNotARealNumber);
        return false;
    }
    if (m_xSectionWidth.GetValue() < 0 || m_xSectionHeight.GetValue() < 0) {
        PostMessage(messageManager, kMsgNegativeCrossSectionSize);
        return false;
    }
    const double count = m_xSectionNumSegments.GetValue();
    // Only 0, 1, 2 and "3 or more" matter; not a number counts as 0.
    const long long n = io::CheckedInteger<long long>(std::clamp(std::trunc(count), -1.0, 3.0)).value_or(0);
    // A fraction is cut off before the test: 0.9 gives 0 and passes, 2.7 gives 2 and fails, 12 is
    // clamped to 3 and passes, and -4 is clamped to -1 and fails.
    if (n == 0 || n > 2)
        return true;
    PostMessage(messageManager, kMsgBadCrossSectionSegments);
    return false;
}

void CPolylineParameters::ChangeUnits(int fromUnits, int toUnits, bool rescale, double factor)
{
    for (CGeometryPoint3D* point : m_vPoints)
        point->ChangeUnits(fromUnits, toUnits, rescale, factor);
    for (CPolylineSegment* segment : m_vSegments)
        segment->ChangeUnits(fromUnits, toUnits, rescale, factor);
    // The segment count of the cross-section is a plain number and is left out of the scaling.
    ScaleValueForUnitChange(fromUnits, toUnits, rescale, m_xSectionWidth, factor);
    ScaleValueForUnitChange(fromUnits, toUnits, rescale, m_xSectionHeight, factor);
}

void CPolylineParameters::GetValueList(std::vector<Value*>& values)
{
    // The pointers lead into the owned points, segments and members, so removing a point or
    // segment makes some of them stale. Three values per point come first, then what the segments
    // add, then the cross-section.
    for (CGeometryPoint3D* point : m_vPoints) {
        values.push_back(&point->GetX());
        values.push_back(&point->GetY());
        values.push_back(&point->GetZ());
    }
    for (CPolylineSegment* segment : m_vSegments) {
        TAV_ASSERT_TEXT(segment, "pSegment");
        if (segment)
            segment->GetValueList(values);
    }
    values.push_back(&m_xSectionWidth);
    values.push_back(&m_xSectionHeight);
    values.push_back(&m_xSectionNumSegments);
}

io::ReadError CPolylineParameters::DoDataExchange(io::CBlock& block, bool reading)
{
    io::CReadError status = ExchangeBaseItems(block, reading);
    // The covered flag is exchanged only in scripting; otherwise a read leaves m_bCovered
    // unchanged.
    if (IsInScripting())
        status += io::DoDataExchange(block, reading, L"IsPolylineCovered", m_bCovered);
    status += io::DoDataExchange(block, reading, L"IsPolylineClosed", m_bClosed);

    // Points.
    if (reading) {
        // Existing points are dropped only when the block is present. Without it the read reports
        // a missing key and the old points stay.
        if (const io::CBlock* pointsBlock = block.FindBlock(L"PolylinePoints")) {
            ClearPoints();
            status += ReadPoints(*pointsBlock, m_vPoints);
        } else {
            status += io::kKeyNotFound;
        }
    } else {
        WritePoints(block, m_vPoints.data(), m_vPoints.size());
    }

    // Segments.
    if (reading) {
        if (io::CBlock* segmentsBlock = block.FindBlock(L"PolylineSegments")) {
            TAV_ASSERT(m_vSegments.empty() == true);
            ClearSegments();
            for (io::CBlock_item& item : *segmentsBlock) {
                io::CBlock* sub = item.GetIfBlock();
                if (!sub)
                    continue;
                CPolylineSegment* segment = CreatePolylineSegmentFromBlock(this, *sub, status);
                TAV_ASSERT_TEXT(segment, "0");
                if (segment)
                    m_vSegments.push_back(segment);
            }
        } else {
            status += io::kKeyNotFound;
        }
    } else {
        io::CBlock& segmentsBlock = block.AddBlock(L"PolylineSegments");
        for (CPolylineSegment* segment : m_vSegments) {
            TAV_ASSERT(segment);
            if (!segment)
                continue;
            io::CBlock& segmentBlock = segmentsBlock.AddBlock(L"PLSegment");
            status += segment->DoDataExchange(segmentBlock, false);
        }
    }

    // Cross-section.
    if (reading) {
        // Unlike points and segments, a missing cross-section is not an error: the current
        // settings stay.
        if (io::CBlock* xsection = block.FindBlock(L"PolylineXSection")) {
            // The words are read into locals that start at 0 and are then assigned together, so
            // with this block present the old type, orientation and bend are always replaced.
            int type = 0, orient = 0, bend = 0;
            status += io::DoDataExchangeEnum(*xsection, true, L"XSectionType", type, kPolylineXSectionTypeNames);
            status += io::DoDataExchangeEnum(*xsection, true, L"XSectionOrient", orient,
                                             kPolylineXSectionOrientationNames);
            status += io::DoDataExchange(*xsection, true, L"XSectionWidth", m_xSectionWidth);
            status += io::DoDataExchange(*xsection, true, L"XSectionHeight", m_xSectionHeight);
            status += io::DoDataExchange(*xsection, true, L"XSectionNumSegments", m_xSectionNumSegments);
            status += io::DoDataExchangeEnum(*xsection, true, L"XSectionBendType", bend,
                                             kPolylineXSectionBendTypeNames);
            m_xSectionType = type;
            m_xSectionOrient = orient;
            m_xSectionBendType = bend;
        }
    } else {
        io::CBlock& xsection = block.AddBlock(L"PolylineXSection");
        status += io::DoDataExchangeEnum(xsection, false, L"XSectionType", m_xSectionType, kPolylineXSectionTypeNames);
        status += io::DoDataExchangeEnum(xsection, false, L"XSectionOrient", m_xSectionOrient,
                                         kPolylineXSectionOrientationNames);
        status += io::DoDataExchange(xsection, false, L"XSectionWidth", m_xSectionWidth);
        status += io::DoDataExchange(xsection, false, L"XSectionHeight", m_xSectionHeight);
        status += io::DoDataExchange(xsection, false, L"XSectionNumSegments", m_xSectionNumSegments);
        status += io::DoDataExchangeEnum(xsection, false, L"XSectionBendType", m_xSectionBendType,
                                         kPolylineXSectionBendTypeNames);
    }
    RecordError(status);
    return status;
}

// ---------------------------------------------------------------- points

CGeometryPoint3D* CPolylineParameters::GetPoint(int index) const
{
    TAV_ASSERT(index >= 0);
    const int count = GetNumPoints();
    // On a closed polyline the index one past the end means the first point again, so with 4
    // points index 4 returns point 0. On an open one the same index asserts and gives null. The
    // returned point still belongs to the record.
    if (m_bClosed && index == count && count > 0)
        index = 0;
    if (index >= 0 && index < count)
        return m_vPoints[index];
    TAV_ASSERT_TEXT(false, "0");
    return nullptr;
}

void CPolylineParameters::SetPoint(int index, const CGeometryPoint3D& point)
{
    const int count = GetNumPoints();
    if (index < 0 || index >= count) {
        TAV_ASSERT_TEXT(false, "0");
        return;
    }
    CGeometryPoint3D* pPoint = m_vPoints[index];
    TAV_ASSERT(pPoint);
    if (!pPoint)
        return;
    pPoint->SetXYZ(point.GetX(), point.GetY(), point.GetZ());
    // A closed polyline keeps its first and last points equal. With 5 points, setting index 0 also
    // writes index 4, and setting index 4 also writes index 0.
    if (m_bClosed && count > 1) {
        if (index == 0)
            m_vPoints[count - 1]->SetXYZ(point.GetX(), point.GetY(), point.GetZ());
        else if (index == count - 1)
            m_vPoints[0]->SetXYZ(point.GetX(), point.GetY(), point.GetZ());
    }
}

// Stores a clone, so the caller keeps its own point. The result is the index of the new point,
// ready for use as a segment's start index.
int CPolylineParameters::AddPoint(const CGeometryPoint3D& point)
{
    m_vPoints.push_back(point.Clone());
    return GetNumPoints() - 1;
}

void CPolylineParameters::AddPoints(const std::vector<CGeometryPoint3D*>& points)
{
    for (const CGeometryPoint3D* pPoint : points) {
        TAV_ASSERT(pPoint);
        if (pPoint)
            AddPoint(*pPoint);
    }
}

void CPolylineParameters::AddPoints(const std::list<CGeometryPoint3D*>& points)
{
    for (const CGeometryPoint3D* pPoint : points) {
        TAV_ASSERT(pPoint);
        if (pPoint)
            AddPoint(*pPoint);
    }
}

// Returns the count before the removal, so 3 points give 3 and leave 2, and 0 means there was
// nothing to remove. Segments are not adjusted: one that used the last point still counts it.
int CPolylineParameters::RemoveLastPoint()
{
    const int count = GetNumPoints();
    if (count == 0)
        return 0;
    CGeometryPoint3D* pPoint = m_vPoints.back();
    TAV_ASSERT(pPoint);
    delete pPoint;
    m_vPoints.pop_back();
    return count;
}

// Compares addresses and not coordinates, so a clone of a stored point is not found.
bool CPolylineParameters::ContainsPoint(const CGeometryPoint3D* pPoint) const
{
    TAV_ASSERT(pPoint);
    for (const CGeometryPoint3D* p : m_vPoints)
        if (p == pPoint)
            return true;
    return false;
}

void CPolylineParameters::ClearPoints()
{
    for (CGeometryPoint3D* p : m_vPoints)
        delete p;
    m_vPoints.clear();
}

// ---------------------------------------------------------------- segments

CPolylineSegment* CPolylineParameters::GetSegment(int index) const
{
    // An index out of range gives null without an assertion, unlike in GetPoint.
    if (index < 0 || index >= GetNumSegments())
        return nullptr;
    return m_vSegments[index];
}

// Takes ownership of the segment: ClearSegments deletes it, so the caller must neither delete it
// nor add it twice. Its start index must already fit this record's points.
void CPolylineParameters::AddSegment(CPolylineSegment* pSegment)
{
    TAV_ASSERT(pSegment);
    if (!pSegment)
        return;
    pSegment->SetPolylineParameter(this);
    m_vSegments.push_back(pSegment);
}

CPolylineLineSegment* CPolylineParameters::AddLineSegment(int startIndex, int numPoints)
{
    // The record owns the new segment, and the returned pointer is for further setup. Start 2 with
    // 3 points covers indices 2 to 4.
    auto* segment = new CPolylineLineSegment(this, m_units, startIndex, numPoints);
    m_vSegments.push_back(segment);
    return segment;
}

CPolylineArcSegment* CPolylineParameters::AddArcSegment(int startIndex, int numPoints, int numSegments)
{
    auto* segment = new CPolylineArcSegment(this, m_units, startIndex, numPoints);
    segment->SetNoOfSegments(Value(static_cast<double>(numSegments), Units::kNoUnits));
    m_vSegments.push_back(segment);
    return segment;
}

CPolylineSplineSegment* CPolylineParameters::AddSplineSegment(int startIndex, int numPoints, int numSegments)
{
    auto* segment = new CPolylineSplineSegment(this, m_units, startIndex, numPoints);
    segment->SetNoOfSegments(Value(static_cast<double>(numSegments), Units::kNoUnits));
    m_vSegments.push_back(segment);
    return segment;
}

CPolylineAngularArcSegment* CPolylineParameters::AddAngularArcSegment(int startIndex, const Value& centerX,
                                                                      const Value& centerY, const Value& centerZ,
                                                                      const Value& angle, int plane)
{
    auto* segment = new CPolylineAngularArcSegment(this, m_units, startIndex, 3);
    segment->SetArcData(centerX, centerY, centerZ, angle, plane);
    m_vSegments.push_back(segment);
    return segment;
}

void CPolylineParameters::AddSegment(int type, int startIndex, int numPoints)
{
    // Builds a segment from indices alone. An angular arc also needs a centre, angle and plane, so
    // it falls to the default case, asserts and adds nothing; AddAngularArcSegment creates one.
    switch (type) {
    case kPolylineLineSegment: AddLineSegment(startIndex, numPoints); break;
    case kPolylineArcSegment: AddArcSegment(startIndex, numPoints, 0); break;
    case kPolylineSplineSegment: AddSplineSegment(startIndex, numPoints, 0); break;
    default: TAV_ASSERT_TEXT(false, "0"); break;
    }
}

bool CPolylineParameters::ContainsSegment(const CPolylineSegment* pSegment) const
{
    TAV_ASSERT(pSegment);
    for (const CPolylineSegment* s : m_vSegments)
        if (s == pSegment)
            return true;
    return false;
}

void CPolylineParameters::ClearSegments()
{
    for (CPolylineSegment* s : m_vSegments)
        delete s;
    m_vSegments.clear();
}

// Moves the start of the segments from slot "from" to the end by delta. Pass the first slot whose
// segment starts behind the changed points; a segment that contains an inserted point keeps its
// start.
void CPolylineParameters::ShiftStartIndices(size_t from, int delta)
{
    for (size_t i = from; i < m_vSegments.size(); ++i)
        m_vSegments[i]->SetStartIndex(m_vSegments[i]->GetStartIndex() + delta);
}

// Replaces segment k by one or more segments of another type over the same stretch. Returns false
// without a message when the type is already right or a tangent arc cannot be made, and with a
// message when the conversion is not supported.
bool CPolylineParameters::ChangeSegment(int k, int newType, IGeometryManager* manager)
{
    if (k < 0 || k >= GetNumSegments()) {
        TAV_ASSERT_TEXT(false, "0");
        return false;
    }
    CPolylineSegment* s = m_vSegments[k];
    const int oldType = s->GetSegmentType();
    if (newType == oldType)
        return false;
    const int a = s->GetStartIndex();
    const int n = s->GetNoOfPoints();
    IMessageManager* messageManager = GetDesktopMessageManager();
    auto unsupported = [&]() {
        PostMessage(messageManager, kMsgSegmentChangeNotSupported);
        return false;
    };
    // Puts the replacements into slot k in order and deletes the old segment last. Start indices
    // of later segments are not touched, so a conversion that changes the number of points has to
    // shift them itself.
    auto replaceWith = [&](std::vector<CPolylineSegment*> replacements) {
        m_vSegments.erase(m_vSegments.begin() + k);
        m_vSegments.insert(m_vSegments.begin() + k, replacements.begin(), replacements.end());
        delete s;
        return true;
    };
    // Splits a range of three points at its middle one: with a = 4 the lines cover 4 to 5 and 5 to
    // 6, so no point is added or removed.
    auto twoLines = [&]() {
        return replaceWith({new CPolylineLineSegment(this, m_units, a, 2), new CPolylineLineSegment(this, m_units, a + 1, 2)});
    };

    switch (oldType) {
    case kPolylineLineSegment:
        if (newType == kPolylineSplineSegment)
            return replaceWith({new CPolylineSplineSegment(this, m_units, a, n)});
        if (newType == kPolylineArcSegment) {
            // The arc takes its tangent from a neighbour, which a polyline of one segment does not
            // have.
            if (GetNumSegments() == 1)
                return false;
            std::unique_ptr<CGeometryPoint3D> middle(ComputeTangentArcMidPoint(k, manager));
            if (!middle)
                return false;
            // A line has two points and an arc three, so the middle goes in between them. With a =
            // 2 it becomes point 3, the old end moves to 4, and a following segment that started
            // at 3 now starts at 4. The shift begins at k + 1 because the arc itself still starts
            // at a.
            m_vPoints.insert(m_vPoints.begin() + a + 1, middle.release());
            ShiftStartIndices(k + 1, 1);
            return replaceWith({new CPolylineArcSegment(this, m_units, a, 3)});
        }
        return unsupported();
    case kPolylineArcSegment:
        if (newType == kPolylineLineSegment)
            return twoLines();
        if (newType == kPolylineSplineSegment)
            return replaceWith({new CPolylineSplineSegment(this, m_units, a, n)});
        if (newType == kPolylineAngularArcSegment) {
            // The new arc works out its data before anything is replaced, so on failure only the
            // new object is deleted and the polyline is unchanged.
            auto* arc = new CPolylineAngularArcSegment(this, m_units, a, n);
            if (!arc->ComputeArcDataFromPoints(m_pBasicGeomManager)) {
                delete arc;
                return unsupported();
            }
            return replaceWith({arc});
        }
        return unsupported();
    case kPolylineSplineSegment:
        if (newType == kPolylineLineSegment) {
            std::vector<CPolylineSegment*> lines;
            // The n points give n - 1 lines: with a = 3 and n = 4 they start at 3, 4 and 5, each
            // ending where the next begins.
            for (int i = 0; i <= n - 2; ++i)
                lines.push_back(new CPolylineLineSegment(this, m_units, a + i, 2));
            return replaceWith(lines);
        }
        return unsupported();
    case kPolylineAngularArcSegment:
        if (newType == kPolylineLineSegment)
            return twoLines();
        if (newType == kPolylineArcSegment)
            return replaceWith({new CPolylineArcSegment(this, m_units, a, 3)});
        if (newType == kPolylineSplineSegment)
            return replaceWith({new CPolylineSplineSegment(this, m_units, a, n)});
        return unsupported();
    default:
        return unsupported();
    }
}

// Gets the extra point ChangeSegment needs to turn a line into an arc. The result is a new point
// in the manager's model units that the caller owns, or null when the neighbour, the kernel
// factory or one of the curves is not available.
CGeometryPoint3D* CPolylineParameters::ComputeTangentArcMidPoint(int k, IGeometryManager* manager)
{
    TAV_ASSERT_TEXT(manager, "iGeometryManager");
    if (k < 0 || k >= GetNumSegments()) {
        TAV_ASSERT_TEXT(false, "0");
        return nullptr;
    }
#if SOLIDRA_GEOMKERNEL_HAS_KERNEL
    if (!manager || GetNumSegments() < 2)
        return nullptr;
    INativeKernelFactory* factory = manager->GetNativeKernelFactory();
    if (!factory)
        return nullptr;
    ICurve* curve = m_vSegments[k]->Evaluate(manager);
    // The previous segment is the neighbour, except that segment 0 uses segment 1; the test for
    // fewer than two segments above makes sure it exists.
    ICurve* neighbour = m_vSegments[k > 0 ? k - 1 : 1]->Evaluate(manager);
    if (!curve || !neighbour) {
        if (curve)
            curve->Release();
        if (neighbour)
            neighbour->Release();
        return nullptr;
    }
    CVec3D direction;
    CPos3D arcStart, arcEnd;
    if (k > 0) {
        direction = neighbour->GetEndTangent();
        arcStart = curve->GetStartPoint();
        arcEnd = curve->GetEndPoint();
    } else {
        direction = neighbour->GetStartTangent();
        arcStart = curve->GetEndPoint();
        arcEnd = curve->GetStartPoint();
    }
    // The end points and the tangent are in locals by now, so both curves can go before the arc is
    // made.
    curve->Release();
    neighbour->Release();
    ICurve* arc = factory->MakeTangentArcCurve(arcStart, direction, arcEnd);
    if (!arc)
        return nullptr;
    const CPos3D middle = arc->GetMiddlePoint();
    arc->Release();
    const int units = manager->GetModelUnits();
    return new CGeometryPoint3D(CGeometryPoint3D::InUnits(middle, units));
#else
    // Without the kernel no arc can be computed, so a change from line to arc returns false.
    return nullptr;
#endif
}

// ---------------------------------------------------------------- whole polyline

void CPolylineParameters::EvaluateSegments(std::vector<ICurve*>& curves, IGeometryManager* manager,
                                           const VariableValues* values)
{
    // The context is declared outside the if so that it lives until the loop ends; inside, it
    // would be destroyed before BuildCurve runs.
    std::unique_ptr<VariableValuesContext> context;
    if (values)
        context = std::make_unique<VariableValuesContext>(*values);
    for (CPolylineSegment* segment : m_vSegments) {
        TAV_ASSERT_TEXT(segment, "pSegment");
        if (segment)
            segment->BuildCurve(curves, manager);
    }
}

bool CPolylineParameters::IsPlanar(CVec3D& direction, bool& found) const
{
    // Walks the steps between consecutive points. The first usable step gives a direction, the
    // first later step not parallel to it gives the plane normal by a cross product, and after
    // that each step must be perpendicular to the normal. Points on one line count as planar with
    // found left false; direction then holds the line's direction, or the caller's value if there
    // was no usable step.
    found = false;
    bool result = true;
    bool haveFirstDirection = false;
    bool havePrevious = false;
    CPos3D previous;
    for (const CGeometryPoint3D* geomPt : m_vPoints) {
        TAV_ASSERT(geomPt);
        if (!geomPt)
            continue;
        const CPos3D position(geomPt->GetX().GetValue(), geomPt->GetY().GetValue(), geomPt->GetZ().GetValue());
        if (havePrevious) {
            const CVec3D d = position - previous;
            if (!found) {
                if (d.LengthSquared() > 1e-12) {
                    const CVec3D dn = d / d.Length();
                    if (!haveFirstDirection) {
                        direction = dn;
                        haveFirstDirection = true;
                    } else {
                        // From (0,0,0), (1,0,0) and (1,1,0) the steps along X and Y give the
                        // normal (0,0,1). A next point (1,1,1) steps along Z, the dot product is
                        // 1, and the result becomes false.
                        const CVec3D n = direction.Cross(dn);
                        if (n.LengthSquared() > 1e-12) {
                            direction = n / n.Length();
                            found = true;
                        }
                    }
                }
            } else if (d.LengthSquared() > 0.0) {
                // The step is normalised first, so the limit of 1e-6 applies to its angle and not
                // to its length.
                const CVec3D dn = d / d.Length();
                if (std::fabs(direction.Dot(dn)) > 1e-6)
                    result = false;
            }
        }
        previous = position;
        havePrevious = true;
    }
    return result;
}

bool CPolylineParameters::IsPlanar() const
{
    CVec3D direction(-10, -10, -10);
    bool found = false;
    return IsPlanar(direction, found);
}

// Fills a record from plain positions and pairs of segment type and start index. The points are
// appended, so the start indices fit only when the record is empty beforehand. On a type not
// handled here the method returns false with the points and earlier segments already added.
bool CPolylineParameters::CreateFromPoints(CPolylineParameters& record, int units,
                                           const std::vector<CPos3D>& positions,
                                           const std::vector<std::pair<int, int>>& segments,
                                           const std::vector<int>* counts)
{
    if (positions.empty() || segments.empty())
        return false;
    // When given, counts runs parallel to segments; for a line its entry is ignored.
    if (counts && counts->size() != segments.size())
        return false;
    for (const CPos3D& p : positions)
        record.AddPoint(CGeometryPoint3D(Value(Units::ConvertToSI(p.x(), units), units),
                                         Value(Units::ConvertToSI(p.y(), units), units),
                                         Value(Units::ConvertToSI(p.z(), units), units)));
    const int numPositions = static_cast<int>(positions.size());
    for (size_t i = 0; i < segments.size(); ++i) {
        const auto [type, start] = segments[i];
        const int c = counts ? (*counts)[i] : 0;
        switch (type) {
        case kPolylineLineSegment: record.AddLineSegment(start, 2); break;
        case kPolylineArcSegment: record.AddArcSegment(start, 3, c); break;
        case kPolylineSplineSegment: {
            // A spline ends on the first point of the next segment, which both share, hence the +
            // 1: starts 2 and 5 give 4 points, 2 to 5. The last spline takes the rest, so with 8
            // positions and start 5 it gets 3.
            const int p = i + 1 < segments.size() ? segments[i + 1].second - start + 1 : numPositions - start;
            record.AddSplineSegment(start, p, c);
            break;
        }
        default: TAV_ASSERT_TEXT(false, "0"); return false;
        }
    }
    return true;
}

// Builds in out a copy of this polyline with the definition inserted before or after segment k.
// One point of the definition stands for an existing point: its last when inserting at the start,
// its first when inserting at the end. Only the other n - 1 points are added, and that is also the
// shift for the segments behind.
bool CPolylineParameters::CopyWithInsertedSegment(CPolylineParameters& out, int k, bool atStart,
                                                  const CPolylineSegmentDefinition& definition) const
{
    if (k < 0 || k >= GetNumSegments()) {
        TAV_ASSERT_TEXT(false, "0");
        return false;
    }
    const CPolylineSegment* target = m_vSegments[k];
    const int a = target->GetStartIndex();
    const int nk = target->GetNoOfPoints();
    const int n = definition.m_numberOfPoints;
    // The new points go in front of old index q. For three points and lines starting at 0 and 1,
    // inserting a line after segment 0 gives q = 2: the new line starts at 1 and the old second
    // line moves from 1 to 2.
    const int q = atStart ? a : a + nk;

    // New point list: the definition's points (all but the shared one) before point q.
    std::vector<CGeometryPoint3D*> points;
    // The loop runs one step past the last point so that q equal to the point count appends at the
    // end.
    for (int i = 0; i <= GetNumPoints(); ++i) {
        if (i == q) {
            const int first = atStart ? 0 : 1;
            const int last = atStart ? n - 2 : n - 1;
            for (int j = first; j <= last && j < static_cast<int>(definition.m_points.size()); ++j)
                points.push_back(definition.m_points[j].Clone());
        }
        if (i < GetNumPoints())
            points.push_back(m_vPoints[i]->Clone());
    }

    const int startIndex = atStart ? q : q - 1;
    CPolylineSegment* inserted = nullptr;
    switch (definition.m_segmentType) {
    case kPolylineLineSegment:
        TAV_ASSERT_TEXT(n == 2, "numberOfPointsInSegment == 2");
        inserted = new CPolylineLineSegment(&out, m_units, startIndex, 2);
        break;
    case kPolylineArcSegment:
        TAV_ASSERT_TEXT(n == 3, "numberOfPointsInSegment == 3");
        inserted = new CPolylineArcSegment(&out, m_units, startIndex, 3);
        break;
    case kPolylineSplineSegment:
        TAV_ASSERT_TEXT(n >= 3, "numberOfPointsInSegment >= 3");
        inserted = new CPolylineSplineSegment(&out, m_units, startIndex, n);
        break;
    case kPolylineAngularArcSegment: {
        TAV_ASSERT_TEXT(n >= 3, "numberOfPointsInSegment >= 3");
        auto* arc = new CPolylineAngularArcSegment(&out, m_units, startIndex, 3);
        arc->SetArcData(definition.m_arcCenter->GetX(), definition.m_arcCenter->GetY(),
                        definition.m_arcCenter->GetZ(), definition.m_arcAngle, definition.m_arcPlane);
        inserted = arc;
        break;
    }
    default: TAV_ASSERT_TEXT(false, "0"); break;
    }

    // Segments from old slot j on lie behind the new points and are shifted; when inserting at the
    // start that includes the target itself.
    const int j = atStart ? k : k + 1;
    std::vector<CPolylineSegment*> segments;
    for (int i = 0; i <= GetNumSegments(); ++i) {
        if (i == j && inserted)
            segments.push_back(inserted);
        if (i < GetNumSegments()) {
            CPolylineSegment* copy = m_vSegments[i]->CloneSegment();
            copy->SetPolylineParameter(&out);
            if (i >= j)
                copy->SetStartIndex(copy->GetStartIndex() + n - 1);
            segments.push_back(copy);
        }
    }

    // Both new lists are complete before out is emptied. The clearing is needed because
    // overwriting a vector of raw pointers would lose the objects without deleting them.
    out.ClearPoints();
    out.ClearSegments();
    out.m_vPoints = std::move(points);
    out.m_vSegments = std::move(segments);
    CopySettingsTo(out);
    return true;
}

bool CPolylineParameters::CopyWithoutSegment(CPolylineParameters& out, int k, bool atStart) const
{
    if (k < 0 || k >= GetNumSegments()) {
        TAV_ASSERT_TEXT(false, "0");
        return false;
    }
    // The first segment of several is removed at its start and the last at its end, so that the
    // point shared with the neighbour stays. For segments in between the caller's choice is kept.
    const int last = GetNumSegments() - 1;
    if (k == last && atStart && k != 0) {
        TAV_ASSERT_TEXT(false, "0");
        atStart = false;
    } else if (k == 0 && !atStart && k != last) {
        TAV_ASSERT_TEXT(false, "0");
        atStart = true;
    } else if (k == 0 && k == last && atStart) {
        // A polyline of one segment removes at the end.
        TAV_ASSERT_TEXT(false, "0");
        atStart = false;
    }
    const CPolylineSegment* target = m_vSegments[k];
    const int a = target->GetStartIndex();
    const int n = target->GetNoOfPoints();
    // All but one of the segment's points go. With a = 2 and n = 3, atStart drops 2 and 3 and
    // keeps 4; otherwise 3 and 4 go and 2 stays. Either way the survivor ends up at index 2, where
    // the next segment then starts.
    const int dropFirst = atStart ? a : a + 1;
    const int dropLast = atStart ? a + n - 2 : a + n - 1;

    std::vector<CGeometryPoint3D*> points;
    for (int i = 0; i < GetNumPoints(); ++i)
        if (i < dropFirst || i > dropLast)
            points.push_back(m_vPoints[i]->Clone());
    std::vector<CPolylineSegment*> segments;
    for (int i = 0; i < GetNumSegments(); ++i) {
        if (i == k)
            continue;
        CPolylineSegment* copy = m_vSegments[i]->CloneSegment();
        copy->SetPolylineParameter(&out);
        if (i > k)
            copy->SetStartIndex(copy->GetStartIndex() + 1 - n);
        segments.push_back(copy);
    }
    out.ClearPoints();
    out.ClearSegments();
    out.m_vPoints = std::move(points);
    out.m_vSegments = std::move(segments);
    CopySettingsTo(out);
    return true;
}

// Deletes the first or last segment in place, together with its points except the one shared with
// the neighbour. The only segment of a polyline, a middle segment or a bad index posts a message
// and changes nothing.
bool CPolylineParameters::DeleteEndSegment(int k)
{
    const int count = GetNumSegments();
    if (count == 1 || (k != 0 && k != count - 1) || k < 0 || k >= count) {
        PostRecordMessage(GetDesktopMessageManager(), kMsgOnlyEndSegmentDeletable, kDeleteSegmentMessageContext);
        return false;
    }
    CPolylineSegment* segment = m_vSegments[k];
    const int a = segment->GetStartIndex();
    const int n = segment->GetNoOfPoints();
    if (k == count - 1) {
        // Points are erased from the back so that the indices still to be visited do not move. The
        // bounds test skips an index past the list, such as the one GetPoint maps to the first
        // point of a closed polyline.
        for (int i = a + n - 1; i > a; --i) {
            if (i < GetNumPoints()) {
                delete m_vPoints[i];
                m_vPoints.erase(m_vPoints.begin() + i);
            }
        }
    } else {
        // The first segment's last point stays and becomes index a. With a = 0 and n = 3, points 1
        // and 0 go and the next segment's start moves from 2 to 0.
        for (int i = a + n - 2; i >= a; --i) {
            if (i >= 0 && i < GetNumPoints()) {
                delete m_vPoints[i];
                m_vPoints.erase(m_vPoints.begin() + i);
            }
        }
        for (CPolylineSegment* other : m_vSegments)
            if (other != segment)
                other->SetStartIndex(other->GetStartIndex() + 1 - n);
    }
    m_vSegments.erase(m_vSegments.begin() + k);
    delete segment;
    return true;
}

// Adds a point to segment k at a position counted from the segment's start. A line is joined by a
// second line, a spline grows by one point or gets a line in front, and other types are refused.
// The tests come before the first change, so false means the polyline is untouched.
bool CPolylineParameters::InsertPointIntoSegment(int k, int position, const CGeometryPoint3D& point)
{
    if (k < 0 || k >= GetNumSegments()) {
        TAV_ASSERT_TEXT(false, "0");
        return false;
    }
    CPolylineSegment* segment = m_vSegments[k];
    const int a = segment->GetStartIndex();
    const int n = segment->GetNoOfPoints();
    if (a < 0 || a > GetNumPoints())
        return false;
    int insertedAt = -1;

    switch (segment->GetSegmentType()) {
    case kPolylineLineSegment:
        // The new line takes slot k and starts at the new point; the old line moves to slot k + 1
        // and shifts with the rest. With a = 1, a previous segment that ended at index 1 now ends
        // at the new point.
        if (position == 0) {
            m_vPoints.insert(m_vPoints.begin() + a, point.Clone());
            m_vSegments.insert(m_vSegments.begin() + k, new CPolylineLineSegment(this, m_units, a, 2));
            ShiftStartIndices(k + 1, 1);
            insertedAt = a;
        } else if (position == 1) {
            if (a + 1 > GetNumPoints())
                return false;
            // The old line now ends at the new point, and the added line runs from there to the
            // old end. Both already have the right start, so shifting begins at k + 2.
            m_vPoints.insert(m_vPoints.begin() + a + 1, point.Clone());
            m_vSegments.insert(m_vSegments.begin() + k + 1, new CPolylineLineSegment(this, m_units, a + 1, 2));
            ShiftStartIndices(k + 2, 1);
            insertedAt = a + 1;
        } else {
            TAV_ASSERT_TEXT(false, "0");
            return false;
        }
        break;
    case kPolylineSplineSegment:
        // Position n would lie behind the spline's last point and is rejected. With a = 2 and n =
        // 4, position 2 inserts at index 4 and the spline then covers 2 to 6.
        if (position >= 1 && position <= n - 1) {
            if (a + position > GetNumPoints())
                return false;
            m_vPoints.insert(m_vPoints.begin() + a + position, point.Clone());
            segment->SetNoOfPoints(n + 1);
            ShiftStartIndices(k + 1, 1);
            insertedAt = a + position;
        } else if (position == 0) {
            // A line can be put in front only when the spline starts at the polyline's first
            // point.
            if (a != 0)
                return false;
            m_vPoints.insert(m_vPoints.begin(), point.Clone());
            m_vSegments.insert(m_vSegments.begin() + k, new CPolylineLineSegment(this, m_units, 0, 2));
            ShiftStartIndices(k + 1, 1);
            insertedAt = 0;
        } else {
            TAV_ASSERT_TEXT(false, "0");
            return false;
        }
        break;
    default:
        return false;
    }
    // A closed polyline keeps its closing point equal to its first; only an
    // insertion that became the first point moves it.
    if (m_bClosed && insertedAt == 0)
        SetPoint(0, point);
    return true;
}

// ---------------------------------------------------------------- definition exchange

void WritePolylineSegmentDefinition(io::CReadError& status, const CPolylineSegmentDefinition& definition,
                                    io::CBlock& block)
{
    // A type outside the range is written with the name of the invalid type, so the name table is
    // not read out of bounds.
    AString word = definition.m_segmentType >= 0 && definition.m_segmentType <= kPolylineInvalidSegment
                       ? kPolylineSegmentTypeNames[definition.m_segmentType]
                       : kPolylineSegmentTypeNames[kPolylineInvalidSegment];
    status += io::DoDataExchange(block, false, L"SegmentType", word);
    std::vector<const CGeometryPoint3D*> points;
    for (const CGeometryPoint3D& point : definition.m_points)
        points.push_back(&point);
    WritePoints(block, points.data(), points.size());
    if (definition.m_segmentType == kPolylineAngularArcSegment) {
        Value angle = definition.m_arcAngle;
        status += io::DoDataExchange(block, false, L"ArcAngle", angle);
        status += io::DoDataExchange(block, false, L"ArcCenterX", definition.m_arcCenter->GetX());
        status += io::DoDataExchange(block, false, L"ArcCenterY", definition.m_arcCenter->GetY());
        status += io::DoDataExchange(block, false, L"ArcCenterZ", definition.m_arcCenter->GetZ());
        AString plane = COperationParameter::PlaneToString(definition.m_arcPlane);
        status += io::DoDataExchange(block, false, L"ArcPlane", plane);
    }
}

// Reads back what WritePolylineSegmentDefinition writes. An unrecognised segment type or plane, or
// a missing point block, leaves the definition's old value in place.
void ReadPolylineSegmentDefinition(io::CReadError& status, CPolylineSegmentDefinition& definition,
                                   io::CBlock& block)
{
    AString word;
    status += io::DoDataExchange(block, true, L"SegmentType", word);
    // The type has to be settled first, because it decides below whether the arc items are read.
    for (int i = 0; i < 4; ++i)
        if (word.CompareNoCase(kPolylineSegmentTypeNames[i]) == 0)
            definition.m_segmentType = i;
    if (const io::CBlock* pointsBlock = block.FindBlock(L"PolylinePoints")) {
        std::vector<CGeometryPoint3D*> read;
        status += ReadPoints(*pointsBlock, read);
        std::vector<CGeometryPoint3D> points;
        // ReadPoints hands over heap objects; each is copied by value and then deleted here.
        for (CGeometryPoint3D* p : read) {
            points.push_back(*p);
            delete p;
        }
        definition.SetPoints(points);
    }
    if (definition.m_segmentType == kPolylineAngularArcSegment) {
        status += io::DoDataExchange(block, true, L"ArcAngle", definition.m_arcAngle);
        status += io::DoDataExchange(block, true, L"ArcCenterX", definition.m_arcCenter->GetX());
        status += io::DoDataExchange(block, true, L"ArcCenterY", definition.m_arcCenter->GetY());
        status += io::DoDataExchange(block, true, L"ArcCenterZ", definition.m_arcCenter->GetZ());
        AString plane;
        status += io::DoDataExchange(block, true, L"ArcPlane", plane);
        // The position of a word in this table is the plane number: XY is 0, YZ is 1 and ZX is 2.
        static const wchar_t* const words[] = {L"XY", L"YZ", L"ZX"};
        bool found = false;
        for (int i = 0; i < 3 && !found; ++i)
            if (plane.CompareNoCase(words[i]) == 0) {
                definition.m_arcPlane = i;
                found = true;
            }
        if (!found) {
            COperationParameter::PostRecordMessage(GetDesktopMessageManager(), kMsgInvalidPlane, -1);
            status += io::kUnknownWord;
        }
    }
}
