#pragma once
// OctTree: a region octree over an axis-aligned box that stores items of a
// pointer type T by the position a caller-supplied callback reports.
//
// Cells are half-open: (x, y, z) lies in a cell when min <= x < max on every
// axis. Child i of a node covers the half of the cell given by its bits (bit 0
// x, bit 1 y, bit 2 z; a 0 bit takes [min, centre), a 1 bit [centre, max)).
// A leaf holds up to N items; the (N+1)th splits it into eight children.
// A position is read through the callback whenever a search needs it, so an
// item whose position changes must be removed before and inserted after.
//
// Storage: the tree owns all of its memory. The eight children of a node are
// made together and lie side by side, aligned to cache lines; a node keeps no
// parent pointer (the tree finds a node's parent from the root when a walk
// climbs). A node of pointer items is two cache lines: the first holds the
// cell's bounds, the counts and a leaf's sub-cell codes, the second a leaf's
// N items themselves (or an interior node's children): a search reads a
// leaf's codes with its bounds and only the items whose codes pass. A leaf
// that cannot split and holds more than N items keeps them in a block of its
// own (doubling). Nodes and blocks come from arenas of the tree and are
// released with it. Nodes have no virtual functions.
//
// Once the tree has many nodes, a search for a position starts from a table
// of regular grid cells over the root instead of the root (see Jump); the
// table belongs to the tree and stays right through every later change.
//
// Two safeguards keep the tree finite and the search complete:
// - splitting stops at kMaxDepth levels, or where a cell can no longer be
//   halved in floating point; such a deepest leaf keeps every further item;
// - the nearest search has no distance horizon: it finds the nearest item
//   anywhere in the tree, also for a query position outside the root box.
//
// Searches keep no state in the tree between calls but the cell table and
// the leaf and sub-cell code of the last FindWithin that found nothing (which
// InsertFound takes instead of working them out again); a tree is used by one
// thread at a time.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <type_traits>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "containers/page_memory.h"
#include "containers/prefetch.h"
#include "halvane/Diagnostics.h"

template <class T, int N>
class OctNode;
template <class T, int N>
class OctTree;
template <class T, int N>
class OctNodeBoxIterator;

template <class T, int N = 8>
class OctNode {
    friend class OctTree<T, N>;

public:
    OctNode(double x0, double y0, double z0, double x1, double y1, double z1, int indexInParent, int nodeDepth)
        : xmin(x0), ymin(y0), zmin(z0), xmax(x1), ymax(y1), zmax(z1), index(static_cast<int8_t>(indexInParent)),
          depth(static_cast<int16_t>(nodeDepth))
    {
        m_data.children = nullptr;
    }
    OctNode(const OctNode&) = delete;
    OctNode& operator=(const OctNode&) = delete;

    bool IsLeaf() const { return !m_interior; }

    OctNode* GetChild(int i) const
    {
        if (!m_interior || i < 0 || i > 7)
            return nullptr;
        return m_data.children + i;
    }

    // Pointer to the item slot of entry i of a leaf; null for an interior node
    // or an index at or beyond the count.
    T* GetItem(int i) const
    {
        if (m_interior || i < 0 || i >= count)
            return nullptr;
        return Items() + i;
    }

    bool IntersectsBox(const double b[6]) const
    {
        return b[3] > xmin && b[0] < xmax && b[4] > ymin && b[1] < ymax && b[5] > zmin && b[2] < zmax;
    }

    bool Contains(double x, double y, double z) const
    {
        return xmin <= x && x < xmax && ymin <= y && y < ymax && zmin <= z && z < zmax;
    }

    void GetChildBounds(int i, double& x0, double& y0, double& z0, double& x1, double& y1,
                        double& z1) const
    {
        double cx = (xmin + xmax) * 0.5, cy = (ymin + ymax) * 0.5, cz = (zmin + zmax) * 0.5;
        if (i & 1) { x0 = cx; x1 = xmax; } else { x0 = xmin; x1 = cx; }
        if (i & 2) { y0 = cy; y1 = ymax; } else { y0 = ymin; y1 = cy; }
        if (i & 4) { z0 = cz; z1 = zmax; } else { z0 = zmin; z1 = cz; }
    }

    // True when the cell can still be halved on every axis.
    bool CanSplit() const
    {
        double cx = (xmin + xmax) * 0.5, cy = (ymin + ymax) * 0.5, cz = (zmin + zmax) * 0.5;
        return xmin < cx && cx < xmax && ymin < cy && cy < ymax && zmin < cz && cz < zmax;
    }

    // The child whose cell holds the position (the node must be interior).
    // The centre is computed as the children's bounds were, so the answer
    // agrees with their cells without reading them.
    int ChildIndexOf(double x, double y, double z) const
    {
        return ((xmin + xmax) * 0.5 <= x ? 1 : 0) + ((ymin + ymax) * 0.5 <= y ? 2 : 0) +
               ((zmin + zmax) * 0.5 <= z ? 4 : 0);
    }

    // Sub-cell index (0..3) of a coordinate on one axis of a cell that
    // starts at `lo`, with `scale` = 4 / the cell's extent on that axis;
    // coordinates outside the cell count in the nearest sub-cell. Counted
    // without branches (a search's box and a leaf's items fall in sub-cells
    // no branch predictor follows); a NaN counts in the last.
    static int SubIndexScaled(double v, double lo, double scale)
    {
        // The whole part of t clamped to [0, 3] (a minimum, a maximum and a
        // truncation: no branch); a NaN fails the first compare and gives 3.
        const double t = (v - lo) * scale;
        const double below = t < 3.0 ? t : 3.0;
        return static_cast<int>(below > 0.0 ? below : 0.0);
    }

    // Squared distance from a position to the cell (0 inside).
    double DistanceSquaredTo(double x, double y, double z) const
    {
        double dx = x < xmin ? xmin - x : (x > xmax ? x - xmax : 0.0);
        double dy = y < ymin ? ymin - y : (y > ymax ? y - ymax : 0.0);
        double dz = z < zmin ? zmin - z : (z > zmax ? z - zmax : 0.0);
        return dx * dx + dy * dy + dz * dz;
    }

