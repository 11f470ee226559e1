#pragma once
// The clone family of From/To operation pairs: a To operation appended to the
// source part's history marks where the copy was taken and holds what all
// copies share; each new part starts with a From operation that copies the
// body of the source part's last body operation, places the copy by its kind
// and gives its faces, edges and vertices IDs of their own through a
// CCloneFromOperationIdentity.
//
// | To class (type, name)                   | From class (type, name)                         |
// | CCloneToOperation (62 "CloneTo")          | CCloneFromOperation (60 "CloneFrom")              |
// | CDuplicateMirrorOperation (68)            | CDupBodyMirrorOperation (20): mirrored copy       |
// | CDuplicateAlongLineOperation (64)         | CDupBodyAlongLineOperation (18): k x the vector   |
// | CDuplicateAroundAxisOperation (66)        | CDupBodyAroundAxisOperation (19): k x the angle   |
//
// The To operations make no body and are stored as "CloneToOperation"
// blocks; the duplicates always store their reference coordinate system. A
// From operation finds its To operation by "PlaceHolderOpnId" and the source
// part by its parameters' "SourcePartID"; copy number k of a duplicate is its
// "WhichClone" + 1 (the source itself is copy 0). Every From operation reads
// the To operation's parameters at each evaluation, so an edit of the vector,
// the axis or the angle moves every copy. A failure gives a null body for
// that copy only.
#include "geomkernel/CloneParameters.h"
#include "geomkernel/DuplicateParameters.h"
#include "geometrycore/GeometryOperation.h"
#include "geometrycore/PlaceHolderPartOperation.h"
#include "halvane/Geometry3D.h"

class INativeKernel;
class IGeometryCoreManager;

// The most copies one duplicate makes: a count beyond it (a damaged or
// hostile design) is refused rather than evaluated.
inline constexpr int kMaxDuplicateCopies = 10000;

class ICloneToOperation : public virtual IGeometryOperation {
public:
    virtual CCloneToParameters* GetCloneToParameters() const = 0;
};

class ICloneFromOperation : public virtual IGeometryOperation {
public:
    virtual CCloneFromParameters* GetCloneFromParameters() const = 0;
};

class CCloneToOperation : public CPlaceHolderPartOperation, public virtual ICloneToOperation {
public:
    CCloneToOperation(long id, IOperationsManager* oprnsMgr, int operationType, CCoordinateSystem* referenceCS);

    // The reference coordinate system is stored when one is set.
    bool HasReferenceCS() const override { return GetReferenceCoordinateSystemConst() != nullptr; }
    COperationParameter* CreateParameters() override;
    AString GetBlockName() const override { return L"CloneToOperation"; }
    CCloneToParameters* GetCloneToParameters() const override;
};

class CCloneFromOperation : public CGeometryOperation, public ICloneFromOperation {
public:
    CCloneFromOperation(long id, IOperationsManager* oprnsMgr, int operationType, long placeHolderOpnId);

    // The first evaluation: copies the body of the source part's last body
    // operation into the context, then makes the body and the identity.
    IBody* MakeBodyAndIdentityAgain(std::unique_ptr<COperationIdentity>& identity,
                                    COperationEvaluationContext& context) override;
    // The copy cached for this operation (the caller owns it); null when none.
    IBody* MakeBody(COperationEvaluationContext& context) override;
    COperationIdentity* MakeIdentity(IBody* body) override;
    // Suppressed, the copy stays where the source is.
    IBody* CreateSuppressedBody(COperationEvaluationContext& context) override { return MakeBody(context); }
    // It always works on a copy of its parent's body.
    bool CanSuppress(int inputID) const override { return inputID == id::invalidID; }
    bool HasReferenceCS() const override { return false; }
    COperationParameter* CreateParameters() override;
    void ApplyIDMap(const ISolidraIDMap& map) override;
    CCloneFromParameters* GetCloneFromParameters() const override;
    long GetPlaceHolderOpnId() const { return m_placeHolderOpnId; }

    using CGeometryOperation::DoDataExchange;
    io::ReadError DoDataExchange(io::CBlock& block, bool reading, CDataExchangeContext& context) override;

protected:
    // The To operation of the pair as T (assertion "origDupOper" when it is
    // missing or of another class) and the copy number k = "WhichClone" + 1;
    // null when the parameters or the ID are missing.
    template <class T>
    T* FindToOperation(int& copyNumber) const;
    // The copy placed by `place` in the frame of the To operation's reference
    // coordinate system; null (the copy dropped) when the system or its
    // transform is missing or the placement fails.
    template <class Place>
    IBody* PlaceCopy(COperationEvaluationContext& context, const CGeometryDependencyObject* to, Place place);

    long m_placeHolderOpnId;
};

// ---- duplicates: the To side ----

