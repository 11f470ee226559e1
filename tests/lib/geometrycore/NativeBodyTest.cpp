// Native bodies: parts imported from a CAD file, edits of their bodies with
// the kernel's real answers and undo, purged histories, and the body files
// stored with the design.
#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>

#include "../../platform/brixel/FreeVerticesBrep.h"
#include "GeometryCoreTestSupport.h"
#include "brixel/IBody.h"
#include "brixel/IFace.h"
#include "brixel/INativeKernel.h"
#include "geomkernel/BooleanParameters.h"
#include "geomkernel/HealingParameters.h"
#include "geomkernel/NativeBodyParameters.h"
#include "geometrycore/CoordinateSystem.h"
#include "geometrycore/GeometryManagerInstance.h"
#include "geometrycore/NativeBodyOperation.h"
#include "geometrycore/Part.h"
#include "geometrycore/ReferenceDefinitions.h"
#include "geomkernel/GeometryMessageIds.h"
#include "geometrycore/SolidPrimitives.h"
#include "halvane/DataExchange.h"
#include "halvane/Diagnostics.h"
#include "halvane/Files.h"
#include "halvane/TokenStream.h"
#include "halvane/Units.h"

namespace {
const char* const kScrew = "/usr/share/opencascade/data/step/screw.step";

// Same names, and positions equal to a few units in the last place.
bool SamePoints(const std::map<std::wstring, CPos3D>& a, const std::map<std::wstring, CPos3D>& b)
{
    if (a.size() != b.size())
        return false;
    for (const auto& [name, position] : a)
        if (!b.count(name) || (b.at(name) - position).Length() > 1e-12)
            return false;
    return true;
}

CNativeBodyOperation* NativeOf(CPart* part)
{
    return part && part->GetOperationList().size() == 1
               ? dynamic_cast<CNativeBodyOperation*>(part->GetOperationList().front())
               : nullptr;
}
} // namespace

class NativeBodyTest : public GeometryCoreTest {
protected:
    CGeomOperationsManager* Ops() const { return mgr->GetGeomOperationsManager(); }
    // Imports the file in one command, keeping its free sheets when asked;
    // the parts made.
    std::vector<IPart*> Import(const std::string& file, bool freeSurfaces = false)
    {
        std::vector<IPart*> parts;
        Command([&] {
            CNativeBodyParameters p(mgr, AString::FromUtf8(file));
            p.importFreeSurfaces = freeSurfaces;
            std::vector<int> systems;
            return Ops()->ImportNativeBodies(p, parts, systems, nullptr, false);
        });
        return parts;
    }
    // The names of the model's points and their positions, in ID order.
    static std::map<std::wstring, CPos3D> PointsOf(CGeometryManager* manager)
    {
        std::map<std::wstring, CPos3D> points;
        for (const auto& [id, point] : manager->GetGeomOperationsManager()->GetPointMap()) {
            CPos3D position;
            if (point->GetPosition(position))
                points[point->GetName()] = position;
        }
        return points;
    }
    // A 10 mm cube with a through hole of radius 2 along z, as a native body
    // (the history of the subtraction purged into one).
    CPart* CubeWithHole()
    {
        CPart* cube = CreateBox(0, 0, 0, 10, 10, 10);
        CPart* pin = nullptr;
        Command([&] {
            CCylinderParameters p(mgr, mm);
            p.SetValues(MM(5), MM(5), MM(-1), MM(2), MM(12), 2);
            pin = dynamic_cast<CPart*>(Ops()->CreateCylinder(p));
            return pin != nullptr;
        });
        if (!cube || !pin)
            return nullptr;
        Command([&] {
            CSubtractParameters p(mgr, mm, false, cube->GetID());
            p.AddToolPart(pin->GetID());
            return Ops()->Subtract(p);
        });
        return cube;
    }
};

