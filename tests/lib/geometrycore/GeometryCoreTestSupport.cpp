#include "GeometryCoreTestSupport.h"

#include <filesystem>

#include "brixel/IBody.h"
#include "geomkernel/DesktopMessageManager.h"
#include "geometrycore/CoordinateSystem.h"
#include "geometrycore/GeometryManagerInstance.h"
#include "geometrycore/Part.h"
#include "halvane/DataExchange.h"
#include "halvane/System.h"
#include "halvane/TokenStream.h"
#include "halvane/Units.h"

namespace {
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
    previousMessages = SetDesktopMessageManager(&messages);
    undo = std::make_unique<CUndoStepRecorder>();
    mgr = NewManager(*undo);
    ASSERT_NE(mgr, nullptr) << TarvGetLastDllError().ToUtf8();
}

void GeometryCoreTest::TearDown()
{
    // The undo steps refer to the model: they go first.
    undo.reset();
    loadedUndo.reset();
    if (loaded)
        DestroyGeometryManager(loaded);
    if (mgr)
        DestroyGeometryManager(mgr);
    SetDesktopMessageManager(previousMessages);
}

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
    p.SetValues(Value(x / 1000, mm), Value(y / 1000, mm), Value(z / 1000, mm), Value(sx / 1000, mm),
                Value(sy / 1000, mm), Value(sz / 1000, mm));
    return p;
}

CPart* GeometryCoreTest::CreateBox(double x, double y, double z, double sx, double sy, double sz)
{
    CPart* part = nullptr;
    undo->RunCommand(*mgr, [&] {
        part = dynamic_cast<CPart*>(mgr->GetGeomOperationsManager()->CreateBox(Box(*mgr, x, y, z, sx, sy, sz)));
        return part != nullptr;
    });
    return part;
}

IBody* GeometryCoreTest::BodyOf(CPart* part) const
{
    return part ? mgr->GetMainInstance()->GetPartBody(part->GetID()) : nullptr;
}

std::string GeometryCoreTest::TestFilePath(const char* name)
{
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    auto dir = std::filesystem::temp_directory_path() / "geometrycore_tests" /
               (std::string(info->test_suite_name()) + "." + info->name());
    std::filesystem::create_directories(dir);
    return (dir / name).string();
}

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
