// Booleans and transforms through the operations manager on the real kernel:
// volumes, operand parts, IDs kept through edits of the inputs, undo and redo
// to the same stored text, storage round trips and damaged stored counts.
#include "GeometryCoreTestSupport.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <set>

#include "brixel/IBody.h"
#include "geomkernel/BooleanParameters.h"
#include "geomkernel/CoordinateSystemParameters.h"
#include "geomkernel/CylinderParameters.h"
#include "geomkernel/DuplicateParameters.h"
#include "geomkernel/GeometryTarvexCommandInfo.h"
#include "geomkernel/RectangleParameters.h"
#include "geomkernel/SheetThickenParameters.h"
#include "geomkernel/SolidraIDMap.h"
#include "geomkernel/TransformationParameters.h"
#include "geometrycore/BooleanOperation.h"
#include "geometrycore/BoxOperation.h"
#include "geometrycore/CoordinateSystem.h"
#include "geometrycore/GeometryManagerInstance.h"
#include "geometrycore/OperationFactory.h"
#include "geometrycore/Part.h"
#include "geometrycore/PropertyCommandInfo.h"
#include "geometrycore/TransformOperation.h"
#include "halvane/Block.h"
#include "halvane/TokenStream.h"
#include "halvane/Diagnostics.h"
#include "halvane/Units.h"
#include "halvane/Variables.h"

namespace {
constexpr int kMM = Units::kMillimeter;

CBoxOperation* BoxOperationOf(CPart* part)
{
    return dynamic_cast<CBoxOperation*>(part->GetOperationList().front());
}

// Every ID of the body's faces, edges and vertices is valid and used once.
void ExpectUniqueValidIDs(const IBody* body)
{
    std::set<int> seen;
    for (const auto& ids : {FaceIDsOf(body), EdgeIDsOf(body), VertexIDsOf(body)})
        for (int id : ids) {
            EXPECT_NE(id, id::invalidID);
            EXPECT_TRUE(seen.insert(id).second) << "ID " << id << " used twice";
        }
}
} // namespace

class BooleanAndTransformTest : public GeometryCoreTest {
protected:
    CGeomOperationsManager* Ops() const { return mgr->GetGeomOperationsManager(); }

    // The stored design as text.
    std::string Text() const
    {
        io::CBlock design(L"Design");
        EXPECT_TRUE(mgr->Write(design));
        return io::BlockToText(design);
    }
    // The same without the ID server's state: IDs handed out stay used when
    // a step is undone.
    std::string ModelText() const
    {
        std::string text = Text();
        for (size_t at = text.find("IDRange("); at != std::string::npos; at = text.find("IDRange(", at)) {
            const size_t end = text.find('\n', at);
            text.erase(at, end - at);
        }
        return text;
    }

    template <class Parameters>
    bool Boolean(bool (CGeomOperationsManager::*run)(const Parameters&), CPart* blank, std::vector<CPart*> tools)
    {
        Parameters p(mgr, kMM, false, blank->GetID());
        for (CPart* t : tools)
            p.AddToolPart(t->GetID());
        return undo->RunCommand(*mgr, [&] { return (Ops()->*run)(p); });
    }

    // A stored design loaded into a fresh manager, which regenerates it and
    // stores it again (into `stored` when given); the load's status.
    io::ReadError LoadRegenerateAndStore(const std::string& text, std::string* stored = nullptr)
    {
        io::CBlock design;
        AString error;
        EXPECT_TRUE(io::BlockFromText(text, design, error)) << error.ToUtf8();
        auto otherUndo = std::make_unique<CUndoStepRecorder>();
        CGeometryManager* loaded = NewManager(*otherUndo);
        const io::ReadError status = loaded->LoadGeometryCoreDefault(design, VariableValues());
        otherUndo->RunCommand(*loaded, [&] {
            loaded->GetGeomOperationsManager()->RegenerateAfterUnitChange();
            return true;
        });
        io::CBlock again(L"Design");
        EXPECT_TRUE(loaded->Write(again));
        if (stored)
            *stored = io::BlockToText(again);
        otherUndo.reset();
        DestroyGeometryManager(loaded);
        return status;
    }

    bool SetBox(CPart* part, double x, double y, double z, double sx, double sy, double sz)
    {
        return undo->RunCommand(*mgr, [&] {
            return BoxOperationOf(part)->SetParameterValues(MM(x), MM(y), MM(z), MM(sx), MM(sy), MM(sz));
        });
    }
};

// A plate 40 x 40 x 4 with a square pin 6 x 6 through it at (10, 10).
TEST_F(BooleanAndTransformTest, SubtractMakesAHoleMovesTheToolToTheOperandsAndUndoesExactly)
{
    CPart* plate = CreateBox(0, 0, 0, 40, 40, 4);
    CPart* pin = CreateBox(10, 10, -1, 6, 6, 6);
    ASSERT_TRUE(plate && pin);
    const std::vector<int> plateFaces = FaceIDsOf(BodyOf(plate));
    const std::string before = ModelText();

    ASSERT_TRUE(Boolean(&CGeomOperationsManager::Subtract, plate, {pin}));
    IBody* body = BodyOf(plate);
    ASSERT_NE(body, nullptr);
    EXPECT_NEAR(body->GetVolume(), 40 * 40 * 4 - 6 * 6 * 4, 1e-6);
    EXPECT_EQ(Ops()->FindPart(pin->GetID(), false), nullptr);
    EXPECT_EQ(Ops()->FindPart(pin->GetID(), true), pin);
    // Looking a part up with operands finds top-level parts and operand parts.
    EXPECT_EQ(Ops()->GetPart(pin->GetID(), false), nullptr);
    EXPECT_EQ(Ops()->GetPart(pin->GetID(), true), pin);
    EXPECT_EQ(Ops()->GetPart(plate->GetID(), true), plate);
    EXPECT_EQ(plate->GetOperationList().size(), 2u);
    EXPECT_NE(dynamic_cast<CSubtractOperation*>(plate->GetOperationList().back()), nullptr);
    EXPECT_EQ(Ops()->GetAllObjectsList(), std::vector<int>{plate->GetID()});
    // The plate's six faces keep their IDs; the four walls of the hole are
    // new, each with an ID of its own.
    std::vector<int> faces = FaceIDsOf(body);
    ASSERT_EQ(faces.size(), 10u);
    for (int id : plateFaces)
        EXPECT_EQ(std::count(faces.begin(), faces.end(), id), 1) << id;
    ExpectUniqueValidIDs(body);
    EXPECT_EQ(body->GetID(), plate->GetID());

    const std::string after = Text();
    ASSERT_TRUE(undo->Undo(*mgr));
    EXPECT_EQ(ModelText(), before);
    EXPECT_EQ(Ops()->FindPart(pin->GetID(), false), pin);
    EXPECT_NEAR(BodyOf(plate)->GetVolume(), 40 * 40 * 4, 1e-6);
    ASSERT_TRUE(undo->Redo(*mgr));
    EXPECT_EQ(Text(), after);
    EXPECT_EQ(FaceIDsOf(BodyOf(plate)), faces);
}

