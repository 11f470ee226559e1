/*
 * Builds and inspects modelled geometry for tests: the free functions read or set entity IDs on a
 * kernel body, compare points, and turn identities and whole designs into text that can be
 * compared. The fixture methods keep one manager with its undo recorder, and a second pair once a
 * design has been saved and loaded. SetUp has to run first, since the creation helpers use that
 * manager and recorder without checking them. Parts are made inside an undo command, and BodyOf
 * then finds their bodies by part ID in the main instance.
 */
#include "GeometryCoreTestSupport.h"

#include <unistd.h>
#include <filesystem>

#include "brixel/IBody.h"
#include "geomkernel/DesktopMessageManager.h"
#include "geometrycore/CoordinateSystem.h"
#include "geometrycore/GeometryManagerInstance.h"
#include "geometrycore/OperationIdentity.h"
#include "geometrycore/Part.h"
#include "halvane/DataExchange.h"
#include "halvane/System.h"
#include "halvane/TokenStream.h"
#include "halvane/Units.h"

namespace {
// Handle must be the element type that the getter fills in. The IDs keep the getter's order and
// any duplicates, which IDsValidAndDistinct relies on when it counts them.
template <class Handle, class Getter>
std::vector<int> IDs(const IBody* body, Getter get)
{
    std::vector<Handle> handles;
    (body->*get)(handles);
    std::vector<int> ids;
    for (auto& h : handles)
        ids.push_back(h->GetID());
    return ids;
}
} // namespace

void BodyDeleter::operator()(IBody* body) const
{
    body->DetachBody();
    body->ReleaseBody();
}

std::vector<int> FaceIDsOf(const IBody* body)
{
    return IDs<FaceHandle>(body, &IBody::GetFaceHandles);
}

std::vector<int> EdgeIDsOf(const IBody* body)
{
    return IDs<EdgeHandle>(body, &IBody::GetEdgeHandles);
}

std::vector<int> VertexIDsOf(const IBody* body)
{
    return IDs<VertexHandle>(body, &IBody::GetVertexHandles);
}

std::set<int> AllIDsOf(const IBody* body)
{
    std::set<int> ids;
    for (const std::vector<int>& list : {FaceIDsOf(body), EdgeIDsOf(body), VertexIDsOf(body)})
        ids.insert(list.begin(), list.end());
    return ids;
}

// The set drops duplicates, so a repeated ID makes it smaller than the three lists together. A box
// with 6 faces, 12 edges and 8 vertices needs 26 distinct IDs; one shared ID leaves 25 and the
// answer is false. A body with no entities passes.
bool IDsValidAndDistinct(const IBody* body)
{
    const std::set<int> ids = AllIDsOf(body);
    return !ids.count(id::invalidID) &&
           ids.size() == FaceIDsOf(body).size() + EdgeIDsOf(body).size() + VertexIDsOf(body).size();
}

// The ranges stay apart for up to 100 faces and 100 edges. With base 1000, six faces get 1001 to
// 1006, edges start at 1101 and vertices at 1201.
void NumberAsPart(IBody* body, int base)
{
    body->SetID(base);
    std::vector<FaceHandle> faces;
    body->GetFaceHandles(faces);
    for (size_t i = 0; i < faces.size(); ++i)
        faces[i]->SetID(base + 1 + static_cast<int>(i));
    std::vector<EdgeHandle> edges;
    body->GetEdgeHandles(edges);
    for (size_t i = 0; i < edges.size(); ++i)
        edges[i]->SetID(base + 101 + static_cast<int>(i));
    std::vector<VertexHandle> vertices;
    body->GetVertexHandles(vertices);
    for (size_t i = 0; i < vertices.size(); ++i)
        vertices[i]->SetID(base + 201 + static_cast<int>(i));
}

int FaceIDAt(const IBody* body, const CPos3D& point)
{
    std::vector<FaceHandle> faces;
    body->GetFaceHandles(faces);
    // The first match in the body's order wins, so a point that several faces accept yields the ID
    // of the earliest one.
    for (auto& f : faces)
        if (f->ClassifyPoint(point) != IFace::kOutside)
            return f->GetID();
    return id::invalidID;
}

