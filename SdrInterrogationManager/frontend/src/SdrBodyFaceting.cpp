// Body meshes from the kernel's faceting: model bodies and faces for kernel
// bodies, the collection of kernel triangles into body meshes, wire bodies,
// the check of the body meshes and the face and id listings.
#include <algorithm>
#include <cstdio>

#include "SdrInterrogationManager/SdrInterrogationManager.h"
#include "SdrInterrogationManager/SdrModelMaker.h"
#include "brixel/IBody.h"
#include "halvane/Diagnostics.h"
#include "threadlib/cmu_text_error.h"
#include "threadlib/cmu_timing.h"

namespace {

// Builds the body meshes of the model from the kernel's faceting. SdrIssueFaces must run first,
// since the triangle collection finds its bodies and faces by id and throws on a missing face.
// Each body is then faceted, its triangles go corner by corner into the mesh of the body that owns
// the face, and a solid that comes out inside out is turned. VerifyBodyMeshes empties the meshes
// that fail and queues their kernel bodies in bodiesToFacet. Curvature flags set on the faces at
// the start are compared with those of the facets at each new triangle.
bool IsCurved(const SdrFace* face) { return face && face->mCurvature == 1; }

// Running total for the log, shared by all managers in the process and not reset here.
double g_facetingSeconds = 0.0;

} // namespace

// A body that cannot be created stops the call, while a face that cannot is logged and passed
// over. The bodies must not be null.
bool SdrInterrogationManager::SdrIssueFaces(SdrModel* target, const std::vector<IBody*>& bodies)
{
    for (IBody* body : bodies) {
        SdrBody* modelBody = SdrModelMaker::CreateBody(body->GetID(), body->IsSheet(), target);
        if (!modelBody) {
            TavDebug(L"SdrIM", 2, L"Error in issuing: Body id %d\n", body->GetID());
            return false;
        }
        modelBody->SetName(SdrKernelBodyName(body));
        const int kind = body->GetKind();
        // Wires and all other kinds that are neither solid nor sheet are marked here;
        // VerifyBodyMeshes later accepts such a body without triangles.
        modelBody->SetNoSurface(kind != IBody::kSolid && kind != IBody::kSheet);
        OwnedKernelFaces faces;
        body->GetFaces(faces.faces);
        for (IEditableFace* f : faces.faces) {
            SdrFace* face = SdrModelMaker::CreateFace(f->GetID(), modelBody);
            if (!face) {
                TavDebug(L"SdrIM", 2, L"Error issuing face %d. Error ignored.\n", f->GetID());
                continue;
            }
            // IsCurved reads this flag when the face's first facet is made, so it has to be set
            // before any triangle is collected.
            face->mCurvature = f->IsPlanar() ? 0 : 1;
        }
    }
    return true;
}

// True also covers bodies left alone on purpose: other kinds and ignored wires. False means an
// invalid id, a body not yet in the model, or a wire whose edges failed. The flag mustBeTrue has
// to be true, otherwise a text is thrown.
bool SdrInterrogationManager::CreateTrianglesForBody(IBody* body, bool mustBeTrue, void*)
{
    const int kind = body->GetKind();
    if (kind != IBody::kSolid && kind != IBody::kSheet && kind != IBody::kWire) {
        TavDebug(L"SdrIM", 2, L"SdrI::CTFB  Body %d Name %s is neither solid nor sheet nor wire. Ignore it.\n",
                 body->GetID(), SdrKernelBodyName(body).c_str());
        return true;
    }
    if (kind == IBody::kWire && ignoreWireBodies) {
        TavDebug(L"SdrIM", 2, L"   Wire body %d ignored. \n", body->GetID());
        return true;
    }
    if (body->GetID() == id::invalidID) {
        TavDebug(L"SdrIM", 2, L"  Invalid ids for body. Cant work\n");
        return false;
    }
    if (!mustBeTrue)
        ThrowMeshTextAt("Testing to see if this code block ever gets called", __LINE__, "SdrInterrogationManager");
    SdrBody* modelBody = model->FindBody(body->GetID());
    if (!modelBody) {
        TavDebug(L"SdrIM", 2, L"  Body id %d not previously issued. cant refacet\n", body->GetID());
        return false;
    }
    if (kind == IBody::kWire)
        return CreateEdgesForWireBody(body, modelBody, true, nullptr);
    TriangleList triangles;
    const double start = GetCpuSeconds();
    FaceterSettings settings = GetBodyFacetingSettings(modelBody, fcc);
    // A refusal by the kernel is only logged. The list is then empty and the body stays without
    // new triangles, a state VerifyBodyMeshes looks for.
    if (!FacetKernelBody(body, FacetingMode(), settings, triangles))
        TavDebug(L"SdrIM", 2, L"  The kernel could not facet body %d\n", body->GetID());
    const double took = GetCpuSeconds() - start;
    g_facetingSeconds += took;
    TavDebug(L"SdrIM", 2, L"  Took %lf [TotalSoFar= %lf] CPU sec to facet body %d %s\n", took, g_facetingSeconds,
             body->GetID(), SdrKernelBodyName(body).c_str());
    TavDebug(L"SdrIM", 2, L"Body id %d name %s has %d triangles\n", body->GetID(), SdrKernelBodyName(body).c_str(),
             static_cast<int>(triangles.size()));
    std::fflush(stdout);
    return CollectBodyTriangles(modelBody, body, triangles);
}

