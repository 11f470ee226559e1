// Plug-in primitives on the real kernel: a plug-in's box part named by
// position, stored, loaded and changed; a plug-in driving the geometry API;
// the callback table without a context.
#include "GeometryCoreTestSupport.h"

#include <dlfcn.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "brixel/IBody.h"
#include "geomkernel/BoxParameters.h"
#include "geometrycore/GeomScriptsManager.h"
#include "geometrycore/GeometryManagerInstance.h"
#include "geometrycore/Part.h"
#include "geometrycore/UserDefinedPrimitiveOperation.h"
#include "halvane/Files.h"
#include "halvane/Units.h"

namespace {
// Copies a built plug-in into the library folder of the test utilities;
// the copy's path.
std::string Install(const char* builtFile, const char* name)
{
    const std::filesystem::path target = std::filesystem::path(TarvGetPrivateTempDirectory().ToUtf8()) /
                                         "UserDefinedPrimitives" / "Tests" / (std::string(name) + ".so");
    std::filesystem::create_directories(target.parent_path());
    // A new file, as an installer makes it: a loaded one is never rewritten in place.
    std::filesystem::remove(target);
    std::filesystem::copy_file(builtFile, target);
    return target.string();
}

// The face of the body that holds the point.
int FaceAt(const IBody* body, const CPos3D& point)
{
    std::vector<FaceHandle> faces;
    body->GetFaceHandles(faces);
    for (auto& f : faces)
        if (f->ClassifyPoint(point) != IFace::kOutside)
            return f->GetID();
    return id::invalidID;
}

bool HasMessageText(const CRecordingMessageManager& messages, const std::wstring& piece)
{
    for (const TarvexMessage& m : messages.Messages())
        for (const AString& arg : m.GetArgs())
            if (arg.find(piece) != AString::npos)
                return true;
    return false;
}
} // namespace

class UserDefinedPrimitiveTest : public GeometryCoreTest {
protected:
    CPart* CreatePlugInPart(const wchar_t* dll, const std::vector<std::pair<const wchar_t*, double>>& values)
    {
        CUserDefinedPrimitiveParameters p(mgr);
        if (!p.SetLibrary(0, dll))
            return nullptr;
        std::vector<CUserDefinedPrimitiveParameters::NameValuePair> pairs;
        p.GetParameters(pairs);
        for (auto& [name, value] : pairs)
            for (const auto& [n, v] : values)
                if (name == n)
                    value = Value(v / 1000, mm);
        p.SetParameters(pairs);
        CPart* part = nullptr;
        Command([&] {
            return (part = dynamic_cast<CPart*>(mgr->GetGeomOperationsManager()->CreateUserDefinedPart(p))) != nullptr;
        });
        return part;
    }
    // The answers the loaded plug-in kept, read through its exported `symbol`.
    std::vector<int> AnswersOf(const std::string& installed, const char* symbol)
    {
        void* handle = dlopen(installed.c_str(), RTLD_NOW | RTLD_NOLOAD);
        EXPECT_NE(handle, nullptr);
        if (!handle)
            return {};
        auto answersOf = reinterpret_cast<int (*)(int*, int)>(dlsym(handle, symbol));
        EXPECT_NE(answersOf, nullptr);
        std::vector<int> answers(64);
        const int count = answersOf ? answersOf(answers.data(), static_cast<int>(answers.size())) : 0;
        answers.resize(static_cast<size_t>(std::min<int>(count, 64)));
        dlclose(handle);
        return answers;
    }
};

