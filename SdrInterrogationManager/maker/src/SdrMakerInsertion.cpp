// The model maker's insertion of global vertices into body meshes (on body
// edges and inside body triangles), the insertion tests that keep special
// points out when the model forbids them, and the excused locations.
#include <cmath>
#include <cstddef>
#include <vector>

#include "SdrInterrogationManager/SdrModelMaker.h"
#include "SdrInterrogationManager/SdrMakerInternal.h"
#include "bsmmesh/bsm_predicates.h"
#include "bsmmesh/bsm_refine.h"
#include "bsmmesh/bsm_tolerance.h"
#include "containers/small_vector.h"
#include "halvane/Diagnostics.h"
#include "threadlib/cmu_text_error.h"

using sdrmaker::ModelOr;

namespace {

// Puts global vertices into the triangle meshes of bodies, and tells beforehand where such a point
// would spoil the mesh. A caller may ask the blocking tests first; the insertion itself finds or
// makes the body vertex at the foot of the global one, then splits an edge or a triangle there. An
// edge gets a plain split with a more general inserter behind it, or a Delaunay insertion; a
// triangle first passes through SpecialTreatment, which may send the vertex to an edge instead.
// Links join body vertices to their global vertex, and SdrStitcher holds counters and settings
// shared by these calls. Excused locations are kept per model under keys of global ids.
SdrVertex* GlobalOf(SdrVertex* v)
{
    return v && v->mLink && v->mLink->mTarget ? v->mLink->mTarget : v;
}

// Keys are built from these ids, so copies of one vertex on different bodies, linked to the same
// target, count as the same vertex. A null vertex gives id::invalidID, which then becomes part of
// the key.
int32_t GlobalId(SdrVertex* v)
{
    SdrVertex* g = GlobalOf(v);
    return g ? g->GetId() : id::invalidID;
}

// Both tolerances are squared, to be compared with squared lengths without a root. A missing model
// or a distance that is not positive falls back on bsm::MinDSqr.
double StitchSqr(const SdrModel* m) { return m && m->GetStitchMinD() > 0 ? m->GetStitchMinDSqr() : bsm::MinDSqr; }
double MindSqr(const SdrModel* m) { return m && m->GetMinD() > 0 ? m->GetMinDSqr() : bsm::MinDSqr; }

// The squared distance from the point to the segment's line and the foot's parameter.
double FootSqr(const bsm_pos& a, const bsm_pos& b, const bsm_pos& p, double& mu)
{
    const bsm_vec d = b - a;
    const double len2 = d.LengthSquared();
    // For a = (0,0,0), b = (10,0,0) and p = (4,3,0), mu is 40 / 100 = 0.4, the foot is (4,0,0) and
    // the result 9. The parameter is not clamped, so callers must test mu themselves; a segment of
    // zero length gives mu = 0 and the distance to a.
    mu = len2 > 0 ? (p - a).Dot(d) / len2 : 0.0;
    const bsm_pos foot(a.x() + mu * d.x(), a.y() + mu * d.y(), a.z() + mu * d.z());
    return (p - foot).LengthSquared();
}

// Whether the point lies on the segment: within the squared tolerance of an
// end, or of an interior foot.
bool OnSegment(const bsm_pos& a, const bsm_pos& b, const bsm_pos& p, double tolSqr)
{
    // The ends are tested by plain distance because a point just past an end has mu outside 0 to
    // 1. With a squared tolerance of 0.01 on a segment from x = 0 to 10, a point at x = 10.05 is
    // on it (0.0025) although mu is 1.005.
    if ((p - a).LengthSquared() < tolSqr || (p - b).LengthSquared() < tolSqr)
        return true;
    double mu = 0;
    return FootSqr(a, b, p, mu) < tolSqr && mu >= 0.0 && mu <= 1.0;
}

// The corner of the triangle opposite the edge p-q, and whether p-q runs in its node order.
SdrVertex* OppositeCorner(SdrTriangle* t, SdrVertex* p, SdrVertex* q, bool& forward)
{
    for (int i = 0; i < 3; ++i) {
        SdrVertex* a = t->GetVertex(i);
        SdrVertex* b = t->GetVertex((i + 1) % 3);
        if ((a == p && b == q) || (a == q && b == p)) {
            forward = a == p;
            return t->GetVertex((i + 2) % 3);
        }
    }
    return nullptr;
}

CPos3D PosOf(const bsm_pos& p) { return CPos3D(p.x(), p.y(), p.z()); }

// Whether the mesh of v holds a triangle on v, p and q: the one the mesh's
// triangle hash would find, found among the triangles of v's edge to p. A
// vertex being split into the mesh has none or a few edges, close at hand,
// where a search of the hash reads memory far apart.
bool HoldsTriangleOn(const SdrVertex* v, const bsm_point* p, const bsm_point* q)
{
    for (const SdrEdge* e : v->mEdges)
        if (e->From == p || e->To == p)
            for (const bsm_element* t : e->elements) {
                if (!t->IsTriangle())
                    continue;
                // The triangle is known to lie on v and p through the edge, so finding q among its
                // nodes settles it. Node order and facet play no part in the match.
                const bsm_point* const* nodes = static_cast<const bsm_triangle*>(t)->P;
                if (nodes[0] == q || nodes[1] == q || nodes[2] == q)
                    return true;
            }
    return false;
}

// Unused places are filled with 0, so keys of two, three or four ids can be compared as five
// numbers. Kinds never mix, as each has its own set in the model.
SdrExcusedKey Key(int32_t a, int32_t b, int32_t c = 0, int32_t d = 0, int32_t e = 0) { return {a, b, c, d, e}; }

// True only for a key that was not there before: excusing a location twice returns false the
// second time, as does a model that allows special points, where nothing is recorded.
bool Record(SdrModel* model, int kind, const SdrExcusedKey& key)
{
    model = ModelOr(model);
    if (!model || model->SplPtsAllowed)
        return false;
    return model->excused[kind].insert(key).second;
}

// Whether the model holds the key the function makes. The key (global ids
// read through the links, a checksum over triangles) is made only when the
// model keeps excused locations of the kind.
template <class MakeKey>
bool Holds(SdrModel* model, int kind, MakeKey&& key)
{
    model = ModelOr(model);
    if (!model || model->SplPtsAllowed || model->excused[kind].empty())
        return false;
    return model->excused[kind].count(key()) > 0;
}

// Sorted corner ids, so that a triangle's key does not depend on its node order.
void Sort3(int32_t& a, int32_t& b, int32_t& c)
{
    // Three compare-and-swap steps sort any order: 3, 2, 1 becomes 2, 3, 1, then 2, 1, 3, then 1,
    // 2, 3. The first pair must be looked at again because the second step can bring the smallest
    // id to the middle.
    if (a > b)
        std::swap(a, b);
    if (b > c)
        std::swap(b, c);
    if (a > b)
        std::swap(a, b);
}

void Sort2(int32_t& a, int32_t& b)
{
    if (a > b)
        std::swap(a, b);
}

} // namespace

