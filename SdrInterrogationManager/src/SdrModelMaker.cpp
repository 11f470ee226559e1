/*
 * Creates, connects and removes the bodies, faces, facets, vertices, edges and triangles of a
 * model. Body meshes and the model mesh are tied by links: the target of a link is the model
 * entity, and the body entities that share it are listed on it. CreateBody installs hooks, through
 * which vertices and edges issued in a body mesh get a model counterpart and give it up again when
 * the last of them goes. The stitcher state carries the vertex from GetBodyVertex to its hook.
 * ResetTolerances must come before SetModelExtents, which needs a tolerance.
 */
#include "SdrInterrogationManager/SdrModelMaker.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bsmmesh/bsm_edgemesh.h"
#include "bsmmesh/bsm_ids.h"
#include "bsmmesh/bsm_initial_mesher.h"
#include "bsmmesh/bsm_polygon.h"
#include "bsmmesh/bsm_tolerance.h"
#include "bsmmesh/bsm_util.h"
#include "halvane/Diagnostics.h"
#include "threadlib/cmu_text_error.h"
#include "SdrInterrogationManager/SdrMakerInternal.h"
#include "containers/small_object_pool.h"

using sdrmaker::DropLink;
using sdrmaker::ModelOf;
using sdrmaker::ModelOr;
using sdrmaker::TakeEntityIdAsPointId;
using sdrmaker::Wide;

namespace {

// Inside a bulk scope the model mesh's vertices, edges and triangles (with
// their links and list nodes) come from a run of chunks of their own, apart
// from whatever else the stitch makes meanwhile.
constexpr int kModelMeshStream = 1;
std::string Format(const char* format, int a, int b = 0) { return sdrmaker::Format(format, a, b); }
} // namespace

// The key of a facet in the model's facet map, independent of the order of its cofacets. Different
// sets can share a key (faces 1 and 4 or 2 and 3 both give 5), so a lookup must also compare the
// facet itself.
int32_t SdrModelMaker::FaceIdSum(const SdrFacet* facet)
{
    // Unsigned, so that large ids wrap around; overflow of a signed sum would be undefined.
    uint32_t sum = 0;
    for (SdrCofacet* c = facet->FirstCofacet(); c; c = facet->NextCofacet(c))
        sum += static_cast<uint32_t>(SdrIdOf(c->mFace));
    return static_cast<int32_t>(sum);
}

// Without a model there is nowhere to keep the message, and it is dropped.
void SdrModelMaker::AddError(const AString& message, int level, SdrModel* model)
{
    model = ModelOr(model);
    if (model)
        model->AppendError(new SdrError(message, level));
}

// Enters a new body in the model's list and id table and prepares its mesh. An id in use gives an
// error entry and null, leaving the existing body as it is.
SdrBody* SdrModelMaker::CreateBody(int32_t bodyId, bool sheet, SdrModel* model)
{
    model = ModelOr(model);
    if (!model)
        return nullptr;
    if (model->FindBody(bodyId)) {
        AddError(Wide(Format("Cannot create body with id %d; Id already in use.\n", bodyId)), 1, model);
        return nullptr;
    }
    std::fflush(stdout);
    auto* body = new SdrBody(bodyId, sheet, model);
    if (!model->mBodies.Add(body)) {
        AddError(Wide(Format("Error in adding body (id= %d) to the body list of the model", bodyId)), 1, model);
        delete body;
        return nullptr;
    }
    model->mBodyTable[bodyId] = body;
    const double* b = model->GetMesh()->box;
    // The box is passed on only when it is ordered on all three axes; otherwise the body mesh
    // keeps its own. The call takes the three minima and then the three maxima, hence the changed
    // order of the entries.
    if (b[0] <= b[1] && b[2] <= b[3] && b[4] <= b[5])
        body->GetMesh()->SetBoundingBox(b[0], b[2], b[4], b[1], b[3], b[5]);
    SdrMesh* mesh = body->GetMesh();
    mesh->mesh_flag = static_cast<int16_t>(model->pointTreeMode);
    // From here on, changes in the body mesh reach the model. The hooks tie new vertices and edges
    // to model ones and undo this on removal, so they have to be in place before anything is
    // issued in the mesh.
    mesh->mOnIssueTriangle = &SdrModelMaker::OnBodyTriangleIssued;
    mesh->mOnUnissueTriangle = &SdrModelMaker::OnBodyTriangleUnissued;
    mesh->mOnIssueEdge = &SdrModelMaker::OnBodyEdgeIssued;
    mesh->mOnUnissueEdge = &SdrModelMaker::OnBodyEdgeUnissued;
    mesh->mOnIssueVertex = &SdrModelMaker::OnBodyVertexIssued;
    mesh->mOnUnissueVertex = &SdrModelMaker::OnBodyVertexUnissued;
    // The swap tolerance is the stitch distance, or the library's MinD as long as the model has
    // none above zero.
    mesh->SetSwapTolerance(model->GetStitchMinD() > 0 ? model->GetStitchMinD() : bsm::MinD);
    return body;
}

// Face ids are unique across the model, not just within a body. A repeat on the same body is
// recorded as an error and gives null, while one found elsewhere in the model throws. A caller
// that picks ids itself should look for a free one first, as MakeOneFacePerFacet does.
SdrFace* SdrModelMaker::CreateFace(int32_t faceId, SdrBody* body)
{
    if (!body) {
        AddError(Wide(Format("Cannot create face id %d; body ptr is null\n", faceId)), 1, SdrCurrentModel());
        return nullptr;
    }
    SdrModel* model = body->GetModel();
    if (body->FindFace(faceId)) {
        AddError(Wide(Format("Cannot create face id= %d, on body id %d; Id already in use.\n", faceId, body->GetId())),
                 1, model);
        return nullptr;
    }
    if (model && model->FindFace(faceId)) {
        TavDebug(L"SdrIM", 2, L"Face_id %d pre exists? Why duplicate?\n", faceId);
        AddError(Wide(Format("Cannot create face = %d, on body id %d. Duplicate face id is found in the model.\n",
                             faceId, body->GetId())),
                 1, model);
        ThrowMeshTextAt("Duplicate faceids in the model.", __LINE__, "SdrModelMaker");
    }
    auto* face = new SdrFace(body, faceId);
    face->mCurvature = 0;
    face->SetOwner(body);
    if (!body->mFaces.Add(face)) {
        delete face;
        AddError(Wide(Format("New face creation failed. faceid= %d; bodyid= %d\n", faceId, body->GetId())), 1,
                 model);
        return nullptr;
    }
    // The face is now in the body's list and table and in the model's hash. UnIssueFace takes it
    // out of all three before deleting it, so any further index added here needs its counterpart
    // there.
    body->mFaceTable.Insert(face);
    if (model)
        model->mFaceHash.Insert(face);
    return face;
}

