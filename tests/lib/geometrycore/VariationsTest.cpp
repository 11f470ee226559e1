// Variations of a design: instances per set of variable values, their
// re-evaluation when values change, and the manager's body services on top
// of them (background box, export, body comparison, the mesher's questions).
#include <algorithm>
#include <filesystem>
#include <memory>

#include "GeometryCoreTestSupport.h"
#include "brixel/IBody.h"
#include "brixel/IFace.h"
#include "brixel/INativeKernel.h"
#include "geomkernel/CircleParameters.h"
#include "geomkernel/GeometryTarvexCommandInfo.h"
#include "geomkernel/RectangleParameters.h"
#include "geomkernel/TransformationParameters.h"
#include "geometrycore/GeometryManagerInstance.h"
#include "geometrycore/Part.h"
#include "geometrycore/PlanarPrimitives.h"
#include "geometrycore/SolidPrimitives.h"
#include "geometrycore/PropertyCommandInfo.h"
#include "halvane/Diagnostics.h"
#include "halvane/Units.h"
#include "halvane/Variables.h"

class VariationsTest : public GeometryCoreTest {
protected:
    void SetUp() override
    {
        GeometryCoreTest::SetUp();
        names.AddVariable(&h);
        names.AddVariable(&w);
        names.AddVariable(&n);
        mgr->SetMainInstanceVariableValues(Values(3, 1));
        ui.m_values = Values(3, 1);
    }
    // A variation with h and w in mm and the number n.
    VariableValues Values(double hValue, double wValue, double nValue = 6)
    {
        VariableValues values;
        values.SetValue(&h, MM(hValue));
        values.SetValue(&w, MM(wValue));
        values.SetValue(&n, Value(nValue, Units::kNoUnits));
        return values;
    }
    // A prism of n sides: its topology follows n.
    CPart* CreatePrism(double x)
    {
        CPart* part = nullptr;
        Command([&] {
            CCylinderParameters p(mgr, mm);
            p.SetValues(MM(x), MM(0), MM(0), MM(1), MM(2), 2);
            p.SetNumSides(Value(L"n", Units::kNoUnits));
            part = dynamic_cast<CPart*>(mgr->GetGeomOperationsManager()->CreateCylinder(p));
            return part != nullptr;
        });
        return part;
    }
    // A box at x whose length along x is the expression.
    CPart* CreateBoxOfLength(double x, const Value& length)
    {
        CPart* part = nullptr;
        Command([&] {
            CBoxParameters p = Box(*mgr, x, 0, 0, 1, 1, 1);
            p.SetXSize(length);
            part = dynamic_cast<CPart*>(mgr->GetGeomOperationsManager()->CreateBox(p));
            return part != nullptr;
        });
        return part;
    }
    double LengthIn(const CGeometryManagerInstance* instance, const CPart* part)
    {
        const CBox3D box = BoxOf(instance->GetPartBody(part->GetID()));
        return box.Max().x() - box.Min().x();
    }

    Variable h{L"h", MM(3)};
    Variable w{L"w", MM(1)};
    Variable n{L"n", Value(6.0, Units::kNoUnits)};
    VariableNameSpace names;
};

