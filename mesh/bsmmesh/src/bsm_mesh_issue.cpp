// bsm_mesh: issuing and unissuing mesh entities, zombies, facet merging and
// renumbering, list reordering and wire subdivision.
#include <algorithm>
#include <cstddef>
#include <memory>
#include <optional>
#include <typeinfo>
#include <utility>
#include <vector>

#include "bsmmesh/bsm_ids.h"
#include "bsmmesh/bsm_mesh.h"
#include "bsmmesh/bsm_process_state.h"
#include "bsmmesh/bsm_spatial_sort.h"
#include "bsmmesh/bsm_tolerance.h"
#include "containers/page_memory.h"
#include "containers/small_object_pool.h"
#include "halvane/Diagnostics.h"

namespace {

// Room for n values of a plain type, left unset: the bulk issues write each
// before it is read (no zeroing pass over arrays as long as the input).
template <class T>
std::unique_ptr<T[]> Room(size_t n)
{
    return std::unique_ptr<T[]>(new T[n]);
}

} // namespace

bsm_point* bsm_mesh::IssuePoint(double x, double y, double z, bool useTree, bool forceNew)
{
    bool tree = useTree && point_tree;
    // The reuse search reads only the cells within MinD of the position; the
    // leaf it ends in is where the new point goes, without a second walk.
    bsm_point_tree::Node* leaf = nullptr;
    if (tree && !forceNew) {
        if (bsm_point** near = point_tree->FindWithin(x, y, z, bsm::MinD, &leaf))
            return *near;
    }
    return IssueNewPoint(x, y, z, tree, leaf, forceNew ? 0.0 : bsm::MinD);
}

bsm_point* bsm_mesh::IssueSearchedPoint(double x, double y, double z, bsm_point_tree::Node* leaf, double searched)
{
    return IssueNewPoint(x, y, z, point_tree != nullptr, leaf, searched);
}

bsm_point* bsm_mesh::IssueNewPoint(double x, double y, double z, bool tree, bsm_point_tree::Node* leaf,
                                   double searched)
{
    if (pt_id_map_valid) {
        pt_id_map.clear();
        pt_id_map_valid = false;
    }
    bsm_point* p = NewPoint(x, y, z);
    point_list.push_back(bsm::refptr<bsm_point>(p));
    p->id = bsm::TakePointId();
    ++change_count;
    // After a search that found nothing the octree skips its own check (a
    // tolerance of 0 keeps it). The point's position is the one the octree
    // reads from it.
    if (tree && !point_tree->InsertFound(&p, leaf, searched, p->x(), p->y(), p->z())) {
        ++bsm::Counters().treeInsertFailures;
        TavDebug(L"", 1, L"%ls:Error in issuing point. p=%d (%lg %lg %lg)\n", name.c_str(), p->id, x, y, z);
    }
    OnIssuePoint(p);
    Post(pt_issued, p);
    return p;
}

void bsm_mesh::IssuePoints(std::span<const bsm_pos> positions, std::vector<bsm_point*>& points, std::vector<bool>& made,
                           const std::vector<size_t>* along)
{
    const size_t n = positions.size();
    points.assign(n, nullptr);
    made.assign(n, false);
    auto oneByOne = [&]() {
        for (size_t i = 0; i < n; ++i) {
            const bsm_pos& v = positions[i];
            const size_t before = point_list.size();
            points[i] = IssuePoint(v.x(), v.y(), v.z(), true, false);
            made[i] = points[i] && point_list.size() > before;
        }
    };
    // A skip filter hides points from the reuse search but not from the
    // octree's own distance check: only the one-by-one path keeps that.
    if (!point_tree || point_tree->GetSkipFilter() || n < 2) {
        oneByOne();
        return;
    }
    bsm_point_tree::Node* root = point_tree->Root();
    for (const bsm_pos& v : positions)
        if (!root->Contains(v.x(), v.y(), v.z())) {
            oneByOne();
            return;
        }
    // The points, made in the positions' order (their memory follows it),
    // enter the octree along the curve. None has another point within MinD
    // unless a search finds one; then the octree gives them back, they go,
    // and every position is issued one by one.
    std::vector<bsm::refptr<bsm_point>> held(n);
    if (typeid(*this) == typeid(bsm_mesh)) {
        // A plain mesh's points (NewPoint is its own) from blocks cut in one
        // run: those one allocation after another would give.
        const std::unique_ptr<void*[]> blocks = Room<void*>(n);
        pool::AllocateMany(sizeof(bsm_point), n, blocks.get());
        for (size_t i = 0; i < n; ++i)
            held[i] = ::new (blocks[i]) bsm_point(positions[i].x(), positions[i].y(), positions[i].z());
    } else {
        for (size_t i = 0; i < n; ++i)
            held[i] = NewPoint(positions[i].x(), positions[i].y(), positions[i].z());
    }
    std::vector<size_t> sorted;
    if (!along || along->size() != n) {
        sorted = bsm::SpatialOrder(positions);
        along = &sorted;
    }
    size_t entered = 0;
    // Each search starts from the leaf of the one before, close by along the
    // curve (from the node it became, should it have split since).
    bsm_point_tree::Node* leaf = nullptr;
    for (; entered < n; ++entered) {
        bsm_point* p = held[(*along)[entered]].get();
        if (point_tree->FindWithin(p->x(), p->y(), p->z(), bsm::MinD, &leaf, leaf) ||
            !point_tree->InsertFound(&p, leaf, bsm::MinD))
            break;
    }
    if (entered < n) {
        for (size_t k = 0; k < entered; ++k) {
            bsm_point* p = held[(*along)[k]].get();
            point_tree->RemoveItem(&p);
        }
        held.clear();
        oneByOne();
        return;
    }
    if (pt_id_map_valid) {
        pt_id_map.clear();
        pt_id_map_valid = false;
    }
    for (size_t i = 0; i < n; ++i) {
        bsm_point* p = held[i].get();
        point_list.push_back(std::move(held[i]));
        p->id = bsm::TakePointId();
        // A point's hash value is the id it is about to take when it is
        // made (IssuePoint makes it just before); these were all made first.
        p->hash_value = p->id;
        ++change_count;
        OnIssuePoint(p);
        Post(pt_issued, p);
        points[i] = p;
        made[i] = true;
    }
}

