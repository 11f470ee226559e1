// The module as its hosts run it: loaded by name by the host desktop, the
// test program linking only the host and the platform libraries. Designs are
// driven through the editor's scripting object and the host's design object,
// as a script host does, and the live model is compared with the saved and
// reopened one and with a replay of the recorded lines.
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "../platform/desktop/host/DesktopTestSupport.h"
#include "ModuleEditor.h"
#include "ScriptCalls.h"
#include "desktop/CommandExecutor.h"
#include "desktop/DesignObjects.h"
#include "desktop/DesktopServices.h"
#include "desktop/IDesignEditor.h"
#include "halvane/Block.h"
#include "halvane/System.h"
#include "halvane/TokenStream.h"

using scriptcalls::Call;

using moduletest::Attributes;
using moduletest::Box;
using moduletest::Editor;
using moduletest::Replay;

namespace {

// A stored design without the ID server's state (IDs handed out stay used
// when a step is undone).
std::string WithoutIDRanges(std::string text)
{
    for (size_t at = text.find("IDRange("); at != std::string::npos; at = text.find("IDRange(", at))
        text.erase(at, text.find('\n', at) - at);
    return text;
}

} // namespace

using ModuleByNameTest = DesktopFolderTest;

TEST_F(ModuleByNameTest, ThePlatformLibrariesAreTheHostsOwn)
{
    CDesktop desktop(Options());
    AString error;
    CDesktopModule* module = desktop.LoadModule(L"Solidra", error);
    ASSERT_TRUE(module) << error.ToUtf8();
    EXPECT_TRUE(module->IsLoadedByName());
    // The module posts into the host's message window through the one
    // message manager the process has.
    CProject& project = desktop.NewProject(L"Project1");
    Editor editor(project, project.InsertDesign(L"Design1", L"Solidra", error));
    ASSERT_TRUE(editor.Object()) << error.ToUtf8();
    const size_t before = desktop.GetMessageWindow().AllPosted().size();
    const scriptcalls::CallResult refused =
        editor.Run("CreateBox", Box("B", "1mm", "1mm", "1mm").substr(0, Box("B", "1mm", "1mm", "1mm").find("\"Flags")) +
                                    "\"Colour:=\", \"(143 175 143)\"]");
    EXPECT_EQ(refused.code, 515) << refused.text;
    ASSERT_GT(desktop.GetMessageWindow().AllPosted().size(), before);
    // The message reads as what it says, with its number after it.
    const AString text = desktop.GetMessageWindow().FormatMessageText(desktop.GetMessageWindow().AllPosted().back());
    EXPECT_EQ(text.find(L"A script argument does not fit the command's record: "), 0u) << text.ToUtf8();
    EXPECT_NE(text.find(L"\"Colour\""), std::wstring::npos) << text.ToUtf8();
    EXPECT_EQ(text.substr(text.size() - 8), L" (7/301)") << text.ToUtf8();
}

TEST_F(ModuleByNameTest, APasteIntoAnotherDesignCarriesTheVariablesItsPartsUse)
{
    CDesktop desktop(Options());
    CProject& project = desktop.NewProject(L"Project1");
    AString error;
    Editor from(project, project.InsertDesign(L"D1", L"Solidra", error));
    ASSERT_TRUE(from.Object()) << error.ToUtf8();
    from.SetVariable("q", "3mm");
    from.SetVariable("h", "4mm");
    from.SetVariable("w", "5mm");
    ASSERT_TRUE(from.Run("CreateBox", Box("B", "4*q", "1mm", "1mm")).ok());
    ASSERT_TRUE(from.Run("CreateCutplane",
                         "[\"NAME:PlaneParameters\", \"PlaneBaseX:=\", \"0mm\", \"PlaneBaseY:=\", \"0mm\", "
                         "\"PlaneBaseZ:=\", \"h/2\", \"PlaneNormalX:=\", \"0mm\", \"PlaneNormalY:=\", \"0mm\", "
                         "\"PlaneNormalZ:=\", \"1mm\"], [\"NAME:Attributes\", \"Name:=\", \"Cut\", \"Color:=\", \"(0 128 255)\"]")
                    .ok());
    ASSERT_TRUE(from.Run("CreatePoint",
                         "[\"NAME:PointParameters\", \"PointX:=\", \"w\", \"PointY:=\", \"0mm\", "
                         "\"PointZ:=\", \"0mm\"], [\"NAME:Attributes\", \"Name:=\", \"Tip\", \"Color:=\", \"(255 0 0)\"]")
                    .ok());
    const scriptcalls::CallResult copied = from.Run("Copy", "[\"NAME:Selections\", \"Selections:=\", \"B,Cut,Tip\"]");
    ASSERT_TRUE(copied.ok()) << copied.text;

    Editor into(project, project.InsertDesign(L"D2", L"Solidra", error));
    ASSERT_TRUE(into.Object()) << error.ToUtf8();
    const scriptcalls::CallResult pasted = into.Run("Paste");
    ASSERT_TRUE(pasted.ok()) << pasted.text;
    EXPECT_EQ(into.Solids(), std::vector<std::string>{"B"});
    const std::string pastedText = into.SavedText(PathOf("pasted.design"));
    EXPECT_NE(pastedText.find("Cut"), std::string::npos) << "the plane";
    EXPECT_NE(pastedText.find("Tip"), std::string::npos) << "the point";
    EXPECT_NEAR(into.Volume("B"), 12.0, 1e-9);
    EXPECT_NEAR(into.Evaluate("q"), 0.003, 1e-15);
    EXPECT_NEAR(into.Evaluate("h"), 0.004, 1e-15);
    EXPECT_NEAR(into.Evaluate("w"), 0.005, 1e-15);
    // The pasted box follows the variable in its new design.
    into.SetVariable("q", "5mm");
    EXPECT_NEAR(into.Volume("B"), 20.0, 1e-9);
    EXPECT_NEAR(from.Volume("B"), 12.0, 1e-9);
    // Into the design it came from, the copy's variables are the design's
    // own: a clash that changes nothing.
    const std::string before = from.SavedText(PathOf("before.design"));
    const scriptcalls::CallResult again = from.Run("Paste");
    EXPECT_EQ(again.code, 514) << again.text;
    EXPECT_NE(again.text.find("'q', 'h', 'w'"), std::string::npos) << again.text;
    EXPECT_EQ(from.SavedText(PathOf("after.design")), before);
}

