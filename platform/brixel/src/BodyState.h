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
#include "EntityLineage.h"
#include "halvane/AString.h"
#include "halvane/Ids.h"

namespace brixel {

// The IDs of the entities of one kind, by position. States with the same
// IDs share one list: a copy of a state (the journal keeps two per changed
// body and step) copies no IDs, and the first change of a shared list
// copies it. Used from one thread at a time, as a body is.
class EntityIDList {
public:
    size_t size() const { return m_ids ? m_ids->size() : 0; }
    bool empty() const { return size() == 0; }
    id::ID operator[](size_t i) const { return (*m_ids)[i]; }
    const id::ID* begin() const { return m_ids ? m_ids->data() : nullptr; }
    const id::ID* end() const { return m_ids ? m_ids->data() + m_ids->size() : nullptr; }

    void Set(size_t i, id::ID id) { Own()[i] = id; }
    void assign(size_t count, id::ID id)
    {
        if (count == 0)
            m_ids.reset();
        else if (m_ids && m_ids.use_count() == 1)
            m_ids->assign(count, id);
        else
            m_ids = std::make_shared<std::vector<id::ID>>(count, id);
    }
    void Assign(std::vector<id::ID> ids)
    {
        m_ids = ids.empty() ? nullptr : std::make_shared<std::vector<id::ID>>(std::move(ids));
    }
    void resize(size_t count, id::ID id = id::invalidID)
    {
        if (count != size())
            Own().resize(count, id);
    }
    bool operator==(const EntityIDList& o) const
    {
        return m_ids == o.m_ids || (size() == o.size() && std::equal(begin(), end(), o.begin()));
    }

private:
    // The list for a change: made, or copied when shared.
    std::vector<id::ID>& Own()
    {
        if (!m_ids)
            m_ids = std::make_shared<std::vector<id::ID>>();
        else if (m_ids.use_count() > 1)
            m_ids = std::make_shared<std::vector<id::ID>>(*m_ids);
        return *m_ids;
    }

    std::shared_ptr<std::vector<id::ID>> m_ids; // null when empty
};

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