// Issues a facet in the model mesh. An id of id::invalidID is passed on as -1, meaning that no
// particular id is asked for. A template lends its cofacets but not its triangles, which the
// caller moves over, as SeparateFacetsIntoJointSets does.
SdrFacet* SdrModelMaker::CreateFacet(SdrModel* model, SdrFacet* templateFacet, int32_t facetId)
{
    model = ModelOr(model);
    if (!model)
        return nullptr;
    bsm_facet* f = model->GetMesh()->IssueFacet(2, AString(), -1, facetId == id::invalidID ? -1 : facetId);
    auto* facet = f ? SdrAsFacet(f) : nullptr;
    if (!facet)
        return nullptr;
    if (templateFacet) {
        // Copied through CreateCofacet, so that the faces list the new facet too and the facet map
        // gets an entry for it.
        for (SdrCofacet* c = templateFacet->FirstCofacet(); c; c = templateFacet->NextCofacet(c))
            if (!CreateCofacet(c->mFace, facet, c->mSense))
                return nullptr;
    }
    return facet;
}

// The counterpart of CreateFacet for a body's own mesh: the facet is owned by the body and gets no
// cofacets here.
SdrFacet* SdrModelMaker::CreateBodyFacet(SdrBody* body, int32_t facetId)
{
    if (!body)
        return nullptr;
    bsm_facet* f = body->GetMesh()->IssueFacet(2, AString(), -1, facetId == id::invalidID ? -1 : facetId);
    auto* facet = f ? SdrAsFacet(f) : nullptr;
    if (facet)
        facet->SetOwner(body);
    return facet;
}

// Joins a face and a facet by a new cofacet that stands on both their lists. Null for either one
// gives null and changes nothing.
SdrCofacet* SdrModelMaker::CreateCofacet(SdrFace* face, SdrFacet* facet, int sense)
{
    if (!face || !facet)
        return nullptr;
    SdrModel* model = face->GetBody() ? face->GetBody()->GetModel() : nullptr;
    // Comparing the id alone would not do: a body mesh has facets of its own, whose ids can also
    // occur in the model mesh. Only a facet that the model mesh returns for its id belongs in the
    // facet map.
    bool modelFacet = model && model->GetMesh()->GetFacetById(facet->bsm_facet::id) == facet;
    if (modelFacet) {
        // The facet map keys a model facet by the sum of its faces' ids.
        int32_t old = FaceIdSum(facet);
        // The old entry must go before the cofacet is added, because adding changes the sum: a
        // facet under key 3 that gains face 8 moves to key 11. Facets with equal sums share a key,
        // hence the comparison by pointer.
        for (auto it = model->mFacetMap.lower_bound(old); it != model->mFacetMap.end() && it->first == old; ++it)
            if (it->second == facet) {
                model->mFacetMap.erase(it);
                break;
            }
    }
    auto* c = new SdrCofacet(face, facet, sense);
    face->mCofacets.Add(c);
    facet->mCofacets.Add(c);
    if (face->GetBody() && face->GetBody()->IsSheet())
        facet->mSheetBody = true;
    if (modelFacet)
        model->mFacetMap.emplace(FaceIdSum(facet), facet);
    return c;
}

// Takes the cofacet off both lists before freeing it, so neither side keeps a pointer to it. The
// facet map is not touched, so a caller that wants the facet's entry must work out its key
// beforehand.
bool SdrModelMaker::DeleteCofacet(SdrCofacet* cofacet)
{
    if (!cofacet)
        return false;
    if (cofacet->mFace)
        cofacet->mFace->mCofacets.Remove(cofacet);
    if (cofacet->mFacet)
        cofacet->mFacet->mCofacets.Remove(cofacet);
    delete cofacet;
    return true;
}

// Sets the point tolerances and derives the stitch tolerances from them by a ratio, 100 by
// default. A minD of 1e-6 gives a stitch distance of 1e-4; with RelaxTolRatio set to 10 it is
// 1e-5.
bool SdrModelMaker::ResetTolerances(double minD, double zeroTol, SdrModel* model)
{
    model = ModelOr(model);
    if (!model)
        return false;
    TavDebug(L"SdrIM", 2, L"      Reset SdrModel::mind old =%le, new= %le; ndtol old= %le, new %le\n", model->mMinD,
             minD, model->mZeroTol, zeroTol);
    model->mMinD = minD;
    // Kept in step with mMinD, since distances are compared as squares; setting one without the
    // other would make the tests disagree.
    model->mMinDSqr = minD * minD;
    model->mZeroTol = zeroTol;
    double ratio = 100.0;
    if (const char* env = std::getenv("RelaxTolRatio")) {
        double v = 0.0;
        // Text that is no number, zero and negative values leave the default ratio in force.
        if (std::sscanf(env, "%lf", &v) == 1 && v > 0.0) {
            TavDebug(L"SdrIM", 2, L"      RelaxTolRatio env changes RTR from %le to %le\n", ratio, v);
            ratio = v;
        }
    }
    SetStitchTolerances(minD * ratio, zeroTol * ratio, model);
    return true;
}

