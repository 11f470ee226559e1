// The model maker's boundary loops: loops and coedges of model facets, and the
// raw loops of faces walked from the boundary edges of their triangles.
#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include "SdrInterrogationManager/SdrModel.h"
#include "SdrInterrogationManager/SdrModelMaker.h"
#include "SdrInterrogationManager/SdrMakerInternal.h"
#include "halvane/Diagnostics.h"

using sdrmaker::ModelOr;

// The new loop is registered in the facet's list at once; DeleteLoop is the counterpart that takes
// it out and frees it.
SdrLoop* SdrMakerOperations::CreateLoop(SdrFacet* facet)
{
    if (!facet)
        return nullptr;
    auto* loop = new SdrLoop(facet, id::invalidID);
    facet->mLoops.Add(loop);
    return loop;
}

// Detaches the coedge from both its loop and its edge before freeing it, since either would
// otherwise keep a dangling pointer.
bool SdrMakerOperations::DeleteCoedge(SdrCoedge* coedge)
{
    if (!coedge)
        return false;
    if (coedge->mLoop)
        coedge->mLoop->mCoedges.Remove(coedge);
    if (coedge->mEdge)
        coedge->mEdge->RemoveCoedge(coedge);
    delete coedge;
    return true;
}

// Frees the coedges before the loop, because DeleteCoedge still reaches into the loop's list.
// False after a null check means the loop was not deleted.
bool SdrMakerOperations::DeleteLoop(SdrLoop* loop)
{
    if (!loop)
        return false;
    // Takes the first coedge anew on each pass; the loop ends because DeleteCoedge removes that
    // coedge from the list.
    while (auto* c = loop->mCoedges.FirstAs<SdrCoedge>()) {
        if (!loop->mCoedges.Contains(c))
            return false;
        DeleteCoedge(c);
    }
    if (loop->mFacet)
        loop->mFacet->mLoops.Remove(loop);
    delete loop;
    return true;
}

// Rebuilds the facet's loops from scratch: old loops are deleted, the point loops are collected
// from the facet, and each point pair becomes a coedge on an existing mesh edge. On false the old
// loops may already be gone and the new ones incomplete.
bool SdrMakerOperations::CreateLoopsOfFacet(SdrFacet* facet, bool verbose, SdrModel* model)
{
    model = ModelOr(model);
    if (!facet || !model)
        return false;
    while (SdrLoop* old = facet->FirstLoop())
        if (!DeleteLoop(old))
            return false;
    bsm_loop_list loops;
    if (!facet->CollectFacetLoops(loops, false, true, false))
        return false;
    if (verbose)
        TavDebug(L"SdrIM", 2, L"  Facet has %d loops\n", static_cast<int>(loops.size()));
    SdrMesh* mesh = model->GetMesh();
    int number = 0;
    for (const auto& points : loops) {
        ++number;
        if (points->empty())
            continue;
        if (verbose)
            TavDebug(L"SdrIM", 2, L"    Working on loop %d\n", number);
        // Starting from the last point closes the loop without a special case: points A, B, C give
        // the edges CA, AB and BC in that order.
        bsm_point* previous = points->back();
        if (verbose)
            TavDebug(L"SdrIM", 2, L"      Last Pt= sdrid= %d, bsmid= %d\n", SdrIdOf(SdrAsVertex(previous)),
                     previous->id);
        SdrLoop* loop = CreateLoop(facet);
        if (verbose)
            TavDebug(L"SdrIM", 2, L"      SdrLoop created! id= %d\n", loop->GetId());
        for (bsm_point* p : *points) {
            SdrEdge* edge = mesh->FindEdge(previous, p);
            if (!edge) {
                TavDebug(L"SdrIM", 2, L"        Error getting edge [%d %d]\n", previous->id, p->id);
                return false;
            }
            // Sense 0 means the loop runs along the edge from From to To, 1 that it runs against
            // it.
            const int sense = edge->From == previous ? 0 : 1;
            if (verbose)
                TavDebug(L"SdrIM", 2, sense == 0 ? L"        Edge [%d %d] Forward\n" : L"        Edge [%d %d] Reverse\n",
                         previous->id, p->id);
            auto* coedge = new SdrCoedge(loop, edge, sense, id::invalidID);
            // The coedge is entered in both the loop and the edge, matching the two removals in
            // DeleteCoedge.
            loop->mCoedges.Add(coedge);
            edge->AddCoedge(coedge);
            previous = p;
        }
    }
    return true;
}

// Counts once for each cofacet that ties a triangle's facet to the face, so a facet used twice by
// the face counts its triangle twice.
int SdrMakerOperations::CountFaceTrianglesOnEdge(SdrEdge* edge, const SdrFace* face)
{
    int count = 0;
    if (!edge)
        return 0;
    for (SdrTriangle* t = edge->FirstTriangle(); t; t = edge->NextTriangle(t)) {
        SdrFacet* facet = t->GetFacet();
        if (!facet)
            continue;
        for (SdrCofacet* c = facet->FirstCofacet(); c; c = facet->NextCofacet(c))
            if (c->mFace == face)
                ++count;
    }
    return count;
}

