// Small edits of body meshes and of the model mesh: vertex moves with their
// point tree and edge octree kept in step, moving all body vertices of a global
// vertex, orphan repair, the triangles that replace those of a split body
// edge, swap passes, facet groups and body volumes.
#include <algorithm>
#include <cmath>

#include "SdrInterrogationManager/SdrModelMaker.h"
#include "SdrInterrogationManager/SdrMakerInternal.h"
#include "halvane/Diagnostics.h"
#include "threadlib/cmu_text_error.h"

using sdrmaker::ModelOr;

namespace {

// Squared distance from p to the line through a and b (to a when a = b).
double LineDistanceSqr(const bsm_pos& a, const bsm_pos& b, const bsm_pos& p)
{
    const bsm_vec d = b - a;
    const double len2 = d.LengthSquared();
    const bsm_vec ap = p - a;
    if (len2 <= 0.0)
        return ap.LengthSquared();
    // The parameter is not limited to the stretch between a and b. For a = (0,0,0), b = (1,0,0)
    // and p = (5,2,0) it is 5 and the squared distance is 4, although p lies far beyond b.
    const double mu = ap.Dot(d) / len2;
    return (ap - d * mu).LengthSquared();
}

// Takes the vertex out of its mesh's point tree, moves it and files it again;
// after a refused reinsertion it has its new place but is not in the tree.
bool RefileVertex(SdrMesh* mesh, SdrVertex* vertex, const bsm_pos& position)
{
    bsm_point* p = vertex;
    // The removal must come before the coordinates change, because the tree files points by their
    // position and would look for a moved point in the wrong place. If the removal fails, the
    // vertex is not moved.
    if (!mesh->point_tree || !mesh->point_tree->RemoveItem(&p)) {
        TavDebug(L"SdrIM", 1, L"  Failed to remove! Ignoring error\n");
        return false;
    }
    vertex->SetXYZ(position.x(), position.y(), position.z());
    if (!mesh->point_tree->Insert(&p)) {
        TavDebug(L"SdrIM", 1, L"  Failed to reinsert!\n");
        return false;
    }
    return true;
}

// Recomputes the cached measures of the vertex's triangles after a move.
void RefreshTriangles(SdrMesh* mesh, SdrVertex* v)
{
    // Triangles are reached through the edges at the vertex. A triangle has two edges there and so
    // comes up twice, which repeats the work but does not change the result.
    for (SdrEdge* e : v->mEdges)
        for (SdrTriangle* t = e->FirstTriangle(); t; t = e->NextTriangle(t)) {
            t->ComputeAngleMeasures();
            t->ComputeNormalAndArea();
            // The sphere cached for the triangle belongs to its old shape and has to go with the
            // move.
            if (mesh)
                mesh->mSphereCache.erase(t);
        }
}

// Adds the facet to the group with every facet of every face of its
// cofacets that is not in the group yet.
void AddToGroup(SdrFacet* facet, std::vector<SdrFacet*>* group, SdrModel* model)
{
    // A list of open facets replaces recursion, so long chains of connected facets do not deepen
    // the call stack.
    std::vector<SdrFacet*> pending{facet};
    while (!pending.empty()) {
        SdrFacet* f = pending.back();
        pending.pop_back();
        // A facet seen for the first time gets a null entry here, which differs from the group, so
        // it is taken in. A facet can be waiting more than once; the later turns find it in the
        // group and stop.
        auto& slot = model->mFacetGroupOf[f];
        if (slot == group)
            continue;
        slot = group;
        group->push_back(f);
        for (SdrCofacet* c = f->FirstCofacet(); c; c = f->NextCofacet(c)) {
            if (!c->mFace)
                continue;
            for (SdrCofacet* d = c->mFace->FirstCofacet(); d; d = c->mFace->NextCofacet(d))
                if (d->mFacet && d->mFacet != f) {
                    // Uses find so that merely looking at a neighbour makes no map entry for it.
                    auto it = model->mFacetGroupOf.find(d->mFacet);
                    if (it == model->mFacetGroupOf.end() || it->second != group)
                        pending.push_back(d->mFacet);
                }
        }
    }
}

// The address is stored in mFacetGroupOf for each facet of the group. This works because
// mFacetGroups is a list, whose elements stay where they are while others are added or removed.
std::vector<SdrFacet*>* NewGroup(SdrModel* model)
{
    model->mFacetGroups.emplace_back();
    return &model->mFacetGroups.back();
}

// Null means that the facet is in no group.
std::vector<SdrFacet*>* GroupOf(SdrModel* model, const SdrFacet* f)
{
    auto it = model->mFacetGroupOf.find(f);
    return it == model->mFacetGroupOf.end() ? nullptr : it->second;
}

} // namespace

