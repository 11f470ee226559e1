#include "StitcherTestSupport.h"

#include <unistd.h>

#include <filesystem>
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
    static int n = 0;
    const auto dir = std::filesystem::temp_directory_path() /
                     ("sdr_stitch_" + std::to_string(getpid()) + "_" + std::to_string(++n));
    std::filesystem::create_directories(dir);
    mDir = dir.string();
    mOld = std::filesystem::current_path().string();
    std::filesystem::current_path(dir);
}

Scratch::~Scratch()
{
    std::error_code ec;
    std::filesystem::current_path(mOld, ec);
    std::filesystem::remove_all(mDir, ec);
}

std::string Scratch::Path(const std::string& name) const { return mDir + "/" + name; }

std::string Scratch::Read(const std::string& name) const
{
    std::ifstream in(Path(name), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

LogCapture::LogCapture(const wchar_t* tag, int level) : mTag(tag), mText(std::make_shared<std::wstring>())
{
    auto text = mText;
    TavSetDebugStream([text](const std::wstring&, int, const std::wstring& line) { *text += line; });
    TavSetDebugLevel(tag, level);
}

LogCapture::~LogCapture()
{
    TavSetDebugStream(nullptr);
    TavSetDebugLevel(mTag, 0);
}

std::string LogCapture::Text() const { return AString(*mText).ToUtf8(); }

int LogCapture::Count(const std::string& piece) const
{
    const std::string text = Text();
    int n = 0;
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1))
        ++n;
    return n;
}

Kernel::Kernel()
{
    INativeKernelFactory* factory = KernelFactory();
    if (factory)
        mKernel = factory->CreateKernel(0);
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

std::vector<IBody*> Raw(const std::vector<BodyPtr>& bodies)
{
    std::vector<IBody*> raw;
    for (const auto& b : bodies)
        raw.push_back(b.get());
    return raw;
}

} // namespace stitchtest
