#pragma once
// The rounded corners of a drafted sweep along a vector: a draft whose
// sections grow by d(z) with round joins leans its sides as the sharp draft
// does, and about each corner where the profile turns outward it is the cone
// of the draft angle with its apex at the corner.
//
// Built from the sharp draft (a loft of the profile to its end section with
// sharp corners): the column over each such corner, between the two planes
// square to its edges, is cut away and the quarter of the cone in it put
// back. The cone meets the leaning sides along lines in those planes, so the
// joins are exact; the volume is L (A + P d/2 + sum of corner angles d^2/6)
// for an end grown by d, A the profile's area and P its perimeter.
#include <functional>
#include <memory>
#include <vector>

#include <BRepAlgoAPI_Common.hxx>
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <ShapeUpgrade_UnifySameDomain.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Shape.hxx>
#include <TopoDS_Vertex.hxx>
#include <gp_Vec.hxx>

namespace brixel {

class CRoundedCorners {
public:
    using Generator = std::function<void(const TopoDS_Shape&, TopTools_ListOfShape&)>;

    // `sharp` is the sharp draft of `profile` along `vector` whose end grew
    // by `distance`; `generated` tells what each profile entity generated in it.
    CRoundedCorners(const TopoDS_Shape& sharp, Generator generated, const TopoDS_Face& profile, const gp_Vec& vector,
                    double distance);
    CRoundedCorners(const CRoundedCorners&) = delete;
    CRoundedCorners& operator=(const CRoundedCorners&) = delete;

    // False when the profile's corners are not all ones the construction
    // takes (a turn sharper than the largest, a sweep not square to the
    // profile). A draft that grows no corner (inward, or a smooth outline)
    // builds to the sharp draft itself.
    bool Applies() const { return m_applies; }
    bool Build();
    const TopoDS_Shape& Shape() const { return m_result; }
    // What a profile edge or vertex generated in the result (a vertex: the
    // edges along the corner and the rounded corner's face).
    void Generated(const TopoDS_Shape& input, TopTools_ListOfShape& out) const;

private:
    struct Corner {
        TopoDS_Vertex vertex;
        gp_Pnt at;
        gp_Vec outward1, outward2; // the outward normals of the edges that meet there
    };
    bool FindCorners();
    void Images(const TopoDS_Shape& made, TopTools_ListOfShape& out) const;

    TopoDS_Shape m_sharp;
    Generator m_generated;
    TopoDS_Face m_profile;
    gp_Vec m_vector;
    double m_distance;
    bool m_applies = false;
    std::vector<Corner> m_corners;
    std::vector<std::unique_ptr<BRepAlgoAPI_Common>> m_quarters;
    std::unique_ptr<BRepAlgoAPI_Cut> m_cut;
    std::unique_ptr<BRepAlgoAPI_Fuse> m_fuse;
    std::unique_ptr<ShapeUpgrade_UnifySameDomain> m_unify;
    TopoDS_Shape m_result;
};

} // namespace brixel