TEST_F(UserDefinedPrimitiveTest, PlugInPartIsNamedByPositionStoredAndChangedKeepingItsIDs)
{
    Install(NAMED_BOX_PLUGIN, "NamedBox");
    CPart* part = CreatePlugInPart(L"Tests/NamedBox", {{L"Width", 10}, {L"Depth", 20}, {L"Height", 30}});
    ASSERT_NE(part, nullptr);
    IBody* body = BodyOf(part);
    ASSERT_NE(body, nullptr);
    EXPECT_NEAR(body->GetVolume(), 6000, 1e-6);
    EXPECT_EQ(body->GetID(), part->GetID());
    const int top = FaceAt(body, CPos3D(5, 10, 30));
    const int front = FaceAt(body, CPos3D(5, 0, 15));
    ASSERT_NE(top, id::invalidID);
    // Names that cannot be used were reported, and the rest kept.
    EXPECT_TRUE(HasMessageText(messages, L"Ignoring duplicate named face \"top\""));
    EXPECT_TRUE(HasMessageText(messages, L"Ignoring unregistered named face \"unregistered\""));
    EXPECT_TRUE(HasMessageText(messages, L"Ignoring duplicate named face \"side\""));
    auto* op = dynamic_cast<CUserDefinedPrimitiveOperation*>(part->GetOperationList().front());
    ASSERT_NE(op, nullptr);
    EXPECT_EQ(op->GetIdentity()->GetFaceIDByName(L"top"), top);
    EXPECT_EQ(op->GetIdentity()->GetFaceIDByName(L"front"), front);
    // The operations manager answers the names of the part's creating operation.
    CGeomOperationsManager* ops = mgr->GetGeomOperationsManager();
    EXPECT_EQ(ops->GetCreatingOperationIdentity(part->GetID()), op->GetIdentity());
    EXPECT_EQ(ops->GetFaceIDByName(L"top", part->GetID()), top);
    EXPECT_EQ(ops->GetFaceIDByName(L"top", part->GetID() + 100000), id::invalidID);

    // A taller box: the named faces keep their IDs.
    const auto faces = FaceIDsOf(body);
    ASSERT_TRUE(Command([&] {
        std::unique_ptr<CUserDefinedPrimitiveParameters> p(op->GetParameters()->CreateCopy());
        std::vector<CUserDefinedPrimitiveParameters::NameValuePair> pairs;
        p->GetParameters(pairs);
        pairs[2].second = Value(0.05, mm);
        p->SetParameters(pairs);
        return op->SetParameters(p.get());
    }));
    body = BodyOf(part);
    ASSERT_NE(body, nullptr);
    EXPECT_NEAR(body->GetVolume(), 10000, 1e-6);
    EXPECT_EQ(FaceAt(body, CPos3D(5, 10, 50)), top);
    EXPECT_EQ(FaceAt(body, CPos3D(5, 0, 25)), front);
    EXPECT_EQ(FaceIDsOf(body), faces);
    ASSERT_TRUE(undo->Undo(*mgr));
    EXPECT_NEAR(BodyOf(part)->GetVolume(), 6000, 1e-6);
    ASSERT_TRUE(undo->Redo(*mgr));

    io::ReadError status = io::kNoError;
    CGeometryManager* read = SaveAndLoad(status);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(status, io::kNoError);
    IBody* again = read->GetMainInstance()->GetPartBody(part->GetID());
    ASSERT_NE(again, nullptr);
    EXPECT_NEAR(again->GetVolume(), 10000, 1e-6);
    EXPECT_EQ(FaceIDsOf(again), faces);
    EXPECT_EQ(VertexIDsOf(again), VertexIDsOf(body));
}

TEST_F(UserDefinedPrimitiveTest, PlugInDrivesTheGeometryApiAndEveryCallAnswersWhatHappened)
{
    const std::string installed = Install(API_DRIVER_PLUGIN, "ApiDriver");
    CPart* part = CreatePlugInPart(L"Tests/ApiDriver", {{L"Lift", 2}});
    ASSERT_NE(part, nullptr);
    // The plug-in the module loaded keeps its answers.
    const std::vector<int> answers = AnswersOf(installed, "ApiDriverAnswers");
    ASSERT_EQ(answers.size(), 12u);
    EXPECT_GT(answers[0], 0);  // box
    EXPECT_EQ(answers[1], 1);  // translate
    EXPECT_GT(answers[2], 0);  // cylinder
    EXPECT_EQ(answers[3], 1);  // subtract
    EXPECT_EQ(answers[4], 1);  // split
    EXPECT_GT(answers[5], 0);  // the upper half's part
    EXPECT_EQ(answers[6], 1);  // delete it
    EXPECT_EQ(answers[7], 0);  // unite of one part
    EXPECT_EQ(answers[8], -1); // subtract without tools
    EXPECT_EQ(answers[9], 0);  // translate of no part
    EXPECT_EQ(answers[10], 0); // a split that keeps nothing
    EXPECT_EQ(answers[11], 1); // that part is still there to delete

    // The lower half of the lifted box, with the cylinder's hole.
    IBody* body = BodyOf(part);
    ASSERT_NE(body, nullptr);
    EXPECT_NEAR(body->GetVolume(), (100 - 4 * 3.141592653589793) * 3, 1e-4);
    CPos3D low, high;
    ASSERT_TRUE(body->GetBoundingBox(low, high, true));
    EXPECT_NEAR(low.z(), -3, 1e-6);
    EXPECT_NEAR(high.z(), 0, 1e-6);
    EXPECT_TRUE(HasMessageText(messages, L"driven"));
}