bool SdrModelMaker::SetModelExtents(double xmin, double ymin, double zmin, double xmax, double ymax, double zmax,
                                    SdrModel* model)
{
    model = ModelOr(model);
    if (!model)
        return false;
    // Written as a negated comparison so that a NaN tolerance is refused as well. The point tree
    // below is built with this tolerance, so it cannot be made before one is set.
    if (!(model->GetMinD() > 0.0)) {
        TavDebug(L"SdrIM", 2, L"GMM::RB eps < 0? box not set\n");
        ReportError("Attempt to set the model extents before specifying the tolerance failed", 1, model);
        return false;
    }
    return model->GetMesh()->ReplacePointTree(xmin, ymin, zmin, xmax, ymax, zmax, model->GetMinD());
}

// Returns a model vertex for a position: an existing one within the tolerance, or else a newly
// issued one with a link. The flag useStitchTol widens the search from MinD to the stitch
// distance, and exact skips both the clamping to the box and the search. Null means that there is
// no model or that the mesh refused the point.
SdrVertex* SdrModelMaker::GetGlobalVertex(double x, double y, double z, SdrModel* model, bool useStitchTol,
                                          bool exact)
{
    const pool::BulkStream modelMesh(kModelMeshStream);
    model = ModelOr(model);
    if (!model)
        return nullptr;
    SdrMesh* mesh = model->GetMesh();
    // A model without tolerances falls back to the library's MinD, and a missing stitch distance
    // falls back to the value chosen here.
    const double mindSqr = model->GetMinD() > 0.0 ? model->GetMinDSqr() : bsm::MinDSqr;
    const double stitchSqr = model->GetStitchMinD() > 0.0 ? model->GetStitchMinDSqr() : mindSqr;
    if (!exact) {
        ClampToModelBox(model, x, y, z);
        if (SdrVertex* near = model->FindGlobalVertexAt(x, y, z)) {
            const double d2 = near->SqrDistanceToXYZ(x, y, z);
            // With MinD 1e-6 and stitch distance 1e-4, a vertex 5e-5 away has d2 = 2.5e-9. That is
            // below the stitch limit of 1e-8 but not below 1e-12, so it is returned only with
            // useStitchTol.
            const double limit = useStitchTol ? stitchSqr : mindSqr;
            if (d2 < limit) {
                if (d2 > mindSqr) {
                    TavDebug(L"SdrIM", 1, L"  Snap To Stitch Tol. dsqr= %le; dsqr/mindsqr= %le\n", d2, d2 / stitchSqr);
                    TavDebug(L"SdrIM", 1, L"    Original: setcurpos [%.12le , %.12le, %.12le]\n", x, y, z);
                    TavDebug(L"SdrIM", 1, L"    Snap to : setcurpos [%.12le , %.12le, %.12le]\n", near->x(), near->y(),
                             near->z());
                }
                return near;
            }
        }
    }
    auto* v = SdrAsVertex(mesh->IssuePoint(x, y, z, true, false));
    if (!v) {
        // A refused point ends this request, not the process: the caller sees null.
        TavDebug(L"SdrIM", 1, L"Error in issuing Sdr vert [%.12le %.12le %.12le]\n", x, y, z);
        if (SdrVertex* near = model->FindGlobalVertexAt(x, y, z))
            TavDebug(L"SdrIM", 1, L"  Nearest= %d [%.12le %.12le %.12le]\n", near->id, near->x(), near->y(), near->z());
        else
            TavDebug(L"SdrIM", 1, L"  Nearest point is null!\n");
        ReportError("A model vertex could not be issued", 1, model);
        return nullptr;
    }
    // The mesh may answer with a point other than the one asked for. A distance beyond the stitch
    // tolerance is logged, and the vertex is used all the same.
    const double got = v->SqrDistanceToXYZ(x, y, z);
    if (got > stitchSqr) {
        TavDebug(L"SdrIM", 2, L"    Issued pt Far from asked for loc. dsqr= %le, ratio= %lew\n", got, got / stitchSqr);
        TavDebug(L"SdrIM", 2, L"    Asked for [%.12le %.12le %.12le]\n", x, y, z);
        TavDebug(L"SdrIM", 2, L"    GotA      [%.12le %.12le %.12le]\n", v->x(), v->y(), v->z());
    }
    // An existing point handed back keeps its link and the body vertices on it.
    if (!v->mLink) {
        // The target is the model vertex itself. Body vertices are added to the link later, by the
        // issue hook or by GetBodyVertex.
        auto* link = new SdrLink<SdrVertex>(v);
        model->RegisterLink(link);
        v->mLink = link;
        TakeEntityIdAsPointId(v);
    }
    return v;
}

