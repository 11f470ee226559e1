#pragma once
// The sweeps: a new body made by sweeping the body of a profile part along a
// vector, around an axis or along the wire of a path part. Each sweep is
// appended to the profile part's history; each evaluation takes the profile
// body (and the path body) out of the model instance, asks the kernel for
// the swept body, whose annotation gives the new entities their IDs through
// the sweep identity, and drops the inputs. When the kernel gives no body
// the inputs go back to their operations unchanged, so that a failed sweep
// costs no part its body. A suppressed sweep passes the profile through.
#include "geometrycore/ConstructionObjectsOperation.h"
#include "halvane/Geometry3D.h"

class CAxisSweepParameters;
class CPathSweepParameters;
class CSweepParameters;
class CVectorSweepParameters;
class SweepAnnotationInfo;

class IVectorSweepOperation : public virtual IGeometryOperation {
public:
    virtual CVectorSweepParameters* GetParameterValues() const = 0;
    virtual bool SetParameterValues(const CVectorSweepParameters& parameters) = 0;
};

class IAxisSweepOperation : public virtual IGeometryOperation {
public:
    virtual CAxisSweepParameters* GetParameterValues() const = 0;
    virtual bool SetParameterValues(const CAxisSweepParameters& parameters) = 0;
};

class IPathSweepOperation : public virtual IGeometryOperation {
public:
    virtual CPathSweepParameters* GetParameterValues() const = 0;
    virtual bool SetParameterValues(const CPathSweepParameters& parameters) = 0;
};

class CSweepOperation : public CConstructionObjectsOperation {
public:
    CSweepOperation(long id, int operationType, IOperationsManager* oprnsMgr, CCoordinateSystem* referenceCS);

    void ApplyIDMap(const ISolidraIDMap& map) override;
    bool TranslateLegacyIdentity(COperationIdentity* stored, COperationIdentity* fresh, IBody*& body) override;
    IBody* MakeBodyAndIdentity(std::unique_ptr<COperationIdentity>& identity,
                               COperationEvaluationContext& context) override;
    COperationIdentity* MakeIdentity(IBody* body) override;
    IBody* CreateSuppressedBody(COperationEvaluationContext& context) override;
    // The new identity gets its (empty) annotation before the profile body
    // passes through.
    IBody* EvaluateSuppressed(std::unique_ptr<COperationIdentity>& identity,
                              COperationEvaluationContext& context) override;

    // The first evaluation: the profile is the last body operation of the
    // part the parameters name. Null when no body could be made; the
    // profile part then keeps its body.
    IBody* EvaluateWithParameters(const CSweepParameters& parameters);

    long GetProfileOperationID() const { return m_profileOperationID; }
    bool TreatsAllFacesAsNew() const { return m_treatAllFacesAsNew; }

    using CConstructionObjectsOperation::DoDataExchange;
    io::ReadError DoDataExchange(io::CBlock& block, bool reading, CDataExchangeContext& context) override;

protected:
    // The kind's kernel step: the swept body (new, owned by the caller) or null.
    virtual IBody* SweepProfile(COperationEvaluationContext& context, IBody* profile,
                                SweepAnnotationInfo* annotation) = 0;
    // The transform of the reference coordinate system in the context's
    // instance, or null.
    const CTransf3D* ReferenceTransform(COperationEvaluationContext& context) const;
    static void DropBody(IBody* body);

    long m_profileOperationID;
    bool m_treatAllFacesAsNew = false;
};

class CVectorSweepOperation : public CSweepOperation, public IVectorSweepOperation {
public:
    CVectorSweepOperation(long id, IOperationsManager* oprnsMgr, CCoordinateSystem* referenceCS);
    COperationParameter* CreateParameters() override;
    CVectorSweepParameters* GetParameterValues() const override;
    bool SetParameterValues(const CVectorSweepParameters& parameters) override;

protected:
    IBody* SweepProfile(COperationEvaluationContext& context, IBody* profile,
                        SweepAnnotationInfo* annotation) override;
};

class CAxisSweepOperation : public CSweepOperation, public IAxisSweepOperation {
public:
    CAxisSweepOperation(long id, IOperationsManager* oprnsMgr, CCoordinateSystem* referenceCS);
    COperationParameter* CreateParameters() override;
    CAxisSweepParameters* GetParameterValues() const override;
    bool SetParameterValues(const CAxisSweepParameters& parameters) override;

protected:
    IBody* SweepProfile(COperationEvaluationContext& context, IBody* profile,
                        SweepAnnotationInfo* annotation) override;
};

class CPathSweepOperation : public CSweepOperation, public IPathSweepOperation {
public:
    CPathSweepOperation(long id, IOperationsManager* oprnsMgr);
    COperationParameter* CreateParameters() override;
    CPathSweepParameters* GetParameterValues() const override;
    bool SetParameterValues(const CPathSweepParameters& parameters) override;
    bool HasReferenceCS() const override { return false; }
    void ApplyIDMap(const ISolidraIDMap& map) override;

    // Resolves the path part's last body operation first.
    IBody* EvaluateWithParameters(const CPathSweepParameters& parameters);
    long GetPathOperationID() const { return m_pathOperationID; }

    using CSweepOperation::DoDataExchange;
    io::ReadError DoDataExchange(io::CBlock& block, bool reading, CDataExchangeContext& context) override;

protected:
    IBody* SweepProfile(COperationEvaluationContext& context, IBody* profile,
                        SweepAnnotationInfo* annotation) override;

private:
    long m_pathOperationID;
};