bsm_lineseg* bsm_mesh::IssueLineSeg(bsm_point* p, bsm_point* q)
{
    if (FindLineSeg(p, q, false))
        return nullptr;
    return IssueNewLineSeg(p, q);
}

bsm_lineseg* bsm_mesh::IssueNewLineSeg(bsm_point* p, bsm_point* q)
{
    bsm_lineseg* s = NewLineSeg(p, q);
    s->id = bsm::TakeLineSegId();
    lineseg_list.push_back(bsm::refptr<bsm_lineseg>(s));
    s->has_list_pos = true;
    lineseg_hash.InsertNew(s);
    ++change_count;
    OnIssueLineSeg(s);
    Post(lineseg_issued, s);
    return s;
}

// Enters a new element into the list and the hash, issues or finds its edges,
// puts it on its facet and makes it the element of its nodes. Both callers
// have found no element on the nodes: the hash is not searched again, nor
// for a segment just found missing, nor for a side the caller gives.
void bsm_mesh::InsertElement(bsm_element* e, bsm_facet* facet, bsm_point* const* nodes, int n,
                             bsm_lineseg* const* sides)
{
    element_list.insert(element_cursor, bsm::refptr<bsm_element>(e));
    e->has_list_pos = true;
    if (e->IsTriangle())
        ++num_triangles;
    else
        ++num_rectangles;
    e->id = bsm::TakeElementId();
    ++change_count;
    element_hash.InsertNew(e);
    for (int i = 0; i < n; ++i) {
        bsm_point* a = nodes[i];
        bsm_point* b = nodes[(i + 1) % n];
        bsm_lineseg* s = sides && sides[i] && sides[i]->JoinsPoints(a, b) ? sides[i] : FindLineSeg(a, b, false);
        if (!s)
            s = IssueNewLineSeg(a, b);
        // The element's nodes are the given ones in their order: the
        // segment from node i fills edge slot i.
        e->AttachLineSegAt(static_cast<unsigned>(i), s);
    }
    e->facet = facet;
    if (facet)
        facet->AddElement(e);
    for (int i = 0; i < n; ++i)
        nodes[i]->elem_link = e;
}

bsm_triangle* bsm_mesh::IssueNewTriangle(bsm_point* p, bsm_point* q, bsm_point* r, bsm_facet* facet,
                                         bsm_lineseg* const* sides)
{
    if (!p || !q || !r || p == q || q == r || r == p)
        return IssueTriangle(p, q, r, facet); // which reports the bad nodes
    bsm_triangle* t = NewTriangle(p, q, r);
    bsm_point* nodes[3] = {p, q, r};
    InsertElement(t, facet, nodes, 3, sides);
    OnIssueElement(t);
    Post(triangle_issued, t);
    return t;
}

bsm_triangle* bsm_mesh::IssueTriangle(bsm_point* p, bsm_point* q, bsm_point* r, bsm_facet* facet)
{
    if (!p || !q || !r || p == q || q == r || r == p) {
        TavDebug(L"", 2, L"\t Inavlid vertices to issue tri %p %p %p\n", static_cast<void*>(p), static_cast<void*>(q),
                 static_cast<void*>(r));
        const wchar_t* formats[3] = {L"\t\t p1 %d (%lf %lf %lf)\n", L"\t\t p2 %d (%lf %lf %lf)\n",
                                     L"\t\t p3 %d (%lf %lf %lf)\n"};
        bsm_point* given[3] = {p, q, r};
        for (int i = 0; i < 3; ++i)
            if (given[i])
                TavDebug(L"", 2, formats[i], given[i]->id, given[i]->x(), given[i]->y(), given[i]->z());
        return nullptr;
    }
    if (FindTriangle(p, q, r)) {
        TavDebug(L"", 2, L"bsm_triangle preexists.\n");
        return nullptr;
    }
    return IssueNewTriangle(p, q, r, facet);
}

