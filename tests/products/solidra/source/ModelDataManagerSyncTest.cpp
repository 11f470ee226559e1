// The data manager's mirror of the model on the real kernel: operation and
// part servers through commands, undo and redo, the history of a consumed
// tool, the routing of a command's record, the working coordinate system
// when it is deleted, and the rebuild of viewing and picking data.
#include "ShellTestSupport.h"
#include "geometrycore/GeomOperationsManager.h"
#include "geometrycore/GeometryManager.h"
#include "geometrycore/ICoordinateSystem.h"
#include "geometrycore/Part.h"
#include "geomkernel/BooleanParameters.h"
#include "geomkernel/BoxParameters.h"
#include "geomkernel/GeometryTarvexCommandInfo.h"
#include "geomkernel/HealingOptions.h"
#include "geomkernel/RectangleParameters.h"
#include "solidra/GUIInputManager.h"
#include "lumenta/Editor3D.h"
#include "solidra/CSDrawing.h"
#include "solidra/GeometryUIManager.h"
#include "solidra/OperationProperty.h"
#include "solidra/SolidraDataManager.h"
#include "solidra/SolidraManager.h"
#include "ventari/Command.h"

namespace {
// The first operation of the part's history.
int FirstOperationOf(IPart* part)
{
    // Filled by GetOperations in history order, so the front entry is the operation that created
    // the part. An empty history gives invalidID instead of reading a missing element.
    std::vector<IGeometryOperation*> history;
    dynamic_cast<CPart*>(part)->GetOperations(history);
    return history.empty() ? int(id::invalidID) : history.front()->GetID();
}

// A host command in a given phase, to hand a record to the data manager.
class PhaseCommand : public TarvexCommand {
public:
    PhaseCommand(IDesignEditorInstance* instance, Phase phase) : TarvexCommand(nullptr, instance, nullptr)
    {
        // The phase is set once here, so a test gets a "done" or an "undone" command without
        // running anything through the executor.
        SetPhase(phase);
    }
    bool DoIt() override { return true; }
    AString GetScriptCommand() const override { return L"Test"; }
};

// Each test starts with a fresh design named Design1 and reaches its hub and data manager through
// raw pointers that the fixture never deletes. Tests change the model through commands, or call
// the data manager's handlers directly, then compare what it holds.
class ModelDataManagerSyncTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        m_design = NewDesign(L"Design1");
        m_hub = &HubOf(m_design);
        m_data = m_hub->GetDataManager();
    }
    IPart* Box(const AString& name, double x)
    {
        // The first three lengths place the box's corner and the last three are its size, so each
        // box is a 2 mm cube. Box(L"Plate", 0) spans x 0 to 2 and Box(L"Pin", 1) spans x 1 to 3;
        // they overlap by 1 mm, which gives a subtract something to cut.
        return MakeBox(m_design, name, Mm(x), Mm(0), Mm(0), Mm(2), Mm(2), Mm(2));
    }
    CGeomOperationsManager& Operations() { return *m_hub->GetGeometryManager()->GetGeomOperationsManager(); }

    CDesign* m_design = nullptr;
    CSolidraManager* m_hub = nullptr;
    CSolidraDataManager* m_data = nullptr;
};
} // namespace

TEST_F(ModelDataManagerSyncTest, OperationServersFollowCreationUndoAndRedo)
{
    IPart* plate = Box(L"Plate", 0);
    ASSERT_TRUE(plate);
    // Kept as a number because the part is gone after the undo below, while the lookup must still
    // be possible.
    const int operation = FirstOperationOf(plate);
    COperationProperty* server = m_data->FindOperationProperty(operation);
    ASSERT_TRUE(server) << "made with the part, not when asked";
    EXPECT_EQ(server->GetOperationID(), operation);
    // The name joins part, operation and a number with colons, and must lead to the very same
    // server object as the lookup by ID.
    EXPECT_EQ(m_data->FindPropServerByName(L"Plate:CreateBox:1"), server);

    ASSERT_TRUE(m_design->GetExecutor().Undo());
    EXPECT_FALSE(m_data->FindOperationProperty(operation)) << "undoing the creation drops the server";
    EXPECT_EQ(m_data->GetOperationPropertyCount(), 0u);
    ASSERT_TRUE(m_design->GetExecutor().Redo());
    // Found under the ID read before the undo, so redo has to bring the operation back with its
    // old ID.
    EXPECT_TRUE(m_data->FindOperationProperty(operation));
    EXPECT_EQ(m_data->GetOperationPropertyCount(), 1u);
}

