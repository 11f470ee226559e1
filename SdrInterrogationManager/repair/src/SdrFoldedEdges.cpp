// Folded edges of body meshes (two triangles of one facet that overlap across
// their edge) and hanging nodes (points inside a triangle's edge).
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "SdrInterrogationManager/EdgeStitcher.h"
#include "SdrInterrogationManager/SdrModelMaker.h"
#include "StitcherInternal.h"
#include "bsmmesh/bsm_tolerance.h"
#include "halvane/Diagnostics.h"

using namespace stitch;

bool EdgeStitcher::FindFoldedEdges(SdrBody* body)
{
    foldedEdges.clear();
    const double m2 = MindSqr(model);
    for (SdrEdge* e = body->FirstEdge(); e; e = body->NextEdge(e)) {
        if (e->NumTriangles() != 2)
            continue;
        SdrTriangle* t1 = e->FirstTriangle();
        SdrTriangle* t2 = e->NextTriangle(t1);
        if (!t1 || !t2 || t1->GetFacet() != t2->GetFacet())
            continue;
        auto* c1 = SdrAsVertex(t1->GetOppositePoint(e));
        auto* c2 = SdrAsVertex(t2->GetOppositePoint(e));
        if (!c1 || !c2)
            continue;
        SdrVertex* from = e->GetFromVertex();
        SdrVertex* to = e->GetToVertex();
        bsm_pos x;
        SdrFoldedEdgeRecord r;
        if (SegmentsIntersect(*c1, *from, *c2, *to, x, m2))
            r = {from, to, c1, c2, x};
        else if (SegmentsIntersect(*c2, *from, *c1, *to, x, m2))
            r = {from, to, c2, c1, x};
        else
            continue;
        foldedEdges.push_back(r);
        TavDebug(L"SdrIM", 2, L"  FoundFoldedEdge %d: [%d %d] tp=[%d %d] ft= [%d] Xp [%lf %lf %lf]\n",
                 static_cast<int>(foldedEdges.size()), from->id, to->id, r.t1->id, r.t2->id,
                 t1->GetFacet()->GetId(), x.x(), x.y(), x.z());
    }
    return true;
}

bool EdgeStitcher::HandleFoldedEdges(SdrBody* body)
{
    TavDebug(L"SdrIM", 2, L"  Found %d folded edges on body %d\n", static_cast<int>(foldedEdges.size()), body->GetId());
    int i = 0;
    for (const SdrFoldedEdgeRecord& r : foldedEdges) {
        ++i;
        SdrEdge* e = body->FindEdge(r.from, r.to);
        if (!e) {
            TavDebug(L"SdrIM", 2, L"  HandledFoldedEdge %d: Ed [%d %d] already handled\n", i, r.from->id, r.to->id);
            continue;
        }
        if (e->NumTriangles() != 2) {
            TavDebug(L"SdrIM", 2, L"  HandledFoldedEdge %d: Ed [%d %d] ntri no longer 2? %d\n", i, r.from->id,
                     r.to->id, e->NumTriangles());
            continue;
        }
        SdrTriangle* t1 = e->FirstTriangle();
        SdrTriangle* t2 = e->NextTriangle(t1);
        if (t1->GetFacet() != t2->GetFacet()) {
            TavDebug(L"SdrIM", 2, L"  HandledFoldedEdge %d: Ed [%d %d] facets are different?\n", i, r.from->id,
                     r.to->id);
            continue;
        }
        SdrVertex* x = SdrModelMaker::GetBodyVertex(r.crossing.x(), r.crossing.y(), r.crossing.z(), body);
        if (!x) {
            TavDebug(L"SdrIM", 2, L"  HandledFoldedEdge %d: Ed [%d %d] Error in pt issue\n", i, r.from->id, r.to->id);
            return false;
        }
        SdrFacet* f = t1->GetFacet();
        TavDebug(L"SdrIM", 2, L"  HandledFoldedEdge %d: + [%d %d %d] +[%d %d %d] +[%d %d %d]\n", i, r.from->id, x->id,
                 r.to->id, r.from->id, r.t2->id, x->id, r.to->id, r.t1->id, x->id);
        SdrModelMaker::IssueBodyTriangle(r.from, x, r.to, f, body);
        SdrModelMaker::IssueBodyTriangle(r.from, r.t2, x, f, body);
        SdrModelMaker::IssueBodyTriangle(r.to, r.t1, x, f, body);
        SdrModelMaker::UnIssueBodyTriangle(t1, body);
        SdrModelMaker::UnIssueBodyTriangle(t2, body);
    }
    return true;
}

bool EdgeStitcher::FixFoldedEdgesOfBody(SdrBody* body)
{
    for (int i = 0; i < 10; ++i) {
        FindFoldedEdges(body);
        if (foldedEdges.empty())
            return true;
        if (!HandleFoldedEdges(body))
            return false;
    }
    return true;
}

bool EdgeStitcher::FixFoldedEdges()
{
    for (SdrBody* b = model->FirstBody(); b; b = model->NextBody(b))
        if (!FixFoldedEdgesOfBody(b))
            return false;
    return true;
}

