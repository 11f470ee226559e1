// The operation framework on the real kernel: re-evaluation that keeps,
// renumbers or reports the IDs of a body whose topology changed, numbering in
// another variation, suppression with undo, and the graph walks.
#include <memory>

#include "GeometryCoreTestSupport.h"
#include "brixel/IBody.h"
#include "brixel/INativeKernel.h"
#include "geomkernel/BoxParameters.h"
#include "geometrycore/CoordinateSystem.h"
#include "geometrycore/GeomOperationsManager.h"
#include "geometrycore/GeometryManagerInstance.h"
#include "geometrycore/OperationEvaluationContext.h"
#include "geometrycore/Part.h"
#include "geometrycore/PrimitiveOperation.h"
#include "geometrycore/PropertyCommandInfo.h"
#include "halvane/Diagnostics.h"
#include "halvane/Units.h"

namespace {
// A new identity of the class on the operation's ID server, describing the body when there is one.
template <class Identity>
COperationIdentity* NewIdentity(IOperationsManager* mgr, IBody* body)
{
    auto* identity = new Identity(mgr);
    if (body)
        identity->ApplyAfterEvaluation(body);
    return identity;
}

// A primitive whose topology follows its box record's x size (the design
// variable "n"): a 2 x 2 x 2 box (six faces) while the size is 4 mm or more,
// a cylinder (three faces) below.
class CShapeOperation : public CPrimitiveOperation {
public:
    CShapeOperation(long id, CGeomOperationsManager* mgr, CCoordinateSystem* cs)
        : CPrimitiveOperation(id, kBox, mgr, cs)
    {
    }
    COperationParameter* CreateParameters() override
    {
        return new CBoxParameters(GetGeometryManager(), Units::kMillimeter);
    }
    COperationIdentity* MakeIdentity(IBody* body) override
    {
        return NewIdentity<CPrimitiveOperationIdentity>(m_oprnsMgr, body);
    }
    IBody* MakePrimitiveBody(COperationEvaluationContext& context) override
    {
        VariableValues none;
        VariableValuesContext values(context.UsesInstanceValues() ? context.GetInstance()->GetVariableValues()
                                                                   : none);
        const auto* params = dynamic_cast<const CBoxParameters*>(GetParameterRecord());
        INativeKernel* kernel = context.GetNativeKernel();
        const bool box = params && GetGeometryManager()->ConvertToModelUnits(params->GetXSize()) >= 4;
        return box ? kernel->MakeBlock(2, 2, 2, -1) : kernel->MakeCylinder(2, 1, -1);
    }
};

// Moves the body of its input operation by 10 along x; it consumes that body
// (and only it) and, suppressed, hands it on unmoved.
class CShiftOperation : public CGeometryOperation {
public:
    CShiftOperation(long id, CGeomOperationsManager* mgr, CGeometryOperation* input)
        : CGeometryOperation(kOperationKind, id, kMove, mgr, nullptr), m_input(input)
    {
    }
    bool HasReferenceCS() const override { return false; }
    bool CanSuppress(int inputID) const override
    {
        return inputID == id::invalidID || inputID == m_input->GetID() ||
               inputID == static_cast<int>(m_input->GetParentPartID());
    }
    COperationParameter* CreateParameters() override { return nullptr; }
    COperationIdentity* MakeIdentity(IBody* body) override { return NewIdentity<COperationIdentity>(m_oprnsMgr, body); }
    IBody* MakeBody(COperationEvaluationContext& context) override
    {
        IBody* body = CreateSuppressedBody(context);
        if (body)
            context.GetNativeKernel()->TransformBody(body, CTransf3D::translate_transf(CVec3D(10, 0, 0)), -1);
        return body;
    }
    IBody* CreateSuppressedBody(COperationEvaluationContext& context) override
    {
        return context.GetInstance()->GetBodyChecked(m_input->GetID());
    }

private:
    CGeometryOperation* m_input;
};

CPos3D LowCorner(const IBody* body)
{
    CPos3D low, high;
    EXPECT_TRUE(body && body->GetBoundingBox(low, high, true));
    return low;
}
} // namespace

class OperationFrameworkTest : public GeometryCoreTest {
protected:
    void SetUp() override
    {
        GeometryCoreTest::SetUp();
        names.AddVariable(&n);
        mgr->SetMainInstanceVariableValues(Values(4));
    }
    // A variation with n in mm.
    VariableValues Values(double millimetres)
    {
        VariableValues values;
        values.SetValue(&n, Value(millimetres / 1000, Units::kMillimeter));
        return values;
    }
    CGeomOperationsManager* Ops() const { return mgr->GetGeomOperationsManager(); }