// Edits of the tool after the subtraction: every face that still exists
// keeps its ID; the wall facing +x disappears when the pin leaves the plate.
TEST_F(BooleanAndTransformTest, FacesKeepTheirIDsWhenTheToolIsEdited)
{
    CPart* plate = CreateBox(0, 0, 0, 40, 40, 4);
    CPart* pin = CreateBox(10, 10, -1, 6, 6, 6);
    ASSERT_TRUE(plate && pin);
    ASSERT_TRUE(Boolean(&CGeomOperationsManager::Subtract, plate, {pin}));

    // Points on the plate's own faces (away from any hole position used below)
    // and on the hole's walls for a pin at (x, y) of size s.
    const std::vector<CPos3D> platePoints = {{2, 2, 4}, {2, 2, 0}, {0, 20, 2}, {40, 2, 2}, {20, 0, 2}, {20, 40, 2}};
    auto wallPoints = [](double x, double y, double s) {
        return std::vector<CPos3D>{{x, y + s / 2, 2}, {x + s, y + s / 2, 2}, {x + s / 4, y, 2}, {x + s / 4, y + s, 2}};
    };
    auto idsAt = [&](const std::vector<CPos3D>& points) {
        std::vector<int> ids;
        for (const CPos3D& p : points)
            ids.push_back(FaceIDAt(BodyOf(plate), p));
        return ids;
    };
    const std::vector<int> plateIDs = idsAt(platePoints);
    std::vector<int> wallIDs = idsAt(wallPoints(10, 10, 6));
    for (int id : wallIDs)
        EXPECT_NE(id, id::invalidID);

    // While the hole keeps its topology its walls keep their IDs; when it
    // becomes a notch (and back) the walls are numbered afresh, each with an
    // ID of its own, and the plate's faces keep theirs.
    struct Edit {
        const char* what;
        double x, y, s;
        bool plusXWallExists;
        bool wallsKeepIDs;
    };
    const Edit edits[] = {
        {"larger", 10, 10, 8, true, true},
        {"moved", 30, 14, 8, true, true},
        {"grown partly off the plate", 30, 14, 14, false, false},
        {"back inside", 30, 14, 8, true, false},
        {"moved again", 20, 20, 8, true, true},
    };
    for (const Edit& e : edits) {
        SCOPED_TRACE(e.what);
        ASSERT_TRUE(SetBox(pin, e.x, e.y, -1, e.s, e.s, 6));
        IBody* body = BodyOf(plate);
        ASSERT_NE(body, nullptr);
        const double inside = std::min(e.x + e.s, 40.0) - e.x;
        EXPECT_NEAR(body->GetVolume(), 40 * 40 * 4 - inside * e.s * 4, 1e-6);
        EXPECT_EQ(idsAt(platePoints), plateIDs);
        std::vector<int> walls = idsAt(wallPoints(e.x, e.y, e.s));
        if (!e.plusXWallExists)
            walls.erase(walls.begin() + 1);
        if (e.wallsKeepIDs) {
            EXPECT_EQ(walls, wallIDs);
        }
        if (e.plusXWallExists)
            wallIDs = walls;
        ExpectUniqueValidIDs(body);
        EXPECT_FALSE(mgr->IsModelCorrupted());
    }
}

// Unite and intersect of two overlapping cubes of 10 with an
// overlap of 5 x 5 x 5.
TEST_F(BooleanAndTransformTest, UniteAndIntersectGiveTheVolumesOfInclusionExclusion)
{
    struct Case {
        const char* kind;
        double volume;
    };
    for (const Case& c : {Case{"unite", 1875}, Case{"intersect", 125}}) {
        SCOPED_TRACE(c.kind);
        CPart* a = CreateBox(0, 0, 0, 10, 10, 10);
        CPart* b = CreateBox(5, 5, 5, 10, 10, 10);
        ASSERT_TRUE(a && b);
        const std::string kind = c.kind;
        const bool ok = kind == "unite" ? Boolean(&CGeomOperationsManager::Unite, a, {b})
                                        : Boolean(&CGeomOperationsManager::Intersect, a, {b});
        ASSERT_TRUE(ok);
        IBody* body = BodyOf(a);
        ASSERT_NE(body, nullptr);
        EXPECT_NEAR(body->GetVolume(), c.volume, 1e-6);
        EXPECT_EQ(Ops()->FindPart(b->GetID(), true), b);
        ExpectUniqueValidIDs(body);
        // The IDs survive a regeneration of the whole model.
        const std::vector<int> faces = FaceIDsOf(body);
        undo->RunCommand(*mgr, [&] {
            Ops()->RegenerateAfterUnitChange();
            return true;
        });
        EXPECT_EQ(FaceIDsOf(BodyOf(a)), faces);
    }
}

// A cylinder with a copy of itself placed into its own body: two lumps that
// overlap. A union merges them, which cuts the cylinder's top circle in two
// pieces; the pieces carry no repeated ID, and the design saved and loaded
// gives the same body without an assertion.
TEST_F(BooleanAndTransformTest, AUnionThatMergesTheBlanksLumpsLeavesNoRepeatedID)
{
    CCylinderParameters cylinder(mgr, kMM);
    cylinder.SetValues(MM(0), MM(0), MM(0), MM(4), MM(12), 2);
    CPart* blank = nullptr;
    ASSERT_TRUE(Command([&] { return (blank = dynamic_cast<CPart*>(Ops()->CreateCylinder(cylinder))) != nullptr; }));
    CPart* tool = CreateBox(30, 0, 0, 5, 5, 5);
    ASSERT_NE(tool, nullptr);
    CDuplicateAlongLineParameters intoPart(mgr, blank->GetID(), kMM);
    intoPart.SetVector(MM(5), MM(0), MM(5));
    intoPart.SetNumClones(Value(2.0, Units::kNoUnits));
    intoPart.SetCreateNewObjects(false);
    std::vector<IPart*> copies;
    ASSERT_TRUE(Command([&] { return Ops()->DuplicateAlongLine(intoPart, copies); }));
    ASSERT_EQ(BodyOf(blank)->GetNumLumps(), 2);

    AssertCapture asserts;
    ASSERT_TRUE(Boolean(&CGeomOperationsManager::Unite, blank, {tool}));
    ASSERT_EQ(BodyOf(blank)->GetNumLumps(), 2) << "the cylinder's lumps merged, the box apart";
    ExpectUniqueValidIDs(BodyOf(blank));
    std::string stored;
    EXPECT_EQ(LoadRegenerateAndStore(Text(), &stored), io::kNoError);
    EXPECT_EQ(stored, Text());
    EXPECT_TRUE(asserts.Failures().empty()) << asserts.Failures().front().expression;
}

// A tool edited to take the whole blank leaves the subtraction nothing: the
// part has no body then, a user's case reported with a message, and neither
// the edit nor its undo raises an assertion.
TEST_F(BooleanAndTransformTest, ASubtractionAnEditEmptiesFailsWithoutAsserting)
{
    CPart* blank = CreateBox(0, 0, 0, 10, 10, 10);
    CPart* tool = CreateBox(0, 0, 0, 5, 10, 10);
    ASSERT_TRUE(blank && tool);
    ASSERT_TRUE(Boolean(&CGeomOperationsManager::Subtract, blank, {tool}));
    ASSERT_NEAR(BodyOf(blank)->GetVolume(), 500, 1e-6);
    const std::string before = ModelText();
    AssertCapture asserts;
    messages.ClearMessages();

    SetBox(tool, 0, 0, 0, 10, 10, 10);
    EXPECT_EQ(BodyOf(blank), nullptr);
    EXPECT_FALSE(messages.Messages().empty());
    ASSERT_TRUE(undo->Undo(*mgr));
    EXPECT_EQ(ModelText(), before);
    ASSERT_NE(BodyOf(blank), nullptr);
    EXPECT_NEAR(BodyOf(blank)->GetVolume(), 500, 1e-6);
    EXPECT_TRUE(asserts.Failures().empty()) << asserts.Failures().front().expression;
}

