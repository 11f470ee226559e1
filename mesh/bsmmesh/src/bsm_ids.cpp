/*
 * Issues ids for points, line segments, elements, facets and meshes from process-wide counters
 * starting at 1. Next functions look at the coming id, while Take functions return it and advance.
 * Setting or resetting a counter checks nothing against ids already issued, so numbers can repeat.
 */
#include "bsmmesh/bsm_ids.h"

#include "bsmmesh/bsm_process_state.h"

namespace bsm {

namespace {
int32_t g_pointId = 1;
int32_t g_lineSegId = 1;
int32_t g_elementId = 1;
int32_t g_facetId = 1;
int32_t g_meshId = 1;
} // namespace

int32_t NextPointId() { return g_pointId; }
int32_t TakePointId() { return g_pointId++; }
void SetNextPointId(int32_t id) { g_pointId = id; }

int32_t NextLineSegId() { return g_lineSegId; }
int32_t TakeLineSegId() { return g_lineSegId++; }

int32_t NextElementId() { return g_elementId; }
int32_t TakeElementId() { return g_elementId++; }
void SetNextElementId(int32_t id) { g_elementId = id; }

int32_t NextFacetId() { return g_facetId; }
int32_t TakeFacetId() { return g_facetId++; }
void SetNextFacetId(int32_t id) { g_facetId = id; }

int32_t TakeMeshInstanceNumber() { return g_meshId++; }

void ResetIdCounters()
{
    g_pointId = g_lineSegId = g_elementId = g_facetId = g_meshId = 1;
}

} // namespace bsm
