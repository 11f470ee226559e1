#pragma once
// Everything that makes up a body at one moment: its shape, its attributes
// and the IDs and kernel names of its entities (in the order of the shape's
// BodyTopology). The kernel journal keeps copies of it; a copy is cheap
// because shapes and topologies are shared, never changed in place.
#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include <TopoDS_Shape.hxx>

#include "BodyTopology.h"
#include "EntityIDList.h"
#include "EntityLineage.h"
#include "halvane/AString.h"
#include "halvane/Ids.h"

namespace brixel {

// IDs and names of the entities of one kind, by position.
struct EntityAttributes {
    EntityIDList ids;
    std::map<int, AString> names;

    void Reset(int count)
    {
        ids.assign(static_cast<size_t>(count), id::invalidID);
        names.clear();
    }
    bool operator==(const EntityAttributes&) const = default;
};

struct BodyState {
    bool alive = true;
    TopoDS_Shape shape;
    TopologyPtr topology; // of `shape`; made when first needed
    id::ID id = id::invalidID;
    AString name;
    int red = 0, green = 0, blue = 0;
    int displayFlags = 0;
    EntityAttributes entities[kNumEntityKinds];
    // The state's link in its body's lineage (see EntityLineage.h); not part
    // of what the state describes.
    LineagePtr lineage;

    // True when both states describe the same body (same shape object and attributes).
    bool SameAs(const BodyState& o) const
    {
        if (alive != o.alive || id != o.id || name != o.name || red != o.red || green != o.green ||
            blue != o.blue || displayFlags != o.displayFlags)
            return false;
        if (shape.IsNull() != o.shape.IsNull())
            return false;
        if (!shape.IsNull() && !(shape.IsEqual(o.shape)))
            return false;
        for (int k = 0; k < kNumEntityKinds; ++k)
            if (!(entities[k] == o.entities[k]))
                return false;
        return true;
    }
};

} // namespace brixel
