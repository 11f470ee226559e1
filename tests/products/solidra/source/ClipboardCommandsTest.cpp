// Copy, paste and paste-over through the shared clipboard between two
// designs of one project on the real kernel: the pasted parts keep their
// histories, the variables they are sized by (h = 3mm) and their volumes;
// each paste is one undo step that undo takes back whole; a clipboard that
// holds a damaged block changes nothing and the message says why.
#include <functional>

#include "ScriptTestSupport.h"
#include "ShellTestSupport.h"
#include "geometrycore/GeometryManager.h"
#include "geometrycore/IHistoryPart.h"
#include "halvane/TokenStream.h"
#include "solidra/ClipboardCommands.h"
#include "solidra/SolidraDataManager.h"
#include "solidra/SolidraDoc.h"
#include "solidra/SolidraResources.h"
#include "winsys/Clipboard.h"
#include "winsys/Menu.h"

using namespace scripttest;

namespace clipboardtest {
// Catalog number passed to MessageCount together with one of the message numbers below. The tests
// compare counts taken before and after a command, because the count keeps growing while a test
// runs.
constexpr int kCatalog = 7;
constexpr int kUnreadableClipboard = 62;
constexpr int kVariableClash = 271;

// Builds the argument of the editor's Copy: a block that holds one field of the same name, with
// the object names separated by commas and no spaces.
VARIANT CopySelections(const std::wstring& names)
{
    return Block(L"Selections", {{L"Selections", S(names)}});
}

// The command of the item of the edit context menu whose text starts with `text`.
int EditMenuCommand(const std::wstring& text)
{
    constexpr int kEditContextMenuID = 25183;
    HMENU menu = winsys::LoadMenu(GetSolidraResources(), kEditContextMenuID);
    int command = -1;
    // A std::function rather than auto, because the lambda calls itself by name to descend into
    // submenus.
    const std::function<void(const winsys::Menu&)> find = [&](const winsys::Menu& m) {
        for (size_t i = 0; i < m.GetItemCount(); ++i) {
            const winsys::Menu::Item& item = m.GetItem(i);
            // A row that opens a submenu is searched but never matched itself. For other rows
            // rfind with position 0 succeeds only at the start of the text, so "&Copy" matches
            // "&Copy" plus any suffix. The search does not stop at a hit, so the last match wins;
            // -1 remains if there is none, which callers catch with ASSERT_GT.
            if (item.popup)
                find(*item.popup);
            else if (item.text.rfind(text, 0) == 0)
                command = item.id;
        }
    };
    if (menu)
        find(*menu);
    winsys::DestroyMenu(menu);
    return command;
}

// Gives each test an emptied clipboard, a source design with the length variables and a target
// design without them, so that whatever variables turn up in the target came through a paste.
class ClipboardCommandsTest : public ShellTest {
protected:
    // A design with its scripting object. The object is a counted COM reference that whoever
    // opened the Side must release; the design is not released through this struct.
    struct Side {
        CDesign* design = nullptr;
        IDispatch* object = nullptr;
    };
    void SetUp() override
    {
        ShellTest::SetUp();
        // The clipboard is reached through static functions, so its content would otherwise carry
        // over from one test to the next. It is reset here and again in TearDown.
        winsys::Clipboard::ResetForTesting();
        m_source = Open(L"Source", true);
        m_target = Open(L"Target", false);
    }
    void TearDown() override
    {
        // Only the two member sides are released here; a test that opens a further Side releases
        // that one itself. The object is null if Open gave up early, hence the check.
        for (Side* side : {&m_source, &m_target})
            if (side->object)
                side->object->Release();
        winsys::Clipboard::ResetForTesting();
        ShellTest::TearDown();
    }
    Side Open(const wchar_t* name, bool variables, int unit = Units::kMillimeter)
    {
        Side side;
        side.design = NewDesign(name, unit);
        // EXPECT and an early return instead of ASSERT, since googletest's ASSERT macros need a
        // function that returns void. On failure the caller gets a Side whose object is null.
        EXPECT_TRUE(side.design);
        if (!side.design)
            return side;
        if (variables)
            SetLengthVariables(side.design);
        side.object = EditorOf(side.design).CreateScriptingObject(nullptr);
        EXPECT_TRUE(side.object);
        return side;
    }
    // Returns the result unchecked, so that tests of refused commands can look at the code and the
    // description. MustRun is the variant for steps that have to succeed.
    CallResult Run(const Side& side, const wchar_t* method, std::vector<VARIANT> arguments = {})
    {
        return Call(side.object, method, std::move(arguments));
    }
    void MustRun(const Side& side, const wchar_t* method, std::vector<VARIANT> arguments)
    {
        CallResult r = Run(side, method, std::move(arguments));
        // ASSERT leaves only this function, not the test that called it. Tests therefore ask
        // HasFatalFailure after their setup steps, or they would go on with a half-built model.
        ASSERT_EQ(r.hr, S_OK) << AString(method).ToUtf8() << ": " << AString(r.description).ToUtf8();
    }
    // Volume in the cube of the model's length unit, or -1 if the call fails or does not return a
    // double. No real volume is negative, so a missing part always fails the comparison.
    double Volume(const Side& side, const wchar_t* part)
    {
        CallResult r = Run(side, L"GetObjectVolume", {S(part)});
        return r.hr == S_OK && r.value.vt == VT_R8 ? r.value.dblVal : -1;
    }
    // Number of operations in the part's history. A part that is not found gives 0, so expecting 2
    // also checks that the part exists.
    size_t History(const Side& side, const wchar_t* part)
    {
        IHistoryPart* p = HubOf(side.design).FindPartByName(part);
        return p ? p->GetOperationList().size() : 0;
    }
    // The source's model: "Base" sized by h and moved (two operations), a
    // plane and a point.
    void BuildSource()
    {
        // With h = 3mm the box measures 12 x 9 x 3, a volume of 324. The sizes are written as
        // expressions in h, so the part is only valid in a design that also has h.
        MustRun(m_source, L"CreateBox",
                {CreateBoxParameters(L"0mm", L"0mm", L"0mm", L"4*h", L"3*h", L"h"), NewPartAttributes(L"Base")});
        // The move adds the second history operation and shifts the box by 3mm in X; the volume
        // stays 324.
        MustRun(m_source, L"Move",
                {Block(L"Selections", {{L"Selections", S(L"Base")}, {L"NewPartsModelFlag", S(L"Model")}}),
                 Block(L"TranslateParameters", {{L"TranslateVectorX", S(L"h")},
                                                {L"TranslateVectorY", S(L"0mm")},
                                                {L"TranslateVectorZ", S(L"0mm")}})});
        MustRun(m_source, L"CreateCutplane",
                {Block(L"PlaneParameters", {{L"PlaneBaseX", S(L"0mm")},
                                            {L"PlaneBaseY", S(L"0mm")},
                                            {L"PlaneBaseZ", S(L"h/2")},
                                            {L"PlaneNormalX", S(L"0mm")},
                                            {L"PlaneNormalY", S(L"0mm")},
                                            {L"PlaneNormalZ", S(L"1mm")}}),
                 Block(L"Attributes", {{L"Name", S(L"Cut")}, {L"Color", S(L"(0 128 255)")}})});
        // The point is the one object here whose expressions use w. Copying it along is what makes
        // w necessary in the target.
        MustRun(m_source, L"CreatePoint",
                {Block(L"PointParameters", {{L"PointX", S(L"2*h")}, {L"PointY", S(L"w")}, {L"PointZ", S(L"h")}}),
                 Block(L"Attributes", {{L"Name", S(L"Tip")}, {L"Color", S(L"(255 0 0)")}})});
    }
    bool HasVariable(const Side& side, const wchar_t* name) { return side.design->FindVariable(name) != nullptr; }

