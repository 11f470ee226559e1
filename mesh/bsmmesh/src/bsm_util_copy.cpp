// bsm_util: copying, shifting and extruding meshes.
#include <cmath>
#include <vector>

#include "bsmmesh/bsm_facet.h"
#include "bsmmesh/bsm_lineseg.h"
#include "bsmmesh/bsm_mesh.h"
#include "bsmmesh/bsm_polygon.h"
#include "bsmmesh/bsm_tolerance.h"
#include "bsmmesh/bsm_util.h"
#include "halvane/Diagnostics.h"
#include "bsm_shared_helpers.h"

namespace {

// Widens the target's box to hold the source's box moved by an offset.
void WidenBox(bsm_mesh& target, const bsm_mesh& source, const bsm_vec& offset)
{
    // The meshes store their boxes as minimum and maximum pairs per axis, while u holds three
    // minima and then three maxima, the order ExpandBoundingBox is given.
    double u[6];
    for (int k = 0; k < 3; ++k) {
        u[k] = std::fmin(target.box[2 * k], source.box[2 * k] + offset[k]);
        u[k + 3] = std::fmax(target.box[2 * k + 1], source.box[2 * k + 1] + offset[k]);
    }
    // The first difference is enough, because the call passes the whole union. A target reaching x
    // = 10 and a source reaching 4 with offset 8 give a new maximum of 12; a box that already fits
    // is left untouched.
    for (int k = 0; k < 3; ++k)
        if (u[k] != target.box[2 * k] || u[k + 3] != target.box[2 * k + 1]) {
            target.ExpandBoundingBox(u[0], u[1], u[2], u[3], u[4], u[5], false);
            return;
        }
}

// The facets of the source with elements, each copied (type, name, user
// data) into the target with a new id.
template <class Visit>
void ForEachCopiedFacet(bsm_mesh& source, bsm_mesh& target, Visit visit)
{
    // The target gains facets while the source's list is being walked, so the two must be
    // different meshes.
    for (auto& ref : source.facet_list) {
        bsm_facet* f = ref.get();
        TAV_ASSERT_TEXT(f != nullptr, "facet != 0");
        // Skipped before a copy is issued, so empty facets leave no trace in the target.
        if (!f || f->NumElements() == 0)
            continue;
        bsm_facet* copy = target.IssueFacet(f->type, f->name, -1, -1);
        copy->CopyUserData(f);
        // A false answer from the visitor stops the walk; what was copied up to then stays in the
        // target.
        if (!visit(f, copy))
            return;
    }
}

// Called once per element corner, so a node shared by several elements is requested several times
// at the same position.
bsm_point* CopiedPoint(bsm_mesh& target, const bsm_point* p, const bsm_vec& offset)
{
    bsm_point* q = target.IssuePoint(p->x() + offset.x(), p->y() + offset.y(), p->z() + offset.z(), true, false);
    if (q)
        q->CopyUserData(p);
    return q;
}

} // namespace

bool bsm_util::CopyMeshInto(bsm_mesh& source, bsm_mesh& target)
{
    const bsm_vec none(0, 0, 0);
    // The box is widened before the first point is issued at a copied position.
    WidenBox(target, source, none);
    bool result = true;
    ForEachCopiedFacet(source, target, [&](bsm_facet* f, bsm_facet* copy) {
        for (bsm_element* e = f->FirstElement(); e; e = f->NextElement(e)) {
            TAV_ASSERT_TEXT(e != nullptr, "elem != 0");
            // The node array holds four entries and only these two kinds can be rebuilt, so
            // another kind ends the copy with false.
            if (!e->IsTriangle() && !e->IsRectangle()) {
                result = false;
                return false;
            }
            const int n = e->NumPoints();
            bsm_point* nodes[4] = {nullptr, nullptr, nullptr, nullptr};
            bool flags[4] = {false, false, false, false};
            for (int i = 0; i < n; ++i) {
                nodes[i] = CopiedPoint(target, e->GetPoint(static_cast<unsigned>(i)), none);
                const bsm_lineseg* s = e->GetLineSeg(static_cast<unsigned>(i));
                // Only preserved_a is carried here, through the flagged issue functions;
                // CopyMeshWithOffset also carries preserved_b.
                flags[i] = s && s->preserved_a;
            }
            bsm_element* made =
                n == 3 ? static_cast<bsm_element*>(
                             IssueTriangleWithFlags(target, nodes[0], nodes[1], nodes[2], copy, flags[0], flags[1],
                                                    flags[2]))
                       : static_cast<bsm_element*>(IssueRectangleWithFlags(target, nodes[0], nodes[1], nodes[2],
                                                                           nodes[3], copy, flags[0], flags[1],
                                                                           flags[2], flags[3]));
            // An element the target refuses (it holds one on those points, or
            // two nodes fell onto one point) is left out.
            if (made)
                made->CopyUserData(e);
        }
        return true;
    });
    return result;
}

