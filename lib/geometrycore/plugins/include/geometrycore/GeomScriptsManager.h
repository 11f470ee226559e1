#pragma once
// The geometry API of a primitive plug-in: the callback table UDPFunctionLib
// and CGeomScriptsManager, the context every callback receives. Each call
// turns the plug-in's numbers (lengths in its own unit, angles in degrees)
// into a parameter record and runs the matching creation or edit of the
// private geometry manager's operations manager, in its global coordinate
// system. Results: a new part's ID (-1 when none), or 1/0 as the operation
// did or did not do what was asked. A null context answers the entry's
// default. The API never throws to the plug-in.
#include <vector>

#include "geomkernel/UserDefinedPrimitiveInterface.h"
#include "geometrycore/IGeometryCoreManager.h"
#include "halvane/AString.h"
#include "halvane/Geometry3D.h"

class CGeomOperationsManager;
class Value;

class CGeomScriptsManager {
public:
    // Drives the operations manager of a private geometry manager.
    CGeomScriptsManager(CGeomOperationsManager* privateOperations, int pluginLengthUnit);

    // ---- messages and names ----
    void AddMessage(int severity, const char* text);
    int NameEntity(int kind, const UDPPosition* position, const char* name);
    int GetFaceIDFromPosition(const UDPPosition* position);
    int GetEdgeIDFromPosition(const UDPPosition* position);
    // Faces, edges and vertices to be named (kinds 0, 1, 2).
    const std::vector<NamedPosition>& GetNamedPositions(int kind) const { return m_named[kind]; }

    // ---- creation ----
    int CreatePolyline(const UDPPolylineDefinition* definition);
    int CreateRectangle(int plane, const UDPPosition* start, const double* size, int covered);
    int CreateArc(int plane, const UDPPosition* centre, const UDPPosition* start, double angle);
    int CreateCircle(int plane, const UDPPosition* centre, double radius, int covered);
    int CreateEllipse(int plane, const UDPPosition* centre, double majorRadius, double ratio, int covered);
    int CreateRegularPolygon(int plane, const UDPPosition* centre, const UDPPosition* start, int sides, int covered);
    int CreateEquationCurve(const UDPEquationBasedCurveDefinition* definition);
    int CreateEquationSurface(const UDPEquationBasedSurfaceDefinition* definition);
    int CreateBox(const UDPPosition* corner, const UDPPosition* sizes);
    int CreateSphere(const UDPPosition* centre, double radius);
    int CreateCylinder(int axis, const UDPPosition* centre, double radius, double height);
    int CreateCone(int axis, const UDPPosition* centre, double bottomRadius, double topRadius, double height);
    int CreateTorus(int axis, const UDPPosition* centre, double majorRadius, double minorRadius);
    int CreatePolyhedron(int axis, const UDPPosition* centre, const UDPPosition* start, int sides, double height);

    // ---- edits ----
    int Unite(const int* partIDs, int count);
    int Intersect(const int* partIDs, int count);
    // One subtraction per blank; the tools survive until the last blank.
    int Subtract(const int* blankIDs, int blankCount, const int* toolIDs, int toolCount);
    int Translate(int partID, const UDPPosition* vector);
    int Rotate(int partID, int axis, double angle);
    int Mirror(int partID, const UDPPosition* base, const UDPPosition* normal);
    int Scale(int partID, double x, double y, double z);
    // 1 when the part was split (the positive half's new part ID, when one
    // was made, in `newPartID`), 0 when nothing happened.
    int Split(int partID, int plane, int whichSide, int crossingOnly, int* newPartID);
    int CoverLines(int partID);
    int DeletePart(int partID);

    // ---- sweeps, copies and parts made from parts ----
    // 1 when the helix (spiral) turned its profile part.
    int CreateHelix(const UDPHelixDefinition* definition, bool spiral);
    // 1 when the profile part has a body after the sweep.
    int SweepAlongVector(int profileID, const UDPPosition* vector, const UDPSweepOptions* options);
    int SweepAroundAxis(int profileID, int axis, double angle, const UDPSweepOptions* options);
    int SweepAlongPath(int profileID, int pathID, const UDPSweepOptions* options);
    int DuplicateAlongLine(int partID, const UDPPosition* vector, int numClones, int* newIDs);
    int DuplicateAroundAxis(int partID, int axis, double angle, int numClones, int* newIDs);
    int DuplicateMirror(int partID, const UDPPosition* base, const UDPPosition* normal);
    int Connect(const int* partIDs, int count);
    int OffsetFaces(int partID, double distance);
    int Section(int partID, int plane);
    int ImportNativeBody(const char* path, int* count);
    int Clone(int partID);
    int CreateObjectFromFace(int faceID);
    int CreateObjectFromEdge(int edgeID);
    int Fillet(const UDPBlendTarget* target, const UDPBlendOptions* options);
    int Chamfer(const UDPBlendTarget* target, const UDPBlendOptions* options);
    int DetachFaces(int count, const int* faceIDs, int* newIDs);
    int DetachEdges(int count, const int* edgeIDs, int* newIDs);
    int SheetThicken(int partID, double thickness, int bothSides);
    int SweepFacesAlongNormal(int count, const int* faceIDs, int* newIDs, double distance);
    int CoverSurfaces(int partID);
    int UncoverFaces(int count, const int* faceIDs);
    int SeparateBody(int partID, int* count, int* newIDs);
    int MoveFaces(int count, const int* faceIDs, int alongNormal, double distance, const UDPPosition* vector);
    int WrapSheet(int sheetID, int targetID);
    int Imprint(const int* blankIDs, int blankCount, const int* toolIDs, int toolCount);
    int ImprintProjection(int blankID, const int* toolIDs, int toolCount, int normalProjection,
                          const UDPPosition* direction, double distance);

    // Fills the table: the entries above, the rest answering "not done".
    static void FillFunctionTable(UDPFunctionLib& table);

private:
    // The entries of the section above (GeomScriptsManagerModelling).
    static void FillModellingEntries(UDPFunctionLib& table);
    // The part whose body holds the face (edge), or id::invalidID.
    int PartOfFace(int faceID) const;
    int PartOfEdge(int edgeID) const;
    bool PartHasBody(int partID) const;
    // One subtraction (imprint) per blank; the tools survive until the last.
    int EachBlank(const int* blankIDs, int blankCount, const int* toolIDs, int toolCount, bool imprint);
    Value Length(double v) const;
    Value Plain(double v) const;
    Value Angle(double degrees) const;
    CPos3D ToModelUnits(const UDPPosition& p) const;
    // The new part's ID, or -1.
    static int PartID(const void* part);

    IGeometryCoreManager* m_manager;
    CGeomOperationsManager* m_operations;
    int m_unit;
    std::vector<NamedPosition> m_named[3];
};
