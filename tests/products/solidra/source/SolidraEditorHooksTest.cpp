// The editor's work after a command, an undo and a redo, on the real kernel
// with stand-ins for the editor's managers that record what they are asked.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "brixel/IBody.h"
#include "geomkernel/BoxParameters.h"
#include "geomkernel/CoordinateSystemParameters.h"
#include "geomkernel/GeometryTarvexCommandInfo.h"
#include "geometrycore/CoordinateSystem.h"
#include "geometrycore/GeometryManager.h"
#include "geometrycore/GeometryManagerInstance.h"
#include "geometrycore/TestGeometryUIManager.h"
#include "geometrycore/TestUtilityFunctions.h"
#include "geometrycore/UndoStepRecorder.h"
#include "halvane/Units.h"
#include "solidra/SolidraEditorHooks.h"

namespace {
constexpr int kMM = Units::kMillimeter;

SolidraCommand Command(bool isUndo, bool isRedo, CGeometryTarvexCommandInfo* info)
{
    SolidraCommand command;
    command.isUndo = isUndo;
    command.isRedo = isRedo;
    command.geometryInfo = info;
    return command;
}

// A command without geometry info, with further info kinds.
SolidraCommand Command(bool isUndo, std::set<int> kinds, int viewCode, bool concernsDesign)
{
    // Picks the three-argument overload, so isRedo is false for these commands. The kinds come
    // from a set and therefore arrive in ascending order without duplicates.
    SolidraCommand command = Command(isUndo, false, nullptr);
    command.infoKinds.assign(kinds.begin(), kinds.end());
    command.viewInfoCode = viewCode;
    command.concernsDesign = concernsDesign;
    return command;
}

// Every stand-in writes what it is asked into one log.
struct Editor : IGeometryUIOperations, ISolidraGUIManager, ISolidraManager, ISolidraDataManager, ISolidraViews {
    // One vector for all five roles shows the order of calls across the interfaces, which separate
    // logs could not. The two queries, IsInGUIOperation and GetWorkingCS, write nothing, so they
    // never appear in an expected log.
    std::vector<std::string> log;
    bool inGUIOperation = false;
    bool viewsNeedRefresh = true;
    // Has to be an ID the hooks leave alone, or "working ..." entries would turn up in logs that
    // don't expect them.
    int workingCS = id::initialID + 1;

