// The commands that edit an existing polyline (insert a segment, delete
// segment points, replace its record) on the real kernel: run from a bound
// record, undone and redone, and their recorded step replayed by script on
// the same polyline in a fresh design.
#include <cmath>
#include <iterator>
#include <memory>
#include <set>

#include "ScriptTestSupport.h"
#include "ShellTestSupport.h"
#include "geometrycore/Part.h"
#include "geometrycore/PolylineOperation.h"
#include "geomkernel/GeometryPoint3D.h"
#include "geomkernel/PolylineParameters.h"
#include "halvane/Block.h"
#include "solidra/PolylineCommands.h"
#include "solidra/PolylineSegmentProperty.h"
#include "solidra/SolidraDataManager.h"
#include "solidra/ScriptArgVariant.h"
#include "ventari/ScriptArgInfo.h"

using namespace scripttest;

namespace {
// A record bound to Polyline1 must give exactly this string as its selection. The bare part name
// "Polyline1" is not enough: SetSelections refuses it in the tests below.
const wchar_t* const kEditedPolylineName = L"Polyline1:CreatePolyline:1";

// The fixture holds one design and its scripting object at a time. Close and Open swap both for
// new ones in the middle of a test, so a polyline or record pointer taken before that must not be
// used after it.
class PolylineEditCommandsTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        Open();
    }
    void TearDown() override
    {
        // The scripting object and the design go before the base fixture is torn down, the reverse
        // of SetUp.
        Close();
        ShellTest::TearDown();
    }
    void Open()
    {
        m_design = NewDesign(L"Design1");
        ASSERT_TRUE(m_design);
        // Open leaves one reference to this object with the fixture, and Close gives it back.
        m_object = EditorOf(m_design).CreateScriptingObject(nullptr);
    }
    void Close()
    {
        // The null checks let Close run after an Open that made no design. Clearing both members
        // makes a second Close do nothing, as when a test fails between the Close and the Open of
        // RunAndReplay.
        if (m_object)
            m_object->Release();
        m_object = nullptr;
        if (m_design)
            Project().CloseDesign(m_design);
        m_design = nullptr;
    }
    CSolidraManager& Hub() { return HubOf(m_design); }
    CCommandExecutor& Executor() { return m_design->GetExecutor(); }
    std::string Stored() { return StoredDesign(m_design); }
    // Polyline1 through the points (x, y) in mm, lines between them, by script.
    void ScriptedPolyline(const std::vector<std::pair<double, double>>& points)
    {
        // Without an operation to bind to, the data is a creation record, so it gives two script
        // arguments: the polyline and the part's attributes.
        CPolylineData data(&Hub());
        for (const auto& [x, y] : points)
            data.Record().AddPoint(CGeometryPoint3D(Mm(x), Mm(y), Mm(0)));
        // Segment i starts at point i and takes two points, so neighbours share one: three points
        // give segments 0 (points 0, 1) and 1 (points 1, 2). Adding 1 on the left, not subtracting
        // it from size(), keeps an empty list from wrapping round to a huge count.
        for (size_t i = 0; i + 1 < points.size(); ++i)
            data.Record().AddLineSegment(int(i), 2);
        std::vector<ScriptArgInfo> arguments;
        data.GetScriptArguments(arguments);
        ASSERT_EQ(arguments.size(), 2u);
        CallResult made = Call(m_object, L"CreatePolyline",
                               {ScriptArgToVariant(arguments[0]), ScriptArgToVariant(arguments[1])});
        ASSERT_EQ(made.hr, S_OK) << AString(made.description).ToUtf8();
    }
    IPolylineOperation* Polyline()
    {
        // The lookup is done anew on each call, so it follows Close and Open into the new design.
        // A missing part and a part of another class both end as null here.
        auto* part = dynamic_cast<CPart*>(Hub().FindPartByName(L"Polyline1"));
        if (!part)
            return nullptr;
        std::vector<IGeometryOperation*> operations;
        part->CollectOperations(operations);
        for (IGeometryOperation* operation : operations)
            if (auto* polyline = dynamic_cast<IPolylineOperation*>(operation))
                return polyline;
        return nullptr;
    }
    std::vector<CPos3D> Points()
    {
        std::vector<CPos3D> points;
        // Polyline1 must exist when this is called, since the lookup's result is used straight
        // away.
        const CPolylineParameters* record = Polyline()->GetParameters();
        for (int i = 0; i < record->GetNumPoints(); ++i) {
            const CGeometryPoint3D* p = record->GetPoint(i);
            // Rounding to a millionth of a millimetre lets the tests compare with ==. A length of
            // 3.9999999996 becomes 3999999.9996, rounds to 4000000 and comes back as 4.
            points.emplace_back(std::round(Hub().ValueToLength(p->GetX()) * 1e6) / 1e6,
                                std::round(Hub().ValueToLength(p->GetY()) * 1e6) / 1e6,
                                std::round(Hub().ValueToLength(p->GetZ()) * 1e6) / 1e6);
        }
        return points;
    }
    // Runs the command, then checks undo and redo and that the recorded
    // step replayed by script on a fresh copy of the polyline gives the same
    // design and script line.
    void RunAndReplay(TarvexCommand* command, const std::vector<std::pair<double, double>>& polyline,
                      const wchar_t* method, size_t argumentCount)
    {
        // The two stored texts, taken just before and just after the command, are what undo, redo
        // and the replay are measured against. Comparing them inside EXPECT_TRUE keeps a failure
        // from printing two whole designs.
        const std::string before = Stored();
        ASSERT_TRUE(Hub().RunCommand(command));
        const std::string after = Stored();
        // The script line and the arguments are fetched while the command is still the last one in
        // this design's executor. Both are used again after the design has been closed.
        const AString line = Executor().GetScriptLines().back();
        std::vector<ScriptArgInfo> recorded;
        Executor().GetLastCommand()->GetScriptArguments(recorded);
        ASSERT_EQ(recorded.size(), argumentCount);
        ASSERT_TRUE(Executor().Undo());
        EXPECT_TRUE(Stored() == before) << "undone";
        ASSERT_TRUE(Executor().Redo());
        EXPECT_TRUE(Stored() == after) << "redone";

        // The replay needs the polyline as it was before the edit. On the old design, where the
        // redo has just put the edit back, an insertion would add a second segment.
        Close();
        Open();
        ScriptedPolyline(polyline);
        std::vector<VARIANT> arguments;
        for (const ScriptArgInfo& argument : recorded)
            arguments.push_back(ScriptArgToVariant(argument));
        CallResult replayed = Call(m_object, method, arguments);
        ASSERT_EQ(replayed.hr, S_OK) << AString(replayed.description).ToUtf8();
        // From here on the fixture holds the replayed design. What a caller checks after this
        // method, such as Points(), therefore describes the result of the script call and not that
        // of the original command.
        EXPECT_EQ(Executor().GetScriptLines().back(), line);
        EXPECT_TRUE(Stored() == after) << "the replayed step gives the same design";
    }

    CDesign* m_design = nullptr;
    IDispatch* m_object = nullptr;
};
} // namespace

