// One table over every record class of this folder: fill, write, read into a
// fresh record, equal block; clone; change units; renumber through an ID map.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "TestSupport.h"
#include "geomkernel/ConnectParameters.h"
#include "geomkernel/CoordinateSystemParameters.h"
#include "geomkernel/CustomGeometryOperationParameters.h"
#include "geomkernel/EquationBasedParameters.h"
#include "geomkernel/GeometryEntityListParameters.h"
#include "geomkernel/GeometryPoint3D.h"
#include "geomkernel/HealingParameters.h"
#include "geomkernel/HelixParameters.h"
#include "geomkernel/NativeBodyParameters.h"
#include "geomkernel/PolylineParameters.h"
#include "geomkernel/RegionParameters.h"
#include "geomkernel/SheetThickenParameters.h"
#include "geomkernel/SolidraIDMap.h"
#include "geomkernel/UserDefinedPrimitiveParameters.h"
#include "halvane/Diagnostics.h"
#include "halvane/Units.h"

namespace {

using Maker = std::function<COperationParameter*(IBasicGeometryManager*)>;

// The number handed to Value is scaled from millimetres to metres while the unit stays mm: MM(2)
// builds Value(0.002, mm). Lengths in the rows go through here, so a bare Value(2, mm) would be a
// thousand times larger than its neighbours.
Value MM(double v) { return Value(v * 0.001, mm); }
// Unlike MM, passes v through unscaled. The rows use it for counts, direction components and
// function ranges, which must not move when the model's units change.
Value Num(double v) { return Value(v, 90); }

// One table entry. Both makers return a raw pointer that the caller owns. fresh builds the record
// that Read and CopyFrom later fill; where the constructor takes more than a manager and a unit,
// it often starts from different values than filled, so a stored value that is not read back shows
// up as a block difference.
struct Row {
    const char* name;
    Maker filled;
    Maker fresh;
    // Expected outcome of RemapIDs with ShiftingMap: true when the written block must change,
    // false when it must stay equal. A row marked true therefore needs at least one part, face,
    // edge or vertex ID from 1 to 39.
    bool holdsIDs;
};

// Builds the table anew on each call. The lambdas are generic in m, and Maker converts the
// concrete record pointer they return to COperationParameter*. To add a record class, append a row
// whose filled maker sets values that differ from the defaults; otherwise the comparison against
// the fresh record proves little.
std::vector<Row> Rows()
{
    std::vector<Row> rows;
    rows.push_back({"connect",
                    [](auto m) {
                        auto* r = new CConnectParameters(m);
                        r->AddPart(3);
                        r->AddPart(5);
                        return r;
                    },
                    [](auto m) { return new CConnectParameters(m); }, true});
    rows.push_back({"stitch",
                    [](auto m) {
                        // The tolerance is a plain double rather than a Value, and the two part
                        // IDs are what makes the renumbering step change this block.
                        auto* r = new CStitchParameters(m);
                        r->SetMaxTolerance(0.01);
                        r->SetInputParts({3, 5});
                        return r;
                    },
                    [](auto m) { return new CStitchParameters(m); }, true});
    rows.push_back({"wrap sheet",
                    [](auto m) {
                        auto* r = new CWrapSheetParameters(m);
                        r->SetSheetPart(3);
                        r->SetTargetPart(5);
                        return r;
                    },
                    [](auto m) { return new CWrapSheetParameters(m); }, true});
    rows.push_back({"native body", [](auto m) { return new CNativeBodyParameters(m, L"parts/a.step"); },
                    [](auto m) { return new CNativeBodyParameters(m, AString()); }, false});
    rows.push_back({"entity list",
                    [](auto m) {
                        // 12 goes in twice and around a smaller ID. The table compares written
                        // blocks with each other, so it demands that reading and copying reproduce
                        // the list as stored, without fixing whether the duplicate or the order is
                        // kept. The fresh record starts with 4 instead of 0 as its second
                        // argument, which Read has to replace if it is stored.
                        auto* r = new CGeometryEntityListParameters(m, 0);
                        r->AddEntity(12);
                        r->AddEntity(7);
                        r->AddEntity(12);
                        return r;
                    },
                    [](auto m) { return new CGeometryEntityListParameters(m, 4); }, true});
    rows.push_back({"helix",
                    [](auto m) {
                        auto* r = new CHelixParameters(m, mm);
                        r->SetValues(3, MM(1), MM(2), MM(3), MM(0), MM(0), MM(1), MM(2), MM(5), Num(4), false,
                                     Num(0), false);
                        return r;
                    },
                    [](auto m) { return new CHelixParameters(m, mm); }, true});
    rows.push_back({"spiral",
                    [](auto m) {
                        auto* r = new CHelixParameters(m, mm);
                        // Same numbers as the helix row; just the two flags differ.
                        r->SetValues(3, MM(1), MM(2), MM(3), MM(0), MM(0), MM(1), MM(2), MM(5), Num(4), true,
                                     Num(0), true);
                        return r;
                    },
                    [](auto m) {
                        // This fresh record is put into spiral mode before Read or CopyFrom sees
                        // it. The row therefore does not show whether Read could switch a plain
                        // helix record over by itself.
                        auto* r = new CHelixParameters(m, mm);
                        r->SetSpiral(true);
                        return r;
                    },
                    true});
    rows.push_back({"bond wire",
                    [](auto m) {
                        auto* r = new CBondwireParameters(m, mm);
                        r->wireDiameter = MM(0.1);
                        r->distance = MM(3);
                        r->h1 = MM(1);
                        r->h2 = MM(0.5);
                        // Angles are given in radians, as the PI / 4 values in the validation test
                        // below also are; they are not lengths, so they do not go through MM.
                        r->alpha = Value(0.5, 817);
                        r->beta = Value(0.7, 817);
                        r->SetWireType(CBondwireParameters::kJEDEC5Points);
                        r->SetAxis(1);
                        return r;
                    },
                    [](auto m) { return new CBondwireParameters(m, mm); }, false});
    rows.push_back({"sheet thicken",
                    [](auto m) {
                        // Part 3 comes in through the constructor, and the fresh record has -1
                        // there, so the ID has to travel through the block.
                        auto* r = new CSheetThickenParameters(m, 3, mm);
                        r->SetThickness(MM(2));
                        r->SetBothSides(true);
                        return r;
                    },
                    [](auto m) { return new CSheetThickenParameters(m, -1, mm); }, true});
    rows.push_back({"imprint projection",
                    [](auto m) {
                        // The fresh record is built with both flags reversed and with -1 for the
                        // part. If Read skipped a stored one of these, the second block would
                        // differ from the first.
                        auto* r = new CProjectParameters(m, mm, true, 3, false);
                        r->AddToolPart(5);
                        // The direction is made of plain numbers and the distance of a length, so
                        // a change of units may rescale the distance but must leave the direction
                        // alone.
                        r->SetDirection(Num(0), Num(0), Num(1));
                        r->SetDistance(MM(4));
                        return r;
                    },
                    [](auto m) { return new CProjectParameters(m, mm, false, -1, true); }, true});
    rows.push_back({"delete operation",
                    [](auto m) {
                        // These numbers lie inside the range of ShiftingMap, yet the row is marked
                        // as holding no IDs: they must come through RemapIDs unchanged. The
                        // entries are added with 3 before 1, and two of them share their first
                        // number, so grouping and order take part in the round trip.
                        auto* r = new CDeleteOperationParameters(m);
                        r->AddOperation(3, 7);
                        r->AddOperation(3, 9);
                        r->AddOperation(1, 12);
                        return r;
                    },
                    [](auto m) { return new CDeleteOperationParameters(m); }, false});
    rows.push_back({"region",
                    [](auto m) {
                        auto* r = new CRegionParameters(m, mm);
                        // Each pair is a padding type and its value. Type 0 takes a plain number
                        // here, types 1 and 2 take lengths, and all six entries are filled because
                        // SetPaddings reads a full array. The mix makes the types differ between
                        // neighbouring entries, so values landing in the wrong slot change the
                        // block.
                        CRegionParameters::Padding p[6] = {{0, Num(10)}, {1, MM(2)}, {2, MM(-3)},
                                                           {0, Num(5)},  {1, MM(1)}, {0, Num(0)}};
                        r->SetPaddings(p);
                        return r;
                    },
                    [](auto m) { return new CRegionParameters(m, mm); }, false});
    rows.push_back({"equation curve",
                    [](auto m) {
                        // The functions are expressions held as text in the variable _t, while the
                        // range and the point count are numbers; both kinds have to survive the
                        // block.
                        auto* r = new CEquationBasedCurveParameters(m, 90);
                        r->SetXtFunction(Value(L"cos(_t)", 90));
                        r->SetYtFunction(Value(L"sin(_t)", 90));
                        r->SetZtFunction(Value(L"_t", 90));
                        r->SetTStart(Num(0));
                        r->SetTEnd(Num(6));
                        r->SetNumOfPointsOnCurve(Num(20));
                        return r;
                    },
                    [](auto m) { return new CEquationBasedCurveParameters(m, 90); }, false});
    rows.push_back({"equation surface",
                    [](auto m) {
                        // The surface counterpart uses two variables, _u and _v, and so two
                        // ranges. Their upper ends differ (1 and 2), which makes swapped ranges
                        // visible.
                        auto* r = new CEquationBasedSurfaceParameters(m, 90);
                        r->SetXuvFunction(Value(L"_u", 90));
                        r->SetYuvFunction(Value(L"_v", 90));
                        r->SetZuvFunction(Value(L"_u*_v", 90));
                        r->SetURange(Num(0), Num(1));
                        r->SetVRange(Num(0), Num(2));
                        return r;
                    },
                    [](auto m) { return new CEquationBasedSurfaceParameters(m, 90); }, false});
    rows.push_back({"custom operation",
                    [](auto m) {
                        // Fills all four ID kinds at once. ShiftingMap has targets for each of
                        // them: part 3 to 1003, faces 10 and 11 to 2010 and 2011, edge 20 to 3020,
                        // vertex 30 to 4030.
                        auto* r = new CCustomGeometryOperationParameters(m);
                        r->SetOperationName(L"Project");
                        r->SetPartIDs({3});
                        r->SetFaceIDs({10, 11});
                        r->SetEdgeIDs({20});
                        r->SetVertexIDs({30});
                        r->SetParameterMap({{L"Distance", 2.5}});
                        r->SetPositionMap({{L"From", CPos3D(1, 2, 3)}});
                        return r;
                    },
                    [](auto m) { return new CCustomGeometryOperationParameters(m); }, true});
    rows.push_back({"healing",
                    [](auto m) {
                        // Besides the part given to the constructor, the options carry face-like
                        // IDs inside a feature group, so nested feature data takes part in the
                        // round trip as well.
                        auto* r = new MendParameters(m, 3);
                        MendOptions o;
                        o.healingTolerances.maxStitchTol = 0.02;
                        o.featureRemoval.featureData.AddGroup(FeatureRemoveData::kHoles, {10, 11});
                        r->SetMendOptions(o);
                        return r;
                    },
                    [](auto m) { return new MendParameters(m, -1); }, true});
    rows.push_back({"analysis",
                    [](auto m) {
                        auto* r = new ObjectAnalysisParameters(m, 3);
                        AnalysisOptions o;
                        o.entityCheckLevel = 70;
                        r->SetAnalysisOptions(o);
                        return r;
                    },
                    [](auto m) { return new ObjectAnalysisParameters(m, -1); }, true});
    rows.push_back({"defeature",
                    [](auto m) {
                        auto* r = new DefeatureParameters(m, 3);
                        FeatureRemovalOptions o(true, false, true);
                        o.featureData.AddGroup(FeatureRemoveData::kBlends, {10, 12});
                        r->SetFeatureRemovalOptions(o);
                        return r;
                    },
                    [](auto m) { return new DefeatureParameters(m, -1); }, true});
    rows.push_back({"polyline",
                    [](auto m) {
                        auto* r = new CPolylineParameters(m, mm);
                        // The points lie on y = x * x: (0, 0), (1, 1), (2, 4) and (3, 9) in
                        // millimetres. No two are alike, so a lost or reordered point changes the
                        // block.
                        for (double x : {0.0, 1.0, 2.0, 3.0})
                            r->AddPoint(CGeometryPoint3D(MM(x), MM(x * x), MM(0)));
                        r->AddLineSegment(0, 2);
                        r->AddSplineSegment(1, 3, 2);
                        r->SetXSectionType(2);
                        r->SetXSectionWidth(MM(0.5));
                        r->SetXSectionHeight(MM(0.5));
                        return r;
                    },
                    [](auto m) { return new CPolylineParameters(m, mm); }, false});
    rows.push_back({"relative CS",
                    [](auto m) {
                        auto* r = new CRelativeCSParameters(m, mm);
                        r->SetOrigin(MM(1), MM(2), MM(3));
                        r->SetXAxis(MM(1), MM(0), MM(0));
                        r->SetYAxis(MM(0), MM(1), MM(0));
                        return r;
                    },
                    [](auto m) { return new CRelativeCSParameters(m, mm); }, false});
    rows.push_back({"face CS",
                    [](auto m) {
                        auto* r = new CFaceCSParameters(m, mm);
                        r->SetFaceID(10);
                        r->SetPartID(3);
                        CGeometryPosition origin;
                        // The origin is attached to face 10 at parameters 0.25 and 0.5, while the
                        // axis position is given by absolute coordinates. One record thus covers
                        // both ways of storing a position. Face 10 appears twice, once as the
                        // record's own face and once inside the origin.
                        origin.SetAttached(10, CGeometryPosition::kOnFace, 0.25, 0.5);
                        r->SetOriginPosition(origin);
                        CGeometryPosition axis;
                        axis.SetAbsolute(MM(1), MM(2), MM(3));
                        r->SetAxisPosition(axis, 1);
                        return r;
                    },
                    [](auto m) { return new CFaceCSParameters(m, mm); }, true});
    // Nothing is set, so this row compares a default record with another default record; it mainly
    // covers block name, cloning and unit handling.
    rows.push_back({"face CS from", [](auto m) { return new CFaceCSFromParameters(m, mm); },
                    [](auto m) { return new CFaceCSFromParameters(m, mm); }, false});
    rows.push_back({"user-defined primitive",
                    [](auto m) {
                        auto* r = new CUserDefinedPrimitiveParameters(m);
                        // The name must match the one the test passes to folders.Install, since
                        // the record looks for its library through the manager's udpManager.
                        r->SetLibrary(0, L"Tests/TestBox");
                        return r;
                    },
                    [](auto m) { return new CUserDefinedPrimitiveParameters(m); }, false});
    rows.push_back({"global CS", [](auto m) { return new CGlobalCSParameters(m, mm); },
                    [](auto m) { return new CGlobalCSParameters(m, mm); }, false});
    return rows;
}

// Gives each entity kind its own offset, so that an ID looked up under the wrong kind would be
// recognisable: 10 becomes 2010 as a face but 3010 as an edge.
CSolidraIDMap ShiftingMap()
{
    CSolidraIDMap map(true);
    // Covers IDs 1 to 39, which includes the highest one used by the rows, vertex 30. The targets
    // start at 1001, outside the source range, so a mapped ID can never be a source again. A new
    // row with IDs of 40 or more would need a higher limit here.
    for (int id = 1; id < 40; ++id) {
        map.AddPartID(id, id + 1000);
        map.AddFaceID(id, id + 2000);
        map.AddEdgeID(id, id + 3000);
        map.AddVertexID(id, id + 4000);
    }
    return map;
}

} // namespace