TEST_F(BooleanAndTransformTest, RefusedBooleansLeaveTheModelUnchanged)
{
    CPart* a = CreateBox(0, 0, 0, 10, 10, 10);
    CPart* far = CreateBox(50, 0, 0, 10, 10, 10);
    ASSERT_TRUE(a && far);
    const std::string before = ModelText();
    const CUndoStepRecorder::Step* lastStep = undo->GetLastStep();
    AssertCapture asserts;
    messages.ClearMessages();
    // The blank among the tools, and no tools.
    EXPECT_FALSE(Boolean(&CGeomOperationsManager::Subtract, a, {a}));
    EXPECT_FALSE(Boolean(&CGeomOperationsManager::Unite, a, {}));
    EXPECT_EQ(ModelText(), before);
    EXPECT_NEAR(BodyOf(a)->GetVolume(), 1000, 1e-6);
    EXPECT_NEAR(BodyOf(far)->GetVolume(), 1000, 1e-6);
    EXPECT_FALSE(messages.Messages().empty());
    // Disjoint cubes have no intersection, with or without the tool kept (the
    // clone made to keep it goes again with the failed boolean). The model is
    // as it was already inside the command, and the failed command keeps no
    // undo step.
    const std::vector<int> faces = FaceIDsOf(BodyOf(a));
    for (bool keepOriginals : {false, true}) {
        SCOPED_TRACE(keepOriginals ? "keeping the originals" : "consuming the tool");
        CIntersectParameters p(mgr, kMM, keepOriginals, a->GetID());
        p.AddToolPart(far->GetID());
        std::string inside;
        EXPECT_FALSE(undo->RunCommand(*mgr, [&] {
            const bool ok = Ops()->Intersect(p);
            inside = ModelText();
            return ok;
        }));
        EXPECT_EQ(inside, before);
        EXPECT_EQ(ModelText(), before);
        EXPECT_EQ(undo->GetLastStep(), lastStep);
        EXPECT_FALSE(undo->CanRedo());
        std::vector<IPart*> all;
        Ops()->GetParts(all, true);
        EXPECT_EQ(all.size(), 2u);
        EXPECT_EQ(FaceIDsOf(BodyOf(a)), faces);
        EXPECT_NEAR(BodyOf(far)->GetVolume(), 1000, 1e-6);
    }
    // Undo takes back the last command that did something: the second box.
    ASSERT_TRUE(undo->Undo(*mgr));
    EXPECT_EQ(Ops()->FindPart(far->GetID(), false), nullptr);
    EXPECT_EQ(FaceIDsOf(BodyOf(a)), faces);
}

// With "KeepOriginals" the tools stay top-level parts with their bodies and
// the boolean consumes clones of them, which follow the tools' edits.
TEST_F(BooleanAndTransformTest, KeepingTheOriginalsConsumesClonesThatFollowTheTools)
{
    struct Case {
        const char* kind;
        double volume;
    };
    for (const Case& c : {Case{"unite", 1875}, Case{"subtract", 875}, Case{"intersect", 125}, Case{"imprint", 1000}}) {
        SCOPED_TRACE(c.kind);
        CPart* a = CreateBox(0, 0, 0, 10, 10, 10);
        CPart* b = CreateBox(5, 5, 5, 10, 10, 10);
        ASSERT_TRUE(a && b);
        const std::string before = ModelText();
        const std::vector<int> toolFaces = FaceIDsOf(BodyOf(b));
        const size_t operandsBefore = Ops()->OperandPartMapForUndo().size();
        const std::string kind = c.kind;
        auto keep = [&](auto run, auto parameters) {
            parameters.AddToolPart(b->GetID());
            return undo->RunCommand(*mgr, [&] { return (Ops()->*run)(parameters); });
        };
        const bool ok =
            kind == "unite"      ? keep(&CGeomOperationsManager::Unite, CUniteParameters(mgr, kMM, true, a->GetID()))
            : kind == "subtract" ? keep(&CGeomOperationsManager::Subtract,
                                        CSubtractParameters(mgr, kMM, true, a->GetID()))
            : kind == "intersect"
                ? keep(&CGeomOperationsManager::Intersect, CIntersectParameters(mgr, kMM, true, a->GetID()))
                : keep(&CGeomOperationsManager::Imprint, CImprintParameters(mgr, kMM, true, a->GetID()));
        ASSERT_TRUE(ok);
        EXPECT_NEAR(BodyOf(a)->GetVolume(), c.volume, 1e-6);
        ExpectUniqueValidIDs(BodyOf(a));
        // The tool is still a top-level part with its body and face IDs; one
        // clone of it became the operand part.
        ASSERT_EQ(Ops()->FindPart(b->GetID(), false), b);
        EXPECT_NEAR(BodyOf(b)->GetVolume(), 1000, 1e-6);
        EXPECT_EQ(FaceIDsOf(BodyOf(b)), toolFaces);
        const std::map<int, CPart*>& operands = Ops()->OperandPartMapForUndo();
        ASSERT_EQ(operands.size(), operandsBefore + 1);
        const CPart* clone = operands.rbegin()->second;
        EXPECT_GT(clone->GetID(), b->GetID());
        const std::vector<int>& all = Ops()->GetAllObjectsList();
        EXPECT_EQ(std::count(all.begin(), all.end(), b->GetID()), 1);
        EXPECT_EQ(std::count(all.begin(), all.end(), clone->GetID()), 0);

        // The blank follows the tool through its clone; the design stores
        // and loads to the same text.
        const std::string after = Text();
        ASSERT_TRUE(SetBox(b, 5, 5, 5, 10, 10, 20));
        EXPECT_NEAR(BodyOf(b)->GetVolume(), 2000, 1e-6);
        if (kind == "subtract" || kind == "intersect") {
            EXPECT_NEAR(BodyOf(a)->GetVolume(), kind == "subtract" ? 875 : 125, 1e-6);
        }
        const std::string edited = Text();
        std::string stored;
        EXPECT_EQ(LoadRegenerateAndStore(edited, &stored), io::kNoError);
        EXPECT_EQ(stored, edited);

        // Undo takes the edit, then the boolean with its clone, back exactly.
        ASSERT_TRUE(undo->Undo(*mgr));
        EXPECT_EQ(Text(), after);
        ASSERT_TRUE(undo->Undo(*mgr));
        EXPECT_EQ(ModelText(), before);
        EXPECT_NEAR(BodyOf(a)->GetVolume(), 1000, 1e-6);
        ASSERT_TRUE(undo->Redo(*mgr));
        EXPECT_EQ(Text(), after);
        ASSERT_TRUE(undo->Redo(*mgr));
        EXPECT_EQ(Text(), edited);
        EXPECT_FALSE(mgr->IsModelCorrupted());
    }
}

// The kept tool's history ends with the operation its clone copies; when
// that is deleted (as the last operation, or named by its ID) the clone
// copies what comes before it, so the hole stays, follows the tool and the
// design stores, loads and undoes exactly.
class KeptToolDeletionTest : public BooleanAndTransformTest, public ::testing::WithParamInterface<bool> {};

TEST_P(KeptToolDeletionTest, DeletingTheKeptToolsLastOperationKeepsItsCloneLinked)
{
    CPart* plate = CreateBox(0, 0, 0, 40, 40, 4);
    CPart* pin = CreateBox(10, 10, -1, 6, 6, 6);
    ASSERT_TRUE(plate && pin);
    CSubtractParameters keep(mgr, kMM, true, plate->GetID());
    keep.AddToolPart(pin->GetID());
    ASSERT_TRUE(undo->RunCommand(*mgr, [&] { return Ops()->Subtract(keep); }));
    ASSERT_EQ(pin->GetOperationList().size(), 2u);
    const std::string kept = ModelText();

    CDeleteOperationParameters named(mgr);
    named.AddOperation(pin->GetID(), pin->GetOperationList().back()->GetID());
    ASSERT_TRUE(undo->RunCommand(*mgr, [&] {
        return GetParam() ? Ops()->DeleteLastOperation({pin->GetID()}) : Ops()->DeleteOperations(named);
    }));
    EXPECT_EQ(pin->GetOperationList().size(), 1u);
    ASSERT_NE(BodyOf(plate), nullptr);
    EXPECT_NEAR(BodyOf(plate)->GetVolume(), 40 * 40 * 4 - 6 * 6 * 4, 1e-6);
    EXPECT_FALSE(mgr->IsModelCorrupted());
    ASSERT_TRUE(SetBox(pin, 20, 20, -1, 8, 8, 6));
    ASSERT_NE(BodyOf(plate), nullptr);
    EXPECT_NEAR(BodyOf(plate)->GetVolume(), 40 * 40 * 4 - 8 * 8 * 4, 1e-6);
    const std::string edited = Text();
    std::string stored;
    EXPECT_EQ(LoadRegenerateAndStore(edited, &stored), io::kNoError);
    EXPECT_EQ(stored, edited);

    ASSERT_TRUE(undo->Undo(*mgr));
    ASSERT_TRUE(undo->Undo(*mgr));
    EXPECT_EQ(ModelText(), kept);
    ASSERT_TRUE(undo->Redo(*mgr));
    ASSERT_TRUE(undo->Redo(*mgr));
    EXPECT_EQ(Text(), edited);
}
INSTANTIATE_TEST_SUITE_P(LastOrNamed, KeptToolDeletionTest, ::testing::Bool());

