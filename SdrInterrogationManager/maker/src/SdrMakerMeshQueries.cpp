// The model maker's small mesh operations and lookups: a model vertex put on a
// model edge, vertices and edges mapped between the body meshes and the model
// mesh, the tests whether an insertion would make a triangle that exists
// already, facet listings and the memo lookups of the edge stitcher.
#include <algorithm>
#include <string>
#include <vector>

#include "SdrInterrogationManager/SdrModelMaker.h"
#include "SdrInterrogationManager/SdrMakerInternal.h"
#include "halvane/Diagnostics.h"

using sdrmaker::Format;
using sdrmaker::ModelOr;

// True means that v itself now lies on the model edge. A missing model, edge or vertex gives false
// before the mesh is touched.
bool SdrMakerOperations::InsertVertexOnGlobalEdge(SdrEdge* edge, SdrVertex* v, SdrModel* model)
{
    // ModelOr may still give null, which is why the model is tested after this call and not before
    // it. The other functions here that take a model do the same.
    model = ModelOr(model);
    if (!model || !edge || !v)
        return false;
    // The insertion keeps master/slave pairs and swaps around the new point;
    // the mesh reuses the vertex when it is already there.
    bsm_point* inserted = model->GetMesh()->InsertPointOnLineSeg(*v, edge, true, nullptr);
    // The test is on identity, not on position: if the mesh answers with another point, or with
    // null, the caller's v is not the point on the edge and the insertion counts as failed.
    if (inserted == v)
        return true;
    TavDebug(L"SdrIM", 2, L"      Error in inserting point %d on global edge\n", v->id);
    return false;
}

SdrVertex* SdrMakerOperations::FindGlobalVertexAt(SdrModel* model, double x, double y, double z)
{
    model = ModelOr(model);
    if (!model)
        return nullptr;
    return SdrAsVertex(model->GetMesh()->FindPointAt(x, y, z));
}

// A vertex without a link or without a target comes back unchanged, so the result is null only for
// a null v. The result alone does not tell whether v was linked; GetGlobalVertexId does, since it
// gives invalidID for an unlinked vertex.
SdrVertex* SdrMakerOperations::GetLinkedGlobalVertex(SdrVertex* v)
{
    if (v && v->mLink && v->mLink->mTarget)
        return v->mLink->mTarget;
    return v;
}

int32_t SdrMakerOperations::GetGlobalVertexId(SdrVertex* v)
{
    if (!v || !v->mLink || !v->mLink->mTarget)
        return id::invalidID;
    return v->mLink->mTarget->GetId();
}

// Searches the members linked to the model edge for one owned by the body. Null members are passed
// over, and if several members belong to the same body the first in list order is returned.
SdrEdge* SdrMakerOperations::GetBodyEdgeOnBody(SdrEdge* globalEdge, const SdrBody* body)
{
    if (!globalEdge || !globalEdge->mLink)
        return nullptr;
    for (SdrEdge* e : globalEdge->mLink->mMembers)
        if (e && e->GetOwner() == body)
            return e;
    return nullptr;
}

int SdrMakerOperations::EdgeOppositeHashSum(SdrEdge* edge, bool verbose)
{
    return BodyEdgeChecksumTerm(edge, verbose);
}

// Asked before the edge is split at v. Both halves of each triangle on the edge are looked up in
// the body, and the first half that exists already ends the search with true. The vertex and the
// edge are not changed.
bool SdrMakerOperations::IsToughInsertionOnEdge(SdrBody* body, SdrEdge* edge, SdrVertex* v)
{
    if (!body || !edge || !v)
        return false;
    SdrVertex* a = edge->GetFromVertex();
    SdrVertex* b = edge->GetToVertex();
    // Splitting a triangle (a, b, o) of the edge at v makes (v, o, a) and (v, b, o).
    for (SdrTriangle* t = edge->FirstTriangle(); t; t = edge->NextTriangle(t)) {
        SdrVertex* o = SdrAsVertex(t->GetOppositePoint(edge));
        if (!o)
            continue;
        // The sense only selects the log text. A half that exists blocks the insertion in either
        // node order.
        const int sense = t->EdgeSense(edge);
        if (SdrTriangle* e = body->FindTriangle(v, o, a)) {
            TavDebug(L"SdrIM", 2,
                     e->CompareNodeOrder(v, o, a) != sense
                         ? L"     Tri [%d %d %d] preexists in opp order in body %d. Treating it as tough\n"
                         : L"     Tri [%d %d %d] preexists in same order in body %d. ToughInsLocOnEdge\n",
                     v->GetId(), o->GetId(), a->GetId(), body->GetId());
            return true;
        }
        if (SdrTriangle* e = body->FindTriangle(v, b, o)) {
            TavDebug(L"SdrIM", 2,
                     e->CompareNodeOrder(v, b, o) != sense
                         ? L"     Tri [%d %d %d] preexists in opp order in body %d. treating it as tough\n"
                         : L"     Tri [%d %d %d] preexists in same order in body %d. ToughInsLocOnEdge\n",
                     v->GetId(), b->GetId(), o->GetId(), body->GetId());
            return true;
        }
    }
    return false;
}

