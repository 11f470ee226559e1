// The model's maps as a whole: what counts as content beyond the built-in
// objects, the renumbering of the global coordinate system for a transfer,
// the dependency records of chosen operations, the look-up of operations by
// ID, parts marked by the variables their material uses and the ID ranges.
#include "GeometryCoreTestSupport.h"

#include <algorithm>

#include "geomkernel/BooleanParameters.h"
#include "geomkernel/GeometryTarvexCommandInfo.h"
#include "geomkernel/PointParameters.h"
#include "geometrycore/CoordinateSystem.h"
#include "geometrycore/GeometryManagerInstance.h"
#include "geometrycore/Part.h"
#include "geometrycore/ReferenceDefinitions.h"
#include "halvane/Block.h"
#include "halvane/Diagnostics.h"
#include "halvane/TokenStream.h"
#include "halvane/Variables.h"

namespace {
class ModelContentTest : public GeometryCoreTest {
protected:
    void SetUp() override
    {
        GeometryCoreTest::SetUp();
        ops = mgr->GetGeomOperationsManager();
    }
    // The (kind, ID) pairs of the records' own objects, in order.
    static std::vector<std::pair<AString, int>> RecordedObjects(const io::CBlock& block)
    {
        std::vector<std::pair<AString, int>> objects;
        for (const io::CBlock_item& item : block) {
            const io::CBlock* record = item.GetIfBlock();
            if (!record)
                continue;
            for (const io::CBlock_item& inner : *record)
                if (const io::CBlock_func* f = inner.GetIfFunction()) {
                    AString kind;
                    int id = id::invalidID;
                    f->QueryUnamedValue(0, kind);
                    f->QueryUnamedValue(1, id);
                    objects.emplace_back(kind, id);
                    break;
                }
        }
        return objects;
    }
    // The parents named by the record of the object of that ID.
    static std::vector<int> RecordedParents(const io::CBlock& block, int id)
    {
        for (const io::CBlock_item& item : block) {
            const io::CBlock* record = item.GetIfBlock();
            if (!record)
                continue;
            std::vector<int> ids;
            for (const io::CBlock_item& inner : *record)
                if (const io::CBlock_func* f = inner.GetIfFunction()) {
                    int value = id::invalidID;
                    f->QueryUnamedValue(1, value);
                    ids.push_back(value);
                }
            if (!ids.empty() && ids.front() == id)
                return std::vector<int>(ids.begin() + 1, ids.end());
        }
        return {};
    }
    CGeomOperationsManager* ops = nullptr;
};
} // namespace

// A fresh model holds the global system, its three planes and "AllObjects"
// only; a point, a part or a coordinate system is content until it is gone.
TEST_F(ModelContentTest, OnlyObjectsBeyondTheBuiltInOnesAreContent)
{
    EXPECT_FALSE(ops->HasModelContent());
    std::vector<int> planes;
    ops->GetPlaneIDs(planes);
    EXPECT_EQ(planes, (std::vector<int>{id::invalidID - 3, id::invalidID - 2, id::invalidID - 1}));

    const char* kinds[] = {"point", "part", "coordinate system"};
    for (const char* kind : kinds) {
        SCOPED_TRACE(kind);
        const std::string k = kind;
        int id = id::invalidID;
        if (k == "point") {
            ASSERT_TRUE(Command([&] {
                CPointParameters p(mgr, mm);
                p.SetValues(MM(1), MM(2), MM(3));
                IPoint3DDefinition* point = ops->CreatePoint(p);
                id = point ? static_cast<int>(point->GetID()) : id::invalidID;
                return point != nullptr;
            }));
        } else if (k == "part") {
            CPart* box = CreateBox(0, 0, 0, 1, 1, 1);
            ASSERT_NE(box, nullptr);
            id = box->GetID();
        } else {
            CRelativeCSOperation* cs = CreateRelativeCS(1, 0, 0, {1, 0, 0}, {0, 1, 0});
            ASSERT_NE(cs, nullptr);
            id = cs->GetID();
        }
        EXPECT_TRUE(ops->HasModelContent());
        ASSERT_TRUE(Command([&] {
            return k == "point" ? ops->DeletePoint(id)
                   : k == "part" ? ops->DeletePart(id)
                                 : ops->DeleteCoordinateSystem(id);
        }));
        EXPECT_FALSE(ops->HasModelContent());
        ASSERT_TRUE(undo->Undo(*mgr));
        EXPECT_TRUE(ops->HasModelContent());
        ASSERT_TRUE(undo->Redo(*mgr));
        EXPECT_FALSE(ops->HasModelContent());
    }
}

