// The display lists of a part drawing and its drawing passes.
#include <algorithm>
#include <cstdlib>

#include "brixel/IBody.h"
#include "drellix/vgl_DList.h"
#include "drellix/vgl_DrawFun.h"
#include "geometrycore/IHistoryPart.h"
#include "geomkernel/PartAttributes.h"
#include "halvane/Diagnostics.h"
#include "lumenta/Draw3DDevice.h"
#include "lumenta/RenderContext.h"
#include "solidra/SolidraDrawing.h"
#include "solidra/CoordinateSystemTransformScope.h"
#include "solidra/SolidraPreferences.h"
#include "solidra/SolidraViewContext.h"

namespace {
// Tells whether the environment variable exists; its value isn't looked at. The answer is kept
// from the first call on, so a later change has no effect in the running process.
bool RenderBodyMesh()
{
    static const bool set = std::getenv("RENDER_BODY_MESH") != nullptr;
    return set;
}

// Replays the list as lines and then as points, keeping the draw function's
// point size and polygon mode.
bool DrawMeshDebug(IDraw3DDevice* device, vgl_DList* list)
{
    if (!list)
        return true;
    // The state is read before anything is changed and put back at the end even when a replay
    // fails, so the passes that follow don't inherit the point mode.
    vgl_DrawFun* df = device->GetDrawFun();
    int pointSize[16] = {1}, polygonMode[16] = {0};
    df->GetInteger(VGL_POINTSIZE, pointSize);
    df->GetInteger(VGL_POLYGONMODE, polygonMode);
    df->PolygonMode(VGL_POLYGON_LINE);
    bool ok = device->DrawObject(list, IDraw3DDevice::kDisplayListObject);
    if (ok) {
        df->PolygonMode(VGL_POLYGON_POINT);
        df->PointSize(4);
        ok = device->DrawObject(list, IDraw3DDevice::kDisplayListObject);
    }
    df->PointSize(pointSize[0]);
    df->PolygonMode(polygonMode[0]);
    return ok;
}
} // namespace

// Gives an empty list stored under the design, ending the one it replaces so that it doesn't leak.
// The map owns the result. Builders call this only once they have something to draw, so a design
// without such content keeps no list.
vgl_DList* CSolidraDrawing::BeginList(ListMap& lists, IDesignInstance* design)
{
    // The reference into the map lets the new list be stored without a second lookup. A key seen
    // for the first time starts with null, so there is nothing to end.
    vgl_DList*& slot = lists[design];
    if (slot)
        vgl_DListEnd(slot);
    slot = vgl_DListBegin();
    ++m_listBuilds;
    return slot;
}

// Builds the lists that shading and edges need from the cached mesh and polylines. The wires of
// selected faces and the lists of selected edges and vertices are built by their own drawing
// methods when first needed. Existing lists are kept, so a change of selection shows only after
// the affected lists have been dropped.
void CSolidraDrawing::Draw(IDesignInstance* design)
{
    TAV_ASSERT_TEXT(DoesBodyExistForDesign(design), "DoesBodyExistForDesign(m_iBody, iDesign) == true");
    if (!DoesBodyExistForDesign(design) || HasNullBody(design))
        return;
    BuildFaceList(design);
    BuildEdgeLists(design);
    BuildSelectedFacesList(design);
    BuildHighlightedFacesList(design);
}

void CSolidraDrawing::BuildEdgeLists(IDesignInstance* design)
{
    auto wire = Cache().wirePolylines.find(design);
    // Looking up with the index operator leaves a null entry when there is no list. A key in a
    // list map is therefore no proof of a list, and the pointer has to be tested too.
    if (!Cache().wireLists[design] && wire != Cache().wirePolylines.end() && wire->second)
        m_render.DrawPolylines(BeginList(Cache().wireLists, design), *wire->second);
    auto outline = Cache().outlinePolylines.find(design);
    if (!Cache().edgeLists[design] && outline != Cache().outlinePolylines.end() && outline->second)
        m_render.DrawPolylines(BeginList(Cache().edgeLists, design), *outline->second);
}