// A relative coordinate system turned by 90 degrees about Z at (100, 0, 0).
class TransformTest : public BooleanAndTransformTest {
protected:
    void SetUp() override
    {
        BooleanAndTransformTest::SetUp();
        CRelativeCSParameters p(mgr, kMM);
        const Value values[9] = {MM(100), MM(0), MM(0), Value(0.0, 90), Value(1.0, 90),
                                 Value(0.0, 90), Value(-1.0, 90), Value(0.0, 90), Value(0.0, 90)};
        p.SetValues(values);
        ASSERT_TRUE(undo->RunCommand(*mgr, [&] { return Ops()->CreateRelativeCS(p) != nullptr; }));
        turned = mgr->FindCoordinateSystemIDByName(L"RelativeCS1");
        ASSERT_NE(turned, id::invalidID);
    }
    bool InTurnedCS(const std::function<bool()>& run)
    {
        return undo->RunCommand(*mgr, [&] {
            Ops()->SetCurrentCoordinateSystem(turned);
            const bool ok = run();
            Ops()->SetCurrentCoordinateSystem(CGeomOperationsManager::kGlobalCSID);
            return ok;
        });
    }
    void ExpectBox(CPart* part, CPos3D low, CPos3D high, double volume)
    {
        IBody* body = BodyOf(part);
        ASSERT_NE(body, nullptr);
        CPos3D l, h;
        ASSERT_TRUE(body->GetBoundingBox(l, h, true));
        EXPECT_TRUE(l.IsEqual(low, 1e-6)) << l.x() << " " << l.y() << " " << l.z();
        EXPECT_TRUE(h.IsEqual(high, 1e-6)) << h.x() << " " << h.y() << " " << h.z();
        EXPECT_NEAR(body->GetVolume(), volume, 1e-6);
    }
    int turned = id::invalidID;
};

TEST_F(TransformTest, TransformsActInTheReferenceSystemAndKeepEveryID)
{
    CPart* part = CreateBox(0, 0, 0, 10, 20, 30);
    ASSERT_NE(part, nullptr);
    const auto faces = FaceIDsOf(BodyOf(part));
    const auto edges = EdgeIDsOf(BodyOf(part));
    const auto vertices = VertexIDsOf(BodyOf(part));
    auto expectIDsKept = [&] {
        EXPECT_EQ(FaceIDsOf(BodyOf(part)), faces);
        EXPECT_EQ(EdgeIDsOf(BodyOf(part)), edges);
        EXPECT_EQ(VertexIDsOf(BodyOf(part)), vertices);
    };

    // (1, 0, 0) in the turned system is the global Y axis.
    CTranslateParameters move(mgr, kMM, part->GetID());
    move.SetTranslateVector(MM(5), MM(0), MM(0));
    ASSERT_TRUE(InTurnedCS([&] { return Ops()->Move(move); }));
    ExpectBox(part, {0, 5, 0}, {10, 25, 30}, 6000);
    expectIDsKept();

    // About the turned system's Z (through its origin at x = 100).
    CRotateParameters rotate(mgr, kMM, part->GetID());
    rotate.SetRotateAxis(2);
    rotate.SetRotateAngle(Value(M_PI, Units::kRadian));
    ASSERT_TRUE(InTurnedCS([&] { return Ops()->Rotate(rotate); }));
    ExpectBox(part, {190, -25, 0}, {200, -5, 30}, 6000);
    expectIDsKept();

    // Scaled by 2 along the turned system's X (global Y) about its origin.
    CScaleParameters scale(mgr, kMM, part->GetID());
    scale.SetScale(Value(2.0, 90), Value(1.0, 90), Value(1.0, 90));
    ASSERT_TRUE(InTurnedCS([&] { return Ops()->Scale(scale); }));
    ExpectBox(part, {190, -50, 0}, {200, -10, 30}, 12000);
    expectIDsKept();

    // Mirrored in the global plane z = 40 (base point away from the origin).
    CMirrorParameters mirror(mgr, kMM, part->GetID());
    mirror.SetMirrorBase(MM(0), MM(0), MM(40));
    mirror.SetMirrorNormal(MM(0), MM(0), MM(1));
    ASSERT_TRUE(undo->RunCommand(*mgr, [&] { return Ops()->Mirror(mirror); }));
    ExpectBox(part, {190, -50, 50}, {200, -10, 80}, 12000);
    expectIDsKept();
    EXPECT_EQ(part->GetOperationList().size(), 5u);

    // A change of the box at the head of the history runs through them all.
    ASSERT_TRUE(SetBox(part, 0, 0, 0, 10, 20, 20));
    ExpectBox(part, {190, -50, 60}, {200, -10, 80}, 8000);
    expectIDsKept();

    // Undo back to the plain box, redo to the end.
    const std::string end = Text();
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(undo->Undo(*mgr));
    ExpectBox(part, {0, 0, 0}, {10, 20, 30}, 6000);
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(undo->Redo(*mgr));
    EXPECT_EQ(Text(), end);
}

TEST_F(TransformTest, ARefusedScaleFailsAndLeavesThePartAsItWas)
{
    CPart* part = CreateBox(0, 0, 0, 10, 10, 10);
    ASSERT_NE(part, nullptr);
    const std::string before = ModelText();
    AssertCapture asserts;
    CScaleParameters scale(mgr, kMM, part->GetID());
    scale.SetScale(Value(-1.0, 90), Value(1.0, 90), Value(1.0, 90));
    messages.ClearMessages();
    EXPECT_FALSE(undo->RunCommand(*mgr, [&] { return Ops()->Scale(scale); }));
    EXPECT_EQ(ModelText(), before);
    ExpectBox(part, {0, 0, 0}, {10, 10, 10}, 1000);
}

// A design with booleans and transforms is stored, loaded and stored again
// to the same text; the loaded bodies carry the same IDs.
TEST_F(TransformTest, DesignWithBooleansAndTransformsLoadsAndStoresTheSameText)
{
    CPart* plate = CreateBox(0, 0, 0, 40, 40, 4);
    CPart* pin = CreateBox(10, 10, -1, 6, 6, 6);
    CPart* other = CreateBox(30, 30, 0, 20, 20, 4);
    ASSERT_TRUE(plate && pin && other);
    ASSERT_TRUE(Boolean(&CGeomOperationsManager::Subtract, plate, {pin}));
    ASSERT_TRUE(Boolean(&CGeomOperationsManager::Unite, plate, {other}));
    CTranslateParameters move(mgr, kMM, plate->GetID());
    move.SetTranslateVector(MM(1), MM(2), MM(3));
    ASSERT_TRUE(InTurnedCS([&] { return Ops()->Move(move); }));
    const std::string text = Text();
    const auto faces = FaceIDsOf(BodyOf(plate));
    const double volume = BodyOf(plate)->GetVolume();

    io::CBlock design(L"Design");
    ASSERT_TRUE(mgr->Write(design));
    auto otherUndo = std::make_unique<CUndoStepRecorder>();
    CGeometryManager* loaded = NewManager(*otherUndo);
    EXPECT_EQ(loaded->LoadGeometryCoreDefault(design, VariableValues()), io::kNoError);
    IBody* body = loaded->GetMainInstance()->GetPartBody(plate->GetID());
    ASSERT_NE(body, nullptr);
    EXPECT_NEAR(body->GetVolume(), volume, 1e-6);
    EXPECT_EQ(FaceIDsOf(body), faces);
    EXPECT_NE(loaded->GetGeomOperationsManager()->FindPart(pin->GetID(), true), nullptr);
    io::CBlock again(L"Design");
    ASSERT_TRUE(loaded->Write(again));
    EXPECT_EQ(io::BlockToText(again), text);
    otherUndo.reset();
    DestroyGeometryManager(loaded);
}

