// The desktop loads the module "Solidra" by name, registers it, takes its
// editor factory through the exported entry points, opens, saves, reopens
// and closes designs edited by it.
#include <cstdlib>

#include "DesktopTestSupport.h"
#include "halvane/System.h"
#include "halvane/TokenStream.h"
#include "lumenta/EditorFactory.h"

namespace {
// The same class id is spelled out again where tests compare registry values or ask for the class
// object, so a change here has to be made there too.
const wchar_t* const kClassKey = L"HKEY_CLASSES_ROOT\\CLSID\\{4ABE3974-A6C4-11D4-815F-00104B2A74E1}";
const wchar_t* const kProgIDKey = L"HKEY_CLASSES_ROOT\\TarvexPlandor.Solidra.1";
const IID kUnusedInterface = MakeGUID(L"{4ABE3973-A6C4-11D4-815F-00104B2A74E1}");
} // namespace

using ModuleByNameTest = DesktopFolderTest;

TEST_F(ModuleByNameTest, RegistersItsFactoryClassAndRemovesItAgain)
{
    // Registering writes to the registry file the fixture chose in SetUp, so the keys checked
    // below can only come from this test.
    CDesktop desktop(Options());
    AString error;
    CDesktopModule* module = desktop.LoadModule(L"Solidra", error);
    ASSERT_TRUE(module) << error.ToUtf8();
    EXPECT_TRUE(module->IsLoadedByName());
    EXPECT_TRUE(module->GetPath().EndsWith(L"libSolidra.so")) << module->GetPath().ToUtf8();

    // The keys are written; the module has no type library to register.
    EXPECT_EQ(module->Register(), TYPE_E_CANTLOADLIBRARY);
    // Register returned an error, yet its keys stay: the error does not mean that nothing was
    // written. An empty value name reads the key's default value.
    EXPECT_EQ(winsys::Registry::GetString(kProgIDKey, L""), L"solidradll Class");
    EXPECT_EQ(winsys::Registry::GetString(std::wstring(kProgIDKey) + L"\\CLSID", L""),
              L"{4ABE3974-A6C4-11D4-815F-00104B2A74E1}");
    // The name without a version points to the versioned one through CurVer, and the versioned one
    // leads to the class id through its CLSID key.
    EXPECT_EQ(winsys::Registry::GetString(L"HKEY_CLASSES_ROOT\\TarvexPlandor.Solidra\\CurVer", L""),
              L"TarvexPlandor.Solidra.1");
    // The server path has to be that of the library actually loaded, so it is compared with
    // GetPath() and not with a fixed text.
    EXPECT_EQ(winsys::Registry::GetString(std::wstring(kClassKey) + L"\\InprocServer32", L""), module->GetPath());
    EXPECT_EQ(winsys::Registry::GetString(std::wstring(kClassKey) + L"\\InprocServer32", L"ThreadingModel"),
              L"Apartment");
    EXPECT_EQ(winsys::Registry::GetString(std::wstring(kClassKey) + L"\\VersionIndependentProgID", L""),
              L"TarvexPlandor.Solidra");
    EXPECT_EQ(winsys::Registry::GetString(std::wstring(kClassKey) + L"\\TypeLib", L""),
              L"{4ABE3963-A6C4-11D4-815F-00104B2A74E1}");

    // Unregister succeeds although Register reported an error before it.
    EXPECT_EQ(module->Unregister(), S_OK);
    EXPECT_FALSE(winsys::Registry::KeyExists(kClassKey));
    EXPECT_FALSE(winsys::Registry::KeyExists(kProgIDKey));
    // The CLSID key itself is never removed.
    EXPECT_TRUE(winsys::Registry::KeyExists(L"HKEY_CLASSES_ROOT\\CLSID"));
}

