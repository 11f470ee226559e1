#pragma once
// Local operations that change the whole body of the part's last body
// operation in place (see CLocalOperation):
// - COffsetOperation (type 52, "OffsetFaces"): every face offset by
//   "OffsetDistance" (outward on a solid for a positive distance);
// - CSheetThickenOperation (type 80, "SheetThicken"): a sheet made a solid
//   of "Thickness" along its normal, or half of it on each side with
//   "BothSides"; every face, edge and vertex of the solid is new.
// A distance or thickness of exactly 0 passes the parent's body through; a
// kernel failure gives no body (the parent's body is released). The
// parameters are edited with undo through SetParameterValues.
#include "geomkernel/LocalOperationParameters.h"
#include "geomkernel/SheetThickenParameters.h"
#include "geometrycore/LocalOperation.h"

class IOffsetOperation : public virtual IGeometryOperation {
public:
    virtual COffsetParameters* GetParameterValues() const = 0;
    virtual bool SetParameterValues(const COffsetParameters& parameters) = 0;
};

class ISheetThickenOperation : public virtual IGeometryOperation {
public:
    virtual CSheetThickenParameters* GetParameterValues() const = 0;
    virtual bool SetParameterValues(const CSheetThickenParameters& parameters) = 0;
};

class COffsetOperation : public CLocalOperation, public IOffsetOperation {
public:
    COffsetOperation(long id, IOperationsManager* oprnsMgr);
    COperationParameter* CreateParameters() override;
    IBody* MakeBody(COperationEvaluationContext& context) override;
    COffsetParameters* GetParameterValues() const override;
    bool SetParameterValues(const COffsetParameters& parameters) override { return ReplaceParameters(parameters); }
};

class CSheetThickenOperation : public CLocalOperation, public ISheetThickenOperation {
public:
    CSheetThickenOperation(long id, IOperationsManager* oprnsMgr);
    COperationParameter* CreateParameters() override;
    IBody* MakeBody(COperationEvaluationContext& context) override;
    CSheetThickenParameters* GetParameterValues() const override;
    bool SetParameterValues(const CSheetThickenParameters& parameters) override
    {
        return ReplaceParameters(parameters);
    }
};