// A second variation gets its own bodies where the changed variable is used
// and copies elsewhere; values equal to 1e-14 relatively are the same
// variation. Instances compare by topology: another length keeps the parts
// equal, another number of sides does not. Deletion leaves the main instance.
TEST_F(VariationsTest, AnotherVariationHasItsOwnBodiesWhereItsValuesDiffer)
{
    CPart* sized = CreateBoxOfLength(0, Value(L"h", mm));
    CPart* fixed = CreateBox(10, 0, 0, 2, 1, 1);
    CPart* prism = CreatePrism(20);
    ASSERT_NE(sized, nullptr);
    ASSERT_NE(fixed, nullptr);
    ASSERT_NE(prism, nullptr);
    CGeometryManagerInstance* main = mgr->GetMainInstance();
    EXPECT_NEAR(LengthIn(main, sized), 3, 1e-9);

    const VariableValues longer = Values(7, 1);
    CGeometryManagerInstance* other = mgr->CreateInstance(longer);
    ASSERT_NE(other, nullptr);
    EXPECT_FALSE(other->IsMainInstance());
    EXPECT_EQ(mgr->GetInstanceCount(), 2u);
    EXPECT_EQ(mgr->CreateInstance(longer), other) << "a kept variation is not made twice";
    EXPECT_EQ(mgr->GetInstanceImpl(&longer), other);
    EXPECT_NEAR(LengthIn(other, sized), 7, 1e-9);
    EXPECT_NEAR(LengthIn(other, fixed), 2, 1e-9);
    EXPECT_NEAR(LengthIn(main, sized), 3, 1e-9);
    EXPECT_NE(other->GetPartBody(fixed->GetID()), main->GetPartBody(fixed->GetID()));
    EXPECT_EQ(FaceIDsOf(other->GetPartBody(sized->GetID())), FaceIDsOf(main->GetPartBody(sized->GetID())));

    // Each instance's body of a part, and the part's bodies per variation.
    std::vector<IBody*> everywhere;
    EXPECT_EQ(mgr->GetPartBodiesInAllInstances(sized->GetID(), everywhere), 2);
    EXPECT_EQ(sized->GetBody(&longer), other->GetPartBody(sized->GetID()));
    std::map<int, IBody*> bodies;
    EXPECT_EQ(mgr->GetPartBodiesOfInstance(bodies, &longer), 3);
    EXPECT_EQ(bodies[sized->GetID()], other->GetPartBody(sized->GetID()));
    std::vector<int> differing;
    EXPECT_TRUE(mgr->CompareInstanceParts(main, other, differing, true)) << "same topology";
    EXPECT_TRUE(differing.empty());
    std::vector<int> users;
    EXPECT_EQ(mgr->GetPartsUsingVariable(users, L"H", 0), 1);
    EXPECT_EQ(users, std::vector<int>{sized->GetID()});

    // Deletion never takes the main instance.
    const VariableValues mainKey = main->GetVariableValues();
    mgr->DeleteInstance(&mainKey);
    EXPECT_EQ(mgr->GetMainInstance(), main);
    mgr->DeleteInstance(nullptr);
    EXPECT_EQ(mgr->GetInstanceCount(), 1u);
    EXPECT_EQ(mgr->GetMainInstance(), main);

    // More sides: the prism differs, is listed and reported once.
    CGeometryManagerInstance* faceted = mgr->CreateInstance(Values(3, 1, 8));
    ASSERT_NE(faceted, nullptr);
    EXPECT_EQ(faceted->GetPartBody(prism->GetID())->GetNumFaces(), 10);
    EXPECT_FALSE(mgr->CompareInstanceParts(main, faceted, differing, true));
    EXPECT_EQ(differing, std::vector<int>{prism->GetID()});
    EXPECT_EQ(messages.Count(7, 140), 1);
    mgr->DeleteInstance(nullptr);

    // Values within 1e-14 relatively: the same bodies.
    CGeometryManagerInstance* same = mgr->CreateInstance(Values(3 * (1 + 1e-15), 1));
    ASSERT_NE(same, nullptr);
    EXPECT_NEAR(LengthIn(same, sized), 3, 1e-12);
    mgr->DeleteInstance(nullptr);

    // Whether a variation changes the model, asked without keeping an instance.
    EXPECT_TRUE(mgr->UpdateInstanceVariables(Values(3, 1, 5)));
    EXPECT_FALSE(mgr->UpdateInstanceVariables(Values(5, 9))) << "the topology stays";
    EXPECT_EQ(mgr->GetInstanceCount(), 1u);
    EXPECT_EQ(main->GetPartBody(prism->GetID())->GetNumFaces(), 8);
}

