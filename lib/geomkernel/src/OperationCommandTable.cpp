// The operation command table: script command name, undo text, default part
// name base and up to four interactive prompts per operation type (rows 0 to
// 84), per model-level command (rows 85 to 92), and one empty row (93).
#include "geomkernel/OperationCommandTable.h"

const AString kOperationCommandTable[kOperationCommandTableRows * kOperationCommandTableColumns] = {
    // 0
    L"CreateBox", L"CreateBox", L"Box", L"Enter the box position.", L"Enter the opposite corner of the base rectangle.", L"Enter the height.", L"",
    // 1
    L"CreateCylinder", L"CreateCylinder", L"Cylinder", L"Enter the center of base.", L"Enter the radius", L"Enter the height.", L"",
    // 2
    L"CreateTorus", L"CreateTorus", L"Torus", L"Enter the center position.", L"Enter the inner radius", L"Enter the outer radius.", L"",
    // 3
    L"CreateSphere", L"CreateSphere", L"Sphere", L"Enter the center position.", L"Enter the radius.", L"", L"",
    // 4
    L"CreateCone", L"CreateCone", L"Cone", L"Enter the center of base.", L"Enter the lower radius.", L"Enter the upper radius", L"Enter the height",
    // 5
    L"CreateHelix", L"CreateHelix", L"Helix", L"Input the first point of helix vector", L"Input the second point of helix vector", L"", L"",
    // 6
    L"CreateRegularPolyhedron", L"CreateRegularPolyhedron", L"RegularPolyhedron", L"Enter the center of base.", L"Enter the radius", L"Enter the height.", L"",
    // 7
    L"CreatePoint", L"CreatePoint", L"Point", L"Enter point position", L"", L"", L"",
    // 8
    L"CreateLine", L"CreateLine", L"Line", L"Enter the vertex", L"Enter the vertex", L"", L"",
    // 9
    L"CreatePolyline", L"CreatePolyline", L"Polyline", L"Enter the vertex", L"", L"", L"",
    // 10
    L"CreateRectangle", L"CreateRectangle", L"Rectangle", L"Enter the rectangle position.", L"Enter the opposite corner of the rectangle.", L"", L"",
    // 11
    L"CreateCircle", L"CreateCircle", L"Circle", L"Enter the center position", L"Enter the radius", L"", L"",
    // 12
    L"CreateArc", L"CreateArc", L"Arc", L"Enter the center position", L"Enter the start point", L"Enter the end point", L"",
    // 13
    L"CreateEllipse", L"CreateEllipse", L"Ellipse", L"Enter the center position", L"Enter the major radius", L"Enter the minor radius", L"",
    // 14
    L"CreateSpiral", L"CreateSpiral", L"Spiral", L"Input the first point of spiral vector", L"Input the second point of spiral vector", L"", L"",
    // 15
    L"CreateRegularPolygon", L"CreateRegularPolygon", L"Polygon", L"Enter the center position", L"Enter the start point", L"", L"",
    // 16
    L"CreateBondWire", L"CreateBondWire", L"Bondwire", L"Enter the first anchor point", L"Enter the second anchor point", L"", L"",
    // 17
    L"Import", L"Import", L"NativeBody", L"", L"", L"", L"",
    // 18
    L"DuplicateBodyAlongLine", L"DuplicateBodyAlongLine", L"Part", L"Input the first point of duplicate vector", L"Input the second point of duplicate vector", L"", L"",
    // 19
    L"DuplicateBodyAroundAxis", L"DuplicateBodyAroundAxis", L"Part", L"", L"", L"", L"",
    // 20
    L"DuplicateBodyMirror", L"DuplicateBodyMirror", L"Part", L"", L"", L"", L"",
    // 21
    L"Mirror", L"Mirror", L"Part", L"Input the anchor point on the mirror plane", L"Input the target point of the vector normal to the mirror plane", L"", L"",
    // 22
    L"Scale", L"Scale", L"Part", L"", L"", L"", L"",
    // 23
    L"Move", L"Move", L"Part", L"Input the reference point of the move vector", L"Input the target point of the move vector", L"", L"",
    // 24
    L"Rotate", L"Rotate", L"Part", L"", L"", L"", L"",
    // 25
    L"Unite", L"Unite", L"Part", L"", L"", L"", L"",
    // 26
    L"Subtract", L"Subtract", L"Part", L"", L"", L"", L"",
    // 27
    L"Intersect", L"Intersect", L"Part", L"", L"", L"", L"",
    // 28
    L"Imprint", L"Imprint", L"Part", L"", L"", L"", L"",
    // 29
    L"ImprintProjection", L"ImprintProjection", L"Part", L"", L"", L"", L"",
    // 30
    L"SweepAroundAxis", L"SweepAroundAxis", L"Part", L"", L"", L"", L"",
    // 31
    L"SweepAlongVector", L"SweepAlongVector", L"Part", L"Input the first point of sweep vector", L"Input the second point of sweep vector", L"", L"",
    // 32
    L"SweepAlongPath", L"SweepAlongPath", L"Part", L"", L"", L"", L"",
    // 33
    L"SweepAlongPathWithTwist", L"SweepAlongPathWithTwist", L"Part", L"", L"", L"", L"",
    // 34
    L"CoverLines", L"CoverLines", L"Part", L"", L"", L"", L"",
    // 35
    L"CoverSurfaces", L"CoverSurfaces", L"Part", L"", L"", L"", L"",
    // 36
    L"UncoverFaces", L"UncoverFaces", L"Part", L"", L"", L"", L"",
    // 37
    L"DetachFaces", L"DetachFaces", L"Detach", L"", L"", L"", L"",
    // 38
    L"DetachFacesFrom", L"DetachFacesFrom", L"Detach", L"", L"", L"", L"",
    // 39
    L"DetachEdges", L"DetachEdges", L"Detach", L"", L"", L"", L"",
    // 40
    L"DetachEdgesFrom", L"DetachEdgesFrom", L"Detach", L"", L"", L"", L"",
    // 41
    L"MoveFaces", L"MoveFaces", L"Part", L"Input the first point of move vector", L"Input the second point of move vector", L"", L"",
    // 42
    L"MoveEdges", L"MoveEdges", L"Part", L"", L"", L"", L"",
    // 43
    L"Split", L"Split", L"Split", L"", L"", L"", L"",
    // 44
    L"SplitFrom", L"SplitFrom", L"Split", L"", L"", L"", L"",
    // 45
    L"SplitEdit", L"SplitEdit", L"Split", L"", L"", L"", L"",
    // 46
    L"Section", L"Section", L"Section", L"", L"", L"", L"",
    // 47
    L"Connect", L"Connect", L"Connect", L"", L"", L"", L"",
    // 48
    L"Stitch", L"Stitch", L"Stitch", L"", L"", L"", L"",
    // 49
    L"StitchFrom", L"StitchFrom", L"Stitch", L"", L"", L"", L"",
    // 50
    L"SeparateBody", L"SeparateBody", L"Separate", L"", L"", L"", L"",
    // 51
    L"SeparateFrom", L"SeparateFrom", L"Separate", L"", L"", L"", L"",
    // 52
    L"OffsetFaces", L"OffsetFaces", L"Part", L"", L"", L"", L"",
    // 53
    L"Fillet", L"Fillet", L"Fillet", L"", L"", L"", L"",
    // 54
    L"Chamfer", L"Chamfer", L"Chamfer", L"", L"", L"", L"",
    // 55
    L"ThickenSheet", L"ThickenSheet", L"Thicken", L"", L"", L"", L"",
    // 56
    L"CreateRelativeCS", L"CreateRelativeCS", L"RelativeCS", L"Select the origin", L"Select the x axis", L"Select the point on XY plane", L"",
    // 57
    L"CreateFaceCS", L"CreateFaceCS", L"FaceCS", L"Select a face to create coordinates system", L"Select the origin", L"Select the axis", L"",
    // 58
    L"CreateGlobalCS", L"CreateGlobalCS", L"Global", L"Select the origin", L"Select the x axis", L"Select the y axis", L"",
    // 59
    L"CreateSnappedCS", L"CreateSnappedCS", L"SnappedCS", L"Select the origin", L"Select the x axis", L"Select the y axis", L"",
    // 60
    L"CloneFrom", L"CloneFrom", L"Part", L"", L"", L"", L"",
    // 61
    L"SectionFrom", L"SectionFrom", L"Section", L"", L"", L"", L"",
    // 62
    L"CloneTo", L"CloneTo", L"Part", L"", L"", L"", L"",
    // 63
    L"SectionTo", L"SectionTo", L"Section", L"", L"", L"", L"",
    // 64
    L"DuplicateAlongLine", L"DuplicateAlongLine", L"Part", L"Input the first point of duplicate vector", L"Input the second point of duplicate vector", L"", L"",
    // 65
    L"DuplicateAlongLineEdit", L"DuplicateAlongLineEdit", L"Part", L"Input the first point of duplicate vector", L"Input the second point of duplicate vector", L"", L"",
    // 66
    L"DuplicateAroundAxis", L"DuplicateAroundAxis", L"Part", L"", L"", L"", L"",
    // 67
    L"DuplicateAroundAxisEdit", L"DuplicateAroundAxisEdit", L"Part", L"", L"", L"", L"",
    // 68
    L"DuplicateMirror", L"DuplicateMirror", L"Part", L"Input the anchor point on the mirror plane", L"Input the target point of the vector normal to the mirror plane", L"", L"",
    // 69
    L"CreateFaceCS", L"CreateFaceCS", L"CreateFaceCS", L"", L"", L"", L"",
    // 70
    L"CreateCutplane", L"Create Cutplane", L"Plane", L"Input the point on plane", L"Input the point on plane normal", L"", L"",
    // 71
    L"CreateEntityList", L"Create Entity List", L"EntityList", L"", L"", L"", L"",
    // 72
    L"CreateObjectFromFaces", L"Create Object From Faces", L"ObjectFromFace", L"", L"", L"", L"",
    // 73
    L"CreateObjectFromFaces", L"Create Object From Faces", L"ObjectFromFace", L"", L"", L"", L"",
    // 74
    L"CreateObjectFromEdges", L"Create Object From Edges", L"ObjectFromEdge", L"", L"", L"", L"",
    // 75
    L"CreateObjectFromEdges", L"Create Object From Edges", L"ObjectFromEdge", L"", L"", L"", L"",
    // 76
    L"CreateUserDefinedPart", L"Create User Defined Part", L"UDP", L"", L"", L"", L"",
    // 77
    L"CreateEquationCurve", L"Create Equation Based Curve", L"EquationCurve", L"", L"", L"", L"",
    // 78
    L"CreateEquationSurface", L"Create Equation Based Surface", L"EquationSurface", L"", L"", L"", L"",
    // 79
    L"CreateRegion", L"CreateRegion", L"Region", L"", L"", L"", L"",
    // 80
    L"ThickenSheet", L"ThickenSheet", L"", L"", L"", L"", L"",
    // 81
    L"SweepFaceAlongNormal", L"Sweep Face Along Normal", L"SweepFaceAlongNormal", L"", L"", L"", L"",
    // 82
    L"SweepFaceAlongNormalFrom", L"Sweep Face Along Normal From", L"", L"", L"", L"", L"",
    // 83
    L"WrapSheet", L"WrapSheet", L"WrapSheet", L"", L"", L"", L"",
    // 84
    L"CustomGeometryOperation", L"CustomGeometryOperation", L"", L"", L"", L"", L"",
    // 85
    L"AssignMaterial", L"Assign Material", L"Part", L"", L"", L"", L"",
    // 86
    L"MoveOrigin", L"MoveOrigin", L"CS", L"", L"", L"", L"",
    // 87
    L"RotateAxis", L"RotateAxis", L"", L"", L"", L"", L"",
    // 88
    L"SetModelUnits", L"SetModelUnits", L"", L"", L"", L"", L"",
    // 89
    L"EditRelativeCS", L"Edit Relative Coordinate System", L"EditRelativeCS", L"", L"", L"", L"",
    // 90
    L"EditFaceCS", L"Edit Face Coordinate System", L"EditFaceCS", L"", L"", L"", L"",
    // 91
    L"EditEntityList", L"Edit Entity List", L"EditEntityList", L"", L"", L"", L"",
    // 92
    L"SetModelValidationSettings", L"Set Model Validation Settings", L"SetModelValidationSettings", L"", L"", L"", L"",
    // 93
    L"", L"", L"", L"", L"", L"", L"",
};

const AString& OperationCommandCell(int row, int column)
{
    return kOperationCommandTable[row * kOperationCommandTableColumns + column];
}
