#pragma once
// What the shared records ask of the geometry core beyond IBasicGeometryManager:
// the design's geometry manager, its model instances, parts, operations
// manager and interrogation manager. The geometry core implements them;
// records reach them by converting their IBasicGeometryManager to the
// IGeometryManager of the same object.
#include <list>
#include <map>
#include <vector>

#include "brixel/KernelQueryRecords.h"
#include "geomkernel/IBasicGeometryManager.h"
#include "geomkernel/IGeomOperationsManager.h"
#include "halvane/AString.h"
#include "halvane/Geometry3D.h"

class IBody;
class IEditableFace;
class IEditableEdge;
class IEditableVertex;
class INativeKernelFactory;
class VariableValues;
class CGeometryPosition;
class IUserDefinedPrimitiveDLLManager;
class CPolylinelist;
class IInterrogationManager;

class IPart {
public:
    virtual ~IPart() = default;
    virtual int GetID() const = 0;
    // The part's own name, valid until the part is renamed or deleted.
    virtual const AString& GetName() const = 0;
    // Flag bits; bit 0 is the non-model flag.
    virtual int GetFlags() const = 0;
    virtual bool GetSolveInside() const = 0;
    // The part's body in the current variation, or null.
    virtual IBody* GetCurrentBody() const = 0;
};

// IDs of parts (a part's body has its part's ID), faces and edges.
using BasicID = int;
using CFaceIdlist = std::vector<BasicID>;
using CEdgeIdlist = std::vector<BasicID>;
using CheckLevel = int;

