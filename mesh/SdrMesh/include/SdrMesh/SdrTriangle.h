#pragma once
// SdrTriangle: a triangle of the model mesh library: a bsm_triangle and an
// SdrBase, with three curved mid-points (of its edges 1, 2 and 0, in this order),
// and a link to its model triangle.
//
// Only triangles on curved faces have curved mid-points: they are kept in a
// block of their own, made when they are set, so that a triangle is 168
// bytes.
#include <array>
#include <memory>

#include "SdrMesh/SdrBase.h"
#include "SdrMesh/SdrLink.h"
#include "bsmmesh/bsm_triangle.h"
#include "halvane/Geometry3D.h"
#include "halvane/SecondOrderTriangle3D.h"

class SdrVertex;
class SdrFacet;
class SdrFace;
class SdrCofacet;

class SdrTriangle : public bsm_triangle, public SdrBase {
public:
    SdrTriangle(SdrVertex* p0, SdrVertex* p1, SdrVertex* p2, int32_t entityId);
    SdrTriangle(const SdrTriangle& other);
    ~SdrTriangle() override;

    const char* GetClassName() const override { return "SdrTriangle"; }
    // Reverses the node order; the stored curved mid-points follow their edges.
    bool FlipOrientation() override;

    SdrVertex* GetVertex(int i) const;
    // 0 when the edge runs in the node order, 1 reversed, 2 not an edge.
    int EdgeSense(const bsm_lineseg* edge) const;
    int EdgeOrder(const bsm_point* p, const bsm_point* q) const;
    // 0 a rotation of the node order, 1 of the reversed order, 2 otherwise.
    int CompareNodeOrder(const bsm_point* p, const bsm_point* q, const bsm_point* r) const;
    SdrFacet* GetFacet() const;
    void SetFacet(SdrFacet* f);
    CSecondOrderTriangle3D GetSecondOrderTriangle() const;
    using bsm_element::GetBox;
    CBox3D GetBox(double pad) const;
    SdrCofacet* FindCofacet(const SdrFace* face) const;
    // 2 x area / longest edge (of the cached area).
    double ComputeMinAltitude();
    SdrLink<SdrTriangle>* GetLink() const { return mLink; }
    void SetLink(SdrLink<SdrTriangle>* link) { mLink = link; }

    // The curved mid-points: whether the triangle has them, each one (the
    // origin when it has none), and setting them (all three at once).
    bool HasMid() const { return mMid != nullptr; }
    const CPos3D& Mid(int i) const;
    void SetMids(const CPos3D& mid0, const CPos3D& mid1, const CPos3D& mid2);

    SdrLink<SdrTriangle>* mLink = nullptr;
    std::unique_ptr<std::array<CPos3D, 3>> mMid;
};

inline SdrTriangle* SdrAsTriangle(bsm_element* e) { return SdrDownCast<SdrTriangle>(e); }

// Twice the smallest altitude of the triangle p, q, r.
double SdrTriangleTwiceMinAltitude(const bsm_pos& p, const bsm_pos& q, const bsm_pos& r);
// SdrTriangleTwiceMinAltitude below MinD.
bool SdrIsZeroAreaTriangle(const bsm_pos& p, const bsm_pos& q, const bsm_pos& r);
bool SdrIsUnitVector(const bsm_vec& v);