// Runs each row through five independent steps, using the first written block as the reference
// throughout. Later steps work on clones, so the original record is never changed and one step
// cannot influence the next.
TEST(RecordTableTest, EveryRecordRoundTripsClonesConvertsAndRenumbers)
{
    TestUtilities folders;
    folders.Install(UDP_TESTBOX_V2, "Tests/TestBox");
    // Holds a pointer to folders, so it is declared after it and is destroyed before it.
    ScopedPluginManager plugins(&folders);
    TestGeometryManager manager;
    // Must be set before the loop, because the makers hand this manager to the records they build.
    manager.udpManager = plugins.manager;
    ScopedMessages messages;
    for (const Row& row : Rows()) {
        // The same checks run for all rows; without the trace a failure would not tell which
        // record it came from.
        SCOPED_TRACE(row.name);
        std::unique_ptr<COperationParameter> record(row.filled(&manager));
        std::unique_ptr<COperationParameter> fresh(row.fresh(&manager));
        const io::CBlock first = Written(*record);
        // An assertion rather than an expectation, since first[0] is indexed right below. Written
        // returns a parent block with the record's own block as its single child.
        ASSERT_EQ(first.size(), 1u);
        EXPECT_EQ(first[0].Name().ToUtf8(), record->GetBlockName().ToUtf8());
        // Accepts zero and positive results; a negative one means that Read failed.
        EXPECT_GE(fresh->Read(first), 0);
        // Equality of the second block shows that what the record writes it also reads. A field
        // that is never written would go unnoticed here.
        EXPECT_TRUE(Written(*fresh) == first);

        std::unique_ptr<COperationParameter> clone(record->Clone());
        EXPECT_TRUE(Written(*clone) == first);
        // CopyFrom is tried on a record from the fresh maker, so values already present there have
        // to be replaced, whereas Clone starts from the original.
        std::unique_ptr<COperationParameter> restored(row.fresh(&manager));
        restored->CopyFrom(*record);
        EXPECT_TRUE(Written(*restored) == first);

        // Only records that hold lengths change with the model's units.
        std::unique_ptr<COperationParameter> converted(record->Clone());
        converted->ChangeUnits(mm, Units::kMeter, true, 1000.0);
        // Checks both directions at once: a record that reports length values but keeps its block
        // fails, and so does one that reports none but changes.
        EXPECT_EQ(!(Written(*converted) == first), converted->HasLengthValues());

        // Only records that hold IDs follow an ID map.
        std::unique_ptr<COperationParameter> renumbered(record->Clone());
        renumbered->RemapIDs(ShiftingMap());
        // Likewise two-sided. A row that says false fails if RemapIDs touches a number that is not
        // an entity ID.
        EXPECT_EQ(!(Written(*renumbered) == first), row.holdsIDs);
    }
}