TEST_F(ModelDataManagerSyncTest, UndoOfThreePartsInOneCommandRefreshesTheViewsOnce)
{
    // The refresh counter is reached through the concrete editor class, so the cast has to succeed
    // before anything can be measured.
    auto* editor = dynamic_cast<CEditor3D*>(m_hub->GetEditor());
    ASSERT_TRUE(editor);
    // The refreshes of undoing one part's creation: the data manager's one and the editor's own.
    ASSERT_TRUE(Box(L"Single", 20));
    // Read after the box is made, so the refreshes caused by its creation stay out of the
    // difference.
    int before = editor->GetRefreshCount();
    ASSERT_TRUE(m_design->GetExecutor().Undo());
    const int single = editor->GetRefreshCount() - before;

    // All three boxes are made inside one command so that a single Undo removes them together;
    // three commands would need three undos and prove nothing about grouping.
    ASSERT_TRUE(RunModelCommand(m_design, L"CreateBox", [&](CSolidraManager& hub) {
        CGeometryManager* manager = hub.GetGeometryManager();
        for (int i = 0; i < 3; ++i) {
            CBoxParameters box(manager, manager->GetModelUnits());
            // 1 mm cubes at x = 0, 5 and 10, so none touches another.
            box.SetValues(Mm(5 * i), Mm(0), Mm(0), Mm(1), Mm(1), Mm(1));
            if (!manager->GetGeomOperationsManager()->CreateBox(box))
                return false;
        }
        return true;
    }));
    // Three and not four, because the box named Single was already undone.
    ASSERT_EQ(m_data->GetPartDrawings().size(), 3u);
    before = editor->GetRefreshCount();
    ASSERT_TRUE(m_design->GetExecutor().Undo());
    EXPECT_TRUE(m_data->GetPartDrawings().empty());
    EXPECT_EQ(m_data->GetPartPropertyCount(), 0u);
    // A refresh for each removed drawing would make this difference larger than the one measured
    // for a single part.
    EXPECT_EQ(editor->GetRefreshCount() - before, single) << "only the last drawing removed refreshes";
    EXPECT_FALSE(m_hub->GetUIManager()->GetProgressMonitor()) << "the handler's monitor is gone";
}

TEST_F(ModelDataManagerSyncTest, ASubtractsToolKeepsItsHistoryServersButNoPartServer)
{
    IPart* plate = Box(L"Plate", 0);
    IPart* pin = Box(L"Pin", 1);
    ASSERT_TRUE(plate && pin);
    // Both IDs are read before the subtract, since the pin stops being a part of the hub once it
    // is consumed.
    const int pinID = pin->GetID();
    const int pinOperation = FirstOperationOf(pin);
    ASSERT_TRUE(RunModelCommand(m_design, L"Subtract", [&](CSolidraManager& hub) {
        // The plate is the part that is cut and stays; the pin is added as the tool.
        CSubtractParameters p(hub.GetGeometryManager(), Units::kMillimeter, false, plate->GetID());
        p.AddToolPart(pinID);
        return hub.GetGeometryManager()->GetGeomOperationsManager()->Subtract(p);
    }));
    ASSERT_FALSE(m_hub->GetPart(pinID)) << "the tool is an operand now";
    EXPECT_FALSE(m_data->FindPartProperty(pinID));
    EXPECT_FALSE(m_data->FindDrawing(pinID));
    EXPECT_TRUE(m_data->FindOperationProperty(pinOperation)) << "the tool's history still has its servers";

    // A full rebuild reaches the tool through the subtract again, still without a part server.
    m_data->RebuildAll();
    EXPECT_TRUE(m_data->FindOperationProperty(pinOperation));
    EXPECT_FALSE(m_data->FindPartProperty(pinID));
    EXPECT_EQ(m_data->GetPartDrawings().size(), 1u) << "no second drawing for the plate";

    // RebuildAll is not run as a command, so the step undone here is still the Subtract.
    ASSERT_TRUE(m_design->GetExecutor().Undo());
    EXPECT_TRUE(m_data->FindPartProperty(pinID)) << "the tool is a part of the model again";
    EXPECT_TRUE(m_data->FindDrawing(pinID));
}