namespace {

// The edge of record r's neighbour across its edge k: the one that joins the
// same two nodes; -1 when the neighbour does not link back.
int MatchingEdge(std::span<const bsm_mesh::TriangleRecord> records, size_t r, int k)
{
    const bsm_mesh::TriangleRecord& a = records[r];
    const bsm_mesh::TriangleRecord& b = records[static_cast<size_t>(a.across[k])];
    const bsm_point* p = a.nodes[k];
    const bsm_point* q = a.nodes[(k + 1) % 3];
    for (int j = 0; j < 3; ++j)
        if (b.across[j] == static_cast<int32_t>(r) && b.nodes[j] == q && b.nodes[(j + 1) % 3] == p)
            return j;
    return -1;
}

// Pool blocks of one size, `total` of them, handed out one at a time: they
// are cut a batch at a time into a small buffer, the blocks one call for all
// of them would give, without an array as long as the run.
class IssueBlockRun {
public:
    IssueBlockRun(size_t size, size_t total) : m_size(size), m_left(total) {}
    IssueBlockRun(const IssueBlockRun&) = delete;
    IssueBlockRun& operator=(const IssueBlockRun&) = delete;
    // Gives back the blocks cut and not handed out.
    ~IssueBlockRun()
    {
        for (size_t i = m_at; i < m_count; ++i)
            pool::Deallocate(m_batch[i], m_size);
    }
    // The next block, or null once `total` were handed out.
    void* Next()
    {
        if (m_at == m_count) {
            if (m_left == 0)
                return nullptr;
            m_count = std::min(m_left, kBatch);
            m_at = 0;
            pool::AllocateMany(m_size, m_count, m_batch);
            m_left -= m_count;
        }
        return m_batch[m_at++];
    }

private:
    static constexpr size_t kBatch = 512;
    size_t m_size;
    size_t m_left;
    size_t m_at = 0, m_count = 0;
    void* m_batch[kBatch];
};

} // namespace

bool bsm_mesh::IssueTriangulation(const std::vector<TriangleRecord>& records, bsm_facet* facet,
                                  const std::vector<uint8_t>* leftOut, std::vector<bsm_element*>* madeOut)
{
    return IssueTriangulationOf(records, facet, leftOut, madeOut, nullptr);
}

bool bsm_mesh::IssueTriangulation(TriangleRecordArray&& records, bsm_facet* facet,
                                  const std::vector<uint8_t>* leftOut, std::vector<bsm_element*>* madeOut)
{
    return IssueTriangulationOf(records, facet, leftOut, madeOut, &records);
}

