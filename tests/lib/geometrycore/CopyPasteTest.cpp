// Copying parts into a block and pasting it back: the block reads back as it
// was written, pasted parts take new IDs and unique names, join the model in
// one undoable step, and a damaged block pastes what it can.
#include <set>

#include "GeometryCoreTestSupport.h"
#include "brixel/IBody.h"
#include "geomkernel/BooleanParameters.h"
#include "geomkernel/SolidraIDMap.h"
#include "geometrycore/CoordinateSystem.h"
#include "geometrycore/GeometryManagerInstance.h"
#include "geometrycore/Part.h"
#include "halvane/Diagnostics.h"
#include "halvane/TokenStream.h"

class CopyPasteTest : public GeometryCoreTest {
protected:
    CGeomOperationsManager* Ops() const { return mgr->GetGeomOperationsManager(); }

    // The stored design without the ID server's state (IDs handed out stay
    // used when a step is undone).
    std::string ModelText() const { return StoredModelText(*mgr); }

    // A 40 x 40 x 4 plate named "Plate" minus a 6 x 6 pin: the plate's
    // history uses the pin, which becomes an operand part.
    CPart* PlateWithHole()
    {
        CPart* plate = CreateBox(0, 0, 0, 40, 40, 4);
        CPart* pin = CreateBox(10, 10, -1, 6, 6, 6);
        if (!plate || !pin)
            return nullptr;
        Command([&] {
            plate->SetName(L"Plate");
            CSubtractParameters p(mgr, mm, false, plate->GetID());
            p.AddToolPart(pin->GetID());
            return Ops()->Subtract(p);
        });
        return plate;
    }

    io::CBlock Copy(const std::vector<int>& ids)
    {
        io::CBlock block(L"TopLevelCopyData");
        std::vector<int> copied;
        EXPECT_TRUE(Ops()->CopyParts(ids, block, copied));
        EXPECT_EQ(copied, ids);
        return block;
    }

    bool Paste(const io::CBlock& block, CSolidraIDMap& map)
    {
        return Command([&] { return Ops()->PasteParts(block, map); });
    }

    std::set<int> PartIDs() const
    {
        std::set<int> ids;
        for (const auto& [id, part] : Ops()->GetPartMap())
            ids.insert(id);
        return ids;
    }
};

TEST_F(CopyPasteTest, CopyBlockHoldsThePartWhatItUsesAndReadsBackAsWritten)
{
    CPart* plate = PlateWithHole();
    ASSERT_NE(plate, nullptr);
    const io::CBlock block = Copy({plate->GetID()});
    ASSERT_NE(block.FindBlock(L"ToplevelParts"), nullptr);
    EXPECT_EQ(block.FindBlock(L"ToplevelParts")->size(), 1u);
    EXPECT_EQ(block.FindBlock(L"OperandParts")->size(), 1u) << "the pin the plate's history uses";
    for (const wchar_t* name : {L"Planes", L"Points", L"CoordinateSystems"})
        EXPECT_NE(block.FindBlock(name), nullptr);
    EXPECT_EQ(block.FindBlock(L"GeometryDependencies")->size(), 3u) << "box, subtraction and the pin's box";

    // A manager that reads the block holds the same objects and writes the
    // same block again.
    CUndoStepRecorder otherUndo;
    CGeometryManager* other = NewManager(otherUndo);
    CGeomOperationsManager* reader = other->GetGeomOperationsManager();
    EXPECT_EQ(reader->ReadPastedObjects(block), io::kNoError);
    EXPECT_EQ(reader->ReadGeometryDependencies(*block.FindBlock(L"GeometryDependencies")), io::kNoError);
    io::CBlock again(L"TopLevelCopyData");
    std::vector<int> copied;
    EXPECT_TRUE(reader->CopyParts({plate->GetID()}, again, copied));
    EXPECT_EQ(io::BlockToText(again), io::BlockToText(block));
    EXPECT_GT(reader->GetNextUniqueID(0), plate->GetID()) << "the reader hands out only IDs past the block's";
    DestroyGeometryManager(other);

    // A block without planes still gives its parts, and says so.
    io::CBlock damaged = block;
    damaged.Remove(L"Planes");
    CUndoStepRecorder thirdUndo;
    CGeometryManager* third = NewManager(thirdUndo);
    EXPECT_NE(third->GetGeomOperationsManager()->ReadPastedObjects(damaged), io::kNoError);
    EXPECT_EQ(third->GetGeomOperationsManager()->GetPartMap().size(), 1u);
    DestroyGeometryManager(third);
}

