#pragma once
// Integer identifiers of model entities and the values that mean "none".
#include <cstdint>

namespace id {
using ID = int32_t;
// No ID is set.
inline constexpr ID invalidID = -1;
// The first ID a server hands out is initialID + 1.
inline constexpr ID initialID = 0;
} // namespace id