// The screw of the sample data becomes a part with one native-body
// operation; healing and defeaturing answer what the kernel did; the body
// goes to its own file and comes back with its volume and IDs; undo of an
// edit brings the earlier body back.
TEST_F(NativeBodyTest, ImportedScrewIsEditedStoredInItsFileAndLoadedBack)
{
    if (!std::filesystem::exists(kScrew))
        GTEST_SKIP() << kScrew << " is missing (package occt-misc)";
    const std::vector<IPart*> parts = Import(kScrew);
    ASSERT_EQ(parts.size(), 1u);
    auto* screw = dynamic_cast<CPart*>(parts.front());
    CNativeBodyOperation* native = NativeOf(screw);
    ASSERT_NE(native, nullptr);
    const double volume = BodyOf(screw)->GetVolume();
    EXPECT_GT(volume, 0);
    const std::vector<int> faces = FaceIDsOf(BodyOf(screw));
    for (int id : faces)
        EXPECT_LT(id, CGeometryManagerInstance::kInstanceRangeFirst);
    EXPECT_EQ(screw->GetPartCoordinateSystemID(), mgr->GetGlobalCoordinateSystemID());

    // Healing a sound body keeps its volume.
    ASSERT_TRUE(Command([&] { return Ops()->HealObject(0, MendParameters(mgr, screw->GetID())); }));
    EXPECT_NEAR(BodyOf(screw)->GetVolume(), volume, volume * 1e-6);

    // Defeaturing: the answer says whether the body changed.
    const IBody* kept = native->GetKeptBody();
    DefeatureParameters d(mgr, screw->GetID());
    d.SetFeatureTolerances(FeatureTolerances(5, 5, 5));
    const bool defeatured = Command([&] { return Ops()->Defeature(d); });
    if (defeatured) {
        EXPECT_NE(native->GetKeptBody(), kept);
        EXPECT_NE(FaceIDsOf(BodyOf(screw)).size(), faces.size());
        ASSERT_TRUE(undo->Undo(*mgr));
    }
    EXPECT_EQ(native->GetKeptBody(), kept);
    EXPECT_EQ(FaceIDsOf(BodyOf(screw)), faces);
    EXPECT_NEAR(BodyOf(screw)->GetVolume(), volume, volume * 1e-6);

    io::ReadError status = io::kNoError;
    CGeometryManager* read = SaveAndLoad(status);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(status, io::kNoError);
    const std::filesystem::path folder =
        std::filesystem::path(TestFilePath("design.txt")).parent_path() / "NativeGeometryFiles";
    const std::string name = AString::Format(L"%07d%ls", screw->GetID(),
                                             GetFileExtension(filetype::kNativeBody).c_str()).ToUtf8();
    EXPECT_TRUE(std::filesystem::exists(folder / name));
    CPart* again = read->GetGeomOperationsManager()->FindPart(screw->GetID(), false);
    ASSERT_NE(again, nullptr);
    IBody* body = read->GetMainInstance()->GetPartBody(again->GetID());
    ASSERT_NE(body, nullptr);
    EXPECT_NEAR(body->GetVolume(), volume, volume * 1e-6);
    EXPECT_EQ(FaceIDsOf(body), faces);
    EXPECT_EQ(EdgeIDsOf(body), EdgeIDsOf(BodyOf(screw)));
}