    Side m_source;
    Side m_target;
};
} // namespace clipboardtest

using clipboardtest::ClipboardCommandsTest;

TEST_F(ClipboardCommandsTest, PastedPartsKeepTheirHistoriesVariablesAndVolumes)
{
    using namespace clipboardtest;
    BuildSource();
    ASSERT_FALSE(HasFatalFailure());
    const double volume = Volume(m_source, L"Base");
    ASSERT_NEAR(volume, 12 * 9 * 3, 1e-6);

    // Counted after the model is built, so that only the copy can make a difference.
    const size_t sourceUndo = m_source.design->GetExecutor().GetUndoCount();
    // The names are given in a mixed order on purpose: the recorded script line below must show
    // them regrouped by kind, not as they were passed.
    MustRun(m_source, L"Copy", {CopySelections(L"Cut,Base,Tip")});
    EXPECT_EQ(m_source.design->GetExecutor().GetUndoCount(), sourceUndo) << "a copy is no undo step";
    const AString line = m_source.design->GetExecutor().GetScriptLines().back();
    EXPECT_EQ(line.find(L"oEditor.Copy("), 0u) << line.ToUtf8();
    EXPECT_NE(line.find(L"Base,Tip,Cut"), std::wstring::npos) << "parts, then points, then planes: " << line.ToUtf8();
    ASSERT_TRUE(winsys::Clipboard::HasFormat(L"TopLevelCopyData"));
    EXPECT_EQ(winsys::Clipboard::GetOwner(), L"Source");

    CCommandExecutor& executor = m_target.design->GetExecutor();
    // The design's stored form serves as the baseline: comparing it whole also reveals changes
    // that the individual checks do not look for.
    const std::string before = StoredDesign(m_target.design);
    const size_t undo = executor.GetUndoCount();
    CallResult r = Run(m_target, L"Paste");
    ASSERT_EQ(r.hr, S_OK) << AString(r.description).ToUtf8();
    EXPECT_EQ(executor.GetUndoCount(), undo + 1);
    EXPECT_EQ(executor.GetScriptLines().back(), AString(L"oEditor.Paste()")) << "recorded without arguments";
    // Three objects were copied, but the returned list names just the part; the point and the
    // plane are not in it.
    ASSERT_EQ(r.Texts().size(), 1u);
    EXPECT_EQ(r.Texts()[0], L"Base");
    EXPECT_EQ(History(m_target, L"Base"), 2u);
    EXPECT_NEAR(Volume(m_target, L"Base"), volume, 1e-6);
    // Values come back in metres: 3mm is 0.003 and 1.016mm is 0.001016.
    for (const wchar_t* name : {L"h", L"w"}) {
        double value = 0;
        AString error;
        ASSERT_TRUE(m_target.design->EvaluateVariable(name, value, error)) << error.ToUtf8();
        EXPECT_NEAR(value, AString(name) == L"h" ? 0.003 : 0.001016, 1e-12) << "the point Tip uses w";
    }

    // Kept before the undo, so that redo can be checked to restore exactly the pasted state.
    const std::string after = StoredDesign(m_target.design);
    ASSERT_TRUE(m_target.design->Undo());
    EXPECT_TRUE(StoredDesign(m_target.design) == before) << "undo takes the paste back whole";
    EXPECT_FALSE(HasVariable(m_target, L"h"));
    ASSERT_TRUE(m_target.design->Redo());
    EXPECT_TRUE(StoredDesign(m_target.design) == after);

    // Again into the design that now has the copy's local variables, or into
    // the design it came from: a clash, and nothing changes.
    for (Side* side : {&m_target, &m_source}) {
        const std::string stored = StoredDesign(side->design);
        CallResult again = Run(*side, L"Paste");
        EXPECT_EQ(again.code, kScriptCommandFailed);
        EXPECT_NE(AString(again.description).find(L"'h', 'w'"), std::wstring::npos)
            << AString(again.description).ToUtf8();
        EXPECT_TRUE(StoredDesign(side->design) == stored);
    }
}

