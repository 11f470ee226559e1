/*
 * Gathers statistics over a mesh's edge lengths, triangle areas and smallest angles. Fill walks
 * the mesh twice: the first walk feeds the rows through Add, Finish then fixes mean, deviation and
 * thresholds, and the second walk counts the values past those thresholds before Normalise turns
 * the counts into shares. Compute wraps Fill and reuses its outcome while the mesh's change_count
 * stands still. GetValue and Print both go through Compute, so neither needs an earlier call.
 */
#include "bsmmesh/bsm_stats.h"

#include <cmath>
#include <cwchar>
#include <ostream>

#include "bsmmesh/bsm_mesh.h"
#include "halvane/Diagnostics.h"

void bsm_stats_row::Add(double x)
{
    ++count;
    // The first value seeds both extremes, so they never depend on what the row held before.
    if (count == 1) {
        minimum = maximum = x;
    } else {
        if (x < minimum)
            minimum = x;
        if (x > maximum)
            maximum = x;
    }
    sum += x;
    sumsq += x * x;
}

bool bsm_stats_row::Finish(double a, double b, bool isAbove)
{
    if (count < 1)
        return false;
    mean = sum / count;
    // The deviation divides by count - 1, so a single value leaves the row with a mean but not
    // ready.
    if (count < 2)
        return false;
    ready = true;
    // Sample variance from the running sums alone: 1, 2, 3 give mean 2, sum 6, sumsq 14, so (12 +
    // 14 - 24) / 2 = 1. Rounding can push nearly equal values slightly below zero, hence the clamp
    // before the root.
    double var = (count * mean * mean + sumsq - 2.0 * mean * sum) / (count - 1);
    sd = std::sqrt(var > 0.0 ? var : 0.0);
    above = isAbove;
    threshold1 = mean * a;
    threshold2 = mean * b;
    return true;
}

bool bsm_stats_row::CountMark(double x)
{
    // Marks need the thresholds Finish sets, and must stay whole counts until Normalise divides
    // them.
    if (!ready || normalised)
        return false;
    if (above) {
        if (x > threshold1)
            mark1 += 1;
        if (x > threshold2)
            mark2 += 1;
    } else {
        if (x < threshold1)
            mark1 += 1;
        if (x < threshold2)
            mark2 += 1;
    }
    return true;
}

bool bsm_stats_row::Normalise()
{
    // The flag keeps a second call from dividing the shares again.
    if (!ready || normalised)
        return false;
    normalised = true;
    mark1 /= count;
    mark2 /= count;
    return true;
}

double bsm_stats_row::Value(int column) const
{
    switch (column) {
    case 0: return mean;
    case 1: return maximum;
    case 2: return minimum;
    case 3: return sd;
    case 4: return mark1;
    case 5: return mark2;
    case 6: return sum;
    case 7: return sumsq;
    case 8: return count;
    case 9: return threshold1;
    case 10: return threshold2;
    default: return -1.0;
    }
}

namespace {

// The smallest angle of a triangle whose longest and middle edges are both
// preserved or on a facet boundary lies between edges refinement may not
// change: it is left out of the angle row.
bool CountsForAngle(bsm_triangle* t)
{
    bsm_lineseg *longest, *middle, *shortest;
    // A triangle whose edges cannot be sorted still counts.
    if (!t->SortLineSegsByLength(longest, middle, shortest))
        return true;
    bool fixedL = longest && longest->IsPreservedOrFacetBoundary();
    bool fixedM = middle && middle->IsPreservedOrFacetBoundary();
    return !(fixedL && fixedM);
}

// The measure is taken as a squared cosine: 0.25 gives acos(0.5), about 60 degrees.
double SmallestAngleDegrees(bsm_triangle* t) { return std::acos(std::sqrt(t->SmallestAngleMeasure())) * 57.3; }

} // namespace

