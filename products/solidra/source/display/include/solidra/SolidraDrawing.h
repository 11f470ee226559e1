#pragma once
// CSolidraDrawing: the drawing of one part in the 3D views. The model data
// manager makes one per part with the part's ID and the design's hub, and
// deletes it with the part. It keeps only IDs and looks the part up on every
// use, so a part that is gone draws nothing.
//
// Per design instance it caches what the views need, all derived from the
// part's evaluated body: the kernel body and its kind, the display mesh
// (faceted once), outline and wire polylines, edge polylines, vertex
// positions, face polylines and areas, and display lists of the faces, the
// edges and the selected and highlighted entities. The cache of a design is
// built by Render and dropped as a whole by Invalidate when the part
// changes; selection changes drop (or move) only the lists they affect.
//
// A view draws it in two passes (opaque, then transparent) through
// DrawWithRenderContext; on a selection device (CDataBuf3DDevice) it draws
// its faces, edges or vertices tagged with their IDs instead.
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "geomkernel/PolylineList.h"
#include "halvane/AString.h"
#include "halvane/Geometry3D.h"
#include "lumenta/CSSymbol.h"
#include "lumenta/Drawing3D.h"
#include "lumenta/Frame3D.h"
#include "solidra/GeomAnimatable3D.h"
#include "solidra/Render.h"
#include "solidra/UIBodyMesh.h"

class CGeomFrame3D;
class CPart;
namespace lumenta {
class GfxProbe;
}
class CSolidraManager;
class CSolidraPreferences;
class IBody;
class IDesignInstance;
class IFace;
class IHistoryPart;
class VariableValues;
class ILumentaContext;
class IDraw3DDevice;
class ISolidraViewContext;
class vgl_DList;
class vgl_DrawFun;

class CSolidraDrawing : public CModelDrawing3D, public IAnimationFrameMaker, public CGeomAnimatable3D {
    struct CapLists {
        IDesignInstance* design = nullptr;
        CPos3D root;
        CVec3D normal;
        vgl_DList* fill = nullptr;
        vgl_DList* outline = nullptr;
    };

public:
    CSolidraDrawing(int partID, CSolidraManager* manager);
    // The drawing of a part the caller has found already (the manager's
    // part of that ID, or null), without looking it up again.
    CSolidraDrawing(int partID, CSolidraManager* manager, CPart* part);
    ~CSolidraDrawing() override;
    CSolidraDrawing(const CSolidraDrawing&) = delete;
    CSolidraDrawing& operator=(const CSolidraDrawing&) = delete;

    // ---- the view's questions ----
    bool GetBoundingBox(double low[3], double high[3]) override;
    // The box moved by the part's transform in the view, shrunk by the
    // view's enabled clip planes; false when they cut the whole box away.
    bool GetGlobalBoundingBox(double low[3], double high[3], ILumentaContext* context) override;
    // The drawing's animation side when the part's history uses design
    // variables (collected when the mesh is cached), else null: the host
    // gives no transforms of parts to animate.
    IAnimatable3D* GetAnimatable() override;
    bool IsTransparent() override;
    AString GetName() override;
    AString GetDisplayName() override { return GetName(); }
    bool IsPickable() override { return true; }
    bool IsListed() override { return true; }
    void OnAttach() override {}
    void OnDetach() override {}
    bool IsSelected() override;
    void ClearSelection() override;
    // False for a part that is gone or flagged invisible: the views skip it.
    bool IsVisible() override;
    AString GetCategoryName() override;
    bool GetSelectionBoundingBox(double low[3], double high[3]) override;
    // A pass drawn with the transform the view's context gives the part
    // (the view shows the part, its selection and picking data moved so).
    bool DrawPass(IDraw3DDevice* device, ILumentaContext* context, bool opaque) override;
    bool DrawWithRenderContext(IDraw3DDevice* device, ILumentaContext* context, bool opaque) override;
    int GetPartID() const override { return m_PartID; }
    // The id the drawing was made for, without a look at the model.
    int GetPartIDDirect() const { return m_PartID; }