// ---- Excused locations ----

namespace {

// The keys of the five kinds: global vertex ids in an order that does not
// depend on the order of the arguments (edge ends and triangle corners sorted).
SdrExcusedKey PieKey(SdrVertex* v, SdrVertex* a, SdrVertex* b, SdrVertex* c)
{
    int32_t x = GlobalId(a), y = GlobalId(b), z = GlobalId(c);
    Sort3(x, y, z);
    return Key(GlobalId(v), x, y, z);
}

SdrExcusedKey TeiKey(SdrVertex* from, SdrVertex* to, SdrVertex* a, SdrVertex* b, SdrVertex* c)
{
    int32_t p = GlobalId(from), q = GlobalId(to), x = GlobalId(a), y = GlobalId(b), z = GlobalId(c);
    Sort2(p, q);
    Sort3(x, y, z);
    return Key(p, q, x, y, z);
}

SdrExcusedKey EeiKey(SdrVertex* a, SdrVertex* b, SdrVertex* c, SdrVertex* d)
{
    int32_t p = GlobalId(a), q = GlobalId(b), r = GlobalId(c), s = GlobalId(d);
    Sort2(p, q);
    Sort2(r, s);
    // With the ends sorted inside each edge, the smaller edge goes first. Edges 9-4 and 7-2 become
    // 4-9 and 2-7 and give the key 2, 7, 4, 9, the same as when they are passed the other way
    // round.
    if (r < p || (r == p && s < q)) {
        std::swap(p, r);
        std::swap(q, s);
    }
    return Key(p, q, r, s);
}

// Takes ids and not vertices because ExcuseEdgeBreakPoint is given bare ids; the lookup turns its
// vertices into global ids first. Both must use global ids, or a recorded point is not found
// again.
SdrExcusedKey BreakKey(int32_t vertexId, int32_t fromId, int32_t toId)
{
    Sort2(fromId, toId);
    return Key(vertexId, fromId, toId);
}

} // namespace

bool SdrMakerOperations::ExcusePointInElement(SdrModel* model, SdrVertex* v, SdrVertex* a, SdrVertex* b, SdrVertex* c)
{
    return Record(model, kExcusedPointInElement, PieKey(v, a, b, c));
}

bool SdrMakerOperations::ExcuseTriangleEdge(SdrModel* model, SdrVertex* from, SdrVertex* to, SdrVertex* a,
                                            SdrVertex* b, SdrVertex* c)
{
    return Record(model, kExcusedTriangleEdge, TeiKey(from, to, a, b, c));
}

bool SdrMakerOperations::ExcuseEdgeEdge(SdrModel* model, SdrVertex* a, SdrVertex* b, SdrVertex* c, SdrVertex* d)
{
    return Record(model, kExcusedEdgeEdge, EeiKey(a, b, c, d));
}

// This key is stored in the order given, without sorting. The lookup puts the ends of its edge1
// first, then those of edge2, then the checksum, so a and b must be the from and to of that first
// edge and c and d those of the second.
bool SdrMakerOperations::ExcuseSwappedOutConfiguration(SdrModel* model, SdrVertex* a, SdrVertex* b, SdrVertex* c,
                                                       SdrVertex* d, int checksum)
{
    return Record(model, kExcusedSwappedOut, Key(GlobalId(a), GlobalId(b), GlobalId(c), GlobalId(d), checksum));
}

bool SdrMakerOperations::ExcuseEdgeBreakPoint(SdrModel* model, int32_t vertexId, int32_t fromId, int32_t toId)
{
    return Record(model, kExcusedEdgeBreakPoint, BreakKey(vertexId, fromId, toId));
}

bool SdrMakerOperations::IsExcusedPointInElement(SdrModel* model, SdrVertex* v, SdrVertex* a, SdrVertex* b,
                                                 SdrVertex* c)
{
    return Holds(model, kExcusedPointInElement, [&] { return PieKey(v, a, b, c); });
}

bool SdrMakerOperations::IsExcusedTriangleEdge(SdrModel* model, SdrVertex* from, SdrVertex* to, SdrVertex* a,
                                               SdrVertex* b, SdrVertex* c)
{
    return Holds(model, kExcusedTriangleEdge, [&] { return TeiKey(from, to, a, b, c); });
}

bool SdrMakerOperations::IsExcusedEdgeEdge(SdrModel* model, SdrVertex* a, SdrVertex* b, SdrVertex* c, SdrVertex* d)
{
    return Holds(model, kExcusedEdgeEdge, [&] { return EeiKey(a, b, c, d); });
}

// The parameters come as edge2, edge1, while the key starts with edge1. Swapping the arguments
// gives another key and so misses a recorded configuration.
bool SdrMakerOperations::IsExcusedSwappedOutConfiguration(SdrModel* model, SdrEdge* edge2, SdrEdge* edge1)
{
    if (!edge1 || !edge2)
        return false;
    // The key is passed as a function so that the checksum over the triangles is not computed when
    // the model has nothing excused of this kind.
    return Holds(model, kExcusedSwappedOut, [&] {
        return Key(GlobalId(edge1->GetFromVertex()), GlobalId(edge1->GetToVertex()), GlobalId(edge2->GetFromVertex()),
                   GlobalId(edge2->GetToVertex()), GetEdgeStitchChecksum(edge1, edge2, false));
    });
}