// What the copied parts need outside the model goes with them into a design
// of another project: the materials, the variables the materials use, the
// datasets the materials and the variables refer to, and the design's own
// data about the parts; undo takes all of it out again.
TEST_F(ModuleByNameTest, APasteCarriesMaterialsDatasetsAndDesignData)
{
    CDesktop desktop(Options());
    CProject& first = desktop.NewProject(L"Project1");
    AString error;
    Editor from(first, first.InsertDesign(L"D1", L"Solidra", error));
    ASSERT_TRUE(from.Object()) << error.ToUtf8();
    const int epsilon = first.GetDatasets().AddDataset(L"eps_f", {1, 2}, {4.2, 4.4});
    const int curve = from.Design().GetDatasets().AddDataset(L"tbl", {0, 1, 2}, {0, 1, 4});
    from.Design().GetDatasets().AddDataset(L"unused", {0}, {0});
    from.SetVariable("loss", "\"tbl\"");
    from.SetVariable("q", "3mm");
    first.GetMaterials().AddMaterial(L"fr4", true);
    first.GetMaterials().FindHostMaterial(L"fr4")->SetReferences({L"loss"}, {{&first.GetDatasets(), {epsilon}}});
    std::string box = Box("B", "4*q", "1mm", "1mm");
    box.replace(box.find("\"vacuum\""), 8, "\"fr4\"");
    ASSERT_TRUE(from.Run("CreateBox", box).ok());
    ASSERT_TRUE(from.AssignPart("B", L"Port1"));
    ASSERT_TRUE(from.Run("Copy", "[\"NAME:Selections\", \"Selections:=\", \"B\"]").ok());

    CProject& second = desktop.NewProject(L"Project2");
    Editor into(second, second.InsertDesign(L"D2", L"Solidra", error));
    ASSERT_TRUE(into.Object()) << error.ToUtf8();
    const std::string empty = into.SavedText(PathOf("empty.design"));
    const scriptcalls::CallResult pasted = into.Run("Paste");
    ASSERT_TRUE(pasted.ok()) << pasted.text;
    EXPECT_NEAR(into.Volume("B"), 12.0, 1e-9);
    ASSERT_TRUE(second.GetMaterials().FindMaterial(L"fr4"));
    EXPECT_TRUE(second.GetMaterials().FindMaterial(L"fr4")->GetSolveInsideDefault());
    ASSERT_TRUE(second.GetDatasets().FindDataset(L"eps_f"));
    EXPECT_EQ(second.GetDatasets().FindDataset(L"eps_f")->y, (std::vector<double>{4.2, 4.4}));
    ASSERT_TRUE(into.Design().GetDatasets().FindDataset(L"tbl"));
    EXPECT_EQ(into.Design().GetDatasets().FindDataset(L"tbl")->y,
              from.Design().GetDatasets().FindDataset(curve)->y);
    EXPECT_FALSE(into.Design().GetDatasets().FindDataset(L"unused")) << "only what the copy refers to";
    EXPECT_TRUE(into.Design().FindVariable(L"loss")) << "the material's variable";
    // The pasted material refers to the dataset of its new project.
    DatasetReferences references;
    second.GetMaterials().FindMaterial(L"fr4")->GetReferencedDatasets(references);
    EXPECT_EQ(references.count(&second.GetDatasets()), 1u);
    EXPECT_EQ(into.Run("GetObjectsInGroup", "\"Port1\"").Texts(), std::vector<std::string>{"B"});

    ASSERT_TRUE(into.Design().Undo());
    EXPECT_EQ(WithoutIDRanges(into.SavedText(PathOf("undone.design"))), WithoutIDRanges(empty))
        << "IDs handed out stay used";
    EXPECT_FALSE(second.GetMaterials().FindMaterial(L"fr4"));
    EXPECT_FALSE(second.GetDatasets().FindDataset(L"eps_f"));
    EXPECT_FALSE(into.Design().GetDatasets().FindDataset(L"tbl"));
    EXPECT_FALSE(into.Design().HasAssignmentGroups());
    ASSERT_TRUE(into.Design().Redo());
    EXPECT_TRUE(second.GetMaterials().FindMaterial(L"fr4"));
    EXPECT_TRUE(into.Design().GetDatasets().FindDataset(L"tbl"));
    EXPECT_EQ(into.Run("GetObjectsInGroup", "\"Port1\"").Texts(), std::vector<std::string>{"B"});
}

TEST_F(ModuleByNameTest, ACommandOnADesignVariableFollowsItsEditsUndoAndRedo)
{
    CDesktop desktop(Options());
    CProject& project = desktop.NewProject(L"Project1");
    AString error;
    Editor editor(project, project.InsertDesign(L"Design1", L"Solidra", error));
    ASSERT_TRUE(editor.Object()) << error.ToUtf8();
    editor.SetVariable("h", "3mm");
    ASSERT_TRUE(editor.Run("CreateBox", Box("B", "h", "2mm", "1mm")).ok());
    EXPECT_NEAR(editor.Volume("B"), 6.0, 1e-9);
    editor.SetVariable("h", "5mm");
    EXPECT_NEAR(editor.Volume("B"), 10.0, 1e-9);
    ASSERT_TRUE(editor.Design().Undo());
    EXPECT_NEAR(editor.Volume("B"), 6.0, 1e-9);
    ASSERT_TRUE(editor.Design().Undo());
    EXPECT_TRUE(editor.Solids().empty());
    ASSERT_TRUE(editor.Design().Redo());
    ASSERT_TRUE(editor.Design().Redo());
    EXPECT_NEAR(editor.Volume("B"), 10.0, 1e-9);
}