    double xmin, ymin, zmin, xmax, ymax, zmax;
    // Index in the parent (0 for the root).
    // Items of a leaf, or 8 for an interior node.
    int count = 0;
    // Index in the parent (0 for the root).
    int8_t index;

private:
    bool m_interior = false;

public:
    int16_t depth;

private:
    // The leaf's items (up to N in the node, more in a block of their own:
    // c = Capacity(count) items, then c codes) and their sub-cell codes, so
    // that a search within a small box reads the positions of only the items
    // whose sub-cells the box meets.
    T* Items() const { return count <= N ? const_cast<T*>(m_data.items) : m_data.overflow; }
    uint8_t* Codes() const { return count <= N ? const_cast<uint8_t*>(m_codes) : CodesOf(m_data.overflow, count); }
    // The capacity of the block of a leaf holding `count` (> N) items: N
    // doubled until it holds them.
    static int Capacity(int count)
    {
        int c = 2 * N;
        while (c < count)
            c <<= 1;
        return c;
    }
    static uint8_t* CodesOf(T* block, int count) { return reinterpret_cast<uint8_t*>(block + Capacity(count)); }
    uint8_t m_codes[N] = {};
    // The second cache line: a leaf's items, an interior node's children side
    // by side, or the block of a leaf with more than N items.
    union Data {
        T items[N];
        OctNode* children;
        T* overflow;
    } m_data;
};

template <class T, int N = 8>
class OctTree {
public:
    using Node = OctNode<T, N>;
    using Iterator = OctNodeBoxIterator<T, N>;
    // Writes the position of the item in a slot; false for an empty slot.
    using PositionFn = bool (*)(T* slot, double& x, double& y, double& z);
    // True to make the nearest search ignore the item in a slot.
    using SkipFn = bool (*)(T* slot);
    // Match predicate of HasItem: (item, entry).
    using MatchFn = bool (*)(T* item, T* entry);

    static_assert(std::is_trivially_copyable_v<T>, "octree items are copied as plain values");
    static_assert(!std::is_pointer_v<T> || N != 8 || sizeof(Node) == 128, "a node of 8 pointers fills two cache lines");
    static constexpr int kMaxDepth = 40;

    OctTree(PositionFn position, double x0, double y0, double z0, double x1, double y1, double z1,
            double minDistance, bool relative)
        : m_position(position)
    {
        m_root = new (Allocate(sizeof(Node), 64)) Node(x0, y0, z0, x1, y1, z1, 0, 0);
        m_largestExtent = std::fmax(x1 - x0, std::fmax(y1 - y0, z1 - z0));
        m_largestExtentSqr = m_largestExtent * m_largestExtent;
        double d = relative ? minDistance * m_largestExtent : minDistance;
        m_minDistanceSqr = d * d;
        // A cell at depth k spans the root's extent / 2^k on each axis: the
        // scale of its sub-cells doubles from level to level (exactly, in
        // floating point).
        const double extent[3] = {x1 - x0, y1 - y0, z1 - z0};
        for (int a = 0; a < 3; ++a)
            for (int k = 0; k <= kMaxDepth; ++k)
                m_subScale[k][a] = std::ldexp(4.0 / extent[a], k);
    }
    OctTree(const OctTree&) = delete;
    OctTree& operator=(const OctTree&) = delete;
    // Nodes are trivially destructible; the arenas release everything.
    ~OctTree() { m_itemCount = 0; }

    Node* Root() const { return m_root; }
    double GetXMin() const { return m_root->xmin; }
    double GetYMin() const { return m_root->ymin; }
    double GetZMin() const { return m_root->zmin; }
    double GetXMax() const { return m_root->xmax; }
    double GetYMax() const { return m_root->ymax; }
    double GetZMax() const { return m_root->zmax; }

    double MinDistanceSquared() const { return m_minDistanceSqr; }
    double LargestExtent() const { return m_largestExtent; }
    double LargestExtentSquared() const { return m_largestExtentSqr; }
    int NodeCount() const { return m_nodeCount; }
    // The item count is kept by the owner (Insert and RemoveItem keep it too).
    int ItemCount() const { return m_itemCount; }
    void AddToItemCount(int n) { m_itemCount += n; }
    // Bytes the tree holds for nodes and item blocks.
    std::size_t MemoryBytes() const { return m_arenaBytes; }

    void SetSkipFilter(SkipFn skip) { m_skip = skip; }
    SkipFn GetSkipFilter() const { return m_skip; }

    // Inserts below the root and counts the item on success.
    bool Insert(T* item)
    {
        if (!InsertInNode(item, m_root))
            return false;
        ++m_itemCount;
        return true;
    }

    // Inserts the item starting at a leaf a search has just found for its
    // position (FindWithin), so that insertion does not walk the tree again;
    // any other node, or null, inserts from the root. Counts the item.
    bool InsertAt(T* item, Node* leaf)
    {
        double x, y, z;
        if (!leaf || !leaf->IsLeaf() || !m_position(item, x, y, z) || !leaf->Contains(x, y, z))
            return Insert(item);
        if (!AddToLeaf(item, leaf, x, y, z))
            return false;
        ++m_itemCount;
        return true;
    }

    // Inserts an item for whose position FindWithin has just returned null,
    // with a tolerance at least the tree's minimum distance, into the leaf
    // that search gave: no item of the tree lies within the minimum distance,
    // so the leaf's own check is left out (it is made as in InsertAt when
    // the tolerance is smaller or a skip filter hid items from the search).
    bool InsertFound(T* item, Node* leaf, double searchedTolerance)
    {
        double x, y, z;
        if (m_skip || searchedTolerance * searchedTolerance < m_minDistanceSqr || !leaf || !leaf->IsLeaf() ||
            !m_position(item, x, y, z))
            return InsertAt(item, leaf);
        return InsertFoundAt(item, leaf, x, y, z);
    }

    // InsertFound for an item whose position (x, y, z) the caller knows: the
    // callback would give the same.
    bool InsertFound(T* item, Node* leaf, double searchedTolerance, double x, double y, double z)
    {
        if (m_skip || searchedTolerance * searchedTolerance < m_minDistanceSqr || !leaf || !leaf->IsLeaf())
            return InsertAt(item, leaf);
        return InsertFoundAt(item, leaf, x, y, z);
    }