// The geometric queries of one model instance. Queries name entities by ID;
// out lists are appended to, never cleared. A missing entity answers the
// query's fixed default (false, 0, 1, -1.0 or the origin) and is never
// handed to the kernel. The bodies here are the defaults of an interrogation
// manager that answers nothing.
class IInterrogationManager {
public:
    virtual ~IInterrogationManager() = default;
    virtual void GetNativeKernelModelingTolerances(double& tolerance, double& relativeTolerance,
                                                   double& angularTolerance) { tolerance = relativeTolerance = angularTolerance = 0; }
    virtual void BodyHasBeenCreated(BasicID) {}
    virtual void BodyHasBeenDeleted(BasicID) {}
    virtual void BodyHasBeenEdited(BasicID) {}
    // Point codes: 0 inside (on an edge's interior), 1 outside, 2 on the boundary (at an edge's end).
    virtual int WhereInBody(BasicID, const CPos3D&) { return 1; }
    virtual int FindPointContainmentRelationshipWithGivenSolids(const std::vector<BasicID>&, const CPos3D&) { return 1; }
    virtual int WhereInFace(BasicID, const CPos3D&, double) { return 1; }
    virtual int WhereInEdge(BasicID, const CPos3D&) { return 1; }
    virtual void BodyContainingPt(const CPos3D&, std::list<BasicID>&) {}
    virtual CPos3D ClosestPointOnPlanarFace(BasicID, const CPos3D&) { return CPos3D(); }
    virtual int FindBodyContactRelationship(BasicID, BasicID) { return 0; }
    virtual int FindBodyContainmentRelationship(BasicID, BasicID) { return 0; }
    virtual bool GetContainedBodies(BasicID, std::list<BasicID>&) { return false; }
    virtual bool IsFaceOnBoundaryOfGivenSolids(const std::vector<BasicID>&, BasicID) { return false; }
    virtual void AreFacesOnBoundaryOfGivenSolids(const std::vector<BasicID>&, std::vector<std::pair<BasicID, bool>>&) {}
    virtual void ClassifyFacesAgainstGivenSolids(std::vector<std::pair<BasicID, bool>>&, const std::vector<BasicID>&) {}
    virtual bool IsSheetObjectACrosssection(BasicID, BasicID) { return false; }
    virtual bool IsSheetBody(BasicID partID) = 0;
    virtual bool IsPlanarFace(BasicID) { return false; }
    virtual bool LineSpansFace(BasicID, const CPos3D&, const CPos3D&) { return false; }
    virtual bool BodyProperties(BasicID, double& volume, double& area) { volume = area = 0; return false; }
    virtual bool BodyMassProperties(BasicID, double&, CPos3D&, CMatrix3x3&, double*, CUnitVector3D*) { return false; }
    virtual bool FaceAreaPropertiesForBody(BasicID, double&, double&, BasicID&, BasicID&) { return false; }
    virtual bool EdgeLengthPropertiesForBody(BasicID, double&, double&, BasicID&, BasicID&) { return false; }
    virtual bool FaceProperties(BasicID faceID, double& area, double& perimeter, bool& flag, CVec3D& direction) = 0;
    virtual bool EdgeProperties(BasicID, bool&, double&) { return false; }
    virtual bool AllFacesAreCoplanar(const CFaceIdlist&) { return false; }
    virtual bool AllFacesAreContiguous(const CFaceIdlist&) { return false; }
    virtual int GetNativeKernelState() { return 0; }
    // Appends the IDs of the face's edges in the kernel's order; false when not found.
    virtual bool GetAllEdgesOfFace(BasicID faceID, CEdgeIdlist& edgeIDs) = 0;
    virtual bool GetAdjacentEntitiesOfEdge(BasicID, std::vector<BasicID>&) { return false; }
    // Appends the IDs of the body's faces in the kernel's order; false without a body.
    virtual bool GetAllFacesOfBody(BasicID partID, CFaceIdlist& faceIDs) = 0;
    virtual bool GetFaceCenterOfPlanarFace(BasicID, CPos3D&) { return false; }
    virtual bool GetFaceUVBound(BasicID, double&, double&, double&, double&) { return false; }
    virtual bool Get3DCoordinateByUVOnFace(BasicID, double, double, CPos3D&) { return false; }
    virtual bool Get3DCoordinateByTOnEdge(BasicID, double, CPos3D&) { return false; }
    virtual bool DoFaceOverlaping(BasicID faceA, BasicID faceB, double tolerance) = 0;
    // The current kernel body of the part (not owned by the caller), or null.
    virtual IBody* FindBody(BasicID partID) const { return nullptr; }
    // A new handle on the face of that ID (the caller releases it), or null.
    virtual IEditableFace* FindFace(BasicID faceID) const { return nullptr; }
    virtual bool DoBodiesIntersect(BasicID, BasicID) { return false; }
    virtual bool DoSheetsOverlap(BasicID, BasicID) { return false; }
    virtual bool IsPlaneIntersectBody(const CPlane3D&, BasicID) { return false; }
    virtual bool AreFacesIdentical(const CFaceIdlist&, const CFaceIdlist&, const CTransf3D&) { return false; }
    virtual bool ArePlanarFacesSymmetricalAboutLine(const CFaceIdlist&, const CPos3D&, const CPos3D&) { return false; }
    virtual bool DoesFace1ContainsFace2(BasicID, BasicID) { return false; }
    virtual bool AreBodiesConnectedInAValidManner(BasicID, BasicID) { return false; }
    virtual bool DoBodiesFormSingleLump(const std::vector<BasicID>&, std::vector<BasicID>&) { return false; }
    virtual double GetBodyClearance(BasicID, BasicID) { return -1.0; }
    virtual double GetFaceClearance(BasicID, BasicID) { return -1.0; }
    virtual double GetEdgeClearance(BasicID, BasicID) { return -1.0; }
    virtual double GetEdgeFaceClearance(BasicID, BasicID) { return -1.0; }
    virtual int CollectFacesToAlignFromText(const AString&, std::vector<BasicID>&) { return 0; }
    virtual int RunSurfaceMeshAnalysis() { return 0; }
    virtual int RunSurfaceMeshAnalysisOfParts(const std::vector<BasicID>&) { return 0; }
    virtual bool ReadModelAnalysisResults() { return false; }
    virtual bool AreFacesTouching(BasicID, BasicID) { return false; }
    virtual bool GetBodiesContainedInsideBoundingBodies(std::vector<BasicID>&, const std::vector<BasicID>&,
                                                        const std::vector<BasicID>&) { return false; }
    virtual bool ValidateMovingBodies(std::vector<BasicID>&, const std::vector<BasicID>&, const std::vector<BasicID>&,
                                      const std::vector<BasicID>&, const MotionParameters&) { return false; }
    virtual bool FindEdgesOfFace1OnFace2(BasicID, BasicID, CEdgeIdlist&, CEdgeIdlist&, double) { return false; }
    virtual bool FindLineSheetsIntersections(std::vector<LINE>&, bool&, const LINE&, const std::vector<BasicID>&) { return false; }
    virtual bool AreEdgesConnected(const std::vector<BasicID>&, PointerWrapper<bool>, PointerWrapper<bool>) { return false; }
    virtual bool CheckBody(BasicID, CheckLevel, PointerWrapper<CheckLevel>) { return false; }
    virtual bool GetBodyBoundingBox(BasicID, CPos3D&, CPos3D&, bool) { return false; }
    virtual bool GetFaceBoundingBox(BasicID, CPos3D&, CPos3D&, bool) { return false; }
    virtual bool GetEdgeBoundingBox(BasicID, CPos3D&, CPos3D&, bool) { return false; }
    virtual bool DoesBody1ContainsBody2(BasicID, BasicID) { return false; }
    virtual void ResetValidationStatus() {}
};

