/*
 * Turns two picked points and the values of a dialog into the record of a bond wire. The points
 * give the pad position and a direction levelled to the pad's height, and their height difference
 * gives the first h2; the dialog supplies the heights, angles, diameter, sides and wire type.
 * InitFromData merges both sources into m_record, GetProfilePoints reads that record back to draw
 * the wire's outline, and Commit passes it to the command. The points must therefore be in before
 * the dialog's record arrives, and that record before the commit.
 */
#include "solidra/BondwireGUIOperation.h"

#include <cmath>

#include "geomkernel/HelixParameters.h"
#include "solidra/RecordClone.h"
#include "solidra/SolidraManager.h"

namespace {
constexpr int kBondwireDialogMode = 34;
constexpr int kBondwireStartPrompt = 3;

const CBondwireParameters* BondwireRecordOf(const CGeometryData& data)
{
    return dynamic_cast<const CBondwireParameters*>(data.GetParameters());
}

// The coordinate along the axis (0 X, 1 Y, other Z).
double& AxisCoordinate(CPos3D& p, int axis)
{
    // The reference lets callers write the coordinate as well as read it, as GetLevelledEnd does.
    return p[axis == 0 || axis == 1 ? axis : 2];
}
} // namespace

CBondwireGUIOperation::CBondwireGUIOperation(CGUIOperationView* view)
    : CVectorGUIOperation(view), m_record(std::make_unique<CBondwireData>(GetManager()))
{
    ShowPrompt(kBondwireStartPrompt);
}

std::unique_ptr<CGUIOperation> CBondwireGUIOperation::Clone(CGUIOperationView* view) const
{
    auto clone = std::make_unique<CBondwireGUIOperation>(view);
    // If the record can't be cloned, the clone keeps the fresh one its constructor made, so
    // m_record is not null.
    if (std::unique_ptr<CBondwireData> record = CloneRecordAs<CBondwireData>(*m_record))
        clone->m_record = std::move(record);
    clone->m_initialised = m_initialised;
    CopyStateTo(*clone);
    return clone;
}

void CBondwireGUIOperation::ShowPendingDialog()
{
    // Before the second point the pending flag is left alone, so a later call can still open the
    // dialog.
    if (GetNumEntered() < 2)
        return;
    m_dialogPending = false;
    ShowDialogOfMode(kBondwireDialogMode);
}

void CBondwireGUIOperation::TakePoint(const CSnappedStatusData& status, bool click)
{
    CVectorGUIOperation::TakePoint(status, click);
    if (GetNumEntered() < 2)
        return;
    // Start minus end, so h2 is positive when the wire runs down: a start at z = 5 and an end at z
    // = 2 with normal axis Z give h2 = 3.
    const CVec3D rise = GetStartPoint() - GetEndPoint();
    CPos3D difference(rise.x(), rise.y(), rise.z());
    m_record->Record().h2 = LengthToValue(AxisCoordinate(difference, GetNormalAxis()));
}

Value CBondwireGUIOperation::GetH2() const
{
    return m_record->Record().h2;
}

// Moves the end along the normal axis to the start's height. The difference in height is carried
// by h2 alone, so the direction and the distance built from this point lie in the plane normal to
// that axis.
CPos3D CBondwireGUIOperation::GetLevelledEnd() const
{
    CPos3D start = GetStartPoint(), end = GetEndPoint();
    const int axis = GetNormalAxis();
    AxisCoordinate(end, axis) = AxisCoordinate(start, axis);
    return end;
}

bool CBondwireGUIOperation::InitFromData(const CGeometryData& data, bool interactive)
{
    const CBondwireParameters* given = BondwireRecordOf(data);
    if (!given)
        return false;
    // Set before validation, so the outline is drawn from the merged record even when
    // ValidateParameters refuses it.
    m_initialised = true;
    CBondwireParameters& own = m_record->Record();
    const CPos3D start = GetStartPoint(), end = GetLevelledEnd();
    // Not normalised: the record's direction has the length of the span, which is also stored as
    // its distance.
    const CVec3D direction = end - start;
    own.xPadPos = LengthToValue(start.x());
    own.yPadPos = LengthToValue(start.y());
    own.zPadPos = LengthToValue(start.z());
    own.xDir = LengthToValue(direction.x());
    own.yDir = LengthToValue(direction.y());
    own.zDir = LengthToValue(direction.z());
    own.distance = LengthToValue(direction.Length());
    own.SetAxis(GetNormalAxis());
    own.h1 = given->h1;
    own.h2 = given->h2;
    own.alpha = given->alpha;
    own.beta = given->beta;
    own.wireDiameter = given->wireDiameter;
    own.numSides = given->numSides;
    own.SetWireType(given->GetWireType());
    return m_record->ValidateParameters(interactive);
}