// ImportFromClipboard, unlike Paste, throws away the model that is there and takes over the copied
// length unit. All of that has to be one step for undo.
TEST_F(ClipboardCommandsTest, PasteOverReplacesTheModelInTheCopiedUnit)
{
    using namespace clipboardtest;
    BuildSource();
    ASSERT_FALSE(HasFatalFailure());
    MustRun(m_source, L"Copy", {CopySelections(L"Base")});
    // The target starts in inches and holds a part of its own, so both the change of unit and the
    // replacement can be seen.
    Side inches = Open(L"Inches", false, Units::kInch);
    MustRun(inches, L"CreateBox",
            {CreateBoxParameters(L"0in", L"0in", L"0in", L"1in", L"1in", L"1in"), NewPartAttributes(L"Old")});
    const std::string before = StoredDesign(inches.design);
    CallResult r = Run(inches, L"ImportFromClipboard");
    ASSERT_EQ(r.hr, S_OK) << AString(r.description).ToUtf8();
    EXPECT_EQ(HubOf(inches.design).GetModelLengthUnits(), Units::kMillimeter);
    EXPECT_FALSE(HubOf(inches.design).FindPartByName(L"Old")) << "the model's parts are replaced";
    // 324 cubic millimetres. The same box measured in cubic inches would be about 0.0198, so a
    // unit that was not switched shows up here.
    EXPECT_NEAR(Volume(inches, L"Base"), 12 * 9 * 3, 1e-6);
    EXPECT_EQ(History(inches, L"Base"), 2u);
    ASSERT_TRUE(inches.design->Undo());
    EXPECT_TRUE(StoredDesign(inches.design) == before);
    // The unit is part of what undo restores, not only the parts.
    EXPECT_EQ(HubOf(inches.design).GetModelLengthUnits(), Units::kInch);
    // TearDown knows only the two member sides, so this reference is released here.
    inches.object->Release();
}