// A stored tool count that disagrees with the stored tool list is reported;
// the operation keeps what is stored and never reads past the list.
TEST_F(BooleanAndTransformTest, DamagedToolCountsAreReportedAndNeverReadPastTheList)
{
    CPart* a = CreateBox(0, 0, 0, 10, 10, 10);
    CPart* b = CreateBox(5, 5, 5, 10, 10, 10);
    ASSERT_TRUE(a && b);
    ASSERT_TRUE(Boolean(&CGeomOperationsManager::Unite, a, {b}));
    auto* unite = dynamic_cast<CUniteOperation*>(a->GetOperationList().back());
    ASSERT_NE(unite, nullptr);
    io::CBlock block(L"Operation");
    CDataExchangeContext context(CDataExchangeContext::kCopyMethod, AString(), AString());
    ASSERT_EQ(unite->DoDataExchange(block, false, context), io::kNoError);

    AssertCapture asserts;
    for (int count : {0, 2, 1000000000, -3}) {
        SCOPED_TRACE(count);
        io::CBlock damaged(L"Operation");
        for (const io::CBlock_item& item : block)
            if (item.Name() == L"NumToolOperations")
                damaged.Add(L"NumToolOperations", count);
            else
                damaged.AddItem(item);
        io::CReadError error;
        std::unique_ptr<CGeometryDependencyObject> read(ReadOperationBlock(Ops(), damaged, error));
        auto* copy = dynamic_cast<CUniteOperation*>(read.get());
        ASSERT_NE(copy, nullptr);
        EXPECT_NE(static_cast<io::ReadError>(error), io::kNoError);
        EXPECT_LE(copy->GetToolOperationIDs().size(), 1u);
    }
    // The stored count read back as written gives the same operation.
    io::CReadError error;
    std::unique_ptr<CGeometryDependencyObject> read(ReadOperationBlock(Ops(), block, error));
    auto* copy = dynamic_cast<CUniteOperation*>(read.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetToolOperationIDs(), unite->GetToolOperationIDs());
    EXPECT_EQ(copy->GetBlankOperationID(), unite->GetBlankOperationID());
}

// Deleting the subtraction returns the pin to the top level; deleting the
// plate takes the pin it consumed with it; undo and redo restore each step.
TEST_F(BooleanAndTransformTest, DeletingTheLastOperationOrThePartIsUndoneExactly)
{
    CPart* plate = CreateBox(0, 0, 0, 40, 40, 4);
    CPart* pin = CreateBox(10, 10, -1, 6, 6, 6);
    CPart* lone = CreateBox(60, 0, 0, 5, 5, 5);
    ASSERT_TRUE(plate && pin && lone);
    const std::string plain = ModelText();
    ASSERT_TRUE(Boolean(&CGeomOperationsManager::Subtract, plate, {pin}));
    const std::string subtracted = ModelText();
    const auto holeFaces = FaceIDsOf(BodyOf(plate));

    messages.ClearMessages();
    ASSERT_TRUE(undo->RunCommand(*mgr, [&] { return Ops()->DeleteLastOperation({plate->GetID(), lone->GetID()}); }));
    EXPECT_EQ(ModelText(), plain);
    EXPECT_EQ(Ops()->FindPart(pin->GetID(), false), pin);
    EXPECT_NEAR(BodyOf(plate)->GetVolume(), 40 * 40 * 4, 1e-6);
    EXPECT_NEAR(BodyOf(pin)->GetVolume(), 6 * 6 * 6, 1e-6);
    // The lone box keeps its creating operation.
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].GetMessageID(), 145);
    ASSERT_TRUE(undo->Undo(*mgr));
    EXPECT_EQ(ModelText(), subtracted);
    EXPECT_EQ(FaceIDsOf(BodyOf(plate)), holeFaces);
    ASSERT_TRUE(undo->Redo(*mgr));
    EXPECT_EQ(ModelText(), plain);
    ASSERT_TRUE(undo->Undo(*mgr));

    messages.ClearMessages();
    ASSERT_TRUE(undo->RunCommand(*mgr, [&] { return Ops()->DeletePart(plate->GetID()); }));
    EXPECT_EQ(Ops()->FindPart(plate->GetID(), false), nullptr);
    EXPECT_EQ(Ops()->FindPart(plate->GetID(), true), nullptr);
    EXPECT_EQ(Ops()->FindPart(pin->GetID(), true), nullptr);
    EXPECT_EQ(Ops()->GetAllObjectsList(), std::vector<int>{lone->GetID()});
    EXPECT_EQ(mgr->GetMainInstance()->GetPartBody(plate->GetID()), nullptr);
    // The names are free again.
    EXPECT_TRUE(Ops()->IsNameUnique(L"TempCorePart1"));
    ASSERT_TRUE(undo->Undo(*mgr));
    EXPECT_EQ(ModelText(), subtracted);
    EXPECT_NEAR(BodyOf(plate)->GetVolume(), 40 * 40 * 4 - 6 * 6 * 4, 1e-6);
    EXPECT_EQ(FaceIDsOf(BodyOf(plate)), holeFaces);

    AssertCapture asserts;
    messages.ClearMessages();
    EXPECT_FALSE(undo->RunCommand(*mgr, [&] { return Ops()->DeletePart(987654); }));
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].GetMessageID(), 49);
}

// The tail of a history from a middle position goes in one step, last first.
TEST_F(TransformTest, TheTailOfAHistoryIsDeletedAndRestored)
{
    CPart* part = CreateBox(0, 0, 0, 10, 10, 10);
    ASSERT_NE(part, nullptr);
    for (double dz : {10.0, 20.0, 30.0}) {
        CTranslateParameters move(mgr, kMM, part->GetID());
        move.SetTranslateVector(MM(0), MM(0), MM(dz));
        ASSERT_TRUE(undo->RunCommand(*mgr, [&] { return Ops()->Move(move); }));
    }
    ExpectBox(part, {0, 0, 60}, {10, 10, 70}, 1000);
    const std::string full = ModelText();
    std::vector<CGeometryDependencyObject*> history(part->GetOperationList().begin(),
                                                    part->GetOperationList().end());
    ASSERT_EQ(history.size(), 4u);
    ASSERT_TRUE(undo->RunCommand(*mgr, [&] {
        Ops()->DeleteOperationsOfParts({{part->GetID(), {history[2], history[3]}}});
        Ops()->RegenerateInstance(mgr->GetMainInstance(), true);
        return true;
    }));
    EXPECT_EQ(part->GetOperationList().size(), 2u);
    ExpectBox(part, {0, 0, 10}, {10, 10, 20}, 1000);
    ASSERT_TRUE(undo->Undo(*mgr));
    EXPECT_EQ(ModelText(), full);
    EXPECT_EQ(part->GetOperationList().size(), 4u);
    ExpectBox(part, {0, 0, 60}, {10, 10, 70}, 1000);
}

// Crafted designs: the stored text of a plate minus a pin, damaged one way
// each. Each loads what it can, reports the rest, and the loaded model can be
// regenerated and stored again.
TEST_F(BooleanAndTransformTest, CraftedDesignsLoadWhatTheyCanAndNeverCrash)
{
    CPart* plate = CreateBox(0, 0, 0, 40, 40, 4);
    CPart* pin = CreateBox(10, 10, -1, 6, 6, 6);
    ASSERT_TRUE(plate && pin);
    ASSERT_TRUE(Boolean(&CGeomOperationsManager::Subtract, plate, {pin}));
    const std::string text = Text();
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string t = text;
        const size_t at = t.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos)
            t.replace(at, from.size(), to);
        return t;
    };
    const std::string pinOp = std::to_string(BoxOperationOf(pin)->GetID());
    const std::string plateOp = std::to_string(BoxOperationOf(plate)->GetID());
    struct Case {
        const char* what;
        std::string text;
    };
    const Case cases[] = {
        {"dangling tool operation", replaced("ToolOperations(" + pinOp + "L)", "ToolOperations(999999L)")},
        {"dangling blank operation", replaced("BlankOperation = " + plateOp + "L", "BlankOperation = 999999L")},
        {"tool count past the list", replaced("NumToolOperations = 1", "NumToolOperations = 2000000000")},
        {"operation ID used twice", replaced("ID = " + pinOp + "L", "ID = " + plateOp + "L")},
        {"unknown operation kind", replaced("OperationType = \"Substract\"", "OperationType = \"Nothing\"")},
        {"dependency on itself",
         replaced("DependencyObject(\"GeometryBodyOperation\", " + plateOp + "L)\n\t\t\t\tDependencyObject(\"CoordinateSystem\", 1L)",
                  "DependencyObject(\"GeometryBodyOperation\", " + plateOp + "L)\n\t\t\t\tDependencyObject(\"GeometryBodyOperation\", " + plateOp + "L)")},
    };
    AssertCapture asserts;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        messages.ClearMessages();
        const io::ReadError status = LoadRegenerateAndStore(c.text);
        EXPECT_TRUE(status != io::kNoError || !messages.Messages().empty());
    }
}

