// The editor factory once the desktop initialised it, the module's entry
// points and the design editor's interfaces.
#include "ShellTestSupport.h"
#include "halvane/Diagnostics.h"
#include "lumenta/EditorFactory.h"
#include "mfc/CmdTarget.h"
#include "mfc/WinApp.h"
#include "solidra/CustomGeometryOperationRegistry.h"
#include "solidra/GeometryEditorUIManager.h"
#include "solidra/ModuleDesktop.h"
#include "solidra/SolidraApp.h"
#include "solidra/SolidraFactory.h"
#include "solidra/SolidraModuleEntry.h"
#include "solidra/SolidraPreferences.h"

using FactoryAndEditorTest = ShellTest;

namespace {
// The desktop hands out the interface, which is cast down in two steps. The dynamic_cast gives
// null for a factory of another class, and a null from the desktop passes through both casts, so
// callers must check the result.
CSolidraFactory* FactoryOf(CDesktop& desktop)
{
    AString error;
    IEditor3DFactory* factory = desktop.GetEditorFactory(L"Solidra", error);
    return dynamic_cast<CSolidraFactory*>(static_cast<Editor3DFactory*>(factory));
}
} // namespace

TEST_F(FactoryAndEditorTest, TheFactoryAnswersOnlyItsTwoIdentifiersAndIsOne)
{
    const IID ids[2] = {MakeGUID(L"{6E95B8F0-BCBF-11D4-A3C0-00010235134F}"),
                        MakeGUID(L"{8BC9E5C1-17F4-11D3-9591-0000C0DB3E0F}")};
    const IID other = MakeGUID(L"{00000000-0000-0000-0000-0000000000AB}");
    // An unknown identifier answers null, but the request still creates the factory, as the next
    // check shows. S_FALSE is COM's answer for a module that must stay loaded.
    EXPECT_EQ(SolidraDllGetFactoryInterface(&other), nullptr);
    EXPECT_EQ(SolidraDllCanUnloadNow(), S_FALSE) << "the factory was made all the same and locks the module";
    void* first = SolidraDllGetFactoryInterface(&ids[0]);
    ASSERT_TRUE(first);
    EXPECT_EQ(SolidraDllGetFactoryInterface(&ids[1]), first);
    // A void pointer carries no type, so this cast is valid because the entry point hands out
    // exactly an IEditor3DFactory pointer.
    EXPECT_EQ(static_cast<IEditor3DFactory*>(first)->GetTitle(), L"3D Modeler");
}

TEST_F(FactoryAndEditorTest, CustomGeometryOperationsAreListedByName)
{
    ASSERT_TRUE(FactoryOf(Desktop()));
    std::vector<AString> names;
    // The names are expected in alphabetical order, whatever order they were registered in.
    CustomGeometryOperationRegistry::ListNames(names);
    EXPECT_EQ(names, (std::vector<AString>{L"Box", L"EmbedWiresInBodyFaces", L"MakeBodyFacesSpline", L"Project",
                                           L"ProjectAlongDirection", L"SimplifyGeometry", L"UncoverFaces"}));
    const CCustomGeomOpDefinition* box = CustomGeometryOperationRegistry::Find(L"Box");
    ASSERT_TRUE(box);
    std::map<AString, double> values;
    box->GetValues(values);
    EXPECT_EQ(values, (std::map<AString, double>{{L"Height", 1.0}, {L"Length", 1.0}, {L"Width", 1.0}}));
    // The stale entry would survive if GetPositions merely added to the map. Afterwards the box's
    // own position plays the same part for UncoverFaces, which has none.
    std::map<AString, CPos3D> positions = {{L"stale", CPos3D(1, 2, 3)}};
    box->GetPositions(positions);
    ASSERT_EQ(positions.size(), 1u);
    EXPECT_EQ(positions.begin()->first, L"box position");
    const CCustomGeomOpDefinition* uncover = CustomGeometryOperationRegistry::Find(L"UncoverFaces");
    ASSERT_TRUE(uncover);
    EXPECT_EQ(uncover->GetPositionCount(), 0);
    uncover->GetPositions(positions);
    EXPECT_TRUE(positions.empty()) << "the copy replaces the caller's map";
    // The capture has to exist before the next two calls, because both fail an assertion on
    // purpose: a lookup of an unknown name and a second registration of Box.
    AssertCapture capture;
    EXPECT_EQ(CustomGeometryOperationRegistry::Find(L"Loft"), nullptr);
    CustomGeometryOperationRegistry::Register(CCustomGeomOpDefinition(L"Box"));
    // The captured text is the asserted expression itself, so renaming a variable in the
    // registry's assertions breaks these two checks.
    EXPECT_TRUE(capture.Contains("iter != globalCustomGeomOperations.end()"));
    EXPECT_TRUE(
        capture.Contains("globalCustomGeomOperations.find(customGeomOpName) == globalCustomGeomOperations.end()"));
    // A second desktop finds them registered and leaves them.
    capture.Clear();
    // Cleared first, so that what is captured from here on comes from the restart alone.
    // Registering an operation again would leave the duplicate message seen above.
    StopDesktop();
    StartDesktop();
    ASSERT_TRUE(FactoryOf(Desktop()));
    EXPECT_TRUE(capture.Failures().empty());
}