TEST_F(PolylineEditCommandsTest, InsertingALineAfterTheLastSegment)
{
    const std::vector<std::pair<double, double>> polyline = {{0, 0}, {4, 0}, {4, 3}};
    ScriptedPolyline(polyline);
    CPolylineData data(&Hub(), Polyline());
    // Binding to the operation fills in the selection without a call to SetSelections, and
    // insertion is the mode a bound record starts in.
    EXPECT_EQ(data.GetSelections(), std::vector<AString>{kEditedPolylineName});
    EXPECT_EQ(data.GetBlockName(), L"Insert Polyline Segment");
    EXPECT_FALSE(data.HasPartAttributes());
    // Index 1 with "at start" off means behind the second of the two segments, which is the end of
    // the polyline.
    data.SetAtStart(false);
    data.AddSegmentIndex(1);
    PolylineSegmentInput segment;
    segment.m_segmentType = kPolylineLineSegment;
    // The first point repeats the end of segment 1, where the new line joins on. It is not stored
    // twice: three points become four, not five.
    segment.SetPoints({CGeometryPoint3D(Mm(4), Mm(3), Mm(0)), CGeometryPoint3D(Mm(7), Mm(3), Mm(0))});
    data.SetInsertSegment(segment);
    ASSERT_TRUE(data.Validate(true));
    // A single argument is recorded because a bound record has no part attributes to pass along.
    RunAndReplay(new CInsertPolylineSegmentCmdEd(data, &Hub()), polyline, L"InsertPolylineSegment", 1);
    const std::vector<CPos3D> expected = {{0, 0, 0}, {4, 0, 0}, {4, 3, 0}, {7, 3, 0}};
    EXPECT_EQ(Points(), expected);
    EXPECT_EQ(Polyline()->GetParameters()->GetNumSegments(), 3);
}

