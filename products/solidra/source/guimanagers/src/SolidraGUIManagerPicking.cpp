// The GUI manager's picking: probes per view, hits filtered, grouped by
// depth and classified into the picked list, the highlight; and the
// selection made from picks and from area selection.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "brixel/IBody.h"
#include "brixel/IEdge.h"
#include "brixel/IFace.h"
#include "brixel/IVertex.h"
#include "geometrycore/GeometryManager.h"
#include "geometrycore/GeometryManagerInstance.h"
#include "geometrycore/IHistoryPart.h"
#include "drellix/Rasterizer.h"
#include "lumenta/Draw3DDevice.h"
#include "lumenta/Drawing3D.h"
#include "lumenta/GfxProbe.h"
#include "solidra/CoordinateSystemTransformScope.h"
#include "solidra/ISolidra.h"
#include "solidra/MeasureData.h"
#include "solidra/SelectByAreaFilter.h"
#include "solidra/SolidraPreferences.h"
#include "solidra/SolidraDataManager.h"
#include "solidra/SolidraGUIManager.h"
#include "solidra/SolidraManager.h"
#include "solidra/SolidraPickView.h"
#include "solidra/SolidraPreferences.h"
#include "solidra/SolidraViewContext.h"
#include "solidra/SolidraViewManager.h"
#include "solidra/SolidraViews.h"
#include "solidrautils/EntityID.h"

namespace {

// Hits whose depths differ by no more than this count as equally deep, both when they are grouped
// and when enclosed bodies are sought.
constexpr double kDepthEpsilon = 1e-6;
// Stands in for the probe's own tolerance while ChooseObjectOrFace looks for edges around the
// cursor.
constexpr int kMultiKindTolerance = 20;

// The environment is read at each call, but a probe takes the value over only when it is opened.
// Unset gives 10; text that does not start with a number gives 0.
int PickingTolerance()
{
    const char* text = std::getenv("PICKING_TOLERANCE");
    return text ? int(std::strtol(text, nullptr, 10)) : 10;
}

// -1 means the entity carries no single ID. ClassifyHits uses the same value for "no front face".
int PickedID(const CEntityID& entity)
{
    const auto* single = dynamic_cast<const CSingleEntityID*>(&entity);
    return single ? single->GetID() : -1;
}

// The caller owns the clone, so a kept highlight or cycle entity does not depend on the list it
// was taken from, which the next pick clears.
std::unique_ptr<CEntityID> CopyEntity(const CEntityID* entity)
{
    return entity ? std::unique_ptr<CEntityID>(entity->Clone()) : nullptr;
}

IGeometryManagerInstance* PickMainInstance(CSolidraManager* hub)
{
    CGeometryManager* geometry = hub ? hub->GetGeometryManager() : nullptr;
    return geometry ? geometry->GetMainInstance() : nullptr;
}

// One depth group: the depth of the hit that opened it and its entities.
struct DepthGroup {
    double depth;
    std::vector<int> ids;
};

// Compares with the last group alone, so hits have to arrive in depth order for equal depths to
// end up together.
void AddToGroups(std::vector<DepthGroup>& groups, double depth, int id)
{
    // The comparison is with the depth that opened the group, so a group cannot drift: of 0.5,
    // 0.5000008 and 0.5000016 the second joins the first, while the third is 1.6e-6 away from 0.5
    // and opens a new group.
    if (groups.empty() || std::abs(depth - groups.back().depth) > kDepthEpsilon)
        groups.push_back({depth, {}});
    // A body hit through several faces or edges at one depth is entered once. The same ID may
    // still appear again in a deeper group.
    if (std::find(groups.back().ids.begin(), groups.back().ids.end(), id) == groups.back().ids.end())
        groups.back().ids.push_back(id);
}

} // namespace

// Pairs a view's probe with a record of what was put into it, from which UpdatePickingData tells
// the parts that are still current from those to register again. The design is the last one used
// and serves as fallback when a caller has none.
struct CSolidraGUIManager::ProbeEntry {
    lumenta::GfxProbe probe{1};
    // What a part's picking data came from: the drawing's mesh build count
    // and the transform the view showed the part with (none: unmoved).
    struct Registered {
        int builds = 0;
        std::optional<CTransf3D> shownWith;
    };
    std::map<int, Registered> registered;
    IDesignInstance* design = nullptr;
};

namespace {
// The transform with which the view of the context shows the part.
std::optional<CTransf3D> ShownTransformOf(ILumentaContext* context, int partID)
{
    CTransf3D transform;
    if (!GetViewObjectTransform(context, partID, transform))
        return std::nullopt;
    return transform;
}

// Two missing transforms are equal; a missing and a present one are not, so a part that starts or
// stops being moved counts as changed.
bool SameShownTransform(const std::optional<CTransf3D>& a, const std::optional<CTransf3D>& b)
{
    return a.has_value() == b.has_value() && (!a || a->IsEqual(*b, 0));
}
} // namespace

// Made and destroyed where the probe entries are complete types.
CSolidraGUIManager::CSolidraGUIManager(CSolidraManager* hub)
    : m_areaFilterSettings(L"Solidra"), m_groupObjectsByMaterial(CSolidraPreferences::GetInstance().GetGroupByMaterial() == 1),
      m_snapFlags(CSolidraPreferences::GetInstance().GetSnapMode()), m_pManager(hub)
{
    m_areaFilterSettings.Load();
}

CSolidraGUIManager::~CSolidraGUIManager()
{
    for (C3DCoordinateBar* bar : m_cursorBars)
        bar->ForgetSite();
}

IGfxProbe* CSolidraGUIManager::CreateGfxProbe(const void* view)
{
    return GetGfxProbe(view);
}