TEST_F(ModelDataManagerSyncTest, AFaceCoordinateSystemOnAConsumedPartRegistersThatPartsHistory)
{
    // The pin stands within the plate's outline and is 10 mm tall against the plate's 5 mm, so its
    // top face lies clear above the plate.
    IPart* plate = MakeBox(m_design, L"Plate", Mm(0), Mm(0), Mm(0), Mm(40), Mm(30), Mm(5));
    IPart* pin = MakeBox(m_design, L"Pin", Mm(10), Mm(10), Mm(0), Mm(2), Mm(2), Mm(10));
    ASSERT_TRUE(plate && pin);
    const int pinID = pin->GetID();
    const int pinOperation = FirstOperationOf(pin);
    // A face coordinate system on the pin's top face, then the pin consumed by a subtract.
    IBody* body = m_hub->GetBody(nullptr, pinID);
    ASSERT_TRUE(body);
    std::vector<FaceHandle> faces;
    body->GetFaceHandles(faces);
    // Stays invalid if no face matches, which the assertion after the loop turns into a failure.
    int top = id::invalidID;
    for (const FaceHandle& face : faces) {
        CPos3D centre;
        // The expected centre follows from the pin's box: 10 + 2/2 = 11 in x and y, and 0 + 10 =
        // 10 in z. The small tolerance allows for rounding.
        if (face->GetCenter(centre) && (centre - CPos3D(11, 11, 10)).Length() < 1e-6)
            top = face->GetID();
    }
    ASSERT_NE(top, id::invalidID);
    CEntityIDList selection;
    selection.AddFace(top);
    // GetOrCreateFaceCS is given no face, only a variable for the resulting ID, so the face has to
    // be selected beforehand.
    m_data->AddEntitiesToSelection(selection, true);
    int cs = id::invalidID;
    ASSERT_TRUE(m_hub->GetOrCreateFaceCS(cs));
    ASSERT_TRUE(RunModelCommand(m_design, L"Subtract", [&](CSolidraManager& hub) {
        CSubtractParameters p(hub.GetGeometryManager(), Units::kMillimeter, false, plate->GetID());
        p.AddToolPart(pinID);
        return hub.GetGeometryManager()->GetGeomOperationsManager()->Subtract(p);
    }));
    ASSERT_FALSE(m_hub->GetPart(pinID)) << "the hub no longer knows the pin";

    // Registered afresh, the face coordinate system brings the pin's history with it.
    m_data->RemoveCSProperty(cs);
    // The operation server survives the subtract, so it is removed by hand; otherwise finding it
    // later would not show that AddCSProperty registered it.
    m_data->RemoveOperationProperty(pinOperation);
    ASSERT_FALSE(m_data->FindOperationProperty(pinOperation));
    m_data->AddCSProperty(cs);
    EXPECT_TRUE(m_data->GetReferencePropertyServer(cs));
    EXPECT_TRUE(m_data->FindOperationProperty(pinOperation)) << "the history as the face coordinate system saw it";
    EXPECT_FALSE(m_data->FindPartProperty(pinID)) << "no part server for a part the hub does not know";
}

