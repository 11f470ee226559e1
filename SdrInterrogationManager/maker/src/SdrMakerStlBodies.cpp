// The model maker's direct reader of ASCII STL files: one body per solid, one
// face and one facet per STL facet, coplanar neighbours merged afterwards; and
// the scan of such a file for its box.
//
// Lines are read with a limit of 512 characters; every word is scanned into a
// buffer of that size. A coordinate that is not a finite number makes its line
// malformed (it is logged and skipped like any other malformed line).
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "SdrInterrogationManager/SdrModelMaker.h"
#include "SdrInterrogationManager/SdrMakerInternal.h"
#include "halvane/Diagnostics.h"

using sdrmaker::ModelOr;

namespace {

// Tied to the %511s widths in the scan formats below, which leave one place for the terminating
// zero. Whoever changes the limit must change those formats with it.
constexpr int kLineLimit = 512;

// Lets the readers return from the middle of a file without closing it by hand.
struct FileCloser {
    void operator()(FILE* f) const
    {
        if (f)
            std::fclose(f);
    }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;

// One line of at most 511 characters; false at the end of the file.
bool ReadLine(FILE* file, char (&line)[kLineLimit])
{
    // The line end stays in the buffer. A line of 600 characters, line end included, takes two
    // reads, 511 and then 89, and the callers count and scan each piece as a line of its own.
    return std::fgets(line, kLineLimit, file) != nullptr;
}

// The line without its line end, for the log.
std::string Shown(const char* line)
{
    std::string s(line);
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r'))
        s.pop_back();
    return s;
}

// Case matters, and longer words pass: "facets" starts with "facet". The exact comparison of the
// facet keywords is left to ScanFacetLine.
bool StartsWith(const char* word, const char* prefix) { return std::strncmp(word, prefix, std::strlen(prefix)) == 0; }

bool Finite(double a, double b, double c) { return std::isfinite(a) && std::isfinite(b) && std::isfinite(c); }

// The first word of the line; false (logged) when there is none.
bool FirstWord(const char* line, char (&word)[kLineLimit])
{
    // On a blank line sscanf returns EOF and not 0, so the test asks for exactly 1. Blank lines
    // are therefore logged and skipped by the callers.
    if (std::sscanf(line, "%511s", word) == 1)
        return true;
    TavDebug(L"SdrIM", 2, L"Error scanning for keyword: line= >%s<\n", Shown(line).c_str());
    return false;
}

// Malformed means that the five fields could not be scanned, unexpected that they could but the
// first two words are not "facet normal". Both readers go on only with kValid, so the difference
// shows in the log alone.
enum class FacetLine { kMalformed, kUnexpected, kValid };

// A facet line: "facet normal nx ny nz" (the normal is read and not used).
FacetLine ScanFacetLine(const char* line)
{
    char w1[kLineLimit], w2[kLineLimit];
    double n[3];
    // All five conversions must succeed: "facet normal 0 0" is malformed although the normal is
    // not used afterwards.
    if (std::sscanf(line, "%511s %511s %lf %lf %lf", w1, w2, &n[0], &n[1], &n[2]) != 5) {
        TavDebug(L"SdrIM", 2, L"Error scanning for coords: line= >%s<\n", Shown(line).c_str());
        return FacetLine::kMalformed;
    }
    if (std::strcmp(w1, "facet") != 0 || std::strcmp(w2, "normal") != 0) {
        TavDebug(L"SdrIM", 2, L"  UnExpected KeyWord. facet, normal expected. %s %s\n", w1, w2);
        return FacetLine::kUnexpected;
    }
    return FacetLine::kValid;
}

// A vertex line: a keyword (not compared) and three finite numbers, scaled.
bool ScanVertexLine(const char* line, double scale, double (&p)[3])
{
    char w[kLineLimit];
    // The format %lf also accepts "nan" and "inf", so a count of 4 does not prove usable numbers
    // and the values are tested as well. After a false result p may be partly filled and must not
    // be used.
    if (std::sscanf(line, "%511s %lf %lf %lf", w, &p[0], &p[1], &p[2]) != 4 || !Finite(p[0], p[1], p[2]))
        return false;
    for (double& c : p)
        c *= scale;
    // Tested a second time because scaling can overflow: 1e300 times a scale of 1e10 is infinite
    // although both factors are finite.
    return Finite(p[0], p[1], p[2]);
}

// Reads the outer-loop line after a facet line; false (logged) at the end of the file.
bool ReadOuterLoopLine(FILE* file, char (&line)[kLineLimit], int& lineCounter)
{
    // The words of the line are not compared. Whatever line follows the facet line is consumed as
    // the outer loop, and the next three are taken as vertices.
    if (!ReadLine(file, line)) {
        TavDebug(L"SdrIM", 2, L"  Error fetching line. Expecting outer loop\n");
        return false;
    }
    ++lineCounter;
    return true;
}

} // namespace

// Looks for lines that start with "solid", makes a body for each and hands the open file to
// ImportStlBody, which reads on to the endsolid line; this loop then resumes behind it. nextBodyId
// and faceCounter are advanced in place, so numbering runs on over several solids and calls. A
// false result ends the import, and bodies made before it are not removed here. A file without a
// solid gives true.
bool SdrMakerOperations::ImportStlFileBodies(const std::string& path, double scale, double mrl, int& nextBodyId,
                                             int& faceCounter, SdrModel* model, bool verbose)
{
    model = ModelOr(model);
    TavDebug(L"SdrIM", 2, L"Import Stl File %s\n", path.c_str());
    if (!model)
        return false;
    FilePtr file(std::fopen(path.c_str(), "r"));
    if (!file)
        return false;
    char line[kLineLimit];
    int lineCounter = 0;
    while (ReadLine(file.get(), line)) {
        ++lineCounter;
        char w1[kLineLimit], w2[kLineLimit];
        const int words = std::sscanf(line, "%511s %511s", w1, w2);
        // One word is enough only for a solid line without a name. Other one-word lines between
        // solids are logged here, while longer ones are passed over silently by the next test.
        if (words < 1 || (words == 1 && !StartsWith(w1, "solid"))) {
            TavDebug(L"SdrIM", 2, L"Error scanning for keyword: line= >%s<\n", Shown(line).c_str());
            continue;
        }
        if (!StartsWith(w1, "solid"))
            continue;
        SdrBody* body = SdrModelMaker::CreateBody(nextBodyId, false, model);
        // Advanced before the body is checked, so an id is used up even when its body could not be
        // created.
        ++nextBodyId;
        if (!body)
            return false;
        // The name is optional in STL and many writers leave it out: an
        // unnamed solid is read all the same, since skipping it would drop its
        // facets without a word.
        if (words == 1)
            TavDebug(L"SdrIM", 2, L"Body name missing...\n");
        body->SetName(words == 2 ? std::string(w2) : "MissingName_" + std::to_string(lineCounter));
        if (!ImportStlBody(body, file.get(), scale, faceCounter, lineCounter, verbose))
            return false;
        body->SetMRL(mrl);
    }
    return true;
}

// Reads facets up to the endsolid line. A facet takes five lines at once, the facet line, the
// outer loop and three vertices; the endloop and endfacet lines then fall through the keyword
// test. The body counts as read only if endsolid was seen: at an earlier end of the file the
// result is false, and the triangles issued so far stay in the body.
bool SdrMakerOperations::ImportStlBody(SdrBody* body, FILE* file, double scale, int& faceCounter, int& lineCounter,
                                       bool verbose)
{
    if (!body || !file)
        return false;
    SdrModel* model = body->GetModel();
    TavDebug(L"SdrIM", 2, L"Import Body %s\n", body->GetCName());
    char line[kLineLimit];
    bool ended = false;
    int facetCount = 0;
    while (ReadLine(file, line)) {
        ++lineCounter;
        char word[kLineLimit];
        if (!FirstWord(line, word))
            continue;
        if (StartsWith(word, "endsolid")) {
            ended = true;
            break;
        }
        if (!StartsWith(word, "facet"))
            continue;
        if (ScanFacetLine(line) != FacetLine::kValid)
            continue;
        ++facetCount;
        if (!ReadOuterLoopLine(file, line, lineCounter))
            break;
        SdrVertex* v[3] = {nullptr, nullptr, nullptr};
        bool complete = true;
        for (SdrVertex*& vertex : v) {
            if (!ReadLine(file, line)) {
                complete = false;
                break;
            }
            ++lineCounter;
            double p[3];
            // A bad vertex line still uses up one of the three places and leaves its vertex null.
            // This keeps the reading in step with the file, and the facet is dropped as a whole
            // further down.
            if (!ScanVertexLine(line, scale, p))
                continue;
            vertex = SdrModelMaker::GetBodyVertex(p[0], p[1], p[2], body, false);
            if (!vertex)
                TavDebug(L"SdrIM", 2, L" vv is null?\n");
        }
        if (!complete)
            break;
        // Two equal corners mean that GetBodyVertex gave the same vertex for both, so the triangle
        // would have no area. Such facets are skipped before the face counter is advanced and use
        // no face number.
        if (!v[0] || !v[1] || !v[2] || v[0] == v[1] || v[1] == v[2] || v[0] == v[2]) {
            TavDebug(L"SdrIM", 2, L"Some error in reading verts. Line %d, facet %d. Ignored\n", lineCounter,
                     facetCount);
            continue;
        }
        // Counted before it is known whether the face, facet and triangle can be made. A failure
        // leaves a gap in the face numbers, and no number is given out twice.
        ++faceCounter;
        SdrFace* face = SdrModelMaker::CreateFace(faceCounter, body);
        SdrFacet* facet = IssueGlobalFacet(body, id::invalidID);
        if (!face || !facet)
            continue;
        // Ties the facet to its face. MergeCoplanarFacets later goes by the number of cofacets
        // when it decides which faces are left bare.
        SdrModelMaker::CreateCofacet(face, facet, 0);
        SdrTriangle* t = SdrModelMaker::IssueBodyTriangle(v[0], v[1], v[2], facet, body);
        if (!t)
            continue;
        if (verbose)
            TavDebug(L"SdrIM", 2, L"%d: Facet %d; Tri Id %d; Verts [%d %d %d]\n", lineCounter, facet->GetId(),
                     t->GetId(), v[0]->GetId(), v[1]->GetId(), v[2]->GetId());
        const double altitude = t->ComputeMinAltitude();
        // The altitude is measured on the issued triangle, so a sliver is issued first and then
        // taken out again. With a minimum distance of 1e-6, an altitude of 1e-7 is removed. Its
        // facet is left without a triangle, and MergeCoplanarFacets clears such facets afterwards.
        if (altitude < model->GetMinD()) {
            TavDebug(L"SdrIM", 2, L"  Zero area triangle? %le. Removed\n", altitude);
            UnIssueBodyTriangle(t, body);
        }
    }
    // Dropped facets may already have made vertices, and removed slivers can leave some behind.
    // The clean-up comes before the test for endsolid so that a file that ends early gets it too.
    body->GetMesh()->UnissueOrphanVertices(true);
    if (!ended)
        return false;
    TavDebug(L"SdrIM", 2, L" Created body %d with %d verts and %d tri. Verify it\n", body->GetId(),
             static_cast<int>(body->GetMesh()->point_list.size()), body->NumTriangles());
    TavDebug(L"SdrIM", 2, body->BodyMeshIsOK(false, false, 0, false) ? L"   Level1 Verification is OK\n"
                                                                      : L"   Level1 Verification is NOTOK\n");
    // Merging stands between the two verifications, so the second one sees the merged facets.
    // Neither outcome changes the result: a body that fails is kept and the import goes on.
    MergeCoplanarFacets(body);
    if (body->BodyMeshIsOK(true, false, 0, false)) {
        TavDebug(L"SdrIM", 2, L"   Level2 Verification is OK\n");
    } else {
        TavDebug(L"SdrIM", 2, L"   Level2 Verification is NOTOK\n");
        body->CheckTriangleNodeOrder();
    }
    return true;
}

// Takes the facet lines in the same rhythm as ImportStlBody but pays no attention to solid and
// endsolid, so it gives one box for all solids. The box is merged into the caller's six values,
// which must be set beforehand; calling it for several files in turn gives their common box. The
// unnamed flag has no effect.
bool SdrMakerOperations::GetStlFileBox(const std::string& path, double scale, bool, double& xmin, double& ymin,
                                       double& zmin, double& xmax, double& ymax, double& zmax)
{
    TavDebug(L"SdrIM", 2, L"Import Stl File %s\n", path.c_str());
    FilePtr file(std::fopen(path.c_str(), "r"));
    if (!file)
        return false;
    // The box starts inverted, so the first vertex sets both ends. If no vertex is read it stays
    // inverted, and the fmin and fmax at the end leave the caller's finite values as they were,
    // with a true result.
    double lo[3] = {DBL_MAX, DBL_MAX, DBL_MAX};
    double hi[3] = {-DBL_MAX, -DBL_MAX, -DBL_MAX};
    char line[kLineLimit];
    int lineCounter = 0;
    while (ReadLine(file.get(), line)) {
        ++lineCounter;
        char word[kLineLimit];
        if (!FirstWord(line, word) || !StartsWith(word, "facet") || ScanFacetLine(line) != FacetLine::kValid)
            continue;
        if (!ReadOuterLoopLine(file.get(), line, lineCounter))
            break;
        for (int k = 0; k < 3 && ReadLine(file.get(), line); ++k) {
            ++lineCounter;
            double p[3];
            // Only the bad corner is left out. The other corners of the facet still widen the box,
            // whereas the import drops the whole facet.
            if (!ScanVertexLine(line, scale, p))
                continue;
            for (int i = 0; i < 3; ++i) {
                lo[i] = std::fmin(lo[i], p[i]);
                hi[i] = std::fmax(hi[i], p[i]);
            }
        }
    }
    TavDebug(L"SdrIM", 2, L"File's bbox is [%.12le %.12le %.12le]\n", lo[0], lo[1], lo[2]);
    TavDebug(L"SdrIM", 2, L"               [%.12le %.12le %.12le]\n", hi[0], hi[1], hi[2]);
    xmin = std::fmin(xmin, lo[0]);
    ymin = std::fmin(ymin, lo[1]);
    zmin = std::fmin(zmin, lo[2]);
    xmax = std::fmax(xmax, hi[0]);
    ymax = std::fmax(ymax, hi[1]);
    zmax = std::fmax(zmax, hi[2]);
    return true;
}

// Works in three stages that depend on each other: triangles are moved between facets with
// parallel normals, the emptied facets are removed, and then the faces without a cofacet. A face
// can only be judged bare once its empty facets are gone. A false result from a failed removal
// leaves the earlier stages in place.
bool SdrMakerOperations::MergeCoplanarFacets(SdrBody* body)
{
    if (!body || !body->GetMesh())
        return false;
    SdrModel* model = body->GetModel();
    // The tolerance is compared with 1 - |cos| of the angle between two normals, which is about
    // half the angle squared. With the fallback of 1e-12 it becomes 1e-10, so normals up to
    // roughly 1.4e-5 radians apart count as parallel.
    const double tol = 100.0 * (model ? model->GetZeroTolerance() : 1e-12);
    std::vector<SdrTriangle*> triangles;
    for (SdrTriangle* t = body->FirstTriangle(); t; t = body->NextTriangle(t))
        triangles.push_back(t);
    int moved = 0, refused = 0;
    for (SdrTriangle* t : triangles) {
        for (int i = 0; i < 3; ++i) {
            SdrEdge* e = SdrAsEdge(t->GetLineSeg(static_cast<unsigned>(i)));
            // Facets are joined only across an edge with exactly two triangles. A border edge has
            // no neighbour, and where three or more triangles meet there is no single one to join
            // with.
            if (!e || e->NumTriangles() != 2)
                continue;
            SdrTriangle* s = e->FirstTriangle() == t ? e->NextTriangle(t) : e->FirstTriangle();
            // The facets are read anew at each edge, because an earlier merge in this loop may
            // have put both triangles into the same facet already.
            if (!s || s == t || s->GetFacet() == t->GetFacet() || !s->GetFacet() || !t->GetFacet())
                continue;
            const bsm_vec nt = t->GetNormal(), ns = s->GetNormal();
            // The absolute value lets opposite normals pass as well: products of 1 and -1 both
            // give a difference of 0, so the neighbour's node order does not matter.
            if (std::fabs(1.0 - std::fabs(ns.Dot(nt))) > tol) {
                ++refused;
                continue;
            }
            SdrFacet* ft = t->GetFacet();
            SdrFacet* fs = s->GetFacet();
            // The facet with fewer triangles is emptied into the other; on a tie S's.
            SdrFacet* from = ft->NumElements() < fs->NumElements() ? ft : fs;
            SdrFacet* into = from == ft ? fs : ft;
            // The members are listed before any is moved, since a moved triangle no longer leads
            // on to the next one of the old facet.
            std::vector<SdrTriangle*> members;
            for (SdrTriangle* m = from->FirstTriangle(); m; m = from->NextTriangle(m))
                members.push_back(m);
            for (SdrTriangle* m : members)
                SdrModelMaker::MoveTriangleToFacet(m, into);
            ++moved;
        }
    }
    TavDebug(L"SdrIM", 2, L"  Moved %d tri Not moved %d tri\n", moved, refused);
    // Collected first and removed afterwards, so that the walk over the body's facets is not
    // disturbed. The faces below are handled in the same way.
    std::vector<SdrFacet*> empty;
    int facets = 0;
    for (SdrFacet* f = body->FirstFacet(); f; f = body->NextFacet(f), ++facets)
        if (!f->FirstTriangle())
            empty.push_back(f);
    TavDebug(L"SdrIM", 2, L"Removing empty facets. %d of them\n", static_cast<int>(empty.size()));
    for (SdrFacet* f : empty)
        if (!SdrModelMaker::UnIssueBodyFacet(f, body))
            return false;
    std::vector<SdrFace*> bare;
    // Taken before the removal, because the log line at the end gives the deleted faces as a share
    // of the original number.
    const int faces = body->NumFaces();
    for (SdrFace* f = body->FirstFace(); f; f = body->NextFace(f))
        if (f->CofacetCount() == 0)
            bare.push_back(f);
    for (SdrFace* f : bare)
        if (!SdrModelMaker::UnIssueFace(f))
            return false;
    TavDebug(L"SdrIM", 2, L"  After merging coplanar facets, %d/%d faces and %d/%d facets are empty. Deleted them.\n",
             static_cast<int>(bare.size()), faces, static_cast<int>(empty.size()), facets);
    return true;
}
