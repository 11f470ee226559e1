// bsm_mesh: edge swapping - the swap test, the swap and the candidate work list.
#include <cmath>
#include <cstdlib>

#include "bsmmesh/bsm_mesh.h"
#include "bsmmesh/bsm_process_state.h"
#include "bsmmesh/bsm_tolerance.h"
#include "halvane/Diagnostics.h"
#include "threadlib/cmu_error_reporter.h"
#include "threadlib/cmu_text_error.h"
#include "bsm_shared_helpers.h"

SwapTestResult bsm_mesh::SwapTest(bsm_lineseg* edge, bool skipQualityCheck, bool verbose)
{
    bsm::Switches();
    long count = ++bsm::Counters().swapTests;
    if (verbose)
        TavDebug(L"", 2, L"bsmmesh::SwapTest cc=%ld\n", count);
    return TestSwap(edge, skipQualityCheck, verbose);
}

SwapTestResult bsm_mesh::TestSwap(bsm_lineseg* edge, bool skipQualityCheck, bool verbose)
{
    const bsm::EnvironmentSwitches& env = bsm::Switches();
    if (!edge)
        return swap_error;
    if (edge->IsPreservedOrFacetBoundary()) {
        if (verbose)
            TavDebug(L"", 2, L"should not swap a preserved edge\n");
        return should_not_swap;
    }
    bsm_element* e1 = edge->FirstElement();
    bsm_element* e2 = edge->SecondElement();
    if (!e1 || !e2 || !e1->IsTriangle() || !e2->IsTriangle())
        return should_not_swap;
    auto* t1 = static_cast<bsm_triangle*>(e1);
    auto* t2 = static_cast<bsm_triangle*>(e2);

    if (client_swaptest_fn) {
        if (client_swaptest_fn(edge, skipQualityCheck, this, verbose) == 1) {
            if (verbose)
                TavDebug(L"", 2, L"bsm_mesh::SwapTest client_swaptest_fn returned should_not_swap\n");
            return should_not_swap;
        }
        if (verbose)
            TavDebug(L"", 2, L"bsm_mesh::SwapTest client_swaptest_fn returned swap_neutral\n");
    }

    bsm_point* q1 = t1->GetOppositePoint(edge);
    bsm_point* q2 = t2->GetOppositePoint(edge);
    bsm_point* p1 = edge->From;
    bsm_point* p2 = edge->To;
    auto bizarre = [&]() {
        TavDebug(L"", 3, L"bizzare! %d %d %d %d\n", Id(p1), Id(p2), Id(q1), Id(q2));
        return swap_error;
    };
    // Missing points make the configuration inconsistent; test before any use.
    if (!p1 || !p2 || !q1 || !q2)
        return bizarre();

    const bsm_segment_interior edgeInterior(*p1, *p2);
    if (edgeInterior.Contains(*q1)) {
        if (verbose)
            TavDebug(L"bsmmesh", 2, L" p1p2 [%d %d] contains q1 %d!? Alreday wrong!\n", p1->id, p2->id, q1->id);
        return should_not_swap;
    }
    if (edgeInterior.Contains(*q2)) {
        if (verbose)
            TavDebug(L"bsmmesh", 2, L" p1p2 [%d %d] contains q2 %d!? Alreday wrong!\n", p1->id, p2->id, q2->id);
        return should_not_swap;
    }
    const bsm_segment_interior diagonalInterior(*q1, *q2);
    if (diagonalInterior.Contains(*p1) || diagonalInterior.Contains(*p2)) {
        if (verbose)
            TavDebug(L"bsmmesh", 2, L" Swap prevented by Point on Seg\n");
        return should_not_swap;
    }
    if (p1 == p2 || p1 == q1 || p1 == q2 || p2 == q1 || p2 == q2 || q1 == q2)
        return bizarre();

    bsm_pos crossing;
    double mu = 0.0, dsqr = 0.0;
    bsm_lineseg diagonal(q1, q2);
    if (diagonal.Intersect(*edge, crossing, mu, dsqr, false) != 4) {
        if (verbose)
            TavDebug(L"", 2, L"Intersecton test returns false. Returning should_not_swap\n");
        return should_not_swap;
    }

    if (skipQualityCheck) {
        if (verbose)
            TavDebug(L"", 2, L"qulity_check is skipped. allowing swap\n");
    } else {
        if (verbose)
            TavDebug(L"", 2, L"bsm_mesh::SwapTest Doing quality_check\n");
        // The triangles the swap would make, measured without making them.
        double n1[3], n2[3];
        bsm_triangle::AngleMeasuresOf(*p1, *q1, *q2, n1);
        bsm_triangle::AngleMeasuresOf(*p2, *q1, *q2, n2);
        double Lold = std::fmax(t1->SmallestAngleMeasure(), t2->SmallestAngleMeasure());
        double Lnew = std::fmax(n1[0], n2[0]);
        double Mold = std::fmin(t1->LargestAngleMeasure(), t2->LargestAngleMeasure());
        double Mnew = std::fmin(n1[2], n2[2]);
        if (std::fabs(Lold - Lnew) < bsm::zerotol && std::fabs(Mold - Mnew) < bsm::zerotol)
            return swap_neutral;
        if (Lold > Lnew) {
            if (verbose)
                TavDebug(L"", 2, L"bsm_mesh::SwapTest quality_check is ok\n");
        } else {
            if (verbose)
                TavDebug(L"", 2, L"bsm_mesh::SwapTest quality_check disallows the swap\n");
            return should_not_swap;
        }
    }

    if (keep_true_midpts && true_midpt_map.find(edge) != true_midpt_map.end()) {
        if (env.protectTrueMidPtMapEdgeFromSwap)
            return should_not_swap;
        if (env.dieOnTrueMidPtMapEdgeSwap) {
            SetErrorModuleId(kCmuMesherModuleId);
            RaiseMeshError1002("an edge in true midpt map is being swapped out", "bsm_swap", __LINE__);
        }
    }
    return should_swap;
}