// Works like CopyMeshInto with moved points, but accepts elements by node count and sets the edge
// flags after each element is made.
bool bsm_util::CopyMeshWithOffset(bsm_mesh& source, const bsm_vec& offset, bsm_mesh& target)
{
    WidenBox(target, source, offset);
    bool result = true;
    ForEachCopiedFacet(source, target, [&](bsm_facet* f, bsm_facet* copy) {
        for (bsm_element* e = f->FirstElement(); e; e = f->NextElement(e)) {
            const int n = e->NumPoints();
            if (n != 3 && n != 4) {
                TAV_ASSERT_TEXT(false, "!\"Can only copy triangles and rectangles\\n\"");
                result = false;
                return false;
            }
            bsm_point* nodes[4] = {nullptr, nullptr, nullptr, nullptr};
            for (int i = 0; i < n; ++i)
                nodes[i] = CopiedPoint(target, e->GetPoint(static_cast<unsigned>(i)), offset);
            bsm_element* made = n == 3 ? static_cast<bsm_element*>(target.IssueTriangle(nodes[0], nodes[1], nodes[2], copy))
                                       : static_cast<bsm_element*>(
                                             target.IssueRectangle(nodes[0], nodes[1], nodes[2], nodes[3], copy));
            if (!made)
                continue;
            made->CopyUserData(e);
            // The copy has its nodes in the same order, so edge i matches edge i. Flags are set
            // and never cleared, since the target's segment may already be protected through
            // another element.
            for (int i = 0; i < n; ++i) {
                const bsm_lineseg* from = e->GetLineSeg(static_cast<unsigned>(i));
                bsm_lineseg* to = made->GetLineSeg(static_cast<unsigned>(i));
                if (!from || !to)
                    continue;
                if (from->preserved_a)
                    to->preserved_a = 1;
                if (from->preserved_b)
                    to->preserved_b = 1;
            }
        }
        return true;
    });
    return result;
}

bool bsm_util::ExtrudeMesh(bsm_mesh& mesh, const bsm_vec& v)
{
    // The new faces are collected in a separate mesh, because issuing them straight into the mesh
    // would change the lists walked below. It also means a failure in the walls leaves the
    // original untouched.
    bsm::refptr<bsm_mesh> scratch(new bsm_mesh(AString(), -1));
    bsm_mesh& w = *scratch;
    double b[6];
    for (int k = 0; k < 3; ++k) {
        // The box must hold both the base and its moved copy, whichever way v points: for x from 0
        // to 4 and v.x = -3 it runs from -3 to 4.
        b[k] = std::fmin(mesh.box[2 * k], mesh.box[2 * k] + v[k]);
        b[k + 3] = std::fmax(mesh.box[2 * k + 1], mesh.box[2 * k + 1] + v[k]);
    }
    w.SetBoundingBox(b[0], b[1], b[2], b[3], b[4], b[5]);

    // The top: every element moved by v, its node order reversed, each edge
    // keeping the flag of the edge it copies.
    for (auto& ref : mesh.facet_list) {
        bsm_facet* f = ref.get();
        TAV_ASSERT_TEXT(f != nullptr, "facet != 0");
        if (!f || f->NumElements() == 0)
            continue;
        bsm_facet* top = w.IssueFacet(2, AString(), -1, -1);
        for (bsm_element* e = f->FirstElement(); e; e = f->NextElement(e)) {
            TAV_ASSERT_TEXT(e != nullptr, "elem != 0");
            // The reversed order makes the top face the opposite way from the base, which stays in
            // the mesh.
            IssueMovedReversed(w, *e, v, top);
        }
    }
    // The walls: one quadrilateral for every preserved or facet-boundary
    // segment, in the segment's own direction.
    for (auto& ref : mesh.lineseg_list) {
        bsm_lineseg* s = ref.get();
        TAV_ASSERT_TEXT(s != nullptr, "edge != 0");
        // Segments inside a facet get no wall, as they would divide the extruded body.
        if (!s || !s->IsPreservedOrFacetBoundary())
            continue;
        // Both moved ends must be found among the points of the top before a wall is attached to
        // it.
        bsm_point moved1(*s->From + v), moved2(*s->To + v);
        if (!w.FindNearestPoint(&moved1) || !w.FindNearestPoint(&moved2))
            return false;
        // For a segment from (0,0,0) to (1,0,0) and v = (0,0,2), the corners are (0,0,0), (1,0,0),
        // (1,0,2) and (0,0,2). Both squared diagonals are 5, so the tie is cut from (0,0,2) to
        // (1,0,0). Each wall gets its own facet.
        AddQuadAsTriangles(w, *s->From, *s->To, *s->To + v, *s->From + v);
    }
    // The only step that changes the mesh being extruded.
    return CopyMeshInto(w, mesh);
}

