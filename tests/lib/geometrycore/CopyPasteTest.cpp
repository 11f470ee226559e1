// Copying parts into a block and pasting them into the same or another
// design on the real kernel: new IDs and names, histories and volumes kept,
// undo and redo; paste-over keeps the block's IDs and refuses a damaged block
// before it touches the model.
#include <chrono>
#include <set>
#include <string>

#include "GeometryCoreTestSupport.h"
#include "brixel/IBody.h"
#include "geomkernel/BooleanParameters.h"
#include "geomkernel/GeometryMessageIds.h"
#include "geomkernel/ReferencedDatasetMap.h"
#include "geomkernel/RegionParameters.h"
#include "geomkernel/SolidraIDMap.h"
#include "geometrycore/CoordinateSystem.h"
#include "geometrycore/GeometryManagerInstance.h"
#include "geometrycore/Part.h"
#include "halvane/Block.h"
#include "halvane/TokenStream.h"

namespace {
// The model's parts by name: ID and volume.
std::map<std::string, std::pair<int, double>> PartsOf(CGeometryManager* m)
{
    std::map<std::string, std::pair<int, double>> out;
    for (const auto& [id, part] : m->GetGeomOperationsManager()->GetPartMap()) {
        IBody* body = m->GetMainInstance()->GetPartBody(id);
        out[part->GetName().ToUtf8()] = {id, body ? body->GetVolume() : -1};
    }
    return out;
}

std::string Text(CGeometryManager* m)
{
    io::CBlock design(L"Design");
    EXPECT_TRUE(m->Write(design));
    return io::BlockToText(design);
}

// The stored text without the ID server's state (IDs handed out stay used
// when a step is undone).
std::string ModelText(CGeometryManager* m)
{
    std::string text = Text(m);
    for (size_t at = text.find("IDRange("); at != std::string::npos; at = text.find("IDRange(", at))
        text.erase(at, text.find('\n', at) - at);
    return text;
}
} // namespace

class CopyPasteTest : public GeometryCoreTest {
protected:
    CGeomOperationsManager* Ops() const { return mgr->GetGeomOperationsManager(); }

    // A plate with a pin subtracted (the pin becomes an operand part) and a
    // separate cube; the plate and the cube are copied.
    void BuildAndCopy(io::CBlock& block, CopyPartsReferences& record)
    {
        plate = CreateBox(0, 0, 0, 40, 40, 4);
        CPart* pin = CreateBox(10, 10, -1, 6, 6, 6);
        cube = CreateBox(50, 0, 0, 10, 10, 10);
        ASSERT_TRUE(plate && pin && cube);
        CSubtractParameters p(mgr, mm, false, plate->GetID());
        p.AddToolPart(pin->GetID());
        ASSERT_TRUE(Command([&] { return Ops()->Subtract(p); }));
        ASSERT_TRUE(Ops()->CopyParts({plate->GetID(), cube->GetID()}, block, record));
    }

    CPart* plate = nullptr;
    CPart* cube = nullptr;
};

TEST_F(CopyPasteTest, CopiedBlockHoldsTheNamedPartsAndWhatTheirHistoriesUse)
{
    io::CBlock block(L"Copy");
    CopyPartsReferences record;
    BuildAndCopy(block, record);
    EXPECT_EQ(std::vector<int>(record.partIDs.begin(), record.partIDs.end()),
              (std::vector<int>{plate->GetID(), cube->GetID()}));
    const io::CBlock* top = block.FindBlock(L"ToplevelParts");
    const io::CBlock* operands = block.FindBlock(L"OperandParts");
    ASSERT_TRUE(top && operands && block.FindBlock(L"GeometryDependencies"));
    EXPECT_EQ(top->size(), 2u);
    EXPECT_EQ(operands->size(), 1u) << "the subtracted pin goes along as an operand part";

    // Selections that cannot be copied write nothing.
    int operandID = id::invalidID;
    std::vector<IPart*> all;
    Ops()->GetParts(all, true);
    for (IPart* p : all)
        if (!Ops()->FindPart(p->GetID(), false))
            operandID = p->GetID();
    ASSERT_NE(operandID, id::invalidID);
    for (const std::vector<int>& selection :
         {std::vector<int>{}, std::vector<int>{operandID, cube->GetID()}, std::vector<int>{123456}}) {
        io::CBlock refused(L"Copy");
        CopyPartsReferences none;
        EXPECT_FALSE(Ops()->CopyParts(selection, refused, none));
        EXPECT_TRUE(none.partIDs.empty());
    }
    // An operand part alone is copied as a top-level part.
    io::CBlock single(L"Copy");
    CopyPartsReferences one;
    ASSERT_TRUE(Ops()->CopyParts({operandID}, single, one));
    EXPECT_EQ(single.FindBlock(L"ToplevelParts")->size(), 1u);
    EXPECT_EQ(single.FindBlock(L"OperandParts")->size(), 0u);
}