TEST_F(ModuleByNameTest, SavedReopenedAndReplayedDesignsAreTheLiveOne)
{
    CDesktop desktop(Options());
    CProject& project = desktop.NewProject(L"Project1");
    AString error;
    std::string liveText;
    std::vector<AString> lines;
    {
        Editor live(project, project.InsertDesign(L"Live", L"Solidra", error));
        ASSERT_TRUE(live.Object()) << error.ToUtf8();
        live.SetVariable("w", "3mm");
        live.SetVariable("h", "w");
        ASSERT_TRUE(live.Run("CreateBox", Box("Block", "10mm", "10mm", "h")).ok());
        ASSERT_TRUE(live.Run("CreateBox", Box("Notch", "w", "w", "h")).ok());
        const scriptcalls::CallResult cut = live.Run(
            "Subtract", "[\"NAME:Selections\", \"Blank Parts:=\", \"Block\", \"Tool Parts:=\", \"Notch\"], "
                        "[\"NAME:SubtractParameters\", \"KeepOriginals:=\", False]");
        ASSERT_TRUE(cut.ok()) << cut.text;
        EXPECT_NEAR(live.Volume("Block"), 300.0 - 27.0, 1e-9);
        liveText = live.SavedText(PathOf("live.design"));
        lines = live.Design().GetExecutor().GetScriptLines();
        ASSERT_TRUE(project.CloseDesign(&live.Design()));
    }
    ASSERT_FALSE(lines.empty());

    // Reopened: the same model, saved again byte for byte.
    io::ReadError status;
    Editor reopened(project, project.OpenDesign(PathOf("live.design"), error, &status));
    ASSERT_TRUE(reopened.Object()) << error.ToUtf8();
    EXPECT_NEAR(reopened.Volume("Block"), 273.0, 1e-9);
    EXPECT_EQ(reopened.SavedText(PathOf("reopened.design")), liveText);

    // Replayed into a fresh design: the same model and the same stored text.
    Editor replayed(project, project.InsertDesign(L"Live2", L"Solidra", error));
    ASSERT_TRUE(replayed.Object()) << error.ToUtf8();
    Replay(lines, replayed);
    EXPECT_NEAR(replayed.Volume("Block"), 273.0, 1e-9);
    EXPECT_EQ(replayed.Solids(), reopened.Solids());
    EXPECT_EQ(replayed.Design().GetExecutor().GetScriptLines(), lines);
    // An edit after the replay regenerates the same chain.
    replayed.SetVariable("w", "4mm");
    EXPECT_NEAR(replayed.Volume("Block"), 400.0 - 64.0, 1e-9);
}

// A recorded DeleteOperation names each operation by the place it had in
// its part's history when it was deleted, so that the replay deletes the
// same one (the first of two moves, not the second); a line recorded the
// old way, with the place after the deletion, still reads as it stands.
TEST_F(ModuleByNameTest, ARecordedDeleteOperationReplaysOntoTheSameOperation)
{
    CDesktop desktop(Options());
    CProject& project = desktop.NewProject(L"Project1");
    AString error;
    const auto move = [](const std::string& x, const std::string& y) {
        return "[\"NAME:Selections\", \"Selections:=\", \"A\", \"NewPartsModelFlag:=\", \"Model\"], "
               "[\"NAME:TranslateParameters\", \"TranslateVectorX:=\", \"" + x + "\", \"TranslateVectorY:=\", \"" +
               y + "\", \"TranslateVectorZ:=\", \"0mm\"]";
    };
    Editor live(project, project.InsertDesign(L"Live", L"Solidra", error));
    ASSERT_TRUE(live.Object()) << error.ToUtf8();
    ASSERT_TRUE(live.Run("CreateBox", Box("A", "1mm", "1mm", "1mm")).ok());
    ASSERT_TRUE(live.Run("Move", move("5mm", "0mm")).ok());
    ASSERT_TRUE(live.Run("Move", move("0mm", "7mm")).ok());
    const scriptcalls::CallResult deleted = live.Run(
        "DeleteOperation",
        "[\"NAME:Parameters\", [\"NAME:PartOperations\", [\"NAME:A\", \"OperationIndices:=\", [1]]]]");
    ASSERT_TRUE(deleted.ok()) << deleted.text;
    const std::vector<std::string> box = live.Run("GetModelBoundingBox").Texts();
    ASSERT_EQ(box.size(), 6u);
    EXPECT_EQ(std::stod(box[0]), 0.0) << "the move along x is gone";
    EXPECT_EQ(std::stod(box[1]), 7.0) << "the move along y stays";
    const std::vector<AString> lines = live.Design().GetExecutor().GetScriptLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().find(L"\"OperationIndices:=\", [1]"), AString::npos) << lines.back().ToUtf8();

    Editor replayed(project, project.InsertDesign(L"Replayed", L"Solidra", error));
    ASSERT_TRUE(replayed.Object()) << error.ToUtf8();
    Replay(lines, replayed);
    EXPECT_EQ(replayed.Run("GetModelBoundingBox").Texts(), box);
    EXPECT_EQ(replayed.Design().GetExecutor().GetScriptLines(), lines);

    // The old way: the place after the deletion, read as it stands.
    Editor old(project, project.InsertDesign(L"Old", L"Solidra", error));
    ASSERT_TRUE(old.Object()) << error.ToUtf8();
    ASSERT_TRUE(old.Run("CreateBox", Box("A", "1mm", "1mm", "1mm")).ok());
    ASSERT_TRUE(old.Run("Move", move("5mm", "0mm")).ok());
    ASSERT_TRUE(old.Run("Move", move("0mm", "7mm")).ok());
    ASSERT_TRUE(old.Run("DeleteOperation",
                        "[\"NAME:Parameters\", [\"NAME:PartOperations\", [\"NAME:A\", \"OperationIndices:=\", [2]]]]")
                    .ok());
    const std::vector<std::string> oldBox = old.Run("GetModelBoundingBox").Texts();
    ASSERT_EQ(oldBox.size(), 6u);
    EXPECT_EQ(std::stod(oldBox[0]), 5.0);
    EXPECT_EQ(std::stod(oldBox[1]), 0.0);
}