    // Inserts below the given node; refuses an item closer than the minimum
    // distance to an item of its leaf.
    bool InsertInNode(T* item, Node* node)
    {
        double x, y, z;
        if (!node || !m_position(item, x, y, z) || !node->Contains(x, y, z))
            return false;
        // Below the root the leaf is found from the cell table (the same
        // leaf: one holds each position).
        Node* leaf = node == m_root ? LeafAt(x, y, z) : Descend(node, x, y, z);
        return AddToLeaf(item, leaf, x, y, z);
    }

    bool Remove(T* item, Node* node)
    {
        if (!node || !NodeContainsItem(item, node))
            return false;
        Node* leaf = FindLeaf(item, node);
        if (!leaf)
            return false;
        return RemoveFromLeaf(leaf, *item);
    }

    bool RemoveItem(T* item)
    {
        if (!Remove(item, m_root))
            return false;
        --m_itemCount;
        return true;
    }

    Node* FindLeaf(T* item, Node* node) const
    {
        if (!node)
            return nullptr;
        double x, y, z;
        if (!m_position(item, x, y, z))
            return nullptr;
        if (!node->Contains(x, y, z)) {
            if (node != m_root)
                TAV_ASSERT_TEXT(false, "false");
            return nullptr;
        }
        return Descend(node, x, y, z);
    }

    Node* FindLeafFromRoot(T* item) const { return FindLeaf(item, m_root); }

    // The leaf whose cell holds the position, or null outside the root.
    // Starts from the cell table when there is one (see Jump).
    Node* LeafAt(double x, double y, double z) const { return LeafFor(x, y, z); }

    // LeafAt, inline (for the searches).
    [[gnu::always_inline]] Node* LeafFor(double x, double y, double z) const
    {
        if (m_table) {
            Node* node = Jump(x, y, z);
            return node ? Descend(node, x, y, z) : nullptr;
        }
        return m_root->Contains(x, y, z) ? Descend(m_root, x, y, z) : nullptr;
    }

    bool HasItem(T* item, MatchFn match = nullptr) const
    {
        Node* leaf = FindLeafFromRoot(item);
        if (!leaf)
            return false;
        T* items = leaf->Items();
        for (int i = 0; i < leaf->count; ++i) {
            T* entry = &items[i];
            if (match ? match(item, entry) : *entry == *item)
                return true;
        }
        return false;
    }

    // The item nearest to the given one, or null for an empty tree. The search
    // ends at the first item found within `stopSqr` (a squared distance).
    T* FindNearest(T* item, double stopSqr)
    {
        Search s;
        if (!m_position(item, s.x, s.y, s.z))
            return nullptr;
        s.bestSqr = std::numeric_limits<double>::infinity();
        s.stopSqr = stopSqr;
        Node* leaf = LeafAt(s.x, s.y, s.z);
        if (leaf) {
            ScanLeaf(leaf, s);
            if (s.stopped)
                return s.best;
        }
        SearchNearest(m_root, leaf, s);
        return s.best;
    }

    // The item nearest to the position among those strictly closer than
    // `tolerance`, or null. Only the cells that meet the box of half-width
    // `tolerance` around the position are read: usually the position's own
    // leaf, which `leafOut` receives (null outside the root) for InsertAt.
    // `near`, when given, is a node of this tree near the position (the
    // leaf of the search before, say): a position in its cell is found from
    // it instead of from the cell table or the root.
    T* FindWithin(double x, double y, double z, double tolerance, Node** leafOut = nullptr, Node* near = nullptr)
    {
        Node* leaf = near && near->Contains(x, y, z) ? Descend(near, x, y, z) : LeafFor(x, y, z);
        if (leafOut)
            *leafOut = leaf;
        const double box[6] = {x - tolerance, y - tolerance, z - tolerance, x + tolerance, y + tolerance, z + tolerance};
        // Most searches: a box inside one sub-cell of the leaf. Only the
        // leaf's items of that sub-cell's code can lie in it (codes grow with
        // the coordinates, so it is the position's code too, which a search
        // that finds nothing keeps for InsertFound).
        if (leaf && leaf->xmin <= box[0] && box[3] < leaf->xmax && leaf->ymin <= box[1] && box[4] < leaf->ymax &&
            leaf->zmin <= box[2] && box[5] < leaf->zmax) {
            const CodeFilter filter = FilterFor(leaf, box);
            if (filter.lo[0] == filter.hi[0] && filter.lo[1] == filter.hi[1] && filter.lo[2] == filter.hi[2]) {
                const auto code = static_cast<uint8_t>(filter.lo[0] | filter.lo[1] << 2 | filter.lo[2] << 4);
                const int n = leaf->count;
                const uint8_t* codes = leaf->Codes();
                for (int i = 0; i < n; ++i)
                    if (codes[i] == code) [[unlikely]]
                        return ScanCode(leaf, i, code, x, y, z, tolerance);
                m_searched = {leaf, x, y, z, code};
                return nullptr;
            }
        }
        return FindWithinBox(leaf, x, y, z, tolerance, box);
    }

    bool HasItemWithinMinDistance(T* item)
    {
        T* found = FindNearest(item, m_minDistanceSqr);
        return found && ItemDistanceSquared(found, item) <= m_minDistanceSqr;
    }

    double ItemDistanceSquared(T* a, T* b) const
    {
        double ax, ay, az, bx, by, bz;
        if (!m_position(a, ax, ay, az) || !m_position(b, bx, by, bz))
            return std::numeric_limits<double>::infinity();
        double dx = ax - bx, dy = ay - by, dz = az - bz;
        return dx * dx + dy * dy + dz * dz;
    }

    bool NodeContainsItem(T* item, Node* node) const
    {
        double x, y, z;
        return node && m_position(item, x, y, z) && node->Contains(x, y, z);
    }

    bool ItemInBox(T* item, const double b[6]) const
    {
        double x, y, z;
        return m_position(item, x, y, z) && b[0] <= x && x < b[3] && b[1] <= y && y < b[4] &&
               b[2] <= z && z < b[5];
    }

    // The parent of a node of this tree (null for the root): found from the
    // root by the node's lower corner, which every ancestor's cell holds.
    Node* Parent(const Node* node) const
    {
        if (!node || node == m_root)
            return nullptr;
        Node* n = m_root;
        while (n->m_interior) {
            Node* child = n->m_data.children + n->ChildIndexOf(node->xmin, node->ymin, node->zmin);
            if (child == node)
                return n;
            n = child;
        }
        return nullptr;
    }