    IProgressMonitor* BeginOperation(const AString& title, bool) override
    {
        // The quotes make an empty title visible, as in "begin ''".
        log.push_back("begin '" + title.ToUtf8() + "'");
        return nullptr;
    }
    void EndOperation(IProgressMonitor*) override { log.push_back("end"); }
    bool IsInGUIOperation(bool) const override { return inGUIOperation; }
    int GetWorkingCS() const override { return workingCS; }
    bool SetWorkingCS(int csID, bool, bool) override
    {
        log.push_back("working " + std::to_string(csID));
        // Stored as well as logged, so that later queries and the tests see the new working
        // coordinate system.
        workingCS = csID;
        return true;
    }
    void RefreshAllPartDrawings() override { log.push_back("drawings"); }
    void NotifyUndoRedoDuringGUIOperation() override { log.push_back("tell host"); }
    bool ApplyCommandInfo(const CGeometryTarvexCommandInfo*, TarvexCommand*) override
    {
        log.push_back("cache");
        // The answer decides whether "refresh" follows "cache": the first test expects it with
        // true and expects it to be absent with false.
        return viewsNeedRefresh;
    }
    void EndCommandStep() override { log.push_back("step end"); }
    void RefreshAllViews() override { log.push_back("refresh"); }
    void FitAllViews() override { log.push_back("fit"); }
    void ShowCurrentCoordinateSystemInHistoryTrees() override { log.push_back("trees show cs"); }
    void UpdateHistoryTrees(bool fromInfo) override { log.push_back(fromInfo ? "trees info" : "trees"); }
    void DropAnalysisResults(const std::set<int>& ids) override
    {
        // Only the number of IDs is logged, so the tests check how many parts are concerned, not
        // which ones.
        log.push_back("analysis " + std::to_string(ids.size()));
    }
    // The same object fills all five places because it implements each of the interfaces.
    SolidraEditorServices Services() { return {this, this, this, this, this}; }
};

class SolidraEditorHooksTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mgr = dynamic_cast<CGeometryManager*>(CreateGeometryManager(false, 0));
        ASSERT_NE(mgr, nullptr);
        mgr->Initialize(&undo, kMM, id::invalidID, &ui, &utilities);
        mgr->SetInstanceValues(VariableValues());
        hooks = std::make_unique<CSolidraEditorHooks>(*mgr, editor.Services());
    }
    void TearDown() override
    {
        // The hooks were built on the manager and go before it. The manager in turn was given
        // pointers to undo, ui and utilities, which as fixture members outlive this function.
        hooks.reset();
        DestroyGeometryManager(mgr);
    }
    CGeometryTarvexCommandInfo* LastInfo() const
    {
        const auto* step = undo.GetLastStep();
        // Without a step the conditional still needs an iterator of the same type, hence the
        // default-constructed one; the return tests `step` first and never compares it. No step,
        // no entry under 10 or an entry of another type all give null. The info stays owned by the
        // recorded step.
        auto it = step ? step->infos.find(10) : decltype(step->infos.end()){};
        return step && it != step->infos.end() ? dynamic_cast<CGeometryTarvexCommandInfo*>(it->second.get()) : nullptr;
    }

    CTestGeometryUIManager ui;
    CTestUtilityFunctions utilities;
    CUndoStepRecorder undo;
    CGeometryManager* mgr = nullptr;
    Editor editor;
    std::unique_ptr<CSolidraEditorHooks> hooks;
};
} // namespace

TEST_F(SolidraEditorHooksTest, UndoOfABoxRegeneratesInOneOperationAndUpdatesTheEditor)
{
    IPart* box = nullptr;
    ASSERT_TRUE(undo.RunCommand(*mgr, [&] {
        CBoxParameters p(mgr, kMM);
        // Numbers are in SI with millimetres as the unit, so 0.01 makes a cube of 10mm.
        p.SetValues(Value(0.0, kMM), Value(0.0, kMM), Value(0.0, kMM), Value(0.01, kMM), Value(0.01, kMM),
                    Value(0.01, kMM));
        box = mgr->GetGeomOperationsManager()->CreateBox(p);
        return box != nullptr;
    }));
    CGeometryTarvexCommandInfo* info = LastInfo();
    ASSERT_NE(info, nullptr);
    // Taken while the box exists; after the undo and the redo the body is looked up by this ID,
    // not through the old pointer.
    const int boxID = box->GetID();

    // After the command itself: no geometry operation, the editor catches up.
    ASSERT_TRUE(hooks->AfterCommand(Command(false, false, info)));
    EXPECT_EQ(editor.log, (std::vector<std::string>{"cache", "refresh", "step end", "trees info", "analysis 1"}));

    ASSERT_TRUE(undo.Undo(*mgr));
    // Cleared after the undo itself, so that only what AfterCommand causes is compared.
    editor.log.clear();
    editor.inGUIOperation = true;
    editor.viewsNeedRefresh = false;
    ASSERT_TRUE(hooks->AfterCommand(Command(true, false, info)));
    // Being in a GUI operation adds "tell host" at the front, and the undo adds a begin and end
    // pair that closes before "cache". "refresh" is missing because viewsNeedRefresh is now false.
    EXPECT_EQ(editor.log, (std::vector<std::string>{"tell host", "begin ''", "end", "cache", "step end", "trees info",
                                                    "analysis 1"}));
    EXPECT_EQ(mgr->GetMainInstance()->GetPartBody(boxID), nullptr) << "the undone box has no body";
    EXPECT_FALSE(mgr->IsStartOperationCalled()) << "the geometry operation is closed";

    ASSERT_TRUE(undo.Redo(*mgr));
    editor.log.clear();
    // The body is checked only after the hooks have run, since regenerating after a redo is their
    // part of the work.
    ASSERT_TRUE(hooks->AfterCommand(Command(false, true, info)));
    EXPECT_NE(mgr->GetMainInstance()->GetPartBody(boxID), nullptr);
}

