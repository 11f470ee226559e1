#include "halvane/IDServer.h"

#include "halvane/Diagnostics.h"

bool TarvexRangedIDServerManager::IsValidRange(const Range& r)
{
    // A range may not hand out the ID that means "none".
    return r.first <= r.last && !(r.first <= id::invalidID && id::invalidID <= r.last);
}

bool TarvexRangedIDServerManager::FitsWithOthers(int key, const Range& r) const
{
    if (!IsValidRange(r))
        return false;
    for (const auto& kv : m_ranges)
        if (kv.first != key && Overlaps(kv.second, r))
            return false;
    return true;
}

void TarvexRangedIDServerManager::InitializeIDRanges(const RangeMap& ranges)
{
    m_ranges.clear();
    for (const auto& kv : ranges)
        ReserveIDRange(kv.first, kv.second.first, kv.second.second);
}

bool TarvexRangedIDServerManager::ReserveIDRange(int range, id::ID first, id::ID last)
{
    const Range r{first, last, first, false};
    const bool valid = FitsWithOthers(range, r);
    TAV_ASSERT_TEXT(valid, "valid ID range");
    if (!valid)
        return false;
    m_ranges[range] = r;
    return true;
}

bool TarvexRangedIDServerManager::GetIDRange(int range, id::ID& first, id::ID& last) const
{
    auto it = m_ranges.find(range);
    if (it == m_ranges.end())
        return false;
    first = it->second.first;
    last = it->second.last;
    return true;
}

id::ID TarvexRangedIDServerManager::FetchNextUniqueID(int range)
{
    auto it = m_ranges.find(range);
    TAV_ASSERT_TEXT(it != m_ranges.end(), "unknown ID range");
    if (it == m_ranges.end())
        return id::invalidID;
    Range& r = it->second;
    TAV_ASSERT_TEXT(!r.exhausted, "ID range exhausted");
    if (r.exhausted)
        return id::invalidID;
    const id::ID result = r.next;
    if (r.next == r.last)
        r.exhausted = true;  // no increment: `last` may be INT32_MAX
    else
        ++r.next;
    return result;
}

id::ID TarvexRangedIDServerManager::GetNextUniqueID(int range) const
{
    auto it = m_ranges.find(range);
    if (it == m_ranges.end() || it->second.exhausted)
        return id::invalidID;
    return it->second.next;
}

bool TarvexRangedIDServerManager::AdvancePastID(id::ID usedID, int range)
{
    auto it = m_ranges.find(range);
    if (it == m_ranges.end())
        return false;
    Range& r = it->second;
    if (r.exhausted || usedID < r.next)
        return true;
    if (usedID >= r.last) {
        r.next = r.last;
        r.exhausted = true;
    } else {
        r.next = usedID + 1;
    }
    return true;
}

int TarvexRangedIDServerManager::FindRangeOf(id::ID someID) const
{
    for (const auto& kv : m_ranges)
        if (someID >= kv.second.first && someID <= kv.second.last)
            return kv.first;
    return -1;
}

// ---- Exchange with a block --------------------------------------------------
//
// The state is the sub-block "IDServer" holding one function "IDRange" per
// range with the unnamed arguments: range key, first ID, last ID, next ID and
// whether the last ID has been handed out.

#include "halvane/Block.h"

namespace {
const wchar_t* const kIDServerBlock = L"IDServer";
const wchar_t* const kIDRangeFunc = L"IDRange";
const wchar_t* const kLegacyNextID = L"NextID";
} // namespace

io::ReadError TarvexRangedIDServerManager::DoDataExchange(io::CBlock& block, bool reading)
{
    if (!reading) {
        io::CBlock& server = block.AddBlock(kIDServerBlock);
        for (const auto& kv : m_ranges) {
            io::CBlock_func& f = server.AddFunction(kIDRangeFunc);
            f.AddUnnamed(kv.first);
            f.AddUnnamed(static_cast<int>(kv.second.first));
            f.AddUnnamed(static_cast<int>(kv.second.last));
            f.AddUnnamed(static_cast<int>(kv.second.next));
            f.AddUnnamed(kv.second.exhausted);
        }
        return io::kNoError;
    }

    const io::CBlock* server = block.FindBlock(kIDServerBlock);
    if (!server)
        return io::kKeyNotFound;
    // Everything is checked before anything changes: a damaged state leaves
    // the server as it was.
    std::map<int, Range> ranges;
    for (const io::CBlock_item& item : *server) {
        const io::CBlock_func* f = item.GetIfFunction();
        if (!f || f->Name() != kIDRangeFunc)
            continue;
        item.SetFound(true);
        int key = 0, first = 0, last = 0, next = 0;
        bool exhausted = false;
        if (f->UnnamedCount() != 5 || !f->QueryUnamedValue(0, key) || !f->QueryUnamedValue(1, first) ||
            !f->QueryUnamedValue(2, last) || !f->QueryUnamedValue(3, next) || !f->QueryUnamedValue(4, exhausted))
            return io::kBadValue;
        const Range r{first, last, next, exhausted};
        if (!IsValidRange(r) || next < first || next > last || ranges.count(key) || (exhausted && next != last))
            return io::kBadValue;
        for (const auto& kv : ranges)
            if (Overlaps(kv.second, r))
                return io::kBadValue;
        ranges[key] = r;
    }
    m_ranges = std::move(ranges);
    return io::kNoError;
}

io::ReadError TarvexRangedIDServerManager::ReadLegacyIDServer(io::CBlock& block, int range)
{
    int nextID = 0;
    const io::ReadError status = block.Query(kLegacyNextID, nextID);
    if (status != io::kNoError)
        return status;
    auto it = m_ranges.find(range);
    if (it == m_ranges.end() || nextID < it->second.first)
        return io::kBadValue;
    AdvancePastID(nextID - 1, range);
    return io::kNoError;
}