// Removing faces or an edge answers the kernel's result: the hole of a cube
// goes (true, the body changes, undo brings it back); a cube face cannot go
// (false, nothing changes, no undo step). A part with a parametric history
// is purged into a native body first.
TEST_F(NativeBodyTest, RemovalsAnswerWhatTheKernelDid)
{
    CPart* cube = CubeWithHole();
    ASSERT_NE(cube, nullptr);
    ASSERT_GT(cube->GetOperationList().size(), 1u);
    const double holed = BodyOf(cube)->GetVolume();
    EXPECT_NEAR(holed, 1000 - 3.14159265358979 * 4 * 10, 1e-3);
    const std::vector<int> before = FaceIDsOf(BodyOf(cube));

    // The cylindrical face of the hole.
    int hole = id::invalidID, side = id::invalidID;
    for (int id : before) {
        FaceHandle face(mgr->GetMainInstance()->FindFace(id));
        (face->IsPlanar() ? side : hole) = id;
    }
    ASSERT_NE(hole, id::invalidID);
    ASSERT_TRUE(Command([&] { return Ops()->RemoveFaces({hole}); }));
    EXPECT_EQ(messages.Count(7, 234), 1) << "the history was purged first";
    ASSERT_NE(NativeOf(cube), nullptr);
    EXPECT_NEAR(BodyOf(cube)->GetVolume(), 1000, 1e-6);
    ASSERT_TRUE(undo->Undo(*mgr));
    EXPECT_NEAR(BodyOf(cube)->GetVolume(), holed, 1e-6);
    EXPECT_EQ(FaceIDsOf(BodyOf(cube)), before);
    ASSERT_TRUE(undo->Redo(*mgr));
    EXPECT_NEAR(BodyOf(cube)->GetVolume(), 1000, 1e-6);

    // A face of the cube itself cannot be removed, nor an edge that bounds
    // no blend: false, and the kept body stays.
    const IBody* kept = NativeOf(cube)->GetKeptBody();
    const int cubeFace = FaceIDsOf(BodyOf(cube)).front();
    EXPECT_FALSE(Command([&] { return Ops()->RemoveFaces({cubeFace}); }));
    const int edge = EdgeIDsOf(BodyOf(cube)).front();
    EXPECT_FALSE(Command([&] { return Ops()->RemoveEdge(edge); }));
    EXPECT_EQ(NativeOf(cube)->GetKeptBody(), kept);
    EXPECT_NEAR(BodyOf(cube)->GetVolume(), 1000, 1e-6);
    EXPECT_EQ(FaceIDsOf(BodyOf(cube)).size(), 6u);
}

// Defeaturing a hole through the kernel's real answer, stored inside the
// block when the design is copied, and read back the same.
TEST_F(NativeBodyTest, DefeaturedBodiesAreStoredInTheirBlockWhenCopied)
{
    CPart* cube = CubeWithHole();
    ASSERT_NE(cube, nullptr);
    DefeatureParameters d(mgr, cube->GetID());
    d.SetFeatureTolerances(FeatureTolerances(3, -1, -1));
    d.SetFeatureRemovalOptions(FeatureRemovalOptions(true, false, false));
    ASSERT_TRUE(Command([&] { return Ops()->Defeature(d); }));
    EXPECT_NEAR(BodyOf(cube)->GetVolume(), 1000, 1e-6);
    const std::vector<int> faces = FaceIDsOf(BodyOf(cube));

    // A copy of the design (method 0) keeps the body in the block.
    io::CBlock design(L"Design");
    CDataExchangeContext copying(CDataExchangeContext::kCopyMethod, AString(), AString());
    mgr->WriteWithContext(design, copying);
    loadedUndo = std::make_unique<CUndoStepRecorder>();
    loaded = NewManager(*loadedUndo);
    EXPECT_EQ(loaded->LoadGeometryCore(design, VariableValues(), copying), io::kNoError);
    CPart* read = loaded->GetGeomOperationsManager()->FindPart(cube->GetID(), false);
    ASSERT_NE(read, nullptr);
    IBody* body = loaded->GetMainInstance()->GetPartBody(read->GetID());
    ASSERT_NE(body, nullptr);
    EXPECT_NEAR(body->GetVolume(), 1000, 1e-6);
    EXPECT_EQ(FaceIDsOf(body), faces);
}