TEST_F(PolylineEditCommandsTest, DeletingPointsWorksFromTheLargestIndexDown)
{
    const std::vector<std::pair<double, double>> polyline = {{0, 0}, {1, 0}, {2, 0}, {3, 1}, {4, 0}};
    ScriptedPolyline(polyline);
    CPolylineData data(&Hub(), Polyline());
    data.SetInsertMode(false);
    EXPECT_EQ(data.GetBlockName(), L"Delete Point");
    data.SetSegmentIndices({3, 1});
    // Index 3 is given a second time on purpose. The indices are a set, so the segment still loses
    // one point and not two.
    data.AddSegmentIndex(3);
    ASSERT_TRUE(data.Validate(true));
    // The count is taken with just the creation done. RunAndReplay ends in a design with that same
    // creation and the replayed deletion, so the comparison with steps + 1 below holds there too.
    const size_t steps = Executor().GetUndoCount();
    // Segment 3 first (the last point goes), then segment 1 loses its end
    // point; the other way round the second index would be past the end.
    RunAndReplay(new CDeletePolylinePointCmdEd(data, &Hub()), polyline, L"DeletePolylinePoint", 1);
    // Segment 3 joins (3, 1) and (4, 0) and loses (4, 0). Segment 1 joins (1, 0) and (2, 0) and
    // loses (2, 0), which leaves these three.
    const std::vector<CPos3D> expected = {{0, 0, 0}, {1, 0, 0}, {3, 1, 0}};
    EXPECT_EQ(Points(), expected);
    EXPECT_EQ(Executor().GetUndoCount(), steps + 1) << "one undo step for both deletions";
}

TEST_F(PolylineEditCommandsTest, EditPolylineReplacesTheRecordAndRecordsTheNewOne)
{
    const std::vector<std::pair<double, double>> polyline = {{0, 0}, {4, 0}, {4, 3}};
    ScriptedPolyline(polyline);
    CPolylineData data(&Hub(), Polyline());
    // The record starts as a copy of the polyline's own, so that points 0 and 1 and both segments
    // stay while point 2 moves from (4, 3) to (5, 5).
    data.Record().CopyFrom(*Polyline()->GetParameters());
    data.Record().SetPoint(2, CGeometryPoint3D(Mm(5), Mm(5), Mm(0)));
    ASSERT_TRUE(data.ValidatePartAttributes(true, true));
    // Unlike the insertion and the deletion, this command records two arguments.
    RunAndReplay(new CEditPolylineCmdEd(data, &Hub()), polyline, L"EditPolyline", 2);
    EXPECT_TRUE(Points()[2] == CPos3D(5, 5, 0));
}

