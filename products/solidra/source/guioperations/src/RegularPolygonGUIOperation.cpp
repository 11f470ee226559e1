/*
 * Runs the interactive drawing of a regular polygon and a regular polyhedron, which share one
 * template laid over a circle or cylinder shape. Once enough points are entered, ShowPendingDialog
 * opens the command dialog, and InitFromData takes in the resulting data. With mouse point entry
 * the record is filled from the points in m_round and only the side count comes from the data;
 * otherwise the data sets up the preview. m_sidesKnown tells DrawRubberBand whether the record's
 * side count can be used yet. Commit wraps the record in a command.
 */
#include "solidra/RegularPolygonGUIOperation.h"

#include <cmath>
#include <type_traits>

#include "geomkernel/PolyhedronParameters.h"
#include "geomkernel/RegularPolygonParameters.h"
#include "solidra/ISolidra.h"
#include "solidra/ISolidraDoc.h"
#include "solidra/ISolidraGUIServices.h"
#include "solidra/SolidraManager.h"
#include "solidra/SolidraPreferences.h"

namespace {
void ShowModeDialog(CSolidraManager* hub, int mode)
{
    ISolidra* editor = hub ? hub->GetDesignContext() : nullptr;
    if (ISolidraDoc* doc = editor ? editor->GetDoc() : nullptr)
        doc->ShowCommandDialog(mode);
}

// A copy of the record (the same class) for a clone of the operation.
template <class Data>
std::unique_ptr<Data> CloneRecord(const Data& record)
{
    std::unique_ptr<CGeometryData> clone = record.Clone();
    return std::unique_ptr<Data>(dynamic_cast<Data*>(clone.release()));
}

// The side count of a record of the class, 0 for another.
template <class Parameters>
double SidesOf(const CGeometryData& data)
{
    // The cast doubles as the class test: data of another class gives 0, which CanInitFromData
    // then compares like any other count.
    const auto* record = dynamic_cast<const Parameters*>(data.GetParameters());
    return record ? record->GetNumSides().GetValue() : 0;
}
} // namespace

// ---- what both add to their shape ----

template <class Shape, class Data, int Points, int DialogMode>
CSidedShapeGUIOperation<Shape, Data, Points, DialogMode>::CSidedShapeGUIOperation(CGUIOperationView* view)
    : Shape(view), m_record(std::make_unique<Data>(this->GetManager()))
{
}

template <class Shape, class Data, int Points, int DialogMode>
void CSidedShapeGUIOperation<Shape, Data, Points, DialogMode>::CopySidedStateTo(CSidedShapeGUIOperation& clone) const
{
    this->CopyShapeStateTo(clone);
    clone.m_sidesKnown = m_sidesKnown;
    // The clone's constructor has already made an empty record; this replaces it with a copy, so
    // the two operations don't share one record.
    clone.m_record = CloneRecord(*m_record);
}

template <class Shape, class Data, int Points, int DialogMode>
void CSidedShapeGUIOperation<Shape, Data, Points, DialogMode>::Restart()
{
    Shape::Restart();
    // The record keeps its old values after a restart. Clearing this flag is what stops the
    // preview and CanInitFromData from using the old side count.
    m_sidesKnown = false;
}

template <class Shape, class Data, int Points, int DialogMode>
void CSidedShapeGUIOperation<Shape, Data, Points, DialogMode>::ShowPendingDialog()
{
    // With too few points the pending flag stays set, so a later call can still open the dialog.
    if (this->m_numEntered < Points)
        return;
    // Cleared before the dialog opens, so that code running while it is shown doesn't find it
    // still pending.
    m_dialogPending = false;
    ShowModeDialog(this->GetManager(), DialogMode);
}

// Refuses data only when points come from the mouse, a side count is already known and the data
// has that same count. With 6 sides in the record, data with 6 is refused and data with 8 is
// accepted.
template <class Shape, class Data, int Points, int DialogMode>
bool CSidedShapeGUIOperation<Shape, Data, Points, DialogMode>::CanInitFromData(const CGeometryData& data) const
{
    ISolidraGUIServices* gui = this->GetGUIManager();
    if (!gui || !gui->IsMousePointEntry() || !m_sidesKnown)
        return true;
    using Parameters = std::remove_reference_t<decltype(m_record->Record())>;
    return SidesOf<Parameters>(data) != m_record->Record().GetNumSides().GetValue();
}

// Returns false without touching the record when points aren't entered by mouse; the InitFromData
// methods use that answer to choose the preview path. Otherwise the centre, the start point and
// the axis come from the shape, and the given data supplies nothing but the number of sides.
template <class Shape, class Data, int Points, int DialogMode>
template <class Parameters>
bool CSidedShapeGUIOperation<Shape, Data, Points, DialogMode>::FillFromPointsTaken(const Parameters& given)
{
    ISolidraGUIServices* gui = this->GetGUIManager();
    if (!gui || !gui->IsMousePointEntry())
        return false;
    const CRoundShapePoints& round = this->m_round;
    Parameters& own = m_record->Record();
    own.SetXCenter(round.xCenter);
    own.SetYCenter(round.yCenter);
    own.SetZCenter(round.zCenter);
    own.SetXStart(round.xRadiusPoint);
    own.SetYStart(round.yRadiusPoint);
    own.SetZStart(round.zRadiusPoint);
    own.SetWhichAxis(this->GetNormalAxis());
    own.SetNumSides(given.GetNumSides());
    m_sidesKnown = true;
    return true;
}

// The template's members are defined in this source file, so the two shapes in use are
// instantiated here. The polygon needs 2 points before its dialog, the polyhedron 3.
template class CSidedShapeGUIOperation<CCircleGUIOperation, CRightPolygonData, 2, 32>;
template class CSidedShapeGUIOperation<CCylGUIOperation, CPolyhedronData, 3, 33>;