bool bsm_stats::Fill()
{
    ++m_computations;
    for (auto& r : m_rows)
        r.Reset();
    for (bsm_lineseg* s = m_mesh->FirstLineSeg(); s; s = m_mesh->NextLineSeg(s)) {
        if (s->preserved_b)
            continue;
        double len = s->GetLength();
        m_rows[kEdgeLengths].Add(len);
        if (s->IsPreservedOrFacetBoundary())
            m_rows[kPEdgeLengths].Add(len);
    }
    for (bsm_element* e = m_mesh->FirstElement(); e; e = m_mesh->NextElement(e)) {
        if (!e->IsTriangle())
            continue;
        auto* t = static_cast<bsm_triangle*>(e);
        m_rows[kTriArea].Add(t->GetArea());
        if (CountsForAngle(t))
            m_rows[kTriMinAngle].Add(SmallestAngleDegrees(t));
    }
    // Every row needs two values, so a mesh with fewer than two preserved or boundary edges among
    // those measured gets no statistics at all. The first three rows mark values below the mean
    // and below twice the mean; the last marks those above half and a quarter of it, so with a
    // mean of 40 a value of 15 counts only in mark2.
    if (!m_rows[0].Finish(1, 2, false) || !m_rows[1].Finish(1, 2, false) || !m_rows[2].Finish(1, 2, false) ||
        !m_rows[3].Finish(0.5, 0.25, true))
        return false;
    // This walk must filter exactly as the first did, or the marks would not be shares of the same
    // values.
    for (bsm_lineseg* s = m_mesh->FirstLineSeg(); s; s = m_mesh->NextLineSeg(s)) {
        if (s->preserved_b)
            continue;
        double len = s->GetLength();
        if (!m_rows[kEdgeLengths].CountMark(len))
            return false;
        if (s->IsPreservedOrFacetBoundary() && !m_rows[kPEdgeLengths].CountMark(len))
            return false;
    }
    for (bsm_element* e = m_mesh->FirstElement(); e; e = m_mesh->NextElement(e)) {
        if (!e->IsTriangle())
            continue;
        auto* t = static_cast<bsm_triangle*>(e);
        if (!m_rows[kTriArea].CountMark(t->GetArea()))
            return false;
        if (CountsForAngle(t) && !m_rows[kTriMinAngle].CountMark(SmallestAngleDegrees(t)))
            return false;
    }
    for (auto& r : m_rows)
        r.Normalise();
    m_computed = true;
    return true;
}

bool bsm_stats::Compute()
{
    // A failure is remembered too, and is not retried until the mesh changes.
    if (m_haveResult && m_mesh->change_count == m_stamp)
        return m_lastOk;
    m_stamp = m_mesh->change_count;
    m_lastOk = Fill();
    m_haveResult = true;
    return m_lastOk;
}

double bsm_stats::GetValue(int row, int column)
{
    if (!Compute() || row < 0 || row > 3)
        return -1.0;
    return m_rows[row].Value(column);
}

bool bsm_stats::Print(std::wostream& os)
{
    if (!Compute())
        return false;
    wchar_t line[512];
    std::swprintf(line, 512, L"Statistics for the mesh %ls\n", m_mesh->name.c_str());
    os << line;
    // Shows -1 when the facet hash and the facet list disagree on the number of facets.
    int nfacets = m_mesh->facet_hash.Count() == static_cast<int>(m_mesh->facet_list.size())
                      ? static_cast<int>(m_mesh->facet_list.size())
                      : -1;
    std::swprintf(line, 512, L"  Ntri= %d; Nedges= %d; Npts= %d; Nfacets= %d\n",
                  static_cast<int>(m_mesh->element_list.size()), static_cast<int>(m_mesh->lineseg_list.size()),
                  static_cast<int>(m_mesh->point_list.size()), nfacets);
    os << line;
    std::swprintf(line, 512, L"%-15ls %-12ls %-12ls %-12ls %-12ls %-12ls %-12ls\n", L"Entity \\statistic", L"Min",
                  L"Max", L"Mean", L"SD", L"mark1 %", L"mark2 %");
    os << line;
    const struct {
        const wchar_t* name;
        int row;
    } order[4] = {{L"Edge Lengths", kEdgeLengths},
                  {L"PEdge Lengths", kPEdgeLengths},
                  {L"Tri Area", kTriArea},
                  {L"Tri Min Angle", kTriMinAngle}};
    for (const auto& o : order) {
        const bsm_stats_row& r = m_rows[o.row];
        std::swprintf(line, 512, L"%-15ls %12.4le %12.4le %12.4le %12.4le %12.4le %12.4le \n", o.name, r.minimum,
                      r.maximum, r.mean, r.sd, r.mark1 * 100.0, r.mark2 * 100.0);
        os << line;
    }
    return true;
}