TEST(RecordTableTest, StitchToleranceStartsDefinedAndConnectCountsAreBounded)
{
    TestGeometryManager manager;
    CStitchParameters stitch(&manager);
    // Compared exactly, since the value must be a defined zero from construction on and is not the
    // result of arithmetic.
    EXPECT_EQ(stitch.GetMaxTolerance(), 0.0);

    // A stored count larger than the arguments present never indexes past them.
    io::CBlock parent(L"Parent");
    // AddBlock returns a reference to the child inside parent, so the entries below become part of
    // what Read is given.
    io::CBlock& block = parent.AddBlock(L"ConnectParameters");
    // The count claims 1000000 parts while the function holds a single argument, 4. Read must
    // report an error, yet keep the one part that is there.
    block.Add(L"NumConnectParts", 1000000);
    block.AddFunction(L"ConnectParts").AddUnnamed(4L);
    CConnectParameters connect(&manager);
    EXPECT_LT(connect.Read(parent), 0);
    EXPECT_EQ(connect.GetParts(), std::vector<int>{4});

    io::CBlock negative(L"Parent");
    // A negative count must neither be taken as a huge unsigned number nor pass as success. The
    // expectation is non-zero rather than negative, so the sign of the result is left open.
    negative.AddBlock(L"ConnectParameters").Add(L"NumConnectParts", -5);
    CConnectParameters other(&manager);
    EXPECT_NE(other.Read(negative), 0);
    EXPECT_TRUE(other.GetParts().empty());
}

