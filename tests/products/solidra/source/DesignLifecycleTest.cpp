// A design opened through the desktop: its editor, document and hub come in
// order and go in the reverse order; designs keep apart; the editor's block
// of the design data reads back to the same bytes; design instances come
// and go with their commands.
#include "ShellTestSupport.h"
#include "brixel/IBody.h"
#include "geometrycore/GeometryManager.h"
#include "geometrycore/Part.h"
#include "solidra/GeometryEditorUIManager.h"
#include "solidra/GeometryUIManager.h"
#include "solidra/SolidraDoc.h"
#include "solidra/SolidraGUIManager.h"
#include "winsys/DebugOutput.h"

using DesignLifecycleTest = ShellTest;

namespace {
// A missing part or body gives -1, which no real volume comes near, so the comparisons fail
// instead of crashing on a null pointer.
double VolumeOf(IPart* part)
{
    IBody* body = part ? part->GetCurrentBody() : nullptr;
    return body ? body->GetVolume() : -1;
}
} // namespace

TEST_F(DesignLifecycleTest, EditorDocumentAndHubComeInOrderAndGoInReverse)
{
    CDesign* design = NewDesign(L"Design1");
    ASSERT_TRUE(design);
    const std::vector<std::wstring> made = Lifecycle();
    EXPECT_EQ(made, (std::vector<std::wstring>{L"+editor", L"+document", L"+hub", L"+data manager", L"+GUI manager",
                                               L"+undo manager", L"+geometry UI manager", L"+last user inputs",
                                               L"+geometry manager", L"+object analysis"}));
    CSolidraEditor& editor = EditorOf(design);
    EXPECT_TRUE(editor.GetSolidraDoc());
    // The cast picks the editor's ISolidra base, the type the document hands back, so that like
    // pointers are compared.
    EXPECT_EQ(editor.GetSolidraDoc()->GetSolidra(), static_cast<ISolidra*>(&editor));
    EXPECT_TRUE(dynamic_cast<CGeometryEditor3DUIManager*>(editor.GetCurrentEditorUIManager()));
    CGeometryManager* geometry = editor.GetGeometryManager();
    ASSERT_TRUE(geometry);
    // The geometry manager refers to two other objects of the hub: the UI manager as its owner,
    // and the undo manager. The order of destruction checked below depends on this.
    EXPECT_EQ(geometry->GetOwner(), static_cast<IGeometryManagerOwner*>(HubOf(design).GetUIManager()));
    EXPECT_EQ(geometry->GetUndoManager(), HubOf(design).GetUndoManager());

    // Drops the entries made on opening, so the log then holds the closing alone.
    m_lifecycle.clear();
    ASSERT_TRUE(Project().CloseDesign(design));
    // Hub, document and editor go in the reverse of their making, but the hub's own members do not
    // simply mirror it. The geometry manager goes before the undo manager and the geometry UI
    // manager, both of which it refers to, while the data manager goes first although it was also
    // made first.
    EXPECT_EQ(Lifecycle(), (std::vector<std::wstring>{L"-data manager", L"-GUI manager", L"-geometry manager",
                                                      L"-undo manager", L"-geometry UI manager", L"-object analysis",
                                                      L"-last user inputs", L"-hub", L"-document", L"-editor"}));
    bool destructorLine = false;
    for (const std::wstring& line : winsys::GetDebugOutput())
        destructorLine |= line == L"SolidraEditor destructor called";
    EXPECT_TRUE(destructorLine);
}

TEST_F(DesignLifecycleTest, TwoDesignsKeepApart)
{
    CDesign* first = NewDesign(L"First");
    CDesign* second = NewDesign(L"Second", Units::kInch);
    ASSERT_TRUE(first && second);
    EXPECT_NE(HubOf(first).GetGeometryManager(), HubOf(second).GetGeometryManager());
    ASSERT_TRUE(MakeBox(first, L"Plate", Mm(0), Mm(0), Mm(0), Mm(40), Mm(30), Mm(5)));
    EXPECT_EQ(HubOf(first).GetPartCount(), 1);
    EXPECT_EQ(HubOf(second).GetPartCount(), 0);
    EXPECT_EQ(HubOf(first).GetModelLengthUnits(), Units::kMillimeter);
    EXPECT_EQ(HubOf(second).GetModelLengthUnits(), Units::kInch);
    // The flags of the second design must not reach the first, which still reads 31.
    HubOf(second).GetGUIManager()->SetSnapFlags(3);
    EXPECT_EQ(HubOf(first).GetGUIManager()->GetSnapMode(), 31);
    // Undo belongs to the design that ran the command.
    EXPECT_TRUE(second->Undo()); // the unit change
    // Choosing inches for the new design was a step on its own undo stack, so undoing it brings
    // back millimetres and leaves the first design's plate alone.
    EXPECT_EQ(HubOf(second).GetModelLengthUnits(), Units::kMillimeter);
    EXPECT_EQ(HubOf(first).GetPartCount(), 1);
    // Closing one design must leave the hub of the other usable.
    ASSERT_TRUE(Project().CloseDesign(first));
    EXPECT_EQ(HubOf(second).GetPartCount(), 0);
}

