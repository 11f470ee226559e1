// The caps a part drawing shows where the view's clip planes cut its body.
#include <cmath>

#include "brixel/IBody.h"
#include "drellix/DrawCodes.h"
#include "drellix/vgl_DList.h"
#include "drellix/vgl_DrawFun.h"
#include "drellix/vis_Tess.h"
#include "drellix/vis_VisContext.h"
#include "lumenta/Draw3DDevice.h"
#include "solidra/SolidraDrawing.h"
#include "solidra/SolidraViewContext.h"

namespace {

// What the section of a mesh hands the tessellator: the points and lines
// given so far and the cutting plane (normal as the plane has it).
struct CapSectionRecord {
    // The counters are raised before use, so point and line numbers start at 1 and run on through
    // all triangles of one section.
    vis_Tess* tess = nullptr;
    int points = 0;
    int lines = 0;
    double root[3] = {0, 0, 0};
    double normal[3] = {0, 0, 1};
};

void SubtractPoints(const double a[3], const double b[3], double out[3])
{
    for (int k = 0; k < 3; ++k)
        out[k] = a[k] - b[k];
}

void CrossProduct(const double a[3], const double b[3], double out[3])
{
    // The result is formed in a temporary first, so out may be the same array as a or b.
    const double r[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    std::copy(r, r + 3, out);
}

double CapDot(const double a[3], const double b[3])
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// The segment where the plane cuts the triangle, oriented so that the
// tessellator can close the segments of all triangles into loops: the
// body's inside lies to the left when looking along the plane normal.
void AddTriangleSectionToTessellator(CapSectionRecord& record, const double p[3][3], const double q[3][3])
{
    double d[3];
    int side[3];
    for (int k = 0; k < 3; ++k) {
        double v[3];
        SubtractPoints(p[k], record.root, v);
        d[k] = CapDot(record.normal, v);
        // A corner lying exactly on the plane counts as above. A triangle that only touches the
        // plane from above thus gives no segment, and each corner has a definite side.
        side[k] = d[k] >= 0 ? 1 : -1;
    }
    const bool above = side[0] == 1 || side[1] == 1 || side[2] == 1;
    const bool below = side[0] == -1 || side[1] == -1 || side[2] == -1;
    if (!above || !below)
        return;
    double found[2][3];
    int index[2];
    int n = 0;
    // Walks the edges 0-1, 1-2 and 2-0. With corners on both sides, exactly two of them change
    // side, so two points are found.
    for (int k = 0; k < 3 && n < 2; ++k) {
        const int j = (k + 1) % 3;
        if (side[j] * side[k] == 1)
            continue;
        // The corners differ in side here, one at zero or more and the other below zero, so the
        // divisor can't be zero. Distances 1 and -3 give t = 1 / 4, a quarter of the way from
        // corner k to corner j.
        const double t = d[k] / (d[k] - d[j]);
        for (int a = 0; a < 3; ++a)
            found[n][a] = p[k][a] + t * (p[j][a] - p[k][a]);
        index[n] = ++record.points;
        vis_TessSetPointdv(record.tess, index[n], found[n]);
        ++n;
    }
    if (n != 2)
        return;
    double dir[3], c[3];
    SubtractPoints(found[1], found[0], dir);
    CrossProduct(dir, record.normal, c);
    // The segment runs so that its direction crossed with the plane normal points the way of the
    // surface normal. With plane normal (0,0,1) and direction (1,0,0) the cross product is
    // (0,-1,0): a surface normal (0,-1,0) keeps the order, and (0,1,0) swaps the ends. Only the
    // first corner's normal is consulted.
    const int ends[2] = {CapDot(c, q[0]) >= 0 ? index[0] : index[1], CapDot(c, q[0]) >= 0 ? index[1] : index[0]};
    vis_TessSetLine(record.tess, ++record.lines, ends);
}

void AddMeshSectionToTessellator(CapSectionRecord& record, const IBodyMesh::FaceTrianglesMap& faces)
{
    for (const auto& [faceID, triangles] : faces) {
        const std::vector<IMeshTriangle*> copy = triangles;
        for (const IMeshTriangle* triangle : copy) {
            double p[3][3], q[3][3];
            bool complete = true;
            for (int k = 0; k < 3 && complete; ++k) {
                const IMeshNode* node = triangle ? triangle->GetNode(k) : nullptr;
                complete = node != nullptr;
                if (!complete)
                    break;
                const CPos3D at = node->GetPosition();
                // The normal is asked for by face, as a node on an edge is shared by faces with
                // different normals.
                const CVec3D normal = node->GetNormal(faceID);
                p[k][0] = at.x(), p[k][1] = at.y(), p[k][2] = at.z();
                q[k][0] = normal.x(), q[k][1] = normal.y(), q[k][2] = normal.z();
            }
            // A triangle that is null or lacks a node is left out whole, since its coordinates
            // would be partly unset.
            if (complete)
                AddTriangleSectionToTessellator(record, p, q);
        }
    }
}

} // namespace

// Makes the outline and fill lists of each clip plane that shows its cap, for the context's
// design. DrawWithRenderContext calls this before drawing, and DrawCaps later replays the result
// from m_caps.
void CSolidraDrawing::BuildCapLists(ILumentaContext* context)
{
    auto* view = dynamic_cast<ISolidraViewContext*>(context);
    IDesignInstance* design = context ? context->GetDesignInstance() : nullptr;
    if (!view || view->GetClipPlanes().empty())
        return;
    const UIBodyMesh* mesh = GetBodyMesh(design);
    for (const CClipPlane3DDefinition& plane : view->GetClipPlanes()) {
        if (!plane.GetShowCap())
            continue;
        auto found = m_caps.find(plane.GetPlaneID());
        if (found != m_caps.end()) {
            const CapLists& cap = found->second;
            // A cap is reused while design, root and normal are the same. A changed mesh isn't
            // noticed here, so the caps have to be dropped with ClearCapLists when the mesh
            // changes.
            if (cap.design == design && cap.root == plane.GetRoot() && cap.normal == plane.GetNormal())
                continue;
            // Ends the old lists before the entry is made anew; overwriting the pointers would
            // lose them.
            RemovePlaneCaps(plane.GetPlaneID());
        }
        CapLists& cap = m_caps[plane.GetPlaneID()];
        cap.design = design;
        cap.root = plane.GetRoot();
        cap.normal = plane.GetNormal();

        CapSectionRecord record;
        record.tess = vis_TessBegin();
        const CPos3D& r = plane.GetRoot();
        const CVec3D& n = plane.GetNormal();
        record.root[0] = r.x(), record.root[1] = r.y(), record.root[2] = r.z();
        record.normal[0] = n.x(), record.normal[1] = n.y(), record.normal[2] = n.z();
        // Without a mesh the tessellator gets no lines, but the entry is still made, so the plane
        // isn't worked on again at the next drawing.
        if (mesh)
            AddMeshSectionToTessellator(record, mesh->GetFaceTrianglesMap());
        vis_TessSetNormaldv(record.tess, record.normal);
        vis_VisContext* vc = vis_VisContextBegin();
        vis_VisContextSetPrimType(vc, 2);
        vis_VisContextSetEdge(vc, 1);
        vis_VisContextSetFill(vc, 0);
        vis_TessSetObject(record.tess, VIS_VISCONTEXT, vc);
        vis_TessSetParamd(record.tess, VIS_TESS_TOLERANCE, 1e-05);
        vgl_DrawFun* df = vgl_DrawFunBegin();
        vis_TessSetObject(record.tess, VGL_DRAWFUN, df);
        // The one draw function is pointed first at the outline's list and then at the fill's, and
        // the same section is drawn into each: first edges without fill, then fill without edges.
        cap.outline = vgl_DListBegin();
        vgl_DListDrawFun(cap.outline, df);
        vis_TessDraw(record.tess);
        // A sheet encloses no volume, so its section is shown as lines only and gets no fill list.
        if (GetBodyType(design) != IBody::kSheet) {
            vis_VisContextSetEdge(vc, 0);
            vis_VisContextSetFill(vc, 1);
            vis_VisContextSetShade(vc, VIS_GOURAUDSHADE);
            cap.fill = vgl_DListBegin();
            vgl_DListDrawFun(cap.fill, df);
            vis_TessDraw(record.tess);
        }
        // Only the helpers end here. The two lists live on in m_caps until RemovePlaneCaps ends
        // them.
        vgl_DrawFunEnd(df);
        vis_TessEnd(record.tess);
        vis_VisContextEnd(vc);
    }
}

// Replays the fills or the outlines of the shown caps. A plane without an entry or without the
// wanted list is passed over, and the outcome of the replay isn't reported: the result is true in
// each case.
bool CSolidraDrawing::DrawCaps(IDraw3DDevice* device, ILumentaContext* context, bool fills)
{
    auto* view = dynamic_cast<ISolidraViewContext*>(context);
    if (!view || !device)
        return true;
    vgl_DrawFun* df = device->GetDrawFun();
    const auto& planes = view->GetClipPlanes();
    for (size_t i = 0; i < planes.size(); ++i) {
        if (!planes[i].GetShowCap())
            continue;
        auto found = m_caps.find(planes[i].GetPlaneID());
        vgl_DList* list = found == m_caps.end() ? nullptr : fills ? found->second.fill : found->second.outline;
        // The cap lies in its own plane, which could clip it away, so that plane is off while the
        // cap is drawn. The others stay on and trim it. The switch number is the plane's position
        // in the view's list, the same one DrawWithRenderContext uses.
        df->SetSwitch(VGL_CLIPPLANE, int(i), 0);
        if (list)
            device->DrawObject(list, IDraw3DDevice::kDisplayListObject);
        // Turned on again whatever the state was before, so this must run while the view's clip
        // planes are enabled.
        df->SetSwitch(VGL_CLIPPLANE, int(i), 1);
    }
    return true;
}

bool CSolidraDrawing::DrawCapFills(IDraw3DDevice* device, ILumentaContext* context)
{
    return DrawCaps(device, context, true);
}

bool CSolidraDrawing::DrawCapOutlines(IDraw3DDevice* device, ILumentaContext* context)
{
    return DrawCaps(device, context, false);
}

// Ends both lists of the plane and drops its entry; an unknown ID is ignored. The map holds plain
// pointers, so erasing an entry by itself would free nothing.
void CSolidraDrawing::RemovePlaneCaps(int clipPlaneID)
{
    auto found = m_caps.find(clipPlaneID);
    if (found == m_caps.end())
        return;
    for (vgl_DList* list : {found->second.fill, found->second.outline})
        if (list)
            vgl_DListEnd(list);
    m_caps.erase(found);
}

void CSolidraDrawing::ClearCapLists()
{
    // Each call erases the first entry, so the loop takes a fresh begin() every time instead of
    // stepping an iterator that has become invalid.
    while (!m_caps.empty())
        RemovePlaneCaps(m_caps.begin()->first);
}
