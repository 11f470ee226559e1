#pragma once
// OctTree: a region octree over an axis-aligned box that stores items of a
// pointer type T by the position a caller-supplied callback reports.
//
// Cells are half-open: (x, y, z) lies in a cell when min <= x < max on every
// axis. Child i of a node covers the half of the cell given by its bits (bit 0
// x, bit 1 y, bit 2 z; a 0 bit takes [min, centre), a 1 bit [centre, max)).
// A leaf holds up to N items; the (N+1)th splits it into eight children.
//
// A leaf keeps each item's position as reported when the item was stored, so
// that searches need not ask the callback for every entry they look at; an
// item whose position changes must be removed and inserted again.
//
// Two safeguards keep the tree finite and the search complete:
// - splitting stops at kMaxDepth levels, or where a cell can no longer be
//   halved in floating point; such a deepest leaf keeps every further item;
// - the nearest search has no distance horizon: it finds the nearest item
//   anywhere in the tree, also for a query position outside the root box.
#include <cmath>
#include <limits>

#include "halvane/Diagnostics.h"

template <class T, int N>
class OctNode;
template <class T, int N>
class OctTree;
template <class T, int N>
class OctNodeBoxIterator;

// Payload of a node entry.
class OctNodeData {
public:
    virtual ~OctNodeData() = default;
    virtual bool IsEmpty() const = 0;
    virtual void Assign(const OctNodeData& other) = 0;
};

template <class T, int N>
class OctNodeChildData : public OctNodeData {
public:
    OctNode<T, N>* child = nullptr;

    bool IsEmpty() const override { return child == nullptr; }
    void Assign(const OctNodeData& other) override
    {
        if (auto c = dynamic_cast<const OctNodeChildData*>(&other))
            child = c->child;
    }
};

template <class T>
class OctNodeUserData : public OctNodeData {
public:
    OctNodeUserData() = default;
    explicit OctNodeUserData(const T& it) : empty(false), item(it) {}

    bool IsEmpty() const override { return empty; }
    void Assign(const OctNodeData& other) override
    {
        if (auto u = dynamic_cast<const OctNodeUserData*>(&other)) {
            empty = u->empty;
            item = u->item;
            x = u->x;
            y = u->y;
            z = u->z;
        }
    }

    bool empty = true;
    T item{};
    // The item's position when it was stored.
    double x = 0.0, y = 0.0, z = 0.0;
};

template <class T, int N = 8>
class OctNode {
public:
    OctNode(double x0, double y0, double z0, double x1, double y1, double z1, OctNode* parentNode,
            int indexInParent, int nodeDepth)
        : xmin(x0), ymin(y0), zmin(z0), xmax(x1), ymax(y1), zmax(z1), parent(parentNode),
          index(indexInParent), depth(nodeDepth)
    {
    }
    OctNode(const OctNode&) = delete;
    OctNode& operator=(const OctNode&) = delete;
    // Frees the data array only; the tree deletes the children.
    virtual ~OctNode()
    {
        delete[] m_items;
        delete[] m_children;
    }

    bool IsLeaf() const { return m_children == nullptr; }

    OctNode* GetChild(int i) const
    {
        if (!m_children || i < 0 || i > 7)
            return nullptr;
        return m_children[i].child;
    }