// Lists the faces that aren't selected; the selected ones have a list and colour of their own.
// With faces 1, 2 and 3 and face 2 selected, this list gets 1 and 3, and BuildSelectedFacesList
// gets 2.
void CSolidraDrawing::BuildFaceList(IDesignInstance* design)
{
    const UIBodyMesh* mesh = GetBodyMesh(design);
    const auto listed = Cache().faceLists.find(design);
    if (!mesh || (listed != Cache().faceLists.end() && listed->second))
        return;
    const CRender::FaceTriangleMap& all = mesh->GetFaceTrianglesMap();
    if (m_selectedFaces.empty()) {
        // Every face goes in: the mesh's own map, not a copy of it.
        if (!all.empty())
            m_render.DrawFaceTriangleMap(BeginList(Cache().faceLists, design), all);
        return;
    }
    CRender::FaceTriangleMap faces;
    for (const auto& [faceID, triangles] : all)
        if (!IsFaceSelected(faceID))
            faces.emplace(faceID, triangles);
    // If all faces are selected no list is made, and DrawFaces copes with the null.
    if (!faces.empty())
        m_render.DrawFaceTriangleMap(BeginList(Cache().faceLists, design), faces);
}

// Shared by the selected and the highlighted faces: picks the given IDs out of the mesh and draws
// them into one list. IDs the mesh doesn't know are skipped, and repeated ones go in once because
// emplace keeps the first.
void CSolidraDrawing::BuildFaceSubsetList(ListMap& lists, IDesignInstance* design, const std::vector<int>& ids)
{
    const UIBodyMesh* mesh = GetBodyMesh(design);
    if (!mesh || ids.empty() || lists[design])
        return;
    CRender::FaceTriangleMap faces;
    const auto& all = mesh->GetFaceTrianglesMap();
    for (int id : ids) {
        auto found = all.find(id);
        if (found != all.end())
            faces.emplace(id, found->second);
    }
    if (!faces.empty())
        m_render.DrawFaceTriangleMap(BeginList(lists, design), faces);
}

void CSolidraDrawing::BuildSelectedFacesList(IDesignInstance* design)
{
    BuildFaceSubsetList(Cache().selectedFaceLists, design, m_selectedFaces);
}

void CSolidraDrawing::BuildHighlightedFacesList(IDesignInstance* design)
{
    BuildFaceSubsetList(Cache().highlightedFaceLists, design, m_highlightedFaces);
}

// Draws the outlines of the selected faces, used where faces aren't shaded. Face polylines that
// are missing from the cache are built on the spot.
void CSolidraDrawing::BuildSelectedFaceWireList(IDesignInstance* design)
{
    if (m_selectedFaces.empty())
        return;
    if (!Cache().facePolylines.count(design))
        BuildFacePolylines(design);
    std::vector<const CPolylinelist*> collection;
    auto map = Cache().facePolylines.find(design);
    if (map != Cache().facePolylines.end())
        for (int id : m_selectedFaces) {
            auto found = map->second.find(id);
            // Only pointers are collected; the polylines stay in the cache and must not change
            // until the list has been drawn below.
            if (found != map->second.end())
                collection.push_back(found->second.get());
        }
    if (!collection.empty() && !Cache().selectedFaceWireLists[design])
        m_render.DrawPolylineLists(BeginList(Cache().selectedFaceWireLists, design), collection);
}

// Works only from edge polylines that are already cached. Unlike the face outlines they aren't
// built here, so without them no list appears. Selected IDs the body doesn't have are skipped.
void CSolidraDrawing::BuildSelectedEdgesList(IDesignInstance* design)
{
    auto map = Cache().edgePolylines.find(design);
    if (m_selectedEdges.empty() || map == Cache().edgePolylines.end() || Cache().selectedEdgeLists[design])
        return;
    std::vector<const CPolyline*> lines;
    for (int id : m_selectedEdges) {
        auto found = map->second.find(id);
        if (found != map->second.end())
            lines.push_back(&found->second);
    }
    if (!lines.empty())
        m_render.DrawPolylineList(BeginList(Cache().selectedEdgeLists, design), lines);
}

