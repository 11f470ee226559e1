// BodyMeshRepair: the heavier repairs of one body mesh (conflicting facets,
// troublesome elements, coplanar neighbour facets) and the error collector.
#include <cmath>

#include "SdrInterrogationManager/BodyMeshRepair.h"
#include "SdrInterrogationManager/FacetMerger.h"
#include "SdrInterrogationManager/SdrBody.h"
#include "SdrInterrogationManager/SdrModel.h"
#include "SdrInterrogationManager/SdrModelMaker.h"
#include "SdrMesh/SdrMesh.h"
#include "halvane/Diagnostics.h"

namespace {

int g_collectorCalls = 0;

// The squared distance from p to the plane of the triangle.
double SqrDistanceToPlane(const SdrTriangle* t, const bsm_pos& p) { return (t->ProjectOntoPlane(p) - p).LengthSquared(); }

// The first pair of triangles of the two edges whose facets conflict: the
// same facet, or the far vertex of each within MinD of the other's plane
// (either way round).
bool EdgesConflict(SdrEdge* e1, SdrEdge* e2, double tolSqr, SdrFacet*& fa, SdrFacet*& fb)
{
    for (bsm_element* x : e1->elements) {
        SdrTriangle* a = SdrAsTriangle(x);
        if (!a)
            continue;
        for (bsm_element* y : e2->elements) {
            SdrTriangle* b = SdrAsTriangle(y);
            if (!b)
                continue;
            fa = a->GetFacet();
            fb = b->GetFacet();
            if (fa == fb)
                return true;
            bsm_point* pa = a->GetOppositePoint(e1);
            bsm_point* pb = b->GetOppositePoint(e2);
            if (!pa || !pb)
                continue;
            const double d1 = SqrDistanceToPlane(a, *pb);
            const double d2 = SqrDistanceToPlane(b, *pa);
            const int ida = fa ? fa->id : -1, idb = fb ? fb->id : -1;
            if (tolSqr > d1 && tolSqr > d2)
                return true;
            if (tolSqr < d1 && tolSqr > d2) {
                TavDebug(L"SdrIM", 2, L"        CCFF:: [%d %d] A why the conflict? %le %le %le\n", ida, idb, d1, d2,
                         tolSqr);
                return true;
            }
            if (tolSqr > d1 && tolSqr < d2) {
                TavDebug(L"SdrIM", 2, L"        CCFF:: [%d %d] B Why the conflict? %le %le %le\n", ida, idb, d1, d2,
                         tolSqr);
                return true;
            }
        }
    }
    return false;
}

} // namespace

bool BodyMeshRepair::CheckCoplanarFacets(SdrFacet*& facet1, SdrFacet*& facet2)
{
    facet1 = facet2 = nullptr;
    SdrStack<FacetPair>& pairs = FacetPairList();
    pairs.Empty();
    const double tolSqr = mBody->GetModel()->GetMinDSqr();
    const SdrStack<SdrEeiRecord>& records = EeiStack();
    for (int k = 0; k < records.Count(); ++k) {
        SdrEdge* e1 = mBody->FindEdge(records[k].vertex1, records[k].vertex2);
        SdrEdge* e2 = mBody->FindEdge(records[k].from, records[k].to);
        SdrFacet *fa = nullptr, *fb = nullptr;
        if (e1 && e2 && EdgesConflict(e1, e2, tolSqr, fa, fb))
            pairs.Push({fa, fb});
    }
    if (pairs.IsEmpty())
        return false;
    for (int k = 0; k < pairs.Count(); ++k)
        if (pairs[k].first == pairs[k].second) {
            facet1 = facet2 = pairs[k].first;
            TavDebug(L"SdrIM", 2, L"    BMR::CCFF Found  self-intersecting facet %d %d\n", facet1 ? facet1->id : -1,
                     facet2 ? facet2->id : -1);
            return true;
        }
    facet1 = pairs[pairs.Count() - 1].first;
    facet2 = pairs[pairs.Count() - 1].second;
    TavDebug(L"SdrIM", 2, L"    BMR::CCFF Found Coplanar coincident facets %d %d \n", facet1 ? facet1->id : -1,
             facet2 ? facet2->id : -1);
    return true;
}