TEST_F(SolidraEditorHooksTest, CommandsWithoutGeometryRegenerateOnlyWhenTheirInfoAsks)
{
    struct Case {
        const char* what;
        SolidraCommand command;
        std::vector<std::string> log;
    };
    // None of these commands carries geometry info, so no log has "begin", "end" or "cache". The
    // two cases with kind 2 differ only in the view code: 32 leads to "trees show cs", 1 to "fit".
    // The last one logs "trees", not "trees info", because the update doesn't come from an info.
    const std::vector<Case> cases = {
        {"an undo that changed no geometry", Command(true, {}, -1, false), {"step end"}},
        {"an undo with info 15", Command(true, {15}, -1, false), {"step end"}},
        {"a command that asks the trees to show the coordinate system",
         Command(false, {2}, 32, false),
         {"step end", "trees show cs"}},
        {"a command that fits the views", Command(false, {2}, 1, false), {"step end", "fit"}},
        {"a command of the design", Command(false, {}, -1, true), {"step end", "trees"}},
    };
    for (const Case& c : cases) {
        // Names the case in a failure message; the checks are EXPECTs, so the remaining cases
        // still run.
        SCOPED_TRACE(c.what);
        editor.log.clear();
        EXPECT_TRUE(hooks->AfterCommand(c.command));
        EXPECT_EQ(editor.log, c.log);
        EXPECT_FALSE(mgr->IsStartOperationCalled());
    }
    int kind = 0;
    // The kind comes back both as the result and through the reference, and the two must agree.
    EXPECT_EQ(CSolidraEditorHooks::GetVariableServerKind(kind), 8);
    EXPECT_EQ(kind, 8);
}

TEST_F(SolidraEditorHooksTest, AWorkingCoordinateSystemTakenAwayByUndoGivesWayToTheGlobalOne)
{
    ICoordinateSystem* cs = nullptr;
    ASSERT_TRUE(undo.RunCommand(*mgr, [&] {
        CRelativeCSParameters p(mgr, kMM);
        // Origin, x axis and y axis, three numbers each: the origin lies 5mm along x and the axes
        // keep the directions (1,0,0) and (0,1,0).
        const Value v[9] = {Value(0.005, kMM), Value(0.0, kMM), Value(0.0, kMM), Value(1.0, 90), Value(0.0, 90),
                            Value(0.0, 90),    Value(0.0, 90),  Value(1.0, 90),  Value(0.0, 90)};
        p.SetValues(v);
        cs = mgr->GetGeomOperationsManager()->CreateRelativeCS(p);
        return cs != nullptr;
    }));
    CGeometryTarvexCommandInfo* info = LastInfo();
    // Set directly on the member, not through SetWorkingCS, so the log gets no "working" entry
    // from the test itself.
    editor.workingCS = cs->GetID();
    ASSERT_TRUE(hooks->AfterCommand(Command(false, false, info)));
    // The counterpart to the undo below: as long as the coordinate system exists, the hooks must
    // not replace it.
    EXPECT_EQ(editor.workingCS, cs->GetID()) << "the coordinate system is there";

    ASSERT_TRUE(undo.Undo(*mgr));
    editor.log.clear();
    ASSERT_TRUE(hooks->AfterCommand(Command(true, false, info)));
    EXPECT_EQ(editor.workingCS, mgr->GetGlobalCoordinateSystemID());
    // Searches for the one entry and leaves the rest of the log open, as the full order is
    // compared in the other tests.
    EXPECT_NE(std::find(editor.log.begin(), editor.log.end(), "trees show cs"), editor.log.end());
}
