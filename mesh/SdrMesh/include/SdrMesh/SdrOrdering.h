#pragma once
// The deterministic orders of the model mesh library. Every ordered container
// of intersection records and break points is ordered by the hash values of
// the entities (never by address), so that a run gives the same result from one
// run to the next. Sums and differences are unsigned 32-bit (sums wrap).
//
// Each order is a strict less-than predicate; two records that name the same
// entities compare equal both ways. Two different records whose keys all tie
// are a defect of the caller's data: the order logs the tie and throws the
// library's failure text.
#include <cstdint>

#include "SdrMesh/SdrIntersection.h"

bool ComparePtInElem(const SdrPieRecord& a, const SdrPieRecord& b);
bool CompareTriEdgeIntersection(const SdrTeiRecord& a, const SdrTeiRecord& b);
bool CompareEdgeEdgeIntersection(const SdrEeiRecord& a, const SdrEeiRecord& b);
bool CompareKeyedEdgeEdgeIntersection(const SdrKeyedEeiRecord& a, const SdrKeyedEeiRecord& b);
bool CompareEdgeBreakPtData(const EdgeBreakPtData& a, const EdgeBreakPtData& b);
// Order of two sets of five hash values; the tie flag is set on a full tie.
bool CompareFiveHashSets(const uint32_t a[5], const uint32_t b[5], bool& tie);

struct SdrPieLess {
    bool operator()(const SdrPieRecord& a, const SdrPieRecord& b) const { return ComparePtInElem(a, b); }
};
struct SdrTeiLess {
    bool operator()(const SdrTeiRecord& a, const SdrTeiRecord& b) const { return CompareTriEdgeIntersection(a, b); }
};
struct SdrEeiLess {
    bool operator()(const SdrEeiRecord& a, const SdrEeiRecord& b) const { return CompareEdgeEdgeIntersection(a, b); }
};
struct SdrKeyedEeiLess {
    bool operator()(const SdrKeyedEeiRecord& a, const SdrKeyedEeiRecord& b) const
    {
        return CompareKeyedEdgeEdgeIntersection(a, b);
    }
};
struct EdgeBreakPtLess {
    bool operator()(const EdgeBreakPtData& a, const EdgeBreakPtData& b) const { return CompareEdgeBreakPtData(a, b); }
};
