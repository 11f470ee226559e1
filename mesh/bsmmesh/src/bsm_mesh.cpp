// bsm_mesh: construction, copying, clearing and destruction; factories,
// hooks, the bulletin board, statistics, errors and units.
#include "bsmmesh/bsm_mesh.h"

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <ostream>

#include "bsmmesh/PECPt_watcher.h"
#include "bsmmesh/bsm_ids.h"
#include "bsmmesh/bsm_process_state.h"
#include "bsmmesh/bsm_stats.h"
#include "bsmmesh/bsm_tolerance.h"
#include "bsmmesh/bsm_triangle.h"
#include "halvane/Diagnostics.h"

// Puts the fields both constructors rely on into their starting state, so it has to run before
// anything else touches the box or the element list.
void bsm_mesh::InitMembers()
{
    // The box holds a minimum and maximum per axis: x in 0 and 1, y in 2 and 3, z in 4 and 5. It
    // starts inverted, so a minimum above its maximum means that no box has been set.
    box[0] = box[2] = box[4] = DBL_MAX;
    box[1] = box[3] = box[5] = -DBL_MAX;
    element_cursor = element_list.end();
    unit_conv_name = L"meter";
}

bsm_mesh::bsm_mesh(const AString& meshName, double minD)
{
    InitMembers();
    name = meshName.empty() ? AString(L"./unnamed") : meshName;
    id = bsm::TakeMeshInstanceNumber();
    stats = std::make_unique<bsm_stats>(this);
    // MinD belongs to the process, not to this mesh. A positive minD sets it and marks it fixed,
    // and SetBoundingBox then no longer derives it from a box; zero or a negative value leaves it
    // alone.
    if (minD > 0) {
        bsm::OverrideMinDByMFT(minD);
        bsm::MinDFixed = true;
    }
    StartRecordingFromEnvironment();
}

// Rebuilds the source's content through the Issue methods instead of sharing entities. The order
// matters: points come first, then the id map, then facets with their elements, which find their
// corners through that map, and wire bonds last.
bsm_mesh::bsm_mesh(const bsm_mesh& source) : bsm_base()
{
    InitMembers();
    progress_monitor = source.progress_monitor;
    stats = std::make_unique<bsm_stats>(this);
    name = source.name;
    // A source that never had a box has nothing to locate yet; its empty box
    // must not reach the MinD computation.
    if (source.box[0] <= source.box[1] && source.box[2] <= source.box[3] && source.box[4] <= source.box[5])
        SetBoundingBox(source.box[0], source.box[2], source.box[4], source.box[1], source.box[3], source.box[5]);
    keep_entity_ids = source.keep_entity_ids;
    reuse_file_ids = source.reuse_file_ids;

    for (const auto& sp : source.point_list) {
        bsm_point* np = IssuePoint(sp->x(), sp->y(), sp->z(), true, false);
        // The source's id replaces the one given at issue, because the elements below find their
        // corners by source id.
        np->id = sp->id;
        np->CopyUserData(sp.get());
    }
    BuildPointIdMap();

    for (const auto& sf : source.facet_list) {
        // When no facet can be issued, its elements are left out with it.
        bsm_facet* nf = IssueFacet(sf->type, sf->name, sf->object2did, sf->id);
        if (!nf)
            continue;
        nf->inside_solid_id = sf->inside_solid_id;
        nf->outside_solid_id = sf->outside_solid_id;
        nf->CopyUserData(sf.get());
        for (bsm_element* se = sf->FirstElement(); se; se = sf->NextElement(se)) {
            int n = se->NumPoints();
            bsm_point* nodes[4] = {nullptr, nullptr, nullptr, nullptr};
            for (int i = 0; i < n && i < 4; ++i) {
                const bsm_point* sp = se->GetPoint(static_cast<unsigned>(i));
                // Corners are matched by id, not by address, which needs ids to be unique within
                // the source. A corner that is missing stays null.
                nodes[i] = sp ? GetPointById(sp->id) : nullptr;
            }
            bsm_element* ne = nullptr;
            if (n == 3)
                ne = IssueTriangle(nodes[0], nodes[1], nodes[2], nf);
            else if (n == 4)
                ne = IssueRectangle(nodes[0], nodes[1], nodes[2], nodes[3], nf);
            TAV_ASSERT_TEXT(ne != nullptr, "elem != 0 != 0");
            if (!ne)
                continue;
            ne->id = se->id;
            // Segments are paired by index, which relies on the new element numbering its segments
            // as the source element does.
            for (int j = 0; j < se->NumLineSegs(); ++j) {
                const bsm_lineseg* so = se->GetLineSeg(static_cast<unsigned>(j));
                bsm_lineseg* no = ne->GetLineSeg(static_cast<unsigned>(j));
                if (!so || !no)
                    continue;
                // Only a mark that is set is carried over; a zero in the source does not wipe what
                // the new segment already has.
                if (so->preserved_a)
                    no->preserved_a = so->preserved_a;
                if (so->preserved_b)
                    no->preserved_b = so->preserved_b;
                no->CopyUserData(so);
            }
            ne->CopyUserData(se);
        }
    }

    for (const auto& sw : source.wire_bond_list) {
        bsm_wire_bond* nw = IssueWireBond(sw->name);
        if (!nw)
            continue;
        bool copy_status = nw->CopyFromUnshifted(this, sw.get(), true);
        TAV_ASSERT_TEXT(copy_status, "copy_status != 0");
    }

    // The name is shared with the source, but the instance number is the copy's own.
    id = bsm::TakeMeshInstanceNumber();
    // A copy does not record.
    recording = false;
    recording_file = nullptr;
    command_recorded = false;
}

