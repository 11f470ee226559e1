#include "AttributeCarrier.h"

#include <algorithm>

#include <Standard_Failure.hxx>

namespace brixel {

namespace {
void AppendAll(TopTools_ListOfShape& to, const TopTools_ListOfShape& from)
{
    for (TopTools_ListIteratorOfListOfShape it(from); it.More(); it.Next())
        to.Append(it.Value());
}
} // namespace

ImageFunction ImagesOf(BRepBuilderAPI_MakeShape& maker)
{
    return [&maker](const TopoDS_Shape& input, TopTools_ListOfShape& images) {
        // Some algorithms raise for shapes they were not given: those have no image.
        try {
            if (maker.IsDeleted(input))
                return;
            const TopTools_ListOfShape& modified = maker.Modified(input);
            if (modified.IsEmpty())
                images.Append(input);
            else
                AppendAll(images, modified);
        } catch (const Standard_Failure&) {
        }
    };
}

ImageFunction ImagesOf(const Handle(BRepTools_History)& history)
{
    return [history](const TopoDS_Shape& input, TopTools_ListOfShape& images) {
        if (history.IsNull()) {
            images.Append(input);
            return;
        }
        try {
            if (!BRepTools_History::IsSupportedType(input) || history->IsRemoved(input))
                return;
            const TopTools_ListOfShape& modified = history->Modified(input);
            if (modified.IsEmpty())
                images.Append(input);
            else
                AppendAll(images, modified);
        } catch (const Standard_Failure&) {
        }
    };
}

ImageFunction UnchangedImages()
{
    return [](const TopoDS_Shape& input, TopTools_ListOfShape& images) { images.Append(input); };
}

ImageFunction ChainImages(ImageFunction first, ImageFunction second)
{
    return [first = std::move(first), second = std::move(second)](const TopoDS_Shape& input,
                                                                   TopTools_ListOfShape& images) {
        TopTools_ListOfShape middle;
        first(input, middle);
        for (TopTools_ListIteratorOfListOfShape it(middle); it.More(); it.Next())
            second(it.Value(), images);
    };
}

CarryResult CarryAttributes(const std::vector<CarrySource>& sources, const BodyTopology& result)
{
    CarryResult out;
    for (int k = 0; k < kNumEntityKinds; ++k) {
        const int n = result.Count(k);
        out.attributes[k].Reset(n);
        out.origins[k].assign(static_cast<size_t>(n), {});
    }
    for (size_t s = 0; s < sources.size(); ++s) {
        const CarrySource& source = sources[s];
        if (!source.state || !source.state->topology || !source.images)
            continue;
        const BodyTopology& input = *source.state->topology;
        for (int k = 0; k < kNumEntityKinds; ++k) {
            const EntityAttributes& attrs = source.state->entities[k];
            EntityAttributes& target = out.attributes[k];
            for (int i = 0; i < input.Count(k); ++i) {
                TopTools_ListOfShape images;
                source.images(input.Entity(k, i), images);
                const id::ID id = static_cast<size_t>(i) < attrs.ids.size() ? attrs.ids[static_cast<size_t>(i)]
                                                                            : id::invalidID;
                auto name = attrs.names.find(i);
                for (TopTools_ListIteratorOfListOfShape it(images); it.More(); it.Next()) {
                    const int j = result.IndexOf(k, it.Value());
                    if (j < 0)
                        continue;
                    auto& origins = out.origins[k][static_cast<size_t>(j)];
                    if (std::find(origins.begin(), origins.end(), std::make_pair(static_cast<int>(s), i)) !=
                        origins.end())
                        continue;
                    origins.emplace_back(static_cast<int>(s), i);
                    if (target.ids[static_cast<size_t>(j)] == id::invalidID && id != id::invalidID)
                        target.ids.Set(static_cast<size_t>(j), id);
                    if (name != attrs.names.end() && target.names.count(j) == 0)
                        target.names[j] = name->second;
                }
            }
        }
    }
    return out;
}

EntitySuccessors SuccessorsOf(const CarryResult& carried, const std::vector<CarrySource>& sources,
                              const BodyState& previous)
{
    EntitySuccessors successors;
    for (int k = 0; k < kNumEntityKinds; ++k) {
        auto& next = successors[static_cast<size_t>(k)];
        next.assign(previous.topology ? static_cast<size_t>(previous.topology->Count(k)) : 0, -1);
        const auto& origins = carried.origins[k];
        for (size_t j = 0; j < origins.size(); ++j)
            for (const auto& [source, index] : origins[j]) {
                const BodyState* state = sources[static_cast<size_t>(source)].state;
                if (state && state->topology == previous.topology && static_cast<size_t>(index) < next.size() &&
                    next[static_cast<size_t>(index)] < 0)
                    next[static_cast<size_t>(index)] = static_cast<int>(j);
            }
    }
    return successors;
}

} // namespace brixel