    // Pointer to the item slot of entry i of a leaf; null for an interior node
    // or an index beyond the leaf's storage.
    T* GetItem(int i)
    {
        if (!IsLeaf() || !m_items || i < 0 || i >= m_capacity)
            return nullptr;
        return &m_items[i].item;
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

    // Entry i of a leaf (i below count).
    const OctNodeUserData<T>& Entry(int i) const { return m_items[i]; }

    // Appends an item at the given position to a leaf. A full leaf refuses it
    // unless `overflow` is set (a leaf at the depth limit), in which case its
    // storage grows.
    bool AddItem(const T& item, double px, double py, double pz, bool overflow = false)
    {
        if (!IsLeaf())
            return false;
        if (count >= N && !overflow)
            return false;
        if (!m_items) {
            m_items = new OctNodeUserData<T>[N];
            m_capacity = N;
        }
        if (count >= m_capacity) {
            int newCapacity = m_capacity * 2;
            auto* grown = new OctNodeUserData<T>[newCapacity];
            for (int i = 0; i < count; ++i)
                grown[i].Assign(m_items[i]);
            delete[] m_items;
            m_items = grown;
            m_capacity = newCapacity;
        }
        m_items[count].empty = false;
        m_items[count].item = item;
        m_items[count].x = px;
        m_items[count].y = py;
        m_items[count].z = pz;
        ++count;
        return true;
    }

    bool RemoveItem(const T& item)
    {
        if (!IsLeaf() || !m_items)
            return false;
        int found = -1;
        for (int i = 0; i < count; ++i) {
            if (m_items[i].item == item) {
                found = i;
                break;
            }
        }
        if (found < 0)
            return false;
        for (int i = found; i + 1 < count; ++i)
            m_items[i].Assign(m_items[i + 1]);
        m_items[count - 1] = OctNodeUserData<T>();
        --count;
        return true;
    }

    // Turns a leaf into an interior node over the given eight children.
    void SetChildren(OctNode* kids[8])
    {
        delete[] m_items;
        m_items = nullptr;
        m_capacity = 0;
        m_children = new OctNodeChildData<T, N>[8];
        for (int i = 0; i < 8; ++i)
            m_children[i].child = kids[i];
        count = 8;
    }

    double xmin, ymin, zmin, xmax, ymax, zmax;
    OctNode* parent;
    int index;
    int count = 0;
    int depth;

private:
    OctNodeUserData<T>* m_items = nullptr;
    int m_capacity = 0;
    OctNodeChildData<T, N>* m_children = nullptr;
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

    static constexpr int kMaxDepth = 40;

    OctTree(PositionFn position, double x0, double y0, double z0, double x1, double y1, double z1,
            double minDistance, bool relative)
        : m_position(position)
    {
        m_root = new Node(x0, y0, z0, x1, y1, z1, nullptr, 0, 0);
        m_largestExtent = std::fmax(x1 - x0, std::fmax(y1 - y0, z1 - z0));
        m_largestExtentSqr = m_largestExtent * m_largestExtent;
        double d = relative ? minDistance * m_largestExtent : minDistance;
        m_minDistanceSqr = d * d;
    }
    OctTree(const OctTree&) = delete;
    OctTree& operator=(const OctTree&) = delete;
    ~OctTree()
    {
        m_itemCount = 0;
        DeleteNode(m_root);
        m_root = nullptr;
    }

    Node* Root() const { return m_root; }
    double GetXMin() const { TAV_ASSERT_TEXT(m_root, "mRootNode"); return m_root ? m_root->xmin : 0.0; }
    double GetYMin() const { TAV_ASSERT_TEXT(m_root, "mRootNode"); return m_root ? m_root->ymin : 0.0; }
    double GetZMin() const { TAV_ASSERT_TEXT(m_root, "mRootNode"); return m_root ? m_root->zmin : 0.0; }
    double GetXMax() const { TAV_ASSERT_TEXT(m_root, "mRootNode"); return m_root ? m_root->xmax : 0.0; }
    double GetYMax() const { TAV_ASSERT_TEXT(m_root, "mRootNode"); return m_root ? m_root->ymax : 0.0; }
    double GetZMax() const { TAV_ASSERT_TEXT(m_root, "mRootNode"); return m_root ? m_root->zmax : 0.0; }

    double MinDistanceSquared() const { return m_minDistanceSqr; }
    double LargestExtent() const { return m_largestExtent; }
    double LargestExtentSquared() const { return m_largestExtentSqr; }
    int NodeCount() const { return m_nodeCount; }
    // The item count is kept by the owner (Insert and RemoveItem keep it too).
    int ItemCount() const { return m_itemCount; }
    void AddToItemCount(int n) { m_itemCount += n; }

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

    bool InsertInNode(T* item, Node* node)
    {
        double x, y, z;
        if (!node || !m_position(item, x, y, z) || !node->Contains(x, y, z))
            return false;
        Node* leaf = FindLeaf(item, node);
        if (!leaf)
            return false;
        for (int i = 0; i < leaf->count; ++i) {
            const OctNodeUserData<T>& e = leaf->Entry(i);
            double dx = e.x - x, dy = e.y - y, dz = e.z - z;
            if (dx * dx + dy * dy + dz * dz < m_minDistanceSqr)
                return false;
        }
        if (leaf->count < N)
            return leaf->AddItem(*item, x, y, z);
        if (leaf->depth >= kMaxDepth || !leaf->CanSplit())
            return leaf->AddItem(*item, x, y, z, true);

        // Split: the leaf's items and the new one go into eight new children.
        T held[N + 1];
        for (int i = 0; i < N; ++i)
            held[i] = leaf->Entry(i).item;
        held[N] = *item;
        Node* kids[8];
        for (int i = 0; i < 8; ++i) {
            double x0, y0, z0, x1, y1, z1;
            leaf->GetChildBounds(i, x0, y0, z0, x1, y1, z1);
            kids[i] = new Node(x0, y0, z0, x1, y1, z1, leaf, i, leaf->depth + 1);
        }
        m_nodeCount += 8;
        leaf->SetChildren(kids);
        for (int i = 0; i <= N; ++i)
            InsertInNode(&held[i], leaf);
        return true;
    }

    bool Remove(T* item, Node* node)
    {
        if (!node || !NodeContainsItem(item, node))
            return false;
        Node* leaf = FindLeaf(item, node);
        if (!leaf)
            return false;
        return leaf->RemoveItem(*item);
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
            if (node->parent)
                TAV_ASSERT_TEXT(false, "false");
            return nullptr;
        }
        while (!node->IsLeaf()) {
            Node* c0 = node->GetChild(0);
            int i = (c0->xmax <= x ? 1 : 0) + (c0->ymax <= y ? 2 : 0) + (c0->zmax <= z ? 4 : 0);
            node = node->GetChild(i);
        }
        return node;
    }

