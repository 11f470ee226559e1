#pragma once
// Support of the stitcher, repair, front-end, analyser and import tests:
// - every test starts from a fresh process state (registered once per binary);
// - Scratch: a private folder per test, made the current folder while it lives;
// - LogCapture: the debug lines of a tag, as one text;
// - Kernel: the kernel library loaded by name, a kernel object per test, and
//   bodies with consecutive ids.
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../../platform/brixel/KernelTestSupport.h"
#include "SdrInterrogationManager/SdrInterrogationManager.h"
#include "brixel/IBody.h"
#include "brixel/INativeKernel.h"
#include "halvane/Geometry3D.h"

namespace stitchtest {

using ::BodyPtr;

class Scratch {
public:
    Scratch();
    ~Scratch();
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    std::string Path(const std::string& name) const;
    std::string Read(const std::string& name) const;
    const std::string& Dir() const { return mDir; }

private:
    std::string mDir;
    std::string mOld;
};

// Captures the debug lines of the tag at the level (and below) while it lives.
class LogCapture {
public:
    explicit LogCapture(const wchar_t* tag = L"SdrIM", int level = 3);
    ~LogCapture();
    std::string Text() const;
    bool Contains(const std::string& piece) const { return Text().find(piece) != std::string::npos; }
    int Count(const std::string& piece) const;

private:
    std::wstring mTag;
    std::shared_ptr<std::wstring> mText;
};

// A kernel object for one test, released at the end.
class Kernel {
public:
    Kernel();
    ~Kernel();
    INativeKernel* operator->() const { return mKernel; }
    INativeKernel* get() const { return mKernel; }
    // A block from lo to hi, with the body id and its faces, edges and
    // vertices numbered from firstId on (faces first).
    BodyPtr Box(const CPos3D& lo, const CPos3D& hi, int bodyId, int firstId, const char* name = nullptr);
    // A cylinder along z, centred at the point.
    BodyPtr Cylinder(const CPos3D& centre, double radius, double height, int bodyId, int firstId);
    BodyPtr Sphere(const CPos3D& centre, double radius, int bodyId, int firstId);
    // Moves the body by the vector.
    void Move(IBody* body, const CVec3D& by);

private:
    INativeKernel* mKernel = nullptr;
};

// Gives the body its id and consecutive ids from firstId: faces, edges, vertices.
inline void StampIds(IBody* body, int bodyId, int firstId)
{
    StampIDs(body, firstId - 1);
    body->SetID(bodyId);
}
std::vector<IBody*> Raw(const std::vector<BodyPtr>& bodies);

// The intersections left in the model mesh: vertices in triangles, crossing
// edges, edges through triangles (with MinD).
int Intersections(SdrModel* model);
// The volume enclosed by the model triangles that the body's faces use.
double BodyVolumeInModel(SdrModel* model, SdrBody* body);
// The model vertices a body triangle's vertices are linked to.
std::set<SdrVertex*> ModelVerticesOf(SdrTriangle* t);
// Every model edge is used by the triangles of each body in pairs: each
// body's surface is closed in the model mesh.
bool EveryBodyClosed(SdrModel* model);

// A front end on a kernel with an empty settings table, its model working in
// the test's scratch folder.
class FrontEndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        im.fcc = &settings;
        im.geom_kernel = kernel.get();
        im.GetModel()->SetWorkingFolder(scratch.Dir());
    }
    Scratch scratch;
    Kernel kernel;
    FaceterSettingsTable settings;
    SdrInterrogationManager im;
};

} // namespace stitchtest