// ---- the regular polygon ----

std::unique_ptr<CGUIOperation> CRegularPolygonGUIOperation::Clone(CGUIOperationView* view) const
{
    auto clone = std::make_unique<CRegularPolygonGUIOperation>(view);
    CopySidedStateTo(*clone);
    return clone;
}

bool CRegularPolygonGUIOperation::DrawRubberBand(vgl_DrawFun& fun)
{
    // Before the first point there is nothing to draw from, and false reports that.
    if (m_stage < 1)
        return false;
    if (m_sidesKnown)
        DrawRegularPolygonBand(fun, m_round.centerPoint, m_round.radiusPoint,
                               int(m_record->Record().GetNumSides().GetValue()));
    else
        DrawCircleOrPolygon(fun, int(m_numSegments.GetValue()));
    return true;
}

bool CRegularPolygonGUIOperation::InitFromData(const CGeometryData& data, bool interactive)
{
    const auto* given = dynamic_cast<const CRegularPolygonParameters*>(data.GetParameters());
    if (!given)
        return false;
    // Here the points come from the mouse, so validation decides the result. The preview path
    // below returns true without validating.
    if (FillFromPointsTaken(*given))
        return m_record->ValidateParameters(interactive);
    // Dialog entry: the preview only; the dialog runs its own command.
    CRegularPolygonParameters& own = m_record->Record();
    m_stage = 2;
    // m_round and m_points must be set together: the band is drawn from m_round, while m_points
    // holds the same places as entered points.
    m_round.centerPoint = m_points[0] = PointFromValues(given->GetXCenter(), given->GetYCenter(), given->GetZCenter());
    m_round.radiusPoint = m_points[1] = PointFromValues(given->GetXStart(), given->GetYStart(), given->GetZStart());
    SetGridPlaneOfAxis(given->GetWhichAxis());
    own = *given;
    // A polygon needs at least 3 sides. A count of 0 or 2 leaves the flag false, and
    // DrawRubberBand falls back to m_numSegments.
    m_sidesKnown = own.GetNumSides().GetValue() > 2;
    return true;
}

bool CRegularPolygonGUIOperation::Commit()
{
    // The preference is read at commit time, so a change made while the shape was being drawn
    // still counts.
    m_record->Record().SetIsCovered(CSolidraPreferences::GetInstance().GetCoverLines() != 0);
    CRightPolygonData& record = *m_record;
    return CommitPartCommand(record, [&record](CSolidraManager* h) { return new CRegularPolygonCmdEd(record, h); });
}

// ---- the regular polyhedron ----

std::unique_ptr<CGUIOperation> CPolyhedronGUIOperation::Clone(CGUIOperationView* view) const
{
    auto clone = std::make_unique<CPolyhedronGUIOperation>(view);
    CopySidedStateTo(*clone);
    return clone;
}

bool CPolyhedronGUIOperation::DrawRubberBand(vgl_DrawFun& fun)
{
    if (m_stage < 1)
        return false;
    const int sides = int(m_numSides.GetValue());
    // Stage 1 has a centre but no height yet, so only the base is drawn. From stage 2 the body is
    // drawn, with the record's side count once that is known.
    if (m_stage == 1)
        DrawBase(fun, sides);
    else if (m_sidesKnown)
        DrawPrismBand(fun, m_round.centerPoint, m_round.radiusPoint, ValueToLength(m_height),
                      int(m_record->Record().GetNumSides().GetValue()));
    else
        DrawBody(fun, sides);
    return true;
}

bool CPolyhedronGUIOperation::InitFromData(const CGeometryData& data, bool interactive)
{
    const auto* given = dynamic_cast<const CPolyhedronParameters*>(data.GetParameters());
    if (!given)
        return false;
    m_sidesKnown = true;
    CPolyhedronParameters& own = m_record->Record();
    if (FillFromPointsTaken(*given)) {
        // FillFromPointsTaken knows nothing of a height, so it is added here, before the record is
        // validated.
        own.SetHeight(m_height);
        return m_record->ValidateParameters(interactive);
    }
    const CPos3D centre = PointFromValues(given->GetXCenter(), given->GetYCenter(), given->GetZCenter());
    const CPos3D start = PointFromValues(given->GetXStart(), given->GetYStart(), given->GetZStart());
    const double h = ValueToLength(given->GetHeight());
    const int axis = given->GetWhichAxis();
    // The third point is the start point moved by the height along the axis. Start (5, 0, 0),
    // height 10 and axis 2 give (5, 0, 10).
    const CPos3D top = axis == 0   ? start + CVec3D(h, 0, 0)
                       : axis == 1 ? start + CVec3D(0, h, 0)
                       : axis == 2 ? start + CVec3D(0, 0, h)
                                   : CPos3D(0, 0, 0);
    SetGridPlaneOfAxis(axis);
    m_points = {centre, start, top};
    m_round.centerPoint = centre;
    m_round.radiusPoint = start;
    m_height = given->GetHeight();
    m_stage = 3;
    // Only the side count goes into the record on this path; the preview takes its points and
    // height from the members set above.
    own.SetNumSides(given->GetNumSides());
    // A side count of zero means none was given, so the preview goes back to DrawBody with
    // m_numSides.
    if (std::abs(own.GetNumSides().GetValue()) < 2.2250738585072014e-308)
        m_sidesKnown = false;
    return true;
}

bool CPolyhedronGUIOperation::Commit()
{
    // The lambda refers to the operation's own record, not to a copy, so it may run only while
    // this operation exists.
    CPolyhedronData& record = *m_record;
    return CommitPartCommand(record, [&record](CSolidraManager* h) { return new CPolyhedronCmdEd(record, h); });
}
