/*
 * Lets a primitive plug-in build and edit a private model through plain C calls. FillFunctionTable
 * puts the Udp functions into the plug-in's table; each casts its context back to the manager and
 * calls the matching method. The modelling methods reject missing pointers and invalid part IDs,
 * wrap the numbers with Length, Plain or Angle, and pass a parameter record to m_operations. Names
 * given to points do not touch the model: they gather in m_named until they are read. The context
 * must be a pointer to the CGeomScriptsManager that serves the plug-in.
 */
#include "geometrycore/GeomScriptsManager.h"

#include <numbers>
#include <cmath>
#include <memory>

#include "brixel/IBody.h"
#include "geomkernel/BooleanParameters.h"
#include "geomkernel/BoxParameters.h"
#include "geomkernel/CircleParameters.h"
#include "geomkernel/ConeParameters.h"
#include "geomkernel/CylinderParameters.h"
#include "geomkernel/DesktopMessageManager.h"
#include "geomkernel/EllipseParameters.h"
#include "geomkernel/EquationBasedParameters.h"
#include "geomkernel/GeometryMessageIds.h"
#include "geomkernel/LocalOperationParameters.h"
#include "geomkernel/PolyhedronParameters.h"
#include "geomkernel/PolylineParameters.h"
#include "geomkernel/RectangleParameters.h"
#include "geomkernel/RegularPolygonParameters.h"
#include "geomkernel/SphereParameters.h"
#include "geomkernel/SplitParameters.h"
#include "geomkernel/TorusParameters.h"
#include "geomkernel/TransformationParameters.h"
#include "geometrycore/GeomOperationsManager.h"
#include "geometrycore/IGeometryCoreManager.h"
#include "geometrycore/GeometryManagerInstance.h"
#include "geometrycore/Part.h"
#include "halvane/Diagnostics.h"
#include "halvane/Message.h"
#include "halvane/Units.h"
#include "halvane/Value.h"

namespace {


// Plane 0 XY lies across Z, 1 YZ across X, any other (ZX) across Y.
int AxisOfPlane(int plane)
{
    // Axes count 0 for X, 1 for Y and 2 for Z, so plane 1 (YZ) gives axis 0. Rectangles, circles,
    // ellipses and regular polygons need this step because their records take the axis across the
    // sheet; the solids get an axis from the plug-in directly.
    return plane == 0 ? 2 : plane == 1 ? 0 : 1;
}

void PostText(int severity, const AString& text)
{
    // With no desktop message manager the text is dropped without any sign to the caller.
    if (IMessageManager* mm = GetDesktopMessageManager()) {
        TarvexMessage message(severity, kGeometryMessageCatalog, kMsgUserDefinedPrimitiveText, -1, 6);
        message.AddArg(text);
        mm->AddMessage(message);
    }
}
} // namespace

// The manager is fetched from the parameter rather than from m_operations, because m_manager is
// declared first and so is initialised first. Both pointers must be non-null: the methods below
// use them without testing again.
CGeomScriptsManager::CGeomScriptsManager(CGeomOperationsManager* privateOperations, int pluginLengthUnit)
    : m_manager(privateOperations ? privateOperations->GetGeometryManager() : nullptr),
      m_operations(privateOperations),
      m_unit(pluginLengthUnit)
{
    TAV_ASSERT_TEXT(m_manager, "geometryMgr");
    TAV_ASSERT_TEXT(m_operations, "m_geomOperMgr");
}

Value CGeomScriptsManager::Length(double v) const
{
    // The number is held in SI and the plug-in's unit goes along with it: 2 in millimetres becomes
    // 0.002 tagged as millimetres. Converting a length before passing it here would scale it
    // twice.
    return Value(Units::ConvertToSI(v, m_unit), m_unit);
}

Value CGeomScriptsManager::Plain(double v) const
{
    // For counts, ratios, scale factors and curve parameters, which must stay the same whatever
    // length unit the plug-in uses.
    return Value(v, Units::kNoUnits);
}

Value CGeomScriptsManager::Angle(double degrees) const
{
    // The number is held in radians though the tag says degrees, just as Length holds SI: 90
    // becomes about 1.5708.
    return Value(degrees * std::numbers::pi / 180, Units::kDegree);
}

