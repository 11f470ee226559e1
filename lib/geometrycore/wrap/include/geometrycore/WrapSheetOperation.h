#pragma once
// CWrapSheetOperation (type 83, "WrapSheet"): the sheet part's body ("SheetBody")
// laid onto the target part's body ("TargetBody"), which is consumed (the
// target part stops being a top-level part). The wrapped sheet keeps the
// sheet's body ID; entity IDs the kernel left on several entities are
// cleared for the identity. A sheet that is no sheet, or a target that is
// neither solid nor sheet, gives message 278 naming the sheet's part and no
// body. Suppressed, the sheet passes through unwrapped. Stored with
// "SheetBodyOperID" and "TargetBodyOperID".
#include "geomkernel/ConnectParameters.h"
#include "geometrycore/GeometryOperation.h"
#include "geometrycore/WrapSheetOperationIdentity.h"

class IWrapSheetOperation : public virtual IGeometryOperation {
public:
    virtual CWrapSheetParameters* GetParameterValues() const = 0;
};

class CWrapSheetOperation : public CGeometryOperation, public IWrapSheetOperation {
public:
    CWrapSheetOperation(long id, IOperationsManager* oprnsMgr);

    void ApplyIDMap(const ISolidraIDMap& map) override;
    bool HasReferenceCS() const override { return false; }
    COperationParameter* CreateParameters() override;
    IBody* MakeBody(COperationEvaluationContext& context) override;
    COperationIdentity* MakeIdentity(IBody* body) override;
    IBody* CreateSuppressedBody(COperationEvaluationContext& context) override;
    CWrapSheetParameters* GetParameterValues() const override;

    IBody* EvaluateWithParameters(const COperationParameter* parameters, COperationEvaluationContext* context);
    long GetSheetBodyOperationID() const { return m_sheetBodyOperID; }
    long GetTargetBodyOperationID() const { return m_targetBodyOperID; }

    using CGeometryOperation::DoDataExchange;
    io::ReadError DoDataExchange(io::CBlock& block, bool reading, CDataExchangeContext& context) override;

private:
    long m_sheetBodyOperID = id::invalidID;
    long m_targetBodyOperID = id::invalidID;
};