bool bsm_mesh::SwapEdge(bsm_lineseg* edge, bool pushNeighbours)
{
    if (!edge)
        return false;
    bsm_element* e1 = edge->FirstElement();
    bsm_element* e2 = edge->SecondElement();
    TAV_ASSERT_TEXT(e1 && e1->IsTriangle(), "t1 != 0");
    TAV_ASSERT_TEXT(e2 && e2->IsTriangle(), "t2 != 0");
    if (!e1 || !e2 || !e1->IsTriangle() || !e2->IsTriangle())
        return false;
    bsm::refptr<bsm_element> t1(e1), t2(e2);
    bsm_point* q1 = static_cast<bsm_triangle*>(e1)->GetOppositePoint(edge);
    bsm_point* q2 = static_cast<bsm_triangle*>(e2)->GetOppositePoint(edge);
    bsm_point* p1 = edge->From;
    bsm_point* p2 = edge->To;
    if (e1->facet != e2->facet || !q1 || !q2)
        return false;
    bsm_facet* facet = e1->facet;
    // The segments whose elements change (the outer four and the new
    // diagonal, should it exist already) are to be tested afresh.
    if (swap_verdicts_live) {
        ForgetSwapVerdict(p1, q1);
        ForgetSwapVerdict(p1, q2);
        ForgetSwapVerdict(p2, q1);
        ForgetSwapVerdict(p2, q2);
        ForgetSwapVerdict(q1, q2);
    }

    // Keep the orientation of the old triangles.
    bool forward = e1->LineSegSense(edge) == 0;
    bsm_point* first[3] = {forward ? q1 : q2, p1, forward ? q2 : q1};
    bsm_point* second[3] = {forward ? q2 : q1, p2, forward ? q1 : q2};

    bsm_triangle* n1 = IssueTriangle(first[0], first[1], first[2], facet);
    if (!n1) {
        TavDebug(L"", 2, L" error issuing bsm_triangle! [%d %d %d]\n", Id(first[0]), Id(first[1]), Id(first[2]));
        return false;
    }
    bsm_triangle* n2 = IssueTriangle(second[0], second[1], second[2], facet);
    if (!n2) {
        TavDebug(L"", 2, L" error issuing bsm_triangle! [%d %d %d]\n", Id(second[0]), Id(second[1]), Id(second[2]));
        // The old pair stays: withdraw the first new triangle so that no two
        // elements overlap.
        UnissueElement(n1);
        return false;
    }
    OnElementReplaced(e1, n1);
    OnElementReplaced(e2, n2);
    UnissueElement(e1);
    UnissueElement(e2);
    if (pushNeighbours) {
        AddSwapCandidate(p1, q1);
        AddSwapCandidate(p1, q2);
        AddSwapCandidate(p2, q1);
        AddSwapCandidate(p2, q2);
    }
    return true;
}

