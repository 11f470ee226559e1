#pragma once
// A solid pipe along a spine of straight pieces (a polyline: a segmented
// helix) for a planar profile face that is not square to the first piece,
// which the kernel's pipe builder refuses with sharp corners.
//
// Each piece is a prism of the profile carried to the piece, cut where it
// meets the next piece by the plane that halves their angle (a mitre); the
// pieces are then united. The profile is carried round each corner by the
// turn that takes one piece's direction to the next, so neighbouring pieces
// meet in the same section. The first piece starts in the profile's plane;
// the last ends in that plane turned by the spine's own screw motion when
// every piece is the image of the one before under one rigid motion (a
// segmented helix ends in the axial plane where it started in one), else in
// that plane carried round the corners with the profile. Every piece is a
// prism cut by planes through the spine, so the volume is the area of the
// profile's shadow across the first piece times the spine's length.
//
// Where no two pieces but neighbours come near each other and the profile's
// edges are lines and conics, the pipe's boundary is made directly: each
// piece's sides lie on its prism between the two sections (the exact images
// of the profile on the cutting planes, lines and ellipses), closed by the
// first and last section. Otherwise the pieces are cut by booleans, side by
// side, and united (only glued in their mitres when they are apart).
#include <memory>
#include <utility>
#include <vector>

#include <BRepAlgoAPI_Common.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopTools_ListOfShape.hxx>
#include <gp_Trsf.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Shape.hxx>
#include <TopoDS_Wire.hxx>
#include <gp_Pln.hxx>

namespace brixel {

class CMitredPipe {
public:
    // `spine` and `profile` stay referenced by the history below.
    CMitredPipe(const TopoDS_Wire& spine, const TopoDS_Shape& profile);
    CMitredPipe(const CMitredPipe&) = delete;
    CMitredPipe& operator=(const CMitredPipe&) = delete;

    // True when the spine is an open polyline of two or more pieces and the
    // profile one planar face across its first piece, not square to it:
    // then Build applies.
    bool Applies() const { return m_applies; }
    // False when a step fails.
    bool Build();

    const TopoDS_Shape& Shape() const { return m_result; }
    const gp_Pln& StartPlane() const { return m_start; }
    const gp_Pln& EndPlane() const { return m_end; }
    const gp_Pnt& SpineStart() const { return m_points.front(); }
    const gp_Pnt& SpineEnd() const { return m_points.back(); }
    // What an edge or vertex of the profile, or an edge of the spine,
    // generated in the result.
    void Generated(const TopoDS_Shape& input, TopTools_ListOfShape& out) const;

private:
    struct Piece {
        std::unique_ptr<BRepBuilderAPI_Transform> placed;
        std::unique_ptr<BRepPrimAPI_MakePrism> prism;
        std::unique_ptr<BRepAlgoAPI_Common> cutStart, cutEnd;
    };

    bool PlanEnds();
    bool BuildPiece(size_t i, const gp_Trsf& carry, Piece& piece) const;
    // Whether no two pieces but neighbours come within reach of each other,
    // so that the union may glue them.
    bool PiecesOnlyTouchTheirNeighbours() const;
    // The pipe's boundary made directly: each piece's sides ruled between
    // its two sections, closed by the first and last. False (and nothing
    // kept) when a section is not as the ruling needs or the solid is not
    // sound.
    bool BuildRuled(const std::vector<gp_Trsf>& carries);
    // What the profile's entity generated along piece i, in the result.
    void PieceGenerated(size_t i, const TopoDS_Shape& input, TopTools_ListOfShape& out) const;

    TopoDS_Wire m_spine;
    TopoDS_Face m_profile;
    bool m_applies = false;
    std::vector<gp_Pnt> m_points;
    std::vector<gp_Vec> m_directions;
    std::vector<TopoDS_Shape> m_spineEdges;
    double m_reach = 0;
    double m_pieceRadius = 0;
    bool m_ruled = false;
    // The ruled pipe's side faces by piece and profile edge, and its rulings
    // by piece and profile vertex (in the order of the maps).
    TopTools_IndexedMapOfShape m_profileEdges, m_profileVertices;
    std::vector<std::vector<TopoDS_Shape>> m_sides, m_rulings;
    gp_Pln m_start, m_end;
    std::vector<Piece> m_pieces;
    std::unique_ptr<BRepAlgoAPI_Fuse> m_fuse;
    TopoDS_Shape m_result;
};

} // namespace brixel
