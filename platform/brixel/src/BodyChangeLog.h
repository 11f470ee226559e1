#pragma once
// The bodies whose state stamp changed (content replaced or emptied, a state
// brought back by an undo or redo), in the order of the changes, numbered
// from 1 across every kernel object: a holder of bodies that remembers the
// number it has read up to can check only the bodies changed since, instead
// of every body it holds. Only the latest changes are kept.
#include <cstddef>
#include <vector>

class IBody;

namespace brixel {

class BodyChangeLog {
public:
    // The most changes kept; the older half goes when they are more.
    static constexpr size_t kKept = size_t(1) << 14;

    static void Note(const IBody* body);
    // The number the next change will have.
    static unsigned long long Next();
    // Appends the bodies changed from number `next` on (a body once per
    // change) and sets `next` past the latest change. False when some of
    // those changes are no longer kept (then `bodies` is left as it was).
    static bool Collect(unsigned long long& next, std::vector<const IBody*>& bodies);
};

} // namespace brixel
