/*
 * Sweeps the selected parts along a helix or spiral about an axis given by two points, previews
 * the paths and commits them as a command. InitFromData fills a new record, either from the
 * selection and the mouse points or from values typed in the dialog, and sets m_previewValid,
 * which gates the path drawing and the bounding box. GetPaths derives an axis frame and radius per
 * selected part, and GetPathPoints turns that frame and the record into a line strip. Typed values
 * are shown before they are checked, so Commit validates the record before it runs the command.
 */
#include "solidra/HelixGUIOperation.h"

#include <cfloat>
#include <cmath>
#include <memory>

#include "brixel/IBody.h"
#include "brixel/IFace.h"
#include "brixel/IVertex.h"
#include "drellix/DrawCodes.h"
#include "drellix/vgl_DrawFun.h"
#include "geomkernel/EntityIDList.h"
#include "geomkernel/HelixParameters.h"
#include "geometrycore/IHistoryPart.h"
#include "solidra/ISolidra.h"
#include "solidra/ISolidraDoc.h"
#include "solidra/ISolidraGUIServices.h"
#include "solidra/SolidraDataManager.h"
#include "solidra/SolidraManager.h"

namespace {
constexpr int kHelixDialogType = 6;
constexpr int kSpiralDialogType = 11;
constexpr int kHelixAxisStartPrompt = 3;
// The preview uses this fixed count; the record's own segments per turn does not change how finely
// the path is drawn.
constexpr double kHelixSegmentsPerTurn = 36;
constexpr double kHelixTwoPi = 6.283185307179586;
constexpr double kHelixHalfPi = 1.5707963267948966;

// The selected parts that can be swept: not the region part, with a body.
std::vector<IHistoryPart*> SelectedProfiles(CSolidraManager* hub)
{
    // A null hub, a missing data manager and a selection without usable bodies all give an empty
    // list, so callers need no separate test for them.
    std::vector<IHistoryPart*> profiles;
    CSolidraDataManager* data = hub ? hub->GetDataManager() : nullptr;
    if (!data)
        return profiles;
    CEntityIDList selection;
    data->GetSelection(selection);
    const int region = hub->GetRegionPartID();
    for (const CEntityID* entity : selection) {
        const auto* body = dynamic_cast<const CBodyEntityID*>(entity);
        if (!body || body->GetID() == region)
            continue;
        IHistoryPart* part = hub->GetPart(body->GetID(), false);
        if (part && hub->GetBody(nullptr, part->GetID()))
            profiles.push_back(part);
    }
    return profiles;
}

// The middle of a wire's first and last vertex, else the point the first face reports.
bool ReferencePointOf(const IBody& body, CPos3D& point)
{
    bool found = false;
    if (body.GetKind() == IBody::kWire) {
        std::vector<IEditableVertex*> vertices;
        body.GetVertices(vertices);
        // A wire from (0,0,0) to (4,2,0) yields (2,1,0). With a single vertex, front and back are
        // the same one and its position is the result.
        if (!vertices.empty()) {
            const CPos3D a = vertices.front()->GetPosition(), b = vertices.back()->GetPosition();
            point = CPos3D((a.x() + b.x()) / 2, (a.y() + b.y()) / 2, (a.z() + b.z()) / 2);
            found = true;
        }
        // The vertices are released after their positions have been read; the point holds plain
        // coordinates and does not depend on them.
        for (IEditableVertex* v : vertices)
            v->Release();
        return found;
    }
    std::vector<IEditableFace*> faces;
    body.GetFaces(faces);
    // A body without faces leaves found false, and GetPaths then skips the part.
    if (!faces.empty())
        found = faces.front()->GetCenter(point);
    for (IEditableFace* f : faces)
        f->Release();
    return found;
}

// A zero vector comes back unchanged rather than divided by its length, so the result has length 1
// only for non-zero input.
CVec3D UnitOf(const CVec3D& v)
{
    const double length = v.Length();
    return length > 0 ? v * (1 / length) : v;
}

void ShowHelixDialog(CSolidraManager* hub, int type)
{
    ISolidra* editor = hub ? hub->GetDesignContext() : nullptr;
    if (ISolidraDoc* doc = editor ? editor->GetDoc() : nullptr)
        doc->ShowCommandDialog(type);
}

// The values the dialog edits: pitch, turns, segments per turn, hand, radius change.
void TakeSweepValues(CHelixData& to, const CHelixData& from)
{
    // CanInitFromData compares these same five values. One added here needs a test there as well,
    // or editing it would not refresh a valid preview.
    to.SetThread(from.GetThread());
    to.SetNumThread(from.GetNumThread());
    to.SetNumSegmentsPerTurn(from.GetNumSegmentsPerTurn());
    to.SetRightHand(from.GetRightHand());
    to.SetRadiusIncrement(from.GetRadiusIncrement());
}

// Null when the data holds no parameters or parameters of another kind; InitFromData then shows no
// preview.
const CHelixParameters* FirstHelixRecord(const CGeometryData& data)
{
    return dynamic_cast<const CHelixParameters*>(data.GetParameters());
}
} // namespace