TEST(RecordTableTest, EquationRangesAreUnitlessAndLegacyBlocksAreRewritten)
{
    TestGeometryManager manager;
    CEquationBasedCurveParameters curve(&manager, 90);
    curve.SetTStart(Num(0));
    curve.SetTEnd(Num(6.28));
    // The factor of 1000 would turn 6.28 into 6280 or 0.00628 if the range were treated as a
    // length. It is tried with both values of the third argument, and the value has to stay put
    // each time.
    curve.ChangeUnits(mm, Units::kMeter, true, 1000.0);
    EXPECT_DOUBLE_EQ(curve.GetTEnd().GetValue(), 6.28);
    curve.ChangeUnits(mm, Units::kMeter, false, 1000.0);
    EXPECT_DOUBLE_EQ(curve.GetTEnd().GetValue(), 6.28);

    io::CBlock parent(L"Parent");
    // This block has no Version entry, which is what marks it as legacy. Current records write
    // one, as the last check on this record shows.
    io::CBlock& legacy = parent.AddBlock(L"EquationBasedCurveParameters");
    legacy.Add(L"XtFunction", Value(5.0, 90));
    legacy.Add(L"YtFunction", Value(0.0, 90));
    legacy.Add(L"ZtFunction", Value(L"_t", 90));
    legacy.Add(L"tStart", Value(0.0, 90));
    legacy.Add(L"tEnd", Value(1.0, 90));
    legacy.Add(L"NumOfPointsOnCurve", Value(10.0, 90));
    CEquationBasedCurveParameters read(&manager, 90);
    EXPECT_EQ(read.Read(parent), io::kNoError);
    EXPECT_EQ(read.GetVersion(), 1);
    Value x(L"x", 90);
    // The stored 5.0 is expected as the text of 0.005, a factor of 0.001, so reading a legacy
    // block rewrites its numeric functions. The comparison is on text because the functions are
    // kept as expressions.
    EXPECT_EQ(read.GetXtFunction().ToUtf8(), Value(0.005, 90).GetValueText().ToUtf8());
    // Once written again the block carries a Version, so it no longer looks like a legacy one to a
    // later Read.
    EXPECT_NE(Written(read)[0].GetIfBlock()->Find(L"Version"), nullptr);

    ScopedMessages messages;
    CEquationBasedSurfaceParameters surface(&manager, 90);
    surface.SetXuvFunction(Value(L"_t", 90));
    surface.SetYuvFunction(Value(L"_u", 90));
    surface.SetZuvFunction(Value(L"max(_u, _v)", 90));
    EXPECT_FALSE(surface.Validate());
    // One call to Validate gives two messages of each number, so it carries on after the first
    // complaint instead of returning at once.
    EXPECT_EQ(messages->Count(7, 188), 2);
    EXPECT_EQ(messages->Count(7, 187), 2);
}