    // ---- listeners: told the part id when the drawing's picking data go ----
    // The owner's listener (null: none); NotifyListeners calls it.
    void SetListener(const std::function<void(int partID)>* listener) { m_listener = listener; }
    void NotifyListeners() const
    {
        if (m_listener && *m_listener)
            (*m_listener)(m_PartID);
    }

    // ---- the part and the cache ----
    IHistoryPart* GetPart() const;
    void Invalidate();
    void ClearCache();
    void UpdateCSSymbol();
    // Drops the cached meshes and per-instance data and takes the part's
    // coordinate system symbol anew.
    void RefreshCSSymbol() { Invalidate(); }
    bool HasCSTransform() const { return m_hasCSTransform; }
    const CCSSymbol& GetCSSymbol() const { return m_csSymbol; }
    bool IsMeshCached(IDesignInstance* design) const;
    bool IsMeshReady(IDesignInstance* design) const;
    // Caches the mesh when needed, then builds the display lists. A cache
    // made from a body that has changed since (another body, or the same
    // body with new geometry) is dropped first, so a change the caller did
    // not report still never shows a stale picture.
    void Render(IDesignInstance* design);
    bool IsCacheCurrent(IDesignInstance* design) const;
    void CacheMesh(IDesignInstance* design);
    // Builds the display lists of a design (the view's Draw of one pass
    // stays as the drawing interface has it).
    using CModelDrawing3D::Draw;
    void Draw(IDesignInstance* design);
    bool PassesDisplayFilter(ILumentaContext* context);
    bool IsHighlighted() const;
    bool ComputeTransparency(float& faceTransparency, float& selectionTransparency, ILumentaContext* context);
    double GetTransparency() const;
    void SetTransparencyOverride(bool on, double transparency);
    void ClearTransparencyOverride() { m_hasTransparencyOverride = false; }
    bool HasTransparencyOverride() const { return m_hasTransparencyOverride; }
    // Colours as three floats 0 to 1.
    void GetDisplayColor(float color[3]) const;
    void GetPartColor(float color[3]) const;
    // The preferences "SelectColor", "HighlightColor" (the pre-selected
    // faces) and "PartWireColor".
    void GetSelectColor(float color[3]) const;
    void GetHighlightColor(float color[3]) const;
    void GetWireColor(float color[3]) const;
    double GetSurfaceArea(IDesignInstance* design) const;
    double GetVolume(IDesignInstance* design) const;
    bool QueryBodyProperties(IDesignInstance* design, double& volume, double& area) const;
    double GetFaceArea(IDesignInstance* design, int faceID);
    void GetPolylines(IDesignInstance* design, CPolylinelist& polylines, bool withIsolines);
    void GetEdgePolyline(int edgeID, IDesignInstance* design, CPolyline& points);
    // Appends a copy of every edge polyline of the design's cached body.
    void AppendEdgePolylines(IDesignInstance* design, CPolylinelist& polylines);
    const UIBodyMesh* GetBodyMesh(IDesignInstance* design) const;
    int GetBodyType(IDesignInstance* design) const;

    // ---- picking ----
    // Gives the probe the design's cached mesh, edge polylines and vertex
    // positions, unless it holds the part already; nothing for a design
    // without a cached body.
    // `shownWith`: the transform with which the probe's view shows the part
    // (its data are moved by it); null: where the model has it.
    void GetPickingData(IDesignInstance* design, lumenta::GfxProbe& probe, const CTransf3D* shownWith = nullptr);

