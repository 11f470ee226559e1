// SdrModel: the statistics file of a model ("<name>.stats"): one row per body
// with its element counts, edge lengths, areas and (long form) angles; and
// the comparison of two abstract models, which logs every difference.
#include <cfloat>
#include <cmath>
#include <algorithm>
#include <map>

#include "SdrInterrogationManager/SdrModel.h"
#include "SdrMesh/SdrWork.h"
#include "bsmmesh/bsm_abstract_model.h"
#include "halvane/Diagnostics.h"

namespace {

// Turns the triangles of each body into one row of a text table, and separately walks two abstract
// models side by side to log where they differ. WriteStatistics prints the header from these
// titles, decides which face may count a facet shared by several faces, then hands each body to
// WriteStatisticsRow, which gathers sums and extremes in one pass. The short form uses the first
// eight titles and the long form all twelve, so titles, format strings and argument order must
// change together. CompareAbstractModels shares no state with the table code.
const char* const kTitles[12] = {"Num Elements",    "Min edge length", "Max edge length", "RMS edge length",
                                 "Min elem area",   "Max elem area",   "Mean elem area",  "Std Devn (area)",
                                 "Min angle",       "Max angle",       "Mean min_angle",  "Surface Area"};

// The three angles of a triangle in degrees, ascending.
void Angles(const SdrTriangle* t, double out[3])
{
    for (int i = 0; i < 3; ++i) {
        bsm_vec u = *t->GetVertex((i + 1) % 3) - *t->GetVertex(i);
        bsm_vec v = *t->GetVertex((i + 2) % 3) - *t->GetVertex(i);
        double l = u.Length() * v.Length();
        // Rounding can push the cosine slightly outside -1 to 1, where acos gives NaN, hence the
        // clamp. A side of zero length would mean dividing by zero, so its angle is set to 0. For
        // sides (1,0,0) and (1,1,0) the cosine is 1/1.414 and the angle 45 degrees.
        out[i] = l > 0 ? std::acos(std::fmax(-1.0, std::fmin(1.0, u.Dot(v) / l))) * 180.0 / 3.141592653589793 : 0.0;
    }
    // WriteStatisticsRow relies on this order: index 0 is the smallest angle, index 2 the largest.
    std::sort(out, out + 3);
}

} // namespace

// Returns the number of triangles counted for the body. With a null facetToFace a facet counts
// under whichever face holds it, so a facet between two bodies enters both rows; with a map it
// counts only under the face the map names.
int SdrModel::WriteStatisticsRow(FILE* file, SdrBody* body, const std::map<int32_t, int32_t>* facetToFace,
                                 bool longForm)
{
    int n = 0;
    double sumA = 0, sumA2 = 0, sumH = 0, minA = DBL_MAX, maxA = -DBL_MAX, minH = DBL_MAX, maxH = -DBL_MAX;
    double minAngle = -1, maxAngle = -1, sumAngle = 0;
    for (SdrFace* f = body->FirstFace(); f; f = body->NextFace(f))
        for (SdrCofacet* c = f->FirstCofacet(); c; c = f->NextCofacet(c)) {
            SdrFacet* facet = c->mFacet;
            if (!facet)
                continue;
            // If facet 3 maps to face 7, it is skipped while walking face 9, even when face 9 lies
            // in another body. A facet absent from the map is skipped as well.
            if (facetToFace) {
                auto it = facetToFace->find(facet->id);
                if (it == facetToFace->end() || it->second != f->GetId())
                    continue;
            }
            for (const auto& e : facet->elements) {
                SdrTriangle* t = SdrAsTriangle(e.get());
                if (!t)
                    continue;
                double a = t->GetArea();
                bsm_lineseg *longest = nullptr, *middle = nullptr, *shortest = nullptr;
                t->SortLineSegsByLength(longest, middle, shortest);
                // The edge columns describe the longest side of each triangle; the other two sides
                // are not used. Squares are kept during the pass and roots taken only when
                // printing, which does not change which value is smallest or largest.
                double h = longest ? longest->LengthSquared() : 0.0;
                sumA += a;
                sumA2 += a * a;
                sumH += h;
                minA = std::fmin(minA, a);
                maxA = std::fmax(maxA, a);
                minH = std::fmin(minH, h);
                maxH = std::fmax(maxH, h);
                if (longForm) {
                    double angles[3];
                    Angles(t, angles);
                    // -1 stands for "no angle yet", which works because real angles are never
                    // negative. A plain fmin against that start value would stay at -1.
                    minAngle = minAngle < 0 ? angles[0] : std::fmin(minAngle, angles[0]);
                    maxAngle = std::fmax(maxAngle, angles[2]);
                    sumAngle += angles[0];
                }
                ++n;
            }
        }
    // A body without counted triangles gets no row at all. Going on would divide by zero and print
    // the DBL_MAX start values.
    if (n == 0)
        return 0;
    const double mean = sumA / n;
    // Sample deviation from running sums, so the areas need not be stored. Areas 1 and 3 give mean
    // 2 and sumA2 10: (2*4 + 10 - 2*2*4) / 1 = 2, whose root is 1.414. fabs keeps a tiny negative
    // rounding result out of sqrt, and a single triangle gives 0 instead of dividing by zero.
    const double deviation = n > 1 ? std::sqrt(std::fabs((n * mean * mean + sumA2 - 2 * mean * sumA) / (n - 1))) : 0.0;
    const double rms = std::sqrt(sumH / n);
    if (longForm) {
        double ownedVolume = 0, ownedArea = 0, unownedVolume = 0, unownedArea = 0;
        // The last long-form column comes from the body itself, not from sumA, so the facetToFace
        // filter has no influence on it. Of the four values only unownedArea is printed.
        body->GetAreaSums(ownedVolume, ownedArea, unownedVolume, unownedArea);
        std::fprintf(file,
                     "%10d | %12d | %15.6g | %15.6g | %15.6g | %15.6g | %15.6g | %15.6g | %15.6g | %15.6g | %15.6g | "
                     "%15.6g | %15.6g \n",
                     body->GetId(), n, std::sqrt(minH), std::sqrt(maxH), rms, minA, maxA, mean, deviation, minAngle,
                     maxAngle, sumAngle / n, unownedArea);
    } else {
        std::fprintf(file, "%10d | %12d | %15.6g | %15.6g | %15.6g | %15.6g | %15.6g | %15.6g | %15.6g\n",
                     body->GetId(), n, std::sqrt(minH), std::sqrt(maxH), rms, minA, maxA, mean, deviation);
    }
    return n;
}