CHelixGUIOperation::CHelixGUIOperation(CGUIOperationView* view, bool spiral)
    : CVectorGUIOperation(view), m_helixData(std::make_unique<CHelixData>(GetManager())), m_isSpiral(spiral)
{
    ShowPrompt(kHelixAxisStartPrompt);
}

CHelixGUIOperation::~CHelixGUIOperation() = default;

std::vector<AString> CHelixGUIOperation::GetProfileNames(CSolidraManager* hub)
{
    std::vector<AString> names;
    for (IHistoryPart* part : SelectedProfiles(hub))
        names.push_back(part->GetName());
    return names;
}

std::unique_ptr<CGUIOperation> CHelixGUIOperation::Clone(CGUIOperationView* view) const
{
    auto clone = std::make_unique<CHelixGUIOperation>(view, m_isSpiral);
    CopyStateTo(*clone);
    std::unique_ptr<CGeometryData> record = m_helixData->Clone();
    // Ownership moves only once the cast has succeeded. If it fails, record still frees the copy
    // and the clone keeps the record its constructor made.
    if (auto* helix = dynamic_cast<CHelixData*>(record.get())) {
        record.release();
        clone->m_helixData.reset(helix);
    }
    clone->m_previewValid = m_previewValid;
    return clone;
}

void CHelixGUIOperation::ShowPendingDialog()
{
    // With fewer than two points there is no axis yet, so the pending flag is left as it is and a
    // later call can still show the dialog.
    if (GetNumEntered() < 2)
        return;
    m_dialogPending = false;
    ShowHelixDialog(GetManager(), m_isSpiral ? kSpiralDialogType : kHelixDialogType);
}

std::vector<CHelixGUIOperation::Path> CHelixGUIOperation::GetPaths() const
{
    std::vector<Path> paths;
    const CPos3D g = GetGlobalFloatingStart(), h = GetGlobalFloatingEnd();
    const CVec3D axis = h - g;
    const double l1 = axis.Length();
    // Written as a negated comparison so that a NaN length is refused along with a zero one,
    // before anything is divided by l1.
    if (!(l1 >= DBL_MIN))
        return paths;
    CSolidraManager* hub = GetManager();
    const double tol = GetModelingTolerance();
    const CVec3D u = axis * (1 / l1);
    // Without a hub this list is empty, so the hub is not dereferenced inside the loop.
    for (IHistoryPart* part : SelectedProfiles(hub)) {
        IBody* body = hub->GetBody(nullptr, part->GetID());
        Path path;
        if (!body || !ReferencePointOf(*body, path.start))
            continue;
        const CPos3D& p = path.start;
        const double l2 = (p - g).Length(), l3 = (p - h).Length();
        // The axis ends and the reference point form a triangle with sides l1, l2 and l3. When one
        // side equals the sum of the other two the triangle is flat and the point lies on the axis
        // line: beyond the end, between the ends or before the start, in the order of the tests.
        if (std::abs(l1 + l3 - l2) < tol || std::abs(l2 + l3 - l1) < tol || std::abs(l1 + l2 - l3) < tol) {
            // On the axis line.
            path.radius = 0;
            path.axisPoint = p;
        } else {
            // Rounding can push the quotient slightly past 1 or -1, where acos would return NaN,
            // hence the clamp.
            const double cosTheta = std::fmax(-1.0, std::fmin(1.0, axis.Dot(p - g) / (l2 * l1)));
            const double theta = std::acos(cosTheta);
            // Radius and foot of the perpendicular come from the angle at the axis start. With g =
            // (0,0,0), h = (0,0,10) and p = (3,0,4), l2 is 5 and the cosine 0.8, so the radius is
            // 3, t is 0.8 * 5 / 10 = 0.4 and the axis point is (0,0,4).
            path.radius = l2 * std::sin(theta);
            double t = std::abs(cosTheta) * l2 / l1;
            // An obtuse angle means the point lies behind the axis start, so the foot is found by
            // going backwards along the axis.
            if (theta > kHelixHalfPi)
                t = -t;
            path.axisPoint = g + axis * t;
        }
        // A point on the axis gives no radial direction of its own. The axis turned a quarter in
        // XY serves instead, and that vector vanishes when the axis runs along Z.
        if ((p - path.axisPoint).Length() < tol) {
            CVec3D d(-u.y(), u.x(), 0);
            if (d.Length() < tol) {
                // Along Z: the grid plane's own direction.
                ISolidraGUIServices* gui = GetGUIManager();
                switch (gui ? gui->GetGridPlane() : 0) {
                case 1: d = CVec3D(0, 0, 1); break;
                case 2: d = CVec3D(1, 0, 0); break;
                default: d = CVec3D(0, 1, 0); break;
                }
            }
            path.radial = UnitOf(d);
        } else {
            path.radial = UnitOf(p - path.axisPoint);
        }
        // Equal radial and axis directions have a zero cross product, which would leave
        // GetPathPoints without an x axis for its frame, so the part is skipped.
        const CVec3D same = path.radial - u;
        if (std::abs(same.x()) < tol && std::abs(same.y()) < tol && std::abs(same.z()) < tol)
            continue;
        path.axis = u;
        paths.push_back(path);
    }
    return paths;
}

