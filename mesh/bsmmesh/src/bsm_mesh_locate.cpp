// bsm_mesh: neighbourhoods of a point, point moves, the ink-blot search for
// the element that contains a position, and the point-id map.
#include <cmath>
#include <vector>

#include "bsmmesh/bsm_mesh.h"
#include "bsmmesh/bsm_tolerance.h"
#include "halvane/Diagnostics.h"

bool bsm_mesh::GetConnectedElemList(std::vector<bsm_element*>& list, bsm_point* p) const
{
    list.clear();
    if (!p || !p->elem_link)
        return false;
    p->elem_link->visit = 1;
    list.push_back(p->elem_link);
    for (size_t k = 0; k < list.size(); ++k) {
        bsm_element* e = list[k];
        TAV_ASSERT_TEXT(e != nullptr, "elem != 0");
        if (!e)
            continue;
        for (int i = 0; i < e->NumLineSegs(); ++i) {
            bsm_lineseg* s = e->GetLineSeg(static_cast<unsigned>(i));
            if (!s)
                continue;
            for (bsm_element* other : s->elements) {
                if (!other->visit && other->IndexOfPoint(p) >= 0) {
                    other->visit = 1;
                    list.push_back(other);
                }
            }
        }
    }
    for (bsm_element* e : list)
        if (e)
            e->visit = 0;
    return true;
}

bool bsm_mesh::GetConnectedPointList(std::vector<bsm_point*>& list, bsm_point* p)
{
    if (!p)
        return false;
    std::vector<bsm_element*> elements;
    if (!GetConnectedElemList(elements, p)) {
        TavDebug(L"BsmMesh", 2, L"GetConnectedElemList failed\n");
        return false;
    }
    NewVisitStamp();
    for (bsm_element* e : elements) {
        for (int i = 0; i < e->NumPoints(); ++i) {
            bsm_point* q = e->GetPoint(static_cast<unsigned>(i));
            if (q && q != p && !IsVisited(q)) {
                MarkVisited(q);
                list.push_back(q);
            }
        }
    }
    NewVisitStamp();
    return true;
}

bool bsm_mesh::CheckPointMove(bsm_point* p, const bsm_pos& newPosition) const
{
    std::vector<bsm_element*> elements;
    if (!GetConnectedElemList(elements, p))
        return true; // no element around the point can fold
    for (bsm_element* e : elements) {
        if (!e->IsTriangle())
            continue;
        int i = e->IndexOfPoint(p);
        const bsm_point* a = e->GetPoint(static_cast<unsigned>((i + 1) % 3));
        const bsm_point* b = e->GetPoint(static_cast<unsigned>((i + 2) % 3));
        bsm_vec ba = *b - *a;
        bsm_vec before = ba.Cross(*a - *p);
        bsm_vec after = ba.Cross(*a - newPosition);
        if (before.Dot(after) < 0.0)
            return false;
        double mu = (newPosition - *a).Dot(ba) / ba.Dot(ba);
        bsm_vec off = newPosition - (*a + ba * mu);
        if (off.Dot(off) < 100.0 * bsm::MinDSqr)
            return false;
    }
    return true;
}

bool bsm_mesh::MovePoint(bsm_point* p, double x, double y, double z, bool inTree)
{
    if (!p)
        return false;
    OnMovingPoint(p);
    if (inTree && (!point_tree || !point_tree->RemoveItem(&p))) {
        TavDebug(L"", 2, L"Pt %d [%.12le %.12le %.12le] could not be removed from the tree\n", p->id, p->x(), p->y(),
                 p->z());
        return false;
    }
    p->SetXYZ(x, y, z);
    if (inTree && !point_tree->Insert(&p)) {
        TavDebug(L"", 2, L"Pt %d [%.12le %.12le %.12le] could not be added to the tree\n", p->id, x, y, z);
        return false;
    }
    std::vector<bsm_element*> elements;
    if (GetConnectedElemList(elements, p)) {
        for (bsm_element* e : elements) {
            if (!e->IsTriangle())
                continue;
            auto* t = static_cast<bsm_triangle*>(e);
            t->ComputeAngleMeasures();
            t->ComputeArea();
            t->ComputeNormalAndArea();
        }
    }
    Post(tet_moved, p);
    return true;
}

