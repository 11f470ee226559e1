// The model maker's links between body meshes and the model mesh: global
// triangles, body edges and their links, relinking, checksums and listeners.
#include <cmath>

#include "SdrInterrogationManager/SdrModelMaker.h"
#include "SdrInterrogationManager/SdrMakerInternal.h"
#include "halvane/Diagnostics.h"
#include "threadlib/cmu_text_error.h"

using sdrmaker::ModelOf;
using sdrmaker::ModelOr;

// Yields null rather than searching when the model has no mesh, the mesh has no point tree, or it
// holds no vertex yet.
SdrVertex* SdrModelPipelineState::FindGlobalVertexAt(double x, double y, double z) const
{
    // The downcast is unchecked, so this state must be the base part of an SdrModel; called on any
    // other object it would read a foreign layout.
    const auto* model = static_cast<const SdrModel*>(this);
    SdrMesh* mesh = model->GetMesh();
    if (!mesh || !mesh->point_tree || mesh->FirstVertex() == nullptr)
        return nullptr;
    return SdrAsVertex(mesh->FindPointAt(x, y, z));
}

// Looks for the three vertices in the mesh first and issues a triangle only when none is found. A
// found triangle comes back even when it lies in another facet, which is just logged, so a caller
// that cares must compare GetFacet() with the facet it asked for. The midpoints are not applied to
// a found triangle.
SdrTriangle* SdrMakerOperations::IssueGlobalTriangle(SdrVertex* p, SdrVertex* q, SdrVertex* r, SdrFacet* facet,
                                                     SdrMesh* mesh, const CPos3D* midpoints)
{
    if (!p || !q || !r || !facet || !mesh || p == q || q == r)
        return nullptr;
    if (SdrTriangle* existing = mesh->FindSdrTriangle(p, q, r)) {
        if (existing->GetFacet() != facet) {
            TavDebug(L"SdrIM", 2, L"    Triangle exists in %d, wanted in %d returning it instead of a newone\n",
                     SdrIdOf(existing->GetFacet()), facet->GetId());
            SdrVertex::LogPosition("        SdrMM::IGT V0", p);
            SdrVertex::LogPosition("        SdrMM::IGT V1", q);
            SdrVertex::LogPosition("        SdrMM::IGT V2", r);
            SdrModelMaker::PrintFacetFaces("        existing", existing->GetFacet());
            SdrModelMaker::PrintFacetFaces("        wanted", facet);
        }
        return existing;
    }
    return IssueAbsentTriangle(p, q, r, facet, mesh, midpoints);
}

// Issues without searching, for callers that already know the mesh has no triangle on these
// vertices, as IssueGlobalTriangle does after its own search. When given, midpoints must hold
// three positions.
SdrTriangle* SdrMakerOperations::IssueAbsentTriangle(SdrVertex* p, SdrVertex* q, SdrVertex* r, SdrFacet* facet,
                                                     SdrMesh* mesh, const CPos3D* midpoints)
{
    if (!p || !q || !r || !facet || !mesh || p == q || q == r)
        return nullptr;
    bsm_triangle* issued = mesh->IssueNewTriangle(p, q, r, facet);
    SdrTriangle* t = issued ? SdrAsTriangle(issued) : nullptr;
    if (!t)
        return nullptr;
    // Without curved mid-points the triangle keeps none (its edges' chord
    // mid-points stand for them).
    if (midpoints)
        t->SetMids(midpoints[0], midpoints[1], midpoints[2]);
    else
        t->mMid.reset();
    return t;
}

// Sorts the bodies around the triangle's facet by cofacet sense: sense 0 goes to front, any other
// sense to back. True means at least one side was found, so the other may still be null and must
// be tested before use.
bool SdrMakerOperations::GetBodiesOfGlobalTriangle(SdrTriangle* t, SdrBody*& front, SdrBody*& back)
{
    front = nullptr;
    back = nullptr;
    SdrFacet* facet = t ? t->GetFacet() : nullptr;
    if (!facet)
        return false;
    for (SdrCofacet* c = facet->FirstCofacet(); c; c = facet->NextCofacet(c)) {
        SdrBody* body = c->mFace ? c->mFace->GetBody() : nullptr;
        if (!body)
            continue;
        // A reference to the chosen output, so one comparison serves both sides. With volumes 8, 3
        // and 3 on one side, the 8 is replaced by the first 3, and the second 3 changes nothing.
        SdrBody*& side = c->mSense == 0 ? front : back;
        // Of several candidates on one side the smaller body wins; the first on a tie.
        if (!side || body->GetVolume() < side->GetVolume())
            side = body;
    }
    return front || back;
}