// The probe of a 3D view: what the view shows near a point. Each hit names
// the IDs of the entities (faces, edges, vertices) it found.
struct ProbeInfo {
    std::vector<int> entityIDs;
};
class GfxProbe {
public:
    virtual ~GfxProbe() = default;
    // Appends the hits near the point (model units) within the tolerance.
    virtual bool Interrogate(int mode, const CPos3D& point, double tolerance, std::vector<ProbeInfo>& hits) = 0;
};

// The read interface of one model instance: the evaluated model of one
// variation. Bodies and entities belong to the instance; handles returned as
// new ones are released by the caller. Lengths are in model units unless a
// flag asks for SI. The queries beyond the first group have answers for an
// instance that holds nothing (null, false, empty), so that small stand-ins
// need to implement only the first group.
class IGeometryManagerInstance {
public:
    virtual ~IGeometryManagerInstance() = default;
    virtual double GetModelingTolerance() const = 0;
    // The evaluated body of the part, or null; not owned by the caller.
    virtual IBody* GetBody(int partID) const = 0;
    // A new handle on the entity of that ID (the caller releases it), or null.
    virtual IEditableFace* FindFace(int faceID) const = 0;
    virtual IEditableEdge* FindEdge(int edgeID) const = 0;
    virtual IEditableVertex* FindVertex(int vertexID) const = 0;
    virtual int GetBodyIDOfFace(int faceID) const = 0;
    int GetBodyIDOfFace2(int faceID) const { return GetBodyIDOfFace(faceID); }
    // The geometry manager the instance belongs to, or null.
    virtual IBasicGeometryManager* GetBasicGeometryManager() const { return nullptr; }
    virtual int GetBodyIDOfEdge(int edgeID) const = 0;
    virtual int GetBodyIDOfVertex(int vertexID) const = 0;
    virtual bool GetCoordinateSystemTransformCopy(int csID, CTransf3D& transform) const = 0;
    // The point of a position: for an attached one from its face, edge or
    // vertex (and U, V), for an absolute one from its X, Y, Z. In model units,
    // or in SI with `inSI`. False (point unchanged) when it yields none.
    virtual bool ResolvePositionEntity(CPos3D& point, const CGeometryPosition& position, bool inSI) const = 0;
    // Attaches the position to the first vertex, edge or face of the
    // candidate faces that the point lies on, as the flags allow (0x02 the
    // faces' vertices, 0x04 their edges, 0x08 the faces, 0x10 vertices of
    // wire bodies, 0x80 arc centres of the faces' edges); `probe` is kept for
    // the callers. The point is in SI with `pointInSI`, else in model units.
    // Without a match the position becomes absolute at the point and the
    // answer is false.
    virtual bool EvaluatePositionWithValues(CGeometryPosition& position, const CPos3D& point,
                                            const std::vector<int>& candidates, int probe, int flags,
                                            bool pointInSI) const = 0;

