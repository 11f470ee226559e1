// Animation frames of a part drawing: the part's cache built from the body
// of another variation and kept aside, drawn in place of the design's own.
#include <algorithm>
#include <tuple>
#include <utility>

#include "brixel/IBody.h"
#include "drellix/vgl_DList.h"
#include "geometrycore/GeometryDependencyObject.h"
#include "geometrycore/GeometryManager.h"
#include "geometrycore/IHistoryPart.h"
#include "geomkernel/OperationParameter.h"
#include "halvane/Diagnostics.h"
#include "halvane/Variables.h"
#include "lumenta/ViewContext.h"
#include "solidra/GeomFrame3D.h"
#include "solidra/SolidraDrawing.h"
#include "solidra/SolidraManager.h"

namespace {
// Moves the design's entry out of the map into the slot, leaving the map without that key. An
// empty slot therefore means the map held nothing for the design, which PutAnimationEntry needs to
// know to restore the same state.
template <class Map>
void TakeAnimationEntry(Map& map, IDesignInstance* design, std::optional<typename Map::mapped_type>& slot)
{
    // Cleared before the search, so a reused slot can't report an earlier value when the design
    // has no entry.
    slot.reset();
    auto found = map.find(design);
    if (found == map.end())
        return;
    slot.emplace(std::move(found->second));
    map.erase(found);
}

// The reverse of TakeAnimationEntry. An empty slot erases the design's entry instead of leaving
// it, so that nothing of the cache that was live before shows through the one put in.
template <class Map>
void PutAnimationEntry(Map& map, IDesignInstance* design, std::optional<typename Map::mapped_type>& slot)
{
    if (slot)
        map[design] = std::move(*slot);
    else
        map.erase(design);
    slot.reset();
}
} // namespace

// Hands out the animation interface only while CollectAnimatableVariables has left something in
// m_animatableVariables; callers must expect null.
IAnimatable3D* CSolidraDrawing::GetAnimatable()
{
    return m_animatableVariables.empty() ? nullptr : this;
}

namespace {
// Appends the variables of a history's values that refer to one variable
// only, intrinsic ones left out, each once.
void AddAnimatableVariables(const IHistoryPart& part, std::vector<Variable*>& variables)
{
    for (CGeometryDependencyObject* operation : part.GetOperationList()) {
        COperationParameter* parameters = operation ? operation->GetParameterRecord() : nullptr;
        if (!parameters)
            continue;
        std::vector<Value*> values;
        parameters->GetValueList(values);
        for (const Value* value : values) {
            // A constant such as 5 has nothing to vary. A value like 2*len gives len, while a+b
            // refers to two variables and is dropped by the size test below.
            if (!value || value->IsConstant())
                continue;
            std::vector<Variable*> referenced;
            value->GetReferencedVariables(referenced);
            if (referenced.size() != 1 || !referenced.front() || referenced.front()->IsIntrinsic())
                continue;
            // A linear search keeps the variables in the order the history first uses them and
            // adds a variable shared by several operations once.
            if (std::find(variables.begin(), variables.end(), referenced.front()) == variables.end())
                variables.push_back(referenced.front());
        }
    }
}
} // namespace

void CSolidraDrawing::CollectAnimatableVariables()
{
    // Emptied before the early returns, so a drawing without a part or current values ends up not
    // animatable rather than keeping an old list.
    m_animatableVariables.clear();
    IHistoryPart* part = GetPart();
    CGeometryManager* geometry = m_manager ? m_manager->GetGeometryManager() : nullptr;
    const VariableValues* current = geometry ? geometry->GetMainVariableValues() : nullptr;
    if (!part || !current)
        return;
    // The names in the history resolve through the design's values.
    VariableValuesContext values(*current);
    // An ordinary part offers the variables of its own history. The region part instead gathers
    // those of the visible histories among all parts, and the shared list removes duplicates
    // across them.
    if (m_PartID != m_manager->GetRegionPartID()) {
        AddAnimatableVariables(*part, m_animatableVariables);
        return;
    }
    std::vector<IPart*> parts;
    m_manager->GetAllParts(parts, false);
    for (IPart* each : parts) {
        IHistoryPart* history = each ? m_manager->GetPart(each->GetID()) : nullptr;
        if (history && history->IsVisible())
            AddAnimatableVariables(*history, m_animatableVariables);
    }
}

// The position of a map in this array is the index of its slot in DesignCache::lists, so
// VisitCache relies on the order being the same at each call. A new list map must be added here,
// and both array sizes must grow with it, or its lists would stay behind when the caches are
// swapped.
std::array<CSolidraDrawing::ListMap*, 8> CSolidraDrawing::AllListMaps()
{
    Caches& own = Cache();
    return {&own.wireLists,         &own.edgeLists,           &own.faceLists,         &own.selectedFaceWireLists,
            &own.selectedFaceLists, &own.highlightedFaceLists, &own.selectedEdgeLists, &own.selectedVertexLists};
}

