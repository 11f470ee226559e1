#pragma once
// The ranged ID server: hands out unique int32 IDs from reserved ranges. Each
// range (a key and its first and last ID) hands out its IDs in ascending
// order and never the same ID twice; an exhausted or unknown range hands out
// id::invalidID and reports the assertion "ID range exhausted" or
// "unknown ID range".
#include <map>
#include <utility>

#include "halvane/Ids.h"
#include "halvane/ReadError.h"

namespace io {
class CBlock;
}

class TarvexRangedIDServerManager {
public:
    using RangeMap = std::map<int, std::pair<id::ID, id::ID>>;

    // No ranges; InitializeIDRanges sets them.
    TarvexRangedIDServerManager() = default;
    explicit TarvexRangedIDServerManager(const RangeMap& ranges) { InitializeIDRanges(ranges); }
    virtual ~TarvexRangedIDServerManager() = default;

    // Replaces the ranges: range key -> (first ID, last ID), both included.
    // The next ID of a range is its first. A range with last < first, that
    // holds id::invalidID, or that overlaps another, is refused (assertion
    // "valid ID range") and left out.
    void InitializeIDRanges(const RangeMap& ranges);
    // Adds or replaces one range; false when it is not valid.
    bool ReserveIDRange(int range, id::ID first, id::ID last);
    bool HasRange(int range) const { return m_ranges.count(range) != 0; }
    // The range and its next ID (none when the range is unknown).
    bool GetIDRange(int range, id::ID& first, id::ID& last) const;

    // Hands out the next ID of the range.
    id::ID FetchNextUniqueID(int range = 0);
    // The ID that FetchNextUniqueID would hand out now (id::invalidID when the
    // range is unknown or exhausted); nothing is handed out.
    id::ID GetNextUniqueID(int range = 0) const;
    // Makes the range hand out only IDs above `usedID` from now on (no effect
    // when the next ID is above it already). False for an unknown range.
    bool AdvancePastID(id::ID usedID, int range = 0);
    // The range that contains the ID, or -1.
    int FindRangeOf(id::ID someID) const;

    // Writes the ranges and their next IDs into the block, or reads them back
    // (reading replaces the ranges when the stored state is valid). Returns 0
    // on success, 2 when the block holds no ID-server state, a negative value
    // for a state that cannot be used (then nothing changes). Not virtual, so
    // that it does not collide with the exchange of a block-object subclass.
    io::ReadError DoDataExchange(io::CBlock& block, bool reading);
    // Reads the state stored by earlier versions: a single counter "NextID" of
    // range `range`. Returns as DoDataExchange.
    io::ReadError ReadLegacyIDServer(io::CBlock& block, int range);

private:
    struct Range {
        id::ID first;
        id::ID last;
        id::ID next;       // next ID to hand out
        bool exhausted;    // `last` has been handed out
    };
    static bool Overlaps(const Range& a, const Range& b) { return a.first <= b.last && b.first <= a.last; }
    static bool IsValidRange(const Range& r);
    bool FitsWithOthers(int key, const Range& r) const;
    std::map<int, Range> m_ranges;
};
