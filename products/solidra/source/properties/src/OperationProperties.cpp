/*
 * Describes, for each kind of geometry operation, how its parameter record maps to property rows,
 * and makes the server for an evaluated operation or a prepared command. The row tables are static
 * and shared by the servers of a kind; a row joins a getter and usually a setter of the record
 * with optional rules for when it shows and which flags it has. The record is passed to these
 * functions at each call, so a table holds no state of one operation. SOLIDRA_OPERATION_PROPERTY
 * binds a table to its server class, and MakeForType picks the class by operation type. A few
 * classes also say how to build a fresh record, which node holds the record, or what to adjust
 * after the rows.
 */
#include "solidra/OperationProperties.h"

#include <algorithm>

#include "geomkernel/GlobalNameTables.h"
#include "geomkernel/OperationKind.h"
#include "geometrycore/SplitOperation.h"
#include "solidra/SolidraManager.h"
#include "solidra/GeometryData.h"
#include "solidra/RegionOperationProperty.h"
#include "solidra/UserDefinedPartOperationProperty.h"

namespace {
using K = IGeometryOperationKinds;

// A point row over three getters and three setters of the record.
#define POINT_ROW(R, name, gx, gy, gz, sx, sy, sz)                                                                 \
    PointRow<R>(                                                                                                    \
        name,                                                                                                       \
        [](const R& r, Value& x, Value& y, Value& z) {                                                              \
            x = r.gx();                                                                                             \
            y = r.gy();                                                                                             \
            z = r.gz();                                                                                             \
        },                                                                                                          \
        [](R& r, const Value& x, const Value& y, const Value& z) {                                                  \
            r.sx(x);                                                                                                \
            r.sy(y);                                                                                                \
            r.sz(z);                                                                                                \
        })
// A point row whose record sets the three values at once.
#define POINT_ROW3(R, name, gx, gy, gz, set)                                                                       \
    PointRow<R>(                                                                                                    \
        name,                                                                                                       \
        [](const R& r, Value& x, Value& y, Value& z) {                                                              \
            x = r.gx();                                                                                             \
            y = r.gy();                                                                                             \
            z = r.gz();                                                                                             \
        },                                                                                                          \
        [](R& r, const Value& x, const Value& y, const Value& z) { r.set(x, y, z); })
// The getter's result is wrapped in a Value, so it may return anything a Value can be built from,
// while the setter has to accept a Value.
#define VALUE_ROW(R, name, get, set)                                                                               \
    ValueRow<R>(name, [](const R& r) { return Value(r.get()); }, [](R& r, const Value& v) { r.set(v); })
// The name "Axis" is fixed here, so the axis of a shape, a rotation, a sweep or a duplicate
// appears under the same name whatever its accessor is called.
#define AXIS_ROW(R, get, set)                                                                                      \
    AxisRow<R>(L"Axis", [](const R& r) { return r.get(); }, [](R& r, int axis) { r.set(axis); })
// Works for records that have these six accessors under exactly these names. The helix has the
// getters but takes its values together, so HelixRows writes its center row by hand.
#define CENTER_ROW(R) POINT_ROW(R, L"Center Position", GetXCenter, GetYCenter, GetZCenter, SetXCenter, SetYCenter, SetZCenter)

// The table is a function-local static: it is built at the first call, and the returned reference
// stays good afterwards, so servers can refer to it without owning it. The other tables in this
// namespace follow the same pattern.
const RecordRows<CBoxParameters>& BoxRows()
{
    using R = CBoxParameters;
    static const RecordRows<R> rows = {
        POINT_ROW(R, L"Position", GetXPosition, GetYPosition, GetZPosition, SetXPosition, SetYPosition, SetZPosition),
        VALUE_ROW(R, L"XSize", GetXSize, SetXSize),
        VALUE_ROW(R, L"YSize", GetYSize, SetYSize),
        VALUE_ROW(R, L"ZSize", GetZSize, SetZSize),
    };
    return rows;
}

const RecordRows<CCylinderParameters>& CylinderRows()
{
    using R = CCylinderParameters;
    // "Number of Segments" reads the record's number of sides here, as it does for the polyhedron
    // and the regular polygon; circle and ellipse records keep it under a segment accessor. The
    // row name is the same for all of them, so go by the accessor when tracing a value.
    static const RecordRows<R> rows = {
        CENTER_ROW(R),
        AXIS_ROW(R, GetWhichAxis, SetWhichAxis),
        VALUE_ROW(R, L"Radius", GetRadius, SetRadius),
        VALUE_ROW(R, L"Height", GetHeight, SetHeight),
        VALUE_ROW(R, L"Number of Segments", GetNumSides, SetNumSides),
    };
    return rows;
}

const RecordRows<CTorusParameters>& TorusRows()
{
    using R = CTorusParameters;
    static const RecordRows<R> rows = {
        CENTER_ROW(R),
        AXIS_ROW(R, GetWhichAxis, SetWhichAxis),
        VALUE_ROW(R, L"Minor Radius", GetMinorRadius, SetMinorRadius),
        VALUE_ROW(R, L"Major Radius", GetMajorRadius, SetMajorRadius),
    };
    return rows;
}

const RecordRows<CSphereParameters>& SphereRows()
{
    using R = CSphereParameters;
    static const RecordRows<R> rows = {
        CENTER_ROW(R),
        VALUE_ROW(R, L"Radius", GetRadius, SetRadius),
    };
    return rows;
}

const RecordRows<CConeParameters>& ConeRows()
{
    using R = CConeParameters;
    // "Upper Radius" is the record's top radius and "Lower Radius" its bottom radius; the names
    // differ between the row and the record.
    static const RecordRows<R> rows = {
        CENTER_ROW(R),
        AXIS_ROW(R, GetWhichAxis, SetWhichAxis),
        VALUE_ROW(R, L"Upper Radius", GetTopRadius, SetTopRadius),
        VALUE_ROW(R, L"Lower Radius", GetBottomRadius, SetBottomRadius),
        VALUE_ROW(R, L"Height", GetHeight, SetHeight),
    };
    return rows;
}

const RecordRows<CPolyhedronParameters>& PolyhedronRows()
{
    using R = CPolyhedronParameters;
    static const RecordRows<R> rows = {
        CENTER_ROW(R),
        POINT_ROW(R, L"Start Position", GetXStart, GetYStart, GetZStart, SetXStart, SetYStart, SetZStart),
        AXIS_ROW(R, GetWhichAxis, SetWhichAxis),
        VALUE_ROW(R, L"Height", GetHeight, SetHeight),
        VALUE_ROW(R, L"Number of Segments", GetNumSides, SetNumSides),
    };
    return rows;
}

// A rectangle's size row of an evaluated operation: the size across `axis`
// (0 "XSize", 1 "YSize", 2 "ZSize") under the record's own axis; no row
// names the record's axis, and an axis outside 0..2 shows XSize and YSize
// whose edits change nothing.
RecordRow<CRectangleParameters> RectangleSizeRow(int axis)
{
    using R = CRectangleParameters;
    // The index is the row's axis, the same number that selects the line of sizeOf below, so both
    // arrays have to keep the order X, Y, Z.
    static const wchar_t* const names[3] = {L"XSize", L"YSize", L"ZSize"};
    // Which size the row holds under each record axis: 0 Width, 1 Height, -1 none.
    static const int sizeOf[3][3] = {
        // record axis 0, 1, 2
        {-1, 1, 0}, // XSize
        {0, -1, 1}, // YSize
        {1, 0, -1}, // ZSize
    };
    // Worked out from the record at each call. Under record axis 2 the XSize row gives
    // sizeOf[0][2] = 0, the width, YSize gives 1, the height, and ZSize gives -1. Under axis 1,
    // XSize is the height and ZSize the width. For an axis outside 0 to 2 the array is not
    // touched: XSize falls back to 0, YSize to 1 and ZSize to -1. The lambda captures the row's
    // axis alone, since sizeOf is static and needs no capture.
    const auto which = [axis](const R& r) {
        const int recordAxis = r.GetWhichAxis();
        return recordAxis >= 0 && recordAxis <= 2 ? sizeOf[axis][recordAxis] : axis == 0 ? 0 : axis == 1 ? 1 : -1;
    };
    // The getter has no answer of its own for "none": with -1 it returns the width, and the shown
    // rule further down keeps such a row out of sight.
    RecordRow<R> row = ValueRow<R>(
        names[axis], [which](const R& r) { return which(r) == 1 ? r.GetHeight() : r.GetWidth(); },
        [which](R& r, const Value& v) {
            // The slot is chosen by the axis the record has at this moment. When an "Axis" row was
            // applied earlier in the same edit, the new axis therefore decides whether the width
            // or the height is set.
            const int recordAxis = r.GetWhichAxis();
            if (recordAxis < 0 || recordAxis > 2)
                return;
            // There is no final else on purpose of the value -1: ZSize under record axis 2 matches
            // neither case and leaves the record alone.
            if (which(r) == 0)
                r.SetWidth(v);
            else if (which(r) == 1)
                r.SetHeight(v);
        });
    // The size rows belong to evaluated operations. In create mode they are hidden in favor of
    // "Width" and "Length", which RectangleRows adds.
    row.shown = [which](const R& r, bool create) { return !create && which(r) != -1; };
    return row;
}

const RecordRows<CRectangleParameters>& RectangleRows()
{
    using R = CRectangleParameters;
    // The table is filled by a lambda that runs at once, because some rows need their shown rule
    // set after they are made, which an initializer list has no place for. Other tables with
    // conditional rows are built the same way.
    static const RecordRows<R> rows = [] {
        RecordRows<R> r = {
            POINT_ROW(R, L"Position", GetXStart, GetYStart, GetZStart, SetXStart, SetYStart, SetZStart),
            AXIS_ROW(R, GetWhichAxis, SetWhichAxis),
        };
        // Three rows go in, and two of them show for an evaluated rectangle whatever its axis;
        // under axis 0 these are YSize and ZSize.
        for (int axis = 0; axis < 3; ++axis)
            r.push_back(RectangleSizeRow(axis));
        // Create mode: "Width" and "Length" whatever the axis, "Length" first for axis 1.
        RecordRow<R> lengthFirst = VALUE_ROW(R, L"Length", GetHeight, SetHeight);
        lengthFirst.shown = [](const R& rec, bool create) { return create && rec.GetWhichAxis() == 1; };
        RecordRow<R> width = VALUE_ROW(R, L"Width", GetWidth, SetWidth);
        width.shown = [](const R&, bool create) { return create; };
        RecordRow<R> lengthLast = VALUE_ROW(R, L"Length", GetHeight, SetHeight);
        lengthLast.shown = [](const R& rec, bool create) { return create && rec.GetWhichAxis() != 1; };
        // "Length" is in the table twice because the table's order is fixed while the wanted order
        // depends on the axis. The two conditions exclude each other: in create mode axis 1 gives
        // Length, Width, and another axis gives Width, Length. Adding a third condition must keep
        // exactly one of the two visible.
        r.push_back(lengthFirst);
        r.push_back(width);
        r.push_back(lengthLast);
        return r;
    }();
    return rows;
}

const RecordRows<CCircleParameters>& CircleRows()
{
    using R = CCircleParameters;
    static const RecordRows<R> rows = {
        CENTER_ROW(R),
        AXIS_ROW(R, GetWhichAxis, SetWhichAxis),
        VALUE_ROW(R, L"Radius", GetRadius, SetRadius),
        VALUE_ROW(R, L"Number of Segments", GetNumSegments, SetNumSegments),
    };
    return rows;
}

const RecordRows<CEllipseParameters>& EllipseRows()
{
    using R = CEllipseParameters;
    // There is no row for a minor radius; the ellipse is edited through its major radius and the
    // record's ratio.
    static const RecordRows<R> rows = {
        CENTER_ROW(R),
        AXIS_ROW(R, GetWhichAxis, SetWhichAxis),
        VALUE_ROW(R, L"Major Radius", GetMajRadius, SetMajRadius),
        VALUE_ROW(R, L"Ratio", GetRatio, SetRatio),
        VALUE_ROW(R, L"Number of Segments", GetNumSegments, SetNumSegments),
    };
    return rows;
}

const RecordRows<CRegularPolygonParameters>& RegularPolygonRows()
{
    using R = CRegularPolygonParameters;
    // No row gives a radius. The polygon is described by its center, one start point, the axis and
    // the number of sides, the same eight values that FreshRecord of its server copies.
    static const RecordRows<R> rows = {
        CENTER_ROW(R),
        POINT_ROW(R, L"Start Position", GetXStart, GetYStart, GetZStart, SetXStart, SetYStart, SetZStart),
        AXIS_ROW(R, GetWhichAxis, SetWhichAxis),
        VALUE_ROW(R, L"Number of Segments", GetNumSides, SetNumSides),
    };
    return rows;
}

// A helix record takes its values together: each setter keeps the others.
struct HelixValues {
    // The part ID and the spiral flag are left out of this copy. Into takes both from the record
    // itself, so no row edit can turn a helix into a spiral or move it to another part.
    Value center[3], direction[3], radiusIncrement, thread, numThread, segments;
    bool rightHand = true;
    // Reads the values from the record first, so whatever an edit does not touch goes back
    // unchanged.
    explicit HelixValues(const CHelixParameters& r)
        : center{r.GetXCenter(), r.GetYCenter(), r.GetZCenter()},
          direction{r.GetXStartDir(), r.GetYStartDir(), r.GetZStartDir()}, radiusIncrement(r.GetRadiusIncrement()),
          thread(r.GetThread()), numThread(r.GetNumThread()), segments(r.GetNumSegmentsPerTurn()),
          rightHand(r.GetRightHand())
    {
    }
    void Into(CHelixParameters& r) const
    {
        // The arguments are positional and several neighbors have the same type, so a swapped pair
        // would still compile. A member added to this struct has to be read in the constructor and
        // passed here, or edits of it would be lost.
        r.SetValues(r.GetPartID(), center[0], center[1], center[2], direction[0], direction[1], direction[2],
                    radiusIncrement, thread, numThread, rightHand, segments, r.IsSpiral());
    }
};

// Reads the values, lets the caller change some of them and writes the whole set back. Editing the
// pitch, for example, replaces thread and hands center, direction, radius increment and number of
// turns back as they were.
template <class Change>
void ChangeHelix(CHelixParameters& r, Change change)
{
    HelixValues values(r);
    change(values);
    values.Into(r);
}

// Serves the helix and the spiral alike, as MakeForType sends both types to the same class.
// IsSpiral chooses between the rows: a spiral shows "Radius Change", a helix shows "Pitch" and
// "Radius Change Per Turn", and the remaining rows appear for both.
const RecordRows<CHelixParameters>& HelixRows()
{
    using R = CHelixParameters;
    static const RecordRows<R> rows = [] {
        RecordRows<R> r;
        r.push_back(PointRow<R>(
            L"Center Position", [](const R& h, Value& x, Value& y, Value& z) {
                x = h.GetXCenter();
                y = h.GetYCenter();
                z = h.GetZCenter();
            },
            [](R& h, const Value& x, const Value& y, const Value& z) {
                ChangeHelix(h, [&](HelixValues& v) { v.center[0] = x, v.center[1] = y, v.center[2] = z; });
            }));
        r.push_back(PointRow<R>(
            L"Direction", [](const R& h, Value& x, Value& y, Value& z) {
                x = h.GetXStartDir();
                y = h.GetYStartDir();
                z = h.GetZStartDir();
            },
            [](R& h, const Value& x, const Value& y, const Value& z) {
                ChangeHelix(h, [&](HelixValues& v) { v.direction[0] = x, v.direction[1] = y, v.direction[2] = z; });
            }));
        // Two rows share this getter and the setter below. "Radius Change" and "Radius Change Per
        // Turn" are two names for the same stored radius increment, and their shown rules let one
        // of them through.
        const auto radius = [](const R& h) { return h.GetRadiusIncrement(); };
        const auto setRadius = [](R& h, const Value& v) {
            ChangeHelix(h, [&](HelixValues& values) { values.radiusIncrement = v; });
        };
        RecordRow<R> spiralRadius = ValueRow<R>(L"Radius Change", radius, setRadius);
        spiralRadius.shown = [](const R& h, bool) { return h.IsSpiral(); };
        RecordRow<R> pitch = ValueRow<R>(
            L"Pitch", [](const R& h) { return h.GetThread(); },
            [](R& h, const Value& v) { ChangeHelix(h, [&](HelixValues& values) { values.thread = v; }); });
        // A spiral's record has a thread value too. With the row hidden it cannot be edited, and
        // ChangeHelix carries it along unchanged.
        pitch.shown = [](const R& h, bool) { return !h.IsSpiral(); };
        RecordRow<R> perTurn = ValueRow<R>(L"Radius Change Per Turn", radius, setRadius);
        perTurn.shown = [](const R& h, bool) { return !h.IsSpiral(); };
        r.push_back(spiralRadius);
        r.push_back(pitch);
        r.push_back(perTurn);
        // The number of segments per turn has no row in this table, yet HelixValues still carries
        // it, because SetValues would otherwise have nothing to put in its place.
        r.push_back(ValueRow<R>(
            L"Number of turns", [](const R& h) { return h.GetNumThread(); },
            [](R& h, const Value& v) { ChangeHelix(h, [&](HelixValues& values) { values.numThread = v; }); }));
        r.push_back(CheckRow<R>(
            L"Right hand", [](const R& h) { return h.GetRightHand(); },
            [](R& h, bool right) { ChangeHelix(h, [&](HelixValues& values) { values.rightHand = right; }); }));
        return r;
    }();
    return rows;
}

const RecordRows<CMirrorParameters>& MirrorRows()
{
    using R = CMirrorParameters;
    // These records set a point in one call. POINT_ROW3 therefore passes x, y and z together,
    // where POINT_ROW makes three separate calls.
    static const RecordRows<R> rows = {
        POINT_ROW3(R, L"Base Position", GetMirrorBaseX, GetMirrorBaseY, GetMirrorBaseZ, SetMirrorBase),
        POINT_ROW3(R, L"Normal Position", GetMirrorNormalX, GetMirrorNormalY, GetMirrorNormalZ, SetMirrorNormal),
    };
    return rows;
}

const RecordRows<CScaleParameters>& ScaleRows()
{
    using R = CScaleParameters;
    static const RecordRows<R> rows = {
        VALUE_ROW(R, L"Scale of X", GetScaleX, SetScaleX),
        VALUE_ROW(R, L"Scale of Y", GetScaleY, SetScaleY),
        VALUE_ROW(R, L"Scale of Z", GetScaleZ, SetScaleZ),
    };
    return rows;
}

const RecordRows<CTranslateParameters>& MoveRows()
{
    using R = CTranslateParameters;
    static const RecordRows<R> rows = {
        POINT_ROW3(R, L"Move Vector", GetTranslateVectorX, GetTranslateVectorY, GetTranslateVectorZ,
                   SetTranslateVector),
    };
    return rows;
}

const RecordRows<CRotateParameters>& RotateRows()
{
    using R = CRotateParameters;
    // The axis row goes to the rotation axis of the record; the angle is a plain value row beside
    // it.
    static const RecordRows<R> rows = {
        AXIS_ROW(R, GetRotateAxis, SetRotateAxis),
        VALUE_ROW(R, L"Angle", GetRotateAngle, SetRotateAngle),
    };
    return rows;
}

const RecordRows<CVectorSweepParameters>& SweepVectorRows()
{
    using R = CVectorSweepParameters;
    // The draft type is stored as the position in the list: 0 is Extended, 1 Round and 2 Natural.
    // Reordering the names would change what a stored number means.
    static const RecordRows<R> rows = {
        POINT_ROW3(R, L"Vector", GetSweepVectorX, GetSweepVectorY, GetSweepVectorZ, SetSweepVector),
        VALUE_ROW(R, L"Draft angle", GetDraftAngle, SetDraftAngle),
        ChoiceRow<R>(
            L"Draft type", {L"Extended", L"Round", L"Natural"}, [](const R& r) { return r.GetDraftType(); },
            [](R& r, int type) { r.SetDraftType(type); }),
    };
    return rows;
}

// Move faces and move edges: the offset along the normal, or the vector.
template <class R>
const RecordRows<R>& MoveEntitiesRows()
{
    // One table is built per record type, since a static inside a template belongs to its
    // instantiation. Both records have to offer the same accessor names for this to compile.
    static const RecordRows<R> rows = [] {
        RecordRow<R> offset = VALUE_ROW(R, L"Offset", GetOffsetDistance, SetOffsetDistance);
        // The conditions of the two rows are opposites, so exactly one shows. The flag that
        // decides has no row here, which means an edit can change the distance or the vector but
        // not switch from one way of moving to the other.
        offset.shown = [](const R& r, bool) { return r.GetMoveAlongNormalFlag(); };
        RecordRow<R> vector = POINT_ROW3(R, L"Vector", GetMoveVectorX, GetMoveVectorY, GetMoveVectorZ, SetMoveVector);
        vector.shown = [](const R& r, bool) { return !r.GetMoveAlongNormalFlag(); };
        return RecordRows<R>{offset, vector};
    }();
    return rows;
}

// "Total Number" of a duplicate: read-only for copies made as new objects (evaluated mode).
template <class R>
RecordRow<R> TotalNumberRow()
{
    RecordRow<R> row = VALUE_ROW(R, L"Total Number", GetNumClonesValue, SetNumClones);
    // The flags depend on the record and the mode. With CreateNewObjects set, the number is
    // read-only once the duplicate is evaluated but still editable in create mode; for attached
    // copies it is editable in both.
    row.flags = [](const R& r, bool create) {
        return !create && r.GetCreateNewObjects() ? PropFlag{PropFlag::kReadOnly}
                                                  : PropFlag{PropFlag::kEditable, PropFlag::kDimension};
    };
    return row;
}

// "Attach To Original Object": the negation of CreateNewObjects; only a command being prepared changes it.
template <class R>
RecordRow<R> AttachRow()
{
    // The negation is applied in both directions and has to stay paired: a ticked box shows
    // CreateNewObjects false, and ticking it stores false.
    RecordRow<R> row = CheckRow<R>(
        L"Attach To Original Object", [](const R& r) { return !r.GetCreateNewObjects(); },
        [](R& r, bool attach) { r.SetCreateNewObjects(!attach); });
    row.flags = [](const R&, bool create) { return create ? PropFlag() : PropFlag{PropFlag::kReadOnly}; };
    // Together with the read-only flag this keeps the row from being written into the record of an
    // evaluated duplicate. In create mode the row has no read-only flag.
    row.appliedWhenEvaluated = false;
    return row;
}

const RecordRows<CDuplicateAlongLineParameters>& DupLineRows()
{
    using R = CDuplicateAlongLineParameters;
    // The template rows are made anew for this record type, so their flags read this record's own
    // CreateNewObjects. DupAxisRows uses the same two rows.
    static const RecordRows<R> rows = {
        POINT_ROW3(R, L"Vector", GetXComponent, GetYComponent, GetZComponent, SetVector),
        TotalNumberRow<R>(),
        AttachRow<R>(),
    };
    return rows;
}

const RecordRows<CDuplicateAroundAxisParameters>& DupAxisRows()
{
    using R = CDuplicateAroundAxisParameters;
    static const RecordRows<R> rows = {
        AXIS_ROW(R, GetAxis, SetAxis),
        VALUE_ROW(R, L"Angle", GetAngle, SetAngle),
        TotalNumberRow<R>(),
        AttachRow<R>(),
    };
    return rows;
}

const RecordRows<CDuplicateMirrorParameters>& DupMirrorRows()
{
    using R = CDuplicateMirrorParameters;
    // A mirrored duplicate has neither a total number nor an attach row in this table; just the
    // mirror plane's base and normal can be edited.
    static const RecordRows<R> rows = {
        POINT_ROW3(R, L"Base Position", GetDuplicateMirrorBaseX, GetDuplicateMirrorBaseY, GetDuplicateMirrorBaseZ,
                   SetMirrorBase),
        POINT_ROW3(R, L"Normal Position", GetDuplicateMirrorNormalX, GetDuplicateMirrorNormalY,
                   GetDuplicateMirrorNormalZ, SetMirrorNormal),
    };
    return rows;
}

// ---- sweeps along a path and around an axis, faces along their normals, thickened sheets ----

template <class R>
RecordRow<R> DraftTypeRow()
{
    // The path and axis sweeps use this row, while SweepVectorRows spells out the same list
    // itself. A change of the names or their order has to be made in both places, because the
    // stored number is the position in the list.
    return ChoiceRow<R>(
        L"Draft type", {L"Extended", L"Round", L"Natural"}, [](const R& r) { return r.GetDraftType(); },
        [](R& r, int type) { r.SetDraftType(type); });
}

const RecordRows<CPathSweepParameters>& SweepPathRows()
{
    using R = CPathSweepParameters;
    static const RecordRows<R> rows = {
        VALUE_ROW(R, L"Twist Angle", GetTwistAngle, SetTwistAngle),
        VALUE_ROW(R, L"Draft angle", GetDraftAngle, SetDraftAngle),
        DraftTypeRow<R>(),
    };
    return rows;
}

const RecordRows<CAxisSweepParameters>& SweepAxisRows()
{
    using R = CAxisSweepParameters;
    // "Angle" is the sweep angle and "Draft angle" a separate value; the first is how far the
    // profile goes around the axis.
    static const RecordRows<R> rows = {
        AXIS_ROW(R, GetSweepAxis, SetSweepAxis),
        VALUE_ROW(R, L"Angle", GetSweepAngle, SetSweepAngle),
        VALUE_ROW(R, L"Draft angle", GetDraftAngle, SetDraftAngle),
        DraftTypeRow<R>(),
        VALUE_ROW(R, L"Number of Segments", GetNumOfSegments, SetNumOfSegments),
    };
    return rows;
}

// A record shown by one value row.
#define ONE_VALUE_ROWS(Func, R, name, get, set)                                                                   \
    const RecordRows<R>& Func()                                                                                     \
    {                                                                                                               \
        static const RecordRows<R> rows = {VALUE_ROW(R, name, get, set)};                                          \
        return rows;                                                                                                \
    }
// The macro expands to a complete function with its own static table, so these lines define
// functions like the ones written out above. It is undefined again at the end of this namespace.
ONE_VALUE_ROWS(SweepFacesAlongNormalRows, CSweepFaceAlongNormalToParameters, L"Length of sweep", GetLengthOfSweep, SetLengthOfSweep)

const RecordRows<CSheetThickenParameters>& SheetThickenRows()
{
    using R = CSheetThickenParameters;
    // "Both Sides" is made first and put in second: its flags have to be set on a named row before
    // the row is copied into the table.
    static const RecordRows<R> rows = [] {
        RecordRow<R> both = CheckRow<R>(
            L"Both Sides", [](const R& r) { return r.GetBothSides(); }, [](R& r, bool both) { r.SetBothSides(both); });
        both.flags = [](const R&, bool) { return PropFlag(); };
        return RecordRows<R>{VALUE_ROW(R, L"Thickness", GetThickness, SetThickness), both};
    }();
    return rows;
}

// Operations whose only editable row is "Suppress Command".
const RecordRows<COperationParameter>& NoRecordRows()
{
    // The three server classes bound to this empty table pass true for the suppress argument, and
    // that is where their single row comes from.
    static const RecordRows<COperationParameter> rows;
    return rows;
}

// ---- blends, offsets, sections, splits, stitches, booleans, native bodies, projections ----

ONE_VALUE_ROWS(ChamferRows, CChamferParameters, L"Chamfer Value", GetLeftRange, SetLeftRange)

const RecordRows<CFilletParameters>& FilletRows()
{
    using R = CFilletParameters;
    static const RecordRows<R> rows = [] {
        // A fillet of vertices only has no setback.
        RecordRow<R> setback = VALUE_ROW(R, L"Setback Distance", GetSetback, SetSetback);
        setback.shown = [](const R& r, bool) { return !r.GetEdges().empty(); };
        return RecordRows<R>{VALUE_ROW(R, L"Radius", GetRadius, SetRadius), setback};
    }();
    return rows;
}

ONE_VALUE_ROWS(OffsetRows, COffsetParameters, L"Offset", GetOffsetDistance, SetOffsetDistance)

std::vector<AString> PropertyPlaneChoices()
{
    // Copies the name array into the vector a choice row takes. The section and the split share
    // it, and both store the position in kPropertyPlaneNames as their plane number.
    return std::vector<AString>(std::begin(kPropertyPlaneNames), std::end(kPropertyPlaneNames));
}

const RecordRows<CSectionToParameters>& SectionRows()
{
    using R = CSectionToParameters;
    static const RecordRows<R> rows = {
        ChoiceRow<R>(
            L"Plane", PropertyPlaneChoices(), [](const R& r) { return r.GetSectionPlane(); },
            [](R& r, int plane) { r.SetSectionPlane(plane); }),
    };
    return rows;
}

// "Keep side": a choice between the positive and the negative side (stored
// 1 and 2), or the read-only text "Both" for a split that keeps both.
const RecordRows<CSplitToParameters>& SplitRows()
{
    using R = CSplitToParameters;
    static const RecordRows<R> rows = [] {
        // The menu counts from 0 and the record from 1, hence the shift in both directions: a
        // stored 1 selects the first entry, and choosing the second entry stores 1 + 1 = 2. A
        // stored 0 would give -1, but the shown rule hides the menu in that case.
        RecordRow<R> side = ChoiceRow<R>(
            L"Keep side", {kSplitSideDisplayNames[1], kSplitSideDisplayNames[2]},
            [](const R& r) { return r.GetWhichSide() - 1; }, [](R& r, int side) { r.SetWhichSide(side + 1); });
        side.shown = [](const R& r, bool) { return r.GetWhichSide() != 0; };
        // This row has the same name as the menu above and the opposite condition, so one "Keep
        // side" row appears at a time. It has no setter, and the menu cannot produce 0, so neither
        // row switches between keeping one side and keeping both.
        RecordRow<R> both = TextRow<R>(L"Keep side", [](const R&) { return kSplitSideDisplayNames[0]; });
        both.shown = [](const R& r, bool) { return r.GetWhichSide() == 0; };
        return RecordRows<R>{
            ChoiceRow<R>(
                L"Plane", PropertyPlaneChoices(), [](const R& r) { return r.GetSplitPlane(); },
                [](R& r, int plane) { r.SetSplitPlane(plane); }),
            side, both};
    }();
    return rows;
}

const RecordRows<CStitchParameters>& StitchRows()
{
    using R = CStitchParameters;
    static const RecordRows<R> rows = [] {
        // A value row has to be given a setter, so an empty one stands in for it. The row is
        // display only: the flags mark it read-only, the application to evaluated operations is
        // turned off, and the setter would change nothing anyway. KeepOriginalRow is made the same
        // way.
        RecordRow<R> tolerance = ValueRow<R>(
            L"MaxTolerance", [](const R& r) { return Value(r.GetMaxTolerance(), Units::kNoUnits); },
            [](R&, const Value&) {});
        tolerance.flags = [](const R&, bool) { return PropFlag{PropFlag::kReadOnly}; };
        tolerance.appliedWhenEvaluated = false;
        return RecordRows<R>{tolerance};
    }();
    return rows;
}

// "Keep Original" of a boolean or a projection: shown, never changed here.
template <class R>
RecordRow<R> KeepOriginalRow()
{
    RecordRow<R> row = CheckRow<R>(L"Keep Original", [](const R& r) { return r.GetKeepOriginals(); }, [](R&, bool) {});
    row.flags = [](const R&, bool) { return PropFlag{PropFlag::kReadOnly}; };
    row.appliedWhenEvaluated = false;
    return row;
}

const RecordRows<CBooleanParameters>& BooleanRows()
{
    // One table serves the boolean kinds, since unite, subtract, intersect and imprint are all
    // sent to the same class by MakeForType.
    static const RecordRows<CBooleanParameters> rows = {KeepOriginalRow<CBooleanParameters>()};
    return rows;
}

const RecordRows<CNativeBodyParameters>& NativeBodyRows()
{
    // The row reads the record's sourceFile field directly and is given no setter.
    static const RecordRows<CNativeBodyParameters> rows = {
        TextRow<CNativeBodyParameters>(L"Source File", [](const CNativeBodyParameters& r) { return r.sourceFile; }),
    };
    return rows;
}

const RecordRows<CProjectParameters>& ProjectRows()
{
    using R = CProjectParameters;
    // No row here has a shown rule, so "Distance" and "Direction" are listed whether or not
    // "Normal Projection" is ticked. "Keep Original" is the one row of this table that an edit
    // leaves alone.
    static const RecordRows<R> rows = {
        KeepOriginalRow<R>(),
        CheckRow<R>(
            L"Normal Projection", [](const R& r) { return r.GetNormalProjection(); },
            [](R& r, bool normal) { r.SetNormalProjection(normal); }),
        ValueRow<R>(
            L"Distance", [](const R& r) { return r.GetDistance(); }, [](R& r, const Value& v) { r.SetDistance(v); }),
        PointRow<R>(
            L"Direction", [](const R& r, Value& x, Value& y, Value& z) { r.GetDirection(x, y, z); },
            [](R& r, const Value& x, const Value& y, const Value& z) { r.SetDirection(x, y, z); }),
    };
    return rows;
}

// ---- polylines, equation curves and surfaces, bond wires ----

template <class R>
RecordRow<R> ReadOnlyRow(RecordRow<R> row)
{
    // The row comes in by value, so this changes a copy and the caller's row keeps its flags. It
    // is meant for rows that have a working setter, such as the bond wire's axis, where the flag
    // and the switched-off application are what prevents an edit.
    row.flags = [](const R&, bool) { return PropFlag{PropFlag::kReadOnly}; };
    row.appliedWhenEvaluated = false;
    return row;
}

// The cross-section rows follow the cross-section type (0 None, 1 Line,
// 2 Circle, 3 Rectangle) when the host asks without its fill flag; "Bend
// Type" is then read-only for an oriented line or rectangle, whose bends
// are corners. The tab's own rows (and the fill flag) show all of them.
const RecordRows<CPolylineParameters>& PolylineRows()
{
    using R = CPolylineParameters;
    static const RecordRows<R> rows = [] {
        // Makes a shown rule out of a list of types. The list is copied into a vector that the
        // returned lambda owns, because the array behind an initializer_list is gone after the
        // call while the rule lives as long as the table.
        const auto typeIn = [](std::initializer_list<int> types) {
            const std::vector<int> shown(types);
            return [shown](const R& r, bool) {
                return std::find(shown.begin(), shown.end(), r.GetXSectionType()) != shown.end();
            };
        };
        // This row has no shown rule because the others depend on it. A circle, type 2, adds
        // width, number of segments and bend type; a rectangle, type 3, adds orientation, width,
        // height and bend type; type 0 adds nothing. Changing the type thus changes which rows
        // appear next time.
        RecordRow<R> type = ChoiceRow<R>(
            L"Type", std::vector<AString>(std::begin(kPolylineXSectionTypeNames), std::end(kPolylineXSectionTypeNames)),
            [](const R& r) { return r.GetXSectionType(); }, [](R& r, int t) { r.SetXSectionType(t); });
        RecordRow<R> orientation = ChoiceRow<R>(
            L"Orientation",
            std::vector<AString>(std::begin(kPolylineXSectionOrientationNames),
                                 std::end(kPolylineXSectionOrientationNames)),
            [](const R& r) { return r.GetXSectionOrient(); }, [](R& r, int o) { r.SetXSectionOrient(o); });
        orientation.shown = typeIn({1, 3});
        RecordRow<R> width = VALUE_ROW(R, L"Width/Diameter", GetXSectionWidth, SetXSectionWidth);
        // One stored width serves three shapes, which is why the row is called "Width/Diameter":
        // for a circle the same value is the diameter.
        width.shown = typeIn({1, 2, 3});
        RecordRow<R> height = VALUE_ROW(R, L"Height", GetXSectionHeight, SetXSectionHeight);
        height.shown = typeIn({3});
        RecordRow<R> segments = VALUE_ROW(R, L"Number of Segments", GetXSectionNumSegments, SetXSectionNumSegments);
        segments.shown = typeIn({2});
        RecordRow<R> bend = ChoiceRow<R>(
            L"Bend Type",
            std::vector<AString>(std::begin(kPolylineXSectionBendTypeNames), std::end(kPolylineXSectionBendTypeNames)),
            [](const R& r) { return r.GetXSectionBendType(); }, [](R& r, int b) { r.SetXSectionBendType(b); });
        bend.shown = typeIn({1, 2, 3});
        // Asked for every row, the host gets the cross-section rows whatever the type.
        for (RecordRow<R>* row : {&orientation, &width, &height, &segments, &bend})
            row->shownWithAll = true;
        bend.flagsWithAll = [](const R&, bool) { return PropFlag{PropFlag::kEditable}; };
        // Orientation 0 leaves the bend type editable, and so does a circle whatever its
        // orientation. A line with orientation 2 gets the read-only flag. AfterRows applies the
        // matching rule to the record by setting the bend type to 0, so the two conditions have to
        // be changed together.
        bend.flags = [](const R& r, bool) {
            return r.GetXSectionOrient() == 0 || r.GetXSectionType() == 2
                       ? PropFlag{PropFlag::kEditable}
                       : PropFlag{PropFlag::kReadOnly, PropFlag::kEditable};
        };
        // "Number of curves" counts the polyline's own segments and is not related to "Number of
        // Segments", which belongs to a circular cross-section. "Cross Section" has an empty text
        // and stands in front of the cross-section rows.
        return RecordRows<R>{
            NumberRow<R>(L"Number of points", [](const R& r) { return r.GetNumPoints(); }),
            NumberRow<R>(L"Number of curves", [](const R& r) { return r.GetNumSegments(); }),
            TextRow<R>(L"Cross Section", [](const R&) { return AString(); }),
            type, orientation, width, height, segments, bend};
    }();
    return rows;
}

// An expression row of an equation: the expression's text as a value without units.
template <class R>
RecordRow<R> ExpressionRow(const AString& name, AString (R::*get)() const, void (R::*set)(const Value&),
                           const PropFlag& flags)
{
    // The accessors arrive as member function pointers and are captured by copy, because the row
    // is kept in a static table long after this call has returned.
    RecordRow<R> row = ValueRow<R>(
        name, [get](const R& r) { return Value((r.*get)(), Units::kNoUnits); },
        [set](R& r, const Value& v) { (r.*set)(v); });
    row.flags = [flags](const R&, bool) { return flags; };
    return row;
}

const RecordRows<CEquationBasedCurveParameters>& EquationCurveRows()
{
    using R = CEquationBasedCurveParameters;
    // The three expression rows are given default-built flags, while the surface table passes the
    // editable flag for its own expressions. The flags are a parameter of ExpressionRow for that
    // reason.
    static const RecordRows<R> rows = {
        ExpressionRow<R>(L"X(_t)", &R::GetXtFunction, &R::SetXtFunction, PropFlag()),
        ExpressionRow<R>(L"Y(_t)", &R::GetYtFunction, &R::SetYtFunction, PropFlag()),
        ExpressionRow<R>(L"Z(_t)", &R::GetZtFunction, &R::SetZtFunction, PropFlag()),
        VALUE_ROW(R, L"Start _t", GetTStart, SetTStart),
        VALUE_ROW(R, L"End _t", GetTEnd, SetTEnd),
        VALUE_ROW(R, L"Number of Points", GetNumOfPointsOnCurve, SetNumOfPointsOnCurve),
    };
    return rows;
}

const RecordRows<CEquationBasedSurfaceParameters>& EquationSurfaceRows()
{
    using R = CEquationBasedSurfaceParameters;
    // This local is read just while the static table is being built at the first call.
    // ExpressionRow captures the flags by copy, so nothing in the table refers to it afterwards.
    const PropFlag editable{PropFlag::kEditable};
    // The record sets both ends of a range in one call, so each range row reads the other end back
    // from the record. Setting "Start _u" to 2 while the end is 5 calls SetURange(2, 5). When both
    // ends are edited one after the other, the second call therefore keeps the result of the
    // first.
    static const RecordRows<R> rows = {
        ExpressionRow<R>(L"X(_u,_v)", &R::GetXuvFunction, &R::SetXuvFunction, editable),
        ExpressionRow<R>(L"Y(_u,_v)", &R::GetYuvFunction, &R::SetYuvFunction, editable),
        ExpressionRow<R>(L"Z(_u,_v)", &R::GetZuvFunction, &R::SetZuvFunction, editable),
        ValueRow<R>(
            L"Start _u", [](const R& r) { return r.GetUStart(); },
            [](R& r, const Value& v) { r.SetURange(v, r.GetUEnd()); }),
        ValueRow<R>(
            L"End _u", [](const R& r) { return r.GetUEnd(); }, [](R& r, const Value& v) { r.SetURange(r.GetUStart(), v); }),
        ValueRow<R>(
            L"Start _v", [](const R& r) { return r.GetVStart(); },
            [](R& r, const Value& v) { r.SetVRange(v, r.GetVEnd()); }),
        ValueRow<R>(
            L"End _v", [](const R& r) { return r.GetVEnd(); }, [](R& r, const Value& v) { r.SetVRange(r.GetVStart(), v); }),
    };
    return rows;
}

// A value row over a public field of the bond wire's record.
RecordRow<CBondwireParameters> BondwireValueRow(const AString& name, Value CBondwireParameters::*field)
{
    // The value is written straight into the field without passing a setter of the record, so
    // nothing is checked at this point.
    return ValueRow<CBondwireParameters>(
        name, [field](const CBondwireParameters& r) { return r.*field; },
        [field](CBondwireParameters& r, const Value& v) { r.*field = v; });
}

// A point row over three public fields of the bond wire's record.
RecordRow<CBondwireParameters> BondwirePointRow(const AString& name, Value CBondwireParameters::*fx,
                                                Value CBondwireParameters::*fy, Value CBondwireParameters::*fz)
{
    // The lambdas capture the three member pointers by copy, not the record, so the row can be
    // applied to whichever record is passed in. The order x, y, z in the call decides which field
    // gets which coordinate.
    return PointRow<CBondwireParameters>(
        name,
        [=](const CBondwireParameters& r, Value& x, Value& y, Value& z) {
            x = r.*fx;
            y = r.*fy;
            z = r.*fz;
        },
        [=](CBondwireParameters& r, const Value& x, const Value& y, const Value& z) {
            r.*fx = x;
            r.*fy = y;
            r.*fz = z;
        });
}

const RecordRows<CBondwireParameters>& BondwireRows()
{
    using R = CBondwireParameters;
    static const RecordRows<R> rows = [] {
        // The angles of the JEDEC 5-point and low wires.
        RecordRow<R> alpha = BondwireValueRow(L"Alpha", &R::alpha);
        // Wire type 0, and a type outside 0 to 2, shows neither angle. The rows for distance, H1
        // and H2 stay visible for every type.
        alpha.shown = [](const R& r, bool) { return r.GetWireType() == 1 || r.GetWireType() == 2; };
        RecordRow<R> beta = BondwireValueRow(L"Beta", &R::beta);
        // The rule is copied from the alpha row, so both angles appear and disappear together. It
        // has to be set on alpha before this line.
        beta.shown = alpha.shown;
        return RecordRows<R>{
            TextRow<R>(L"Type",
                       [](const R& r) {
                           // The type is checked before it is used as an index into the name
                           // array; a number outside 0 to 2 gives an empty text instead of a read
                           // past the end.
                           const int t = r.GetWireType();
                           return t >= 0 && t <= 2 ? kBondwireTypePropertyNames[t] : AString();
                       }),
            BondwirePointRow(L"Pad position", &R::xPadPos, &R::yPadPos, &R::zPadPos),
            BondwirePointRow(L"Direction", &R::xDir, &R::yDir, &R::zDir),
            BondwireValueRow(L"Distance", &R::distance),
            BondwireValueRow(L"H1", &R::h1),
            BondwireValueRow(L"H2", &R::h2),
            alpha,
            beta,
            BondwireValueRow(L"Diameter", &R::wireDiameter),
            BondwireValueRow(L"Number of Facets", &R::numSides),
            ReadOnlyRow(AXIS_ROW(R, GetAxis, SetAxis)),
        };
    }();
    return rows;
}
#undef ONE_VALUE_ROWS
#undef POINT_ROW
#undef POINT_ROW3
#undef VALUE_ROW
#undef AXIS_ROW
#undef CENTER_ROW
} // namespace

