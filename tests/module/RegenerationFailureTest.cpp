// A variable edit whose regeneration leaves an operation without a result:
// the part stays in the model without a body (and comes back when the edit
// is undone), the model box is that of the parts that have bodies, nothing
// prints an assertion, and the live model is the saved-and-reopened and the
// replayed one. Parts duplicated along a line, consumed by a union, follow
// the same edits with the right volumes.
#include <numbers>
#include <string>
#include <vector>

#include "ModuleEditor.h"
#include "ProjectTest.h"

namespace {
using namespace moduletest;

std::string DuplicateAlong(const std::string& part, const std::string& dx, int clones)
{
    return "[\"NAME:Selections\", \"Selections:=\", \"" + part +
           "\", \"NewPartsModelFlag:=\", \"Model\"], [\"NAME:DuplicateToAlongLineParameters\", "
           "\"CreateNewObjects:=\", True, \"XComponent:=\", \"" + dx +
           "\", \"YComponent:=\", \"0mm\", \"ZComponent:=\", \"0mm\", \"NumClones:=\", \"" + std::to_string(clones) +
           "\"], []";
}

class RegenerationFailureTest : public ProjectTest {
protected:
    void SetUp() override
    {
        ProjectTest::SetUp();
        AString error;
        m_live = std::make_unique<Editor>(*m_project, m_project->InsertDesign(L"Live", L"Solidra", error));
        ASSERT_TRUE(m_live->Object()) << error.ToUtf8();
    }
    void TearDown() override
    {
        m_live.reset();
        ProjectTest::TearDown();
    }
    void Make(const std::string& method, const std::string& arguments)
    {
        const scriptcalls::CallResult r = m_live->Run(method, arguments);
        ASSERT_TRUE(r.ok()) << method << ": " << r.text;
    }

    struct Model {
        std::vector<std::pair<std::string, double>> volumes;
        std::vector<std::string> box;
    };
    static Model ModelOf(Editor& editor)
    {
        Model model;
        for (const std::string& part : editor.Parts())
            model.volumes.emplace_back(part, editor.Volume(part));
        model.box = editor.Run("GetModelBoundingBox").Texts();
        return model;
    }
    // The live volumes are `want`; the reopened and the replayed designs
    // have the same parts, volumes and model box.
    void ExpectModel(const std::vector<std::pair<std::string, double>>& want, const char* when)
    {
        SCOPED_TRACE(when);
        const Model live = ModelOf(*m_live);
        ASSERT_EQ(live.volumes.size(), want.size());
        for (size_t i = 0; i < want.size(); ++i) {
            EXPECT_EQ(live.volumes[i].first, want[i].first);
            EXPECT_NEAR(live.volumes[i].second, want[i].second, 1e-9) << want[i].first;
        }
        const AString path = PathOf("saved" + std::to_string(++m_saves) + ".design");
        const std::string saved = m_live->SavedText(path);
        AString error;
        io::ReadError status;
        Editor reopened(*m_project, m_project->OpenDesign(path, error, &status));
        ASSERT_TRUE(reopened.Object()) << error.ToUtf8();
        ExpectSame(ModelOf(reopened), live, "reopened");
        EXPECT_EQ(reopened.SavedText(PathOf("again" + std::to_string(m_saves) + ".design")), saved);
        ASSERT_TRUE(m_project->CloseDesign(&reopened.Design()));
        Editor replayed(*m_project, m_project->InsertDesign(AString::FromUtf8("Replay" + std::to_string(m_saves)),
                                                            L"Solidra", error));
        ASSERT_TRUE(replayed.Object()) << error.ToUtf8();
        Replay(m_live->Design().GetExecutor().GetScriptLines(), replayed);
        ExpectSame(ModelOf(replayed), live, "replayed");
        ASSERT_TRUE(m_project->CloseDesign(&replayed.Design()));
    }
    static void ExpectSame(const Model& actual, const Model& expected, const char* what)
    {
        SCOPED_TRACE(what);
        ASSERT_EQ(actual.volumes.size(), expected.volumes.size());
        for (size_t i = 0; i < expected.volumes.size(); ++i) {
            EXPECT_EQ(actual.volumes[i].first, expected.volumes[i].first);
            EXPECT_NEAR(actual.volumes[i].second, expected.volumes[i].second, 1e-9) << expected.volumes[i].first;
        }
        EXPECT_EQ(actual.box, expected.box);
    }

