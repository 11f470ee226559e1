// bsm_mesh: finders, traversal in issue order, dump and summary.
#include <algorithm>

#include "bsmmesh/bsm_mesh.h"
#include "halvane/Diagnostics.h"

// Finds mesh entities by id, by nodes or by name, and prints the mesh as text. Points come from
// pt_id_map while pt_id_map_valid is set and from a scan of point_list otherwise; edges, elements
// and facets come from their hashes, and wire bonds from a scan of their list. A finder that has
// no match returns null, so callers must test the result. The returned pointers refer to entities
// the mesh holds, and nothing here changes the mesh.
bsm_point* bsm_mesh::GetPointById(int32_t pointId) const
{
    if (pt_id_map_valid) {
        // The range check spares a map look-up for ids that cannot be there. With ids 4 to 9 and
        // pt_id_min 4, id 12 ends here, while an unused id 6 goes on to the map and misses.
        if (pointId < pt_id_min || pointId > pt_id_max)
            return nullptr;
        auto it = pt_id_map.find(pointId);
        return it == pt_id_map.end() ? nullptr : it->second;
    }
    for (const auto& p : point_list) {
        TAV_ASSERT_TEXT(p.get() != nullptr, "*pp != 0");
        if (p && p->id == pointId)
            return p.get();
    }
    return nullptr;
}

bsm_lineseg* bsm_mesh::FindLineSeg(const bsm_point* p, const bsm_point* q, bool searchWires) const
{
    // The mesh's own edges come first, so a wire's segment is returned just when no mesh edge
    // joins the two points.
    if (bsm_lineseg* s = bsm_lineseg_hash_traits::FindJoining(lineseg_hash, p, q))
        return s;
    if (searchWires) {
        for (const auto& w : wire_bond_list) {
            TAV_ASSERT_TEXT(w.get() != nullptr, "wb != 0");
            if (!w)
                continue;
            if (bsm_lineseg* s = w->FindLineSeg(p, q))
                return s;
        }
    }
    return nullptr;
}

bsm_element* bsm_mesh::FindTriangle(bsm_point* p, bsm_point* q, bsm_point* r) const
{
    // The element hash's key and test for a triangle, without a probe
    // triangle: only a stored triangle can equal one.
    return element_hash.FindByKey(bsm_triangle::HashOfNodes(p, q, r), bsm_triangle::TagOfNodes(p, q, r),
                                  [p, q, r](const bsm_element* stored) {
                                      return stored->IsTriangle() &&
                                             static_cast<const bsm_triangle*>(stored)->HasNodes(p, q, r);
                                  });
}

bsm_element* bsm_mesh::FindRectangle(bsm_point* p, bsm_point* q, bsm_point* r, bsm_point* s) const
{
    // The probe lives for this call alone and serves the hash's comparison; it is not added to the
    // mesh.
    bsm_rectangle key(p, q, r, s);
    return element_hash.Find(&key);
}

bsm_facet* bsm_mesh::GetFacetById(int32_t facetId) const
{
    // The facet hash's key is the id and its test compares ids: no probe
    // facet (a whole facet made and let go for each look-up) is needed.
    return facet_hash.FindByKey(facetId, 0u, [facetId](const bsm_facet* stored) { return stored->id == facetId; });
}

bsm_wire_bond* bsm_mesh::FindWireBondByName(const AString& wireName) const
{
    // Without this test an empty name would match the first unnamed wire bond.
    if (wireName.empty())
        return nullptr;
    for (const auto& w : wire_bond_list) {
        TAV_ASSERT_TEXT(w.get() != nullptr, "wbd != 0");
        if (w && w->name.EqualsNoCase(wireName))
            return w.get();
    }
    return nullptr;
}

void bsm_mesh::Dump(int level) const
{
    TavDebug(L"BsmMesh", level, L"Mesh %ls ntri= %d npts= %d nedges= %d\n", name.c_str(),
             static_cast<int>(element_list.size()), static_cast<int>(point_list.size()),
             static_cast<int>(lineseg_list.size()));
    for (const auto& p : point_list) {
        TAV_ASSERT_TEXT(p.get() != nullptr, "pt != 0");
        if (p)
            TavDebug(L"BsmMesh", level, L"  Pt %d = [%.12le %.12le %.12le]\n", p->id, p->x(), p->y(), p->z());
    }
    for (const auto& e : element_list) {
        if (!e || !e->IsTriangle())
            continue;
        TavDebug(L"BsmMesh", level, L"  Tri %d = [%d %d %d] Facet= %d\n", e->id, e->GetPoint(0)->id,
                 e->GetPoint(1)->id, e->GetPoint(2)->id, e->facet ? e->facet->id : -1);
    }
    int preserved = 0;
    for (const auto& s : lineseg_list) {
        TAV_ASSERT_TEXT(s.get() != nullptr, "ls != 0");
        if (!s)
            continue;
        bool isPreserved = s->IsPreserved();
        if (isPreserved)
            ++preserved;
        TavDebug(L"BsmMesh", level, L"  Edg %d = [%d %d] shared by %d tri %ls\n", s->id, s->From ? s->From->id : -1,
                 s->To ? s->To->id : -1, s->NumElements(), isPreserved ? L"PRESERVED" : L"UNPRESERVED");
    }
    TavDebug(L"BsmMesh", level, L"  Number of preserved edges= %d\n", preserved);
}

AString bsm_mesh::SummaryText() const
{
    // -1 marks a facet hash and facet list that disagree: 5 facets listed but 4 hashed gives
    // nfacets= -1.
    int nfacets = facet_hash.Count() == static_cast<int>(facet_list.size()) ? facet_hash.Count() : -1;
    AString text = AString::Format(L"npts=%d; nedges= %d; nelem= %d; nfacets= %d", static_cast<int>(point_list.size()),
                                   static_cast<int>(lineseg_list.size()), static_cast<int>(element_list.size()),
                                   nfacets);
    int shown = 0;
    for (const auto& f : facet_list) {
        // The post-increment lets ten facets through: with 12 facets, shown is 10 at the eleventh
        // and the loop ends.
        if (shown++ >= 10)
            break;
        text += AString::Format(L"%6d", f->NumElements());
    }
    return text;
}
