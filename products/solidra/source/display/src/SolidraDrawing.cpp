/*
 * Caches, per design, the faceted mesh, polylines and display lists of one part, answers the
 * views' questions about it, and tracks which of its faces, edges and vertices are selected or
 * highlighted. Render compares the cached body with the manager's, drops every design's cache if
 * it is stale, has CacheMesh facet the body again, and then calls Draw. Face areas, centres and
 * the plane class are worked out from the cached body on first request and kept until the cache is
 * cleared. Selection changes leave the mesh alone and end or move only the display lists they
 * affect. The drawing holds a part ID rather than a part, so each lookup can come back null.
 */
#include "solidra/SolidraDrawing.h"

#include "solidra/CoordinateSystemTransformScope.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>

#include "brixel/IBody.h"
#include "brixel/IEdge.h"
#include "brixel/IFace.h"
#include "brixel/IVertex.h"
#include "desktop/IDesign.h"
#include "drellix/vgl_DList.h"
#include "drellix/vgl_DrawFun.h"
#include "geometrycore/GeometryManager.h"
#include "geometrycore/ICoordinateSystem.h"
#include "geometrycore/IHistoryPart.h"
#include "geometrycore/Part.h"
#include "geomkernel/HealingOptions.h"
#include "geomkernel/PartAttributes.h"
#include "halvane/Diagnostics.h"
#include "lumenta/Draw3DDevice.h"
#include "lumenta/RenderContext.h"
#include "solidra/GUIInputManager.h"
#include "solidra/SolidraManager.h"
#include "solidra/SolidraPreferences.h"
#include "solidra/SolidraViewContext.h"

namespace {
// How see-through a part is drawn that its design wants shown faded.
constexpr float kFadedObjectTransparency = 0.9f;

bool Contains(const std::vector<int>& ids, int id)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// Returns true only if the ID was added. Callers use this to leave display lists alone when
// nothing changed, and the absence of duplicates is what lets AreAllFacesSelected compare plain
// counts.
bool AppendUnique(std::vector<int>& ids, int id)
{
    if (Contains(ids, id))
        return false;
    ids.push_back(id);
    return true;
}

// Removes the first match, which is the only one as long as IDs are added through AppendUnique.
// Returns false for an unknown ID, so callers can skip ending lists.
bool Erase(std::vector<int>& ids, int id)
{
    auto found = std::find(ids.begin(), ids.end(), id);
    if (found == ids.end())
        return false;
    ids.erase(found);
    return true;
}

void PreferenceToFloats(const CSolidraPreferences::Color& c, float out[3])
{
    out[0] = c.red;
    out[1] = c.green;
    out[2] = c.blue;
}

} // namespace

// Copies each isoline of the face into a new CPolyline that the list then holds by pointer. Lines
// are appended, so whatever the list already holds stays in front.
void CSolidraDrawing::AppendIsolines(const IFace& face, int mode, int numU, int numV, CPolylinelist& out)
{
    std::vector<std::vector<CPos3D>> lines;
    face.GetIsolines(mode, numU, numV, lines, true);
    for (auto& line : lines) {
        auto* polyline = new CPolyline;
        polyline->assign(line.begin(), line.end());
        out.push_back(polyline);
    }
}

// Looks the part up and delegates to the constructor below. A null manager gives a null part,
// which leaves the coordinate system symbol unset.
CSolidraDrawing::CSolidraDrawing(int partID, CSolidraManager* manager)
    : CSolidraDrawing(partID, manager, manager ? manager->GetPartForEdit(partID) : nullptr)
{
}

CSolidraDrawing::CSolidraDrawing(int partID, CSolidraManager* manager, CPart* part)
    : m_PartID(partID), m_manager(manager), m_preferences(&CSolidraPreferences::GetInstance())
{
    // A new drawing caches nothing yet: of what Invalidate does, only the
    // coordinate system symbol is left to set (for a part with a body; only
    // a part with attributes has a symbol).
    if (part && part->GetCurrentBody())
        UpdateCSSymbolOf(*part);
}

// The list maps hold raw vgl_DList pointers that their destructors would not end, so ClearCache
// has to run before the members go away.
CSolidraDrawing::~CSolidraDrawing()
{
    ReleaseFrames();
    ClearCache();
}

// Creates the cache on first use, so a drawing that has not been asked for anything stays small.
// Callers that only want to look should go through the const overload.
CSolidraDrawing::Caches& CSolidraDrawing::Cache()
{
    if (!m_cache)
        m_cache = std::make_unique<Caches>();
    return *m_cache;
}

const CSolidraDrawing::Caches& CSolidraDrawing::Cache() const
{
    // One empty object shared by all drawings without a cache. Lookups then simply find nothing,
    // with no null check and no allocation, and iterators from two successive calls still belong
    // to the same map.
    static const Caches none;
    return m_cache ? *m_cache : none;
}

// Looked up afresh at each call instead of being stored, so callers must be ready for null when
// the manager does not know the ID.
IHistoryPart* CSolidraDrawing::GetPart() const
{
    return m_manager ? m_manager->GetPart(m_PartID) : nullptr;
}

CPart* CSolidraDrawing::GetPartForAttributes() const
{
    return m_manager ? m_manager->GetPartForEdit(m_PartID) : nullptr;
}

// ---- cache --------------------------------------------------------------------

