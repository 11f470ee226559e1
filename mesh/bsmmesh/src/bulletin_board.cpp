/*
 * Keeps a list of watchers for each event number and tells them when that event happens.
 * AddWatcher asks the watcher which of the offered events it watches and stores its pointer in
 * those lists; Inform passes the event, the entity and the board to the watchers listed for it;
 * RemoveWatcher asks again and takes the pointer out. The lists hold plain pointers that are not
 * deleted here, so a watcher must stay alive for as long as it is listed.
 */
#include "bsmmesh/bulletin_board.h"

#include <algorithm>

#include "halvane/Diagnostics.h"

namespace {

const wchar_t* const kEventNames[17] = {
    L"unknown_event",    L"pt_issued",         L"pt_unissued",  L"lineseg_issued",   L"lineseg_unissued",
    L"triangle_issued",  L"triangle_unissued", L"tet_issued",   L"tet_unissued",     L"facet_issued",
    L"facet_unissued",   L"face_issued",       L"face_unissued", L"body_issued",     L"body_unissued",
    L"point coords reset", L"tet_moved"};

// Event numbers offered to watchers on registration and removal (16 is not).
const int kOffered[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 17};

// Gives Watchers() something lasting to refer to when the event number is out of range.
const std::vector<cmu_event_watcher*> kNoWatchers;

} // namespace

// A watcher that does not override this is put in no list.
bool cmu_event_watcher::WatchesEvent(int) const { return false; }

// The false answer counts against the whole round, so a listed watcher without its own override
// makes bulletin_board::Inform answer false.
bool cmu_event_watcher::Inform(int, void*, bulletin_board*) { return false; }

bool cmu_event_watcher::IsVerbose() const { return false; }

// The table ends at 16, so 17 gets its name from the fallback, as does any number outside the
// table.
const wchar_t* bulletin_board::EventName(int event)
{
    if (event >= 0 && event < 17)
        return kEventNames[event];
    return L"event_17";
}

// Registering twice does no harm: a list that already holds the pointer is skipped, so one event
// never reaches the same watcher twice through a repeated call.
bool bulletin_board::AddWatcher(cmu_event_watcher* watcher)
{
    if (!watcher)
        return true;
    for (int event : kOffered) {
        if (!watcher->WatchesEvent(event))
            continue;
        auto& list = m_lists[event];
        bool verbose = watcher->IsVerbose();
        if (std::find(list.begin(), list.end(), watcher) != list.end()) {
            if (verbose)
                TavDebug(L"VMM", 2, L"cbb::  Watcher %ls to watch %ls not added. fnptr %p exists\n",
                         watcher->Name().c_str(), EventName(event), static_cast<void*>(watcher));
            continue;
        }
        size_t before = list.size();
        list.push_back(watcher);
        if (verbose) {
            if (list.size() > before)
                TavDebug(L"VMM", 2, L"cbb::  Watcher %ls to watch %ls added as %d th watcher ptr= %p\n",
                         watcher->Name().c_str(), EventName(event), static_cast<int>(list.size()),
                         static_cast<void*>(watcher));
            else
                TavDebug(L"VMM", 2, L"cbb::  Watcher %ls to watch %ls failed in insert ptr= %p\n",
                         watcher->Name().c_str(), EventName(event), static_cast<void*>(watcher));
        }
    }
    return true;
}

// WatchesEvent must still answer as it did on registration, because a list whose event is now
// denied is not searched and keeps the pointer. The result is true even when nothing was removed.
bool bulletin_board::RemoveWatcher(cmu_event_watcher* watcher)
{
    if (!watcher)
        return true;
    bool removedAny = false;
    bool verbose = watcher->IsVerbose();
    for (int event : kOffered) {
        if (!watcher->WatchesEvent(event))
            continue;
        auto& list = m_lists[event];
        auto it = std::find(list.begin(), list.end(), watcher);
        if (it != list.end()) {
            list.erase(it);
            removedAny = true;
            if (verbose)
                TavDebug(L"VMM", 2, L"cbb::  Watcher %ls to watch %ls Removed ptr= %p\n", watcher->Name().c_str(),
                         EventName(event), static_cast<void*>(watcher));
        } else if (verbose) {
            TavDebug(L"VMM", 2, L"cbb::  Watcher %ls to watch %ls Not Removed fnptr missing?\n",
                     watcher->Name().c_str(), EventName(event));
        }
    }
    if (!removedAny && verbose)
        TavDebug(L"VMM", 2, L"cbb::  Watcher %p NOT removed from this %p ?? why?\n", static_cast<void*>(watcher),
                 static_cast<void*>(this));
    return true;
}

// True means that no watcher answered false, so an event without watchers or out of range is true
// as well. One false answer does not stop the round.
bool bulletin_board::Inform(int event, void* entity)
{
    if (event < 0 || event >= kNumEvents)
        return true;
    bool all = true;
    // Walk by index, so that a list changed by a watcher cannot invalidate it.
    const std::vector<cmu_event_watcher*>& list = m_lists[event];
    // The size is read again on each pass, so a watcher appended to this list during the round is
    // informed in the same round.
    for (size_t i = 0; i < list.size(); ++i) {
        cmu_event_watcher* w = list[i];
        if (w->IsVerbose())
            TavDebug(L"VMM", 2, L"cbb::    Informing %ls that %ls has happened. entityptr= %p\n", w->Name().c_str(),
                     EventName(event), entity);
        if (!w->Inform(event, entity, this))
            all = false;
    }
    return all;
}

const std::vector<cmu_event_watcher*>& bulletin_board::Watchers(int event) const
{
    if (event < 0 || event >= kNumEvents)
        return kNoWatchers;
    return m_lists[event];
}
