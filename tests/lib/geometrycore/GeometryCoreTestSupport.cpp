#include "GeometryCoreTestSupport.h"

#include "brixel/IBody.h"
#include "geomkernel/DesktopMessageManager.h"
#include "geometrycore/GeometryManagerInstance.h"
#include "geometrycore/Part.h"
#include "halvane/System.h"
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