void CSolidraDrawing::Invalidate()
{
    IHistoryPart* part = GetPart();
    if (!part)
        return;
    ClearCache();
    // ClearCache does not touch cachedDesigns. Without this step IsMeshCached would go on
    // answering true for a design whose mesh is gone, and Render would not build it again.
    if (m_cache)
        m_cache->cachedDesigns.clear();
    if (part->GetCurrentBody())
        UpdateCSSymbol();
}

// Ends the lists and empties the map, so that no list can be ended twice. Null entries are normal
// here: MoveLists leaves them behind for lists it has handed over.
void CSolidraDrawing::EndLists(ListMap& lists)
{
    for (auto& [design, list] : lists)
        if (list)
            vgl_DListEnd(list);
    lists.clear();
}

// Empties the geometry maps and ends the display lists, but keeps the Caches object and its
// cachedDesigns. A caller that wants the mesh rebuilt must clear cachedDesigns as well, as
// Invalidate does.
void CSolidraDrawing::ClearCache()
{
    m_animatableVariables.clear();
    if (m_cache) {
        Caches& cache = *m_cache;
        cache.bodyType.clear();
        cache.iBody.clear();
        cache.bodyStamp.clear();
        cache.bodyMesh.clear();
        cache.outlinePolylines.clear();
        cache.wirePolylines.clear();
        cache.facePolylines.clear();
        cache.edgePolylines.clear();
        cache.vertexPositions.clear();
        cache.faceAreas.clear();
        cache.faceCenters.clear();
        cache.edgeCenters.clear();
        cache.planeClass.clear();
        for (ListMap* lists : AllListMaps())
            EndLists(*lists);
    }
    // Outside the test above, so cap lists are cleared even when no Caches object was created.
    ClearCapLists();
}

void CSolidraDrawing::UpdateCSSymbol()
{
    if (CPart* part = GetPartForAttributes())
        UpdateCSSymbolOf(*part);
}

// Needs m_manager to be set. If the part's coordinate system or its transform is missing, only the
// flag is reset; m_csSymbol keeps its old values and must not be used while m_hasCSTransform is
// false.
void CSolidraDrawing::UpdateCSSymbolOf(const CPart& part)
{
    CGeometryManager* manager = m_manager->GetGeometryManager();
    ICoordinateSystem* cs = manager ? manager->GetCoordinateSystem(part.GetPartCoordinateSystemID()) : nullptr;
    const CTransf3D* transform = cs ? cs->GetTransform() : nullptr;
    if (!transform) {
        m_hasCSTransform = false;
        return;
    }
    m_hasCSTransform = true;
    const CTransf3D& t = *transform;
    m_csSymbol.SetOrigin(CPos3D(t(0, 3), t(1, 3), t(2, 3)));
    m_csSymbol.SetRotation(CUnitVector3D(t(0, 0), t(0, 1), t(0, 2)), CUnitVector3D(t(1, 0), t(1, 1), t(1, 2)));
}

bool CSolidraDrawing::IsMeshCached(IDesignInstance* design) const
{
    const std::vector<IDesignInstance*>& cached = Cache().cachedDesigns;
    return std::find(cached.begin(), cached.end(), design) != cached.end();
}

bool CSolidraDrawing::IsMeshReady(IDesignInstance* design) const
{
    TAV_ASSERT(m_PartID != id::invalidID);
    return IsMeshCached(design);
}

// True also when the entry is a null body, meaning that CacheMesh looked and found none.
// HasNullBody tells the two cases apart.
bool CSolidraDrawing::DoesBodyExistForDesign(IDesignInstance* design) const
{
    return Cache().iBody.count(design) != 0;
}

bool CSolidraDrawing::HasNullBody(IDesignInstance* design) const
{
    // A frame's cache holds no body, yet its part had one.
    if (m_frameInModelerPlane)
        return false;
    auto found = Cache().iBody.find(design);
    return found != Cache().iBody.end() && found->second == nullptr;
}

IBody* CSolidraDrawing::CachedBody(IDesignInstance* design) const
{
    auto found = Cache().iBody.find(design);
    return found == Cache().iBody.end() ? nullptr : found->second;
}

// The pointer comparison catches a replaced body, and the state stamp catches a body changed in
// place behind the same pointer. A cached null that is still null counts as current, since there
// is no stamp to compare.
bool CSolidraDrawing::IsCacheCurrent(IDesignInstance* design) const
{
    auto cached = Cache().iBody.find(design);
    if (cached == Cache().iBody.end() || !m_manager)
        return false;
    IBody* body = m_manager->GetBody2(nullptr, m_PartID);
    if (body != cached->second)
        return false;
    auto stamp = Cache().bodyStamp.find(design);
    return !body || (stamp != Cache().bodyStamp.end() && stamp->second == body->GetStateStamp());
}

// The staleness test runs only when an entry exists, because IsCacheCurrent also returns false for
// a design that was never cached. Invalidate has to come before the IsMeshCached test: it empties
// cachedDesigns, which is what makes CacheMesh run again.
void CSolidraDrawing::Render(IDesignInstance* design)
{
    if (DoesBodyExistForDesign(design) && !IsCacheCurrent(design))
        Invalidate();
    if (!IsMeshCached(design))
        CacheMesh(design);
    Draw(design);
}