CPos3D CGeomScriptsManager::ToModelUnits(const UDPPosition& p) const
{
    // Needed where bare coordinates are compared with a body or stored, since a CPos3D carries no
    // unit as a Value does. With the plug-in in millimetres and the model in centimetres the
    // factor is 0.001 / 0.01 = 0.1, so 25 becomes 2.5. Equal units return early, which leaves the
    // coordinates exactly as given.
    const int model = m_manager->GetModelUnits();
    if (model == m_unit)
        return CPos3D(p.x, p.y, p.z);
    const double f = Units::ConvertToSI(1.0, m_unit) / Units::ConvertToSI(1.0, model);
    return CPos3D(p.x * f, p.y * f, p.z * f);
}

int CGeomScriptsManager::PartID(const void* part)
{
    // The pointer must have been an IPart pointer when it turned into void*, because a cast back
    // from void* makes no adjustment for base classes. Null, the sign of a failed creation,
    // becomes the invalid ID.
    return part ? static_cast<const IPart*>(part)->GetID() : id::invalidID;
}

// ---- messages and names ----

void CGeomScriptsManager::AddMessage(int severity, const char* text)
{
    PostText(severity, AString::FromUtf8(text ? text : ""));
}

int CGeomScriptsManager::NameEntity(int kind, const UDPPosition* position, const char* name)
{
    // The range test on kind guards the index into m_named, which has three lists.
    if (!position || !name || kind < 0 || kind > 2)
        return 0;
    // Nothing checks that an entity lies at the point. A result of 1 means only that the name and
    // its position, in model units, were stored; the same point may be stored more than once.
    m_named[kind].push_back({AString::FromUtf8(name), ToModelUnits(*position)});
    return 1;
}

namespace {
// The first entity, over the top-level parts' bodies in ID order, that
// holds the point.
template <class Handle, class Getter, class Holds>
int EntityAt(const CGeomOperationsManager& ops, const CPos3D& point, Getter get, Holds holds)
{
    // The point must already be in model units. Where bodies touch, several entities may hold it,
    // and the part with the lowest ID wins; within one body it is the order in which the body
    // lists its entities.
    for (const auto& [id, part] : ops.GetPartMap()) {
        IBody* body = part->GetCurrentBody();
        if (!body)
            continue;
        std::vector<Handle> entities;
        (body->*get)(entities);
        for (auto& e : entities)
            if (holds(*e, point))
                return e->GetID();
    }
    return id::invalidID;
}
} // namespace

int CGeomScriptsManager::GetFaceIDFromPosition(const UDPPosition* position)
{
    if (!position)
        return id::invalidID;
    // Anything but kOutside counts as a hit, so a point on the face's border finds the face as
    // well as one in its interior.
    return EntityAt<FaceHandle>(*m_operations, ToModelUnits(*position), &IBody::GetFaceHandles,
                                [](const IFace& f, const CPos3D& p) { return f.ClassifyPoint(p) != IFace::kOutside; });
}

int CGeomScriptsManager::GetEdgeIDFromPosition(const UDPPosition* position)
{
    if (!position)
        return id::invalidID;
    return EntityAt<EdgeHandle>(*m_operations, ToModelUnits(*position), &IBody::GetEdgeHandles,
                                [](const IEdge& e, const CPos3D& p) { return e.ClassifyPoint(p) != IEdge::kOff; });
}

// ---- creation ----