    // ---- selection and highlight ----
    // The owner's set of parts whose drawings may carry selection marks:
    // each mark set here files the part in it, so that clearing the marks
    // visits those drawings alone (null: nothing is filed).
    void SetMarkedParts(std::set<int>* marked) { m_markedParts = marked; }
    void Select()
    {
        m_selected = true;
        NoteMarked();
    }
    void Deselect() { m_selected = false; }
    // The whole part selected (IsSelected also counts selected entities).
    bool IsPartSelected() const { return m_selected; }
    void Highlight()
    {
        m_highlighted = true;
        NoteMarked();
    }
    void Unhighlight() { m_highlighted = false; }
    // True when ClearSelection has anything to clear.
    bool HasSelectionMarks() const
    {
        return m_selected || m_highlighted || !m_selectedFaces.empty() || !m_highlightedFaces.empty() ||
               !m_selectedEdges.empty() || !m_selectedVertices.empty();
    }
    void AddSelectedFace(int faceID);
    void RemoveSelectedFace(int faceID);
    void SelectAllFaces();
    void ClearSelectedFaces();
    bool AreAllFacesSelected() const;
    bool IsFaceSelected(int faceID) const;
    void AddHighlightedFace(int faceID);
    void RemoveHighlightedFace(int faceID);
    void ClearHighlightedFaces();
    void AddSelectedEdge(int edgeID);
    void AddSelectedEdges(const std::vector<int>& edgeIDs);
    void RemoveSelectedEdge(int edgeID);
    void ClearSelectedEdges();
    void AddSelectedVertex(int vertexID);
    void RemoveSelectedVertex(int vertexID);
    void ClearSelectedVertices();
    const std::vector<int>& GetSelectedFaces() const { return m_selectedFaces; }
    const std::vector<int>& GetHighlightedFaces() const { return m_highlightedFaces; }
    const std::vector<int>& GetSelectedEdges() const { return m_selectedEdges; }
    const std::vector<int>& GetSelectedVertices() const { return m_selectedVertices; }
    void InvalidateFaceLists();

    // ---- clip-plane caps ----
    // For every clip plane of the view with its cap shown: the section of
    // the display mesh by the plane, as an outline and (unless the body is a
    // sheet) a filled polygon, each a display list kept per plane id. A cap
    // made for another place of the plane, or for another design, is made
    // again.
    void BuildCapLists(ILumentaContext* context);
    bool DrawCapFills(IDraw3DDevice* device, ILumentaContext* context);
    bool DrawCapOutlines(IDraw3DDevice* device, ILumentaContext* context);
    void ClearCapLists();
    void RemovePlaneCaps(int clipPlaneID);
    bool HasCap(int clipPlaneID) const { return m_caps.count(clipPlaneID) != 0; }
    void InvalidateSelectedEdgeLists();
    void InvalidateSelectedVertexLists();

    // ---- snap data and the 2D modellers ----
    // Edge ID to arc centre, planar face ID to a point of the face (its
    // centre), of the design's cached body; the output is left alone for a
    // design without one.
    void GetArcCentres(IDesignInstance* design, std::map<int, CPos3D>& centres);
    void GetFaceCentres(IDesignInstance* design, std::map<int, CPos3D>& centres);
    // The same table, the design's body cached first when it is not (or is
    // stale), so that it answers before any view has drawn the part.
    void GetFacePoints(IDesignInstance* design, std::map<int, CPos3D>& points);
    // Edge ID to arc centre the same way.
    void GetEdgePoints(IDesignInstance* design, std::map<int, CPos3D>& points);
    // 0 a sheet in the XY plane, 1 a sheet in the XZ plane, 2 anything else.
    int ClassifyPlanarSheet(IBody* body) const;
    int GetPlaneClass(IDesignInstance* design);
    bool IsInModelerPlane(IBody* body) const;
    bool IsVisibleInDesign(IDesignInstance* design);

    // ---- export ----
    // The part's display data for other modules, packed (see
    // CBaseGeometryCOMDrawing), from its body in the variation (null: the
    // current one): the faces that are not selected (the views draw the
    // selected ones in a list of their own), its edges (and, in the wire
    // look with isolines on, the isolines). False without part, body or
    // editor, and when no face is left: a wire body, or every face selected.
    bool ExportToCOMDrawing(std::string& packed, ILumentaContext* context, const VariableValues* variation);
    // A new display list (the caller ends it) of the mesh's faces that are
    // not selected; null when none is left.
    vgl_DList* MakeFacesDisplayList(const UIBodyMesh& mesh);

    // ---- animation ----
    // A frame of the part in the context's variation, drawn exactly as the
    // part is drawn when the design has those values: the body of the
    // variation's geometry instance (a copy of the main instance evaluated
    // for the swept variable when none is kept; it goes again afterwards)
    // cached and listed the way the view's design is. No frame and nothing
    // written when the part has no body in the variation.
    void CreateAnimationFrame(const CAnimationContext& context, CAnimationFrameRecord& record) override;