// Facets the body and stores the mesh, outline, wire, edge and vertex data under the design. A
// null body is recorded in iBody, but the design is not added to cachedDesigns, so the next Render
// tries again.
void CSolidraDrawing::CacheMesh(IDesignInstance* design)
{
    IHistoryPart* part = GetPart();
    if (!part)
        return;
    CollectAnimatableVariables();
    TavDebug(L"Solidra", 2, L"Body and UIBodyMesh Info For PartID = %d\n", m_PartID);
    // A frame body, when set, is meshed in place of the one the manager holds for the part.
    IBody* body = m_frameBody ? m_frameBody : m_manager->GetBody2(nullptr, m_PartID);
    Cache().iBody[design] = body;
    if (!body)
        return;
    ++m_meshBuilds;
    Cache().bodyStamp[design] = body->GetStateStamp();
    Cache().bodyType[design] = body->GetKind();

    FacetingTolerances tolerances;
    if (CGUIInputManager* inputs = m_manager->GetGUIInputManager())
        inputs->GetLastFacetingInput(tolerances);
    auto mesh = std::make_unique<UIBodyMesh>();
    UIBodyMesh::StorageFactory factory(*mesh);
    body->Facet(&factory, mesh.get(), tolerances.surfaceTol, tolerances.normalTol);
    // The edge loop for bodies other than wires reads this map, so it has to be built after
    // faceting and before that loop.
    mesh->BuildEdgeNodesMap();

    auto wire = std::make_unique<CPolylinelist>();
    if (m_preferences->GetDisplayUVIsoline()) {
        std::vector<FaceHandle> faces;
        body->GetFaceHandles(faces);
        for (const FaceHandle& face : faces) {
            // Planar faces get no isolines in the wire display. BuildFacePolylines has no such
            // test and requests them for planar faces too.
            if (face->IsPlanar())
                continue;
            AppendIsolines(*face, 2, 4, 0, *wire);
        }
    }

    auto outline = std::make_unique<CPolylinelist>();
    std::map<int, CPolyline> edgeMap;
    // A wire body's edges are faceted one by one with the same tolerances as the mesh. For other
    // kinds the edge lines are taken from the mesh nodes, so they coincide with the triangle
    // borders.
    if (body->GetKind() == IBody::kWire) {
        std::vector<EdgeHandle> edges;
        body->GetEdgeHandles(edges);
        for (const EdgeHandle& edge : edges) {
            CPolyline line;
            edge->Facet(line, tolerances.surfaceTol, tolerances.normalTol);
            // The copy for the outline must be made before the next statement moves the line into
            // the edge map.
            outline->push_back(new CPolyline(line));
            edgeMap[edge->GetID()] = std::move(line);
        }
    } else {
        for (const auto& [edgeID, nodes] : mesh->GetEdgeNodesMap()) {
            auto* line = new CPolyline;
            mesh->GetEdgePolyline(*line, edgeID);
            outline->push_back(line);
            edgeMap[edgeID] = *line;
        }
    }
    wire->CopyFrom(*outline);
    TavDebug(L"Solidra", 2, L"UIBodyMesh: Triangles = %d\n", mesh->GetNumTriangles());

    std::map<int, CPos3D> vertices;
    std::vector<VertexHandle> vertexHandles;
    body->GetVertexHandles(vertexHandles);
    for (const VertexHandle& vertex : vertexHandles)
        vertices[vertex->GetID()] = vertex->GetPosition();

    Cache().bodyMesh[design] = std::move(mesh);
    Cache().outlinePolylines[design] = std::move(outline);
    Cache().wirePolylines[design] = std::move(wire);
    Cache().edgePolylines[design] = std::move(edgeMap);
    Cache().vertexPositions[design] = std::move(vertices);
    // Added last, once all the data is stored, because IsMeshCached relies on this entry alone to
    // say that the mesh is there.
    Cache().cachedDesigns.push_back(design);
}

const UIBodyMesh* CSolidraDrawing::GetBodyMesh(IDesignInstance* design) const
{
    auto found = Cache().bodyMesh.find(design);
    return found == Cache().bodyMesh.end() ? nullptr : found->second.get();
}

// Gives kUnclassified both for a design that was never cached and for a null body, since CacheMesh
// returns before storing a kind for the latter.
int CSolidraDrawing::GetBodyType(IDesignInstance* design) const
{
    auto found = Cache().bodyType.find(design);
    return found == Cache().bodyType.end() ? IBody::kUnclassified : found->second;
}

// Builds one polyline list per face by looking up its edges in the polylines that CacheMesh
// stored. An edge shared by two faces is copied into both lists. A face that yields no line gets
// no entry, so readers of the map must allow for missing IDs.
void CSolidraDrawing::BuildFacePolylines(IDesignInstance* design)
{
    if (!DoesBodyExistForDesign(design) || HasNullBody(design))
        return;
    IBody* body = CachedBody(design);
    if (!body)
        return;
    std::map<int, std::unique_ptr<CPolylinelist>> map;
    auto edgeMap = Cache().edgePolylines.find(design);
    std::vector<FaceHandle> faces;
    body->GetFaceHandles(faces);
    for (const FaceHandle& face : faces) {
        auto list = std::make_unique<CPolylinelist>();
        if (edgeMap != Cache().edgePolylines.end()) {
            std::vector<EdgeHandle> edges;
            face->GetEdgeHandles(edges);
            for (const EdgeHandle& edge : edges) {
                auto line = edgeMap->second.find(edge->GetID());
                if (line != edgeMap->second.end())
                    list->push_back(new CPolyline(line->second));
            }
        }
        if (m_preferences->GetDisplayUVIsoline()) {
            AppendIsolines(*face, 3, 2, 2, *list);
        }
        if (!list->empty())
            map[face->GetID()] = std::move(list);
    }
    Cache().facePolylines[design] = std::move(map);
}