// Returns false when the path is longer than 511 characters, or the file cannot be opened or
// closed properly. An existing file is overwritten.
bool SdrModel::WriteStatistics(const std::string& name, bool oneFacePerFacet, bool longForm)
{
    const std::string path = PathOf(name + ".stats");
    if (path.size() > 511)
        return false;
    FILE* file = std::fopen(path.c_str(), "w");
    if (!file)
        return false;
    if (longForm)
        std::fprintf(file,
                     "%10s | %12s | %15s | %15s | %15s | %15s | %15s | %15s | %15s | %15s | %15s | %15s | %15s\n", "",
                     kTitles[0], kTitles[1], kTitles[2], kTitles[3], kTitles[4], kTitles[5], kTitles[6], kTitles[7],
                     kTitles[8], kTitles[9], kTitles[10], kTitles[11]);
    else
        std::fprintf(file, "%10s | %12s | %15s | %15s | %15s | %15s | %15s | %15s | %15s\n", "", kTitles[0],
                     kTitles[1], kTitles[2], kTitles[3], kTitles[4], kTitles[5], kTitles[6], kTitles[7]);
    std::map<int32_t, int32_t> facetToFace;
    // A facet shared by several faces goes to the face with the smallest area: between face 7 of
    // area 2 and face 9 of area 5 it goes to 7. On equal areas the first one met wins. A facet
    // with no face gets the invalid id.
    if (oneFacePerFacet)
        for (SdrFacet* f = mMesh->FirstFacet(); f; f = mMesh->NextFacet(f)) {
            SdrFace* smallest = nullptr;
            for (SdrCofacet* c = f->FirstCofacet(); c; c = f->NextCofacet(c))
                if (c->mFace && (!smallest || c->mFace->GetArea() < smallest->GetArea()))
                    smallest = c->mFace;
            facetToFace[f->id] = smallest ? smallest->GetId() : id::invalidID;
        }
    int background = 0;
    for (SdrBody* b = FirstBody(); b; b = NextBody(b)) {
        int n = WriteStatisticsRow(file, b, oneFacePerFacet ? &facetToFace : nullptr, longForm);
        // Body 0 supplies the background count; without such a body, or when it has no counted
        // triangles, NumBkTris stays 0.
        if (b->GetId() == 0)
            background = n;
    }
    // This is the element count of the model mesh, not the sum of the rows, where a shared facet
    // can be counted more than once.
    std::fprintf(file, "NumTotalTris %d\n", static_cast<int>(mMesh->element_list.size()));
    std::fprintf(file, "NumBkTris %d\n", background);
    std::fprintf(file, "User_Units %s\n", mUnitName.ToUtf8().c_str());
    std::fprintf(file, "mesh_fileset_version 2\n");
    // Closing flushes what is still buffered, so a write failure at that point, such as a full
    // disk, is returned as false.
    return std::fclose(file) == 0;
}

