// SdrModel: construction, look-ups, body boxes, body-pair contacts, the user
// messages of the model and the module state.
#include "SdrInterrogationManager/SdrModel.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "SdrInterrogationManager/SdrModelMaker.h"
#include "SdrInterrogationManager/SdrMakerInternal.h"
#include "bsmmesh/bsm_tolerance.h"
#include "halvane/Diagnostics.h"
#include "threadlib/cmu_error_reporter.h"
#include "threadlib/cmu_progress.h"

namespace {
// Points at the model constructed last without owning it; the destructor and
// SdrResetModelCoreState set it back to null.
SdrModel* g_currentModel = nullptr;
bool g_dropBackground = false;
} // namespace

SdrModel* SdrCurrentModel() { return g_currentModel; }

double SdrGetBsmMinDSqr() { return bsm::MinDSqr; }

const std::vector<cmu_error_reporter*>& SdrPendingReporters() { return PendingErrorReporters(); }

void SdrClearPendingReporters() { ClearErrorReporters(-1); }

int SdrCountPendingReporters(int number)
{
    int n = 0;
    for (cmu_error_reporter* r : PendingErrorReporters())
        n += r && r->GetErrorNumber() == number;
    return n;
}

void SdrSetDropBackgroundBody(bool on) { g_dropBackground = on; }

void SdrResetModelCoreState()
{
    SdrResetMeshProcessState();
    SdrResetVerificationState();
    SdrResetClearedIntersectionCounts();
    SdrClearPendingReporters();
    g_dropBackground = false;
    g_currentModel = nullptr;
}

bool SdrGetDropBackgroundBody() { return g_dropBackground; }

SdrModel::SdrModel() : mMesh(new SdrMesh(L"no name yet")) { g_currentModel = this; }

SdrModel::~SdrModel()
{
    mErrors.Clear(true);
    // The links join entities of every mesh of the model: no entity may keep
    // one once it is gone.
    for (SdrBody* b = FirstBody(); b; b = NextBody(b))
        SdrModelMaker::ClearLinks(b->GetMesh(), false);
    SdrModelMaker::ClearLinks(mMesh.get(), false);
    // The links can go only after ClearLinks has run on the body meshes and the model's mesh. The
    // bodies are cleared later still, because the loop above needs them to reach their meshes.
    mLinks.DeleteAll();
    mBodies.Clear(true);
    g_currentModel = nullptr;
    mContacts.Clear(true);
    mBodyTable.clear();
    mFaceHash.Clear(false);
    // A mesh made later at this address starts its own sweeps.
    if (SdrStitcher().noIsolatedVerticesIn == mMesh.get())
        SdrStitcher().noIsolatedVerticesIn = nullptr;
    mMesh.reset();
}

SdrBody* SdrModel::FindBody(int32_t bodyId) const
{
    auto it = mBodyTable.find(bodyId);
    return it == mBodyTable.end() ? nullptr : it->second;
}

SdrFace* SdrModel::FindFace(int32_t faceId) const
{
    // A temporary face with no body serves as the search key; the id is all it carries.
    SdrFace probe(nullptr, faceId);
    return mFaceHash.Find(&probe);
}

SdrBody* SdrModel::FindBodyByName(const std::string& name) const
{
    for (SdrBody* b = FirstBody(); b; b = NextBody(b))
        if (b->GetName() == name)
            return b;
    return nullptr;
}

SdrFacet* SdrModel::FindFacet(int32_t facetId) const
{
    bsm_facet* f = mMesh->GetFacetById(facetId);
    return f ? SdrAsFacet(f) : nullptr;
}

SdrFacet* SdrModel::FindFacetForFaces(SdrFace* const* faces, int count) const
{
    // Adding the ids gives the same key whatever the order of the faces. The sum is unsigned so
    // that large ids wrap round, where a signed overflow would be undefined. Entries of mFacetMap
    // must be keyed in the same way to be found here.
    uint32_t sum = 0;
    for (int i = 0; i < count; ++i)
        sum += static_cast<uint32_t>(SdrIdOf(faces[i]));
    auto key = static_cast<int32_t>(sum);
    // Different face sets can share a key: ids {1, 4} and {2, 3} both give 5. So the entries under
    // the key are tested in turn until one fits.
    for (auto it = mFacetMap.lower_bound(key); it != mFacetMap.end() && it->first == key; ++it)
        if (FacetStandsOnFaces(it->second, faces, count))
            return it->second;
    return nullptr;
}

// Compares without regard to order: the facet must have exactly count cofacets, and the face of
// each must occur in the array.
bool SdrModel::FacetStandsOnFaces(const SdrFacet* facet, SdrFace* const* faces, int count)
{
    if (facet->CofacetCount() != count)
        return false;
    for (SdrCofacet* c = facet->FirstCofacet(); c; c = facet->NextCofacet(c))
        if (std::find(faces, faces + count, c->mFace) == faces + count)
            return false;
    return true;
}