void CSolidraDrawing::CacheFaceAreas(IDesignInstance* design)
{
    TAV_ASSERT_TEXT(DoesBodyExistForDesign(design), "DoesBodyExistForDesign(m_iBody, iDesignInst) == true");
    IBody* body = CachedBody(design);
    if (!body)
        return;
    std::map<int, double> areas;
    std::vector<FaceHandle> faces;
    body->GetFaceHandles(faces);
    for (const FaceHandle& face : faces)
        areas[face->GetID()] = face->GetArea();
    Cache().faceAreas[design] = std::move(areas);
}

// Returns -1 for an unknown design, a null body or an unknown face ID. The first query computes
// the areas of all faces at once; later ones are map lookups until ClearCache empties the map.
double CSolidraDrawing::GetFaceArea(IDesignInstance* design, int faceID)
{
    if (!DoesBodyExistForDesign(design) || HasNullBody(design))
        return -1;
    if (!Cache().faceAreas.count(design))
        CacheFaceAreas(design);
    const auto& areas = Cache().faceAreas[design];
    auto found = areas.find(faceID);
    return found == areas.end() ? -1 : found->second;
}

// With no body cached for the design it returns early and leaves the caller's list as it was;
// otherwise the list is cleared first.
void CSolidraDrawing::GetPolylines(IDesignInstance* design, CPolylinelist& polylines, bool withIsolines)
{
    if (!DoesBodyExistForDesign(design) || HasNullBody(design))
        return;
    polylines.Clear();
    // Taken by reference so that the entry CacheMesh may add below is visible in the second
    // lookup. CacheMesh fills both maps together, so either choice is served by one build.
    auto& source = withIsolines ? Cache().wirePolylines : Cache().outlinePolylines;
    if (!source.count(design))
        CacheMesh(design);
    auto found = source.find(design);
    if (found != source.end() && found->second)
        polylines.CopyFrom(*found->second);
}

// Leaves points unchanged if the edge or the design has no polyline, so a caller that needs to
// notice this should pass an empty one.
void CSolidraDrawing::GetEdgePolyline(int edgeID, IDesignInstance* design, CPolyline& points)
{
    if (!Cache().edgePolylines.count(design))
        CacheMesh(design);
    auto map = Cache().edgePolylines.find(design);
    if (map == Cache().edgePolylines.end())
        return;
    auto line = map->second.find(edgeID);
    if (line != map->second.end())
        points.assign(line->second.begin(), line->second.end());
}

void CSolidraDrawing::AppendEdgePolylines(IDesignInstance* design, CPolylinelist& polylines)
{
    if (!Cache().edgePolylines.count(design))
        CacheMesh(design);
    auto map = Cache().edgePolylines.find(design);
    if (map == Cache().edgePolylines.end())
        return;
    for (const auto& [edgeID, line] : map->second)
        polylines.push_back(new CPolyline(line));
}

// ---- the view's questions -------------------------------------------------------

AString CSolidraDrawing::GetName()
{
    IHistoryPart* part = GetPart();
    return part ? part->GetName() : AString();
}

// Selected faces, edges and vertices count as well as the whole part. Code that means the whole
// part only must test m_selected, as GetDisplayColor does.
bool CSolidraDrawing::IsSelected()
{
    return m_selected || !m_selectedFaces.empty() || !m_selectedEdges.empty() || !m_selectedVertices.empty();
}

bool CSolidraDrawing::IsVisible()
{
    IHistoryPart* part = GetPart();
    return m_visible && part && part->IsVisible();
}

bool CSolidraDrawing::IsHighlighted() const
{
    return m_highlighted || !m_highlightedFaces.empty();
}

// An override replaces the part's own value even when it is 0, which makes it possible to show a
// transparent part as opaque. Without override or part the answer is 0, opaque.
double CSolidraDrawing::GetTransparency() const
{
    if (m_hasTransparencyOverride)
        return m_transparencyOverride;
    CPart* part = GetPartForAttributes();
    return part ? part->GetTransparency() : 0.0;
}

void CSolidraDrawing::SetTransparencyOverride(bool on, double transparency)
{
    m_hasTransparencyOverride = on;
    m_transparencyOverride = transparency;
}

// A part with any selection or highlight is reported as opaque, whatever its transparency value.
bool CSolidraDrawing::IsTransparent()
{
    if (IsSelected() || IsHighlighted())
        return false;
    return GetTransparency() > 0;
}

// Scales the part's 0 to 255 components to 0 to 1, for instance 51 to 0.2. Without a part the
// colour is black.
void CSolidraDrawing::GetPartColor(float color[3]) const
{
    short r = 0, g = 0, b = 0;
    if (CPart* part = GetPartForAttributes())
        part->GetColor(r, g, b);
    color[0] = float(r) / 255.0f;
    color[1] = float(g) / 255.0f;
    color[2] = float(b) / 255.0f;
}

void CSolidraDrawing::GetDisplayColor(float color[3]) const
{
    if (m_selected)
        GetSelectColor(color);
    else
        GetPartColor(color);
}

void CSolidraDrawing::GetSelectColor(float color[3]) const
{
    PreferenceToFloats(m_preferences->GetSelectColor(), color);
}

void CSolidraDrawing::GetHighlightColor(float color[3]) const
{
    PreferenceToFloats(m_preferences->GetHighlightColor(), color);
}

void CSolidraDrawing::GetWireColor(float color[3]) const
{
    PreferenceToFloats(m_preferences->GetPartWireColor(), color);
}