TEST_F(ModelDataManagerSyncTest, ACommandsRecordIsRoutedByItsListsAndSubType)
{
    IPart* plate = Box(L"Plate", 0);
    ASSERT_TRUE(plate);
    const int plateID = plate->GetID();
    CGeometryTarvexCommandInfo info;
    PhaseCommand done(nullptr, TarvexCommand::Phase::kDo);
    // A missing record or a missing command is refused with false. The empty record on its own is
    // accepted and gives true.
    EXPECT_FALSE(m_data->ApplyCommandInfo(nullptr, &done));
    EXPECT_FALSE(m_data->ApplyCommandInfo(&info, nullptr));
    EXPECT_TRUE(m_data->ApplyCommandInfo(&info, &done)) << "no part handler ran: the caller refreshes";
    EXPECT_TRUE(m_data->IsUIDataOutOfDate());
    // With an empty list each handler reports false, meaning that it did nothing the caller could
    // rely on for a refresh.
    EXPECT_FALSE(m_data->OnPartsCreated({}, false));
    EXPECT_FALSE(m_data->OnPartsDeleted({}, true));
    EXPECT_FALSE(m_data->OnPartsRebuilt({}));
    EXPECT_FALSE(m_data->OnPartsEdited({}));

    // An edit keeps the drawing's mesh; with sub-type bit 4 the part is rebuilt.
    CSolidraDrawing* drawing = m_data->FindDrawing(plateID);
    IDesignInstance* design = m_data->GetDesignInstance();
    // Rendering fills the mesh cache. Without it the check that an edit keeps the mesh would have
    // nothing to keep.
    drawing->Render(design);
    ASSERT_TRUE(drawing->IsMeshCached(design));
    info.AddEditedElement(plateID);
    EXPECT_TRUE(m_data->ApplyCommandInfo(&info, &done));
    EXPECT_TRUE(drawing->IsMeshCached(design)) << "edited, not rebuilt";
    // The record still lists the plate as edited, so the different outcome comes from the sub-type
    // alone.
    info.SetInfoSubType(4);
    EXPECT_FALSE(m_data->ApplyCommandInfo(&info, &done)) << "the rebuild handled the views";
    EXPECT_FALSE(drawing->IsMeshCached(design)) << "rebuilt";
    EXPECT_EQ(m_data->FindDrawing(plateID), drawing) << "the same drawing, replaced by itself";

    // Undo of the creation of an operation drops its server.
    CGeometryTarvexCommandInfo created;
    // The record is written by hand and the model is left alone, so the plate's history still
    // yields this ID after the server is dropped.
    created.AddNewOperationID(FirstOperationOf(plate));
    PhaseCommand undone(nullptr, TarvexCommand::Phase::kUndo);
    EXPECT_TRUE(m_data->ApplyCommandInfo(&created, &undone));
    EXPECT_FALSE(m_data->FindOperationProperty(FirstOperationOf(plate)));
    // The same record in the do phase registers the server again: the command's phase, not the
    // record, decides the direction.
    EXPECT_TRUE(m_data->ApplyCommandInfo(&created, &done));
    EXPECT_TRUE(m_data->FindOperationProperty(FirstOperationOf(plate)));
}

TEST_F(ModelDataManagerSyncTest, DeletingTheWorkingCoordinateSystemMakesTheGlobalOneWorkingFirst)
{
    ICoordinateSystem* cs = MakeRelativeCS(m_design, CPos3D(1, 2, 3), CVec3D(1, 0, 0), CVec3D(0, 1, 0));
    ASSERT_TRUE(cs);
    const int csID = cs->GetID();
    ASSERT_TRUE(m_data->FindCSDrawing(csID));
    ASSERT_TRUE(m_data->GetReferencePropertyServer(csID));
    ASSERT_TRUE(m_hub->SetWorkingCS(csID, false, true));
    // The handler is called directly with false for a deletion. The model keeps the coordinate
    // system, so the later call with true can build its drawing and server again.
    m_data->OnCoordinateSystemsDeleted({csID}, false);
    CGeometryManager* manager = m_hub->GetGeometryManager();
    EXPECT_EQ(manager->GetCurrentCoordSystemID(), manager->GetGlobalCoordinateSystemID());
    EXPECT_FALSE(m_data->FindCSDrawing(csID));
    EXPECT_FALSE(m_data->GetReferencePropertyServer(csID));
    m_data->OnCoordinateSystemsDeleted({csID}, true);
    EXPECT_TRUE(m_data->FindCSDrawing(csID)) << "undoing the deletion brings drawing and server back";
    EXPECT_TRUE(m_data->GetReferencePropertyServer(csID));
}

TEST_F(ModelDataManagerSyncTest, UpdateUIDataWaitsForARunningOperation)
{
    IDesignInstance* design = m_data->GetDesignInstance();
    EXPECT_TRUE(m_data->UpdateUIData(design)) << "no parts: nothing to build, still done";
    EXPECT_FALSE(m_data->IsUIDataOutOfDate());
    ASSERT_TRUE(Box(L"Plate", 0));
    EXPECT_TRUE(m_data->IsUIDataOutOfDate()) << "a command marks the data out of date";

    CGeometryUIManager* ui = m_hub->GetUIManager();
    ui->BeginOperation(L"Running", false);
    // A refused update returns false and leaves the data marked out of date, so a later call can
    // still do the work.
    EXPECT_FALSE(m_data->UpdateUIData(design));
    EXPECT_TRUE(m_data->IsUIDataOutOfDate());
    ui->EndOperation();
    EXPECT_TRUE(m_data->UpdateUIData(design));
    EXPECT_FALSE(m_data->IsUIDataOutOfDate());
    // No test code rendered this drawing; the update itself built the mesh.
    EXPECT_TRUE(m_data->GetPartDrawings().front()->IsMeshCached(design));
    EXPECT_FALSE(ui->GetProgressMonitor());

    // After a change of the faceting the drawings build their data anew.
    m_data->RefreshAllDrawings();
    EXPECT_FALSE(m_data->GetPartDrawings().front()->IsMeshCached(design));
}