int CGeomScriptsManager::CreatePolyline(const UDPPolylineDefinition* definition)
{
    // A null array is accepted as long as its count is 0; a negative count, or a positive one
    // without an array, ends the call before anything is read.
    if (!definition || definition->noOfPoints < 0 || (definition->noOfPoints > 0 && !definition->arrayOfPosition) ||
        definition->noOfSegments < 0 || (definition->noOfSegments > 0 && !definition->arrayOfSegmentDefinition))
        return id::invalidID;
    const int model = m_manager->GetModelUnits();
    CPolylineParameters p(m_manager, model);
    for (int i = 0; i < definition->noOfPoints; ++i) {
        const UDPPosition& q = definition->arrayOfPosition[i];
        p.AddPoint(CGeometryPoint3D(Length(q.x), Length(q.y), Length(q.z)));
    }
    for (int k = 0; k < definition->noOfSegments; ++k) {
        const UDPPolylineSegmentDefinition& s = definition->arrayOfSegmentDefinition[k];
        // A segment must lie within the points given: its indices are checked.
        const int needed = s.segmentType == kUDPSplineSegment ? s.numberOfPoints : s.segmentType == 0 ? 2 : 3;
        // Written as a subtraction so that a huge start index cannot overflow, as start + needed
        // could. With 5 points an arc, which needs 3, may start at index 2 at the latest, since 5
        // - 3 = 2. A segment that fails is left out and the loop goes on, so the polyline is still
        // created from the others.
        if (s.segmentStartIndex < 0 || needed < 2 || s.segmentStartIndex > definition->noOfPoints - needed) {
            TAV_ASSERT_TEXT(false, "0");
            continue;
        }
        switch (s.segmentType) {
        case kUDPLineSegment:
            p.AddLineSegment(s.segmentStartIndex, 2);
            break;
        case kUDPArcSegment:
            p.AddArcSegment(s.segmentStartIndex, 3, 0);
            break;
        case kUDPSplineSegment:
            p.AddSplineSegment(s.segmentStartIndex, s.numberOfPoints, 0);
            break;
        case kUDPAngularArcSegment:
            // This kind is defined by its start point, centre, angle and plane. The other two
            // points it must have are only counted by the check above and are not read for the
            // segment here.
            p.AddAngularArcSegment(s.segmentStartIndex, Length(s.centerPoint.x), Length(s.centerPoint.y),
                                   Length(s.centerPoint.z), Angle(s.angle), s.arcPlane);
            break;
        default:
            TAV_ASSERT_TEXT(false, "0");
        }
    }
    p.SetClosed(definition->isClosed != 0);
    p.SetCovered(definition->isCovered != 0);
    return PartID(m_operations->CreatePolyline(p));
}

int CGeomScriptsManager::CreateRectangle(int plane, const UDPPosition* start, const double* size, int covered)
{
    if (!start || !size)
        return id::invalidID;
    // The caller's size must point to two doubles, the extents in the order the record expects
    // them; the pointer is tested, but its length cannot be.
    CRectangleParameters p(m_manager, m_manager->GetModelUnits());
    p.SetValues(Length(start->x), Length(start->y), Length(start->z), Length(size[0]), Length(size[1]),
                AxisOfPlane(plane));
    p.SetIsCovered(covered != 0);
    return PartID(m_operations->CreateRectangle(p));
}

int CGeomScriptsManager::CreateArc(int plane, const UDPPosition* centre, const UDPPosition* start, double angle)
{
    if (!centre || !start)
        return id::invalidID;
    // An arc is sent as a polyline with one angular arc segment. CreatePolyline asks for 3 points
    // for that kind, so the start is repeated: index 0 is then allowed, as 3 - 3 = 0. One point
    // alone would make the check drop the segment.
    UDPPosition points[3] = {*start, *start, *start};
    UDPPolylineSegmentDefinition segment{};
    segment.segmentType = kUDPAngularArcSegment;
    // Still in degrees and in the plug-in's unit at this stage, since CreatePolyline does the
    // wrapping; converting here as well would apply it twice.
    segment.angle = angle;
    segment.centerPoint = *centre;
    segment.arcPlane = plane;
    UDPPolylineDefinition definition{3, points, 1, &segment, 0, 0};
    return CreatePolyline(&definition);
}

int CGeomScriptsManager::CreateCircle(int plane, const UDPPosition* centre, double radius, int covered)
{
    if (!centre)
        return id::invalidID;
    CCircleParameters p(m_manager, m_manager->GetModelUnits());
    p.SetValues(Length(centre->x), Length(centre->y), Length(centre->z), Length(radius), AxisOfPlane(plane));
    p.SetIsCovered(covered != 0);
    return PartID(m_operations->CreateCircle(p));
}

int CGeomScriptsManager::CreateEllipse(int plane, const UDPPosition* centre, double majorRadius, double ratio,
                                       int covered)
{
    if (!centre)
        return id::invalidID;
    CEllipseParameters p(m_manager, m_manager->GetModelUnits());
    // Only the major radius is a length. The ratio goes through Plain, so 0.5 stays 0.5, where
    // Length would turn it into 0.0005 for a plug-in working in millimetres.
    p.SetValues(Length(centre->x), Length(centre->y), Length(centre->z), Length(majorRadius), Plain(ratio),
                AxisOfPlane(plane));
    p.SetIsCovered(covered != 0);
    return PartID(m_operations->CreateEllipse(p));
}

