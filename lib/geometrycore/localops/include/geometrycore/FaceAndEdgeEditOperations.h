#pragma once
// Local operations that change chosen parts of the body of the part's last
// body operation in place (see CLocalOperation):
// - CCoverSurfaceOperation (type 35, "CoverSurfaces"): the open boundary
//   loops of a sheet closed with planar faces (a closed result is a solid);
//   the kernel's answer is not read, so the operation never fails there;
// - CUncoverFacesOperation (36, "UncoverFaces"): the faces of
//   "FacesToUncover" removed, the body becoming a sheet of the others;
// - CMoveFacesOperation (41, "MoveFaces") and CMoveEdgesOperation (42,
//   "MoveEdges"): faces ("FacesToMove") or edges ("EdgesToMove") moved along
//   their normals by "OffsetDistance" ("MoveAlongNormalFlag") or by the
//   vector ("MoveVectorX/Y/Z") read in the reference coordinate system. A
//   move of size exactly 0 passes the body through; a kernel failure, or a
//   reference system without a transform, gives no body.
// A face or edge ID the body does not have fails the operation with message
// 91 (faces) or 255 (edges) and no body. Cover and uncover parameters are
// not edited after creation; the moves' are, with undo.
#include <functional>
#include <vector>

#include "brixel/IBody.h"

#include "geomkernel/LocalOperationParameters.h"
#include "geometrycore/LocalOperation.h"

class ICoverSurfaceOperation : public virtual IGeometryOperation {
public:
    virtual CLocalOperationParameters* GetParameterValues() const = 0;
};

class IUncoverFacesOperation : public virtual IGeometryOperation {
public:
    virtual CUncoverFacesParameters* GetParameterValues() const = 0;
};

class IMoveFacesOperation : public virtual IGeometryOperation {
public:
    virtual CMoveFacesParameters* GetParameterValues() const = 0;
    virtual bool SetParameterValues(const CMoveFacesParameters& parameters) = 0;
};

class IMoveEdgesOperation : public virtual IGeometryOperation {
public:
    virtual CMoveEdgesParameters* GetParameterValues() const = 0;
    virtual bool SetParameterValues(const CMoveEdgesParameters& parameters) = 0;
};

class CCoverSurfaceOperation : public CLocalOperation, public ICoverSurfaceOperation {
public:
    CCoverSurfaceOperation(long id, IOperationsManager* oprnsMgr);
    IBody* MakeBody(COperationEvaluationContext& context) override;
    CLocalOperationParameters* GetParameterValues() const override;
};

class CUncoverFacesOperation : public CLocalOperation, public IUncoverFacesOperation {
public:
    CUncoverFacesOperation(long id, IOperationsManager* oprnsMgr);
    COperationParameter* CreateParameters() override;
    IBody* MakeBody(COperationEvaluationContext& context) override;
    CUncoverFacesParameters* GetParameterValues() const override;
};

// The shared evaluation of the two moves.
class CMoveEntitiesOperation : public CLocalOperation {
public:
    CMoveEntitiesOperation(long id, int operationType, IOperationsManager* oprnsMgr, CCoordinateSystem* cs);
    bool HasReferenceCS() const override { return true; }

protected:
    // `pick` takes handles on the entities to move in the body (false: one
    // is missing, message `missingMessage`); `move` has the kernel move them,
    // the body being in the reference system's frame meanwhile;
    // `releaseHandles` lets the handles go, always before the body is.
    IBody* MoveEntities(COperationEvaluationContext& context, const CMoveEntitiesParameters* params,
                        int missingMessage, const std::function<bool(IBody&)>& pick,
                        const std::function<bool(INativeKernel&, bool, double, const CVec3D&, int)>& move,
                        const std::function<void()>& releaseHandles);
};

class CMoveFacesOperation : public CMoveEntitiesOperation, public IMoveFacesOperation {
public:
    CMoveFacesOperation(long id, IOperationsManager* oprnsMgr, CCoordinateSystem* cs);
    COperationParameter* CreateParameters() override;
    IBody* MakeBody(COperationEvaluationContext& context) override;
    CMoveFacesParameters* GetParameterValues() const override;
    bool SetParameterValues(const CMoveFacesParameters& parameters) override { return ReplaceParameters(parameters); }
};

class CMoveEdgesOperation : public CMoveEntitiesOperation, public IMoveEdgesOperation {
public:
    CMoveEdgesOperation(long id, IOperationsManager* oprnsMgr, CCoordinateSystem* cs);
    COperationParameter* CreateParameters() override;
    IBody* MakeBody(COperationEvaluationContext& context) override;
    CMoveEdgesParameters* GetParameterValues() const override;
    bool SetParameterValues(const CMoveEdgesParameters& parameters) override { return ReplaceParameters(parameters); }
};

// The body's faces (edges) with the IDs, in the order of the list; false at
// the first ID the body does not have (no handle is then kept).
bool PickFacesByID(const IBody& body, const std::vector<int>& ids, std::vector<FaceHandle>& picked);
bool PickEdgesByID(const IBody& body, const std::vector<int>& ids, std::vector<EdgeHandle>& picked);
// Posts the catalog-7 error of that code without arguments to the desktop's
// message manager, when there is one.
void PostLocalOperationError(int code);