bool SdrInterrogationManager::CollectBodyTriangles(SdrBody* modelBody, IBody*, const TriangleList& triangles)
{
    // The result of each triangle is ignored on purpose of the loop's contract: one degenerate or
    // refused triangle does not keep the rest of the body out of the mesh.
    for (const auto& t : triangles)
        CollectTriangle(*t, t->GetFaceId());
    modelBody->mVolume = -1.0;
    const double volume = modelBody->GetVolume();
    // A negative volume means the corner orders face inward, so a solid with volume -2.5 is
    // flipped and one with 2.5 or 0 is left. A sheet encloses nothing, so its sign says nothing
    // about its sides.
    if (!modelBody->IsSheet() && volume < 0.0)
        modelBody->FlipNodeOrder();
    return true;
}

// The face id is passed separately because a triangle of the conforming triangulation carries a
// key in its place. A triangle of the other faceting mode is skipped and still answers true, so
// the mode must not change between faceting and collecting.
bool SdrInterrogationManager::CollectTriangle(const CTriangle& t, int faceId)
{
    const CPos3D corners[3] = {t.GetCorner(0), t.GetCorner(1), t.GetCorner(2)};
    if (FacetingMode() == kSecondOrderFaceting) {
        const auto* so = dynamic_cast<const CSOTriangle*>(&t);
        if (!so)
            return true;
        const CPos3D mids[3] = {so->GetSecondOrderMidPtOfEdge(0), so->GetSecondOrderMidPtOfEdge(1),
                                so->GetSecondOrderMidPtOfEdge(2)};
        return CollectCorners(corners, mids, faceId);
    }
    if (!dynamic_cast<const CFlatTriangle*>(&t))
        return true;
    return CollectCorners(corners, nullptr, faceId);
}

