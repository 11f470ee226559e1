#pragma once
// CNativeBodyOperation: a history operation that holds one body made
// elsewhere (imported from a file, or a part's body whose history was
// purged). It keeps a copy in the main kernel; every evaluation hands out a
// copy of it, which the identity numbers as the part's body. The body is
// stored with the operation (the kernel's own body form, as a block) and
// made again from that block on the first evaluation after reading.
#include "geometrycore/GeometryOperation.h"
#include "halvane/Block.h"

class CNativeBodyParameters;

class CNativeBodyOperation : public CGeometryOperation {
public:
    CNativeBodyOperation(long id, CGeomOperationsManager* oprnsMgr, CCoordinateSystem* referenceCS);
    ~CNativeBodyOperation() override;

    COperationParameter* CreateParameters() override;
    IBody* MakeBody(COperationEvaluationContext& context) override;
    COperationIdentity* MakeIdentity(IBody* body) override;
    // The held body's ID, which is the part's ID.
    long GetBodyID() const override;

    // Takes the parameters and a copy of the body into the main kernel (the
    // caller keeps `body`); the copy gets a new body ID from the operations
    // manager, and its entities' IDs and kernel names are cleared, so that
    // the identity numbers it as a new part. Answers the operation's
    // first evaluated body (registered in the main instance), or null.
    IBody* AdoptBody(const CNativeBodyParameters& parameters, IBody* body, int flag);
    const IBody* GetHeldBody() const { return m_body; }

    AString GetBlockName() const override { return L"NativeBodyOperation"; }
    using CGeometryOperation::DoDataExchange;
    io::ReadError DoDataExchange(io::CBlock& block, bool reading, CDataExchangeContext& context) override;

private:
    // The held body, made from the stored block when there is none yet.
    IBody* HeldBody();

    IBody* m_body = nullptr;
    io::CBlock m_storedBody;
};
