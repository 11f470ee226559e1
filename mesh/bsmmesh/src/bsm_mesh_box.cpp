// bsm_mesh: the mesh box, the point octree and the nearest-point queries.
#include <cfloat>
#include <cmath>

#include "bsmmesh/bsm_mesh.h"
#include "bsmmesh/bsm_process_state.h"
#include "bsmmesh/bsm_tolerance.h"
#include "halvane/Diagnostics.h"

namespace {
}

// Callback through which the point tree reads coordinates. The tree's items are point pointers, so
// it receives the address of a pointer; false means that there is no point behind it.
bool bsm_mesh::PointPosition(bsm_point** slot, double& x, double& y, double& z)
{
    if (!slot || !*slot)
        return false;
    x = (*slot)->x();
    y = (*slot)->y();
    z = (*slot)->z();
    return true;
}

// Filter for SetPointTreeFilter: true for points that no element links to.
bool bsm_mesh::PointHasNoElement(bsm_point** slot) { return slot && *slot && !(*slot)->elem_link; }

// Sets the box and builds an empty tree for it, but only while there is no tree. With a tree in
// place the box stays unchanged, and a request reaching beyond the tree is asserted.
// ExpandBoundingBox is the way to change the box then, as it drops the tree first.
void bsm_mesh::SetBoundingBox(double xmin, double ymin, double zmin, double xmax, double ymax, double zmax)
{
    if (point_tree) {
        if (point_tree->GetXMin() > xmin || point_tree->GetYMin() > ymin || point_tree->GetZMin() > zmin ||
            point_tree->GetXMax() < xmax || point_tree->GetYMax() < ymax || point_tree->GetZMax() < zmax)
            TAV_ASSERT_TEXT(false, "0 != 0");
        return;
    }
    box[0] = xmin;
    box[1] = xmax;
    box[2] = ymin;
    box[3] = ymax;
    box[4] = zmin;
    box[5] = zmax;
    // The first box to get here fixes MinD for the whole process, and later meshes keep that
    // value. This has to come before the tree is made, because MinD is the tree's tolerance.
    if (!bsm::MinDFixed) {
        bsm::RecalculateMinD(xmin, ymin, zmin, xmax, ymax, zmax);
        bsm::MinDFixed = true;
    }
    bsm::UpdateManufTol();
    point_tree.reset(CreatePointTree(xmin, ymin, zmin, xmax, ymax, zmax, bsm::MinD));
}

bsm_point_tree* bsm_mesh::CreatePointTree(double xmin, double ymin, double zmin, double xmax, double ymax, double zmax,
                                          double tolerance)
{
    const double t = tolerance;
    // Widened by the tolerance on each side, so that points on the faces of the box lie inside the
    // tree.
    double lo[3] = {xmin - t, ymin - t, zmin - t}, hi[3] = {xmax + t, ymax + t, zmax + t};
    const double largest = std::fmax(hi[0] - lo[0], std::fmax(hi[1] - lo[1], hi[2] - lo[2]));
    // A box flat along an axis (points in one plane, within the tolerance)
    // reaches as far along it as along its widest axis, with the plane at a
    // third of that depth. Centred, the plane would lie on every split of
    // that axis, and the tolerance box of every point would cross into the
    // empty cells beyond it: no reuse search for a point could keep to its
    // leaf. At a third, no split comes near the plane.
    for (int k = 0; k < 3; ++k)
        if (hi[k] - lo[k] <= 4.0 * t && largest > 4.0 * t) {
            // For points at z = 0 spread over a width of 9, tolerance left aside, c is 0 and z
            // runs from -3 to 6. Halving splits at 1.5, -0.75, 0.375 and so on, never at 0.
            const double c = (lo[k] + hi[k]) / 2.0;
            lo[k] = c - largest / 3.0;
            hi[k] = c + 2.0 * largest / 3.0;
        }
    return new bsm_point_tree(PointPosition, lo[0], lo[1], lo[2], hi[0], hi[1], hi[2], t, false);
}

// The filter is held by the tree, not by the mesh, so without a tree the call has no effect.
void bsm_mesh::SetPointTreeFilter(bool on)
{
    if (point_tree)
        point_tree->SetSkipFilter(on ? PointHasNoElement : nullptr);
}

bsm_point_tree_iterator& bsm_mesh::CollectPointsInBox(bsm_point_tree_iterator& it, double xmin, double ymin,
                                                      double zmin, double xmax, double ymax, double zmax)
{
    // Minima first and then maxima, unlike the mesh's own box, which pairs them per axis.
    const double b[6] = {xmin, ymin, zmin, xmax, ymax, zmax};
    it.Start(point_tree.get(), b, point_tree ? point_tree->Root() : nullptr);
    return it;
}