// A body file that holds several bodies is a damaged store: the load reports it and keeps nothing of that part.
TEST_F(NativeBodyTest, BodyFilesOfSeveralBodiesAreRefused)
{
    const std::string boxFile = TestFilePath("one.stp");
    {
        // A native part made from a file of one box.
        CPart* box = CreateBox(0, 0, 0, 1, 1, 1);
        ASSERT_NE(box, nullptr);
        ASSERT_TRUE(mgr->GetMainKernel()->ExportBodiesToFile(boxFile.c_str(), -1, -1, 1, {BodyOf(box)}, 1, L"mm",
                                                             1000, CTransf3D(), 2, 0));
        ASSERT_TRUE(Command([&] { return Ops()->DeletePart(box->GetID()); }));
    }
    const std::vector<IPart*> parts = Import(boxFile);
    ASSERT_EQ(parts.size(), 1u);
    const int partID = parts.front()->GetID();
    io::ReadError status = io::kNoError;
    ASSERT_NE(SaveAndLoad(status), nullptr);
    ASSERT_EQ(status, io::kNoError);

    const std::filesystem::path folder =
        std::filesystem::path(TestFilePath("design.txt")).parent_path() / "NativeGeometryFiles";
    const std::filesystem::path file =
        folder / AString::Format(L"%07d%ls", partID, GetFileExtension(filetype::kNativeBody).c_str()).ToUtf8();
    ASSERT_TRUE(std::filesystem::exists(file));
    // Two bodies in the part's file.
    std::vector<IBody*> two{BodyOf(dynamic_cast<CPart*>(parts.front())), BodyOf(dynamic_cast<CPart*>(parts.front()))};
    ASSERT_TRUE(mgr->GetMainKernel()->ExportBodiesToFile(file.string().c_str(), -1, -1, 1, two, 1, L"mm", 1000,
                                                         CTransf3D(), 2, 0));
    io::CBlock design;
    AString error;
    ASSERT_TRUE(io::ReadBlockFromFile(std::filesystem::path(TestFilePath("design.txt")), design, error));
    const AString dir = AString::FromUtf8(folder.parent_path().string() + "/");
    CDataExchangeContext reading(CDataExchangeContext::ReadMethod, dir, dir);
    {
        AssertCapture asserts;
        DestroyGeometryManager(loaded);
        loadedUndo = std::make_unique<CUndoStepRecorder>();
        loaded = NewManager(*loadedUndo);
        EXPECT_TRUE(io::IsFailure(loaded->LoadGeometryCore(design, VariableValues(), reading)));
        EXPECT_EQ(loaded->GetGeomOperationsManager()->FindPart(partID, false), nullptr);
    }
}

// An imported body keeps its name unless a part has it (any case): then it
// gets the unique name for the name and "_", with one message 183. Only
// parts count: a name the model's other objects hold is free for a part.
TEST_F(NativeBodyTest, AnImportedBodysNameIsMadeUniqueOnlyAgainstParts)
{
    // A body of the file, named, made into a part as the importer does.
    const auto importNamed = [&](const AString& name) {
        BodyPtr body(mgr->GetMainKernel()->MakeBlock(1, 1, 1, -1));
        body->SetName(name);
        CPart* part = nullptr;
        Command([&] {
            CNativeBodyParameters p(mgr, AString(L"named.step"));
            part = Ops()->CreatePartFromImportedBody(body.get(), p, true, nullptr);
            return part != nullptr;
        });
        return part;
    };
    CPart* box = CreateBox(0, 0, 0, 1, 1, 1);
    ASSERT_NE(box, nullptr);
    const AString name = box->GetName();

    messages.ClearMessages();
    CPart* taken = importNamed(name);
    ASSERT_NE(taken, nullptr);
    EXPECT_NE(taken->GetName().CompareNoCase(name), 0);
    EXPECT_EQ(taken->GetName().find(name + L"_"), 0u) << taken->GetName().ToUtf8();
    EXPECT_EQ(messages.Count(kGeometryMessageCatalog, kMsgPartRenamed), 1);
    EXPECT_EQ(messages.Count(kGeometryMessageCatalog, kMsgBodyNameCorrected), 0);

    // A name to correct: the corrected name, with one message, 170.
    messages.ClearMessages();
    CPart* corrected = importNamed(name + L" ");
    ASSERT_NE(corrected, nullptr);
    EXPECT_EQ(corrected->GetName(), name + L"_");
    EXPECT_EQ(messages.Count(kGeometryMessageCatalog, kMsgBodyNameCorrected), 1);
    EXPECT_EQ(messages.Count(kGeometryMessageCatalog, kMsgPartRenamed), 0);

    // A coordinate system of that name once the parts are gone: the name is
    // still a part's to take.
    for (CPart* part : {box, taken, corrected}) {
        const int id = part->GetID();
        ASSERT_TRUE(Command([&] { return Ops()->DeletePart(id); }));
    }
    CRelativeCSOperation* cs = CreateRelativeCS(0, 0, 0, CVec3D(1, 0, 0), CVec3D(0, 1, 0));
    ASSERT_NE(cs, nullptr);
    ASSERT_TRUE(Command([&] {
        Ops()->SetNameWithUndo(cs->GetName(), name);
        cs->SetName(name);
        return true;
    }));
    ASSERT_FALSE(Ops()->IsNameUnique(name)) << "the name server knows the name";
    messages.ClearMessages();
    CPart* free = importNamed(name);
    ASSERT_NE(free, nullptr);
    EXPECT_EQ(free->GetName(), name);
    EXPECT_EQ(messages.Count(kGeometryMessageCatalog, kMsgPartRenamed), 0);
}

