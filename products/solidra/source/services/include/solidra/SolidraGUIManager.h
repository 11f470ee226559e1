#pragma once
// CSolidraGUIManager: the interactive state of one design that the
// document, the views and the hub read: the drawing mode and whether a GUI
// operation runs, the snap flags, the grid plane and the history-tree
// grouping flags. The snap flags and the group-by-material flag start from
// the modeller preferences. The GUI operations, views and picking come with
// the display: until then no GUI operation runs, there is no active view
// manager and no picking probe.
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "geomkernel/EntityIDList.h"
#include "solidra/EditorServices.h"
#include "solidra/SelectByAreaFilterSettings.h"

class CClipPlane3DDefinition;
class CSolidraManager;
class IDraw3DDevice;
class IGfxProbe;
class ISolidraPickView;
class ISolidraViewContext;
namespace lumenta {
class GfxProbe;
struct ProbeInfo;
} // namespace lumenta

class CSolidraGUIManager : public ISolidraGUIManager {
public:
    explicit CSolidraGUIManager(CSolidraManager* hub);
    ~CSolidraGUIManager() override;
    CSolidraGUIManager(const CSolidraGUIManager&) = delete;
    CSolidraGUIManager& operator=(const CSolidraGUIManager&) = delete;

    CSolidraManager* GetHub() const { return m_hub; }
    bool IsInGUIOperation(bool checkActiveView) const override { return m_inGUIOperation; }
    int GetDrawMode() const { return m_drawMode; }

    int GetSnapMode() const { return m_snapFlags; }
    // Sets the flags (bits 1 grid, 2 vertex, 4 edge centre, 8 face centre,
    // 16 quadrant, 32 arc centre) for the design and its views.
    void SetSnapFlags(int flags) { m_snapFlags = flags; }
    int GetGridPlane() const { return m_gridPlane; }
    void SetGridPlane(int plane) { m_gridPlane = plane; }

    bool IsGroupObjectsByMaterial() const { return m_groupByMaterial; }
    void SetGroupObjectsByMaterial(bool on) { m_groupByMaterial = on; }
    bool IsGroupSheetsByMaterial() const { return m_groupSheetsByMaterial; }
    void SetGroupSheetsByMaterial(bool on) { m_groupSheetsByMaterial = on; }
    bool IsGroupSheetsByAssignment() const { return m_groupSheetsByAssignment; }
    void SetGroupSheetsByAssignment(bool on) { m_groupSheetsByAssignment = on; }

    // The picking probe of a view (GetGfxProbe).
    IGfxProbe* CreateGfxProbe(const void* view);

    // ---- picking and highlighting (SolidraGUIManagerPicking.cpp) ----
    // The views that show the pre-selection; the active one filters and
    // classifies the hits. A view unregisters before it goes.
    void RegisterPickView(ISolidraPickView* view);
    void UnregisterPickView(ISolidraPickView* view);
    void SetActivePickView(ISolidraPickView* view) { m_pActiveViewManager = view; }
    ISolidraPickView* GetActivePickView() const { return m_pActiveViewManager; }
    // The probe of a view (keyed by its view context), opened with the
    // tolerance of $PICKING_TOLERANCE (10 when unset) when it is made.
    lumenta::GfxProbe* GetOrCreateProbe(const void* viewContext);
    // The same, with the picking data of the design's part drawings brought
    // up to date for the design instance (the view's, else the main one).
    lumenta::GfxProbe* GetGfxProbe(const void* viewContext, IDesignInstance* design = nullptr);
    void CloseProbe(const void* viewContext);
    void CollectProbes(std::vector<lumenta::GfxProbe*>& probes) const;
    // Every probe drops the geometry of parts marked deleted.
    void PurgeProbes(const std::function<bool()>& keepGoing = {});
    // What lies under window point (x, y up from the bottom) of the view:
    // fills the picked list and kind and makes the preferred entity the
    // highlight of every view. True when something is picked.
    bool Pick(IDraw3DDevice* device, const void* objectContext, ISolidraViewContext* viewContext, int x, int y);
    void ClearHighlight();
    void SetHighlight(const CEntityID* entity);
    void ShowHighlight();
    bool HasHighlightChanged() const { return m_highlightChanged; }
    // "Part" for an object, "Part, Face_12" for a face (edges, vertices alike).
    AString GetHighlightText() const;
    const CEntityIDList& GetHighlightList() const { return m_highlightList; }
    const CEntityIDList& GetPickedList() const { return m_pickedList; }
    // 0 nothing, 1 object, 2 face, 3 edge, 4 vertex.
    int GetPickedKind() const { return m_pickedKind; }
    // The enabled clip plane of the active view whose handle (a disc of
    // `handlePixels` radius about its root) lies under the window point
    // and in front of the model there; null when none does.
    const CClipPlane3DDefinition* PickClipPlaneHandle(IDraw3DDevice* device, const void* objectContext,
                                                      ISolidraViewContext* viewContext, int x, int y,
                                                      int handlePixels);