namespace {

// Marks the elements one location has tested, with the mesh's visit stamp
// (the elements' visit flags belong to the neighbourhood walks it calls).
class VisitMarks {
public:
    explicit VisitMarks(bsm_mesh& mesh) : m_mesh(mesh) { m_mesh.NewVisitStamp(); }
    bool Seen(const bsm_element* e) const { return m_mesh.IsVisited(e); }
    void Mark(bsm_element* e)
    {
        m_mesh.MarkVisited(e);
        ++m_count;
    }
    size_t Count() const { return m_count; }

private:
    bsm_mesh& m_mesh;
    size_t m_count = 0;
};

// Where a position lies against an element, judged in the element's plane:
// the edge across which it lies farthest outside (-1 when inside every edge
// line), and whether it is outside that edge by more than the tolerance of
// the containment test, so that the element cannot contain it.
struct EdgeSide {
    int edge = -1;
    bool clearlyOutside = false;
};

EdgeSide SideOf(bsm_element* e, const bsm_pos& x)
{
    EdgeSide r;
    int n = e->NumPoints();
    if (n < 3)
        return r;
    bsm_vec normal = e->IsTriangle()
                         ? (*e->GetPoint(1) - *e->GetPoint(0)).Cross(*e->GetPoint(2) - *e->GetPoint(0))
                         : e->GetNormal();
    double nlen = std::sqrt(normal.Dot(normal));
    if (nlen <= 0.0)
        return r;
    double worst = 0.0; // signed in-plane distance of the position beyond the edge
    for (int i = 0; i < n; ++i) {
        const bsm_point* a = e->GetPoint(static_cast<unsigned>(i));
        const bsm_point* b = e->GetPoint(static_cast<unsigned>((i + 1) % n));
        bsm_vec edge = *b - *a;
        double len = std::sqrt(edge.Dot(edge));
        if (len <= 0.0)
            continue;
        double beyond = -normal.Dot(edge.Cross(x - *a)) / (nlen * len);
        if (beyond > worst) {
            worst = beyond;
            r.edge = i;
        }
    }
    r.clearlyOutside = e->IsTriangle() && worst > 2.0 * bsm::MinD;
    return r;
}

// Walks from e across the edges the position lies beyond, at most `limit`
// elements; the element that contains the position, or null where the walk
// ends (a boundary, a gap, another sheet, a loop or the limit).
bsm_element* Walk(bsm_element* e, const bsm_pos& position, VisitMarks& marks, int limit, int& levels)
{
    for (int steps = 0; e && steps < limit; ++steps) {
        ++levels;
        EdgeSide side = SideOf(e, position);
        if (!side.clearlyOutside && e->ContainsPoint(position))
            return e;
        marks.Mark(e);
        bsm_lineseg* s = side.edge >= 0 ? e->GetLineSeg(static_cast<unsigned>(side.edge)) : nullptr;
        bsm_element* next = nullptr;
        if (s)
            for (bsm_element* other : s->elements)
                if (other && other != e && !marks.Seen(other)) {
                    next = other;
                    break;
                }
        e = next;
    }
    return nullptr;
}

} // namespace