bool BodyMeshRepair::CheckAndMergeConflictingFacets(bool& skipped)
{
    skipped = false;
    SdrFacet *f1 = nullptr, *f2 = nullptr;
    if (!CheckCoplanarFacets(f1, f2)) {
        TavDebug(L"SdrIM", 2, L"  BMR::CCFM BodyMeshRepair Skipped!\n");
        skipped = true;
        return false;
    }
    if (!f1 || !f2) {
        TavDebug(L"SdrIM", 2, L"  BMR::CCFM Error (ft1=%d) or (ft2=%d) null\n", f1 ? f1->id : -1, f2 ? f2->id : -1);
        return false;
    }
    FacetMerger merger(f1, f2, mBody);
    if (!merger.MergeFacets()) {
        TavDebug(L"SdrIM", 2, L"  BMR::CCFM Error (facet merger failed\n");
        TavDebug(L"SdrIM", 2, L"  BMR::CCFM cant stitch but did not remove troublesome edges\n");
    }
    return true;
}

bool BodyMeshRepair::RemoveTroublesomeElements(SdrFacet* facet1, SdrFacet* facet2)
{
    if (facet1) {
        TavDebug(L"SdrIM", 2, L"  BMR Repairing body meshes failed for body %s Facets %d and %d\n", mBody->GetCName(),
                 facet1->id, facet2 ? facet2->id : -1);
        SdrModelMaker::PrintFacetFaces("  Faces on facet1=", facet1);
        SdrModelMaker::PrintFacetFaces("  Faces on facet2=", facet2);
        TavDebug(L"SdrIM", 2, L"    Removing troublesome edges on these facets.\n");
    } else {
        TavDebug(L"SdrIM", 2, L"  BMR Repairing body mesh failed for body %s\n", mBody->GetCName());
        TavDebug(L"SdrIM", 2, L"    Removing all troublesome elements and pts of the body.\n");
    }
    TavDebug(L"SdrIM", 2, L"    Must write a detailed error log file here for the user.\n");
    TavDebug(L"SdrIM", 2, L"      Printing the coordinates of removed triangle\n");
    auto onFacets = [facet1, facet2](SdrTriangle* t) {
        return !facet1 || t->GetFacet() == facet1 || t->GetFacet() == facet2;
    };
    auto edgeOnFacets = [&onFacets](SdrEdge* e) {
        for (bsm_element* x : e->elements)
            if (SdrTriangle* t = SdrAsTriangle(x); t && onFacets(t))
                return true;
        return false;
    };
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (CountIntersections() == 0)
            return true;
        bool removed = false;
        // Copies: removing triangles does not touch the stacks, but keeps the
        // walk independent of them.
        const SdrStack<SdrPieRecord>& pies = PieStack();
        for (int k = 0; k < pies.Count(); ++k) {
            SdrTriangle* t = mBody->FindTriangle(pies[k].vertex0, pies[k].vertex1, pies[k].vertex2);
            if (t && onFacets(t))
                removed = RemoveTriangle(t) || removed;
        }
        const SdrStack<SdrEeiRecord>& edges = EeiStack();
        for (int k = 0; k < edges.Count(); ++k) {
            SdrEdge* e1 = mBody->FindEdge(edges[k].vertex1, edges[k].vertex2);
            SdrEdge* e2 = mBody->FindEdge(edges[k].from, edges[k].to);
            if (!e1 || !e2 || (facet1 && !(edgeOnFacets(e1) && edgeOnFacets(e2))))
                continue;
            while (SdrTriangle* t = e1->FirstTriangle()) {
                if (!RemoveTriangle(t))
                    break;
                removed = true;
                e1 = mBody->FindEdge(edges[k].vertex1, edges[k].vertex2);
                if (!e1)
                    break;
            }
        }
        if (!removed)
            return true;
    }
    return false;
}