namespace {

// A boundary edge directed along the face's boundary.
struct DirectedEdge {
    bsm_point* from = nullptr;
    bsm_point* to = nullptr;
};

// One boundary point with the boundary edges that end and start at it.
struct BoundaryNode {
    bsm_point* point = nullptr;
    std::vector<DirectedEdge> incoming;
    std::vector<DirectedEdge> outgoing;
};

// The boundary-node table, ordered by the points' hash values (then by the
// points, for two points of one hash value).
using NodeTable = std::map<std::pair<int32_t, const bsm_point*>, BoundaryNode>;

std::pair<int32_t, const bsm_point*> KeyOf(const bsm_point* p) { return {p->hash_value, p}; }

// Creates the node on first use; the point is set on every call because a fresh map entry holds
// null.
BoundaryNode& NodeOf(NodeTable& table, bsm_point* p)
{
    BoundaryNode& node = table[KeyOf(p)];
    node.point = p;
    return node;
}

// Removes a single match by its two end points, so a repeated edge keeps its other entries for a
// later visit. False means the two lists of the table disagree.
bool TakeIncoming(BoundaryNode& node, const DirectedEdge& e)
{
    for (auto it = node.incoming.begin(); it != node.incoming.end(); ++it)
        if (it->from == e.from && it->to == e.to) {
            node.incoming.erase(it);
            return true;
        }
    return false;
}

// Fills the table with the face's boundary edges, each directed along the
// boundary, and sums the face's signed triangle area.
int CollectBoundaryEdgesOfFace(SdrFace* face, NodeTable& table, int& edgeCount, double& signedArea, bool verbose)
{
    edgeCount = 0;
    signedArea = 0.0;
    for (SdrCofacet* c = face->FirstCofacet(); c; c = face->NextCofacet(c)) {
        SdrFacet* facet = c->mFacet;
        if (!facet)
            continue;
        for (SdrTriangle* t = facet->FirstTriangle(); t; t = facet->NextTriangle(t)) {
            const double area = t->GetArea();
            // A cofacet of sense 1 uses the facet reversed, so its triangles count as negative
            // area.
            signedArea += c->mSense == 1 ? -area : area;
            for (int i = 0; i < t->NumLineSegs(); ++i) {
                SdrEdge* e = SdrAsEdge(t->GetLineSeg(static_cast<unsigned>(i)));
                // Two triangles of the face on an edge make it interior. Any other count, 1 or 3
                // for example, makes it a boundary edge, and it is entered once for each triangle
                // visit that reaches it.
                if (!e || SdrModelMaker::CountFaceTrianglesOnEdge(e, face) == 2)
                    continue;
                ++edgeCount;
                // The triangle's sense on the edge and the cofacet's sense combine, two reversals
                // cancelling out. Edge sense 0 with cofacet sense 1 compares true with false, so
                // the edge is entered from To to From.
                const bool along = (t->LineSegSense(e) == 0) == (c->mSense != 1);
                const DirectedEdge d = along ? DirectedEdge{e->From, e->To} : DirectedEdge{e->To, e->From};
                NodeOf(table, d.from).outgoing.push_back(d);
                NodeOf(table, d.to).incoming.push_back(d);
                if (verbose)
                    TavDebug(L"SdrIM", 2, L"  lseg= [%d %d].  incoming to %d, outgoing from %d\n", d.from->id,
                             d.to->id, d.to->id, d.from->id);
            }
        }
    }
    return 1;
}

// Checks what the walk relies on: at least three boundary edges, and as many edges arriving at
// each point as leaving it, so that a path entering a point can also leave it.
bool CheckNodeTable(const NodeTable& table, int edgeCount)
{
    if (edgeCount < 3) {
        TavDebug(L"SdrIM", 2, L"  Error in hash. too few edges to form loops %d\n", edgeCount);
        return false;
    }
    for (const auto& [key, node] : table)
        if (node.incoming.size() != node.outgoing.size()) {
            TavDebug(L"SdrIM", 2, L"  Error in hash. number of incoming and out going edges dont match\n");
            return false;
        }
    return true;
}

// Walks the table into raw loops of the face, taking each edge off as it goes.
bool CollectRawLoops(SdrFace* face, NodeTable& table, int edgeCount, bool verbose)
{
    int pass = 0;
    // Each pass takes one closed loop out of the table. A point where several loops touch stays in
    // the table until its last outgoing edge is used.
    while (!table.empty()) {
        ++pass;
        if (verbose)
            TavDebug(L"SdrIM", 2, L"  Pass %d: Hash Size %d\n", pass, static_cast<int>(table.size()));
        face->mRawLoops.push_back(std::make_unique<bsm_loop>());
        bsm_loop& loop = *face->mRawLoops.back();
        // The table is ordered by hash value, so each loop starts at the remaining point with the
        // lowest one. The key is copied to recognise the return to this point.
        const auto startKey = table.begin()->first;
        BoundaryNode* start = &table.begin()->second;
        if (start->outgoing.empty()) {
            // Left only with incoming edges: the table check would have refused it.
            table.erase(table.begin());
            continue;
        }
        loop.push_back(start->point);
        DirectedEdge e = start->outgoing.front();
        start->outgoing.erase(start->outgoing.begin());
        if (verbose)
            TavDebug(L"SdrIM", 2, L"    First node id= %d; Out Edge [%d %d]\n", start->point->id, e.from->id, e.to->id);
        auto current = table.find(KeyOf(e.to));
        // Every step takes the edge from both ends, outgoing at one node and incoming at the next,
        // which keeps the two counts of each passed node equal.
        if (current == table.end() || !TakeIncoming(current->second, e))
            return false;
        if (verbose)
            TavDebug(L"SdrIM", 2, L"      Next point= %d\n", e.to->id);
        int steps = 0;
        while (current->first != startKey) {
            // Each step uses up an edge, so a walk longer than the number of boundary edges cannot
            // be a proper loop and is given up.
            if (++steps >= edgeCount + 1) {
                TavDebug(L"SdrIM", 1, L"  Endless loop detected. Loop Collection failed.\n");
                return false;
            }
            BoundaryNode& node = current->second;
            loop.push_back(node.point);
            if (verbose)
                TavDebug(L"SdrIM", 2, L"      Added %d\n", node.point->id);
            if (node.outgoing.empty())
                return false;
            e = node.outgoing.front();
            node.outgoing.erase(node.outgoing.begin());
            auto next = table.find(KeyOf(e.to));
            if (next == table.end() || !TakeIncoming(next->second, e))
                return false;
            if (verbose) {
                TavDebug(L"SdrIM", 2, L"       Next pt= %d\n", e.to->id);
                TavDebug(L"SdrIM", 2, L"       Next node= %d\n", next->second.point->id);
            }
            // The node is finished once its last outgoing edge is taken. Erasing from a std::map
            // leaves iterators to other entries valid, so next can still be used below.
            if (node.outgoing.empty())
                table.erase(current);
            else if (verbose)
                TavDebug(L"SdrIM", 2, L"        Degenerate node! %d more edges for %d\n",
                         static_cast<int>(node.outgoing.size()), node.point->id);
            current = next;
        }
        if (verbose)
            TavDebug(L"SdrIM", 2, L"  Out of the while loop. \n");
        // Raw loops repeat their first point at the end: a triangle A, B, C is stored as A, B, C,
        // A.
        if (loop.back() != loop.front())
            loop.push_back(loop.front());
        // The starting node is erased only now, since the walk needed it in the table to find its
        // way back. With edges left over it stays and can start another loop.
        if (current->second.outgoing.empty())
            table.erase(current);
        else if (verbose)
            TavDebug(L"SdrIM", 2, L"        Starting node itself is degenerate!\n");
    }
    if (verbose)
        TavDebug(L"SdrIM", 2, L"  For face %d, found %d raw loops\n", face->GetId(),
                 static_cast<int>(face->mRawLoops.size()));
    return true;
}

} // namespace

