// bsm_mesh: neighbourhoods of a point, point moves, the ink-blot search for
// the element that contains a position, and the point-id map.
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

bsm_element* bsm_mesh::FindElementContaining(const bsm_pos& position)
{
    static const int kMaxLevels = 200;
    bsm_point probe(position);
    SetPointTreeFilter(true);
    bsm_point* q = FindNearestPoint(&probe);
    SetPointTreeFilter(false);
    if (!q) {
        TavDebug(L"BsmMesh", 2, L"What no nearestst point? lost pt outside domain?\n");
        return nullptr;
    }
    std::vector<bsm_element*> ring;
    if (!GetConnectedElemList(ring, q)) {
        TavDebug(L"BsmMesh", 2, L"GetConnectedElemList failed\n");
        return nullptr;
    }
    std::vector<bsm_element*> marked;
    auto clearMarks = [&marked]() {
        for (bsm_element* e : marked)
            e->visit = 0;
    };
    for (bsm_element* e : ring) {
        if (e->ContainsPoint(position)) {
            clearMarks();
            return e;
        }
        e->visit = 1;
        marked.push_back(e);
    }
    std::vector<bsm_element*> next;
    for (int level = 0;;) {
        if (level >= kMaxLevels) {
            TavDebug(L"BsmMesh", 1, L"  InkBlot Search failing after %d levels of count\n", kMaxLevels);
            clearMarks();
            return nullptr;
        }
        next.clear();
        for (bsm_element* e : ring) {
            for (int i = 0; i < e->NumLineSegs(); ++i) {
                bsm_lineseg* s = e->GetLineSeg(static_cast<unsigned>(i));
                if (!s)
                    continue;
                for (bsm_element* other : s->elements) {
                    TAV_ASSERT_TEXT(other != nullptr, "next_elem != 0");
                    if (!other || other->visit)
                        continue;
                    if (other->ContainsPoint(position)) {
                        clearMarks();
                        return other;
                    }
                    other->visit = 1;
                    marked.push_back(other);
                    next.push_back(other);
                }
            }
        }
        ++level;
        if (next.empty()) {
            TavDebug(L"BsmMesh", 2, L"No neighbours !![%le %le %le]\n", position.x(), position.y(), position.z());
            if (marked.size() == element_list.size())
                TavDebug(L"BsmMesh", 2, L"All triangles in mesh searched.\n");
            else
                TavDebug(L"BsmMesh", 2, L"Closed loop ?!!\n");
            TavDebug(L"BsmMesh", 2, L"Search levels... %d\n", level);
            TavDebug(L"BsmMesh", 1, L"  InkBlot Search failing after %d levels of count\n", kMaxLevels);
            clearMarks();
            return nullptr;
        }
        ring.swap(next);
    }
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