// What unloading needs is checked in a process of its own, where the module
// has not handed out its editor factory yet (once it has, it stays loaded).
TEST_F(ModuleByNameTest, UnloadingIsRefusedWhileAnObjectIsAlive)
{
    // The first pass has no such variable: it starts the child, expects exit code 0 and returns.
    // The child finds the variable set and goes on to the real checks; a failed one makes its exit
    // code non-zero, which the parent reports.
    if (!std::getenv("SOLIDRA_FRESH_MODULE_PROCESS")) {
        EXPECT_EQ(RunThisTestInAProcess({L"SOLIDRA_FRESH_MODULE_PROCESS=1"}), 0)
            << "the checks in the fresh process failed";
        return;
    }
    CDesktop desktop(Options());
    AString error;
    CDesktopModule* module = desktop.LoadModule(L"Solidra", error);
    ASSERT_TRUE(module) << error.ToUtf8();
    // This is the starting point: loaded, but with nothing handed out, the module may go. The
    // later S_FALSE results mean something only against it.
    EXPECT_EQ(module->CanUnloadNow(), S_OK);

    IClassFactory* classObject = nullptr;
    ASSERT_EQ(module->GetClassObject(MakeGUID(L"{4ABE3974-A6C4-11D4-815F-00104B2A74E1}"), IID_IClassFactory,
                                     reinterpret_cast<void**>(&classObject)),
              S_OK);
    // While the caller holds the class object, the module says it is in use and Unload refuses.
    // The reference has to be released before the next check, which expects S_OK again.
    EXPECT_EQ(module->CanUnloadNow(), S_FALSE);
    EXPECT_FALSE(module->Unload());
    classObject->Release();
    EXPECT_EQ(module->CanUnloadNow(), S_OK) << "only the module's own map holds its class object";

    // A class the module does not have.
    void* none = reinterpret_cast<void*>(1);
    EXPECT_EQ(module->GetClassObject(MakeGUID(L"{00000000-0000-0000-0000-000000000001}"), IID_IClassFactory, &none),
              CLASS_E_CLASSNOTAVAILABLE);
    // The pointer started as 1, so null here shows that the failing call cleared it and did not
    // merely leave it alone.
    EXPECT_EQ(none, nullptr);

    // The editor factory keeps the module loaded for good.
    ASSERT_TRUE(module->GetEditorFactory());
    // Unlike the class object, the editor factory offers no release here, so this state does not
    // go back. The checks that need an unused module therefore have to come before
    // GetEditorFactory.
    EXPECT_EQ(module->CanUnloadNow(), S_FALSE);
    EXPECT_FALSE(desktop.UnloadModule(L"Solidra"));
}

// The inner block ends the desktop's life before the last check, because the message about
// uninitialising the factory is expected once the desktop is gone.
TEST_F(ModuleByNameTest, TheFactoryIsInitialisedWithTheDesktop)
{
    {
        CDesktop desktop(Options());
        AString error;
        // No LoadModule call comes first: asking for the factory by module name is enough to get
        // the module loaded.
        IEditor3DFactory* factory = desktop.GetEditorFactory(L"Solidra", error);
        ASSERT_TRUE(factory) << error.ToUtf8();
        EXPECT_EQ(factory->GetTitle(), L"3D Modeler");
        EXPECT_EQ(factory->GetEditorTypeName(), L"solidraeditor");
        EXPECT_EQ(factory->GetName(), L"solidraeditor");

        const CToolbarService& toolbars = desktop.GetToolbars();
        for (const wchar_t* owner : {L"3D Modeler", L"2D Modeler"}) {
            EXPECT_EQ(toolbars.GetToolbarsOf(owner).size(), 16u) << std::wstring(owner).size();
            for (const auto* toolbar : toolbars.GetToolbarsOf(owner)) {
                // Visibility is judged by the end of the name: a toolbar ending in "Grid" or
                // "Healing" must be hidden by default, and one with none of these endings must be
                // shown.
                const bool hidden = toolbar->name.EndsWith(L"Selection Mode") || toolbar->name.EndsWith(L"Helper") ||
                                    toolbar->name.EndsWith(L"Snap Mode") || toolbar->name.EndsWith(L"Grid") ||
                                    toolbar->name.EndsWith(L"Healing");
                EXPECT_EQ(toolbar->shownByDefault, !hidden) << toolbar->name.ToUtf8();
            }
        }
        bool attachedAsSnap = false;
        for (const auto& a : toolbars.GetAttachments())
            attachedAsSnap |= a.name == L"3D Modeler Snap";
        EXPECT_TRUE(attachedAsSnap);
        ASSERT_EQ(toolbars.GetComboBoxes().size(), 9u);
        // The combo boxes are looked up by command id. at() throws for an id that is not there,
        // which fails the test instead of adding an empty entry.
        EXPECT_EQ(toolbars.GetComboBoxes().at(47013).width, 50);
        EXPECT_EQ(toolbars.GetComboBoxes().at(47013).style, 515u);
        // The text is compared letter by letter, so the spelling here has to stay that of the
        // module's string.
        EXPECT_EQ(toolbars.GetUserDefinedPrimitiveToolbars().at(L"2D Modeler"), L"User Defined Primitivies");

        // The merged accelerators answer the keys of both tables.
        HACCEL keys = factory->GetAccelerators();
        ASSERT_TRUE(keys);
        // Modifiers are part of the match: C answers with Control held, A with Control and Shift
        // together, B with none.
        EXPECT_EQ(keys->Translate(VK_F4, 0), 47384);
        EXPECT_EQ(keys->Translate('C', MK_CONTROL_HELD), 57634);
        EXPECT_EQ(keys->Translate('A', MK_CONTROL_HELD | MK_SHIFT_HELD), 47044);
        EXPECT_EQ(keys->Translate('B', 0), 47104);
    }
    // The factory is expected to have been uninitialised when the desktop left its block; inside
    // the block this line would come too early.
    EXPECT_TRUE(DebugOutputHas(L"CSolidraFactory UninitializeFactory called"));
}