bool bsm_mesh::IssueTriangulationOf(std::span<const TriangleRecord> records, bsm_facet* facet,
                                    const std::vector<uint8_t>* leftOut, std::vector<bsm_element*>* madeOut,
                                    TriangleRecordArray* freed)
{
    const size_t n = records.size();
    // Records left out are issued and unissued at once: only a plain mesh
    // that nobody listens to, holding no segment or element, can tell.
    if (leftOut && (leftOut->size() != n || !NobodyListens() || lineseg_hash.Count() > 0 || element_hash.Count() > 0))
        return false;
    const uint8_t* const leftFlags = leftOut ? leftOut->data() : nullptr;
    auto left = [leftFlags](size_t r) { return leftFlags && leftFlags[r] != 0; };
    // match[3r + k]: the edge of record r's neighbour across edge k that
    // joins the same two nodes, found once per pair of records from the
    // first of the two (which sets both sides): the second only checks that
    // its side was set.
    std::vector<int8_t> match(3 * n, -1);
    size_t edges = 0, fresh = 0;
    constexpr size_t kAhead = 8;
    for (size_t r = 0; r < n; ++r) {
        // The neighbours of a record a few places ahead are fetched while
        // this one is checked (a neighbour lies anywhere in the records).
        if (r + kAhead < n)
            for (int32_t o : records[r + kAhead].across)
                if (o >= 0 && static_cast<size_t>(o) < n)
                    __builtin_prefetch(&records[static_cast<size_t>(o)]);
        const TriangleRecord& t = records[r];
        {
            const bsm_point *a = t.nodes[0], *b = t.nodes[1], *c = t.nodes[2];
            if (!a || !b || !c || a == b || b == c || c == a)
                return false;
        }
        for (int k = 0; k < 3; ++k) {
            const int32_t o = t.across[k];
            if (o < -1 || o >= static_cast<int32_t>(n) || o == static_cast<int32_t>(r))
                return false;
            if (static_cast<size_t>(o) > r && o >= 0) {
                const int j = MatchingEdge(records, r, k);
                if (j < 0)
                    return false;
                match[3 * r + static_cast<size_t>(k)] = static_cast<int8_t>(j);
                match[3 * static_cast<size_t>(o) + static_cast<size_t>(j)] = static_cast<int8_t>(k);
            } else if (o >= 0 && match[3 * r + static_cast<size_t>(k)] < 0) {
                return false;
            }
            if (o < 0 || static_cast<size_t>(o) > r) {
                ++edges;
                // The segments made fresh: all but those between two records
                // left out or on the boundary of one.
                if (!left(r) || (o >= 0 && !left(static_cast<size_t>(o))))
                    ++fresh;
            }
        }
        if (element_hash.Count() > 0 && FindTriangle(t.nodes[0], t.nodes[1], t.nodes[2]))
            return false;
    }
    // A mesh without segments or elements holds none equal to a new one, and
    // the records' triangles and edges differ from each other: the hashes take
    // them without looking, bucket by bucket once all are made.
    const bool findSegments = lineseg_hash.Count() > 0;
    const bool checkElements = element_hash.Count() > 0;
    element_hash.Reserve(element_hash.Count() + static_cast<int>(n));
    lineseg_hash.Reserve(lineseg_hash.Count() + static_cast<int>(edges));

    // The triangles, segments and their list nodes are made one after
    // another in chunks of their own: the triangulation lies in one run of
    // memory, written in order.
    constexpr size_t kListNode = 3 * sizeof(void*);
    pool::BulkScope bulk(n * (sizeof(bsm_triangle) + 2 * kListNode) + edges * (sizeof(bsm_lineseg) + kListNode));
    // The arrays below are sized for every record and edge at once and
    // written by index (no growth test per entry). With no record left out
    // the triangles kept are those made, in the same order: one array.
    std::vector<bsm_element*> made(n, nullptr);
    const std::unique_ptr<bsm_element*[]> keptOwn = Room<bsm_element*>(leftOut ? n : 0);
    bsm_element** const kept = leftOut ? keptOwn.get() : made.data();
    size_t keptCount = 0;
    // A plain mesh makes its triangles and segments itself (NewTriangle and
    // NewLineSeg are its own): their blocks are cut from the pool in one run
    // each (the triangles' are those one allocation after another would give).
    const bool plain = typeid(*this) == typeid(bsm_mesh);
    if (plain) {
        const size_t keep = leftOut ? static_cast<size_t>(std::count(leftOut->begin(), leftOut->end(), uint8_t(0))) : n;
        IssueBlockRun blocks(sizeof(bsm_triangle), keep);
        for (size_t r = 0; r < n; ++r) {
            const TriangleRecord& rec = records[r];
            if (!left(r)) {
                kept[keptCount] = made[r] = ::new (blocks.Next()) bsm_triangle(rec.nodes[0], rec.nodes[1], rec.nodes[2]);
                ++keptCount;
            }
        }
    } else {
        for (size_t r = 0; r < n; ++r) {
            const TriangleRecord& rec = records[r];
            if (!left(r))
                kept[keptCount++] = made[r] = NewTriangle(rec.nodes[0], rec.nodes[1], rec.nodes[2]);
        }
    }
    std::unique_ptr<int32_t[]> elementKeys = Room<int32_t>(checkElements ? 0 : keptCount);
    std::unique_ptr<uint32_t[]> elementTags = Room<uint32_t>(checkElements ? 0 : keptCount);
    size_t elementCount = 0;
    std::unique_ptr<bsm_lineseg*[]> segments = Room<bsm_lineseg*>(edges);
    std::unique_ptr<int32_t[]> segmentKeys = Room<int32_t>(findSegments ? 0 : edges);
    std::unique_ptr<uint32_t[]> segmentTags = Room<uint32_t>(findSegments ? 0 : edges);
    size_t segmentCount = 0;
    // A fresh segment of the edge p-q: in the segment list, and in the
    // arrays for the bulk hash insert or (a mesh that had segments looks
    // each edge up, so a segment made here is found at once) in the hash.
    // Without segments before, every segment made here is fresh: a plain
    // mesh cuts their blocks in one run too, before the triangles' facet
    // list nodes (which follow in a run of their own).
    const bool segmentRun = plain && !findSegments;
    std::optional<IssueBlockRun> segmentBlocks;
    if (segmentRun)
        segmentBlocks.emplace(sizeof(bsm_lineseg), fresh);
    auto freshSegment = [&](bsm_point* p, bsm_point* q) {
        void* block = segmentBlocks ? segmentBlocks->Next() : nullptr;
        bsm_lineseg* s = block ? ::new (block) bsm_lineseg(p, q) : NewLineSeg(p, q);
        s->id = bsm::TakeLineSegId();
        lineseg_list.push_back(bsm::refptr<bsm_lineseg>(s));
        s->has_list_pos = true;
        ++change_count;
        if (findSegments)
            lineseg_hash.InsertNew(s);
        else {
            segmentKeys[segmentCount] = bsm_lineseg_hash_traits::KeyOf(p, q);
            segmentTags[segmentCount] = bsm_lineseg_hash_traits::TagOf(p, q);
        }
        segments[segmentCount++] = s;
        return s;
    };
    // The facet's box grows by every record's nodes in the records' order
    // (as AddElement and ExtendBox grow it), here in locals, and is written
    // back once. A node met again leaves the box as it is (its first meeting
    // put the sides beyond it, and they only move out): each node grows it
    // where it is first met, told by the visit stamp.
    double box[6];
    if (facet) {
        std::copy(facet->box, facet->box + 6, box);
        NewVisitStamp();
    }
    const double pad = bsm::MinD;
    auto grow = [&](const TriangleRecord& rec) {
        for (bsm_point* p : rec.nodes) {
            if (IsVisited(p))
                continue;
            MarkVisited(p);
            bsm_facet::GrowBoxSide(p->x(), pad, box[0], box[1]);
            bsm_facet::GrowBoxSide(p->y(), pad, box[2], box[3]);
            bsm_facet::GrowBoxSide(p->z(), pad, box[4], box[5]);
        }
    };
    // Each triangle is completed while it is at hand: its segments,
    // neighbours, facet and nodes in one visit. A segment made with the
    // record before it across an edge is already in that edge's slot (the
    // records' triangles are not issued yet: only this pass sees them).
    // A record is not read again once its triangle is completed: records in
    // memory of their own (freed here) go back to the system 2 MiB at a time
    // behind the pass, as the entities take theirs.
    std::byte* const recordBytes = freed && n * sizeof(TriangleRecord) >= page_memory::kLargeArrayBytes
                                       ? reinterpret_cast<std::byte*>(freed->data())
                                       : nullptr;
    size_t recordsGiven = 0;
    for (size_t r = 0; r < n; ++r) {
        if (recordBytes && r * sizeof(TriangleRecord) >= recordsGiven + page_memory::kHugePageSize) {
            page_memory::Discard(recordBytes + recordsGiven, page_memory::kHugePageSize);
            recordsGiven += page_memory::kHugePageSize;
        }
        // The nodes and the neighbours of a record a few places ahead are
        // fetched while this one is completed: they lie elsewhere in memory.
        if (r + kAhead < n) {
            const TriangleRecord& next = records[r + kAhead];
            for (int k = 0; k < 3; ++k) {
                __builtin_prefetch(next.nodes[k], 1);
                if (next.across[k] >= 0)
                    __builtin_prefetch(made[static_cast<size_t>(next.across[k])], 1);
            }
        }
        const TriangleRecord& rec = records[r];
        if (left(r)) {
            // Its id, its nodes in the facet's box and the segments it makes:
            // those beside a triangle that stays are made with that one
            // alone; the others are issued and unissued at once.
            bsm::TakeElementId();
            change_count += 2;
            if (facet)
                grow(rec);
            for (int k = 0; k < 3; ++k) {
                const int32_t o = rec.across[k];
                if (o >= 0 && static_cast<size_t>(o) < r)
                    continue;
                bsm_element* other = o >= 0 ? made[static_cast<size_t>(o)] : nullptr;
                if (!other) {
                    bsm::TakeLineSegId();
                    change_count += 2;
                    continue;
                }
                bsm_lineseg* s = freshSegment(rec.nodes[k], rec.nodes[(k + 1) % 3]);
                s->elements.push_back(other);
                static_cast<bsm_triangle*>(other)->E[match[3 * r + static_cast<size_t>(k)]] = s;
            }
            continue;
        }
        auto* t = static_cast<bsm_triangle*>(made[r]);
        element_list.insert(element_cursor, bsm::refptr<bsm_element>(t));
        t->has_list_pos = true;
        ++num_triangles;
        t->id = bsm::TakeElementId();
        ++change_count;
        if (checkElements)
            element_hash.Insert(t);
        else {
            elementKeys[elementCount] = bsm_triangle::HashOfNodes(t->P[0], t->P[1], t->P[2]);
            elementTags[elementCount++] = bsm_triangle::TagOfNodes(t->P[0], t->P[1], t->P[2]);
        }
        for (int k = 0; k < 3; ++k) {
            const int32_t o = rec.across[k];
            bsm_element* other = o >= 0 ? made[static_cast<size_t>(o)] : nullptr;
            if (o < 0 || static_cast<size_t>(o) > r) {
                bsm_point* p = rec.nodes[k];
                bsm_point* q = rec.nodes[(k + 1) % 3];
                bsm_lineseg* s = findSegments ? FindLineSeg(p, q, false) : nullptr;
                const bool fresh = !s;
                if (fresh)
                    s = freshSegment(p, q);
                // A segment made here holds no element yet, and the two
                // triangles beside it differ: they go in without a search.
                if (fresh) {
                    s->elements.push_back(t);
                    if (other)
                        s->elements.push_back(other);
                } else {
                    s->AddElement(t);
                    if (other)
                        s->AddElement(other);
                }
                // The records' elements are triangles made just above: their
                // edge slots are written directly.
                t->E[k] = s;
                if (other)
                    static_cast<bsm_triangle*>(other)->E[match[3 * r + static_cast<size_t>(k)]] = s;
            }
        }
        t->facet = facet;
        if (facet) {
            grow(rec);
            facet->AddElementInBox(t);
        }
        for (bsm_point* p : t->P)
            p->elem_link = t;
    }
    if (facet)
        std::copy(box, box + 6, facet->box);
    // What only the making needed goes before the hashes grow, and each
    // hash's keys once it holds its entries. The segments' hash, the larger,
    // fills first, so that the arrays it takes (and the segments' own, unless
    // the notices below read it) are gone before the elements' hash fills:
    // the two hashes never stand beside the segments' arrays. A plain mesh's
    // own handlers do nothing; without a bulletin board nobody else hears of
    // the new entities.
    const bool notices = !plain || bboard;
    segmentBlocks.reset();
    std::vector<int8_t>().swap(match);
    if (freed)
        TriangleRecordArray().swap(*freed);
    if (!findSegments)
        lineseg_hash.InsertNewMany(segments.get(), segmentKeys.get(), segmentTags.get(), segmentCount);
    segmentKeys.reset();
    segmentTags.reset();
    if (!notices)
        segments.reset();
    if (!checkElements)
        element_hash.InsertNewMany(kept, elementKeys.get(), elementTags.get(), keptCount);
    elementKeys.reset();
    elementTags.reset();
    if (notices) {
        for (size_t i = 0; i < segmentCount; ++i) {
            bsm_lineseg* s = segments[i];
            OnIssueLineSeg(s);
            Post(lineseg_issued, s);
        }
        for (size_t i = 0; i < keptCount; ++i) {
            auto* t = static_cast<bsm_triangle*>(kept[i]);
            OnIssueElement(t);
            Post(triangle_issued, t);
        }
    }
    if (madeOut)
        madeOut->swap(made);
    return true;
}

