// Undo and redo on a large design look only at what the step changed: the
// bodies the kernel changed and the parts that may have lost their body,
// and still give back each point's stored design and bodies exactly.
#include "GeometryCoreTestSupport.h"

#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "brixel/IBody.h"
#include "geomkernel/BooleanParameters.h"
#include "geomkernel/GeometryEntityListParameters.h"
#include "geomkernel/PartAttributes.h"
#include "geometrycore/BoxOperation.h"
#include "geometrycore/GeometryEntityListOperation.h"
#include "geometrycore/GeomOperationsManager.h"
#include "geometrycore/GeometryManagerInstance.h"
#include "geometrycore/Part.h"
#include "halvane/Block.h"
#include "halvane/TokenStream.h"

namespace {

constexpr int kParts = 1000;

// "AllObjects" would a refresh go over every part: the visible model
// parts in ID order.
std::vector<int> VisibleModelParts(const CGeomOperationsManager& ops)
{
    std::vector<int> ids;
    for (const auto& [id, part] : ops.GetPartMap())
        if (part->IsModel() && part->IsVisible())
            ids.push_back(id);
    return ids;
}

// Each top-level part's body as its volume (in thousandths of mm^3) and face IDs.
using Bodies = std::map<int, std::pair<long long, std::vector<int>>>;

class UndoScopeTest : public GeometryCoreTest {
protected:
    CGeomOperationsManager* Ops() const { return mgr->GetGeomOperationsManager(); }

    std::string ModelText() const { return StoredModelText(*mgr); }

    Bodies BodiesNow() const
    {
        Bodies bodies;
        for (const auto& [id, part] : Ops()->GetPartMap()) {
            const IBody* body = mgr->GetMainInstance()->GetPartBody(id);
            bodies[id] = body ? std::make_pair(std::llround(body->GetVolume() * 1000), FaceIDsOf(body))
                              : std::make_pair(-1LL, std::vector<int>());
        }
        return bodies;
    }

    // The bodies and parts the last undo or redo looked at.
    size_t BodyChecks() const { return mgr->GetMainInstance()->GetLastBodyCheckCount(); }
    size_t PartChecks() const { return Ops()->GetLastPartCheckCount(); }