int CGeomScriptsManager::CreateRegularPolygon(int plane, const UDPPosition* centre, const UDPPosition* start,
                                              int sides, int covered)
{
    if (!centre || !start)
        return id::invalidID;
    CRegularPolygonParameters p(m_manager, m_manager->GetModelUnits());
    // The start point is a position, wrapped in the same way as the centre, not an offset from it.
    // The side count becomes a Value without unit and is not range-checked here.
    p.SetValues(Length(centre->x), Length(centre->y), Length(centre->z), Length(start->x), Length(start->y),
                Length(start->z), Plain(sides), AxisOfPlane(plane));
    p.SetIsCovered(covered != 0);
    return PartID(m_operations->CreateRegularPolygon(p));
}

int CGeomScriptsManager::CreateEquationCurve(const UDPEquationBasedCurveDefinition* d)
{
    if (!d || !d->functionXt || !d->functionYt || !d->functionZt)
        return id::invalidID;
    // The three functions are passed on as text, not evaluated here, and carry no unit. The range
    // of t and the number of points are plain numbers too, so m_unit plays no part in this record.
    CEquationBasedCurveParameters p(m_manager, m_manager->GetModelUnits());
    p.SetXtFunction(Value(AString::FromUtf8(d->functionXt), Units::kNoUnits));
    p.SetYtFunction(Value(AString::FromUtf8(d->functionYt), Units::kNoUnits));
    p.SetZtFunction(Value(AString::FromUtf8(d->functionZt), Units::kNoUnits));
    p.SetTStart(Plain(d->tStart));
    p.SetTEnd(Plain(d->tEnd));
    p.SetNumOfPointsOnCurve(Plain(d->numOfPointsOnCurve));
    return PartID(m_operations->CreateEquationCurve(p));
}

int CGeomScriptsManager::CreateEquationSurface(const UDPEquationBasedSurfaceDefinition* d)
{
    if (!d || !d->functionXuv || !d->functionYuv || !d->functionZuv)
        return id::invalidID;
    CEquationBasedSurfaceParameters p(m_manager, m_manager->GetModelUnits());
    p.SetXuvFunction(Value(AString::FromUtf8(d->functionXuv), Units::kNoUnits));
    p.SetYuvFunction(Value(AString::FromUtf8(d->functionYuv), Units::kNoUnits));
    p.SetZuvFunction(Value(AString::FromUtf8(d->functionZuv), Units::kNoUnits));
    // Start and end are passed in the order given; nothing here swaps them or rejects an empty
    // range.
    p.SetURange(Plain(d->uStart), Plain(d->uEnd));
    p.SetVRange(Plain(d->vStart), Plain(d->vEnd));
    return PartID(m_operations->CreateEquationSurface(p));
}

int CGeomScriptsManager::CreateBox(const UDPPosition* corner, const UDPPosition* sizes)
{
    if (!corner || !sizes)
        return id::invalidID;
    CBoxParameters p(m_manager, m_manager->GetModelUnits());
    p.SetValues(Length(corner->x), Length(corner->y), Length(corner->z), Length(sizes->x), Length(sizes->y),
                Length(sizes->z));
    return PartID(m_operations->CreateBox(p));
}

int CGeomScriptsManager::CreateSphere(const UDPPosition* centre, double radius)
{
    if (!centre)
        return id::invalidID;
    CSphereParameters p(m_manager, m_manager->GetModelUnits());
    p.SetValues(Length(centre->x), Length(centre->y), Length(centre->z), Length(radius));
    return PartID(m_operations->CreateSphere(p));
}

int CGeomScriptsManager::CreateCylinder(int axis, const UDPPosition* centre, double radius, double height)
{
    if (!centre)
        return id::invalidID;
    CCylinderParameters p(m_manager, m_manager->GetModelUnits());
    // The axis goes in as the plug-in gave it, without AxisOfPlane, because a solid is described
    // by its axis and not by a plane.
    p.SetValues(Length(centre->x), Length(centre->y), Length(centre->z), Length(radius), Length(height), axis);
    p.SetNumSides(Plain(0));
    return PartID(m_operations->CreateCylinder(p));
}