int EdgeIDAt(const IBody* body, const CPos3D& point)
{
    std::vector<EdgeHandle> edges;
    body->GetEdgeHandles(edges);
    for (auto& e : edges)
        if (e->ClassifyPoint(point) != IEdge::kOff)
            return e->GetID();
    return id::invalidID;
}

// The flag passed to DoDataExchange picks the direction: false writes the identity into the block,
// true (in ExpectReadBack) fills it from one.
std::string Text(COperationIdentity& identity)
{
    io::CBlock block(identity.GetBlockName());
    EXPECT_EQ(identity.DoDataExchange(block, false), io::kNoError);
    return io::BlockToText(block);
}

std::string ExpectReadBack(COperationIdentity& identity, COperationIdentity& read)
{
    const std::string text = Text(identity);
    io::CBlock parsed;
    AString error;
    EXPECT_TRUE(io::BlockFromText(text, parsed, error)) << error.ToUtf8();
    EXPECT_EQ(read.DoDataExchange(parsed, true), io::kNoError);
    EXPECT_EQ(Text(read), text);
    return text;
}

// A null body fails the expectation without being dereferenced, and the test goes on with a box
// made from the untouched corners.
CBox3D BoxOf(const IBody* body)
{
    CPos3D low, high;
    EXPECT_TRUE(body && body->GetBoundingBox(low, high, true));
    return CBox3D(low, high);
}

void ExpectNear(const CPos3D& a, const CPos3D& b)
{
    EXPECT_NEAR(a.x(), b.x(), 1e-9);
    EXPECT_NEAR(a.y(), b.y(), 1e-9);
    EXPECT_NEAR(a.z(), b.z(), 1e-9);
}

void GeometryCoreTest::SetUp()
{
    // The earlier message manager is kept so that TearDown can put it back; the replacement is a
    // fixture member and dies with the fixture.
    previousMessages = SetDesktopMessageManager(&messages);
    undo = std::make_unique<CUndoStepRecorder>();
    mgr = NewManager(*undo);
    ASSERT_NE(mgr, nullptr) << TarvGetLastDllError().ToUtf8();
}

// Also runs when SetUp stopped at its assertion, hence the check on mgr.
void GeometryCoreTest::TearDown()
{
    // The undo steps refer to the model: they go first.
    undo.reset();
    loadedUndo.reset();
    if (loaded)
        DestroyGeometryManager(loaded);
    if (mgr)
        DestroyGeometryManager(mgr);
    // Restored last, so the recording manager is still installed while the geometry managers are
    // destroyed.
    SetDesktopMessageManager(previousMessages);
}

// The manager is given the addresses of the recorder, ui and utilities, so these must outlive its
// use of them. The caller has to destroy the result with DestroyGeometryManager.
CGeometryManager* GeometryCoreTest::NewManager(CUndoStepRecorder& recorder)
{
    auto* manager = dynamic_cast<CGeometryManager*>(CreateGeometryManager(false, 0));
    if (!manager)
        return nullptr;
    manager->Initialize(&recorder, Units::kMillimeter, id::invalidID, &ui, &utilities);
    manager->SetInstanceValues(VariableValues());
    return manager;
}

CBoxParameters GeometryCoreTest::Box(CGeometryManager& m, double x, double y, double z, double sx, double sy,
                                     double sz) const
{
    const int mm = Units::kMillimeter;
    CBoxParameters p(&m, mm);
    // Lengths are scaled as in MM(): 25 mm is passed as 0.025 together with the millimetre unit.
    p.SetValues(Value(x / 1000, mm), Value(y / 1000, mm), Value(z / 1000, mm), Value(sx / 1000, mm),
                Value(sy / 1000, mm), Value(sz / 1000, mm));
    return p;
}

