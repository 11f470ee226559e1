/*
 * Provides the "comes before" tests used to sort intersection and edge-break records by the hash
 * values of their vertices. Each record comparison first answers false when both records name the
 * same entities in whatever order, then compares a list of keys that do not change when ends or
 * corners are swapped. The order therefore depends neither on addresses nor on how a record was
 * filled. Different records with equal keys are logged and raise an error; the plain five-value
 * comparison reports this through a flag instead.
 */
#include "SdrMesh/SdrOrdering.h"

#include <algorithm>

#include "SdrMesh/SdrVertex.h"
#include "halvane/Diagnostics.h"
#include "threadlib/cmu_text_error.h"

namespace {

// Passed with each error next to a fixed number. Those numbers are literals, so moving code in
// this file does not change what is reported.
const char* kUnit = ".\\SdrBase";

// A null vertex counts as hash 0 and sorts like a vertex whose hash is 0. The sums built from
// these values may wrap at 32 bits; both records wrap alike, so the order stays repeatable.
uint32_t H(const SdrVertex* v) { return v ? static_cast<uint32_t>(v->hash_value) : 0u; }
int Id(const SdrVertex* v) { return v ? v->id : -1; }
uint32_t Max3(uint32_t a, uint32_t b, uint32_t c) { return std::max(a, std::max(b, c)); }
uint32_t Min3(uint32_t a, uint32_t b, uint32_t c) { return std::min(a, std::min(b, c)); }
uint32_t Max4(uint32_t a, uint32_t b, uint32_t c, uint32_t d) { return std::max(std::max(a, b), std::max(c, d)); }
uint32_t Min4(uint32_t a, uint32_t b, uint32_t c, uint32_t d) { return std::min(std::min(a, b), std::min(c, d)); }
// A plain unsigned difference would wrap: for 3 and 5 this gives 2, not 4294967294.
uint32_t AbsDiff(uint32_t a, uint32_t b) { return a > b ? a - b : b - a; }

// Compares by address. For an edge, callers pass its second end twice to fill the third place.
bool OneOf(const SdrVertex* v, const SdrVertex* a, const SdrVertex* b, const SdrVertex* c)
{
    return v == a || v == b || v == c;
}

bool SamePair(const SdrVertex* a0, const SdrVertex* a1, const SdrVertex* b0, const SdrVertex* b1)
{
    return (a0 == b0 && a1 == b1) || (a0 == b1 && a1 == b0);
}

// Compares the key lists; -1 when a comes first, 1 when b does, 0 on a tie.
template <size_t N>
int CompareKeys(const uint32_t (&a)[N], const uint32_t (&b)[N])
{
    for (size_t i = 0; i < N; ++i) {
        // The first differing key decides: {7, 2, 9} comes before {7, 5, 1}.
        if (a[i] < b[i])
            return -1;
        if (a[i] > b[i])
            return 1;
    }
    return 0;
}

// The two edges may trade places and each may be reversed, so 1-2 with 3-4 equals 4-3 with 2-1.
bool SameEdges(const SdrEeiRecord& r, const SdrEeiRecord& s)
{
    bool firstMatches = SamePair(r.vertex1, r.vertex2, s.vertex1, s.vertex2) || SamePair(r.vertex1, r.vertex2, s.from, s.to);
    bool secondMatches = SamePair(r.from, r.to, s.vertex1, s.vertex2) || SamePair(r.from, r.to, s.from, s.to);
    return firstMatches && secondMatches;
}

// Keys 1 to 6 of the edge-edge orders.
void EeiKeys(const SdrEeiRecord& r, uint32_t k[6])
{
    uint32_t a0 = H(r.vertex1), a1 = H(r.vertex2), b0 = H(r.from), b1 = H(r.to);
    uint32_t A = a0 + a1, B = b0 + b1;
    uint32_t dA = AbsDiff(a0, a1), dB = AbsDiff(b0, b1);
    // Built from sums, extremes and absolute differences, so swapping ends or edges changes
    // nothing. Hashes 5, 3 and 10, 4 give sums 8 and 14 and differences 2 and 6, hence the keys
    // 22, 10, 3, 8, 4, 6.
    k[0] = A + B;
    k[1] = Max4(a0, a1, b0, b1);
    k[2] = Min4(a0, a1, b0, b1);
    k[3] = dA + dB;
    k[4] = AbsDiff(dA, dB);
    k[5] = AbsDiff(A, B);
}

// Logs the vertex ids of both records before raising the error. It does not return, which lets the
// comparisons end on this call without a result.
[[noreturn]] void EeiTie(const SdrEeiRecord& r, const SdrEeiRecord& s, int line)
{
    TavDebug(L"SdrIM", 2, L"CEEID k1 [%d %d  %d %d] k2 [%d %d  %d %d]\n", Id(r.vertex1), Id(r.vertex2), Id(r.from),
             Id(r.to), Id(s.vertex1), Id(s.vertex2), Id(s.from), Id(s.to));
    ThrowMeshTextAt("unexpected tie in eei comparison", line, kUnit);
}

} // namespace