// A covered sheet is its outline and a cover that uses no variable: a
// variation of the outline's variable makes the cover again too.
TEST_F(VariationsTest, AVariationMakesAgainWhatIsBuiltOnTheOperationsUsingIt)
{
    CPart* rectangle = nullptr;
    CPart* circle = nullptr;
    ASSERT_TRUE(Command([&] {
        CRectangleParameters p(mgr, mm);
        p.SetValues(MM(0), MM(0), MM(0), Value(L"h", mm), MM(2), 2);
        rectangle = dynamic_cast<CPart*>(mgr->GetGeomOperationsManager()->CreateRectangle(p));
        CCircleParameters c(mgr, mm);
        c.SetValues(MM(40), MM(0), MM(0), Value(L"2*h", mm), 2);
        circle = dynamic_cast<CPart*>(mgr->GetGeomOperationsManager()->CreateCircle(c));
        return rectangle && circle;
    }));
    ASSERT_EQ(rectangle->GetOperationList().size(), 2u) << "outline and cover";
    CGeometryManagerInstance* main = mgr->GetMainInstance();
    EXPECT_NEAR(LengthIn(main, rectangle), 3, 1e-9);
    EXPECT_NEAR(LengthIn(main, circle), 12, 1e-9);

    CGeometryManagerInstance* wider = mgr->CreateInstance(Values(5, 1));
    ASSERT_NE(wider, nullptr);
    ASSERT_EQ(wider->GetPartBody(rectangle->GetID())->GetKind(), IBody::kSheet);
    EXPECT_NEAR(LengthIn(wider, rectangle), 5, 1e-9);
    EXPECT_NEAR(LengthIn(wider, circle), 20, 1e-9);
    EXPECT_NEAR(LengthIn(main, rectangle), 3, 1e-9) << "the main instance keeps its own";
    mgr->DeleteInstance(nullptr);
}

// Keys must be full: one of another length asserts; a stored length that
// is not kept answers null silently. An evaluated model refuses new values.
TEST_F(VariationsTest, LookupsNeedFullKeysAndEvaluatedModelsRefuseFreshValues)
{
    ASSERT_NE(CreateBoxOfLength(0, Value(L"h", mm)), nullptr);
    {
        AssertCapture asserts;
        const VariableValues unknown = Values(9, 9);
        EXPECT_EQ(mgr->GetInstanceImpl(&unknown), nullptr);
        EXPECT_TRUE(asserts.Failures().empty());
        VariableValues partial;
        partial.SetValue(&h, MM(3));
        EXPECT_EQ(mgr->GetInstanceImpl(&partial), nullptr);
        EXPECT_EQ(asserts.Failures().size(), 1u);
    }
    EXPECT_EQ(mgr->GetInstanceImpl(nullptr), mgr->GetMainInstance());
    EXPECT_FALSE(mgr->SetInstanceValues(Values(5, 1)));
    EXPECT_EQ(VariableValues::CompareVariableValues(*mgr->GetMainVariableValues(), Values(3, 1)), 0);
}

// A command that edits h re-evaluates the main instance for h and records
// the part; undo brings the old body back. A main instance regenerated from
// scratch records the parts whose topology changed as model changes.
TEST_F(VariationsTest, ValueEditsRegenerateTheMainInstanceAndRecordTheChangedParts)
{
    CPart* sized = CreateBoxOfLength(0, Value(L"h", mm));
    CPart* prism = CreatePrism(10);
    ASSERT_NE(sized, nullptr);
    ASSERT_NE(prism, nullptr);

    // Only what uses h is evaluated again: the prism keeps its very body,
    // marked here; the box gets a new one.
    BodyOf(prism)->SetName(L"untouched");
    BodyOf(sized)->SetName(L"untouched");
    std::vector<id::ID> edited;
    ASSERT_TRUE(Command([&] {
        auto info = std::make_unique<PropertyCommandInfo>();
        info->AddProperty(L"h", PropertyCommandInfo::kVariableValueEdited);
        undo->AddInfo(kDesignPropertyInfoKey, std::move(info));
        ui.m_values = Values(6, 1);
        const bool ok = mgr->SetInstanceValuesFromCommandInfo(ui.m_values);
        edited = mgr->GetStateChangeInfo()->GetEditedElements();
        return ok;
    }));
    EXPECT_NEAR(LengthIn(mgr->GetMainInstance(), sized), 6, 1e-9);
    EXPECT_EQ(BodyOf(prism)->GetName(), L"untouched");
    EXPECT_EQ(BodyOf(sized)->GetName(), sized->GetName());
    EXPECT_NE(std::find(edited.begin(), edited.end(), sized->GetID()), edited.end());
    EXPECT_EQ(std::find(edited.begin(), edited.end(), prism->GetID()), edited.end());
    ui.m_values = Values(3, 1);
    ASSERT_TRUE(undo->Undo(*mgr));
    EXPECT_NEAR(LengthIn(mgr->GetMainInstance(), sized), 3, 1e-9);

    struct Case {
        VariableValues values;
        int infoType;
        std::vector<id::ID> edited;
    };
    const Case cases[] = {{Values(4, 1), 2, {}}, {Values(4, 1, 7), 1, {prism->GetID()}}};
    for (const Case& c : cases) {
        int infoType = 0, subType = 0;
        ASSERT_TRUE(Command([&] {
            mgr->RegenerateMainInstance(c.values, true);
            infoType = mgr->GetStateChangeInfo()->GetInfoType();
            subType = mgr->GetStateChangeInfo()->GetInfoSubType();
            edited = mgr->GetStateChangeInfo()->GetEditedElements();
            return true;
        }));
        EXPECT_EQ(mgr->GetInstanceCount(), 1u);
        EXPECT_NEAR(LengthIn(mgr->GetMainInstance(), sized), 4, 1e-9);
        EXPECT_EQ(infoType & 3, c.infoType);
        EXPECT_EQ((subType & 4) != 0, !c.edited.empty());
        EXPECT_EQ(edited, c.edited);
    }
    EXPECT_EQ(BodyOf(prism)->GetNumFaces(), 9);
}