bool SdrMakerOperations::IsExcusedEdgeBreakPoint(SdrModel* model, SdrVertex* v, SdrVertex* from, SdrVertex* to)
{
    return Holds(model, kExcusedEdgeBreakPoint, [&] { return BreakKey(GlobalId(v), GlobalId(from), GlobalId(to)); });
}

// ---- Insertion tests ----

bool SdrMakerOperations::SnapInsertionPoint(SdrModel* model, const bsm_pos& position, bsm_pos& point, SdrBody* body,
                                            SdrVertex*& nearBodyVertex)
{
    model = ModelOr(model);
    nearBodyVertex = nullptr;
    const double s2 = StitchSqr(model), m2 = MindSqr(model);
    if (body) {
        auto* b = SdrAsVertex(body->GetMesh()->FindPointAt(position.x(), position.y(), position.z()));
        // Without a body vertex at the place the function ends here, and the point is not snapped
        // to a global vertex.
        if (!b)
            return false;
        const double d2 = (point - *b).LengthSquared();
        // Reported for a coinciding vertex as well, so the caller can ask whether a split with
        // this very vertex would repeat a triangle that exists.
        if (d2 < s2)
            nearBodyVertex = b;
        if (m2 < d2 && d2 < s2)
            return true;
    }
    SdrVertex* g = model->FindGlobalVertexAt(position.x(), position.y(), position.z());
    if (!g)
        return false;
    if ((point - *g).LengthSquared() < s2)
        point = *g;
    return false;
}

bool SdrMakerOperations::EdgeSplitTrianglePreexists(SdrBody* body, SdrEdge* edge, SdrVertex* v)
{
    return IsToughInsertionOnEdge(body, edge, v);
}

bool SdrMakerOperations::TriangleSplitTrianglePreexists(SdrBody* body, SdrTriangle* t, SdrVertex* v)
{
    return IsToughInsertionOnTriangle(body, t, v);
}

bool SdrMakerOperations::IsTriangleEdgeInsertionBlocked(SdrEdge* edge, SdrTriangle* t, const bsm_pos& position,
                                                        SdrModel* model)
{
    model = ModelOr(model);
    if (!model || model->SplPtsAllowed || !edge || !t)
        return false;
    const double s2 = StitchSqr(model);
    bsm_pos point = position;
    SdrBody* body = SdrGetOwnerBody(t);
    // This part is for an edge linked to another edge as its target. An edge without a link, or
    // one that is its own target, goes straight to the shape tests with the position as given.
    if (edge->mLink && edge->mLink->mTarget != edge) {
        SdrVertex* near = nullptr;
        if (SnapInsertionPoint(model, position, point, body, near))
            return true;
        if (near && EdgeSplitTrianglePreexists(body, edge, near))
            return true;
    }
    bool forward = true;
    SdrVertex* o = OppositeCorner(t, edge->GetFromVertex(), edge->GetToVertex(), forward);
    if (!o)
        return false;
    // From here on the two halves of the split are judged before they exist. If the opposite
    // corner lies on the edge, the triangle is already flat and its halves would be too.
    if (OnSegment(*edge->From, *edge->To, *o, s2))
        return true;
    // A point on the line from an end to the opposite corner makes the half on that side flat.
    if (OnSegment(*edge->From, *o, point, s2) || OnSegment(*edge->To, *o, point, s2))
        return true;
    // The reverse case: the new inner edge from the point to the opposite corner would run through
    // an end of the old edge, which also leaves a half without area.
    return OnSegment(point, *o, *edge->From, s2) || OnSegment(point, *o, *edge->To, s2);
}

bool SdrMakerOperations::IsEdgeInsertionBlocked(SdrModel* model, SdrEdge* edge, const bsm_pos& position)
{
    model = ModelOr(model);
    if (!model || model->SplPtsAllowed || !edge)
        return false;
    bsm_pos point = position;
    SdrVertex* near = nullptr;
    // With no body the call can only snap the point to a global vertex; it then returns false in
    // all cases, which is why its result is not read.
    SnapInsertionPoint(model, position, point, nullptr, near);
    const double s2 = StitchSqr(model);
    if ((point - *edge->From).LengthSquared() < s2 || (point - *edge->To).LengthSquared() < s2)
        return true;
    // A linked edge is judged through the members of its link, in the triangles of each one, since
    // one blocked triangle is enough to forbid the point. Its own triangles are looked at only
    // when there is no link.
    if (edge->mLink) {
        for (SdrEdge* b : edge->mLink->mMembers)
            for (SdrTriangle* t = b->FirstTriangle(); t; t = b->NextTriangle(t))
                if (IsTriangleEdgeInsertionBlocked(b, t, point, model))
                    return true;
        return false;
    }
    for (SdrTriangle* t = edge->FirstTriangle(); t; t = edge->NextTriangle(t))
        if (IsTriangleEdgeInsertionBlocked(edge, t, point, model))
            return true;
    return false;
}

bool SdrMakerOperations::IsTriangleInsertionBlocked(SdrModel* model, SdrTriangle* t, const bsm_pos& position)
{
    model = ModelOr(model);
    if (!model || model->SplPtsAllowed || !t)
        return false;
    const double s2 = StitchSqr(model);
    // The position is dropped onto the plane of the triangle first, so the distances below are
    // measured within the plane and height above the triangle does not count.
    bsm_pos point = ProjectPointOntoPlane(*t->GetVertex(0), *t->GetVertex(1), *t->GetVertex(2), position);
    SdrVertex* near = nullptr;
    SdrBody* body = SdrGetOwnerBody(t);
    if (SnapInsertionPoint(model, point, point, body, near))
        return true;
    if (near && TriangleSplitTrianglePreexists(body, t, near))
        return true;
    for (int i = 0; i < 3; ++i) {
        const bsm_pos& a = *t->GetVertex(i);
        const bsm_pos& b = *t->GetVertex((i + 1) % 3);
        // An edge shorter than twice the stitch distance also blocks, wherever the point lies:
        // with a stitch distance of 0.01 the limit is 4 * 0.0001 = 0.0004, the square of 0.02.
        // Such a triangle has no room for another vertex clear of both ends.
        if (OnSegment(a, b, point, s2) || (point - a).LengthSquared() < s2 || (b - a).LengthSquared() < 4.0 * s2)
            return true;
    }
    return false;
}

