#include "bsmmesh/bsm_basic.h"

#include <algorithm>
#include <cstdarg>
#include <cmath>
#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

#include "bsmmesh/bsm_ids.h"
#include "bsmmesh/bsm_mesh.h"
#include "bsmmesh/bsm_predicates.h"
#include "bsmmesh/bsm_tolerance.h"
#include "halvane/Diagnostics.h"

namespace bsm_basic {

namespace {

struct Counter {
    int errors = 0;
    int verbosity = 0;
    void Error(const wchar_t* format, ...)
    {
        ++errors;
        if (verbosity < 1)
            return;
        va_list args;
        va_start(args, format);
        TavDebugV(L"BsmMesh", 2, format, args);
        va_end(args);
    }
};


void CheckSegments(bsm_mesh* mesh, Counter& c)
{
    for (bsm_lineseg* s = mesh->FirstLineSeg(); s; s = mesh->NextLineSeg(s)) {
        if (!s->From || !s->To) {
            c.Error(L"edge %d has a null vertex\n", s->id);
            continue;
        }
        if (s->NumElements() == 0)
            c.Error(L"Edge %d (%d , %d) has no bsm_triangles\n", s->id, PointId(s->From), PointId(s->To));
        for (bsm_element* e : s->elements) {
            if (!e)
                continue;
            if (e->IndexOfLineSeg(s) < 0)
                c.Error(L"Edge %d (%d , %d) has a tri that does not point back\n", s->id, PointId(s->From), PointId(s->To));
        }
        if (mesh->FindLineSeg(s->From, s->To, false) != s)
            c.Error(L"Edge %d (%d %d) not  found in hash table\n", s->id, PointId(s->From), PointId(s->To));
    }
}

void CheckElements(bsm_mesh* mesh, Counter& c)
{
    for (bsm_element* e = mesh->FirstElement(); e; e = mesh->NextElement(e)) {
        const int n = e->NumPoints();
        bool nodesOk = true;
        for (int i = 0; i < n; ++i) {
            bsm_point* p = e->GetPoint(static_cast<unsigned>(i));
            if (!p) {
                c.Error(L"bsm_triangle has a null point as vertex\n");
                nodesOk = false;
                continue;
            }
            if (p->id < 0)
                c.Error(L"Element %d has a vertex with id<0\n", e->id);
            if (mesh->point_tree && !mesh->IsPointInTree(p))
                c.Error(L"Point not in mesh tree\n");
        }
        if (!nodesOk)
            continue;
        for (int i = 0; i < n; ++i) {
            bsm_lineseg* s = e->GetLineSeg(static_cast<unsigned>(i));
            if (!s) {
                c.Error(L"Element has null edge\n");
                continue;
            }
            bsm_point* a = e->GetPoint(static_cast<unsigned>(i));
            bsm_point* b = e->GetPoint(static_cast<unsigned>((i + 1) % n));
            if (!s->JoinsPoints(a, b))
                c.Error(L"Line segment %d does not match points of the element.\n", i);
            if (!s->UsesElement(e))
                c.Error(L"edge %d not connected to element.\n", i);
            if (mesh->check_element_order && s->NumElements() == 2) {
                bsm_element* other = s->OtherElement(e);
                if (other && other->LineSegSense(s) == e->LineSegSense(s))
                    c.Error(L"order problems %d\n", i);
            }
        }
        bsm_element* found = n == 3 ? mesh->FindTriangle(e->GetPoint(0), e->GetPoint(1), e->GetPoint(2))
                                    : mesh->FindRectangle(e->GetPoint(0), e->GetPoint(1), e->GetPoint(2),
                                                          e->GetPoint(3));
        if (found != e)
            c.Error(L"Element %d not found in its table\n", e->id);
        if (!e->facet)
            c.Error(L"Element %d has no bsm_facet\n", e->id);
        else if (!e->has_facet_pos)
            c.Error(L"Element %d has bsm_facet %d but bsm_facet does not have element\n", e->id, e->facet->id);
    }
    for (auto& f : mesh->facet_list)
        for (bsm_element* e = f->FirstElement(); e; e = f->NextElement(e))
            if (e->facet != f.get())
                c.Error(L"bsm_facet %d has element %d. But element does not point back\n", f->id, e->id);
}

void CheckPoints(bsm_mesh* mesh, Counter& c, bool allowFreePoints)
{
    for (bsm_point* p = mesh->FirstPoint(); p; p = mesh->NextPoint(p)) {
        if (mesh->point_tree && !mesh->IsPointInTree(p))
            c.Error(L"Point %d not in mesh tree\n", p->id);
        if (p->elem_link) {
            if (p->elem_link->IndexOfPoint(p) < 0)
                c.Error(L"Point(%d) is connected to element(%d), but element is not connected to point ???\n", p->id,
                        p->elem_link->id);
        } else if (!allowFreePoints) {
            c.Error(L"Point %d(%lf,%lf,%lf) is not connected to any element ???\n", p->id, p->x(), p->y(), p->z());
        }
    }
}

template <class Fn>
void ForPointsInBox(bsm_mesh* mesh, const double lo[3], const double hi[3], Fn fn)
{
    if (mesh->point_tree) {
        bsm_point_tree_iterator it = mesh->NewPointTreeIterator();
        mesh->CollectPointsInBox(it, lo[0], lo[1], lo[2], hi[0], hi[1], hi[2]);
        for (bsm_point** slot = it.Current(); slot; slot = it.Advance())
            fn(*slot);
        return;
    }
    for (bsm_point* p = mesh->FirstPoint(); p; p = mesh->NextPoint(p))
        if (p->x() >= lo[0] && p->x() <= hi[0] && p->y() >= lo[1] && p->y() <= hi[1] && p->z() >= lo[2] &&
            p->z() <= hi[2])
            fn(p);
}

void CheckPointsInElements(bsm_mesh* mesh, Counter& c)
{
    const double pad = 1000.0 * bsm::MinD;
    for (bsm_element* e = mesh->FirstElement(); e; e = mesh->NextElement(e)) {
        double lo[3] = {1e300, 1e300, 1e300}, hi[3] = {-1e300, -1e300, -1e300};
        for (int i = 0; i < e->NumPoints(); ++i)
            for (int k = 0; k < 3; ++k) {
                lo[k] = std::fmin(lo[k], (*e->GetPoint(static_cast<unsigned>(i)))[k] - pad);
                hi[k] = std::fmax(hi[k], (*e->GetPoint(static_cast<unsigned>(i)))[k] + pad);
            }
        ForPointsInBox(mesh, lo, hi, [&](bsm_point* p) {
            if (e->IndexOfPoint(p) >= 0)
                return;
            int code;
            if (e->IsTriangle()) {
                code = PointInTriangle(e->GetPoint(0), e->GetPoint(1), e->GetPoint(2), p, false);
                if (code == 2)
                    return;
                c.Error(L"Tri %d (%d %d %d) contains pt %d (code %d)\n", e->id, PointId(e->GetPoint(0)),
                        PointId(e->GetPoint(1)), PointId(e->GetPoint(2)), p->id, code);
                if (code >= 6)
                    return;
            } else {
                code = PointInRectangle(e->GetPoint(0), e->GetPoint(1), e->GetPoint(2), e->GetPoint(3), p);
                if (code == 2)
                    return;
                c.Error(L"Rect %d contains pt %d (code %d)\n", e->id, p->id, code);
                if (code >= 7)
                    return;
            }
            if (mesh->verify_callback)
                mesh->verify_callback(mesh, 0, e, nullptr, nullptr, p);
        });
    }
}

void CheckCrossingSegments(bsm_mesh* mesh, Counter& c)
{
    std::unordered_map<const bsm_point*, std::vector<bsm_lineseg*>> onPoint;
    for (bsm_lineseg* s = mesh->FirstLineSeg(); s; s = mesh->NextLineSeg(s)) {
        onPoint[s->From].push_back(s);
        onPoint[s->To].push_back(s);
    }
    const double pad = 1000.0 * bsm::MinD;
    for (bsm_lineseg* outer = mesh->FirstLineSeg(); outer; outer = mesh->NextLineSeg(outer)) {
        // A segment no longer than the outer one that crosses it has both ends
        // within 1.5 lengths of the outer segment's middle.
        double len = std::sqrt(outer->LengthSquared());
        double half = 1.5 * len + pad;
        bsm_pos mid = *outer->From + (*outer->To - *outer->From) * 0.5;
        double lo[3] = {mid.x() - half, mid.y() - half, mid.z() - half};
        double hi[3] = {mid.x() + half, mid.y() + half, mid.z() + half};
        ForPointsInBox(mesh, lo, hi, [&](bsm_point* m) {
            auto it = onPoint.find(m);
            if (it == onPoint.end())
                return;
            for (bsm_lineseg* inner : it->second) {
                if (inner == outer || inner->From != m) // each inner segment once, from its From end
                    continue;
                double innerLen = inner->LengthSquared();
                if (innerLen > outer->LengthSquared() ||
                    (innerLen == outer->LengthSquared() && inner->id < outer->id))
                    continue;
                if (inner->From == outer->From || inner->From == outer->To || inner->To == outer->From ||
                    inner->To == outer->To)
                    continue;
                bsm_pos x;
                double mu = 0.0, dsqr = 0.0;
                if (outer->Intersect(*inner, x, mu, dsqr, false) == 4 && bsm::zerotol < mu &&
                    mu < 1.0 - bsm::zerotol) {
                    c.Error(L"Outer %d (%d %d)<->Inner %d (%d %d) res= %d; mu=%20.16le\n", outer->id, PointId(outer->From),
                            PointId(outer->To), inner->id, PointId(inner->From), PointId(inner->To), 4, mu);
                    if (mesh->verify_callback) {
                        bsm_point crossing(x);
                        mesh->verify_callback(mesh, 1, nullptr, outer, inner, &crossing);
                    }
                }
            }
        });
    }
}

void CheckUnpreservedEdges(bsm_mesh* mesh, Counter& c)
{
    for (bsm_lineseg* s = mesh->FirstLineSeg(); s; s = mesh->NextLineSeg(s)) {
        if (s->IsPreservedOrFacetBoundary())
            continue;
        bsm_element* a = s->FirstElement();
        bsm_element* b = s->SecondElement();
        if (!a->IsTriangle() || !b->IsTriangle()) {
            c.Error(L"Unpreserved edge [%d %d] is not bounded by a triangle ?\n", PointId(s->From), PointId(s->To));
            continue;
        }
        bsm_point* q = static_cast<bsm_triangle*>(b)->GetOppositePoint(s);
        bsm_pos f = ProjectPointOntoPlane(*a->GetPoint(0), *a->GetPoint(1), *a->GetPoint(2), *q);
        if ((f - *q).LengthSquared() > bsm::MinDSqr) {
            c.Error(L"Neighbouring elements of unpreserved edge [%d %d] are not coplanar\n", PointId(s->From), PointId(s->To));
            if (mesh->verify_callback)
                mesh->verify_callback(mesh, 2, nullptr, s, nullptr, nullptr);
        }
    }
}

} // namespace

bool VerifyMesh(bsm_mesh* mesh, bool level2, int verbosity, bool allowFreePoints)
{
    if (!mesh)
        return false;
    Counter c;
    c.verbosity = verbosity;
    CheckSegments(mesh, c);
    CheckElements(mesh, c);
    CheckPoints(mesh, c, allowFreePoints);
    if (static_cast<int>(mesh->element_list.size()) != mesh->element_hash.Count())
        c.Error(L"elemlist and elemtable have different lengths (%d %d)\n", static_cast<int>(mesh->element_list.size()),
                mesh->element_hash.Count());
    if (static_cast<int>(mesh->lineseg_list.size()) != mesh->lineseg_hash.Count())
        c.Error(L"edgelist and edgetable have different lengths (%d %d)\n", static_cast<int>(mesh->lineseg_list.size()),
                mesh->lineseg_hash.Count());
    if (level2) {
        CheckPointsInElements(mesh, c);
        CheckCrossingSegments(mesh, c);
        if (mesh->extra_level2_check)
            CheckUnpreservedEdges(mesh, c);
    }
    if (verbosity >= 1)
        TavDebug(L"BsmMesh", 2, L"Verify mesh \"%ls\"(%d pts, %d elems), level %d check, N_Errors= %d, %ls.\n",
                 mesh->name.c_str(), static_cast<int>(mesh->point_list.size()),
                 static_cast<int>(mesh->element_list.size()), level2 ? 2 : 1, c.errors, c.errors ? L"NOT OK" : L"OK");
    return c.errors == 0;
}

bool SetNeighbourOrders(bsm_mesh* mesh)
{
    auto interiorOther = [](bsm_element* e, bsm_lineseg* s) -> bsm_element* {
        return s && s->NumElements() == 2 ? s->OtherElement(e) : nullptr;
    };
    // Orients o like its visited neighbour p across s and marks it visited.
    auto orientLike = [](bsm_element* o, bsm_element* p, bsm_lineseg* s) {
        if (o->LineSegSense(s) == p->LineSegSense(s))
            o->FlipOrientation();
        o->visit = 1;
    };
    // Breadth-first from every visited element: each element is oriented and
    // queued once, when first reached, so the spread is linear in the mesh.
    std::deque<bsm_element*> queue;
    for (bsm_element* start = mesh->FirstElement(); start; start = mesh->NextElement(start)) {
        if (!start->visit)
            continue;
        queue.push_back(start);
        while (!queue.empty()) {
            bsm_element* p = queue.front();
            queue.pop_front();
            for (int i = 0; i < p->NumLineSegs(); ++i) {
                bsm_lineseg* s = p->GetLineSeg(static_cast<unsigned>(i));
                bsm_element* o = interiorOther(p, s);
                if (o && !o->visit) {
                    orientLike(o, p, s);
                    queue.push_back(o);
                }
            }
        }
    }
    for (bsm_element* e = mesh->FirstElement(); e; e = mesh->NextElement(e))
        if (!e->visit)
            return false;
    return true;
}

bool WriteStlFile(bsm_mesh* mesh, FILE* file)
{
    if (!file || !mesh)
        return false;
    std::string name(mesh->name.begin(), mesh->name.end());
    for (char& ch : name)
        if (static_cast<unsigned char>(ch) < 32 || static_cast<unsigned char>(ch) > 126)
            ch = '_';
    if (std::fprintf(file, "solid %s\n", name.c_str()) < 0)
        return false;
    auto facet = [file](const bsm_pos& a, const bsm_pos& b, const bsm_pos& c) {
        bsm_vec n = (b - a).Cross(c - a);
        double len = n.Length();
        if (len > 0.0)
            n = n / len;
        std::fprintf(file, "  facet normal %.21le %.21le %.21le\n", n.x(), n.y(), n.z());
        std::fprintf(file, "  outer loop\n");
        for (const bsm_pos* p : {&a, &b, &c})
            std::fprintf(file, "    vertex %.21le %.21le %.21le\n", p->x(), p->y(), p->z());
        std::fprintf(file, "  endloop\n");
        std::fprintf(file, "  endfacet\n");
    };
    for (bsm_element* e = mesh->FirstElement(); e; e = mesh->NextElement(e)) {
        facet(*e->GetPoint(0), *e->GetPoint(1), *e->GetPoint(2));
        if (e->IsRectangle())
            facet(*e->GetPoint(0), *e->GetPoint(2), *e->GetPoint(3));
    }
    return std::fprintf(file, "endsolid %s\n", name.c_str()) >= 0;
}

} // namespace bsm_basic
