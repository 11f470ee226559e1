// The module as its hosts run it: loaded by name by the host desktop, the
// test program linking only the host and the platform libraries. Designs are
// driven through the editor's scripting object and the host's design object,
// as a script host does, and the live model is compared with the saved and
// reopened one and with a replay of the recorded lines.
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "../platform/desktop/host/DesktopTestSupport.h"
#include "ScriptCalls.h"
#include "desktop/CommandExecutor.h"
#include "desktop/DesignObjects.h"
#include "desktop/DesktopServices.h"
#include "desktop/IDesignEditor.h"
#include "halvane/Block.h"
#include "scripthost/LiteralStatementReader.h"

using scriptcalls::Call;

namespace {

std::string Attributes(const std::string& name)
{
    return "[\"NAME:Attributes\", \"Name:=\", \"" + name +
           "\", \"Flags:=\", \"\", \"Color:=\", \"(143 175 143)\", \"Transparency:=\", 0.0, "
           "\"PartCoordinateSystem:=\", \"Global\", \"MaterialName:=\", \"vacuum\", \"SolveInside:=\", True]";
}

std::string Box(const std::string& name, const std::string& x, const std::string& y, const std::string& z)
{
    return "[\"NAME:BoxParameters\", \"XPosition:=\", \"0mm\", \"YPosition:=\", \"0mm\", \"ZPosition:=\", \"0mm\", "
           "\"XSize:=\", \"" + x + "\", \"YSize:=\", \"" + y + "\", \"ZSize:=\", \"" + z + "\"], " + Attributes(name);
}

// One design of the project with its scripting object.
class Editor {
public:
    Editor(CProject& project, CDesign* design) : m_project(project), m_design(design)
    {
        if (m_design && m_design->GetDesignEditor())
            m_object = m_design->GetDesignEditor()->CreateScriptingObject(m_design->GetMainEditorInstance());
    }
    ~Editor()
    {
        if (m_object)
            m_object->Release();
    }
    Editor(const Editor&) = delete;
    Editor& operator=(const Editor&) = delete;

    CDesign& Design() { return *m_design; }
    IDispatch* Object() { return m_object; }
    scriptcalls::CallResult Run(const std::string& method, const std::string& arguments = "")
    {
        return Call(m_object, method, arguments);
    }
    double Volume(const std::string& part)
    {
        const scriptcalls::CallResult r = Run("GetObjectVolume", "\"" + part + "\"");
        EXPECT_TRUE(r.ok()) << part << ": " << r.text;
        return r.Number();
    }
    std::vector<std::string> Solids() { return Run("GetObjectsInGroup", "\"Solids\"").Texts(); }
    bool SetVariable(const std::string& name, const std::string& text)
    {
        io::CBlock block(L"AllTabs");
        block.Add(L"Name", AString::FromUtf8(name));
        block.Add(L"Value", AString::FromUtf8(text));
        AString error;
        const bool done = m_design->ChangeProperty(block, error);
        EXPECT_TRUE(done) << error.ToUtf8();
        return done;
    }
    double Evaluate(const std::string& name)
    {
        double value = 0;
        AString error;
        EXPECT_TRUE(m_design->EvaluateVariable(AString::FromUtf8(name), value, error)) << error.ToUtf8();
        return value;
    }
    std::string SavedText(const AString& path)
    {
        AString error;
        EXPECT_TRUE(m_project.SaveDesign(*m_design, path, error)) << error.ToUtf8();
        std::ifstream in(path.ToUtf8(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

private:
    CProject& m_project;
    CDesign* m_design;
    IDispatch* m_object = nullptr;
};

// Runs the recorded lines of a design into another: oEditor's calls through
// its scripting object, oDesign's variable edits through the design.
void Replay(const std::vector<AString>& lines, Editor& into)
{
    for (const AString& line : lines) {
        scripthost::LiteralCall call;
        ASSERT_TRUE(scripthost::LiteralStatementReader::ReadCall(line.ToUtf8(), call)) << line.ToUtf8();
        if (call.object == "oDesign" && call.method == "ChangeProperty") {
            ASSERT_EQ(call.arguments.size(), 1u);
            const auto& items = call.arguments[0].items;
            ASSERT_FALSE(items.empty());
            io::CBlock block(AString::FromUtf8(items[0].text.substr(5)));
            for (size_t i = 1; i + 1 < items.size(); i += 2) {
                std::string key = items[i].text;
                key.resize(key.size() - 2); // "Name:="
                block.Add(AString::FromUtf8(key), AString::FromUtf8(items[i + 1].text));
            }
            AString error;
            ASSERT_TRUE(into.Design().ChangeProperty(block, error)) << error.ToUtf8();
            continue;
        }
        ASSERT_EQ(call.object, "oEditor") << line.ToUtf8();
        const std::string text = line.ToUtf8();
        const size_t open = text.find('(');
        const scriptcalls::CallResult r = into.Run(call.method, text.substr(open + 1, text.size() - open - 2));
        ASSERT_TRUE(r.ok()) << text << ": " << r.text;
    }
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
                                    "\"Color:=\", \"(143 175 143)\"]");
    EXPECT_EQ(refused.code, 515) << refused.text;
    EXPECT_GT(desktop.GetMessageWindow().AllPosted().size(), before);
}

TEST_F(ModuleByNameTest, APasteIntoAnotherDesignCarriesTheVariablesItsPartsUse)
{
    CDesktop desktop(Options());
    CProject& project = desktop.NewProject(L"Project1");
    AString error;
    Editor from(project, project.InsertDesign(L"D1", L"Solidra", error));
    ASSERT_TRUE(from.Object()) << error.ToUtf8();
    from.SetVariable("q", "3mm");
    ASSERT_TRUE(from.Run("CreateBox", Box("B", "4*q", "1mm", "1mm")).ok());
    const scriptcalls::CallResult copied = from.Run("Copy", "[\"NAME:Selections\", \"Selections:=\", \"B\"]");
    ASSERT_TRUE(copied.ok()) << copied.text;

    Editor into(project, project.InsertDesign(L"D2", L"Solidra", error));
    ASSERT_TRUE(into.Object()) << error.ToUtf8();
    const scriptcalls::CallResult pasted = into.Run("Paste");
    ASSERT_TRUE(pasted.ok()) << pasted.text;
    EXPECT_EQ(into.Solids(), std::vector<std::string>{"B"});
    EXPECT_NEAR(into.Volume("B"), 12.0, 1e-9);
    EXPECT_NEAR(into.Evaluate("q"), 0.003, 1e-15);
    // The pasted box follows the variable in its new design.
    into.SetVariable("q", "5mm");
    EXPECT_NEAR(into.Volume("B"), 20.0, 1e-9);
    EXPECT_NEAR(from.Volume("B"), 12.0, 1e-9);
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