// Whatever the clipboard holds, a paste that cannot take it changes nothing
// (no undo step, no variable, the stored design as it was) and says why.
TEST_F(ClipboardCommandsTest, ADamagedClipboardBlockChangesNothingAndSaysWhy)
{
    using namespace clipboardtest;
    BuildSource();
    ASSERT_FALSE(HasFatalFailure());
    MustRun(m_source, L"Copy", {CopySelections(L"Base")});
    // Copied into a string of its own, because the loop below empties the clipboard for each case
    // and the good bytes are needed once more at the end.
    const std::string good = *winsys::Clipboard::GetData(L"TopLevelCopyData");
    io::CBlock block;
    AString why;
    // The damaged cases are derived from a block that was really copied, so each differs from a
    // good one in a single place.
    ASSERT_TRUE(CSolidraClipboard::ReadBlockFromBytes(good, block, why)) << why.ToUtf8();
    const auto text = [](const io::CBlock& b) {
        io::CToken_ostream out;
        out.WriteBlock(b);
        return out.Text();
    };
    // The copied block as text, lacking every item of the given name; the other items keep their
    // order.
    const auto without = [&](const wchar_t* name) {
        io::CBlock copy(block.Name());
        for (const io::CBlock_item& item : block)
            if (item.Name() != name)
                copy.AddItem(item);
        return text(copy);
    };
    // The copied block as text with the named item exchanged for `sub` at the same place. A name
    // that does not occur leaves the block as it was, so `name` must be one that Copy writes.
    const auto replaced = [&](const wchar_t* name, const io::CBlock& sub) {
        io::CBlock copy(block.Name());
        for (const io::CBlock_item& item : block)
            if (item.Name() == name)
                copy.AddBlock(sub);
            else
                copy.AddItem(item);
        return text(copy);
    };
    // Here h is a sub-block where a variable with a value is expected.
    io::CBlock badVariables(L"Variables");
    badVariables.AddBlock(L"h");
    // The block is present but empty, which differs from the case that lacks it altogether.
    io::CBlock emptyGeometry(L"GeometryCore");
    io::CBlock otherH(L"Variables");
    otherH.Add(L"h", Value(L"5mm", Units::kMillimeter));
    struct Case {
        const char* what;
        std::string bytes;
        // Number of the message that must appear exactly once, or 0 if the case checks only the
        // failure and the unchanged design.
        int message;
    };
    const std::vector<Case> cases = {
        {"not a block", "TopLevelCopyData { 'unterminated", kUnreadableClipboard},
        {"another block", "Other\n{\n}\n", kUnreadableClipboard},
        {"no Datasets", without(L"Datasets"), kUnreadableClipboard},
        {"no GeometryCore", without(L"GeometryCore"), kUnreadableClipboard},
        {"a variable without value", replaced(L"Variables", badVariables), kUnreadableClipboard},
        {"no parts", replaced(L"GeometryCore", emptyGeometry), 0},
        {"h of another value", replaced(L"Variables", otherH), 0},
    };
    // Set before the loop, so it belongs to each case's baseline. The count of one variable
    // checked below is this h; a paste that added another before failing would raise it.
    ASSERT_TRUE(m_target.design->SetVariable(L"h", Value(L"3mm", Units::kMillimeter)));
    CCommandExecutor& executor = m_target.design->GetExecutor();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        winsys::Clipboard::Empty(L"Test");
        winsys::Clipboard::SetData(L"TopLevelCopyData", c.bytes);
        // Baselines are taken afresh for each case, so that a case which does change something
        // does not make the following ones fail too.
        const std::string before = StoredDesign(m_target.design);
        const size_t undo = executor.GetUndoCount();
        const int messages = c.message ? MessageCount(kCatalog, c.message) : 0;
        CallResult r = Run(m_target, L"Paste");
        EXPECT_EQ(r.code, kScriptCommandFailed);
        EXPECT_EQ(executor.GetUndoCount(), undo);
        EXPECT_TRUE(StoredDesign(m_target.design) == before);
        EXPECT_EQ(m_target.design->GetVariables().size(), 1u);
        if (c.message) {
            EXPECT_EQ(MessageCount(kCatalog, c.message), messages + 1);
        }
    }
    // The clash names the variable, quoted.
    ASSERT_TRUE(m_target.design->SetVariable(L"h", Value(L"4mm", Units::kMillimeter)));
    winsys::Clipboard::Empty(L"Test");
    winsys::Clipboard::SetData(L"TopLevelCopyData", good);
    const int clashes = MessageCount(kCatalog, kVariableClash);
    // The count is checked after exactly one paste. The paste on the last line runs only for its
    // description and would spoil the count if it came earlier.
    EXPECT_EQ(Run(m_target, L"Paste").code, kScriptCommandFailed);
    EXPECT_EQ(MessageCount(kCatalog, kVariableClash), clashes + 1);
    EXPECT_NE(AString(Run(m_target, L"Paste").description).find(L"'h'"), std::wstring::npos);
}

