/*
 * Adds a side count to the circle and cylinder operations to make regular polygons and polyhedra.
 * The base classes collect the clicks, a dialog then supplies the side count, and InitFromData
 * joins it with the clicked Values in m_record, which Commit hands to the command. When points are
 * not entered by mouse, InitFromData sets up a preview from the dialog's record instead.
 * m_sidesKnown tells whether the count in m_record may be used for drawing and for recognising a
 * repeated entry.
 */
#include "solidra/RegularPolygonGUIOperation.h"

#include <cmath>

#include "geomkernel/PolyhedronParameters.h"
#include "geomkernel/RegularPolygonParameters.h"
#include "solidra/ISolidra.h"
#include "solidra/ISolidraDoc.h"
#include "solidra/SolidraGUIManager.h"
#include "solidra/SolidraManager.h"
#include "solidra/SolidraPreferences.h"

namespace {
constexpr int kPolygonDialogMode = 32;
constexpr int kPolyhedronDialogMode = 33;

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
    const auto* record = dynamic_cast<const Parameters*>(data.GetParameters());
    return record ? record->GetNumSides().GetValue() : 0;
}
} // namespace

// ---- the regular polygon ----

CRegularPolygonGUIOperation::CRegularPolygonGUIOperation(CGUIOperationView* view)
    : CCircleGUIOperation(view), m_record(std::make_unique<CRightPolygonData>(GetManager()))
{
}

std::unique_ptr<CGUIOperation> CRegularPolygonGUIOperation::Clone(CGUIOperationView* view) const
{
    auto clone = std::make_unique<CRegularPolygonGUIOperation>(view);
    CopyCircleStateTo(*clone);
    clone->m_sidesKnown = m_sidesKnown;
    // The clone gets a record of its own, so filling in one operation's record later does not
    // alter the other's.
    clone->m_record = CloneRecord(*m_record);
    return clone;
}

void CRegularPolygonGUIOperation::Restart()
{
    CCircleGUIOperation::Restart();
    // The record keeps its old side count; clearing the flag is what stops DrawRubberBand and
    // CanInitFromData from using it.
    m_sidesKnown = false;
}

void CRegularPolygonGUIOperation::ShowPendingDialog()
{
    // The dialog asks for the side count, so it waits until both centre and radius point are
    // clicked.
    if (m_numEntered < 2)
        return;
    m_dialogPending = false;
    ShowModeDialog(GetManager(), kPolygonDialogMode);
}

bool CRegularPolygonGUIOperation::DrawRubberBand(vgl_DrawFun& fun)
{
    if (m_stage < 1)
        return false;
    // With the count known, the band uses the two entered points and no longer follows the cursor;
    // until then it is drawn from m_points, as a circle when m_numSegments is 0.
    if (m_sidesKnown)
        DrawRegularPolygonBand(fun, m_centerPoint, m_radiusPoint, int(m_record->Record().GetNumSides().GetValue()));
    else
        DrawCircleOrPolygon(fun, int(m_numSegments.GetValue()));
    return true;
}

bool CRegularPolygonGUIOperation::InitFromData(const CGeometryData& data, bool interactive)
{
    const auto* given = dynamic_cast<const CRegularPolygonParameters*>(data.GetParameters());
    if (!given)
        return false;
    CRegularPolygonParameters& own = m_record->Record();
    CSolidraGUIManager* gui = GetGUIManager();
    // With mouse entry the position comes from the clicks and just the side count from the given
    // record, whose own points are ignored.
    if (gui && gui->IsMousePointEntry()) {
        own.SetXCenter(m_xCenter);
        own.SetYCenter(m_yCenter);
        own.SetZCenter(m_zCenter);
        own.SetXStart(m_xRadiusPoint);
        own.SetYStart(m_yRadiusPoint);
        own.SetZStart(m_zRadiusPoint);
        own.SetWhichAxis(GetNormalAxis());
        own.SetNumSides(given->GetNumSides());
        // Set before validation, so a count that fails it is also taken as known, and
        // CanInitFromData turns the same count down until another is given or the operation
        // restarts.
        m_sidesKnown = true;
        return m_record->ValidateParameters(interactive);
    }
    // Dialog entry: the preview only; the dialog runs its own command.
    m_stage = 2;
    // Both pairs of points are set: DrawRubberBand reads the entered points when the sides are
    // known and m_points when they are not.
    m_centerPoint = m_points[0] = PointFromValues(given->GetXCenter(), given->GetYCenter(), given->GetZCenter());
    m_radiusPoint = m_points[1] = PointFromValues(given->GetXStart(), given->GetYStart(), given->GetZStart());
    SetGridPlaneOfAxis(given->GetWhichAxis());
    own = *given;
    // A polygon needs at least three sides. With 2 the count is taken as unknown and the preview
    // falls back to m_numSegments.
    m_sidesKnown = own.GetNumSides().GetValue() > 2;
    return true;
}