// A change of model units that keeps the model's size shrinks the kept body
// by the factor; one that keeps the numbers leaves it; undo restores it.
TEST_F(NativeBodyTest, UnitChangesScaleTheKeptBodyOnlyWhenTheSizeIsKept)
{
    CPart* cube = CubeWithHole();
    ASSERT_NE(cube, nullptr);
    ASSERT_TRUE(Command([&] { return Ops()->GetNativeBodyOperationForEdit(cube->GetID(), true) != nullptr; }));
    const double volume = BodyOf(cube)->GetVolume();
    ASSERT_TRUE(Command([&] { return mgr->SetModelUnits(Units::kMeter, false); }));
    EXPECT_NEAR(BodyOf(cube)->GetVolume(), volume * 1e-9, volume * 1e-15);
    ASSERT_TRUE(undo->Undo(*mgr));
    EXPECT_NEAR(BodyOf(cube)->GetVolume(), volume, volume * 1e-9);
    ASSERT_TRUE(Command([&] { return mgr->SetModelUnits(Units::kMeter, true); }));
    EXPECT_NEAR(BodyOf(cube)->GetVolume(), volume, volume * 1e-9);
}

// Two native boxes: the face of one is aligned onto a face of the other and
// the box moves; lists of different lengths align nothing (message 204).
TEST_F(NativeBodyTest, AlignedFacesMoveTheSnappedBodyAndListsMustPair)
{
    CPart* base = CreateBox(0, 0, 0, 10, 10, 10);
    CPart* moving = CreateBox(20, 0, 0, 5, 5, 5);
    ASSERT_TRUE(base && moving);
    ASSERT_TRUE(Command([&] {
        Ops()->PurgeHistory({base->GetID(), moving->GetID()});
        return true;
    }));
    ASSERT_TRUE(NativeOf(base) && NativeOf(moving));
    const int right = FaceIDAt(BodyOf(base), CPos3D(10, 5, 5));
    const int left = FaceIDAt(BodyOf(moving), CPos3D(20, 2.5, 2.5));
    ASSERT_TRUE(right != id::invalidID && left != id::invalidID);

    const IBody* kept = NativeOf(moving)->GetKeptBody();
    EXPECT_FALSE(Command([&] { return Ops()->AlignFaces({right}, {left}, {}); }));
    EXPECT_FALSE(Command([&] { return Ops()->AlignFaces({right, right}, {left}, {0}); }));
    EXPECT_EQ(messages.Count(7, 204), 2);
    EXPECT_EQ(NativeOf(moving)->GetKeptBody(), kept);
    ExpectNear(BoxOf(BodyOf(moving)).Min(), CPos3D(20, 0, 0));

    ASSERT_TRUE(Command([&] { return Ops()->AlignFaces({right}, {left}, {0}); }));
    ExpectNear(BoxOf(BodyOf(moving)).Min(), CPos3D(10, 0, 0));
    EXPECT_NEAR(BodyOf(moving)->GetVolume(), 125, 1e-9);
    ExpectNear(BoxOf(BodyOf(base)).Min(), CPos3D(0, 0, 0));
    ASSERT_TRUE(undo->Undo(*mgr));
    ExpectNear(BoxOf(BodyOf(moving)).Min(), CPos3D(20, 0, 0));
}

