/*
 * Gives stitcher tests a clean starting state, a private working directory, captured debug output
 * and kernel-built bodies, then measures the resulting model. The scratch directory, log capture
 * and kernel are held by objects whose destructors undo or release them. Bodies are made by the
 * kernel, moved into place and stamped with ids before a test uses them. The free functions at the
 * end walk the model's mesh to count intersections, sum volumes and check closure. The current
 * directory and the debug stream are process-wide, so these helpers affect everything running in
 * the test process.
 */
#include "StitcherTestSupport.h"

#include <unistd.h>

#include <filesystem>
#include <map>
#include <fstream>
#include <sstream>

#include "../../mesh/ProcessStateReset.h"
#include "SdrInterrogationManager/IncompatibleFacetingFixer.h"
#include "SdrInterrogationManager/SdrStitcherState.h"
#include "brixel/INativeKernelFactory.h"
#include "halvane/Diagnostics.h"
#include "halvane/System.h"

namespace {
void ResetAll()
{
    SdrResetStitcherState();
    IncompatibleFacetingFixer::ResetWorkLists(true);
    TavSetDebugStream(nullptr);
}
} // namespace

MESH_TESTS_RESET_STATE_BEFORE_EACH_TEST(&ResetAll)

namespace stitchtest {

Scratch::Scratch()
{
    // The process id separates concurrent test runs and the counter separates instances within one
    // run, as in sdr_stitch_1234_2.
    static int n = 0;
    const auto dir = std::filesystem::temp_directory_path() /
                     ("sdr_stitch_" + std::to_string(getpid()) + "_" + std::to_string(++n));
    std::filesystem::create_directories(dir);
    mDir = dir.string();
    // The old directory has to be saved before the switch, because the destructor returns to it.
    mOld = std::filesystem::current_path().string();
    std::filesystem::current_path(dir);
}

Scratch::~Scratch()
{
    // The error_code overloads report failure without throwing from the destructor. The directory
    // is left before it is removed.
    std::error_code ec;
    std::filesystem::current_path(mOld, ec);
    std::filesystem::remove_all(mDir, ec);
}

std::string Scratch::Path(const std::string& name) const { return mDir + "/" + name; }

std::string Scratch::Read(const std::string& name) const
{
    // Binary mode keeps line endings as written. A file that cannot be opened yields an empty
    // string.
    std::ifstream in(Path(name), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

LogCapture::LogCapture(const wchar_t* tag, int level) : mTag(tag), mText(std::make_shared<std::wstring>())
{
    // The callback holds its own share of the text instead of this, so the buffer lives as long as
    // the callback does.
    auto text = mText;
    TavSetDebugStream([text](const std::wstring&, int, const std::wstring& line) { *text += line; });
    TavSetDebugLevel(tag, level);
}

LogCapture::~LogCapture()
{
    // The stream is cleared and the level set to 0, not put back to earlier values, so captures
    // should not overlap.
    TavSetDebugStream(nullptr);
    TavSetDebugLevel(mTag, 0);
}

std::string LogCapture::Text() const { return AString(*mText).ToUtf8(); }

int LogCapture::Count(const std::string& piece) const
{
    const std::string text = Text();
    int n = 0;
    // The search resumes one character after each match, so overlapping matches count: "aa" occurs
    // twice in "aaa".
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1))
        ++n;
    return n;
}

Kernel::Kernel()
{
    INativeKernelFactory* factory = KernelFactory();
    if (factory)
        mKernel = factory->CreateKernel(0);
    // ADD_FAILURE marks the test as failed but does not end it, and mKernel stays null.
    if (!mKernel)
        ADD_FAILURE() << "the kernel library could not be loaded: " << TarvGetLastDllError().ToUtf8();
}

Kernel::~Kernel()
{
    if (mKernel)
        mKernel->ReleaseKernel();
}

void Kernel::Move(IBody* body, const CVec3D& by) { mKernel->TransformBody(body, CTransf3D::translate_transf(by), -1); }

BodyPtr Kernel::Box(const CPos3D& lo, const CPos3D& hi, int bodyId, int firstId, const char* name)
{
    BodyPtr b(mKernel->MakeBlock(hi.x() - lo.x(), hi.y() - lo.y(), hi.z() - lo.z(), -1));
    // The shift is the midpoint of the corners: lo (0,0,0) and hi (2,4,6) give a 2 x 4 x 6 block
    // moved by (1,2,3).
    Move(b.get(), CVec3D(0.5 * (lo.x() + hi.x()), 0.5 * (lo.y() + hi.y()), 0.5 * (lo.z() + hi.z())));
    StampIds(b.get(), bodyId, firstId);
    b->SetName(AString::FromUtf8(name ? name : ("Box" + std::to_string(bodyId))));
    return b;
}

BodyPtr Kernel::Cylinder(const CPos3D& centre, double radius, double height, int bodyId, int firstId)
{
    BodyPtr b(mKernel->MakeCylinder(height, radius, -1));
    Move(b.get(), CVec3D(centre.x(), centre.y(), centre.z()));
    StampIds(b.get(), bodyId, firstId);
    b->SetName(AString::FromUtf8("Cylinder" + std::to_string(bodyId)));
    return b;
}

BodyPtr Kernel::Sphere(const CPos3D& centre, double radius, int bodyId, int firstId)
{
    BodyPtr b(mKernel->MakeSphere(radius, -1));
    Move(b.get(), CVec3D(centre.x(), centre.y(), centre.z()));
    StampIds(b.get(), bodyId, firstId);
    b->SetName(AString::FromUtf8("Sphere" + std::to_string(bodyId)));
    return b;
}

// The pointers are borrowed, so bodies must outlive their use.
std::vector<IBody*> Raw(const std::vector<BodyPtr>& bodies)
{
    std::vector<IBody*> raw;
    for (const auto& b : bodies)
        raw.push_back(b.get());
    return raw;
}

int Intersections(SdrModel* model)
{
    SdrStack<SdrPieRecord> pie;
    SdrStack<SdrEeiRecord> eei;
    SdrStack<SdrTeiRecord> tei;
    // The records gathered in the three stacks are dropped; only the count is returned.
    return model->GetMesh()->CountIntersections(pie, eei, tei, model->GetMinDSqr(), model->GetMinDSqr());
}

// Sums the signed volumes of tetrahedra spanned by the origin and each triangle. Over a closed
// surface, the parts outside the body cancel.
double BodyVolumeInModel(SdrModel* model, SdrBody* body)
{
    double v = 0.0;
    SdrMesh* mesh = model->GetMesh();
    for (SdrFacet* f = mesh->FirstFacet(); f; f = mesh->NextFacet(f))
        for (SdrCofacet* c = f->FirstCofacet(); c; c = f->NextCofacet(c)) {
            // A facet shared by two bodies counts for each through its own cofacet, so the others
            // are skipped here.
            if (!c->mFace || c->mFace->GetBody() != body)
                continue;
            const double sign = c->mSense == 0 ? 1.0 : -1.0;
            for (SdrTriangle* t = f->FirstTriangle(); t; t = f->NextTriangle(t)) {
                const bsm_pos& a = *t->GetVertex(0);
                const bsm_pos& b = *t->GetVertex(1);
                const bsm_pos& d = *t->GetVertex(2);
                // One sixth of the determinant of the corners: (1,0,0), (0,1,0), (0,0,1) give 1/6,
                // negated when the sense is nonzero.
                v += sign * (a.x() * (b.y() * d.z() - b.z() * d.y()) - a.y() * (b.x() * d.z() - b.z() * d.x()) +
                             a.z() * (b.x() * d.y() - b.y() * d.x())) /
                     6.0;
            }
        }
    return v;
}

std::set<SdrVertex*> ModelVerticesOf(SdrTriangle* t)
{
    std::set<SdrVertex*> g;
    // Unlinked vertices add a null entry, and corners linked to the same target merge, so the set
    // may hold fewer than three.
    for (int i = 0; i < 3; ++i)
        g.insert(t->GetVertex(i)->mLink ? t->GetVertex(i)->mLink->mTarget : nullptr);
    return g;
}

bool EveryBodyClosed(SdrModel* model)
{
    SdrMesh* mesh = model->GetMesh();
    for (SdrEdge* e = mesh->FirstEdge(); e; e = mesh->NextEdge(e)) {
        // Uses are counted per body, so an edge where two bodies meet may have four uses and still
        // pass with two each. A border edge gives 1 and fails.
        std::map<SdrBody*, int> uses;
        for (SdrTriangle* t = e->FirstTriangle(); t; t = e->NextTriangle(t))
            for (SdrCofacet* c = t->GetFacet()->FirstCofacet(); c; c = t->GetFacet()->NextCofacet(c))
                ++uses[c->mFace->GetBody()];
        for (auto [body, n] : uses)
            if (n != 2)
                return false;
    }
    return true;
}

} // namespace stitchtest