CPart* GeometryCoreTest::CreateBox(double x, double y, double z, double sx, double sy, double sz)
{
    CPart* part = nullptr;
    undo->RunCommand(*mgr, [&] {
        part = dynamic_cast<CPart*>(mgr->GetGeomOperationsManager()->CreateBox(Box(*mgr, x, y, z, sx, sy, sz)));
        // The result tells RunCommand whether the command succeeded; a refused box reports false
        // and leaves part null.
        return part != nullptr;
    });
    return part;
}

// Looks only in the fixture's first manager, so a part of the loaded one must not be passed here.
IBody* GeometryCoreTest::BodyOf(CPart* part) const
{
    return part ? mgr->GetMainInstance()->GetPartBody(part->GetID()) : nullptr;
}

// Must be called while a test is running, because the test info is null otherwise. The process ID
// and test name in the path keep parallel runs from overwriting each other's files.
std::string GeometryCoreTest::TestFilePath(const char* name)
{
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    auto dir = std::filesystem::temp_directory_path() / ("geometrycore_tests_" + std::to_string(getpid())) /
               (std::string(info->test_suite_name()) + "." + info->name());
    std::filesystem::create_directories(dir);
    return (dir / name).string();
}

// A non-null result does not mean the load succeeded: check status as well. If writing or reading
// the file fails, the result is null and a previously loaded manager stays. The fixture owns the
// returned manager.
CGeometryManager* GeometryCoreTest::SaveAndLoad(io::ReadError& status, const VariableValues& values)
{
    io::CBlock design(L"Design");
    const std::string file = TestFilePath("design.txt");
    const AString folder = AString::FromUtf8(std::filesystem::path(file).parent_path().string() + "/");
    CDataExchangeContext writeContext(CDataExchangeContext::ReadMethod, folder, folder);
    mgr->WriteWithContext(design, writeContext);
    io::CBlock reread;
    AString error;
    const std::filesystem::path path(file);
    if (!io::WriteBlockToFile(path, design) || !io::ReadBlockFromFile(path, reread, error)) {
        status = io::kBadValue;
        return nullptr;
    }
    // A further call destroys the manager from the previous one, so pointers into it become
    // invalid.
    if (loaded)
        DestroyGeometryManager(loaded);
    loadedUndo = std::make_unique<CUndoStepRecorder>();
    loaded = NewManager(*loadedUndo);
    CDataExchangeContext readContext(CDataExchangeContext::ReadMethod, folder, folder);
    status = loaded->LoadGeometryCore(reread, values, readContext);
    return loaded;
}

CRelativeCSOperation* GeometryCoreTest::CreateRelativeCS(double ox, double oy, double oz, const CVec3D& x,
                                                         const CVec3D& y)
{
    const int mm = Units::kMillimeter;
    CRelativeCSParameters p(mgr, mm);
    // Nine values in fixed order: origin, x axis, y axis. Only the origin is scaled from
    // millimetres; axis components go in as given.
    const Value v[9] = {Value(ox / 1000, mm), Value(oy / 1000, mm), Value(oz / 1000, mm),
                        Value(x.x(), 90),     Value(x.y(), 90),     Value(x.z(), 90),
                        Value(y.x(), 90),     Value(y.y(), 90),     Value(y.z(), 90)};
    p.SetValues(v);
    CRelativeCSOperation* cs = nullptr;
    Command([&] {
        cs = dynamic_cast<CRelativeCSOperation*>(mgr->GetGeomOperationsManager()->CreateRelativeCS(p));
        return cs != nullptr;
    });
    return cs;
}

std::string StoredModelText(CGeometryManager& manager)
{
    io::CBlock design(L"Design");
    EXPECT_TRUE(manager.Write(design));
    std::string text = io::BlockToText(design);
    // Each match is cut up to its line end, leaving the newline. The search resumes at the same
    // position because the remaining text has moved up to it.
    for (size_t at = text.find("IDRange("); at != std::string::npos; at = text.find("IDRange(", at))
        text.erase(at, text.find('\n', at) - at);
    return text;
}
