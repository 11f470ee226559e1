// Files: the kernel's own body files keep order, IDs, names and unit; CAD
// files round-trip; missing, empty and damaged files fail cleanly.
#include <cmath>
#include <filesystem>
#include <fstream>

#include "CadSamples.h"
#include "KernelTestSupport.h"
#include "halvane/Block.h"

namespace {

// Sums over the whole list because an import may return one shape as several bodies; an empty list
// gives 0. The CAD tests compare this sum and do not fix how many bodies come back.
double TotalVolume(const std::vector<IBody*>& bodies)
{
    double v = 0;
    for (IBody* b : bodies)
        v += b->GetVolume();
    return v;
}

} // namespace

// Each test starts from three bodies of different make: a box with name, colour, flags and a named
// face, a sphere moved off the origin, and a wire. The expected IDs and numbers in the tests below
// rest on the values set here.
class BodyFileTest : public KernelTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first, as the next line already uses the kernel.
        KernelTest::SetUp();
        box.reset(kernel->MakeBlock(2, 3, 4, -1));
        // The body itself takes the base number, which is why the block test expects the IDs 100,
        // 200 and 300. The gaps of 100 keep the sub-entity IDs of one body apart from the next.
        StampIDs(box.get(), 100);
        box->SetName(L"Box1");
        box->SetColor(1, 2, 3);
        box->SetDisplayFlags(5);
        std::vector<FaceHandle> faces;
        box->GetFaceHandles(faces);
        // ExpectSameBodies looks for this name at index 2 again, so the check also depends on the
        // file keeping the order of the faces.
        faces[2]->SetName(L"Front \u00e9"); // a name outside ASCII
        sphere.reset(kernel->MakeSphere(1, -1));
        StampIDs(sphere.get(), 200);
        // The move gives the saved sphere a placement away from the origin. ASSERT leaves SetUp on
        // failure, and the framework then does not run the test body.
        ASSERT_TRUE(kernel->TransformBody(sphere.get(), CTransf3D::translate_transf(CVec3D(5, 0, 0)), -1));
        wire.reset(kernel->MakeRegularPolygon(1, 5, -1));
        StampIDs(wire.get(), 300);
    }
    // The pointers are borrowed; the BodyPtr members stay the owners. The order matters:
    // ExpectSameBodies compares by index and takes entry 0 for the box.
    std::vector<IBody*> All() const { return {box.get(), sphere.get(), wire.get()}; }
    // Compares by position with the fixture's bodies, then checks colour and face name on entry 0
    // alone. An ASSERT in here ends this helper, not the calling test, so the caller still goes on
    // to release its bodies.
    void ExpectSameBodies(const std::vector<IBody*>& restored) const
    {
        const std::vector<IBody*> original = All();
        // Must stop here on a wrong count, as the loop indexes both lists by the original's size.
        ASSERT_EQ(restored.size(), original.size());
        for (size_t i = 0; i < original.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(restored[i]->GetID(), original[i]->GetID());
            EXPECT_EQ(restored[i]->GetName(), original[i]->GetName());
            EXPECT_EQ(restored[i]->GetKind(), original[i]->GetKind());
            EXPECT_EQ(restored[i]->GetDisplayFlags(), original[i]->GetDisplayFlags());
            // The IDs are compared as lists, so the same IDs in another order fail too.
            EXPECT_EQ(FaceIDs(restored[i]), FaceIDs(original[i]));
            EXPECT_EQ(EdgeIDs(restored[i]), EdgeIDs(original[i]));
            EXPECT_EQ(VertexIDs(restored[i]), VertexIDs(original[i]));
            EXPECT_NEAR(restored[i]->GetVolume(), original[i]->GetVolume(), 1e-9);
        }
        int r, g, b;
        restored[0]->GetColor(r, g, b);
        // Packs the colour 1, 2, 3 into one number: 1 * 10000 + 2 * 100 + 3 = 10203. Swapped
        // channels show up, as red and blue exchanged would give 30201.
        EXPECT_EQ(r * 10000 + g * 100 + b, 10203);
        std::vector<FaceHandle> faces;
        restored[0]->GetFaceHandles(faces);
        AString name;
        ASSERT_TRUE(faces[2]->GetName(name));
        EXPECT_EQ(name, AString(L"Front \u00e9"));
    }

    BodyPtr box, sphere, wire;
};