// Puts the listed triangles into one new facet. Their node pointers are passed on directly rather
// than issued anew from positions; null entries are skipped.
bool bsm_util::IssueTriangleList(bsm_mesh& mesh, const std::vector<bsm_triangle*>& list)
{
    bsm_facet* f = mesh.IssueFacet(2, AString(), -1, -1);
    for (bsm_triangle* t : list) {
        TAV_ASSERT_TEXT(t != nullptr, "tri != 0");
        if (t)
            mesh.IssueTriangle(t->P[0], t->P[1], t->P[2], f);
    }
    return true;
}

namespace {

// The plane frame of a polygon: origin, unit axes; false when its points
// span no plane.
bool PolygonFrame(const bsm_polygon& polygon, bsm_pos& origin, bsm_vec axes[3])
{
    const int n = polygon.NumPoints();
    if (n < 3)
        return false;
    std::vector<bsm_pos> points;
    for (int i = 0; i < n; ++i)
        points.push_back(*polygon.GetPoint(i));
    // Newell's method sums over all the points, so a few collinear or slightly non-planar corners
    // do not spoil the normal. Its length grows with the enclosed area, and a tiny one means the
    // points span no plane.
    const bsm_vec normal = NewellNormal(points);
    const double area2 = normal.Length();
    if (area2 <= bsm::MinDSqr)
        return false;
    axes[2] = normal / area2;
    origin = *polygon.GetPoint(0);
    for (int i = 1; i < n; ++i) {
        // The x axis points from the first corner to the next one farther than MinD from it within
        // the plane; corners coinciding with the first are passed over.
        bsm_vec x = *polygon.GetPoint(i) - origin;
        // Removing the part along the normal makes the x axis perpendicular to the z axis even if
        // the corner lies slightly off the plane.
        x = x - axes[2] * x.Dot(axes[2]);
        const double len = x.Length();
        if (len > bsm::MinD) {
            axes[0] = x / len;
            // z cross x gives y, so the frame is right-handed and the copied elements are not
            // mirrored.
            axes[1] = axes[2].Cross(axes[0]);
            return true;
        }
    }
    return false;
}

// The axes have unit length, so distances are kept: local (2, 3, 0) lies 2 along the first axis
// and 3 along the second from the origin.
bsm_pos ToGlobal(const bsm_pos& origin, const bsm_vec axes[3], const bsm_pos& local)
{
    return origin + axes[0] * local.x() + axes[1] * local.y() + axes[2] * local.z();
}

} // namespace

bool bsm_util::TransformMesh(bsm_mesh& source, bsm_mesh& target, const bsm_polygon& polygon)
{
    bsm_pos origin;
    bsm_vec axes[3];
    // Fails before the target is touched.
    if (!PolygonFrame(polygon, origin, axes))
        return false;
    const bsm_pos lo = ToGlobal(origin, axes, bsm_pos(source.box[0], source.box[2], source.box[4]));
    const bsm_pos hi = ToGlobal(origin, axes, bsm_pos(source.box[1], source.box[3], source.box[5]));
    // The mapped corners can change order along an axis when the frame is turned, so minimum and
    // maximum are taken again for each coordinate.
    target.ExpandBoundingBox(std::fmin(lo.x(), hi.x()), std::fmin(lo.y(), hi.y()), std::fmin(lo.z(), hi.z()),
                             std::fmax(lo.x(), hi.x()), std::fmax(lo.y(), hi.y()), std::fmax(lo.z(), hi.z()), false);
    for (auto& ref : source.facet_list) {
        bsm_facet* f = ref.get();
        TAV_ASSERT_TEXT(f != nullptr, "facet != 0");
        if (!f || f->NumElements() == 0)
            continue;
        bsm_facet* copy = target.IssueFacet(2, AString(), -1, -1);
        for (bsm_element* e = f->FirstElement(); e; e = f->NextElement(e)) {
            TAV_ASSERT_TEXT(e != nullptr, "elem != 0");
            if (!e)
                continue;
            bool flags[3];
            for (unsigned i = 0; i < 3; ++i) {
                const bsm_lineseg* s = e->GetLineSeg(i);
                // The node order is kept, so the flag of edge i goes to edge i of the new
                // triangle. A missing segment counts as unprotected.
                flags[i] = s && s->preserved_a;
            }
            // The result is not checked, so a triangle the target does not issue is left out and
            // the walk goes on.
            IssueTriangleAt(target, ToGlobal(origin, axes, *e->GetPoint(0)), ToGlobal(origin, axes, *e->GetPoint(1)),
                            ToGlobal(origin, axes, *e->GetPoint(2)), copy, flags[0], flags[1], flags[2]);
        }
    }
    return true;
}
