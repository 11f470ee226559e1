#pragma once
// Repairs of entity IDs after a kernel call split or merged entities: an ID
// that two faces (edges, vertices) of one body carry is cleared on all of
// them, so that the identity numbers the pieces afresh.
#include <map>
#include <vector>

#include "halvane/Ids.h"

class IBody;

// Every ID that two entities of the list carry is cleared on all of them
// (the first carrier included, and any further repetition).
template <class Handle>
void ClearRepeatedIDs(std::vector<Handle>& entities)
{
    std::map<id::ID, size_t> first;
    for (size_t i = 0; i < entities.size(); ++i) {
        const id::ID id = entities[i]->GetID();
        if (id == id::invalidID)
            continue;
        auto [it, inserted] = first.emplace(id, i);
        if (!inserted) {
            entities[it->second]->SetID(id::invalidID);
            entities[i]->SetID(id::invalidID);
        }
    }
}

// The same over the body's faces, edges and vertices, each kind on its own.
void ClearDuplicateEntityIDs(IBody* body);
