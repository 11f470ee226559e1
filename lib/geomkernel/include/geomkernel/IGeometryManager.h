#pragma once
// What the shared records ask of the geometry core beyond IBasicGeometryManager:
// the design's geometry manager, its model instances, parts, operations
// manager and interrogation manager. The geometry core implements them;
// records reach them by converting their IBasicGeometryManager to the
// IGeometryManager of the same object.
#include <vector>

#include "geomkernel/IBasicGeometryManager.h"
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

class IPart {
public:
    virtual ~IPart() = default;
    virtual int GetID() const = 0;
    virtual AString GetName() const = 0;
    // Flag bits; bit 0 is the non-model flag.
    virtual int GetFlags() const = 0;
    virtual bool GetSolveInside() const = 0;
    // The part's body in the current variation, or null.
    virtual IBody* GetCurrentBody() const = 0;
};

class IGeomOperationsManager {
public:
    virtual ~IGeomOperationsManager() = default;
    // Appends the model's top-level parts in order; with `withOperands` the
    // parts used as operands of other parts too.
    virtual void GetParts(std::vector<IPart*>& parts, bool withOperands) const = 0;
    // The top-level part of that ID (with `withOperands` also an operand part), or null.
    virtual IPart* GetPart(int partID, bool withOperands) const = 0;
};

class IInterrogationManager {
public:
    virtual ~IInterrogationManager() = default;
    virtual bool IsSheetBody(int partID) = 0;
    // Appends the IDs of the body's faces in the kernel's order; false without a body.
    virtual bool GetAllFacesOfBody(int partID, std::vector<int>& faceIDs) = 0;
    // Appends the IDs of the face's edges in the kernel's order; false when not found.
    virtual bool GetAllEdgesOfFace(int faceID, std::vector<int>& edgeIDs) = 0;
    virtual bool FaceProperties(int faceID, double& area, double& perimeter, bool& flag, CVec3D& direction) = 0;
    virtual bool DoFaceOverlaping(int faceA, int faceB, double tolerance) = 0;
};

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