void bsm_mesh::AddSwapCandidate(bsm_point* p, bsm_point* q)
{
    bsm_lineseg* s = FindLineSeg(p, q, false);
    if (!s) {
        if (!p || !q || p == q)
            TavDebug(L"", 2, L"  Absurd call to ASC %d %d\n", Id(p), Id(q));
        return;
    }
    AddSwapCandidateOf(s);
}

void bsm_mesh::AddSwapCandidateOf(bsm_lineseg* s, bool testNow)
{
    if (s->IsPreservedOrFacetBoundary())
        return;
    if (bsm_lineseg* held = bsm_lineseg_hash_traits::FindJoining(swap_candidates, s->From, s->To)) {
        held->swap_verdict = 0;
        return;
    }
    auto* record = new bsm_lineseg(s->From, s->To);
    if (testNow)
        record->swap_verdict = static_cast<uint8_t>(1 + TestSwap(s, false, false));
    swap_candidates.InsertNew(record); // not held: looked for above
    // A set that grew moved its records to other buckets: mark them afresh.
    if (swap_filled.Size() != static_cast<size_t>(swap_candidates.BucketCount())) {
        swap_filled.Resize(static_cast<size_t>(swap_candidates.BucketCount()));
        for (int b = 0; b < swap_candidates.BucketCount(); ++b)
            if (!swap_candidates.BucketEmpty(b))
                swap_filled.Set(static_cast<size_t>(b));
    } else {
        swap_filled.Set(static_cast<size_t>(swap_candidates.BucketOf(record)));
    }
}

// The first record of the lowest-numbered bucket that holds one; the marks of
// the filled buckets find it in a few steps however many buckets the set has.
bsm_lineseg* bsm_mesh::FirstSwapCandidate() const
{
    if (swap_candidates.Count() == 0)
        return nullptr;
    const size_t b = swap_filled.Lowest();
    if (b == level_bitmap::npos)
        return nullptr;
    return swap_candidates.BucketFront(static_cast<int>(b));
}

void bsm_mesh::ForgetSwapVerdict(bsm_point* p, bsm_point* q)
{
    if (bsm_lineseg* record = bsm_lineseg_hash_traits::FindJoining(swap_candidates, p, q))
        record->swap_verdict = 0;
}

void bsm_mesh::DropSwapCandidate(bsm_lineseg* record)
{
    const int b = swap_candidates.BucketOf(record);
    if (!swap_candidates.RemoveFirstIf(record, [record](const bsm_lineseg* x) { return x == record; }))
        return;
    if (swap_candidates.BucketEmpty(b))
        swap_filled.Clear(static_cast<size_t>(b));
    delete record;
}

void bsm_mesh::ClearSwapCandidates()
{
    swap_candidates.Clear(true);
    swap_filled.ClearAll();
}

void bsm_mesh::RemoveSwapCandidate(bsm_point* p, bsm_point* q)
{
    if (bsm_lineseg* record = bsm_lineseg_hash_traits::FindJoining(swap_candidates, p, q)) {
        DropSwapCandidate(record);
        return;
    }
    TavDebug(L"", 2, L"   RSWC [%d %d]. Not removed. not in hash? nsc= %d\n", Id(p), Id(q), swap_candidates.Count());
    bsm_lineseg* head = FirstSwapCandidate();
    if (!head) {
        // Nothing is left that could keep a draining loop going.
        TavDebug(L"", 2, L"   RSWC FirstSwapCandidate is null\n");
        return;
    }
    TavDebug(L"", 2, L"   RSWC FSC= [%d %d]\n", Id(head->From), Id(head->To));
    if (swap_candidates.Find(head) == head) {
        DropSwapCandidate(head);
        TavDebug(L"", 2, L"   RSWC Removed the first swap candidate to prevent endless loop\n");
        return;
    }
    TavDebug(L"", 2, L"   RSWC Error in removing the first swap candidate.\n");
    ThrowMeshText("swap candidates hash messed up. Wild pointers suspected");
}