bsm_rectangle* bsm_mesh::IssueRectangle(bsm_point* p, bsm_point* q, bsm_point* r, bsm_point* s, bsm_facet* facet)
{
    bsm_point* nodes[4] = {p, q, r, s};
    for (int i = 0; i < 4; ++i) {
        if (!nodes[i])
            return nullptr;
        for (int j = i + 1; j < 4; ++j)
            if (nodes[i] == nodes[j])
                return nullptr;
    }
    bsm_rectangle key(p, q, r, s);
    if (element_hash.Find(&key))
        return nullptr;
    bsm_rectangle* rect = NewRectangle(p, q, r, s);
    InsertElement(rect, facet, nodes, 4);
    OnIssueElement(rect);
    return rect;
}

// Adds the facet to the mesh's hash and list and announces it.
void bsm_mesh::InsertFacet(bsm_facet* f)
{
    facet_hash.Insert(f);
    ++change_count;
    f->mesh_pos = facet_list.insert(facet_list.end(), bsm::refptr<bsm_facet>(f));
    f->has_mesh_pos = true;
    OnIssueFacet(f);
    Post(facet_issued, f);
}

bsm_facet* bsm_mesh::IssueFacet(int32_t type, const AString& facetName, int32_t object2did, int32_t facetId)
{
    if (facetId == -1) {
        facetId = bsm::TakeFacetId();
    } else {
        if (bsm_facet* existing = GetFacetById(facetId))
            return existing;
        if (facetId >= bsm::NextFacetId())
            bsm::SetNextFacetId(facetId + 1);
    }
    if (GetFacetById(facetId))
        return nullptr;
    bsm_facet* f = NewFacet(facetId, type, facetName, object2did);
    InsertFacet(f);
    return f;
}