// Brings everything that depends on the position up to date in turn: the point tree, the edge
// octree, then the triangle measures and cached spheres. Trouble with the octree is only logged,
// and the move still counts as done.
bool SdrMakerOperations::MoveBodyVertex(SdrVertex* vertex, const bsm_pos& position)
{
    SdrBody* body = SdrGetOwnerBody(vertex);
    if (!vertex || !body)
        return false;
    SdrMesh* mesh = body->GetMesh();
    if (!RefileVertex(mesh, vertex, position))
        return false;
    // The vertex's edges are registered again where they now run.
    for (SdrEdge* e : std::vector<SdrEdge*>(vertex->mEdges))
        if (!mesh->AddEdgeToOctree(e, false, false) || !mesh->AddEdgeToOctree(e, true, false))
            TavDebug(L"SdrIM", 1, L"  Error updating edge oct node table?? ignored\n");
    RefreshTriangles(mesh, vertex);
    return true;
}

// Does the same as MoveBodyVertex for a vertex of the model mesh, except that the edges are not
// registered again in the octree.
bool SdrMakerOperations::MoveModelVertex(SdrVertex* vertex, const bsm_pos& position, SdrModel* model)
{
    model = ModelOr(model);
    if (!vertex) {
        TavDebug(L"SdrIM", 2, L"  Null Vertex? Error in dynamic casting?\n");
        return false;
    }
    if (!model)
        return false;
    SdrMesh* mesh = model->GetMesh();
    if (!RefileVertex(mesh, vertex, position))
        return false;
    RefreshTriangles(mesh, vertex);
    return true;
}

// Moves a model vertex by way of its body vertices: in each body the vertex at the new place is
// found or made, and the linked one is replaced by it. out receives the global vertex of the last
// body handled and stays null when no linked vertex belongs to a body. Both tolerances are squared
// lengths. A failure in a body throws; false is returned only for a null g.
bool SdrMakerOperations::MoveGlobalVertex(SdrVertex* g, double x, double y, double z, SdrVertex*& out, double tol1,
                                          double tol2)
{
    out = nullptr;
    if (!g)
        return false;
    TavDebug(L"SdrIM", 2, L"      ES::MGV %d to [%le %le %le]\n", g->GetId(), x, y, z);
    // The link changes while its body vertices move: work on a copy.
    std::vector<SdrVertex*> members;
    if (SdrLink<SdrVertex>* link = g->GetLink())
        members.assign(link->mMembers.begin(), link->mMembers.end());
    // These references keep the body vertices alive for the whole loop. A replaced vertex may lose
    // its place in the mesh, but the log line after the replacement still reads it.
    std::vector<bsm::refptr<bsm_point>> hold(members.begin(), members.end());
    for (SdrVertex* b : members) {
        SdrBody* body = SdrGetOwnerBody(b);
        if (!body)
            continue;
        SdrVertex* t = SdrModelMaker::GetBodyVertex(x, y, z, body, false);
        if (!t)
            ThrowMeshTextAt("unexpected failure in issue sdr vertex", __LINE__, "SdrModelMaker");
        TavDebug(L"SdrIM", 2, L"      On Body %d move node= %d; snapnode= %d\n", body->GetId(), b->GetId(), t->GetId());
        // Set before the test below, so that out is also filled when the body vertex already lies
        // at the new place and needs no replacement.
        out = GetLinkedGlobalVertex(t);
        if (t == b)
            continue;
        SdrReplaceVertexRequest request;
        request.moveVertex = b;
        request.snapVertex = t;
        request.tolSqr = tol1;
        request.stitchTolSqr = tol2;
        if (!body->GetMesh()->ReplaceVertex(request))
            ThrowMeshTextAt("unexpected failure to replace vertex", __LINE__, "SdrModelMaker");
        TavDebug(L"SdrIM", 2, L"      After ReplaceVert NBV(%d)= %d and NBV(%d)= %d\n", b->GetId(), b->GetEdgeCount(),
                 t->GetId(), t->GetEdgeCount());
    }
    TavDebug(L"SdrIM", 2, L"      After moving global vert %d it has %d global edges %d bodyedgeconnections\n",
             g->GetId(), g->GetEdgeCount(), CountLinkedBodyEdges(g));
    return true;
}

