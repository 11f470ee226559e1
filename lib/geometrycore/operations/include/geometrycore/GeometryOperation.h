#pragma once
// CGeometryOperation: a body-producing history element. It owns the operation
// identity that gives the faces, edges and vertices of its body their stable
// IDs, and carries the evaluation: make the body, make a fresh identity,
// compare with the stored one, keep or renumber the IDs, stamp them, notify
// the dependants and register the body in the model instance.
#include <memory>

#include "geometrycore/GeometryDependencyObject.h"

class COperationIdentity;

class CGeometryOperation : public CGeometryDependencyObject, public virtual IGeometryBodyOperation {
public:
    CGeometryOperation(int dependencyKind, long id, int operationType, IOperationsManager* oprnsMgr,
                       CCoordinateSystem* referenceCS);
    ~CGeometryOperation() override;

    // ---- framework overrides ----
    bool ValidateState() override;
    void ReassignID(ISolidraIDMap& map, TarvexRangedIDServerManager& idSource) override;
    bool HasBody() const override { return true; }
    const CGeometryOperation* AsGeometryOperation() const override { return this; }
    void OnParentChanged(CGeometryDependencyObject* parent, IBody* body, COperationEvaluationContext& context) override;
    void ApplyIDMap(const ISolidraIDMap& map) override;
    bool DependsOn(COperationEvaluationContext& context, CGeometryDependencyObject* child) override;
    bool ReevaluateFromPartBody(COperationEvaluationContext& context) override;
    bool Evaluate(COperationEvaluationContext& context) override;

    // ---- IGeometryBodyOperation ----
    bool CollectParentParts(std::vector<IPart*>& parts) override;
    bool CollectParentPartsConst(std::vector<const IPart*>& parts) const override;
    bool CanSuppress(int inputID) const override { return GetId() != kPrimitiveKind; }
    IGeometryBodyOperation* GetBodyOperation() override { return this; }
    bool SetSuppressed(bool suppress, bool regenerate) override;
    bool IsSuppressed() const override { return m_isSuppressed; }
    // Flips the flag (the suppression delta state's work).
    void ToggleSuppressed() { m_isSuppressed = !m_isSuppressed; }

    // ---- body and identity ----
    virtual long GetBodyID() const;
    virtual IBody* MakeBodyAndIdentity(std::unique_ptr<COperationIdentity>& identity,
                                       COperationEvaluationContext& context);
    virtual IBody* MakeBody(COperationEvaluationContext& context) = 0;
    // A new identity of the operation's class on the operations manager's ID
    // server; with a body, the identity describes it.
    virtual COperationIdentity* MakeIdentity(IBody* body) = 0;
    virtual IBody* MakeBodyAndIdentityAgain(std::unique_ptr<COperationIdentity>& identity,
                                            COperationEvaluationContext& context);
    virtual IBody* CreateSuppressedBody(COperationEvaluationContext& context);
    // Translation of a stored identity of an older version that differs from
    // the new one (the sweeps override it); nothing here.
    virtual bool TranslateLegacyIdentity(COperationIdentity* stored, COperationIdentity* fresh, IBody*& body)
    {
        return false;
    }
    // Older models only: lets the identity's translation object renumber the
    // body from the stored translation input. False when the context is no
    // translation or the identity cannot translate.
    bool TranslateIdentity(COperationEvaluationContext& context, IBody* body);
    virtual IBody* EvaluateSuppressed(std::unique_ptr<COperationIdentity>& identity,
                                      COperationEvaluationContext& context);

    // The first evaluation: adopts the parameters and evaluates in the main
    // instance (or the given context). The body is registered in the
    // instance and returned; null when there is none (message 165).
    IBody* EvaluateWithParameters(const COperationParameter* parameters, COperationEvaluationContext* context = nullptr);

    COperationIdentity* GetIdentity() const { return m_operationIdentity.get(); }
    void ReplaceIdentity(IBody* body);
    // Copies the body into the context for this operation (a dependant that
    // does not consume its parent's body).
    void CloneBodyIntoContext(CGeometryDependencyObject* parent, IBody* body, COperationEvaluationContext& context);
    bool HasDependentOperations() const;

    using CGeometryDependencyObject::DoDataExchange;
    io::ReadError DoDataExchange(io::CBlock& block, bool reading, CDataExchangeContext& context) override;

protected:
    // Posts warning messageID naming the part that the history element
    // operationID belongs to (an empty name when there is none), with the
    // action that selects that part.
    void PostPartWarning(int messageID, long operationID) const;

    std::unique_ptr<COperationIdentity> m_operationIdentity;
    bool m_isSuppressed = false;
};
