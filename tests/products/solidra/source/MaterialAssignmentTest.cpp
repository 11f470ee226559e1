// Material assignment and PML renaming by the data manager on a design
// sized by h = 3mm: each request is one undoable "AssignMaterial" or
// "RenamePart" whose recorded line replays to the same design; parts that
// do not exist, a cancelled or unknown choice and an undefined material run
// nothing; setting a material without undo leaves the undo stack as it was.
#include <functional>
#include <memory>

#include "ScriptObjectTest.h"
#include "geometrycore/GeometryManager.h"
#include "geometrycore/IHistoryPart.h"
#include "geomkernel/EntityIDList.h"
#include "solidra/ISolidraDoc.h"
#include "solidra/PropertyClients.h"
#include "solidra/ScriptArgVariant.h"
#include "solidra/SolidraDataManager.h"
#include "winsys/Window.h"

using namespace scripttest;

namespace {
// Sends material and rename requests through the design's editor and data manager and compares the
// stored design, the undo count and the script lines before and after. SetUp makes two boxes and
// installs a chooser that replies with m_answer and logs the name it was started with in m_starts,
// so a test sets the reply before a request and reads the log after it. ExpectLastCommandReplays
// closes the design and opens a new one, so it comes last in a test and no part or command pointer
// taken earlier may be used after it.
class MaterialAssignmentTest : public ScriptObjectTest {
protected:
    void SetUp() override
    {
        ScriptObjectTest::SetUp();
        MakeParts();
    }

public:
    // Runs from SetUp and again on the reopened design of a replay; both runs have to build the
    // same boxes, as the stored texts are compared. It is public, like the members below it,
    // because the case table's lambdas get a MaterialAssignmentTest& inside a derived test class,
    // and C++ does not allow protected access through a reference to the base.
    void MakeParts()
    {
        for (const wchar_t* name : {L"box1", L"box2"}) {
            // Both boxes get the same arguments but for the name, so they fill the same space;
            // with h = 3mm the sizes are 3, 6 and 9mm.
            CallResult r = Call(m_object, L"CreateBox",
                                {CreateBoxParameters(L"0mm", L"0mm", L"0mm", L"h", L"2*h", L"3*h"), NewPartAttributes(name)});
            ASSERT_EQ(r.hr, S_OK) << AString(r.description).ToUtf8();
        }
        // The user's choice: whatever the test answers, counting the calls.
        Project().GetMaterials().SetChooser([this](const AString& start, AString& chosen) {
            m_starts.push_back(start);
            chosen = m_answer;
            // An empty answer is the cancelled choice. The lambda reads m_answer when it is
            // called, so a test can change the reply without installing a chooser again.
            return !m_answer.empty();
        });
    }
    CSolidraDataManager& Data() { return *Hub().GetDataManager(); }
    int IDOf(const wchar_t* name)
    {
        IHistoryPart* part = Hub().FindPartByName(name);
        return part ? part->GetID() : -1;
    }
    AString MaterialOf(const wchar_t* name)
    {
        IHistoryPart* part = Hub().FindPartByName(name);
        return part ? part->GetMaterialName() : AString(L"<none>");
    }
    // The last command's recorded arguments replayed on a fresh design give
    // the same design and the line it recorded.
    void ExpectLastCommandReplays(const AString& line)
    {
        // Method name, arguments and stored text are taken out before Close, since the command is
        // reached through the executor of the design being closed. The new design holds just the
        // two boxes, so the command checked has to be the first one after MakeParts.
        TarvexCommand* last = Executor().GetLastCommand();
        ASSERT_TRUE(last);
        const AString method = last->GetScriptCommand();
        std::vector<ScriptArgInfo> recorded;
        last->GetScriptArguments(recorded);
        const std::string stored = Stored();
        Close();
        Open();
        MakeParts();
        std::vector<VARIANT> arguments;
        for (const ScriptArgInfo& a : recorded)
            arguments.push_back(ScriptArgToVariant(a));
        CallResult r = Call(m_object, method.c_str(), std::move(arguments));
        ASSERT_EQ(r.hr, S_OK) << AString(r.description).ToUtf8();
        EXPECT_TRUE(Executor().GetScriptLines().back() == line) << Executor().GetScriptLines().back().ToUtf8();
        EXPECT_TRUE(Stored() == stored);
    }

    AString m_answer;
    std::vector<AString> m_starts;
};
} // namespace

TEST_F(MaterialAssignmentTest, GivenPartsTakeTheMaterialInOneUndoableStep)
{
    const std::string before = Stored();
    const size_t steps = Executor().GetUndoCount();
    // The id 987654 belongs to no part and stands between two real ones: it is skipped, and box2
    // after it still gets the material.
    EditorOf(m_design).AssignMaterialToParts({IDOf(L"box1"), 987654, IDOf(L"box2")}, L"copper", nullptr);
    EXPECT_EQ(MaterialOf(L"box1"), L"copper");
    EXPECT_EQ(MaterialOf(L"box2"), L"copper");
    ASSERT_EQ(Executor().GetUndoCount(), steps + 1);
    EXPECT_EQ(Executor().GetScriptLines().back().find(L"oEditor.AssignMaterial(["), 0u);
    EXPECT_TRUE(m_starts.empty()) << "no choice asked for";
    const AString line = Executor().GetScriptLines().back();
    const std::string after = Stored();
    ASSERT_TRUE(Executor().Undo());
    EXPECT_TRUE(Stored() == before);
    ASSERT_TRUE(Executor().Redo());
    EXPECT_TRUE(Stored() == after);
    ExpectLastCommandReplays(line);
}