// Members: rows, "Suppress Command" row, no rows at all over another kind.
#define SOLIDRA_OPERATION_PROPERTY(Class, Rows, suppress, onlyWithRecord)                                          \
    Class::Class(IGeometryOperation* operation, CSolidraManager* owner)                                            \
        : CRecordOperationProperty(operation, owner, Rows(), suppress, onlyWithRecord)                             \
    {                                                                                                               \
    }                                                                                                               \
    Class::Class(CGeometryData* data, CSolidraManager* owner) : CRecordOperationProperty(data, owner, Rows()) {}
// The two flags are passed on by the constructor for an evaluated operation, and the one for a
// prepared command leaves them out. CScaleOperationProperty, with true and true, has a "Suppress
// Command" row and shows no rows over a record of another kind; CBoxOperationProperty, with false
// and false, has neither trait. A new kind needs a line here and a case in MakeForType.
SOLIDRA_OPERATION_PROPERTY(CBoxOperationProperty, BoxRows, false, false)
SOLIDRA_OPERATION_PROPERTY(CCylOperationProperty, CylinderRows, false, false)
SOLIDRA_OPERATION_PROPERTY(CTorusOperationProperty, TorusRows, false, false)
SOLIDRA_OPERATION_PROPERTY(CSphereOperationProperty, SphereRows, false, false)
SOLIDRA_OPERATION_PROPERTY(CConeOperationProperty, ConeRows, false, false)
SOLIDRA_OPERATION_PROPERTY(CPolyhedronOperationProperty, PolyhedronRows, false, false)
SOLIDRA_OPERATION_PROPERTY(CRectOperationProperty, RectangleRows, false, false)
SOLIDRA_OPERATION_PROPERTY(CCircleOperationProperty, CircleRows, false, false)
SOLIDRA_OPERATION_PROPERTY(CEllipseOperationProperty, EllipseRows, false, false)
SOLIDRA_OPERATION_PROPERTY(CRegularPolygonOperationProperty, RegularPolygonRows, false, false)
SOLIDRA_OPERATION_PROPERTY(CHelixOperationProperty, HelixRows, false, false)
SOLIDRA_OPERATION_PROPERTY(CMirrorOperationProperty, MirrorRows, true, false)
SOLIDRA_OPERATION_PROPERTY(CScaleOperationProperty, ScaleRows, true, true)
SOLIDRA_OPERATION_PROPERTY(CMoveOperationProperty, MoveRows, true, false)
SOLIDRA_OPERATION_PROPERTY(CRotateOperationProperty, RotateRows, true, true)
SOLIDRA_OPERATION_PROPERTY(CSweepVectorOperationProperty, SweepVectorRows, true, false)
SOLIDRA_OPERATION_PROPERTY(CMoveFacesOperationProperty, MoveEntitiesRows<CMoveFacesParameters>, true, false)
SOLIDRA_OPERATION_PROPERTY(CMoveEdgesOperationProperty, MoveEntitiesRows<CMoveEdgesParameters>, true, false)
SOLIDRA_OPERATION_PROPERTY(CDupLineOperationProperty, DupLineRows, false, false)
SOLIDRA_OPERATION_PROPERTY(CDupAxisOperationProperty, DupAxisRows, false, true)
SOLIDRA_OPERATION_PROPERTY(CDupMirrorOperationProperty, DupMirrorRows, false, false)
SOLIDRA_OPERATION_PROPERTY(CSweepPathOperationProperty, SweepPathRows, true, true)
SOLIDRA_OPERATION_PROPERTY(CSweepAxisOperationProperty, SweepAxisRows, true, true)
SOLIDRA_OPERATION_PROPERTY(CSweepFacesAlongNormalOperationProperty, SweepFacesAlongNormalRows, false, true)
SOLIDRA_OPERATION_PROPERTY(CSheetThickenOperationProperty, SheetThickenRows, true, true)
SOLIDRA_OPERATION_PROPERTY(CLocalOperationProperty, NoRecordRows, true, false)
SOLIDRA_OPERATION_PROPERTY(CConnectOperationProperty, NoRecordRows, true, false)
SOLIDRA_OPERATION_PROPERTY(CWrapSheetOperationProperty, NoRecordRows, true, false)
SOLIDRA_OPERATION_PROPERTY(CChamferOperationProperty, ChamferRows, true, true)
SOLIDRA_OPERATION_PROPERTY(CFilletOperationProperty, FilletRows, true, true)
SOLIDRA_OPERATION_PROPERTY(COffsetOperationProperty, OffsetRows, true, true)
SOLIDRA_OPERATION_PROPERTY(CSectionOperationProperty, SectionRows, false, true)
SOLIDRA_OPERATION_PROPERTY(CSplitOperationProperty, SplitRows, true, true)
SOLIDRA_OPERATION_PROPERTY(CStitchOperationProperty, StitchRows, false, true)
SOLIDRA_OPERATION_PROPERTY(CBooleanOperationProperty, BooleanRows, true, false)
SOLIDRA_OPERATION_PROPERTY(CNativeBodyOperationProperty, NativeBodyRows, false, true)
SOLIDRA_OPERATION_PROPERTY(CProjectOperationProperty, ProjectRows, true, true)
SOLIDRA_OPERATION_PROPERTY(CPolylineOperationProperty, PolylineRows, false, true)
SOLIDRA_OPERATION_PROPERTY(CEquationCurveOperationProperty, EquationCurveRows, false, true)
SOLIDRA_OPERATION_PROPERTY(CEquationSurfaceOperationProperty, EquationSurfaceRows, false, true)
SOLIDRA_OPERATION_PROPERTY(CBondwireOperationProperty, BondwireRows, false, true)
#undef SOLIDRA_OPERATION_PROPERTY