// Location walks from the element of the linked point nearest to the
// position across the edges the position lies beyond, which reaches the
// element in a few steps on the sheet of that point. When the walk ends at a
// boundary, a gap or another sheet, the elements around the points in a box
// about the position are tested, the box doubling until it holds the element
// or covers the mesh; an element is found once the box reaches its far
// corner, whatever lies between.
bsm_element* bsm_mesh::FindElementContaining(const bsm_pos& position, bsm_element* start)
{
    int levels = 0;
    if (start && start->has_list_pos) {
        VisitMarks marks(*this);
        if (bsm_element* e = Walk(start, position, marks, 4096, levels))
            return e;
    }
    // Start at a point near the position: the nearest linked point of the
    // position's own octree leaf, else the nearest linked point anywhere.
    bsm_point* q = nullptr;
    if (point_tree) {
        if (bsm_point_tree::Node* leaf = point_tree->LeafAt(position.x(), position.y(), position.z())) {
            double best = 0.0;
            for (int i = 0; i < leaf->count; ++i) {
                bsm_point* p = *leaf->GetItem(i);
                if (!p || !p->elem_link)
                    continue;
                double d = p->SqrDistanceTo(position);
                if (!q || d < best) {
                    q = p;
                    best = d;
                }
            }
        }
    }
    if (!q) {
        bsm_point probe(position);
        SetPointTreeFilter(true);
        q = FindNearestPoint(&probe);
        SetPointTreeFilter(false);
    }
    if (!q) {
        TavDebug(L"BsmMesh", 2, L"What no nearestst point? lost pt outside domain?\n");
        return nullptr;
    }
    VisitMarks marks(*this);
    if (bsm_element* e = Walk(q->elem_link, position, marks, 256, levels))
        return e;

    // The box must reach the far corner of the containing element: start
    // from the distance to the nearest point and double.
    double h = std::sqrt(q->SqrDistanceTo(position)) + bsm::MinD;
    double reach = 0.0;
    for (int k = 0; k < 3; ++k)
        reach = std::fmax(reach, std::fmax(std::fabs(position[k] - box[2 * k]), std::fabs(box[2 * k + 1] - position[k])));
    if (h <= 0.0)
        h = bsm::MinD;
    std::vector<bsm_element*> around;
    for (;;) {
        ++levels;
        double b[6] = {position.x() - h, position.y() - h, position.z() - h,
                       position.x() + h, position.y() + h, position.z() + h};
        bsm_point_tree_iterator it;
        CollectPointsInBox(it, b[0], b[1], b[2], b[3], b[4], b[5]);
        for (; !it.Done(); it.Advance()) {
            bsm_point* p = *it.Current();
            if (!p || !p->elem_link)
                continue;
            GetConnectedElemList(around, p);
            for (bsm_element* c : around) {
                if (marks.Seen(c))
                    continue;
                if (c->ContainsPoint(position))
                    return c;
                marks.Mark(c);
            }
        }
        if (h > reach)
            break;
        h *= 2.0;
    }
    TavDebug(L"BsmMesh", 2, L"No neighbours !![%le %le %le]\n", position.x(), position.y(), position.z());
    if (marks.Count() == element_list.size())
        TavDebug(L"BsmMesh", 2, L"All triangles in mesh searched.\n");
    else
        TavDebug(L"BsmMesh", 2, L"Closed loop ?!!\n");
    TavDebug(L"BsmMesh", 2, L"Search levels... %d\n", levels);
    TavDebug(L"BsmMesh", 1, L"  InkBlot Search failing after %d levels of count\n", levels);
    return nullptr;
}

bool bsm_mesh::BuildPointIdMap()
{
    pt_id_map.clear();
    pt_id_map_valid = false;
    pt_id_max = -1;
    pt_id_min = static_cast<int32_t>(point_list.size()) + 1;
    for (auto& p : point_list) {
        TAV_ASSERT_TEXT(p.get() != nullptr, "*pp != 0");
        if (!p)
            continue;
        pt_id_map.emplace(p->id, p.get());
        if (p->id > pt_id_max)
            pt_id_max = p->id;
        if (p->id < pt_id_min)
            pt_id_min = p->id;
    }
    if (pt_id_map.size() == point_list.size()) {
        pt_id_map_valid = true;
        return true;
    }
    return false;
}