TEST_F(PolylineEditCommandsTest, TheRecordsBlockBindingAndChecks)
{
    ScriptedPolyline({{0, 0}, {4, 0}, {4, 3}});
    // Unbound: a creation record named "Selections" that exchanges only them.
    CPolylineData unbound(&Hub());
    EXPECT_EQ(unbound.GetBlockName(), L"Selections");
    EXPECT_TRUE(unbound.HasPartAttributes());
    io::CBlock written;
    // The flag gives the direction: false writes the record into the block, true reads the record
    // from it.
    unbound.DoDataExchange(written, false);
    EXPECT_EQ(written.size(), 1u);

    // Bound: the indices go out sorted and once; a lone "Segment Index" reads as the set.
    CPolylineData bound(&Hub(), Polyline());
    bound.SetInsertMode(false);
    bound.AddSegmentIndex(3);
    bound.AddSegmentIndex(1);
    bound.AddSegmentIndex(3);
    io::CBlock block;
    bound.DoDataExchange(block, false);
    const io::CBlock_func* indices = block.FindFunction(L"Segment Indices");
    ASSERT_TRUE(indices);
    std::vector<int> values;
    ASSERT_TRUE(indices->QueryUnamedValues(values));
    EXPECT_EQ(values, (std::vector<int>{1, 3}));
    // With two segments the valid indices are 0 and 1. The check fails as a whole for the 3,
    // although 1 is in range.
    EXPECT_FALSE(bound.Validate(true)) << "index 3 is past the two segments";
    EXPECT_EQ(MessageCount(7, 134), 1);

    io::CBlock single;
    single.AddItem(io::CBlock_item(L"Selections", AString(kEditedPolylineName)));
    single.AddItem(io::CBlock_item(L"Segment Index", 1));
    single.AddItem(io::CBlock_item(L"At Start", true));
    CPolylineData read(&Hub());
    read.SetInsertMode(false);
    // The return code reports the absent key, yet the rest of the block has been read: the checks
    // below find the binding, the index and the flag in place, and the record is valid.
    EXPECT_EQ(read.DoDataExchange(single, true), io::kKeyNotFound) << "the missing \"Segment Indices\" is said";
    EXPECT_TRUE(read.IsEditRecord());
    EXPECT_EQ(read.GetSegmentIndices(), (std::set<unsigned>{1}));
    EXPECT_TRUE(read.GetAtStart());
    EXPECT_TRUE(read.Validate(true));

    // A clone is bound to the same polyline, without attributes or parameter argument.
    std::unique_ptr<CGeometryData> clone = read.Clone();
    // The copy is a plain view of the clone, which keeps the ownership, so it must not be deleted
    // or used after the clone has gone.
    auto* copy = dynamic_cast<CPolylineData*>(clone.get());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->GetEditedOperation(), read.GetEditedOperation());
    EXPECT_FALSE(copy->HasPartAttributes());
    EXPECT_FALSE(copy->HasParameters());
    EXPECT_EQ(copy->GetSegmentIndices(), read.GetSegmentIndices());

    // Several names, or a name that is no polyline's, make the record unusable.
    CPolylineData two(&Hub());
    EXPECT_FALSE(two.SetSelections({kEditedPolylineName, L"Polyline1"}));
    EXPECT_EQ(MessageCount(7, 133), 1);
    EXPECT_FALSE(two.Validate(false));
    CPolylineData none(&Hub());
    EXPECT_FALSE(none.SetSelections({L"Polyline1"}));
    EXPECT_FALSE(none.IsEditRecord());
    // The count runs over the whole test: one message came from the index past the end, one from
    // this name. The refusal of two names is counted under 133 instead.
    EXPECT_EQ(MessageCount(7, 134), 2);
}