// Orders point-on-triangle records. The sum, largest and smallest of three hashes also fix the
// middle one, so a tie here means that different vertices carry equal hashes.
bool ComparePtInElem(const SdrPieRecord& a, const SdrPieRecord& b)
{
    if (a.point == b.point && OneOf(a.vertex0, b.vertex0, b.vertex1, b.vertex2) &&
        OneOf(a.vertex1, b.vertex0, b.vertex1, b.vertex2) && OneOf(a.vertex2, b.vertex0, b.vertex1, b.vertex2))
        return false;
    auto keys = [](const SdrPieRecord& r, uint32_t k[5]) {
        uint32_t p = H(r.point), t0 = H(r.vertex0), t1 = H(r.vertex1), t2 = H(r.vertex2);
        // A point with hash 9 on corners 4, 7, 2 gives the keys 22, 9, 13, 7, 2.
        k[0] = p + t0 + t1 + t2;
        k[1] = p;
        k[2] = t0 + t1 + t2;
        k[3] = Max3(t0, t1, t2);
        k[4] = Min3(t0, t1, t2);
    };
    uint32_t ka[5], kb[5];
    keys(a, ka);
    keys(b, kb);
    int c = CompareKeys(ka, kb);
    if (c != 0)
        return c < 0;
    TavDebug(L"SdrIM", 2, L"Tie %d %d in PIE hash? [%d -> %d %d %d]; [%d -> %d %d %d]\n", ka[4], kb[4], Id(a.point),
             Id(a.vertex0), Id(a.vertex1), Id(a.vertex2), Id(b.point), Id(b.vertex0), Id(b.vertex1), Id(b.vertex2));
    ThrowMeshTextAt("Unexpected tie in ComparePtInElem", 151, kUnit);
}

// Orders edge-through-triangle records by the overall sum, then the triangle sum, the edge sum and
// the finer keys. Position, kind and owner play no part, so records that differ only in those are
// equal.
bool CompareTriEdgeIntersection(const SdrTeiRecord& a, const SdrTeiRecord& b)
{
    if (OneOf(a.from, b.from, b.to, b.to) && OneOf(a.to, b.from, b.to, b.to) &&
        OneOf(a.vertex0, b.vertex0, b.vertex1, b.vertex2) && OneOf(a.vertex1, b.vertex0, b.vertex1, b.vertex2) &&
        OneOf(a.vertex2, b.vertex0, b.vertex1, b.vertex2))
        return false;
    auto keys = [](const SdrTeiRecord& r, uint32_t k[6]) {
        uint32_t t0 = H(r.vertex0), t1 = H(r.vertex1), t2 = H(r.vertex2), e0 = H(r.from), e1 = H(r.to);
        k[0] = t0 + t1 + t2 + e0 + e1;
        k[1] = t0 + t1 + t2;
        k[2] = e0 + e1;
        k[3] = AbsDiff(e0, e1);
        k[4] = Max3(t0, t1, t2);
        k[5] = Min3(t0, t1, t2);
    };
    uint32_t ka[6], kb[6];
    keys(a, ka);
    keys(b, kb);
    int c = CompareKeys(ka, kb);
    if (c != 0)
        return c < 0;
    // Ids, hash values and addresses are logged in turn, so that distinct vertices with equal
    // hashes can be told apart.
    const SdrTeiRecord* r[2] = {&a, &b};
    for (int i = 0; i < 2; ++i)
        TavDebug(L"SdrIM", 2, L"  Tie in Tie? k%d [%d %d]e, [%d %d %d]t ID\n", i + 1, Id(r[i]->from), Id(r[i]->to),
                 Id(r[i]->vertex0), Id(r[i]->vertex1), Id(r[i]->vertex2));
    for (int i = 0; i < 2; ++i)
        TavDebug(L"SdrIM", 2, L"  Tie in Tie? k%d [%u %u]e, [%u %u %u]t HV\n", i + 1, H(r[i]->from), H(r[i]->to),
                 H(r[i]->vertex0), H(r[i]->vertex1), H(r[i]->vertex2));
    for (int i = 0; i < 2; ++i)
        TavDebug(L"SdrIM", 2, L"  Tie in Tie? k%d [%p %p]e, [%p %p %p]t ptr\n", i + 1,
                 static_cast<const void*>(r[i]->from), static_cast<const void*>(r[i]->to),
                 static_cast<const void*>(r[i]->vertex0), static_cast<const void*>(r[i]->vertex1),
                 static_cast<const void*>(r[i]->vertex2));
    ThrowMeshTextAt("unexpected tie in compare pt elem data", 224, kUnit);
}

