// The export of a part drawing's display data to other modules.
#include <memory>

#include "brixel/IBody.h"
#include "brixel/IEdge.h"
#include "brixel/IFace.h"
#include "drellix/vgl_DList.h"
#include "geometrycore/GeometryManager.h"
#include "geometrycore/IHistoryPart.h"
#include "geometrycore/Part.h"
#include "geomkernel/HealingOptions.h"
#include "geomkernel/PartAttributes.h"
#include "halvane/Diagnostics.h"
#include "halvane/Units.h"
#include "lumenta/Editor.h"
#include "quandor/GeometryCOMDrawing.h"
#include "solidra/GUIInputManager.h"
#include "solidra/SolidraDrawing.h"
#include "solidra/SolidraManager.h"
#include "solidra/SolidraPreferences.h"
#include "solidra/SolidraViewContext.h"

namespace {
struct ListDeleter {
    // A unique_ptr calls its deleter only for a non-null pointer, so an absent list needs no test
    // here.
    void operator()(vgl_DList* list) const { vgl_DListEnd(list); }
};
using OwnedList = std::unique_ptr<vgl_DList, ListDeleter>;
} // namespace

// Gives a new list that the caller must end, or null when no face is left to draw. Selected faces
// are left out, so with faces 1 to 3 and face 2 selected the list holds 1 and 3.
vgl_DList* CSolidraDrawing::MakeFacesDisplayList(const UIBodyMesh& mesh)
{
    CRender::FaceTriangleMap faces;
    for (const auto& [faceID, triangles] : mesh.GetFaceTrianglesMap())
        if (!IsFaceSelected(faceID))
            faces.emplace(faceID, triangles);
    if (faces.empty())
        return nullptr;
    vgl_DList* list = vgl_DListBegin();
    m_render.DrawFaceTriangleMap(list, faces);
    return list;
}

// Falls back to an empty string when there is no manager or no editor.
AString CSolidraDrawing::GetCategoryName()
{
    IEditor* editor = m_manager ? m_manager->GetEditor() : nullptr;
    return editor ? editor->GetFactoryTitle() : AString();
}

// Facets the variation's body afresh, without the display cache, and packs its faces, lines,
// colour and extent into one string. The string is written only on success; a missing body, editor
// or face list returns false and leaves it as it was.
bool CSolidraDrawing::ExportToCOMDrawing(std::string& packed, ILumentaContext* context,
                                         const VariableValues* variation)
{
    IHistoryPart* part = GetPart();
    IBody* body = part ? m_manager->GetBodyOfVariation(variation, m_PartID) : nullptr;
    if (!body)
        return false;
    IEditor* iEditor = m_manager->GetEditor();
    TAV_ASSERT(iEditor != 0);
    if (!iEditor)
        return false;
    CBaseGeometryCOMDrawing drawing(iEditor->GetFactoryTitle());

    const int kind = body->GetKind();
    // Solids give 2, sheets 1 and other kinds 0. The wireframe case below sets it back to 0, so a
    // solid shown as wireframe is exported as 0.
    int objectType = kind == IBody::kSolid ? 2 : kind == IBody::kSheet ? 1 : 0;
    auto* view = dynamic_cast<ISolidraViewContext*>(context);
    // The view's own render mode wins; the preferences count only when the context isn't a view of
    // this kind.
    const int renderMode = view ? view->GetRenderMode() : m_preferences->GetRenderMode();
    const bool wireframe = (part->GetFlags() & CPartAttributes::kWireframe) != 0 || renderMode == 0;

    FacetingTolerances tolerances;
    // Uses the tolerances of the last faceting input where there is an input manager, and
    // otherwise those the struct starts with.
    if (CGUIInputManager* inputs = m_manager->GetGUIInputManager())
        inputs->GetLastFacetingInput(tolerances);
    UIBodyMesh mesh;
    UIBodyMesh::StorageFactory factory(mesh);
    body->Facet(&factory, &mesh, tolerances.surfaceTol, tolerances.normalTol);
    // The edge loop further down reads this map, so it has to be filled right after faceting.
    mesh.BuildEdgeNodesMap();

    CPolylinelist lines;
    if (wireframe) {
        objectType = 0;
        if (m_preferences->GetDisplayUVIsoline()) {
            std::vector<FaceHandle> faces;
            body->GetFaceHandles(faces);
            // Planar faces get no isolines; only curved ones gain lines beyond their edges.
            for (const FaceHandle& face : faces)
                if (!face->IsPlanar())
                    AppendIsolines(*face, 2, 4, 0, lines);
        }
    }
    // A wire body's edges are faceted directly, while other bodies take their edge lines from the
    // mesh, so that lines and faces share the same nodes.
    if (kind == IBody::kWire) {
        std::vector<EdgeHandle> edges;
        body->GetEdgeHandles(edges);
        for (const EdgeHandle& edge : edges) {
            auto* line = new CPolyline;
            edge->Facet(*line, tolerances.surfaceTol, tolerances.normalTol);
            lines.push_back(line);
        }
    } else {
        for (const auto& [edgeID, nodes] : mesh.GetEdgeNodesMap()) {
            auto* line = new CPolyline;
            mesh.GetEdgePolyline(*line, edgeID);
            lines.push_back(line);
        }
    }
    // Both lists are held by owners, so they are ended on the early return as well as after
    // packing.
    OwnedList wire(vgl_DListBegin());
    m_render.DrawPolylines(wire.get(), lines);
    OwnedList faces(MakeFacesDisplayList(mesh));
    if (!faces || !wire)
        return false;

    float color[3];
    GetDisplayColor(color);
    CPart* attributes = GetPartForAttributes();
    const float transparency = attributes ? float(attributes->GetTransparency()) : 0.0f;
    CGeometryManager* manager = m_manager->GetGeometryManager();
    IInterrogationManager* im = manager ? manager->GetInterrogationManager(variation) : nullptr;
    TAV_ASSERT(im);
    CPos3D lo, hi;
    if (im)
        im->GetBodyBoundingBox(body->GetID(), lo, hi, false);
    const double low[3] = {lo.x(), lo.y(), lo.z()}, high[3] = {hi.x(), hi.y(), hi.z()};
    // One model unit in SI units. For a model in millimetres this is 0.001: a corner at 50 is
    // passed on as 50, and the factor tells that it means 0.05 metres.
    const double unitFactor = manager ? Units::ConvertToSI(1.0, manager->GetModelUnits()) : 1.0;
    drawing.SetDrawingData(GetName(), objectType, transparency, color, unitFactor, low, high, faces.get(), wire.get());
    // Packed while the two lists are still alive, as the drawing was given only plain pointers to
    // them.
    packed = drawing.Pack();
    return true;
}
