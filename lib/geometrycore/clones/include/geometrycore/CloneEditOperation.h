#pragma once
// The duplicates that keep their copies inside the source part: one
// operation appended to the source part's history whose body is the body of
// its parent operation (the part's last body operation when the duplicate
// was made) together with copies 1 to n-1 of it, each placed as the
// duplicates that make new parts place copy k, all joined into one body.
// The copies' faces, edges and vertices take IDs block by block from a
// CCloneEditOperationIdentity, so they survive regeneration.
//
// | Class                                  | Type | Parameters                       |
// | CDuplicateAlongLineEditOperation         | 65   | CDuplicateAlongLineParameters    |
// | CDuplicateAroundAxisEditOperation        | 67   | CDuplicateAroundAxisParameters   |
//
// Stored as the ordinary "Operation" block with "ParentOperationID" after
// the operation's items; the reference coordinate system is always stored. A
// suppressed duplicate passes its parent's body through.
#include "geometrycore/CloneOperation.h"

class CCloneEditOperationIdentity;

class CCloneEditOperation : public CGeometryOperation, public virtual ICloneToOperation {
public:
    CCloneEditOperation(long id, IOperationsManager* oprnsMgr, int operationType, CCoordinateSystem* referenceCS);

    // The first evaluation, right after construction: the parent is the last
    // body operation of the part the parameters' "ClonedPart" names. Null
    // when the part, its body operation or the body is missing.
    IBody* EvaluateOnEditedPart(const COperationParameter* parameters);

    bool HasReferenceCS() const override { return true; }
    COperationParameter* CreateParameters() override;
    // Not used: the body is always made with its identity.
    IBody* MakeBody(COperationEvaluationContext& context) override;
    IBody* MakeBodyAndIdentity(std::unique_ptr<COperationIdentity>& identity,
                               COperationEvaluationContext& context) override;
    // An empty identity; there is never a body to describe.
    COperationIdentity* MakeIdentity(IBody* body) override;
    IBody* CreateSuppressedBody(COperationEvaluationContext& context) override;
    // Suppressed, the parent's body passes through with its own IDs: the
    // identity records it as the only copy.
    IBody* EvaluateSuppressed(std::unique_ptr<COperationIdentity>& identity,
                              COperationEvaluationContext& context) override;
    void ApplyIDMap(const ISolidraIDMap& map) override;
    CCloneToParameters* GetCloneToParameters() const override;
    long GetParentOperationID() const { return m_parentOperationID; }

    using CGeometryOperation::DoDataExchange;
    io::ReadError DoDataExchange(io::CBlock& block, bool reading, CDataExchangeContext& context) override;

protected:
    // The number of copies n asked for and the placement of copy k (1 to n-1)
    // in the frame `cs`; false when it could not be placed.
    virtual int NumClones() const = 0;
    virtual bool PlaceCopy(INativeKernel* kernel, IBody* copy, int k, const CTransf3D& cs) = 0;

private:
    long m_parentOperationID = id::invalidID;
};

#define SOLIDRA_DUPLICATE_EDIT_OPERATION(ClassName, Interface, Type, Params)                                       \
    class ClassName : public CCloneEditOperation, public Interface {                                                \
    public:                                                                                                         \
        ClassName(long id, IOperationsManager* oprnsMgr, CCoordinateSystem* referenceCS)                            \
            : CCloneEditOperation(id, oprnsMgr, Type, referenceCS)                                                  \
        {                                                                                                           \
        }                                                                                                           \
        COperationParameter* CreateParameters() override;                                                           \
        CCloneToParameters* GetCloneToParameters() const override                                                   \
        {                                                                                                           \
            return CCloneEditOperation::GetCloneToParameters();                                                     \
        }                                                                                                           \
        Params* GetParameterValues() const override;                                                                \
        bool SetParameterValues(const Params& parameters) override { return ReplaceParameters(parameters); }        \
                                                                                                                    \
    protected:                                                                                                      \
        int NumClones() const override;                                                                             \
        bool PlaceCopy(INativeKernel* kernel, IBody* copy, int k, const CTransf3D& cs) override;                    \
    }

SOLIDRA_DUPLICATE_EDIT_OPERATION(CDuplicateAlongLineEditOperation, IDuplicateAlongLineOperation,
                                 IGeometryOperationKinds::kDuplicateAlongLineEdit, CDuplicateAlongLineParameters);
SOLIDRA_DUPLICATE_EDIT_OPERATION(CDuplicateAroundAxisEditOperation, IDuplicateAroundAxisOperation,
                                 IGeometryOperationKinds::kDuplicateAroundAxisEdit, CDuplicateAroundAxisParameters);

#undef SOLIDRA_DUPLICATE_EDIT_OPERATION