TEST_F(DesignLifecycleTest, TheEditorsBlockReadsBackToTheSameBytes)
{
    for (int units : {Units::kMillimeter, Units::kInch}) {
        SCOPED_TRACE(units);
        const AString name = units == Units::kInch ? L"InchDesign" : L"MmDesign";
        CDesign* design = NewDesign(name, units);
        ASSERT_TRUE(design);
        design->SetVariable(L"h", Value(L"3mm", Units::kMillimeter));
        // The height is the variable `h`, so the volume comes out right after reopening only if
        // the variable is read back too.
        IPart* plate = MakeBox(design, L"Plate", Mm(0), Mm(0), Mm(0), Value(L"40mm", Units::kMillimeter),
                               Value(L"30mm", Units::kMillimeter), Value(L"h", Units::kMillimeter));
        ASSERT_TRUE(plate);
        // The volume is expected in model units. 40 x 30 x 3 mm is 3.6e-6 cubic metres: with 1000
        // mm to the metre that is 3600, with about 39.37 inches to the metre about 0.2197. The
        // tolerance is relative because the two differ so much in size.
        const double perMetre = Units::ConvertFromSI(1.0, units);
        const double volume = perMetre * perMetre * perMetre * 40e-3 * 30e-3 * 3e-3;
        EXPECT_NEAR(VolumeOf(plate), volume, volume * 1e-9);
        CSolidraManager& hub = HubOf(design);
        // Differs from the 31 a new design has, so the check after reopening can't pass on the
        // default.
        hub.GetGUIManager()->SetSnapFlags(5);
        hub.GetGUIManager()->SetGroupObjectsByMaterial(false);
        AString error;
        const AString first = PathOf(name.ToUtf8() + "-1.design");
        const AString second = PathOf(name.ToUtf8() + "-2.design");
        ASSERT_TRUE(Project().SaveDesign(*design, first, error)) << error.ToUtf8();
        ASSERT_TRUE(Project().CloseDesign(design));

        // Starts as an error, so kNoError below must have been written by OpenDesign.
        io::ReadError status = io::kBadValue;
        CDesign* reopened = Project().OpenDesign(first, error, &status);
        ASSERT_TRUE(reopened) << error.ToUtf8();
        EXPECT_EQ(status, io::kNoError);
        CSolidraManager& again = HubOf(reopened);
        EXPECT_EQ(again.GetModelLengthUnits(), units);
        EXPECT_EQ(again.GetGUIManager()->GetSnapMode(), 5);
        EXPECT_FALSE(again.GetGUIManager()->IsGroupObjectsByMaterial());
        IHistoryPart* read = again.FindPartByName(L"Plate");
        ASSERT_TRUE(read);
        EXPECT_NEAR(VolumeOf(read), volume, volume * 1e-9);
        ASSERT_TRUE(Project().SaveDesign(*reopened, second, error)) << error.ToUtf8();
        // Comparing whole files also catches differences that the single checks above don't look
        // at, such as a changed order or a lost field.
        EXPECT_EQ(ReadFile(first), ReadFile(second));
        ASSERT_TRUE(Project().CloseDesign(reopened));
    }
}

TEST_F(DesignLifecycleTest, AnAddedDesignInstanceGoesWithTheUndoOfItsCommand)
{
    CDesign* design = NewDesign(L"Design1");
    ASSERT_TRUE(design);
    CSolidraEditor& editor = EditorOf(design);
    std::vector<IDesignEditorInstance*> instances;
    editor.GetDesignInstances(instances);
    ASSERT_EQ(instances.size(), 1u);
    // Both objects live on this function's stack while the editor keeps a pointer to secondEditor.
    // The UndoIt at the end takes it out again before they are destroyed.
    CDesignInstance second(*design, design->GetCurrentValues());
    CDesignEditorInstance secondEditor(second, &Project());
    // Overrides neither UndoIt nor RedoIt. The command passes itself to AddDesignInstance, and it
    // is through this link that undoing and redoing it removes the instance and brings it back.
    struct AddInstance : NonUndoableCommand {
        CSolidraEditor& editor;
        IDesignEditorInstance* instance;
        AddInstance(CSolidraEditor& e, IDesignEditorInstance* i) : NonUndoableCommand(nullptr, nullptr, nullptr), editor(e), instance(i) {}
        bool DoIt() override
        {
            editor.AddDesignInstance(instance, this);
            return true;
        }
        AString GetScriptCommand() const override { return L"AddVariation"; }
    } command(editor, &secondEditor);
    // Called directly and not through the design's executor, so the test controls each step
    // itself.
    command.DoIt();
    editor.GetDesignInstances(instances);
    EXPECT_EQ(instances.size(), 2u);
    command.UndoIt();
    editor.GetDesignInstances(instances);
    EXPECT_EQ(instances.size(), 1u);
    command.RedoIt();
    editor.GetDesignInstances(instances);
    ASSERT_EQ(instances.size(), 2u);
    // Redo brings back the same object, not a copy of it.
    EXPECT_EQ(instances.back(), &secondEditor);
    command.UndoIt();
}