// Returns a vertex of the body's mesh that is linked to a model vertex at the position. It finds
// or makes the model vertex g first, sorts out the case that the body already has a vertex on g,
// and only then issues a new body vertex. Null means a missing body or model, or a point that
// could not be issued.
SdrVertex* SdrModelMaker::GetBodyVertex(double x, double y, double z, SdrBody* body, bool reuseNearby)
{
    if (!body)
        return nullptr;
    SdrModel* model = body->GetModel();
    if (!model)
        return nullptr;
    ClampToModelBox(model, x, y, z);
    const double mindSqr = model->GetMinD() > 0.0 ? model->GetMinDSqr() : bsm::MinDSqr;
    const double stitchSqr = model->GetStitchMinD() > 0.0 ? model->GetStitchMinDSqr() : mindSqr;
    SdrMesh* mesh = body->GetMesh();
    // With reuseNearby, a body vertex within the stitch distance is the answer, and the model mesh
    // is not looked at.
    if (reuseNearby)
        if (auto* near = SdrAsVertex(mesh->FindPointAt(x, y, z)))
            if (near->SqrDistanceToXYZ(x, y, z) < stitchSqr)
                return near;
    // Taking a model vertex within the stitch distance is what joins the vertices of neighbouring
    // bodies: both end up on the link of the same g.
    SdrVertex* g = model->FindGlobalVertexAt(x, y, z);
    if (!g || g->SqrDistanceToXYZ(x, y, z) > stitchSqr)
        g = GetGlobalVertex(x, y, z, model, true, false);
    if (!g)
        return nullptr;
    // The body already has a vertex b on g. Within MinD of the position b is the answer; otherwise
    // b and the new vertex should not share g, so the model vertex is asked for again at the tight
    // tolerance. With MinD 1e-6, g and b at x = 0 and the position at x = 5e-5, g lies outside
    // that tolerance and a vertex of its own is requested.
    if (SdrVertex* b = GetBodyVertexOnBody(g, body)) {
        if (b->SqrDistanceToXYZ(x, y, z) < mindSqr)
            return b;
        SdrVertex* g2 = GetGlobalVertex(x, y, z, model, false, false);
        if (!g2)
            return nullptr;
        // Here g itself lies at the position and it is b that is off. So b moves to a model vertex
        // at its own coordinates, which leaves g to the new vertex.
        if (g2 == g) {
            SdrVertex* own = GetGlobalVertex(b->x(), b->y(), b->z(), model, false, false);
            if (own && own != g) {
                // When b was g's last body vertex, the relink removes g with
                // it: look the global vertex at the position up again.
                RelinkBodyVertex(b, own, body);
                g = GetGlobalVertex(x, y, z, model, false, false);
                if (!g)
                    return nullptr;
            }
        } else {
            g = g2;
        }
    }
    // Even without reuseNearby, a body vertex within MinD of g that is already linked to g is used
    // again, so no second one is issued on top of it.
    if (auto* near = SdrAsVertex(mesh->FindPointAt(x, y, z)))
        if (near->SqrDistanceTo(*g) < mindSqr && near->mLink && near->mLink->mTarget == g)
            return near;
    SdrStitcherState& state = SdrStitcher();
    // IssuePoint runs OnBodyVertexIssued, which is given the vertex alone; this field tells it
    // which model vertex to link to. It must be cleared right after the call, before the null
    // test, or the next body vertex issued would be tied to g as well.
    state.pendingGlobalVertex = g;
    auto* v = SdrAsVertex(mesh->IssuePoint(x, y, z, true, false));
    state.pendingGlobalVertex = nullptr;
    if (!v)
        return nullptr;
    if (!v->GetOwner())
        v->SetOwner(body);
    // Reached without a link when the hook did not set one, for example because the vertex had no
    // owner body yet. The link is then made here in the same way.
    if (!v->mLink) {
        TakeEntityIdAsPointId(v);
        g->mLink->Add(v);
        v->mLink = g->mLink;
    }
    return v;
}

// The triangle is issued in the body's mesh, which is passed to IssueGlobalTriangle, and is then
// made the body's own. Without a body the result is null.
SdrTriangle* SdrModelMaker::IssueBodyTriangle(SdrVertex* p, SdrVertex* q, SdrVertex* r, SdrFacet* facet, SdrBody* body,
                                              const CPos3D* midpoints)
{
    return body ? sdrmaker::OwnBodyTriangle(IssueGlobalTriangle(p, q, r, facet, body->GetMesh(), midpoints), body)
                : nullptr;
}

namespace {

// The model triangle's link (made when it has none), the body triangle on it,
// and the curved marks of its vertices on a facet of a curved face.
SdrTriangle* LinkModelTriangle(SdrTriangle* t, SdrFacet* facet, SdrModel* model, SdrTriangle* bodyTriangle)
{
    if (!t) {
        TavDebug(L"SdrIM", 2, L"    Error in issuing model triangle\n");
        return nullptr;
    }
    if (!t->mLink) {
        auto* link = new SdrLink<SdrTriangle>(t);
        model->RegisterLink(link);
        t->mLink = link;
    }
    // Both directions are set, the list on the link and the pointer in the body triangle;
    // OnBodyTriangleUnissued undoes both.
    if (bodyTriangle) {
        t->mLink->Add(bodyTriangle);
        bodyTriangle->mLink = t->mLink;
    }
    if (facet && facet->mMaxDeviation > 0.0)
        for (int i = 0; i < 3; ++i)
            t->GetVertex(i)->mCurved = true;
    return t;
}

} // namespace

// Looks for a triangle on the three vertices before issuing one. Coincident triangles of several
// bodies therefore share one model triangle, whose link collects the body triangles.
SdrTriangle* SdrModelMaker::IssueGlobalTriangleWithLink(SdrVertex* v0, SdrVertex* v1, SdrVertex* v2, SdrFacet* facet,
                                                        SdrModel* model, SdrTriangle* bodyTriangle)
{
    const pool::BulkStream modelMesh(kModelMeshStream);
    model = ModelOr(model);
    if (!model)
        return nullptr;
    SdrMesh* mesh = model->GetMesh();
    SdrTriangle* t = mesh->FindSdrTriangle(v0, v1, v2);
    if (!t) {
        bsm_triangle* issued = mesh->IssueTriangle(v0, v1, v2, facet);
        t = issued ? SdrAsTriangle(issued) : nullptr;
    }
    return LinkModelTriangle(t, facet, model, bodyTriangle);
}

// Skips the search of IssueGlobalTriangleWithLink, so the caller must know that the model has no
// triangle on these vertices yet. The triangle starts without a facet, and for that reason no
// vertex is marked as curved here.
SdrTriangle* SdrModelMaker::IssueNewGlobalTriangle(SdrVertex* v0, SdrVertex* v1, SdrVertex* v2, SdrModel* model,
                                                   SdrTriangle* bodyTriangle, bsm_lineseg* const* sides)
{
    const pool::BulkStream modelMesh(kModelMeshStream);
    model = ModelOr(model);
    if (!model)
        return nullptr;
    bsm_triangle* issued = model->GetMesh()->IssueNewTriangle(v0, v1, v2, nullptr, sides);
    return LinkModelTriangle(issued ? SdrAsTriangle(issued) : nullptr, nullptr, model, bodyTriangle);
}