namespace {

// Calls visit with each vertex inside the box in the leaves below the node
// whose cells, grown by the segment's margin, the segment meets (every vertex
// of the box within the margin of the segment among them), in the order a
// box search of the tree gives them. A box search of a long slanted edge
// reads every leaf of its box, most of them far from the edge.
template <class Visit>
void VisitNearSegmentBelow(const bsm_point_tree& tree, SdrPointNode* node, const double box[6],
                           const SdrLeafSegment& segment, Visit& visit)
{
    if (node->IsLeaf()) {
        for (int i = 0; i < node->count; ++i) {
            bsm_point** slot = node->GetItem(i);
            double x, y, z;
            if (slot && tree.PositionOf(slot, x, y, z) && box[0] <= x && x < box[3] && box[1] <= y && y < box[4] &&
                box[2] <= z && z < box[5])
                if (SdrVertex* v = SdrAsVertex(*slot))
                    visit(v);
        }
        return;
    }
    for (int i = 0; i < 8; ++i) {
        SdrPointNode* c = node->GetChild(i);
        if (c && c->IntersectsBox(box) && segment.MayMeet(c))
            VisitNearSegmentBelow(tree, c, box, segment, visit);
    }
}

// The vertices of the padded box of the segment a-b that lie within the
// reach of it (the margin of the cells searched; a little more, for the
// rounding of the test and of the distance its caller measures).
template <class Visit>
void ForEachVertexNearSegment(SdrMesh* mesh, const bsm_pos& a, const bsm_pos& b, double pad, double reach,
                              Visit&& visit)
{
    const CBox3D box = BoxOf({&a, &b}, pad);
    bsm_point_tree* tree = mesh->point_tree.get();
    if (!tree || !box.IsLegal())
        return;
    const double bounds[6] = {box.Min().x(), box.Min().y(), box.Min().z(),
                              box.Max().x(), box.Max().y(), box.Max().z()};
    const bsm_vec d = b - a;
    const double scale = std::fabs(a.x()) + std::fabs(a.y()) + std::fabs(a.z()) + std::fabs(d.x()) +
                         std::fabs(d.y()) + std::fabs(d.z());
    if (SdrPointNode* root = tree->Root())
        VisitNearSegmentBelow(*tree, root, bounds, SdrLeafSegment(a, d, reach * 1.001 + 1e-12 * scale), visit);
}

} // namespace

void CollectHangingNodes(SdrMesh* mesh, std::vector<SdrHangingNode>& list, double, double tolSqr2, size_t limit)
{
    list.clear();
    // A node lies within the tolerance of its edge, inside the edge's box
    // padded by a thousand merge distances (or the tolerance, if more).
    const double tol = std::sqrt(std::max(tolSqr2, 0.0));
    const double pad = std::max(1000.0 * bsm::MinD, tol);
    std::vector<std::pair<int, SdrVertex*>> found;
    for (SdrTriangle* t = mesh->FirstTriangle(); t; t = mesh->NextTriangle(t))
        for (int i = 0; i < 3; ++i) {
            SdrVertex* a = t->GetVertex(i);
            SdrVertex* b = t->GetVertex((i + 1) % 3);
            // Each edge once, from its first triangle.
            SdrEdge* edge = mesh->FindEdge(a, b);
            if (edge && edge->FirstTriangle() != t)
                continue;
            // The nodes of a long edge are listed by the piece of it (up to
            // 16, each about eight pads long) their feet fall in, and in
            // search order within a piece.
            const bsm_vec d = *b - *a;
            const double length = std::sqrt(d.LengthSquared());
            const int pieces = static_cast<int>(std::clamp(std::ceil(length / (8.0 * pad)), 1.0, 16.0));
            found.clear();
            ForEachVertexNearSegment(mesh, *a, *b, pad, tol, [&](SdrVertex* p) {
                if (p == a || p == b)
                    return;
                double mu = 0, d2 = 0;
                Foot(*a, *b, *p, mu, d2);
                if (!(d2 < tolSqr2 && mu > 0.0 && mu < 1.0))
                    return;
                int k = pieces - 1;
                while (k > 0 && !(mu >= double(k) / pieces))
                    --k;
                found.emplace_back(k, p);
            });
            std::stable_sort(found.begin(), found.end(),
                             [](const auto& x, const auto& y) { return x.first < y.first; });
            for (const auto& [k, p] : found)
                list.push_back({a, b, p});
            if (list.size() > limit)
                return;
        }
}

