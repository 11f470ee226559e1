// The import box from data, the background body, the imported-body check and
// the body ids of imports.
#include "SdrInterrogationManager/SdrImportModel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "SdrInterrogationManager/EdgeStitcher.h"
#include "SdrInterrogationManager/SdrModelMaker.h"
#include "bsmmesh/bsm_tolerance.h"
#include "halvane/Diagnostics.h"
#include "threadlib/cmu_text_error.h"

namespace {
// One string serves all imports: messages gather here until SdrClearImportError empties it.
std::string g_lastError;
} // namespace

// The reference is to the live string, so a later SdrSetImportError or SdrClearImportError changes
// what the caller sees. Copy it to keep it.
const std::string& SdrImportLastError() { return g_lastError; }

void SdrSetImportError(const std::string& text)
{
    // The trace comes before the duplicate test, so a repeated failure still shows in the log
    // although the stored text does not grow.
    TavDebug(L"SdrIM", 1, L"Import error: %s\n", text.c_str());
    // Each failure once; a long list keeps its start.
    if (g_lastError.find(text) != std::string::npos || g_lastError.size() > 4000)
        return;
    // The size is tested before this append, so the text may pass 4000 characters by one message.
    // Two failures "a" and "b" are kept as "a; b".
    g_lastError += (g_lastError.empty() ? "" : "; ") + text;
}

bool SdrIsFinitePosition(const CPos3D& p)
{
    return std::isfinite(p.x()) && std::isfinite(p.y()) && std::isfinite(p.z());
}

namespace {
// The vector must not be empty, and its elements are reordered. For an even count the upper middle
// value is taken: of four values, the third smallest.
double MedianOf(std::vector<double>& v)
{
    auto mid = v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2);
    std::nth_element(v.begin(), mid, v.end());
    return *mid;
}
// The stitch distance of a model whose box is derived from data of largest
// extent `extent`: the box grows to twice that, mind is ratio x the grown
// extent, and vertices merge within a hundred times mind.
double DerivedStitchDistance(double extent, double ratio) { return 100.0 * ratio * 2.0 * extent; }
} // namespace

// Answers true, and fills `check`, only when the spread of the data comes from a few far corners.
// With ratio 1e-5 and typical edge 1, an extent of 1000 gives a stitch distance of 100 * 1e-5 * 2
// * 1000 = 2, above the tenth, so the search goes on. The limit is then 0.1 / 0.004 = 25 on either
// side of the median.
bool SdrFindStrayCorners(const std::vector<CPos3D>& corners, std::vector<double> shortestEdges, double ratio,
                         SdrStrayCheck& check)
{
    // Written as !(ratio > 0) so that NaN is refused along with zero and negatives; a zero ratio
    // would make the division for `limit` one by zero.
    if (corners.size() < 12 || !(ratio > 0))
        return false;
    // Zero lengths would pull the median down, and a NaN would break the ordering that nth_element
    // needs.
    shortestEdges.erase(std::remove_if(shortestEdges.begin(), shortestEdges.end(),
                                       [](double e) { return !(e > 0) || !std::isfinite(e); }),
                        shortestEdges.end());
    if (shortestEdges.empty())
        return false;
    const double typical = MedianOf(shortestEdges);
    SdrImportBox all;
    for (const CPos3D& p : corners)
        all.Widen(p);
    const double extent = std::max({all.hi[0] - all.lo[0], all.hi[1] - all.lo[1], all.hi[2] - all.lo[2]});
    // A tenth of the typical edge is as far as the stitching may reach.
    if (DerivedStitchDistance(extent, ratio) <= 0.1 * typical)
        return false;
    // A median per axis hardly moves when a few corners lie far out, whereas a mean or the box
    // centre would follow them. The point it gives need not be one of the corners.
    double median[3];
    std::vector<double> axis(corners.size());
    for (int k = 0; k < 3; ++k) {
        // The column is filled afresh for each axis because MedianOf reorders it.
        for (size_t i = 0; i < corners.size(); ++i)
            axis[i] = corners[i][k];
        median[k] = MedianOf(axis);
    }
    // Corners within `limit` of the median point (in each axis) give a box of
    // extent at most 2 limit, whose stitch distance stays within the tenth.
    const double limit = 0.1 * typical / DerivedStitchDistance(2.0, ratio);
    size_t far = 0;
    for (const CPos3D& p : corners)
        for (int k = 0; k < 3; ++k)
            if (std::fabs(p[k] - median[k]) > limit) {
                ++far;
                // One axis outside is enough; leaving the loop here counts a corner once even when
                // it is far off in several axes.
                break;
            }
    // One corner in a hundred may be stray, and at least one whatever the count: 12 to 199 corners
    // allow 1, 250 allow 2. With more than that the spread belongs to the data itself, and nothing
    // is dropped.
    if (far == 0 || far > std::max<size_t>(1, corners.size() / 100))
        return false;
    // The box to keep is a cube of side 2 * limit about the median point, in the same units as the
    // corners passed in.
    for (int k = 0; k < 3; ++k) {
        check.keep.lo[k] = median[k] - limit;
        check.keep.hi[k] = median[k] + limit;
    }
    check.limit = limit;
    check.typical = typical;
    return true;
}

