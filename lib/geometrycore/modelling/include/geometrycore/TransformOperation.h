#pragma once
// The transform operations move (type 23, "Move"), rotate (24), scale (22)
// or mirror (21) the body of the part's newest body operation, in the
// operation's reference coordinate system. The topology does not change, so
// the faces, edges and vertices keep their IDs (a scale that leaves an ID
// twice clears it).
#include "geomkernel/TransformationParameters.h"
#include "geometrycore/GeometryOperation.h"
#include "geometrycore/OperationIdentity.h"
#include "geometrycore/TransformationOperationIdentity.h"

class CTransformationOperation : public CGeometryOperation {
public:
    CTransformationOperation(long id, int operationType, IOperationsManager* oprnsMgr,
                             CCoordinateSystem* referenceCS);

    // The first evaluation: the base is the newest body operation of the
    // part the record names.
    IBody* EvaluateWithParameters(const COperationParameter* parameters);
    IBody* MakeBodyAndIdentity(std::unique_ptr<COperationIdentity>& identity,
                               COperationEvaluationContext& context) override;
    IBody* MakeBody(COperationEvaluationContext& context) override;
    COperationIdentity* MakeIdentity(IBody* body) override;
    IBody* CreateSuppressedBody(COperationEvaluationContext& context) override;
    void ApplyIDMap(const ISolidraIDMap& map) override;
    long GetBaseOperationID() const { return m_baseOperationID; }

    using CGeometryOperation::DoDataExchange;
    io::ReadError DoDataExchange(io::CBlock& block, bool reading, CDataExchangeContext& context) override;

protected:
    // Applies the kind's transform given the reference system's transform
    // `cs` (local to global); true when the body was transformed.
    virtual bool ApplyTransform(COperationEvaluationContext& context, IBody* body, const CTransf3D& cs) = 0;
    int KernelVersion() const;

private:
    long m_baseOperationID = id::invalidID;
};

// Each kind: its type, parameter record and transform.
#define SOLIDRA_TRANSFORM_OPERATION(ClassName, Type, Params)                                                       \
    class ClassName : public CTransformationOperation {                                                             \
    public:                                                                                                         \
        ClassName(long id, IOperationsManager* oprnsMgr, CCoordinateSystem* referenceCS)                            \
            : CTransformationOperation(id, Type, oprnsMgr, referenceCS)                                             \
        {                                                                                                           \
        }                                                                                                           \
        COperationParameter* CreateParameters() override;                                                           \
        Params* GetParameterValues() const;                                                                         \
                                                                                                                    \
    protected:                                                                                                      \
        bool ApplyTransform(COperationEvaluationContext& context, IBody* body, const CTransf3D& cs) override;       \
    }

SOLIDRA_TRANSFORM_OPERATION(CTranslateOperation, kMove, CTranslateParameters);
SOLIDRA_TRANSFORM_OPERATION(CRotateOperation, kRotate, CRotateParameters);
SOLIDRA_TRANSFORM_OPERATION(CScaleOperation, kScale, CScaleParameters);
SOLIDRA_TRANSFORM_OPERATION(CMirrorOperation, kMirror, CMirrorParameters);

#undef SOLIDRA_TRANSFORM_OPERATION