// Renumbered, the global system is still found under its own key but is
// written, as the parent of what rests on it, under the new ID; renumbered
// back, the records are as before.
TEST_F(ModelContentTest, TheRenumberedGlobalSystemIsWrittenUnderItsNewID)
{
    CPart* box = CreateBox(0, 0, 0, 1, 1, 1);
    ASSERT_NE(box, nullptr);
    const int boxOperation = box->GetOperationList().front()->GetID();
    io::CBlock before(L"GeometryDependencies");
    ASSERT_TRUE(ops->WriteGeometryDependencies(before));
    const std::vector<int> parents = RecordedParents(before, boxOperation);
    ASSERT_NE(std::find(parents.begin(), parents.end(), CGeomOperationsManager::kGlobalCSID), parents.end());

    const int target = 987654;
    EXPECT_EQ(ops->RenumberGlobalCoordinateSystem(target), CGeomOperationsManager::kGlobalCSID);
    CCoordinateSystem* global = ops->FindCoordinateSystem(CGeomOperationsManager::kGlobalCSID);
    ASSERT_NE(global, nullptr);
    EXPECT_EQ(global->GetID(), target);
    io::CBlock renumbered(L"GeometryDependencies");
    ASSERT_TRUE(ops->WriteGeometryDependencies(renumbered));
    std::vector<int> expected = parents;
    std::replace(expected.begin(), expected.end(), int(CGeomOperationsManager::kGlobalCSID), target);
    EXPECT_EQ(RecordedParents(renumbered, boxOperation), expected);

    EXPECT_EQ(ops->RenumberGlobalCoordinateSystem(CGeomOperationsManager::kGlobalCSID),
              CGeomOperationsManager::kGlobalCSID);
    io::CBlock after(L"GeometryDependencies");
    ASSERT_TRUE(ops->WriteGeometryDependencies(after));
    EXPECT_EQ(io::BlockToText(after), io::BlockToText(before));
}