namespace {
// These are the units a fresh record is constructed with; without an owner the millimeter is used.
int FreshRecordUnits(CSolidraManager* owner)
{
    return owner ? owner->GetModelLengthUnits() : Units::kMillimeter;
}
} // namespace

std::unique_ptr<CTranslateParameters> CMoveOperationProperty::FreshRecord(const CTranslateParameters& current) const
{
    // A new record is built instead of a copy, so what is not passed or set here keeps the state
    // the constructor gave it. Mind the argument order: the units come before the part ID in this
    // constructor, but after it in the one FreshMoveEntities calls.
    auto fresh = std::make_unique<CTranslateParameters>(current.GetBasicGeometryManager(), FreshRecordUnits(GetOwner()),
                                                        current.GetPartID());
    fresh->SetTranslateVector(current.GetTranslateVectorX(), current.GetTranslateVectorY(),
                              current.GetTranslateVectorZ());
    return fresh;
}

namespace {
// The part, the mode, the offset and the vector of a face or edge move.
template <class R>
std::unique_ptr<R> FreshMoveEntities(const R& current, int units)
{
    auto fresh = std::make_unique<R>(current.GetBasicGeometryManager(), current.GetPartID(), units,
                                     current.GetMoveAlongNormalFlag());
    // The distance and the vector are both carried over although the flag lets just one of them
    // show, so the hidden one is not lost by an edit of the other.
    fresh->SetOffsetDistance(current.GetOffsetDistance());
    fresh->SetMoveVector(current.GetMoveVectorX(), current.GetMoveVectorY(), current.GetMoveVectorZ());
    return fresh;
}
} // namespace

