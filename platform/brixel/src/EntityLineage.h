#pragma once
// How the faces, edges and vertices of a body lived on through its changes:
// one link per state of the body, saying for every entity of that state what
// it became in the next one. Entity handles follow the links from the state
// they were made in to the body's current state, so that a handle on a face
// that a change modified answers the modified face, and one on a face that a
// change removed answers "none".
//
// The links belong to one body. A state's link gets its successor when the
// body changes from that state; undo and redo bring back states with their
// own links, so a handle made before a change finds its entity again after
// the change is undone. A handle holds the link of its state, so the chain
// from the oldest live handle to the current state stays alive, and no more.
#include <array>
#include <memory>
#include <vector>

#include "BodyTopology.h"

namespace brixel {

// Per entity kind and position in a state, the position in the next state
// (-1 when the entity is gone).
using EntitySuccessors = std::array<std::vector<int>, kNumEntityKinds>;

struct EntityLineage {
    EntityLineage() = default;
    EntityLineage(const EntityLineage&) = delete;
    EntityLineage& operator=(const EntityLineage&) = delete;
    // Unwinds a long chain one link at a time instead of recursively.
    ~EntityLineage();

    std::shared_ptr<EntityLineage> next; // null while this is the body's latest state
    bool known = false;                  // whether `successors` tells what became of the entities
    bool sameOrder = false;              // known: every entity stayed at its position (a motion)
    EntitySuccessors successors;         // known and not in the same order
};

using LineagePtr = std::shared_ptr<EntityLineage>;

// Follows the links from `from` (the entity of `kind` at `index` there) to
// `to`. True, with the entity's position in `to` (-1: gone), when `to` is
// reached along links that know their successors.
bool FollowLineage(const EntityLineage* from, int kind, int index, const EntityLineage* to, int& found);

} // namespace brixel