// IDs kept from a paste: the server moves past the largest in one step, even
// for an ID near the end of the range; an ID outside the model's range moves
// nothing.
TEST_F(BooleanAndTransformTest, TheIDServerMovesPastKeptIDsInOneStep)
{
    struct Case {
        int newID;
        bool ok;
        id::ID nextAfter; // id::invalidID: unchanged
    };
    const id::ID next = Ops()->GetNextUniqueID(0);
    for (const Case& c : {Case{3, true, id::invalidID}, Case{5000, true, 5001},
                          Case{static_cast<int>(CGeomOperationsManager::kModelRangeLast) - 1, true,
                               CGeomOperationsManager::kModelRangeLast},
                          Case{-7, true, id::invalidID}, Case{2146483700, false, id::invalidID}}) {
        SCOPED_TRACE(c.newID);
        CSolidraIDMap map(false);
        map.AddOperationID(10, c.newID);
        const id::ID before = Ops()->GetNextUniqueID(0);
        EXPECT_EQ(Ops()->AdvanceIDsPastIDMap(map), c.ok);
        EXPECT_EQ(Ops()->GetNextUniqueID(0), c.nextAfter == id::invalidID ? before : c.nextAfter);
    }
    EXPECT_GT(Ops()->GetNextUniqueID(0), next);
}

// A plate of thickness h = 4mm minus a pin, beside a box that uses no
// variable: a new value of h regenerates the plate and its hole, keeps their
// IDs, and leaves the other box's body as it was.
TEST_F(BooleanAndTransformTest, ANewVariableValueRegeneratesOnlyWhatUsesIt)
{
    Variable h{L"h", Value(L"4mm", 90)};
    VariableNameSpace space;
    space.AddVariables({&h});
    VariableValues values;
    values.CopyVarValuesFrom({&h});
    mgr->SetMainInstanceVariableValues(values);
    CPart* plate = nullptr;
    ASSERT_TRUE(undo->RunCommand(*mgr, [&] {
        CBoxParameters p(mgr, kMM);
        p.SetValues(MM(0), MM(0), MM(0), MM(40), MM(40), Value(L"h", kMM));
        plate = dynamic_cast<CPart*>(Ops()->CreateBox(p));
        return plate != nullptr;
    }));
    CPart* pin = CreateBox(10, 10, -1, 6, 6, 10);
    CPart* other = CreateBox(60, 0, 0, 5, 5, 5);
    ASSERT_TRUE(pin && other);
    ASSERT_TRUE(Boolean(&CGeomOperationsManager::Subtract, plate, {pin}));
    EXPECT_NEAR(BodyOf(plate)->GetVolume(), (40 * 40 - 36) * 4, 1e-6);
    const auto faces = FaceIDsOf(BodyOf(plate));
    const IBody* otherBody = BodyOf(other);

    VariableValues six;
    six.SetValue(&h, Value(L"6mm", kMM));
    ASSERT_TRUE(undo->RunCommand(*mgr, [&] {
        mgr->SetMainInstanceVariableValues(six);
        Ops()->RegenerateForVariableValues(mgr->GetMainInstance(), {L"h"}, true);
        return true;
    }));
    ASSERT_NE(BodyOf(plate), nullptr);
    EXPECT_NEAR(BodyOf(plate)->GetVolume(), (40 * 40 - 36) * 6, 1e-6);
    EXPECT_EQ(FaceIDsOf(BodyOf(plate)), faces);
    EXPECT_EQ(BodyOf(other), otherBody);
    EXPECT_FALSE(mgr->IsModelCorrupted());
}

// Several users of one variable edited in one go, one of them (the pin)
// built into another (the plate): every part that uses it is regenerated
// and recorded as edited, the part that does not use it is left alone, no
// object keeps an edit mark, and undo and redo bring each value back.
TEST_F(BooleanAndTransformTest, AVariableWithSeveralUsersRegeneratesEachOnce)
{
    Variable h{L"h", Value(L"4mm", 90)};
    VariableNameSpace space;
    space.AddVariables({&h});
    auto valuesOf = [&](const wchar_t* text) {
        VariableValues values;
        values.SetValue(&h, Value(text, kMM));
        return values;
    };
    ui.m_values = valuesOf(L"4mm");
    mgr->SetMainInstanceVariableValues(ui.m_values);
    auto box = [&](double x, double sx, double z) {
        CPart* part = nullptr;
        undo->RunCommand(*mgr, [&] {
            CBoxParameters p(mgr, kMM);
            p.SetValues(MM(x), MM(0), MM(z), MM(sx), MM(sx), Value(L"h", kMM));
            part = dynamic_cast<CPart*>(Ops()->CreateBox(p));
            return part != nullptr;
        });
        return part;
    };
    CPart* plate = box(0, 40, 0);
    CPart* pin = box(10, 6, -1); // a pocket 1 mm short of the top
    CPart* other = CreateBox(60, 0, 0, 5, 5, 5);
    CPart* tall = box(80, 5, 0);
    ASSERT_TRUE(plate && pin && other && tall);
    ASSERT_TRUE(Boolean(&CGeomOperationsManager::Subtract, plate, {pin}));
    const IBody* otherBody = BodyOf(other);

    auto edit = [&](const wchar_t* text) {
        ui.m_values = valuesOf(text);
        std::vector<int> edited;
        EXPECT_TRUE(undo->RunCommand(*mgr, [&] {
            auto info = std::make_unique<PropertyCommandInfo>();
            info->AddProperty(L"h", PropertyCommandInfo::kVariableValueEdited);
            undo->AddInfo(kDesignPropertyInfoKey, std::move(info));
            const bool done = mgr->SetInstanceValuesFromCommandInfo(ui.m_values);
            edited = mgr->GetStateChangeInfo()->GetEditedElements();
            return done;
        }));
        std::sort(edited.begin(), edited.end());
        return edited;
    };
    auto expectHeight = [&](double height) {
        EXPECT_NEAR(BodyOf(plate)->GetVolume(), 40 * 40 * height - 36 * (height - 1), 1e-6);
        EXPECT_NEAR(BodyOf(tall)->GetVolume(), 25 * height, 1e-6);
    };
    std::vector<int> expected{plate->GetID(), tall->GetID()};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(edit(L"6mm"), expected);
    expectHeight(6);
    EXPECT_EQ(BodyOf(other), otherBody);
    for (const auto& [id, part] : Ops()->GetPartMap())
        for (CGeometryDependencyObject* op : part->GetOperationList())
            EXPECT_EQ(op->GetFlags() & 0x300L, 0) << "operation " << op->GetID();
    // A second edit finds the marks cleared and regenerates the same parts.
    EXPECT_EQ(edit(L"3mm"), expected);
    expectHeight(3);
    ui.m_values = valuesOf(L"6mm");
    ASSERT_TRUE(undo->Undo(*mgr));
    expectHeight(6);
    ui.m_values = valuesOf(L"4mm");
    ASSERT_TRUE(undo->Undo(*mgr));
    expectHeight(4);
    ui.m_values = valuesOf(L"6mm");
    ASSERT_TRUE(undo->Redo(*mgr));
    expectHeight(6);
    EXPECT_FALSE(mgr->IsModelCorrupted());
}

