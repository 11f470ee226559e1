// The hub's runners for callers with plain arguments, on the real kernel: a
// region or a padded box around the model, a plug-in's part evaluated
// against the design's variables, an equation surface, and the texts of a
// plug-in for the menus.
#include <filesystem>

#include "ShellTestSupport.h"
#include "brixel/IBody.h"
#include "geomkernel/EquationBasedParameters.h"
#include "geomkernel/RectangleParameters.h"
#include "geomkernel/UserDefinedPrimitiveParameters.h"
#include "geometrycore/GeometryManager.h"
#include "geometrycore/IHistoryPart.h"
#include "solidra/ISolidra.h"
#include "solidra/PrimitiveCommands.h"

namespace {
constexpr int kHubRunnerFailure = 24552;

class HubRunnersTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        m_design = NewDesign(L"Design1");
        ASSERT_TRUE(m_design);
        SetLengthVariables(m_design);
    }
    CSolidraManager& Hub() { return HubOf(m_design); }
    size_t Steps() { return m_design->GetExecutor().GetUndoCount(); }
    int Failures() const { return MessageCount(0, kHubRunnerFailure); }
    // The plug-in in the desktop's personal library.
    void InstallNamedBox()
    {
        const std::filesystem::path installed =
            m_folder / "temp/PersonalLib/UserDefinedPrimitives/Boxes/libNamedBox.so";
        std::filesystem::create_directories(installed.parent_path());
        std::filesystem::copy_file(NAMED_BOX_PLUGIN, installed, std::filesystem::copy_options::overwrite_existing);
    }
    static void ExpectBox(IHistoryPart* part, const CPos3D& low, const CPos3D& high)
    {
        ASSERT_TRUE(part && part->GetCurrentBody());
        CPos3D l, h;
        ASSERT_TRUE(part->GetCurrentBody()->GetBoundingBox(l, h, true));
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_NEAR(l[axis], low[axis], 1e-6) << axis;
            EXPECT_NEAR(h[axis], high[axis], 1e-6) << axis;
        }
    }

    CDesign* m_design = nullptr;
};

Value Millimetres(double v)
{
    return ShellTest::Mm(v);
}
} // namespace

TEST_F(HubRunnersTest, ARegionOrAPaddedBoxEnclosesTheModel)
{
    ASSERT_TRUE(MakeBox(m_design, L"Core", Mm(0), Mm(0), Mm(0), Mm(10), Mm(10), Mm(10)));
    Value pad[6];
    for (Value& p : pad)
        p = Millimetres(1);
    // A plain box: one undo step, padded on every side.
    size_t steps = Steps();
    const int box = Hub().CreateRegion(pad, false);
    ASSERT_NE(box, int(id::invalidID));
    EXPECT_EQ(Steps(), steps + 1);
    EXPECT_FALSE(Hub().HasRegion());
    ExpectBox(Hub().GetPart(box), CPos3D(-1, -1, -1), CPos3D(11, 11, 11));
    ASSERT_TRUE(m_design->GetExecutor().Undo());
    EXPECT_FALSE(Hub().GetPart(box));

    // Paddings of their own on each side: +X 2, -X 0, +Y 0, -Y 3, +Z 1, -Z 0.
    const double sides[6] = {2, 0, 0, 3, 1, 0};
    Value uneven[6];
    for (int i = 0; i < 6; ++i)
        uneven[i] = Millimetres(sides[i]);
    ExpectBox(Hub().GetPart(Hub().CreateRegion(uneven, false)), CPos3D(0, -3, 0), CPos3D(12, 10, 11));
    ASSERT_TRUE(m_design->GetExecutor().Undo());

    // The region, through the editor's interface as the host asks for it: once only.
    steps = Steps();
    ISolidra* editor = Hub().GetDesignContext();
    ASSERT_TRUE(editor);
    const int region = editor->CreateRegion(pad, true, nullptr);
    ASSERT_NE(region, int(id::invalidID));
    EXPECT_EQ(region, Hub().GetRegionPartID());
    ExpectBox(Hub().GetPart(region), CPos3D(-1, -1, -1), CPos3D(11, 11, 11));
    EXPECT_EQ(Steps(), steps + 1);
    const int failures = Failures();
    EXPECT_EQ(editor->CreateRegion(pad, true, nullptr), int(id::invalidID));
    EXPECT_EQ(Steps(), steps + 1) << "no second region, and no command";
    EXPECT_EQ(Failures(), failures);
}