// Null and repeated registrations are ignored. The list holds plain pointers that ShowHighlight
// calls through, so a view has to unregister before it is destroyed.
void CSolidraGUIManager::RegisterPickView(ISolidraPickView* view)
{
    if (view && std::find(m_pickViews.begin(), m_pickViews.end(), view) == m_pickViews.end())
        m_pickViews.push_back(view);
}

void CSolidraGUIManager::UnregisterPickView(ISolidraPickView* view)
{
    // The active view goes as well if it is this one; until another is set, ClassifyHits then
    // finds nothing to pick.
    std::erase(m_pickViews, view);
    if (m_pActivePickView == view)
        m_pActivePickView = nullptr;
}

// Makes and opens the probe at the first request for a view. Entries live on the heap, so the
// returned pointer stays good while the map grows. A probe that was closed later is not reopened
// here; Pick does that.
lumenta::GfxProbe* CSolidraGUIManager::GetOrCreateProbe(const void* viewContext)
{
    auto& entry = m_probes[viewContext];
    if (!entry) {
        entry = std::make_unique<ProbeEntry>();
        entry->probe.Open(4, PickingTolerance());
    }
    return &entry->probe;
}

IDesignInstance* CSolidraGUIManager::DesignOf(ISolidraViewContext* context) const
{
    if (context && context->GetDesignInstance())
        return context->GetDesignInstance();
    return nullptr;
}

// Updates the probe without a view to take transforms from, so parts already registered are not
// checked for having moved.
lumenta::GfxProbe* CSolidraGUIManager::GetGfxProbe(const void* viewContext, IDesignInstance* design)
{
    // Has to come first: it fills the map slot that the next line dereferences.
    GetOrCreateProbe(viewContext);
    ProbeEntry& entry = *m_probes[viewContext];
    UpdatePickingData(entry, design ? design : entry.design, nullptr);
    return &entry.probe;
}

// Unlike GetGfxProbe, passes the view on, so a part whose shown transform has changed since it was
// registered is taken out and registered again.
lumenta::GfxProbe* CSolidraGUIManager::GetViewProbe(ISolidraViewContext* viewContext)
{
    GetOrCreateProbe(viewContext);
    ProbeEntry& entry = *m_probes[viewContext];
    IDesignInstance* design = DesignOf(viewContext);
    UpdatePickingData(entry, design ? design : entry.design, viewContext);
    return &entry.probe;
}

// Brings the probe up to date in two passes: the first throws out parts whose data is stale, the
// second registers those not in the record. Without a data manager or a design the probe stays as
// it is.
void CSolidraGUIManager::UpdatePickingData(ProbeEntry& entry, IDesignInstance* design, ILumentaContext* shownIn)
{
    CSolidraDataManager* data = m_pManager ? m_pManager->GetDataManager() : nullptr;
    if (!data || !design)
        return;
    if (entry.design != design) {
        // Another design instance: its meshes are other ones.
        for (const auto& [part, builds] : entry.registered)
            entry.probe.MarkPartDeleted(part);
        // With the record empty, the second pass registers the parts of the new design from
        // scratch.
        entry.registered.clear();
        entry.design = design;
    }
    bool purge = false;
    // Parts that are gone, or whose drawing faceted its body again.
    for (auto it = entry.registered.begin(); it != entry.registered.end();) {
        CSolidraDrawing* drawing = data->FindDrawing(it->first);
        // A part stays only if its drawing exists, its mesh is current for this design, the mesh
        // has not been rebuilt and, where a view is given, the transform is unchanged. A part
        // registered at build 3 whose drawing now reports 4 is dropped.
        if (drawing && drawing->IsCacheCurrent(design) && drawing->GetMeshBuildCount() == it->second.builds &&
            (!shownIn || SameShownTransform(it->second.shownWith, ShownTransformOf(shownIn, it->first)))) {
            ++it;
            continue;
        }
        entry.probe.MarkPartDeleted(it->first);
        // erase returns the following element, which is why the iterator is advanced by hand only
        // for parts that stay.
        it = entry.registered.erase(it);
        purge = true;
    }
    // Must happen before the second pass, which puts data under the same part IDs into the probe
    // again.
    if (purge)
        entry.probe.DeleteMarkedEntities();
    for (const auto& drawing : data->GetPartDrawings()) {
        const int part = drawing->GetPartID();
        if (entry.registered.count(part))
            continue;
        // The mesh has to be current before picking data is taken from it; the build count
        // recorded below then belongs to the mesh that was used.
        if (!drawing->IsCacheCurrent(design)) {
            drawing->Invalidate();
            drawing->CacheMesh(design);
        }
        const std::optional<CTransf3D> shownWith = ShownTransformOf(shownIn, part);
        drawing->GetPickingData(design, entry.probe, shownWith ? &*shownWith : nullptr);
        // A part that left no geometry in the probe is not recorded, so each later update tries it
        // again.
        if (entry.probe.IsThereAnyGeometryCorrespondingToPart(part))
            entry.registered[part] = {drawing->GetMeshBuildCount(), shownWith};
    }
}

// Closes the probe but keeps its entry and record; the next Pick in that view opens it again.
void CSolidraGUIManager::CloseProbe(const void* viewContext)
{
    auto it = m_probes.find(viewContext);
    if (it != m_probes.end())
        it->second->probe.Close();
}

// Matches the design each probe was last updated for, not the one its view shows now.
void CSolidraGUIManager::CloseProbesOf(const IDesignInstance* design)
{
    for (auto& [view, entry] : m_probes)
        if (entry->design == design)
            entry->probe.Close();
}

