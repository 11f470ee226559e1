// The document's repair rows (heal, remove faces and edges, align faces) on
// the real kernel: each runs its command on the selection as one undo step
// that undo takes back and redo gives again, and the recorded line, replayed
// through the scripting object on the same design made anew, gives the same
// design and the same line. Without the selection a row needs, the user is
// told what to select and nothing runs.
#include <algorithm>
#include <functional>

#include "ScriptTestSupport.h"
#include "ShellTestSupport.h"
#include "geomkernel/EntityIDList.h"
#include "geomkernel/HealingOptions.h"
#include "geomkernel/HealingParameters.h"
#include "geometrycore/IHistoryPart.h"
#include "halvane/Diagnostics.h"
#include "geomkernel/ObjectAnalysisData.h"
#include "solidra/ObjectAnalysisDataManager.h"
#include "solidra/ScriptArgVariant.h"
#include "solidra/SolidraDataManager.h"
#include "solidra/SolidraDoc.h"
#include "winsys/Window.h"

using namespace scripttest;

namespace repairrowtest {

VARIANT Named(const wchar_t* names)
{
    return Block(L"Selections", {{L"Selections", S(names)}});
}

VARIANT BoxAt(const wchar_t* z, const wchar_t* x, const wchar_t* dx, const wchar_t* dy, const wchar_t* dz)
{
    return Block(L"BoxParameters", {{L"XPosition", S(x)},
                                    {L"YPosition", S(L"0mm")},
                                    {L"ZPosition", S(z)},
                                    {L"XSize", S(dx)},
                                    {L"YSize", S(dy)},
                                    {L"ZSize", S(dz)}});
}

VARIANT EdgeBlend(const wchar_t* block, int edge, std::vector<std::pair<std::wstring, VARIANT>> values)
{
    std::vector<std::pair<std::wstring, VARIANT>> items = {{L"Edges", A({I(edge)})}, {L"Vertices", A({})}};
    for (auto& value : values)
        items.push_back(std::move(value));
    return Block(L"Parameters", {{block, Block(block, std::move(items))}});
}

// The healing dialog answered with automatic healing; the other dialogs cancel.
class HealingAnswers : public IDocumentDialogs {
public:
    bool AskUnits(AString&, bool&) override { return false; }
    bool AskSnapMode(int&) override { return false; }
    bool AskMultiSelectMode(short&) override { return false; }
    bool AskHealing(const std::vector<int>& parts, MendOptions& options) override
    {
        m_asked = parts;
        options.healingOptions.autoHeal = true;
        return true;
    }
    std::vector<int> m_asked;
};

class RepairMenuCommandsTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        Open();
    }
    void TearDown() override
    {
        Close();
        ShellTest::TearDown();
    }
    void Open()
    {
        m_design = NewDesign(L"Design1");
        ASSERT_TRUE(m_design);
        SetLengthVariables(m_design);
        m_object = EditorOf(m_design).CreateScriptingObject(nullptr);
        ASSERT_TRUE(m_object);
        m_doc = EditorOf(m_design).GetSolidraDoc();
        m_doc->SetDialogs(&m_dialogs);
    }
    void Close()
    {
        if (m_object)
            m_object->Release();
        m_object = nullptr;
        if (m_design) {
            EXPECT_TRUE(Project().CloseDesign(m_design));
        }
        m_design = nullptr;
    }