std::vector<CPos3D> CHelixGUIOperation::GetPathPoints(const Path& path) const
{
    std::vector<CPos3D> points;
    const double turns = m_helixData->GetNumThread().GetValue();
    // The negated test refuses zero, negative and NaN turns, and isfinite refuses infinity,
    // because the count below is converted to int.
    if (!(turns > 0) || !std::isfinite(turns))
        return points;
    const double pitch = ValueToLength(m_helixData->GetThread());
    const double increment = ValueToLength(m_helixData->GetRadiusIncrement());
    // With 2.5 turns, n is 90 and the step is 2.5 full circles / 90, or 10 degrees. The strip then
    // has 91 points, as both ends are included.
    const int n = int(std::ceil(kHelixSegmentsPerTurn * turns));
    double step = kHelixTwoPi * turns / n;
    if (!m_helixData->GetRightHand())
        step = -step;
    // Local frame: origin on the axis, y towards the start, z along the axis.
    const CVec3D xAxis = path.radial.Cross(path.axis);
    points.reserve(size_t(n) + 1);
    for (int k = 0; k <= n; ++k) {
        // Starting at a quarter turn makes the cosine 0 and the sine 1, so point 0 is the axis
        // point plus radius times radial: the profile's reference point.
        const double angle = kHelixHalfPi + k * step;
        // Radius and height grow by 1/36 of their per-turn value at each point, so point 36 lies
        // one radius increment further out and one pitch further along the axis.
        const double rho = path.radius + k * increment / kHelixSegmentsPerTurn;
        const double zeta = k * pitch / kHelixSegmentsPerTurn;
        points.push_back(path.axisPoint + xAxis * (rho * std::cos(angle)) + path.radial * (rho * std::sin(angle)) +
                         path.axis * zeta);
    }
    return points;
}

void CHelixGUIOperation::DrawExtra(vgl_DrawFun& fun)
{
    if (!m_previewValid)
        return;
    for (const Path& path : GetPaths()) {
        const std::vector<CPos3D> points = GetPathPoints(path);
        if (points.empty())
            continue;
        std::unique_ptr<drellix::Point3[]> strip(new drellix::Point3[points.size()]);
        for (size_t i = 0; i < points.size(); ++i)
            for (int k = 0; k < 3; ++k)
                strip[i][k] = float(points[i][k]);
        fun.PolyLine(VGL_LINESTRIP, int(points.size()), strip.get());
        fun.Flush();
    }
}

bool CHelixGUIOperation::DrawRubberBand(vgl_DrawFun& fun)
{
    // The paths once the record is valid, the axis once a point follows the cursor.
    bool drawn = false;
    if (m_previewValid) {
        DrawExtra(fun);
        drawn = true;
    }
    if (GetStage() >= 1) {
        DrawVectorLine(fun);
        drawn = true;
    }
    return drawn;
}

bool CHelixGUIOperation::GetBoundingBox(CBox3D& box) const
{
    box = CBox3D();
    if (!m_previewValid)
        return false;
    const double turns = m_helixData->GetNumThread().GetValue();
    const double pitch = ValueToLength(m_helixData->GetThread());
    const double increment = ValueToLength(m_helixData->GetRadiusIncrement());
    for (const Path& path : GetPaths()) {
        // The box is taken around the path frame at the radius reached after the last turn. Radius
        // 3, increment 1, pitch 4 and 2 turns give r = 5 and l = 8.
        const double r = turns * increment + path.radius, l = pitch * turns;
        const CVec3D xAxis = path.radial.Cross(path.axis);
        // The three bits of corner select the sign of x, the sign of y and the near or far end.
        // Corner 5 is binary 101, so it is (r, -r, l).
        for (int corner = 0; corner < 8; ++corner) {
            const double x = corner & 1 ? r : -r, y = corner & 2 ? r : -r, z = corner & 4 ? l : 0;
            box.Expand(path.axisPoint + xAxis * x + path.radial * y + path.axis * z);
        }
    }
    // Already global: not to be mapped from working coordinates.
    return false;
}

