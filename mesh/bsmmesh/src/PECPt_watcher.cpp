/*
 * Remembers which point split a segment that has been taken out of the mesh. Two events are
 * paired: a point is issued, then a segment with that point inside it is unissued. The point must
 * therefore be issued before the segment goes. FindSplitPoint answers from these records by the
 * segment's two end points.
 */
#include "bsmmesh/PECPt_watcher.h"

#include "bsmmesh/bsm_mesh.h"
#include "threadlib/cmu_error_reporter.h"

PECPt_watcher::PECPt_watcher(bsm_mesh* mesh)
    : cmu_event_watcher(L"PECPt_watcher", mesh->GetBulletinBoard()), m_mesh(mesh)
{
    // AddWatcher asks which events are watched. In this constructor body the call reaches the
    // WatchesEvent below, which it would not do from the base constructor.
    Board()->AddWatcher(this);
}

PECPt_watcher::~PECPt_watcher()
{
    // Leave the board only while it is still the mesh's (it may have been
    // deleted before the watcher).
    if (m_mesh->bboard.get() == Board())
        Board()->RemoveWatcher(this);
    m_splits.clear();
}

bool PECPt_watcher::WatchesEvent(int event) const
{
    return event == pt_issued || event == pt_unissued || event == lineseg_unissued;
}

bool PECPt_watcher::Inform(int event, void* entity, bulletin_board*)
{
    if (!m_mesh->KeepsTrueMidPoints())
        RaiseMeshError1002("this cannot happen", "PECPt_watcher", __LINE__);
    if (event == pt_unissued) {
        m_lastIssued = nullptr;
        RaiseMeshError1002("We cannot maintain true_midpt_map when pts are unissued", "PECPt_watcher", __LINE__);
    }
    if (event == pt_issued) {
        m_lastIssued = static_cast<bsm_point*>(entity);
        return true;
    }
    if (event != lineseg_unissued)
        RaiseMeshError1002("Cant come here", "PECPt_watcher", __LINE__);

    auto* seg = static_cast<bsm_lineseg*>(entity);
    if (!seg || !seg->From || !seg->To || !seg->IsPreservedOrFacetBoundary())
        return true;
    // The segment's entry must still be in true_midpt_map when this event arrives, or the split
    // goes unrecorded.
    if (m_mesh->true_midpt_map.find(seg) == m_mesh->true_midpt_map.end())
        return true;
    if (!m_lastIssued || !seg->ContainsPointInside(*m_lastIssued))
        return true;
    bsm_point_pair key(seg->From, seg->To);
    if (m_splits.find(key) != m_splits.end())
        RaiseMeshError1002("This cant happen", "PECPt_watcher", __LINE__);
    m_splits.emplace(key, m_lastIssued);
    return true;
}

bsm_point* PECPt_watcher::FindSplitPoint(bsm_point* a, bsm_point* b, bool& notFound, bool& sameOrder) const
{
    if (!m_mesh->KeepsTrueMidPoints())
        RaiseMeshError1002("this cannot happen", "PECPt_watcher", __LINE__);
    sameOrder = true;
    auto it = m_splits.find(bsm_point_pair(a, b));
    if (it == m_splits.end()) {
        notFound = true;
        return nullptr;
    }
    notFound = false;
    // The key was stored as From, To, so a query beginning at the segment's To gives false.
    sameOrder = it->first.first == a;
    return it->second;
}
