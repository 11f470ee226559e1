#pragma once
// Helpers shared by the edge stitcher's sources.
#include <cstring>
#include <vector>

#include "SdrInterrogationManager/SdrBody.h"
#include "SdrInterrogationManager/SdrModel.h"
#include "SdrInterrogationManager/SdrStitcherState.h"
#include "bsmmesh/bsm_tolerance.h"
#include "halvane/Geometry3D.h"

namespace stitch {

// Calls fn with each model edge the stitcher's change list names, in the
// list's order, as found by its ends (an entry whose ends left the mesh, or
// that no edge joins any more, is passed over). A list standing for every
// edge (ResetChangedEdgesToAll) names the edges of the mesh in its order, as
// its edge walk gives them: they are walked directly, each edge being the
// one its ends find. Nothing may change the mesh's edges meanwhile.
template <class Fn>
void ForEachChangedEdge(SdrModel* model, Fn&& fn)
{
    const SdrStitcherState& state = SdrStitcher();
    SdrMesh* mesh = model->GetMesh();
    if (state.changedEdgesAreAllOf == mesh) {
        for (const auto& s : mesh->lineseg_list) {
            SdrEdge* e = SdrAsEdge(s.get());
            if (!e)
                break;
            fn(e);
        }
        return;
    }
    const auto& changed = state.changedEdges;
    for (size_t i = 0, n = changed.size(); i < n && i < changed.size(); ++i) {
        const auto& [p, q] = changed[i];
        if (!p->has_list_pos || !q->has_list_pos)
            continue;
        if (SdrEdge* e = model->FindGlobalEdge(p.get(), q.get()))
            fn(e);
    }
}

// Calls fn with the vertices and body of each body triangle the stitcher's
// triangle list names, in its order (an entry whose vertices left their mesh
// is passed over), and the triangle when the walk has it (null for an entry
// of a list, which names the vertices only). A list standing for every
// triangle (ResetChangedTrianglesToAll) names those of each body in turn, as
// the body's triangle walk gives them: they are walked directly. Nothing may
// change the body meshes meanwhile.
template <class Fn>
void ForEachChangedTriangle(SdrModel* model, Fn&& fn)
{
    const SdrStitcherState& state = SdrStitcher();
    if (state.changedTrianglesAreAllOf == model) {
        for (SdrBody* b = model->FirstBody(); b; b = model->NextBody(b))
            for (const auto& element : b->GetMesh()->element_list) {
                SdrTriangle* t = SdrAsTriangle(element.get());
                if (!t)
                    break;
                SdrVertex* v[3] = {t->GetVertex(0), t->GetVertex(1), t->GetVertex(2)};
                if (v[0]->has_list_pos && v[1]->has_list_pos && v[2]->has_list_pos)
                    fn(v, b, t);
            }
        return;
    }
    const auto& changed = state.changedTriangles;
    for (size_t i = 0, n = changed.size(); i < n && i < changed.size(); ++i) {
        const SdrChangedTriangle& c = changed[i];
        if (!c.v[0]->has_list_pos || !c.v[1]->has_list_pos || !c.v[2]->has_list_pos)
            continue;
        SdrVertex* v[3] = {SdrAsVertex(c.v[0].get()), SdrAsVertex(c.v[1].get()), SdrAsVertex(c.v[2].get())};
        if (c.body && v[0] && v[1] && v[2])
            fn(v, c.body, static_cast<SdrTriangle*>(nullptr));
    }
}

// How many entries the triangle list has (about the body triangles when it
// stands for them): what sizes a screen, which changes nothing found.
inline size_t ChangedTriangleCount(SdrModel* model)
{
    const SdrStitcherState& state = SdrStitcher();
    if (state.changedTrianglesAreAllOf != model)
        return state.changedTriangles.size();
    size_t n = 0;
    for (SdrBody* b = model->FirstBody(); b; b = model->NextBody(b))
        n += b->GetMesh()->element_list.size();
    return n;
}

// How many entries the change list has (every edge of the mesh when it
// stands for them): what sizes a screen, which changes nothing found.
inline size_t ChangedEdgeCount(SdrModel* model)
{
    const SdrStitcherState& state = SdrStitcher();
    return state.changedEdgesAreAllOf == model->GetMesh() ? model->GetMesh()->lineseg_list.size()
                                                           : state.changedEdges.size();
}

inline double MindSqr(const SdrModel* m) { return m->GetMinD() > 0 ? m->GetMinDSqr() : bsm::MinDSqr; }
inline double StitchSqr(const SdrModel* m) { return m->GetStitchMinD() > 0 ? m->GetStitchMinDSqr() : MindSqr(m); }
inline double StitchDistance(const SdrModel* m) { return m->GetStitchMinD() > 0 ? m->GetStitchMinD() : bsm::MinD; }
inline double StitchNdtol(const SdrModel* m) { return m->GetStitchZeroTolerance(); }

// Whether two numbers are the same bit for bit (a tolerance a record was
// made with, for one).
inline bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The global vertex of a body vertex (the vertex itself when it has no link).
inline SdrVertex* GlobalOf(SdrVertex* v) { return v && v->mLink && v->mLink->mTarget ? v->mLink->mTarget : v; }

// A vertex without any body vertex on its link.
inline bool IsOrphan(const SdrVertex* g) { return !g->mLink || g->mLink->GetCount() == 0; }

// The vertices of the mesh inside the box.
inline void VerticesInBox(SdrMesh* mesh, const CBox3D& box, std::vector<SdrVertex*>& out)
{
    out.clear();
    if (!mesh->point_tree || !box.IsLegal())
        return;
    auto it = mesh->NewPointTreeIterator();
    mesh->CollectPointsInBox(it, box.Min().x(), box.Min().y(), box.Min().z(), box.Max().x(), box.Max().y(),
                             box.Max().z());
    for (bsm_point** item = it.Current(); item; item = it.Advance())
        if (SdrVertex* v = SdrAsVertex(*item))
            out.push_back(v);
}

inline CBox3D BoxOf(std::initializer_list<const bsm_pos*> points, double pad)
{
    CBox3D b;
    for (const bsm_pos* p : points)
        b.Expand(*p);
    b.AddPadding(pad);
    return b;
}

// The foot of the point on the line a-b with its parameter and squared distance.
inline bsm_pos Foot(const bsm_pos& a, const bsm_pos& b, const bsm_pos& p, double& mu, double& dsqr)
{
    const bsm_vec d = b - a;
    const double len2 = d.LengthSquared();
    mu = len2 > 0 ? (p - a).Dot(d) / len2 : 0.0;
    const bsm_pos f(a.x() + mu * d.x(), a.y() + mu * d.y(), a.z() + mu * d.z());
    dsqr = (p - f).LengthSquared();
    return f;
}

// The triangle of the body on the three vertices (in any order), or null.
inline SdrTriangle* BodyTriangle(SdrBody* body, SdrVertex* a, SdrVertex* b, SdrVertex* c)
{
    return body && a && b && c ? body->FindTriangle(a, b, c) : nullptr;
}

// Posts a progress text of a step (no percent).
inline void PostProgress(const char* text)
{
    SdrModelProgress record;
    record.Set(text, -1, -1);
    record.Post();
}

} // namespace stitch