TEST_F(FactoryAndEditorTest, InitialisationAttachesThePreferencesAndUninitialisationGivesThemBack)
{
    // The preference is written before the factory is fetched, so that initialisation finds it. It
    // is stored in percent and answered as a fraction: 33 becomes 0.33.
    Desktop().WriteIntPreference(0, CSolidraPreferences::kSection, L"Transparency", 33);
    CSolidraFactory* factory = FactoryOf(Desktop());
    ASSERT_TRUE(factory);
    EXPECT_NEAR(factory->GetDefaultTransparency(), 0.33, 1e-6);
    EXPECT_EQ(GetModuleDesktop(), &Desktop());
    ASSERT_TRUE(factory->GetUtilityFunctions());
    EXPECT_EQ(factory->GetToolbarCombo(47012)->GetRect().Width(), 80);
    EXPECT_EQ(GetSolidraApp().m_pszRegistryKey, L"Tarvex");
    // The factory pointer is used again after the desktop has stopped, so the factory must outlive
    // the desktop and merely drop what it got from it.
    StopDesktop();
    EXPECT_FALSE(CSolidraPreferences::HasInstance());
    EXPECT_EQ(GetModuleDesktop(), nullptr);
    EXPECT_EQ(factory->GetUtilityFunctions(), nullptr);
}

TEST_F(FactoryAndEditorTest, TheApplicationRoutesTheHelpCommands)
{
    CSolidraApp& app = GetSolidraApp();
    // The application object is shared, so requests recorded earlier have to go before the list is
    // compared as a whole.
    app.ClearHelpRequests();
    for (UINT id : {ID_HELP, ID_HELP_FINDER, ID_CONTEXT_HELP, ID_DEFAULT_HELP})
        EXPECT_TRUE(app.OnCmdMsg(id, CN_COMMAND, nullptr, nullptr));
    EXPECT_FALSE(app.OnCmdMsg(47047, CN_COMMAND, nullptr, nullptr));
    // ID_DEFAULT_HELP is recorded as ID_HELP_FINDER, which is why that one appears twice. The
    // unhandled 47047 leaves no entry.
    EXPECT_EQ(app.GetHelpRequests(), (std::vector<UINT>{ID_HELP, ID_HELP_FINDER, ID_CONTEXT_HELP, ID_HELP_FINDER}));
}

TEST_F(FactoryAndEditorTest, TheEditorAnswersItsInterfacesByNumber)
{
    CDesign* design = NewDesign(L"Design1");
    ASSERT_TRUE(design);
    CSolidraEditor& editor = EditorOf(design);
    IDesignEditor* host = design->GetDesignEditor();
    EXPECT_EQ(host->GetInterface(8), host);
    // The cast selects the base whose address is expected. In a class with several bases their
    // addresses can differ, so comparing with the bare object would not be the same test.
    EXPECT_EQ(host->GetInterface(2), static_cast<IEditor*>(&editor));
    EXPECT_EQ(host->GetInterface(16), host->GetInterface(3));
    EXPECT_EQ(ISolidraOfInterface(host->GetInterface(20)), static_cast<ISolidra*>(&editor));
    EXPECT_TRUE(host->GetInterface(27));
    EXPECT_TRUE(host->GetInterface(47000));
    // Numbers without an interface answer null, and so do values outside the range such as 99 and
    // -1.
    for (int id : {1, 4, 5, 6, 7, 9, 15, 17, 19, 21, 26, 28, 99, -1})
        EXPECT_EQ(host->GetInterface(id), nullptr) << id;
    EXPECT_EQ(editor.GetEditorName(), L"Modeler");
    EXPECT_EQ(editor.GetEditorTypeTitle(), L"3D Modeler");
    AString title;
    EXPECT_TRUE(editor.GetModelerTitle(title));
    EXPECT_EQ(title, L"3D Modeler");
    int kind = 0;
    EXPECT_EQ(editor.GetVariableServerKind(kind), 8);
}