    // A part headed by a shape in the current coordinate system, made by one command.
    CPart* NewShapePart(CShapeOperation** made = nullptr)
    {
        CPart* part = nullptr;
        undo->RunCommand(*mgr, [&] {
            auto* op = new CShapeOperation(Ops()->FetchNextUniqueID(0), Ops(), Ops()->GetCurrentCS());
            const int mm = Units::kMillimeter;
            CBoxParameters record(mgr, mm);
            record.SetValues(Value(0.0, mm), Value(0.0, mm), Value(0.0, mm), Value(L"n", mm), Value(0.002, mm),
                             Value(0.002, mm));
            if (!op->EvaluateWithParameters(&record)) {
                delete op;
                return false;
            }
            Ops()->AddPartWithUndo(op, Ops()->GetCurrentCS(), part, nullptr, -1);
            if (made)
                *made = op;
            return part != nullptr;
        });
        return part;
    }
    // A shift appended to the part's history, made by one command.
    CShiftOperation* Shift(CPart* part)
    {
        CShiftOperation* shift = nullptr;
        undo->RunCommand(*mgr, [&] {
            auto* input = dynamic_cast<CGeometryOperation*>(part->GetLastBodyOperation());
            shift = new CShiftOperation(Ops()->FetchNextUniqueID(0), Ops(), input);
            if (!shift->EvaluateWithParameters(nullptr)) {
                delete shift;
                shift = nullptr;
                return false;
            }
            return Ops()->AddOperationToPart(shift, part->GetID(), input, nullptr, nullptr);
        });
        return shift;
    }
    // The host's change of "n": one command with its property info.
    void ChangeN(double value)
    {
        ui.m_values = Values(value);
        undo->RunCommand(*mgr, [&] {
            auto info = std::make_unique<PropertyCommandInfo>();
            info->AddProperty(L"n", PropertyCommandInfo::kVariableValueEdited);
            undo->AddInfo(kDesignPropertyInfoKey, std::move(info));
            mgr->SetMainInstanceVariableValues(ui.m_values);
            Ops()->RegenerateForVariableValues(mgr->GetMainInstance(), {L"n"}, true);
            return true;
        });
    }
    static io::CBlock IdentityBlock(CGeometryOperation* op)
    {
        io::CBlock block(L"OperationIdentity");
        op->GetIdentity()->DoDataExchange(block, false);
        return block;
    }

    Variable n{L"n", Value(0.004, Units::kMillimeter)};
    VariableNameSpace names;
};

// With renumbering, a changed topology takes new IDs; one undo step gives
// back the old identity and IDs, redo the new ones.
TEST_F(OperationFrameworkTest, ChangedTopologyIsRenumberedWithOneUndoStep)
{
    CPart* part = NewShapePart();
    ASSERT_NE(part, nullptr);
    const int partID = part->GetID();
    const std::vector<int> boxFaces = FaceIDsOf(BodyOf(part));
    ASSERT_EQ(boxFaces.size(), 6u);

    ChangeN(2);
    ASSERT_NE(BodyOf(part), nullptr);
    const std::vector<int> cylinderFaces = FaceIDsOf(BodyOf(part));
    ASSERT_EQ(cylinderFaces.size(), 3u);
    for (int id : cylinderFaces)
        EXPECT_GT(id, boxFaces.back()) << "new ranges come after the old ones";
    EXPECT_EQ(part->GetID(), partID);
    EXPECT_FALSE(mgr->IsModelCorrupted());
    EXPECT_EQ(messages.Count(7, 143), 0);

    ui.m_values = Values(4);
    ASSERT_TRUE(undo->Undo(*mgr));
    ASSERT_NE(BodyOf(part), nullptr);
    EXPECT_EQ(FaceIDsOf(BodyOf(part)), boxFaces);
    ui.m_values = Values(2);
    ASSERT_TRUE(undo->Redo(*mgr));
    ASSERT_NE(BodyOf(part), nullptr);
    EXPECT_EQ(FaceIDsOf(BodyOf(part)), cylinderFaces);
    EXPECT_FALSE(mgr->IsModelCorrupted());
}