namespace {
// A saved design of two boxes sized by a chain of variables, as its text.
std::string SavedTwoBoxes(CProject& project, const AString& path)
{
    AString error;
    Editor editor(project, project.InsertDesign(L"Coax", L"Solidra", error));
    EXPECT_TRUE(editor.Object()) << error.ToUtf8();
    editor.SetVariable("w", "2mm");
    editor.SetVariable("h", "w");
    EXPECT_TRUE(editor.Run("CreateBox", Box("Ground", "10mm", "10mm", "h")).ok());
    EXPECT_TRUE(editor.Run("CreateBox", Box("Patch", "w", "w", "1mm")).ok());
    const std::string text = editor.SavedText(path);
    EXPECT_TRUE(project.CloseDesign(&editor.Design()));
    return text;
}

void WriteText(const AString& path, const std::string& text)
{
    std::ofstream out(path.ToUtf8(), std::ios::binary);
    out << text;
}

// Whether a text item "Name" anywhere in the block is `name`.
bool HoldsName(const io::CBlock& block, const AString& name)
{
    for (const io::CBlock_item& item : block) {
        if (item.Name() == L"Name" && item.GetIfString() && *item.GetIfString() == name)
            return true;
        if (const io::CBlock* sub = item.GetIfBlock(); sub && HoldsName(*sub, name))
            return true;
    }
    return false;
}

// In the innermost block called `kind` that holds the name `owner`, the
// first sub-block called `target` is taken out (`rename` empty) or renamed.
bool Damage(io::CBlock& block, const AString& kind, const AString& owner, const AString& target,
            const AString& rename, bool inside = false)
{
    inside = inside || (block.Name() == kind && HoldsName(block, owner));
    for (size_t i = 0; i < block.size(); ++i) {
        io::CBlock* sub = block[i].GetIfBlock();
        if (!sub)
            continue;
        if (inside && sub->Name() == target) {
            if (!rename.empty()) {
                sub->SetName(rename);
                block[i].SetName(rename);
                return true;
            }
            io::CBlock kept(block.Name());
            for (size_t j = 0; j < block.size(); ++j)
                if (j != i)
                    kept.AddItem(block[j]);
            block = std::move(kept);
            return true;
        }
        if (Damage(*sub, kind, owner, target, rename, inside))
            return true;
    }
    return false;
}

// The saved design `text` with that damage, as text.
std::string Damaged(const std::string& text, const AString& kind, const AString& owner, const AString& target,
                    const AString& rename)
{
    io::CBlock block;
    AString error;
    EXPECT_TRUE(io::BlockFromText(text, block, error)) << error.ToUtf8();
    EXPECT_TRUE(Damage(block, kind, owner, target, rename)) << target.ToUtf8();
    return io::BlockToText(block);
}

// The saved design `text` with one more line at the head of its first
// block that opens with `head` (its variables unless told).
std::string WithVariableLine(std::string text, const std::string& line,
                             const std::string& head = "\tVariables {\n")
{
    const size_t at = text.find(head);
    EXPECT_NE(at, std::string::npos);
    return at == std::string::npos ? text : text.insert(at + head.size(), line);
}

// The text with a second block "Variables" (z = 1mm) before the model.
std::string SecondVariablesBlock(std::string text)
{
    const size_t at = text.find("\tEditorData {\n");
    EXPECT_NE(at, std::string::npos);
    return at == std::string::npos ? text : text.insert(at, "\tVariables {\n\t\tz = Value(36, 0.001)\n\t}\n");
}
} // namespace

