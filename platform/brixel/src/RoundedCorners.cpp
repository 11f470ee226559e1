#include "RoundedCorners.h"

#include <cmath>

#include <BRepAdaptor_Curve.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <BRepClass_FaceClassifier.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepPrimAPI_MakeCone.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <BRepTools.hxx>
#include <BRepTools_WireExplorer.hxx>
#include <BRep_Tool.hxx>
#include <Standard_Failure.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <gp_Ax2.hxx>

#include "AttributeCarrier.h"

namespace brixel {

namespace {

// Turns at a corner below this angle are smooth joins; above the largest, too sharp to round here.
constexpr double kSmoothTurn = 1e-6;
constexpr double kSharpestTurn = 2.7; // about 155 degrees

// The unit tangent of an edge along the wire's direction at its start (`atEnd` false) or end.
gp_Vec Tangent(const TopoDS_Edge& edge, bool atEnd)
{
    BRepAdaptor_Curve curve(edge);
    const bool reversed = edge.Orientation() == TopAbs_REVERSED;
    const double t = (atEnd != reversed) ? curve.LastParameter() : curve.FirstParameter();
    gp_Pnt p;
    gp_Vec d;
    curve.D1(t, p, d);
    if (reversed)
        d.Reverse();
    return d.Magnitude() > 1e-12 ? d.Normalized() : gp_Vec();
}

} // namespace

CRoundedCorners::CRoundedCorners(const TopoDS_Shape& sharp, Generator generated, const TopoDS_Face& profile,
                                 const gp_Vec& vector, double distance)
    : m_sharp(sharp), m_generated(std::move(generated)), m_profile(profile), m_vector(vector), m_distance(distance)
{
    m_applies = !sharp.IsNull() && vector.Magnitude() > 1e-12 && FindCorners();
}

bool CRoundedCorners::FindCorners()
{
    BRepAdaptor_Surface surface(m_profile);
    if (surface.GetType() != GeomAbs_Plane)
        return false;
    gp_Vec normal(surface.Plane().Axis().Direction());
    if (m_profile.Orientation() == TopAbs_REVERSED)
        normal.Reverse();
    if (normal.Crossed(m_vector).Magnitude() > 1e-9 * m_vector.Magnitude())
        return false;
    // The outer loop runs anticlockwise about the face's normal: an edge's
    // outward normal is its tangent crossed with the normal, and a left turn
    // is a corner that grows round when the draft leans out.
    const TopoDS_Wire outer = BRepTools::OuterWire(m_profile);
    std::vector<TopoDS_Edge> edges;
    std::vector<TopoDS_Vertex> starts;
    for (BRepTools_WireExplorer ex(outer, m_profile); ex.More(); ex.Next()) {
        edges.push_back(ex.Current());
        starts.push_back(ex.CurrentVertex());
    }
    if (edges.empty())
        return false;
    // Which way round the loop runs: a step out of the first edge's middle
    // along its tangent crossed with the normal leaves the face.
    {
        BRepAdaptor_Curve first(edges.front());
        const gp_Pnt middle = first.Value((first.FirstParameter() + first.LastParameter()) / 2);
        const gp_Vec tangent = Tangent(edges.front(), false);
        const gp_Pnt step = middle.Translated(tangent.Crossed(normal) * (1e-4 * (1 + middle.XYZ().Modulus())));
        if (BRepClass_FaceClassifier(m_profile, step, 1e-7).State() == TopAbs_IN)
            normal.Reverse();
    }
    for (size_t i = 0; i < edges.size(); ++i) {
        const TopoDS_Edge& before = edges[(i + edges.size() - 1) % edges.size()];
        const gp_Vec in = Tangent(before, true), out = Tangent(edges[i], false);
        if (in.Magnitude() == 0 || out.Magnitude() == 0)
            return false;
        const double turn = in.Angle(out);
        if (turn < kSmoothTurn)
            continue;
        if (turn > kSharpestTurn)
            return false;
        const bool outward = in.Crossed(out).Dot(normal) > 0;
        if (outward != (m_distance > 0))
            continue;
        // An inward draft rounds the reflex corners: not built here.
        if (m_distance < 0)
            return false;
        m_corners.push_back(Corner{starts[i], BRep_Tool::Pnt(starts[i]), in.Crossed(normal), out.Crossed(normal)});
    }
    return true;
}

bool CRoundedCorners::Build()
{
    if (!m_applies)
        return false;
    if (m_corners.empty()) {
        m_result = m_sharp;
        return true;
    }
    const gp_Dir along(m_vector);
    const double length = m_vector.Magnitude(), reach = 1.01 * m_distance + 1e-6;
    TopTools_ListOfShape columns, quarters;
    for (const Corner& c : m_corners) {
        // The column over the corner between the planes square to its edges,
        // a little past the sharp draft's corner and past both ends.
        const gp_Vec mid = (c.outward1 + c.outward2) / (1 + c.outward1.Dot(c.outward2));
        const gp_Pnt low = c.at.Translated(-gp_Vec(along) * reach);
        BRepBuilderAPI_MakePolygon base(low, low.Translated(c.outward1 * reach), low.Translated(mid * reach),
                                        low.Translated(c.outward2 * reach), Standard_True);
        const TopoDS_Shape column =
            BRepPrimAPI_MakePrism(BRepBuilderAPI_MakeFace(base.Wire(), Standard_True).Face(),
                                  gp_Vec(along) * (length + 2 * reach))
                .Shape();
        columns.Append(column);
        const TopoDS_Shape cone = BRepPrimAPI_MakeCone(gp_Ax2(c.at, along), 0.0, m_distance, length).Shape();
        m_quarters.push_back(std::make_unique<BRepAlgoAPI_Common>(cone, column));
        if (!m_quarters.back()->IsDone() || m_quarters.back()->HasErrors())
            return false;
        quarters.Append(m_quarters.back()->Shape());
    }
    TopTools_ListOfShape sharp;
    sharp.Append(m_sharp);
    m_cut = std::make_unique<BRepAlgoAPI_Cut>();
    m_cut->SetRunParallel(Standard_False);
    m_cut->SetArguments(sharp);
    m_cut->SetTools(columns);
    m_cut->Build();
    if (!m_cut->IsDone() || m_cut->HasErrors())
        return false;
    TopTools_ListOfShape cut;
    cut.Append(m_cut->Shape());
    m_fuse = std::make_unique<BRepAlgoAPI_Fuse>();
    m_fuse->SetRunParallel(Standard_False);
    m_fuse->SetArguments(cut);
    m_fuse->SetTools(quarters);
    m_fuse->Build();
    if (!m_fuse->IsDone() || m_fuse->HasErrors())
        return false;
    // The end's pieces (the sharp draft's and the cones') become one face.
    m_unify = std::make_unique<ShapeUpgrade_UnifySameDomain>(m_fuse->Shape(), Standard_True, Standard_True,
                                                             Standard_False);
    m_unify->Build();
    TopExp_Explorer solids(m_unify->Shape(), TopAbs_SOLID);
    if (!solids.More())
        return false;
    m_result = solids.Current();
    solids.Next();
    return !solids.More();
}

void CRoundedCorners::Images(const TopoDS_Shape& made, TopTools_ListOfShape& out) const
{
    ChainImages(ImagesOf(*m_fuse), ImagesOf(m_unify->History()))(made, out);
}

void CRoundedCorners::Generated(const TopoDS_Shape& input, TopTools_ListOfShape& out) const
{
    if (!m_cut) {
        m_generated(input, out);
        return;
    }
    try {
        TopTools_ListOfShape sharp, cut;
        m_generated(input, sharp);
        for (TopTools_ListIteratorOfListOfShape it(sharp); it.More(); it.Next())
            ImagesOf(*m_cut)(it.Value(), cut);
        for (TopTools_ListIteratorOfListOfShape it(cut); it.More(); it.Next())
            Images(it.Value(), out);
        if (input.ShapeType() != TopAbs_VERTEX)
            return;
        // A rounded corner: the cone's face in its quarter.
        for (size_t i = 0; i < m_corners.size(); ++i) {
            if (!m_corners[i].vertex.IsSame(input))
                continue;
            for (TopExp_Explorer f(m_quarters[i]->Shape(), TopAbs_FACE); f.More(); f.Next())
                if (BRepAdaptor_Surface(TopoDS::Face(f.Current())).GetType() == GeomAbs_Cone)
                    Images(f.Current(), out);
        }
    } catch (const Standard_Failure&) {
    }
}

} // namespace brixel