// Same pattern as the selected edges, but the positions are copied, as DrawPointArray takes one
// contiguous array.
void CSolidraDrawing::BuildSelectedVerticesList(IDesignInstance* design)
{
    auto map = Cache().vertexPositions.find(design);
    if (m_selectedVertices.empty() || map == Cache().vertexPositions.end() || Cache().selectedVertexLists[design])
        return;
    std::vector<CPos3D> points;
    for (int id : m_selectedVertices) {
        auto found = map->second.find(id);
        if (found != map->second.end())
            points.push_back(found->second);
    }
    if (!points.empty())
        m_render.DrawPointArray(BeginList(Cache().selectedVertexLists, design), points.data(), int(points.size()));
}

// ---- drawing ------------------------------------------------------------------------

// The look decisions of one drawing call.
struct CSolidraDrawing::Look {
    // Smooth shading is assumed when the context isn't a view that can name its mode.
    int renderMode = 1;
    bool wireframePart = false;
    // Set when lines carry the picture: render mode 0, or a part flagged as wireframe in whatever
    // mode.
    bool wireLook = false;
    bool partEmphasised = false;
    bool facesEmphasised = false;
    // Governs the unselected faces and their cap fills, and in the selection buffer whether faces
    // are drawn.
    bool facesShown = true;
    bool selectedFacesShaded = true;
};

// Works out from view, part flags and selection what one call shows. Other modes than 0, 1 and 2
// are neither shaded nor wire look: in mode 3 an unflagged part shows no faces, and its edges come
// from the edge list.
CSolidraDrawing::Look CSolidraDrawing::LookOf(ILumentaContext* context) const
{
    Look look;
    if (auto* view = dynamic_cast<ISolidraViewContext*>(context))
        look.renderMode = view->GetRenderMode();
    IHistoryPart* part = GetPart();
    look.wireframePart = part && (part->GetFlags() & CPartAttributes::kWireframe) != 0;
    look.wireLook = look.renderMode == 0 || look.wireframePart;
    const bool emphasized = context && context->GetIsEmphasizedSelection();
    look.partEmphasised = emphasized && (m_selected || m_highlighted);
    look.facesEmphasised = emphasized && (!m_selectedFaces.empty() || !m_highlightedFaces.empty());
    // Smooth (1) and flat (2) shading both show the faces.
    const bool shaded = (look.renderMode == 1 || look.renderMode == 2) && !look.wireframePart;
    // In the wire look an emphasised part is shaded after all. In mode 0 with the part selected
    // and emphasis on, facesShown is true, while selectedFacesShaded also needs a selected or
    // highlighted face.
    look.facesShown = (look.partEmphasised && look.wireLook) || shaded;
    look.selectedFacesShaded = (look.facesEmphasised && look.wireLook) || shaded;
    return look;
}

// A missing list counts as success, because having nothing to draw must not stop the passes that
// follow.
bool CSolidraDrawing::Replay(IDraw3DDevice* device, const ListMap& lists, IDesignInstance* design) const
{
    auto found = lists.find(design);
    if (found == lists.end() || !found->second)
        return true;
    return device->DrawObject(found->second, IDraw3DDevice::kDisplayListObject);
}

bool CSolidraDrawing::DrawPass(IDraw3DDevice* device, ILumentaContext* context, bool opaque)
{
    // A named local, so the part's transform stays in force until the drawing below has returned.
    const CoordinateSystemTransformScope transformed(device, context, m_PartID);
    return DrawWithRenderContext(device, context, opaque);
}