// A triangle the body does not hold counts as not blocked. The edge test below answers the other
// way round.
bool SdrMakerOperations::IsTriangleInsertionBlockedAt(SdrModel* model, SdrBody* body, SdrVertex* p, SdrVertex* q,
                                                      SdrVertex* r, const bsm_pos& position)
{
    SdrTriangle* t = body ? body->FindTriangle(p, q, r) : nullptr;
    return t && IsTriangleInsertionBlocked(model, t, position);
}

bool SdrMakerOperations::IsBodyEdgeInsertionBlocked(SdrModel* model, SdrVertex* p, SdrVertex* q,
                                                    const bsm_pos& position)
{
    SdrBody* body = SdrGetOwnerBody(p);
    SdrEdge* e = body ? body->FindEdge(p, q) : nullptr;
    // An edge that cannot be found is reported as blocked, even if the model allows special
    // points, as there is nothing to insert into.
    if (!e)
        return true;
    for (SdrTriangle* t = e->FirstTriangle(); t; t = e->NextTriangle(t))
        if (IsTriangleEdgeInsertionBlocked(e, t, position, model))
            return true;
    return false;
}

// ---- Body vertices for global vertices ----

SdrVertex* SdrMakerOperations::BodyVertexAt(SdrVertex* globalVertex, const bsm_pos& position, SdrBody* body)
{
    if (!globalVertex || !globalVertex->mLink || !body)
        return nullptr;
    // A body has one vertex per global vertex here: an existing one is returned where it stands,
    // and position is then ignored.
    if (SdrVertex* b = GetBodyVertexOnBody(globalVertex, body))
        return b;
    SdrStitcherState& state = SdrStitcher();
    // Set only around IssuePoint and cleared right after it, before the null test, so that a point
    // issued later for another reason does not find this global vertex still pending.
    state.pendingGlobalVertex = globalVertex;
    auto* v = SdrAsVertex(body->GetMesh()->IssuePoint(position.x(), position.y(), position.z(), true, false));
    state.pendingGlobalVertex = nullptr;
    if (!v)
        return nullptr;
    // A vertex split into an edge gets four edges, into a triangle three:
    // room for them at once, not grown one step after another.
    if (v->mEdges.capacity() == 0)
        v->mEdges.reserve(4);
    // The new vertex may come back already linked. Only an unlinked one is joined, which keeps it
    // from being added to the link twice, and an owner it already has is kept.
    if (!v->mLink) {
        if (!v->GetOwner())
            v->SetOwner(body);
        globalVertex->mLink->Add(v);
        v->mLink = globalVertex->mLink;
    }
    return v;
}

// The body vertex is made at the foot on the edge and not at the place of the global vertex, so
// the split does not bend the edge. A foot within the minimum distance of an end returns that end,
// which the callers take as nothing to insert. A global vertex beyond the stitch distance is only
// logged here.
SdrVertex* SdrMakerOperations::BodyVertexForGlobalVertexOnEdge(SdrEdge* edge, SdrBody* body, SdrVertex* g)
{
    SdrModel* model = body ? body->GetModel() : nullptr;
    if (!edge || !g || !model)
        return nullptr;
    const double m2 = MindSqr(model);
    double mu = 0;
    const double d2 = FootSqr(*edge->From, *edge->To, *g, mu);
    const bsm_vec d = *edge->To - *edge->From;
    const bsm_pos foot(edge->From->x() + mu * d.x(), edge->From->y() + mu * d.y(), edge->From->z() + mu * d.z());
    if ((foot - *edge->From).LengthSquared() < m2) {
        TavDebug(L"SdrIM", 2, L"    GV %d. BE [%d %d] Projection too close to from\n", g->id, edge->From->id,
                 edge->To->id);
        return edge->GetFromVertex();
    }
    if ((foot - *edge->To).LengthSquared() < m2) {
        TavDebug(L"SdrIM", 2, L"    GV %d. BE [%d %d] Projection too close to to\n", g->id, edge->From->id,
                 edge->To->id);
        return edge->GetToVertex();
    }
    if (d2 > StitchSqr(model))
        TavDebug(L"SdrIM", 2, L"    GV %d. BE [%d %d] Projection too far %le (%le*mindsqr) WARNING\n", g->id,
                 edge->From->id, edge->To->id, d2, d2 / StitchSqr(model));
    return BodyVertexAt(g, foot, body);
}

SdrVertex* SdrMakerOperations::BodyVertexForGlobalVertexInTriangle(SdrTriangle* t, SdrBody* body, SdrVertex* g)
{
    SdrModel* model = body ? body->GetModel() : nullptr;
    if (!t || !g || !model)
        return nullptr;
    const bsm_pos foot = ProjectPointOntoPlane(*t->GetVertex(0), *t->GetVertex(1), *t->GetVertex(2), *g);
    const double d2 = (foot - *g).LengthSquared();
    // Distance is a refusal here, unlike on an edge: a global vertex farther from the plane than
    // the stitch distance gets no body vertex.
    if (d2 > StitchSqr(model)) {
        TavDebug(L"SdrIM", 2, L"      GV too Far from tri? pdsr= %le (%le * StitchMinDSqr\n", d2, d2 / StitchSqr(model));
        return nullptr;
    }
    // A foot that falls on a corner returns the corner instead of a new vertex a hair away from
    // it. InsertBodyVertex recognises this and reports success without a split.
    for (int i = 0; i < 3; ++i)
        if ((foot - *t->GetVertex(i)).LengthSquared() < MindSqr(model))
            return t->GetVertex(i);
    return BodyVertexAt(g, foot, body);
}

// ---- Splitting body edges and triangles ----