// A copy that is refused keeps what the clipboard held.
TEST_F(ClipboardCommandsTest, ARefusedCopyLeavesTheClipboard)
{
    using namespace clipboardtest;
    BuildSource();
    ASSERT_FALSE(HasFatalFailure());
    MustRun(m_source, L"Copy", {CopySelections(L"Base")});
    // The number changes with every write to the clipboard, so an equal number rules out even a
    // rewrite of the same content.
    const uint64_t sequence = winsys::Clipboard::GetSequenceNumber();
    // One unknown name refuses the whole copy, although Base exists.
    EXPECT_EQ(Run(m_source, L"Copy", {CopySelections(L"Base,Nobody")}).code, kScriptBadArguments);
    EXPECT_EQ(winsys::Clipboard::GetSequenceNumber(), sequence);
    // A copy whose geometry does not copy still puts its block there, with
    // every sub-block; pasting it adds nothing.
    EXPECT_EQ(Run(m_source, L"Copy", {CopySelections(L"Cut")}).code, kScriptCommandFailed)
        << "a plane alone copies no part";
    EXPECT_NE(winsys::Clipboard::GetSequenceNumber(), sequence);
    io::CBlock block;
    AString why;
    // The block left by the failed copy must still be readable, which shows that the failing paste
    // below is not due to damaged bytes.
    ASSERT_TRUE(CSolidraClipboard::ReadBlockFromBytes(*winsys::Clipboard::GetData(L"TopLevelCopyData"), block, why))
        << why.ToUtf8();
    const std::string before = StoredDesign(m_target.design);
    EXPECT_EQ(Run(m_target, L"Paste").code, kScriptCommandFailed);
    EXPECT_TRUE(StoredDesign(m_target.design) == before);
}