int CGeomScriptsManager::CreateCone(int axis, const UDPPosition* centre, double bottomRadius, double topRadius,
                                    double height)
{
    if (!centre)
        return id::invalidID;
    CConeParameters p(m_manager, m_manager->GetModelUnits());
    // Mind the order: the axis follows the centre and the height comes before the two radii, while
    // the cylinder takes radius, height and then axis. Height and radii are all Values, so a swap
    // would compile unnoticed.
    p.SetValues(Length(centre->x), Length(centre->y), Length(centre->z), axis, Length(height), Length(bottomRadius),
                Length(topRadius));
    return PartID(m_operations->CreateCone(p));
}

int CGeomScriptsManager::CreateTorus(int axis, const UDPPosition* centre, double majorRadius, double minorRadius)
{
    if (!centre)
        return id::invalidID;
    CTorusParameters p(m_manager, m_manager->GetModelUnits());
    p.SetValues(Length(centre->x), Length(centre->y), Length(centre->z), Length(majorRadius), Length(minorRadius),
                axis);
    return PartID(m_operations->CreateTorus(p));
}

int CGeomScriptsManager::CreatePolyhedron(int axis, const UDPPosition* centre, const UDPPosition* start, int sides,
                                          double height)
{
    if (!centre || !start)
        return id::invalidID;
    CPolyhedronParameters p(m_manager, m_manager->GetModelUnits());
    // Here the height comes before the side count and the axis is last. As in the regular polygon,
    // the start point is a full position in the plug-in's unit.
    p.SetValues(Length(centre->x), Length(centre->y), Length(centre->z), Length(start->x), Length(start->y),
                Length(start->z), Length(height), Plain(sides), axis);
    return PartID(m_operations->CreateRegularPolyhedron(p));
}

// ---- edits ----

namespace {
// Catches the ID that a failed creation returns, so a plug-in may pass results on without testing
// each one. It does not tell whether a part with a given ID exists.
bool AnyInvalid(const int* ids, int count)
{
    for (int i = 0; i < count; ++i)
        if (ids[i] == id::invalidID)
            return true;
    return false;
}
} // namespace

int CGeomScriptsManager::Unite(const int* partIDs, int count)
{
    if (!partIDs || count < 2 || AnyInvalid(partIDs, count))
        return 0;
    // The first ID is the blank and the others are its tools, so the order of the list matters. At
    // least two IDs are needed, or there would be no tool.
    CUniteParameters p(m_manager, m_manager->GetModelUnits(), false, partIDs[0]);
    for (int i = 1; i < count; ++i)
        p.AddToolPart(partIDs[i]);
    return m_operations->Unite(p) ? 1 : 0;
}

int CGeomScriptsManager::Intersect(const int* partIDs, int count)
{
    if (!partIDs || count < 2 || AnyInvalid(partIDs, count))
        return 0;
    CIntersectParameters p(m_manager, m_manager->GetModelUnits(), false, partIDs[0]);
    for (int i = 1; i < count; ++i)
        p.AddToolPart(partIDs[i]);
    return m_operations->Intersect(p) ? 1 : 0;
}

int CGeomScriptsManager::Subtract(const int* blankIDs, int blankCount, const int* toolIDs, int toolCount)
{
    return EachBlank(blankIDs, blankCount, toolIDs, toolCount, false);
}

int CGeomScriptsManager::Imprint(const int* blankIDs, int blankCount, const int* toolIDs, int toolCount)
{
    return EachBlank(blankIDs, blankCount, toolIDs, toolCount, true);
}

int CGeomScriptsManager::EachBlank(const int* blankIDs, int blankCount, const int* toolIDs, int toolCount,
                                   bool imprint)
{
    // Two kinds of refusal: -1 for a missing list or a count below 1, and 0 for an invalid ID in
    // either list. Both come before the first operation, so the model is unchanged.
    if (!blankIDs || !toolIDs || blankCount <= 0 || toolCount <= 0)
        return -1;
    if (AnyInvalid(blankIDs, blankCount) || AnyInvalid(toolIDs, toolCount))
        return 0;
    for (int b = 0; b < blankCount; ++b) {
        // With 3 blanks this is true, true, false: the tools are needed again after the first two
        // passes and may be used up by the third. With a single blank it is false at once.
        const bool keep = b + 1 < blankCount;
        const int units = m_manager->GetModelUnits();
        // Held through the base class so that one loop can add the tools for both operations. The
        // record is built anew for each blank, since both the blank and the keep flag change.
        std::unique_ptr<CBooleanParameters> p;
        if (imprint)
            p = std::make_unique<CImprintParameters>(m_manager, units, keep, blankIDs[b]);
        else
            p = std::make_unique<CSubtractParameters>(m_manager, units, keep, blankIDs[b]);
        for (int t = 0; t < toolCount; ++t)
            p->AddToolPart(toolIDs[t]);
        // The casts are valid only because the same imprint flag chose the class above; the two
        // choices must be changed together.
        const bool done = imprint ? m_operations->Imprint(static_cast<const CImprintParameters&>(*p))
                                  : m_operations->Subtract(static_cast<const CSubtractParameters&>(*p));
        // Stops at the first blank that fails. Nothing here takes back the blanks already done, so
        // 0 can mean that part of the work was carried out. Unless it was the last blank that
        // failed, the tools were still being kept.
        if (!done)
            return 0;
    }
    return 1;
}