std::string SdrStrayMessage(const std::string& what, int dropped, const SdrStrayCheck& check)
{
    // snprintf cuts the text at 511 characters, so a very long `what` costs the end of the
    // message, not memory.
    char text[512];
    std::snprintf(text, sizeof text,
                  "%s: %d triangles with a corner farther than %.6g from the rest of the data were dropped: the "
                  "distance tolerance that a box around them gives would merge the points of its triangles "
                  "(typical edge %.6g); give dist_tol and bbox lines to keep them",
                  what.c_str(), dropped, check.limit, check.typical);
    return text;
}

// Passes when at least half of the triangles survive: of 10, 5 pass and 4 fail with "6 of its 10".
// A file without triangles passes, since nothing was lost. `minD` serves the message only.
bool SdrCheckImportedTriangles(const std::string& what, int fileTriangles, int bodyTriangles, double minD)
{
    if (fileTriangles <= 0)
        return true;
    if (bodyTriangles > 0 && 2 * bodyTriangles >= fileTriangles)
        return true;
    char text[512];
    std::snprintf(text, sizeof text,
                  "%s: %d of its %d triangles were dropped as degenerate or thinner than the distance tolerance "
                  "%.6g",
                  what.c_str(), fileTriangles - bodyTriangles, fileTriangles, minD);
    SdrSetImportError(text);
    return false;
}

void SdrClearImportError() { g_lastError.clear(); }

void SdrSetImportedDefeatureLength(SdrBody* body, double v, const char* label)
{
    // The size is tested before the sign, so a negative value within zerotol counts as zero and
    // turns defeaturing off instead of asking for the default. The other two branches leave
    // mSkipDefeaturing as it stands.
    if (std::fabs(v) < bsm::zerotol) {
        body->mDefeatureLength = 0.0;
        body->mSkipDefeaturing = true;
        TavDebug(L"SdrIM", 2, L"%s conversion:: Body %s: Setting skip_defeaturing flag to true\n", label,
                 body->GetCName());
    } else if (v < 0.0) {
        body->mDefeatureLength = 0.0001;
        TavDebug(L"SdrIM", 2, L"%s conversion:: Body %s: Setting dfl to %.12le (default)\n", label, body->GetCName(),
                 0.0001);
    } else {
        body->mDefeatureLength = v;
        TavDebug(L"SdrIM", 2, L"%s conversion:: Body %s: Setting dfl to %.12le\n", label, body->GetCName(), v);
    }
}

// A body or mesh that does not exist yet passes. `read` is the number of triangles taken so far
// and only goes into the message.
bool SdrBodyEdgesStayLocal(const std::string& what, SdrBody* body, size_t read)
{
    const SdrMesh* mesh = body ? body->GetMesh() : nullptr;
    if (!mesh)
        return true;
    const uint64_t edges = mesh->lineseg_list.size();
    // The bound grows with the number of edges, and the fixed allowance keeps a mesh of few edges
    // from failing on a handful of long ones.
    if (mesh->mEdgeRegistrations <= kMaxEdgeLeavesPerEdge * edges + kEdgeLeavesAllowance)
        return true;
    char text[512];
    std::snprintf(text, sizeof text,
                  "%s: its triangles are far longer than their spacing: the %zu read so far lie across %.1f cells "
                  "of the edge octree per edge, more than %d (a surface mesh needs a few); it is no surface mesh and "
                  "the rest was not read",
                  what.c_str(), read, static_cast<double>(mesh->mEdgeRegistrations) / static_cast<double>(edges),
                  static_cast<int>(kMaxEdgeLeavesPerEdge));
    SdrSetImportError(text);
    return false;
}