namespace {

// A model edge's link, made for it and registered with the model (inside a
// stream of the model mesh: the link lies beside it).
void LinkGlobalEdge(SdrEdge* e, SdrModel* model)
{
    auto* link = new SdrLink<SdrEdge>(e);
    model->RegisterLink(link);
    e->mLink = link;
}

} // namespace

// Returns the model edge between two vertices with its link, issuing it if there is none. An edge
// that is present without a link gets one.
SdrEdge* SdrModelMaker::IssueGlobalEdge(SdrVertex* p, SdrVertex* q, SdrModel* model)
{
    model = ModelOr(model);
    SdrEdge* e = model && p && q && p != q ? model->GetMesh()->FindEdge(p, q) : nullptr;
    // Null or equal vertices and a missing model also arrive here with e null;
    // IssueAbsentGlobalEdge tests for them again and returns null.
    if (!e)
        return IssueAbsentGlobalEdge(p, q, model);
    if (!e->mLink) {
        const pool::BulkStream modelMesh(kModelMeshStream);
        LinkGlobalEdge(e, model);
    }
    return e;
}

// For callers that know no edge joins p and q yet: the edge is issued without a search.
SdrEdge* SdrModelMaker::IssueAbsentGlobalEdge(SdrVertex* p, SdrVertex* q, SdrModel* model)
{
    const pool::BulkStream modelMesh(kModelMeshStream);
    model = ModelOr(model);
    if (!model || !p || !q || p == q)
        return nullptr;
    bsm_lineseg* s = model->GetMesh()->IssueNewLineSeg(p, q);
    SdrEdge* e = s ? SdrAsEdge(s) : nullptr;
    if (e && !e->mLink)
        LinkGlobalEdge(e, model);
    return e;
}

// Removes a triangle from the model mesh together with its link. If the mesh refuses, the link
// stays as it was.
bool SdrModelMaker::UnIssueGlobalTriangle(SdrTriangle* t, SdrModel* model)
{
    model = ModelOr(model);
    if (!model || !t)
        return false;
    if (t->GetOwner())
        TavDebug(L"SdrIM", 2, L"        What? body tri being unissued as model tri?\n");
    // Fetched beforehand, since t may no longer exist once the mesh has unissued it.
    SdrLink<SdrTriangle>* link = t->mLink;
    if (!model->GetMesh()->UnissueElement(t)) {
        TavDebug(L"SdrIM", 2, L"        Error in unissue?\n");
        return false;
    }
    if (link)
        DropLink(link, model);
    return true;
}

// Accepts a model edge or a body edge. A model edge goes with its coedges, its triangles and its
// link. A body edge loses its coedges and leaves its link, and the model edge follows when it was
// the last one there.
bool SdrModelMaker::UnIssueGlobalEdge(SdrEdge* e, SdrModel* model)
{
    model = ModelOr(model);
    if (!model || !e)
        return false;
    // The mesh unissues a segment with its last triangle: hold it until done.
    bsm::refptr<bsm_lineseg> hold(e);
    SdrLink<SdrEdge>* link = e->mLink;
    // The target of a link is the model edge, so an edge on a link with another target belongs to
    // a body. An edge without a link is treated as a model edge.
    const bool bodyEdge = link && link->mTarget != e;
    if (bodyEdge) {
        TavDebug(L"SdrIM", 2, L"  This is body edge. Remove from elink\n");
        link->Remove(e);
        e->mLink = nullptr;
    }
    while (SdrCoedge* c = e->FirstCoedge()) {
        TavDebug(L"SdrIM", 2, L"  Unissue coe %d of ed %d\n", c->GetId(), e->GetId());
        // Taken off the edge and off its loop before the delete, so neither keeps a pointer to the
        // freed coedge.
        e->RemoveCoedge(c);
        if (c->mLoop)
            c->mLoop->mCoedges.Remove(c);
        delete c;
    }
    // Counted before the removals, as the count limits the loop and later tells whether the edge
    // had triangles at all. FirstTriangle is asked anew each round because the list shrinks: with
    // two triangles, the second round takes the last one and the edge goes with it.
    const int triangles = e->NumTriangles();
    if (!bodyEdge) {
        for (int i = 0; i < triangles; ++i) {
            SdrTriangle* t = e->FirstTriangle();
            if (!t)
                break;
            if (!UnIssueGlobalTriangle(t, model)) {
                TavDebug(L"SdrIM", 2, L"  Error unissuing triangle \n");
                return false;
            }
        }
        // An edge that had triangles went with its last triangle; one without
        // is unissued here. Either way no body edge may keep its link.
        if (!e->has_list_pos) {
            DropLink(link, model);
        } else if (triangles == 0) {
            DropLink(link, model);
            if (!model->GetMesh()->UnissueLineSeg(e)) {
                TavDebug(L"SdrIM", 2, L"    Error in unissuing global edge??\n");
                return false;
            }
        }
        return true;
    }
    // The call goes one level deep at most: the target's own link points back to the target, so it
    // is handled as a model edge.
    if (link && link->GetCount() == 0 && link->mTarget && !UnIssueGlobalEdge(link->mTarget, model))
        TavDebug(L"SdrIM", 2, L"    Error in unissuing body edge??\n");
    return true;
}

// Removes the vertex only when no body vertex is on its link and no edge ends at it. False can
// thus mean that the vertex is still in use, not only that something failed.
bool SdrModelMaker::UnIssueIsolatedGlobalVertex(SdrVertex* v, SdrModel* model)
{
    model = ModelOr(model);
    if (!model || !v)
        return false;
    if (v->mLink && v->mLink->GetCount() > 0)
        return false;
    // A vertex that model edges still end at stays: removing it would leave them dangling.
    if (v->GetEdgeCount() > 0)
        return false;
    DropLink(v->mLink, model);
    return model->GetMesh()->UnissuePoint(v);
}