// Falls back to 2 without a geometry manager, the value for which IsVisibleInDesign shows every
// part.
int CSolidraDrawing::GetModelerType() const
{
    CGeometryManager* manager = m_manager ? m_manager->GetGeometryManager() : nullptr;
    return manager ? manager->GetModelerType() : 2;
}

bool CSolidraDrawing::PassesDisplayFilter(ILumentaContext* context)
{
    return IsVisibleInDesign(context ? context->GetDesignInstance() : nullptr);
}

// Collects centres for those edges that report one and keeps the map, even an empty one, so a body
// without arcs is searched once. It does not build the mesh itself: if none is cached, centres is
// left unchanged. GetEdgePoints is the entry that refreshes the cache first.
void CSolidraDrawing::GetArcCentres(IDesignInstance* design, std::map<int, CPos3D>& centres)
{
    TAV_ASSERT_TEXT(DoesBodyExistForDesign(design), "DoesBodyExistForDesign(m_iBody, iDesign) == true");
    if (!IsMeshCached(design) || HasNullBody(design))
        return;
    auto found = Cache().edgeCenters.find(design);
    if (found == Cache().edgeCenters.end()) {
        IBody* body = CachedBody(design);
        if (!body)
            return;
        std::map<int, CPos3D> map;
        std::vector<EdgeHandle> edges;
        body->GetEdgeHandles(edges);
        for (const EdgeHandle& edge : edges) {
            CPos3D centre;
            if (edge->GetArcCenter(centre))
                map[edge->GetID()] = centre;
        }
        found = Cache().edgeCenters.emplace(design, std::move(map)).first;
    }
    centres = found->second;
}

// Works like GetArcCentres, but takes only planar faces that can supply a centre; a curved face
// has no entry in the result.
void CSolidraDrawing::GetFaceCentres(IDesignInstance* design, std::map<int, CPos3D>& centres)
{
    TAV_ASSERT_TEXT(DoesBodyExistForDesign(design), "DoesBodyExistForDesign(m_iBody, iDesign) == true");
    if (!IsMeshCached(design) || HasNullBody(design))
        return;
    auto found = Cache().faceCenters.find(design);
    if (found == Cache().faceCenters.end()) {
        IBody* body = CachedBody(design);
        if (!body)
            return;
        std::map<int, CPos3D> map;
        std::vector<FaceHandle> faces;
        body->GetFaceHandles(faces);
        for (const FaceHandle& face : faces) {
            CPos3D centre;
            if (face->IsPlanar() && face->GetCenter(centre))
                map[face->GetID()] = centre;
        }
        found = Cache().faceCenters.emplace(design, std::move(map)).first;
    }
    centres = found->second;
}

// Refreshes the cache in the same way as Render, without drawing. True means an entry exists,
// possibly for a null body; that satisfies the assertion in the two centre methods, which then
// filter out the null themselves.
bool CSolidraDrawing::CacheCurrentBody(IDesignInstance* design)
{
    if (DoesBodyExistForDesign(design) && !IsCacheCurrent(design))
        Invalidate();
    if (!IsMeshCached(design))
        CacheMesh(design);
    return DoesBodyExistForDesign(design);
}

void CSolidraDrawing::GetFacePoints(IDesignInstance* design, std::map<int, CPos3D>& points)
{
    if (CacheCurrentBody(design))
        GetFaceCentres(design, points);
}

void CSolidraDrawing::GetEdgePoints(IDesignInstance* design, std::map<int, CPos3D>& points)
{
    if (CacheCurrentBody(design))
        GetArcCentres(design, points);
}

// Returns 0 for a sheet in the plane z = 0, 1 for one in y = 0 and 2 for anything else. A face
// through (5, 3, 0) with normal (0, 0, -1) gives 0: its z is zero and normal.z + 1 is zero, so
// either direction of the normal will do. One face without a plane makes the whole body 2. Among
// several planar faces the last one that matches decides.
int CSolidraDrawing::ClassifyPlanarSheet(IBody* body) const
{
    if (!body || body->GetKind() != IBody::kSheet)
        return 2;
    CGeometryManager* manager = m_manager ? m_manager->GetGeometryManager() : nullptr;
    const double tol = manager ? manager->GetModelingTolerance() : 0;
    TAV_ASSERT(tol > 0);
    // The comparison is strict, so with a tolerance of 0 nothing counts as zero and the result is
    // 2.
    auto zero = [tol](double v) { return std::abs(v) < tol; };
    int planeClass = 2;
    std::vector<FaceHandle> faces;
    body->GetFaceHandles(faces);
    for (const FaceHandle& face : faces) {
        CPos3D point;
        CVec3D normal;
        if (!face->GetPlane(point, normal))
            return 2;
        if (zero(point.z()) && (zero(normal.z() - 1) || zero(normal.z() + 1)))
            planeClass = 0;
        if (zero(point.y()) && (zero(normal.y() - 1) || zero(normal.y() + 1)))
            planeClass = 1;
    }
    return planeClass;
}

// The class is stored only when a body was available. The 2 returned for a missing body is not
// kept, so a later call can still classify the real one.
int CSolidraDrawing::GetPlaneClass(IDesignInstance* design)
{
    auto stored = Cache().planeClass.find(design);
    if (stored != Cache().planeClass.end())
        return stored->second;
    TAV_ASSERT_TEXT(DoesBodyExistForDesign(design), "DoesBodyExistForDesign(m_iBody, iDesignInst) == true");
    auto body = Cache().iBody.find(design);
    if (body == Cache().iBody.end() || !body->second)
        return 2;
    return Cache().planeClass[design] = ClassifyPlanarSheet(body->second);
}

