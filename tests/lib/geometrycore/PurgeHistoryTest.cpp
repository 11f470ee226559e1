// Purging a part's history: one native-body operation keeps the body with
// its IDs; undo brings the history back.
#include "GeometryCoreTestSupport.h"
#include "brixel/IBody.h"
#include "geomkernel/BooleanParameters.h"
#include "geometrycore/NativeBodyOperation.h"
#include "geometrycore/Part.h"
#include "halvane/TokenStream.h"

// Cuts a pin out of a plate, purges the plate's history and compares the model before and after,
// then again through undo, redo and a save and load. The accessors forward to the manager held by
// the base fixture: Ops() reaches the operations under test, and ModelText() gives the stored
// text, used as an exact fingerprint of the model. The order of steps matters: volume, IDs and
// text must be taken after the cut but before the purge.
class PurgeHistoryTest : public GeometryCoreTest {
protected:
    CGeomOperationsManager* Ops() const { return mgr->GetGeomOperationsManager(); }
    std::string ModelText() const { return StoredModelText(*mgr); }
};

TEST_F(PurgeHistoryTest, HistoryBecomesOneNativeBodyWithTheSameBodyAndIDs)
{
    CPart* plate = CreateBox(0, 0, 0, 40, 40, 4);
    // The pin runs from z = -1 to 5 and the plate from 0 to 4, so the cut goes right through and
    // takes 6 * 6 * 4 = 144 from the plate's 6400.
    CPart* pin = CreateBox(10, 10, -1, 6, 6, 6);
    CPart* other = CreateBox(100, 0, 0, 2, 2, 2);
    ASSERT_TRUE(plate && pin && other);
    ASSERT_TRUE(Command([&] {
        CSubtractParameters p(mgr, mm, false, plate->GetID());
        p.AddToolPart(pin->GetID());
        return Ops()->Subtract(p);
    }));
    const double volume = BodyOf(plate)->GetVolume();
    const std::vector<int> faces = FaceIDsOf(BodyOf(plate)), edges = EdgeIDsOf(BodyOf(plate)),
                           vertices = VertexIDsOf(BodyOf(plate));
    AString text;
    Ops()->GetPurgeHistoryMessage(text, {plate->GetID()});
    EXPECT_TRUE(text.empty()) << "nothing rests on the plate";
    const std::string before = ModelText();

    std::set<int> purged;
    ASSERT_TRUE(Command([&] {
        // 987654 matches no part here. It must be skipped without failing the call, so the
        // returned set holds just the plate.
        purged = Ops()->PurgeHistory({plate->GetID(), 987654});
        return !purged.empty();
    }));
    EXPECT_EQ(purged, std::set<int>{plate->GetID()});
    ASSERT_EQ(plate->GetOperationList().size(), 1u);
    EXPECT_NE(dynamic_cast<CNativeBodyOperation*>(plate->GetOperationList().front()), nullptr);
    EXPECT_EQ(plate->GetOperationList().front()->GetParents().size(), 1u) << "only the global coordinate system";
    EXPECT_TRUE(Ops()->GetOperandPartMap().empty()) << "the pin went with the history";
    ASSERT_NE(BodyOf(plate), nullptr);
    EXPECT_NEAR(BodyOf(plate)->GetVolume(), volume, 1e-6);
    EXPECT_EQ(FaceIDsOf(BodyOf(plate)), faces);
    EXPECT_EQ(EdgeIDsOf(BodyOf(plate)), edges);
    EXPECT_EQ(VertexIDsOf(BodyOf(plate)), vertices);
    EXPECT_EQ(other->GetOperationList().size(), 1u);
    const std::string after = ModelText();
    EXPECT_NE(after.find("PurgedPart"), std::string::npos);

    ASSERT_TRUE(undo->Undo(*mgr));
    EXPECT_EQ(ModelText(), before);
    // The box and the subtraction are separate operations again.
    EXPECT_EQ(plate->GetOperationList().size(), 2u);
    EXPECT_NEAR(BodyOf(plate)->GetVolume(), volume, 1e-6);
    ASSERT_TRUE(undo->Redo(*mgr));
    EXPECT_EQ(ModelText(), after);

    // Stored and loaded, the purged part keeps its body and IDs.
    io::ReadError status = io::kNoError;
    CGeometryManager* copy = SaveAndLoad(status);
    EXPECT_EQ(status, io::kNoError);
    IBody* body = copy->GetMainInstance()->GetPartBody(plate->GetID());
    ASSERT_NE(body, nullptr);
    EXPECT_NEAR(body->GetVolume(), volume, 1e-6);
    EXPECT_EQ(FaceIDsOf(body), faces);
}