TEST_F(CopyPasteTest, PastedIntoAnotherDesignTheyGetNewIDsAndNamesKeepTheirVolumesAndUndoRemovesThem)
{
    io::CBlock block(L"Copy");
    CopyPartsReferences record;
    BuildAndCopy(block, record);
    // Written to text and read back, as the clipboard keeps it.
    io::CBlock clip;
    AString error;
    ASSERT_TRUE(io::BlockFromText(io::BlockToText(block), clip, error)) << error.ToUtf8();
    const auto source = PartsOf(mgr);

    // The other design already has parts, one of them named as a copied one.
    CUndoStepRecorder otherUndo;
    CGeometryManager* other = NewManager(otherUndo);
    ASSERT_NE(other, nullptr);
    CPart* own = nullptr;
    ASSERT_TRUE(otherUndo.RunCommand(*other, [&] {
        own = dynamic_cast<CPart*>(other->GetGeomOperationsManager()->CreateBox(Box(*other, 0, 0, 0, 1, 2, 3)));
        return own != nullptr;
    }));
    own->SetNameNOUndo(plate->GetName());
    const std::string before = ModelText(other);
    const auto ownParts = PartsOf(other);

    CSolidraIDMap map;
    ASSERT_TRUE(otherUndo.RunCommand(*other, [&] { return other->GetGeomOperationsManager()->PasteParts(clip, map); }));
    const auto after = PartsOf(other);
    ASSERT_EQ(after.size(), 3u);
    const int newPlate = map.MapPartID(plate->GetID());
    const int newCube = map.MapPartID(cube->GetID());
    ASSERT_NE(newPlate, id::invalidID);
    ASSERT_NE(newCube, id::invalidID);
    EXPECT_NE(newPlate, own->GetID());
    CGeomOperationsManager* ops = other->GetGeomOperationsManager();
    CPart* pastedPlate = ops->FindPart(newPlate, false);
    CPart* pastedCube = ops->FindPart(newCube, false);
    ASSERT_TRUE(pastedPlate && pastedCube);
    EXPECT_NE(pastedPlate->GetName(), plate->GetName()) << "the clashing name was made unique";
    EXPECT_EQ(map.MapPartName(plate->GetName()), pastedPlate->GetName());
    EXPECT_EQ(pastedCube->GetName(), cube->GetName());
    EXPECT_EQ(pastedPlate->GetOperationList().size(), 2u) << "the history is kept";
    IBody* plateBody = other->GetMainInstance()->GetPartBody(newPlate);
    IBody* cubeBody = other->GetMainInstance()->GetPartBody(newCube);
    ASSERT_TRUE(plateBody && cubeBody);
    EXPECT_NEAR(plateBody->GetVolume(), source.at(plate->GetName().ToUtf8()).second, 1e-6);
    EXPECT_NEAR(cubeBody->GetVolume(), 1000, 1e-6);
    EXPECT_TRUE(IDsValidAndDistinct(plateBody));
    // No face, edge or vertex ID of the pasted bodies is one of the design's own.
    std::set<int> ownIDs = AllIDsOf(other->GetMainInstance()->GetPartBody(own->GetID()));
    for (int id : AllIDsOf(plateBody))
        EXPECT_EQ(ownIDs.count(id), 0u) << id;

    // Stored and loaded, the pasted parts stay.
    io::CBlock design(L"Design");
    ASSERT_TRUE(other->Write(design));
    CUndoStepRecorder loadUndo;
    CGeometryManager* reloaded = NewManager(loadUndo);
    EXPECT_EQ(reloaded->LoadGeometryCoreDefault(design, VariableValues()), io::kNoError);
    EXPECT_EQ(PartsOf(reloaded), after);
    DestroyGeometryManager(reloaded);

    ASSERT_TRUE(otherUndo.Undo(*other));
    EXPECT_EQ(PartsOf(other), ownParts);
    EXPECT_EQ(ModelText(other), before);
    ASSERT_TRUE(otherUndo.Redo(*other));
    EXPECT_EQ(PartsOf(other), after);
    DestroyGeometryManager(other);
}