public:
    void MustRun(const wchar_t* method, std::vector<VARIANT> arguments)
    {
        CallResult r = Call(m_object, method, std::move(arguments));
        ASSERT_EQ(r.hr, S_OK) << AString(method).ToUtf8() << ": " << AString(r.description).ToUtf8();
    }
    int EntityAt(const wchar_t* query, const wchar_t* part, const wchar_t* x, const wchar_t* y, const wchar_t* z)
    {
        return EntityAtPosition(m_object, query, part, x, y, z);
    }
    int FaceAt(const wchar_t* part, const wchar_t* x, const wchar_t* y, const wchar_t* z)
    {
        return EntityAt(L"GetFaceIDAtPosition", part, x, y, z);
    }
    int EdgeAt(const wchar_t* part, const wchar_t* x, const wchar_t* y, const wchar_t* z)
    {
        return EntityAt(L"GetEdgeIDAtPosition", part, x, y, z);
    }
    IHistoryPart* Part(const wchar_t* name) { return HubOf(m_design).FindPartByName(name); }
    size_t Faces(const wchar_t* name)
    {
        IHistoryPart* part = Part(name);
        return part && part->GetCurrentBody() ? size_t(part->GetCurrentBody()->GetNumFaces()) : 0;
    }
    void Select(const CEntityIDList& list) { HubOf(m_design).GetDataManager()->SelectEntities(list, true, true, true, false); }
    CCommandExecutor& Executor() { return m_design->GetExecutor(); }

    CDesign* m_design = nullptr;
    IDispatch* m_object = nullptr;
    CSolidraDoc* m_doc = nullptr;
    HealingAnswers m_dialogs;
};

// The models of the rows: a box with a blend on its edge along X at y = 0,
// z = 3mm (a chamfer or a fillet of h/6).
void BlendedBox(RepairMenuCommandsTest& t, const wchar_t* name, const wchar_t* blend)
{
    t.MustRun(L"CreateBox", {BoxAt(L"0mm", L"0mm", L"4*h", L"3*h", L"h"), NewPartAttributes(name)});
    const int edge = t.EdgeAt(name, L"6mm", L"0mm", L"3mm");
    if (std::wstring(blend) == L"Chamfer")
        t.MustRun(blend, {Named(name), EdgeBlend(L"ChamferParameters", edge, {{L"LeftRange", S(L"h/6")}})});
    else
        t.MustRun(blend, {Named(name), EdgeBlend(L"FilletParameters", edge,
                                                 {{L"Radius", S(L"h/6")}, {L"Setback", S(L"0mm")}})});
}
// A cube of h moved by h along X: a history of two operations.
void MovedBox(RepairMenuCommandsTest& t, const wchar_t* name)
{
    t.MustRun(L"CreateBox", {BoxAt(L"0mm", L"0mm", L"h", L"h", L"h"), NewPartAttributes(name)});
    t.MustRun(L"Move", {Block(L"Selections", {{L"Selections", S(name)}, {L"NewPartsModelFlag", S(L"Model")}}),
                        Block(L"TranslateParameters", {{L"TranslateVectorX", S(L"h")},
                                                       {L"TranslateVectorY", S(L"0mm")},
                                                       {L"TranslateVectorZ", S(L"0mm")}})});
}
} // namespace repairrowtest

using repairrowtest::RepairMenuCommandsTest;