// Applies the same rule as IsVisibleInDesign to a body given by the caller, without reading or
// filling the plane class cache. Modeler type 2 accepts any body and skips the classification.
bool CSolidraDrawing::IsInModelerPlane(IBody* body) const
{
    const int modeler = GetModelerType();
    return modeler == 2 || (modeler == 0 && ClassifyPlanarSheet(body) == 0) ||
           (modeler == 1 && ClassifyPlanarSheet(body) == 1);
}

bool CSolidraDrawing::IsVisibleInDesign(IDesignInstance* design)
{
    // For a frame the stored answer is final, because its cache holds no body that could be
    // classified.
    if (m_frameInModelerPlane)
        return *m_frameInModelerPlane;
    const int modeler = GetModelerType();
    if (modeler == 2)
        return true;
    const int planeClass = GetPlaneClass(design);
    return (modeler == 0 && planeClass == 0) || (modeler == 1 && planeClass == 1);
}

// Returns true only if selected or highlighted faces need a transparency of their own, given in
// selectionTransparency; otherwise faceTransparency applies to the whole part. Example with
// emphasis on, one face selected, part transparency 0.2, de-emphasis 0.8 and no selection
// transparency set: the faces get 0.8, the selected one 0.2, and the result is true.
bool CSolidraDrawing::ComputeTransparency(float& faceTransparency, float& selectionTransparency,
                                          ILumentaContext* context)
{
    faceTransparency = float(GetTransparency());
    if (!PassesDisplayFilter(context))
        faceTransparency = context->GetDeEmphasisTransparency();
    selectionTransparency = 0;
    TAV_ASSERT_TEXT(context && context->GetDesignInstance(), "idesignIns");
    const bool wholePart = m_selected || m_highlighted;
    IDesignInstance* instance = context ? context->GetDesignInstance() : nullptr;
    auto* em = instance ? dynamic_cast<IEMDesign*>(instance->GetDesign()) : nullptr;
    // Comes before the emphasis rules, so a faded part stays faded even when single faces of it
    // are selected. Selecting or highlighting the whole part lifts the fading.
    if (em && !wholePart && em->ShowsObjectFaded(m_PartID)) {
        faceTransparency = kFadedObjectTransparency;
        return false;
    }
    // Something is selected in the view, but not this part as a whole, so it steps back. Only its
    // own marked faces are exempt.
    if (context->GetIsEmphasizedSelection() && !wholePart && context->IsAnythingSelectedInView()) {
        faceTransparency = context->GetDeEmphasisTransparency();
        if (!m_selectedFaces.empty() || !m_highlightedFaces.empty()) {
            selectionTransparency = context->GetHasSelectionTransparency() ? context->GetSelectionTransparency()
                                                                           : float(GetTransparency());
            return true;
        }
        return false;
    }
    if (context->GetHasSelectionTransparency() && (IsSelected() || IsHighlighted()))
        faceTransparency = context->GetSelectionTransparency();
    return false;
}

// The early failures leave low and high untouched. GetSelectionBoundingBox relies on this: its
// inverted box survives when the part has no body.
bool CSolidraDrawing::GetBoundingBox(double low[3], double high[3])
{
    CGeometryManager* manager = m_manager ? m_manager->GetGeometryManager() : nullptr;
    IInterrogationManager* iMgr = manager ? manager->GetInterrogationManager(nullptr) : nullptr;
    TAV_ASSERT(iMgr);
    IHistoryPart* part = GetPart();
    // A part whose regeneration failed has no body to bound.
    if (!iMgr || !part || !part->GetCurrentBody())
        return false;
    CPos3D lo, hi;
    const bool ok = iMgr->GetBodyBoundingBox(part->GetID(), lo, hi, false);
    low[0] = lo.x(), low[1] = lo.y(), low[2] = lo.z();
    high[0] = hi.x(), high[1] = hi.y(), high[2] = hi.z();
    return ok;
}

// Shrinks the box to roughly what the clip planes leave. False is also returned when some plane
// cuts off all corners; low and high then still hold the unclipped box.
bool CSolidraDrawing::GetGlobalBoundingBox(double low[3], double high[3], ILumentaContext* context)
{
    const bool answer = CModelDrawing3D::GetGlobalBoundingBox(low, high, context);
    TransformBoxInView(context, m_PartID, low, high);
    auto* view = dynamic_cast<ISolidraViewContext*>(context);
    if (!view || view->GetClipPlanes().empty())
        return answer;
    double corners[8][3];
    for (int i = 0; i < 8; ++i)
        for (int a = 0; a < 3; ++a)
            corners[i][a] = (i >> a) & 1 ? high[a] : low[a];
    for (const CClipPlane3DDefinition& plane : view->GetClipPlanes()) {
        CVec3D n = plane.GetNormal();
        const double length = n.Length();
        // Flips the normal and gives it unit length, so that d below is the distance by which a
        // corner lies on the cut-off side. A zero normal stays zero, d is then 0 for each corner,
        // and the plane cuts nothing.
        if (length > 0)
            n = n * (-1.0 / length);
        const CPos3D& root = plane.GetRoot();
        bool anyKept = false;
        for (auto& c : corners) {
            const double d = (c[0] - root.x()) * n.x() + (c[1] - root.y()) * n.y() + (c[2] - root.z()) * n.z();
            if (d > 0) {
                // Moves the corner along the normal onto the plane. For x from 0 to 10 and a plane
                // at x = 4 with normal (1, 0, 0), the corner at 0 has d = 4 and lands on 4. The
                // clamp keeps a slanted plane from pushing corners out of the box. The next plane
                // starts from the moved corners.
                const double moved[3] = {c[0] - d * n.x(), c[1] - d * n.y(), c[2] - d * n.z()};
                for (int a = 0; a < 3; ++a)
                    c[a] = std::clamp(moved[a], low[a], high[a]);
            } else {
                anyKept = true;
            }
        }
        if (!anyKept)
            return false;
    }
    double lo[3], hi[3];
    for (int a = 0; a < 3; ++a)
        lo[a] = hi[a] = (low[a] + high[a]) / 2;
    for (const auto& c : corners)
        for (int a = 0; a < 3; ++a) {
            lo[a] = std::min(lo[a], c[a]);
            hi[a] = std::max(hi[a], c[a]);
        }
    std::copy(lo, lo + 3, low);
    std::copy(hi, hi + 3, high);
    return answer;
}