void CSolidraGUIManager::CollectProbes(std::vector<lumenta::GfxProbe*>& probes) const
{
    for (const auto& [view, entry] : m_probes)
        probes.push_back(&entry->probe);
}

void CSolidraGUIManager::PurgeProbes(const std::function<bool()>& keepGoing)
{
    for (auto& [view, entry] : m_probes)
        entry->probe.DeleteMarkedEntities(keepGoing);
}

void CSolidraGUIManager::MarkPartInProbes(int partID)
{
    // erase reports whether the probe had the part, so others are left alone. With the record
    // gone, the next update registers the part anew; the marked geometry stays until marked
    // entities are deleted, for instance by PurgeProbes.
    for (auto& [view, entry] : m_probes)
        if (entry->registered.erase(partID))
            entry->probe.MarkPartDeleted(partID);
}

// ---- picking ----

bool CSolidraGUIManager::Pick(IDraw3DDevice* device, const void* objectContext, ISolidraViewContext* viewContext,
                              int x, int y)
{
    // Updates the picking data first, so the probing below sees current meshes and part positions.
    lumenta::GfxProbe* probe = GetViewProbe(viewContext);
    if (!probe->IsOpen())
        probe->Open(4, PickingTolerance());
    probe->Probing(device, x, y, m_probeHits, objectContext);
    // Visibility and clip planes belong to the active pick view, so they are applied only when the
    // probed device is that view's own.
    if (m_pActivePickView && device == m_pActivePickView->GetDrawDevice())
        FilterHits(m_pActivePickView, device, m_probeHits);
    // Fills m_pickedList and m_pickedKind, from which the rest of the method chooses the one
    // entity to highlight.
    ClassifyHits(m_probeHits, device, viewContext, x, y);

    const CEntityID* preferred = nullptr;
    const int enclosed = PreferredEnclosedBody(m_probeHits);
    if (enclosed != -1) {
        // The enclosed body may be absent from the list, for example when its kind could not be
        // determined. The first list entry is then taken instead.
        auto found = m_pickedList.FindBody(enclosed);
        if (found != m_pickedList.end())
            preferred = *found;
    }
    if (!preferred && m_pickedList.GetCount() > 0)
        preferred = *m_pickedList.begin();

    if (preferred) {
        // While the cursor stays on one entity the views are not told again. Code that wants the
        // highlight renewed resets m_pLastPicked, as the selecting methods do.
        if (m_pLastPicked && m_pLastPicked->IsEqual(*preferred)) {
            m_highlightChanged = false;
        } else {
            m_highlightChanged = true;
            m_pHighlighted = CopyEntity(preferred);
            SetHighlight(m_pHighlighted.get());
            ShowHighlight();
        }
        m_pLastPicked = CopyEntity(preferred);
    } else {
        ClearHighlight();
    }
    return m_pickedKind != 0;
}

// Removes hits on invisible parts, then those cut away by the view's clip planes. The device is
// used unchecked, so callers must pass a valid one.
void CSolidraGUIManager::FilterHits(ISolidraPickView* view, IDraw3DDevice* device,
                                    std::vector<lumenta::ProbeInfo>& hits) const
{
    std::erase_if(hits, [&](lumenta::ProbeInfo& hit) {
        if (!view->IsPartVisible(hit.BodyID()))
            return true;
        CPos3D p;
        // The clip test below needs world coordinates. If the conversion fails, the hit keeps the
        // model coordinates it came with.
        if (device->WindowToWorld(hit.windowX, hit.windowY, hit.depth, p)) {
            hit.modelX = p.x();
            hit.modelY = p.y();
            hit.modelZ = p.z();
        }
        return false;
    });
    ISolidraViewContext* context = view->GetViewContext();
    if (!context)
        return;
    for (const CClipPlane3DDefinition& plane : context->GetClipPlanes()) {
        const CPos3D& r = plane.GetRoot();
        const CVec3D& n = plane.GetNormal();
        std::erase_if(hits, [&](const lumenta::ProbeInfo& hit) {
            // Signed distance along the normal: with root (0,0,10) and normal (0,0,1), a hit at z
            // = 4 gives -6 and goes, while one at z = 10 gives 0 and stays. A hit must pass this
            // for every plane.
            return n.x() * (hit.modelX - r.x()) + n.y() * (hit.modelY - r.y()) + n.z() * (hit.modelZ - r.z()) < 0;
        });
    }
}

// Tells whether the entity borders the given face: a vertex through any of its edges, an edge
// directly. Any type other than vertex is looked up as an edge, so pass nothing else. An unknown
// ID or a missing main instance gives false.
bool CSolidraGUIManager::LiesOnFrontFace(const CEntityID& entity, int frontFaceID) const
{
    IGeometryManagerInstance* main = PickMainInstance(m_pManager);
    if (!main)
        return false;
    const int id = PickedID(entity);
    std::vector<IEditableEdge*> rawEdges;
    if (entity.GetType() == kEntityIDVertex) {
        const VertexHandle vertex(main->FindVertex(id));
        if (!vertex)
            return false;
        vertex->GetEdges(rawEdges);
    } else {
        IEditableEdge* edge = main->FindEdge(id);
        if (!edge)
            return false;
        rawEdges.push_back(edge);
    }
    bool found = false;
    // The loops run on after a match, so each raw edge and face in the lists still gets its
    // handle; leaving early would skip the rest.
    for (IEditableEdge* raw : rawEdges) {
        const EdgeHandle edge(raw);
        std::vector<IEditableFace*> rawFaces;
        edge->GetFaces(rawFaces);
        for (IEditableFace* f : rawFaces) {
            const FaceHandle face(f);
            found = found || face->GetID() == frontFaceID;
        }
    }
    return found;
}

