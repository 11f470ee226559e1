/*
 * Creates the region body, a box around the model widened by six paddings. Evaluation builds the
 * body together with its identity, settles the IDs, records the topology, and only then stamps and
 * registers the body. ComputeRegionExtent turns the model's bounding box and the paddings into a
 * low corner and three sizes, and MakePrimitiveBody makes a block from them, or a covered
 * rectangle when the model is flat in X or Y.
 */
#include "geometrycore/RegionOperation.h"

#include <cmath>

#include "brixel/IBody.h"
#include "brixel/INativeKernel.h"
#include "geomkernel/DesktopMessageManager.h"
#include "geometrycore/ICoordinateSystem.h"
#include "geometrycore/IModelInstance.h"
#include "geometrycore/OperationEvaluationContext.h"
#include "geomkernel/GeometryMessageIds.h"
#include "halvane/Message.h"
#include "halvane/Value.h"

IBody* CRegionOperation::EvaluateWithParameters(const COperationParameter* parameters)
{
    if (!TakeParametersFrom(parameters))
        return nullptr;
    IGeometryCoreManager* mgr = GetGeometryManager();
    IModelInstance* main = mgr ? mgr->GetMainInstance() : nullptr;
    if (!main)
        return nullptr;
    COperationEvaluationContext context(main, false, false, true, true);
    std::unique_ptr<COperationIdentity> identity;
    IBody* body = MakeBodyAndIdentityAgain(identity, context);
    // The operation must not have an identity yet, so each object is expected to be evaluated this
    // way once.
    TAV_ASSERT_TEXT(identity && !m_operationIdentity, "operID");
    m_operationIdentity = std::move(identity);
    if (!m_operationIdentity)
        return nullptr;
    // When the operations manager has kept a region identity, its IDs are taken over instead of
    // new ones being allocated. This comes before RecordTopology, as assigning afterwards would
    // overwrite what was recorded.
    if (const COperationIdentity* kept = m_oprnsMgr->GetRegionIdentity())
        m_operationIdentity->Assign(*kept);
    else
        m_operationIdentity->AllocateIDs();
    m_operationIdentity->RecordTopology(body);
    if (body) {
        m_operationIdentity->ApplyToBody(body, true);
        main->RegisterBody(GetID(), body, true);
        return body;
    }
    // With no body the caller gets null and the user a message, if there is a message manager; the
    // identity stays set.
    if (IMessageManager* mm = GetDesktopMessageManager()) {
        TarvexMessage message(1, kGeometryMessageCatalog, kMsgOperationGaveNoBody, -1, 6);
        message.AddArg(AString(L"CreateRegion"));
        mm->AddMessage(message);
    }
    return nullptr;
}