bool SdrModelMaker::MoveTriangleToFacet(SdrTriangle* t, SdrFacet* facet)
{
    if (!t || !facet)
        return false;
    // The old facet is known only through t->facet, so the triangle has to leave it before the
    // pointer is overwritten. List and pointer must agree, as UnIssueFacet finds its triangles
    // through the list.
    if (t->facet)
        t->facet->RemoveElement(t);
    t->facet = facet;
    facet->AddElement(t);
    return true;
}

// Removes a model facet with everything that hangs on it: map entry, group membership, cofacets,
// loops and triangles, and the facet itself last. A failure on the way returns false and leaves
// the facet partly taken apart.
bool SdrModelMaker::UnIssueFacet(SdrFacet* facet, SdrModel* model)
{
    model = ModelOr(model);
    if (!model || !facet)
        return false;
    // Keeps the facet alive to the end of the method, since the calls below go on reading its
    // lists and its id.
    bsm::refptr<bsm_facet> hold(facet);
    // The key is the sum over the cofacets, so it must be worked out before they are deleted;
    // afterwards the sum would be 0 and the entry would not be found.
    int32_t key = FaceIdSum(facet);
    for (auto it = model->mFacetMap.lower_bound(key); it != model->mFacetMap.end() && it->first == key; ++it)
        if (it->second == facet) {
            model->mFacetMap.erase(it);
            break;
        }
    // A removed facet leaves its facet group.
    if (auto g = model->mFacetGroupOf.find(facet); g != model->mFacetGroupOf.end()) {
        // The member list is reached through g, so the facet is taken out of it before the entry g
        // is erased. The other members keep their order.
        std::vector<SdrFacet*>& members = *g->second;
        members.erase(std::remove(members.begin(), members.end(), facet), members.end());
        model->mFacetGroupOf.erase(g);
    }
    // In this loop and the two after it each deletion shortens the list. A failure has to return,
    // since the same first item would otherwise come up again without end.
    while (SdrCofacet* c = facet->FirstCofacet())
        if (!DeleteCofacet(c)) {
            TavDebug(L"SdrIM", 2, L"  Error in unissuing sdr co facet\n");
            return false;
        }
    while (SdrLoop* loop = facet->FirstLoop())
        if (!DeleteLoop(loop)) {
            TavDebug(L"SdrIM", 2, L"  Error in deleting a loop of the facet\n");
            return false;
        }
    while (SdrTriangle* t = facet->FirstTriangle())
        if (!UnIssueGlobalTriangle(t, model)) {
            TavDebug(L"SdrIM", 2, L"  Error in unissuing sdr triangle\n");
            return false;
        }
    if (!model->GetMesh()->UnissueFacet(facet->bsm_facet::id)) {
        TavDebug(L"SdrIM", 2, L"  Error in unissuing bsm facet id= %d\n", facet->bsm_facet::id);
        return false;
    }
    return true;
}

// Deletes the cofacets and then the facet in the body's mesh. It does not look at triangles;
// UnIssueEmptyFacets calls it only for facets without elements.
bool SdrModelMaker::UnIssueBodyFacet(SdrFacet* facet, SdrBody* body)
{
    if (!facet || !body)
        return false;
    while (SdrCofacet* c = facet->FirstCofacet())
        DeleteCofacet(c);
    if (!body->GetMesh()->UnissueFacet(facet->bsm_facet::id)) {
        TavDebug(L"SdrIM", 2, L"  Error in unissuing bsm facet id= %d sdrid= %d body %d\n", facet->bsm_facet::id,
                 facet->GetId(), body->GetId());
        return false;
    }
    return true;
}

// Deletes the face together with its cofacets, so the facets it lay on no longer list it. The
// pointer is dead after a true result.
bool SdrModelMaker::UnIssueFace(SdrFace* face)
{
    if (!face)
        return false;
    SdrBody* body = face->GetBody();
    if (face->CofacetCount() > 0)
        TavDebug(L"SdrIM", 2, L"Face %d has %d cofacets. Will be staranded?\n", face->GetId(), face->CofacetCount());
    while (SdrCofacet* c = face->FirstCofacet())
        DeleteCofacet(c);
    if (body) {
        if (SdrModel* model = body->GetModel())
            model->mFaceHash.RemoveFirstIf(face, [face](const SdrFace* x) { return x == face; });
        body->mFaceTable.RemoveFirstIf(face, [face](const SdrFace* x) { return x == face; });
        body->mFaces.Remove(face);
    }
    delete face;
    return true;
}

// Removes the faces and then the body itself, so on true the caller's pointer is dead. A face that
// cannot be removed ends the method with false, and the body stays.
bool SdrModelMaker::UnIssueFacesOfBody(SdrBody* body)
{
    if (!body)
        return false;
    // A guard against a list that does not shrink: with 3 faces the bound starts at 4, three
    // rounds empty the list, and a fifth would throw.
    int bound = body->NumFaces() + 1;
    while (SdrFace* f = body->FirstFace()) {
        if (--bound < 0)
            ThrowMeshTextAt("Endless loop in unissuing faces of body", __LINE__, ".\\SdrModelMaker");
        if (!UnIssueFace(f))
            return false;
    }
    // The model lets go of the body in its table, its list and the exempt body pointer before the
    // delete, so none of them is left pointing at freed memory.
    if (SdrModel* model = body->GetModel()) {
        model->mBodyTable.erase(body->GetId());
        model->mBodies.Remove(body);
        if (model->GetExemptBody() == body)
            model->SetExemptBody(nullptr);
    }
    delete body;
    return true;
}

