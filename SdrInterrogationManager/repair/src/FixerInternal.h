#pragma once
// Helpers and process-wide lists shared by the sources of the incompatible-
// faceting fixer.
#include <array>
#include <utility>
#include <vector>

#include "SdrInterrogationManager/IncompatibleFacetingFixer.h"
#include "SdrMesh/SdrDelaunayInserter.h"
#include "SdrMesh/SdrMesh.h"
#include "StitcherInternal.h"

namespace iff {

// A point farther from a triangle's plane than twice the tolerance is not on it
// (squared: 4).
constexpr double kPlaneFactorSqr = 4.0;

struct Lists {
    std::vector<IncompatibleFacetingFixer::CommonVertex> edgeRecords, interiorRecords;
    std::vector<std::pair<bsm::refptr<bsm_point>, bsm::refptr<bsm_point>>> pairs;
    std::array<std::vector<IncompatibleFacetingFixer::Crossing>, 4> crossings;
    IncompatibleFacetingFixer::Reference reference1, reference2, selected;
    // Flipped by every swap pass before its walk: false walks forwards.
    bool backwards = true;
    // Empties every list but the reference lists (storage kept).
    void EmptyWorkLists()
    {
        edgeRecords.clear();
        interiorRecords.clear();
        pairs.clear();
        for (auto& c : crossings)
            c.clear();
        selected.clear();
    }
};
Lists& Shared();

inline SdrVertex* G(SdrVertex* v) { return stitch::GlobalOf(v); }
inline double SqDist(const bsm_pos& a, const bsm_pos& b) { return (a - b).LengthSquared(); }
inline bsm_pos Mid(const bsm_pos& a, const bsm_pos& b)
{
    return bsm_pos(0.5 * (a.x() + b.x()), 0.5 * (a.y() + b.y()), 0.5 * (a.z() + b.z()));
}

inline SdrVertex* OppositeOf(SdrTriangle* t, SdrEdge* e)
{
    return t ? static_cast<SdrVertex*>(t->GetOppositePoint(e)) : nullptr;
}

// cos^2 15 degrees: a point this close to an edge's normal plane lies above it.
double EdgeSnapCosSqr();

// The squared cosine of the angle between two vectors (0 for a null one).
inline double CosSqr(const bsm_vec& a, const bsm_vec& b)
{
    const double la = a.LengthSquared(), lb = b.LengthSquared();
    if (la <= 0.0 || lb <= 0.0)
        return 0.0;
    const double d = a.Dot(b);
    return d * d / (la * lb);
}

inline bsm_vec UnitNormalOf(SdrTriangle* t)
{
    const bsm_vec n = (*t->GetVertex(1) - *t->GetVertex(0)).Cross(*t->GetVertex(2) - *t->GetVertex(0));
    const double len = n.Length();
    return len > 0.0 ? n / len : n;
}

// Walks the triangle's edges in node order (edge i runs from corner i to
// corner i + 1) and calls visit(i, foot, from, to) for each edge on which the
// point's foot falls inside the edge and at least the squared distance s2
// from both of its ends; stops at, and answers true for, the first call that
// answers true.
template <class Visit>
bool VisitEdgeFeetInside(SdrTriangle* t, const bsm_pos& point, double s2, Visit&& visit)
{
    for (int i = 0; i < 3; ++i) {
        SdrVertex* from = t->GetVertex(i);
        SdrVertex* to = t->GetVertex((i + 1) % 3);
        double mu = 0.0, dsqr = 0.0;
        const bsm_pos foot = stitch::Foot(*from, *to, point, mu, dsqr);
        if (mu < 0.0 || mu > 1.0 || SqDist(foot, *from) < s2 || SqDist(foot, *to) < s2)
            continue;
        if (visit(i, foot, from, to))
            return true;
    }
    return false;
}

// Whether the position lies strictly inside the triangle's circumsphere.
inline bool InSphere(SdrMesh* mesh, SdrTriangle* t, const bsm_pos& p)
{
    const SdrSphere s = SdrDelaunayInserter::GetSphere(mesh, t, true);
    if (s.radiusSqr < 0.0)
        return false;
    const bsm_pos c(s.centre[0], s.centre[1], s.centre[2]);
    return SqDist(c, p) < s.radiusSqr;
}

// The vertices of the facet's triangles, each once (a fresh visit mark).
inline void CollectFacetVertices(SdrFacet* facet, std::vector<SdrVertex*>& out)
{
    out.clear();
    if (!facet)
        return;
    SdrNewVisitMark();
    for (SdrTriangle* t = facet->FirstTriangle(); t; t = facet->NextTriangle(t))
        for (int i = 0; i < 3; ++i) {
            SdrVertex* v = t->GetVertex(i);
            if (SdrIsVisited(v))
                continue;
            SdrSetVisited(v);
            out.push_back(v);
        }
}

// The edges of the facet's triangles, each once (a fresh visit mark).
inline void CollectFacetEdges(SdrFacet* facet, bool boundaryOnly, std::vector<SdrEdge*>& out)
{
    out.clear();
    if (!facet)
        return;
    SdrNewVisitMark();
    for (SdrTriangle* t = facet->FirstTriangle(); t; t = facet->NextTriangle(t))
        for (unsigned i = 0; i < 3; ++i) {
            SdrEdge* e = SdrAsEdge(t->GetLineSeg(i));
            if (!e || SdrIsVisited(e))
                continue;
            SdrSetVisited(e);
            if (!boundaryOnly || e->IsFacetBoundary())
                out.push_back(e);
        }
}

// The edge's triangle on the facet (the first, else the second), logging an
// edge with one or more than two triangles.
inline SdrTriangle* TriangleOnFacet(SdrEdge* edge, SdrFacet* facet)
{
    SdrTriangle* first = edge->FirstTriangle();
    SdrTriangle* second = first ? edge->NextTriangle(first) : nullptr;
    if (first && first->GetFacet() == facet)
        return first;
    if (second && second->GetFacet() == facet)
        return second;
    if (edge->NumTriangles() == 1)
        TavDebug(L"SdrIM", 2, L"Edge has only one tri?\n");
    else if (edge->NumTriangles() > 2)
        TavDebug(L"SdrIM", 2, L"Edge has more than two tri?\n");
    return nullptr;
}

} // namespace iff