// A model flat along an axis with no padding along it gives a box of no
// extent there, which the record's own checks judge: flat in Z it is a
// sheet; flat in X it is refused (its base has no size), and the box path
// says nothing more.
TEST_F(HubRunnersTest, AFlatModelWithoutPaddingAcrossItIsJudgedByTheBoxRecord)
{
    struct Row {
        const char* what;
        int axis; // of the plate's normal: 0 X, 2 Z
        bool made;
    };
    for (const Row& row : {Row{"flat in Z", 2, true}, Row{"flat in X", 0, false}}) {
        SCOPED_TRACE(row.what);
        m_design = NewDesign(AString::FromUtf8(row.what));
        ASSERT_TRUE(m_design);
        ASSERT_TRUE(MakeShape(m_design, L"Plate", [&](CGeometryManager& m, int u) {
            CRectangleParameters p(&m, u);
            p.SetValues(Mm(0), Mm(0), Mm(0), Mm(10), Mm(10), row.axis);
            return m.GetGeomOperationsManager()->CreateRectangle(p);
        }));
        Value pad[6];
        for (int i = 0; i < 6; ++i)
            pad[i] = Millimetres(i / 2 == row.axis ? 0 : 1);
        const size_t steps = Steps();
        const int failures = Failures();
        const int box = Hub().CreateRegion(pad, false);
        EXPECT_EQ(box != int(id::invalidID), row.made);
        EXPECT_EQ(Steps(), steps + (row.made ? 1 : 0));
        EXPECT_EQ(Failures(), failures);
        if (row.made) {
            EXPECT_EQ(Hub().GetPart(box)->GetCurrentBody()->GetKind(), IBody::kSheet);
            ExpectBox(Hub().GetPart(box), CPos3D(-1, -1, 0), CPos3D(11, 11, 0));
        }
    }
}

// The plug-in's parameters are expressions of the design's variables
// (h = 3mm); a name the attribute check refuses makes no command.
TEST_F(HubRunnersTest, APlugInPartIsEvaluatedAgainstTheDesignsVariables)
{
    InstallNamedBox();
    CUserDefinedPartData data(&Hub());
    ASSERT_TRUE(data.SetDll(2, L"Boxes/NamedBox"));
    std::vector<CUserDefinedPrimitiveParameters::NameValuePair> pairs;
    data.Record().GetParameters(pairs);
    for (auto& [name, value] : pairs)
        value = Value(name == L"Height" ? L"h" : L"2*h", Units::kMillimeter);
    data.Record().SetParameters(pairs);

    const size_t steps = Steps();
    data.SetPartName(L"1 bad name");
    EXPECT_FALSE(Hub().RunUserDefinedPartCommand(data));
    EXPECT_EQ(Steps(), steps);

    data.SetPartName(L"Plug");
    // The plug-in's own check of the record sees h too.
    ASSERT_TRUE(Hub().RunUserDefinedPartCommand(data));
    EXPECT_EQ(Steps(), steps + 1);
    IHistoryPart* part = Hub().FindPartByName(L"Plug");
    ASSERT_TRUE(part);
    EXPECT_NEAR(part->GetCurrentBody()->GetVolume(), 6 * 6 * 3, 1e-6);
    EXPECT_EQ(m_design->GetExecutor().GetScriptLines().back().find(L"oEditor.CreateUserDefinedPart("), 0u);
}

TEST_F(HubRunnersTest, AnEquationSurfaceIsOneCommand)
{
    CEquationSurfaceData data(&Hub());
    CEquationBasedSurfaceParameters& surface = data.Record();
    surface.SetXuvFunction(Value(L"_u*0.001", 90));
    surface.SetYuvFunction(Value(L"_v*0.001", 90));
    surface.SetZuvFunction(Value(L"0", 90));
    surface.SetURange(Value(L"0", 90), Value(L"2", 90));
    surface.SetVRange(Value(L"0", 90), Value(L"2", 90));
    const size_t steps = Steps();
    ASSERT_TRUE(Hub().RunEquationSurfaceCommand(data));
    EXPECT_EQ(Steps(), steps + 1);
    EXPECT_EQ(m_design->GetExecutor().GetScriptLines().back().find(L"oEditor.CreateEquationSurface("), 0u);
    EXPECT_EQ(Hub().GetPartCount(), 1);
}

TEST_F(HubRunnersTest, APlugInsTextsComeFromItOrSayItDoesNotLoad)
{
    InstallNamedBox();
    EXPECT_EQ(Hub().GetUserDefinedPrimitiveTitle(2, L"Boxes/NamedBox"), L"A box with named faces");
    EXPECT_EQ(Hub().GetUserDefinedPrimitiveInfo(2, L"Boxes/NamedBox"),
              L"Name: \tNamedBox\r\nPurpose: \tA box with named faces\r\nAuthor: \tSolidra tests\r\nDate: \t2024\r\n");
    EXPECT_EQ(Hub().GetUserDefinedPrimitiveTitle(2, L"Boxes/Missing"), L"Create User Defined Primitive");
    EXPECT_EQ(Hub().GetUserDefinedPrimitiveInfo(1, L"Boxes/NamedBox"), L"Invalid DLL") << "not in the user library";
}