TEST(RecordTableTest, ValidationMessagesOfTheSmallRecords)
{
    TestGeometryManager manager;
    ScopedMessages messages;
    CWrapSheetParameters wrap(&manager);
    // Neither part is set. Message 286 appears once and 287 not at all, so the missing parts do
    // not lead to both messages.
    EXPECT_FALSE(wrap.Validate());
    EXPECT_EQ(messages->Count(7, 286), 1);
    EXPECT_EQ(messages->Count(7, 287), 0);

    CStitchParameters stitch(&manager);
    // A single part is not enough to stitch. Validate refuses it without posting a message, so
    // callers cannot rely on a message to explain the false result.
    stitch.SetInputParts({1});
    messages->ClearMessages();
    EXPECT_FALSE(stitch.Validate());
    EXPECT_EQ(messages->GetMessageCount(), 0u);

    CRegionParameters region(&manager, mm);
    EXPECT_TRUE(region.Validate());
    // A negative value under type 0 is rejected.
    CRegionParameters::Padding p[6] = {{0, Num(-10)}, {0, Num(0)}, {0, Num(0)}, {0, Num(0)}, {0, Num(0)}, {0, Num(0)}};
    region.SetPaddings(p);
    EXPECT_FALSE(region.Validate());
    EXPECT_EQ(messages->Count(7, 19), 1);
    // Just the type changes and the value is still -10, so whether a negative padding is allowed
    // depends on its type.
    p[0].first = 1;
    region.SetPaddings(p);
    EXPECT_TRUE(region.Validate());
    {
        // Kept in a scope of its own so that assertions are captured for the two name lookups and
        // no longer. An unknown name yields 3, a value outside the types used in the paddings
        // above.
        AssertCapture capture;
        EXPECT_EQ(CRegionParameters::PaddingTypeFromName(L"absolute offset"), 1);
        EXPECT_EQ(CRegionParameters::PaddingTypeFromName(L"nonsense"), 3);
    }

    CHelixParameters helix(&manager, mm);
    // The second triple of lengths, which is (0, 0, 1) in the helix row, is all zero here, and the
    // number that is 4 there is zero too. Both complaints are expected from one call.
    helix.SetValues(1, MM(0), MM(0), MM(0), MM(0), MM(0), MM(0), MM(1), MM(1), Num(0), true, Num(0), false);
    messages->ClearMessages();
    EXPECT_FALSE(helix.Validate());
    EXPECT_EQ(messages->Count(7, 89), 1);
    EXPECT_EQ(messages->Count(7, 79), 1);

    CBondwireParameters low(&manager, mm);
    low.SetWireType(CBondwireParameters::kLow);
    low.wireDiameter = MM(0.1);
    low.h1 = MM(1);
    low.h2 = MM(0);
    // With both slopes at 45 degrees, 1 mm of height takes 1 mm of run, so the two sides need 2 mm
    // together. A distance of 1.5 is too short and gives message 267; 3 leaves room and passes.
    low.alpha = Value(constants::PI / 4, 817);
    low.beta = Value(constants::PI / 4, 817);
    low.distance = MM(1.5);
    messages->ClearMessages();
    EXPECT_FALSE(low.Validate());
    EXPECT_EQ(messages->Count(7, 267), 1);
    low.distance = MM(3);
    messages->ClearMessages();
    EXPECT_TRUE(low.Validate());
    // Everything else is still valid, so both messages below come from the side count, which is
    // not a whole number.
    low.numSides = Num(2.5);
    EXPECT_FALSE(low.Validate());
    EXPECT_EQ(messages->Count(7, 90), 1);
    EXPECT_EQ(messages->Count(7, 83), 1);
}