int CGeomScriptsManager::Translate(int partID, const UDPPosition* vector)
{
    if (partID == id::invalidID || !vector)
        return 0;
    CTranslateParameters p(m_manager, m_manager->GetModelUnits(), partID);
    p.SetTranslateVector(Length(vector->x), Length(vector->y), Length(vector->z));
    return m_operations->Move(p) ? 1 : 0;
}

int CGeomScriptsManager::Rotate(int partID, int axis, double angle)
{
    if (partID == id::invalidID)
        return 0;
    CRotateParameters p(m_manager, m_manager->GetModelUnits(), partID);
    // The axis is one of the global coordinate axes and there is no base point to pass, so a turn
    // about another centre needs a Translate before and after.
    p.SetRotateAxis(axis);
    p.SetRotateAngle(Angle(angle));
    return m_operations->Rotate(p) ? 1 : 0;
}

int CGeomScriptsManager::Mirror(int partID, const UDPPosition* base, const UDPPosition* normal)
{
    if (partID == id::invalidID || !base || !normal)
        return 0;
    CMirrorParameters p(m_manager, m_manager->GetModelUnits(), partID);
    p.SetMirrorBase(Length(base->x), Length(base->y), Length(base->z));
    // The normal is wrapped as a length, though only its direction counts for a mirror plane. All
    // three components get the same factor, so the direction stays: (0, 0, 1) in millimetres
    // becomes (0, 0, 0.001).
    p.SetMirrorNormal(Length(normal->x), Length(normal->y), Length(normal->z));
    return m_operations->Mirror(p) ? 1 : 0;
}

int CGeomScriptsManager::Scale(int partID, double x, double y, double z)
{
    if (partID == id::invalidID)
        return 0;
    CScaleParameters p(m_manager, m_manager->GetModelUnits(), partID);
    // One factor for each axis, with no unit; equal factors keep the shape, and 1 leaves an axis
    // as it is.
    p.SetScale(Plain(x), Plain(y), Plain(z));
    return m_operations->Scale(p) ? 1 : 0;
}

int CGeomScriptsManager::Split(int partID, int plane, int whichSide, int crossingOnly, int* newPartID)
{
    if (partID == id::invalidID)
        return 0;
    CSplitToParameters p(m_manager, partID);
    p.SetSplitPlane(plane);
    p.SetWhichSide(whichSide);
    // Only the low byte of the flag counts: 1 gives true, while 0x100 gives false although the int
    // is not zero.
    p.SetSplitCrossingObjectsOnly((crossingOnly & 0xFF) != 0);
    std::vector<IPart*> parts;
    // The answer says what happened, not only that the call was made.
    const bool ok = m_operations->Split(p, parts);
    // The output is written only when the split succeeded and made a part; otherwise it keeps its
    // old value, so a caller should set it beforehand to tell the cases apart. Of several new
    // parts only the first is reported.
    if (ok && !parts.empty() && newPartID)
        *newPartID = parts.front()->GetID();
    return ok ? 1 : 0;
}

int CGeomScriptsManager::CoverLines(int partID)
{
    if (partID == id::invalidID)
        return 0;
    CLocalOperationParameters p(m_manager, partID);
    return m_operations->CoverLines(p) ? 1 : 0;
}

int CGeomScriptsManager::DeletePart(int partID)
{
    if (partID == id::invalidID)
        return 0;
    return m_operations->DeletePart(partID) ? 1 : 0;
}

// ---- the callback table ----

