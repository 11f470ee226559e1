// The geometry helper and its selection queries, over bodies of the real
// kernel held by small stand-ins of the model instance and the interrogation
// manager.
#include <gtest/gtest.h>

#include <map>

#include "TestSupport.h"
#include "geomkernel/EntityIDList.h"
#include "geomkernel/GeomHelper.h"
#include "geomkernel/GeometryPosition.h"
#include "geomkernel/KernelAccess.h"
#include "geomkernel/SolidraIDMap.h"
#include "halvane/Diagnostics.h"
#include "halvane/Ids.h"

namespace {

// The body pointer is borrowed: the fixture's bodies list keeps the body alive and releases it in
// TearDown, so a Part can be copied or moved inside the vector freely.
class Part : public IPart {
public:
    Part(int id, const wchar_t* name, IBody* body) : m_id(id), m_name(name), m_body(body) {}
    int GetID() const override { return m_id; }
    const AString& GetName() const override { return m_name; }
    int GetFlags() const override { return 0; }
    bool GetSolveInside() const override { return true; }
    IBody* GetCurrentBody() const override { return m_body; }

private:
    int m_id;
    AString m_name;
    IBody* m_body;
};

// One object answers for three interfaces, and its body and face lookups all scan the parts list,
// so a part added through AddBox is visible to all three at once. Edge and vertex lookups report
// nothing found, which is enough for selections of bodies and faces.
class Model : public IGeomOperationsManager, public IGeometryManagerInstance, public IInterrogationManager {
public:
    // Held by value, so growing the vector may move the elements: an IPart pointer taken before a
    // later AddBox may be invalid after it.
    std::vector<Part> parts;
    std::map<int, CTransf3D> coordinateSystems;

