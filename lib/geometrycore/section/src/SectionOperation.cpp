/*
 * Builds the sheet part that shows a body's cross-section. MakeBody takes the cached copy of the
 * source body and finds the section-to operation through m_placeHolderOpnId, which supplies the
 * plane and the coordinate system. The copy is moved into that system, cut there, and the sheet is
 * moved back. MakeIdentity describes the result, whose entity IDs MakeSectionSheet has reset
 * beforehand.
 */
#include "geometrycore/SectionOperation.h"

#include "brixel/IBody.h"
#include "brixel/INativeKernel.h"
#include "geomkernel/GeometryFunctions.h"
#include "geometrycore/CoordinateSystem.h"
#include "geometrycore/Geom3dAlgorithms.h"
#include "geometrycore/IOperationsManager.h"
#include "geometrycore/IGeometryCoreManager.h"
#include "geometrycore/IModelInstance.h"
#include "geometrycore/OperationEvaluationContext.h"
#include "geometrycore/SectionFromOperationIdentity.h"
#include "geometrycore/PrimitiveOperation.h"
#include "halvane/Diagnostics.h"

IBody* MakeSectionSheet(INativeKernel* kernel, IBody* body, int plane, double tolerance, int version)
{
    // Plane 3, the initial value from CreateParameters, is turned away here, so a section without
    // a chosen plane yields no sheet.
    if (!kernel || !body || plane < 0 || plane > 2)
        return nullptr;
    IBody* sheet = Geom3dAlgorithms::SubtractToolBody(kernel, tolerance, body, plane, nullptr, nullptr, version);
    // The sheet is a part of its own: its identity numbers everything.
    geomfuncs::ResetEntityIDs(sheet, true);
    return sheet;
}

// ---- section-to ----

CSectionToOperation::CSectionToOperation(long id, IOperationsManager* oprnsMgr, CCoordinateSystem* referenceCS)
    : CCloneToOperation(id, oprnsMgr, IGeometryOperationKinds::kSectionTo, referenceCS)
{
}

COperationParameter* CSectionToOperation::CreateParameters()
{
    return new CSectionToParameters(GetGeometryManager(), id::invalidID, 3);
}

CSectionToParameters* CSectionToOperation::GetParameterValues() const
{
    auto* params = dynamic_cast<CSectionToParameters*>(m_oprnParams.get());
    TAV_ASSERT_TEXT(params, "secPrms");
    return params;
}

// ---- section-from ----

CSectionFromOperation::CSectionFromOperation(long id, IOperationsManager* oprnsMgr, long sectionToID)
    : CCloneFromOperation(id, oprnsMgr, IGeometryOperationKinds::kSectionFrom, sectionToID)
{
}

COperationIdentity* CSectionFromOperation::MakeIdentity(IBody* body)
{
    auto* identity = new CSectionFromOperationIdentity(m_oprnsMgr);
    // Without a body the identity is still created, but left undescribed.
    if (body)
        identity->ApplyAfterEvaluation(body);
    return identity;
}

IBody* CSectionFromOperation::MakeBody(COperationEvaluationContext& context)
{
    IBody* copy = context.GetCachedBody(GetID(), id::invalidID);
    TAV_ASSERT_TEXT(copy, "bd");
    if (!copy)
        return nullptr;
    TAV_ASSERT_TEXT(m_placeHolderOpnId != id::invalidID, "sectionToOperId != id::invalidID");
    auto* to = dynamic_cast<CSectionToOperation*>(
        m_oprnsMgr && m_placeHolderOpnId != id::invalidID
            ? m_oprnsMgr->FindDependencyObject(static_cast<int>(m_placeHolderOpnId))
            : nullptr);
    TAV_ASSERT_TEXT(to, "sectionToOper");
    CSectionToParameters* params = to ? to->GetParameterValues() : nullptr;
    const ICoordinateSystem* cs = to ? to->GetReferenceCoordinateSystemConst() : nullptr;
    TAV_ASSERT_TEXT(!to || cs, "refCS");
    IModelInstance* instance = context.GetInstance();
    INativeKernel* kernel = context.GetNativeKernel();
    const CTransf3D* transform = cs && instance ? instance->FindCSTransform(cs->GetID()) : nullptr;
    // Stays null when the operation, parameters, transform or kernel is missing; control then
    // still reaches DropLeftoverBody instead of returning past it.
    IBody* sheet = nullptr;
    if (params && transform && kernel) {
        const int version = params->GetKernelVersion();
        // The cut is made on planes through the origin, so the copy goes into the system's own
        // coordinates first. For a system shifted by (0,0,10) and plane 0, a point at z = 10 moves
        // to z = 0, and the finished sheet returns to z = 10.
        kernel->TransformBody(copy, transform->Inverse(), version);
        sheet = MakeSectionSheet(kernel, copy, params->GetSectionPlane(),
                                 GetGeometryManager()->GetModelingTolerance(), version);
        if (sheet)
            kernel->TransformBody(sheet, *transform, version);
    }
    // The sheet is a separate body, so the copy is dropped whether or not the cut produced one,
    // but only after the cut has used it.
    DropLeftoverBody(copy);
    return sheet;
}
