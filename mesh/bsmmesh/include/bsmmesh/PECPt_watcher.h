#pragma once
// PECPt_watcher: the bulletin-board watcher that keeps a mesh's true-midpoint
// map consistent. It remembers the last issued point and records, for every
// preserved or boundary edge of the map that is removed because a point was
// inserted on it, the point at which the edge was split.
#include <map>

#include "bsmmesh/bsm_point.h"
#include "bsmmesh/bulletin_board.h"

class bsm_mesh;

class PECPt_watcher : public cmu_event_watcher {
public:
    explicit PECPt_watcher(bsm_mesh* mesh);
    ~PECPt_watcher() override;

    // Events 1 (pt_issued), 2 (pt_unissued) and 4 (lineseg_unissued).
    bool WatchesEvent(int event) const override;
    bool Inform(int event, void* entity, bulletin_board* board) override;
    bool IsVerbose() const override { return false; }

    // The split point recorded for the former edge a-b, or null (notFound set).
    // sameOrder tells whether the entry was stored as (a, b).
    bsm_point* FindSplitPoint(bsm_point* a, bsm_point* b, bool& notFound, bool& sameOrder) const;
    int NumSplits() const { return static_cast<int>(m_splits.size()); }

private:
    bsm_point* m_lastIssued = nullptr;
    bsm_mesh* m_mesh;
    std::map<bsm_point_pair, bsm_point*, bsm_point_pair_less> m_splits;
};