// Recording and the midpoint map are shut down while the entities still exist. Clear leaves the
// bulletin board alone, so it is released separately at the end.
bsm_mesh::~bsm_mesh()
{
    CloseRecording();
    StopTrueMidPointMap();
    Clear();
    bboard.reset();
}

// Releases elements, facets, segments and wire bonds but keeps the points in point_list. The
// statistics object goes too, so GetStatistic answers -1 afterwards.
void bsm_mesh::Clear()
{
    ++list_order_count;
    // Nothing that outlives this call may point into the released entities.
    // Each element is unlinked and released in one visit (it leaves its
    // facet there too), so that a large mesh is walked once per kind.
    element_hash.Clear(false);
    // Each element leaves its facet as the mesh's list meets it: that list
    // lies along the elements' memory, while a facet's list (often in a
    // flood's order) would be walked one waited-for link at a time. The
    // mesh's list still holds each element when its facet lets go of it.
    for (auto& f : facet_list)
        f->DropElementIndex();
    while (!element_list.empty()) {
        bsm_element* e = element_list.front().get();
        if (e->IsTriangle()) {
            auto* t = static_cast<bsm_triangle*>(e);
            // The element lets go of its segments before it is released; the segments' own element
            // lists are emptied further down.
            t->E[0] = t->E[1] = t->E[2] = nullptr;
        } else {
            for (int i = 0; i < e->NumLineSegs(); ++i)
                e->SetLineSeg(static_cast<unsigned>(i), nullptr);
        }
        e->has_list_pos = false;
        // An element without a stored position in its facet is left for the sweep over the facets
        // after this loop.
        if (bsm_facet* f = e->facet; f && e->has_facet_pos)
            f->RemoveElement(e);
        element_list.pop_front();
    }
    // The nodes the cursor could point to are gone, so it returns to the end.
    element_cursor = element_list.end();
    // What a facet still holds (elements not in the mesh's list) goes at once.
    for (auto& f : facet_list) {
        f->RemoveAllElements();
        f->has_mesh_pos = false;
    }
    facet_hash.Clear(false);
    facet_list.clear();
    master_slave_pairs.Clear(true);
    lineseg_hash.Clear(false);
    while (!lineseg_list.empty()) {
        bsm_lineseg* s = lineseg_list.front().get();
        // The elements named here were released above, so the links are dropped before the segment
        // itself goes.
        s->elements.clear();
        s->has_list_pos = false;
        lineseg_list.pop_front();
    }
    true_midpt_map.clear();
    wire_bond_list.clear();
    ClearSwapCandidates();
    zombie_list.clear();
    zombie_facets.clear();
    pt_id_map.clear();
    pt_id_map_valid = false;
    // The points stay but their index goes; UpdatePointTree can build it again from the box and
    // the point list.
    point_tree.reset();
    stats.reset();
    error_list.clear();
    // The surviving points must not keep a link to a released element. PointHasNoElement also
    // reads this link, so each point now counts as unused.
    for (auto& p : point_list)
        p->elem_link = nullptr;
}

// The -1 leaves MinD as it is, to be derived from the first box if it is not fixed yet.
bsm::refptr<bsm_mesh> bsm_mesh::NewMesh(const AString& meshName) { return bsm::refptr<bsm_mesh>(new bsm_mesh(meshName, -1)); }

// The factories from here to NewWireBond return a bare new object that is in no mesh list yet; the
// caller has to take ownership of it.
bsm_point* bsm_mesh::NewPoint(double x, double y, double z) { return new bsm_point(x, y, z); }