bool CHelixGUIOperation::InitFromData(const CGeometryData& data, bool report)
{
    const auto* given = dynamic_cast<const CHelixData*>(&data);
    CSolidraManager* hub = GetManager();
    // Data of another kind is refused before the current record is replaced, so the preview in
    // place stays untouched.
    if (!given || !hub)
        return false;
    // A fresh record each time: a refusal of an earlier selection must not stick.
    m_helixData = std::make_unique<CHelixData>(hub);
    ISolidraGUIServices* gui = GetGUIManager();
    if (gui && gui->IsMousePointEntry()) {
        const std::vector<AString> names = GetProfileNames(hub);
        m_helixData->SetSelections(names);
        if (names.empty()) {
            // Validated all the same, so that the refusal is reported.
            m_helixData->ValidatePartAttributes(true, report);
            m_previewValid = false;
            return false;
        }
        m_helixData->SetSpiral(m_isSpiral);
        const CPos3D start = GetStartPoint(), end = GetEndPoint();
        m_helixData->SetXCenter(LengthToValue(start.x()));
        m_helixData->SetYCenter(LengthToValue(start.y()));
        m_helixData->SetZCenter(LengthToValue(start.z()));
        // The record holds the axis as a centre and a direction, so the end point is stored as its
        // difference from the start.
        m_helixData->SetXStartDir(LengthToValue(end.x() - start.x()));
        m_helixData->SetYStartDir(LengthToValue(end.y() - start.y()));
        m_helixData->SetZStartDir(LengthToValue(end.z() - start.z()));
        TakeSweepValues(*m_helixData, *given);
        // A refused record stays in m_helixData but is not drawn, since the drawing depends on
        // this flag.
        m_previewValid = m_helixData->ValidatePartAttributes(true, report);
        return m_previewValid;
    }
    // Points typed in the dialog: its record as it stands, shown at once;
    // the commit checks it.
    m_helixData->SetSelections(given->GetSelections());
    const CHelixParameters* own = FirstHelixRecord(*given);
    if (own) {
        m_helixData->SetSpiral(own->IsSpiral());
        m_helixData->SetXCenter(own->GetXCenter());
        m_helixData->SetYCenter(own->GetYCenter());
        m_helixData->SetZCenter(own->GetZCenter());
        m_helixData->SetXStartDir(own->GetXStartDir());
        m_helixData->SetYStartDir(own->GetYStartDir());
        m_helixData->SetZStartDir(own->GetZStartDir());
        TakeSweepValues(*m_helixData, *given);
        const CPos3D centre = PointFromValues(own->GetXCenter(), own->GetYCenter(), own->GetZCenter());
        const CPos3D direction = PointFromValues(own->GetXStartDir(), own->GetYStartDir(), own->GetZStartDir());
        // The stored direction is added back to get the second point: centre (1,2,3) with
        // direction (0,0,5) gives the end (1,2,8). GetPaths works from the entered points, so they
        // must be set for the typed axis to be seen.
        SetEnteredPoints(centre, CPos3D(centre.x() + direction.x(), centre.y() + direction.y(),
                                        centre.z() + direction.z()));
        SetStage(1);
    }
    m_previewValid = own != nullptr;
    return m_previewValid;
}

bool CHelixGUIOperation::CanInitFromData(const CGeometryData& data) const
{
    ISolidraGUIServices* gui = GetGUIManager();
    const auto* given = dynamic_cast<const CHelixData*>(&data);
    // True means the data should be loaded. In mouse entry with a valid preview and named
    // selections, a load is worth doing only if one of the sweep values compared below has
    // changed.
    if (!m_previewValid || !gui || !gui->IsMousePointEntry() || !given || given->GetSelections().empty())
        return true;
    return given->GetRightHand() != m_helixData->GetRightHand() ||
           !(given->GetThread() == m_helixData->GetThread()) ||
           !(given->GetRadiusIncrement() == m_helixData->GetRadiusIncrement()) ||
           !(given->GetNumThread() == m_helixData->GetNumThread()) ||
           !(given->GetNumSegmentsPerTurn() == m_helixData->GetNumSegmentsPerTurn());
}

bool CHelixGUIOperation::Commit()
{
    CSolidraManager* hub = GetManager();
    // Typed records reach this point unchecked, so validation with reporting happens here
    // whichever way the record was filled.
    if (!hub || !m_helixData->ValidatePartAttributes(true, true))
        return false;
    // The hub reports a refusal (message 24552).
    return hub->RunCommand(new CHelixCmdEd(*m_helixData, hub));
}