// Without renumbering the old IDs go onto the new body as far as they go,
// message 143 names the command and the part, and the model is corrupted.
TEST_F(OperationFrameworkTest, ChangedTopologyWithoutRenumberingIsReportedAndCorruptsTheModel)
{
    CShapeOperation* op = nullptr;
    CPart* part = NewShapePart(&op);
    ASSERT_NE(part, nullptr);
    undo->RunCommand(*mgr, [&] {
        part->SetName(L"Shape");
        return true;
    });
    const std::vector<int> boxFaces = FaceIDsOf(BodyOf(part));
    CGeometryManagerInstance* main = mgr->GetMainInstance();
    main->SetVariableValues(Values(3));
    main->ForgetObject(op->GetID());
    COperationEvaluationContext context(main, false, false, true, true);
    testing::internal::CaptureStderr();
    ASSERT_TRUE(CGeometryDependencyObject::EvaluateDependencyObject(op, context));
    // A reported mismatch, not a fault of the code: no assertion.
    EXPECT_EQ(testing::internal::GetCapturedStderr().find("Assertion failed"), std::string::npos);

    ASSERT_EQ(messages.Count(7, 143), 1);
    const TarvexMessage& message = messages.Messages().back();
    EXPECT_EQ(message.GetMessageID(), 143);
    EXPECT_EQ(message.GetArg(0), L"CreateBox");
    EXPECT_EQ(message.GetArg(1), L"Shape");
    EXPECT_TRUE(message.HasAction());
    EXPECT_EQ(message.GetActionParam1(), AString::Format(L"%d", part->GetID()));
    EXPECT_TRUE(mgr->IsModelCorrupted());
    ASSERT_NE(BodyOf(part), nullptr);
    for (int id : FaceIDsOf(BodyOf(part)))
        EXPECT_NE(std::find(boxFaces.begin(), boxFaces.end(), id), boxFaces.end()) << id;
}

// Another variation numbers a changed body from its instance's own ID server
// and leaves the stored identity alone; an unchanged topology keeps the IDs.
TEST_F(OperationFrameworkTest, SecondaryInstanceNumbersAChangedBodyOnItsOwn)
{
    CShapeOperation* op = nullptr;
    CPart* part = NewShapePart(&op);
    ASSERT_NE(part, nullptr);
    const std::vector<int> boxFaces = FaceIDsOf(BodyOf(part));
    const io::CBlock stored = IdentityBlock(op);

    CGeometryManagerInstance* other = mgr->CreateInstance(Values(2));
    ASSERT_NE(other, nullptr);
    ASSERT_NE(other->GetPartBody(part->GetID()), nullptr);
    const std::vector<int> otherFaces = FaceIDsOf(other->GetPartBody(part->GetID()));
    ASSERT_EQ(otherFaces.size(), 3u);
    for (int id : otherFaces) {
        EXPECT_GE(id, CGeometryManagerInstance::kInstanceRangeFirst);
        EXPECT_LE(id, CGeometryManagerInstance::kInstanceRangeLast);
    }
    EXPECT_EQ(IdentityBlock(op), stored);
    EXPECT_EQ(FaceIDsOf(BodyOf(part)), boxFaces);
    EXPECT_FALSE(mgr->IsModelCorrupted());
    EXPECT_EQ(messages.Count(7, 143), 0);

    mgr->DeleteInstance(nullptr);
    CGeometryManagerInstance* same = mgr->CreateInstance(Values(5));
    ASSERT_NE(same, nullptr);
    ASSERT_NE(same->GetPartBody(part->GetID()), nullptr);
    EXPECT_EQ(FaceIDsOf(same->GetPartBody(part->GetID())), boxFaces);
}

// A suppressed operation hands its input on unchanged; setting the flag to
// what it is records nothing; undo and redo flip it.
TEST_F(OperationFrameworkTest, SuppressionPassesTheInputOnAndIsUndoable)
{
    CPart* part = NewShapePart();
    ASSERT_NE(part, nullptr);
    CShiftOperation* shift = Shift(part);
    ASSERT_NE(shift, nullptr);
    ASSERT_NE(BodyOf(part), nullptr);
    EXPECT_NEAR(LowCorner(BodyOf(part)).x(), 9, 1e-6);
    const std::vector<int> faces = FaceIDsOf(BodyOf(part));

    const size_t steps = undo->GetStepCount();
    EXPECT_FALSE(undo->RunCommand(*mgr, [&] { return shift->SetSuppressed(false, true); }));
    EXPECT_EQ(undo->GetStepCount(), steps);

    ASSERT_TRUE(undo->RunCommand(*mgr, [&] { return shift->SetSuppressed(true, true); }));
    EXPECT_TRUE(shift->IsSuppressed());
    ASSERT_NE(BodyOf(part), nullptr);
    EXPECT_NEAR(LowCorner(BodyOf(part)).x(), -1, 1e-6);
    EXPECT_EQ(FaceIDsOf(BodyOf(part)), faces);

    ASSERT_TRUE(undo->Undo(*mgr));
    EXPECT_FALSE(shift->IsSuppressed());
    ASSERT_NE(BodyOf(part), nullptr);
    EXPECT_NEAR(LowCorner(BodyOf(part)).x(), 9, 1e-6);
    ASSERT_TRUE(undo->Redo(*mgr));
    EXPECT_TRUE(shift->IsSuppressed());
    ASSERT_NE(BodyOf(part), nullptr);
    EXPECT_NEAR(LowCorner(BodyOf(part)).x(), -1, 1e-6);
    EXPECT_FALSE(mgr->IsModelCorrupted());
}