// Cuts the links of all vertices, edges and triangles of a mesh. With deleteLinks, a link is also
// dropped when the entity is its target, which suits the model mesh; for a body mesh the flag
// stays false, since the links belong to the model entities.
void SdrModelMaker::ClearLinks(SdrMesh* mesh, bool deleteLinks)
{
    if (!mesh)
        return;
    SdrModel* model = SdrCurrentModel();
    auto clear = [&](auto* entity) {
        auto* link = entity->mLink;
        if (!link)
            return;
        entity->mLink = nullptr;
        // Goes up for edges and triangles too, not for vertices alone.
        ++SdrStitcher().vertexLinksCut;
        if (deleteLinks && link->mTarget == entity)
            DropLink(link, model);
    };
    // Right after the stitch let go of the links of the model mesh's
    // vertices and edges (nothing issued or reordered since), only its
    // triangles may have one.
    SdrStitcherState& state = SdrStitcher();
    // A note left in the stitcher state lets the walk over vertices and edges be skipped. It holds
    // only if the mesh, its change and order counters and both list sizes still match; any
    // difference brings back the full walk.
    const bool linksGone = state.modelLinksGoneIn == mesh && state.modelLinksGoneAtChange == mesh->change_count &&
                           state.modelLinksGoneAtOrder == mesh->list_order_count &&
                           state.modelLinksGoneAtPoints == mesh->point_list.size() &&
                           state.modelLinksGoneAtEdges == mesh->lineseg_list.size();
    // The note serves one call only, so a later call on the same mesh walks all three lists.
    if (state.modelLinksGoneIn == mesh)
        state.modelLinksGoneIn = nullptr;
    if (!linksGone) {
        for (SdrVertex* v = mesh->FirstVertex(); v; v = mesh->NextVertex(v))
            clear(v);
        for (SdrEdge* e = mesh->FirstEdge(); e; e = mesh->NextEdge(e))
            clear(e);
    }
    for (SdrTriangle* t = mesh->FirstTriangle(); t; t = mesh->NextTriangle(t))
        clear(t);
}

// ---- Body-mesh hooks ----

bool SdrModelMaker::OnBodyVertexIssued(SdrVertex* v)
{
    SdrBody* body = SdrGetOwnerBody(v);
    // A vertex without an owner body is passed over without an error. GetBodyVertex sets owner and
    // link itself once the point has been issued.
    if (!body)
        return true;
    TakeEntityIdAsPointId(v);
    // Set while GetBodyVertex is issuing. For a point that comes into being in another way it is
    // null, and the model vertex is then found or made at the tight tolerance.
    SdrVertex* g = SdrStitcher().pendingGlobalVertex;
    if (!g)
        g = GetGlobalVertex(v->x(), v->y(), v->z(), body->GetModel(), false, false);
    if (!g || !g->mLink)
        return false;
    g->mLink->Add(v);
    v->mLink = g->mLink;
    return true;
}

bool SdrModelMaker::OnBodyVertexUnissued(SdrVertex* v)
{
    SdrLink<SdrVertex>* link = v->mLink;
    // Nothing to undo for a vertex without owner body or link, or for one that is the target of
    // its link.
    if (!SdrGetOwnerBody(v) || !link || link->mTarget == v)
        return true;
    if (!link->Remove(v))
        TavDebug(L"SdrIM", 2, L"      BVHBUI not disconnected from vlink\n");
    v->mLink = nullptr;
    ++SdrStitcher().vertexLinksCut;
    // The model vertex goes with its last body vertex unless model edges still end at it. This is
    // why GetBodyVertex looks g up again after a relink.
    if (link->GetCount() == 0 && link->mTarget)
        UnIssueIsolatedGlobalVertex(link->mTarget, ModelOf(v));
    return true;
}

bool SdrModelMaker::OnBodyEdgeIssued(SdrEdge* e) { return LinkBodyEdgeToGlobalEdge(e); }

// Takes a body edge off its link. When it was the last one there, the model edge is removed too,
// along with any model triangles still on it.
bool SdrModelMaker::OnBodyEdgeUnissued(SdrEdge* e)
{
    SdrLink<SdrEdge>* link = e->mLink;
    if (!link || link->mTarget == e)
        return true;
    link->Remove(e);
    // Cleared before the model edge is removed, so e no longer refers to a link that may be
    // dropped with it.
    e->mLink = nullptr;
    if (link->GetCount() == 0 && link->mTarget)
        UnIssueGlobalEdge(link->mTarget, ModelOf(e));
    return true;
}

bool SdrModelMaker::OnBodyTriangleIssued(SdrTriangle* t)
{
    SdrBody* body = SdrGetOwnerBody(t);
    if (SdrTriangleListener listener = SdrStitcher().triangleListener) {
        // The listener is told the body of the first face on the triangle's facet. The owner body
        // stands in when there is no facet, cofacet or face to ask.
        SdrBody* faceBody = nullptr;
        if (SdrFacet* f = t->GetFacet())
            if (SdrCofacet* c = f->FirstCofacet())
                faceBody = c->mFace ? c->mFace->GetBody() : nullptr;
        listener(t, faceBody ? faceBody : body);
    }
    if (SdrModel* model = body ? body->GetModel() : SdrCurrentModel())
        ++model->GetMesh()->change_count;
    return true;
}

// Only the link is undone. Unlike a vertex or an edge, the model triangle stays even when its last
// body triangle goes.
bool SdrModelMaker::OnBodyTriangleUnissued(SdrTriangle* t)
{
    if (SdrLink<SdrTriangle>* link = t->mLink) {
        link->Remove(t);
        t->mLink = nullptr;
    }
    return true;
}

namespace {
// The model-mesh point within the stitch tolerance of a position, or null.
bsm_point* StitchPointAt(SdrModel* model, const bsm_pos& p)
{
    bsm_point* q = model->GetMesh()->FindPointAt(p.x(), p.y(), p.z());
    return q && q->SqrDistanceTo(p) <= model->GetStitchMinDSqr() ? q : nullptr;
}
} // namespace

namespace {
// The stitch distance over MinD: the manufacturing tolerance ratio of imprints.
double ManufTolRatio(const SdrModel* model)
{
    // With a stitch distance of 1e-4 and MinD of 1e-6 the ratio is 100. Without a positive MinD it
    // is 1.0, which also avoids a division by zero.
    return model->GetMinD() > 0 ? model->GetStitchMinD() / model->GetMinD() : 1.0;
}

void LogEndPositions(const bsm_pos& a, const bsm_pos& b)
{
    TavDebug(L"SdrIM", 2, L"      GMM::From setcurpos [%le, %le, %le] # from\n", a.x(), a.y(), a.z());
    TavDebug(L"SdrIM", 2, L"      GMM::To   setcurpos [%le, %le, %le] # to\n", b.x(), b.y(), b.z());
}
} // namespace