    Node* FindLeafFromRoot(T* item) const { return FindLeaf(item, m_root); }

    bool HasItem(T* item, MatchFn match = nullptr) const
    {
        Node* leaf = FindLeafFromRoot(item);
        if (!leaf || !leaf->IsLeaf())
            return false;
        for (int i = 0; i < leaf->count; ++i) {
            T* entry = leaf->GetItem(i);
            if (match ? match(item, entry) : *entry == *item)
                return true;
        }
        return false;
    }

    // The item nearest to the given one, or null for an empty tree. The search
    // ends at the first item found within `stopSqr` (a squared distance).
    T* FindNearest(T* item, double stopSqr)
    {
        if (!m_root || !m_position(item, m_qx, m_qy, m_qz))
            return nullptr;
        m_best = nullptr;
        m_bestSqr = std::numeric_limits<double>::infinity();
        UpdateSearchBox();
        Node* leaf = FindLeafFromRoot(item);
        if (!leaf) {
            // A query outside the root box: search the whole tree.
            SearchNearestInNode(m_root, false, stopSqr);
            return m_best;
        }
        if (SearchNearestInNode(leaf, true, stopSqr))
            return m_best;
        if (m_best && stopSqr >= m_bestSqr)
            return m_best;
        if (leaf->parent)
            SearchNearestInNode(leaf->parent, true, stopSqr, leaf);
        return m_best;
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

    Iterator BoxIterator(const double box[6]) { return Iterator(this, box); }

private:
    void DeleteNode(Node* node)
    {
        if (!node)
            return;
        for (int i = 0; i < 8; ++i)
            DeleteNode(node->GetChild(i));
        delete node;
    }

    void UpdateSearchBox()
    {
        double r;
        if (!m_best) {
            r = std::numeric_limits<double>::infinity();
        } else {
            r = 1.733 * std::fmax(std::fabs(m_bx - m_qx), std::fmax(std::fabs(m_by - m_qy), std::fabs(m_bz - m_qz)));
        }
        m_box[0] = m_qx - r;
        m_box[1] = m_qy - r;
        m_box[2] = m_qz - r;
        m_box[3] = m_qx + r;
        m_box[4] = m_qy + r;
        m_box[5] = m_qz + r;
    }

    // Returns true when the search has ended (an item within the stop distance).
    // When climbing, the child the search came from is not searched again: its
    // items were all seen, and the search box has only shrunk since.
    bool SearchNearestInNode(Node* node, bool climb, double stopSqr, Node* searched = nullptr)
    {
        if (node->IsLeaf()) {
            for (int i = 0; i < node->count; ++i) {
                T* slot = node->GetItem(i);
                if (m_skip && m_skip(slot))
                    continue;
                const OctNodeUserData<T>& e = node->Entry(i);
                double dx = e.x - m_qx, dy = e.y - m_qy, dz = e.z - m_qz;
                double d = dx * dx + dy * dy + dz * dz;
                if (d < m_bestSqr) {
                    m_best = slot;
                    m_bestSqr = d;
                    m_bx = e.x;
                    m_by = e.y;
                    m_bz = e.z;
                    if (d <= stopSqr)
                        return true;
                    UpdateSearchBox();
                }
            }
            return false;
        }
        for (int i = 0; i < 8; ++i) {
            Node* c = node->GetChild(i);
            if (c && c != searched && c->IntersectsBox(m_box)) {
                if (SearchNearestInNode(c, false, stopSqr))
                    return true;
                if (m_best && stopSqr >= m_bestSqr)
                    return true;
            }
        }
        if (climb && node->parent)
            return SearchNearestInNode(node->parent, true, stopSqr, node);
        return false;
    }

    PositionFn m_position;
    SkipFn m_skip = nullptr;
    double m_minDistanceSqr = 0.0;
    double m_largestExtentSqr = 0.0;
    double m_largestExtent = 0.0;
    Node* m_root = nullptr;
    int m_itemCount = 0;
    int m_nodeCount = 1;
    // State of the nearest search.
    double m_qx = 0, m_qy = 0, m_qz = 0;
    T* m_best = nullptr;
    double m_bestSqr = 0.0;
    double m_bx = 0, m_by = 0, m_bz = 0;
    double m_box[6] = {0, 0, 0, 0, 0, 0};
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
            if (!node->parent)
                return nullptr;
            first = node->index + 1;
            node = node->parent;
        }
        return nullptr;
    }

    T* NextItem(Node* leaf, int entry)
    {
        while (leaf) {
            for (int i = entry; i < leaf->count; ++i) {
                const OctNodeUserData<T>& e = leaf->Entry(i);
                if (m_box[0] <= e.x && e.x < m_box[3] && m_box[1] <= e.y && e.y < m_box[4] && m_box[2] <= e.z &&
                    e.z < m_box[5]) {
                    m_leaf = leaf;
                    m_index = i;
                    return leaf->GetItem(i);
                }
            }
            if (!leaf->parent)
                break;
            leaf = Next(leaf->parent, leaf->index + 1);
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