    std::vector<CPart*> MakeRow(int count)
    {
        std::vector<CPart*> parts;
        EXPECT_TRUE(Command([&] {
            for (int i = 0; i < count; ++i) {
                auto* part = dynamic_cast<CPart*>(Ops()->CreateBox(Box(*mgr, 2.0 * i, 0, 0, 1, 1, 1)));
                if (!part)
                    return false;
                parts.push_back(part);
            }
            return true;
        }));
        return parts;
    }
};

// Mixed commands on a 1,000-part design, undone and redone one by one: each
// step gives back the stored design and every part's body of its point, and
// checks a handful of bodies and parts, not the whole design.
TEST_F(UndoScopeTest, UndoAndRedoOfMixedCommandsLookOnlyAtWhatChanged)
{
    const std::vector<CPart*> row = MakeRow(kParts);
    ASSERT_EQ(row.size(), size_t(kParts));
    // The first undo and redo after the design was made may look at every
    // part (nothing is known about it yet).
    ASSERT_NE(CreateBox(0, 5, 0, 1, 1, 1), nullptr);
    ASSERT_TRUE(undo->Undo(*mgr));
    ASSERT_TRUE(undo->Redo(*mgr));

    const std::vector<std::string> names = {"box", "edit", "subtract", "delete", "edit under subtract"};
    std::vector<std::string> texts = {ModelText()};
    std::vector<Bodies> bodies = {BodiesNow()};
    auto step = [&](size_t i) {
        switch (i) {
        case 0:
            return CreateBox(1000, 0, 0, 3, 3, 3) != nullptr;
        case 1:
            return Command([&] {
                auto* box = dynamic_cast<CBoxOperation*>(row[500]->GetOperationList().front());
                return box && box->SetParameterValues(MM(1000), MM(0), MM(0), MM(2), MM(4), MM(1));
            });
        case 2: {
            // Box 11 overlaps box 10 by half.
            auto* tool = dynamic_cast<CBoxOperation*>(row[11]->GetOperationList().front());
            if (!Command([&] { return tool->SetParameterValues(MM(20.5), MM(0), MM(0), MM(1), MM(1), MM(1)); }))
                return false;
            texts.push_back(ModelText());
            bodies.push_back(BodiesNow());
            CSubtractParameters p(mgr, mm, false, row[10]->GetID());
            p.AddToolPart(row[11]->GetID());
            return Command([&] { return Ops()->Subtract(p); });
        }
        case 3:
            return Command([&] { return Ops()->DeletePart(row[20]->GetID()); });
        default:
            // The blank's first operation, with a subtraction built on it.
            return Command([&] {
                auto* box = dynamic_cast<CBoxOperation*>(row[10]->GetOperationList().front());
                return box && box->SetParameterValues(MM(19.75), MM(0), MM(0), MM(1), MM(1), MM(2));
            });
        }
    };
    for (size_t i = 0; i < names.size(); ++i) {
        ASSERT_TRUE(step(i)) << names[i];
        texts.push_back(ModelText());
        bodies.push_back(BodiesNow());
        ASSERT_NE(texts.back(), texts[texts.size() - 2]) << names[i];
    }
    // 1 x 1 x 2 less 0.25 x 1 x 1.
    ASSERT_EQ(bodies.back().at(row[10]->GetID()).first, 1750LL);

    // The bodies a step changed, the parts it touched, and the few the
    // store lists under them: far from the design's thousand.
    const size_t kFew = 16;
    for (size_t back = texts.size() - 1; back > 0; --back) {
        ASSERT_TRUE(undo->Undo(*mgr));
        EXPECT_EQ(ModelText(), texts[back - 1]) << "undo to point " << back - 1;
        EXPECT_EQ(BodiesNow(), bodies[back - 1]) << "undo to point " << back - 1;
        EXPECT_LE(BodyChecks(), kFew) << "undo to point " << back - 1;
        EXPECT_LE(PartChecks(), kFew) << "undo to point " << back - 1;
    }
    for (size_t forward = 1; forward < texts.size(); ++forward) {
        ASSERT_TRUE(undo->Redo(*mgr));
        EXPECT_EQ(ModelText(), texts[forward]) << "redo to point " << forward;
        EXPECT_EQ(BodiesNow(), bodies[forward]) << "redo to point " << forward;
        EXPECT_LE(BodyChecks(), kFew) << "redo to point " << forward;
        EXPECT_LE(PartChecks(), kFew) << "redo to point " << forward;
    }
}

// The "AllObjects" list through creates, a delete, a rename, hiding and
// showing a part, a subtraction (its tool leaves the top-level parts), and
// the undo and redo of each: the stored list and the kept one are what a
// walk over every part gives, and a step that leaves every part's model and
// visibility bits alone looks at the parts it changed, not at all of them.
TEST_F(UndoScopeTest, AllObjectsListFollowsOnlyThePartsAStepChanged)
{
    const std::vector<CPart*> row = MakeRow(kParts);
    ASSERT_EQ(row.size(), size_t(kParts));
    auto* allObjects = Ops()->GetEntityList(CGeomOperationsManager::kAllObjectsListID);
    ASSERT_NE(allObjects, nullptr);
    auto stored = [&] { return allObjects->GetParameters()->GetEntityIDs(); };
    auto flip = [&](CPart* part) {
        return Command([&] {
            part->SetFlags(part->GetFlags() ^ CPartAttributes::kNonModel);
            return true;
        });
    };
    CPart* tool = nullptr;
    struct Step {
        const char* name;
        bool turnsBits; // a part's model or visibility bit: every part is looked at
        std::function<bool()> run;
    };
    const std::vector<Step> steps = {
        {"box", false, [&] { return CreateBox(1000, 0, 0, 3, 3, 3) != nullptr; }},
        // It overlaps box 10 by half: the tool of the subtraction.
        {"second box", false, [&] { return (tool = CreateBox(20.5, 0, 0, 1, 1, 1)) != nullptr; }},
        {"delete", false, [&] { return Command([&] { return Ops()->DeletePart(row[20]->GetID()); }); }},
        {"rename", false, [&] { return Command([&] { row[30]->SetName(L"Renamed"); return true; }); }},
        {"out of the model", true, [&] { return flip(row[40]); }},
        {"subtract", false,
         [&] {
             CSubtractParameters p(mgr, mm, false, row[10]->GetID());
             p.AddToolPart(tool->GetID());
             return Command([&] { return Ops()->Subtract(p); });
         }},
        {"back in the model", true, [&] { return flip(row[40]); }},
    };
    const size_t kFew = 8;
    std::vector<std::vector<int>> lists = {VisibleModelParts(*Ops())};
    ASSERT_EQ(stored(), lists.back());
    for (const Step& step : steps) {
        ASSERT_TRUE(step.run()) << step.name;
        lists.push_back(VisibleModelParts(*Ops()));
        EXPECT_EQ(stored(), lists.back()) << step.name;
        EXPECT_EQ(Ops()->GetAllObjectsList(), lists.back()) << step.name;
        if (!step.turnsBits) {
            EXPECT_LE(Ops()->GetLastObjectCheckCount(), kFew) << step.name;
        }
    }
    ASSERT_EQ(lists[2].size(), size_t(kParts + 2));
    ASSERT_EQ(lists[3].size(), size_t(kParts + 1));
    ASSERT_EQ(lists[4], lists[3]);
    ASSERT_EQ(lists[5].size(), size_t(kParts));     // row[40] out of the model
    ASSERT_EQ(lists[6].size(), size_t(kParts - 1)); // the tool is an operand
    ASSERT_EQ(lists[7].size(), size_t(kParts));

    // Undo and redo give the list back from their records; the next refresh
    // (the next command's) agrees with them and with a walk.
    auto check = [&](size_t point, const Step& step, const char* what) {
        EXPECT_EQ(stored(), lists[point]) << what << " " << step.name;
        Ops()->UpdateAllObjectsList(false);
        EXPECT_EQ(Ops()->GetAllObjectsList(), lists[point]) << what << " " << step.name;
        EXPECT_EQ(stored(), lists[point]) << what << " " << step.name;
        if (!step.turnsBits) {
            EXPECT_LE(Ops()->GetLastObjectCheckCount(), kFew) << what << " " << step.name;
        }
    };
    for (size_t back = steps.size(); back > 0; --back) {
        ASSERT_TRUE(undo->Undo(*mgr));
        check(back - 1, steps[back - 1], "undo");
    }
    for (size_t forward = 1; forward <= steps.size(); ++forward) {
        ASSERT_TRUE(undo->Redo(*mgr));
        check(forward, steps[forward - 1], "redo");
    }
}

} // namespace
