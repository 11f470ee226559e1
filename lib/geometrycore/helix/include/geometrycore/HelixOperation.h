#pragma once
// CHelixOperation (type 5, "Helix") and CSpiralOperation (type 14,
// "Spiral"): the profile part's body (a sheet of one face, or a wire) swept
// along a helix about the axis ("XCenter"... and "XStartDir"... in the
// reference coordinate system) through the profile's point, "NumThread"
// turns rising "Thread" per turn, the radius growing by "RadiusIncrement"
// per turn; smooth, or of straight segments (the segments per turn of the
// record, 0 or at least 3) whose ends are cut at the axial planes through
// the path's ends. A spiral ("IsSpiral") turns in the profile's plane. The
// swept body keeps the profile's body ID. Messages 231 (1 or 2 segments per
// turn), 232 (a wire profile with segments) and 98 (no profile point).
// Suppressed, the profile passes through (the part keeps its body). The
// body is made with the evaluating instance's kernel. Stored with
// "HelixProfileOpID".
#include "geomkernel/HelixParameters.h"
#include "geometrycore/ConstructionObjectsOperation.h"
#include "geometrycore/HelixOperationIdentity.h"

class IHelixOperation : public virtual IGeometryOperation {
public:
    virtual CHelixParameters* GetParameterValues() const = 0;
    virtual bool SetParameterValues(const CHelixParameters& parameters) = 0;
};

class CHelixOperation : public CConstructionObjectsOperation, public virtual IHelixOperation {
public:
    CHelixOperation(long id, IOperationsManager* oprnsMgr, CCoordinateSystem* cs, int type = kHelix);

    void ApplyIDMap(const ISolidraIDMap& map) override;
    bool HasReferenceCS() const override { return true; }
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
    CHelixParameters* GetParameterValues() const override;
    bool SetParameterValues(const CHelixParameters& parameters) override { return ReplaceParameters(parameters); }

    IBody* EvaluateWithParameters(const COperationParameter* parameters);
    IBody* BuildSweptBody(COperationEvaluationContext& context, IBody* profile);
    static bool GetProfilePoint(IBody* profile, CPos3D& point);

    using CGeometryOperation::DoDataExchange;
    io::ReadError DoDataExchange(io::CBlock& block, bool reading, CDataExchangeContext& context) override;

private:
    long m_helixProfileOpID = id::invalidID;
};

class ISpiralOperation : public virtual IHelixOperation {
};

class CSpiralOperation : public CHelixOperation, public ISpiralOperation {
public:
    CSpiralOperation(long id, IOperationsManager* oprnsMgr, CCoordinateSystem* cs);
    COperationParameter* CreateParameters() override;
};
