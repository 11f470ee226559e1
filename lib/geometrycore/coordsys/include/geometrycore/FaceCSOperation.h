#pragma once
// The face coordinate system: attached to a planar face of a part, its origin
// and axis direction given by positions on the part's body and its Z axis
// along the face normal. Its parameters live in a placeholder operation,
// CFaceCSHolderOperation, that sits in the part's history; the coordinate
// system follows the part, recomputing its transform whenever the part's
// body operation hands it a new body.
#include "geometrycore/CoordinateSystem.h"
#include "geometrycore/PlaceHolderPartOperation.h"

class CGeometryPosition;
class IEditableEdge;
class IEditableFace;
class IEditableVertex;

class IFaceCSOperation : public virtual IGeometryOperation {
public:
    virtual CFaceCSParameters* GetParameters() const = 0;
    virtual bool ReplaceCSParameters(const COperationParameter& parameters) = 0;
};

class CFaceCSHolderOperation : public CPlaceHolderPartOperation, public IFaceCSOperation {
public:
    CFaceCSHolderOperation(long id, IOperationsManager* oprnsMgr);
    COperationParameter* CreateParameters() override;
    bool HasReferenceCS() const override { return false; }
    CFaceCSParameters* GetParameters() const override;
    bool ReplaceCSParameters(const COperationParameter& parameters) override { return ReplaceParameters(parameters); }
    AString GetBlockName() const override { return L"FaceCSHolderOperation"; }
};

class CFaceCSOperation : public CCoordinateSystem, public IFaceCSOperation {
public:
    CFaceCSOperation(long id, IOperationsManager* oprnsMgr, long placeHolderID);

    COperationParameter* CreateParameters() override;
    bool HasReferenceCS() const override { return false; }
    // The transform is made at creation and whenever the part's body changes.
    bool Evaluate(COperationEvaluationContext& context) override { return true; }
    void OnParentChanged(CGeometryDependencyObject* parent, IBody* body, COperationEvaluationContext& context) override;
    void ApplyIDMap(const ISolidraIDMap& map) override;
    CTransf3D* ComputeTransform(COperationEvaluationContext& context) override;

    // ---- IFaceCSOperation: the holder's parameters ----
    CFaceCSParameters* GetParameters() const override;
    bool ReplaceCSParameters(const COperationParameter& parameters) override;

    CFaceCSHolderOperation* GetHolder() const;
    long GetPlaceHolderID() const { return m_placeHolderID; }
    // Never null: the identity when the face or its positions cannot be evaluated.
    CTransf3D* ComputeFaceTransform(IBody* body, COperationEvaluationContext& context);
    static bool EvaluatePositionOnBody(IBody* body, const CGeometryPosition& position, CPos3D& point);
    // Separate handles that the caller releases; null when absent.
    static IEditableFace* FindFace(int id, const IBody* body);
    static IEditableEdge* FindEdge(int id, const IBody* body);
    static IEditableVertex* FindVertex(int id, const IBody* body);

    using CCoordinateSystem::DoDataExchange;
    io::ReadError DoDataExchange(io::CBlock& block, bool reading, CDataExchangeContext& context) override;

private:
    void PostFaceMessage(int faceID) const;
    long m_placeHolderID;
};