    // ---- the rest of the instance's queries ----
    virtual const VariableValues* GetVariableValuesPtr() const { return nullptr; }
    virtual double GetMaximumModelExtent() const { return 0; }
    // The smallest side of the thinnest visible solid times the ratio
    // "MM_MinMaxRatio" (default 1e-8); 1e-8 without visible solids.
    virtual double GetMinimumFeatureSize() const { return 1e-8; }
    virtual IInterrogationManager* GetInterrogationManagerInterface() const { return nullptr; }
    // Each part's body entered under its ID (null bodies left out); true.
    virtual bool GetBodies(const std::vector<int>& partIDs, std::map<int, IBody*>& bodies) const { return true; }
    // The bodies of every top-level part, in part-ID order.
    virtual void GetBodiesInSet(std::vector<IBody*>& bodies) const {}
    virtual void GetAllBodies(std::map<int, IBody*>& bodies) const {}
    // Planes, points and transforms by ID; missing ones are evaluated first.
    virtual bool GetPlanes(const std::vector<int>& ids, std::map<int, CPlane3D>& planes) const { return false; }
    virtual void GetAllPlanes(std::map<int, CPlane3D>& planes) const {}
    virtual const CPlane3D* GetPlane(int planeID) const { return nullptr; }
    virtual bool GetPlane3D(int planeID, CPlane3D& plane) const { return false; }
    virtual bool GetPoints(const std::vector<int>& ids, std::map<int, CPos3D>& points) const { return false; }
    virtual void GetAllPoints(std::map<int, CPos3D>& points) const {}
    virtual const CPos3D* GetPoint(int pointID) const { return nullptr; }
    virtual bool GetPointPosition(int pointID, CPos3D& point) const { return false; }
    virtual bool GetCoordinateSystems(const std::vector<int>& ids, std::map<int, CTransf3D>& transforms) const
    {
        return false;
    }
    virtual void GetAllCoordinateSystems(std::map<int, CTransf3D>& transforms) const {}
    virtual const CTransf3D* GetCoordinateSystemTransform(int csID) const { return nullptr; }
    virtual const CTransf3D* FindCoordinateSystemTransform(int csID) const { return nullptr; }
    // Parts made of one box only (or, for the ID list, whose history starts
    // with a box in the global coordinate system).
    virtual bool GetBoxPartIDs(std::vector<int>& ids) const { return false; }
    virtual bool IsBoxPart(int partID) const { return false; }
    virtual bool GetBoxPartExtent(int partID, CBox3D& box) const { return false; }
    virtual IBody* GetBodyOfFace(int faceID) const { return GetBody(GetBodyIDOfFace(faceID)); }
    virtual IBody* GetBodyOfEdge(int edgeID) const { return GetBody(GetBodyIDOfEdge(edgeID)); }
    virtual IBody* GetBodyOfVertex(int vertexID) const { return GetBody(GetBodyIDOfVertex(vertexID)); }
    virtual void GetFaceIDsOfBody(std::vector<int>& faceIDs, int partID) const { faceIDs.clear(); }
    virtual bool GetPolylineList(int operationID, CPolylinelist& polylines) const { return false; }
    // Attaches the point to the first suitable vertex, edge or face (flags
    // 0x10 wire vertices, 0x02 face vertices, 0x04 face edges, 0x40 probed
    // edges, 0x80 arc centres, 0x08 faces); without a match the position
    // becomes absolute at the point and the answer is false.
    virtual bool EvaluatePositionWithProbe(CGeometryPosition& position, const CPos3D& point,
                                           const std::vector<int>& faceIDs, GfxProbe* probe, int flags,
                                           bool pointInSI) const
    {
        return false;
    }
    // The older attachment: candidate faces and edges, no fallback.
    virtual bool EvaluatePosition(CGeometryPosition& position, const CPos3D& point, const std::vector<int>& faceIDs,
                                  const std::vector<int>& edgeIDs, int flags) const
    {
        return false;
    }
    // The box of the top-level parts' bodies (hidden ones too with the flag).
    virtual void GetModelBoundingBox(CBox3D& box, bool includeHidden) const {}
    virtual void GetPartMaterialName(AString& name, int partID) const { name.clear(); }
};

class IGeometryManager : public IBasicGeometryManager {
public:
    virtual IGeomOperationsManager* GetGeomOperationsManager() = 0;
    IGeomOperationsManager* GetOperationsManager() { return GetGeomOperationsManager(); }
    // The instance of that variation (null for the current one), or null.
    virtual IGeometryManagerInstance* GetInstance(const VariableValues* variation) = 0;
    virtual IInterrogationManager* GetInterrogationManager(const VariableValues* variation) = 0;
    virtual int GetModelerType() = 0;
    // The kernel factory the manager was made with; never null once initialised.
    virtual INativeKernelFactory* GetNativeKernelFactory() = 0;
    // The process-wide user-defined-primitive plug-in manager; not owned by the caller.
    virtual IUserDefinedPrimitiveDLLManager* GetUDPDLLManager() = 0;
};