// The shared helper cannot copy the moved entities, because faces and edges have different
// accessors. The face IDs are added here; a record without them would not say what to move.
std::unique_ptr<CMoveFacesParameters> CMoveFacesOperationProperty::FreshRecord(const CMoveFacesParameters& current) const
{
    auto fresh = FreshMoveEntities(current, FreshRecordUnits(GetOwner()));
    for (int face : current.GetFacesToMove())
        fresh->AddFace(face);
    return fresh;
}

std::unique_ptr<CMoveEdgesParameters> CMoveEdgesOperationProperty::FreshRecord(const CMoveEdgesParameters& current) const
{
    // As with the faces, the helper copies the mode, the distance and the vector, and the edge IDs
    // have to be added afterwards.
    auto fresh = FreshMoveEntities(current, FreshRecordUnits(GetOwner()));
    for (int edge : current.GetEdgesToMove())
        fresh->AddEdge(edge);
    return fresh;
}

std::unique_ptr<CVectorSweepParameters>
CSweepVectorOperationProperty::FreshRecord(const CVectorSweepParameters& current) const
{
    // The profile goes in through the constructor, while the vector and the two draft values are
    // set one by one. These are the three rows of SweepVectorRows; a row added there needs its
    // value copied here too, or an edit built on this record would reset it.
    auto fresh = std::make_unique<CVectorSweepParameters>(current.GetBasicGeometryManager(),
                                                          FreshRecordUnits(GetOwner()), current.GetProfileID());
    fresh->SetSweepVector(current.GetSweepVectorX(), current.GetSweepVectorY(), current.GetSweepVectorZ());
    fresh->SetDraftAngle(current.GetDraftAngle());
    fresh->SetDraftType(current.GetDraftType());
    return fresh;
}