TEST_F(CopyPasteTest, SelectionsThatCannotBeCopiedAreRefused)
{
    CPart* plate = PlateWithHole();
    ASSERT_NE(plate, nullptr);
    const int pinID = Ops()->GetOperandPartMap().begin()->first;
    io::CBlock block(L"TopLevelCopyData");
    std::vector<int> copied;
    EXPECT_FALSE(Ops()->CopyParts({}, block, copied));
    EXPECT_FALSE(Ops()->CopyParts({plate->GetID(), pinID}, block, copied)) << "an operand part only alone";
    EXPECT_FALSE(Ops()->CopyParts({987654}, block, copied));
    EXPECT_TRUE(copied.empty());
    EXPECT_EQ(block.size(), 0u);
    // Alone, the operand part is copied as a top-level part.
    const io::CBlock alone = Copy({pinID});
    EXPECT_EQ(alone.FindBlock(L"ToplevelParts")->size(), 1u);
    EXPECT_EQ(alone.FindBlock(L"OperandParts")->size(), 0u);
}

TEST_F(CopyPasteTest, PastedTwiceGivesNewIDsUniqueNamesAndUndoesExactly)
{
    CPart* plate = PlateWithHole();
    ASSERT_NE(plate, nullptr);
    const double volume = BodyOf(plate)->GetVolume();
    const std::set<int> ownIDs = AllIDsOf(BodyOf(plate));
    const io::CBlock block = Copy({plate->GetID()});

    std::vector<std::string> texts{ModelText()};
    std::set<AString> names{L"Plate"};
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        const std::set<int> before = PartIDs();
        CSolidraIDMap map;
        ASSERT_TRUE(Paste(block, map));
        std::set<int> added;
        for (int id : PartIDs())
            if (!before.count(id))
                added.insert(id);
        ASSERT_EQ(added.size(), 1u);
        CPart* pasted = Ops()->FindPart(*added.begin());
        ASSERT_NE(BodyOf(pasted), nullptr);
        EXPECT_NEAR(BodyOf(pasted)->GetVolume(), volume, 1e-6);
        EXPECT_TRUE(IDsValidAndDistinct(BodyOf(pasted)));
        for (int id : AllIDsOf(BodyOf(pasted)))
            EXPECT_FALSE(ownIDs.count(id)) << "ID " << id << " kept from the copy";
        EXPECT_TRUE(names.insert(pasted->GetName()).second) << pasted->GetName().ToUtf8();
        EXPECT_EQ(map.MapPartName(L"Plate"), pasted->GetName());
        EXPECT_EQ(map.MapPartID(plate->GetID()), pasted->GetID());
        EXPECT_EQ(Ops()->GetOperandPartMap().size(), size_t(round + 2)) << "each paste brings its own pin";
        texts.push_back(ModelText());
    }
    EXPECT_TRUE(Ops()->AssertValidState());

    // Undo takes each paste back whole; redo brings it back the same.
    ASSERT_TRUE(undo->Undo(*mgr));
    EXPECT_EQ(ModelText(), texts[1]);
    ASSERT_TRUE(undo->Undo(*mgr));
    EXPECT_EQ(ModelText(), texts[0]);
    ASSERT_TRUE(undo->Redo(*mgr));
    ASSERT_TRUE(undo->Redo(*mgr));
    EXPECT_EQ(ModelText(), texts[2]);

    // The design with the pasted parts is stored and loaded unchanged.
    io::ReadError status = io::kNoError;
    CGeometryManager* copy = SaveAndLoad(status);
    EXPECT_EQ(status, io::kNoError);
    EXPECT_EQ(copy->GetGeomOperationsManager()->GetPartMap().size(), 3u);
}