// The background box: two unit cubes at 0 and 2 along x, scaled by 2 about
// their box's centre; its faces numbered from the first background face
// ID; the model's bodies keep their display flags.
TEST_F(VariationsTest, BackgroundBoxSurroundsTheModelScaledAboutItsCentre)
{
    EXPECT_EQ(mgr->CreateBackgroundBody(2), nullptr) << "no part, no box";
    CPart* a = CreateBox(0, 0, 0, 1, 1, 1);
    CPart* b = CreateBox(2, 0, 0, 1, 1, 1);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    BodyOf(a)->SetDisplayFlags(BodyOf(a)->GetDisplayFlags() | 2);
    const int flags = BodyOf(a)->GetDisplayFlags();

    IBody* background = mgr->CreateBackgroundBody(2);
    ASSERT_NE(background, nullptr);
    const CBox3D box = BoxOf(background);
    EXPECT_NEAR(box.Max().x() - box.Min().x(), 6, 1e-9);
    EXPECT_NEAR(box.Max().y() - box.Min().y(), 2, 1e-9);
    EXPECT_NEAR(box.Max().z() - box.Min().z(), 2, 1e-9);
    const CPos3D centre = box.Center();
    EXPECT_NEAR(centre.x(), 1.5, 1e-9);
    EXPECT_NEAR(centre.y(), 0.5, 1e-9);
    EXPECT_NEAR(centre.z(), 0.5, 1e-9);
    EXPECT_EQ(background->GetID(), id::initialID);
    EXPECT_EQ(background->GetName(), L"background");
    EXPECT_EQ(background->GetDisplayFlags(), 50);
    const std::vector<int> faces = FaceIDsOf(background);
    ASSERT_EQ(faces.size(), 6u);
    const id::ID first = mgr->GetGeomOperationsManager()->GetStartBackGroundFaceID();
    for (size_t i = 0; i < faces.size(); ++i)
        EXPECT_EQ(faces[i], first + static_cast<id::ID>(i));
    EXPECT_EQ(BodyOf(a)->GetDisplayFlags(), flags);
    background->DetachBody();
    background->ReleaseBody();
}

