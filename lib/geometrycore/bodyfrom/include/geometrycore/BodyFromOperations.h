#pragma once
// New parts made of chosen faces or edges of a part, which keeps its body:
//
// | To class (type, name)                            | From class (type, name), one per entity              |
// | CBodyFromFaceToOperation (72 "BodyFromFace")       | CBodyFromFaceFromOperation (73): the face as a sheet  |
// | CBodyFromEdgeToOperation (74 "BodyFromEdge")       | CBodyFromEdgeFromOperation (75): the edge as a wire   |
// | CSweepFaceAlongNormalToOperation (81)             | CSweepFaceAlongNormalFromOperation (82): the face's   |
// |                                                   | sheet thickened along its normal by "LengthOfSweep"   |
//
// A To operation holds the list and stays in the source part's history
// without a body. The k-th From operation heads a new part: it works on a
// copy of the body of the source part's last body operation (remembered as
// "SourceOperationID") and takes entry k ("WhichFace", "WhichEdge") of the To
// operation's list. An entity the copy lacks posts message 122 (faces) or 201
// (edges) and gives no body; an index outside the list gives no body either.
// The new body carries none of the source's IDs: its identity numbers every
// face, edge and vertex, so that no ID is used by two parts.
#include "geomkernel/DetachEdgesParameters.h"
#include "geomkernel/DetachFacesParameters.h"
#include "brixel/IFace.h"
#include "geometrycore/GeometryOperation.h"
#include "geometrycore/PlaceHolderPartOperation.h"

// What the To operations share: the list of entities (their parameters, of
// class Parameters, stored under the assertion name given) and its
// replacement with undo.
template <class Parameters>
class CBodyFromEntityToOperation : public CPlaceHolderPartOperation {
public:
    bool HasReferenceCS() const override { return false; }
    COperationParameter* CreateParameters() override { return new Parameters(GetGeometryManager(), id::invalidID); }
    Parameters* GetParameterValues() const { return GetParametersAs<Parameters>(m_parametersName); }
    // Replaces the list with undo; every part of the pair follows.
    bool SetParameterValues(const Parameters& parameters) { return ReplaceParameters(parameters); }

protected:
    CBodyFromEntityToOperation(long id, IOperationsManager* oprnsMgr, int operationType,
                               const char* parametersName)
        : CPlaceHolderPartOperation(kOperationKind, id, operationType, oprnsMgr, nullptr),
          m_parametersName(parametersName)
    {
    }

private:
    const char* m_parametersName;
};

class CBodyFromFaceToOperation : public CBodyFromEntityToOperation<CBodyFromFaceToParameters> {
public:
    CBodyFromFaceToOperation(long id, IOperationsManager* oprnsMgr,
                             int operationType = IGeometryOperationKinds::kBodyFromFace);
    AString GetBlockName() const override { return L"BodyFromFaceToOperation"; }
};

class CSweepFaceAlongNormalToOperation : public CBodyFromFaceToOperation {
public:
    CSweepFaceAlongNormalToOperation(long id, IOperationsManager* oprnsMgr);
    COperationParameter* CreateParameters() override;
    AString GetBlockName() const override { return L"SweepFaceAlongNormalToOperation"; }
    CSweepFaceAlongNormalToParameters* GetSweepParameterValues() const;
};

class CBodyFromEdgeToOperation : public CBodyFromEntityToOperation<CBodyFromEdgeToParameters> {
public:
    CBodyFromEdgeToOperation(long id, IOperationsManager* oprnsMgr);
    AString GetBlockName() const override { return L"BodyFromEdgeToOperation"; }
};

// What the three From operations share: the To operation, the copy of the
// source part's body and the storage.
class CBodyFromEntityOperation : public CGeometryOperation {
public:
    CBodyFromEntityOperation(long id, int operationType, IOperationsManager* oprnsMgr, long toOperationID);

    // The first evaluation: remembers the source part's last body operation
    // and evaluates with the parameters; null when the part or its last body
    // operation is missing.
    IBody* GetSourceBody(const COperationParameter* parameters);
    // Copies the source body into the context, then makes body and identity.
    IBody* MakeBodyAndIdentityAgain(std::unique_ptr<COperationIdentity>& identity,
                                    COperationEvaluationContext& context) override;
    // The entity taken out of the cached copy (the copy is dropped).
    IBody* MakeBody(COperationEvaluationContext& context) override;
    // Suppressed, the part still shows its entity.
    IBody* CreateSuppressedBody(COperationEvaluationContext& context) override { return MakeBody(context); }
    // It always works on a copy of its parent's body.
    bool CanSuppress(int inputID) const override { return inputID == id::invalidID; }
    bool HasReferenceCS() const override { return false; }
    void ApplyIDMap(const ISolidraIDMap& map) override;
    long GetToOperationID() const { return m_toOperationID; }

    using CGeometryOperation::DoDataExchange;
    io::ReadError DoDataExchange(io::CBlock& block, bool reading, CDataExchangeContext& context) override;

protected:
    // The stored key of the To operation's ID.
    virtual const wchar_t* ToOperationKey() const = 0;
    // The body made of the copy's entity at `index` of the To list; null
    // when there is none. The copy stays the caller's.
    virtual IBody* MakeFromCopy(IBody* copy, int index, COperationEvaluationContext& context) = 0;
    virtual int EntityIndex() const = 0;
    CGeometryDependencyObject* FindToOperation() const;

    long m_toOperationID;
    long m_lastPartOperationID = id::invalidID;
};

class CBodyFromFaceFromOperation : public CBodyFromEntityOperation {
public:
    CBodyFromFaceFromOperation(long id, IOperationsManager* oprnsMgr, long toOperationID,
                               int operationType = IGeometryOperationKinds::kBodyFromFaceFrom);
    COperationParameter* CreateParameters() override;
    COperationIdentity* MakeIdentity(IBody* body) override;

protected:
    const wchar_t* ToOperationKey() const override { return L"BodyFromFaceToOpnId"; }
    IBody* MakeFromCopy(IBody* copy, int index, COperationEvaluationContext& context) override;
    int EntityIndex() const override;
    // The copy's face of that index of the To list, one of the handles it
    // puts in `faces` (which keep it alive); message 122 when the copy has no
    // such face.
    IFace* FindFace(IBody* copy, int index, std::vector<FaceHandle>& faces, int& version) const;
};

class CSweepFaceAlongNormalFromOperation : public CBodyFromFaceFromOperation {
public:
    CSweepFaceAlongNormalFromOperation(long id, IOperationsManager* oprnsMgr, long toOperationID);
    COperationParameter* CreateParameters() override;
    COperationIdentity* MakeIdentity(IBody* body) override;

protected:
    const wchar_t* ToOperationKey() const override { return L"SweepFaceAlongNormalToOpnId"; }
    IBody* MakeFromCopy(IBody* copy, int index, COperationEvaluationContext& context) override;
};

class CBodyFromEdgeFromOperation : public CBodyFromEntityOperation {
public:
    CBodyFromEdgeFromOperation(long id, IOperationsManager* oprnsMgr, long toOperationID);
    COperationParameter* CreateParameters() override;
    COperationIdentity* MakeIdentity(IBody* body) override;

protected:
    const wchar_t* ToOperationKey() const override { return L"BodyFromEdgeToOpnId"; }
    IBody* MakeFromCopy(IBody* copy, int index, COperationEvaluationContext& context) override;
    int EntityIndex() const override;
};