SdrImportBox::SdrImportBox()
{
    // The box starts inside out, so the first point widened sets both bounds. The lower start of
    // `hi` is -max(), because numeric_limits<double>::min() is the smallest positive normal
    // number.
    for (int k = 0; k < 3; ++k) {
        lo[k] = std::numeric_limits<double>::max();
        hi[k] = -std::numeric_limits<double>::max();
    }
}

void SdrImportBox::Widen(const CPos3D& p)
{
    // A NaN coordinate compares false in both min and max and leaves the bounds as they were.
    for (int k = 0; k < 3; ++k) {
        lo[k] = std::min(lo[k], p[k]);
        hi[k] = std::max(hi[k], p[k]);
    }
}

void SdrImportBox::Widen(const SdrImportBox& b)
{
    // Without this test the inside-out corners of an empty box would be taken as points and
    // stretch this box over the whole range of double.
    if (b.Empty())
        return;
    Widen(CPos3D(b.lo[0], b.lo[1], b.lo[2]));
    Widen(CPos3D(b.hi[0], b.hi[1], b.hi[2]));
}

void SdrSortThreeExtents(double a, double b, double c, double& smallest, double& middle, double& largest,
                         int& smallestAxis)
{
    // Indices are sorted instead of values, so the axis of the smallest extent is still known. It
    // is reported from 1: extents 3, 1, 2 give 1, 2, 3 and axis 2.
    double v[3] = {a, b, c};
    int order[3] = {0, 1, 2};
    std::sort(order, order + 3, [&](int i, int j) { return v[i] < v[j]; });
    smallest = v[order[0]];
    middle = v[order[1]];
    largest = v[order[2]];
    smallestAxis = order[0] + 1;
}

// Derives the model's tolerance and extents from the data and then makes the background body. Data
// without a point end in the error and ThrowMeshText.
bool SdrSetModelBoxFromData(SdrModel* model, const SdrImportBox& data, double ratio, int& nextFaceId)
{
    double box[6];
    bool ok = !data.Empty();
    if (ok) {
        double s = 0, m = 0, l = 0;
        int axis = 0;
        SdrSortThreeExtents(data.hi[0] - data.lo[0], data.hi[1] - data.lo[1], data.hi[2] - data.lo[2], s, m, l, axis);
        // Half the largest extent is added on both sides of each axis. Data of 10 x 4 x 2 give a
        // box of 20 x 14 x 12, so the largest side doubles, which is the factor 2 in
        // DerivedStitchDistance; the two must change together.
        for (int k = 0; k < 3; ++k) {
            box[k] = data.lo[k] - 0.5 * l;
            box[3 + k] = data.hi[k] + 0.5 * l;
        }
        const double largest = std::max({box[3] - box[0], box[4] - box[1], box[5] - box[2]});
        SdrModelMaker::ResetTolerances(ratio * largest, 1e-10, model);
        ok = SdrModelMaker::SetModelExtents(box[0], box[1], box[2], box[3], box[4], box[5], model);
    }
    if (!ok) {
        TavDebug(L"SdrIM", 2, L"  Box could not be set.?\n");
        // A reader's own message says why there is no point; this one follows it.
        SdrSetImportError("Bounding box could not be set: the imported data hold no point");
        ThrowMeshText("Bounding box could not be set");
    }
    const double* b = model->GetMesh()->box;
    // The mesh keeps its box as a low and high pair per axis, while the local `box` holds three
    // lows and then three highs.
    TavDebug(L"SdrIM", 2, L"  BBox Set [%lf %lf %lf] [ %lf %lf %lf]\n", b[0], b[2], b[4], b[1], b[3], b[5]);
    return SdrCreateBackgroundBody(model, 0, box[0], box[1], box[2], box[3], box[4], box[5], nextFaceId);
}