TEST_F(RepairMenuCommandsTest, EachRowRunsItsRepairAsOneUndoStepThatReplays)
{
    using namespace repairrowtest;
    using Model = std::function<CEntityIDList(RepairMenuCommandsTest&)>;
    struct Row {
        const char* what;
        UINT command;
        const wchar_t* method;
        Model model; // builds the model, answers the selection
        std::function<void(RepairMenuCommandsTest&)> check;
    };
    const std::vector<Row> rows = {
        {"remove the chamfer's face", 47002, L"RemoveBadFaces",
         [](RepairMenuCommandsTest& t) {
             BlendedBox(t, L"Bevel", L"Chamfer");
             CEntityIDList list;
             list.AddFace(t.FaceAt(L"Bevel", L"6mm", L"0.25mm", L"2.75mm"));
             return list;
         },
         [](RepairMenuCommandsTest& t) {
             EXPECT_EQ(t.Faces(L"Bevel"), 6u) << "the chamfer went";
             EXPECT_NEAR(t.Part(L"Bevel")->GetCurrentBody()->GetVolume(), 12 * 9 * 3, 1e-6);
         }},
        {"remove an edge of the fillet", 47001, L"RemoveBadEdges",
         [](RepairMenuCommandsTest& t) {
             BlendedBox(t, L"Rounded", L"Fillet");
             CEntityIDList list;
             list.AddEdge(t.EdgeAt(L"Rounded", L"6mm", L"0mm", L"2.5mm"));
             return list;
         },
         [](RepairMenuCommandsTest& t) { EXPECT_EQ(t.Faces(L"Rounded"), 6u) << "the fillet went"; }},
        {"align the floor's top onto the lift's bottom", 47004, L"AlignFaces",
         [](RepairMenuCommandsTest& t) {
             t.MustRun(L"CreateBox", {BoxAt(L"0mm", L"0mm", L"2*h", L"2*h", L"h"), NewPartAttributes(L"Floor")});
             t.MustRun(L"CreateBox", {BoxAt(L"h+1mm", L"0mm", L"2*h", L"2*h", L"h"), NewPartAttributes(L"Lift")});
             // Faces are aligned on bodies of their own, as healed ones are.
             for (const wchar_t* part : {L"Floor", L"Lift"}) {
                 MendParameters heal(HubOf(t.m_design).GetGeometryManager(), id::invalidID);
                 t.MustRun(L"HealObject", {Named(part), ScriptArgToVariant(ScriptArgInfo::FromObject(heal))});
             }
             CEntityIDList list; // the base face first
             list.AddFace(t.FaceAt(L"Lift", L"3mm", L"3mm", L"4mm"));
             list.AddFace(t.FaceAt(L"Floor", L"3mm", L"3mm", L"3mm"));
             return list;
         },
         [](RepairMenuCommandsTest& t) {
             EXPECT_NE(t.FaceAt(L"Floor", L"3mm", L"3mm", L"4mm"), -1) << "the floor's top lies on the lift";
             EXPECT_NEAR(t.Part(L"Floor")->GetCurrentBody()->GetVolume(), 6 * 6 * 3, 1e-6);
         }},
        {"heal a moved box", 47000, L"HealObject",
         [](RepairMenuCommandsTest& t) {
             MovedBox(t, L"Twin");
             CEntityIDList list;
             list.AddBody(t.Part(L"Twin")->GetID());
             return list;
         },
         [](RepairMenuCommandsTest& t) {
             EXPECT_EQ(t.Part(L"Twin")->GetOperationList().size(), 1u) << "the healed body stands for the history";
             EXPECT_EQ(t.m_dialogs.m_asked, std::vector<int>{t.Part(L"Twin")->GetID()});
             EXPECT_NEAR(t.Part(L"Twin")->GetCurrentBody()->GetVolume(), 27, 1e-6);
             const auto& windows = winsys::Window::GetAllWindows();
             EXPECT_TRUE(std::any_of(windows.begin(), windows.end(), [](const winsys::Window* w) {
                 return w->GetText() == L"Model Analysis" && !w->GetParent() && w->IsVisible();
             })) << "the analysis window follows the healing";
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const CEntityIDList selection = row.model(*this);
        ASSERT_FALSE(HasFatalFailure());
        Select(selection);
        CCmdUI ui(row.command);
        m_doc->OnCmdMsg(row.command, CN_UPDATE_COMMAND_UI, &ui, nullptr);
        EXPECT_TRUE(ui.m_enabled);
        const std::string before = StoredDesign(m_design);
        const size_t steps = Executor().GetUndoCount();
        EXPECT_TRUE(m_doc->OnCmdMsg(row.command, CN_COMMAND, nullptr, nullptr));
        ASSERT_EQ(Executor().GetUndoCount(), steps + 1) << "one undo step";
        const AString line = Executor().GetScriptLines().back();
        EXPECT_EQ(line.find(L"oEditor." + AString(row.method) + L"("), 0u) << line.ToUtf8();
        row.check(*this);
        const std::string after = StoredDesign(m_design);
        std::vector<ScriptArgInfo> arguments;
        Executor().GetLastCommand()->GetScriptArguments(arguments);
        ASSERT_TRUE(Executor().Undo());
        EXPECT_TRUE(StoredDesign(m_design) == before) << "undone";
        ASSERT_TRUE(Executor().Redo());
        EXPECT_TRUE(StoredDesign(m_design) == after) << "redone";

        // The same model anew, the line replayed by the script.
        Close();
        Open();
        ASSERT_FALSE(HasFatalFailure());
        row.model(*this);
        std::vector<VARIANT> variants;
        for (const ScriptArgInfo& a : arguments)
            variants.push_back(ScriptArgToVariant(a));
        MustRun(row.method, std::move(variants));
        EXPECT_TRUE(StoredDesign(m_design) == after) << "the replayed line stores the same design";
        EXPECT_EQ(Executor().GetScriptLines().back(), line) << "and records the same line";
        Close();
        Open();
    }
}

TEST_F(RepairMenuCommandsTest, ARowWithoutItsSelectionSaysWhatToSelect)
{
    using namespace repairrowtest;
    BlendedBox(*this, L"Bevel", L"Chamfer");
    ASSERT_FALSE(HasFatalFailure());
    const int face = FaceAt(L"Bevel", L"6mm", L"0.25mm", L"2.75mm");
    struct Row {
        UINT command;
        int faces;   // selected faces of the box
        int message; // of catalog 7
    };
    const Row rows[] = {
        {47002, 0, 129}, // remove faces
        {47001, 0, 181}, // remove edges: a face is no edge
        {47001, 1, 181},
        {47004, 1, 180}, // align: one face is not enough
        {47109, 0, 129}, // detach faces
        {47449, 0, 181}, // detach edges
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.command);
        HubOf(m_design).GetDataManager()->ClearSelection();
        if (row.faces) {
            CEntityIDList list;
            list.AddFace(face);
            Select(list);
        }
        CCmdUI ui(row.command);
        m_doc->OnCmdMsg(row.command, CN_UPDATE_COMMAND_UI, &ui, nullptr);
        EXPECT_EQ(ui.m_enabled, row.command == 47109 || row.command == 47449)
            << "the repairs are disabled; an accelerator still reaches them";
        const std::string before = StoredDesign(m_design);
        const size_t steps = Executor().GetUndoCount();
        const int told = MessageCount(7, row.message);
        EXPECT_TRUE(m_doc->OnCmdMsg(row.command, CN_COMMAND, nullptr, nullptr));
        EXPECT_EQ(MessageCount(7, row.message), told + 1);
        EXPECT_EQ(Executor().GetUndoCount(), steps);
        EXPECT_TRUE(StoredDesign(m_design) == before);
    }
}

// The hub's repair entries for the analysis pages: IDs of no part are passed
// over; a defeature of no part is a caller's error and does nothing.
TEST_F(RepairMenuCommandsTest, TheHubsRepairsPassOverIDsOfNothing)
{
    using namespace repairrowtest;
    MovedBox(*this, L"Twin");
    ASSERT_FALSE(HasFatalFailure());
    CSolidraManager& hub = HubOf(m_design);
    const size_t steps = Executor().GetUndoCount();
    MendOptions options;
    options.healingOptions.autoHeal = true;
    hub.HealObjects({9999, Part(L"Twin")->GetID()}, options);
    EXPECT_EQ(Executor().GetUndoCount(), steps + 1);
    EXPECT_EQ(Part(L"Twin")->GetOperationList().size(), 1u);

    const std::string before = StoredDesign(m_design);
    AssertCapture asserts;
    hub.Defeature(DefeatureParameters(hub.GetGeometryManager(), 9999));
    EXPECT_TRUE(asserts.Contains("part"));
    EXPECT_EQ(Executor().GetUndoCount(), steps + 1);
    EXPECT_TRUE(StoredDesign(m_design) == before);
}

// The repairs keep what the analysis found: a removal of bad entities of
// which some are gone since removes the others and leaves every part's
// result; an alignment closes the contact of the aligned faces and keeps
// the others; healing keeps the healed body's report.
TEST_F(RepairMenuCommandsTest, RepairsKeepTheAnalysisResults)
{
    using namespace repairrowtest;
    CSolidraManager& hub = HubOf(m_design);
    CObjectAnalysisDataManager& analysis = *hub.GetObjectAnalysisManager();
    BlendedBox(*this, L"Rounded", L"Fillet");
    MustRun(L"CreateBox", {BoxAt(L"0mm", L"20mm", L"h", L"h", L"h"), NewPartAttributes(L"Gone")});
    const int goneEdge = EdgeAt(L"Gone", L"21mm", L"0mm", L"0mm");
    ASSERT_NE(goneEdge, -1);
    MustRun(L"Delete", {Named(L"Gone")});
    MustRun(L"CreateBox", {BoxAt(L"0mm", L"40mm", L"h", L"h", L"h"), NewPartAttributes(L"Other")});
    hub.RunObjectAnalysisOfAllParts(AnalysisOptions());
    const int rounded = Part(L"Rounded")->GetID(), other = Part(L"Other")->GetID();
    ASSERT_TRUE(analysis.GetResult(rounded) && analysis.GetResult(other));

    const size_t steps = Executor().GetUndoCount();
    hub.RemoveBadEdges({goneEdge, EdgeAt(L"Rounded", L"6mm", L"0mm", L"2.5mm")});
    ASSERT_EQ(Executor().GetUndoCount(), steps + 1);
    EXPECT_EQ(Faces(L"Rounded"), 6u) << "the fillet went";
    EXPECT_TRUE(analysis.GetResult(rounded)) << "kept until the part is analysed again";
    EXPECT_TRUE(analysis.GetResult(other));

    // Floor and Lift healed (aligned faces are on bodies of their own); the
    // healing keeps each one's report.
    MustRun(L"CreateBox", {BoxAt(L"0mm", L"60mm", L"2*h", L"2*h", L"h"), NewPartAttributes(L"Floor")});
    MustRun(L"CreateBox", {BoxAt(L"h+1mm", L"60mm", L"2*h", L"2*h", L"h"), NewPartAttributes(L"Lift")});
    for (const wchar_t* part : {L"Floor", L"Lift"}) {
        MendParameters heal(hub.GetGeometryManager(), id::invalidID);
        MustRun(L"HealObject", {Named(part), ScriptArgToVariant(ScriptArgInfo::FromObject(heal))});
        ASSERT_TRUE(analysis.GetResult(Part(part)->GetID())) << AString(part).ToUtf8();
        EXPECT_FALSE(analysis.GetResult(Part(part)->GetID())->hasErrors);
    }
    const int floor = Part(L"Floor")->GetID(), lift = Part(L"Lift")->GetID();
    const int floorTop = FaceAt(L"Floor", L"63mm", L"3mm", L"3mm");
    const int floorSide = FaceAt(L"Floor", L"60mm", L"3mm", L"1mm");
    const int liftBottom = FaceAt(L"Lift", L"63mm", L"3mm", L"4mm");
    const int liftSide = FaceAt(L"Lift", L"60mm", L"3mm", L"5mm");
    ASSERT_TRUE(floorTop > 0 && floorSide > 0 && liftBottom > 0 && liftSide > 0);
    analysis.RecordContacts({floor, lift}, {{floorTop, liftBottom}, {floorSide, liftSide}}, L"contacts");
    const auto records = [&] {
        size_t n = 0;
        for (const auto& [key, group] : analysis.m_contactGroups)
            n += group->size();
        return n;
    };
    const size_t recorded = records();
    ASSERT_EQ(recorded, 2u);
    CEntityIDList faces; // the base face first
    faces.AddFace(liftBottom);
    faces.AddFace(floorTop);
    Select(faces);
    EXPECT_TRUE(m_doc->OnCmdMsg(47004, CN_COMMAND, nullptr, nullptr));
    EXPECT_NE(FaceAt(L"Floor", L"63mm", L"3mm", L"4mm"), -1) << "the floor's top lies on the lift";
    EXPECT_EQ(records(), recorded - 1) << "the aligned pair's contact closes, the sides' stays";
    EXPECT_TRUE(analysis.GetResult(floor) && analysis.GetResult(rounded));
}