bool SdrInterrogationManager::CollectCorners(const CPos3D (&corners)[3], const CPos3D* midpoints, int faceId)
{
    // The face alone decides the target: its body receives the vertices and the triangle.
    SdrFace* face = model->FindFace(faceId);
    if (!face)
        ThrowMeshTextAt("Faces must be available now.", __LINE__, "SdrInterrogationManager");
    SdrBody* body = face->GetBody();
    if (!body)
        ThrowMeshTextAt("body cant be null here", __LINE__, "SdrInterrogationManager");
    SdrVertex* v[3];
    for (int i = 0; i < 3; ++i) {
        v[i] = SdrModelMaker::GetBodyVertex(corners[i].x(), corners[i].y(), corners[i].z(), body, false);
        if (!v[i])
            return false;
    }
    // Two corners on one vertex leave no area. This has to be caught before the lookup and the
    // issuing below, which expect three different vertices.
    if (v[0] == v[1] || v[1] == v[2] || v[0] == v[2])
        return false;
    if (SdrTriangle* existing = body->FindTriangle(v[0], v[1], v[2])) {
        // Sense 0 means the stored triangle has the same corner order as the new one, 1 the
        // opposite. No second triangle is made; the stored one is attached to this face as well,
        // and the new midpoints are not used.
        const int sense = existing->CompareNodeOrder(v[0], v[1], v[2]) == 0 ? 0 : 1;
        TavDebug(L"SdrIM", 2, L"  What Tri preexists on body?? How can it? on a body level?\n");
        TavDebug(L"SdrIM", 2, L"    tri [%d %d %d] sense= %d\n", v[0]->id, v[1]->id, v[2]->id, sense);
        SdrModelMaker::PrintFacetFaces("      mtri is currently on Faces ", existing->GetFacet());
        if (!SdrModelMaker::AttachTriangleToFaceFacet(existing, face, sense, body)) {
            TavDebug(L"SdrIM", 2, L" error attaching pre existing triangle to face\n");
            return false;
        }
        return true;
    }
    if (!IssueFaceTriangle(v[0], v[1], v[2], face, body, midpoints)) {
        TavDebug(L"SdrIM", 2,
                 midpoints ? L"      Error createing new SO tri [%d %d %d] on body %d\n"
                           : L"      Error createing new FLAT tri [%d %d %d] on body %d\n",
                 v[0]->id, v[1]->id, v[2]->id, body->GetId());
        return false;
    }
    return true;
}

bool SdrInterrogationManager::IssueFaceTriangle(SdrVertex* a, SdrVertex* b, SdrVertex* c, SdrFace* face,
                                                SdrBody* modelBody, const CPos3D* midpoints)
{
    // All new triangles of a face go into the facet of its first cofacet. That facet is made when
    // the first triangle arrives, so a face without triangles gets none here.
    SdrCofacet* first = face->FirstCofacet();
    SdrFacet* facet = first ? first->mFacet : nullptr;
    if (!facet) {
        facet = SdrModelMaker::IssueGlobalFacet(modelBody, id::invalidID);
        if (!facet || !SdrModelMaker::CreateCofacet(face, facet, 0)) {
            TavDebug(L"SdrIM", 2, L"    Error creating triangle\n");
            return false;
        }
        // Taken over from the face once, when the facet is made; the check at the end compares
        // against it.
        facet->mCurvatureKind = IsCurved(face) ? 1 : 0;
    }
    if (!SdrModelMaker::IssueBodyTriangle(a, b, c, facet, modelBody, midpoints)) {
        TavDebug(L"SdrIM", 2, L"    Error creating triangle\n");
        return false;
    }
    // A facet must not mix planar and curved faces; a mismatch throws rather than answering false.
    if ((facet->mCurvatureKind == 1) != IsCurved(face))
        ThrowMeshTextAt("This cant happen", __LINE__, "SdrInterrogationManager");
    return true;
}

// Turns each kernel edge into a chain of mesh edges. A body without edges, an edge the kernel
// cannot facet or a refused vertex or mesh edge ends the call with false, and what was issued
// before stays.
bool SdrInterrogationManager::CreateEdgesForWireBody(IBody* body, SdrBody* modelBody, bool, void*)
{
    TavDebug(L"SdrIM", 2, L"SdrIM::CEFWB  Working on body %d %s\n", body->GetID(), SdrKernelBodyName(body).c_str());
    std::vector<EdgeHandle> edges;
    std::vector<VertexHandle> vertices;
    if (body->GetEdgeHandles(edges) == 0) {
        TavDebug(L"SdrIM", 2, L"Error! no edges on this body? How Come?\n");
        return false;
    }
    body->GetVertexHandles(vertices);
    TavDebug(L"SdrIM", 2, L"Found %d edges and %d vertices\n", static_cast<int>(edges.size()),
             static_cast<int>(vertices.size()));
    const FaceterSettings settings = GetBodyFacetingSettings(modelBody, fcc);
    for (size_t i = 0; i < edges.size(); ++i) {
        const IEdge* edge = edges[i].get();
        TavDebug(L"SdrIM", 2, L"  FMEC  body %d, ie= %d, ied= %d\n", body->GetID(), static_cast<int>(i), edge->GetID());
        TavDebug(L"SdrIM", 2, L"    For Edge %d Using Ref [%lf %lf %lf]\n", edge->GetID(), settings.AR, settings.ND,
                 settings.SD);
        std::vector<CPos3D> points;
        if (!edge->Facet(points, settings.SD > 0 ? settings.SD : 0.0, settings.ND > 0 ? settings.ND : 0.0)) {
            TavDebug(L"SdrIM", 2, L"Error faceting edge\n");
            return false;
        }
        // Each point is joined to the one before it: 4 points give k = 1, 2, 3 and so three mesh
        // edges, while an edge with fewer than two points gives none.
        for (size_t k = 1; k < points.size(); ++k) {
            SdrVertex* a = SdrModelMaker::GetBodyVertex(points[k - 1].x(), points[k - 1].y(), points[k - 1].z(),
                                                        modelBody, false);
            SdrVertex* b = SdrModelMaker::GetBodyVertex(points[k].x(), points[k].y(), points[k].z(), modelBody, false);
            if (!a || !b)
                return false;
            // Two points that land on one vertex would make an edge of no length; the chain simply
            // goes on from that vertex.
            if (a == b)
                continue;
            if (!SdrModelMaker::GetOrIssueBodyEdge(a, b, modelBody))
                return false;
            // Both ends are marked through their links as belonging to a wire; a vertex without a
            // link or target is passed over.
            for (SdrVertex* v : {a, b})
                if (v->mLink && v->mLink->mTarget)
                    v->mLink->mTarget->mWireMark = 1;
        }
    }
    return true;
}