TEST_F(BodyFileTest, SaveThenRestoreKeepsOrderIDsNamesAndUnit)
{
    const std::string path = TempPath("bodies.sbd");
    // The last argument is the number of model units in a metre, 1000 for millimetres, and must
    // agree with the unit name beside it.
    ASSERT_TRUE(kernel->SaveBodiesToFile(AString::FromUtf8(path), All(), true, L"mm", 1000.0));
    std::vector<IBody*> restored;
    AString unit;
    // Restoring reports success as 0 and failure as a negative number, whereas saving, exporting
    // and importing return true on success.
    EXPECT_EQ(kernel->RestoreBodiesFromFile(AString::FromUtf8(path), restored, unit), 0);
    EXPECT_EQ(unit, AString(L"mm"));
    ExpectSameBodies(restored);
    // Restored bodies belong to the caller. They are released before the list is used again, and
    // the next comparison wants exactly three entries, so none of these may remain in it.
    ReleaseAll(restored);

    // The export road writes the same file for an extension it does not know.
    const std::string exported = TempPath("bodies.x_b");
    ASSERT_TRUE(kernel->ExportBodiesToFile(exported.c_str(), -1, -1, 1, All(), 1, L"mm", 1000.0, CTransf3D(), 2, 0));
    ASSERT_TRUE(kernel->ImportBodiesFromFile(exported.c_str(), restored, unit));
    ExpectSameBodies(restored);
    ReleaseAll(restored);
}

// The same save and restore through a block instead of a path. This overload also hands back the
// unit factor, the body IDs in file order and a map from ID to body.
TEST_F(BodyFileTest, SaveThenRestoreThroughABlock)
{
    io::CBlock block(L"BodyBlock");
    // 39.37007874015748 is 1 / 0.0254, the inches in a metre.
    ASSERT_TRUE(kernel->SaveBodiesToFile(block, All(), 1, L"inches", 39.37007874015748));
    std::vector<IBody*> restored;
    std::map<id::ID, IBody*> byID;
    std::vector<id::ID> ids;
    AString unit;
    double factor = 0;
    EXPECT_EQ(kernel->RestoreBodiesFromFile(block, restored, byID, ids, unit, factor), 0);
    EXPECT_EQ(unit, AString(L"inches"));
    EXPECT_DOUBLE_EQ(factor, 39.37007874015748);
    EXPECT_EQ(ids, (std::vector<id::ID>{100, 200, 300}));
    // The map points at the very bodies in the list, not at copies. They are therefore released
    // once, through the list, and the map's pointers are of no use afterwards.
    EXPECT_EQ(byID.at(200), restored[1]);
    ExpectSameBodies(restored);
    ReleaseAll(restored);

    // A block nothing was written to must give an error code and leave the list empty, rather than
    // pass for a file with no bodies.
    io::CBlock empty(L"BodyBlock");
    EXPECT_NE(kernel->RestoreBodiesFromFile(empty, restored, byID, ids, unit, factor), 0);
    EXPECT_TRUE(restored.empty());
}

TEST_F(BodyFileTest, ExportAppliesTheTransform)
{
    const std::string path = TempPath("moved.sbd");
    // The box is centred with height 4, so it spans z from -2 to 2. Raised by 10 it spans 8 to 12,
    // hence the low z of 8 expected below.
    CTransf3D up = CTransf3D::translate_transf(CVec3D(0, 0, 10));
    ASSERT_TRUE(kernel->ExportBodiesToFile(path.c_str(), -1, -1, 1, {box.get()}, 1, L"mm", 1000.0, up, 2, 0));
    std::vector<IBody*> restored;
    AString unit;
    ASSERT_TRUE(kernel->ImportBodiesFromFile(path.c_str(), restored, unit));
    ASSERT_EQ(restored.size(), 1u);
    CPos3D lo, hi;
    ASSERT_TRUE(restored[0]->GetBoundingBox(lo, hi, true));
    EXPECT_NEAR(lo.z(), 8, 1e-9);
    // Moving the body on its way out must not cost the faces their IDs.
    EXPECT_EQ(FaceIDs(restored[0]), FaceIDs(box.get()));
    ReleaseAll(restored);
}

