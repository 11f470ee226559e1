// Validation of a model before simulation, its cached result, the ID checks
// of the operations manager and the repair of a corrupted model.
#include <algorithm>
#include <string>

#include "GeometryCoreTestSupport.h"
#include "brixel/IBody.h"
#include "brixel/IFace.h"
#include "geomkernel/GeometryTarvexCommandInfo.h"
#include "geomkernel/PointParameters.h"
#include "geometrycore/GeometryManagerInstance.h"
#include "geometrycore/Part.h"
#include "geometrycore/PlanarPrimitives.h"
#include "geometrycore/ReferenceDefinitions.h"
#include "halvane/Diagnostics.h"
#include "halvane/Units.h"

namespace {
class CAbortingMonitor : public IProgressMonitor {
public:
    bool IsAbortRequested() override { return true; }
};

class COverlapOwnerUI : public CTestGeometryUIManager {
public:
    int GetOverlapOwner(int& ownerID, int partID1, int partID2) override
    {
        ownerID = m_owner;
        return m_owner == id::invalidID ? 0 : 1;
    }
    int m_owner = id::invalidID;
};
} // namespace

class ValidationTest : public GeometryCoreTest {
protected:
    // A box whose part lies in the global coordinate system, as the
    // commands make it.
    CPart* ModelBox(double x, double y, double z, double sx, double sy, double sz)
    {
        CPart* part = CreateBox(x, y, z, sx, sy, sz);
        if (part)
            Command([&] {
                part->SetPartCoordinateSystemID(mgr->GetGlobalCoordinateSystemID());
                return true;
            });
        return part;
    }
    // A rectangle across the axis (2 = z: in XY, 1 = y: in XZ).
    CPart* ModelRectangle(double x, double width, double height, int axis)
    {
        CPart* part = nullptr;
        Command([&] {
            CRectangleParameters p(mgr, mm);
            p.SetValues(MM(x), MM(0), MM(0), MM(width), MM(height), axis);
            p.SetIsCovered(true);
            part = dynamic_cast<CPart*>(mgr->GetGeomOperationsManager()->CreateRectangle(p));
            if (part)
                part->SetPartCoordinateSystemID(mgr->GetGlobalCoordinateSystemID());
            return part != nullptr;
        });
        return part;
    }
    // Two unit cubes apart, at x = 0 and x = 5.
    void TwoBoxes(CPart*& a, CPart*& b)
    {
        a = ModelBox(0, 0, 0, 1, 1, 1);
        b = ModelBox(5, 0, 0, 1, 1, 1);
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
    }
    bool Validate(bool stop = false, bool comprehensive = false)
    {
        return mgr->ValidateModel(nullptr, stop, comprehensive);
    }
    size_t Posted() const { return messages.GetMessageCount(); }
};

// An empty model fails at once; a model the kernel finds too large only
// warns; a model reaching far less than twice the tolerance in one
// direction takes its next extent as the smallest one.
TEST_F(ValidationTest, EmptyModelsFailAndOddSizesOnlyWarn)
{
    EXPECT_FALSE(Validate());
    EXPECT_EQ(messages.Count(7, 7), 1);
    EXPECT_EQ(Posted(), 1u) << "no other check runs";

    // A flat sheet: 0 along z is no size problem.
    ASSERT_NE(ModelRectangle(0, 10, 10, 2), nullptr);
    EXPECT_TRUE(Validate());
    EXPECT_EQ(messages.Count(7, 125), 0);

    // A second sheet 1.5e6 mm away: larger than the kernel's range, still valid.
    ASSERT_NE(ModelRectangle(1.5e6, 10, 10, 2), nullptr);
    EXPECT_TRUE(Validate());
    ASSERT_EQ(messages.Count(7, 125), 1);
    const TarvexMessage* size = messages.Find(7, 125);
    ASSERT_NE(size, nullptr);
    EXPECT_EQ(size->GetSeverity(), 0);
    EXPECT_NEAR(std::stod(size->GetArg(0).ToUtf8()), 10, 1e-3) << "the flat direction is passed over";
    EXPECT_NEAR(std::stod(size->GetArg(1).ToUtf8()), 1.5e6 + 10, 1e-3);

    // The kept result answers the same request; a stricter one checks again.
    EXPECT_TRUE(Validate());
    EXPECT_EQ(messages.Count(7, 125), 1);
    EXPECT_TRUE(Validate(false, true));
    EXPECT_EQ(messages.Count(7, 125), 2);
}