namespace {
CGeomScriptsManager* Api(void* context)
{
    // No type check is possible on a void*, so the context must have started as a
    // CGeomScriptsManager pointer. The callers test it for null before coming here.
    return static_cast<CGeomScriptsManager*>(context);
}

extern "C" {
// The functions in this block have C linkage and repeat the parameter lists of the table, with the
// context last. They hold no logic beyond the null test, so checks on the other arguments belong
// in the methods.
void UdpAddMessage(int severity, const char* text, void* context)
{
    if (context)
        Api(context)->AddMessage(severity, text);
}
// This and the next two entries differ only in the kind they pass, which is the index of the list
// in m_named: 0 faces, 1 edges, 2 vertices.
int UdpNameAFace(UDPPosition* p, const char* name, void* context)
{
    return context ? Api(context)->NameEntity(0, p, name) : 0;
}
int UdpNameAnEdge(UDPPosition* p, const char* name, void* context)
{
    return context ? Api(context)->NameEntity(1, p, name) : 0;
}
int UdpNameAVertex(UDPPosition* p, const char* name, void* context)
{
    return context ? Api(context)->NameEntity(2, p, name) : 0;
}
int UdpGetFaceIDFromPosition(UDPPosition* p, void* context)
{
    return context ? Api(context)->GetFaceIDFromPosition(p) : 0;
}
int UdpGetEdgeIDFromPosition(UDPPosition* p, void* context)
{
    return context ? Api(context)->GetEdgeIDFromPosition(p) : 0;
}
// From here to the polyhedron, a null context answers -1, the same as a creation that made no
// part, so the plug-in needs only one test for failure.
int UdpCreatePolyline(UDPPolylineDefinition* d, void* context)
{
    return context ? Api(context)->CreatePolyline(d) : -1;
}
int UdpCreateRectangle(int plane, UDPPosition* start, double* size, int covered, void* context)
{
    return context ? Api(context)->CreateRectangle(plane, start, size, covered) : -1;
}
int UdpCreateArc(int plane, UDPPosition* centre, UDPPosition* start, double angle, void* context)
{
    return context ? Api(context)->CreateArc(plane, centre, start, angle) : -1;
}
int UdpCreateCircle(int plane, UDPPosition* centre, double radius, int covered, void* context)
{
    return context ? Api(context)->CreateCircle(plane, centre, radius, covered) : -1;
}
int UdpCreateEllipse(int plane, UDPPosition* centre, double major, double ratio, int covered, void* context)
{
    return context ? Api(context)->CreateEllipse(plane, centre, major, ratio, covered) : -1;
}
int UdpCreateRegularPolygon(int plane, UDPPosition* centre, UDPPosition* start, int sides, int covered,
                            void* context)
{
    return context ? Api(context)->CreateRegularPolygon(plane, centre, start, sides, covered) : -1;
}
int UdpCreateEquationCurve(UDPEquationBasedCurveDefinition* d, void* context)
{
    return context ? Api(context)->CreateEquationCurve(d) : -1;
}
int UdpCreateEquationSurface(UDPEquationBasedSurfaceDefinition* d, void* context)
{
    return context ? Api(context)->CreateEquationSurface(d) : -1;
}
int UdpCreateBox(UDPPosition* corner, UDPPosition* sizes, void* context)
{
    return context ? Api(context)->CreateBox(corner, sizes) : -1;
}
int UdpCreateSphere(UDPPosition* centre, double radius, void* context)
{
    return context ? Api(context)->CreateSphere(centre, radius) : -1;
}
int UdpCreateCylinder(int axis, UDPPosition* centre, double radius, double height, void* context)
{
    return context ? Api(context)->CreateCylinder(axis, centre, radius, height) : -1;
}
int UdpCreateCone(int axis, UDPPosition* centre, double bottom, double top, double height, void* context)
{
    return context ? Api(context)->CreateCone(axis, centre, bottom, top, height) : -1;
}
int UdpCreateTorus(int axis, UDPPosition* centre, double major, double minor, void* context)
{
    return context ? Api(context)->CreateTorus(axis, centre, major, minor) : -1;
}
int UdpCreatePolyhedron(int axis, UDPPosition* centre, UDPPosition* start, int sides, double height, void* context)
{
    return context ? Api(context)->CreatePolyhedron(axis, centre, start, sides, height) : -1;
}
// The edits answer 0 for a null context, which reads as "not done"; -1 would pass for success in a
// plain non-zero test.
int UdpUnite(int* ids, int count, void* context)
{
    return context ? Api(context)->Unite(ids, count) : 0;
}
int UdpSubtract(int* blanks, int blankCount, int* tools, int toolCount, void* context)
{
    return context ? Api(context)->Subtract(blanks, blankCount, tools, toolCount) : 0;
}
int UdpIntersect(int* ids, int count, void* context)
{
    return context ? Api(context)->Intersect(ids, count) : 0;
}
int UdpTranslate(int partID, UDPPosition* vector, void* context)
{
    return context ? Api(context)->Translate(partID, vector) : 0;
}
int UdpRotate(int partID, int axis, double angle, void* context)
{
    return context ? Api(context)->Rotate(partID, axis, angle) : 0;
}
int UdpMirror(int partID, UDPPosition* base, UDPPosition* normal, void* context)
{
    return context ? Api(context)->Mirror(partID, base, normal) : 0;
}
int UdpScale(int partID, double x, double y, double z, void* context)
{
    return context ? Api(context)->Scale(partID, x, y, z) : 0;
}
int UdpSplit(int partID, int plane, int side, int crossingOnly, int* newPartID, void* context)
{
    return context ? Api(context)->Split(partID, plane, side, crossingOnly, newPartID) : 0;
}
int UdpCoverLines(int partID, void* context)
{
    return context ? Api(context)->CoverLines(partID) : 0;
}
int UdpDeletePart(int partID, void* context)
{
    return context ? Api(context)->DeletePart(partID) : 0;
}
}

} // namespace