namespace {

// A vertex of a removed triangle: gone with its last edge, else pointing at
// a triangle it still has. The answer is the log's word for what was done.
enum class VertexLeft { Removed, Restored, Kept };

VertexLeft SettleVertex(SdrVertex* v, SdrBody* body)
{
    if (v->GetEdgeCount() == 0) {
        SdrModelMaker::UnIssueBodyVertex(v, body);
        return VertexLeft::Removed;
    }
    const bool empty = v->elem_link == nullptr;
    SdrEdge* first = v->GetEdge(0);
    v->elem_link = first ? first->FirstTriangle() : nullptr;
    return empty ? VertexLeft::Restored : VertexLeft::Kept;
}

} // namespace

bool BodyMeshRepair::RemoveTriangle(SdrTriangle* t)
{
    if (!t)
        return false;
    SdrVertex* v[3] = {t->GetVertex(0), t->GetVertex(1), t->GetVertex(2)};
    if (!SdrModelMaker::UnIssueBodyTriangle(t, mBody))
        return false;
    TavDebug(L"SdrIM", 2, L"  BMR Removed Triangle [%d %d %d]\n", v[0]->id, v[1]->id, v[2]->id);
    const char* labels[3] = {"    V0", "    V1", "    V2"};
    for (int k = 0; k < 3; ++k)
        SdrVertex::LogPosition(labels[k], v[k]);
    for (SdrVertex* x : v)
        SettleVertex(x, mBody);
    return true;
}

bool BodyMeshRepair::UnIssueTri(SdrEdge* edge)
{
    if (!edge)
        return false;
    SdrVertex* from = edge->GetFromVertex();
    SdrVertex* to = edge->GetToVertex();
    // An end that goes with its last edge takes the edge with it (and is not
    // to be looked at again).
    bool endGone = false;
    for (SdrEdge* e = edge; e && !endGone; e = endGone ? nullptr : mBody->FindEdge(from, to)) {
        SdrTriangle* t = e->FirstTriangle();
        if (!t)
            break;
        SdrVertex* v[3] = {t->GetVertex(0), t->GetVertex(1), t->GetVertex(2)};
        TavDebug(L"SdrIM", 2, L"    UnIssueTri [%d %d %d]\n", v[0]->id, v[1]->id, v[2]->id);
        if (!SdrModelMaker::UnIssueBodyTriangle(t, mBody)) {
            TavDebug(L"SdrIM", 2, L"What cant even unissue triangle??\n");
            break;
        }
        for (int k = 0; k < 3; ++k) {
            const int id = v[k]->id;
            const bool isEnd = v[k] == from || v[k] == to;
            switch (SettleVertex(v[k], mBody)) {
            case VertexLeft::Removed:
                TavDebug(L"SdrIM", 2, L"    v%d %d got isolated. Remove it\n", k, id);
                endGone = endGone || isEnd;
                break;
            case VertexLeft::Restored:
                TavDebug(L"SdrIM", 2, L"    v%d %d lost connected element. Restore it\n", k, id);
                break;
            case VertexLeft::Kept:
                break;
            }
        }
    }
    if (endGone || !mBody->FindEdge(from, to))
        return true;
    TavDebug(L"SdrIM", 2, L"How come it persists???\n");
    return false;
}