// The edit menu's Copy and Paste rows: the selected parts go onto the
// clipboard (no undo step, the copy's line recorded) and come out in the
// other design as one undo step.
TEST_F(ClipboardCommandsTest, TheEditMenusRowsCopyAndPasteTheSelection)
{
    using namespace clipboardtest;
    BuildSource();
    ASSERT_FALSE(HasFatalFailure());
    const int copy = EditMenuCommand(L"&Copy");
    const int paste = EditMenuCommand(L"&Paste");
    ASSERT_GT(copy, 0);
    ASSERT_GT(paste, 0);
    // Sends the command through the document's routing, as a pick from the menu would, with no
    // scripting call involved. The result tells whether the command was handled.
    const auto send = [](CDesign* design, int command) {
        return EditorOf(design).GetSolidraDoc()->OnCmdMsg(UINT(command), CN_COMMAND, nullptr, nullptr);
    };
    const int base = HubOf(m_source.design).FindPartByName(L"Base")->GetID();
    // The menu row has no arguments: it copies what is selected in the data manager, by part id.
    HubOf(m_source.design).GetDataManager()->SelectPartList({base});
    const size_t sourceUndo = m_source.design->GetExecutor().GetUndoCount();
    EXPECT_TRUE(send(m_source.design, copy));
    EXPECT_EQ(m_source.design->GetExecutor().GetUndoCount(), sourceUndo);
    ASSERT_TRUE(winsys::Clipboard::HasFormat(L"TopLevelCopyData"));
    const AString line = m_source.design->GetExecutor().GetScriptLines().back();
    EXPECT_EQ(line.find(L"oEditor.Copy("), 0u) << line.ToUtf8();
    EXPECT_NE(line.find(L"\"Base\""), AString::npos) << line.ToUtf8();

    // The editor's copy into a block of the desktop's writes the same block.
    io::CBlock block;
    // The id 9999 stands beside the real one to show that an id without a part is passed over: the
    // result must equal, byte for byte, what copying Base alone wrote.
    ASSERT_TRUE(EditorOf(m_source.design).CopyToBlock({base, 9999}, block));
    io::CToken_ostream written;
    written.WriteBlock(block);
    EXPECT_EQ(written.Text(), *winsys::Clipboard::GetData(L"TopLevelCopyData"));

    CCommandExecutor& executor = m_target.design->GetExecutor();
    const std::string before = StoredDesign(m_target.design);
    const size_t undo = executor.GetUndoCount();
    // Pasted from that block: one undo step, and no script line.
    const size_t lines = executor.GetScriptLines().size();
    ASSERT_TRUE(EditorOf(m_target.design).PasteFromBlock(block));
    EXPECT_EQ(executor.GetUndoCount(), undo + 1);
    EXPECT_EQ(executor.GetScriptLines().size(), lines) << executor.GetScriptLines().back().ToUtf8();
    EXPECT_NEAR(Volume(m_target, L"Base"), 12 * 9 * 3, 1e-6);
    ASSERT_TRUE(m_target.design->Undo());
    // An ASSERT, because the next paste needs the design without the pasted variables; left
    // behind, they would clash.
    ASSERT_TRUE(StoredDesign(m_target.design) == before);

    EXPECT_TRUE(send(m_target.design, paste));
    // Undo brought the count back to its earlier value, so the second paste again ends at one
    // more, not two.
    ASSERT_EQ(executor.GetUndoCount(), undo + 1);
    EXPECT_EQ(executor.GetScriptLines().back(), AString(L"oEditor.Paste()"));
    EXPECT_NEAR(Volume(m_target, L"Base"), 12 * 9 * 3, 1e-6);
    EXPECT_EQ(History(m_target, L"Base"), 2u);
    const std::string after = StoredDesign(m_target.design);
    ASSERT_TRUE(m_target.design->Undo());
    EXPECT_TRUE(StoredDesign(m_target.design) == before);
    ASSERT_TRUE(m_target.design->Redo());
    EXPECT_TRUE(StoredDesign(m_target.design) == after);

    // Import From Clipboard replaces the model by the copied one (into the
    // design without the pasted parts' variables: they would clash).
    ASSERT_TRUE(m_target.design->Undo());
    // Sent by number instead of being looked up by menu text; the recorded line checked next
    // confirms which command it ran.
    EXPECT_TRUE(send(m_target.design, 47393));
    EXPECT_EQ(executor.GetScriptLines().back(), AString(L"oEditor.ImportFromClipboard()"));
    EXPECT_EQ(HubOf(m_target.design).GetPartCount(), 1);
}