// Removes vertices without edges and gives vertices that have edges but no elem_link a triangle to
// refer to. A null body counts as nothing to do and gives true.
bool SdrMakerOperations::ReconnectOrphanBodyVertices(SdrBody* body)
{
    if (!body)
        return true;
    std::vector<SdrVertex*> orphans;
    int reconnections = 0;
    for (SdrVertex* v = body->FirstVertex(); v; v = body->NextVertex(v)) {
        if (v->GetEdgeCount() == 0) {
            // Only noted here and removed after the loop, since the walk still needs the vertex to
            // find the next one.
            orphans.push_back(v);
        } else if (!v->elem_link) {
            // Only the first edge is asked. If it has no triangle, the vertex keeps its empty
            // elem_link and is not counted as reconnected.
            SdrEdge* e = v->GetEdge(0);
            if (SdrTriangle* t = e ? e->FirstTriangle() : nullptr) {
                v->elem_link = t;
                ++reconnections;
            }
        }
    }
    for (SdrVertex* v : orphans)
        UnIssueBodyVertex(v, body);
    TavDebug(L"SdrIM", 2, L"    GMM::ROBV Reconnections %d; Removals %d; remaining= %d\n", reconnections,
             static_cast<int>(orphans.size()), static_cast<int>(body->GetMesh()->point_list.size()));
    return true;
}

// The altitude on the longest side is the smallest of the three, so one comparison settles the
// whole triangle. For sides 3, 4 and 5 it is 2.4, and 5.76 is compared with the squared tolerance.
// A missing vertex gives false.
bool SdrMakerOperations::AltitudeCheck(SdrVertex* a, SdrVertex* b, SdrVertex* c, double tolSqr)
{
    if (!a || !b || !c)
        return false;
    // The longest side (a later side replaces an earlier one only when strictly longer).
    const SdrVertex* side[3][3] = {{a, b, c}, {b, c, a}, {c, a, b}};
    int longest = 0;
    double best = a->SqrDistanceTo(*b);
    for (int i = 1; i < 3; ++i) {
        const double d = side[i][0]->SqrDistanceTo(*side[i][1]);
        if (d > best) {
            best = d;
            longest = i;
        }
    }
    const double h2 = LineDistanceSqr(*side[longest][0], *side[longest][1], *side[longest][2]);
    // The ratio serves the log only, and a tolerance of zero must not divide. The verdict compares
    // the squares directly, and equality passes.
    const double ratio = tolSqr > 0.0 ? h2 / tolSqr : 0.0;
    const bool good = h2 >= tolSqr;
    TavDebug(L"SdrIM", 2, L"          ACP: Alt= %le TolRatio =%le Fails BV= [%d %d %d] GV=[%d %d %d] %s\n", h2, ratio,
             a->GetId(), b->GetId(), c->GetId(), GetGlobalVertexId(a), GetGlobalVertexId(b), GetGlobalVertexId(c),
             good ? "GOOD" : "BAD");
    return good;
}