// Draws one of the two passes. Each group of faces belongs to the opaque pass if its transparency
// is 0 and to the other if it is above 0, so calling both passes shows each group once. A missing
// device, part or mesh counts as success.
bool CSolidraDrawing::DrawWithRenderContext(IDraw3DDevice* device, ILumentaContext* context, bool opaque)
{
    IDesignInstance* design = context ? context->GetDesignInstance() : nullptr;
    if (!device || !context || !GetPart() || HasNullBody(design) || !IsMeshReady(design))
        return true;
    vgl_DrawFun* df = device->GetDrawFun();
    VKIRenderContext render(df);
    render.SetLineStyle(VGL_LINESTYLE_SOLID);
    render.SetLineWidth(1, 1.0);
    if (GetBodyType(design) == IBody::kSheet)
        render.SetDepthRange(0.0, 0.99999);

    float faceTransparency = 0, selectionTransparency = 0;
    // With split, highlighted and selected faces are drawn with a transparency of their own.
    // Without it, the selected faces follow the other faces and the highlighted ones aren't drawn
    // separately.
    const bool split = ComputeTransparency(faceTransparency, selectionTransparency, context);
    const bool passes = PassesDisplayFilter(context);
    const bool modeler3D = GetModelerType() == 2;
    if (!modeler3D && passes) {
        render.Set_ZBuffering(false);
        render.Set_ZBufferWriting(true);
    }
    auto* view = dynamic_cast<ISolidraViewContext*>(context);
    if (view && view->GetForceOpaqueForUnclipped())
        faceTransparency = selectionTransparency = 0;
    const int planes = view ? int(view->GetClipPlanes().size()) : 0;
    // Enabled after the early returns, so each way out from here passes the loop that disables
    // them. DrawCaps expects them on.
    for (int i = 0; i < planes; ++i)
        df->SetSwitch(VGL_CLIPPLANE, i, 1);

    bool result = true;
    const bool selectionDevice = dynamic_cast<CDataBuf3DDevice*>(device) != nullptr;
    // Done before drawing starts, since the caps are replayed from within DrawFaces and DrawEdges.
    // The selection buffer draws no caps and needs none.
    if (!selectionDevice)
        BuildCapLists(context);
    if (!selectionDevice) {
        if (opaque) {
            render.SetTransparency(0);
            if (faceTransparency == 0) {
                result = DrawFaces(device, context);
                if (result && !split)
                    result = DrawSelectedFaces(device, context);
            }
            // Example: with split, a face transparency of 0.6 and a selection transparency of 0,
            // this pass draws the highlighted and selected faces, and the other pass adds the
            // faded rest.
            if (split && selectionTransparency == 0) {
                if (result)
                    result = DrawHighlightedFaces(device, context);
                if (result)
                    result = DrawSelectedFaces(device, context);
            }
            // This condition is the exact opposite of the one in the other branch, so the marks
            // are drawn in one of the two passes and never in both.
            if (result && (modeler3D || !passes))
                result = DrawSelectionMarks(device, context);
        } else {
            if (faceTransparency > 0) {
                VKIRenderContext faded(df);
                faded.SetTransparency(faceTransparency);
                result = DrawFaces(device, context);
                if (result && !split)
                    result = DrawSelectedFaces(device, context);
            }
            if (split && selectionTransparency > 0) {
                VKIRenderContext faded(df);
                faded.SetTransparency(selectionTransparency);
                if (result)
                    result = DrawHighlightedFaces(device, context);
                if (result)
                    result = DrawSelectedFaces(device, context);
            }
            if (result && !modeler3D && passes)
                result = DrawSelectionMarks(device, context);
        }
    } else if (opaque) {
        render.SetTransparency(0);
        result = DrawSelectionBuffer(device, context);
    }

    for (int i = 0; i < planes; ++i)
        df->SetSwitch(VGL_CLIPPLANE, i, 0);
    // Comes after the clip switches are off, so the view's planes don't cut the symbol.
    if (!selectionDevice && m_preferences->GetShowOrientationWhenSelected() && m_selected && m_hasCSTransform)
        m_csSymbol.RefreshTo(device);
    return result;
}

// Draws selected vertices, selected edges and then the body's edges, stopping at the first
// failure. DrawSelectedEdges leaves colour and line width changed, and DrawEdges sets both for
// itself.
bool CSolidraDrawing::DrawSelectionMarks(IDraw3DDevice* device, ILumentaContext* context)
{
    bool result = DrawSelectedVertices(device, context);
    if (result)
        result = DrawSelectedEdges(device, context);
    if (result)
        result = DrawEdges(device, context);
    return result;
}

