#pragma once
// The box: a block from a corner position and three signed sizes, in its
// reference coordinate system.
#include "geometrycore/PrimitiveOperation.h"

class CBoxParameters;
class Value;

class IBoxOperation : public virtual IGeometryOperation {
public:
    virtual void GetParameterValues(Value& xPosition, Value& yPosition, Value& zPosition, Value& xSize,
                                    Value& ySize, Value& zSize) const = 0;
    // Undoable change of the six values, then the edit; false (nothing
    // changed) when they do not validate.
    virtual bool SetParameterValues(const Value& xPosition, const Value& yPosition, const Value& zPosition,
                                    const Value& xSize, const Value& ySize, const Value& zSize) = 0;
};

class CBoxOperationIdentity : public CPrimitiveOperationIdentity {
public:
    using CPrimitiveOperationIdentity::CPrimitiveOperationIdentity;
    CBoxOperationIdentity* Clone() const override { return new CBoxOperationIdentity(*this); }
};

class CBoxOperation : public CPrimitiveOperation, public IBoxOperation {
public:
    CBoxOperation(long id, IOperationsManager* oprnsMgr, CCoordinateSystem* referenceCS);

    COperationParameter* CreateParameters() override;
    COperationIdentity* MakeIdentity(IBody* body) override;
    IBody* MakePrimitiveBody(COperationEvaluationContext& context) override;

    CBoxParameters* GetParameters() const;
    void GetParameterValues(Value& xPosition, Value& yPosition, Value& zPosition, Value& xSize, Value& ySize,
                            Value& zSize) const override;
    bool SetParameterValues(const Value& xPosition, const Value& yPosition, const Value& zPosition,
                            const Value& xSize, const Value& ySize, const Value& zSize) override;
};