bool SdrMakerOperations::SplitBodyEdgeAt(SdrBody* body, SdrEdge* edge, SdrVertex* v)
{
    if (!body || !edge || !v || v == edge->From || v == edge->To)
        return false;
    // Ends and flags are read now, because the edge leaves the mesh with its last triangle and the
    // halves are given the flags afterwards.
    SdrVertex* from = edge->GetFromVertex();
    SdrVertex* to = edge->GetToVertex();
    const bool preserved = edge->IsPreserved();
    const uint8_t flagA = edge->preserved_a, flagB = edge->preserved_b;
    SdrMesh* mesh = body->GetMesh();
    // The mesh drops the edge with its last triangle: hold it until done.
    bsm::refptr<bsm_lineseg> hold(edge);
    if (edge->NumTriangles() == 0) {
        // A wire edge: two segments replace it.
        SdrEdge* a = GetOrIssueBodyEdge(from, v, body);
        SdrEdge* b = GetOrIssueBodyEdge(v, to, body);
        if (!a || !b)
            return false;
        a->preserved_a = b->preserved_a = flagA;
        a->preserved_b = b->preserved_b = flagB;
        // The mark passes to the new vertex only if both ends carry it, so a point on a marked
        // wire stays part of it and an edge with one marked end does not spread the mark.
        if (v->mLink && v->mLink->mTarget && from->mLink && to->mLink && from->mLink->mTarget->mWireMark &&
            to->mLink->mTarget->mWireMark)
            v->mLink->mTarget->mWireMark = 1;
        return mesh->UnissueLineSeg(edge);
    }
    // The edge's triangles (two on a manifold edge) and the halves issued
    // here, kept inside the split; a split that cannot be completed takes
    // the halves back, so that the edge's triangles stay as they were and v
    // keeps no edges it did not have.
    small_vector<SdrTriangle*, 2> old;
    // The triangles are copied first, since issuing and removing triangles changes the edge's own
    // list while it would be walked.
    for (SdrTriangle* t = edge->FirstTriangle(); t; t = edge->NextTriangle(t))
        old.push_back(t);
    small_vector<SdrTriangle*, 4> issued;
    const auto undo = [&] {
        // Taken back in reverse order of issue. Halves that the body held before are not in the
        // list and so survive the undo.
        for (std::size_t i = issued.size(); i-- > 0;)
            UnIssueBodyTriangle(issued[i], body);
        return false;
    };
    for (SdrTriangle* t : old) {
        bool forward = true;
        SdrVertex* o = OppositeCorner(t, from, to, forward);
        // If the vertex is itself the far corner, a half would use it twice. The plain split gives
        // up and the caller can try the edge point inserter.
        if (!o || o == v)
            return undo();
        // Putting the ends in the triangle's own order keeps its sense in both halves. A triangle
        // from, to, o gives from, v, o and v, to, o; its neighbour to, from, o gives to, v, o and
        // v, from, o.
        SdrVertex* a = forward ? from : to;
        SdrVertex* b = forward ? to : from;
        SdrFacet* f = t->GetFacet();
        // Each half is issued unless the body holds it; both are tried before
        // a failed one undoes the split.
        bool made1 = HoldsTriangleOn(v, a, o);
        if (!made1)
            if (SdrTriangle* t1 = IssueBodyTriangleOn(body, a, v, o, f)) {
                issued.push_back(t1);
                made1 = true;
            }
        bool made2 = HoldsTriangleOn(v, b, o);
        if (!made2)
            if (SdrTriangle* t2 = IssueBodyTriangleOn(body, v, b, o, f)) {
                issued.push_back(t2);
                made2 = true;
            }
        if (!made1 || !made2)
            return undo();
    }
    // The old triangles go only after all halves are in place, so a failure up to this point can
    // still be undone.
    for (SdrTriangle* t : old)
        if (!UnIssueBodyTriangle(t, body))
            return false;
    // The halves inherit the flags of a preserved edge; without them later edge swaps could take
    // the two pieces for ordinary edges.
    if (preserved)
        for (SdrVertex* end : {from, to})
            if (SdrEdge* half = body->FindEdge(end, v)) {
                half->preserved_a = flagA;
                half->preserved_b = flagB;
            }
    return true;
}

SdrTriangle* SdrMakerOperations::IssueBodyTriangleOn(SdrBody* body, SdrVertex* a, SdrVertex* b, SdrVertex* c,
                                                     SdrFacet* facet)
{
    // What IssueBodyTriangle does, without its search of the mesh: the
    // splits issue only the triangles they found the body does not hold.
    return body ? sdrmaker::OwnBodyTriangle(IssueAbsentTriangle(a, b, c, facet, body->GetMesh(), nullptr), body)
                : nullptr;
}

// False means that the vertex is not on the edge, and possibly that it no longer exists: one
// without edges is unissued, so a caller must not use v after a failure. A vertex that already has
// edges stays and the failure is made fatal for the model.
bool SdrMakerOperations::InsertBodyVertexOnEdgeByHull(SdrEdge* edge, SdrVertex* v, SdrBody* body, double tolSqr,
                                                      bool verbose)
{
    // An edge without triangles is legitimate only in a body that has no surface; anywhere else
    // the mesh is broken and the insertion stops with an exception.
    if (edge->NumTriangles() == 0 && !body->HasNoSurface())
        ThrowMeshTextAt("Edge of a non-wire body has zero triangles. This cannot happen", __LINE__, "SdrModelMaker");
    // Where the vertex stays off the edge, the place goes into the model's
    // error list: the edge and its first triangle as they are now.
    const CPos3D from = PosOf(*edge->From), to = PosOf(*edge->To);
    // Facets and corners are collected before the attempts, which may replace the triangles. The
    // corners are filled from the first triangle only, so they hold values only when the facet
    // list is not empty, and the record below passes null otherwise.
    small_vector<SdrFacet*, 2> facets;
    CPos3D corners[3];
    for (SdrTriangle* t = edge->FirstTriangle(); t; t = edge->NextTriangle(t)) {
        if (facets.empty())
            for (int i = 0; i < 3; ++i)
                corners[i] = PosOf(*t->GetVertex(i));
        facets.push_back(t->GetFacet());
    }
    // The plain split of each triangle in two comes first; where it cannot
    // be made (the vertex is already the far corner of a triangle on the
    // edge, as with a sliver of a scanned surface), the edge point inserter
    // re-meshes every triangle that carries the vertex on an edge.
    if (SplitBodyEdgeAt(body, edge, v) || SdrMesh::InsertEdgePoint(body->GetMesh(), v, edge, tolSqr, false, verbose)) {
        if (verbose && !body->BodyMeshIsOK(false, true, 0, false))
            TavDebug(L"SdrIM", 2, L"        Verification fails at CC= %d\n", SdrStitcher().edgeInsertionCalls);
        return true;
    }
    TavDebug(L"SdrIM", 2, L"        Insertion using Hull Method failed CC= %d\n", SdrStitcher().edgeInsertionCalls);
    if (v->GetEdgeCount() > 0) {
        TavDebug(L"SdrIM", 2, L"        Body vert has %d connections to mesh. cant unissue it\n", v->GetEdgeCount());
        if (SdrModel* model = body->GetModel()) {
            model->fatalError = true;
            model->RecordFailedInsertion(PosOf(*v), from, to, facets.empty() ? nullptr : corners,
                                         std::vector<SdrFacet*>(facets.begin(), facets.end()));
        }
    } else {
        TavDebug(L"SdrIM", 2, L"        Body vert has no connections to mesh. unissue it\n");
        UnIssueBodyVertex(v, body);
    }
    return false;
}