// Splitting a triangle draws a new edge from its opposite vertex q to v. If an end of e lies
// closer to that line than the tolerance, the new edge would run along an existing vertex. The
// distance is to the endless line, not to the stretch between q and v. The comparison is strict,
// so with a tolerance of 0 nothing is reported.
bool SdrMakerOperations::NewEdgePassesEdgeEnd(SdrVertex* q, SdrVertex* v, SdrEdge* e, double tolSqr)
{
    if (!q || !v || !e)
        return false;
    const double dFrom = LineDistanceSqr(*q, *v, *e->From);
    if (dFrom < tolSqr) {
        TavDebug(L"SdrIM", 2, L"          BBM: fr %d is on [q1,vert] [%d %d] dsqr= %le R= %le\n",
                 e->GetFromVertex()->GetId(), q->GetId(), v->GetId(), dFrom, tolSqr > 0 ? dFrom / tolSqr : 0.0);
        return true;
    }
    const double dTo = LineDistanceSqr(*q, *v, *e->To);
    if (dTo < tolSqr) {
        TavDebug(L"SdrIM", 2, L"          BBM: To %d is on [q1,vert] [%d %d] dsqr= %le R= %le\n",
                 e->GetToVertex()->GetId(), q->GetId(), v->GetId(), dTo, tolSqr > 0 ? dTo / tolSqr : 0.0);
        return true;
    }
    return false;
}

// Plans the split of e at v without touching the mesh; CreateNewTriangle carries the plan out. The
// two lists run in parallel, facets[k] being the facet of the triangle that triangles[k] is cut
// from. The lists are not emptied on a false result and may hold a partial plan.
bool SdrMakerOperations::DecideNewTriangleToBeCreated(SdrEdge* e, SdrVertex* v,
                                                      std::vector<std::array<SdrVertex*, 3>>& triangles,
                                                      std::vector<SdrFacet*>& facets, bool& fromReconnected,
                                                      bool& toReconnected, double tolSqr, bool verbose)
{
    triangles.clear();
    facets.clear();
    fromReconnected = toReconnected = false;
    if (!e || !v)
        return false;
    SdrVertex* s = e->GetFromVertex();
    SdrVertex* t = e->GetToVertex();
    if (verbose)
        TavDebug(L"SdrIM", 2, L"        DNTTBC: BdE [%d %d]; BdV %d; GlE [%d %d]; GlV %d; tolsqr= %le\n", s->GetId(),
                 t->GetId(), v->GetId(), GetGlobalVertexId(s), GetGlobalVertexId(t), GetGlobalVertexId(v), tolSqr);
    bool ok = true;
    for (SdrTriangle* tri = e->FirstTriangle(); tri; tri = e->NextTriangle(tri)) {
        SdrVertex* q = SdrAsVertex(tri->GetOppositePointOfEdge(s, t));
        TavDebug(L"SdrIM", 2, L"          DNTTBC: BTri [%d %d %d] Q1= %d\n", tri->GetVertex(0)->GetId(),
                 tri->GetVertex(1)->GetId(), tri->GetVertex(2)->GetId(), q ? q->GetId() : -1);
        if (!q)
            continue;
        // With v as the opposite vertex both halves would contain v twice. Nothing is planned for
        // this triangle, and that alone does not make the result false.
        if (q == v) {
            TavDebug(L"SdrIM", 2, L"          DNTTBC: q1 == bodyvert. continue\n");
            continue;
        }
        if (NewEdgePassesEdgeEnd(q, v, e, tolSqr)) {
            TavDebug(L"SdrIM", 2, L"          DNTTBC: New Edge Contains Extra pts.\n");
            // The result is already settled, but the remaining triangles are still examined, so
            // the lists and both flags cover them too.
            ok = false;
            continue;
        }
        // The halves keep the triangle's own node order: (s, v, q) and (v, t, q)
        // when it runs s -> t, (v, s, q) and (t, v, q) when it runs t -> s.
        const bool forward = tri->EdgeOrder(s, t) == 0;
        if (AltitudeCheck(s, v, q, tolSqr)) {
            TavDebug(L"SdrIM", 2, L"          DNTTBC: Alt check passes for from\n");
            // The triples are rotations of the orders named above, which keeps the orientation:
            // {q, s, v} runs like (s, v, q), and {q, v, s} like (v, s, q). The triples for the
            // other half follow the same rule.
            triangles.push_back(forward ? std::array<SdrVertex*, 3>{q, s, v} : std::array<SdrVertex*, 3>{q, v, s});
            facets.push_back(tri->GetFacet());
            fromReconnected = true;
        } else {
            TavDebug(L"SdrIM", 2, L"          DNTTBC: Alt check fails for from\n");
        }
        if (AltitudeCheck(v, t, q, tolSqr)) {
            TavDebug(L"SdrIM", 2, L"          DNTTBC: Alt check passes for to\n");
            triangles.push_back(forward ? std::array<SdrVertex*, 3>{t, q, v} : std::array<SdrVertex*, 3>{t, v, q});
            facets.push_back(tri->GetFacet());
            toReconnected = true;
        } else {
            TavDebug(L"SdrIM", 2, L"          DNTTBC: Alt check fails for to\n");
        }
    }
    // Each end of the edge needs at least one half that joins it to v. If all halves at one end
    // are too flat, that end would lose its connection; an edge without triangles fails here as
    // well.
    if (!fromReconnected || !toReconnected) {
        TavDebug(L"SdrIM", 2, L"          DNTTBC: from or to never gets reconnected!\n");
        ok = false;
    }
    return ok;
}