// Export writes the parts of a variation through the kernel: the file
// reads back with every body; the model's bodies are left as they were.
// Without a visible (model) body nothing is written.
TEST_F(VariationsTest, ExportWritesTheVariationsBodiesAndLeavesTheModelAlone)
{
    const std::string file = TestFilePath("export.step");
    const AString path = AString::FromUtf8(file);
    EXPECT_FALSE(mgr->ExportBodies(path, nullptr, 0, 0, 0, 0, 0)) << "no parts";

    CPart* sized = CreateBoxOfLength(0, Value(L"h", mm));
    CPart* other = CreateBox(10, 0, 0, 1, 1, 1);
    ASSERT_NE(sized, nullptr);
    ASSERT_NE(other, nullptr);
    const VariableValues longer = Values(7, 1);
    ASSERT_NE(mgr->CreateInstance(longer), nullptr);
    BodyOf(sized)->SetDisplayFlags(BodyOf(sized)->GetDisplayFlags() | 2);
    const int flags = BodyOf(sized)->GetDisplayFlags();

    ASSERT_TRUE(mgr->ExportBodies(path, &longer, 0, 0, 0, 0, 0));
    EXPECT_EQ(BodyOf(sized)->GetDisplayFlags(), flags);
    std::vector<IBody*> read;
    AString unit;
    ASSERT_TRUE(mgr->GetMainKernel()->ImportBodiesFromFile(file.c_str(), read, unit));
    ASSERT_EQ(read.size(), 2u);
    double volume = 0;
    for (IBody* body : read) {
        volume += body->GetVolume();
        body->DetachBody();
        body->ReleaseBody();
    }
    EXPECT_NEAR(volume, 7 + 1, 1e-6);

    // Only non-model parts: nothing visible to write.
    std::filesystem::remove(file);
    for (CPart* part : {sized, other})
        Command([&] {
            part->SetFlags(part->GetFlags() | CPartAttributes::kNonModel);
            return true;
        });
    EXPECT_FALSE(mgr->ExportBodies(path, nullptr, 0, 0, 0, 0, 0));
    EXPECT_FALSE(std::filesystem::exists(file));
}

// Body maps compare by size, by IDs, by topology and by measures.
TEST_F(VariationsTest, BodyMapsCompareBySizeIDsTopologyAndMeasures)
{
    CPart* sized = CreateBoxOfLength(0, Value(L"h", mm));
    CPart* fixed = CreateBox(10, 0, 0, 1, 1, 1);
    ASSERT_NE(sized, nullptr);
    ASSERT_NE(fixed, nullptr);
    std::map<int, IBody*> main;
    ASSERT_EQ(mgr->GetPartBodies(main), 2);
    const VariableValues longer = Values(7, 1);
    ASSERT_NE(mgr->CreateInstance(longer), nullptr);
    std::map<int, IBody*> varied;
    ASSERT_EQ(mgr->GetPartBodiesOfInstance(varied, &longer), 2);

    std::vector<IBody*> differing;
    EXPECT_TRUE(mgr->CompareBodies(differing, main, main));
    EXPECT_TRUE(differing.empty());
    std::map<int, IBody*> one{*main.begin()};
    EXPECT_FALSE(mgr->CompareBodies(differing, main, one));
    EXPECT_TRUE(differing.empty()) << "maps of different sizes are not looked into";
    std::map<int, IBody*> renamed{{main.begin()->first + 1000, main.begin()->second}, *std::next(main.begin())};
    EXPECT_FALSE(mgr->CompareBodies(differing, main, renamed));
    EXPECT_EQ(differing, std::vector<IBody*>{main.begin()->second});
    differing.clear();
    EXPECT_FALSE(mgr->CompareBodies(differing, main, varied));
    EXPECT_EQ(differing, std::vector<IBody*>{main[sized->GetID()]});
}