namespace {

enum class HangingSplit { kDone, kGone, kFailed };

// Splits the edge's triangles at the node; kGone when the edge no longer
// exists (an earlier split took it).
HangingSplit SplitAtHangingNode(SdrMesh* mesh, SdrBody* body, const SdrHangingNode& r)
{
    SdrEdge* e = mesh->FindEdge(r.from, r.to);
    if (!e || e->NumTriangles() == 0)
        return HangingSplit::kGone;
    if (body)
        return SdrModelMaker::SplitBodyEdgeAt(body, e, r.point) ? HangingSplit::kDone : HangingSplit::kFailed;
    // A mesh without a body: the triangles are split in place.
    std::vector<SdrTriangle*> old;
    for (SdrTriangle* t = e->FirstTriangle(); t; t = e->NextTriangle(t))
        old.push_back(t);
    for (SdrTriangle* t : old) {
        auto* o = SdrAsVertex(t->GetOppositePoint(e));
        const bool forward = t->EdgeSense(e) == 0;
        SdrVertex* a = forward ? r.from : r.to;
        SdrVertex* b = forward ? r.to : r.from;
        if (!o || (!mesh->FindTriangle(a, r.point, o) && !mesh->IssueTriangle(a, r.point, o, t->GetFacet())) ||
            (!mesh->FindTriangle(r.point, b, o) && !mesh->IssueTriangle(r.point, b, o, t->GetFacet())))
            return HangingSplit::kFailed;
    }
    for (auto it = old.rbegin(); it != old.rend(); ++it)
        if (!mesh->UnissueElement(*it))
            return HangingSplit::kFailed;
    return HangingSplit::kDone;
}

} // namespace

bool SplitTrianglesAtHangingNodes(SdrMesh* mesh, std::vector<SdrHangingNode>& list)
{
    auto* body = dynamic_cast<SdrBody*>(mesh->GetOwner());
    // The nodes of one edge stand together in the list. They are inserted
    // in order along the edge, the middle one first and then the middle ones
    // of the two halves, so that one pass inserts them all and the edges
    // that splits make again halve in length each time: splitting the whole
    // edge at one node left the others for later passes (about one more per
    // pass), and splitting from one end made as many edges nearly as long as
    // the first, each walking the edge octree along its length.
    size_t end = list.size();
    while (end > 0) {
        size_t begin = end - 1;
        while (begin > 0 && list[begin - 1].from == list[end - 1].from && list[begin - 1].to == list[end - 1].to)
            --begin;
        std::vector<std::pair<double, SdrVertex*>> nodes;
        for (size_t i = begin; i < end; ++i) {
            double mu = 0, d2 = 0;
            Foot(*list[i].from, *list[i].to, *list[i].point, mu, d2);
            nodes.emplace_back(mu, list[i].point);
        }
        std::stable_sort(nodes.begin(), nodes.end(),
                         [](const auto& x, const auto& y) { return x.first < y.first; });
        struct Span {
            SdrVertex* from;
            SdrVertex* to;
            size_t lo, hi; // the nodes [lo, hi) lie on the edge from-to
        };
        std::vector<Span> spans{{list[begin].from, list[begin].to, 0, nodes.size()}};
        while (!spans.empty()) {
            const Span span = spans.back();
            spans.pop_back();
            if (span.lo >= span.hi)
                continue;
            const size_t mid = span.lo + (span.hi - span.lo) / 2;
            SdrVertex* point = nodes[mid].second;
            const HangingSplit split = SplitAtHangingNode(mesh, body, {span.from, span.to, point});
            if (split == HangingSplit::kFailed)
                return false;
            if (split == HangingSplit::kGone)
                continue; // the rest of the span waits for the next pass
            spans.push_back({point, span.to, mid + 1, span.hi});
            spans.push_back({span.from, point, span.lo, mid});
        }
        end = begin;
    }
    list.clear();
    return true;
}

bool SdrFixHangingNodes(SdrBody* body, double tolSqr1, double tolSqr2)
{
    if (SdrEnvPresent("SkipFixingHangingNodes")) {
        TavDebug(L"", 2, L"env SkipFixHangingNodes is set. skipping fixing hanging nodes\n");
        return true;
    }
    TavDebug(L"", 2, L"Inside SkipFixHangingNodes...\n");
    SdrMesh* mesh = body->GetMesh();
    TavDebug(L"", 2, L"Before FSHNOE:: Body [%s] has %d pts, %d tris\n", body->GetCName(),
             static_cast<int>(mesh->point_list.size()), mesh->num_triangles);
    std::vector<SdrHangingNode> list;
    // Each node split makes two triangles of each of its edge's.
    size_t budget = std::max<size_t>(10000, 4 * static_cast<size_t>(std::max(mesh->num_triangles, 0)));
    for (int i = 0; i < 10; ++i) {
        CollectHangingNodes(mesh, list, tolSqr1, tolSqr2, budget);
        if (list.empty())
            break;
        if (list.size() > budget) {
            TavDebug(L"", 1, L"Body [%s]: more than %d hanging nodes on %d triangles; not fixed\n", body->GetCName(),
                     static_cast<int>(budget), mesh->num_triangles);
            return false;
        }
        budget -= list.size();
        if (!SplitTrianglesAtHangingNodes(mesh, list))
            return false;
    }
    TavDebug(L"", 2, L"After FSHNOE:: Body [%s] has %d pts, %d tris\n", body->GetCName(),
             static_cast<int>(mesh->point_list.size()), mesh->num_triangles);
    return true;
}