TEST_F(MaterialAssignmentTest, TheSelectionTakesTheChosenMaterial)
{
    EditorOf(m_design).GetDoc()->SetDefaultMaterial(L"pec");
    CEntityIDList parts;
    parts.AddBody(IDOf(L"box2"));
    Data().AddEntitiesToSelection(parts, true);
    m_answer = L"copper";
    const size_t steps = Executor().GetUndoCount();
    Data().AssignMaterialToSelection(nullptr);
    ASSERT_EQ(m_starts.size(), 1u);
    EXPECT_EQ(m_starts.front(), L"pec") << "a part without material starts at the document's current one";
    EXPECT_EQ(MaterialOf(L"box2"), L"copper");
    EXPECT_EQ(MaterialOf(L"box1"), L"");
    EXPECT_EQ(Executor().GetUndoCount(), steps + 1);

    // The next choice starts at the part's material, and the chosen name is handed back.
    m_answer = L"vacuum";
    AString material;
    // box1 comes first and has no material, so the choice starts at the document's pec although
    // box2 is copper by now. The selection still holds box2, which this request turns to vacuum,
    // hence the start of the last one.
    Data().AssignMaterialToNamedParts({L"box1", L"box2"}, material, nullptr);
    EXPECT_EQ(m_starts.back(), L"pec");
    EXPECT_EQ(material, L"vacuum");
    EXPECT_EQ(MaterialOf(L"box1"), L"vacuum");
    Data().AssignMaterialToSelection(nullptr);
    EXPECT_EQ(m_starts.back(), L"vacuum");
}

// The choice is a modal step: whatever window it focuses, the focus is back
// where it was afterwards, chosen or cancelled; a window gone meanwhile is
// not touched.
TEST_F(MaterialAssignmentTest, TheChoiceGivesTheFocusBack)
{
    winsys::Window view(winsys::ControlKind::kWindow, L"View");
    std::unique_ptr<winsys::Window> doomed;
    Project().GetMaterials().SetChooser([&](const AString&, AString& chosen) {
        winsys::Window dialog(winsys::ControlKind::kWindow, L"Dialog");
        dialog.SetFocus();
        // In the loop below doomed is still null and this does nothing; in the last part it
        // destroys the window that had the focus when the choice began, so there is nothing to
        // give the focus back to.
        doomed.reset();
        chosen = m_answer;
        return !m_answer.empty();
    });
    for (const wchar_t* answer : {L"copper", L""}) {
        SCOPED_TRACE(AString(answer).ToUtf8());
        m_answer = answer;
        view.SetFocus();
        AString material = L"pec";
        EXPECT_EQ(Data().ChooseMaterial(material), !m_answer.empty());
        EXPECT_TRUE(view.HasFocus());
    }
    doomed = std::make_unique<winsys::Window>(winsys::ControlKind::kWindow, L"Closed by the choice");
    doomed->SetFocus();
    m_answer = L"copper";
    AString material;
    EXPECT_TRUE(Data().ChooseMaterial(material));
    EXPECT_EQ(winsys::Window::GetFocus(), nullptr);
}