bool BodyMeshRepair::AreCoplanarCoincident(SdrFacet* f, SdrFacet* g)
{
    if (!f || !g || f->mPlanarity != 0 || g->mPlanarity != 0)
        return false;
    const double d = mBody->GetModel()->GetStitchMinD();
    const bsm_vec nf = f->ComputeNormal();
    const bsm_vec ng = g->ComputeNormal();
    const double c = nf.Dot(ng);
    const double off = std::fabs(1.0 - std::fabs(c));
    if (off > 0.1)
        return false;
    const double e = c < 0 ? f->GetPlaneOffset() + g->GetPlaneOffset() : f->GetPlaneOffset() - g->GetPlaneOffset();
    if (off < 0.01 && std::fabs(e) < d)
        return true;
    for (bsm_element* x = g->FirstElement(); x; x = g->NextElement(x))
        for (int k = 0; k < x->NumPoints(); ++k) {
            const bsm_point* p = x->GetPoint(static_cast<unsigned>(k));
            if (std::fabs(ToVec(*p).Dot(nf) - f->GetPlaneOffset()) > d)
                return false;
        }
    return true;
}

bool BodyMeshRepair::MergeCoplanarNeighbourFacets()
{
    for (SdrFacet* f = mMesh->FirstFacet(); f; f = mMesh->NextFacet(f))
        for (bsm_element* x = f->FirstElement(); x; x = f->NextElement(x)) {
            SdrTriangle* t = SdrAsTriangle(x);
            if (!t)
                continue;
            for (int k = 0; k < 3; ++k) {
                SdrEdge* e = SdrAsEdge(t->GetLineSeg(static_cast<unsigned>(k)));
                if (!e || e->NumTriangles() != 2)
                    continue;
                SdrTriangle* other = SdrAsTriangle(e->elements[0] == t ? e->elements[1] : e->elements[0]);
                SdrFacet* g = other ? other->GetFacet() : nullptr;
                if (!g || g == f || !AreCoplanarCoincident(f, g))
                    continue;
                while (SdrTriangle* moved = g->FirstTriangle())
                    if (!SdrModelMaker::MoveTriangleToFacet(moved, f))
                        break;
            }
        }
    int empty = 0;
    for (SdrFacet* f = mMesh->FirstFacet(); f; f = mMesh->NextFacet(f))
        empty += f->FirstElement() == nullptr;
    TavDebug(L"SdrIM", 2, L"Total of %d facets have no triangles\n", empty);
    return true;
}

bool BodyMeshRepair::IsQuadNonPlanar(SdrEdge* edge, double tolSqr)
{
    if (!edge || edge->NumTriangles() != 2)
        return true;
    SdrTriangle* first = SdrAsTriangle(edge->elements[0]);
    SdrTriangle* second = SdrAsTriangle(edge->elements[1]);
    if (!first || !second || first->GetFacet() != second->GetFacet())
        return true;
    const bsm_point* far = second->GetOppositePoint(edge);
    return !far || SqrDistanceToPlane(first, *far) > tolSqr;
}

int BodyMeshRepairErrorCollector(void*, int kind, bsm_element* element, SdrEdge* edge1, SdrEdge* edge2,
                                 SdrVertex* point)
{
    ++g_collectorCalls;
    TavDebug(L"SdrIM", 2, L"    BMR::EC BodyMeshRepairError collector called\n");
    if (kind == 0 && element && element->NumPoints() >= 3) {
        SdrPieRecord r;
        r.vertex0 = SdrAsVertex(element->GetPoint(0));
        r.vertex1 = SdrAsVertex(element->GetPoint(1));
        r.vertex2 = SdrAsVertex(element->GetPoint(2));
        r.point = point;
        BodyMeshRepair::PieStack().Push(r);
        return 1;
    }
    if (kind == 1 && edge1 && edge2) {
        SdrEeiRecord r;
        r.vertex1 = edge1->GetFromVertex();
        r.vertex2 = edge1->GetToVertex();
        r.from = edge2->GetFromVertex();
        r.to = edge2->GetToVertex();
        r.dsqr = -1.0;
        BodyMeshRepair::EeiStack().Push(r);
        return 1;
    }
    return kind;
}

int BodyMeshRepairErrorCollectorCalls() { return g_collectorCalls; }
