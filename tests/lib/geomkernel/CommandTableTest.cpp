// The operation command table and the word tables, row for row.
#include <gtest/gtest.h>

#include "geomkernel/GlobalNameTables.h"
#include "geomkernel/KeyWords.h"
#include "geomkernel/OperationCommandTable.h"
#include "geomkernel/OperationKind.h"

namespace {

// Every row: script command name, undo text, default part name, four prompts.
const wchar_t* const kExpectedCommandTable[94][7] = {
    /* 0 */ {L"CreateBox", L"CreateBox", L"Box", L"Enter the box position.", L"Enter the opposite corner of the base rectangle.", L"Enter the height.", L""},
    /* 1 */ {L"CreateCylinder", L"CreateCylinder", L"Cylinder", L"Enter the center of base.", L"Enter the radius", L"Enter the height.", L""},
    /* 2 */ {L"CreateTorus", L"CreateTorus", L"Torus", L"Enter the center position.", L"Enter the inner radius", L"Enter the outer radius.", L""},
    /* 3 */ {L"CreateSphere", L"CreateSphere", L"Sphere", L"Enter the center position.", L"Enter the radius.", L"", L""},
    /* 4 */ {L"CreateCone", L"CreateCone", L"Cone", L"Enter the center of base.", L"Enter the lower radius.", L"Enter the upper radius", L"Enter the height"},
    /* 5 */ {L"CreateHelix", L"CreateHelix", L"Helix", L"Input the first point of helix vector", L"Input the second point of helix vector", L"", L""},
    /* 6 */ {L"CreateRegularPolyhedron", L"CreateRegularPolyhedron", L"RegularPolyhedron", L"Enter the center of base.", L"Enter the radius", L"Enter the height.", L""},
    /* 7 */ {L"CreatePoint", L"CreatePoint", L"Point", L"Enter point position", L"", L"", L""},
    /* 8 */ {L"CreateLine", L"CreateLine", L"Line", L"Enter the vertex", L"Enter the vertex", L"", L""},
    /* 9 */ {L"CreatePolyline", L"CreatePolyline", L"Polyline", L"Enter the vertex", L"", L"", L""},
    /* 10 */ {L"CreateRectangle", L"CreateRectangle", L"Rectangle", L"Enter the rectangle position.", L"Enter the opposite corner of the rectangle.", L"", L""},
    /* 11 */ {L"CreateCircle", L"CreateCircle", L"Circle", L"Enter the center position", L"Enter the radius", L"", L""},
    /* 12 */ {L"CreateArc", L"CreateArc", L"Arc", L"Enter the center position", L"Enter the start point", L"Enter the end point", L""},
    /* 13 */ {L"CreateEllipse", L"CreateEllipse", L"Ellipse", L"Enter the center position", L"Enter the major radius", L"Enter the minor radius", L""},
    /* 14 */ {L"CreateSpiral", L"CreateSpiral", L"Spiral", L"Input the first point of spiral vector", L"Input the second point of spiral vector", L"", L""},
    /* 15 */ {L"CreateRegularPolygon", L"CreateRegularPolygon", L"Polygon", L"Enter the center position", L"Enter the start point", L"", L""},
    /* 16 */ {L"CreateBondWire", L"CreateBondWire", L"Bondwire", L"Enter the first anchor point", L"Enter the second anchor point", L"", L""},
    /* 17 */ {L"Import", L"Import", L"NativeBody", L"", L"", L"", L""},
    /* 18 */ {L"DuplicateBodyAlongLine", L"DuplicateBodyAlongLine", L"Part", L"Input the first point of duplicate vector", L"Input the second point of duplicate vector", L"", L""},
    /* 19 */ {L"DuplicateBodyAroundAxis", L"DuplicateBodyAroundAxis", L"Part", L"", L"", L"", L""},
    /* 20 */ {L"DuplicateBodyMirror", L"DuplicateBodyMirror", L"Part", L"", L"", L"", L""},
    /* 21 */ {L"Mirror", L"Mirror", L"Part", L"Input the anchor point on the mirror plane", L"Input the target point of the vector normal to the mirror plane", L"", L""},
    /* 22 */ {L"Scale", L"Scale", L"Part", L"", L"", L"", L""},
    /* 23 */ {L"Move", L"Move", L"Part", L"Input the reference point of the move vector", L"Input the target point of the move vector", L"", L""},
    /* 24 */ {L"Rotate", L"Rotate", L"Part", L"", L"", L"", L""},
    /* 25 */ {L"Unite", L"Unite", L"Part", L"", L"", L"", L""},
    /* 26 */ {L"Subtract", L"Subtract", L"Part", L"", L"", L"", L""},
    /* 27 */ {L"Intersect", L"Intersect", L"Part", L"", L"", L"", L""},
    /* 28 */ {L"Imprint", L"Imprint", L"Part", L"", L"", L"", L""},
    /* 29 */ {L"ImprintProjection", L"ImprintProjection", L"Part", L"", L"", L"", L""},
    /* 30 */ {L"SweepAroundAxis", L"SweepAroundAxis", L"Part", L"", L"", L"", L""},
    /* 31 */ {L"SweepAlongVector", L"SweepAlongVector", L"Part", L"Input the first point of sweep vector", L"Input the second point of sweep vector", L"", L""},
    /* 32 */ {L"SweepAlongPath", L"SweepAlongPath", L"Part", L"", L"", L"", L""},
    /* 33 */ {L"SweepAlongPathWithTwist", L"SweepAlongPathWithTwist", L"Part", L"", L"", L"", L""},
    /* 34 */ {L"CoverLines", L"CoverLines", L"Part", L"", L"", L"", L""},
    /* 35 */ {L"CoverSurfaces", L"CoverSurfaces", L"Part", L"", L"", L"", L""},
    /* 36 */ {L"UncoverFaces", L"UncoverFaces", L"Part", L"", L"", L"", L""},
    /* 37 */ {L"DetachFaces", L"DetachFaces", L"Detach", L"", L"", L"", L""},
    /* 38 */ {L"DetachFacesFrom", L"DetachFacesFrom", L"Detach", L"", L"", L"", L""},
    /* 39 */ {L"DetachEdges", L"DetachEdges", L"Detach", L"", L"", L"", L""},
    /* 40 */ {L"DetachEdgesFrom", L"DetachEdgesFrom", L"Detach", L"", L"", L"", L""},
    /* 41 */ {L"MoveFaces", L"MoveFaces", L"Part", L"Input the first point of move vector", L"Input the second point of move vector", L"", L""},
    /* 42 */ {L"MoveEdges", L"MoveEdges", L"Part", L"", L"", L"", L""},
    /* 43 */ {L"Split", L"Split", L"Split", L"", L"", L"", L""},
    /* 44 */ {L"SplitFrom", L"SplitFrom", L"Split", L"", L"", L"", L""},
    /* 45 */ {L"SplitEdit", L"SplitEdit", L"Split", L"", L"", L"", L""},
    /* 46 */ {L"Section", L"Section", L"Section", L"", L"", L"", L""},
    /* 47 */ {L"Connect", L"Connect", L"Connect", L"", L"", L"", L""},
    /* 48 */ {L"Stitch", L"Stitch", L"Stitch", L"", L"", L"", L""},
    /* 49 */ {L"StitchFrom", L"StitchFrom", L"Stitch", L"", L"", L"", L""},
    /* 50 */ {L"SeparateBody", L"SeparateBody", L"Separate", L"", L"", L"", L""},
    /* 51 */ {L"SeparateFrom", L"SeparateFrom", L"Separate", L"", L"", L"", L""},
    /* 52 */ {L"OffsetFaces", L"OffsetFaces", L"Part", L"", L"", L"", L""},
    /* 53 */ {L"Fillet", L"Fillet", L"Fillet", L"", L"", L"", L""},
    /* 54 */ {L"Chamfer", L"Chamfer", L"Chamfer", L"", L"", L"", L""},
    /* 55 */ {L"ThickenSheet", L"ThickenSheet", L"Thicken", L"", L"", L"", L""},
    /* 56 */ {L"CreateRelativeCS", L"CreateRelativeCS", L"RelativeCS", L"Select the origin", L"Select the x axis", L"Select the point on XY plane", L""},
    /* 57 */ {L"CreateFaceCS", L"CreateFaceCS", L"FaceCS", L"Select a face to create coordinates system", L"Select the origin", L"Select the axis", L""},
    /* 58 */ {L"CreateGlobalCS", L"CreateGlobalCS", L"Global", L"Select the origin", L"Select the x axis", L"Select the y axis", L""},
    /* 59 */ {L"CreateSnappedCS", L"CreateSnappedCS", L"SnappedCS", L"Select the origin", L"Select the x axis", L"Select the y axis", L""},
    /* 60 */ {L"CloneFrom", L"CloneFrom", L"Part", L"", L"", L"", L""},
    /* 61 */ {L"SectionFrom", L"SectionFrom", L"Section", L"", L"", L"", L""},
    /* 62 */ {L"CloneTo", L"CloneTo", L"Part", L"", L"", L"", L""},
    /* 63 */ {L"SectionTo", L"SectionTo", L"Section", L"", L"", L"", L""},
    /* 64 */ {L"DuplicateAlongLine", L"DuplicateAlongLine", L"Part", L"Input the first point of duplicate vector", L"Input the second point of duplicate vector", L"", L""},
    /* 65 */ {L"DuplicateAlongLineEdit", L"DuplicateAlongLineEdit", L"Part", L"Input the first point of duplicate vector", L"Input the second point of duplicate vector", L"", L""},
    /* 66 */ {L"DuplicateAroundAxis", L"DuplicateAroundAxis", L"Part", L"", L"", L"", L""},
    /* 67 */ {L"DuplicateAroundAxisEdit", L"DuplicateAroundAxisEdit", L"Part", L"", L"", L"", L""},
    /* 68 */ {L"DuplicateMirror", L"DuplicateMirror", L"Part", L"Input the anchor point on the mirror plane", L"Input the target point of the vector normal to the mirror plane", L"", L""},
    /* 69 */ {L"CreateFaceCS", L"CreateFaceCS", L"CreateFaceCS", L"", L"", L"", L""},
    /* 70 */ {L"CreateCutplane", L"Create Cutplane", L"Plane", L"Input the point on plane", L"Input the point on plane normal", L"", L""},
    /* 71 */ {L"CreateEntityList", L"Create Entity List", L"EntityList", L"", L"", L"", L""},
    /* 72 */ {L"CreateObjectFromFaces", L"Create Object From Faces", L"ObjectFromFace", L"", L"", L"", L""},
    /* 73 */ {L"CreateObjectFromFaces", L"Create Object From Faces", L"ObjectFromFace", L"", L"", L"", L""},
    /* 74 */ {L"CreateObjectFromEdges", L"Create Object From Edges", L"ObjectFromEdge", L"", L"", L"", L""},
    /* 75 */ {L"CreateObjectFromEdges", L"Create Object From Edges", L"ObjectFromEdge", L"", L"", L"", L""},
    /* 76 */ {L"CreateUserDefinedPart", L"Create User Defined Part", L"UDP", L"", L"", L"", L""},
    /* 77 */ {L"CreateEquationCurve", L"Create Equation Based Curve", L"EquationCurve", L"", L"", L"", L""},
    /* 78 */ {L"CreateEquationSurface", L"Create Equation Based Surface", L"EquationSurface", L"", L"", L"", L""},
    /* 79 */ {L"CreateRegion", L"CreateRegion", L"Region", L"", L"", L"", L""},
    /* 80 */ {L"ThickenSheet", L"ThickenSheet", L"", L"", L"", L"", L""},
    /* 81 */ {L"SweepFaceAlongNormal", L"Sweep Face Along Normal", L"SweepFaceAlongNormal", L"", L"", L"", L""},
    /* 82 */ {L"SweepFaceAlongNormalFrom", L"Sweep Face Along Normal From", L"", L"", L"", L"", L""},
    /* 83 */ {L"WrapSheet", L"WrapSheet", L"WrapSheet", L"", L"", L"", L""},
    /* 84 */ {L"CustomGeometryOperation", L"CustomGeometryOperation", L"", L"", L"", L"", L""},
    /* 85 */ {L"AssignMaterial", L"Assign Material", L"Part", L"", L"", L"", L""},
    /* 86 */ {L"MoveOrigin", L"MoveOrigin", L"CS", L"", L"", L"", L""},
    /* 87 */ {L"RotateAxis", L"RotateAxis", L"", L"", L"", L"", L""},
    /* 88 */ {L"SetModelUnits", L"SetModelUnits", L"", L"", L"", L"", L""},
    /* 89 */ {L"EditRelativeCS", L"Edit Relative Coordinate System", L"EditRelativeCS", L"", L"", L"", L""},
    /* 90 */ {L"EditFaceCS", L"Edit Face Coordinate System", L"EditFaceCS", L"", L"", L"", L""},
    /* 91 */ {L"EditEntityList", L"Edit Entity List", L"EditEntityList", L"", L"", L"", L""},
    /* 92 */ {L"SetModelValidationSettings", L"Set Model Validation Settings", L"SetModelValidationSettings", L"", L"", L"", L""},
    /* 93 */ {L"", L"", L"", L"", L"", L"", L""},
};

// The table is one flat array, so a cell sits at row * 7 + column: row 4, column 6 is index 34,
// the cone's height prompt. The loops take their bounds from the header, while the expected array
// is written out as 94 by 7. The two shapes have to agree, since a larger count would read past
// the expected array and a smaller one would leave its last rows unchecked.
TEST(OperationCommandTableTest, EveryCellOfEveryRow)
{
    for (int row = 0; row < kOperationCommandTableRows; ++row) {
        for (int column = 0; column < kOperationCommandTableColumns; ++column) {
            // EXPECT rather than ASSERT lets the walk go on after a mismatch, so a row inserted in
            // the middle shows up as a run of shifted rows and not as a single failure.
            EXPECT_EQ(kOperationCommandTable[row * 7 + column], kExpectedCommandTable[row][column])
                << "row " << row << " column " << column;
            // Compares addresses, not text: the accessor must hand back a reference to the table's
            // own element. Row 1, column 2 must be element 9, the word Cylinder. Equal text at
            // another address would fail, which matters because Part and the empty string occur in
            // many cells.
            EXPECT_EQ(&OperationCommandCell(row, column), &kOperationCommandTable[row * 7 + column]);
        }
    }
}

// Rules that span rows are checked apart from the cell-by-cell test, so an edit made to both the
// table and the expected copy still has to respect them.
TEST(OperationCommandTableTest, ShapeAndNotableRows)
{
    // 94 rows times 7 columns. The literal stands here instead of the header's constants, so
    // changing a constant together with the table still fails.
    EXPECT_EQ(sizeof(kOperationCommandTable) / sizeof(kOperationCommandTable[0]), 658u);
    // Columns 0 and 1 are never empty before the empty last row.
    for (int row = 0; row < kCommandRowEmpty; ++row) {
        // Column 2 is left out of this rule: rows 80, 82, 84, 87 and 88 have a command name and
        // undo text but an empty default part name, so a caller cannot count on column 2 being
        // filled.
        EXPECT_FALSE(OperationCommandCell(row, kCommandColumnScriptName).empty()) << row;
        EXPECT_FALSE(OperationCommandCell(row, kCommandColumnUndoText).empty()) << row;
    }
    // Row 93 is empty in all seven columns, so a lookup that lands there yields empty strings and
    // not a missing cell.
    for (int column = 0; column < 7; ++column)
        EXPECT_TRUE(OperationCommandCell(kCommandRowEmpty, column).empty());
    // Only the cone has a fourth prompt.
    for (int row = 0; row < kOperationCommandTableRows; ++row)
        EXPECT_EQ(OperationCommandCell(row, 6).empty(), row != IGeometryOperationKinds::kCone) << row;
    // The enumerator is spelled kSubstract, but the script word in row 26 is Subtract. The
    // spelling of the identifier must not leak into the command name.
    EXPECT_EQ(OperationCommandCell(IGeometryOperationKinds::kSubstract, 0), L"Subtract");
}

// The enumeration follows the persisted type names of the operation kinds.
TEST(OperationCommandTableTest, OperationKindNumbers)
{
    // The expected numbers are literals, so inserting or removing an enumerator in the middle
    // shifts the later ones and fails here. A number is also a row of the command table: kCone is
    // 4, and row 4 holds CreateCone. Reordering the enumeration alone would pair kinds with the
    // wrong names and prompts.
    EXPECT_EQ(IGeometryOperationKinds::kBox, 0);
    EXPECT_EQ(IGeometryOperationKinds::kCylinder, 1);
    EXPECT_EQ(IGeometryOperationKinds::kTorus, 2);
    EXPECT_EQ(IGeometryOperationKinds::kSphere, 3);
    EXPECT_EQ(IGeometryOperationKinds::kCone, 4);
    EXPECT_EQ(IGeometryOperationKinds::kHelix, 5);
    // Enumerator and command names are not always alike, so one cannot be derived from the other:
    // row 6 is CreateRegularPolyhedron.
    EXPECT_EQ(IGeometryOperationKinds::kPolyhedron, 6);
    EXPECT_EQ(IGeometryOperationKinds::kPoint, 7);
    EXPECT_EQ(IGeometryOperationKinds::kLine, 8);
    EXPECT_EQ(IGeometryOperationKinds::kPolyline, 9);
    EXPECT_EQ(IGeometryOperationKinds::kRectangle, 10);
    EXPECT_EQ(IGeometryOperationKinds::kCircle, 11);
    EXPECT_EQ(IGeometryOperationKinds::kArc, 12);
    EXPECT_EQ(IGeometryOperationKinds::kEllipse, 13);
    EXPECT_EQ(IGeometryOperationKinds::kSpiral, 14);
    EXPECT_EQ(IGeometryOperationKinds::kRegularPolygon, 15);
    EXPECT_EQ(IGeometryOperationKinds::kBondwire, 16);
    // Row 17 has the command name Import; NativeBody appears there as the default part name in
    // column 2.
    EXPECT_EQ(IGeometryOperationKinds::kNativeBody, 17);
    EXPECT_EQ(IGeometryOperationKinds::kDuplicateBodyAlongLine, 18);
    EXPECT_EQ(IGeometryOperationKinds::kDuplicateBodyAroundAxis, 19);
    EXPECT_EQ(IGeometryOperationKinds::kDuplicateBodyMirror, 20);
    EXPECT_EQ(IGeometryOperationKinds::kMirror, 21);
    EXPECT_EQ(IGeometryOperationKinds::kScale, 22);
    EXPECT_EQ(IGeometryOperationKinds::kMove, 23);
    EXPECT_EQ(IGeometryOperationKinds::kRotate, 24);
    EXPECT_EQ(IGeometryOperationKinds::kUnite, 25);
    EXPECT_EQ(IGeometryOperationKinds::kSubstract, 26);
    EXPECT_EQ(IGeometryOperationKinds::kIntersect, 27);
    EXPECT_EQ(IGeometryOperationKinds::kImprint, 28);
    EXPECT_EQ(IGeometryOperationKinds::kImprintProjection, 29);
    EXPECT_EQ(IGeometryOperationKinds::kSweepAroundAxis, 30);
    EXPECT_EQ(IGeometryOperationKinds::kSweepAlongVector, 31);
    EXPECT_EQ(IGeometryOperationKinds::kSweepAlongPath, 32);
    // Row 33 spells the command out as SweepAlongPathWithTwist.
    EXPECT_EQ(IGeometryOperationKinds::kSweepAlongPathWTwist, 33);
    EXPECT_EQ(IGeometryOperationKinds::kCoverLines, 34);
    EXPECT_EQ(IGeometryOperationKinds::kCoverSurfaces, 35);
    EXPECT_EQ(IGeometryOperationKinds::kUncoverFaces, 36);
    EXPECT_EQ(IGeometryOperationKinds::kDetachFaces, 37);
    EXPECT_EQ(IGeometryOperationKinds::kDetachFacesFrom, 38);
    EXPECT_EQ(IGeometryOperationKinds::kDetachEdges, 39);
    EXPECT_EQ(IGeometryOperationKinds::kDetachEdgesFrom, 40);
    EXPECT_EQ(IGeometryOperationKinds::kMoveFaces, 41);
    EXPECT_EQ(IGeometryOperationKinds::kMoveEdges, 42);
    EXPECT_EQ(IGeometryOperationKinds::kSplit, 43);
    EXPECT_EQ(IGeometryOperationKinds::kSplitFrom, 44);
    EXPECT_EQ(IGeometryOperationKinds::kSplitEdit, 45);
    EXPECT_EQ(IGeometryOperationKinds::kSection, 46);
    EXPECT_EQ(IGeometryOperationKinds::kConnect, 47);
    EXPECT_EQ(IGeometryOperationKinds::kStitch, 48);
    EXPECT_EQ(IGeometryOperationKinds::kStitchFrom, 49);
    // The command in row 50 is SeparateBody, while its partner in row 51 is plain SeparateFrom.
    EXPECT_EQ(IGeometryOperationKinds::kSeparate, 50);
    EXPECT_EQ(IGeometryOperationKinds::kSeparateFrom, 51);
    EXPECT_EQ(IGeometryOperationKinds::kOffsetFaces, 52);
    EXPECT_EQ(IGeometryOperationKinds::kFillet, 53);
    EXPECT_EQ(IGeometryOperationKinds::kChamfer, 54);
    EXPECT_EQ(IGeometryOperationKinds::kThickenSheet, 55);
    EXPECT_EQ(IGeometryOperationKinds::kCreateRelativeCoordinateSystem, 56);
    EXPECT_EQ(IGeometryOperationKinds::kCreateFaceCoordinateSystem, 57);
    EXPECT_EQ(IGeometryOperationKinds::kCreateGlobalCoordinateSystem, 58);
    // Row 59 names this command CreateSnappedCS, with SnappedCS as the default part name, although
    // the enumerator speaks of a part coordinate system.
    EXPECT_EQ(IGeometryOperationKinds::kCreatePartCoordinateSystem, 59);
    // For clone and section the From kind has the lower number, 60 before 62 and 61 before 63.
    // Detach faces runs the other way, 37 before 38, so a partner kind cannot be found by adding a
    // fixed offset.
    EXPECT_EQ(IGeometryOperationKinds::kCloneFrom, 60);
    EXPECT_EQ(IGeometryOperationKinds::kSectionFrom, 61);
    EXPECT_EQ(IGeometryOperationKinds::kCloneTo, 62);
    EXPECT_EQ(IGeometryOperationKinds::kSectionTo, 63);
    // Kinds 64 and 65 carry the same default part name and prompts as kind 18, but their command
    // names differ, so the three rows cannot be merged.
    EXPECT_EQ(IGeometryOperationKinds::kDuplicateAlongLine, 64);
    EXPECT_EQ(IGeometryOperationKinds::kDuplicateAlongLineEdit, 65);
    EXPECT_EQ(IGeometryOperationKinds::kDuplicateAroundAxis, 66);
    EXPECT_EQ(IGeometryOperationKinds::kDuplicateAroundAxisEdit, 67);
    // Row 68 has the two mirror-plane prompts of row 21, whereas kDuplicateBodyMirror in row 20
    // has none.
    EXPECT_EQ(IGeometryOperationKinds::kDuplicateMirror, 68);
    // Row 69 repeats the command name CreateFaceCS of row 57 but leaves the prompts empty. A
    // search of column 0 for that name therefore has two matches, and the kind number is needed to
    // tell them apart.
    EXPECT_EQ(IGeometryOperationKinds::kFaceCSPlaceHolder, 69);
    // From this row on the undo text may differ from the script name: column 0 is CreateCutplane
    // and column 1 is Create Cutplane. In rows 0 to 69 the two columns are equal.
    EXPECT_EQ(IGeometryOperationKinds::kPlane, 70);
    EXPECT_EQ(IGeometryOperationKinds::kEntityList, 71);
    // Rows 72 and 73 are identical in all seven columns, as are rows 74 and 75, so none of their
    // strings shows whether a kind is the plain one or its From partner.
    EXPECT_EQ(IGeometryOperationKinds::kBodyFromFace, 72);
    EXPECT_EQ(IGeometryOperationKinds::kBodyFromFaceFrom, 73);
    EXPECT_EQ(IGeometryOperationKinds::kBodyFromEdge, 74);
    EXPECT_EQ(IGeometryOperationKinds::kBodyFromEdgeFrom, 75);
    // The command in row 76 is CreateUserDefinedPart, and UDP is the default part name.
    EXPECT_EQ(IGeometryOperationKinds::kUserDefinedPrimitive, 76);
    EXPECT_EQ(IGeometryOperationKinds::kEquationBasedCurve, 77);
    EXPECT_EQ(IGeometryOperationKinds::kEquationBasedSurface, 78);
    EXPECT_EQ(IGeometryOperationKinds::kRegion, 79);
    // Kinds 55 and 80 share the command name ThickenSheet and have no prompts. The rows differ in
    // column 2 alone, which is Thicken for 55 and empty for 80.
    EXPECT_EQ(IGeometryOperationKinds::kSheetThicken, 80);
    EXPECT_EQ(IGeometryOperationKinds::kSweepFaceAlongNormal, 81);
    EXPECT_EQ(IGeometryOperationKinds::kSweepFaceAlongNormalFrom, 82);
    EXPECT_EQ(IGeometryOperationKinds::kWrapSheet, 83);
    EXPECT_EQ(IGeometryOperationKinds::kCustomGeometryOperation, 84);
    // The kind numbers checked here stop at 85, but the table goes on to row 93. Row 85 holds
    // AssignMaterial, so indexing the table with kDummyOperation gives that command's strings and
    // not an empty row.
    EXPECT_EQ(IGeometryOperationKinds::kDummyOperation, 85);
}
// Takes the table by reference to an array, so N is deduced from its declared size and the
// expected list cannot quietly be shorter than the table. Words are compared in order, which pins
// each word to its index as well as its spelling.
template <int N>
void ExpectTable(const AString (&table)[N], std::initializer_list<const wchar_t*> words, const char* name)
{
    // The sizes must match before the loop, because a longer list would index past the table.
    // ASSERT returns from this helper alone, so after a size mismatch the calling test still goes
    // on to its next table.
    ASSERT_EQ(static_cast<size_t>(N), words.size()) << name;
    // Walking an initializer list gives no position, so the index is counted beside it.
    int i = 0;
    for (const wchar_t* word : words) {
        // The table name and index go into the message because a failure is reported at this
        // shared line, whichever table was being checked.
        EXPECT_EQ(table[i], word) << name << " index " << i;
        ++i;
    }
}

// The position of a word matters as much as its text. In kSplitSideNames, for instance,
// NegativeOnly is entry 2, and a split record with side 2 writes that very word. Adding a word in
// the middle or sorting a table would change what the numbers mean.
TEST(GlobalNameTablesTest, EveryTableWordForWord)
{
    // Thirteen words, with EntityList at index 11; the key word test below relies on that index.
    ExpectTable(kEntityIDTypeNames, {L"Base", L"Body", L"Face", L"Edge", L"Vertex", L"ObjObj", L"BodySurface",
                                     L"Outer", L"Hybrid", L"Plane", L"Point", L"EntityList", L"Error"},
                "kEntityIDTypeNames");
    // These indexes are not interchangeable with those of kEntityIDTypeNames: Face is 0 here and 2
    // there.
    ExpectTable(kEntityKindNames, {L"Face", L"Edge", L"Vertex", L"Object", L"Dummy"}, "kEntityKindNames");
    ExpectTable(kEntityCheckLevelNames, {L"WarningOnly", L"Basic", L"Strict", L"Comprehensive"},
                "kEntityCheckLevelNames");
    ExpectTable(kRegionPaddingTypeNames, {L"Percentage Offset", L"Absolute Offset", L"Absolute Position"},
                "kRegionPaddingTypeNames");
    // These are the words that split records write to their blocks. kSplitSideDisplayNames has the
    // same order but the shorter words Positive and Negative, so an index fits both tables while a
    // word fits one of them, except for Both.
    ExpectTable(kSplitSideNames, {L"Both", L"PositiveOnly", L"NegativeOnly"}, "kSplitSideNames");
    ExpectTable(kPolylineXSectionTypeNames, {L"None", L"Line", L"Circle", L"Rectangle"}, "kPolylineXSectionTypeNames");
    ExpectTable(kPolylineXSectionOrientationNames, {L"Auto", L"X", L"Y", L"Z"}, "kPolylineXSectionOrientationNames");
    ExpectTable(kPolylineXSectionBendTypeNames, {L"Corner", L"Curved"}, "kPolylineXSectionBendTypeNames");
    // The fourth word, Dummy, has no counterpart in kPropertyPlaneNames, so index 3 is valid here
    // and past the end there. Indexes 0 to 2 mean the same planes in both.
    ExpectTable(kPlaneNames, {L"XY", L"YZ", L"ZX", L"Dummy"}, "kPlaneNames");
    // NonModel is one word here, while kModelStateNames and kHistoryTreeGroupNames write Non Model
    // with a space.
    ExpectTable(kNewPartModelFlagNames, {L"Model", L"NonModel", L"UseSourcePart"}, "kNewPartModelFlagNames");
    ExpectTable(kPropertyAxisNames, {L"X", L"Y", L"Z"}, "kPropertyAxisNames");
    ExpectTable(kPropertyPlaneNames, {L"XY", L"YZ", L"ZX"}, "kPropertyPlaneNames");
    ExpectTable(kDraftTypeDisplayNames, {L"Extended", L"Round", L"Natural"}, "kDraftTypeDisplayNames");
    // The display words have a small p, as in 4-point, and the property words below a capital one,
    // as in 4-Point. A comparison that minds case will not match one against the other.
    ExpectTable(kBondwireTypeDisplayNames, {L"JEDEC 4-point", L"JEDEC 5-point", L"Low"}, "kBondwireTypeDisplayNames");
    ExpectTable(kBondwireTypePropertyNames, {L"JEDEC 4-Point", L"JEDEC 5-Point", L"Low"},
                "kBondwireTypePropertyNames");
    ExpectTable(kPolylineSegmentTypeDisplayNames, {L"Line", L"3 Point Arc", L"Spline", L"Center Point Arc"},
                "kPolylineSegmentTypeDisplayNames");
    ExpectTable(kSplitSideDisplayNames, {L"Both", L"Positive", L"Negative"}, "kSplitSideDisplayNames");
    ExpectTable(kGridTypeNames, {L"Rect", L"Polar"}, "kGridTypeNames");
    ExpectTable(kGridStyleNames, {L"Dot", L"Line"}, "kGridStyleNames");
    // Each arc kind selects a row of a two-dimensional table. The row is itself an array of three
    // strings, so the helper can deduce N as 3 and check it like a flat table.
    ExpectTable(kArcPromptNames[kThreePointArcPrompts],
                {L"Enter first endpoint", L"Enter arc intercept", L"Enter second endpoint"}, "three-point arc");
    ExpectTable(kArcPromptNames[kCenterPointArcPrompts], {L"Enter axis", L"Enter radial point", L"Sweep arc length"},
                "centre-point arc");
    ExpectTable(kCoordinateSystemTypeNames, {L"Cartesian", L"Cylindrical", L"Spherical"},
                "kCoordinateSystemTypeNames");
    ExpectTable(kCoordinateEntryModeNames, {L"Absolute", L"Relative"}, "kCoordinateEntryModeNames");
    // Ten modes but only five different words: In Plane fills indexes 1 to 3 and Out Of Plane
    // indexes 4 to 6. The word alone cannot lead back to the mode, so code has to keep the index.
    ExpectTable(kMovementModeNames,
                {L"3D", L"In Plane", L"In Plane", L"In Plane", L"Out Of Plane", L"Out Of Plane", L"Out Of Plane",
                 L"Along X Axis", L"Along Y Axis", L"Along Z Axis"},
                "kMovementModeNames");
    ExpectTable(kModelStateNames, {L"Model", L"Non Model"}, "kModelStateNames");
    ExpectTable(kColorKindNames, {L"Object", L"Object Wire", L"Select", L"Highlight", L"Rubberband"},
                "kColorKindNames");
    ExpectTable(kRenderModeNames, {L"WireFrame", L"SmoothShade", L"FlatShade"}, "kRenderModeNames");
    // Non Model has index 1 in both this table and kModelStateNames, but index 0 is Not Assigned
    // here and Model there.
    ExpectTable(kHistoryTreeGroupNames,
                {L"Not Assigned", L"Non Model", L"Solids", L"Sheets", L"Lines", L"Unclassified"},
                "kHistoryTreeGroupNames");
    // Unlike the display words above, these two names are all lower case, and the second has an
    // underscore.
    ExpectTable(kReservedPartNames, {L"background", L"bounding_box"}, "kReservedPartNames");
}

// The last argument says whether case is ignored. A word that is not found gives -1, which callers
// have to test for before using the result as an index.
TEST(GlobalNameTablesTest, WordLookUp)
{
    // With case ignored this matches NegativeOnly, the third entry, so the result is 2.
    EXPECT_EQ(FindWordIndex(kSplitSideNames, L"negativeonly", true), 2);
    // The same word fails once case counts.
    EXPECT_EQ(FindWordIndex(kSplitSideNames, L"negativeonly", false), -1);
    // Negative is only the beginning of NegativeOnly, and a partial match does not count. It is
    // also the display word for that side, so display text cannot be looked up in the table of
    // stored words.
    EXPECT_EQ(FindWordIndex(kSplitSideNames, L"Negative", true), -1);
    // A match in the last of three entries shows that the search runs to the end of the table.
    EXPECT_EQ(FindWordIndex(kRenderModeNames, L"FlatShade", false), 2);
}

// Correcting one of these spellings would change the text itself, and anything already holding the
// old word would no longer match it. The odd letters therefore have to survive tidying up.
TEST(KeyWordsTest, StoredWordsThatLookMisspeltAreKeptLetterForLetter)
{
    EXPECT_EQ(kPrefCloneBeforeSubstract, L"CloneBeforeSubstract");
    EXPECT_EQ(kClipForceOpqaueForUnclipped, L"ForceOpqaueForUnclipped");
    // The l in list is small, unlike in the type name EntityList.
    EXPECT_EQ(kEntitylistIDKey, L"EntitylistID");
    // Joining entry 11 and ID gives EntityListID, which differs from the key in one letter. The
    // key must therefore be used as it stands and not be built from the type name.
    EXPECT_NE(kEntitylistIDKey, kEntityIDTypeNames[11] + L"ID");
    // This label and the polyline one below differ only in the capital P of Points, so they cannot
    // share one constant.
    EXPECT_EQ(kLabelEquationNumberOfPoints, L"Number of Points");
    EXPECT_EQ(kLabelPolylineNumberOfPoints, L"Number of points");
    // Here the S of Segments is a capital, while the per-turn label below has a small one.
    EXPECT_EQ(kLabelNumberOfSegments, L"Number of Segments");
    EXPECT_EQ(kLabelNumberOfSegmentsPerTurn, L"Number of segments per turn");
    EXPECT_EQ(kCmdSelections, L"Selections");
    // The factor is text and not a number, so the comparison also fixes its form: 2.0 would fail.
    EXPECT_EQ(ScaleDialogLastFactorText(), L"2");
}

} // namespace