bool bsm_mesh::SwapCandidates()
{
    while (bsm_lineseg* record = FirstSwapCandidate()) {
        bsm_point* p = record->From;
        bsm_point* q = record->To;
        const int verdict = swap_verdicts_live ? record->swap_verdict : 0;
        // The first record is the set's only one for its pair: it goes as
        // RemoveSwapCandidate(p, q) would take it, without looking it up.
        DropSwapCandidate(record);
        if (verdict != 0) {
            // The test ran when the record went in, on a segment that is
            // still there and unchanged; it counts now, where it would run.
            ++bsm::Counters().swapTests;
            if (verdict == 1 + should_swap)
                if (bsm_lineseg* s = FindLineSeg(p, q, false))
                    SwapEdge(s, true);
            continue;
        }
        bsm_lineseg* s = FindLineSeg(p, q, false);
        if (s && SwapTest(s, false, false) == should_swap)
            SwapEdge(s, true);
    }
    return true;
}

namespace {
// Keeps the records' answers trusted for one whole-mesh pass; a pass left by
// an exception leaves no answer behind on the records still held.
class SwapVerdictPass {
public:
    SwapVerdictPass(bool& live, bsm_lineseg_hash& records, bool on) : m_live(live), m_records(records), m_was(live)
    {
        m_live = on;
    }
    SwapVerdictPass(const SwapVerdictPass&) = delete;
    SwapVerdictPass& operator=(const SwapVerdictPass&) = delete;
    ~SwapVerdictPass()
    {
        m_live = m_was;
        if (m_records.Count() == 0)
            return;
        for (int b = 0; b < m_records.BucketCount(); ++b)
            if (!m_records.BucketEmpty(b))
                for (bsm_lineseg* r : m_records.Bucket(b))
                    r->swap_verdict = 0;
    }

private:
    bool& m_live;
    bsm_lineseg_hash& m_records;
    bool m_was;
};
} // namespace

bool bsm_mesh::SwapAllEdges()
{
    // The swap tests change nothing, so where nothing outside the mesh takes
    // part in them (no client test, no true mid points) each segment is
    // tested here, in memory order, while the loop has it at hand, and its
    // record carries the answer; the candidates then leave in bucket order
    // touching only their records. A swap makes the records of the segments
    // it changes test afresh.
    const bool testNow = !client_swaptest_fn && !keep_true_midpts;
    SwapVerdictPass pass(swap_verdicts_live, swap_candidates, testNow);
    // Each segment is at hand: no need to look it up by its ends.
    for (bsm_lineseg* s = FirstLineSeg(); s; s = NextLineSeg(s))
        AddSwapCandidateOf(s, testNow);
    return SwapCandidates();
}

bool bsm_mesh::SwapUnpreservedSegments()
{
    // Until the first swap the mesh stays as every test finds it, so when no
    // segment would swap now, none would in the work list's order either:
    // the candidate records and their set are passed over.
    if (swap_candidates.Count() == 0 && !keep_true_midpts && NoSegmentWouldSwap())
        return true;
    for (bsm_lineseg* s = FirstLineSeg(); s; s = NextLineSeg(s))
        if (!s->IsPreservedOrFacetBoundary())
            AddSwapCandidate(s->From, s->To);
    return SwapCandidates();
}

bool bsm_mesh::NoSegmentWouldSwap()
{
    long tests = 0;
    for (bsm_lineseg* s = FirstLineSeg(); s; s = NextLineSeg(s)) {
        if (s->IsPreservedOrFacetBoundary())
            continue;
        // The work list tests the segment its ends find; where that is not
        // this one (or none), only the work list says what happens.
        if (FindLineSeg(s->From, s->To, false) != s)
            return false;
        ++tests;
        if (TestSwap(s, false, false) == should_swap)
            return false;
    }
    bsm::Counters().swapTests += tests;
    return true;
}