    // ---- operations manager
    void GetParts(std::vector<IPart*>& out, bool) const override
    {
        for (const Part& p : parts)
            out.push_back(const_cast<Part*>(&p));
    }
    IPart* GetPart(int id, bool) const override
    {
        for (const Part& p : parts)
            if (p.GetID() == id)
                return const_cast<Part*>(&p);
        return nullptr;
    }
    // ---- instance
    double GetModelingTolerance() const override { return 1e-6; }
    IBody* GetBody(int partID) const override
    {
        const IPart* p = GetPart(partID, false);
        return p ? p->GetCurrentBody() : nullptr;
    }
    IEditableFace* FindFace(int faceID) const override
    {
        for (const Part& p : parts) {
            std::vector<FaceHandle> faces;
            p.GetCurrentBody()->GetFaceHandles(faces);
            // release() takes the matching face out of its handle, since the vector would
            // otherwise let it go on return. The caller then owns it and has to call Release, as
            // GetBodyIDOfFace and FaceProperties do.
            for (auto& f : faces)
                if (f->GetID() == faceID)
                    return f.release();
        }
        return nullptr;
    }
    IEditableEdge* FindEdge(int) const override { return nullptr; }
    IEditableVertex* FindVertex(int) const override { return nullptr; }
    int GetBodyIDOfFace(int faceID) const override
    {
        IEditableFace* f = FindFace(faceID);
        if (!f)
            return id::invalidID;
        // The ID is read first because the face must not be touched after Release.
        const int id = f->GetBodyID();
        f->Release();
        return id;
    }
    int GetBodyIDOfEdge(int) const override { return id::invalidID; }
    int GetBodyIDOfVertex(int) const override { return id::invalidID; }
    bool GetCoordinateSystemTransformCopy(int csID, CTransf3D& t) const override
    {
        auto it = coordinateSystems.find(csID);
        if (it == coordinateSystems.end())
            return false;
        // t is written only on success; an unknown ID leaves the caller's transform as it was.
        t = it->second;
        return true;
    }
    bool ResolvePositionEntity(CPos3D&, const CGeometryPosition&, bool) const override { return false; }
    bool EvaluatePositionWithValues(CGeometryPosition&, const CPos3D&, const std::vector<int>&, int, int,
                                    bool) const override
    {
        return false;
    }
    // ---- interrogation
    bool IsSheetBody(int partID) override
    {
        IBody* b = GetBody(partID);
        return b && b->GetKind() == IBody::kSheet;
    }
    bool GetAllFacesOfBody(int partID, std::vector<int>& ids) override
    {
        IBody* b = GetBody(partID);
        if (!b)
            return false;
        std::vector<FaceHandle> faces;
        b->GetFaceHandles(faces);
        // The order is that of GetFaceHandles, in which AddBox also numbers the faces, so a box
        // added with first face 10 yields 10 to 15.
        for (auto& f : faces)
            ids.push_back(f->GetID());
        return true;
    }
    bool GetAllEdgesOfFace(int, std::vector<int>&) override { return false; }
    bool FaceProperties(int faceID, double& area, double& perimeter, bool& flag, CVec3D& direction) override
    {
        IEditableFace* f = FindFace(faceID);
        if (!f)
            return false;
        const bool ok = f->GetProperties(0.01, area, perimeter, flag, direction);
        f->Release();
        return ok;
    }
    bool DoFaceOverlaping(int a, int b, double) override { return a == b; }
};

class GeomHelperTest : public testing::Test {
protected:
    void SetUp() override
    {
        INativeKernelFactory* factory = GetKernelFactory();
        // A fatal failure here skips the test body but not TearDown, which is why TearDown checks
        // kernel for null.
        ASSERT_NE(factory, nullptr);
        kernel = factory->CreateKernel(0);
        manager.operationsManager = &model;
        manager.instance = &model;
        manager.interrogation = &model;
    }
    void TearDown() override
    {
        for (IBody* b : bodies) {
            b->DetachBody();
            b->ReleaseBody();
        }
        if (kernel)
            kernel->ReleaseKernel();
    }
    // A box part whose faces get the IDs first, first+1, ...
    void AddBox(int partID, const wchar_t* name, double x, double y, double z, const CVec3D& at, int firstFace)
    {
        IBody* body = kernel->MakeBlock(x, y, z, -1);
        body->SetID(partID);
        kernel->TransformBody(body, CTransf3D::translate_transf(at), -1);
        std::vector<FaceHandle> faces;
        body->GetFaceHandles(faces);
        for (auto& f : faces)
            f->SetID(firstFace++);
        bodies.push_back(body);
        model.parts.emplace_back(partID, name, body);
    }
    INativeKernel* kernel = nullptr;
    std::vector<IBody*> bodies;
    Model model;
    TestGeometryManager manager;
};

} // namespace

