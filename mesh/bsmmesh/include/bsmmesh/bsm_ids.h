#pragma once
// Process-wide id counters of the mesh entities (all start at 1).
#include <cstdint>

namespace bsm {

// The current value of the point-id counter (also the hash value that a new
// point takes); Take* returns the current value and advances the counter.
int32_t NextPointId();
int32_t TakePointId();
void SetNextPointId(int32_t id);

int32_t NextLineSegId();
int32_t TakeLineSegId();

int32_t NextElementId();
int32_t TakeElementId();
void SetNextElementId(int32_t id);

int32_t NextFacetId();
int32_t TakeFacetId();
void SetNextFacetId(int32_t id);

// Mesh instance numbers.
int32_t TakeMeshInstanceNumber();

} // namespace bsm