// Puts a facet that left the mesh (and was kept alive) back into it.
bool bsm_mesh::ReissueFacet(bsm_facet* f)
{
    if (!f || f->has_mesh_pos || GetFacetById(f->id))
        return false;
    InsertFacet(f);
    return true;
}

bsm_wire_bond* bsm_mesh::IssueWireBond(const AString& wireName)
{
    if (wireName.empty() || FindWireBondByName(wireName))
        return nullptr;
    bsm_wire_bond* w = NewWireBond(wireName);
    wire_bond_list.emplace_back(w);
    w->id = static_cast<int32_t>(wire_bond_list.size());
    OnIssueWireBond(w);
    return w;
}

bool bsm_mesh::UnissueWireBond(bsm_wire_bond* w)
{
    if (!w)
        return false;
    bsm::refptr<bsm_wire_bond> hold(w);
    OnUnissueWireBond(w);
    wire_bond_list.remove_if([w](const bsm::refptr<bsm_wire_bond>& x) { return x.get() == w; });
    return true;
}

bool bsm_mesh::UnissuePoint(bsm_point* p)
{
    // Decide first whether the removal can happen: hooks and watchers hear
    // only of removals that take place.
    if (!p || !p->has_list_pos)
        return false;
    if (point_tree && !IsPointInTree(p))
        return false;
    bsm::refptr<bsm_point> hold(p);
    OnUnissuePoint(p);
    Post(pt_unissued, p);
    if (point_tree) {
        long removals = ++bsm::Counters().treeRemovals;
        if (!point_tree->RemoveItem(&p))
            TavDebug(L"BsmMesh", 1, L"  Error in removing point %dfrom the tree CC=%ld\n", p->id, removals);
    }
    TakeOutPoint(p);
    return true;
}

void bsm_mesh::TakeOutPoint(bsm_point* p)
{
    // The set holds plain pointers: an unissued point leaves it whether or
    // not the true-midpoint map is kept.
    incompletely_pulled_pts.erase(p);
    if (pt_id_map_valid) {
        auto it = pt_id_map.find(p->id);
        if (it != pt_id_map.end() && it->second == p)
            pt_id_map.erase(it);
    }
    point_list.erase(point_list.position(p));
    ++change_count;
}

bool bsm_mesh::UnissueLineSeg(bsm_lineseg* seg)
{
    // The hash holds at most one segment joining two points: the first one
    // equal to seg is seg exactly when seg itself is held.
    if (!seg || !lineseg_hash.Holds(seg))
        return false;
    bsm::refptr<bsm_lineseg> hold(seg);
    OnUnissueLineSeg(seg);
    Post(lineseg_unissued, seg);
    TakeOutLineSeg(seg);
    return true;
}

void bsm_mesh::TakeOutLineSeg(bsm_lineseg* seg)
{
    if (keep_true_midpts)
        RemoveTrueMidPoint(seg, false);
    lineseg_hash.RemoveFirstIf(seg, [seg](const bsm_lineseg* x) { return x == seg; });
    if (seg->has_list_pos) {
        seg->has_list_pos = false;
        lineseg_list.erase(lineseg_list.position(seg));
    }
    ++change_count;
}

bool bsm_mesh::UnissueElement(bsm_element* e)
{
    if (!e)
        return false;
    if (e->kind != bsm_element::kTriangle && e->kind != bsm_element::kRectangle) {
        TavDebug(L"", 1, L"Can only unissue rectangles and triangles\n");
        return false;
    }
    if (!e->has_list_pos)
        return false;
    bsm::refptr<bsm_element> hold(e);
    if (e->IsTriangle())
        --num_triangles;
    else
        --num_rectangles;
    if (e->IsTriangle())
        Post(triangle_unissued, e);
    OnUnissueElement(e);

    if (bsm_facet* f = e->facet) {
        f->RemoveElement(e);
        e->facet = f;
    }

    const int n = e->NumPoints();
    for (int i = 0; i < n; ++i) {
        bsm_point* node = e->GetPoint(static_cast<unsigned>(i));
        if (!node || node->elem_link != e)
            continue;
        bsm_element* other = nullptr;
        if (bsm_lineseg* s = e->GetLineSeg(static_cast<unsigned>(i)))
            other = s->OtherElement(e);
        if (!other)
            if (bsm_lineseg* s = e->GetLineSeg(static_cast<unsigned>((i + n - 1) % n)))
                other = s->OtherElement(e);
        node->elem_link = other;
    }

    // A triangle or a rectangle: at most four edges, kept without a heap list.
    bsm_lineseg* edges[4];
    int edgeCount = 0;
    for (int i = 0; i < e->NumLineSegs() && edgeCount < 4; ++i)
        if (bsm_lineseg* s = e->GetLineSeg(static_cast<unsigned>(i))) {
            s->RemoveElement(e);
            edges[edgeCount++] = s;
        }
    for (int i = 0; i < edgeCount; ++i)
        if (edges[i]->NumElements() == 0)
            UnissueLineSeg(edges[i]);
    for (int i = 0; i < e->NumLineSegs(); ++i)
        e->SetLineSeg(static_cast<unsigned>(i), nullptr);

    TakeOutElement(e);
    return true;
}

