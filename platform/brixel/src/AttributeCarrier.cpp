/*
 * Carries the IDs and names of a body's entities over to the body that an operation made from it.
 * Image functions tell what an input shape became, read from a maker or a history, and ChainImages
 * joins two of them for operations done in sequence. CarryAttributes sends the entities of its
 * sources through these functions, finds the images in the result's topology and records origins,
 * IDs and names there. SuccessorsOf then reads those origins backwards, from a previous state to
 * the result, so it needs the same `sources` list. Where several candidates compete, the first one
 * met wins, so the order of sources and entities decides.
 */
#include "AttributeCarrier.h"

#include <algorithm>

#include <NCollection_IncAllocator.hxx>
#include <Standard_Failure.hxx>

namespace brixel {

namespace {
void AppendAll(TopTools_ListOfShape& to, const TopTools_ListOfShape& from)
{
    for (TopTools_ListIteratorOfListOfShape it(from); it.More(); it.Next())
        to.Append(it.Value());
}

// What `input` became: nothing when `removed()`, else what `modified()`
// lists, or the shape itself when that is empty. Some algorithms raise for
// shapes they were not given: those have no image.
template <class Removed, class Modified>
void AppendImages(const TopoDS_Shape& input, TopTools_ListOfShape& images, Removed removed, Modified modified)
{
    try {
        // Removal has to be asked first: an empty list is read below as "unchanged", so a removed
        // shape with no modifications would otherwise become its own image.
        if (removed())
            return;
        const TopTools_ListOfShape& list = modified();
        if (list.IsEmpty())
            images.Append(input);
        else
            AppendAll(images, list);
    } catch (const Standard_Failure&) {
    }
}

// Images from a history; with `followedKindsOnly` a shape of a kind the
// history does not follow (a wire, a shell) has none, else it is its own.
ImageFunction HistoryImages(const Handle(BRepTools_History)& history, bool followedKindsOnly)
{
    // The handle is captured by value, which keeps the history alive as long as the function.
    return [history, followedKindsOnly](const TopoDS_Shape& input, TopTools_ListOfShape& images) {
        // This test comes before the one on kinds, so without a history even a wire or a shell is
        // its own image.
        if (history.IsNull()) {
            images.Append(input);
            return;
        }
        if (followedKindsOnly && !BRepTools_History::IsSupportedType(input))
            return;
        AppendImages(input, images, [&] { return history->IsRemoved(input); },
                     [&]() -> const TopTools_ListOfShape& { return history->Modified(input); });
    };
}
} // namespace

// The function holds only a reference to `maker`, which must therefore outlive it.
ImageFunction ImagesOf(BRepBuilderAPI_MakeShape& maker)
{
    return [&maker](const TopoDS_Shape& input, TopTools_ListOfShape& images) {
        AppendImages(input, images, [&] { return maker.IsDeleted(input); },
                     [&]() -> const TopTools_ListOfShape& { return maker.Modified(input); });
    };
}

ImageFunction ImagesOf(const Handle(BRepTools_History)& history)
{
    return HistoryImages(history, true);
}

ImageFunction BooleanImages(const Handle(BRepTools_History)& history)
{
    return HistoryImages(history, false);
}

ImageFunction UnchangedImages()
{
    return [](const TopoDS_Shape& input, TopTools_ListOfShape& images) { images.Append(input); };
}

ImageFunction ChainImages(ImageFunction first, ImageFunction second)
{
    return [first = std::move(first), second = std::move(second)](const TopoDS_Shape& input,
                                                                   TopTools_ListOfShape& images) {
        // A shape the first step removed leaves `middle` empty and so has no image. Two middle
        // shapes may lead to the same final one, which is then listed twice; EntityOrigins::Add
        // drops such repeats.
        TopTools_ListOfShape middle;
        first(input, middle);
        for (TopTools_ListIteratorOfListOfShape it(middle); it.More(); it.Next())
            second(it.Value(), images);
    };
}

// Records that result entity `j` comes from entity `index` of `source`; false when that pair is
// already there. The first origin sits in m_first, further ones are chained through m_more by
// `next`. With m_more empty, adding (0,2), (0,5) and (1,3) puts the first pair in m_first[j] with
// next 0, the second in m_more[0] with next 1 and the third in m_more[1] with next -1.
bool EntityOrigins::Add(size_t j, int source, int index)
{
    Origin* o = &m_first[j];
    if (o->source < 0) {
        o->source = source;
        o->index = index;
        return true;
    }
    for (;; o = &m_more[static_cast<size_t>(o->next)]) {
        if (o->source == source && o->index == index)
            return false;
        if (o->next < 0)
            break;
    }
    o->next = static_cast<int>(m_more.size());
    m_more.push_back(Origin{source, index, -1}); // o may dangle now
    return true;
}

CarryResult CarryAttributes(const std::vector<CarrySource>& sources, const BodyTopology& result)
{
    CarryResult out;
    // The IDs are gathered position by position and made a list at the end,
    // which refers to the sources' runs of IDs instead of copying them.
    std::vector<EntityIDList::Builder> ids;
    for (int k = 0; k < kNumEntityKinds; ++k) {
        const int n = result.Count(k);
        ids.emplace_back(static_cast<size_t>(n));
        out.origins[k].Reset(static_cast<size_t>(n));
    }
    // The images of one entity after another, from blocks that go at the end
    // together instead of a heap node each.
    TopTools_ListOfShape images(new NCollection_IncAllocator());
    for (size_t s = 0; s < sources.size(); ++s) {
        const CarrySource& source = sources[s];
        // A skipped source still uses up its number `s`, so the recorded origins stay valid
        // indices into `sources`.
        if (!source.state || !source.state->topology || !source.images)
            continue;
        const BodyTopology& input = *source.state->topology;
        for (int k = 0; k < kNumEntityKinds; ++k) {
            const EntityAttributes& attrs = source.state->entities[k];
            EntityAttributes& target = out.attributes[k];
            for (int i = 0; i < input.Count(k); ++i) {
                // Image functions only append, so the previous entity's images must go first.
                images.Clear();
                source.images(input.Entity(k, i), images);
                // The ID list may be shorter than the entity count; entities past its end count as
                // having no ID.
                const id::ID id = static_cast<size_t>(i) < attrs.ids.size() ? attrs.ids[static_cast<size_t>(i)]
                                                                            : id::invalidID;
                auto name = attrs.names.find(i);
                for (TopTools_ListIteratorOfListOfShape it(images); it.More(); it.Next()) {
                    const int j = result.IndexOf(k, it.Value());
                    if (j < 0)
                        continue;
                    if (!out.origins[k].Add(static_cast<size_t>(j), static_cast<int>(s), i))
                        continue;
                    // Two faces with IDs 7 and 9 merged into one give it 7, yet both become its
                    // origins; a face with ID 7 split in two gives 7 to both pieces. An entity
                    // without an ID leaves the place open for a later one.
                    if (id != id::invalidID && !ids[static_cast<size_t>(k)].Has(static_cast<size_t>(j)))
                        ids[static_cast<size_t>(k)].Take(static_cast<size_t>(j), attrs.ids, static_cast<size_t>(i));
                    // The name is settled apart from the ID, so the two can come from different
                    // origins.
                    if (name != attrs.names.end() && target.names.count(j) == 0)
                        target.names[j] = name->second;
                }
            }
        }
    }
    for (int k = 0; k < kNumEntityKinds; ++k)
        out.attributes[k].ids = ids[static_cast<size_t>(k)].Finish();
    return out;
}

EntitySuccessors SuccessorsOf(const CarryResult& carried, const std::vector<CarrySource>& sources,
                              const BodyState& previous)
{
    EntitySuccessors successors;
    for (int k = 0; k < kNumEntityKinds; ++k) {
        auto& next = successors[static_cast<size_t>(k)];
        // -1 stands for an entity with no successor.
        next.assign(previous.topology ? static_cast<size_t>(previous.topology->Count(k)) : 0, -1);
        const EntityOrigins& origins = carried.origins[k];
        for (size_t j = 0; j < origins.size(); ++j)
            origins.ForEach(j, [&](int source, int index) {
                const BodyState* state = sources[static_cast<size_t>(source)].state;
                // Only sources that share the previous state's topology count, as indices into
                // another topology would mean other entities. `j` ascends, so when entity 2 was
                // split into result entities 5 and 8, its successor is 5.
                if (state && state->topology == previous.topology && static_cast<size_t>(index) < next.size() &&
                    next[static_cast<size_t>(index)] < 0)
                    next[static_cast<size_t>(index)] = static_cast<int>(j);
            });
    }
    return successors;
}

} // namespace brixel