TEST_F(BodyFileTest, CadFormatsRoundTrip)
{
    // The unit is the one the import should report. It is empty for BREP and STL, although the
    // export was told millimetres in each case.
    struct Case {
        const char* file;
        double tolerance; // relative, on the volume
        const wchar_t* unit;
    } cases[] = {{"box.step", 1e-9, L"mm"}, {"box.stp", 1e-9, L"mm"}, {"box.iges", 1e-6, L"mm"},
                 {"box.brep", 1e-12, L""}, {"box.stl", 1e-9, L""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = TempPath(c.file);
        ASSERT_TRUE(kernel->ExportBodiesToFile(path.c_str(), -1, -1, 1, {box.get()}, 1, L"mm", 1000.0, CTransf3D(), 2,
                                               0));
        std::vector<IBody*> bodies;
        AString unit;
        ASSERT_TRUE(kernel->ImportBodiesFromFile(path.c_str(), bodies, unit));
        EXPECT_EQ(unit, AString(c.unit));
        ASSERT_FALSE(bodies.empty());
        // The box holds 2 * 3 * 4 = 24, and the tolerance scales with it: for IGES 24 * 1e-6 =
        // 2.4e-5. STL can be held to 1e-9 because flat faces split into triangles without loss; a
        // curved body would not pass.
        EXPECT_NEAR(TotalVolume(bodies), 24.0, 24.0 * c.tolerance);
        ReleaseAll(bodies);
    }
}

TEST_F(BodyFileTest, StepFilesOfAnyModelUnitReadBackInMillimetres)
{
    // The file states the model's unit and reads back in millimetres. The
    // exchange library keeps the unit in process-wide settings: each export
    // must carry its own unit, whatever the export before it used.
    struct Case {
        // The rows alternate on purpose: metres come back after inches, so a unit left over from
        // the export before would show.
        const wchar_t* unit;
        double unitsPerMeter;
        // One model unit is 1000 / unitsPerMeter millimetres, and the volume grows with its cube.
        // For metres that is 24 * 1000^3 = 24e9, for inches 24 * 25.4^3, about 393290.
        double volumeInMM3;
    } cases[] = {{L"meters", 1.0, 24e9},
                 {L"mm", 1000.0, 24.0},
                 {L"inches", 39.37007874015748, 24.0 * 25.4 * 25.4 * 25.4},
                 {L"meters", 1.0, 24e9},
                 {L"furlongs", 1000.0, 24.0}}; // no STEP name: written in millimetres
    for (const Case& c : cases) {
        SCOPED_TRACE(AString(c.unit).ToUtf8());
        // The rows share one file, so each export has to replace the last. Neighbouring rows
        // expect different volumes, which means a stale file cannot pass unnoticed.
        const std::string path = TempPath("units.step");
        ASSERT_TRUE(kernel->ExportBodiesToFile(path.c_str(), -1, -1, 1, {box.get()}, 1, c.unit, c.unitsPerMeter,
                                               CTransf3D(), 2, 0));
        std::vector<IBody*> bodies;
        AString unit;
        ASSERT_TRUE(kernel->ImportBodiesFromFile(path.c_str(), bodies, unit));
        EXPECT_EQ(unit, AString(L"mm"));
        EXPECT_NEAR(TotalVolume(bodies), c.volumeInMM3, c.volumeInMM3 * 1e-9);
        ReleaseAll(bodies);
    }
}

TEST_F(BodyFileTest, StepSampleImportsIntoSolids)
{
    const std::string sample = "/usr/share/opencascade/data/step/screw.step";
    // The sample comes with the machine and not with the tests, so its absence skips the test
    // instead of failing it. The checks below ask for general properties, not exact counts.
    if (!std::filesystem::exists(sample))
        GTEST_SKIP() << "no STEP sample on this machine";
    std::vector<IBody*> bodies;
    AString unit;
    ASSERT_TRUE(kernel->ImportBodiesFromFile(sample.c_str(), bodies, unit));
    ASSERT_FALSE(bodies.empty());
    for (IBody* b : bodies) {
        EXPECT_EQ(b->GetKind(), IBody::kSolid);
        EXPECT_GT(b->GetVolume(), 0.0);
        EXPECT_GT(b->GetNumFaces(), 0);
    }
    ReleaseAll(bodies);
}

TEST_F(BodyFileTest, DamagedGeometryIsRefusedAndFirstVersionFilesRead)
{
    const std::string path = TempPath("bodies.sbd");
    ASSERT_TRUE(kernel->SaveBodiesToFile(AString::FromUtf8(path), All(), true, L"mm", 1000.0));
    const std::string text = ReadBytes(path);
    // One digit of the sphere's geometry changed: the check no longer matches.
    std::string damaged = text;
    // The inner search finds the sphere's record, the outer one the geometry that follows it. If
    // the record is absent, the outer search starts at npos and yields npos as well, which the
    // ASSERT catches.
    const size_t geometry = damaged.find("CASCADE Topology", damaged.find("body 200"));
    ASSERT_NE(geometry, std::string::npos);
    // Starts 300 characters after the marker to land in the geometry data and not in its heading.
    const size_t digit = damaged.find_first_of("123456789", geometry + 300);
    // Writes 9, or 8 where a 9 stood, so the digit always changes. The text keeps its length and
    // still reads as a number, which leaves the check value to find the damage.
    damaged[digit] = damaged[digit] == '9' ? '8' : '9';
    const std::string first = FirstVersionBodyFile(text);
    // Guards the test itself: were the text unchanged, the first-version row would merely read the
    // current form again.
    ASSERT_NE(first, text);
    struct Case {
        const char* name;
        std::string content;
        // For the damaged file this is false as a whole: the box and the wire are intact, yet no
        // body may be returned.
        bool reads;
    } cases[] = {{"first version", first, true}, {"damaged", damaged, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(path, c.content);
        std::vector<IBody*> restored;
        AString unit;
        EXPECT_EQ(kernel->RestoreBodiesFromFile(AString::FromUtf8(path), restored, unit) == 0, c.reads);
        if (c.reads)
            ExpectSameBodies(restored);
        else
            EXPECT_TRUE(restored.empty());
        ReleaseAll(restored);
        // Importing goes by the same content and must accept or refuse exactly as restoring did.
        EXPECT_EQ(kernel->ImportBodiesFromFile(path.c_str(), restored, unit), c.reads);
        ReleaseAll(restored);
    }
}

TEST_F(BodyFileTest, MissingEmptyAndDamagedFilesFailCleanly)
{
    const std::string step = TempPath("good.step");
    ASSERT_TRUE(kernel->ExportBodiesToFile(step.c_str(), -1, -1, 1, All(), 1, L"mm", 1000.0, CTransf3D(), 2, 0));
    // The good files are read back as text so that the truncated rows can use their first half.
    const std::string stepText = ReadBytes(step);
    const std::string native = TempPath("good.sbd");
    ASSERT_TRUE(kernel->SaveBodiesToFile(AString::FromUtf8(native), All(), true, L"mm", 1000.0));
    const std::string nativeText = ReadBytes(native);

    struct Case {
        const char* file;
        // The native rows break one thing each. One announces 99999999999 bodies and one a unit
        // name of 99999999 characters, with no such data following. In the bad geometry the length
        // 9 does match "garbage!!", so the content is at fault and not the framing.
        std::string content;
        // Tells a missing file from an empty one, as both rows have empty content.
        bool create;
    } cases[] = {
        {"missing.step", "", false},
        {"empty.step", "", true},
        {"truncated.step", stepText.substr(0, stepText.size() / 2), true},
        {"noise.step", std::string(5000, '\x7f'), true},
        {"noise.iges", "not an iges file at all\n", true},
        {"noise.brep", "CASCADE Topology V1\nnonsense", true},
        {"noise.stl", "solid x\nfacet normal a b c\n", true},
        {"truncated.sbd", nativeText.substr(0, nativeText.size() / 2), true},
        {"huge-count.sbd", "BRIXEL-BODIES 1\nunit 2 mm\nfactor 1000\nbodies 99999999999\n", true},
        {"huge-length.sbd", "BRIXEL-BODIES 1\nunit 99999999 mm\nfactor 1000\nbodies 0\n", true},
        {"bad-geometry.sbd",
         "BRIXEL-BODIES 1\nunit 2 mm\nfactor 1000\nbodies 1\nbody 1 0 0 0 0\nname 0\nentities 1 0 0\nids\n5\n\n\n"
         "names 0\nshape 9 garbage!!\nend\n",
         true},
        {"unknown.xyz", "hello", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = TempPath(c.file);
        // A file left from an earlier run would spoil the missing-file row. Removing a path that
        // does not exist is no error.
        std::filesystem::remove(path);
        if (c.create)
            WriteBytes(path, c.content);
        std::vector<IBody*> bodies;
        AString unit;
        EXPECT_FALSE(kernel->ImportBodiesFromFile(path.c_str(), bodies, unit));
        EXPECT_TRUE(bodies.empty());
        // Restoring is tried on the native files and on the missing one; the other formats go
        // through the import alone.
        if (std::string(c.file).find(".sbd") != std::string::npos || !c.create) {
            EXPECT_LT(kernel->RestoreBodiesFromFile(AString::FromUtf8(path), bodies, unit), 0);
            EXPECT_TRUE(bodies.empty());
        }
        ReleaseAll(bodies);
    }
    std::vector<IBody*> none;
    AString unit;
    // A null path has to be refused with false, not followed.
    EXPECT_FALSE(kernel->ImportBodiesFromFile(nullptr, none, unit));
    // The folder does not exist, so the file cannot be created, and the export has to say so
    // through its result.
    EXPECT_FALSE(kernel->ExportBodiesToFile("/nonexistent-folder/x.step", -1, -1, 1, All(), 1, L"mm", 1000.0,
                                            CTransf3D(), 2, 0));
}