// The design goes through save, close, open and save again, and the two files are compared byte
// for byte. Anything lost or changed in reading would show as a difference in the second file.
TEST_F(ModuleByNameTest, ADesignIsSavedReopenedAndClosed)
{
    const AString first = PathOf("Design1.design");
    const AString second = PathOf("Design1-again.design");
    {
        CDesktop desktop(Options());
        CProject& project = desktop.NewProject(L"Project1");
        AString error;
        CDesign* design = project.InsertDesign(L"Design1", L"Solidra", error);
        ASSERT_TRUE(design) << error.ToUtf8();
        design->SetVariable(L"h", Value(L"3mm", Units::kMillimeter));
        ASSERT_TRUE(project.SaveDesign(*design, first, error)) << error.ToUtf8();
        // Closing destroys the editor, as the debug line confirms, so the design opened next is
        // built from the file and not from an object still in memory.
        EXPECT_TRUE(project.CloseDesign(design));
        EXPECT_TRUE(DebugOutputHas(L"SolidraEditor destructor called"));

        // Starting from an error value makes the later kNoError prove that OpenDesign set the
        // status itself.
        io::ReadError status = io::kBadValue;
        CDesign* reopened = project.OpenDesign(first, error, &status);
        ASSERT_TRUE(reopened) << error.ToUtf8();
        EXPECT_EQ(status, io::kNoError);
        ASSERT_TRUE(reopened->FindVariable(L"h"));
        EXPECT_EQ(reopened->FindVariable(L"h")->GetValue().GetValueText(), L"3mm");
        ASSERT_TRUE(project.SaveDesign(*reopened, second, error)) << error.ToUtf8();
    }
    // ReadFile returns an empty string for a missing file, so two missing files would compare
    // equal; the check for emptiness rules that out.
    const std::string a = ReadFile(first), b = ReadFile(second);
    EXPECT_FALSE(a.empty());
    EXPECT_EQ(a, b) << "the design reads back to the same bytes";
    // Equal files could both lack a part, so the names of the expected blocks are also looked for
    // in the first one.
    for (const char* block : {"EditorData", "Editor3D", "Properties", "GeometryCore", "LastUserInputs", "WorkingCS"})
        EXPECT_NE(a.find(block), std::string::npos) << block;
}

TEST_F(ModuleByNameTest, ADesignFileCannotNameALibraryPathAsItsModule)
{
    CDesktop desktop(Options());
    CProject& project = desktop.NewProject(L"Project1");
    // Without the variable the path starts from the current folder. The library need not be there
    // for this test, since the name itself has to be refused.
    const char* folder = std::getenv("SOLIDRA_LIBRARY_PATH");
    const std::string library = std::string(folder ? folder : ".") + "/libSolidra.so";
    for (const std::string& module : {library, std::string("../lib/Solidra"), std::string("Sol idra")}) {
        SCOPED_TRACE(module);
        const AString path = PathOf("Outside.design");
        // The file is put together by hand so that its Module entry can hold a path, a relative
        // path or a name with a space in it.
        io::CBlock block(L"Design");
        block.Add(L"Name", L"Outside");
        block.Add(L"Module", AString::FromUtf8(module));
        AString error;
        ASSERT_TRUE(io::WriteBlockToFile(path, block, &error));
        EXPECT_EQ(project.OpenDesign(path, error), nullptr);
        EXPECT_NE(error.find(L"is no module name"), AString::npos) << error.ToUtf8();
        // Besides failing to open, the attempt must not leave a module known to the desktop under
        // that name.
        EXPECT_EQ(desktop.FindModule(AString::FromUtf8(module)), nullptr);
    }
}