// Parts picked in the history tree (operand parts) beside the model's parts:
// one alone is copied, beside parts with a body only those are (225), and
// several alone copy nothing (138).
TEST_F(ClipboardCommandsTest, TheCopyRowTakesHistoryTreePartsOnlyAlone)
{
    using namespace clipboardtest;
    BuildSource();
    // Three equal boxes from 20mm to 23mm in X. Base lies between 3mm and 15mm after its move, so
    // they stay clear of it.
    for (const wchar_t* name : {L"P", L"Q", L"R"})
        MustRun(m_source, L"CreateBox",
                {CreateBoxParameters(L"20mm", L"0mm", L"0mm", L"h", L"h", L"h"), NewPartAttributes(name)});
    // Without KeepOriginals, Q and R are absorbed into P and live on only as operands in its
    // history.
    MustRun(m_source, L"Unite", {Block(L"Selections", {{L"Selections", S(L"P,Q,R")}}),
                                 Block(L"UniteParameters", {{L"KeepOriginals", B(false)}})});
    ASSERT_FALSE(HasFatalFailure());
    CSolidraManager& hub = HubOf(m_source.design);
    const auto id = [&](const wchar_t* name) {
        // The second argument lets the search find operand parts too, which GetPart does not
        // return, as the check below shows for Q.
        IHistoryPart* part = hub.FindPartByName(name, true);
        return part ? part->GetID() : -1;
    };
    ASSERT_FALSE(hub.GetPart(id(L"Q"))) << "Q is an operand of P";
    // One selection and its outcome. A message does not mean that nothing was copied: 225 comes
    // with a copy of Base, 138 with none.
    struct Row {
        std::vector<const wchar_t*> selected;
        int message; // of catalog 7, or 0
        std::vector<std::wstring> pasted; // empty: nothing was copied
    };
    const std::vector<Row> rows = {
        {{L"Q"}, 0, {L"Q"}},
        {{L"Q", L"Base"}, 225, {L"Base"}},
        {{L"Q", L"R"}, 138, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.selected.size());
        // Emptied for every row, so that the format found below can only come from this row's
        // copy.
        winsys::Clipboard::ResetForTesting();
        std::vector<int> ids;
        for (const wchar_t* name : row.selected)
            ids.push_back(id(name));
        hub.GetDataManager()->SelectPartList(ids);
        const int told = row.message ? MessageCount(kCatalog, row.message) : 0;
        // The command counts as handled even in the row where nothing reaches the clipboard; the
        // refusal shows only in the message and the missing format.
        EXPECT_TRUE(EditorOf(m_source.design).GetSolidraDoc()->OnCmdMsg(UINT(EditMenuCommand(L"&Copy")), CN_COMMAND,
                                                                         nullptr, nullptr));
        if (row.message) {
            EXPECT_EQ(MessageCount(kCatalog, row.message), told + 1);
        }
        EXPECT_EQ(winsys::Clipboard::HasFormat(L"TopLevelCopyData"), !row.pasted.empty());
        if (row.pasted.empty())
            continue;
        CallResult r = Run(m_target, L"Paste");
        ASSERT_EQ(r.hr, S_OK) << AString(r.description).ToUtf8();
        EXPECT_EQ(r.Texts(), row.pasted);
        // Q and Base are both sized by h, so without this undo the second row's paste would clash
        // with the h left by the first.
        ASSERT_TRUE(m_target.design->Undo());
    }
}