// Uses six ids from `nextFaceId`, one per side: starting at 1, the faces get 1 to 6 and the caller
// goes on with 7. After a failure the ids already taken stay used.
bool SdrCreateBackgroundBody(SdrModel* model, int bodyId, double xmin, double ymin, double zmin, double xmax,
                             double ymax, double zmax, int& nextFaceId)
{
    SdrBody* body = SdrModelMaker::CreateBody(bodyId, false, model);
    if (!body)
        return false;
    body->SetName("SdrBackground");
    SdrVertex* c[2][2][2];
    const double x[2] = {xmin, xmax}, y[2] = {ymin, ymax}, z[2] = {zmin, zmax};
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j)
            for (int k = 0; k < 2; ++k) {
                // The indices choose low (0) or high (1) in x, y and z, so c[0][1][1] is the
                // corner at xmin, ymax, zmax.
                c[i][j][k] = SdrModelMaker::GetBodyVertex(x[i], y[j], z[k], body);
                if (!c[i][j][k])
                    return false;
            }
    // Two triangles per face, in the order x min, x max, y min, y max, z min, z max.
    const int t[6][2][3][3] = {
        {{{0, 0, 0}, {0, 1, 1}, {0, 0, 1}}, {{0, 1, 1}, {0, 0, 0}, {0, 1, 0}}},
        {{{1, 1, 0}, {1, 0, 0}, {1, 1, 1}}, {{1, 1, 1}, {1, 0, 0}, {1, 0, 1}}},
        {{{0, 0, 0}, {0, 0, 1}, {1, 0, 1}}, {{0, 0, 0}, {1, 0, 1}, {1, 0, 0}}},
        {{{0, 1, 1}, {0, 1, 0}, {1, 1, 1}}, {{1, 1, 1}, {0, 1, 0}, {1, 1, 0}}},
        {{{0, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{1, 1, 0}, {0, 0, 0}, {1, 0, 0}}},
        {{{0, 0, 1}, {0, 1, 1}, {1, 1, 1}}, {{0, 0, 1}, {1, 1, 1}, {1, 0, 1}}},
    };
    // By the right-hand rule the triangles in the table have normals pointing into the box: the
    // first, (0,0,0) (0,1,1) (0,0,1), gives +x on the x min side. Swapping two corners of an entry
    // would turn its triangle around.
    for (const auto& face : t) {
        SdrFace* f = SdrModelMaker::CreateFace(nextFaceId++, body);
        SdrFacet* facet = f ? SdrModelMaker::GetOrCreateBodyFacet(body, {f}) : nullptr;
        if (!facet)
            return false;
        for (const auto& tri : face)
            SdrModelMaker::IssueBodyTriangle(c[tri[0][0]][tri[0][1]][tri[0][2]], c[tri[1][0]][tri[1][1]][tri[1][2]],
                                             c[tri[2][0]][tri[2][1]][tri[2][2]], facet, body);
    }
    return true;
}

// Checks and repairs, but does not judge: the answer is true after a failed check too, and the
// outcome is found in the trace.
bool SdrVerifyImportedBody(SdrBody* body)
{
    if (!body)
        return true;
    SdrMesh* mesh = body->GetMesh();
    TavDebug(L"SdrIM", 2, L" Created body %d with %d verts and %d tri. Verify it\n", body->GetId(),
             static_cast<int>(mesh->point_list.size()), mesh->num_triangles);
    TavDebug(L"SdrIM", 2, body->BodyMeshIsOK(false, true, 0, false) ? L"   Level1 Verification is OK\n"
                                                                   : L"   Level1 Verification is NOTOK\n");
    // The level-2 check compares every segment with its neighbourhood; on a
    // large body it costs far more than the import and is left out.
    if (mesh->num_triangles > kMaxLevel2CheckTriangles) {
        TavDebug(L"SdrIM", 2, L"   Level2 Verification skipped for %d triangles\n", mesh->num_triangles);
    } else if (body->BodyMeshIsOK(true, true, 0, false)) {
        TavDebug(L"SdrIM", 2, L"   Level2 Verification is OK\n");
    } else {
        TavDebug(L"SdrIM", 2, L"   Level2 Verification is NOTOK\n");
        // Only a failed level-2 check leads to this repair, so a body above the triangle limit is
        // never changed here.
        SdrFixHangingNodes(body, bsm::MinD * bsm::MinD, bsm::MinD * bsm::MinD);
        body->CheckTriangleNodeOrder();
    }
    return true;
}

// Takes the first unused id from `wanted` upwards: with bodies 1, 2 and 4, asking for 1 gives 3.
int SdrFreeBodyId(SdrModel* model, int wanted)
{
    int id = wanted;
    while (model->FindBody(id))
        ++id;
    return id;
}