bool CompareEdgeEdgeIntersection(const SdrEeiRecord& a, const SdrEeiRecord& b)
{
    if (SameEdges(a, b))
        return false;
    uint32_t ka[6], kb[6];
    EeiKeys(a, ka);
    EeiKeys(b, kb);
    int c = CompareKeys(ka, kb);
    if (c != 0)
        return c < 0;
    EeiTie(a, b, 306);
}

// As above, with the caller's key ranked second, right behind the hash sum. Two records of the
// same edge pair with different keys have equal sums and are ordered by that key.
bool CompareKeyedEdgeEdgeIntersection(const SdrKeyedEeiRecord& a, const SdrKeyedEeiRecord& b)
{
    if (a.key == b.key && SameEdges(a.record, b.record))
        return false;
    uint32_t e[6], f[6];
    EeiKeys(a.record, e);
    EeiKeys(b.record, f);
    uint32_t ka[7] = {e[0], a.key, e[1], e[2], e[3], e[4], e[5]};
    uint32_t kb[7] = {f[0], b.key, f[1], f[2], f[3], f[4], f[5]};
    int c = CompareKeys(ka, kb);
    if (c != 0)
        return c < 0;
    EeiTie(a.record, b.record, 366);
}

bool CompareEdgeBreakPtData(const EdgeBreakPtData& a, const EdgeBreakPtData& b)
{
    if (a.breakPoint == b.breakPoint && OneOf(a.edgeFrom, b.edgeFrom, b.edgeTo, b.edgeTo) &&
        OneOf(a.edgeTo, b.edgeFrom, b.edgeTo, b.edgeTo))
        return false;
    auto keys = [](const EdgeBreakPtData& r, uint32_t k[4]) {
        uint32_t e0 = H(r.edgeFrom), e1 = H(r.edgeTo), p = H(r.breakPoint);
        uint32_t E = e0 + e1;
        // An edge with hashes 8 and 3 broken at a point with hash 5 gives 16, 5, 11, 5.
        k[0] = E + p;
        k[1] = p;
        k[2] = E;
        k[3] = AbsDiff(e0, e1);
    };
    uint32_t ka[4], kb[4];
    keys(a, ka);
    keys(b, kb);
    int c = CompareKeys(ka, kb);
    if (c != 0)
        return c < 0;
    TavDebug(L"SdrIM", 2, L" Tie in CompareEdgeBreakPtData [%u -> %u %u] [%u -> %u %u]\n", H(a.breakPoint),
             H(a.edgeFrom), H(a.edgeTo), H(b.breakPoint), H(b.edgeFrom), H(b.edgeTo));
    ThrowMeshTextAt("Unexpected tie in CompareEdgeBreakPtData. How can it be?", 406, kUnit);
}

// Returns whether a sorts before b, ignoring the order of the values. When it returns false, tie
// tells whether the keys ran out without a decision.
bool CompareFiveHashSets(const uint32_t a[5], const uint32_t b[5], bool& tie)
{
    tie = false;
    bool allIn = true;
    for (int i = 0; i < 5 && allIn; ++i)
        allIn = std::find(b, b + 5, a[i]) != b + 5;
    // If each value of a occurs in b, the sets are taken as the same: false, with tie left clear.
    if (allIn)
        return false;
    uint32_t x[5], y[5];
    uint32_t sa = 0, sb = 0;
    for (int i = 0; i < 5; ++i) {
        x[i] = a[i];
        y[i] = b[i];
        sa += a[i];
        sb += b[i];
    }
    if (sa != sb)
        return sa < sb;
    // Compares the largest values, then overwrites them with the smallest so that the next largest
    // surfaces. For 5, 4, 3, 2, 1 against 5, 4, 4, 1, 1 both sums are 15, the passes meet 5 and 5,
    // then 4 and 4, then 3 and 1, and the second set comes first.
    for (int pass = 0; pass < 5; ++pass) {
        uint32_t mx = *std::max_element(x, x + 5), my = *std::max_element(y, y + 5);
        if (mx != my)
            return mx < my;
        uint32_t nx = *std::min_element(x, x + 5), ny = *std::min_element(y, y + 5);
        std::replace(x, x + 5, mx, nx);
        std::replace(y, y + 5, my, ny);
    }
    tie = true;
    return false;
}