// Differences go only to the debug log; the return value is true whatever was found. Items are
// matched by position, not by id, so one extra body at the front makes the later ones appear
// different too.
bool SdrModel::CompareAbstractModels(const bsm_abstract_model& a, const bsm_abstract_model& b)
{
    auto log = [](const wchar_t* format, auto... values) { TavDebug(L"SdrIM", 2, format, values...); };
    if (a.model_name != b.model_name)
        log(L"::CABM      Model names differ\n");
    if (a.user_unit_name != b.user_unit_name)
        log(L"::CABM      unit names differ\n");
    if (a.unit_conv != b.unit_conv)
        log(L"::CABM      unit conv differ %lf %lf\n", a.unit_conv, b.unit_conv);
    if (a.bodies.size() != b.bodies.size())
        log(L"::CABM      number of bodies differ\n");
    // After a size mismatch the common part is still compared, and the min keeps the index inside
    // both lists. The nested lists below follow the same rule.
    const size_t nBodies = std::min(a.bodies.size(), b.bodies.size());
    for (size_t i = 0; i < nBodies; ++i) {
        const bsm_abm_body& x = a.bodies[i];
        const bsm_abm_body& y = b.bodies[i];
        const int bi = static_cast<int>(i);
        if (x.body_id != y.body_id)
            log(L"::CABM      %d body id differs\n", bi);
        if (x.faces.size() != y.faces.size())
            log(L"::CABM      %d nfaces differs\n", bi);
        if (x.edges.size() != y.edges.size())
            log(L"::CABM      %d nedges differs\n", bi);
        if (x.model_vertices.size() != y.model_vertices.size())
            log(L"::CABM      %d nmodelverts differs\n", bi);
        for (size_t j = 0; j < std::min(x.faces.size(), y.faces.size()); ++j) {
            const bsm_abm_face& f = x.faces[j];
            const bsm_abm_face& g = y.faces[j];
            const int fj = static_cast<int>(j);
            if (f.face_id != g.face_id)
                log(L"::CABM      %d %d Face ids differ\n", bi, fj);
            if (f.cofacets.size() != g.cofacets.size())
                log(L"::CABM      %d %d n cofacets differ %d %d\n", bi, fj, static_cast<int>(f.cofacets.size()),
                    static_cast<int>(g.cofacets.size()));
            for (size_t k = 0; k < std::min(f.cofacets.size(), g.cofacets.size()); ++k) {
                const int ck = static_cast<int>(k);
                if (f.cofacets[k].first != g.cofacets[k].first)
                    log(L"::CABM      %d %d %d facet id differs %d %d\n", bi, fj, ck, f.cofacets[k].first,
                        g.cofacets[k].first);
                if (f.cofacets[k].second != g.cofacets[k].second)
                    log(L"::CABM      %d %d %d order differs %d %d\n", bi, fj, ck, f.cofacets[k].second,
                        g.cofacets[k].second);
            }
        }
        if (x.edges.size() != y.edges.size())
            log(L"::CABM      %d %d %d Nedges are different\n", bi, static_cast<int>(x.edges.size()),
                static_cast<int>(y.edges.size()));
        for (size_t j = 0; j < std::min(x.edges.size(), y.edges.size()); ++j) {
            const auto& s = x.edges[j].chain;
            const auto& t = y.edges[j].chain;
            const int ej = static_cast<int>(j);
            if (s.size() != t.size())
                log(L"::CABM      [%d %d] %d %d Nsegments are different\n", bi, ej, static_cast<int>(s.size()),
                    static_cast<int>(t.size()));
            for (size_t k = 0; k < std::min(s.size(), t.size()); ++k) {
                const int sk = static_cast<int>(k);
                if (s[k].first != t[k].first)
                    log(L"::CABM      [%d %d %d] %d %d From Ids are different\n", bi, ej, sk, s[k].first, t[k].first);
                if (s[k].second != t[k].second)
                    log(L"::CABM      [%d %d %d] %d %d To Ids are different\n", bi, ej, sk, s[k].second,
                        t[k].second);
            }
        }
    }
    if (a.facet_face_map.size() != b.facet_face_map.size())
        log(L"::CABM      Facet Face Map Sizes are different %d %d\n", static_cast<int>(a.facet_face_map.size()),
            static_cast<int>(b.facet_face_map.size()));
    for (const auto& [facet, face] : a.facet_face_map) {
        auto other = b.facet_face_map.find(facet);
        // A facet missing from b is treated as connected to -1. The walk covers only the facets of
        // a, so those found only in b can show up only through the size message above.
        const long otherFace = other == b.facet_face_map.end() ? -1 : other->second;
        if (otherFace != face)
            log(L"::CABM      Facet %d connects %d in abm1 and %d in abm2. Why?\n", static_cast<int>(facet),
                static_cast<int>(face), static_cast<int>(otherFace));
    }
    return true;
}