std::unique_ptr<CRegularPolygonParameters>
CRegularPolygonOperationProperty::FreshRecord(const CRegularPolygonParameters& current) const
{
    auto fresh = std::make_unique<CRegularPolygonParameters>(current.GetBasicGeometryManager(),
                                                             FreshRecordUnits(GetOwner()));
    // The number of sides comes before the axis in this call. If both are given as plain numbers,
    // a swap would go unnoticed by the compiler.
    fresh->SetValues(current.GetXCenter(), current.GetYCenter(), current.GetZCenter(), current.GetXStart(),
                     current.GetYStart(), current.GetZStart(), current.GetNumSides(), current.GetWhichAxis());
    return fresh;
}

// The values of a split are read from the split operation that the edit operation points to, not
// from the edit itself. If the server's operation is missing or of another type, the cast gives
// null and so does this method.
CGeometryDependencyObject* CSplitOperationProperty::RecordNode() const
{
    auto* edit = dynamic_cast<CSplitEditOperation*>(GetOperation());
    return edit ? edit->GetSplitToOperation() : nullptr;
}

void CPolylineOperationProperty::AfterRows(CPolylineParameters& record) const
{
    // An oriented line or rectangle cross-section bends at corners.
    const int type = record.GetXSectionType();
    // Types 1 and 3, the line and the rectangle, are what remains after 0 and 2 are excluded. A
    // rectangle with bend type 1 whose orientation goes from 0 to 2 ends up with bend type 0. A
    // circle keeps its bend type, since the orientation does not matter to it.
    if (record.GetXSectionOrient() != 0 && type != 0 && type != 2)
        record.SetXSectionBendType(0);
}