// The hammer of the sample data's IGES files is a sheet of 45 faces: healing
// mends it keeping its faces, defeaturing finds nothing to remove and
// changes nothing, and the sheet is stored in its body file and read back.
TEST_F(NativeBodyTest, ImportedIgesSheetIsHealedStoredAndReadBack)
{
    const char* const hammer = "/usr/share/opencascade/data/iges/hammer.iges";
    if (!std::filesystem::exists(hammer))
        GTEST_SKIP() << hammer << " is missing (package occt-misc)";
    // The sheet stays open when its faces are sewn: it is a free surface,
    // dropped unless asked for.
    EXPECT_TRUE(Import(hammer).empty());
    EXPECT_EQ(messages.Count(kGeometryMessageCatalog, kMsgImportFileUnreadable), 1);
    const std::vector<IPart*> parts = Import(hammer, true);
    ASSERT_EQ(parts.size(), 1u);
    auto* sheet = dynamic_cast<CPart*>(parts.front());
    ASSERT_NE(NativeOf(sheet), nullptr);
    ASSERT_TRUE(BodyOf(sheet)->IsSheet());
    const double area = BodyOf(sheet)->GetArea();
    const std::vector<int> faces = FaceIDsOf(BodyOf(sheet));
    EXPECT_EQ(faces.size(), 45u);

    // The kernel mends the sheet's faces slightly; they keep their IDs.
    ASSERT_TRUE(Command([&] { return Ops()->HealObject(0, MendParameters(mgr, sheet->GetID())); }));
    const double healedArea = BodyOf(sheet)->GetArea();
    const std::vector<int> healedFaces = FaceIDsOf(BodyOf(sheet));
    EXPECT_NEAR(healedArea, area, area * 1e-4);
    EXPECT_EQ(std::set<int>(healedFaces.begin(), healedFaces.end()), std::set<int>(faces.begin(), faces.end()));
    const IBody* kept = NativeOf(sheet)->GetKeptBody();
    DefeatureParameters d(mgr, sheet->GetID());
    d.SetFeatureTolerances(FeatureTolerances(5, 5, 5));
    EXPECT_FALSE(Command([&] { return Ops()->Defeature(d); }));
    EXPECT_EQ(NativeOf(sheet)->GetKeptBody(), kept);

    io::ReadError status = io::kNoError;
    CGeometryManager* read = SaveAndLoad(status);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(status, io::kNoError);
    IBody* body = read->GetMainInstance()->GetPartBody(sheet->GetID());
    ASSERT_NE(body, nullptr);
    EXPECT_NEAR(body->GetArea(), healedArea, healedArea * 1e-9);
    EXPECT_EQ(FaceIDsOf(body), healedFaces);
}

// The vertices of a file on no edge become model points in the model's
// unit; a second import of the same names renames them (message 209); undo
// takes them away, and save and load keep them.
TEST_F(NativeBodyTest, FreeVerticesOfAFileBecomeModelPoints)
{
    const std::string file = TestFilePath("points.brep");
    std::ofstream(file) << FreeVerticesBrep({{1, 2, 3}, {-4.5, 0, 7}});
    EXPECT_TRUE(Import(file).empty());
    const std::map<std::wstring, CPos3D> first = PointsOf(mgr);
    EXPECT_TRUE(SamePoints(first, {{L"Point1", CPos3D(1, 2, 3)}, {L"Point2", CPos3D(-4.5, 0, 7)}}));
    EXPECT_EQ(messages.Count(kGeometryMessageCatalog, kMsgImportedPointRenamed), 0);

    Import(file);
    EXPECT_EQ(PointsOf(mgr).size(), 4u);
    EXPECT_EQ(messages.Count(kGeometryMessageCatalog, kMsgImportedPointRenamed), 2);
    ASSERT_TRUE(undo->Undo(*mgr));
    EXPECT_EQ(PointsOf(mgr), first);
    EXPECT_EQ(messages.Count(kGeometryMessageCatalog, kMsgImportFileUnreadable), 0);

    io::ReadError status = io::kNoError;
    CGeometryManager* read = SaveAndLoad(status);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(status, io::kNoError);
    EXPECT_TRUE(SamePoints(PointsOf(read), first));
}