class IDuplicateMirrorOperation : public virtual ICloneToOperation {
public:
    virtual CDuplicateMirrorParameters* GetParameterValues() const = 0;
    virtual bool SetParameterValues(const CDuplicateMirrorParameters& parameters) = 0;
};
class IDuplicateAlongLineOperation : public virtual ICloneToOperation {
public:
    virtual CDuplicateAlongLineParameters* GetParameterValues() const = 0;
    virtual bool SetParameterValues(const CDuplicateAlongLineParameters& parameters) = 0;
};
class IDuplicateAroundAxisOperation : public virtual ICloneToOperation {
public:
    virtual CDuplicateAroundAxisParameters* GetParameterValues() const = 0;
    virtual bool SetParameterValues(const CDuplicateAroundAxisParameters& parameters) = 0;
};

// A duplicate's To operation: its own parameter record, always stored with
// its reference coordinate system; the setter replaces the parameters with
// undo and regenerates the copies.
#define SOLIDRA_DUPLICATE_TO_OPERATION(ClassName, Interface, Type, Params)                                         \
    class ClassName : public CCloneToOperation, public Interface {                                                  \
    public:                                                                                                         \
        ClassName(long id, IOperationsManager* oprnsMgr, CCoordinateSystem* referenceCS)                            \
            : CCloneToOperation(id, oprnsMgr, Type, referenceCS)                                                    \
        {                                                                                                           \
        }                                                                                                           \
        bool HasReferenceCS() const override { return true; }                                                       \
        COperationParameter* CreateParameters() override;                                                           \
        CCloneToParameters* GetCloneToParameters() const override { return CCloneToOperation::GetCloneToParameters(); } \
        Params* GetParameterValues() const override;                                                                \
        bool SetParameterValues(const Params& parameters) override { return ReplaceParameters(parameters); }        \
    }

SOLIDRA_DUPLICATE_TO_OPERATION(CDuplicateMirrorOperation, IDuplicateMirrorOperation,
                               IGeometryOperationKinds::kDuplicateMirror, CDuplicateMirrorParameters);
SOLIDRA_DUPLICATE_TO_OPERATION(CDuplicateAlongLineOperation, IDuplicateAlongLineOperation,
                               IGeometryOperationKinds::kDuplicateAlongLine, CDuplicateAlongLineParameters);
SOLIDRA_DUPLICATE_TO_OPERATION(CDuplicateAroundAxisOperation, IDuplicateAroundAxisOperation,
                               IGeometryOperationKinds::kDuplicateAroundAxis, CDuplicateAroundAxisParameters);

#undef SOLIDRA_DUPLICATE_TO_OPERATION

// ---- duplicates: the From side ----

#define SOLIDRA_DUPLICATE_FROM_OPERATION(ClassName, Type)                                                          \
    class ClassName : public CCloneFromOperation {                                                                  \
    public:                                                                                                         \
        ClassName(long id, IOperationsManager* oprnsMgr, long placeHolderOpnId)                                     \
            : CCloneFromOperation(id, oprnsMgr, Type, placeHolderOpnId)                                             \
        {                                                                                                           \
        }                                                                                                           \
        IBody* MakeBody(COperationEvaluationContext& context) override;                                             \
    }

SOLIDRA_DUPLICATE_FROM_OPERATION(CDupBodyMirrorOperation, IGeometryOperationKinds::kDuplicateBodyMirror);
SOLIDRA_DUPLICATE_FROM_OPERATION(CDupBodyAlongLineOperation, IGeometryOperationKinds::kDuplicateBodyAlongLine);
SOLIDRA_DUPLICATE_FROM_OPERATION(CDupBodyAroundAxisOperation, IGeometryOperationKinds::kDuplicateBodyAroundAxis);

#undef SOLIDRA_DUPLICATE_FROM_OPERATION

// Placement of copy number k of a duplicate in the frame `cs` (local to
// global) with `kernel`, the parameters' Values evaluated with the variable
// values in force: k times the vector along a line; k times the angle about
// the axis "WhichAxis" (0 X, 1 Y, else Z) around an axis; a mirror in the
// plane through the base point normal to the normal. False when the
// geometry manager is missing.
bool PlaceDuplicateCopy(IGeometryCoreManager* mgr, INativeKernel* kernel, IBody* copy,
                        const CDuplicateAlongLineParameters& parameters, int k, const CTransf3D& cs);
bool PlaceDuplicateCopy(IGeometryCoreManager* mgr, INativeKernel* kernel, IBody* copy,
                        const CDuplicateAroundAxisParameters& parameters, int k, const CTransf3D& cs);
bool PlaceDuplicateCopy(IGeometryCoreManager* mgr, INativeKernel* kernel, IBody* copy,
                        const CDuplicateMirrorParameters& parameters, int k, const CTransf3D& cs);