namespace {

// Three results instead of a bool, because a vertex that is already an end of the edge is a
// success for the caller but must not reach the mesh.
enum class EdgeInsertionStart { Insert, NothingToDo, Failed };

// The steps both edge insertions begin with: the call count, the body vertex
// (found or made), an end of the edge needing nothing, the log of a split
// triangle that exists already.
EdgeInsertionStart BeginEdgeInsertion(SdrEdge* edge, SdrBody* body, SdrVertex* g, SdrVertex*& v, double tolSqr,
                                      bool verbose)
{
    if (!edge || !body)
        return EdgeInsertionStart::Failed;
    // Counted for both kinds of edge insertion and printed as CC, so a failure message can be
    // matched with the call that led to it.
    const int calls = ++SdrStitcher().edgeInsertionCalls;
    if (verbose)
        TavDebug(L"SdrIM", 2, L"    BodyEdge %d [%d %d] on body %d GV= %d insert CC=%d\n", edge->GetId(),
                 edge->From->id, edge->To->id, body->GetId(), g ? g->id : -1, calls);
    // A vertex given by the caller is used as it is; the global vertex then serves only for the
    // log and may be null. The vertex comes by reference so that one made here reaches the caller.
    if (!v)
        v = SdrMakerOperations::BodyVertexForGlobalVertexOnEdge(edge, body, g);
    if (!v)
        return EdgeInsertionStart::Failed;
    if (v == edge->From || v == edge->To) {
        TavDebug(L"SdrIM", 2, L"      bv= %d gv= %d, BdyEdge= [%d %d]. no action needed\n", v->id, g ? g->id : -1,
                 edge->From->id, edge->To->id);
        return EdgeInsertionStart::NothingToDo;
    }
    if (verbose) {
        if (SdrTriangle* t = body->GetMesh()->FindSdrTriangle(edge->From, edge->To, v)) {
            TavDebug(L"SdrIM", 2, L"      Triangle exists in body already. Problems?? TolSqr = %le\n", tolSqr);
            TavDebug(L"SdrIM", 2, L"      PreExisting Tri [%d %d %d]GMM::IPOE\n", t->GetVertex(0)->id,
                     t->GetVertex(1)->id, t->GetVertex(2)->id);
        }
        TavDebug(L"SdrIM", 2, L"      BodyVert %d for global vert %d\n", v->id, g ? g->id : -1);
    }
    return EdgeInsertionStart::Insert;
}

} // namespace

bool SdrMakerOperations::InsertGlobalVertexOnBodyEdgeAt(SdrEdge* edge, SdrBody* body, SdrVertex* g, SdrVertex* v,
                                                        double tolSqr, bool verbose)
{
    const EdgeInsertionStart start = BeginEdgeInsertion(edge, body, g, v, tolSqr, verbose);
    if (start != EdgeInsertionStart::Insert)
        return start == EdgeInsertionStart::NothingToDo;
    return InsertBodyVertexOnEdgeByHull(edge, v, body, tolSqr, verbose);
}

// Differs from InsertGlobalVertexOnBodyEdgeAt in the step after the common start: the mesh's
// Delaunay insertion does the work and tolSqr is only logged. On failure the vertex is not
// unissued here, so that is left to the caller.
bool SdrMakerOperations::InsertGlobalVertexOnBodyEdge(SdrEdge* edge, SdrBody* body, SdrVertex* g, SdrVertex* v,
                                                      double tolSqr, bool verbose)
{
    const EdgeInsertionStart start = BeginEdgeInsertion(edge, body, g, v, tolSqr, verbose);
    if (start != EdgeInsertionStart::Insert)
        return start == EdgeInsertionStart::NothingToDo;
    SdrMesh* mesh = body->GetMesh();
    // Read before the insertion, which may take the edge out of the mesh; the log below still
    // needs the ends.
    SdrVertex* from = GlobalOf(SdrAsVertex(edge->From));
    SdrVertex* to = GlobalOf(SdrAsVertex(edge->To));
    // A failed insertion should leave the mesh as it was. Comparing the count before and after
    // shows in the log when it did not.
    const int32_t before = mesh->change_count;
    const bool ok = mesh->DelaunayInsertOnEdge(*v, edge, false);
    if (ok && verbose && body->GetModel()) {
        if (SdrEdge* global = body->GetModel()->GetMesh()->FindEdge(from, to))
            TavDebug(L"SdrIM", 2, L"    Global Edge [%d %d] Still Exists. NTE= %d\n", from->id, to->id,
                     SdrLinkCount(global->mLink));
    }
    if (!ok && mesh->change_count != before)
        TavDebug(L"SdrIM", 2, L"    Edge Insertion Failed. But Body mesh state changed!\n");
    return ok;
}

bool SdrMakerOperations::InsertPointIntoBodyMesh(SdrTriangle* t, SdrBody* body, SdrVertex* v, int, int flag)
{
    return t && body && v && body->GetMesh()->DelaunayInsertInTriangle(*v, nullptr, t, false, flag != 0);
}