// A suppressed subtraction or move leaves the body its input made; undo
// brings the edit back.
TEST_F(TransformTest, SuppressedBooleansAndTransformsPassTheirInputOn)
{
    CPart* plate = CreateBox(0, 0, 0, 40, 40, 4);
    CPart* pin = CreateBox(10, 10, -1, 6, 6, 6);
    ASSERT_TRUE(plate && pin);
    ASSERT_TRUE(Boolean(&CGeomOperationsManager::Subtract, plate, {pin}));
    CTranslateParameters move(mgr, kMM, plate->GetID());
    move.SetTranslateVector(MM(0), MM(0), MM(10));
    ASSERT_TRUE(undo->RunCommand(*mgr, [&] { return Ops()->Move(move); }));
    ExpectBox(plate, {0, 0, 10}, {40, 40, 14}, 40 * 40 * 4 - 36 * 4);
    const auto faces = FaceIDsOf(BodyOf(plate));
    auto* subtract = dynamic_cast<CGeometryOperation*>(*std::next(plate->GetOperationList().begin()));
    auto* moved = dynamic_cast<CGeometryOperation*>(plate->GetOperationList().back());
    ASSERT_TRUE(subtract && moved);

    ASSERT_TRUE(undo->RunCommand(*mgr, [&] { return subtract->SetSuppressed(true, true); }));
    ExpectBox(plate, {0, 0, 10}, {40, 40, 14}, 40 * 40 * 4);
    ASSERT_TRUE(undo->RunCommand(*mgr, [&] { return moved->SetSuppressed(true, true); }));
    ExpectBox(plate, {0, 0, 0}, {40, 40, 4}, 40 * 40 * 4);
    ASSERT_TRUE(undo->Undo(*mgr));
    ASSERT_TRUE(undo->Undo(*mgr));
    ExpectBox(plate, {0, 0, 10}, {40, 40, 14}, 40 * 40 * 4 - 36 * 4);
    EXPECT_EQ(FaceIDsOf(BodyOf(plate)), faces);
}

// A damaged design can hide a loop from the graph: a box placed in a
// coordinate system that (through a stored link) rests on the unite that
// consumes the box, with the box's own link to its system lost. Loading and
// regenerating it fails for what is in the loop and returns.
TEST_F(TransformTest, ALoopThroughAReferenceSystemEndsInsteadOfRecursing)
{
    CPart* plate = CreateBox(0, 0, 0, 40, 40, 4);
    ASSERT_NE(plate, nullptr);
    CPart* inCS = nullptr;
    ASSERT_TRUE(InTurnedCS([&] {
        CBoxParameters p = Box(*mgr, 0, 0, 0, 5, 5, 5);
        inCS = dynamic_cast<CPart*>(Ops()->CreateBox(p));
        return inCS != nullptr;
    }));
    ASSERT_TRUE(Boolean(&CGeomOperationsManager::Unite, plate, {inCS}));
    const std::string text = Text();
    const std::string box = std::to_string(BoxOperationOf(inCS)->GetID());
    const std::string cs = std::to_string(turned);
    const std::string unite = std::to_string(plate->GetOperationList().back()->GetID());
    const std::string boxRecord = "NumParents = 1\n\t\t\t\tDependencyObject(\"GeometryBodyOperation\", " + box + "L)";
    const std::string csRecord = "NumParents = 1\n\t\t\t\tDependencyObject(\"CoordinateSystem\", " + cs +
                                 "L)\n\t\t\t\tDependencyObject(\"CoordinateSystem\", 1L)";
    struct Case {
        const char* what;
        std::string from, to;
    };
    const Case cases[] = {
        {"the system rests on the unite", csRecord,
         "NumParents = 2\n\t\t\t\tDependencyObject(\"CoordinateSystem\", " + cs +
             "L)\n\t\t\t\tDependencyObject(\"CoordinateSystem\", 1L)\n\t\t\t\tDependencyObject(\"GeometryBodyOperation\", " +
             unite + "L)"},
        {"the global system rests on the unite", "GeometryDependencies {",
         "GeometryDependencies {\n\t\t\tDependencyInformation {\n\t\t\t\tNumParents = 1\n\t\t\t\tDependencyObject("
         "\"CoordinateSystem\", 1L)\n\t\t\t\tDependencyObject(\"GeometryBodyOperation\", " +
             unite + "L)\n\t\t\t}"},
    };
    AssertCapture asserts;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string damaged = text;
        ASSERT_NE(damaged.find(boxRecord), std::string::npos);
        damaged.replace(damaged.find(boxRecord), boxRecord.size(),
                        "NumParents = 0\n\t\t\t\tDependencyObject(\"GeometryBodyOperation\", " + box + "L)");
        ASSERT_NE(damaged.find(c.from), std::string::npos);
        damaged.replace(damaged.find(c.from), c.from.size(), c.to);
        (void)LoadRegenerateAndStore(damaged);
    }
}

// Imprint: a stamp 8 x 8 x 3 standing on a plate 40 x 40 x 4 splits the
// plate's top face into the stamp's square and the rest; nothing is added or
// taken away.
TEST_F(BooleanAndTransformTest, ImprintSplitsTheTopFaceAndItsNewFacesKeepTheirIDs)
{
    CPart* plate = CreateBox(0, 0, 0, 40, 40, 4);
    CPart* stamp = CreateBox(10, 10, 4, 8, 8, 3);
    ASSERT_TRUE(plate && stamp);
    // Points on the bottom and the four sides, which the imprint leaves alone.
    const std::vector<CPos3D> untouched = {{2, 2, 0}, {0, 20, 2}, {40, 20, 2}, {20, 0, 2}, {20, 40, 2}};
    auto idsAt = [&](const std::vector<CPos3D>& points) {
        std::vector<int> ids;
        for (const CPos3D& p : points)
            ids.push_back(FaceIDAt(BodyOf(plate), p));
        return ids;
    };
    const std::vector<int> kept = idsAt(untouched);
    const std::string before = ModelText();

    ASSERT_TRUE(Boolean(&CGeomOperationsManager::Imprint, plate, {stamp}));
    EXPECT_NE(dynamic_cast<CImprintOperation*>(plate->GetOperationList().back()), nullptr);
    EXPECT_EQ(Ops()->FindPart(stamp->GetID(), true), stamp);
    EXPECT_EQ(Ops()->GetAllObjectsList(), std::vector<int>{plate->GetID()});
    IBody* body = BodyOf(plate);
    ASSERT_NE(body, nullptr);
    EXPECT_NEAR(body->GetVolume(), 40 * 40 * 4, 1e-6);
    EXPECT_EQ(FaceIDsOf(body).size(), 7u);
    EXPECT_EQ(idsAt(untouched), kept);
    ExpectUniqueValidIDs(body);
    // The square under the stamp and the ring around it.
    const std::vector<CPos3D> top = {{14, 14, 4}, {2, 2, 4}};
    const std::vector<int> topIDs = idsAt(top);
    EXPECT_NE(topIDs[0], topIDs[1]);

    const std::string after = Text();
    ASSERT_TRUE(undo->Undo(*mgr));
    EXPECT_EQ(ModelText(), before);
    EXPECT_EQ(FaceIDsOf(BodyOf(plate)).size(), 6u);
    ASSERT_TRUE(undo->Redo(*mgr));
    EXPECT_EQ(Text(), after);
    EXPECT_EQ(idsAt(top), topIDs);

    // The stamp edited: while the square stays inside the top face both new
    // faces keep their IDs; when it reaches over the edge the plate's own
    // faces still keep theirs.
    struct Edit {
        const char* what;
        double x, y, s;
        bool inside;
    };
    for (const Edit& e : {Edit{"larger", 10, 10, 12, true}, Edit{"moved", 20, 22, 12, true},
                          Edit{"partly off the plate", 34, 22, 12, false}}) {
        SCOPED_TRACE(e.what);
        ASSERT_TRUE(SetBox(stamp, e.x, e.y, 4, e.s, e.s, 3));
        body = BodyOf(plate);
        ASSERT_NE(body, nullptr);
        EXPECT_NEAR(body->GetVolume(), 40 * 40 * 4, 1e-6);
        ExpectUniqueValidIDs(body);
        EXPECT_EQ(FaceIDAt(body, {2, 2, 0}), kept[0]);
        EXPECT_EQ(FaceIDAt(body, {0, 20, 2}), kept[1]);
        if (e.inside) {
            EXPECT_EQ(idsAt(untouched), kept);
            EXPECT_EQ(idsAt({{e.x + 1, e.y + 1, 4}, {2, 2, 4}}), topIDs);
        }
        EXPECT_FALSE(mgr->IsModelCorrupted());
    }
    // A design with the imprint loads with the same IDs and stores the same text.
    const std::string text = Text();
    const std::vector<int> faces = FaceIDsOf(BodyOf(plate));
    io::ReadError status = io::kNoError;
    CGeometryManager* loaded = SaveAndLoad(status);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(status, io::kNoError);
    EXPECT_EQ(FaceIDsOf(loaded->GetMainInstance()->GetPartBody(plate->GetID())), faces);
    io::CBlock again(L"Design");
    ASSERT_TRUE(loaded->Write(again));
    EXPECT_EQ(io::BlockToText(again), text);
}