SdrFacet* SdrModel::FindFacetOfFaces(const std::vector<SdrFace*>& faces) const
{
    if (faces.empty())
        return nullptr;
    // A facet standing on all the faces has a cofacet on each of them, so walking one face is
    // enough, and the one with the fewest cofacets is the shortest walk: with 40, 3 and 12
    // cofacets only the 3 are tried. Null faces are passed over in this choice.
    SdrFace* fewest = nullptr;
    for (SdrFace* f : faces)
        if (f && (!fewest || f->CofacetCount() < fewest->CofacetCount()))
            fewest = f;
    if (!fewest)
        return nullptr;
    for (SdrCofacet* c = fewest->FirstCofacet(); c; c = fewest->NextCofacet(c))
        if (c->mFacet && c->mFacet->MatchesFaceSet(faces))
            return c->mFacet;
    return nullptr;
}

CBox3D SdrModel::ComputeBodyBoxes()
{
    CBox3D all;
    for (SdrBody* b = FirstBody(); b; b = NextBody(b)) {
        CBox3D box;
        for (SdrFace* f = b->FirstFace(); f; f = b->NextFace(f))
            for (SdrCofacet* c = f->FirstCofacet(); c; c = f->NextCofacet(c))
                if (c->mFacet && c->mFacet->GetBox().IsLegal())
                    box.Expand(c->mFacet->GetBox());
        // Stored even when no facet had a legal box, so a box from an earlier run does not linger.
        b->SetBox(box);
        // The body with id 0 gets its own box but is left out of the returned total.
        if (b->GetId() != 0 && box.IsLegal())
            all.Expand(box);
    }
    return all;
}

bool SdrModel::RebuildPointTree(double xmin, double ymin, double zmin, double xmax, double ymax, double zmax,
                                double minD)
{
    return mMesh->RebuildPointTree(xmin, ymin, zmin, xmax, ymax, zmax, minD);
}

int SdrModel::GetFacetCount() const
{
    int listed = static_cast<int>(mMesh->facet_list.size());
    // The list and the hash should hold the same facets; -1 tells the caller that their sizes
    // differ.
    return mMesh->facet_hash.Count() == listed ? listed : -1;
}

bool SdrModel::GetBodyIdMap(int32_t facetId, std::vector<int>& out) const
{
    auto it = mBodyIdMap.find(facetId);
    // out keeps its old contents when the id is unknown.
    if (it == mBodyIdMap.end())
        return false;
    out = it->second;
    return true;
}

int SdrModel::ClassifyDistance(const bsm_pos& p, const bsm_pos& q, double r) const
{
    // r is set against a squared length, so it has to be a squared radius. The result is 0 inside,
    // 1 on the sphere and 2 outside, with mZeroTol relative to r. For a small tolerance and r = 4,
    // a distance of 1 gives d = 0.75 and result 0, and a distance of 3 gives d = -1.25 and result
    // 2.
    double d = 1.0 - (q - p).LengthSquared() / r;
    if (std::fabs(d) < mZeroTol)
        return 1;
    return d > 0.0 ? 0 : 2;
}

SdrNonManifoldVerticesOn2DBody* SdrModel::FindNonManifoldVerticesError(const SdrBody* body) const
{
    for (SdrError* e = FirstError(); e; e = NextError(e))
        if (e->GetErrorKind() == SdrNonManifoldVerticesOn2DBody::kKind) {
            // The kind tag was just checked, which is what makes this unchecked downcast valid.
            auto* r = static_cast<SdrNonManifoldVerticesOn2DBody*>(e);
            if (r->GetBody() == body)
                return r;
        }
    return nullptr;
}

SdrBodyPairContact* SdrModel::FindContact(SdrBody* a, SdrBody* b) const
{
    SdrBodyPairContact probe;
    probe.body1 = a;
    probe.body2 = b;
    return mContacts.Find(&probe);
}

namespace {
// Finds the contact of two bodies or makes one. A new entry is heap-allocated and stays in the
// hash until the model's destructor clears it.
SdrBodyPairContact* GetContact(SdrModel* m, simple_hash<SdrBodyPairContact, SdrBodyPairContactTraits>& hash,
                               SdrBody* a, SdrBody* b, bool& created)
{
    created = false;
    if (SdrBodyPairContact* c = m->FindContact(a, b))
        return c;
    auto* c = new SdrBodyPairContact;
    c->body1 = a;
    c->body2 = b;
    hash.Insert(c);
    created = true;
    return c;
}
} // namespace