// Replaces the box or widens it to take in the given one. The tree's bounds are fixed when it is
// made, so it is built anew and all points are inserted again.
void bsm_mesh::ExpandBoundingBox(double xmin, double ymin, double zmin, double xmax, double ymax, double zmax,
                                 bool replace)
{
    // Without a usable MinD there is no tolerance for a tree, so SetBoundingBox takes over;
    // `replace` is not looked at on this path.
    if (!bsm::MinDFixed || bsm::MinD == 0.0) {
        SetBoundingBox(xmin, ymin, zmin, xmax, ymax, zmax);
        return;
    }
    point_tree.reset();
    if (replace) {
        box[0] = xmin;
        box[1] = xmax;
        box[2] = ymin;
        box[3] = ymax;
        box[4] = zmin;
        box[5] = zmax;
    } else {
        // A box still in its inverted starting state simply becomes the given one, as the smaller
        // of DBL_MAX and xmin is xmin.
        box[0] = std::fmin(box[0], xmin);
        box[1] = std::fmax(box[1], xmax);
        box[2] = std::fmin(box[2], ymin);
        box[3] = std::fmax(box[3], ymax);
        box[4] = std::fmin(box[4], zmin);
        box[5] = std::fmax(box[5], zmax);
    }
    point_tree.reset(CreatePointTree(box[0], box[2], box[4], box[1], box[3], box[5], bsm::MinD));
    for (auto& ref : point_list) {
        bsm_point* p = ref.get();
        TAV_ASSERT_TEXT(p != nullptr, "newpt != 0");
        if (!p)
            continue;
        // A point the tree refuses stays in the mesh but cannot be found through the tree; it is
        // counted and logged.
        if (!point_tree->Insert(&p)) {
            ++bsm::Counters().treeRebuildFailures;
            TavDebug(L"", 1, L"%ls:Error in issuing point. p=%d (%lg %lg %lg)\n", name.c_str(), p->id, p->x(), p->y(),
                     p->z());
        }
    }
}

// Brings the tree into step with the point list, building it first if there is none. A refused
// point is only logged, so the answer is true either way.
bool bsm_mesh::UpdatePointTree()
{
    if (!point_tree) {
        // Starts from the stored box, so the new tree covers that box and also points lying
        // outside it.
        double b[6] = {box[0], box[1], box[2], box[3], box[4], box[5]};
        for (auto& p : point_list) {
            if (!p)
                continue;
            for (int k = 0; k < 3; ++k) {
                b[2 * k] = std::fmin(b[2 * k], (*p)[k]);
                b[2 * k + 1] = std::fmax(b[2 * k + 1], (*p)[k]);
            }
        }
        // No points and no box: there is nothing to index yet.
        if (b[0] > b[1] || b[2] > b[3] || b[4] > b[5])
            return true;
        SetBoundingBox(b[0], b[2], b[4], b[1], b[3], b[5]);
    }
    for (auto& ref : point_list) {
        bsm_point* p = ref.get();
        TAV_ASSERT_TEXT(p != nullptr, "p != 0");
        // Skipping points already in the tree means that a repeated call adds no duplicates.
        if (!p || IsPointInTree(p))
            continue;
        if (!point_tree->Insert(&p)) {
            TavDebug(L"", 1, L"%ls: Error in update pnt tree\n", name.c_str());
            TavDebug(L"", 1, L"  P=%d  (%lg %lg %lg)\n", p->id, p->x(), p->y(), p->z());
        }
    }
    return true;
}

bsm_point* bsm_mesh::FindNearestPoint(const bsm_point* p)
{
    if (!point_tree || !p)
        return nullptr;
    // The tree takes the address of a non-const pointer, hence the cast and the local variable.
    bsm_point* query = const_cast<bsm_point*>(p);
    bsm_point** found = point_tree->FindNearest(&query, 0.0);
    return found ? *found : nullptr;
}

bsm_point* bsm_mesh::FindPointWithin(const bsm_pos& p, double tolerance) const
{
    if (!point_tree)
        return nullptr;
    bsm_point** found = point_tree->FindWithin(p.x(), p.y(), p.z(), tolerance);
    return found ? *found : nullptr;
}

// Asks for the nearest point with a temporary probe that never enters the mesh. The distance of
// the result is not checked here.
bsm_point* bsm_mesh::FindPointAt(double x, double y, double z)
{
    bsm_point probe(x, y, z);
    return FindNearestPoint(&probe);
}

bool bsm_mesh::IsPointInTree(bsm_point* p) const
{
    if (!point_tree || !p)
        return false;
    return point_tree->HasItem(&p);
}

// No distance is passed: the limit is the tree's own minimum distance.
bool bsm_mesh::HasPointNear(const bsm_point* p)
{
    if (!point_tree || !p)
        return false;
    bsm_point* query = const_cast<bsm_point*>(p);
    return point_tree->HasItemWithinMinDistance(&query);
}

bool bsm_mesh::HasPointNearXYZ(double x, double y, double z)
{
    if (!point_tree)
        return false;
    bsm_point probe(x, y, z);
    return HasPointNear(&probe);
}