// Imprint by projection of a rectangle 8 x 6 lying at z = 10 above a plate
// 40 x 40 x 4. The direction is read in the current coordinate system: (0,
// -1, 0) of a system whose Y axis is the global Z points down onto the
// plate; the same numbers in the global system miss it.
TEST_F(BooleanAndTransformTest, ImprintByProjectionFollowsTheReferenceSystemAndItsDistance)
{
    CPart* plate = CreateBox(0, 0, 0, 40, 40, 4);
    CPart* outline = nullptr;
    ASSERT_TRUE(Command([&] {
        CRectangleParameters p(mgr, kMM);
        p.SetValues(MM(10), MM(10), MM(10), MM(8), MM(6), 2);
        p.SetIsCovered(false);
        outline = dynamic_cast<CPart*>(Ops()->CreateRectangle(p));
        return outline != nullptr;
    }));
    ASSERT_TRUE(plate && outline);
    const CBox3D box = BoxOf(BodyOf(outline));
    ASSERT_NEAR(box.Max().z() - box.Min().z(), 0, 1e-9) << "the rectangle lies in a plane z = const";
    CRelativeCSOperation* upright = CreateRelativeCS(0, 0, 0, {1, 0, 0}, {0, 0, 1});
    ASSERT_NE(upright, nullptr);
    const std::vector<CPos3D> sides = {{0, 20, 2}, {40, 20, 2}, {20, 0, 2}, {20, 40, 2}};
    auto idsAt = [&](const std::vector<CPos3D>& points) {
        std::vector<int> ids;
        for (const CPos3D& p : points)
            ids.push_back(FaceIDAt(BodyOf(plate), p));
        return ids;
    };
    const std::vector<int> sideIDs = idsAt(sides);
    auto project = [&](int cs, double distance) {
        CProjectParameters p(mgr, kMM, false, plate->GetID(), false);
        p.AddToolPart(outline->GetID());
        p.SetDirection(MM(0), MM(-1), MM(0));
        p.SetDistance(MM(distance));
        return Command([&] {
            Ops()->SetCurrentCoordinateSystem(cs);
            const bool ok = Ops()->ImprintProjection(p);
            Ops()->SetCurrentCoordinateSystem(CGeomOperationsManager::kGlobalCSID);
            return ok;
        });
    };

    const std::string before = ModelText();
    {
        AssertCapture asserts;
        EXPECT_FALSE(project(CGeomOperationsManager::kGlobalCSID, 20));
    }
    EXPECT_EQ(ModelText(), before);
    EXPECT_EQ(Ops()->FindPart(outline->GetID(), false), outline);
    EXPECT_NE(BodyOf(outline), nullptr);

    // Down 20 from z = 10 crosses the top and the bottom face.
    ASSERT_TRUE(project(upright->GetID(), 20));
    auto* projection = dynamic_cast<CProjectOperation*>(plate->GetOperationList().back());
    ASSERT_NE(projection, nullptr);
    EXPECT_EQ(projection->GetReferenceCS(), upright);
    EXPECT_EQ(Ops()->FindPart(outline->GetID(), true), outline);
    IBody* body = BodyOf(plate);
    ASSERT_NE(body, nullptr);
    EXPECT_NEAR(body->GetVolume(), 40 * 40 * 4, 1e-6);
    EXPECT_EQ(FaceIDsOf(body).size(), 8u);
    EXPECT_EQ(idsAt(sides), sideIDs);
    ExpectUniqueValidIDs(body);
    const std::vector<CPos3D> pieces = {{14, 13, 4}, {2, 2, 4}, {14, 13, 0}, {2, 2, 0}};
    const std::vector<int> pieceIDs = idsAt(pieces);
    for (int id : pieceIDs)
        EXPECT_NE(id, id::invalidID);

    // Stored and loaded: the same IDs and the same text.
    const std::string text = Text();
    const std::string modelText = ModelText();
    io::ReadError status = io::kNoError;
    CGeometryManager* loaded = SaveAndLoad(status);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(status, io::kNoError);
    EXPECT_EQ(FaceIDsOf(loaded->GetMainInstance()->GetPartBody(plate->GetID())),
              FaceIDsOf(BodyOf(plate)));
    io::CBlock again(L"Design");
    ASSERT_TRUE(loaded->Write(again));
    EXPECT_EQ(io::BlockToText(again), text);

    // Down only 8 reaches the top face alone; the top's pieces and the sides
    // keep their IDs, the bottom is whole again.
    CProjectParameters shorter(mgr, kMM, false, plate->GetID(), false);
    shorter.CopyFrom(*projection->GetParameterValues());
    shorter.SetDistance(MM(8));
    ASSERT_TRUE(Command([&] { return projection->SetParameterValues(shorter); }));
    body = BodyOf(plate);
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(FaceIDsOf(body).size(), 7u);
    EXPECT_EQ(idsAt(sides), sideIDs);
    EXPECT_EQ(FaceIDAt(body, pieces[0]), pieceIDs[0]);
    EXPECT_EQ(FaceIDAt(body, pieces[1]), pieceIDs[1]);
    ExpectUniqueValidIDs(body);
    ASSERT_TRUE(undo->Undo(*mgr));
    EXPECT_TRUE(ModelText() == modelText) << "the model is back as it was before the edit";
    EXPECT_EQ(idsAt(pieces), pieceIDs);
}

// Only the last body operation of a top-level part is active: the steps
// before it, the consumed tool's operations and the reference objects are
// not, so a regeneration keeps no cached body for them.
TEST_F(BooleanAndTransformTest, OnlyTheLastBodyOperationOfATopLevelPartIsActive)
{
    CPart* a = CreateBox(0, 0, 0, 10, 10, 10);
    CPart* b = CreateBox(5, 5, 5, 10, 10, 10);
    ASSERT_TRUE(a && b);
    CTranslateParameters move(mgr, kMM, a->GetID());
    move.SetTranslateVector(MM(1), MM(0), MM(0));
    ASSERT_TRUE(Command([&] { return Ops()->Move(move); }));
    ASSERT_TRUE(Boolean(&CGeomOperationsManager::Unite, a, {b}));
    const auto& history = a->GetOperationList();
    ASSERT_GE(history.size(), 3u);
    EXPECT_FALSE(Ops()->IsOperationActive(history.front())) << "the box the move builds on";
    EXPECT_FALSE(Ops()->IsOperationActive(*std::next(history.begin()))) << "the move the union builds on";
    EXPECT_TRUE(Ops()->IsOperationActive(history.back()));
    ASSERT_FALSE(b->GetOperationList().empty());
    EXPECT_FALSE(Ops()->IsOperationActive(b->GetOperationList().back())) << "the consumed tool";
    CRelativeCSOperation* cs = CreateRelativeCS(1, 0, 0, CVec3D(1, 0, 0), CVec3D(0, 1, 0));
    ASSERT_NE(cs, nullptr);
    EXPECT_FALSE(Ops()->IsOperationActive(cs));

    // A regeneration keeps the union's body and still gives the right one.
    io::ReadError status;
    CGeometryManager* again = SaveAndLoad(status);
    ASSERT_NE(again, nullptr);
    IBody* body = again->GetMainInstance()->GetPartBody(a->GetID());
    ASSERT_NE(body, nullptr);
    EXPECT_NEAR(body->GetVolume(), 1000 + 1000 - 6 * 5 * 5, 1e-6);
}