// The result tells whether the mesh changed, not whether the insertion succeeded. BreakTriangle
// builds on this: it goes on as long as something moved.
bool SdrMakerOperations::BreakBodyEdgeAtMidpoint(SdrBody* body, SdrVertex* p, SdrVertex* q)
{
    if (!body || !p || !q)
        return false;
    SdrMesh* mesh = body->GetMesh();
    SdrEdge* edge = mesh->FindEdge(p, q);
    if (!edge)
        return false;
    // An edge that is neither preserved nor a facet boundary may be exchanged for another one that
    // is better to break, so the edge broken need not be the one between p and q.
    if (!edge->IsPreservedOrFacetBoundary())
        edge = SdrAsEdge(SelectEdgeToBreakAround(edge));
    if (!edge)
        return false;
    const int32_t before = mesh->change_count;
    const bsm_pos m((edge->From->x() + edge->To->x()) / 2, (edge->From->y() + edge->To->y()) / 2,
                    (edge->From->z() + edge->To->z()) / 2);
    // Null for an edge without triangles. That does no harm on the boundary path, which does not
    // use it, and the other path returns false on a null triangle.
    SdrTriangle* first = edge->elements.empty() ? nullptr : SdrAsTriangle(edge->elements.front());
    const bool boundary = edge->IsPreservedOrFacetBoundary();
    SdrVertex* mid = SdrModelMaker::GetBodyVertex(m.x(), m.y(), m.z(), body);
    if (!mid)
        return false;
    // A preserved or boundary edge must keep its course, so the midpoint is put onto the edge
    // itself. Inside a facet the point is inserted from a triangle on the edge and the mesh may
    // reconnect freely around it.
    const bool ok = boundary ? InsertGlobalVertexOnBodyEdge(edge, body, nullptr, mid, MindSqr(body->GetModel()), false)
                             : InsertPointIntoBodyMesh(first, body, mid, 0, 0);
    // Only a vertex that no element uses is removed; a failed insertion may already have tied it
    // into the mesh.
    if (!ok && !mid->elem_link)
        UnIssueBodyVertex(mid, body);
    return mesh->change_count != before;
}

bool SdrMakerOperations::BreakTriangle(SdrBody* body, SdrVertex* v, SdrVertex* p, SdrVertex* q)
{
    if (!body || !v || !p || !q)
        return false;
    SdrMesh* mesh = body->GetMesh();
    if (SdrEnvPresentOnce(SdrStitcher().useBsmBreakTri, "UseBsmBreakTri")) {
        SdrTriangle* t = mesh->FindSdrTriangle(v, p, q);
        return t && mesh->BreakTriangle(t);
    }
    int attempt = 0;
    // Each round breaks one edge and then looks again for the triangle by its corners; once it is
    // gone the work is done. Several rounds may be needed because the edge that is broken can
    // belong to a neighbour. The limit of 25 keeps a triangle that will not break from looping for
    // ever.
    for (; attempt < 25; ++attempt) {
        SdrTriangle* t = mesh->FindSdrTriangle(v, p, q);
        if (!t)
            return true;
        bsm_lineseg* longest = nullptr;
        for (int k = 0; k < 3; ++k) {
            bsm_lineseg* e = t->GetLineSeg(static_cast<unsigned>(k));
            if (e && (!longest || e->LengthSquared() > longest->LengthSquared()))
                longest = e;
        }
        int steps = 0;
        // The walk starts at the triangle's longest edge and ends at a terminal one. Splitting
        // there first avoids cutting a neighbour across one of its shorter sides, which would
        // leave thin triangles.
        bsm_lineseg* terminal = longest ? FindTerminalLongestEdge(longest, steps, -1) : nullptr;
        const int32_t before = mesh->change_count;
        if (!terminal ||
            !BreakBodyEdgeAtMidpoint(body, SdrAsVertex(terminal->From), SdrAsVertex(terminal->To)) ||
            mesh->change_count == before)
            break;
    }
    TavDebug(L"SdrIM", 2, L"      GMM::BBT      Tri NOT Broken. itry= %d\n", attempt);
    return false;
}

bool SdrMakerOperations::InsertBodyVertex(SdrTriangle* t, SdrBody* body, SdrVertex* g, SdrVertex* v)
{
    if (!t || !body)
        return false;
    if (!v)
        v = BodyVertexForGlobalVertexInTriangle(t, body, g);
    if (!v) {
        TavDebug(L"SdrIM", 2, L"    Body vert not issued? ewhy?\n");
        return false;
    }
    // A vertex that is already a corner counts as inserted, which covers the corner returned by
    // BodyVertexForGlobalVertexInTriangle.
    if (v == t->GetVertex(0) || v == t->GetVertex(1) || v == t->GetVertex(2))
        return true;
    // This must run before the plain split: it catches a vertex that really lies on an edge, where
    // the split would make a flat triangle, and triangles that exist already on another facet.
    switch (SpecialTreatment(v, body, t)) {
    case SpecialInsertion::Done:
        return true;
    case SpecialInsertion::Refused:
        return false;
    case SpecialInsertion::NotNeeded:
        break;
    }
    // The surface mesh splits the triangle at the vertex; with
    // DontIgnoreTriTooSmall a triangle too small to split refuses it.
    const bool ignoreTooSmall = !SdrEnvPresentOnce(SdrStitcher().dontIgnoreTriTooSmall, "DontIgnoreTriTooSmall");
    // The corners are copied because the triangle is gone after the split, and the new triangles
    // are found through them.
    SdrVertex* c[3] = {t->GetVertex(0), t->GetVertex(1), t->GetVertex(2)};
    SdrMesh* mesh = body->GetMesh();
    // The split triangle goes: its circumsphere with it (the cache is only
    // read back for live triangles).
    mesh->mSphereCache.erase(t);
    bsm_point* inserted = mesh->InsertPointInTriangle(v, t, false, nullptr, ignoreTooSmall);
    if (inserted != v) {
        TavDebug(L"SdrIM", 2, L"      Insver= %d BodyVert= %d. Why diff??\n", inserted ? inserted->id : -1, v->id);
        return false;
    }
    // The mesh made the three triangles itself, without the body's bookkeeping, so each is looked
    // up by one old side and the new vertex and then given to the body.
    for (int i = 0; i < 3; ++i)
        sdrmaker::OwnBodyTriangle(mesh->FindSdrTriangle(c[i], c[(i + 1) % 3], v), body);
    // As UnIssueBodyTriangle counts a body triangle taken out.
    if (SdrModel* model = body->GetModel())
        ++model->GetMesh()->change_count;
    ++SdrStitcher().bodyTrianglesUnissued;
    return true;
}