    // Position of the item in a slot (false for an empty slot).
    bool PositionOf(T* slot, double& x, double& y, double& z) const { return m_position(slot, x, y, z); }

    Iterator BoxIterator(const double box[6]) { return Iterator(this, box); }

private:
    struct Search {
        double x = 0, y = 0, z = 0;
        T* best = nullptr;
        double bestSqr = 0.0;
        double stopSqr = 0.0;
        bool stopped = false;
        // When set, only items in this box can matter.
        const double* box = nullptr;
        // A search for the nearest item strictly closer than `tolerance`.
        static Search Within(double x, double y, double z, double tolerance)
        {
            Search s;
            s.x = x;
            s.y = y;
            s.z = z;
            s.bestSqr = tolerance * tolerance;
            s.stopSqr = -1.0;
            return s;
        }
    };
    // The last FindWithin that found nothing, with a box within one sub-cell
    // of its leaf: the leaf, the position and the position's code there.
    struct Searched {
        Node* leaf = nullptr;
        double x = 0, y = 0, z = 0;
        uint8_t code = 0;
    };
    Searched m_searched;

    // The rest of FindWithin's search of a leaf's sub-cell from the first
    // item of that code (entry `first`): the nearest of them within the
    // tolerance.
    [[gnu::noinline]] T* ScanCode(Node* leaf, int first, uint8_t code, double x, double y, double z,
                                  double tolerance)
    {
        Search s = Search::Within(x, y, z, tolerance);
        const uint8_t* codes = leaf->Codes();
        T* items = leaf->Items();
        for (int i = first; i < leaf->count; ++i)
            if (codes[i] == code && Consider(&items[i], s))
                break;
        if (!s.best)
            m_searched = {leaf, x, y, z, code};
        return s.best;
    }

    // FindWithin for a box that leaves the leaf's cell or meets more than
    // one of its sub-cells (or with no leaf: a position outside the root).
    [[gnu::noinline]] T* FindWithinBox(Node* leaf, double x, double y, double z, double tolerance,
                                       const double box[6])
    {
        Search s = Search::Within(x, y, z, tolerance);
        s.box = box;
        if (leaf) {
            ScanLeaf(leaf, s);
            if (leaf->xmin <= box[0] && box[3] < leaf->xmax && leaf->ymin <= box[1] && box[4] < leaf->ymax &&
                leaf->zmin <= box[2] && box[5] < leaf->zmax)
                return s.best;
        }
        SearchBox(m_root, leaf, box, s);
        return s.best;
    }

    bool InsertFoundAt(T* item, Node* leaf, double x, double y, double z)
    {
        // The search for this very position in this leaf gave its code. A
        // leaf's cell never changes, so neither does the code of a position
        // in it.
        uint8_t code;
        if (leaf == m_searched.leaf && x == m_searched.x && y == m_searched.y && z == m_searched.z) [[likely]] {
            code = m_searched.code;
        } else {
            if (!leaf->Contains(x, y, z))
                return InsertAt(item, leaf);
            code = SubCell(leaf, x, y, z);
        }
        if (leaf->count < N) [[likely]] {
            const int n = leaf->count;
            leaf->m_data.items[n] = *item;
            leaf->m_codes[n] = code;
            leaf->count = n + 1;
        } else if (leaf->depth >= kMaxDepth || !leaf->CanSplit()) {
            AppendToBlock(leaf, *item, code);
        } else {
            Split(leaf, *item);
        }
        ++m_itemCount;
        return true;
    }

    // ---- Cell table ----
    // A regular grid of 2^L cells a side over the root box; an entry holds a
    // node at depth <= L whose cell covers that grid cell (up to rounding),
    // or, once that node is at depth L and interior, its children (the
    // address with its low bit set). A table filled when it grows (see
    // FillTable): a search reads the node over its cell at once, instead of
    // first walking from the root to it. The tree
    // frees no node while it lives: a split keeps the node and gives it
    // children for good, a removal empties a leaf but merges nothing, and the
    // nodes go only with the tree (which owns the table). So an entry is
    // always a node of this tree (or its children), and whatever the tree did
    // since it was stored, the node still covers its cell: a read checks that
    // it holds the position (floating-point cell edges of the grid and of the
    // tree may differ by a rounding), descends from it and stores the deeper
    // node it reaches at depth <= L, or that node's children. With children
    // stored, the child is told by the half of the grid cell the position
    // lies in (its fraction of a cell) and checked to hold it: the node over
    // the cell is not read at all. A position the check refuses (on a sliver
    // of rounding between grid and tree) is found from the root.
    // Entries per node when the table grows: two, so that the table reaches
    // the depth of most leaves (a random filling leaves most of its items one
    // level below the deepest level of one entry per node).
    static constexpr int kTableEntriesPerNode = 2;
    // The table goes no deeper than level 5 (32,768 entries, 256 KiB): a
    // search's first read is its entry, on which all the others wait, and a
    // table of that size stays in the processor's second-level cache. An
    // entry of an interior node at the table level holds its children, so
    // the table still reaches the level below its own without a read (a
    // million random points have most of their leaves there; at level 6 the
    // table took 2 MiB and its entry came from the third-level cache or
    // memory).
    static constexpr int kMaxTableLevel = 5;