bool CSolidraDrawing::DrawFaces(IDraw3DDevice* device, ILumentaContext* context)
{
    // With all faces selected there is nothing left for this method, and DrawSelectedFaces shows
    // them. The context isn't tested, as DrawWithRenderContext has already ruled out null.
    if (!GetPart() || AreAllFacesSelected())
        return true;
    IDesignInstance* design = context->GetDesignInstance();
    if (!Cache().faceLists[design])
        Draw(design);
    const Look look = LookOf(context);
    float color[3];
    GetDisplayColor(color);
    bool result = true;
    vgl_DList* list = Cache().faceLists[design];
    if (look.facesShown && list) {
        device->GetDrawFun()->Color(color);
        result = device->DrawObject(list, IDraw3DDevice::kDisplayListObject);
        // The fills take the face colour set above and appear only together with the faces, so a
        // wire look shows no filled caps.
        DrawCapFills(device, context);
    }
    if (RenderBodyMesh()) {
        static const float grey[3] = {0.5f, 0.5f, 0.5f};
        device->GetDrawFun()->Color(look.renderMode != 0 ? grey : color);
        result = DrawMeshDebug(device, list);
    }
    return result;
}

bool CSolidraDrawing::DrawEdges(IDraw3DDevice* device, ILumentaContext* context)
{
    if (!GetPart())
        return true;
    IDesignInstance* design = context->GetDesignInstance();
    vgl_DrawFun* df = device->GetDrawFun();
    VKIRenderContext render(df);
    float display[3], wire[3];
    GetDisplayColor(display);
    const int type = GetBodyType(design);
    if (type == IBody::kWire) {
        // A wire body consists of edges only, so they carry the part's display colour in place of
        // the wire colour.
        std::copy(display, display + 3, wire);
    } else {
        GetWireColor(wire);
        if (type == IBody::kSheet)
            render.SetDepthRange(0.0, 0.99995);
    }
    if (!Cache().wireLists[design] || !Cache().edgeLists[design])
        BuildEdgeLists(design);
    const Look look = LookOf(context);
    // When faces are visible, or the part is emphasised and so shaded, the edge list is drawn in
    // the wire colour. The plain wire look uses the wire list in the display colour, as no face
    // shows that colour there.
    if (!look.wireLook || look.partEmphasised) {
        if (!Cache().edgeLists[design])
            return true;
        df->Color(wire);
        df->LineWidth(1);
        const bool drawn = Replay(device, Cache().edgeLists, design);
        DrawCapOutlines(device, context);
        return drawn;
    }
    if (!Cache().wireLists[design])
        return true;
    df->Color(display);
    df->LineWidth(1);
    const bool drawn = Replay(device, Cache().wireLists, design);
    DrawCapOutlines(device, context);
    return drawn;
}

// Shades the selected faces in the selection colour, or replays their outlines when the wire look
// applies without emphasis. In a mode that is neither shaded nor wire look it draws nothing and
// reports success.
bool CSolidraDrawing::DrawSelectedFaces(IDraw3DDevice* device, ILumentaContext* context)
{
    if (m_selectedFaces.empty() || !GetPart())
        return true;
    IDesignInstance* design = context->GetDesignInstance();
    float color[3];
    GetSelectColor(color);
    device->GetDrawFun()->Color(color);
    if (!Cache().selectedFaceLists[design])
        BuildSelectedFacesList(design);
    const Look look = LookOf(context);
    if (look.selectedFacesShaded)
        return Replay(device, Cache().selectedFaceLists, design);
    if (look.renderMode == 0 || look.wireframePart) {
        if (!Cache().selectedFaceWireLists[design])
            BuildSelectedFaceWireList(design);
        return Replay(device, Cache().selectedFaceWireLists, design);
    }
    return true;
}

// Like the selected faces but without the outline fallback: where faces aren't shaded, highlighted
// ones are not shown.
bool CSolidraDrawing::DrawHighlightedFaces(IDraw3DDevice* device, ILumentaContext* context)
{
    if (m_highlightedFaces.empty() || !GetPart())
        return true;
    IDesignInstance* design = context->GetDesignInstance();
    float color[3];
    GetHighlightColor(color);
    device->GetDrawFun()->Color(color);
    if (!Cache().highlightedFaceLists[design])
        BuildHighlightedFacesList(design);
    if (!LookOf(context).selectedFacesShaded)
        return true;
    device->GetDrawFun()->Color(color);
    return Replay(device, Cache().highlightedFaceLists, design);
}