// Done alone gives true; Refused and NotNeeded both give false, so a caller that must tell them
// apart needs SpecialTreatment. The call can change the mesh and can throw.
bool SdrMakerOperations::SpecialTreatmentDone(SdrVertex* v, SdrBody* body, SdrTriangle* t)
{
    return SpecialTreatment(v, body, t) == SpecialInsertion::Done;
}

SdrMakerOperations::SpecialInsertion SdrMakerOperations::SpecialTreatment(SdrVertex* v, SdrBody* body, SdrTriangle* t)
{
    if (!v || !body || !t)
        return SpecialInsertion::NotNeeded;
    // A vertex on an edge of the triangle goes onto that edge.
    const double m2 = MindSqr(body->GetModel());
    for (int i = 0; i < 3; ++i) {
        SdrVertex* a = t->GetVertex(i);
        SdrVertex* b = t->GetVertex((i + 1) % 3);
        double mu = 0;
        // The parameter must lie strictly between 0 and 1, so a vertex whose foot falls on or
        // beyond an end is not sent to this edge.
        if (FootSqr(*a, *b, *v, mu) < m2 && mu > 0 && mu < 1) {
            TavDebug(L"SdrIM", 2, L"        PointOnTri is actually PointOnEdge\n");
            SdrEdge* e = body->FindEdge(a, b);
            if (!e || !InsertGlobalVertexOnBodyEdgeAt(e, body, v->mLink ? v->mLink->mTarget : nullptr, v, m2, false))
                ThrowMeshTextAt("Point insertion failed in SpecialTreatmentDone", __LINE__, "SdrModelMaker");
            return SpecialInsertion::Done;
        }
    }
    // The three triangles of the split may exist already on another facet:
    // one in the opposite sense is the other side of a fold and cancels with
    // the new one; one in the same sense would be made twice.
    SdrFacet* f = t->GetFacet();
    SdrVertex* c[3] = {t->GetVertex(0), t->GetVertex(1), t->GetVertex(2)};
    SdrTriangle* existing[3] = {nullptr, nullptr, nullptr};
    bool cancel[3] = {false, false, false};
    bool sameSense = false;
    bool any = false;
    for (int i = 0; i < 3; ++i) {
        SdrVertex* a = c[i];
        SdrVertex* b = c[(i + 1) % 3];
        SdrTriangle* e = SdrAsTriangle(body->GetMesh()->FindTriangle(a, b, v));
        if (!e || e->GetFacet() == f)
            continue;
        any = true;
        existing[i] = e;
        TavDebug(L"SdrIM", 2, L"    new%d [%d %d %d] Exists. But in facet %d, trifacet is %d\n", i + 1, a->id, b->id,
                 v->id, e->GetFacet() ? e->GetFacet()->GetId() : -1, f ? f->GetId() : -1);
        // The same sense: the existing triangle runs a, b, v in its own cyclic order.
        int k = 0;
        // Finding a and looking at its successor settles the sense whatever node comes first. An
        // existing triangle v, a, b has b after a and runs the same way; b, a, v has v after a and
        // runs the opposite way.
        while (k < 3 && e->GetVertex(k) != a)
            ++k;
        if (k < 3 && e->GetVertex((k + 1) % 3) == b) {
            TavDebug(L"SdrIM", 2, L"      In Same sense. Cant Cancel the triangle??\n");
            if (i == 2)
                return SpecialInsertion::Refused;
            sameSense = true;
        } else {
            TavDebug(L"SdrIM", 2, L"      In opp sense. Cancel the triangle\n");
            cancel[i] = true;
        }
    }
    // Up to here the search has only read the mesh, so this refusal leaves the body as it was.
    if (sameSense)
        return SpecialInsertion::Refused;
    if (!any)
        return SpecialInsertion::NotNeeded;
    // Only the sides without a triangle on another facet get a new one. A side to be cancelled
    // gets none, and its existing triangle is removed below: the two would lie back to back.
    for (int i = 0; i < 3; ++i)
        if (!existing[i] && !IssueBodyTriangleOn(body, c[i], c[(i + 1) % 3], v, f))
            return SpecialInsertion::Refused;
    for (int i = 0; i < 3; ++i)
        if (cancel[i]) {
            UnIssueBodyTriangle(existing[i], body);
            TavDebug(L"SdrIM", 2, L"    new%d unissued\n", i + 1);
        }
    UnIssueBodyTriangle(t, body);
    SdrMesh* mesh = body->GetMesh();
    // The three sides of the old triangle are offered for swapping, since their neighbours have
    // changed and the new triangles may be thin.
    for (int i = 0; i < 3; ++i)
        mesh->AddSwapCandidate(c[i], c[(i + 1) % 3]);
    mesh->SwapCandidates();
    TavDebug(L"SdrIM", 2, L"    Pt %d added to [%d %d %d] on body %d using special treatment\n", v->id, c[0]->id,
             c[1]->id, c[2]->id, body->GetId());
    return SpecialInsertion::Done;
}

// True says that the pass was run, not that an edge was swapped. It works on the mesh of the one
// body, while SwapEdgesOfModel works on the model's global mesh and leaves the body meshes alone.
bool SdrMakerOperations::SwapEdgesOfBody(SdrBody* body)
{
    if (!body)
        return false;
    body->GetMesh()->SwapUnpreservedSegments();
    return true;
}

bool SdrMakerOperations::SwapEdgesOfModel(SdrModel* model)
{
    model = ModelOr(model);
    if (!model)
        return false;
    model->GetMesh()->SwapUnpreservedSegments();
    return true;
}