// Requests that end with nothing to do, or are refused, change nothing.
TEST_F(MaterialAssignmentTest, CancelledUnknownAndMissingRequestsChangeNothing)
{
    // box1 gets copper first because the cases ask for pec, unobtainium or nothing: a request that
    // went through would show in the material as well as in the stored text.
    EditorOf(m_design).AssignMaterialToPart(IDOf(L"box1"), L"copper", nullptr);
    const std::string before = Stored();
    const size_t steps = Executor().GetUndoCount();
    struct Case {
        const char* what;
        std::function<void(MaterialAssignmentTest&)> run;
    };
    // The cases share one design and m_answer carries over from one to the next: it is empty until
    // "chosen name not defined" sets it.
    const std::vector<Case> cases = {
        {"no part exists", [](auto& t) { t.EditorOf(t.m_design).AssignMaterialToParts({987654}, L"pec", nullptr); }},
        {"nothing selected",
         [](auto& t) {
             t.Data().ClearSelection();
             t.Data().AssignMaterialToSelection(nullptr);
         }},
        {"no names", [](auto& t) { AString m; t.Data().AssignMaterialToNamedParts({}, m, nullptr); }},
        {"choice cancelled",
         [](auto& t) {
             t.m_answer.clear();
             AString m = L"pec";
             t.Data().AssignMaterialToNamedParts({L"box1"}, m, nullptr);
         }},
        {"chosen name not defined",
         [](auto& t) {
             t.m_answer = L"unobtainium";
             AString m;
             t.Data().AssignMaterialToNamedParts({L"box1"}, m, nullptr);
         }},
        {"undefined material given",
         [](auto& t) { t.EditorOf(t.m_design).AssignMaterialToPart(t.IDOf(L"box1"), L"unobtainium", nullptr); }},
        {"rename of no part", [](auto& t) { t.EditorOf(t.m_design).RenameAsPML(987654, nullptr); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.run(*this);
        EXPECT_EQ(Executor().GetUndoCount(), steps);
        EXPECT_TRUE(Stored() == before);
        EXPECT_EQ(MaterialOf(L"box1"), L"copper");
    }
    EXPECT_EQ(m_starts.size(), 2u) << "only the two named requests asked";
}

TEST_F(MaterialAssignmentTest, AMaterialSetWithoutUndoLeavesTheUndoStackAlone)
{
    CGeometryManager* geometry = Hub().GetGeometryManager();
    // Compared by address after the call: the same manager has to be in place, or the
    // AssignMaterialToPart below would not be recorded in the design's undo.
    IUndoManager* undoManager = geometry->GetUndoManager();
    const size_t steps = Executor().GetUndoCount();
    EditorOf(m_design).SetPartMaterialWithoutUndo(IDOf(L"box1"), L"pec");
    EXPECT_EQ(MaterialOf(L"box1"), L"pec");
    EXPECT_EQ(Executor().GetUndoCount(), steps);
    EXPECT_EQ(geometry->GetUndoManager(), undoManager);
    // The design's own undo manager records the next command again.
    EditorOf(m_design).AssignMaterialToPart(IDOf(L"box1"), L"copper", nullptr);
    ASSERT_EQ(Executor().GetUndoCount(), steps + 1);
    // The first undo returns to pec, the value set without undo, not to the empty material before
    // it. The second takes back the creation of box2, the last command before, and box1 keeps pec.
    ASSERT_TRUE(Executor().Undo());
    EXPECT_EQ(MaterialOf(L"box1"), L"pec");
    ASSERT_TRUE(Executor().Undo()) << "the last command before it";
    EXPECT_EQ(MaterialOf(L"box1"), L"pec") << "no record of it to undo";
}

TEST_F(MaterialAssignmentTest, APartIsRenamedWithThePMLPrefix)
{
    const AString expected = Hub().GetUniquePartName(L"PML_box1_");
    const std::string before = Stored();
    EditorOf(m_design).RenameAsPML(IDOf(L"box1"), nullptr);
    IHistoryPart* renamed = Hub().FindPartByName(expected);
    ASSERT_TRUE(renamed) << expected.ToUtf8();
    EXPECT_EQ(renamed->GetName().find(L"PML_box1_"), 0u);
    EXPECT_FALSE(Hub().FindPartByName(L"box1"));
    const AString line = Executor().GetScriptLines().back();
    ASSERT_TRUE(Executor().Undo());
    EXPECT_TRUE(Stored() == before);
    ASSERT_TRUE(Executor().Redo());
    // The redo before this is needed: the helper compares the replay with the design as it stands,
    // which has to hold the rename.
    ExpectLastCommandReplays(line);
}

// The material row's button and edit forms choose through the design's
// library; a cancelled choice keeps the value.
TEST_F(MaterialAssignmentTest, TheMaterialRowsChooseFromTheLibrary)
{
    CMaterialButtonClient button(&Hub(), L"");
    CMaterialEditPropClient edit(&Hub(), L"\"copper\"");
    AString text = L"\"copper\"";
    EXPECT_EQ(button.EditValue(nullptr), nullptr);
    EXPECT_FALSE(edit.EditText(text));
    ASSERT_EQ(m_starts.size(), 2u) << "each form asks";
    EXPECT_EQ(m_starts.back(), L"copper") << "the edit form starts at its bare name";
    EXPECT_EQ(button.GetMaterialName(), L"Not Assigned");
    EXPECT_EQ(text, L"\"copper\"");
    EXPECT_FALSE(edit.WasChosenByDialog());

    m_answer = L"vacuum";
    // A choice made returns the client itself, a cancelled one null as above. The edit form takes
    // and returns the name in quotes, but hands the chooser the bare name.
    EXPECT_EQ(button.EditValue(nullptr), &button);
    EXPECT_EQ(button.GetMaterialName(), L"vacuum");
    EXPECT_TRUE(edit.EditText(text));
    EXPECT_EQ(text, L"\"vacuum\"");
    EXPECT_EQ(edit.GetMaterialName(), L"vacuum");
    EXPECT_TRUE(edit.WasChosenByDialog());
    EXPECT_TRUE(m_starts.size() == 4 && m_starts.back() == L"copper");

    // Without a hub there is no library to choose from.
    CMaterialButtonClient orphan(nullptr, L"copper");
    EXPECT_EQ(orphan.EditValue(nullptr), nullptr);
    EXPECT_EQ(orphan.GetMaterialName(), L"copper");
}