bool CSolidraDrawing::GetSelectionBoundingBox(double low[3], double high[3])
{
    IHistoryPart* part = GetPart();
    if (!part)
        return false;
    TAV_ASSERT(IsSelected());
    // An inverted box is the neutral start for the min and max in grow: the first real box
    // replaces it completely.
    for (int a = 0; a < 3; ++a) {
        low[a] = DBL_MAX;
        high[a] = -DBL_MAX;
    }
    // A selected part is bounded as a whole; single selected faces or edges could add nothing to
    // that.
    if (m_selected)
        return GetBoundingBox(low, high);
    IBody* body = part->GetCurrentBody();
    if (!body)
        return false;
    auto grow = [&](const CPos3D& lo, const CPos3D& hi) {
        const double l[3] = {lo.x(), lo.y(), lo.z()}, h[3] = {hi.x(), hi.y(), hi.z()};
        for (int a = 0; a < 3; ++a) {
            low[a] = std::min(low[a], l[a]);
            high[a] = std::max(high[a], h[a]);
        }
    };
    std::vector<FaceHandle> faces;
    body->GetFaceHandles(faces);
    for (int id : m_selectedFaces)
        for (const FaceHandle& face : faces)
            if (face->GetID() == id) {
                CPos3D lo, hi;
                if (face->GetBoundingBox(lo, hi))
                    grow(lo, hi);
                break;
            }
    std::vector<EdgeHandle> edges;
    body->GetEdgeHandles(edges);
    for (int id : m_selectedEdges)
        for (const EdgeHandle& edge : edges)
            if (edge->GetID() == id) {
                CPos3D lo, hi;
                if (edge->GetBoundingBox(lo, hi))
                    grow(lo, hi);
                break;
            }
    std::vector<VertexHandle> vertices;
    body->GetVertexHandles(vertices);
    for (int id : m_selectedVertices)
        for (const VertexHandle& vertex : vertices)
            if (vertex->GetID() == id) {
                // A vertex has no extent, so its position serves as both corners.
                grow(vertex->GetPosition(), vertex->GetPosition());
                break;
            }
    // Selected IDs that match nothing leave the box inverted (empty), which
    // adds nothing when the views unite the boxes of several drawings.
    return true;
}

double CSolidraDrawing::GetSurfaceArea(IDesignInstance* design) const
{
    double volume = 0, area = 0;
    return QueryBodyProperties(design, volume, area) ? area : -1;
}

double CSolidraDrawing::GetVolume(IDesignInstance* design) const
{
    double volume = 0, area = 0;
    return QueryBodyProperties(design, volume, area) ? volume : -1;
}

// Works on the cached body, so before CacheMesh has run for the design it fails and the area and
// volume methods return -1. The query takes the body's ID, whereas GetBoundingBox passes the
// part's.
bool CSolidraDrawing::QueryBodyProperties(IDesignInstance* design, double& volume, double& area) const
{
    auto found = Cache().iBody.find(design);
    if (found == Cache().iBody.end() || !found->second)
        return false;
    CGeometryManager* manager = m_manager->GetGeometryManager();
    IInterrogationManager* iMgr = manager ? manager->GetInterrogationManager(nullptr) : nullptr;
    TAV_ASSERT(iMgr);
    return iMgr && iMgr->BodyProperties(found->second->GetID(), volume, area);
}

// ---- selection --------------------------------------------------------------------

void CSolidraDrawing::MoveLists(ListMap& from, ListMap& to)
{
    for (auto& [design, list] : from) {
        vgl_DList*& target = to[design];
        if (target && target != list)
            vgl_DListEnd(target);
        target = list;
        list = nullptr;
    }
}

// Compares counts only, which works because the selection holds no duplicates. A body without
// faces counts as fully selected when the selection is empty; without a body the answer is false.
bool CSolidraDrawing::AreAllFacesSelected() const
{
    IHistoryPart* part = GetPart();
    IBody* body = part ? part->GetCurrentBody() : nullptr;
    return body && body->GetNumFaces() == int(m_selectedFaces.size());
}

bool CSolidraDrawing::IsFaceSelected(int faceID) const
{
    return Contains(m_selectedFaces, faceID);
}

void CSolidraDrawing::AddSelectedFace(int faceID)
{
    const bool wasEmpty = m_selectedFaces.empty();
    if (!AppendUnique(m_selectedFaces, faceID))
        return;
    NoteMarked();
    // The first face can complete the selection only on a body with a single face. Its unselected
    // lists then become the selected ones; in all other cases both kinds have to be drawn anew.
    if (wasEmpty && AreAllFacesSelected())
        MoveLists(Cache().faceLists, Cache().selectedFaceLists);
    else
        InvalidateFaceLists();
}