bsm_lineseg* bsm_mesh::NewLineSeg(bsm_point* p, bsm_point* q) { return new bsm_lineseg(p, q); }

bsm_triangle* bsm_mesh::NewTriangle(bsm_point* p, bsm_point* q, bsm_point* r) { return new bsm_triangle(p, q, r); }

bsm_rectangle* bsm_mesh::NewRectangle(bsm_point* p, bsm_point* q, bsm_point* r, bsm_point* s)
{
    return new bsm_rectangle(p, q, r, s);
}

bsm_facet* bsm_mesh::NewFacet(int32_t facetId, int32_t type, const AString& facetName, int32_t object2did)
{
    return new bsm_facet(facetId, type, facetName, object2did);
}

bsm_wire_bond* bsm_mesh::NewWireBond(const AString& wireName) { return new bsm_wire_bond(wireName); }

void bsm_mesh::NotifyPoint(bsm_point*) {}
void bsm_mesh::NotifyLineSeg(bsm_lineseg*) {}
// Passes the element on to the hook for its kind. A null element, or one of another kind, reaches
// neither hook.
void bsm_mesh::NotifyElement(bsm_element* e)
{
    if (!e)
        return;
    if (e->kind == bsm_element::kRectangle)
        NotifyRectangle(static_cast<bsm_rectangle*>(e));
    else if (e->kind == bsm_element::kTriangle)
        NotifyTriangle(static_cast<bsm_triangle*>(e));
}
void bsm_mesh::NotifyTriangle(bsm_triangle*) {}
void bsm_mesh::NotifyRectangle(bsm_rectangle*) {}
void bsm_mesh::NotifyFacet(bsm_facet*) {}
void bsm_mesh::NotifyWireBond(bsm_wire_bond*) {}

void bsm_mesh::OnUnissuePoint(bsm_point*) {}
void bsm_mesh::OnUnissueLineSeg(bsm_lineseg*) {}
void bsm_mesh::OnUnissueElement(bsm_element*) {}
void bsm_mesh::OnUnissueFacet(bsm_facet*) {}
void bsm_mesh::OnUnissueWireBond(bsm_wire_bond*) {}
void bsm_mesh::OnIssuePoint(bsm_point*) {}
void bsm_mesh::OnMovingPoint(bsm_point*) {}
void bsm_mesh::OnIssueLineSeg(bsm_lineseg*) {}
void bsm_mesh::OnIssueElement(bsm_element*) {}
void bsm_mesh::OnIssueFacet(bsm_facet*) {}
void bsm_mesh::OnIssueWireBond(bsm_wire_bond*) {}
// Unlike the hooks above, this one and the next give an answer, which is true by default.
bool bsm_mesh::OnLineSegSplit(bsm_lineseg*, bsm_lineseg*) { return true; }
bool bsm_mesh::OnElementReplaced(bsm_element*, bsm_element*) { return true; }

// The board is made on first request. The mesh keeps ownership, so the pointer is dead once
// DeleteBulletinBoard or the destructor has run.
bulletin_board* bsm_mesh::GetBulletinBoard()
{
    if (!bboard)
        bboard = std::make_unique<bulletin_board>();
    return bboard.get();
}

void bsm_mesh::DeleteBulletinBoard()
{
    TavDebug(L"bsmmesh", 2, L"    bsm_mesh::GetBulletinBoard %p is deleted\n", static_cast<void*>(bboard.get()));
    bboard.reset();
}

// -1.0 stands for having no statistics object.
double bsm_mesh::GetStatistic(int row, int column)
{
    if (!stats)
        return -1.0;
    return stats->GetValue(row, column);
}

bool bsm_mesh::PrintStatistics(std::wostream& os)
{
    // Printing that is switched off counts as success, so false means a missing statistics object
    // or a failed print.
    if (!bsm::Switches().printVizavuMeshStats)
        return true;
    if (!stats)
        return false;
    return stats->Print(os);
}

void bsm_mesh::AddError(int code, const AString& text) { error_list.push_back(std::make_unique<bsm_err_code>(code, text)); }

// The factor must not be zero, since its reciprocal is stored: 0.001 gives a ratio of 1000. A
// factor of 1 leaves in_si_units as it was; the file helpers then multiply by 1 either way.
void bsm_mesh::SetUnitConversion(double factor)
{
    unit_conv_factor = factor;
    unit_conv_ratio = 1.0 / factor;
    if (std::fabs(1.0 - factor) > bsm::zerotol)
        in_si_units = false;
}