TEST_F(UserDefinedPrimitiveTest, PlugInDrivesEveryModellingCallOfTheGeometryApi)
{
    // A native body for the plug-in to import: a box of this design, written out.
    CPart* source = nullptr;
    ASSERT_TRUE(Command([&] {
        CBoxParameters p(mgr, mm);
        p.SetValues(Value(0.0, mm), Value(0.0, mm), Value(0.0, mm), Value(0.002, mm), Value(0.002, mm),
                    Value(0.002, mm));
        return (source = dynamic_cast<CPart*>(mgr->GetGeomOperationsManager()->CreateBox(p))) != nullptr;
    }));
    const std::string native = (std::filesystem::path(TarvGetPrivateTempDirectory().ToUtf8()) / "api.step").string();
    ASSERT_TRUE(mgr->GetGeomOperationsManager()->ExportNativeBodies(AString::FromUtf8(native), nullptr));
    ASSERT_EQ(setenv("MODELLING_API_NATIVE_BODY", native.c_str(), 1), 0);

    const std::string installed = Install(MODELLING_API_PLUGIN, "ModellingApi");
    CPart* part = CreatePlugInPart(L"Tests/ModellingApi", {{L"Size", 10}});
    unsetenv("MODELLING_API_NATIVE_BODY");
    ASSERT_NE(part, nullptr);
    const std::vector<int> answers = AnswersOf(installed, "ModellingApiAnswers");
    ASSERT_EQ(answers.size(), 33u);
    // What each call answers: a flag, a count, or a part's ID (kPart).
    constexpr int kPart = -2;
    const struct {
        int index;
        const char* call;
        int expected;
    } table[] = {
        {0, "SweepAlongVector", 1},  {1, "SweepAroundAxis", 1},  {2, "SweepAlongPath", 1},
        {3, "CreateHelix", 1},       {4, "CreateSpiral", 1},     {5, "DuplicateAlongLine", 1},
        {6, "its second copy", kPart},   {7, "DuplicateAroundAxis", 1}, {8, "DuplicateMirror", kPart},
        {9, "Clone", kPart},             {10, "Connect", 1},         {11, "OffsetFaces", 1},
        {12, "Section", kPart},          {13, "ImportNativeBody", 1}, {14, "parts imported", 1},
        {15, "CreateObjectFromFace", kPart}, {16, "CreateObjectFromEdge", kPart}, {17, "Fillet", 1},
        {18, "Chamfer", 1},          {19, "DetachFaces", 1},     {20, "DetachEdges", 1},
        {21, "SheetThicken", 1},     {22, "SweepFacesAlongNormal", 1}, {23, "UncoverFaces", 1},
        {24, "CoverSurfaces", 1},    {25, "SeparateBody without room", 0}, {26, "the room needed", 1},
        {27, "SeparateBody", 1},     {28, "the separated part", kPart}, {29, "MoveFaces", 1},
        {30, "WrapSheet", 1},        {31, "Imprint", 1},         {32, "ImprintProjection", 1},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.call);
        if (row.expected == kPart)
            EXPECT_GT(answers[row.index], 0);
        else
            EXPECT_EQ(answers[row.index], row.expected);
    }
    // The plug-in's primitive is its first box: every other part it made went.
    IBody* body = BodyOf(part);
    ASSERT_NE(body, nullptr);
    EXPECT_NEAR(body->GetVolume(), 1000, 1e-6);
}

TEST_F(UserDefinedPrimitiveTest, CallbacksWithoutContextAnswerTheirDefaults)
{
    UDPFunctionLib table;
    CGeomScriptsManager::FillFunctionTable(table);
    UDPPosition p{0, 0, 0};
    EXPECT_EQ(reinterpret_cast<UDPCreateBoxFn>(table.entries[kUDPCreateBox])(&p, &p, nullptr), -1);
    int ids[2] = {1, 2};
    EXPECT_EQ(reinterpret_cast<UDPUniteFn>(table.entries[kUDPUnite])(ids, 2, nullptr), 0);
    EXPECT_EQ(reinterpret_cast<UDPNamePositionFn>(table.entries[kUDPNameAFace])(&p, "x", nullptr), 0);
    // Reserved entries stay empty; every offered call has an entry.
    EXPECT_EQ(table.entries[6], nullptr);
    EXPECT_NE(table.entries[kUDPImprintProjection], nullptr);
    UDPHelixDefinition helix{};
    EXPECT_EQ(reinterpret_cast<UDPHelixFn>(table.entries[kUDPCreateSpiral])(&helix, nullptr), -1);
    EXPECT_EQ(reinterpret_cast<UDPPartFn>(table.entries[kUDPClone])(1, nullptr), -1);
    EXPECT_EQ(reinterpret_cast<UDPEntityFn>(table.entries[kUDPCreateObjectFromEdge])(1, nullptr), 0);

    // A plug-in in metres naming a face of a millimetre model: the position is scaled.
    CGeomScriptsManager scripts(mgr->GetGeomOperationsManagerImpl(), Units::kMeter);
    UDPPosition metres{0.001, 0, 0};
    EXPECT_EQ(scripts.NameEntity(0, &metres, "f"), 1);
    ASSERT_EQ(scripts.GetNamedPositions(0).size(), 1u);
    EXPECT_NEAR(scripts.GetNamedPositions(0).front().position.x(), 1, 1e-12);

    // An invalid ID: the calls that answer a part give the invalid ID, the others 0.
    const int none = id::invalidID;
    EXPECT_EQ(scripts.Section(none, 0), none);
    EXPECT_EQ(scripts.Clone(none), none);
    EXPECT_EQ(scripts.CreateObjectFromFace(none), none);
    EXPECT_EQ(scripts.CreateObjectFromEdge(none), none);
    EXPECT_EQ(scripts.DuplicateMirror(none, &p, &p), none);
    EXPECT_EQ(scripts.SweepAlongVector(none, &p, nullptr), 0);
    EXPECT_EQ(scripts.WrapSheet(none, 1), 0);
    int count = 5;
    EXPECT_EQ(scripts.SeparateBody(none, &count, ids), 0);
    EXPECT_EQ(count, 5) << "an unknown part leaves the count";
    EXPECT_EQ(scripts.DetachFaces(0, ids, ids), 0);
}