// Sorts the hits into candidates by the bits of m_selectionType (1 objects, 2 faces, 4 edges, 8
// vertices; 5 would be objects and edges) and takes vertices before edges before objects or faces.
// m_pickedKind becomes 1 for objects, 2 for faces, 3 for edges, 4 for vertices and 0 for nothing.
void CSolidraGUIManager::ClassifyHits(const std::vector<lumenta::ProbeInfo>& hits, IDraw3DDevice* device,
                                      const void* viewContext, int x, int y)
{
    m_pickedList.Clear();
    m_pickedKind = 0;
    if (!m_pActivePickView)
        return;
    std::vector<DepthGroup> objectGroups, faceGroups;
    CEntityIDList edges, vertices;
    for (const lumenta::ProbeInfo& hit : hits) {
        if (!m_pActivePickView->IsPartVisible(hit.BodyID()))
            continue;
        // A hit of any kind counts for its body, so an object can be picked through its face, edge
        // or vertex.
        if (m_selectionType & 1)
            AddToGroups(objectGroups, hit.depth, hit.BodyID());
        if ((m_selectionType & 2) && hit.kind == lumenta::ProbeInfo::kFace)
            AddToGroups(faceGroups, hit.depth, hit.EntityID());
        if ((m_selectionType & 4) && hit.kind == lumenta::ProbeInfo::kEdge)
            edges.AddEdge(hit.EntityID());
        if ((m_selectionType & 8) && hit.kind == lumenta::ProbeInfo::kVertex)
            vertices.AddVertex(hit.EntityID());
    }

    CSolidraDataManager* data = m_pManager->GetDataManager();
    IDesignInstance* design = nullptr;
    if (ISolidraViewContext* context = m_pActivePickView->GetViewContext())
        design = context->GetDesignInstance();

    CEntityIDList faces;
    for (DepthGroup& group : faceGroups) {
        // Within one depth the smallest face comes first: of two coincident faces with areas 9 and
        // 4, the one with 4 leads the list and counts as the front face. Equal areas keep the
        // order of the hits.
        std::vector<std::pair<double, int>> byArea;
        for (int id : group.ids)
            byArea.emplace_back(data->GetPartFaceArea(id, design), id);
        std::stable_sort(byArea.begin(), byArea.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& [area, id] : byArea)
            faces.AddFace(id);
    }

    CEntityIDList objects;
    for (DepthGroup& group : objectGroups) {
        std::vector<int> wires, others;
        std::vector<std::pair<double, int>> sheets;
        for (int id : group.ids) {
            int kind = 0;
            // A body whose kind cannot be determined is no candidate.
            if (!data->GetBodyKind(id, design, kind))
                continue;
            if (kind == IBody::kWire) {
                wires.push_back(id);
            } else if (kind == IBody::kSheet) {
                CSolidraDrawing* drawing = data->FindDrawing(id);
                // A sheet without a drawing counts as area 0 and so sorts ahead of sheets with a
                // real area.
                sheets.emplace_back(drawing ? drawing->GetSurfaceArea(design) : 0, id);
            } else {
                others.push_back(id);
            }
        }
        std::stable_sort(sheets.begin(), sheets.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        // Within a depth group wires come first, then sheets from small to large, then all other
        // bodies, so thin bodies are not lost behind a solid at the same depth. The groups keep
        // their order, so a nearer solid still precedes a wire behind it.
        for (int id : wires)
            objects.AddBody(id);
        for (const auto& [area, id] : sheets)
            objects.AddBody(id);
        for (int id : others)
            objects.AddBody(id);
    }

    // The front face is the smallest one in the first depth group. With faces not selectable or
    // none hit it is -1, and the test below lets edges and vertices through unchecked.
    const int frontFace = faces.GetCount() > 0 ? PickedID(**faces.begin()) : -1;
    const auto onFront = [&](const CEntityIDList& list) {
        if (frontFace == -1)
            return true;
        // One entity on the front face is enough for the whole list to be taken, including entries
        // further back, which SelectNextBehind can then step to.
        return std::any_of(list.begin(), list.end(),
                           [&](const CEntityID* entity) { return LiesOnFrontFace(*entity, frontFace); });
    };
    if (vertices.GetCount() > 0 && onFront(vertices)) {
        m_pickedList = vertices;
        m_pickedKind = 4;
    } else if (edges.GetCount() > 0 && onFront(edges)) {
        m_pickedList = edges;
        m_pickedKind = 3;
    } else {
        ChooseObjectOrFace(faces, objects, device, viewContext, x, y);
    }
}

// With only objects or only faces selectable, that kind is taken; with both, a second, wider
// probing decides. With neither, the list stays empty and the kind 0, as ClassifyHits set them.
void CSolidraGUIManager::ChooseObjectOrFace(CEntityIDList& faces, CEntityIDList& objects, IDraw3DDevice* device,
                                            const void* viewContext, int x, int y)
{
    const bool objectsOn = (m_selectionType & 1) != 0, facesOn = (m_selectionType & 2) != 0;
    bool takeObjects = objectsOn && !facesOn;
    if (objectsOn && facesOn) {
        // Near an edge of the front face the user means the object; well
        // inside the face, the face.
        lumenta::GfxProbe* probe = GetOrCreateProbe(viewContext);
        // Remembered because the probe is shared with later picks. Leaving between the two Open
        // calls would keep the wide tolerance in force.
        const int tolerance = probe->GetSnapPixel();
        probe->Open(probe->GetMode(), kMultiKindTolerance);
        // A list of its own, since m_probeHits is still needed by PreferredEnclosedBody after this
        // and by FindReferenceAt later.
        std::vector<lumenta::ProbeInfo> wide;
        probe->Probing(device, x, y, wide);
        probe->Open(probe->GetMode(), tolerance);
        const int frontFace = faces.GetCount() > 0 ? PickedID(**faces.begin()) : -1;
        takeObjects = std::any_of(wide.begin(), wide.end(), [&](const lumenta::ProbeInfo& hit) {
            if (hit.kind != lumenta::ProbeInfo::kEdge)
                return false;
            const CEdgeEntityID edge(hit.EntityID());
            // Without a front face any edge nearby speaks for the object.
            return frontFace == -1 || LiesOnFrontFace(edge, frontFace);
        });
    }
    if (takeObjects) {
        m_pickedList = objects;
        // An empty object list means nothing is picked, even if faces were hit; there is no
        // falling back to the faces.
        m_pickedKind = objects.GetCount() > 0 ? 1 : 0;
    } else if (facesOn) {
        m_pickedList = faces;
        m_pickedKind = faces.GetCount() > 0 ? 2 : 0;
    }
}

// Looks for a body, hit on an edge, that lies between the front and back hits of another body, so
// that Pick can offer the inner body instead of the one around it. Works on objects-only selection
// and relies on hits in depth order. -1 means no such body.
int CSolidraGUIManager::PreferredEnclosedBody(const std::vector<lumenta::ProbeInfo>& hits) const
{
    if (m_selectionType != 1 || hits.empty())
        return -1;
    const auto sameDepth = [](const lumenta::ProbeInfo& a, const lumenta::ProbeInfo& b) {
        return std::abs(a.depth - b.depth) <= kDepthEpsilon;
    };
    // With all hits equally deep, no body can lie inside another.
    if (std::all_of(hits.begin(), hits.end(), [&](const lumenta::ProbeInfo& h) { return sameDepth(h, hits.front()); }))
        return -1;
    const size_t n = hits.size();
    const auto enclosed = [&](int body) {
        // Index range of the body's own hits; the tests below ask whether another body has hits on
        // both sides of it.
        size_t first = n, last = n;
        for (size_t i = 0; i < n; ++i)
            if (hits[i].BodyID() == body) {
                if (first == n)
                    first = i;
                last = i;
            }
        if (n < 2)
            return false;
        // The body also owns the last hit, so an enclosing body can only end at that same depth.
        // With A at 0.1, B at 0.3, A at 0.8 and B at 0.8, B counts as enclosed: A shares the depth
        // 0.8 and was also hit earlier, at 0.1.
        if (last == n - 1) {
            for (size_t i = last; i-- > 1 && sameDepth(hits[i], hits[last]);) {
                const int other = hits[i].BodyID();
                if (other == body)
                    continue;
                for (size_t j = 0; j < first; ++j)
                    if (hits[j].BodyID() == other && !sameDepth(hits[j], hits[i]))
                        return true;
            }
            return false;
        }
        // Otherwise a body hit before the first index must turn up again behind the last. For A,
        // B, B, A the range of B is 1 to 2, and A is found at 0 and 3. Each step in front also
        // moves the start of the search behind by one hit.
        for (size_t front = 0, back = last; front < first && back < n; ++front, ++back) {
            const int other = hits[front].BodyID();
            for (size_t k = back; k < n; ++k)
                if (hits[k].BodyID() == other)
                    return true;
        }
        return false;
    };
    for (const lumenta::ProbeInfo& hit : hits) {
        if (hit.kind != lumenta::ProbeInfo::kEdge || !enclosed(hit.BodyID()))
            continue;
        const int body = hit.BodyID();
        // The first enclosed body settles the matter; if it is not visible, no further one is
        // tried.
        return m_pActivePickView && m_pActivePickView->IsPartVisible(body) ? body : -1;
    }
    return -1;
}

// Finds the clip plane whose handle, a disc around the plane's root, lies under the cursor and is
// not hidden by geometry. The first match in list order wins, even if another handle is nearer.
const CClipPlane3DDefinition* CSolidraGUIManager::PickClipPlaneHandle(IDraw3DDevice* device,
                                                                      const void* objectContext,
                                                                      ISolidraViewContext* viewContext, int x, int y,
                                                                      int handlePixels)
{
    lumenta::GfxProbe* probe = GetViewProbe(viewContext);
    std::vector<lumenta::ProbeInfo> hits;
    probe->Probing(device, x, y, hits, objectContext);
    ISolidraViewContext* active = m_pActivePickView ? m_pActivePickView->GetViewContext() : nullptr;
    if (!active || active->GetClipPlanes().empty() || !device)
        return nullptr;
    // Hits on invisible or clipped-away geometry must not hide a handle.
    FilterHits(m_pActivePickView, device, hits);
    const double nearest = hits.empty() ? -1 : hits.front().depth;
    // Without hits nothing can cover a handle. A handle at the same depth as the nearest hit still
    // counts as in front.
    const auto infront = [&](double depth) { return hits.empty() || depth <= nearest; };
    CPos3D nearPoint, farPoint;
    // Two points at different depths under the cursor give the viewing ray; d runs from the
    // farther to the nearer one.
    if (!device->WindowToWorld(x, y, 0, nearPoint) || !device->WindowToWorld(x, y, 0.1, farPoint))
        return nullptr;
    const CVec3D d(nearPoint.x() - farPoint.x(), nearPoint.y() - farPoint.y(), nearPoint.z() - farPoint.z());
    const auto dot = [](const CVec3D& a, double bx, double by, double bz) {
        return a.x() * bx + a.y() * by + a.z() * bz;
    };
    for (const CClipPlane3DDefinition& plane : active->GetClipPlanes()) {
        const CPos3D& r = plane.GetRoot();
        const CVec3D& n = plane.GetNormal();
        double rw[3];
        if (!device->WorldToWindow(r, rw))
            continue;
        const double den = dot(n, d.x(), d.y(), d.z());
        // Close to 0 the ray runs almost parallel to the plane and the division for t would blow
        // up, so that case is settled in window pixels further down.
        if (std::abs(den) >= 0.01) {
            // Solves for the point where the ray meets the plane. With the plane at z = 0, normal
            // (0,0,1), near z 10 and far z 9, d.z and den are 1, t is 10 and p.z becomes 10 - 10 *
            // 1 = 0.
            const double t = dot(n, nearPoint.x() - r.x(), nearPoint.y() - r.y(), nearPoint.z() - r.z()) / den;
            const CPos3D p(nearPoint.x() - t * d.x(), nearPoint.y() - t * d.y(), nearPoint.z() - t * d.z());
            double pw[3];
            CPos3D h;
            // Turns the handle's pixel radius into a world distance at the root's depth, so the
            // handle covers about the same number of pixels however far away the plane is.
            if (!device->WorldToWindow(p, pw) || !device->WindowToWorld(rw[0] + handlePixels, rw[1], rw[2], h))
                continue;
            const auto d2 = [&](const CPos3D& a) {
                return (a.x() - r.x()) * (a.x() - r.x()) + (a.y() - r.y()) * (a.y() - r.y()) +
                       (a.z() - r.z()) * (a.z() - r.z());
            };
            // Squared distances suffice for comparing: the hit point must be no farther from the
            // root than the handle's rim.
            if (d2(h) >= d2(p) && infront(pw[2]))
                return &plane;
        } else if (std::abs(x - rw[0]) <= 10 && std::abs(y - rw[1]) <= 10 && infront(rw[2])) {
            // Seen edge-on, the handle is a square of 10 pixels to each side of the root: for a
            // root at x = 100, cursor positions 90 to 110 match.
            return &plane;
        }
    }
    return nullptr;
}

// Resets m_pLastPicked too, so the next Pick highlights even the same entity again, and zeroes the
// kind, so SelectHighlighted sees empty space. AreaSelect relies on that zero. The picked list
// itself is kept.
void CSolidraGUIManager::ClearHighlight()
{
    m_pHighlighted.reset();
    m_pLastPicked.reset();
    m_pickedKind = 0;
    m_highlightList.Clear();
    ShowHighlight();
}

// Changes the list alone; the views learn of it through ShowHighlight.
void CSolidraGUIManager::SetHighlight(const CEntityID* entity)
{
    m_highlightList.Clear();
    if (entity)
        m_highlightList.Add(*entity);
}

void CSolidraGUIManager::ShowHighlight()
{
    for (ISolidraPickView* view : m_pickViews)
        view->SetHighlight(m_highlightList);
}

AString CSolidraGUIManager::GetHighlightText() const
{
    if (m_highlightList.GetCount() == 0 || !m_pManager)
        return AString();
    const CEntityID& entity = **m_highlightList.begin();
    const int id = PickedID(entity);
    IGeometryManagerInstance* main = PickMainInstance(m_pManager);
    // A highlighted body is its own part. For faces, edges and vertices the owning body is looked
    // up below, and the suffix is added: face 12 of a part named Block reads "Block, Face_12".
    int part = id;
    const wchar_t* format = nullptr;
    switch (entity.GetType()) {
    case kEntityIDFace: part = main ? main->GetBodyIDOfFace(id) : -1; format = L", Face_%d"; break;
    case kEntityIDEdge: part = main ? main->GetBodyIDOfEdge(id) : -1; format = L", Edge_%d"; break;
    case kEntityIDVertex: part = main ? main->GetBodyIDOfVertex(id) : -1; format = L", Vertex_%d"; break;
    default: break;
    }
    IHistoryPart* owner = m_pManager->GetPart(part, true);
    AString text = owner ? owner->GetName() : AString();
    if (format)
        text += AString::Format(format, id);
    return text;
}

// ---- selection from picks ----

void CSolidraGUIManager::SetSelectionType(unsigned short type)
{
    m_selectionType = type;
    // The mask for several types is left untouched, so SelectMultipleTypes can return to it.
    m_singleSelectionType = true;
}

void CSolidraGUIManager::SelectMultipleTypes()
{
    m_selectionType = m_multiSelectionTypes;
    m_singleSelectionType = false;
}

void CSolidraGUIManager::SetMultiSelectionTypes(unsigned short mask)
{
    m_multiSelectionTypes = mask;
    // Takes effect at once only while several types are in use; otherwise the mask waits for
    // SelectMultipleTypes.
    if (!m_singleSelectionType)
        m_selectionType = mask;
}

// Selects the highlighted entity, replacing the selection or adding to it. The answer is false
// when a replacing pick is refused, or when nothing is highlighted and the selection is to be
// kept.
bool CSolidraGUIManager::SelectHighlighted(bool replace)
{
    CSolidraDataManager* data = m_pManager->GetDataManager();
    bool answer = false;
    if (m_pickedKind == 0 || !m_pHighlighted) {
        if (replace) {
            data->ClearSelectionThroughDocument();
            m_pCycleEntity.reset();
            answer = true;
        }
    } else if (replace) {
        if (data->PickEntity(*m_pHighlighted, true, false)) {
            // Must be set before StartCycling, which looks this entity up in the picked list.
            m_pCycleEntity = CopyEntity(m_pHighlighted.get());
            StartCycling();
            answer = true;
        }
    } else {
        if (data->PickEntity(*m_pHighlighted, false, true)) {
            m_pCycleEntity = CopyEntity(m_pHighlighted.get());
            StartCycling();
        } else {
            // The pick was not taken, so there is no selected entity to step on from; cycling
            // ends.
            m_cycleList.Clear();
            m_cyclePosition = 0;
            m_pCycleEntity.reset();
        }
        answer = true;
    }
    // Makes the next Pick renew the highlight although the cursor has not left the entity.
    m_pLastPicked.reset();
    return answer;
}

// Judges what is in front by m_probeHits, so the last Pick must have been made at this same
// position.
std::optional<ReferencePick> CSolidraGUIManager::FindReferenceAt(CSolidraViewManager* viewManager,
                                                                               int x, int windowY)
{
    CSolidraView* view = viewManager ? viewManager->GetView() : nullptr;
    std::optional<ReferencePick> pick =
        view ? view->PickReferenceDrawing(viewManager->GetDrawDevice(), x, windowY) : std::nullopt;
    if (!pick)
        return std::nullopt;
    // A face in front hides it; one it lies on does not.
    constexpr double kReferenceDepthSlack = 1e-4;
    // With a reference at depth 0.5, a face at 0.4998 hides it and one at 0.49995 does not. Edges,
    // vertices and faces of invisible parts never hide it.
    for (const lumenta::ProbeInfo& hit : m_probeHits)
        if (hit.kind == lumenta::ProbeInfo::kFace && hit.depth + kReferenceDepthSlack < pick->depth &&
            (!m_pActivePickView || m_pActivePickView->IsPartVisible(hit.BodyID())))
            return std::nullopt;
    return pick;
}

// On false nothing has been changed, so the caller can go on to pick geometry. True means a
// reference was found there.
bool CSolidraGUIManager::SelectReferenceAt(CSolidraViewManager* viewManager, int x, int windowY, bool replace)
{
    const std::optional<ReferencePick> pick = FindReferenceAt(viewManager, x, windowY);
    if (!pick)
        return false;
    CSolidraDataManager* data = m_pManager->GetDataManager();
    // Highlight and cycling refer to geometry picked earlier and would no longer match the
    // selection.
    ClearHighlight();
    m_cycleList.Clear();
    m_cyclePosition = 0;
    m_pCycleEntity.reset();
    if (pick->kind == kEntityIDPlane)
        data->PickEntity(CPlaneEntityID(pick->id), replace, !replace);
    else if (pick->kind == kEntityIDPoint)
        data->PickEntity(CPointEntityID(pick->id), replace, !replace);
    else
        data->PickCoordinateSystem(pick->id, replace);
    return true;
}

// Takes over the picked list and sets the position to the index of the next entity behind the
// selected one. For A, B, C with B selected it becomes 2, the index of C. If the entity is not in
// the list the position equals the count, so there is nothing to step to.
void CSolidraGUIManager::StartCycling()
{
    m_cycleList = m_pickedList;
    m_cyclePosition = m_cycleList.GetCount();
    if (!m_pCycleEntity)
        return;
    int index = 0;
    for (const CEntityID* entity : m_cycleList) {
        if (entity->IsEqual(*m_pCycleEntity)) {
            m_cyclePosition = index + 1;
            break;
        }
        ++index;
    }
}

bool CSolidraGUIManager::CanSelectNextBehind() const
{
    return m_pCycleEntity && m_cycleList.GetCount() > 1 && m_cyclePosition < m_cycleList.GetCount();
}

// Moves the selection from the entity before the position to the one at it. Without replace,
// whatever else is selected stays.
bool CSolidraGUIManager::SelectNextBehind(bool replace)
{
    // A position below 1 has no predecessor, and std::prev on the first element would be invalid.
    if (m_cycleList.GetCount() <= 1 || m_cyclePosition >= m_cycleList.GetCount() || m_cyclePosition < 1)
        return false;
    CSolidraDataManager* data = m_pManager->GetDataManager();
    auto at = m_cycleList.begin();
    std::advance(at, m_cyclePosition);
    // Copies, so the calls below do not work on entries of the list itself.
    const std::unique_ptr<CEntityID> next = CopyEntity(*at);
    const std::unique_ptr<CEntityID> previous = CopyEntity(*std::prev(at));
    data->RequestDeselect(*previous);
    bool answer = true;
    if (!replace) {
        data->PickEntity(*next, false, true);
        m_pCycleEntity = CopyEntity(next.get());
    } else if (data->PickEntity(*next, true, false)) {
        m_pCycleEntity = CopyEntity(next.get());
    } else {
        m_pCycleEntity.reset();
        answer = false;
    }
    // Moves on even after a refused pick, so a further call tries the entity behind that one.
    ++m_cyclePosition;
    return answer;
}

// Turns IDs from an area into the picked list and its kind without selecting them;
// SelectPickedList does that. The IDs must be of the one type set in m_selectionType, since
// several types at once pick nothing.
bool CSolidraGUIManager::AreaSelect(const std::set<int>& ids)
{
    // Also sets the kind to 0, so the result reflects this call alone.
    ClearHighlight();
    m_pickedList.Clear();
    const bool filter = m_areaFilterSettings.FiltersAreaSelection();
    const CSelectByAreaFilter areaFilter(m_areaFilterSettings);
    if (m_selectionType == 1) {
        if (!filter) {
            for (int id : ids)
                m_pickedList.AddBody(id);
        } else {
            // The filter judges parts, so IDs are turned into parts and back; an ID without a part
            // drops out.
            std::vector<IHistoryPart*> parts;
            for (int id : ids)
                if (IHistoryPart* part = m_pManager->GetPart(id))
                    parts.push_back(part);
            areaFilter.Apply(parts);
            for (IHistoryPart* part : parts)
                m_pickedList.AddBody(part->GetID());
        }
        if (m_pickedList.GetCount() > 0)
            m_pickedKind = 1;
    } else if (m_selectionType == 2 || m_selectionType == 4 || m_selectionType == 8) {
        const auto add = [&](int id) {
            if (m_selectionType == 2)
                m_pickedList.AddFace(id);
            else if (m_selectionType == 4)
                m_pickedList.AddEdge(id);
            else
                m_pickedList.AddVertex(id);
        };
        if (!filter) {
            for (int id : ids)
                add(id);
        } else if (IGeometryManagerInstance* main = PickMainInstance(m_pManager)) {
            // Faces, edges and vertices are filtered by their owning part. If faces 11 and 12
            // belong to one part and 20 to another that the filter drops, 11 and 12 are picked.
            // The vector keeps the parts in the order found, which the map, sorted by pointer,
            // would not.
            std::vector<IHistoryPart*> parts;
            std::map<IHistoryPart*, std::vector<int>> groups;
            for (int id : ids) {
                const int body = m_selectionType == 2   ? main->GetBodyIDOfFace(id)
                                 : m_selectionType == 4 ? main->GetBodyIDOfEdge(id)
                                                        : main->GetBodyIDOfVertex(id);
                IHistoryPart* part = m_pManager->GetPart(body);
                if (!part)
                    continue;
                if (!groups.count(part))
                    parts.push_back(part);
                groups[part].push_back(id);
            }
            areaFilter.Apply(parts);
            for (IHistoryPart* part : parts)
                for (int id : groups[part])
                    add(id);
        }
        if (m_pickedList.GetCount() > 0)
            m_pickedKind = m_selectionType == 2 ? 2 : m_selectionType == 4 ? 3 : 4;
    }
    return m_pickedKind != 0;
}

// Draws the visible parts into an off-screen raster the size of the rectangle and collects the IDs
// found in its pixels. The result is empty without a draw target, data manager or design, or
// unless exactly one type is selectable.
std::set<int> CSolidraGUIManager::CollectAreaIDs(IDraw3DDevice* device, ISolidraViewContext* viewContext, int x0,
                                                 int y0, int x1, int y1)
{
    std::set<int> ids;
    const unsigned short type = m_selectionType;
    const drellix::DrawTarget* target = device && device->GetDrawFun() ? device->GetDrawFun()->Target() : nullptr;
    CSolidraDataManager* data = m_pManager ? m_pManager->GetDataManager() : nullptr;
    IDesignInstance* design = DesignOf(viewContext);
    if (!target || !data || !design || (type != 1 && type != 2 && type != 4 && type != 8))
        return ids;
    // The corners may come in any order and both count: x from 14 to 10 gives left 10 and width 5.
    const int left = std::min(x0, x1), bottom = std::min(y0, y1);
    const int width = std::abs(x1 - x0) + 1, height = std::abs(y1 - y0) + 1;
    // A rectangle beyond the raster's limit yields nothing rather than a part of the area.
    if (width > drellix::DrawState::kMaxViewport || height > drellix::DrawState::kMaxViewport)
        return ids;

    // The parts to search: those shown, less what the filter hides.
    std::vector<IHistoryPart*> parts;
    for (const auto& drawing : data->GetPartDrawings())
        if (drawing->IsVisible())
            if (IHistoryPart* part = drawing->GetPart())
                parts.push_back(part);
    // Parts the filter hides must not cover others in the raster or be found themselves. Without
    // any single filter switched on, nothing is hidden.
    if (m_areaFilterSettings.GetHideUnfiltered() &&
        (m_areaFilterSettings.GetMaterialFilterOn() || m_areaFilterSettings.GetNameFilterOn() ||
         m_areaFilterSettings.GetTypeFilterOn()))
        CSelectByAreaFilter(m_areaFilterSettings).Apply(parts);
    std::vector<INamedDrawing3D*> drawings;
    for (IHistoryPart* part : parts) {
        CSolidraDrawing* drawing = data->FindDrawing(part->GetID());
        // A stale mesh would put the part's old shape into the raster.
        if (!drawing->IsCacheCurrent(design)) {
            drawing->Invalidate();
            drawing->CacheMesh(design);
        }
        drawings.push_back(drawing);
    }

    drellix::Rasterizer raster(width, height, 1);
    CDataBuf3DDevice buffer(&raster);
    // Maps the rectangle's corner to the raster's origin, so its pixels match those of the view.
    lumenta::CopyViewWindow(target->State(), raster, left, bottom);
    // The view's mode is borrowed for this one drawing and put back right after it; leaving in
    // between would change how the view draws from then on.
    const int mode = viewContext->GetSelectionMode();
    viewContext->SetSelectionMode(type);
    DrawDrawings3D(&buffer, viewContext, drawings);
    viewContext->SetSelectionMode(mode);
    // Negative values are not IDs. The set reduces the many pixels of one entity to a single
    // entry.
    for (int32_t id : raster.Ids())
        if (id >= 0)
            ids.insert(id);
    return ids;
}

// Selects the whole picked list, through the design context if there is one and otherwise directly
// in the data manager. An empty pick clears the selection when replacing and leaves it alone when
// adding, which alone answers false.
bool CSolidraGUIManager::SelectPickedList(bool replace)
{
    bool answer = false;
    if (m_pickedKind != 0) {
        if (ISolidra* editor = m_pManager->GetDesignContext())
            editor->Select(m_pickedList, replace ? 1 : 0, false);
        else
            m_pManager->GetDataManager()->SelectEntities(m_pickedList, replace, true, false, true);
        answer = true;
    } else if (replace) {
        m_pManager->GetDataManager()->ClearSelectionThroughDocument();
        m_pCycleEntity.reset();
        answer = true;
    }
    m_pLastPicked.reset();
    return answer;
}