TEST_F(OperationFrameworkTest, GraphWalksFindAffectedObjectsCoordinateSystemsAndParentParts)
{
    const int mm = Units::kMillimeter;
    auto relative = [&](double z) {
        CRelativeCSParameters p(mgr, mm);
        const Value v[9] = {Value(0.0, mm), Value(0.0, mm), Value(z, mm), Value(1.0, 90), Value(0.0, 90),
                            Value(0.0, 90), Value(0.0, 90), Value(1.0, 90), Value(0.0, 90)};
        p.SetValues(v);
        CCoordinateSystem* cs = nullptr;
        undo->RunCommand(*mgr, [&] {
            cs = dynamic_cast<CCoordinateSystem*>(Ops()->CreateRelativeCS(p));
            return cs != nullptr;
        });
        return cs;
    };
    CCoordinateSystem* a = relative(0.01);
    ASSERT_NE(a, nullptr);
    ASSERT_TRUE(mgr->SetCurrentCoordSystem(a->GetID()));
    CCoordinateSystem* b = relative(0.02);
    ASSERT_NE(b, nullptr);
    CShapeOperation* first = nullptr;
    CPart* p1 = NewShapePart(&first);
    ASSERT_TRUE(mgr->SetCurrentCoordSystem(mgr->GetGlobalCoordinateSystemID()));
    CShapeOperation* second = nullptr;
    CPart* p2 = NewShapePart(&second);
    ASSERT_TRUE(p1 && p2);
    CShiftOperation* shift = Shift(p1);
    ASSERT_NE(shift, nullptr);
    // The shift also depends on the second part, without consuming it.
    ASSERT_TRUE(shift->AddParent(second));

    using Set = std::set<CGeometryDependencyObject*>;
    Set affected;
    CGeometryDependencyObject::CollectAffectedObjects(first, affected);
    EXPECT_EQ(affected, (Set{first, shift}));
    affected.clear();
    CGeometryDependencyObject::CollectAffectedObjects(a, affected);
    EXPECT_EQ(affected, (Set{a, b, first, shift}));
    affected.clear();
    CGeometryDependencyObject::CollectAffectedObjects(second, affected);
    EXPECT_EQ(affected, (Set{second, shift, first}));

    std::set<int> systems;
    CGeometryDependencyObject::CollectReferencedCoordinateSystemIDs(shift, systems);
    EXPECT_EQ(systems, (std::set<int>{a->GetID(), mgr->GetGlobalCoordinateSystemID()}));

    // The coordinate systems alone: global <- a <- b.
    const int global = mgr->GetGlobalCoordinateSystemID();
    auto root = std::make_unique<CBasicDependencyObject>(global, id::invalidID);
    std::map<int, CBasicDependencyObject*> graph{{global, root.get()}};
    CGeometryDependencyObject::BuildCoordinateSystemGraph(Ops()->FindCoordinateSystem(global), global, graph);
    ASSERT_EQ(graph.size(), 3u);
    std::unique_ptr<CBasicDependencyObject> nodeA(graph.at(a->GetID())), nodeB(graph.at(b->GetID()));
    EXPECT_EQ(nodeA->GetParents(), DependencyObject::ObjectList{root.get()});
    EXPECT_EQ(nodeB->GetParents(), DependencyObject::ObjectList{nodeA.get()});
    EXPECT_EQ(nodeB->GetObjectID(), b->GetID());
    nodeB.reset();
    nodeA.reset();

    std::vector<const IPart*> parents{p2};
    EXPECT_TRUE(shift->CollectParentPartsConst(parents));
    EXPECT_EQ(parents, (std::vector<const IPart*>{p2, p2}));
    parents.clear();
    EXPECT_FALSE(first->CollectParentPartsConst(parents));
    EXPECT_EQ(shift->GetReferencePartConst(), p1);
    EXPECT_EQ(a->GetReferencePartConst(), nullptr);

    // Only history operations ask their parents whether they may evaluate.
    AssertCapture asserts;
    COperationEvaluationContext context(mgr->GetMainInstance(), false, false, true, true);
    EXPECT_FALSE(first->DependsOn(context, b));
    EXPECT_TRUE(asserts.Contains("childOper"));
    shift->RemoveParent(second);
}
