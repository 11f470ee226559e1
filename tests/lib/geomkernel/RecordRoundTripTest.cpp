// One table over every parameter record class: fill, write, read into a fresh
// record, equal block; clone and restore; change units; renumber through an ID
// map; and garbled or truncated blocks that give a read error and leave a
// record that still works.
#include <functional>
#include <memory>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "RecordTestSupport.h"
#include "TestIDMap.h"
#include "geomkernel/ArcParameters.h"
#include "geomkernel/BlendParameters.h"
#include "geomkernel/BooleanParameters.h"
#include "geomkernel/BoxParameters.h"
#include "geomkernel/CircleParameters.h"
#include "geomkernel/CloneParameters.h"
#include "geomkernel/ConeParameters.h"
#include "geomkernel/CylinderParameters.h"
#include "geomkernel/DetachEdgesParameters.h"
#include "geomkernel/DetachFacesParameters.h"
#include "geomkernel/DuplicateParameters.h"
#include "geomkernel/EllipseParameters.h"
#include "geomkernel/GeometryEntityListAttributes.h"
#include "geomkernel/GeometryPosition.h"
#include "geomkernel/LocalOperationParameters.h"
#include "geomkernel/PartAttributes.h"
#include "geomkernel/PlaneParameters.h"
#include "geomkernel/PointParameters.h"
#include "geomkernel/PolyhedronParameters.h"
#include "geomkernel/RectangleParameters.h"
#include "geomkernel/RegularPolygonParameters.h"
#include "geomkernel/SeparateParameters.h"
#include "geomkernel/SphereParameters.h"
#include "geomkernel/SplitParameters.h"
#include "geomkernel/SweepParameters.h"
#include "geomkernel/TorusParameters.h"
#include "geomkernel/TransformationParameters.h"
#include "halvane/Diagnostics.h"

