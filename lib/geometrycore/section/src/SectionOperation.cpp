#include "geometrycore/SectionOperation.h"

#include <cmath>

#include "brixel/IBody.h"
#include "brixel/INativeKernel.h"
#include "geomkernel/GeometryFunctions.h"
#include "geometrycore/CoordinateSystem.h"
#include "geometrycore/IOperationsManager.h"
#include "geometrycore/IGeometryCoreManager.h"
#include "geometrycore/IModelInstance.h"
#include "geometrycore/OperationEvaluationContext.h"
#include "geometrycore/SectionFromOperationIdentity.h"
#include "geometrycore/PrimitiveOperation.h"
#include "halvane/Diagnostics.h"

namespace {
// The coordinate a plane fixes: z for XY, x for YZ, y for ZX.
int NormalAxis(int plane)
{
    return plane == 0 ? 2 : plane == 1 ? 0 : 1;
}

// The sheet of the faces of one half of a copy of the body that lie on the plane.
IBody* SheetOfHalf(INativeKernel* kernel, IBody* body, int plane, bool keepNegative, double tolerance, int version)
{
    IBody* copy = kernel->CloneBody(body, 0, version);
    if (!copy)
        return nullptr;
    IBody* half = geomfuncs::MakeToolPart(kernel, copy, plane, keepNegative, nullptr, nullptr, version);
    if (!half) {
        DropLeftoverBody(copy);
        return nullptr;
    }
    const int axis = NormalAxis(plane);
    std::vector<FaceHandle> faces;
    half->GetFaceHandles(faces);
    std::vector<IFace*> onPlane;
    for (auto& face : faces) {
        CPos3D low, high;
        if (face->IsPlanar() && face->GetBoundingBox(low, high) && std::fabs(low[axis]) <= tolerance &&
            std::fabs(high[axis]) <= tolerance)
            onPlane.push_back(face.get());
    }
    IBody* sheet = nullptr;
    if (!onPlane.empty() && kernel->MakeBodyFromFaces(onPlane, sheet, 1, version) && sheet)
        geomfuncs::ResetEntityIDs(sheet, true);
    faces.clear();
    DropLeftoverBody(half);
    return sheet;
}
} // namespace

IBody* MakeSectionSheet(INativeKernel* kernel, IBody* body, int plane, double tolerance, int version)
{
    if (!kernel || !body || plane < 0 || plane > 2)
        return nullptr;
    if (IBody* sheet = SheetOfHalf(kernel, body, plane, true, tolerance, version))
        return sheet;
    return SheetOfHalf(kernel, body, plane, false, tolerance, version);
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
    IBody* sheet = nullptr;
    if (params && transform && kernel) {
        const int version = params->GetKernelVersion();
        kernel->TransformBody(copy, transform->Inverse(), version);
        sheet = MakeSectionSheet(kernel, copy, params->GetSectionPlane(),
                                 GetGeometryManager()->GetModelingTolerance(), version);
        if (sheet)
            kernel->TransformBody(sheet, *transform, version);
    }
    DropLeftoverBody(copy);
    return sheet;
}