void CRegionOperation::ComputeRegionExtent(double& x0, double& y0, double& z0, double& dx, double& dy, double& dz,
                                           IModelInstance* instance)
{
    // Zeroed first, so an early return gives an empty extent and not uninitialised numbers.
    x0 = y0 = z0 = dx = dy = dz = 0;
    CRegionParameters* params = GetParameters();
    IGeometryCoreManager* mgr = GetGeometryManager();
    if (!params || !mgr || !instance)
        return;
    CRegionParameters::Padding paddings[6];
    params->GetPaddings(paddings);
    // One padding of zero is enough to ask for the exact box, as a region face may then lie right
    // on the model's boundary. The flag matters only for the global coordinate system.
    bool exact = false;
    for (const auto& [type, value] : paddings)
        exact = exact || value.GetValue() == 0.0;
    CBox3D box;
    const ICoordinateSystem* cs = GetReferenceCoordinateSystemConst();
    if (!cs || cs->GetID() == IOperationsManager::kGlobalCSID)
        instance->GetModelBoundingBoxCached(box, exact);
    else
        instance->ComputeModelBoundingBox(box, cs->GetID());
    const CPos3D low = box.Min();
    const CPos3D high = box.Max();
    const CVec3D size = high - low;
    auto conv = [mgr](const Value& v) { return mgr->ConvertToModelUnits(v); };
    double lows[3] = {0, 0, 0};
    double sizes[3] = {0, 0, 0};
    // For axis 1, for example, the low side reads entry 3 and the high side entry 2. The low side
    // is settled first because each size is measured from it.
    for (int axis = 0; axis < 3; ++axis) {
        // "+" paddings at even positions, "-" at odd ones.
        const auto& [lowType, lowValue] = paddings[2 * axis + 1];
        const auto& [highType, highValue] = paddings[2 * axis];
        switch (lowType) {
        case CRegionParameters::kAbsolutePosition:
            lows[axis] = conv(lowValue);
            break;
        case CRegionParameters::kAbsoluteOffset:
            lows[axis] = low[axis] - conv(lowValue);
            break;
        // The value is a percentage of the model's size on this axis and is not converted to model
        // units. A model from 10 to 30 with 10 on both sides gets a low of 10 - 2 = 8 and a size
        // of 32 - 8 = 24.
        default:
            lows[axis] = low[axis] - lowValue.GetValue() * size[axis] / 100;
        }
        if (axis == 0 && mgr->GetModelerType() == 1 && lows[0] < 0) {
            // The XZ-plane modeller never reaches into negative X.
            if (instance->IsMainInstance() && !mgr->GetSkipLegacyTranslation())
                if (IMessageManager* mm = GetDesktopMessageManager())
                    mm->AddMessage(TarvexMessage(0, kGeometryMessageCatalog, kMsgRegionCutAtZeroX, params->GetMessageContextCode(), 6));
            // Cut before the size is worked out, so the high side stays in place: a low of -2 and
            // a high of 30 give a size of 30, not 32. The cut is made whether or not the message
            // is sent.
            lows[0] = 0;
        }
        switch (highType) {
        case CRegionParameters::kAbsolutePosition:
            sizes[axis] = std::fabs(conv(highValue) - lows[axis]);
            break;
        case CRegionParameters::kAbsoluteOffset:
            sizes[axis] = std::fabs(high[axis] + conv(highValue) - lows[axis]);
            break;
        default:
            sizes[axis] = std::fabs(high[axis] + highValue.GetValue() * size[axis] / 100 - lows[axis]);
        }
        // Sizes below the tolerance become exactly zero, so rounding noise does not make a flat
        // model look thick.
        if (std::fabs(sizes[axis]) < instance->GetModelingTolerance())
            sizes[axis] = 0;
    }
    x0 = lows[0];
    y0 = lows[1];
    z0 = lows[2];
    dx = sizes[0];
    dy = sizes[1];
    dz = sizes[2];
}

IBody* CRegionOperation::MakePrimitiveBody(COperationEvaluationContext& context)
{
    CPrimitiveBodyScope scope(*this, context);
    IModelInstance* instance = context.GetInstance();
    if (!scope.IsValid() || !instance)
        return nullptr;
    double x0, y0, z0, dx, dy, dz;
    ComputeRegionExtent(x0, y0, z0, dx, dy, dz, instance);
    const double tol = instance->GetModelingTolerance();
    INativeKernel* kernel = scope.Kernel();
    if (std::fabs(dx) > tol && std::fabs(dy) > tol) {
        IBody* body = kernel->MakeBlock(dx, dy, dz, scope.Version());
        // The block is built around the local origin, so it is moved to the middle of the extent:
        // x0 = 8 and dx = 24 put its centre at 20.
        return scope.Place(body, CTransf3D::translate_transf(CVec3D(x0 + dx / 2, y0 + dy / 2, z0 + dz / 2)));
    }
    // A flat model gets a covered rectangle across its flat axis.
    const bool flatInX = std::fabs(dx) <= tol;
    // Width and height follow the local axes chosen in the placement below: Y and Z for a model
    // flat in X, otherwise Z and X. Both must change together. The rectangle starts at its corner,
    // so it is placed at the low corner and not at the middle.
    const double width = flatInX ? dy : dz;
    const double height = flatInX ? dz : dx;
    IBody* body = kernel->MakeRectangle(width, height, scope.Version());
    if (!body)
        return nullptr;
    kernel->CoverWire(body, scope.Version());
    const CPos3D origin(x0, y0, z0);
    return scope.Place(body, flatInX ? CTransf3D::coordinate_transf(origin, CVec3D(0, 1, 0), CVec3D(0, 0, 1))
                                     : CTransf3D::coordinate_transf(origin, CVec3D(0, 0, 1), CVec3D(1, 0, 0)));
}