bool CSolidraDrawing::DrawSelectedEdges(IDraw3DDevice* device, ILumentaContext* context)
{
    if (m_selectedEdges.empty())
        return true;
    IDesignInstance* design = context->GetDesignInstance();
    float color[3];
    GetSelectColor(color);
    device->GetDrawFun()->Color(color);
    device->GetDrawFun()->LineWidth(3);
    // The list is built at first use and may still be null afterwards, for instance when no
    // selected ID is in the cache; Replay accepts that.
    if (!Cache().selectedEdgeLists[design])
        BuildSelectedEdgesList(design);
    return Replay(device, Cache().selectedEdgeLists, design);
}

bool CSolidraDrawing::DrawSelectedVertices(IDraw3DDevice* device, ILumentaContext* context)
{
    if (m_selectedVertices.empty())
        return true;
    IDesignInstance* design = context->GetDesignInstance();
    float color[3];
    GetSelectColor(color);
    device->GetDrawFun()->Color(color);
    if (!Cache().selectedVertexLists[design])
        BuildSelectedVerticesList(design);
    return Replay(device, Cache().selectedVertexLists, design);
}

// Draws the mesh directly, tagging what is drawn with an ID through DataIndex. The stored lists
// can't serve here, because a list holds many faces or edges and the tag has to change between
// them. The mode chooses the tag: 1 the part, 2 faces, 4 edges, 8 mesh nodes by their entity ID.
bool CSolidraDrawing::DrawSelectionBuffer(IDraw3DDevice* device, ILumentaContext* context)
{
    IDesignInstance* design = context->GetDesignInstance();
    const UIBodyMesh* mesh = GetBodyMesh(design);
    if (!mesh)
        return true;
    vgl_DrawFun* df = device->GetDrawFun();
    auto* view = dynamic_cast<ISolidraViewContext*>(context);
    const int mode = view ? view->GetSelectionMode() : 1;
    // In mode 1 this one tag covers all faces and edges, and it is taken back only at the end.
    if (mode == 1)
        df->DataIndex(m_PartID);
    // What isn't shown can't be picked: in the wire look without emphasis the faces are left out,
    // and only the lines or points remain. In modes 4 and 8 the faces are still drawn but carry no
    // tag.
    if (LookOf(context).facesShown) {
        for (const auto& [faceID, triangles] : mesh->GetFaceTrianglesMap()) {
            if (mode == 2)
                df->DataIndex(faceID);
            m_render.DrawFaceStrips(df, faceID, triangles);
            // Reset after each face, so the edges drawn next don't count as part of the last face.
            if (mode == 2)
                df->DataIndex(id::invalidID);
        }
    }
    if (mode == 8) {
        for (const CBasicMeshNode* node : mesh->GetGlobalNodes()) {
            df->DataIndex(node->GetEntityID());
            const CPos3D at = node->GetPosition();
            m_render.DrawPoints(df, &at, 1);
            df->DataIndex(id::invalidID);
        }
    } else {
        VKIRenderContext wide(df);
        // Wider than the visible edges, which makes a line easier to hit.
        wide.SetLineWidth(5, 1.0);
        // Edges are drawn in each mode but 8. In mode 2 they carry no tag, in mode 1 the part's,
        // and in mode 4 each has its own.
        for (const auto& [edgeID, nodes] : mesh->GetEdgeNodesMap()) {
            if (mode == 4)
                df->DataIndex(edgeID);
            CPolyline line;
            for (const CBasicMeshNode* node : nodes)
                line.push_back(node->GetPosition());
            m_render.DrawPolyline(df, line);
            if (mode == 4)
                df->DataIndex(id::invalidID);
        }
    }
    if (mode == 1)
        df->DataIndex(id::invalidID);
    return true;
}