    // Everything the drawing keeps for one design, taken out of its caches,
    // with the clip-plane caps. A frame holds one and the drawing draws with
    // it in place of the design's own.
    struct DesignCache {
        bool cached = false;
        std::optional<int> bodyType;
        std::optional<IBody*> body;
        std::optional<unsigned long long> bodyStamp;
        std::optional<std::unique_ptr<UIBodyMesh>> mesh;
        std::optional<std::unique_ptr<CPolylinelist>> outline;
        std::optional<std::unique_ptr<CPolylinelist>> wire;
        std::optional<std::map<int, std::unique_ptr<CPolylinelist>>> facePolylines;
        std::optional<std::map<int, CPolyline>> edgePolylines;
        std::optional<std::map<int, CPos3D>> vertexPositions;
        std::optional<std::map<int, double>> faceAreas;
        std::optional<std::map<int, CPos3D>> faceCenters;
        std::optional<std::map<int, CPos3D>> edgeCenters;
        std::optional<int> planeClass;
        std::array<std::optional<vgl_DList*>, 8> lists;
        std::map<int, CapLists> caps;
    };
    // The variables animations may sweep: those with a value of their own
    // in the history that refers to one variable only (for the region part,
    // those of every visible part), intrinsic ones left out, each once.
    void CollectAnimatableVariables();

    // One pass of a frame's picture for the design; the design's own cache
    // is back in place afterwards, and the frame keeps what the pass built.
    // `inModelerPlane` is the frame's answer to the modeller-plane filter,
    // taken when it was made.
    bool DrawFrame(DesignCache& frame, IDesignInstance* design, bool inModelerPlane, IDraw3DDevice* device,
                   ILumentaContext* context, bool opaque);
    // Ends the frame's display lists and caps and drops its data; the
    // drawing no longer knows the frame.
    void ReleaseFrame(CGeomFrame3D* owner, DesignCache& frame, IDesignInstance* design);

    // ---- counters (how often the expensive steps ran) ----
    int GetMeshBuildCount() const { return m_meshBuilds; }
    int GetListBuildCount() const { return m_listBuilds; }

private:
    template <class T>
    using PerDesign = std::map<IDesignInstance*, T>;
    using ListMap = PerDesign<vgl_DList*>;
    struct Look;
    bool DrawCaps(IDraw3DDevice* device, ILumentaContext* context, bool fills);
    void NoteMarked()
    {
        if (m_markedParts)
            m_markedParts->insert(m_PartID);
    }

    static void AppendIsolines(const IFace& face, int mode, int numU, int numV, CPolylinelist& out);
    void UpdateCSSymbolOf(const CPart& part);
    bool HasNullBody(IDesignInstance* design) const;
    // Caches the design's body afresh when it is missing or stale; whether the design has one.
    bool CacheCurrentBody(IDesignInstance* design);
    bool DoesBodyExistForDesign(IDesignInstance* design) const;
    CPart* GetPartForAttributes() const;
    vgl_DList* BeginList(ListMap& lists, IDesignInstance* design);
    static void EndLists(ListMap& lists);
    void BuildEdgeLists(IDesignInstance* design);
    void BuildFaceList(IDesignInstance* design);
    void BuildSelectedFaceWireList(IDesignInstance* design);
    void BuildSelectedFacesList(IDesignInstance* design);
    void BuildHighlightedFacesList(IDesignInstance* design);
    void BuildSelectedEdgesList(IDesignInstance* design);
    void BuildSelectedVerticesList(IDesignInstance* design);
    void BuildFacePolylines(IDesignInstance* design);
    void CacheFaceAreas(IDesignInstance* design);
    void BuildFaceSubsetList(ListMap& lists, IDesignInstance* design, const std::vector<int>& faces);
    Look LookOf(ILumentaContext* context) const;
    bool Replay(IDraw3DDevice* device, const ListMap& lists, IDesignInstance* design) const;
    bool DrawFaces(IDraw3DDevice* device, ILumentaContext* context);
    bool DrawEdges(IDraw3DDevice* device, ILumentaContext* context);
    bool DrawSelectedFaces(IDraw3DDevice* device, ILumentaContext* context);
    bool DrawHighlightedFaces(IDraw3DDevice* device, ILumentaContext* context);
    bool DrawSelectedEdges(IDraw3DDevice* device, ILumentaContext* context);
    bool DrawSelectedVertices(IDraw3DDevice* device, ILumentaContext* context);
    bool DrawSelectionMarks(IDraw3DDevice* device, ILumentaContext* context);
    bool DrawSelectionBuffer(IDraw3DDevice* device, ILumentaContext* context);
    int GetModelerType() const;
    static void MoveLists(ListMap& from, ListMap& to);
    std::array<ListMap*, 8> AllListMaps();
    // Calls visit(map, slot) for every per-design map and its slot in the cache.
    template <class F>
    void VisitCache(DesignCache& cache, F&& visit);
    DesignCache TakeCache(IDesignInstance* design);
    void PutCache(IDesignInstance* design, DesignCache& cache);
    // Swaps the frame's cache in for the design's own, and back.
    void SwapCache(DesignCache& frame, IDesignInstance* design);

