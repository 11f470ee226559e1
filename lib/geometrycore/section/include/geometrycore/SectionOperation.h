#pragma once
// The section pair: a new sheet part made of a part's cross-section with one
// coordinate plane (0 XY, 1 YZ, 2 ZX) of a coordinate system.
// - CSectionToOperation (type 63 "SectionTo") is a clone-to appended to the
//   source part's history: it holds the CSectionToParameters and the
//   reference coordinate system and makes no body; stored as a
//   "SectionToOperation" block.
// - CSectionFromOperation (type 61 "SectionFrom") heads the new part: it gets
//   a copy of the source part's body as a clone does and replaces it by the
//   sheet of the copy's faces on the plane. Every face, edge and vertex of the
//   sheet is new and numbered by the identity. No sheet (the plane misses the
//   body, no system or transform) gives a null body.
#include "geomkernel/CloneParameters.h"
#include "geometrycore/CloneOperation.h"

class INativeKernel;

class ISectionToOperation : public virtual ICloneToOperation {
public:
    virtual CSectionToParameters* GetParameterValues() const = 0;
    virtual bool SetParameterValues(const CSectionToParameters& parameters) = 0;
};

class CSectionToOperation : public CCloneToOperation, public ISectionToOperation {
public:
    CSectionToOperation(long id, IOperationsManager* oprnsMgr, CCoordinateSystem* referenceCS);

    bool HasReferenceCS() const override { return true; }
    // A record with no part and plane 3 (none).
    COperationParameter* CreateParameters() override;
    AString GetBlockName() const override { return L"SectionToOperation"; }
    CCloneToParameters* GetCloneToParameters() const override { return CCloneToOperation::GetCloneToParameters(); }
    CSectionToParameters* GetParameterValues() const override;
    // Replaces the parameters with undo and regenerates the section.
    bool SetParameterValues(const CSectionToParameters& parameters) override { return ReplaceParameters(parameters); }
};

class CSectionFromOperation : public CCloneFromOperation {
public:
    CSectionFromOperation(long id, IOperationsManager* oprnsMgr, long sectionToID);

    // The sheet of the cached copy at the section plane (the copy is
    // dropped); null when there is none.
    IBody* MakeBody(COperationEvaluationContext& context) override;
    COperationIdentity* MakeIdentity(IBody* body) override;
};

// The sheet of the body's faces on the coordinate plane (0 XY, 1 YZ, 2 ZX
// through the origin): the body is cut with a half-space box on one side and,
// when that leaves no face on the plane, a copy on the other. The body is
// cut in place and stays the caller's; its faces' IDs are not carried to the
// sheet. Null when the plane misses the body.
IBody* MakeSectionSheet(INativeKernel* kernel, IBody* body, int plane, double tolerance, int version);