// The answer is true whatever was found; the outcome is in bodiesToFacet.
bool SdrInterrogationManager::VerifyBodyMeshes(const std::vector<IBody*>& bodies)
{
    // Bodies are gathered first and their meshes removed afterwards, so the walk over the model's
    // bodies is finished before anything changes.
    std::vector<SdrBody*> marked;
    for (SdrBody* b = model->FirstBody(); b; b = model->NextBody(b)) {
        const bool wire = b->HasNoSurface();
        if (b->NumTriangles() == 0) {
            if (wire) {
                TavDebug(L"SdrIM", 2, L"Body %d %s is a wire body. Has no triangles\n", b->GetId(), b->GetCName());
            } else {
                TavDebug(L"SdrIM", 2, L"Body %d %s has no triangles\n", b->GetId(), b->GetCName());
                // An empty mesh is normal for a wire, but a solid or sheet without triangles must
                // be faceted again. The mesh check below is not run for wires either.
                marked.push_back(b);
            }
        } else if (!wire && !b->BodyMeshIsOK(false, true, 0, false)) {
            TavDebug(L"SdrIM", 2, L"Body %d %s fails verification. Will be refaceted\n", b->GetId(), b->GetCName());
            marked.push_back(b);
        }
    }
    for (SdrBody* b : marked) {
        // The mesh is removed even when no kernel body with that id is in the list; such a body is
        // then not queued.
        SdrModelMaker::UnIssueBodyMesh(b);
        auto it = std::find_if(bodies.begin(), bodies.end(), [b](IBody* k) { return k && k->GetID() == b->GetId(); });
        // A body already waiting to be faceted is not listed twice (it would be faceted twice).
        if (it != bodies.end() && std::find(bodiesToFacet.begin(), bodiesToFacet.end(), *it) == bodiesToFacet.end())
            bodiesToFacet.push_back(*it);
    }
    // Removing body meshes can leave model vertices that nothing uses, so one sweep follows after
    // the last body.
    if (!marked.empty())
        SdrModelMaker::UnIssueIsolatedGlobalVertices(model, false);
    return true;
}