// Calls visit with each cache map and the slot that stands for it, first the thirteen data maps
// and then the eight list maps. TakeCache and PutCache both go through here, so they can't
// disagree about what belongs to a design's cache.
template <class F>
void CSolidraDrawing::VisitCache(DesignCache& cache, F&& visit)
{
    Caches& own = Cache();
    // Each map with its slot, in the same order.
    const auto maps = std::tie(own.bodyType, own.iBody, own.bodyStamp, own.bodyMesh, own.outlinePolylines,
                               own.wirePolylines, own.facePolylines, own.edgePolylines, own.vertexPositions,
                               own.faceAreas, own.faceCenters, own.edgeCenters, own.planeClass);
    // The pairing is by position alone. Two entries with the same mapped type could change places
    // here and still compile, and the data would then land in the wrong map.
    const auto slots = std::tie(cache.bodyType, cache.body, cache.bodyStamp, cache.mesh, cache.outline, cache.wire,
                                cache.facePolylines, cache.edgePolylines, cache.vertexPositions, cache.faceAreas,
                                cache.faceCenters, cache.edgeCenters, cache.planeClass);
    // The index sequence unfolds to one visit call per tuple position, run from left to right by
    // the comma operator.
    [&]<size_t... I>(std::index_sequence<I...>) {
        (visit(std::get<I>(maps), std::get<I>(slots)), ...);
    }(std::make_index_sequence<std::tuple_size_v<decltype(maps)>>{});
    const auto lists = AllListMaps();
    for (size_t i = 0; i < lists.size(); ++i)
        visit(*lists[i], cache.lists[i]);
}

// Strips the live cache of all that VisitCache covers for the design, and of the caps, and returns
// it. Afterwards the design looks as if it had never been cached; pointers such as display lists
// change hands without being freed.
CSolidraDrawing::DesignCache CSolidraDrawing::TakeCache(IDesignInstance* design)
{
    DesignCache cache;
    std::vector<IDesignInstance*>& designs = Cache().cachedDesigns;
    auto cached = std::find(designs.begin(), designs.end(), design);
    cache.cached = cached != designs.end();
    if (cache.cached)
        designs.erase(cached);
    VisitCache(cache, [design](auto& map, auto& slot) { TakeAnimationEntry(map, design, slot); });
    // The caps are kept by clip plane and not by design, so the whole map moves.
    cache.caps.swap(m_caps);
    m_caps.clear();
    return cache;
}

// Makes the given cache the live one and leaves it without its caps and its cached mark. It must
// follow TakeCache: m_caps has to be empty here, since what the swap brings back is cleared
// without ending its display lists.
void CSolidraDrawing::PutCache(IDesignInstance* design, DesignCache& cache)
{
    // The membership test keeps the design from being listed twice in cachedDesigns.
    if (cache.cached && !IsMeshCached(design))
        Cache().cachedDesigns.push_back(design);
    cache.cached = false;
    VisitCache(cache, [design](auto& map, auto& slot) { PutAnimationEntry(map, design, slot); });
    m_caps.swap(cache.caps);
    cache.caps.clear();
}

// Exchanges the live cache with the frame's. Two calls in a row restore the first state, and lists
// built between them stay with the frame. Callers therefore use it in pairs, with the drawing or
// building in between.
void CSolidraDrawing::SwapCache(DesignCache& frame, IDesignInstance* design)
{
    DesignCache own = TakeCache(design);
    PutCache(design, frame);
    frame = std::move(own);
}

