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

// What the entities of one kind in a state became, kept in runs: a run of
// consecutive positions that all moved by the same offset (or were all
// removed) is one entry. A change such as a boolean keeps most entities in
// order, shifting them by what it inserted before them, so a link holds a
// few runs, not a position for every entity of the body: a long history
// keeps memory in proportion to what changed in each step.
class SuccessorRuns {
public:
    SuccessorRuns() = default;
    explicit SuccessorRuns(const std::vector<int>& successors);
    size_t size() const { return m_size; }
    // The position in the next state of the entity at `index` (-1: gone or out of range).
    int operator[](size_t index) const;

private:
    struct Run {
        int start;  // first position of the run
        int offset; // next position minus position; kGone for removed entities
    };
    static constexpr int kGone = -2147483647 - 1;
    size_t m_size = 0;
    std::vector<Run> m_runs; // by start
};

struct EntityLineage {
    EntityLineage() = default;
    EntityLineage(const EntityLineage&) = delete;
    EntityLineage& operator=(const EntityLineage&) = delete;
    // Unwinds a long chain one link at a time instead of recursively.
    ~EntityLineage();

    std::shared_ptr<EntityLineage> next; // null while this is the body's latest state
    bool known = false;                  // whether `successors` tells what became of the entities
    bool sameOrder = false;              // known: every entity stayed at its position (a motion)
    std::array<SuccessorRuns, kNumEntityKinds> successors; // known and not in the same order

    // Sets the successors from positions, one list per kind.
    void SetSuccessors(const EntitySuccessors& positions);
};

using LineagePtr = std::shared_ptr<EntityLineage>;

// Follows the links from `from` (the entity of `kind` at `index` there) to
// `to`. True, with the entity's position in `to` (-1: gone), when `to` is
// reached along links that know their successors.
bool FollowLineage(const EntityLineage* from, int kind, int index, const EntityLineage* to, int& found);

} // namespace brixel