TEST_F(CopyPasteTest, PastingTwiceGivesTwoSetsOfPartsWithDistinctIDsAndNames)
{
    io::CBlock block(L"Copy");
    CopyPartsReferences record;
    BuildAndCopy(block, record);
    std::set<int> ids;
    std::set<std::string> names;
    for (const auto& [name, entry] : PartsOf(mgr)) {
        ids.insert(entry.first);
        names.insert(name);
    }
    for (int round = 0; round < 2; ++round) {
        CSolidraIDMap map;
        ASSERT_TRUE(Command([&] { return Ops()->PasteParts(block, map); }));
        for (int id : {plate->GetID(), cube->GetID()}) {
            const int pasted = map.MapPartID(id);
            EXPECT_TRUE(ids.insert(pasted).second) << pasted;
            EXPECT_TRUE(names.insert(Ops()->FindPart(pasted, false)->GetName().ToUtf8()).second);
        }
    }
    EXPECT_EQ(Ops()->GetPartMap().size(), 6u);
    EXPECT_EQ(Ops()->GetAllObjectsList().size(), 6u);
}

TEST_F(CopyPasteTest, PasteOverKeepsTheBlockIDsAndADamagedBlockChangesNothing)
{
    io::CBlock block(L"Copy");
    CopyPartsReferences record;
    BuildAndCopy(block, record);
    const int plateID = plate->GetID();
    const double plateVolume = BodyOf(plate)->GetVolume();

    // Damaged blocks: each is refused before anything is deleted.
    std::vector<std::pair<const char*, io::CBlock>> damaged;
    damaged.emplace_back("empty", io::CBlock(L"Copy"));
    {
        io::CBlock b(L"Copy");
        for (const io::CBlock_item& item : block)
            if (const io::CBlock* sub = item.GetIfBlock(); sub && sub->Name() != L"ToplevelParts")
                b.AddBlock(*sub);
        b.AddBlock(L"ToplevelParts");
        damaged.emplace_back("no parts", b);
    }
    {
        // A part without its history.
        std::string text = io::BlockToText(block);
        const size_t at = text.find("Operations");
        ASSERT_NE(at, std::string::npos);
        text.replace(at, 10, "Operationz");
        io::CBlock b;
        AString error;
        ASSERT_TRUE(io::BlockFromText(text, b, error));
        damaged.emplace_back("history renamed", b);
    }
    {
        // A dependency on an object that is not in the block.
        io::CBlock b = block;
        io::CBlock& record2 = b.FindBlock(L"GeometryDependencies")->AddBlock(L"DependencyInformation");
        record2.Add(L"NumParents", 1);
        io::CBlock_func& self = record2.AddFunction(L"DependencyObject");
        self.AddUnnamed(AString(L"GeometryOperation"));
        self.AddUnnamed(999999L);
        damaged.emplace_back("dangling dependency", b);
    }
    const std::string before = Text(mgr);
    for (auto& [what, b] : damaged) {
        io::CBlock& pasted = b;
        EXPECT_FALSE(Command([&] { return Ops()->PasteOverParts(pasted); })) << what;
        EXPECT_EQ(Text(mgr), before) << what;
    }

    ASSERT_TRUE(Command([&] { return Ops()->PasteOverParts(block); }));
    const auto after = PartsOf(mgr);
    ASSERT_EQ(after.size(), 2u);
    CPart* kept = Ops()->FindPart(plateID, false);
    ASSERT_NE(kept, nullptr) << "the block's IDs are kept";
    EXPECT_NEAR(BodyOf(kept)->GetVolume(), plateVolume, 1e-6);
    for (const auto& [name, entry] : after)
        EXPECT_GT(Ops()->GetNextUniqueID(0), entry.first);
    // A new part takes an ID above every kept one.
    CPart* next = CreateBox(100, 0, 0, 1, 1, 1);
    ASSERT_NE(next, nullptr);
    for (int id : AllIDsOf(BodyOf(next)))
        for (const auto& [name, entry] : after)
            EXPECT_EQ(AllIDsOf(BodyOf(Ops()->FindPart(entry.first, false))).count(id), 0u);
}