    // A node at depth <= the table level that holds the position, from the
    // entry of its grid cell (refreshed), or null when the root does not
    // hold it. The root is asked only when the entry's node does not hold
    // the position: any node of the tree that does lies within the root.
    [[gnu::always_inline]] Node* Jump(double x, double y, double z) const
    {
        // The grid cell on each axis: the whole part of the scaled offset,
        // clamped to the grid (a minimum, a maximum and a truncation; a NaN
        // takes the last cell), and the half of it by the fraction.
        const double last = m_tableLast;
        auto cellOf = [last](double t) {
            const double below = t < last ? t : last;
            return static_cast<int>(below > 0.0 ? below : 0.0);
        };
        const double tx = (x - m_root->xmin) * m_tableScale[0], ty = (y - m_root->ymin) * m_tableScale[1],
                     tz = (z - m_root->zmin) * m_tableScale[2];
        const int cx = cellOf(tx), cy = cellOf(ty), cz = cellOf(tz);
        const std::size_t index = (static_cast<std::size_t>(cz) << (2 * m_tableLevel)) |
                                  (static_cast<std::size_t>(cy) << m_tableLevel) | static_cast<std::size_t>(cx);
        std::uintptr_t& entry = m_table[index];
        if (entry & 1) {
            const int half = static_cast<int>(tx - cx >= 0.5) | static_cast<int>(ty - cy >= 0.5) << 1 |
                             static_cast<int>(tz - cz >= 0.5) << 2;
            Node* child = reinterpret_cast<Node*>(entry - 1) + half;
            // Usually the leaf: its items' line is asked for with its first.
            containers::FetchLine(&child->m_data);
            if (child->Contains(x, y, z))
                return child;
            return m_root->Contains(x, y, z) ? m_root : nullptr;
        }
        Node* stored = reinterpret_cast<Node*>(entry);
        if (stored)
            containers::FetchLine(&stored->m_data);
        Node* node = stored;
        if (!stored || !stored->Contains(x, y, z)) {
            if (!m_root->Contains(x, y, z))
                return nullptr;
            node = m_root;
        }
        while (node->m_interior && node->depth < m_tableLevel)
            node = node->m_data.children + node->ChildIndexOf(x, y, z);
        // Written only when it changes: most reads leave the entry as it is,
        // and a table line read only need not be written back.
        const std::uintptr_t refreshed = node->m_interior ? reinterpret_cast<std::uintptr_t>(node->m_data.children) | 1
                                                          : reinterpret_cast<std::uintptr_t>(node);
        if (entry != refreshed)
            entry = refreshed;
        return node;
    }

    // Sizes the table to the tree after a split: the deepest level whose grid
    // has at most kTableEntriesPerNode entries per node (none below level 2,
    // none beyond kMaxTableLevel). A new level is filled from the tree at once.
    void GrowTable()
    {
        auto wanted = [](int level) { return (std::size_t(1) << (3 * level)) / kTableEntriesPerNode; };
        int level = m_tableLevel;
        while (level < kMaxTableLevel && wanted(level + 1) <= static_cast<std::size_t>(m_nodeCount))
            ++level;
        m_tableGrowAt = level < kMaxTableLevel ? wanted(level + 1) : std::numeric_limits<std::size_t>::max();
        if (level == m_tableLevel || level < 2)
            return;
        const std::size_t entries = std::size_t(1) << (3 * level);
        const std::size_t bytes = entries * sizeof(std::uintptr_t);
        page_memory::Block table(static_cast<std::byte*>(page_memory::Allocate(bytes, 64, false)));
        m_table = reinterpret_cast<std::uintptr_t*>(table.get());
        m_tableMemory = std::move(table);
        m_tableLevel = level;
        const double side = static_cast<double>(1 << level);
        m_tableLast = side - 1;
        m_tableScale[0] = side / (m_root->xmax - m_root->xmin);
        m_tableScale[1] = side / (m_root->ymax - m_root->ymin);
        m_tableScale[2] = side / (m_root->zmax - m_root->zmin);
        FillTable(m_root, 0, 0, 0);
    }

    // Enters a node and its descendants down to the table level into the
    // table: a node at the table level, or a leaf above it, takes the grid
    // cells its cell covers (by its integer coordinates at its depth: child
    // i adds bit 0 of i to x, bit 1 to y, bit 2 to z); an interior node at
    // the table level enters its children. Each entry is what a search of the
    // cell would store there.
    void FillTable(const Node* node, std::size_t ix, std::size_t iy, std::size_t iz)
    {
        const int depth = node->depth;
        if (node->m_interior && depth < m_tableLevel) {
            for (int i = 0; i < 8; ++i)
                FillTable(node->m_data.children + i, 2 * ix + (i & 1), 2 * iy + (i >> 1 & 1), 2 * iz + (i >> 2 & 1));
            return;
        }
        const std::uintptr_t entry = node->m_interior ? reinterpret_cast<std::uintptr_t>(node->m_data.children) | 1
                                                      : reinterpret_cast<std::uintptr_t>(node);
        const int shift = m_tableLevel - depth;
        const std::size_t span = std::size_t(1) << shift;
        for (std::size_t k = iz << shift; k < (iz + 1) << shift; ++k)
            for (std::size_t j = iy << shift; j < (iy + 1) << shift; ++j)
                std::fill_n(m_table + ((k << (2 * m_tableLevel)) | (j << m_tableLevel) | (ix << shift)), span, entry);
    }

    static int Capacity(int count) { return Node::Capacity(count); }
    static uint8_t* CodesOf(T* block, int count) { return Node::CodesOf(block, count); }

    // Per axis, the sub-cell index range of the leaf that a box meets, as
    // masks: an item can lie in the box only if its code passes.
    struct CodeFilter {
        uint8_t lo[3], hi[3];
        bool Passes(uint8_t code) const
        {
            // All six compares at once: the codes of a leaf's items pass or
            // not in no pattern a branch could follow.
            int i = code & 3, j = (code >> 2) & 3, k = (code >> 4) & 3;
            return static_cast<bool>(static_cast<int>(lo[0] <= i) & static_cast<int>(i <= hi[0]) &
                                     static_cast<int>(lo[1] <= j) & static_cast<int>(j <= hi[1]) &
                                     static_cast<int>(lo[2] <= k) & static_cast<int>(k <= hi[2]));
        }
    };
    [[gnu::always_inline]] CodeFilter FilterFor(const Node* leaf, const double b[6]) const
    {
        CodeFilter f;
        const double lo[3] = {leaf->xmin, leaf->ymin, leaf->zmin};
        const double* scale = m_subScale[leaf->depth];
        for (int k = 0; k < 3; ++k) {
#if defined(__SSE2__)
            // Both ends of the axis at once, by the very operations of
            // SubIndexScaled in two lanes: minpd gives t < 3 ? t : 3 (3 for
            // a NaN), maxpd t > 0 ? t : 0, and the truncations agree.
            __m128d t = _mm_mul_pd(_mm_sub_pd(_mm_set_pd(b[k + 3], b[k]), _mm_set1_pd(lo[k])), _mm_set1_pd(scale[k]));
            t = _mm_max_pd(_mm_min_pd(t, _mm_set1_pd(3.0)), _mm_setzero_pd());
            const __m128i i = _mm_cvttpd_epi32(t);
            f.lo[k] = static_cast<uint8_t>(_mm_cvtsi128_si32(i));
            f.hi[k] = static_cast<uint8_t>(_mm_cvtsi128_si32(_mm_srli_si128(i, 4)));
#else
            f.lo[k] = static_cast<uint8_t>(Node::SubIndexScaled(b[k], lo[k], scale[k]));
            f.hi[k] = static_cast<uint8_t>(Node::SubIndexScaled(b[k + 3], lo[k], scale[k]));
#endif
        }
        return f;
    }

