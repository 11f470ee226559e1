#pragma once
// CConnectOperation (type 47, "Connect"): one body through the wire bodies of
// the parts of "ConnectParts", in that order (all closed: a solid, else a
// sheet), with the body ID of the first wire. Appended to the first part;
// the others stop being top-level parts. Every evaluation takes all input
// bodies and releases them. Suppressed, it shows the first wire. Stored as
// "NumConnectOperations" and the function "ConnectOperations" of that many
// unnamed integers; a count that disagrees with the integers stored is a
// read error and only the integers present are kept.
#include <vector>

#include "geomkernel/ConnectParameters.h"
#include "geometrycore/ConnectOperationIdentity.h"
#include "geometrycore/ConstructionObjectsOperation.h"

struct WireConnectionRecord;

class IConnectOperation : public virtual IGeometryOperation {
public:
    virtual CConnectParameters* GetParameterValues() const = 0;
    virtual bool SetParameterValues(const CConnectParameters& parameters) = 0;
};

class CConnectOperation : public CConstructionObjectsOperation, public IConnectOperation {
public:
    CConnectOperation(long id, IOperationsManager* oprnsMgr);

    void ApplyIDMap(const ISolidraIDMap& map) override;
    bool HasReferenceCS() const override { return false; }
    COperationParameter* CreateParameters() override;
    IBody* MakeBodyAndIdentity(std::unique_ptr<COperationIdentity>& identity,
                               COperationEvaluationContext& context) override;
    IBody* MakeBodyAndIdentityAgain(std::unique_ptr<COperationIdentity>& identity,
                                    COperationEvaluationContext& context) override
    {
        return MakeBodyAndIdentity(identity, context);
    }
    COperationIdentity* MakeIdentity(IBody* body) override;
    IBody* CreateSuppressedBody(COperationEvaluationContext& context) override;
    virtual IBody* ConnectBodies(COperationEvaluationContext& context, WireConnectionRecord& record);

    CConnectParameters* GetParameterValues() const override;
    bool SetParameterValues(const CConnectParameters& parameters) override { return ReplaceParameters(parameters); }

    IBody* EvaluateWithParameters(const COperationParameter* parameters);
    const std::vector<int>& GetSkinWireOperationIDs() const { return m_skinWireOperationIDs; }

    using CGeometryOperation::DoDataExchange;
    io::ReadError DoDataExchange(io::CBlock& block, bool reading, CDataExchangeContext& context) override;

private:
    std::vector<int> m_skinWireOperationIDs;
};