// The records of a map of parts: every operation, or only those chosen; and
// operations are found by ID in the map they belong to.
TEST_F(ModelContentTest, PartDependenciesAreWrittenForTheChosenOperationsAndFoundByID)
{
    CPart* plate = CreateBox(0, 0, 0, 10, 10, 2);
    CPart* pin = CreateBox(2, 2, -1, 2, 2, 4);
    ASSERT_TRUE(plate && pin);
    CSubtractParameters subtract(mgr, mm, false, plate->GetID());
    subtract.AddToolPart(pin->GetID());
    ASSERT_TRUE(Command([&] { return ops->Subtract(subtract); }));
    const int created = plate->GetOperationList().front()->GetID();
    const int subtracted = plate->GetOperationList().back()->GetID();
    const int pinOperation = pin->GetOperationList().front()->GetID();
    const std::map<int, CPart*>& top = ops->GetPartMap();
    const std::map<int, CPart*>& operands = ops->OperandPartMapForUndo();

    struct Case {
        const char* what;
        bool filter;
        std::set<int> ids;
        std::vector<int> written;
    };
    const Case cases[] = {
        {"all", false, {}, {created, subtracted}},
        {"none chosen", true, {}, {}},
        {"the subtraction", true, {subtracted, pinOperation}, {subtracted}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        io::CBlock block(L"GeometryDependencies");
        EXPECT_TRUE(ops->WritePartDependencies(top, block, c.filter, c.ids));
        std::vector<int> written;
        for (const auto& [kind, id] : RecordedObjects(block)) {
            EXPECT_EQ(kind, AString(L"GeometryBodyOperation"));
            written.push_back(id);
        }
        EXPECT_EQ(written, c.written);
    }
    io::CBlock all(L"GeometryDependencies");
    ASSERT_TRUE(ops->WritePartDependencies(top, all, false, {}));
    EXPECT_EQ(RecordedParents(all, subtracted), (std::vector<int>{created, pinOperation}));
    io::CBlock empty(L"GeometryDependencies");
    EXPECT_TRUE(ops->WritePartDependencies({}, empty, false, {}));
    EXPECT_TRUE(RecordedObjects(empty).empty());

    EXPECT_EQ(ops->FindOperationInParts(subtracted, top), plate->GetOperationList().back());
    EXPECT_EQ(ops->FindOperationInParts(pinOperation, top), nullptr);
    EXPECT_EQ(ops->FindOperationInParts(pinOperation, operands), pin->GetOperationList().front());
    EXPECT_EQ(ops->FindDependencyObject(pinOperation), pin->GetOperationList().front());
    EXPECT_EQ(ops->FindOperationInParts(123456789, top), nullptr);
    // Asked again, each answer is the same (the second comes from where the
    // first was found, checked against the map asked).
    EXPECT_EQ(ops->FindOperationInParts(subtracted, top), plate->GetOperationList().back());
    EXPECT_EQ(ops->FindOperationInParts(pinOperation, top), nullptr);
    EXPECT_EQ(ops->FindOperationInParts(pinOperation, operands), pin->GetOperationList().front());
    EXPECT_EQ(CGeomOperationsManager::FindPlaneOperationByID(id::invalidID - 3, ops->GetPlaneMap()),
              ops->FindPlane(id::invalidID - 3)->GetReferenceOperation());
    EXPECT_EQ(CGeomOperationsManager::FindPlaneOperationByID(created, ops->GetPlaneMap()), nullptr);
    EXPECT_EQ(CGeomOperationsManager::FindCoordinateSystemByID(CGeomOperationsManager::kGlobalCSID,
                                                               ops->GetCoordinateSystemMap()),
              ops->FindCoordinateSystem(CGeomOperationsManager::kGlobalCSID));
    EXPECT_EQ(CGeomOperationsManager::FindCoordinateSystemByID(created, ops->GetCoordinateSystemMap()), nullptr);
}

// A part whose material is a design variable is recorded as edited (subtype
// 2) when that variable changes; other parts and other variables are not.
TEST_F(ModelContentTest, PartsWhoseMaterialUsesAChangedVariableAreMarked)
{
    Variable material(L"mat", Value(L"\"copper\"", 90));
    VariableNameSpace space;
    space.AddVariable(&material);
    CPart* a = CreateBox(0, 0, 0, 1, 1, 1);
    CPart* b = CreateBox(5, 0, 0, 1, 1, 1);
    ASSERT_TRUE(a && b);
    a->SetMaterialValue(Value(L"mat", 90));
    b->SetMaterialName(L"vacuum");

    struct Case {
        const char* what;
        std::vector<AString> names;
        std::vector<id::ID> edited;
        int subtype;
    };
    const Case cases[] = {
        {"its variable", {L"mat"}, {a->GetID()}, 2},
        {"another variable", {L"other"}, {}, 0},
        {"names compared exactly", {L"MAT"}, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<id::ID> edited;
        int subtype = -1;
        Command([&] {
            ops->MarkPartsUsingChangedVariables(c.names, mgr->GetStateChangeInfo());
            edited = mgr->GetStateChangeInfo()->GetEditedElements();
            subtype = mgr->GetStateChangeInfo()->GetInfoSubType();
            return true;
        });
        EXPECT_EQ(edited, c.edited);
        EXPECT_EQ(subtype, c.subtype);
    }
    // Without a command info nothing is recorded and nothing fails.
    ops->MarkPartsUsingChangedVariables({L"mat"}, nullptr);

    // A variable change on the main instance marks the part as well.
    std::vector<id::ID> edited;
    Command([&] {
        ops->ApplyInstanceValues({L"mat"});
        edited = mgr->GetStateChangeInfo()->GetEditedElements();
        return true;
    });
    EXPECT_NE(std::find(edited.begin(), edited.end(), a->GetID()), edited.end());
    EXPECT_EQ(std::find(edited.begin(), edited.end(), b->GetID()), edited.end());
}

// The two tables share the background range; the model's and the
// instance's own ranges do not meet; a table is refilled from empty.
TEST_F(ModelContentTest, TheIDRangeTablesOfTheModelAndTheInstance)
{
    TarvexRangedIDServerManager::RangeMap model{{7, {1, 2}}}, instance;
    CGeomOperationsManager::SetManagerIDRanges(model);
    CGeometryManagerInstance::SetReservedIDRanges(instance);
    using Range = std::pair<id::ID, id::ID>;
    EXPECT_EQ(model, (TarvexRangedIDServerManager::RangeMap{{0, Range{id::initialID, 2146483647}},
                                                            {1, Range{2146483648, 2146485547}}}));
    EXPECT_EQ(instance, (TarvexRangedIDServerManager::RangeMap{{0, Range{2146485648, 2147483647}},
                                                               {1, Range{2146483648, 2146485547}}}));
    id::ID first = 0, last = 0;
    ASSERT_TRUE(ops->GetIDRange(1, first, last));
    EXPECT_EQ(last, 2146485547);
}