// A part built in coordinate system A, pasted while B is current, stands in B
// as it stood in A; A is not pasted.
TEST_F(CopyPasteTest, PastedPartsStandInTheCurrentCoordinateSystemAsTheyStoodInTheirOwn)
{
    CRelativeCSOperation* a = CreateRelativeCS(100, 0, 0, CVec3D(1, 0, 0), CVec3D(0, 1, 0));
    ASSERT_NE(a, nullptr);
    const int aID = static_cast<int>(a->GetID());
    ASSERT_TRUE(mgr->SetCurrentCoordSystem(aID));
    CPart* box = CreateBox(0, 0, 0, 10, 10, 10);
    ASSERT_NE(box, nullptr);
    ExpectNear(BoxOf(BodyOf(box)).Min(), CPos3D(100, 0, 0));
    io::CBlock block(L"Copy");
    CopyPartsReferences record;
    ASSERT_TRUE(Ops()->CopyParts({box->GetID()}, block, record));
    EXPECT_EQ(block.FindBlock(L"CoordinateSystems")->size(), 1u);

    ASSERT_TRUE(mgr->SetCurrentCoordSystem(CGeomOperationsManager::kGlobalCSID));
    // B: turned a quarter about z and moved up.
    CRelativeCSOperation* b = CreateRelativeCS(0, 0, 50, CVec3D(0, 1, 0), CVec3D(-1, 0, 0));
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(mgr->SetCurrentCoordSystem(static_cast<int>(b->GetID())));
    std::vector<int> systemsBefore;
    Ops()->GetCoordinateSystemIDs(systemsBefore);

    CSolidraIDMap map;
    ASSERT_TRUE(Command([&] { return Ops()->PasteParts(block, map); }));
    CPart* pasted = Ops()->FindPart(map.MapPartID(box->GetID()), false);
    ASSERT_NE(pasted, nullptr);
    const CBox3D placed = BoxOf(BodyOf(pasted));
    ExpectNear(placed.Min(), CPos3D(-10, 0, 50));
    ExpectNear(placed.Max(), CPos3D(0, 10, 60));
    std::vector<int> systemsAfter;
    Ops()->GetCoordinateSystemIDs(systemsAfter);
    EXPECT_EQ(systemsAfter, systemsBefore) << "A is not pasted";

    ASSERT_TRUE(undo->Undo(*mgr));
    EXPECT_EQ(Ops()->FindPart(map.MapPartID(box->GetID()), false), nullptr);
    // Deleting B afterwards finds no pasted object left behind on it.
    ASSERT_TRUE(Command([&] { return Ops()->DeleteCoordinateSystem(static_cast<int>(b->GetID())); }));
    EXPECT_NE(Ops()->FindPart(box->GetID(), false), nullptr);
}


// A pasted block comes from outside: ID counts far beyond what its bodies hold
// refuse the paste at once, and the model stays as it was.
TEST_F(CopyPasteTest, HugeIDCountsInAPastedBlockAreRefused)
{
    CPart* box = CreateBox(0, 0, 0, 10, 10, 10);
    ASSERT_NE(box, nullptr);
    io::CBlock block(L"Copy");
    CopyPartsReferences record;
    ASSERT_TRUE(Ops()->CopyParts({box->GetID()}, block, record));
    std::string text = io::BlockToText(block);
    const size_t at = text.find("NumNewFaces = 6");
    ASSERT_NE(at, std::string::npos);
    text.replace(at, 15, "NumNewFaces = 2000000000");
    io::CBlock huge;
    AString error;
    ASSERT_TRUE(io::BlockFromText(text, huge, error));
    CSolidraIDMap map;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(Command([&] { return Ops()->PasteParts(huge, map); }));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    std::vector<IPart*> parts;
    Ops()->GetParts(parts, false);
    EXPECT_EQ(parts.size(), 1u);
    ASSERT_NE(CreateBox(20, 0, 0, 1, 1, 1), nullptr);
    EXPECT_NEAR(BodyOf(box)->GetVolume(), 1000, 1e-9);
}

// A copy of the region alone pasted into a design that has a region of its
// own: the region is left out with a message, and the paste is no failure.
TEST_F(CopyPasteTest, ACopiedRegionIsLeftOutWhereThereIsOne)
{
    const auto region = [](CGeometryManager* m) {
        CRegionParameters p(m, 90);
        return dynamic_cast<CPart*>(m->GetGeomOperationsManager()->CreateRegion(p));
    };
    ASSERT_NE(CreateBox(0, 0, 0, 10, 10, 10), nullptr);
    CPart* own = nullptr;
    ASSERT_TRUE(Command([&] { return (own = region(mgr)) != nullptr; }));
    io::CBlock block(L"Copy");
    CopyPartsReferences record;
    ASSERT_TRUE(Ops()->CopyParts({own->GetID()}, block, record));

    CUndoStepRecorder otherUndo;
    CGeometryManager* other = NewManager(otherUndo);
    ASSERT_NE(other, nullptr);
    ASSERT_TRUE(otherUndo.RunCommand(*other, [&] {
        return other->GetGeomOperationsManager()->CreateBox(Box(*other, 0, 0, 0, 1, 2, 3)) != nullptr;
    }));
    ASSERT_TRUE(otherUndo.RunCommand(*other, [&] { return region(other) != nullptr; }));
    const auto before = PartsOf(other);
    messages.ClearMessages();
    CSolidraIDMap map;
    EXPECT_TRUE(otherUndo.RunCommand(*other, [&] { return other->GetGeomOperationsManager()->PasteParts(block, map); }));
    const TarvexMessage* leftOut = messages.Find(kGeometryMessageCatalog, kMsgPastedRegionLeftOut);
    ASSERT_NE(leftOut, nullptr);
    EXPECT_EQ(leftOut->GetSeverity(), 0);
    EXPECT_EQ(PartsOf(other), before);
    DestroyGeometryManager(other);
}
