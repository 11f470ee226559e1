#include "GeometryCoreTestSupport.h"

#include "brixel/IBody.h"
#include "geomkernel/DesktopMessageManager.h"
#include "geometrycore/GeometryManagerInstance.h"
#include "geometrycore/OperationIdentity.h"
#include "geometrycore/Part.h"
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

std::set<int> AllIDsOf(const IBody* body)
{
    std::set<int> ids;
    for (const std::vector<int>& list : {FaceIDsOf(body), EdgeIDsOf(body), VertexIDsOf(body)})
        ids.insert(list.begin(), list.end());
    return ids;
}

bool IDsValidAndDistinct(const IBody* body)
{
    const std::set<int> ids = AllIDsOf(body);
    return !ids.count(id::invalidID) &&
           ids.size() == FaceIDsOf(body).size() + EdgeIDsOf(body).size() + VertexIDsOf(body).size();
}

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
