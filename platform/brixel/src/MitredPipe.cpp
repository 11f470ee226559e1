#include "MitredPipe.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include <BRepAdaptor_Curve.hxx>
#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepLib_FindSurface.hxx>
#include <BRepPrimAPI_MakeHalfSpace.hxx>
#include <BRepTools_WireExplorer.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <Geom_Plane.hxx>
#include <OSD_Parallel.hxx>
#include <Standard_Failure.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <gp_Ax3.hxx>
#include <gp_Quaternion.hxx>

#include "AttributeCarrier.h"

namespace brixel {

namespace {

// Profiles within this cosine of square to the first piece go to the pipe builder as they are;
// those flatter than the smallest one are refused.
constexpr double kSquareCosine = 1.0 - 1e-9;
constexpr double kFlattestCosine = 0.05;

// Where two points of the spine count as the same, for a spine of this size.
double PointTolerance(double size)
{
    return 1e-9 * (1.0 + size);
}

// The half of space on the side of the plane that `direction` points into from it.
TopoDS_Shape HalfSpace(const gp_Pln& plane, const gp_Vec& direction)
{
    const gp_Vec normal(plane.Axis().Direction());
    const gp_Pnt inside = plane.Location().Translated(normal * (normal.Dot(direction) > 0 ? 1.0 : -1.0));
    return BRepPrimAPI_MakeHalfSpace(BRepBuilderAPI_MakeFace(plane).Face(), inside).Solid();
}

// The plane through `at` that halves the angle between two pieces.
gp_Pln Mitre(const gp_Pnt& at, const gp_Vec& before, const gp_Vec& after)
{
    return gp_Pln(at, gp_Dir(before + after));
}

gp_Trsf Translation(const gp_Vec& by)
{
    gp_Trsf t;
    t.SetTranslation(by);
    return t;
}

// The turn about `at` that takes one piece's direction to the next.
gp_Trsf Turn(const gp_Pnt& at, const gp_Vec& from, const gp_Vec& to)
{
    gp_Trsf rotation;
    rotation.SetRotation(gp_Quaternion(from, to));
    return Translation(gp_Vec(at.XYZ())) * rotation * Translation(-gp_Vec(at.XYZ()));
}

// The distance between the segments ab and cd.
double SegmentDistance(const gp_Pnt& a, const gp_Pnt& b, const gp_Pnt& c, const gp_Pnt& d)
{
    const gp_Vec u(a, b), v(c, d), w(c, a);
    const double uu = u.Dot(u), vv = v.Dot(v), uv = u.Dot(v), uw = u.Dot(w), vw = v.Dot(w);
    const double det = uu * vv - uv * uv;
    // The closest parameters on the two lines, clamped to the segments.
    double s = det > 1e-12 * uu * vv ? std::clamp((uv * vw - vv * uw) / det, 0.0, 1.0) : 0.0;
    double t = vv > 0 ? std::clamp((uv * s + vw) / vv, 0.0, 1.0) : 0.0;
    s = uu > 0 ? std::clamp((uv * t - uw) / uu, 0.0, 1.0) : 0.0;
    return (gp_Vec(a.XYZ()) + u * s - gp_Vec(c.XYZ()) - v * t).Magnitude();
}

// Up to this many pieces the pairs of pieces are checked for glueing; longer
// spines are united by the full boolean.
constexpr size_t kMostPiecesToGlue = 2048;

void AppendList(TopTools_ListOfShape& to, const TopTools_ListOfShape& from)
{
    for (TopTools_ListIteratorOfListOfShape it(from); it.More(); it.Next())
        to.Append(it.Value());
}

} // namespace

CMitredPipe::CMitredPipe(const TopoDS_Wire& spine, const TopoDS_Shape& profile) : m_spine(spine)
{
    TopExp_Explorer faces(profile, TopAbs_FACE);
    if (spine.IsNull() || !faces.More() || BRep_Tool::IsClosed(spine))
        return;
    m_profile = TopoDS::Face(faces.Current());
    faces.Next();
    if (faces.More())
        return;
    TopoDS_Edge last;
    for (BRepTools_WireExplorer ex(spine); ex.More(); ex.Next()) {
        if (BRepAdaptor_Curve(ex.Current()).GetType() != GeomAbs_Line)
            return;
        m_points.push_back(BRep_Tool::Pnt(ex.CurrentVertex()));
        m_spineEdges.push_back(ex.Current());
        last = ex.Current();
    }
    if (m_points.size() < 2)
        return;
    m_points.push_back(BRep_Tool::Pnt(TopExp::LastVertex(last, Standard_True)));
    for (size_t i = 1; i < m_points.size(); ++i) {
        gp_Vec d(m_points[i - 1], m_points[i]);
        if (d.Magnitude() < PointTolerance(0))
            return;
        m_directions.push_back(d.Normalized());
    }
    BRepLib_FindSurface found(m_profile, 1e-7, Standard_True);
    Handle(Geom_Plane) plane = found.Found() ? Handle(Geom_Plane)::DownCast(found.Surface()) : nullptr;
    if (plane.IsNull())
        return;
    m_start = plane->Pln();
    if (!found.Location().IsIdentity())
        m_start.Transform(found.Location().Transformation());
    double flattest = std::fabs(m_directions.front().Dot(gp_Vec(m_start.Axis().Direction())));
    if (flattest > kSquareCosine || flattest < kFlattestCosine)
        return;
    // How far a piece must reach past its ends for the cutting planes to
    // cross it whole: the profile's size over the flattest cut.
    for (size_t i = 1; i < m_directions.size(); ++i)
        flattest = std::min(flattest, std::fabs(m_directions[i].Dot(gp_Vec(Mitre(m_points[i], m_directions[i - 1],
                                                                              m_directions[i])
                                                                            .Axis()
                                                                            .Direction()))));
    if (flattest < kFlattestCosine)
        return;
    Bnd_Box box;
    BRepBndLib::Add(m_profile, box);
    const double size = std::sqrt(box.SquareExtent()) + m_points.front().Distance(m_start.Location());
    m_reach = 2 * size / flattest;
    // Every piece lies within this distance of its stretch of the spine: the
    // profile's reach from the spine, over the cosine of the flattest cut
    // where a mitre leans past the stretch's end.
    if (!box.IsVoid()) {
        double xMin, yMin, zMin, xMax, yMax, zMax;
        box.Get(xMin, yMin, zMin, xMax, yMax, zMax);
        double radius = 0;
        for (int corner = 0; corner < 8; ++corner)
            radius = std::max(radius, m_points.front().Distance(gp_Pnt(corner & 1 ? xMax : xMin,
                                                                        corner & 2 ? yMax : yMin,
                                                                        corner & 4 ? zMax : zMin)));
        m_pieceRadius = radius / flattest;
    }
    m_applies = PlanEnds();
}

bool CMitredPipe::PlanEnds()
{
    const size_t pieces = m_directions.size();
    double size = 0;
    for (const gp_Pnt& p : m_points)
        size = std::max(size, p.Distance(m_points.front()));
    // One rigid motion that takes every piece to the next: the spine's screw.
    if (pieces >= 3) {
        const gp_Vec b0 = m_directions[0].Crossed(m_directions[1]), b1 = m_directions[1].Crossed(m_directions[2]);
        if (b0.Magnitude() > 1e-9 && b1.Magnitude() > 1e-9) {
            gp_Trsf step;
            step.SetDisplacement(gp_Ax3(m_points[0], gp_Dir(b0), gp_Dir(m_directions[0])),
                                 gp_Ax3(m_points[1], gp_Dir(b1), gp_Dir(m_directions[1])));
            bool regular = true;
            for (size_t i = 0; i < pieces && regular; ++i)
                regular = m_points[i].Transformed(step).Distance(m_points[i + 1]) < PointTolerance(size);
            if (regular) {
                m_end = m_start.Transformed(step.Powered(static_cast<int>(pieces)));
                return true;
            }
        }
    }
    // Otherwise the plane goes with the profile round each corner.
    gp_Trsf carry;
    for (size_t i = 0; i < pieces; ++i) {
        carry = Translation(gp_Vec(m_points[i], m_points[i + 1])) * carry;
        if (i + 1 < pieces)
            carry = Turn(m_points[i + 1], m_directions[i], m_directions[i + 1]) * carry;
    }
    m_end = m_start.Transformed(carry);
    return true;
}

bool CMitredPipe::BuildPiece(size_t i, const gp_Trsf& carry, Piece& piece) const
{
    const gp_Vec d = m_directions[i];
    const double length = m_points[i].Distance(m_points[i + 1]);
    piece.placed = std::make_unique<BRepBuilderAPI_Transform>(m_profile, Translation(-d * m_reach) * carry,
                                                              Standard_True);
    if (!piece.placed->IsDone())
        return false;
    piece.prism = std::make_unique<BRepPrimAPI_MakePrism>(piece.placed->Shape(), d * (length + 2 * m_reach));
    if (!piece.prism->IsDone())
        return false;
    const size_t last = m_directions.size() - 1;
    const gp_Pln start = i == 0 ? m_start : Mitre(m_points[i], m_directions[i - 1], d);
    const gp_Pln end = i == last ? m_end : Mitre(m_points[i + 1], d, m_directions[i + 1]);
    piece.cutStart = std::make_unique<BRepAlgoAPI_Common>(piece.prism->Shape(), HalfSpace(start, d));
    if (!piece.cutStart->IsDone() || piece.cutStart->HasErrors())
        return false;
    piece.cutEnd = std::make_unique<BRepAlgoAPI_Common>(piece.cutStart->Shape(), HalfSpace(end, -d));
    return piece.cutEnd->IsDone() && !piece.cutEnd->HasErrors();
}

bool CMitredPipe::PiecesOnlyTouchTheirNeighbours() const
{
    const size_t pieces = m_directions.size();
    if (m_pieceRadius <= 0 || pieces > kMostPiecesToGlue)
        return false;
    const double apart = 2 * m_pieceRadius * (1.0 + 1e-6) + PointTolerance(m_reach);
    for (size_t i = 0; i < pieces; ++i)
        for (size_t j = i + 2; j < pieces; ++j)
            if (SegmentDistance(m_points[i], m_points[i + 1], m_points[j], m_points[j + 1]) <= apart)
                return false;
    return true;
}

bool CMitredPipe::Build()
{
    if (!m_applies)
        return false;
    const size_t pieces = m_directions.size();
    std::vector<gp_Trsf> carries(pieces);
    for (size_t i = 1; i < pieces; ++i)
        carries[i] = Turn(m_points[i], m_directions[i - 1], m_directions[i]) *
                     Translation(gp_Vec(m_points[i - 1], m_points[i])) * carries[i - 1];
    // The pieces are made side by side: each reads only the profile and its
    // own planes.
    m_pieces.clear();
    m_pieces.resize(pieces);
    std::atomic<bool> built{true};
    OSD_Parallel::For(0, static_cast<int>(pieces), [&](int i) {
        try {
            if (!BuildPiece(static_cast<size_t>(i), carries[static_cast<size_t>(i)], m_pieces[static_cast<size_t>(i)]))
                built = false;
        } catch (const Standard_Failure&) {
            built = false;
        }
    });
    if (!built)
        return false;
    TopTools_ListOfShape first, rest;
    first.Append(m_pieces.front().cutEnd->Shape());
    for (size_t i = 1; i < m_pieces.size(); ++i)
        rest.Append(m_pieces[i].cutEnd->Shape());
    m_fuse = std::make_unique<BRepAlgoAPI_Fuse>();
    m_fuse->SetRunParallel(Standard_False);
    // Neighbouring pieces meet in the same mitre section and no other two
    // come near: the union only glues the coinciding sections, without
    // intersecting the sides (a tenth of the full boolean's time).
    if (PiecesOnlyTouchTheirNeighbours())
        m_fuse->SetGlue(BOPAlgo_GlueShift);
    m_fuse->SetArguments(first);
    m_fuse->SetTools(rest);
    m_fuse->Build();
    if (!m_fuse->IsDone() || m_fuse->HasErrors())
        return false;
    // One solid, or nothing.
    TopExp_Explorer solids(m_fuse->Shape(), TopAbs_SOLID);
    if (!solids.More())
        return false;
    m_result = solids.Current();
    solids.Next();
    return !solids.More();
}

void CMitredPipe::PieceGenerated(size_t i, const TopoDS_Shape& input, TopTools_ListOfShape& out) const
{
    const Piece& piece = m_pieces[i];
    TopTools_ListOfShape swept;
    const TopTools_ListOfShape& placed = piece.placed->Modified(input);
    for (TopTools_ListIteratorOfListOfShape it(placed); it.More(); it.Next())
        AppendList(swept, piece.prism->Generated(it.Value()));
    const ImageFunction images =
        ChainImages(ChainImages(ImagesOf(*piece.cutStart), ImagesOf(*piece.cutEnd)), ImagesOf(*m_fuse));
    for (TopTools_ListIteratorOfListOfShape it(swept); it.More(); it.Next())
        images(it.Value(), out);
}

void CMitredPipe::Generated(const TopoDS_Shape& input, TopTools_ListOfShape& out) const
{
    if (!m_fuse || m_pieces.size() != m_spineEdges.size())
        return;
    try {
        const auto spine = std::find_if(m_spineEdges.begin(), m_spineEdges.end(),
                                        [&](const TopoDS_Shape& s) { return s.IsSame(input); });
        if (spine != m_spineEdges.end()) {
            // A piece of the spine: the sides of its piece.
            TopTools_IndexedMapOfShape edges;
            TopExp::MapShapes(m_profile, TopAbs_EDGE, edges);
            for (int e = 1; e <= edges.Extent(); ++e)
                PieceGenerated(static_cast<size_t>(spine - m_spineEdges.begin()), edges(e), out);
            return;
        }
        for (size_t i = 0; i < m_pieces.size(); ++i)
            PieceGenerated(i, input, out);
    } catch (const Standard_Failure&) {
    }
}

} // namespace brixel
