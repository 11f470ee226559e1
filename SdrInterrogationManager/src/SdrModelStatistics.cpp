// SdrModel: the statistics file of a model ("<name>.stats"): one row per body
// with its element counts, edge lengths, areas and (long form) angles.
#include <cfloat>
#include <cmath>
#include <algorithm>
#include <map>

#include "SdrInterrogationManager/SdrModel.h"
#include "SdrMesh/SdrWork.h"

namespace {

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
        out[i] = l > 0 ? std::acos(std::fmax(-1.0, std::fmin(1.0, u.Dot(v) / l))) * 180.0 / 3.141592653589793 : 0.0;
    }
    std::sort(out, out + 3);
}

} // namespace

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
                    minAngle = minAngle < 0 ? angles[0] : std::fmin(minAngle, angles[0]);
                    maxAngle = std::fmax(maxAngle, angles[2]);
                    sumAngle += angles[0];
                }
                ++n;
            }
        }
    if (n == 0)
        return 0;
    const double mean = sumA / n;
    const double deviation = n > 1 ? std::sqrt(std::fabs((n * mean * mean + sumA2 - 2 * mean * sumA) / (n - 1))) : 0.0;
    const double rms = std::sqrt(sumH / n);
    if (longForm) {
        double ownedVolume = 0, ownedArea = 0, unownedVolume = 0, unownedArea = 0;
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
        if (b->GetId() == 0)
            background = n;
    }
    std::fprintf(file, "NumTotalTris %d\n", static_cast<int>(mMesh->element_list.size()));
    std::fprintf(file, "NumBkTris %d\n", background);
    std::fprintf(file, "User_Units %s\n", mUnitName.ToUtf8().c_str());
    std::fprintf(file, "mesh_fileset_version 2\n");
    return std::fclose(file) == 0;
}