namespace {
// Source is either an evaluated operation or the data of a prepared command, and its type selects
// the matching constructor of the server class.
template <class Class, class Source>
std::unique_ptr<COperationProperty> Make(Source* source, CSolidraManager* owner)
{
    return std::make_unique<Class>(source, owner);
}

// The server class of an operation type, for evaluated operations and for prepared commands.
template <class Source>
std::unique_ptr<COperationProperty> MakeForType(int type, Source* source, CSolidraManager* owner, bool create)
{
    // This first switch holds the types that have a server in both modes. The whole function is
    // compiled for both kinds of source, so each class named in either switch needs both
    // constructors, even one that is used for evaluated operations alone.
    switch (type) {
    case K::kBox: return Make<CBoxOperationProperty>(source, owner);
    case K::kCylinder: return Make<CCylOperationProperty>(source, owner);
    case K::kTorus: return Make<CTorusOperationProperty>(source, owner);
    case K::kSphere: return Make<CSphereOperationProperty>(source, owner);
    case K::kCone: return Make<CConeOperationProperty>(source, owner);
    case K::kPolyhedron: return Make<CPolyhedronOperationProperty>(source, owner);
    case K::kRectangle: return Make<CRectOperationProperty>(source, owner);
    case K::kCircle: return Make<CCircleOperationProperty>(source, owner);
    case K::kEllipse: return Make<CEllipseOperationProperty>(source, owner);
    case K::kRegularPolygon: return Make<CRegularPolygonOperationProperty>(source, owner);
    // Helix and spiral share a record type and a table; the record's own spiral flag tells them
    // apart.
    case K::kHelix:
    case K::kSpiral: return Make<CHelixOperationProperty>(source, owner);
    case K::kMirror: return Make<CMirrorOperationProperty>(source, owner);
    case K::kMove: return Make<CMoveOperationProperty>(source, owner);
    case K::kSweepAlongVector: return Make<CSweepVectorOperationProperty>(source, owner);
    case K::kMoveFaces: return Make<CMoveFacesOperationProperty>(source, owner);
    case K::kDuplicateAlongLine: return Make<CDupLineOperationProperty>(source, owner);
    case K::kDuplicateMirror: return Make<CDupMirrorOperationProperty>(source, owner);
    case K::kImprintProjection: return Make<CProjectOperationProperty>(source, owner);
    case K::kUserDefinedPrimitive: return Make<CUserDefinedPartOperationProperty>(source, owner);
    default: break;
    }
    // A prepared command of a type not listed above gets no server. Preparing a scale or a
    // polyline therefore returns null here, while the evaluated operation is served by the switch
    // below.
    if (create)
        return nullptr;
    switch (type) {
    case K::kScale: return Make<CScaleOperationProperty>(source, owner);
    case K::kRotate: return Make<CRotateOperationProperty>(source, owner);
    case K::kMoveEdges: return Make<CMoveEdgesOperationProperty>(source, owner);
    // The edit form of this duplicate uses the same class as the plain form, which the first
    // switch already serves. The duplicate around an axis has both of its forms in this switch.
    case K::kDuplicateAlongLineEdit: return Make<CDupLineOperationProperty>(source, owner);
    case K::kDuplicateAroundAxis:
    case K::kDuplicateAroundAxisEdit: return Make<CDupAxisOperationProperty>(source, owner);
    case K::kSweepAlongPath: return Make<CSweepPathOperationProperty>(source, owner);
    case K::kSweepAroundAxis: return Make<CSweepAxisOperationProperty>(source, owner);
    case K::kSweepFaceAlongNormal: return Make<CSweepFacesAlongNormalOperationProperty>(source, owner);
    case K::kSheetThicken: return Make<CSheetThickenOperationProperty>(source, owner);
    case K::kChamfer: return Make<CChamferOperationProperty>(source, owner);
    case K::kFillet: return Make<CFilletOperationProperty>(source, owner);
    case K::kOffsetFaces: return Make<COffsetOperationProperty>(source, owner);
    case K::kSectionTo: return Make<CSectionOperationProperty>(source, owner);
    case K::kSplitEdit: return Make<CSplitOperationProperty>(source, owner);
    case K::kStitch: return Make<CStitchOperationProperty>(source, owner);
    case K::kUnite:
    case K::kSubstract:
    case K::kIntersect:
    case K::kImprint: return Make<CBooleanOperationProperty>(source, owner);
    case K::kNativeBody: return Make<CNativeBodyOperationProperty>(source, owner);
    case K::kPolyline: return Make<CPolylineOperationProperty>(source, owner);
    case K::kEquationBasedCurve: return Make<CEquationCurveOperationProperty>(source, owner);
    case K::kEquationBasedSurface: return Make<CEquationSurfaceOperationProperty>(source, owner);
    case K::kBondwire: return Make<CBondwireOperationProperty>(source, owner);
    case K::kRegion: return Make<CRegionOperationProperty>(source, owner);
    case K::kWrapSheet: return Make<CWrapSheetOperationProperty>(source, owner);
    case K::kConnect: return Make<CConnectOperationProperty>(source, owner);
    // These kinds have no parameters to show, so they share the class whose single row is
    // "Suppress Command".
    case K::kCoverLines:
    case K::kCoverSurfaces:
    case K::kUncoverFaces:
    case K::kDetachFaces:
    case K::kDetachEdges:
    case K::kSeparate:
    case K::kBodyFromFace:
    case K::kBodyFromEdge: return Make<CLocalOperationProperty>(source, owner);
    default: return nullptr;
    }
}
} // namespace

// Null comes back for a null operation and for a type that neither switch knows, so the caller has
// to test the result before using it.
std::unique_ptr<COperationProperty> CreateOperationProperty(IGeometryOperation* operation, CSolidraManager* owner)
{
    return operation ? MakeForType(operation->GetOperationType(), operation, owner, false) : nullptr;
}

// Passes true for create, which limits the choice to the first switch of MakeForType. Here too,
// null stands for missing data as well as for a type without a server in create mode.
std::unique_ptr<COperationProperty> CreateOperationPropertyForData(CGeometryData* data, CSolidraManager* owner)
{
    return data ? MakeForType(data->GetOperationType(), data, owner, true) : nullptr;
}