void CSolidraDrawing::SelectAllFaces()
{
    IHistoryPart* part = GetPart();
    if (!part || AreAllFacesSelected())
        return;
    // Read before the clear below. Only if no face was selected do the plain face lists cover all
    // faces and can be moved as they are; after a partial selection the faces are split between
    // two sets of lists.
    const bool wasEmpty = m_selectedFaces.empty();
    m_selectedFaces.clear();
    IBody* body = part->GetCurrentBody();
    if (!body)
        return;
    std::vector<FaceHandle> faces;
    body->GetFaceHandles(faces);
    for (const FaceHandle& face : faces)
        m_selectedFaces.push_back(face->GetID());
    NoteMarked();
    if (wasEmpty) {
        MoveLists(Cache().faceLists, Cache().selectedFaceLists);
        Cache().faceLists.clear();
    } else {
        InvalidateFaceLists();
    }
}

void CSolidraDrawing::ClearSelectedFaces()
{
    if (m_selectedFaces.empty())
        return;
    // Must be asked before the selection is cleared, since the answer depends on its size. A
    // complete selection lets the lists move back instead of being rebuilt.
    const bool allSelected = AreAllFacesSelected();
    m_selectedFaces.clear();
    if (allSelected) {
        MoveLists(Cache().selectedFaceLists, Cache().faceLists);
        Cache().selectedFaceLists.clear();
    } else {
        InvalidateFaceLists();
    }
}

void CSolidraDrawing::RemoveSelectedFace(int faceID)
{
    const bool allSelected = AreAllFacesSelected();
    if (!Erase(m_selectedFaces, faceID))
        return;
    // Lists move back only if the removed face was the sole face of the body. Going from 6 of 6
    // selected faces to 5 splits them between selected and plain lists, so everything is ended.
    if (!allSelected || !m_selectedFaces.empty()) {
        InvalidateFaceLists();
    } else {
        MoveLists(Cache().selectedFaceLists, Cache().faceLists);
        Cache().selectedFaceLists.clear();
    }
}

void CSolidraDrawing::AddHighlightedFace(int faceID)
{
    if (!AppendUnique(m_highlightedFaces, faceID))
        return;
    NoteMarked();
    InvalidateFaceLists();
}

void CSolidraDrawing::RemoveHighlightedFace(int faceID)
{
    if (Erase(m_highlightedFaces, faceID))
        InvalidateFaceLists();
}

void CSolidraDrawing::ClearHighlightedFaces()
{
    const bool removed = !m_highlightedFaces.empty();
    m_highlightedFaces.clear();
    // A part highlighted as a whole drew no face lists of its own highlight:
    // dropping its flag is enough.
    if (m_highlighted)
        m_highlighted = false;
    else if (removed)
        InvalidateFaceLists();
}

void CSolidraDrawing::AddSelectedEdge(int edgeID)
{
    if (!AppendUnique(m_selectedEdges, edgeID))
        return;
    NoteMarked();
    InvalidateSelectedEdgeLists();
}

void CSolidraDrawing::AddSelectedEdges(const std::vector<int>& edgeIDs)
{
    bool added = false;
    for (int id : edgeIDs)
        added = AppendUnique(m_selectedEdges, id) || added;
    // The call stands to the left of the || on purpose: with added first, short-circuiting would
    // skip all IDs after the first new one. The lists are then ended once for the whole batch.
    if (!added)
        return;
    NoteMarked();
    InvalidateSelectedEdgeLists();
}

void CSolidraDrawing::RemoveSelectedEdge(int edgeID)
{
    if (Erase(m_selectedEdges, edgeID))
        InvalidateSelectedEdgeLists();
}

void CSolidraDrawing::ClearSelectedEdges()
{
    if (m_selectedEdges.empty())
        return;
    m_selectedEdges.clear();
    InvalidateSelectedEdgeLists();
}

void CSolidraDrawing::AddSelectedVertex(int vertexID)
{
    if (!AppendUnique(m_selectedVertices, vertexID))
        return;
    NoteMarked();
    InvalidateSelectedVertexLists();
}

void CSolidraDrawing::RemoveSelectedVertex(int vertexID)
{
    if (Erase(m_selectedVertices, vertexID))
        InvalidateSelectedVertexLists();
}

void CSolidraDrawing::ClearSelectedVertices()
{
    if (m_selectedVertices.empty())
        return;
    m_selectedVertices.clear();
    InvalidateSelectedVertexLists();
}

void CSolidraDrawing::ClearSelection()
{
    Deselect();
    Unhighlight();
    ClearSelectedFaces();
    ClearHighlightedFaces();
    ClearSelectedEdges();
    ClearSelectedVertices();
}

// Ends the face and wire lists together with the cap lists, but keeps the mesh and the polylines,
// so the next draw needs no faceting. The lists of selected edges and vertices are separate and
// stay valid.
void CSolidraDrawing::InvalidateFaceLists()
{
    Caches& own = Cache();
    for (ListMap* lists : {&own.wireLists, &own.faceLists, &own.selectedFaceWireLists, &own.selectedFaceLists,
                           &own.highlightedFaceLists})
        EndLists(*lists);
    ClearCapLists();
}

void CSolidraDrawing::InvalidateSelectedEdgeLists()
{
    EndLists(Cache().selectedEdgeLists);
}

void CSolidraDrawing::InvalidateSelectedVertexLists()
{
    EndLists(Cache().selectedVertexLists);
}