// Goes from a global vertex back to its counterpart on one body through the members of the vertex
// link. If several members belong to the body, the first in the link is returned.
SdrVertex* SdrMakerOperations::GetBodyVertexOnBody(SdrVertex* globalVertex, const SdrBody* body)
{
    if (!globalVertex || !globalVertex->mLink)
        return nullptr;
    for (SdrVertex* b : globalVertex->mLink->mMembers)
        if (b->GetOwner() == body)
            return b;
    return nullptr;
}

// Sums over body vertices, so body edges that share one global edge are each counted: three linked
// vertices with 4 edges each give 12.
int SdrMakerOperations::CountLinkedBodyEdges(SdrVertex* globalVertex)
{
    int n = 0;
    if (globalVertex && globalVertex->mLink)
        for (SdrVertex* b : globalVertex->mLink->mMembers)
            n += b->GetEdgeCount();
    return n;
}

// Returns the edge between two body vertices, issuing it in the body's mesh if it is absent. An
// existing edge is returned as it is; the owner and the consistency checks below concern new edges
// only.
SdrEdge* SdrMakerOperations::GetOrIssueBodyEdge(SdrVertex* bv1, SdrVertex* bv2, SdrBody* body)
{
    if (!bv1 || !bv2 || !body || bv1 == bv2)
        return nullptr;
    SdrMesh* mesh = body->GetMesh();
    if (SdrEdge* e = mesh->FindEdge(bv1, bv2))
        return e;
    // A vertex that is its own link target is a model vertex, which does not belong in a body
    // edge. This is logged and the edge is issued all the same.
    for (SdrVertex* v : {bv1, bv2})
        if (v->mLink && v->mLink->mTarget == v)
            TavDebug(L"SdrIM", 2, L"    What body vert and model vert are same??\n");
    bsm_lineseg* s = mesh->IssueLineSeg(bv1, bv2);
    SdrEdge* e = s ? SdrAsEdge(s) : nullptr;
    if (!e)
        return nullptr;
    e->SetOwner(body);
    // The new edge may already carry a link by now. Its target must then be the edge the model
    // finds between the two vertices' global vertices; a mismatch is only logged.
    if (e->mLink && e->mLink->mTarget) {
        SdrVertex* g1 = bv1->mLink ? bv1->mLink->mTarget : nullptr;
        SdrVertex* g2 = bv2->mLink ? bv2->mLink->mTarget : nullptr;
        if (body->GetModel()->FindGlobalEdge(g1, g2) != e->mLink->mTarget)
            TavDebug(L"SdrIM", 2, L"    Issued model edge not found in model?\n");
    }
    if (body->FindEdge(bv1, bv2) != e)
        TavDebug(L"SdrIM", 2, L"    Issued body edge not found in body??\n");
    return e;
}

// Attaches a body edge to the global edge between the global vertices of its ends, issuing that
// edge if needed. True also covers the cases with nothing to link: an end without a link, or an
// edge whose ends are their own targets and which is therefore global itself. The edge must not be
// null.
bool SdrMakerOperations::LinkBodyEdgeToGlobalEdge(SdrEdge* e)
{
    SdrVertex* a = e->GetFromVertex();
    SdrVertex* b = e->GetToVertex();
    if (!a || !b || !a->mLink || !b->mLink)
        return true;
    SdrVertex* q = a->mLink->mTarget;
    SdrVertex* r = b->mLink->mTarget;
    if (q == a && r == b)
        return true;
    if (!q || !r)
        return false;
    // Both ends on one global vertex would need a global edge from a point to itself, so this is
    // raised as a mesh error.
    if (q == r) {
        TavDebug(L"SdrIM", 2, L"What!? body_edge [%d %d] Global verts [%d %d]\n", a->id, b->id, q->id, r->id);
        ThrowMeshTextAt("Two Body Verts Attached to Same Global Vert", __LINE__, "SdrModelMaker");
    }
    SdrModel* model = ModelOf(e);
    SdrEdge* g = model ? model->FindGlobalEdge(q, r) : nullptr;
    if (g) {
        // The listener hears of global edges that already existed when another body edge joins
        // them; this function does not call it for one it has just issued.
        if (SdrEdgeListener listener = SdrStitcher().edgeListener)
            listener(g);
    } else {
        // Searched for above: a model edge is made without a second search.
        g = model ? SdrModelMaker::IssueAbsentGlobalEdge(q, r, model) : SdrModelMaker::IssueGlobalEdge(q, r, model);
    }
    if (!g || !g->mLink)
        return false;
    // A link has two halves, the member list and the edge's own pointer, and both must be set
    // together.
    g->mLink->Add(e);
    e->mLink = g->mLink;
    return true;
}