// Issues the planned triangles, then removes the old ones on e, and runs the swap pass last, when
// the mesh has its new shape. The lists must have the same length. A triangle that cannot be
// issued or a failed swap pass is only logged; false comes from bad arguments or a failed removal.
bool SdrMakerOperations::CreateNewTriangle(SdrBody* body, SdrEdge* e,
                                           const std::vector<std::array<SdrVertex*, 3>>& triangles,
                                           const std::vector<SdrFacet*>& facets, bool verbose)
{
    if (!body || !e || triangles.size() != facets.size())
        return false;
    // Keeps e alive to the end of the function, whatever the issue and removal of triangles do to
    // the mesh's own references.
    bsm::refptr<bsm_lineseg> hold(e);
    std::vector<SdrTriangle*> preexisting;
    for (size_t k = 0; k < triangles.size(); ++k) {
        SdrVertex* const* v = triangles[k].data();
        // A triangle that exists already is kept and not issued again. Its corners are pointed at
        // it, since their elem_link may refer to one of the triangles removed below.
        if (SdrTriangle* old = body->FindTriangle(v[0], v[1], v[2])) {
            preexisting.push_back(old);
            for (int i = 0; i < 3; ++i)
                v[i]->elem_link = old;
            if (verbose)
                TavDebug(L"SdrIM", 2, L"        CNT: Pre Existing tri [%d %d %d] found. ptr= %d\n", v[0]->GetId(),
                         v[1]->GetId(), v[2]->GetId(), old->GetId());
            continue;
        }
        const int facetId = facets[k] ? facets[k]->GetId() : -1;
        if (!SdrModelMaker::IssueBodyTriangle(v[0], v[1], v[2], facets[k], body)) {
            TavDebug(L"SdrIM", 2, L"        CNT: error in creating [%d %d %d] on ft %d\n", v[0]->GetId(),
                     v[1]->GetId(), v[2]->GetId(), facetId);
            continue;
        }
        if (verbose)
            TavDebug(L"SdrIM", 2, L"        CNT:          created  [%d %d %d] on ft %d\n", v[0]->GetId(),
                     v[1]->GetId(), v[2]->GetId(), facetId);
        SdrMesh* mesh = body->GetMesh();
        // The three sides are only noted here; the swap pass at the end works on them.
        mesh->AddSwapCandidate(v[0], v[1]);
        mesh->AddSwapCandidate(v[1], v[2]);
        mesh->AddSwapCandidate(v[2], v[0]);
    }
    std::vector<SdrTriangle*> unissue;
    for (SdrTriangle* t = e->FirstTriangle(); t; t = e->NextTriangle(t)) {
        // A planned triangle may already lie on e itself. It is part of the wanted result and must
        // survive the removal.
        if (std::find(preexisting.begin(), preexisting.end(), t) != preexisting.end()) {
            TavDebug(L"SdrIM", 2, L"        CNT: Pre Existing not added to unissue tri list\n");
            continue;
        }
        TavDebug(L"SdrIM", 2, L"        CNT: Added to tris to be unissued list\n");
        // Listed first because removing a triangle would change the chain around e that this loop
        // follows.
        unissue.push_back(t);
    }
    for (SdrTriangle* t : unissue)
        if (!UnIssueBodyTriangle(t, body)) {
            TavDebug(L"SdrIM", 2, L"        CNT: Error in UNissuing new tri\n");
            return false;
        }
    if (!RunSwapPass(body))
        TavDebug(L"SdrIM", 2, L"        BBM: Error in swapping new tri edges\n");
    return true;
}