// With mouse entry a record is refused when its side count equals the one already held: after 6,
// another 6 gives false and 8 gives true. A record of another class counts as 0 sides.
bool CRegularPolygonGUIOperation::CanInitFromData(const CGeometryData& data) const
{
    CSolidraGUIManager* gui = GetGUIManager();
    if (!gui || !gui->IsMousePointEntry() || !m_sidesKnown)
        return true;
    return SidesOf<CRegularPolygonParameters>(data) != m_record->Record().GetNumSides().GetValue();
}

bool CRegularPolygonGUIOperation::Commit()
{
    // The cover preference is read at commit time, so a change made while the points were entered
    // still counts.
    m_record->Record().SetIsCovered(CSolidraPreferences::GetInstance().GetCoverLines() != 0);
    CRightPolygonData& record = *m_record;
    return CommitPartCommand(record, [&record](CSolidraManager* h) { return new CRegularPolygonCmdEd(record, h); });
}

// ---- the regular polyhedron ----

CPolyhedronGUIOperation::CPolyhedronGUIOperation(CGUIOperationView* view)
    : CCylGUIOperation(view), m_record(std::make_unique<CPolyhedronData>(GetManager()))
{
}

std::unique_ptr<CGUIOperation> CPolyhedronGUIOperation::Clone(CGUIOperationView* view) const
{
    auto clone = std::make_unique<CPolyhedronGUIOperation>(view);
    CopyCylinderStateTo(*clone);
    clone->m_sidesKnown = m_sidesKnown;
    clone->m_record = CloneRecord(*m_record);
    return clone;
}

void CPolyhedronGUIOperation::Restart()
{
    CCylGUIOperation::Restart();
    m_sidesKnown = false;
}

void CPolyhedronGUIOperation::ShowPendingDialog()
{
    // Centre, radius point and height take three clicks, one more than the polygon.
    if (m_numEntered < 3)
        return;
    m_dialogPending = false;
    ShowModeDialog(GetManager(), kPolyhedronDialogMode);
}

bool CPolyhedronGUIOperation::DrawRubberBand(vgl_DrawFun& fun)
{
    if (m_stage < 1)
        return false;
    const int sides = int(m_numSides.GetValue());
    // At stage 1 there is no height yet, so just the base is drawn, even if the side count is
    // known.
    if (m_stage == 1)
        DrawBase(fun, sides);
    else if (m_sidesKnown)
        DrawPrismBand(fun, m_centerPoint, m_radiusPoint, ValueToLength(m_height),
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
    CSolidraGUIManager* gui = GetGUIManager();
    if (gui && gui->IsMousePointEntry()) {
        own.SetXCenter(m_xCenter);
        own.SetYCenter(m_yCenter);
        own.SetZCenter(m_zCenter);
        own.SetXStart(m_xRadiusPoint);
        own.SetYStart(m_yRadiusPoint);
        own.SetZStart(m_zRadiusPoint);
        own.SetWhichAxis(GetNormalAxis());
        own.SetHeight(m_height);
        own.SetNumSides(given->GetNumSides());
        return m_record->ValidateParameters(interactive);
    }
    const CPos3D centre = PointFromValues(given->GetXCenter(), given->GetYCenter(), given->GetZCenter());
    const CPos3D start = PointFromValues(given->GetXStart(), given->GetYStart(), given->GetZStart());
    const double h = ValueToLength(given->GetHeight());
    const int axis = given->GetWhichAxis();
    // The third point is the start point raised by the height along the axis: start (5, 0, 0),
    // height 10 and axis 2 give (5, 0, 10). An axis outside 0 to 2 gives the origin.
    const CPos3D top = axis == 0   ? start + CVec3D(h, 0, 0)
                       : axis == 1 ? start + CVec3D(0, h, 0)
                       : axis == 2 ? start + CVec3D(0, 0, h)
                                   : CPos3D(0, 0, 0);
    SetGridPlaneOfAxis(axis);
    m_points = {centre, start, top};
    m_centerPoint = centre;
    m_radiusPoint = start;
    m_height = given->GetHeight();
    m_stage = 3;
    // Here the own record takes over the side count alone; the preview reads its position and
    // height from the members set above.
    own.SetNumSides(given->GetNumSides());
    // In effect a test for a count of zero: the flag set at the top is taken back and DrawBody
    // draws the preview from m_numSides.
    if (std::abs(own.GetNumSides().GetValue()) < 2.2250738585072014e-308)
        m_sidesKnown = false;
    return true;
}

bool CPolyhedronGUIOperation::CanInitFromData(const CGeometryData& data) const
{
    CSolidraGUIManager* gui = GetGUIManager();
    if (!gui || !gui->IsMousePointEntry() || !m_sidesKnown)
        return true;
    return SidesOf<CPolyhedronParameters>(data) != m_record->Record().GetNumSides().GetValue();
}

bool CPolyhedronGUIOperation::Commit()
{
    CPolyhedronData& record = *m_record;
    return CommitPartCommand(record, [&record](CSolidraManager* h) { return new CPolyhedronCmdEd(record, h); });
}