TEST_F(PolylineEditCommandsTest, AScriptNamingNoPolylineIsRefusedAndChangesNothing)
{
    ScriptedPolyline({{0, 0}, {4, 0}, {4, 3}});
    const std::string before = Stored();
    const VARIANT rows[] = {
        Block(L"Delete Point", {{L"Selections", S(L"Polyline1")}, {L"Segment Index", I(0)}, {L"At Start", B(false)}}),
        Block(L"Delete Point",
              {{L"Selections", S(kEditedPolylineName)}, {L"Segment Index", I(7)}, {L"At Start", B(false)}}),
        Block(L"Insert Polyline Segment", {{L"Selections", S(kEditedPolylineName)}}),
    };
    for (size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(i);
        // The method is chosen by position: the first two rows are deletions, the third is an
        // insertion. A row added among them has to keep that split or move the limit.
        const wchar_t* method = i < 2 ? L"DeletePolylinePoint" : L"InsertPolylineSegment";
        CallResult result = Call(m_object, method, {rows[i]});
        EXPECT_NE(result.hr, S_OK);
        EXPECT_TRUE(Stored() == before);
    }
}

TEST_F(PolylineEditCommandsTest, TheDataManagerDeletesTheFirstPointAsOneUndoStep)
{
    ScriptedPolyline({{0, 0}, {4, 0}, {4, 3}});
    const std::string before = Stored();
    // An empty set of indices is reported as failure before the real deletion is tried. The last
    // argument picks the segment's start point instead of its end.
    EXPECT_FALSE(Hub().GetDataManager()->DeletePolylinePoints(Polyline(), {}, true)) << "nothing listed";
    ASSERT_TRUE(Hub().GetDataManager()->DeletePolylinePoints(Polyline(), {0}, true));
    const std::vector<CPos3D> expected = {{4, 0, 0}, {4, 3, 0}};
    EXPECT_EQ(Points(), expected);
    // Comparing the position also catches a line without the method, since find then gives npos
    // and not 8.
    EXPECT_EQ(Executor().GetScriptLines().back().find(L"DeletePolylinePoint"), 8u);
    ASSERT_TRUE(Executor().Undo());
    EXPECT_TRUE(Stored() == before);
}

TEST_F(PolylineEditCommandsTest, SegmentServersFollowTheSegmentCountThroughEditUndoAndRedo)
{
    ScriptedPolyline({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}});
    // The same pointer is used after the deletion, the undo and the redo, so this test also relies
    // on the operation object staying in place while its record changes.
    IPolylineOperation* polyline = Polyline();
    ASSERT_TRUE(polyline);
    CSolidraDataManager& data = *Hub().GetDataManager();
    // The indices are collected in the manager's own order and not sorted, so each comparison
    // below checks the order of the servers as well as their number.
    const auto indices = [&] {
        std::vector<unsigned> found;
        for (const auto& server : data.GetSegmentProperties())
            if (server->GetOperationID() == polyline->GetID())
                found.push_back(server->GetSegmentIndex());
        return found;
    };
    EXPECT_EQ(indices(), (std::vector<unsigned>{0, 1, 2, 3, 4})) << "one server per segment as it is made";

    // Five segments become three: the servers of segments 4 and 3 go.
    ASSERT_TRUE(data.DeletePolylinePoints(polyline, {3, 4}, false));
    // Segment 4 loses (5, 0) and segment 3 loses (4, 0), so four of the six points remain, with
    // three segments between them.
    ASSERT_EQ(polyline->GetParameters()->GetNumSegments(), 3);
    EXPECT_EQ(indices(), (std::vector<unsigned>{0, 1, 2}));
    EXPECT_FALSE(data.GetSegmentPropertyServer(polyline->GetID(), 3));
    ASSERT_TRUE(Executor().Undo());
    EXPECT_EQ(indices(), (std::vector<unsigned>{0, 1, 2, 3, 4})) << "indices 3 and 4 come back in order";
    ASSERT_TRUE(Executor().Redo());
    EXPECT_EQ(indices(), (std::vector<unsigned>{0, 1, 2}));
}