// Moves a body vertex onto global vertex g and carries its edges along. Edges go first and the
// vertex link last, so global edges emptied by the move are already unissued when the old global
// vertex is tested for isolation.
bool SdrMakerOperations::RelinkBodyVertex(SdrVertex* b, SdrVertex* g, SdrBody* body)
{
    if (!b || !g || !g->mLink)
        return false;
    SdrModel* model = body ? body->GetModel() : SdrCurrentModel();
    // Walks a copy, so issuing and unissuing global edges inside the loop cannot disturb the
    // iteration.
    for (SdrEdge* e : std::vector<SdrEdge*>(b->mEdges)) {
        SdrVertex* o = e->GetFromVertex() == b ? e->GetToVertex() : e->GetFromVertex();
        SdrVertex* s = o && o->mLink ? o->mLink->mTarget : nullptr;
        // The far end already sits on g, so this edge would collapse to a point. Edges handled
        // earlier in the loop have been moved by then.
        if (s == g) {
            TavDebug(L"SdrIM", 2, L"      gv= %d, othe= %d; be[ %d %d] Lost??\n", g->id, o->id, e->From->id, e->To->id);
            ThrowMeshTextAt("This condition should have been handled differently", __LINE__, "SdrModelMaker");
        }
        // Leaves the old global edge first, and unissues it if this was its last body edge.
        if (SdrLink<SdrEdge>* old = e->mLink) {
            old->Remove(e);
            e->mLink = nullptr;
            if (old->GetCount() == 0 && old->mTarget)
                SdrModelMaker::UnIssueGlobalEdge(old->mTarget, model);
        }
        // With no global vertex at the far end there is no global edge to join, so the edge stays
        // unlinked.
        if (!s)
            continue;
        SdrEdge* ge = SdrModelMaker::IssueGlobalEdge(g, s, model);
        if (ge && ge->mLink) {
            ge->mLink->Add(e);
            e->mLink = ge->mLink;
        }
    }
    SdrLink<SdrVertex>* oldLink = b->mLink;
    if (oldLink && oldLink != g->mLink) {
        oldLink->Remove(b);
        ++SdrStitcher().vertexLinksCut;
        if (oldLink->GetCount() == 0 && oldLink->mTarget)
            SdrModelMaker::UnIssueIsolatedGlobalVertex(oldLink->mTarget, model);
    }
    g->mLink->Add(b);
    b->mLink = g->mLink;
    return true;
}

// Tells whether any midpoint lies off the middle of its chord. Entry i belongs to the edge
// opposite corner i, so midpoints[0] is compared with the middle of q and r.
bool SdrMakerOperations::MidpointsAreCurved(const bsm_pos& p, const bsm_pos& q, const bsm_pos& r,
                                            const CPos3D* midpoints)
{
    if (!midpoints)
        return false;
    const bsm_pos* corner[3] = {&p, &q, &r};
    for (int i = 0; i < 3; ++i) {
        const bsm_pos& a = *corner[(i + 1) % 3];
        const bsm_pos& b = *corner[(i + 2) % 3];
        const double dx = midpoints[i].x() - 0.5 * (a.x() + b.x());
        const double dy = midpoints[i].y() - 0.5 * (a.y() + b.y());
        const double dz = midpoints[i].z() - 0.5 * (a.z() + b.z());
        // Compares squared distance, so the limit is 1e-6 in length: an offset of 2e-6 gives 4e-12
        // and counts as curved, while 5e-7 gives 2.5e-13 and counts as straight.
        if (dx * dx + dy * dy + dz * dz > 1e-12)
            return true;
    }
    return false;
}