    // Code of the sub-cell (4 x 4 x 4 in the leaf's cell) that holds a
    // position: bits 0-1 the x index, 2-3 y, 4-5 z. Item codes and search
    // filters take the same scales, so an item in a box always passes the
    // box's filter.
    uint8_t SubCell(const Node* leaf, double x, double y, double z) const
    {
        return SubCellOf(m_subScale[leaf->depth], leaf->xmin, leaf->ymin, leaf->zmin, x, y, z);
    }

    // The same for a cell whose low corner is (x0, y0, z0), with the scales
    // of its depth.
    static uint8_t SubCellOf(const double* scale, double x0, double y0, double z0, double x, double y, double z)
    {
        return static_cast<uint8_t>(Node::SubIndexScaled(x, x0, scale[0]) |
                                    Node::SubIndexScaled(y, y0, scale[1]) << 2 |
                                    Node::SubIndexScaled(z, z0, scale[2]) << 4);
    }

    // The leaf below `node` whose cell holds the position (which the node's
    // cell must hold).
    static Node* Descend(Node* node, double x, double y, double z)
    {
        while (node->m_interior)
            node = node->m_data.children + node->ChildIndexOf(x, y, z);
        return node;
    }

    [[gnu::always_inline]] void ScanLeaf(Node* leaf, Search& s) const
    {
        CodeFilter filter{};
        const uint8_t* codes = nullptr;
        T* items = leaf->Items();
        if (s.box && leaf->count > 0) {
            codes = leaf->Codes();
            // The codes and the items lie on two cache lines: ask for both
            // before reading either.
            containers::FetchLine(items);
            filter = FilterFor(leaf, s.box);
            // A box inside one sub-cell (a search within a small tolerance):
            // only items of that sub-cell's code can lie in it.
            if (filter.lo[0] == filter.hi[0] && filter.lo[1] == filter.hi[1] && filter.lo[2] == filter.hi[2]) {
                const auto code = static_cast<uint8_t>(filter.lo[0] | filter.lo[1] << 2 | filter.lo[2] << 4);
                for (int i = 0; i < leaf->count; ++i)
                    if (codes[i] == code && Consider(&items[i], s))
                        return;
                return;
            }
        }
        for (int i = 0; i < leaf->count; ++i) {
            if (codes && !filter.Passes(codes[i]))
                continue;
            if (Consider(&items[i], s))
                return;
        }
    }

    // Takes the item in a slot as the best when it is nearer; true when the
    // search stops there.
    bool Consider(T* slot, Search& s) const
    {
        if (m_skip && m_skip(slot))
            return false;
        double ex, ey, ez;
        if (!m_position(slot, ex, ey, ez))
            return false;
        double dx = ex - s.x, dy = ey - s.y, dz = ez - s.z;
        double d = dx * dx + dy * dy + dz * dz;
        if (d < s.bestSqr) {
            s.best = slot;
            s.bestSqr = d;
            if (d <= s.stopSqr) {
                s.stopped = true;
                return true;
            }
        }
        return false;
    }

    // Depth first, the children nearest the query first, cells that cannot
    // hold anything nearer than the best so far pruned.
    void SearchNearest(Node* node, Node* done, Search& s) const
    {
        if (s.stopped || node->DistanceSquaredTo(s.x, s.y, s.z) >= s.bestSqr)
            return;
        if (!node->m_interior) {
            if (node != done)
                ScanLeaf(node, s);
            return;
        }
        int first = node->ChildIndexOf(s.x, s.y, s.z);
        for (int k = 0; k < 8 && !s.stopped; ++k)
            SearchNearest(node->m_data.children + (first ^ k), done, s);
    }

    void SearchBox(Node* node, Node* done, const double box[6], Search& s) const
    {
        if (node->IntersectsBox(box))
            SearchBoxBelow(node, done, box, s);
    }

    // SearchBox below a node that meets the box: the children that meet it,
    // in index order, told from the node's centre (a lower half [min, c)
    // meets the box when the box starts below c, an upper half [c, max) when
    // it ends above c; the other sides are the node's own, which it meets).
    void SearchBoxBelow(Node* node, Node* done, const double box[6], Search& s) const
    {
        if (!node->m_interior) {
            if (node != done)
                ScanLeaf(node, s);
            return;
        }
        const double c[3] = {(node->xmin + node->xmax) * 0.5, (node->ymin + node->ymax) * 0.5,
                             (node->zmin + node->zmax) * 0.5};
        // Bit h of halves[k]: half h (0 lower, 1 upper) of axis k meets the box.
        unsigned halves[3];
        for (int k = 0; k < 3; ++k)
            halves[k] = static_cast<unsigned>(box[k] < c[k]) | static_cast<unsigned>(box[k + 3] > c[k]) << 1;
        for (int i = 0; i < 8; ++i)
            if ((halves[0] >> (i & 1) & 1) && (halves[1] >> (i >> 1 & 1) & 1) && (halves[2] >> (i >> 2 & 1) & 1))
                SearchBoxBelow(node->m_data.children + i, done, box, s);
    }

    bool AddToLeaf(T* item, Node* leaf, double x, double y, double z)
    {
        const double d = std::sqrt(m_minDistanceSqr);
        const double near[6] = {x - d, y - d, z - d, x + d, y + d, z + d};
        CodeFilter filter = FilterFor(leaf, near);
        const uint8_t* codes = leaf->Codes();
        T* items = leaf->Items();
        for (int i = 0; i < leaf->count; ++i) {
            if (!filter.Passes(codes[i]))
                continue;
            double ex, ey, ez;
            if (!m_position(&items[i], ex, ey, ez))
                continue;
            double dx = ex - x, dy = ey - y, dz = ez - z;
            if (dx * dx + dy * dy + dz * dz < m_minDistanceSqr)
                return false;
        }
        Place(item, leaf, x, y, z);
        return true;
    }