void CGeomScriptsManager::FillFunctionTable(UDPFunctionLib& table)
{
    // Clearing has to come first, as it would wipe any entry set before it. An entry that nobody
    // fills afterwards stays null instead of holding a stray address.
    for (void*& entry : table.entries)
        entry = nullptr;
    // The cast to void* drops the function's type, so the compiler cannot tell when a function is
    // stored under the wrong index or its parameters differ from what the plug-in calls. Index and
    // signature must be matched by hand whenever an entry is added.
    auto set = [&table](int entry, auto* function) { table.entries[entry] = reinterpret_cast<void*>(function); };
    set(kUDPAddMessage, &UdpAddMessage);
    set(kUDPNameAFace, &UdpNameAFace);
    set(kUDPNameAnEdge, &UdpNameAnEdge);
    set(kUDPNameAVertex, &UdpNameAVertex);
    set(kUDPGetFaceIDFromPosition, &UdpGetFaceIDFromPosition);
    set(kUDPGetEdgeIDFromPosition, &UdpGetEdgeIDFromPosition);
    set(kUDPCreatePolyline, &UdpCreatePolyline);
    set(kUDPCreateRectangle, &UdpCreateRectangle);
    set(kUDPCreateArc, &UdpCreateArc);
    set(kUDPCreateCircle, &UdpCreateCircle);
    set(kUDPCreateEllipse, &UdpCreateEllipse);
    set(kUDPCreateRegularPolygon, &UdpCreateRegularPolygon);
    set(kUDPCreateEquationCurve, &UdpCreateEquationCurve);
    set(kUDPCreateEquationSurface, &UdpCreateEquationSurface);
    set(kUDPCreateBox, &UdpCreateBox);
    set(kUDPCreateSphere, &UdpCreateSphere);
    set(kUDPCreateCylinder, &UdpCreateCylinder);
    set(kUDPCreateCone, &UdpCreateCone);
    set(kUDPCreateTorus, &UdpCreateTorus);
    set(kUDPCreatePolyhedron, &UdpCreatePolyhedron);
    set(kUDPUnite, &UdpUnite);
    set(kUDPSubtract, &UdpSubtract);
    set(kUDPIntersect, &UdpIntersect);
    set(kUDPTranslate, &UdpTranslate);
    set(kUDPRotate, &UdpRotate);
    set(kUDPMirror, &UdpMirror);
    set(kUDPScale, &UdpScale);
    set(kUDPSplit, &UdpSplit);
    set(kUDPCoverLines, &UdpCoverLines);
    set(kUDPDeletePart, &UdpDeletePart);
    // Runs after the clearing and the entries above, so its own entries remain in place; called
    // earlier, it would be undone by the loop.
    FillModellingEntries(table);
}