bool CBondwireGUIOperation::CanInitFromData(const CGeometryData& data) const
{
    // Until a first record has been taken there is nothing to compare with, so any record is let
    // in; after that a difference in one of the compared values is needed.
    if (!m_initialised)
        return true;
    const CBondwireParameters* given = BondwireRecordOf(data);
    if (!given)
        return true;
    const CBondwireParameters& own = m_record->Record();
    if (!(given->h1 == own.h1) || !(given->h2 == own.h2) || !(given->alpha == own.alpha) ||
        !(given->beta == own.beta) || given->GetWireType() != own.GetWireType())
        return true;
    return !(given->numSides == own.numSides);
}

std::vector<CPos3D> CBondwireGUIOperation::GetProfilePoints() const
{
    std::vector<CPos3D> points;
    if (!m_initialised || GetNumEntered() < 2)
        return points;
    const CBondwireParameters& own = m_record->Record();
    const CPos3D start = GetStartPoint();
    const CVec3D direction = GetLevelledEnd() - start;
    const double span = direction.Length();
    const double tol = GetModelingTolerance();
    if (span < tol)
        return points;
    const double h1 = ValueToLength(own.h1), h2 = ValueToLength(own.h2);
    const double alpha = own.alpha.GetValue(), beta = own.beta.GetValue();
    const int axis = GetNormalAxis();
    const CVec3D u = direction * (1 / span);
    const CVec3D v = axis == 0 ? CVec3D(1, 0, 0) : axis == 1 ? CVec3D(0, 1, 0) : CVec3D(0, 0, 1);
    // The profile's zero height lies h2 below the start, so at(0, h2) is the start itself and
    // at(span, 0) lies h2 below the levelled end. With h2 = 3 from the clicks above, that is the
    // clicked end at z = 2.
    CPos3D origin = start;
    AxisCoordinate(origin, axis) -= h2;
    auto at = [&](double x, double y) { return origin + u * x + v * y; };
    const int type = own.GetWireType();
    if (type == CBondwireParameters::kJEDEC4Points) {
        points = {at(0, h2), at(0, h1 + h2), at(span / 8, h1 + h2), at(span, 0)};
        return points;
    }
    // The two remaining shapes use tan(beta) and divide by tan(alpha); both would run off to huge
    // coordinates at a beta of 90 degrees or an alpha of zero. No outline is drawn then.
    if (std::abs(std::cos(beta)) < tol || std::abs(alpha) < tol)
        return points;
    // The horizontal run of the first slope, which climbs h1 at the angle alpha. A vertical climb
    // has no run.
    const double rise = std::abs(std::cos(alpha)) < tol ? 0 : h1 / std::tan(alpha);
    // In both shapes the last segment reaches the end at the angle beta. With span 20, h1 = 2, h2
    // = 3 and beta 45 degrees, the five-point shape starts it at (10, 10) and the low one at (15,
    // 5). Another wire type leaves the list empty, so DrawExtra draws nothing.
    if (type == CBondwireParameters::kJEDEC5Points)
        points = {at(0, h2), at(rise, h1 + h2), at(rise + span / 8, h1 + h2),
                  at(span / 2, std::tan(beta) * span / 2), at(span, 0)};
    else if (type == CBondwireParameters::kLow)
        points = {at(0, h2), at(rise, h1 + h2), at(span - (h1 + h2) / std::tan(beta), h1 + h2), at(span, 0)};
    return points;
}

void CBondwireGUIOperation::DrawExtra(vgl_DrawFun& fun)
{
    const std::vector<CPos3D> points = GetProfilePoints();
    for (size_t i = 1; i < points.size(); ++i)
        DrawSegment(fun, points[i - 1], points[i], true);
}

bool CBondwireGUIOperation::Commit()
{
    CBondwireData& record = *m_record;
    return CommitPartCommand(record, [&record](CSolidraManager* h) { return new CBondwireCmdEd(record, h); });
}