void SdrModel::AddSharedVertex(SdrBody* a, SdrBody* b, SdrVertex* v, bool before)
{
    bool created = false;
    SdrBodyPairContact* c = GetContact(this, mContacts, a, b, created);
    // A pair first met in the after pass had no contact recorded before; this is logged, and the
    // vertex is still counted.
    if (created && !before)
        TavDebug(L"SdrIM", 2, L"  Bodies [%d %d] share vv %d AFT? how come not in bef?", SdrIdOf(a), SdrIdOf(b),
                 SdrIdOf(v));
    ++c->counts[before ? 0 : 1];
}

// Works like AddSharedVertex, but keeps the ids of the triangles instead of a bare count.
void SdrModel::AddSharedTriangle(SdrBody* a, SdrBody* b, SdrTriangle* t, bool before)
{
    bool created = false;
    SdrBodyPairContact* c = GetContact(this, mContacts, a, b, created);
    if (created && !before)
        TavDebug(L"SdrIM", 2, L"  Bodies [%d %d] share tri %d AFT? how come not in bef?", SdrIdOf(a), SdrIdOf(b),
                 SdrIdOf(t));
    (before ? c->trianglesBefore : c->trianglesAfter).insert(SdrIdOf(t));
}

double SdrModel::GetContactValue(SdrBody* a, SdrBody* b, bool first) const
{
    // Only looks up, so asking never creates a contact; 0.0 can mean no contact or a stored zero.
    SdrBodyPairContact* c = FindContact(a, b);
    if (!c)
        return 0.0;
    return first ? c->values[0] : c->values[1];
}

std::string SdrModel::PathOf(const std::string& fileName) const
{
    // An absolute name or an unset folder leaves the name alone. Otherwise a single slash joins
    // the two: the folders /out and /out/ with a.err both give /out/a.err.
    if (mFolder.empty() || (!fileName.empty() && fileName[0] == '/'))
        return fileName;
    return mFolder.back() == '/' ? mFolder + fileName : mFolder + "/" + fileName;
}

bool SdrModel::SetErrorFileName(const std::string& fileName)
{
    // Only a bare name without a directory part is accepted; on refusal the previous name stays.
    if (fileName.empty() || fileName == "." || fileName == ".." || fileName.find('/') != std::string::npos)
        return false;
    mErrorFileName = fileName;
    return true;
}

// ---- Progress ----

void SdrModelProgress::Set(const std::string& message, short lo, short hi)
{
    text = message.substr(0, 511);
    lower = lo;
    upper = hi;
}

void SdrModelProgress::Post() const
{
    ReportProgressMessage("SdrMesher", text.c_str());
    // With a lower bound of 0 or less, only the text is posted.
    if (lower > 0)
        ReportProgressPercent(lower, 0, 100);
}

void SdrModelProgress::PostPercent(int value) const { ReportProgressPercent(value, lower, upper); }

// ---- User messages ----

namespace {
[[noreturn]] void ReportAndThrow(int number, const std::vector<std::string>& args)
{
    SetErrorModuleId(kCmuMesherModuleId);
    // The reporter is thrown by pointer and has to outlive this frame, hence the heap. Its number
    // and arguments must be complete before Report(true), which does not return normally.
    auto* r = new cmu_error_reporter;
    r->SetErrorNumber(number);
    for (const std::string& a : args)
        r->AddArg(a.c_str());
    r->Report(true);
    // Report(true) throws; a reporter that returned is thrown here.
    throw r;
}

using sdrmaker::Format;
} // namespace

void SdrReportFacetingIntersection(SdrFace* a, SdrFace* b)
{
    // A face that is null or has no body is named by an empty string instead of being
    // dereferenced.
    std::string na = a && a->GetBody() ? a->GetBody()->GetName() : std::string();
    std::string nb = b && b->GetBody() ? b->GetBody()->GetName() : std::string();
    ReportAndThrow(kSdrMsgFacetingIntersection,
                   {Format("The faceting of two faces %d (of body %s) and %d (of body %s) seem to intersect.",
                           SdrIdOf(a), na.c_str(), SdrIdOf(b), nb.c_str())});
}

void SdrReportEdgeOrderFailure() { ReportAndThrow(kSdrMsgEdgeOrderFailure, {}); }

void SdrReportEdgeImprintFailure(SdrBody* body, const bsm_pos& from, const bsm_pos& to)
{
    std::string name = body ? body->GetName() : std::string();
    ReportAndThrow(kSdrMsgEdgeImprintFailure,
                   {Format("SdrMesher could not imprint an edge of body %s.", name.c_str()),
                    Format("From [%.6le %.6le %.6le]", from.x(), from.y(), from.z()),
                    Format("To   [%.6le %.6le %.6le].", to.x(), to.y(), to.z()),
                    Format("Body %s may be an open polyline object that is partially/completely isolated. Open "
                           "polyline objects must be completely enclosed within a closed object",
                           name.c_str())});
}