// Gathers the face's directed boundary edges into a table, checks that they balance, and walks
// them into face->mRawLoops. False means the face or model was missing, the table did not balance,
// or a walk broke off; in the last case raw loops from the failed walk remain on the face.
bool SdrMakerOperations::CollectLoopsForFace(SdrFace* face, bool verbose, SdrModel* model)
{
    model = ModelOr(model);
    if (!face || !model)
        return false;
    if (verbose)
        TavDebug(L"SdrIM", 2, L"Collecting loops for face %d\n", face->GetId());
    NodeTable table;
    int edgeCount = 0;
    double signedArea = 0.0;
    CollectBoundaryEdgesOfFace(face, table, edgeCount, signedArea, verbose);
    if (!CheckNodeTable(table, edgeCount) || !CollectRawLoops(face, table, edgeCount, verbose)) {
        TavDebug(L"SdrIM", 2, L"Error Collecting loops for face %d\n", face->GetId());
        return false;
    }
    // The first loop should enclose the face's area; a large difference is
    // only reported.
    const double loopArea = LoopVectorArea(face->mRawLoops, false, true);
    const double ndtol = model->GetStitchZeroTolerance();
    // Testing loopArea first keeps the division defined. The limit is relative: with a tolerance
    // of 1e-6 it is 1e-3, so a triangle area of 9.98 against a loop area of 10 differs by 0.002
    // and is reported, and the function still returns true.
    if (loopArea > 0.0 && ndtol * 1000.0 < std::fabs(1.0 - signedArea / loopArea))
        TavDebug(L"SdrIM", 2, L"  Warning Face %d: tas= %le; la= %le; diff= %le ndtol= %le\n", face->GetId(),
                 signedArea, loopArea, std::fabs(1.0 - signedArea / loopArea), ndtol);
    return true;
}