TEST(RecordTableTest, CoordinateSystemChecks)
{
    TestGeometryManager manager;
    ScopedMessages messages;
    CRelativeCSParameters parallel(&manager, mm);
    parallel.SetOrigin(MM(0), MM(0), MM(0));
    parallel.SetXAxis(MM(1), MM(0), MM(0));
    // Y is (2, 0, 0) and X is (1, 0, 0): different lengths, same direction. The check must
    // therefore look at direction and not compare the vectors for equality.
    parallel.SetYAxis(MM(2), MM(0), MM(0));
    EXPECT_FALSE(parallel.Validate());
    // Stops the test if the message is absent, because Messages()[0] is read next.
    ASSERT_EQ(messages->Count(7, 96), 1);
    EXPECT_EQ(messages->Messages()[0].GetArg(1).ToUtf8(), "X and Y");

    CRelativeCSParameters zero(&manager, mm);
    // The quoted text makes the first origin coordinate a string instead of a number.
    zero.SetOrigin(Value(L"\"o\"", 90), MM(0), MM(0));
    zero.SetXAxis(MM(0), MM(0), MM(0));
    zero.SetYAxis(MM(0), MM(1), MM(0));
    messages->ClearMessages();
    EXPECT_FALSE(zero.Validate());
    EXPECT_EQ(messages->Count(7, 5), 1);
    EXPECT_EQ(messages->Count(7, 28), 1);
    // The cross product of a zero X axis with Y is zero too, so a bare parallel test would also
    // fire. A zero axis is expected to suppress that message.
    EXPECT_EQ(messages->Count(7, 96), 0);

    CFaceCSParameters face(&manager, mm);
    face.SetAxisPosition(CGeometryPosition(), 3);
    messages->ClearMessages();
    EXPECT_FALSE(face.Validate());
    EXPECT_EQ(messages->Count(7, 13), 1);

    io::CBlock parent(L"Parent");
    io::CBlock& faceBlock = parent.AddBlock(L"FaceCSParameters");
    faceBlock.Add(L"FaceID", 4);
    faceBlock.Add(L"PartID", 2);
    CFaceCSParameters partial(&manager, mm);
    // The block holds the two IDs and no positions. Read reports the missing key, but the face ID
    // it had already met stays in the record, so a failed Read does not mean an untouched record.
    EXPECT_EQ(partial.Read(parent), io::kKeyNotFound);
    EXPECT_EQ(partial.GetFaceID(), 4);

    CGlobalCSParameters global(&manager);
    io::CBlock globalBlock(L"Parent");
    global.Write(globalBlock);
    CGlobalCSParameters readGlobal(&manager);
    EXPECT_EQ(readGlobal.Read(globalBlock), io::kNoError);
    EXPECT_TRUE(readGlobal.Validate());
}

