// The modeller preferences and the default grid in the desktop's store, read
// back in a new desktop; stored texts that do not read; the last user inputs
// kept with a design.
#include <cmath>

#include "ShellTestSupport.h"
#include "solidra/GUIInputManager.h"
#include "solidra/SolidraPreferences.h"
#include "winsys/Registry.h"

using Prefs = CSolidraPreferences;

// Exercises the preferences singleton and its default grid against the desktop's registry-backed
// store, where each value falls back on its own rules when its stored text does not read. Raw
// values or setters fill one section of the store; the singleton is then deleted and attached
// again, so what the getters answer has come through the store and not from memory. One test goes
// further and restarts the whole desktop over a reloaded registry file. The last one follows
// another path: tolerances kept by a design's input manager, saved in the design's file and read
// after it is reopened.
class PreferencesTest : public ShellTest {
protected:
    // The preferences made again from the desktop's store.
    Prefs& Reattach()
    {
        // Without the deletion GetInstance would answer the object whose members the setters had
        // already changed, and a value that never reached the store would still look right.
        // References taken before this call must not be used after it.
        Prefs::DeleteInstance();
        Prefs& prefs = Prefs::GetInstance();
        // An ASSERT macro cannot stand here, since it returns void from the function it is in.
        EXPECT_TRUE(prefs.Attach(&Desktop()));
        return prefs;
    }

public:
    void StoreText(const wchar_t* key, const AString& text)
    {
        Desktop().WriteStringPreference(0, Prefs::kSection, key, text);
    }
    void StoreInt(const wchar_t* key, int value) { Desktop().WriteIntPreference(0, Prefs::kSection, key, value); }
    // The default "-" marks an entry that was never written, which tells it from one stored with a
    // text.
    AString StoredText(const wchar_t* key) { return Desktop().ReadStringPreference(0, Prefs::kSection, key, L"-"); }
    // Absent entries answer -1, which none of the numbers stored in these tests equals.
    int StoredInt(const wchar_t* key) { return Desktop().ReadIntPreference(0, Prefs::kSection, key, -1); }
};

TEST_F(PreferencesTest, AFreshStoreKeepsTheDefaultsAndSettersWriteThrough)
{
    Prefs& prefs = Reattach();
    EXPECT_EQ(prefs.GetRenderMode(), 1);
    EXPECT_EQ(prefs.GetSnapMode(), 31);
    EXPECT_EQ(prefs.GetPadding(), Prefs::Padding{});
    EXPECT_EQ(prefs.GetGridSetting(), CGridSetting{});
    EXPECT_EQ(StoredText(L"Padding"), L"-") << "nothing is written until a setter runs";

    prefs.SetTransparency(0.333f);
    // Stored as whole percent, so 0.333 becomes 33 and the new instance below reads 0.33.
    EXPECT_EQ(StoredInt(L"Transparency"), 33);
    prefs.SetPartColor(0.5f, 0, 1);
    // 0.5 * 255 is 127.5, cut to 127 or 0x7F; with green 0 and blue 255 that packs to 0x7F00FF,
    // red in the high byte.
    EXPECT_EQ(StoredInt(L"PartColor"), 0x7F00FF) << "channels are truncated";
    prefs.SetCoverLines(2);
    EXPECT_EQ(StoredInt(L"CoverLines"), 0) << "only a ticked box is stored as 1";
    prefs.SaveAll();
    // No padding setter ran, so this entry comes from SaveAll alone.
    EXPECT_EQ(StoredText(L"Padding"), L"0 0 0 0 0 0 0 0 0 0 0 0");
    EXPECT_EQ(StoredText(L"FacetingSurfaceTol"), L"-") << "faceting is written only by its setters";

    Prefs& again = Reattach();
    EXPECT_FLOAT_EQ(again.GetTransparency(), 0.33f);
    EXPECT_EQ(again.GetPartColor(), (Prefs::Color{127.0f / 255, 0, 1}));
    EXPECT_EQ(again.GetCoverLines(), 0);
}