// The mesher's questions: a box, rectangle or circle followed only by
// cover-lines stays plain; a move makes it modified. A box of negative size
// gives its corners in order.
TEST_F(VariationsTest, MesherSeesPlainPrimitivesAndTheirCorners)
{
    CPart* box = CreateBox(1, 2, 3, -4, 5, 6);
    CPart* moved = CreateBox(20, 0, 0, 1, 1, 1);
    ASSERT_NE(box, nullptr);
    ASSERT_NE(moved, nullptr);
    CPart* circle = nullptr;
    ASSERT_TRUE(Command([&] {
        CCircleParameters p(mgr, mm);
        p.SetValues(MM(0), MM(0), MM(0), MM(1), 2);
        p.SetIsCovered(true);
        return (circle = dynamic_cast<CPart*>(mgr->GetGeomOperationsManager()->CreateCircle(p))) != nullptr;
    }));
    ASSERT_EQ(circle->GetOperationList().size(), 2u);
    ASSERT_TRUE(Command([&] {
        CTranslateParameters p(mgr, mm, moved->GetID());
        p.SetTranslateVector(MM(1), MM(0), MM(0));
        return mgr->GetGeomOperationsManager()->Move(p);
    }));

    const IGeometryManagerForMeshOperations& mesher = *mgr;
    EXPECT_TRUE(mesher.IsUnmodifiedBox(box->GetID()));
    EXPECT_FALSE(mesher.IsUnmodifiedBox(moved->GetID()));
    EXPECT_FALSE(mesher.IsUnmodifiedBox(circle->GetID()));
    EXPECT_TRUE(mesher.IsUnmodifiedCircle(circle->GetID()));
    EXPECT_FALSE(mesher.IsUnmodifiedRectangle(circle->GetID()));
    EXPECT_FALSE(mesher.IsUnmodifiedBox(id::invalidID));
    EXPECT_EQ(mesher.GetBoxCoordinateSystemID(box->GetID()), mgr->GetGlobalCoordinateSystemID());
    EXPECT_EQ(mesher.GetCircleCoordinateSystemID(circle->GetID()), mgr->GetGlobalCoordinateSystemID());

    CPos3D low, high;
    ASSERT_TRUE(mesher.GetBoxExtent(low, high, box->GetID(), nullptr));
    EXPECT_NEAR(low.x(), -3, 1e-12);
    EXPECT_NEAR(high.x(), 1, 1e-12);
    EXPECT_NEAR(low.y(), 2, 1e-12);
    EXPECT_NEAR(high.y(), 7, 1e-12);
    EXPECT_NEAR(high.z(), 9, 1e-12);

    // Under another variation the box's numbers take its values.
    CPart* sized = CreateBoxOfLength(0, Value(L"h", mm));
    ASSERT_NE(sized, nullptr);
    const VariableValues longer = Values(7, 1);
    ASSERT_NE(mgr->CreateInstance(longer), nullptr);
    ASSERT_TRUE(mesher.GetBoxExtent(low, high, sized->GetID(), &longer));
    EXPECT_NEAR(high.x() - low.x(), 7, 1e-12);

    AssertCapture asserts;
    EXPECT_FALSE(mesher.GetBoxExtent(low, high, moved->GetID(), nullptr));
    EXPECT_EQ(mesher.GetBoxCoordinateSystemID(moved->GetID()), id::invalidID);
    EXPECT_EQ(asserts.Failures().size(), 2u);
}

// An editor with a bounded undo history lets the oldest variable edits go
// (with the kernel states they keep); the edits still kept undo and redo.
TEST_F(VariationsTest, BoundedUndoHistoryLetsTheOldestEditsGo)
{
    CPart* sized = CreateBoxOfLength(0, Value(L"h", mm));
    ASSERT_NE(sized, nullptr);
    undo->SetStepLimit(2);
    for (double length : {4.0, 5.0, 6.0})
        ASSERT_TRUE(Command([&] {
            auto info = std::make_unique<PropertyCommandInfo>();
            info->AddProperty(L"h", PropertyCommandInfo::kVariableValueEdited);
            undo->AddInfo(kDesignPropertyInfoKey, std::move(info));
            ui.m_values = Values(length, 1);
            return mgr->SetInstanceValuesFromCommandInfo(ui.m_values);
        }));
    EXPECT_EQ(undo->GetStepCount(), 2u);
    EXPECT_NEAR(LengthIn(mgr->GetMainInstance(), sized), 6, 1e-9);
    ui.m_values = Values(5, 1);
    ASSERT_TRUE(undo->Undo(*mgr));
    EXPECT_NEAR(LengthIn(mgr->GetMainInstance(), sized), 5, 1e-9);
    ui.m_values = Values(4, 1);
    ASSERT_TRUE(undo->Undo(*mgr));
    EXPECT_NEAR(LengthIn(mgr->GetMainInstance(), sized), 4, 1e-9);
    EXPECT_FALSE(undo->CanUndo());
    EXPECT_FALSE(mgr->GetMainKernel()->UndoKernelState()) << "the kernel let the dropped steps go too";
    ui.m_values = Values(5, 1);
    ASSERT_TRUE(undo->Redo(*mgr));
    EXPECT_NEAR(LengthIn(mgr->GetMainInstance(), sized), 5, 1e-9);
}