TEST_F(FactoryAndEditorTest, EditorModesKeepTheirPoliciesAndProbesAreKept)
{
    CDesign* design = NewDesign(L"Design1");
    ASSERT_TRUE(design);
    CSolidraEditor& editor = EditorOf(design);
    // Kept to show by identity that switching modes returns the same policy object instead of
    // making a new one.
    IGeometryEditorUIManager* threeD = editor.GetCurrentEditorUIManager();
    editor.SetEditorMode(2);
    EXPECT_EQ(editor.GetCurrentEditorUIManager(), threeD);
    // Mode numbers are not editor kinds: mode 0 selects the policy of kind 1, and mode 2 the 3D
    // policy, whose kind is 0.
    editor.SetEditorMode(0);
    EXPECT_EQ(editor.GetCurrentEditorUIManager()->GetEditorKind(), 1);
    AString title;
    editor.GetModelerTitle(title);
    EXPECT_EQ(title, L"2D Modeler");
    editor.SetEditorMode(2);
    EXPECT_EQ(editor.GetCurrentEditorUIManager(), threeD);
    // Mode 5 has no policy of its own here. The 3D policy stays current, while the geometry
    // manager still takes over the 5.
    editor.SetEditorMode(5);
    EXPECT_EQ(editor.GetCurrentEditorUIManager(), threeD);
    EXPECT_EQ(editor.GetGeometryManager()->GetModelerType(), 5) << "the hub is given every mode";
    // Probes are told apart by the address passed in, so two unrelated local variables can serve
    // as keys.
    const int view = 0;
    EXPECT_EQ(editor.GetGfxProbe(&view), editor.GetGfxProbe(&view));
    EXPECT_NE(editor.GetGfxProbe(&view), editor.GetGfxProbe(&title));
}

TEST_F(FactoryAndEditorTest, MaterialsOfKindOneAreAnswered)
{
    CDesign* design = NewDesign(L"Design1");
    ASSERT_TRUE(design);
    IHistoryPart* plate = MakeBox(design, L"Plate", Mm(0), Mm(0), Mm(0), Mm(4), Mm(4), Mm(1)) ? HubOf(design).FindPartByName(L"Plate") : nullptr;
    ASSERT_TRUE(plate);
    // Counted after the box was made, since only the material change has to leave the undo list
    // alone.
    const size_t steps = design->GetExecutor().GetUndoCount();
    EditorOf(design).SetPartMaterialWithoutUndo(plate->GetID(), L"copper");
    EXPECT_EQ(design->GetExecutor().GetUndoCount(), steps) << "no undo step";
    EXPECT_EQ(plate->GetMaterialName(), L"copper");
    IDesignEditor* host = design->GetDesignEditor();
    EXPECT_TRUE(host->IsMaterialReferenced(1, L"copper"));
    // Material names are compared with case, and the reference is found under kind 1 but not under
    // kind 0.
    EXPECT_FALSE(host->IsMaterialReferenced(1, L"Copper"));
    EXPECT_FALSE(host->IsMaterialReferenced(0, L"copper"));
    std::set<AString> used;
    // Asked first with kind 2, which must leave the set empty, so the copper found next can come
    // from kind 1 alone.
    host->GetUsedMaterials(2, used);
    EXPECT_TRUE(used.empty());
    host->GetUsedMaterials(1, used);
    EXPECT_EQ(used, std::set<AString>{L"copper"});
}