TEST(RecordTableTest, OlderHealingBlocksAndFeatureForms)
{
    TestGeometryManager manager;
    io::CBlock parent(L"Parent");
    // The older layout has flat tolerance entries and no on/off switches. Reading has to derive
    // the switches: 0.01 turns tolerant stitching on, and gap tightening comes on with a width of
    // 0.005 rather than 0.002.
    io::CBlock& old = parent.AddBlock(L"ObjectHealingParameters");
    old.Add(L"MaxStitchTol", 0.01);
    old.Add(L"GeombuildTol", 0.002);
    old.Add(L"AnalyticTol", 0.005);
    MendParameters mend(&manager, 3);
    mend.Read(parent);
    const MendOptions& o = mend.GetMendOptions();
    EXPECT_TRUE(o.healingOptions.tolerantStitch);
    EXPECT_DOUBLE_EQ(o.healingTolerances.maxStitchTol, 0.01);
    EXPECT_TRUE(o.healingOptions.tightenGaps);
    EXPECT_DOUBLE_EQ(o.healingTolerances.tightenGapsWidth, 0.005);
    // Steps that the old block says nothing about must end up switched off, not at some default
    // that is on.
    EXPECT_FALSE(o.healingOptions.autoHeal);
    EXPECT_FALSE(o.healingOptions.simplifyGeom);
    EXPECT_FALSE(o.featureRemoval.removeHoles);

    // The scripting form stores feature groups as functions, the stored form as vectors.
    DefeatureParameters defeature(&manager, 3);
    FeatureRemovalOptions f;
    f.featureData.AddGroup(FeatureRemoveData::kHoles, {4, 5});
    // An empty group is not counted, so the group count stays at 1.
    f.featureData.AddGroup(FeatureRemoveData::kHoles, {});
    defeature.SetFeatureRemovalOptions(f);
    EXPECT_EQ(defeature.GetFeatureRemovalOptions().featureData.GetGroupCount(FeatureRemoveData::kHoles), 1);
    io::CBlock script;
    defeature.WriteToScriptBlock(script);
    const io::CBlock* data = script.FindBlock(L"FeatureRemoveData");
    ASSERT_NE(data, nullptr);
    EXPECT_NE(data->FindFunction(L"HoleFeatureData"), nullptr);
    EXPECT_EQ(script.Find(L"BaseHealingPartStr"), nullptr);
    io::CBlock stored = Written(defeature);
    EXPECT_NE(stored[0].GetIfBlock()->FindBlock(L"FeatureRemoveData")->FindVector(L"HoleFeatureData"), nullptr);

    // A difference of about 1e-13 counts as equal and one of 0.001 does not, so IsEqual works with
    // a tolerance between the two.
    EXPECT_TRUE(FacetingTolerances(0, 15).IsEqual(FacetingTolerances(0, 15.0000000000001)));
    EXPECT_FALSE(FacetingTolerances(0, 15).IsEqual(FacetingTolerances(0, 15.001)));
    // The result can be assigned to, yet the change must not reach the next caller: the second
    // call has to show the defaults again.
    GetDefaultAnalysisOptions().featureDetection.holes = true;
    EXPECT_FALSE(GetDefaultAnalysisOptions().AnyFeatureDetectionOn());
}