// Splitting t at v makes one triangle per side: (0, 1, v), (1, 2, v) and (2, 0, v). Unlike the
// edge test, this one is strict about orientation: an existing triangle blocks only if
// CompareNodeOrder gives 0 for the new order, and one found in another order is ignored.
bool SdrMakerOperations::IsToughInsertionOnTriangle(SdrBody* body, SdrTriangle* t, SdrVertex* v)
{
    if (!body || !t || !v)
        return false;
    static const int kNext[3] = {1, 2, 0};
    for (int i = 0; i < 3; ++i) {
        SdrVertex* p = t->GetVertex(i);
        SdrVertex* q = t->GetVertex(kNext[i]);
        SdrTriangle* e = body->FindTriangle(p, q, v);
        if (e && e->CompareNodeOrder(p, q, v) == 0) {
            TavDebug(L"SdrIM", 2, L"     Tri [%d %d %d] preexists in forward order in body %d. ToughInsLocOnTri\n",
                     p->GetId(), q->GetId(), v->GetId(), body->GetId());
            return true;
        }
    }
    return false;
}

// The 7 per facet in the reserve is the width of one entry, six places and a blank; a longer id
// only makes the string grow. A null facet is listed as invalidID and counted, so the result
// equals the size of the list.
int SdrMakerOperations::FormatFacetIds(std::string& text, const std::vector<SdrFacet*>& facets)
{
    text.clear();
    text.reserve(7 * facets.size());
    for (SdrFacet* f : facets)
        text += Format("%6d ", f ? f->GetId() : id::invalidID);
    return static_cast<int>(facets.size());
}

// Only writes to the log. Faces are looked up in one direction, from the facet's cofacets to the
// list; together with the equal count this is a match of whole sets as long as no face occurs
// twice.
void SdrMakerOperations::ReportDuplicateGlobalFacets(SdrModel* model, SdrFace* const* faces, int n)
{
    model = ModelOr(model);
    if (!model || !faces || n <= 0)
        return;
    for (SdrFacet* f = model->GetMesh()->FirstFacet(); f; f = model->GetMesh()->NextFacet(f)) {
        if (f->CofacetCount() != n)
            continue;
        bool same = true;
        for (SdrCofacet* c = f->FirstCofacet(); c && same; c = f->NextCofacet(c))
            same = std::find(faces, faces + n, c->mFace) != faces + n;
        if (same)
            TavDebug(L"SdrIM", 2, L"  VMF fft %d has the same list of faces!\n", f->GetId());
    }
}

// Returns the first facet in body order that FacetHasFaceSet accepts. Null stands both for a
// missing body and for no match.
SdrFacet* SdrMakerOperations::FindBodyFacetWithFaces(SdrBody* body, const std::vector<SdrFace*>& faces)
{
    if (!body)
        return nullptr;
    for (SdrFacet* f = body->FirstFacet(); f; f = body->NextFacet(f))
        if (FacetHasFaceSet(f, faces))
            return f;
    return nullptr;
}

bool SdrMakerOperations::WasTried1(SdrModel* model, SdrVertex* v, SdrVertex* a, SdrVertex* b, SdrVertex* c)
{
    return IsExcusedPointInElement(model, v, a, b, c);
}

bool SdrMakerOperations::WasTried2(SdrModel* model, SdrVertex* from, SdrVertex* to, SdrVertex* a, SdrVertex* b,
                                   SdrVertex* c)
{
    return IsExcusedTriangleEdge(model, from, to, a, b, c);
}

bool SdrMakerOperations::WasTried3(SdrModel* model, SdrVertex* a, SdrVertex* b, SdrVertex* c, SdrVertex* d)
{
    return IsExcusedEdgeEdge(model, a, b, c, d);
}

// The argument edge2 comes first and is passed on in that order. Both arguments have the same
// type, so the compiler does not notice when a caller exchanges them.
bool SdrMakerOperations::WasTried4(SdrModel* model, SdrEdge* edge2, SdrEdge* edge1)
{
    return IsExcusedSwappedOutConfiguration(model, edge2, edge1);
}

bool SdrMakerOperations::WasTried5(SdrModel* model, int32_t vertexId, int32_t fromId, int32_t toId)
{
    model = ModelOr(model);
    // While SplPtsAllowed is set the memo is not consulted, and a break point recorded earlier
    // counts as untried.
    if (!model || model->SplPtsAllowed)
        return false;
    // The key of ExcuseEdgeBreakPoint: the vertex, then the two edge ends in order.
    SdrExcusedKey key{vertexId, std::min(fromId, toId), std::max(fromId, toId), 0, 0};
    // Ends 9 and 4 give the same key as ends 4 and 9, {vertexId, 4, 9, 0, 0}, so the direction of
    // the edge does not matter. The lookup adds no entry to the memo.
    return model->excused[kExcusedEdgeBreakPoint].count(key) > 0;
}