// Adds the hash values of the points opposite the edge in its triangles, so the result does not
// depend on the order of the triangles.
int SdrMakerOperations::BodyEdgeChecksumTerm(SdrEdge* bodyEdge, bool verbose)
{
    int sum = 0;
    if (!bodyEdge)
        return sum;
    for (SdrTriangle* t = bodyEdge->FirstTriangle(); t; t = bodyEdge->NextTriangle(t)) {
        bsm_point* opposite = t->GetOppositePoint(bodyEdge);
        if (!opposite)
            continue;
        if (verbose)
            TavDebug(L"SdrIM", 2, L"      BESC TpHv= %d TriId= %d\n", opposite->hash_value, t->GetId());
        sum += opposite->hash_value;
    }
    return sum;
}

// Sums the terms of all body edges linked to the two global edges. Swapping the edges gives the
// same sum, and a null or unlinked edge adds nothing.
int SdrMakerOperations::GetEdgeStitchChecksum(SdrEdge* edge1, SdrEdge* edge2, bool verbose)
{
    if (verbose && edge1 && edge2)
        TavDebug(L"SdrIM", 2, L"      GESCCS  Called [%d %d] [%d %d]\n", edge1->From->id, edge1->To->id, edge2->From->id,
                 edge2->To->id);
    int sum = 0;
    for (SdrEdge* g : {edge1, edge2})
        if (g && g->mLink)
            for (SdrEdge* b : g->mLink->mMembers)
                sum += BodyEdgeChecksumTerm(b, verbose);
    if (verbose && edge1 && edge2)
        TavDebug(L"SdrIM", 2, L"      GESCCS  Called [%d %d] [%d %d] CheckSum= %d\n", edge1->From->id, edge1->To->id,
                 edge2->From->id, edge2->To->id, sum);
    return sum;
}

// There is one listener slot in the shared stitcher state. The previous listener is returned so
// that a caller can put it back afterwards; null turns the edge calls off.
SdrEdgeListener SdrMakerOperations::SetEdgeListener(SdrEdgeListener listener)
{
    SdrEdgeListener old = SdrStitcher().edgeListener;
    SdrStitcher().edgeListener = listener;
    return old;
}

SdrTriangleListener SdrMakerOperations::SetTriangleListener(SdrTriangleListener listener)
{
    SdrTriangleListener old = SdrStitcher().triangleListener;
    SdrStitcher().triangleListener = listener;
    return old;
}

// Cuts the vertex out of its link before the mesh gives it up, since the link's member list would
// otherwise still point to it. A global vertex left without members is not unissued here, unlike
// in RelinkBodyVertex.
bool SdrMakerOperations::UnIssueBodyVertex(SdrVertex* v, SdrBody* body)
{
    if (!v || !body)
        return false;
    if (SdrLink<SdrVertex>* link = v->mLink) {
        link->Remove(v);
        v->mLink = nullptr;
        ++SdrStitcher().vertexLinksCut;
    } else {
        TavDebug(L"SdrIM", 2, L"Null vlink?? Ignored error\n");
    }
    return body->GetMesh()->UnissuePoint(v);
}

// Gathers global edges with no link or an empty one, then unissues them in a second pass, because
// removing edges during the walk would upset NextEdge. It returns true even when there were none.
bool SdrMakerOperations::UnIssueOrphanedGlobalEdges(SdrModel* model)
{
    model = ModelOr(model);
    if (!model)
        return false;
    // Held: unissuing one edge's triangles may take other edges out too.
    std::vector<bsm::refptr<bsm_lineseg>> orphans;
    SdrMesh* mesh = model->GetMesh();
    for (SdrEdge* e = mesh->FirstEdge(); e; e = mesh->NextEdge(e))
        if (!e->mLink || e->mLink->GetCount() == 0)
            orphans.emplace_back(e);
    int n = 0;
    for (auto& held : orphans) {
        auto* e = static_cast<SdrEdge*>(SdrAsEdge(held.get()));
        // An edge without a list position has already gone out with an earlier one and is not
        // counted: of 5 gathered edges, 2 lost that way leave n at 3.
        if (!e || !e->has_list_pos)
            continue;
        TavDebug(L"SdrIM", 2, L"      %d: Orphaned Global Edge Unissued [%d %d]\n", n++, e->From->id, e->To->id);
        SdrModelMaker::UnIssueGlobalEdge(e, model);
    }
    TavDebug(L"SdrIM", 2, L"      Found and purged %d orphaned global edges\n", n);
    return true;
}
