#pragma once
// Carries entity IDs and kernel names from the inputs of an algorithm to its
// result through the algorithm's history.
//
// Rules: an entity of the result that is an input entity or was modified
// from one takes that input's ID and name; one that several inputs went into
// takes the ID (and, separately, the name) of the first of them that has one,
// the sources in the order given and each source's entities in its body's
// order; an input split into several pieces gives its ID to every piece; an
// entity the algorithm generated keeps id::invalidID and no name.
#include <functional>
#include <utility>
#include <vector>

#include <BRepBuilderAPI_MakeShape.hxx>
#include <BRepTools_History.hxx>
#include <TopTools_ListOfShape.hxx>

#include "BodyState.h"

namespace brixel {

// The shapes of the result that an input entity became (none when removed).
using ImageFunction = std::function<void(const TopoDS_Shape& input, TopTools_ListOfShape& images)>;

// History of a make-shape algorithm (booleans, fillets, copies, transforms...).
ImageFunction ImagesOf(BRepBuilderAPI_MakeShape& maker);
// History of algorithms that give a BRepTools_History.
ImageFunction ImagesOf(const Handle(BRepTools_History)& history);
// A boolean's history as its algorithm answers it (BRepAlgoAPI_BuilderAlgo
// asks the history it keeps), so that the algorithm can go first: a shape of
// a kind the history does not follow (a wire, a shell) is its own image.
ImageFunction BooleanImages(const Handle(BRepTools_History)& history);
// The entities are in the result unchanged.
ImageFunction UnchangedImages();
// The composition of two histories: first `first`, then `second` on its result.
ImageFunction ChainImages(ImageFunction first, ImageFunction second);

struct CarrySource {
    const BodyState* state = nullptr;
    ImageFunction images;
};

// For every result entity of one kind the inputs it came from, (source,
// position), in the order found. Most entities have one: it is kept in
// place, and only further ones in a second list, so a body's thousands of
// entities cost no list each.
class EntityOrigins {
public:
    void Reset(size_t count) { m_first.assign(count, Origin{}); m_more.clear(); }
    size_t size() const { return m_first.size(); }
    bool Empty(size_t j) const { return m_first[j].source < 0; }
    // Adds the origin unless the entity has it already; true when added.
    bool Add(size_t j, int source, int index);
    // Calls f(source, index) for each origin of entity j.
    template <class F>
    void ForEach(size_t j, F&& f) const
    {
        if (Empty(j))
            return;
        for (const Origin* o = &m_first[j];; o = &m_more[static_cast<size_t>(o->next)]) {
            f(o->source, o->index);
            if (o->next < 0)
                break;
        }
    }

private:
    struct Origin {
        int source = -1; // -1: none
        int index = 0;
        int next = -1; // the entity's next origin in m_more, or -1
    };
    std::vector<Origin> m_first;
    std::vector<Origin> m_more;
};

struct CarryResult {
    EntityAttributes attributes[kNumEntityKinds];
    EntityOrigins origins[kNumEntityKinds];
};

CarryResult CarryAttributes(const std::vector<CarrySource>& sources, const BodyTopology& result);

// What each entity of `previous` (a state among the sources) became in the
// result: the first result entity that came from it, or -1.
EntitySuccessors SuccessorsOf(const CarryResult& carried, const std::vector<CarrySource>& sources,
                              const BodyState& previous);

} // namespace brixel