// Lists the model mesh points on the line from a to b. Both ends need a model point within the
// stitch distance, and the body serves only to find the model.
bool SdrModelMaker::GetPointsBetweenPoints(SdrBody* body, const bsm_pos& a, const bsm_pos& b,
                                           std::vector<bsm_point*>& points)
{
    points.clear();
    SdrModel* model = body ? body->GetModel() : nullptr;
    if (!model)
        return false;
    const double ratio = ManufTolRatio(model);
    bsm_point* pa = StitchPointAt(model, a);
    bsm_point* pb = StitchPointAt(model, b);
    if (!pa || !pb) {
        TavDebug(L"SdrIM", 2, !pa ? L"      GMM::GPBP Error.    A ManufTolRatio= %le\n"
                                  : L"      GMM::GPBP Error.    B ManufTolRatio= %le\n",
                 ratio);
        LogEndPositions(a, b);
        return false;
    }
    // Both ends fall on one mesh point, so there is no line to walk; the result is false with an
    // empty list and no log entry.
    if (pa == pb)
        return false;
    bsm_initial_mesher walker(model->GetMesh());
    walker.SetManufTolRatio(ratio);
    walker.ApplyManufTolRatio();
    // A result with fewer than two points does not join the ends and counts as a failure, like a
    // walk that fails.
    if (walker.GetPointsOnLine(pa, pb, points) && points.size() >= 2)
        return true;
    TavDebug(L"SdrIM", 2, L"      GMM::GPBP Error.    C ManufTolRatio= %le\n", ratio);
    LogEndPositions(a, b);
    return false;
}

bool SdrModelMaker::ImprintEdgesOfGeometricModel(SdrModel* model, SdrBody* body)
{
    model = ModelOr(model);
    if (!model || !body)
        return false;
    // One polyline through the body's model-edge segments in stored order.
    std::vector<bsm_pos> polyline;
    for (const auto& [edgeId, edge] : body->mModelEdges)
        for (const auto& [s, e] : edge.segments) {
            const bsm_pos a(s.x(), s.y(), s.z()), b(e.x(), e.y(), e.z());
            // Segments shorter than MinD are left out, because both ends would count as one point.
            // Squares are compared, which saves the root.
            if ((b - a).LengthSquared() < model->GetMinDSqr()) {
                TavDebug(L"SdrIM", 2, L"::DEAV    How come zero length edge??\n");
                continue;
            }
            // The first segment gives both its ends and each later one just its end point, so A-B
            // and B-C become A, B, C. This takes each segment to start where the one before it
            // ended.
            if (polyline.empty())
                polyline.push_back(a);
            polyline.push_back(b);
        }
    const int calls = ++SdrStitcher().imprintCalls;
    TavDebug(L"SdrIM", 2, L"::DEAV    Imprinting Body %d\n", body->GetId());
    TavDebug(L"SdrIM", 2, L"      GMM::IEOGM     cc=%d Using Manuf Tol Ratio= %.6le\n", calls, ManufTolRatio(model));
    bool ok = true;
    // Starts at 1 because a segment needs the point before it; fewer than two points mean no work
    // and true. A failed segment makes the result false, but the rest are still imprinted.
    for (size_t i = 1; i < polyline.size(); ++i)
        if (!ImprintSegmentIntoModel(model, polyline[i - 1], polyline[i]))
            ok = false;
    return ok;
}

bool SdrModelMaker::RefineModelMeshForQuality(SdrModel* model, double minAngle)
{
    model = ModelOr(model);
    if (!model)
        return false;
    SdrMesh* mesh = model->GetMesh();
    // Ten times the stitch distance, measured in units of the library's MinD: a stitch distance of
    // 1e-4 and a MinD of 1e-6 give 1000.
    const double limit = bsm::MinD > 0 ? 10.0 * model->GetStitchMinD() / bsm::MinD : 10.0;
    const bool ok = mesh->RefineForQuality(minAngle, limit, -1);
    // A check for the log only; the result stays that of the refinement.
    if (!mesh->CheckEdgeOctree(false))
        TavDebug(L"SdrIM", 2, L"        ONEError GMM::RMMFQ finds oct node errors\n");
    return ok;
}

// Makes the segment appear as edges of the model mesh, trying the smallest change first: an
// existing chain of edges, then edge swaps, then an imprint that adds points. When either end has
// no mesh point within the stitch distance, the first two are skipped, as both need points to
// start from.
bool SdrModelMaker::ImprintSegmentIntoModel(SdrModel* model, const bsm_pos& a, const bsm_pos& b)
{
    model = ModelOr(model);
    if (!model)
        return false;
    SdrMesh* mesh = model->GetMesh();
    bsm_point* pa = StitchPointAt(model, a);
    bsm_point* pb = StitchPointAt(model, b);
    if (pa && pb) {
        // Already present as a chain of mesh edges along the segment?
        bsm_initial_mesher walker(mesh);
        walker.SetManufTolRatio(ManufTolRatio(model));
        walker.ApplyManufTolRatio();
        std::vector<bsm_point*> chain;
        if (walker.GetPointsOnLine(pa, pb, chain) && chain.size() >= 2)
            return true;
        // A flat mesh between mesh points: the edges the segment crosses are
        // swapped, which adds no point.
        if (bsm_edgemeshing::ImprintSegment(mesh, *pa, *pb))
            return true;
    }
    // Else the segment is imprinted as an open polygon of its two ends: the
    // ends become mesh points and the crossed edges are split.
    bsm_polygon polygon, unused;
    polygon.AddPoints({a, b});
    return bsm_util().ImprintPolygon(*mesh, polygon, unused, ManufTolRatio(model), false, false, 0);
}