    // Puts the item into the leaf, splitting it when full.
    void Place(T* item, Node* leaf, double x, double y, double z)
    {
        if (leaf->count < N || leaf->depth >= kMaxDepth || !leaf->CanSplit())
            Append(leaf, *item, SubCell(leaf, x, y, z));
        else
            Split(leaf, *item);
    }

    // Turns the full leaf into an interior node; its items and the new one go
    // into the eight new children (the old ones in entry order, the new last).
    // The items were checked against each other for the minimum distance when
    // they entered the leaf, so they go straight into their children.
    void Split(Node* leaf, const T& item)
    {
        T held[N + 1];
        std::copy(leaf->m_data.items, leaf->m_data.items + N, held);
        held[N] = item;
        // The items' positions are read now, all at once, so that the reads
        // of items that are not in the cache overlap.
        double at[N + 1][3];
        bool known[N + 1];
        for (int i = 0; i <= N; ++i)
            known[i] = m_position(&held[i], at[i][0], at[i][1], at[i][2]);
        auto* kids = static_cast<Node*>(Allocate(8 * sizeof(Node), 64));
        // The centre once: the children's bounds and the items' children are
        // told by it, as GetChildBounds and ChildIndexOf tell them.
        const double c[3] = {(leaf->xmin + leaf->xmax) * 0.5, (leaf->ymin + leaf->ymax) * 0.5,
                             (leaf->zmin + leaf->zmax) * 0.5};
        const double lo[2][3] = {{leaf->xmin, leaf->ymin, leaf->zmin}, {c[0], c[1], c[2]}};
        const double hi[2][3] = {{c[0], c[1], c[2]}, {leaf->xmax, leaf->ymax, leaf->zmax}};
        const int depth = leaf->depth + 1;
        for (int i = 0; i < 8; ++i) {
            const int bx = i & 1, by = i >> 1 & 1, bz = i >> 2 & 1;
            new (kids + i) Node(lo[bx][0], lo[by][1], lo[bz][2], hi[bx][0], hi[by][1], hi[bz][2], i, depth);
        }
        m_nodeCount += 8;
        if (static_cast<std::size_t>(m_nodeCount) >= m_tableGrowAt)
            GrowTable();
        leaf->m_data.children = kids;
        leaf->m_interior = true;
        leaf->count = 8;
        // Each item's code in its child, as SubCell gives it.
        const double* scale = m_subScale[depth];
        for (int i = 0; i <= N; ++i) {
            if (!known[i])
                continue; // an empty slot has no place in the tree
            const double* p = at[i];
            const int bx = c[0] <= p[0], by = c[1] <= p[1], bz = c[2] <= p[2];
            Node* child = kids + (bx + 2 * by + 4 * bz);
            if (child->count < N || depth >= kMaxDepth || !child->CanSplit())
                Append(child, held[i], SubCellOf(scale, lo[bx][0], lo[by][1], lo[bz][2], p[0], p[1], p[2]));
            else
                Split(child, held[i]);
        }
    }

    // Into the node while it has room (every insertion but a few: inline),
    // else into the leaf's block.
    [[gnu::always_inline]] void Append(Node* leaf, const T& item, uint8_t code)
    {
        const int n = leaf->count;
        if (n < N) {
            leaf->m_data.items[n] = item;
            leaf->m_codes[n] = code;
            leaf->count = n + 1;
            return;
        }
        AppendToBlock(leaf, item, code);
    }

    // A leaf that cannot split: its items move to a block of their own, or to
    // the next size of it.
    [[gnu::noinline]] void AppendToBlock(Node* leaf, const T& item, uint8_t code)
    {
        const int n = leaf->count;
        if (n == N || Capacity(n + 1) != Capacity(n)) {
            T* grown = NewBlock(n + 1);
            std::copy(leaf->Items(), leaf->Items() + n, grown);
            std::copy(leaf->Codes(), leaf->Codes() + n, CodesOf(grown, n + 1));
            if (n > N)
                FreeBlock(leaf->m_data.overflow, n);
            leaf->m_data.overflow = grown;
        }
        leaf->m_data.overflow[n] = item;
        CodesOf(leaf->m_data.overflow, n + 1)[n] = code;
        leaf->count = n + 1;
    }

    bool RemoveFromLeaf(Node* leaf, const T& item)
    {
        const int n = leaf->count;
        T* items = leaf->Items();
        uint8_t* codes = leaf->Codes();
        int found = -1;
        for (int i = 0; i < n; ++i) {
            if (items[i] == item) {
                found = i;
                break;
            }
        }
        if (found < 0)
            return false;
        std::copy(items + found + 1, items + n, items + found);
        std::copy(codes + found + 1, codes + n, codes + found);
        const int m = n - 1;
        if (n > N) {
            // Back into the node, or into the smaller block.
            T* block = leaf->m_data.overflow;
            if (m == N) {
                T held[N];
                uint8_t heldCodes[N];
                std::copy(block, block + N, held);
                std::copy(codes, codes + N, heldCodes);
                FreeBlock(block, n);
                std::copy(held, held + N, leaf->m_data.items);
                std::copy(heldCodes, heldCodes + N, leaf->m_codes);
            } else if (Capacity(m) != Capacity(n)) {
                T* smaller = NewBlock(m);
                std::copy(block, block + m, smaller);
                std::copy(codes, codes + m, CodesOf(smaller, m));
                FreeBlock(block, n);
                leaf->m_data.overflow = smaller;
            }
        }
        leaf->count = m;
        return true;
    }

    // ---- Arenas ----
    // Free-list class of the block of a leaf of `count` (> N) items: 0 for
    // 2N, then one class per doubling.
    static int BlockClass(int count)
    {
        int k = 0;
        for (int c = 2 * N; c < Capacity(count); c <<= 1)
            ++k;
        return k;
    }
    static std::size_t Round8(std::size_t bytes) { return (bytes + 7) & ~std::size_t(7); }

    // A block for `count` items (of the capacity for that count).
    T* NewBlock(int count)
    {
        int k = BlockClass(count);
        if (k < static_cast<int>(m_free.size()) && m_free[k]) {
            void* b = m_free[k];
            m_free[k] = *static_cast<void**>(b);
            return static_cast<T*>(b);
        }
        std::size_t c = static_cast<std::size_t>(Capacity(count));
        return static_cast<T*>(Allocate(Round8(std::max(c * sizeof(T) + c, sizeof(void*)))));
    }