// Reserved names, parts without body or coordinate system, and the abort
// of the user each fail the validation with their message.
TEST_F(ValidationTest, NamesBodiesCoordinateSystemsAndAbortsAreChecked)
{
    CPart *first = nullptr, *second = nullptr;
    ASSERT_NO_FATAL_FAILURE(TwoBoxes(first, second));
    EXPECT_TRUE(Validate());
    EXPECT_EQ(Posted(), 0u);

    Command([&] {
        second->SetName(L"BackGround");
        return true;
    });
    EXPECT_FALSE(mgr->ValidateInstance(nullptr, false, false));
    EXPECT_EQ(messages.Count(7, 103), 1);
    Command([&] {
        second->SetName(L"Second");
        second->SetPartCoordinateSystemID(id::invalidID);
        return true;
    });
    EXPECT_FALSE(mgr->ValidateInstance(nullptr, false, false));
    EXPECT_EQ(messages.Count(7, 137), 1);

    // A model part whose body is gone.
    mgr->GetMainInstance()->ForgetObject(first->GetOperationList().front()->GetID());
    EXPECT_FALSE(mgr->ValidateInstance(nullptr, true, false));
    EXPECT_EQ(messages.Count(7, 123), 1);
    EXPECT_EQ(messages.Count(7, 137), 1) << "the first error ends the run";

    CAbortingMonitor monitor;
    ASSERT_TRUE(mgr->StartOperation(&monitor, false));
    EXPECT_FALSE(mgr->ValidateInstance(nullptr, false, false));
    mgr->EndOperation();
    EXPECT_EQ(messages.Count(7, 148), 1);
}

// Overlapping parts: a three-dimensional modeller of type 3 asks the sheet
// query and refuses; type 2 asks the body query and accepts when the design
// assigns the overlap to one of the parts.
TEST_F(ValidationTest, OverlapsFailUnlessTheDesignAssignsThem)
{
    COverlapOwnerUI owner;
    mgr->Initialize(undo.get(), mm, id::invalidID, &owner, &utilities);
    CPart* a = ModelBox(0, 0, 0, 2, 2, 2);
    CPart* b = ModelBox(1, 1, 1, 2, 2, 2);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    struct Case {
        int modeler;
        int owner;
        bool valid;
        int overlapMessages;
        int assignedMessages;
    };
    const Case cases[] = {{3, id::invalidID, false, 1, 0}, {2, id::invalidID, false, 1, 0}, {2, b->GetID(), true, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.modeler * 10 + (c.owner != id::invalidID));
        messages.ClearMessages();
        mgr->SetModelerType(c.modeler);
        owner.m_owner = c.owner;
        EXPECT_EQ(mgr->ValidateInstance(nullptr, false, false), c.valid);
        EXPECT_EQ(messages.Count(7, 8), c.overlapMessages);
        EXPECT_EQ(messages.Count(7, 184), c.assignedMessages);
        if (const TarvexMessage* assigned = messages.Find(7, 184)) {
            EXPECT_EQ(assigned->GetArg(2), b->GetName());
        }
    }
}