// Only notes the pair on the body's mesh; no edge is swapped until RunSwapPass is called.
bool SdrMakerOperations::AddSwapCandidate(SdrBody* body, SdrVertex* p, SdrVertex* q)
{
    if (!body || !p || !q)
        return false;
    body->GetMesh()->AddSwapCandidate(p, q);
    return true;
}

bool SdrMakerOperations::RunSwapPass(SdrBody* body) { return body && body->GetMesh()->SwapCandidates(); }

// The calls stop at the first one refused. With a null r the pair (p, q) has already been noted
// and stays so, although no swap pass is run here.
bool SdrMakerOperations::SwapTriangleEdges(SdrVertex* p, SdrVertex* q, SdrVertex* r, SdrBody* body)
{
    if (!AddSwapCandidate(body, p, q) || !AddSwapCandidate(body, q, r) || !AddSwapCandidate(body, r, p))
        return false;
    return RunSwapPass(body);
}

// Keeps the map from facet to group and the list of groups in step. With a null b it only makes
// sure that a has a group. Two different groups are poured into a's, a single group takes in the
// other facet with all it reaches through its faces, and two ungrouped facets start a new one. The
// result is true in all cases.
bool SdrMakerOperations::JoinFacetGroups(SdrFacet* a, SdrFacet* b, SdrModel* model)
{
    model = ModelOr(model);
    if (!model || !a)
        return true;
    std::vector<SdrFacet*>* ga = GroupOf(model, a);
    if (!b) {
        if (!ga)
            AddToGroup(a, NewGroup(model), model);
        return true;
    }
    std::vector<SdrFacet*>* gb = GroupOf(model, b);
    if (ga && ga == gb)
        return true;
    if (ga && gb) {
        const std::vector<SdrFacet*> moving = *gb;
        for (SdrFacet* f : moving) {
            // The map is redirected before the emptied group is deleted below, so that no entry is
            // left pointing at it.
            model->mFacetGroupOf[f] = ga;
            ga->push_back(f);
        }
        // Groups are told apart by address and not by content, so only the group just poured over
        // is removed.
        model->mFacetGroups.remove_if([gb](const std::vector<SdrFacet*>& g) { return &g == gb; });
        return true;
    }
    if (ga || gb) {
        // With only a grouped, b is added to a's group; with only b grouped, a is added to b's.
        AddToGroup(ga ? b : a, ga ? ga : gb, model);
        return true;
    }
    std::vector<SdrFacet*>* g = NewGroup(model);
    AddToGroup(a, g, model);
    // If the spread from a has already reached b, this call finds b in the group and returns
    // without adding it twice.
    AddToGroup(b, g, model);
    return true;
}

// Writes one entry per body, replacing an older one with the same id. The map is not cleared, so
// entries for other ids remain. The result is 1 even without a model and says nothing about
// success.
int SdrMakerOperations::CollectBodyVolumes(std::map<int, double>& volumes, bool resetCache, SdrModel* model)
{
    model = ModelOr(model);
    if (!model)
        return 1;
    for (SdrBody* b = model->FirstBody(); b; b = model->NextBody(b)) {
        if (resetCache) {
            // The reset has to come before GetVolume is called, so that the volume entered below
            // is asked for after the stored values are gone.
            b->mVolume = -1.0;
            b->mSurfaceArea = -1.0;
        }
        const double volume = b->GetVolume();
        TavDebug(L"SdrIM", 2, L" Vol [%d] = %le\n", b->GetId(), volume);
        volumes[b->GetId()] = volume;
    }
    return 1;
}