// A damaged block: the copy's objects keep what can be used; links that
// reach into the model's own objects and IDs the model has given out are
// refused; nothing of the model changes.
TEST_F(CopyPasteTest, DamagedBlockPastesWhatItCanAndLeavesTheModelAlone)
{
    CPart* plate = PlateWithHole();
    ASSERT_NE(plate, nullptr);
    CPart* keep = CreateBox(100, 0, 0, 1, 1, 1);
    ASSERT_NE(keep, nullptr);
    const io::CBlock block = Copy({plate->GetID()});
    const std::string text = io::BlockToText(block);
    const std::string keepOp = std::to_string(keep->GetOperationList().front()->GetID());
    const std::string plateOp = std::to_string(plate->GetOperationList().front()->GetID());
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string t = text;
        for (size_t at = t.find(from); at != std::string::npos; at = t.find(from, at + to.size()))
            t.replace(at, from.size(), to);
        return t;
    };
    AssertCapture asserts;
    struct Case {
        const char* what;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"parent counts beyond the records", replaced("NumParents = 1", "NumParents = 2000000000")},
        {"negative parent counts", replaced("NumParents = 1", "NumParents = -7")},
        {"the part listed twice", [&] {
             io::CBlock b = block;
             io::CBlock& parts = *b.FindBlock(L"ToplevelParts");
             io::CBlock first = *parts[0].GetIfBlock();
             parts.AddBlock(std::move(first));
             return io::BlockToText(b);
         }()},
        {"a link naming the model's own part",
         replaced("DependencyObject(\"GeometryBodyOperation\", " + plateOp + "L)",
                  "DependencyObject(\"GeometryBodyOperation\", " + keepOp + "L)")},
        {"IDs at the end of the model range", replaced("ID = " + plateOp + "L", "ID = 2146483647L")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        io::CBlock damaged;
        AString error;
        ASSERT_TRUE(io::BlockFromText(c.text, damaged, error)) << error.ToUtf8();
        CSolidraIDMap map;
        const size_t partsBefore = Ops()->GetPartMap().size();
        const bool pasted = Paste(damaged, map);
        EXPECT_LE(Ops()->GetPartMap().size(), partsBefore + (pasted ? 1 : 0));
        EXPECT_TRUE(keep->GetOperationList().front()->GetParents().size() <= 1) << "the kept box gains no link";
        EXPECT_NEAR(BodyOf(keep)->GetVolume(), 1, 1e-9);
        EXPECT_NEAR(BodyOf(plate)->GetVolume(), 40 * 40 * 4 - 6 * 6 * 4, 1e-6);
        if (pasted) {
            ASSERT_TRUE(undo->Undo(*mgr));
        }
        EXPECT_EQ(Ops()->GetPartMap().size(), partsBefore);
    }
}

// A part built in a relative coordinate system is pasted with a copy of that
// system under a name of its own, and stands where the original stands.
TEST_F(CopyPasteTest, PartInARelativeCoordinateSystemIsPastedWithItsSystem)
{
    CRelativeCSOperation* cs = CreateRelativeCS(50, 0, 0, CVec3D(0, 1, 0), CVec3D(-1, 0, 0));
    ASSERT_NE(cs, nullptr);
    ASSERT_TRUE(mgr->SetCurrentCoordSystem(cs->GetID()));
    CPart* box = CreateBox(0, 0, 0, 10, 5, 2);
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(mgr->SetCurrentCoordSystem(mgr->GetGlobalCoordinateSystemID()));
    const CBox3D where = BoxOf(BodyOf(box));
    const io::CBlock block = Copy({box->GetID()});
    EXPECT_EQ(block.FindBlock(L"CoordinateSystems")->size(), 1u);

    const std::set<int> before = PartIDs();
    CSolidraIDMap map;
    ASSERT_TRUE(Paste(block, map));
    EXPECT_EQ(Ops()->GetCoordinateSystemMap().size(), 3u) << "the global one, the original and its copy";
    CPart* pasted = nullptr;
    for (int id : PartIDs())
        if (!before.count(id))
            pasted = Ops()->FindPart(id);
    ASSERT_NE(pasted, nullptr);
    ASSERT_NE(BodyOf(pasted), nullptr);
    ExpectNear(BoxOf(BodyOf(pasted)).Min(), where.Min());
    ExpectNear(BoxOf(BodyOf(pasted)).Max(), where.Max());
    std::set<AString> names;
    for (const auto& [id, system] : Ops()->GetCoordinateSystemMap())
        EXPECT_TRUE(names.insert(system->GetName()).second) << system->GetName().ToUtf8();
    const std::string pasteText = ModelText();
    ASSERT_TRUE(undo->Undo(*mgr));
    EXPECT_EQ(Ops()->GetCoordinateSystemMap().size(), 2u);
    ASSERT_TRUE(undo->Redo(*mgr));
    EXPECT_EQ(ModelText(), pasteText);
}