namespace {

using Maker = std::function<COperationParameter*(IBasicGeometryManager*)>;

// Drives every test over the same table: AllRecords builds the rows, and a test loops over them,
// turns the row's makers into owned records and compares the blocks those records write. Comparing
// blocks lets unlike classes share one check, so a field that is not written goes unnoticed here.
// The key sets loosen the damage tests where a record tolerates a missing key or cannot write one
// back. A new record class joins these tests by getting a row, and a wrong flag or key set in that
// row makes a test fail.
struct RecordRow {
    const char* name;
    Maker filled; // a record with non-default values
    Maker fresh;  // a record as a reader makes it before reading
    // True when shifting entity IDs must change the written block, false when it must not. A plain
    // index, such as the one in the "from" records, does not count as an ID.
    bool holdsIDs;
    // Keys whose absence or damage the record deliberately does not count.
    std::set<std::wstring> uncountedKeys;
    // Keys a record read from a damaged block may no longer write.
    std::set<std::wstring> droppableKeys;
};

// The constructor gets radians along with the degree unit, so Deg(90) passes about 1.5708.
Value Deg(double degrees)
{
    return Value(degrees * constants::PI / 180, Units::kDegree);
}

// Sets a kernel version other than the one a new record has, so that a clone or a read that
// forgets it can be noticed. The type of the record is kept, which lets it end a maker in one
// expression.
template <class T>
T* Filled(T* record)
{
    record->SetKernelVersion(5);
    return record;
}

// The makers return plain pointers that the caller has to take over; Make does so. Filled records
// should use values that differ from the fresh ones, since a field equal in both would hide a
// failed read.
std::vector<RecordRow> AllRecords()
{
    std::vector<RecordRow> rows;
    // The two key sets are taken by value, because the first is extended before it is moved into
    // the row.
    auto add = [&rows](const char* name, Maker filled, Maker fresh, bool holdsIDs,
                       std::set<std::wstring> uncounted = {}, std::set<std::wstring> droppable = {}) {
        // No row counts the kernel version, so a block without it, or with a damaged one, may
        // still read without error.
        uncounted.insert(L"KernelVersion");
        rows.push_back({name, std::move(filled), std::move(fresh), holdsIDs, std::move(uncounted), std::move(droppable)});
    };

    // ---- primitives
    add("box", [](auto m) { auto* r = new CBoxParameters(m, kMM); r->SetValues(MM(1), MM(2), MM(3), MM(4), MM(5), MM(6)); return Filled(r); },
        [](auto m) { return new CBoxParameters(m, kMM); }, false);
    // The covered flag differs from the usual value but travels only in script blocks, so only the
    // script half of the round trip can test it.
    add("rectangle", [](auto m) { auto* r = new CRectangleParameters(m, kMM); r->SetValues(MM(1), MM(2), MM(3), MM(4), MM(5), 0); r->SetIsCovered(false); return Filled(r); },
        [](auto m) { return new CRectangleParameters(m, kMM); }, false);
    // The side count is uncounted because a cylinder block without it reads without error and
    // keeps the fresh value.
    add("cylinder", [](auto m) { auto* r = new CCylinderParameters(m, kMM); r->SetValues(MM(1), MM(2), MM(3), MM(4), MM(5), 1); r->SetNumSides(Num(6)); return Filled(r); },
        [](auto m) { return new CCylinderParameters(m, kMM); }, false, {L"NumSides"});
    add("polyhedron", [](auto m) { auto* r = new CPolyhedronParameters(m, kMM); r->SetValues(MM(0), MM(0), MM(0), MM(4), MM(0), MM(0), MM(7), Num(5), 0); return Filled(r); },
        [](auto m) { return new CPolyhedronParameters(m, kMM); }, false);
    // Centre and start both have Z at 0 mm, so the start lies in the plane of axis 2 as this
    // record's check demands.
    add("regular polygon", [](auto m) { auto* r = new CRegularPolygonParameters(m, kMM); r->SetValues(MM(0), MM(0), MM(0), MM(4), MM(1), MM(0), Num(5), 2); r->SetIsCovered(false); return Filled(r); },
        [](auto m) { return new CRegularPolygonParameters(m, kMM); }, false);
    // The fourth argument is the axis index, followed by the height of 10 mm and the two radii,
    // unlike the cylinder, whose axis comes last.
    add("cone", [](auto m) { auto* r = new CConeParameters(m, kMM); r->SetValues(MM(1), MM(2), MM(3), 0, MM(10), MM(4), MM(2)); return Filled(r); },
        [](auto m) { return new CConeParameters(m, kMM); }, false);
    add("torus", [](auto m) { auto* r = new CTorusParameters(m, kMM); r->SetValues(MM(1), MM(2), MM(3), MM(10), MM(2), 1); return Filled(r); },
        [](auto m) { return new CTorusParameters(m, kMM); }, false);
    add("circle", [](auto m) { auto* r = new CCircleParameters(m, kMM); r->SetValues(MM(1), MM(2), MM(3), MM(4), 0); r->SetNumSegments(Num(8)); return Filled(r); },
        [](auto m) { return new CCircleParameters(m, kMM); }, false, {L"NumSegments"});
    // The ratio and the segment count are plain numbers next to lengths, so this row also covers
    // values that rescaling must leave alone.
    add("ellipse", [](auto m) { auto* r = new CEllipseParameters(m, kMM); r->SetValues(MM(1), MM(2), MM(3), MM(4), Num(0.5), 1); r->SetNumSegments(Num(12)); return Filled(r); },
        [](auto m) { return new CEllipseParameters(m, kMM); }, false, {L"NumSegments"});
    add("sphere", [](auto m) { auto* r = new CSphereParameters(m, kMM); r->SetValues(MM(1), MM(2), MM(3), MM(4)); return Filled(r); },
        [](auto m) { return new CSphereParameters(m, kMM); }, false);
    // The direction is given in millimetres, so rescaling multiplies it by 1000 like the centre
    // and radius, while the angle stays.
    add("arc", [](auto m) { auto* r = new CArcParameters(m, kMM); r->SetValues(MM(1), MM(2), MM(3), MM(1), MM(0), MM(0), MM(5), Deg(90), 1); return Filled(r); },
        [](auto m) { return new CArcParameters(m, kMM); }, false);

    // ---- booleans
    auto boolean = [](CBooleanParameters* r) { r->AddToolPart(4); r->AddToolPart(2); return Filled(r); };
    // The helper is captured by value, because the maker is stored in the row and called after
    // AllRecords has returned. The tool parts are added as 4, then 2, so a read that put them in
    // another order than they were written would give a different block. The flag and the blank
    // part are true and 3 here but false and invalid in the fresh record, so both must come from
    // the block.
    add("unite", [boolean](auto m) { return boolean(new CUniteParameters(m, kMM, true, 3)); },
        [](auto m) { return new CUniteParameters(m, kMM, false, id::invalidID); }, true);
    add("subtract", [boolean](auto m) { return boolean(new CSubtractParameters(m, kMM, true, 3)); },
        [](auto m) { return new CSubtractParameters(m, kMM, false, id::invalidID); }, true);
    add("intersect", [boolean](auto m) { return boolean(new CIntersectParameters(m, kMM, true, 3)); },
        [](auto m) { return new CIntersectParameters(m, kMM, false, id::invalidID); }, true);
    add("imprint", [boolean](auto m) { return boolean(new CImprintParameters(m, kMM, true, 3)); },
        [](auto m) { return new CImprintParameters(m, kMM, false, id::invalidID); }, true);

    // ---- transforms
    add("translate", [](auto m) { auto* r = new CTranslateParameters(m, kMM, 3); r->SetTranslateVector(MM(1), MM(2), MM(3)); return Filled(r); },
        [](auto m) { return new CTranslateParameters(m, kMM, id::invalidID); }, true);
    add("rotate", [](auto m) { auto* r = new CRotateParameters(m, kMM, 3); r->SetRotateAxis(1); r->SetRotateAngle(Deg(30)); return Filled(r); },
        [](auto m) { return new CRotateParameters(m, kMM, id::invalidID); }, true);
    // The factors are plain numbers, different for the three directions, so swapping two of them
    // on reading would show.
    add("scale", [](auto m) { auto* r = new CScaleParameters(m, kMM, 3); r->SetScale(Num(2), Num(3), Num(4)); return Filled(r); },
        [](auto m) { return new CScaleParameters(m, kMM, id::invalidID); }, true);
    add("mirror", [](auto m) { auto* r = new CMirrorParameters(m, kMM, 3); r->SetMirrorBase(MM(1), MM(2), MM(3)); r->SetMirrorNormal(MM(0), MM(0), MM(1)); return Filled(r); },
        [](auto m) { return new CMirrorParameters(m, kMM, id::invalidID); }, true);

    // ---- sweeps
    add("axis sweep", [](auto m) { auto* r = new CAxisSweepParameters(m, kMM, 3); r->SetSweepAxis(0); r->SetSweepAngle(Deg(90)); r->SetNumOfSegments(Num(4)); r->SetDraftAngle(Deg(2)); r->SetDraftType(2); r->SetCheckFaceFaceIntersection(true); return Filled(r); },
        [](auto m) { return new CAxisSweepParameters(m, kMM, id::invalidID); }, true);
    // The three sweeps use different draft types, 2, 3 and 0, so more than one value of that
    // setting passes through a block.
    add("vector sweep", [](auto m) { auto* r = new CVectorSweepParameters(m, kMM, 3); r->SetSweepVector(MM(0), MM(0), MM(5)); r->SetDraftType(3); return Filled(r); },
        [](auto m) { return new CVectorSweepParameters(m, kMM, id::invalidID); }, true);
    // The path is a second entity beside the part, with its own ID of 8, and both have to survive
    // the trip and the renumbering back.
    add("path sweep", [](auto m) { auto* r = new CPathSweepParameters(m, kMM, 3); r->SetPathID(8); r->SetTwistAngle(Deg(45)); r->SetDraftType(0); return Filled(r); },
        [](auto m) { return new CPathSweepParameters(m, kMM, id::invalidID); }, true);

    // ---- local face and edge operations
    add("local operation", [](auto m) { return Filled(new CLocalOperationParameters(m, 3)); },
        [](auto m) { return new CLocalOperationParameters(m, id::invalidID); }, true);
    add("uncover faces", [](auto m) { auto* r = new CUncoverFacesParameters(m, 3); r->AddFace(11); r->AddFace(12); return Filled(r); },
        [](auto m) { return new CUncoverFacesParameters(m, id::invalidID); }, true);
    // Face 11 is added twice, so the row also covers a repeated ID. The constructor flag is true
    // here and false in the fresh record, which means the read has to restore it.
    add("move faces", [](auto m) { auto* r = new CMoveFacesParameters(m, 3, kMM, true); r->SetOffsetDistance(MM(2)); r->SetMoveVector(MM(1), MM(0), MM(0)); r->AddFace(11); r->AddFace(11); return Filled(r); },
        [](auto m) { return new CMoveFacesParameters(m, id::invalidID, kMM, false); }, true);
    add("move edges", [](auto m) { auto* r = new CMoveEdgesParameters(m, 3, kMM, false); r->SetOffsetDistance(MM(2)); r->SetMoveVector(MM(0), MM(1), MM(0)); r->AddEdge(21); return Filled(r); },
        [](auto m) { return new CMoveEdgesParameters(m, id::invalidID, kMM, false); }, true);
    add("offset", [](auto m) { auto* r = new COffsetParameters(m, 3, kMM); r->SetOffsetDistance(MM(3)); return Filled(r); },
        [](auto m) { return new COffsetParameters(m, id::invalidID, kMM); }, true);
    // Edges and vertices are filled together, so the two ID lists must not be mixed up on reading.
    add("fillet", [](auto m) { auto* r = new CFilletParameters(m, kMM, 3); r->SetEdges({21, 22}); r->SetVertices({31}); r->SetRadius(MM(1)); r->SetSetback(MM(0.5)); return Filled(r); },
        [](auto m) { return new CFilletParameters(m, kMM, id::invalidID); }, true);
    add("chamfer", [](auto m) { auto* r = new CChamferParameters(m, kMM, 3); r->SetEdges({21}); r->SetLeftRange(MM(1)); return Filled(r); },
        [](auto m) { return new CChamferParameters(m, kMM, id::invalidID); }, true);

    // ---- From and To records
    add("clone to", [](auto m) { auto* r = new CCloneToParameters(m, 3); r->SetCreateNewObjects(false); return Filled(r); },
        [](auto m) { return new CCloneToParameters(m, id::invalidID); }, true, {L"CreateNewObjects"});
    // The section plane is 1 here and 0 in the fresh record. Its key is uncounted, so a block
    // without it may read without error.
    add("section to", [](auto m) { return Filled(new CSectionToParameters(m, 3, 1)); },
        [](auto m) { return new CSectionToParameters(m, id::invalidID, 0); }, true, {L"CreateNewObjects", L"SectionPlane"});
    add("clone from", [](auto m) { auto* r = new CCloneFromParameters(m, 3); r->SetWhichClone(2); return Filled(r); },
        [](auto m) { return new CCloneFromParameters(m, id::invalidID); }, true);
    add("split to", [](auto m) { auto* r = new CSplitToParameters(m, 3); r->SetSplitPlane(2); r->SetWhichSide(1); return Filled(r); },
        [](auto m) { return new CSplitToParameters(m, id::invalidID); }, true, {L"SplitPlane"},
        // A side that could not be read is -1, which has no word to write.
        {L"WhichSide"});
    // Both makers build the same plain record, without the kernel version that the other rows set,
    // so for this row filled and fresh do not differ.
    add("split from", [](auto m) { return new CSplitFromParameters(m); }, [](auto m) { return new CSplitFromParameters(m); }, false);
    add("separate to", [](auto m) { return Filled(new CSeparateToParameters(m, 3)); },
        [](auto m) { return new CSeparateToParameters(m, id::invalidID); }, true);
    // The 2 is not an entity ID, so a shift through the ID map must leave the block unchanged. The
    // fresh record starts at -1, which the read has to replace.
    add("separate from", [](auto m) { return Filled(new CSeparateFromParameters(m, 2)); },
        [](auto m) { return new CSeparateFromParameters(m, -1); }, false);
    add("detach faces to", [](auto m) { auto* r = new CDetachFacesToParameters(m, 3); r->AddFace(11); r->AddFace(12); return Filled(r); },
        [](auto m) { return new CDetachFacesToParameters(m, id::invalidID); }, true);
    add("body from face to", [](auto m) { auto* r = new CBodyFromFaceToParameters(m, 3); r->AddFace(11); return Filled(r); },
        [](auto m) { return new CBodyFromFaceToParameters(m, id::invalidID); }, true);
    add("sweep face along normal to", [](auto m) { auto* r = new CSweepFaceAlongNormalToParameters(m, 3, kMM); r->AddFace(11); r->SetLengthOfSweep(MM(4)); return Filled(r); },
        [](auto m) { return new CSweepFaceAlongNormalToParameters(m, id::invalidID, kMM); }, true);
    add("detach faces from", [](auto m) { return Filled(new CDetachFacesFromParameters(m, 1)); },
        [](auto m) { return new CDetachFacesFromParameters(m, -1); }, false);
    add("body from face from", [](auto m) { return Filled(new CBodyFromFaceFromParameters(m, 1)); },
        [](auto m) { return new CBodyFromFaceFromParameters(m, -1); }, false);
    add("sweep face along normal from", [](auto m) { return Filled(new CSweepFaceAlongNormalFromParameters(m, 1)); },
        [](auto m) { return new CSweepFaceAlongNormalFromParameters(m, -1); }, false);
    add("detach edges to", [](auto m) { auto* r = new CDetachEdgesToParameters(m, 3); r->AddEdge(21); r->AddEdge(22); return Filled(r); },
        [](auto m) { return new CDetachEdgesToParameters(m, id::invalidID); }, true);
    add("body from edge to", [](auto m) { auto* r = new CBodyFromEdgeToParameters(m, 3); r->AddEdge(21); return Filled(r); },
        [](auto m) { return new CBodyFromEdgeToParameters(m, id::invalidID); }, true);
    add("detach edges from", [](auto m) { return Filled(new CDetachEdgesFromParameters(m, 1)); },
        [](auto m) { return new CDetachEdgesFromParameters(m, -1); }, false);
    add("body from edge from", [](auto m) { return Filled(new CBodyFromEdgeFromParameters(m, 1)); },
        [](auto m) { return new CBodyFromEdgeFromParameters(m, -1); }, false);

    // ---- duplicates
    add("duplicate mirror", [](auto m) { auto* r = new CDuplicateMirrorParameters(m, 3, kMM); r->SetMirrorBase(MM(1), MM(2), MM(3)); r->SetMirrorNormal(MM(1), MM(0), MM(0)); return Filled(r); },
        [](auto m) { return new CDuplicateMirrorParameters(m, id::invalidID, kMM); }, true, {L"CreateNewObjects"});
    // The clone count is a plain number and the vector is a length, so rescaling must change one
    // and keep the other.
    add("duplicate along line", [](auto m) { auto* r = new CDuplicateAlongLineParameters(m, 3, kMM); r->SetVector(MM(5), MM(0), MM(0)); r->SetNumClones(Num(3)); return Filled(r); },
        [](auto m) { return new CDuplicateAlongLineParameters(m, id::invalidID, kMM); }, true, {L"CreateNewObjects"});
    // The angle and the clone count are not lengths, so neither may grow when the model units
    // change.
    add("duplicate around axis", [](auto m) { auto* r = new CDuplicateAroundAxisParameters(m, 3, kMM); r->SetAxis(2); r->SetAngle(Deg(30)); r->SetNumClones(Num(4)); return Filled(r); },
        [](auto m) { return new CDuplicateAroundAxisParameters(m, id::invalidID, kMM); }, true, {L"CreateNewObjects"});

    // ---- planes and points
    add("plane", [](auto m) { auto* r = new CPlaneParameters(m, kMM); r->SetValues(MM(1), MM(2), MM(3), MM(0), MM(0), MM(1)); return Filled(r); },
        [](auto m) { return new CPlaneParameters(m, kMM); }, false);
    add("point", [](auto m) { auto* r = new CPointParameters(m, kMM); r->SetValues(MM(1), MM(2), MM(3)); return Filled(r); },
        [](auto m) { return new CPointParameters(m, kMM); }, false);
    return rows;
}

// Builds all records of a row on the fixture's one manager, and owns them from the moment the
// maker returns. The assertion capture is a member, so it covers the whole test body.
class RecordRoundTripTest : public RecordTest {
protected:
    std::unique_ptr<COperationParameter> Make(const Maker& maker) { return std::unique_ptr<COperationParameter>(maker(&manager)); }
    // Assertions and messages of the exchanges are not the point here.
    AssertCapture m_quietAsserts;
};

// The names of the items written, without those the row allows to vanish.
std::vector<AString> Shape(const io::CBlock& block, const RecordRow& row)
{
    // The order of the names is kept, so comparing two shapes also finds items that were written
    // in a different order. Droppable names are left out on both sides, whether they were written
    // or not.
    std::vector<AString> names;
    for (const AString& name : ItemNames(block)) {
        if (!row.droppableKeys.count(name))
            names.push_back(name);
    }
    return names;
}

// Takes the numbers out at once, because the list holds pointers into the record. Two records of
// one class can be compared by position only because they list their values in the same order.
std::vector<double> SINumbers(COperationParameter& record)
{
    std::vector<Value*> values;
    record.GetValueList(values);
    std::vector<double> numbers;
    for (Value* v : values)
        numbers.push_back(v->GetValue());
    return numbers;
}

TEST_F(RecordRoundTripTest, WriteReadIntoAFreshRecordGivesAnEqualBlock)
{
    for (const RecordRow& row : AllRecords()) {
        SCOPED_TRACE(row.name);
        auto record = Make(row.filled);
        const io::CBlock written = WriteBlock(*record);
        EXPECT_EQ(written.Name(), record->GetBlockName());

        auto fresh = Make(row.fresh);
        EXPECT_EQ(fresh->Read(written), io::kNoError);
        // The records are compared by writing the fresh one again: a field that was not read keeps
        // its fresh value and makes the blocks differ.
        EXPECT_EQ(WriteBlock(*fresh), written);
        // Reading marks the items it finds, even in a constant block, so this has to come after
        // the read. It catches a key that is written but that no read asks for.
        EXPECT_TRUE(written.AllFound()) << "items left unread";

        // Script blocks go through their own pair of calls and hold other keys, so a correct plain
        // round trip says nothing about them.
        const io::CBlock script = WriteScriptBlock(*record);
        auto fromScript = Make(row.fresh);
        EXPECT_EQ(fromScript->ReadFromScriptBlock(script), io::kNoError);
        EXPECT_EQ(WriteScriptBlock(*fromScript), script);
    }
}

TEST_F(RecordRoundTripTest, CloneAndUndoSnapshotRestoreTheRecord)
{
    for (const RecordRow& row : AllRecords()) {
        SCOPED_TRACE(row.name);
        auto record = Make(row.filled);
        const io::CBlock before = WriteBlock(*record);

        // Clone hands over a plain pointer, which is owned here so that it is released when the
        // row ends.
        std::unique_ptr<COperationParameter> clone(record->Clone());
        // typeid on a reference to a polymorphic object gives the actual class. A subclass that
        // inherited Clone from its base without its own version would be caught here.
        const COperationParameter& cloned = *clone;
        const COperationParameter& original = *record;
        EXPECT_EQ(typeid(cloned), typeid(original));
        EXPECT_EQ(clone->GetBasicGeometryManager(), &manager);
        EXPECT_EQ(clone->GetKernelVersion(), record->GetKernelVersion());
        EXPECT_EQ(WriteBlock(*clone), before);

        // The snapshot has to be taken before the record is overwritten. The fresh record then
        // wipes the filled values, so a field missing from the snapshot or from its restore leaves
        // a different block.
        std::unique_ptr<UndoableSnapshot> snapshot(record->MakeSnapshotForUndo());
        auto changed = Make(row.fresh);
        record->AssignFrom(*changed);
        record->AssignForUndoFrom(*snapshot);
        EXPECT_EQ(WriteBlock(*record), before);
    }
}

TEST_F(RecordRoundTripTest, ChangeOfModelUnits)
{
    for (const RecordRow& row : AllRecords()) {
        SCOPED_TRACE(row.name);
        // Without rescaling every number keeps its size.
        auto kept = Make(row.filled);
        const std::vector<double> before = SINumbers(*kept);
        // Without rescaling a length of 4 mm stays 0.004 in SI numbers even though the model unit
        // changes, so the numbers are compared exactly.
        kept->ChangeUnits(kMM, kMeters, false, 1000);
        EXPECT_EQ(SINumbers(*kept), before);

        // With rescaling the lengths grow; records without lengths are untouched.
        auto rescaled = Make(row.filled);
        const io::CBlock original = WriteBlock(*rescaled);
        // One model unit was a millimetre and becomes a metre, so lengths grow by 1000: 0.004
        // becomes 4.
        rescaled->ChangeUnits(kMM, kMeters, true, 1000);
        if (rescaled->HasLengthValues()) {
            // At least one number must change, so the row of a record with lengths needs one that
            // is not zero. Zero times 1000 would look like a missed rescale.
            EXPECT_NE(SINumbers(*rescaled), before);
            // The numbers from before were taken from another record built by the same maker, so
            // equal positions hold equal values.
            for (size_t i = 0; i < before.size(); ++i) {
                const double now = SINumbers(*rescaled)[i];
                // A value either stayed exactly the same, like an angle, a count or a zero, or
                // grew by 1000 within a relative error of 1e-12. Any other factor fails, for
                // example a length that was scaled twice.
                EXPECT_TRUE(now == before[i] || std::fabs(now - 1000 * before[i]) <= 1e-12 * std::fabs(now))
                    << "value " << i;
            }
        } else {
            // The whole block is compared here, so a changed unit in a record without lengths
            // would be found as well as a changed number.
            EXPECT_EQ(WriteBlock(*rescaled), original);
        }
    }
}

TEST_F(RecordRoundTripTest, RenumberThroughAnIDMap)
{
    for (const RecordRow& row : AllRecords()) {
        SCOPED_TRACE(row.name);
        auto record = Make(row.filled);
        const io::CBlock original = WriteBlock(*record);

        // A map without entries acts as the identity, so a record must not lose or reset IDs that
        // the map does not list.
        record->RemapIDs(TestIDMap());
        EXPECT_EQ(WriteBlock(*record), original) << "an identity map changes nothing";

        record->RemapIDs(TestIDMap::Shift(1000));
        // This works in both directions: a record that forgets to renumber fails, and so does one
        // that shifts a number which is not an ID.
        EXPECT_EQ(WriteBlock(*record) != original, row.holdsIDs);
        // The same record is shifted back, for example part 3 to 1003 and then to 3 again. An ID
        // that moved only one way, or was dropped, leaves the block different from the original.
        record->RemapIDs(TestIDMap::Shift(-1000));
        EXPECT_EQ(WriteBlock(*record), original);
    }
}

// Every item in turn is replaced by an item of the wrong kind, and the block
// is cut short at every length.
TEST_F(RecordRoundTripTest, GarbledOrTruncatedBlockGivesAReadErrorAndAUsableRecord)
{
    for (const RecordRow& row : AllRecords()) {
        SCOPED_TRACE(row.name);
        auto good = Make(row.filled);
        const io::CBlock written = WriteBlock(*good);
        // The expected shape comes from the intact record, so a damaged one is required to write
        // the same items, though their values may differ.
        const std::vector<AString> shape = Shape(written, row);

        for (size_t i = 0; i < written.size(); ++i) {
            SCOPED_TRACE(written[i].Name().ToUtf8());
            // The block is rebuilt item by item with the other items in their old places, so
            // exactly one item is wrong at a time and the read status can be traced to it.
            io::CBlock garbled(written.Name());
            for (size_t j = 0; j < written.size(); ++j) {
                // The key is still there but now names a nested block, so the read meets an item
                // of the wrong kind and not a missing one.
                if (j == i)
                    garbled.AddBlock(written[j].Name()).Add(L"junk", 1);
                else
                    garbled.AddItem(written[j]);
            }
            // A new record is made for each damaged item, because an invalid state left by one bad
            // read would carry over to the next.
            auto record = Make(row.fresh);
            const io::ReadError status = record->Read(garbled);
            // Damage to an uncounted key may give either status, so nothing is asked of it. For
            // other keys a read without error would hide lost data.
            if (!row.uncountedKeys.count(written[i].Name())) {
                EXPECT_NE(status, io::kNoError);
            }
            // The result does not matter, as the damage may have made the record invalid. The call
            // only has to cope with whatever the read left behind.
            record->Validate();
            EXPECT_EQ(Shape(WriteBlock(*record), row), shape);
        }

        // Starts with an empty block and stops one item short of the full one, so something is
        // missing in every pass.
        for (size_t length = 0; length < written.size(); ++length) {
            io::CBlock cut(written.Name());
            // Set as soon as one of the items cut off is a key that counts. If a cut loses nothing
            // but NumSides from a cylinder, it stays false and the status is not checked.
            bool countedKeyLost = false;
            for (size_t j = 0; j < written.size(); ++j) {
                if (j < length)
                    cut.AddItem(written[j]);
                else
                    countedKeyLost = countedKeyLost || !row.uncountedKeys.count(written[j].Name());
            }
            auto record = Make(row.fresh);
            const io::ReadError status = record->Read(cut);
            // Only this direction is tested: a lost key that counts must give an error, while
            // other cuts may or may not.
            if (countedKeyLost) {
                EXPECT_NE(status, io::kNoError) << "cut after " << length << " items";
            }
            record->Validate();
            // Even a record read from the empty block must write its full set of items, with fresh
            // values in place of the missing ones.
            EXPECT_EQ(Shape(WriteBlock(*record), row), shape);
        }
    }
}

// The other records stored as blocks: attributes and positions.
TEST_F(RecordRoundTripTest, AttributesAndPositionsRoundTrip)
{
    CPartAttributes part;
    part.SetBasicGeometryManager(&manager);
    part.SetName(L"Body7");
    // Two flags are combined, so a read that restores just one of them gives a different block.
    part.SetFlags(CPartAttributes::kWireframe | CPartAttributes::kInvisible);
    part.SetColor(10, 20, 30);
    part.SetTransparency(0.25);
    part.SetMaterialName(L"copper");
    part.SetSolveInside(true);
    // This ID is used again at the end, where the map turns it from 4 into 104.
    part.SetPartCoordinateSystemID(4);
    CPartAttributes partRead;
    partRead.SetBasicGeometryManager(&manager);
    EXPECT_EQ(partRead.Read(WriteBlock(part)), io::kNoError);
    EXPECT_EQ(WriteBlock(partRead), WriteBlock(part));

    CPlaneAttributes plane;
    plane.SetName(L"Plane1");
    plane.SetColor(1, 2, 3);
    CPlaneAttributes planeRead;
    EXPECT_EQ(planeRead.Read(WriteBlock(plane)), io::kNoError);
    EXPECT_EQ(WriteBlock(planeRead), WriteBlock(plane));

    CPointAttributes point;
    point.SetName(L"Point1");
    point.SetColor(200, 100, 0);
    CPointAttributes pointRead;
    EXPECT_EQ(pointRead.Read(WriteBlock(point)), io::kNoError);
    // Three different colour parts make a swapped order visible in the packed number.
    EXPECT_EQ(pointRead.GetPackedColor(), point.GetPackedColor());

    CGeometryEntityListAttributes list;
    list.SetName(L"List1");
    CGeometryEntityListAttributes listRead;
    EXPECT_EQ(listRead.Read(WriteBlock(list)), io::kNoError);
    EXPECT_EQ(listRead.GetName(), L"List1");

    CGeometryPosition position;
    position.SetAttached(42, CGeometryPosition::kOnEdge, 0.25, 0.5);
    CGeometryPosition positionRead;
    EXPECT_EQ(positionRead.Read(WriteBlock(position)), io::kNoError);
    // Equality and the written block are both checked, so the position must match through its own
    // comparison as well as in what it stores.
    EXPECT_EQ(positionRead, position);
    EXPECT_EQ(WriteBlock(positionRead), WriteBlock(position));

    // Renumbering: the position's edge and the part's coordinate system.
    TestIDMap map;
    // The map holds separate tables, and the two numbers are listed in one each. Looking up the
    // edge among the operations, or the coordinate system among the edges, would not find its
    // entry.
    map.edges = {{42, 142}};
    map.operations = {{4, 104}};
    position.RemapIDs(map);
    EXPECT_EQ(position.GetEntityID(), 142);
    // Part attributes renumber through a call of their own, which replaces the coordinate system's
    // ID by looking it up among the operations.
    part.RemapCoordinateSystemID(map);
    EXPECT_EQ(part.GetPartCoordinateSystemID(), 104);
}

} // namespace