// Builds one frame by borrowing the design's place in the live cache: the own cache is set aside,
// the usual builders run on the variation's body, and the result is swapped out again. The record
// stays untouched when there is no view, manager, part or body.
void CSolidraDrawing::CreateAnimationFrame(const CAnimationContext& context, CAnimationFrameRecord& record)
{
    ILumentaContext* view = context.GetViewContext();
    CGeometryManager* manager = m_manager ? m_manager->GetGeometryManager() : nullptr;
    if (!view || !manager || !GetPart())
        return;
    const VariableValues& variation = context.GetDesignVariation();
    IGeometryManagerInstance* instance = manager->GetInstanceInterface(&variation);
    // Remembers whether the instance was added here, because only then may it be deleted at the
    // end. An instance that existed already belongs to somebody else.
    const bool made = instance == nullptr;
    if (made)
        instance = manager->AddInstanceCopy(variation, {context.GetSweptVariable()});
    IBody* body = instance ? instance->GetBody(m_PartID) : nullptr;
    if (body) {
        IDesignInstance* design = view->GetDesignInstance();
        DesignCache frame;
        // The frame is still empty, so this parks the design's own cache in it and clears the way
        // for the builders.
        SwapCache(frame, design);
        // Set only around CacheMesh, which is called with the design and has no parameter for the
        // body.
        m_frameBody = body;
        CacheMesh(design);
        m_frameBody = nullptr;
        Draw(design);
        // Everything that reads the body is built now, the plane filter's
        // answers and the face areas with it: a made instance goes before
        // the frame is drawn, and the frame keeps no pointer to its body.
        BuildFacePolylines(design);
        BuildSelectedFaceWireList(design);
        BuildSelectedEdgesList(design);
        BuildSelectedVerticesList(design);
        CacheFaceAreas(design);
        Cache().planeClass[design] = ClassifyPlanarSheet(body);
        const bool inModelerPlane = IsInModelerPlane(body);
        // Must come after all the builders above, because Draw gives up on a design whose body is
        // null.
        Cache().iBody[design] = nullptr;
        // The design gets its own cache back and the frame now holds what was just built.
        SwapCache(frame, design);
        // This local hides the flag of the same name; the test after the block reads the flag
        // again. The drawing keeps the frame in m_frames so that ReleaseFrames can reach it.
        auto* made = new CGeomFrame3D(this, design, std::move(frame), inModelerPlane);
        m_frames.push_back(made);
        record.frame = made;

        IInterrogationManager* im = manager->GetInterrogationManager(&variation);
        TAV_ASSERT(im);
        CPos3D lo, hi;
        if (im)
            im->GetBodyBoundingBox(body->GetID(), lo, hi, false);
        const double low[3] = {lo.x(), lo.y(), lo.z()}, high[3] = {hi.x(), hi.y(), hi.z()};
        std::copy(low, low + 3, record.low);
        std::copy(high, high + 3, record.high);
    }
    // Comes last, since the bounding box is still asked for by the body's ID and the variation.
    if (made && instance)
        manager->DeleteInstance(&variation);
}

// Shows a frame through the normal DrawPass by making its cache live for the duration of the call.
// The passes look up the cache by the context's design, so the frame is seen when that is the
// design it is swapped in under. Lists or caps built on the way are carried off by the second swap
// and reused next time.
bool CSolidraDrawing::DrawFrame(DesignCache& frame, IDesignInstance* design, bool inModelerPlane,
                                IDraw3DDevice* device, ILumentaContext* context, bool opaque)
{
    SwapCache(frame, design);
    m_frameInModelerPlane = inModelerPlane;
    const bool drawn = DrawPass(device, context, opaque);
    m_frameInModelerPlane.reset();
    SwapCache(frame, design);
    return drawn;
}

// Frees the frame's display lists and caps. They are swapped in first because ClearCapLists works
// on the live m_caps; the second swap then brings the design's own cache back before the frame is
// reset.
void CSolidraDrawing::ReleaseFrame(CGeomFrame3D* owner, DesignCache& frame, IDesignInstance* design)
{
    std::erase(m_frames, owner);
    SwapCache(frame, design);
    for (ListMap* lists : AllListMaps()) {
        auto found = lists->find(design);
        // A key may stand with a null list, left by a lookup with the index operator, so the entry
        // is erased even when there is nothing to end.
        if (found != lists->end() && found->second)
            vgl_DListEnd(found->second);
        if (found != lists->end())
            lists->erase(found);
    }
    ClearCapLists();
    SwapCache(frame, design);
    frame = DesignCache();
}

void CSolidraDrawing::ReleaseFrames()
{
    // Each release takes its frame off the list.
    while (!m_frames.empty())
        m_frames.back()->OwnerGone();
}

// A released frame reports success without touching the owner, which may be gone by then.
bool CGeomFrame3D::Draw(IDraw3DDevice* device, ILumentaContext* context, bool opaque)
{
    return m_released || m_owner->DrawFrame(m_cache, m_design, m_inModelerPlane, device, context, opaque);
}

// Sums the face areas kept in the frame, so areas 2 and 3 give 5. A frame without areas, a
// released one included, gives -1, which stays apart from a true sum of 0.
double CGeomFrame3D::GetSortValue() const
{
    if (!m_cache.faceAreas)
        return -1;
    double area = 0;
    for (const auto& [face, faceArea] : *m_cache.faceAreas)
        area += faceArea;
    return area;
}

void CGeomFrame3D::Release()
{
    if (m_released)
        return;
    // Set before the owner is called, so a second Release does nothing and the lists are ended
    // once.
    m_released = true;
    m_owner->ReleaseFrame(this, m_cache, m_design);
}

// Releases while m_owner is still valid and only then forgets it. The order matters, because
// Release calls the owner.
void CGeomFrame3D::OwnerGone()
{
    Release();
    m_owner = nullptr;
}