// A design whose file does not read whole never opens as a different model
// reported as success: it is refused with the reason, or it opens with a
// warning that names what was lost and where; what opens saves again and
// reopens without further loss.
TEST_F(ModuleByNameTest, ADamagedDesignIsRefusedOrOpensSayingWhatItLost)
{
    CDesktop desktop(Options());
    CProject& project = desktop.NewProject(L"Project1");
    const std::string good = SavedTwoBoxes(project, PathOf("good.design"));
    ASSERT_NE(good.find("Ground"), std::string::npos);
    struct Case {
        const char* name;
        std::string text;
        bool opens;
        std::vector<std::string> said; // in the reason, or in the one listed loss
        double ground = 0;             // the volume of "Ground" reopened, when checked
    };
    const Case cases[] = {
        {"whole", good, true, {}},
        {"no box parameters", Damaged(good, L"GeometryPart", L"Ground", L"BoxParameters", L""), true,
         {"GeometryPart \"Ground\" (line ", "dropped"}},
        {"unknown operation", Damaged(good, L"GeometryPart", L"Patch", L"BoxParameters", L"BixParameters"), true,
         {"GeometryPart \"Patch\" (line ", "dropped"}},
        {"a variable that is no value", WithVariableLine(good, "\t\tx = 5\n"), true,
         {"Variables (line ", "its x was dropped"}},
        // The later of two values of a name holds; the first place stays.
        {"a variable read twice", WithVariableLine(good, "\t\tw = Value(36, 0.005)\n"), true,
         {"Variables (line 5): its w was dropped"}, 200.0},
        {"a variable named with a letter beyond ASCII", WithVariableLine(good, "\t\t\"w\xc3\xa9\" = Value(36, 0.005)\n"),
         true, {"Variables (line 5): its w\xc3\xa9 was dropped"}},
        // Only the first block of variables is read.
        {"a second block of variables", SecondVariablesBlock(good), true, {"its Variables was dropped"}},
        // The parts and the records of their dependencies are compared one
        // at a time: a difference inside either is told as in any block.
        {"a stray key among the parts", WithVariableLine(good, "\t\t\t\tStray = 1\n", "ToplevelParts {\n"), true,
         {"GeometryOperations > ToplevelParts (line ", "its Stray was dropped"}},
        {"a record of a dependency with a key too many",
         WithVariableLine(good, "\t\t\t\tStray = 1\n", "DependencyInformation {\n"), true,
         {"GeometryDependencies > DependencyInformation (line ", "its Stray was dropped"}},
        {"cut in half", good.substr(0, good.size() / 2), false, {"line"}},
        {"no editor data", Damaged(good, L"Design", L"Coax", L"EditorData", L"OtherData"), false, {"EditorData"}},
        {"empty", "", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AString path = PathOf(std::string("case.design"));
        WriteText(path, c.text);
        AString error;
        io::ReadError status = io::kNoError;
        std::vector<AString> dropped;
        const size_t posted = desktop.GetMessageWindow().AllPosted().size();
        // The damage is told in words, not as the reader's assertions.
        testing::internal::CaptureStderr();
        CDesign* design = project.OpenDesign(path, error, &status, &dropped);
        const std::string printed = testing::internal::GetCapturedStderr();
        EXPECT_EQ(printed.find("Assertion failed"), std::string::npos) << printed;
        if (!c.opens) {
            EXPECT_EQ(design, nullptr);
            EXPECT_FALSE(error.empty());
            for (const std::string& word : c.said)
                EXPECT_NE(error.ToUtf8().find(word), std::string::npos) << error.ToUtf8();
            continue;
        }
        ASSERT_NE(design, nullptr) << error.ToUtf8();
        Editor opened(project, design);
        if (c.said.empty()) {
            EXPECT_EQ(status, io::kNoError);
            EXPECT_TRUE(dropped.empty());
            EXPECT_EQ(desktop.GetMessageWindow().AllPosted().size(), posted);
        } else {
            EXPECT_NE(status, io::kNoError);
            ASSERT_FALSE(dropped.empty());
            std::string all;
            for (const AString& loss : dropped)
                all += loss.ToUtf8() + "\n";
            for (const std::string& word : c.said)
                EXPECT_NE(all.find(word), std::string::npos) << all;
            EXPECT_GT(desktop.GetMessageWindow().AllPosted().size(), posted) << "a warning is posted";
        }
        // What opened saves, and reopens as it was saved.
        const std::string saved = opened.SavedText(PathOf("saved.design"));
        ASSERT_TRUE(project.CloseDesign(design));
        dropped.clear();
        Editor again(project, project.OpenDesign(PathOf("saved.design"), error, &status, &dropped));
        ASSERT_TRUE(again.Object()) << error.ToUtf8();
        EXPECT_EQ(status, io::kNoError);
        EXPECT_TRUE(dropped.empty());
        EXPECT_EQ(again.SavedText(PathOf("saved-again.design")), saved);
        if (c.said.empty()) {
            EXPECT_EQ(saved, good);
            EXPECT_NEAR(again.Volume("Ground"), 200.0, 1e-9);
        }
        if (c.ground > 0) {
            EXPECT_NEAR(again.Volume("Ground"), c.ground, 1e-9);
        }
        ASSERT_TRUE(project.CloseDesign(&again.Design()));
    }
}

// Only a regular file of at most the limit is read: a device or a pipe is
// refused before reading (it could be read without end), and so is a file
// over SOLIDRA_DESIGN_FILE_LIMIT_MB.
TEST_F(ModuleByNameTest, OnlyARegularFileWithinTheLimitIsRead)
{
    CDesktop desktop(Options());
    CProject& project = desktop.NewProject(L"Project1");
    const std::string good = SavedTwoBoxes(project, PathOf("good.design"));
    const std::string fifo = (m_folder / "pipe.design").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    AString error;
    for (const AString& path : {AString(L"/dev/zero"), AString::FromUtf8(fifo), PathOf("")}) {
        SCOPED_TRACE(path.ToUtf8());
        EXPECT_EQ(project.OpenDesign(path, error), nullptr);
        EXPECT_NE(error.find(L"is not a regular file"), AString::npos) << error.ToUtf8();
    }

    // One byte over a limit of 1 MiB; a limit that is no whole number above 0 is the default.
    const std::string big = good + std::string(1024 * 1024 + 1 - good.size(), '\n');
    WriteText(PathOf("big.design"), big);
    const char* kept = std::getenv("SOLIDRA_DESIGN_FILE_LIMIT_MB");
    const std::string keep = kept ? kept : "";
    setenv("SOLIDRA_DESIGN_FILE_LIMIT_MB", "1", 1);
    EXPECT_EQ(project.OpenDesign(PathOf("big.design"), error), nullptr);
    EXPECT_NE(error.find(L"larger than the limit of 1048576 bytes"), AString::npos) << error.ToUtf8();
    CDesign* underLimit = project.OpenDesign(PathOf("good.design"), error);
    EXPECT_NE(underLimit, nullptr) << error.ToUtf8();
    for (const char* ignored : {"0", "-1", "1.5", "lots"}) {
        setenv("SOLIDRA_DESIGN_FILE_LIMIT_MB", ignored, 1);
        CDesign* opened = project.OpenDesign(PathOf("big.design"), error);
        EXPECT_NE(opened, nullptr) << ignored << ": " << error.ToUtf8();
        if (opened)
            project.CloseDesign(opened);
    }
    if (kept)
        setenv("SOLIDRA_DESIGN_FILE_LIMIT_MB", keep.c_str(), 1);
    else
        unsetenv("SOLIDRA_DESIGN_FILE_LIMIT_MB");
}

// Each design keeps its interrogation cache in its own cache folder beside
// its file, and a reopened design takes it back.
TEST_F(ModuleByNameTest, EachDesignKeepsItsOwnInterrogationCache)
{
    const auto cacheOf = [&](const std::string& stem) {
        return ReadFile(PathOf(stem + ".cache/GeometryCache/InterrogationCache.tmp"));
    };
    {
        CDesktop desktop(Options());
        CProject& project = desktop.NewProject(L"Project1");
        AString error;
        for (const auto& [stem, size] : {std::pair<std::string, std::string>{"small", "1mm"}, {"large", "3mm"}}) {
            Editor editor(project, project.InsertDesign(AString::FromUtf8(stem), L"Solidra", error));
            ASSERT_TRUE(editor.Object()) << error.ToUtf8();
            ASSERT_TRUE(editor.Run("CreateBox", Box("B", size, size, size)).ok());
            EXPECT_EQ(editor.Run("GetModelBoundingBox").Texts().size(), 6u);
            editor.SavedText(PathOf(stem + ".design"));
        }
    }
    const std::string small = cacheOf("small"), large = cacheOf("large");
    ASSERT_NE(small.find("BoundingBox"), std::string::npos) << small;
    ASSERT_NE(large.find("BoundingBox"), std::string::npos) << large;
    EXPECT_NE(small, large) << "the second design's save leaves the first one's cache alone";
    EXPECT_FALSE(std::filesystem::exists(m_folder / "temp" / "DesignCache"));

    // In another session the reopened design starts from its stored cache:
    // saved again without a query, it writes the same cache.
    CDesktop desktop(Options());
    CProject& project = desktop.NewProject(L"Project1");
    AString error;
    Editor reopened(project, project.OpenDesign(PathOf("small.design"), error));
    ASSERT_TRUE(reopened.Object()) << error.ToUtf8();
    reopened.SavedText(PathOf("small-again.design"));
    EXPECT_EQ(cacheOf("small-again"), small);
}

// With recording on, the replay file of a design outlives the process (it
// is kept in the replay folder, not the temporary one), and the desktop's
// log says where it is. Run in a process of its own: the recording level is
// read once per process.
TEST_F(ModuleByNameTest, ARecordedReplayOutlivesTheSession)
{
    const std::filesystem::path state = m_folder / "state";
    const std::filesystem::path file = state / "solidra" / "GCReplays" / "Project1_Design1.GCReplay";
    if (!std::getenv("SOLIDRA_REPLAY_CHILD")) {
        EXPECT_EQ(RunThisTestInAProcess({L"SOLIDRA_REPLAY_CHILD=" + AString::FromUtf8(m_folder.string()),
                                         L"GCR_RecordingOn=1", L"XDG_STATE_HOME=" + AString::FromUtf8(state.string())}),
                  0)
            << "the checks in the recording process failed";
        const std::string replay = ReadFile(AString::FromUtf8(file.string()));
        EXPECT_NE(replay.find("ReplayHeader"), std::string::npos);
        EXPECT_NE(replay.find("BoxParameters"), std::string::npos) << "the box is recorded";
        return;
    }
    // The child works in the parent's folder (its own test folder is gone with it).
    const std::filesystem::path parent(std::getenv("SOLIDRA_REPLAY_CHILD"));
    const std::filesystem::path kept = parent / "state" / "solidra" / "GCReplays" / "Project1_Design1.GCReplay";
    {
        CDesktop desktop(Options());
        CProject& project = desktop.NewProject(L"Project1");
        AString error;
        Editor editor(project, project.InsertDesign(L"Design1", L"Solidra", error));
        ASSERT_TRUE(editor.Object()) << error.ToUtf8();
        ASSERT_TRUE(editor.Run("CreateBox", Box("B", "1mm", "1mm", "1mm")).ok());
        EXPECT_TRUE(DebugOutputHas(L"Replay recording: geometry calls are recorded into " +
                                   AString::FromUtf8(kept.generic_string())));
    }
    EXPECT_TRUE(std::filesystem::exists(kept));
}

// A seeded walk over damaged variants of a saved design (a line taken out,
// doubled or moved, a character changed, the file cut short): each is
// refused with a reason, or opens; one that opens without a warning saves as
// the design its file holds, and every one that opens saves, reopens
// without a warning and saves again to the same bytes.
TEST_F(ModuleByNameTest, DamagedVariantsOfADesignNeverOpenAsAnotherDesign)
{
    CDesktop desktop(Options());
    CProject& project = desktop.NewProject(L"Project1");
    const std::string good = SavedTwoBoxes(project, PathOf("good.design"));
    std::vector<std::string> lines;
    for (size_t at = 0; at < good.size();) {
        const size_t end = good.find('\n', at);
        lines.push_back(good.substr(at, end - at + 1));
        at = end == std::string::npos ? good.size() : end + 1;
    }
    std::mt19937 random(20261231);
    const auto pick = [&](size_t count) { return std::uniform_int_distribution<size_t>(0, count - 1)(random); };
    // The slow set walks further (SOLIDRA_DAMAGE_WALK_STEPS).
    const char* steps = std::getenv("SOLIDRA_DAMAGE_WALK_STEPS");
    const int count = steps ? std::max(1, std::atoi(steps)) : 200;
    int refused = 0, warned = 0, whole = 0;
    for (int step = 0; step < count; ++step) {
        std::vector<std::string> damaged = lines;
        std::string text;
        switch (step % 5) {
        case 0: damaged.erase(damaged.begin() + std::ptrdiff_t(pick(damaged.size()))); break;
        case 1: damaged.insert(damaged.begin() + std::ptrdiff_t(pick(damaged.size())), damaged[pick(damaged.size())]); break;
        case 2: std::swap(damaged[pick(damaged.size())], damaged[pick(damaged.size())]); break;
        default: break;
        }
        for (const std::string& line : damaged)
            text += line;
        if (step % 5 == 3)
            text[pick(text.size())] = static_cast<char>(' ' + pick(95));
        if (step % 5 == 4)
            text.resize(pick(text.size()));
        SCOPED_TRACE("step " + std::to_string(step));
        const AString path = PathOf("variant.design");
        WriteText(path, text);
        AString error;
        io::ReadError status = io::kNoError;
        std::vector<AString> dropped;
        testing::internal::CaptureStderr();
        CDesign* design = project.OpenDesign(path, error, &status, &dropped);
        const std::string said = testing::internal::GetCapturedStderr();
        // Damage in the file is the user's, not a fault of the code.
        EXPECT_EQ(said.find("Assertion failed"), std::string::npos) << said << "\nopening:\n" << text;
        if (!design) {
            EXPECT_FALSE(error.empty());
            ++refused;
            continue;
        }
        (dropped.empty() ? whole : warned) += 1;
        Editor opened(project, design);
        const std::string saved = opened.SavedText(PathOf("saved.design"));
        ASSERT_TRUE(project.CloseDesign(design));
        if (dropped.empty()) {
            io::CBlock read, written;
            ASSERT_TRUE(io::BlockFromText(text, read, error)) << error.ToUtf8();
            ASSERT_TRUE(io::BlockFromText(saved, written, error)) << error.ToUtf8();
            EXPECT_TRUE(read == written) << "opened without a warning as another design:\n" << text << "\nsaved:\n" << saved;
        }
        dropped.clear();
        Editor again(project, project.OpenDesign(PathOf("saved.design"), error, &status, &dropped));
        ASSERT_TRUE(again.Object()) << error.ToUtf8();
        EXPECT_TRUE(dropped.empty()) << dropped.front().ToUtf8();
        EXPECT_EQ(again.SavedText(PathOf("saved-again.design")), saved);
        ASSERT_TRUE(project.CloseDesign(&again.Design()));
    }
    // The walk reaches all three outcomes.
    EXPECT_GT(refused, 0);
    EXPECT_GT(warned, 0);
    EXPECT_GT(whole, 0);
}

// The operations of parts a unite consumed keep their own names: the box of
// Y, united into X, is "Y:CreateBox:1" (counted in Y's history), and a
// property edit by that name changes the united part, live, reopened and
// replayed alike.
TEST_F(ModuleByNameTest, AConsumedPartsOperationIsEditedByItsOwnName)
{
    CDesktop desktop(Options());
    CProject& project = desktop.NewProject(L"Project1");
    AString error;
    std::string liveText;
    std::vector<AString> lines;
    {
        Editor live(project, project.InsertDesign(L"Live", L"Solidra", error));
        ASSERT_TRUE(live.Object()) << error.ToUtf8();
        ASSERT_TRUE(live.Run("CreateBox", Box("X", "1mm", "1mm", "1mm")).ok());
        ASSERT_TRUE(live.Run("CreateBox", Box("Y", "2mm", "1mm", "1mm")).ok());
        ASSERT_TRUE(live.Run("CreateBox", Box("Z", "1mm", "3mm", "1mm")).ok());
        const scriptcalls::CallResult united =
            live.Run("Unite", "[\"NAME:Selections\", \"Selections:=\", \"X,Y,Z\"], "
                              "[\"NAME:UniteParameters\", \"KeepOriginals:=\", False]");
        ASSERT_TRUE(united.ok()) << united.text;
        EXPECT_NEAR(live.Volume("X"), 2.0 + 3.0 - 1.0, 1e-9);
        const scriptcalls::CallResult edited =
            live.Run("ChangeProperty", "[\"NAME:ChangedProps\", \"Tab:=\", \"Command\", \"Server:=\", \"Y:CreateBox:1\", "
                                       "\"XSize:=\", [\"NAME:XSize\", \"Value:=\", \"4mm\"]]");
        ASSERT_TRUE(edited.ok()) << edited.code << " " << edited.text;
        EXPECT_NEAR(live.Volume("X"), 4.0 + 3.0 - 1.0, 1e-9) << "Y's box grew inside X";
        // The box of Z is Z's first, not X's third.
        const scriptcalls::CallResult z =
            live.Run("ChangeProperty", "[\"NAME:ChangedProps\", \"Tab:=\", \"Command\", \"Server:=\", \"Z:CreateBox:1\", "
                                       "\"YSize:=\", [\"NAME:YSize\", \"Value:=\", \"1mm\"]]");
        ASSERT_TRUE(z.ok()) << z.code << " " << z.text;
        EXPECT_NEAR(live.Volume("X"), 4.0, 1e-9) << "Z now lies inside Y's box";
        EXPECT_EQ(live.Run("ChangeProperty", "[\"NAME:ChangedProps\", \"Tab:=\", \"Command\", \"Server:=\", "
                                             "\"X:CreateBox:2\", \"XSize:=\", [\"NAME:XSize\", \"Value:=\", \"4mm\"]]")
                      .code,
                  514);
        liveText = live.SavedText(PathOf("live.design"));
        lines = live.Design().GetExecutor().GetScriptLines();
        ASSERT_TRUE(project.CloseDesign(&live.Design()));
    }
    io::ReadError status;
    Editor reopened(project, project.OpenDesign(PathOf("live.design"), error, &status));
    ASSERT_TRUE(reopened.Object()) << error.ToUtf8();
    EXPECT_NEAR(reopened.Volume("X"), 4.0, 1e-9);
    EXPECT_EQ(reopened.SavedText(PathOf("reopened.design")), liveText);
    Editor replayed(project, project.InsertDesign(L"Live2", L"Solidra", error));
    ASSERT_TRUE(replayed.Object()) << error.ToUtf8();
    Replay(lines, replayed);
    EXPECT_NEAR(replayed.Volume("X"), 4.0, 1e-9);
}

// A model has one region: a second "CreateRegion" is refused before its
// arguments are read (even arguments that would not read), and the first
// region, the history and the recorded lines stay as they were.
TEST_F(ModuleByNameTest, ASecondRegionIsRefusedAndTheFirstKept)
{
    CDesktop desktop(Options());
    CProject& project = desktop.NewProject(L"Project1");
    AString error;
    Editor editor(project, project.InsertDesign(L"Regions", L"Solidra", error));
    ASSERT_TRUE(editor.Object()) << error.ToUtf8();
    ASSERT_TRUE(editor.Run("CreateBox", Box("B", "2mm", "2mm", "2mm")).ok());
    std::string paddings = "[\"NAME:RegionParameters\"";
    for (const char* direction : {"+X", "-X", "+Y", "-Y", "+Z", "-Z"})
        paddings += std::string(", \"") + direction + "PaddingType:=\", \"Absolute Offset\", \"" + direction +
                    "Padding:=\", \"1mm\"";
    paddings += "], " + Attributes("Region");
    const scriptcalls::CallResult first = editor.Run("CreateRegion", paddings);
    ASSERT_TRUE(first.ok()) << first.code << " " << first.text;
    ASSERT_EQ(first.Texts(), std::vector<std::string>{"Region"});
    const double volume = editor.Volume("Region");
    EXPECT_NEAR(volume, 64.0, 1e-4);
    const size_t lines = editor.Design().GetExecutor().GetScriptLines().size();
    const size_t steps = editor.Design().GetExecutor().GetUndoCount();
    for (const std::string& arguments : {paddings, std::string("\"no\", \"block\"")}) {
        const scriptcalls::CallResult second = editor.Run("CreateRegion", arguments);
        EXPECT_EQ(second.code, 515) << second.text;
        EXPECT_FALSE(second.text.empty());
    }
    EXPECT_EQ(editor.Design().GetExecutor().GetScriptLines().size(), lines);
    EXPECT_EQ(editor.Design().GetExecutor().GetUndoCount(), steps);
    EXPECT_NEAR(editor.Volume("Region"), volume, 1e-9);
    ASSERT_TRUE(editor.Design().Undo());
    EXPECT_FALSE(editor.Run("GetObjectVolume", "\"Region\"").ok()) << "one undo removes the one region";
    EXPECT_NEAR(editor.Volume("B"), 8.0, 1e-9);
}

// A script host that asks the scripting object for its type information
// gets the members the object binds: names, dispatch ids and argument
// counts agree with GetIDsOfNames and Invoke.
TEST_F(ModuleByNameTest, TheTypeInformationListsTheMethodsTheObjectBinds)
{
    CDesktop desktop(Options());
    CProject& project = desktop.NewProject(L"Project1");
    AString error;
    Editor editor(project, project.InsertDesign(L"Typed", L"Solidra", error));
    IDispatch* object = editor.Object();
    ASSERT_TRUE(object) << error.ToUtf8();
    uint32_t infos = 0;
    ASSERT_EQ(object->GetTypeInfoCount(&infos), S_OK);
    EXPECT_EQ(infos, 1u);
    EXPECT_EQ(object->GetTypeInfoCount(nullptr), E_POINTER);
    EXPECT_EQ(object->GetTypeInfo(0, 0, nullptr), E_POINTER);
    ITypeInfo* info = nullptr;
    ASSERT_EQ(object->GetTypeInfo(5, 0, &info), S_OK) << "any index gives the interface's";
    ASSERT_TRUE(info);
    uint32_t count = 0;
    ASSERT_EQ(info->GetFuncCount(&count), S_OK);
    ASSERT_GT(count, 100u);
    std::map<std::string, std::pair<DISPID, uint32_t>> members;
    for (uint32_t i = 0; i < count; ++i) {
        DISPID id = 0;
        BSTR name = nullptr;
        uint32_t arguments = 0;
        ASSERT_EQ(info->GetFuncDesc(i, &id, &name, &arguments), S_OK);
        members[Utf8FromBstr(name)] = {id, arguments};
        SysFreeString(name);
    }
    EXPECT_EQ(info->GetFuncDesc(count, nullptr, nullptr, nullptr), DISP_E_BADINDEX);
    EXPECT_EQ(members.size(), size_t(count)) << "each name once";
    for (const auto& [method, arguments] :
         std::vector<std::pair<std::string, uint32_t>>{{"CreateBox", 2}, {"GetObjectVolume", 1}, {"Unite", 2}}) {
        ASSERT_TRUE(members.count(method)) << method;
        EXPECT_EQ(members[method].second, arguments) << method;
        std::u16string name(method.begin(), method.end());
        LPOLESTR names[] = {name.data()};
        DISPID bound = 0, typed = 0;
        ASSERT_EQ(object->GetIDsOfNames(IID_NULL, names, 1, 0, &bound), S_OK);
        ASSERT_EQ(info->GetIDsOfNames(names, 1, &typed), S_OK);
        EXPECT_EQ(typed, bound) << method;
        EXPECT_EQ(members[method].first, bound) << method;
    }
    std::u16string lower = u"createbox", unknown = u"NoSuchMethod";
    LPOLESTR names[] = {lower.data(), unknown.data()};
    DISPID ids[2] = {0, 0};
    EXPECT_EQ(info->GetIDsOfNames(names, 2, ids), DISP_E_UNKNOWNNAME) << "a parameter name is not known";
    EXPECT_EQ(ids[0], members["CreateBox"].first);
    EXPECT_EQ(ids[1], DISPID_UNKNOWN);
    EXPECT_EQ(info->GetIDsOfNames(&names[1], 1, ids), DISP_E_UNKNOWNNAME);
    info->Release();
    // The member taken from the type information runs.
    ASSERT_TRUE(editor.Run("CreateBox", Box("B", "2mm", "1mm", "1mm")).ok());
    EXPECT_NEAR(editor.Volume("B"), 2.0, 1e-9);
}