    std::unique_ptr<Editor> m_live;
    int m_saves = 0;
};

TEST_F(RegenerationFailureTest, AnIntersectionThatComesApartLeavesItsPartWithoutABodyUntilItMeetsAgain)
{
    ASSERT_TRUE(m_live->SetVariable("w", "1mm"));
    ASSERT_TRUE(m_live->SetVariable("h", "w"));
    // A is [0, 2h] along x, B starts at 1 mm: they meet while h > 0.5 mm.
    Make("CreateBox", BoxAt("A", "0mm", "0mm", "0mm", "2*h", "1mm", "1mm"));
    Make("CreateBox", BoxAt("B", "1mm", "0mm", "0mm", "2mm", "1mm", "1mm"));
    Make("CreateBox", BoxAt("C", "10mm", "0mm", "0mm", "1mm", "1mm", "1mm"));
    Make("Intersect", Selections("A,B") + ", " + Keep("IntersectParameters", false));
    ExpectModel({{"A", 1}, {"C", 1}}, "intersected");
    const std::vector<std::string> box = m_live->Run("GetModelBoundingBox").Texts();

    testing::internal::CaptureStderr();
    const int failed = m_desktop->GetMessageWindow().Count(7, 161);
    ASSERT_TRUE(m_live->SetVariable("w", "0.25mm"));
    EXPECT_GT(m_desktop->GetMessageWindow().Count(7, 161), failed) << "the failed part is named";
    // A has nothing left: it stays in the model without a body, and the model
    // box is C's alone.
    ExpectModel({{"A", 0}, {"C", 1}}, "apart");
    const std::vector<double> cBox = {10, 0, 0, 11, 1, 1};
    const std::vector<std::string> apart = m_live->Run("GetModelBoundingBox").Texts();
    ASSERT_EQ(apart.size(), cBox.size());
    for (size_t i = 0; i < cBox.size(); ++i)
        EXPECT_NEAR(std::stod(apart[i]), cBox[i], 1e-9) << i;
    EXPECT_EQ(m_live->Solids(), std::vector<std::string>{"C"});
    // A later edit that makes them meet again gives A its body back.
    ASSERT_TRUE(m_live->SetVariable("w", "1.5mm"));
    ExpectModel({{"A", 2}, {"C", 1}}, "met again");
    ASSERT_TRUE(m_live->Design().Undo());
    ExpectModel({{"A", 0}, {"C", 1}}, "undone to apart");
    ASSERT_TRUE(m_live->Design().Undo());
    ExpectModel({{"A", 1}, {"C", 1}}, "undone to the start");
    EXPECT_EQ(m_live->Run("GetModelBoundingBox").Texts(), box);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said.find("Assertion failed"), std::string::npos) << said;
}

// A radius that a variable edit makes negative is refused as it is when the
// part is made: the part fails to regenerate rather than take the magnitude.
TEST_F(RegenerationFailureTest, ARadiusMadeNegativeByAVariableLeavesItsPartWithoutABody)
{
    ASSERT_TRUE(m_live->SetVariable("r", "1mm"));
    const std::string centre = "\"XCenter:=\", \"0mm\", \"YCenter:=\", \"0mm\", \"ZCenter:=\", \"0mm\", ";
    Make("CreateCylinder", "[\"NAME:CylinderParameters\", " + centre +
                               "\"Radius:=\", \"r\", \"Height:=\", \"1mm\", \"WhichAxis:=\", \"Z\", "
                               "\"NumSides:=\", \"0\"], " + Attributes("Post"));
    Make("CreateSphere", "[\"NAME:SphereParameters\", " + centre + "\"Radius:=\", \"r\"], " + Attributes("Ball"));
    Make("CreateTorus", "[\"NAME:TorusParameters\", " + centre +
                            "\"MajorRadius:=\", \"4mm\", \"MinorRadius:=\", \"r\", \"WhichAxis:=\", \"Z\"], " +
                            Attributes("Ring"));
    const double pi = std::numbers::pi;
    ExpectModel({{"Post", pi}, {"Ball", 4 * pi / 3}, {"Ring", 2 * pi * pi * 4}}, "made");
    testing::internal::CaptureStderr();
    ASSERT_TRUE(m_live->SetVariable("r", "-1mm"));
    ExpectModel({{"Post", 0}, {"Ball", 0}, {"Ring", 0}}, "negative");
    ASSERT_TRUE(m_live->SetVariable("r", "2mm"));
    ExpectModel({{"Post", 4 * pi}, {"Ball", 32 * pi / 3}, {"Ring", 2 * pi * pi * 4 * 4}}, "positive again");
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said.find("Assertion failed"), std::string::npos) << said;
}

TEST_F(RegenerationFailureTest, PartsDuplicatedTwiceAndUnitedFollowAVariableEdit)
{
    ASSERT_TRUE(m_live->SetVariable("w", "2mm"));
    Make("CreateBox", BoxAt("P", "0mm", "0mm", "0mm", "w", "w", "w"));
    Make("CreateBox", BoxAt("Q", "0mm", "1mm", "0mm", "w", "w", "w"));
    Make("DuplicateAlongLine", DuplicateAlong("P", "1mm", 3));
    Make("DuplicateAlongLine", DuplicateAlong("P", "1.5*w", 2));
    Make("Unite", Selections("P_1,Q") + ", " + Keep("UniteParameters", false));
    Make("Unite", Selections("P_2,P_3") + ", " + Keep("UniteParameters", false));
    testing::internal::CaptureStderr();
    // P_1 = [1, 1+w] x [0, w] united with Q = [0, w] x [1, 1+w]; P_2 at
    // x = 2 mm meets P_3 at x = 1.5w.
    ExpectModel({{"P", 8}, {"P_1", 8 + 8 - 2}, {"P_2", 12}}, "made");
    ASSERT_TRUE(m_live->SetVariable("w", "3mm"));
    ExpectModel({{"P", 27}, {"P_1", 27 + 27 - 12}, {"P_2", 27 + 27 - 4.5}}, "edited");
    ASSERT_TRUE(m_live->Design().Undo());
    ExpectModel({{"P", 8}, {"P_1", 8 + 8 - 2}, {"P_2", 12}}, "undone");
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said.find("Assertion failed"), std::string::npos) << said;
}

} // namespace