bool bsm_mesh::NobodyListens() const
{
    return typeid(*this) == typeid(bsm_mesh) && !bboard && !keep_true_midpts;
}

int bsm_mesh::UnissueElements(const std::vector<bsm_element*>& elements)
{
    int unissued = 0;
    if (!NobodyListens()) {
        for (bsm_element* e : elements)
            unissued += UnissueElement(e) ? 1 : 0;
        return unissued;
    }
    // As UnissueElement of each in turn: the same counts, node links,
    // element lists of the segments, facets and lists, in the same order. A
    // plain mesh's hooks do nothing and no watcher hears of it, so that only
    // the hashes wait: the elements and the segments left without elements
    // leave them at the end, each bucket compacted once.
    std::vector<bsm_element*> gone;
    std::vector<bsm_lineseg*> goneSegments;
    gone.reserve(elements.size());
    std::vector<bsm::refptr<bsm_base>> hold;
    hold.reserve(2 * elements.size());
    for (bsm_element* e : elements) {
        if (!e || (e->kind != bsm_element::kTriangle && e->kind != bsm_element::kRectangle) || !e->has_list_pos)
            continue;
        hold.emplace_back(e);
        if (e->IsTriangle())
            --num_triangles;
        else
            --num_rectangles;
        if (bsm_facet* f = e->facet) {
            f->RemoveElement(e);
            e->facet = f;
        }
        const int n = e->NumPoints();
        bsm_lineseg* edges[4] = {nullptr, nullptr, nullptr, nullptr};
        for (int i = 0; i < n && i < 4; ++i)
            edges[i] = e->GetLineSeg(static_cast<unsigned>(i));
        for (int i = 0; i < n; ++i) {
            bsm_point* node = e->GetPoint(static_cast<unsigned>(i));
            if (!node || node->elem_link != e)
                continue;
            bsm_element* other = edges[i] ? edges[i]->OtherElement(e) : nullptr;
            if (!other && edges[(i + n - 1) % n])
                other = edges[(i + n - 1) % n]->OtherElement(e);
            node->elem_link = other;
        }
        for (int i = 0; i < n && i < 4; ++i)
            if (edges[i])
                edges[i]->RemoveElement(e);
        for (int i = 0; i < n && i < 4; ++i) {
            bsm_lineseg* s = edges[i];
            // A segment is in the hash exactly while it is in the list.
            if (s && s->NumElements() == 0 && s->has_list_pos) {
                hold.emplace_back(s);
                s->has_list_pos = false;
                lineseg_list.erase(lineseg_list.position(s));
                ++change_count;
                goneSegments.push_back(s);
            }
        }
        for (int i = 0; i < n; ++i)
            e->SetLineSeg(static_cast<unsigned>(i), nullptr);
        if (element_cursor == element_list.position(e))
            ++element_cursor;
        e->has_list_pos = false;
        element_list.erase(element_list.position(e));
        ++change_count;
        gone.push_back(e);
        ++unissued;
    }
    lineseg_hash.RemoveEach(goneSegments);
    element_hash.RemoveEach(gone);
    return unissued;
}

void bsm_mesh::TakeOutElement(bsm_element* e)
{
    element_hash.RemoveFirstIf(e, [e](const bsm_element* x) { return x == e; });
    if (element_cursor == element_list.position(e))
        ++element_cursor;
    e->has_list_pos = false;
    element_list.erase(element_list.position(e));
    ++change_count;
}

bool bsm_mesh::UnissueFacet(int32_t facetId)
{
    bsm_facet* f = GetFacetById(facetId);
    if (!f) {
        TavDebug(L"BsmMesh", 2, L"id %d bsm_facet does not exist\n", facetId);
        return false;
    }
    if (f->NumElements() > 0) {
        TavDebug(L"BsmMesh", 2, L"Cannot unissue bsm_facet  %d ( i = %d)  holding %d bsm_triangles\n", f->id, facetId,
                 f->NumElements());
        for (bsm_element* e = f->FirstElement(); e; e = f->NextElement(e))
            TavDebug(L"BsmMesh", 2, L"\tTri id %d bsm_facet %d\n", e->id, e->facet ? e->facet->id : -1);
        return false;
    }
    OnUnissueFacet(f);
    facet_hash.RemoveFirstIf(f, [f](const bsm_facet* x) { return x == f; });
    ++change_count;
    if (f->has_mesh_pos) {
        f->has_mesh_pos = false;
        facet_list.erase(f->mesh_pos); // frees the facet unless a zombie keeps it
    }
    return true;
}