TEST_F(GeomHelperTest, PartsBoxesAndCoordinateSystems)
{
    AddBox(1, L"Box1", 1, 1, 1, CVec3D(0, 0, 0), 10);
    AddBox(2, L"Box2", 1, 1, 2, CVec3D(0, 1.5, 0), 20);
    // Shares its name with part 2, so the lookup by name below also shows that the earlier part
    // wins.
    AddBox(3, L"Box2", 1, 1, 1, CVec3D(0, 5, 0), 30);
    CGeomHelper helper(&manager);
    EXPECT_EQ(helper.GetPartName(2).ToUtf8(), "Box2");
    EXPECT_EQ(helper.GetPartIDByName(L"Box2"), 2);
    EXPECT_EQ(helper.GetPartIDByName(L"None"), id::invalidID);
    EXPECT_TRUE(helper.IsModelPart(1));

    EXPECT_TRUE(helper.IsRectangularBox(1));
    CPos3D dims;
    ASSERT_TRUE(helper.GetBoxDimensions(1, dims));
    EXPECT_NEAR(dims.x(), 1, 1e-9);
    EXPECT_NEAR(dims.z(), 1, 1e-9);
    ASSERT_TRUE(helper.GetBoxDimensions(2, dims));
    // The sum is checked because it is 1 + 1 + 2 whichever axis the long side is reported on.
    EXPECT_NEAR(dims.x() + dims.y() + dims.z(), 4, 1e-9);

    // Both boxes are 1 deep in y and lie 1.5 apart, which leaves a gap of 0.5: more than 0.1, less
    // than 0.6. Part 99 does not exist and counts as not separated.
    EXPECT_TRUE(helper.AreBodyBoxesSeparated(1, 2, 0.1));
    EXPECT_FALSE(helper.AreBodyBoxesSeparated(1, 2, 0.6));
    EXPECT_FALSE(helper.AreBodyBoxesSeparated(1, 99, 0.1));

    model.coordinateSystems[0] = CTransf3D();
    // A quarter turn about z sends x onto y and leaves z in place, so axis 0 fails and axis 2
    // passes.
    model.coordinateSystems[1] = CTransf3D::rotate_transf(constants::PI / 2, CVec3D(0, 0, 1));
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_TRUE(helper.IsCSAxisAligned(0, axis));
        EXPECT_TRUE(helper.IsCSOriginOnPlane(0, axis));
    }
    EXPECT_FALSE(helper.IsCSAxisAligned(0, 3));
    EXPECT_FALSE(helper.IsCSAxisAligned(1, 0));
    EXPECT_TRUE(helper.IsCSAxisAligned(1, 2));

    CGeometryPosition arcCentre;
    arcCentre.SetAttached(10, CGeometryPosition::kArcCenter, 0, 0);
    // The map starts empty, so there is no entry for entity 10 and the first remap fails. Once 10
    // -> 11 is added, the next position moves to face 11, one of Box1's faces 10 to 15.
    CSolidraIDMap map(true);
    EXPECT_FALSE(RemapPositionEntity(arcCentre, map));
    CGeometryPosition onFace;
    onFace.SetAttached(10, CGeometryPosition::kOnFace, 0.5, 0.5);
    map.AddFaceID(10, 11);
    EXPECT_TRUE(RemapPositionEntity(onFace, map));
    EXPECT_EQ(onFace.GetEntityID(), 11);
    EXPECT_TRUE(helper.PositionEntityExists(onFace));
    onFace.SetAttached(99, CGeometryPosition::kOnFace, 0.5, 0.5);
    EXPECT_FALSE(helper.PositionEntityExists(onFace));
}

TEST_F(GeomHelperTest, SelectionQueries)
{
    AddBox(1, L"B1", 1, 1, 1, CVec3D(0, 0, 0), 10);
    AddBox(2, L"B2", 1, 1, 1, CVec3D(3, 0, 0), 20);
    CGeomHelper helper(&manager);
    CEntityIDList list;
    // Face 7 belongs to no part and is still passed through. It was added first, yet it comes
    // after the faces expanded from body 1.
    list.AddFace(7);
    list.AddBody(1);
    std::vector<int> faces;
    helper.GetFaceIDs(faces, list);
    EXPECT_EQ(faces, (std::vector<int>{10, 11, 12, 13, 14, 15, 7}));

    CEntityIDList bodies;
    bodies.AddBody(1);
    bodies.AddBody(2);
    // The vector still holds the seven IDs of the first call, so a size of 12 shows that the
    // result replaces the old content. Body 2 was added last and its faces come first.
    helper.GetFaceIDs(faces, bodies);
    ASSERT_EQ(faces.size(), 12u);
    EXPECT_EQ(faces.front(), 20);

    CEntityIDList planeFirst;
    // The plane stands first, so the face behind it is not considered.
    planeFirst.AddPlane(4);
    planeFirst.AddFace(12);
    EXPECT_EQ(helper.GetFirstFaceOfSelection(planeFirst), id::invalidID);
    CEntityIDList bodyFirst;
    bodyFirst.AddBody(2);
    EXPECT_EQ(helper.GetFirstFaceOfSelection(bodyFirst), 20);

    CEntityIDList facesOfParts;
    // Face 21 lies in the range 20 to 25 given to body 2, so it resolves to part 2, listed ahead
    // of body 1.
    facesOfParts.AddFace(21);
    facesOfParts.AddBody(1);
    std::vector<int> parts;
    helper.GetPartIDs(parts, facesOfParts);
    EXPECT_EQ(parts, (std::vector<int>{2, 1}));
}