    // Gives back the block of a leaf that held `count` items.
    void FreeBlock(T* block, int count)
    {
        if (!block || count <= N)
            return;
        int k = BlockClass(count);
        if (k >= static_cast<int>(m_free.size()))
            m_free.resize(static_cast<std::size_t>(k) + 1, nullptr);
        *reinterpret_cast<void**>(block) = m_free[k];
        m_free[k] = block;
    }

    // `align` is 8 or 64. Chunks double from 64 KiB to one huge page
    // (2 MiB, aligned and hinted for huge pages): a small tree stays small, a
    // large one pays one page fault per 2 MiB of nodes and items.
    void* Allocate(std::size_t bytes, std::size_t align = 8)
    {
        bytes = Round8(bytes);
        constexpr std::size_t kFirstChunk = 64 * 1024;
        if (bytes > kFirstChunk / 4) {
            m_chunks.emplace_back(static_cast<std::byte*>(page_memory::Allocate(bytes, 64, false)));
            m_arenaBytes += bytes;
            return m_chunks.back().get();
        }
        std::byte* p = m_tail ? AlignUp(m_tail, align) : nullptr;
        if (!p || p > m_tailEnd || bytes > static_cast<std::size_t>(m_tailEnd - p)) {
            const std::size_t chunk = std::min(kFirstChunk << std::min(m_chunkSizeSteps, 5), page_memory::kHugePageSize);
            const bool huge = chunk == page_memory::kHugePageSize;
            m_chunks.emplace_back(static_cast<std::byte*>(page_memory::Allocate(chunk, huge ? chunk : 64, huge)));
            ++m_chunkSizeSteps;
            m_arenaBytes += chunk;
            m_tail = m_chunks.back().get();
            m_tailEnd = m_tail + chunk;
            p = AlignUp(m_tail, align);
        }
        m_tail = p + bytes;
        return p;
    }
    static std::byte* AlignUp(std::byte* p, std::size_t align)
    {
        auto v = reinterpret_cast<std::uintptr_t>(p);
        return reinterpret_cast<std::byte*>((v + align - 1) & ~(static_cast<std::uintptr_t>(align) - 1));
    }

    PositionFn m_position;
    SkipFn m_skip = nullptr;
    double m_minDistanceSqr = 0.0;
    double m_largestExtentSqr = 0.0;
    double m_largestExtent = 0.0;
    Node* m_root = nullptr;
    int m_itemCount = 0;
    int m_nodeCount = 1;
    std::vector<page_memory::Block> m_chunks;
    int m_chunkSizeSteps = 0;
    std::byte* m_tail = nullptr;
    std::byte* m_tailEnd = nullptr;
    std::vector<void*> m_free; // free item blocks by size class
    std::size_t m_arenaBytes = 0;
    // The cell table (empty while the tree is small) and what sizes it.
    page_memory::Block m_tableMemory;
    std::uintptr_t* m_table = nullptr; // in m_tableMemory; searches refresh entries
    int m_tableLevel = 0;
    double m_tableScale[3] = {0, 0, 0};
    double m_tableLast = 0.0; // the last cell's index along an axis
    std::size_t m_tableGrowAt = 0;
    // 4 / a cell's extent per axis, by the cell's depth (see SubCell).
    double m_subScale[kMaxDepth + 1][3];
};

// Walk over the items whose positions lie in the half-open box
// [xmin, xmax) x [ymin, ymax) x [zmin, zmax). A default-constructed walk is
// the empty walk; a walk is finished when its current item is null.
template <class T, int N = 8>
class OctNodeBoxIterator {
public:
    using Node = OctNode<T, N>;
    using Tree = OctTree<T, N>;

    OctNodeBoxIterator() = default;
    OctNodeBoxIterator(Tree* tree, const double box[6]) { Start(tree, box, tree ? tree->Root() : nullptr); }

    void Start(Tree* tree, const double box[6], Node* from)
    {
        m_tree = tree;
        for (int i = 0; i < 6; ++i)
            m_box[i] = box[i];
        m_leaf = nullptr;
        m_index = 0;
        m_item = nullptr;
        if (!tree || !from)
            return;
        Node* leaf = Next(from, 0);
        m_item = leaf ? NextItem(leaf, 0) : nullptr;
    }

    T* Current() const { return m_item; }
    bool Done() const { return m_item == nullptr; }
    // Moves to the next item; returns it (null at the end).
    T* Advance()
    {
        if (!m_item)
            return nullptr;
        m_item = NextItem(m_leaf, m_index + 1);
        return m_item;
    }
    bool operator==(const OctNodeBoxIterator& other) const { return m_item == other.m_item; }

    // The next leaf in depth-first order whose ancestors all meet the box,
    // starting at child `first` of `node`; null when the walk is over.
    Node* Next(Node* node, int first)
    {
        while (node) {
            if (node->IsLeaf())
                return node;
            Node* down = nullptr;
            for (int i = first; i < 8; ++i) {
                Node* c = node->GetChild(i);
                if (c && c->IntersectsBox(m_box)) {
                    down = c;
                    break;
                }
            }
            if (down) {
                node = down;
                first = 0;
                continue;
            }
            Node* up = m_tree->Parent(node);
            if (!up)
                return nullptr;
            first = node->index + 1;
            node = up;
        }
        return nullptr;
    }

    T* NextItem(Node* leaf, int entry)
    {
        while (leaf) {
            for (int i = entry; i < leaf->count; ++i) {
                T* slot = leaf->GetItem(i);
                double x, y, z;
                if (slot && m_tree->PositionOf(slot, x, y, z) && m_box[0] <= x && x < m_box[3] && m_box[1] <= y &&
                    y < m_box[4] && m_box[2] <= z && z < m_box[5]) {
                    m_leaf = leaf;
                    m_index = i;
                    return slot;
                }
            }
            Node* up = m_tree->Parent(leaf);
            if (!up)
                break;
            leaf = Next(up, leaf->index + 1);
            entry = 0;
        }
        m_leaf = nullptr;
        m_index = 0;
        return nullptr;
    }

private:
    double m_box[6] = {0, 0, 0, 0, 0, 0};
    Tree* m_tree = nullptr;
    Node* m_leaf = nullptr;
    int m_index = 0;
    T* m_item = nullptr;
};