bool bsm_mesh::KnockOutElement(bsm_element* e)
{
    if (!e)
        return false;
    bsm_element* z = nullptr;
    if (e->kind == bsm_element::kRectangle)
        z = NewRectangle(e->GetPoint(0), e->GetPoint(1), e->GetPoint(2), e->GetPoint(3));
    else if (e->kind == bsm_element::kTriangle)
        z = NewTriangle(e->GetPoint(0), e->GetPoint(1), e->GetPoint(2));
    if (!z) {
        TavDebug(L"", 1, L"Can only knock out triangles and rectangles\n");
        return false;
    }
    bsm_facet* f = e->facet;
    z->facet = f;
    zombie_list.emplace_back(z);
    if (f)
        zombie_facets.emplace_back(f);
    if (e->IsRectangle())
        TavDebug(L"", 1, L"Rect %d (%d %d %d %d) zombied out\n", e->id, e->GetPoint(0)->id, e->GetPoint(1)->id,
                 e->GetPoint(2)->id, e->GetPoint(3)->id);
    else
        TavDebug(L"", 1, L"Tri %d (%d %d %d) zombied out\n", e->id, e->GetPoint(0)->id, e->GetPoint(1)->id,
                 e->GetPoint(2)->id);
    bool ok = UnissueElement(e);
    if (f && f->NumElements() == 0) {
        bool facetOk = UnissueFacet(f->id);
        return ok && facetOk;
    }
    return ok;
}

bool bsm_mesh::ResurrectZombies()
{
    for (auto& zref : zombie_list) {
        bsm_element* z = zref.get();
        TAV_ASSERT_TEXT(z != nullptr, "ze != 0");
        if (!z)
            continue;
        bsm_facet* f = z->facet;
        // Knocking out a facet's last element took the facet out of the mesh;
        // it comes back with its element, unless another facet took its id.
        if (f && GetFacetById(f->id) != f && !ReissueFacet(f)) {
            TavDebug(L"", 1, L"Error in resurrecting zombie\n");
            continue;
        }
        if (z->kind == bsm_element::kRectangle) {
            bsm_rectangle* r = IssueRectangle(z->GetPoint(0), z->GetPoint(1), z->GetPoint(2), z->GetPoint(3), f);
            if (r)
                TavDebug(L"", 1, L"Zombie %d (%d %d %d %d) is alive now\n", r->id, r->P[0]->id, r->P[1]->id,
                         r->P[2]->id, r->P[3]->id);
            else
                TavDebug(L"", 1, L"Error in resurrecting zombie\n");
        } else if (z->kind == bsm_element::kTriangle) {
            bsm_triangle* t = IssueTriangle(z->GetPoint(0), z->GetPoint(1), z->GetPoint(2), f);
            if (t)
                TavDebug(L"", 1, L"Zombie %d (%d %d %d) is alive now\n", t->id, t->P[0]->id, t->P[1]->id, t->P[2]->id);
            else
                TavDebug(L"", 1, L"Error in resurrecting zombie\n");
        }
    }
    zombie_list.clear();
    zombie_facets.clear();
    return true;
}

bool bsm_mesh::MergeFacets(int32_t fromId, int32_t toId)
{
    bsm_facet* from = GetFacetById(fromId);
    bsm_facet* to = GetFacetById(toId);
    // Merging a facet into itself would move its elements round for ever.
    if (!from || !to || from == to)
        return false;
    std::vector<bsm::refptr<bsm_element>> moving;
    for (bsm_element* e = from->FirstElement(); e; e = from->NextElement(e))
        moving.emplace_back(e);
    for (auto& e : moving) {
        from->RemoveElement(e.get());
        e->facet = to;
        to->AddElement(e.get());
    }
    UnissueFacet(fromId);
    return true;
}

bool bsm_mesh::RenumberFacets(const std::vector<bsm_facet*>& facets)
{
    for (bsm_facet* f : facets)
        facet_hash.RemoveFirstIf(f, [f](const bsm_facet* x) { return x == f; });
    int32_t next = 2;
    for (bsm_facet* f : facets)
        f->id = next++;
    for (bsm_facet* f : facets)
        facet_hash.Insert(f);
    return true;
}

bool bsm_mesh::MovePointToEnd(bsm_point* p)
{
    if (!p || !p->has_list_pos)
        return false;
    point_list.move_to_back(p);
    ++list_order_count;
    return true;
}

bool bsm_mesh::MoveLineSegToTail(bsm_lineseg* seg)
{
    if (!seg) {
        TavDebug(L"", 1, L"Null Seg. Cannot move to tail\n");
        return false;
    }
    bsm::refptr<bsm_lineseg> hold(seg);
    if (seg->has_list_pos)
        lineseg_list.erase(lineseg_list.position(seg));
    lineseg_list.push_back(bsm::refptr<bsm_lineseg>(seg));
    seg->has_list_pos = true;
    ++list_order_count;
    return true;
}

bool bsm_mesh::SubdivideWireSegment(bsm_wire_bond* wire, bsm_lineseg* seg, int count)
{
    if (!wire || !seg || count <= 0 || !seg->From || !seg->To)
        return false;
    bsm_vec step = (*seg->To - *seg->From) / static_cast<double>(count + 1);
    bsm_point* prev = seg->From;
    for (int i = 1; i <= count; ++i) {
        bsm_pos at = *prev + step;
        bsm_point* q = IssuePoint(at.x(), at.y(), at.z(), true, false);
        if (!q)
            return false;
        wire->InsertPoint(q, prev);
        prev = q;
    }
    return true;
}