// Planar modellers: solids and sheets off the drawing plane fail; an XZ
// model may not reach below x = 0.
TEST_F(ValidationTest, PlanarModellersKeepEverythingInTheirDrawingPlane)
{
    CPart* flat = ModelRectangle(0, 2, 2, 2);
    ASSERT_NE(flat, nullptr);
    mgr->SetModelerType(0);
    EXPECT_TRUE(mgr->ValidateInstance(nullptr, false, false));
    CPart* upright = ModelRectangle(5, 2, 2, 1);
    ASSERT_NE(upright, nullptr);
    CPart* solid = ModelBox(10, 0, 0, 1, 1, 1);
    ASSERT_NE(solid, nullptr);
    EXPECT_FALSE(mgr->ValidateInstance(nullptr, false, false));
    EXPECT_EQ(messages.Count(7, 228), 1);
    EXPECT_EQ(messages.Count(7, 227), 1);
    ASSERT_NE(messages.Find(7, 228), nullptr);
    EXPECT_EQ(messages.Find(7, 228)->GetArg(1), L"XY");

    messages.ClearMessages();
    mgr->SetModelerType(1);
    ASSERT_NE(ModelRectangle(-5, 2, 2, 1), nullptr);
    EXPECT_FALSE(mgr->ValidateInstance(nullptr, false, false));
    EXPECT_EQ(messages.Count(7, 229), 1);
}

// The ID checks share one set of IDs: a face ID used twice is reported
// once, for the part examined second; a point with a face's ID is reported
// after the parts; the global system's planes pass; a body whose ID is not
// its part's is reported and its faces are still examined.
TEST_F(ValidationTest, IDsAreUniqueAcrossPartsEntitiesAndReferenceObjects)
{
    CPart *a = nullptr, *b = nullptr;
    ASSERT_NO_FATAL_FAILURE(TwoBoxes(a, b));
    EXPECT_TRUE(mgr->GetGeomOperationsManager()->ValidateObjectIDs());

    IPoint3DDefinition* point = nullptr;
    ASSERT_TRUE(Command([&] {
        CPointParameters p(mgr, mm);
        p.SetValues(MM(0), MM(0), MM(0));
        point = mgr->GetGeomOperationsManager()->CreatePoint(p);
        return point != nullptr;
    }));
    std::vector<FaceHandle> facesA, facesB;
    BodyOf(a)->GetFaceHandles(facesA);
    BodyOf(b)->GetFaceHandles(facesB);
    facesA[0]->SetID(500);
    facesB[0]->SetID(500);
    facesB[1]->SetID(static_cast<id::ID>(point->GetID()));
    BodyOf(b)->SetID(a->GetID() + 1000);
    EXPECT_FALSE(mgr->GetGeomOperationsManager()->ValidateObjectIDs());
    EXPECT_EQ(messages.Count(7, 111), 1);
    ASSERT_NE(messages.Find(7, 111), nullptr);
    EXPECT_EQ(messages.Find(7, 111)->GetArg(1), b->GetName());
    EXPECT_EQ(messages.Count(7, 108), 1);
    EXPECT_EQ(messages.Count(7, 119), 1);
    EXPECT_EQ(messages.Count(7, 117), 0) << "the global planes sit below the invalid ID";
}

// Repair re-evaluates a corrupted model and records every part; a sound
// model is left alone.
TEST_F(ValidationTest, RepairRebuildsACorruptedModelOnly)
{
    CPart *a = nullptr, *b = nullptr;
    ASSERT_NO_FATAL_FAILURE(TwoBoxes(a, b));
    CGeometryManagerInstance* before = mgr->GetMainInstance();
    {
        AssertCapture asserts;
        EXPECT_TRUE(mgr->RepairModel());
        EXPECT_EQ(asserts.Failures().size(), 1u);
    }
    EXPECT_EQ(mgr->GetMainInstance(), before);

    mgr->SetModelCorrupted();
    std::vector<id::ID> edited;
    ASSERT_TRUE(Command([&] {
        const bool ok = mgr->RepairModel();
        edited = mgr->GetStateChangeInfo()->GetEditedElements();
        return ok;
    }));
    EXPECT_FALSE(mgr->IsModelCorrupted());
    EXPECT_NE(std::find(edited.begin(), edited.end(), a->GetID()), edited.end());
    EXPECT_NE(std::find(edited.begin(), edited.end(), b->GetID()), edited.end());
    ASSERT_NE(BodyOf(a), nullptr);
    EXPECT_NEAR(BodyOf(a)->GetVolume(), 1, 1e-9);
}
