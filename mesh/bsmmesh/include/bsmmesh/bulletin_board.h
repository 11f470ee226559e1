#pragma once
// bulletin_board: per-mesh registry of watchers that follow what happens to
// the mesh's entities. The board keeps one watcher list per event number
// 0..17 and does not own the watchers.
#include <vector>

#include "halvane/AString.h"

enum BulletinBoardEvent {
    unknown_event = 0,
    pt_issued = 1,
    pt_unissued = 2,
    lineseg_issued = 3,
    lineseg_unissued = 4,
    triangle_issued = 5,
    triangle_unissued = 6,
    tet_issued = 7,
    tet_unissued = 8,
    facet_issued = 9,
    facet_unissued = 10,
    face_issued = 11,
    face_unissued = 12,
    body_issued = 13,
    body_unissued = 14,
    point_coords_reset = 15,
    tet_moved = 16,
};

class bulletin_board;

// Base of the watchers. A watcher registers itself at the end of its own
// construction and removes itself in its destructor.
class cmu_event_watcher {
public:
    cmu_event_watcher(const AString& name, bulletin_board* board) : m_name(name), m_board(board) {}
    cmu_event_watcher(const cmu_event_watcher&) = delete;
    cmu_event_watcher& operator=(const cmu_event_watcher&) = delete;
    virtual ~cmu_event_watcher() = default;

    virtual bool WatchesEvent(int event) const;
    virtual bool Inform(int event, void* entity, bulletin_board* board);
    virtual bool IsVerbose() const;

    const AString& Name() const { return m_name; }
    bulletin_board* Board() const { return m_board; }

private:
    AString m_name;
    bulletin_board* m_board;
};

class bulletin_board {
public:
    static constexpr int kNumEvents = 18;

    bulletin_board() = default;
    bulletin_board(const bulletin_board&) = delete;
    bulletin_board& operator=(const bulletin_board&) = delete;

    // Registers the watcher for every offered event it watches; always true.
    bool AddWatcher(cmu_event_watcher* watcher);
    bool RemoveWatcher(cmu_event_watcher* watcher);
    // Informs every watcher of the event in registration order; true when
    // there is none or every one answered true.
    bool Inform(int event, void* entity);

    const std::vector<cmu_event_watcher*>& Watchers(int event) const;
    // Name of an event number for log lines.
    static const wchar_t* EventName(int event);

private:
    std::vector<cmu_event_watcher*> m_lists[kNumEvents];
};