    // ---- selection from picks ----
    // Bits 1 objects, 2 faces, 4 edges, 8 vertices.
    void SetSelectionType(unsigned short type);
    void SelectMultipleTypes();
    void SetMultiSelectionTypes(unsigned short mask);
    unsigned short GetSelectionType() const { return m_selectionType; }
    bool IsSingleSelectionType() const { return m_singleSelectionType; }
    CSelectByAreaFilterSettings* GetAreaFilterSettings() { return &m_areaFilterSettings; }
    // After a click (replace: no Ctrl key): selects or toggles the highlight.
    bool SelectHighlighted(bool replace);
    // The entities of the selection type the view found inside a rectangle.
    bool AreaSelect(const std::set<int>& ids);
    // The IDs of the entities of the selection type (one kind) that the
    // part drawings show inside a window rectangle of the view (corners in
    // any order, y up from the bottom), from their selection buffer drawn
    // with the device's transforms. With "Hide unfiltered objects" (and a
    // filter group on) the parts the filter drops are not drawn.
    std::set<int> CollectAreaIDs(IDraw3DDevice* device, ISolidraViewContext* viewContext, int x0, int y0, int x1,
                                 int y1);
    bool SelectPickedList(bool replace);
    void StartCycling();
    bool CanSelectNextBehind() const;
    bool SelectNextBehind(bool replace);

private:
    struct ProbeEntry;
    void FilterHits(ISolidraPickView* view, IDraw3DDevice* device, std::vector<lumenta::ProbeInfo>& hits) const;
    void ClassifyHits(const std::vector<lumenta::ProbeInfo>& hits, IDraw3DDevice* device, const void* viewContext,
                      int x, int y);
    void ChooseObjectOrFace(CEntityIDList& faces, CEntityIDList& objects, IDraw3DDevice* device,
                            const void* viewContext, int x, int y);
    int PreferredEnclosedBody(const std::vector<lumenta::ProbeInfo>& hits) const;
    bool LiesOnFrontFace(const CEntityID& entity, int frontFaceID) const;
    void UpdatePickingData(ProbeEntry& entry, IDesignInstance* design);
    IDesignInstance* DesignOf(ISolidraViewContext* context) const;

    std::map<const void*, std::unique_ptr<ProbeEntry>> m_probes;
    std::vector<lumenta::ProbeInfo> m_probeHits;
    CEntityIDList m_pickedList;
    int m_pickedKind = 0;
    CEntityIDList m_highlightList;
    std::unique_ptr<CEntityID> m_pHighlighted;
    std::unique_ptr<CEntityID> m_pLastPicked;
    bool m_highlightChanged = false;
    unsigned short m_selectionType = 1;
    unsigned short m_multiSelectionTypes = 15;
    bool m_singleSelectionType = true;
    std::unique_ptr<CEntityID> m_pCycleEntity;
    CEntityIDList m_cycleList;
    int m_cyclePosition = 0; // index into m_cycleList; its count: the end
    CSelectByAreaFilterSettings m_areaFilterSettings;
    ISolidraPickView* m_pActiveViewManager = nullptr;
    std::vector<ISolidraPickView*> m_viewManagers;

    CSolidraManager* m_hub;
    int m_drawMode = 0;
    bool m_inGUIOperation = false;
    int m_snapFlags;
    int m_gridPlane = 0;
    bool m_groupByMaterial;
    bool m_groupSheetsByMaterial = false;
    bool m_groupSheetsByAssignment = false;
};