TEST_F(ModuleByNameTest, KeysReachTheDesktopAsTheModulesCommands)
{
    CDesktop desktop(Options());
    CProject& project = desktop.NewProject(L"Project1");
    AString error;
    ASSERT_TRUE(project.InsertDesign(L"Design1", L"Solidra", error)) << error.ToUtf8();
    // Pump counts the keys it takes from the queue, not the commands they make: three keys are
    // posted, but Control+Q has no accelerator, so three events give two commands, in the order
    // the keys were posted.
    desktop.PostKey(VK_F7);
    desktop.PostKey('V', MK_CONTROL_HELD);
    desktop.PostKey('Q', MK_CONTROL_HELD); // no accelerator
    EXPECT_EQ(desktop.Pump(), 3u);
    // The document's commands come with its command map.
    EXPECT_EQ(desktop.GetUnhandledCommands(), (std::vector<int>{47095, 57637}));
}

TEST_F(ModuleByNameTest, ARecordedVariableEditRunsAgainAndBadOnesAreRefused)
{
    CDesktop desktop(Options());
    CProject& project = desktop.NewProject(L"Project1");
    AString error;
    CDesign* design = project.InsertDesign(L"Design1", L"Solidra", error);
    ASSERT_TRUE(design) << error.ToUtf8();
    // The error is cleared before each call, so a text found in it after a refusal belongs to that
    // call and not to an earlier one.
    const auto change = [&](const AString& name, const AString& value) {
        io::CBlock block(L"AllTabs");
        block.Add(L"Name", name);
        block.Add(L"Value", value);
        error.clear();
        return design->ChangeProperty(block, error);
    };
    ASSERT_TRUE(change(L"h", L"3mm")) << error.ToUtf8();
    ASSERT_TRUE(change(L"w", L"2*h+1mm")) << error.ToUtf8();
    double w = 0;
    ASSERT_TRUE(design->EvaluateVariable(L"w", w, error)) << error.ToUtf8();
    // The result is in metres: with h at 3mm, 2*h+1mm is 7mm, which is 0.007.
    EXPECT_NEAR(w, 0.007, 1e-12);
    // The script line keeps the expression as it was typed, not its value, so running it again
    // makes w depend on h once more.
    ASSERT_EQ(design->GetExecutor().GetScriptLines().back(),
              L"oDesign.ChangeProperty([\"NAME:AllTabs\", \"Name:=\", \"w\", \"Value:=\", \"2*h+1mm\"])");

    // Each refusal leaves the variables as they were and says why.
    const std::pair<const wchar_t*, const wchar_t*> refused[] = {
        {L"h", L"2*w"},      // circular
        {L"h", L"3mm+"},     // does not parse
        {L"d", L"nothere"},  // names no variable
        {L"", L"1mm"},       // no name
    };
    // The count is taken after the two good edits and must be the same after the four refusals: a
    // refused edit records no script line. The first is circular because w is already 2*h+1mm, so
    // h cannot be 2*w.
    const size_t lines = design->GetExecutor().GetScriptLines().size();
    for (const auto& [name, value] : refused) {
        EXPECT_FALSE(change(name, value)) << AString(name).ToUtf8() << " = " << AString(value).ToUtf8();
        EXPECT_FALSE(error.empty());
    }
    EXPECT_EQ(design->GetExecutor().GetScriptLines().size(), lines);
    EXPECT_EQ(design->FindVariable(L"h")->GetValue().GetValueText(), L"3mm");
    EXPECT_FALSE(design->FindVariable(L"d"));

    // The variable h exists, but the block is named OtherTab where the accepted edits use AllTabs,
    // and it brings no Value.
    io::CBlock wrong(L"OtherTab");
    wrong.Add(L"Name", AString(L"h"));
    EXPECT_FALSE(design->ChangeProperty(wrong, error));

    // The edit is one undo step.
    EXPECT_TRUE(design->Undo());
    // One undo leads straight back to before w was set, so the five refused edits in between added
    // no undo steps.
    EXPECT_FALSE(design->FindVariable(L"w")) << "w did not exist before";
    EXPECT_TRUE(design->Redo());
    ASSERT_TRUE(design->FindVariable(L"w"));
    EXPECT_EQ(design->FindVariable(L"w")->GetValue().GetValueText(), L"2*h+1mm");
}