TEST_F(PreferencesTest, StoredValuesThatDoNotReadLeaveTheirMembers)
{
    // One row: store writes raw entries, check looks at the preferences made from them.
    struct Case {
        const char* what;
        std::function<void(PreferencesTest&)> store;
        std::function<void(const Prefs&)> check;
    };
    const Case cases[] = {
        {"twelve padding tokens",
         [](PreferencesTest& t) { t.StoreText(L"Padding", L"1 2.5 0 0 0 0 0 0 0 0 0 0"); },
         [](const Prefs& p) {
             // The tokens come type first, then value: "1 2.5" at the front fills types[0] and
             // values[0]. The next row stops after these two tokens and nothing of it is taken.
             Prefs::Padding expected;
             expected.types[0] = 1;
             expected.values[0] = 2.5;
             EXPECT_EQ(p.GetPadding(), expected);
         }},
        {"two padding tokens", [](PreferencesTest& t) { t.StoreText(L"Padding", L"1 2.5"); },
         [](const Prefs& p) { EXPECT_EQ(p.GetPadding(), Prefs::Padding{}); }},
        {"render mode in lower case", [](PreferencesTest& t) { t.StoreText(L"RenderMode", L"flatshade"); },
         [](const Prefs& p) { EXPECT_EQ(p.GetRenderMode(), 1); }},
        {"render mode by name", [](PreferencesTest& t) { t.StoreText(L"RenderMode", L"FlatShade"); },
         [](const Prefs& p) { EXPECT_EQ(p.GetRenderMode(), 2); }},
        {"flags stored as 5",
         [](PreferencesTest& t) {
             // The same 5 reads as true for onePadding but as 0 for CoverLines, so the two flags
             // do not share one conversion.
             t.StoreInt(L"OnePadding", 5);
             t.StoreInt(L"CoverLines", 5);
         },
         [](const Prefs& p) {
             EXPECT_TRUE(p.GetPadding().onePadding);
             EXPECT_EQ(p.GetCoverLines(), 0);
         }},
        {"one grid spacing not a number",
         [](PreferencesTest& t) {
             // The three spacings stand or fall together: "abc" for X also discards the good 2 and
             // 3.
             t.StoreText(L"dXForGrid", L"abc");
             t.StoreText(L"dYForGrid", L"2");
             t.StoreText(L"dZForGrid", L"3");
         },
         [](const Prefs& p) {
             // Starting from -1 shows that GetSpacing itself wrote the zeros.
             double x = -1, y = -1, z = -1;
             p.GetGridSetting().GetSpacing(x, y, z);
             EXPECT_EQ((std::vector<double>{x, y, z}), (std::vector<double>{0, 0, 0}));
         }},
        {"grid by names",
         [](PreferencesTest& t) {
             // The type in lower case is not recognised, yet the style and both polar spacings
             // stored beside it are still taken.
             t.StoreText(L"GridType", L"polar");
             t.StoreText(L"GridStyle", L"Dot");
             t.StoreText(L"dRForGrid", L"0.5");
             t.StoreText(L"dThetaForGrid", L"15");
         },
         [](const Prefs& p) {
             EXPECT_EQ(p.GetGridSetting().GetType(), CGridSetting::kRect);
             EXPECT_EQ(p.GetGridSetting().GetStyle(), CGridSetting::kDot);
             double r = 0, theta = 0;
             p.GetGridSetting().GetPolarSpacing(r, theta);
             EXPECT_EQ(r, 0.5);
             EXPECT_EQ(theta, 15);
         }},
        {"faceting tolerance not a number",
         [](PreferencesTest& t) {
             // Unlike the grid spacings, each tolerance is read alone: the bad one gives 0, the
             // good one 22.5.
             t.StoreText(L"FacetingSurfaceTol", L"x");
             t.StoreText(L"FacetingNormalTol", L"22.5");
         },
         [](const Prefs& p) {
             EXPECT_EQ(p.GetFacetingSettings().surfaceTol, 0);
             EXPECT_EQ(p.GetFacetingSettings().normalTol, 22.5);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row starts from an empty section; otherwise "FlatShade" from one row would still be
        // read in the rows after it.
        winsys::Registry::DeleteKey(Desktop().GetPreferenceKey(Prefs::kSection));
        c.store(*this);
        // The row must be stored before this, because attaching is what reads the store.
        c.check(Reattach());
    }
}

TEST_F(PreferencesTest, FacetingSettingsAreStoredOnlyWhenAsked)
{
    Prefs& prefs = Reattach();
    // The last argument decides whether the store is written; the member changes either way.
    prefs.SetFacetingSettings({0.1, 20}, false);
    EXPECT_EQ(prefs.GetFacetingSettings().normalTol, 20);
    EXPECT_EQ(StoredText(L"FacetingNormalTol"), L"-");
    EXPECT_EQ(Reattach().GetFacetingSettings().normalTol, 15) << "for this process only";
    Prefs::GetInstance().SetFacetingSettings2D({0.25, 30}, true);
    EXPECT_EQ(StoredText(L"FacetingSurfaceTol2D"), L"0.25");
    EXPECT_EQ(Reattach().GetFacetingSettings2D().normalTol, 30);
}

TEST_F(PreferencesTest, PreferencesAndTheGridComeBackInANewDesktop)
{
    ASSERT_TRUE(NewDesign(L"Design1"));
    Prefs& prefs = Prefs::GetInstance();
    // No Reattach here: making the design is enough to have the singleton attached.
    EXPECT_EQ(prefs.GetDesktop(), &Desktop()) << "the factory attached the store";
    prefs.SetRenderMode(0);
    prefs.SetSnapMode(5);
    prefs.SetHighlightColor(0, 0, 1);
    CGridSetting grid;
    grid.SetTypeByName(L"Polar");
    grid.SetStyleByName(L"Dot");
    grid.SetAutoAdjust(false);
    // 1e-7 would come back as 0 from a text with six fixed decimals.
    grid.SetSpacing(1, 2.5, 1e-7);
    grid.SetPolarSpacing(0.75, 5);
    prefs.SetGridSetting(grid);
    const std::string file = winsys::Registry::GetFilePath();
    // Read while the desktop still runs, so the setters' writes are already in the file without a
    // shutdown.
    EXPECT_NE(ReadFile(AString::FromUtf8(file)).find("Solidra"), std::string::npos);

    StopDesktop();
    EXPECT_FALSE(Prefs::HasInstance());
    // The reload must fall between stop and start, so that the new desktop sees what the file
    // holds and not the registry kept in memory.
    winsys::Registry::Reload();
    EXPECT_EQ(winsys::Registry::GetLoadError(), "");
    StartDesktop();
    ASSERT_TRUE(NewDesign(L"Design1"));
    const Prefs& read = Prefs::GetInstance();
    EXPECT_EQ(read.GetRenderMode(), 0);
    EXPECT_EQ(read.GetSnapMode(), 5);
    EXPECT_EQ(read.GetHighlightColor(), (Prefs::Color{0, 0, 1}));
    CGridSetting expected = grid;
    expected.SetSpacing(1, 2.5, 1e-7); // "%.5G" keeps these exactly
    EXPECT_EQ(read.GetGridSetting(), expected);
    EXPECT_EQ(read.GetGridSetting().GetTypeName(), L"Polar");
}

TEST_F(PreferencesTest, GridNamesCompareExactly)
{
    CGridSetting grid;
    EXPECT_TRUE(grid.IsVisible() && grid.IsAutoAdjust());
    EXPECT_EQ(grid.GetNumPixels(), 30);
    for (const wchar_t* name : {L"polar", L"", L"Rect "}) {
        grid.SetTypeByName(name);
        EXPECT_EQ(grid.GetType(), CGridSetting::kRect) << AString(name).ToUtf8();
    }
    grid.SetTypeByName(L"Polar");
    EXPECT_EQ(grid.GetType(), CGridSetting::kPolar);
    const CGridSetting before = grid;
    // The reference makes a self-assignment that compilers do not warn about.
    CGridSetting& self = grid;
    grid = self;
    EXPECT_EQ(grid, before);
}

TEST_F(PreferencesTest, TheLastUserInputsGoWithTheDesign)
{
    CDesign* design = NewDesign(L"Design1");
    ASSERT_TRUE(design);
    // Not stored, but held by the singleton, so the 45 is still there for the mode switch after
    // the design is reopened.
    Prefs::GetInstance().SetFacetingSettings2D({0.5, 45}, false);
    CGUIInputManager* inputs = HubOf(design).GetGUIInputManager();
    // Nothing confirmed yet: an empty block.
    io::CBlock parent(L"Editor");
    inputs->DataExchange(parent, false);
    ASSERT_TRUE(parent.FindBlock(CGUIInputManager::kBlockName));
    EXPECT_TRUE(parent.FindBlock(CGUIInputManager::kBlockName)->empty());
    AnalysisOptions analysis;
    // Set by the caller so that a failed read which touched the options would show.
    analysis.featureDetection.holes = false;
    const AnalysisOptions untouched = analysis;
    EXPECT_FALSE(inputs->GetLastAnalysisInput(analysis));
    EXPECT_EQ(analysis, untouched);

    inputs->SetLastFacetingInput({0.01, 10});
    AString error;
    const AString path = PathOf("inputs.design");
    ASSERT_TRUE(Project().SaveDesign(*design, path, error)) << error.ToUtf8();
    // Closed first, so the inputs read below can only come from the file.
    ASSERT_TRUE(Project().CloseDesign(design));
    CDesign* reopened = Project().OpenDesign(path, error);
    ASSERT_TRUE(reopened) << error.ToUtf8();
    CSolidraManager& hub = HubOf(reopened);
    CGUIInputManager* read = hub.GetGUIInputManager();
    EXPECT_FALSE(read->HasLastInput(0));
    EXPECT_FALSE(read->HasLastInput(1));
    // Index 2 is the faceting input, the only one that was set before saving.
    EXPECT_TRUE(read->HasLastInput(2));
    EXPECT_FALSE(read->HasLastInput(3));
    FacetingTolerances faceting;
    EXPECT_TRUE(read->GetLastFacetingInput(faceting));
    EXPECT_EQ(faceting.normalTol, 10);

    // Only a switch from a 3D mode to a 2D one takes the 2D preferences.
    hub.SetEditorMode(2);
    read->GetLastFacetingInput(faceting);
    EXPECT_EQ(faceting.normalTol, 10);
    // From 3D mode 2 to 2D mode 0: the 45 of the 2D preferences replaces the 10 from the file.
    hub.SetEditorMode(0);
    EXPECT_TRUE(read->GetLastFacetingInput(faceting)) << "the flag stays";
    EXPECT_EQ(faceting.normalTol, 45);
    // 12 differs from the preference's 45, so the switch from mode 0 to 1 would show if it took
    // the preferences again.
    read->SetLastFacetingInput({0.01, 12});
    hub.SetEditorMode(1);
    read->GetLastFacetingInput(faceting);
    EXPECT_EQ(faceting.normalTol, 12) << "2D to 2D keeps the settings";
}
