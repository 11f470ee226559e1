#pragma once
// An insertion order for points in a plane of constant z that keeps
// successive points close to each other while each round of insertion still
// spreads over the whole domain (biased randomised insertion order): the
// points are split into rounds of doubling size, the last round holding about
// half of them, and each round follows a Hilbert curve over the points' box.
// Inserted in this order, a point is found by walking from the point before
// it in a few steps, and the mesh grows without reaching all over memory.
// The order depends only on the positions and their order in the input, so
// it is repeatable. Positions are numbered in 32 bits (fewer than 2^32).
#include <cstddef>
#include <span>
#include <vector>

#include "bsmmesh/bsm_point.h"

namespace bsm {

// The indices 0 .. positions.size() - 1 in insertion order. `along`, when
// given, receives the insertion order's places 0 .. size - 1 in one run
// along the curve: SpatialOrder of the positions taken in insertion order,
// merged from the rounds instead of sorted again.
std::vector<size_t> SpatialInsertionOrder(std::span<const bsm_pos> positions, std::vector<size_t>* along = nullptr);
// The indices in one run along the Hilbert curve (equal cells keep their
// input order): an order in which things close in the plane are close.
std::vector<size_t> SpatialOrder(std::span<const bsm_pos> positions);

} // namespace bsm