    // What the drawing keeps per design, made on first use: a part that no
    // view has drawn yet (a scripted run makes many) carries none of it.
    struct Caches {
        std::vector<IDesignInstance*> cachedDesigns;
        ListMap wireLists;
        ListMap edgeLists;
        ListMap faceLists;
        ListMap selectedFaceWireLists;
        ListMap selectedFaceLists;
        ListMap highlightedFaceLists;
        ListMap selectedEdgeLists;
        ListMap selectedVertexLists;
        PerDesign<int> bodyType;
        PerDesign<IBody*> iBody;
        PerDesign<unsigned long long> bodyStamp;
        PerDesign<std::unique_ptr<UIBodyMesh>> bodyMesh;
        PerDesign<std::unique_ptr<CPolylinelist>> outlinePolylines;
        PerDesign<std::unique_ptr<CPolylinelist>> wirePolylines;
        PerDesign<std::map<int, std::unique_ptr<CPolylinelist>>> facePolylines;
        PerDesign<std::map<int, CPolyline>> edgePolylines;
        PerDesign<std::map<int, CPos3D>> vertexPositions;
        PerDesign<std::map<int, double>> faceAreas;
        PerDesign<std::map<int, CPos3D>> faceCenters;
        PerDesign<std::map<int, CPos3D>> edgeCenters;
        PerDesign<int> planeClass;
    };
    // The caches, made when first asked for; the const one answers empty
    // caches until then.
    Caches& Cache();
    const Caches& Cache() const;

    bool m_hasCSTransform = true;
    std::unique_ptr<Caches> m_cache;
    CRender m_render;
    bool m_selected = false;
    bool m_highlighted = false;
    std::set<int>* m_markedParts = nullptr;
    CCSSymbol m_csSymbol;
    std::vector<int> m_selectedFaces;
    std::vector<int> m_highlightedFaces;
    std::vector<int> m_selectedEdges;
    std::vector<int> m_selectedVertices;
    std::map<int, CapLists> m_caps;
    // The body CacheMesh takes while an animation frame is built (null: the
    // part's current body).
    IBody* m_frameBody = nullptr;
    // Set while a frame's cache is in place for drawing: the frame's answer
    // to the modeller-plane filter. A frame's cache holds no body (the
    // instance it came from may be gone), so nothing reads one meanwhile.
    std::optional<bool> m_frameInModelerPlane;
    // The frames made and not yet released: a drawing that goes first
    // releases them, and they draw nothing afterwards.
    std::vector<CGeomFrame3D*> m_frames;
    void ReleaseFrames();
    // The cached body of the design, null when there is none (or a frame's
    // cache is in place).
    IBody* CachedBody(IDesignInstance* design) const;
    CSolidraManager* GetAnimationManager() const override { return m_manager; }

    int m_PartID;
    CSolidraManager* m_manager;
    CSolidraPreferences* m_preferences;
    bool m_hasTransparencyOverride = false;
    const std::function<void(int)>* m_listener = nullptr;
    double m_transparencyOverride = 0;
    bool m_visible = true;
    int m_meshBuilds = 0;
    int m_listBuilds = 0;
};