TEST_F(ModelDataManagerSyncTest, AWireMeshedUnderAZeroSurfaceToleranceWarnsOncePerUpdate)
{
    // Two wires are needed to tell one warning per update from one warning per wire.
    for (const char* name : {"Outline1", "Outline2"})
        ASSERT_TRUE(MakeShape(m_design, AString::FromUtf8(name), [](CGeometryManager& m, int u) {
            CRectangleParameters p(&m, u);
            p.SetValues(Mm(0), Mm(10), Mm(0), Mm(3), Mm(2), 2);
            // Left uncovered, the rectangle is only its outline, which yields the wire body
            // asserted below.
            p.SetIsCovered(false);
            return m.GetGeomOperationsManager()->CreateRectangle(p);
        }));
    IDesignInstance* design = m_data->GetDesignInstance();
    // Starts at a value other than the expected 1, so a call that wrote nothing would be noticed.
    int kind = -1;
    ASSERT_TRUE(m_data->GetBodyKind(m_data->GetPartDrawings().front()->GetPartIDDirect(), design, kind));
    ASSERT_EQ(kind, 1) << "a wire body";
    m_data->RefreshAllDrawings();
    // The drawings were refreshed just before, so the next update meshes them anew and meets the
    // zero surface tolerance.
    m_hub->GetGUIInputManager()->SetLastFacetingInput(FacetingTolerances(0, 0.5));
    const int before = MessageCount(7, 273);
    ASSERT_TRUE(m_data->UpdateUIData(design));
    EXPECT_EQ(MessageCount(7, 273), before + 1) << "two wires meshed, one warning";
    // Only marks the data out of date. Unlike RefreshAllDrawings it keeps the cached meshes, so
    // the update runs without meshing and the count stays put.
    m_data->InvalidateUIData();
    ASSERT_TRUE(m_data->UpdateUIData(design));
    EXPECT_EQ(MessageCount(7, 273), before + 1) << "the meshes are cached: nothing meshed anew";

    // With a surface tolerance given, a wire meshed afresh warns of nothing.
    m_data->RefreshAllDrawings();
    m_hub->GetGUIInputManager()->SetLastFacetingInput(FacetingTolerances(0.01, 0.5));
    ASSERT_TRUE(m_data->UpdateUIData(design));
    // Still the count from the first update, although both wires were meshed again.
    EXPECT_EQ(MessageCount(7, 273), before + 1);
}

TEST_F(ModelDataManagerSyncTest, TheEditorHoldsTheDrawingsAndHidesAnEditedInvisiblePart)
{
    auto* editor = dynamic_cast<CEditor3D*>(m_hub->GetEditor());
    ASSERT_TRUE(editor);
    IPart* plate = Box(L"Plate", 0);
    ASSERT_TRUE(plate);
    const int plateID = plate->GetID();
    CSolidraDrawing* drawing = m_data->FindDrawing(plateID);
    EXPECT_TRUE(editor->HoldsDrawing(drawing));
    EXPECT_FALSE(editor->IsHiddenInAllViews(drawing));
    for (const auto& cs : m_data->GetCSDrawings())
        EXPECT_TRUE(editor->HoldsDrawing(cs.get())) << "the global coordinate system's drawing too";

    ASSERT_TRUE(RunModelCommand(m_design, L"Hide", [&](CSolidraManager& h) {
        dynamic_cast<CPart*>(h.GetPart(plateID))->SetFlags(CPartAttributes::kInvisible);
        return true;
    }));
    // The handler is called with the flag already set, and it carries the part's invisible state
    // over to the editor's views.
    m_data->OnPartsEdited({plateID});
    EXPECT_TRUE(editor->IsHiddenInAllViews(drawing));

    ASSERT_TRUE(RunModelCommand(m_design, L"Delete", [&](CSolidraManager& h) {
        return h.GetGeometryManager()->GetGeomOperationsManager()->DeletePart(plateID);
    }));
    // After the delete command the pointer serves only as a key for this lookup and must not be
    // dereferenced.
    EXPECT_FALSE(editor->HoldsDrawing(drawing)) << "taken back from the editor before it is deleted";
}