// The handles pass to the caller's list, which releases them. Missing ids are written into the
// kernel bodies and faces themselves, so they remain after the call.
bool SdrInterrogationManager::BuildFaceList(const std::vector<IBody*>& bodies, OwnedKernelFaces& faces)
{
    TavDebug(L"SdrIM", 2, L"  BFL. %d bodies\n", static_cast<int>(bodies.size()));
    // The counter lives in the shared stitcher state, so numbering continues from call to call and
    // bodies and faces draw from the same sequence. The message appears only once.
    SdrStitcherState& state = SdrStitcher();
    auto pseudo = [&state]() {
        if (!state.pseudoIdMessageShown) {
            TavDebug(L"SdrIM", 2, L"  Invalid id found. assigning pseudo ids\n");
            state.pseudoIdMessageShown = true;
        }
        return state.nextPseudoId++;
    };
    for (IBody* body : bodies) {
        if (body->GetID() == id::invalidID)
            body->SetID(pseudo());
        std::vector<IEditableFace*> list;
        body->GetFaces(list);
        // Faces are listed backwards within each body while the bodies keep their order: faces 1,
        // 2, 3 then 4, 5 come out as 3, 2, 1, 5, 4. Pseudo ids are given out in that order too.
        for (auto it = list.rbegin(); it != list.rend(); ++it) {
            if ((*it)->GetID() == id::invalidID)
                (*it)->SetID(pseudo());
            faces.faces.push_back(*it);
        }
    }
    TavDebug(L"SdrIM", 2, L"      returning  %d faces\n", static_cast<int>(faces.faces.size()));
    return true;
}

// Both results start at 0 and stay there for an empty list. The call also records the body of each
// face in faceBodyIds.
bool SdrInterrogationManager::LogHighIds(const std::vector<IBody*>& bodies, int& highBodyId, int& highFaceId)
{
    highBodyId = 0;
    highFaceId = 0;
    for (IBody* body : bodies) {
        highBodyId = std::max(highBodyId, static_cast<int>(body->GetID()));
        OwnedKernelFaces faces;
        body->GetFaces(faces.faces);
        for (IEditableFace* f : faces.faces) {
            const int faceId = f->GetID();
            // Recorded for every face, including those above the bound below; if two bodies hold
            // the same face id, the later body wins.
            faceBodyIds[faceId] = body->GetID();
            // Ids from this bound up do not count: 5, 9 and 2146483647 give a high id of 9. The
            // result therefore stays below the largest int, and highFaceId + 1, where the
            // conforming keys begin, cannot overflow.
            if (faceId < 2146483647)
                highFaceId = std::max(highFaceId, faceId);
        }
    }
    TavDebug(L"SdrIM", 1, L"High Body Id %d; High Face Id %d\n", highBodyId, highFaceId);
    return true;
}

// Works directly on the model mesh, with one new facet for each description. A failure ends the
// call with false and leaves the facets and triangles made so far in place.
bool SdrInterrogationManager::SdrIssueFace(SdrModel* target, const std::vector<SdrFacetDescription>& descriptions)
{
    for (const SdrFacetDescription& d : descriptions) {
        SdrFacet* facet = SdrModelMaker::CreateFacet(target, nullptr, id::invalidID);
        if (!facet) {
            TavDebug(L"SdrIM", 2, L"  Error issuing face \n");
            return false;
        }
        for (const auto& corners : d.triangles) {
            SdrVertex* g[3];
            for (int i = 0; i < 3; ++i)
                g[i] = SdrModelMaker::GetGlobalVertex(corners[i].x(), corners[i].y(), corners[i].z(), target, false,
                                                      false);
            if (!g[0] || !g[1] || !g[2] ||
                !SdrModelMaker::IssueGlobalTriangleWithLink(g[0], g[1], g[2], facet, target, nullptr)) {
                TavDebug(L"SdrIM", 2, L"  Error creating triangle\n");
                return false;
            }
        }
        // Sense 0 stands for the positive side and 1 for the negative: with positive {4} and
        // negative {7}, face 4 gets a cofacet of sense 0 and face 7 one of sense 1. An unknown
        // face id is logged and skipped, but a cofacet that cannot be made stops the call.
        for (int sense = 0; sense < 2; ++sense)
            for (int faceId : sense == 0 ? d.positiveFaces : d.negativeFaces) {
                SdrFace* face = target->FindFace(faceId);
                if (!face) {
                    TavDebug(L"SdrIM", 2, sense == 0 ? L"  Error finding pos face by id %d\n"
                                                     : L"  Error finding neg face by id %d\n",
                             faceId);
                    continue;
                }
                if (!SdrModelMaker::CreateCofacet(face, facet, sense)) {
                    TavDebug(L"SdrIM", 2, L"  Error issuing a cofacet\n");
                    return false;
                }
            }
    }
    return true;
}
