// The creators of the operations that join parts: stitch, wrap, helix and
// spiral, connect. Only an operation that made its body enters the history;
// the parts whose bodies it consumed then leave the top-level parts.
#include <algorithm>
#include <memory>

#include "brixel/IBody.h"
#include "brixel/INativeKernel.h"

#include "geomkernel/ConnectParameters.h"
#include "geomkernel/HelixParameters.h"
#include "geometrycore/ConnectOperation.h"
#include "geometrycore/CoordinateSystem.h"
#include "geometrycore/GeomOperationsManager.h"
#include "geometrycore/IGeometryCoreManager.h"
#include "geometrycore/IModelInstance.h"
#include "geometrycore/HelixOperation.h"
#include "geometrycore/OperationEvaluationContext.h"
#include "geometrycore/Part.h"
#include "geometrycore/PrimitiveOperation.h"
#include "geometrycore/StitchOperation.h"
#include "geometrycore/WrapSheetOperation.h"
#include "halvane/Diagnostics.h"

namespace {
// Appends the evaluated operation to the first part, the other parts
// becoming operands; a failed one took bodies out of the main instance, so
// the model is made again for the parts to have them back.
bool AppendJoin(CGeomOperationsManager& ops, CGeometryOperation* operation, const std::vector<int>& parts,
                const std::function<IBody*()>& evaluate)
{
    IGeometryCoreManager* mgr = ops.GetGeometryManager();
    TAV_ASSERT_TEXT(mgr->IsStartOperationCalled(), "m_geomManager->IsStartOperationCalled() == true");
    if (!ops.HasIDsForCommand()) {
        delete operation;
        return false;
    }
    for (size_t i = 0; i < parts.size(); ++i) {
        CPart* part = ops.FindPart(parts[i], false);
        const bool repeated = std::find(parts.begin(), parts.begin() + static_cast<long>(i), parts[i]) !=
                              parts.begin() + static_cast<long>(i);
        if (!part || !part->GetLastBodyOperation() || repeated) {
            delete operation;
            return false;
        }
    }
    if (!evaluate()) {
        mgr->GetMainInstance()->ForgetObject(static_cast<int>(operation->GetID()));
        delete operation;
        ops.RegenerateInstance(mgr->GetMainInstance(), false);
        return false;
    }
    const std::vector<int> consumed(parts.begin() + 1, parts.end());
    const bool appended = ops.AppendOperationToPart(operation, parts.front(), consumed, nullptr, nullptr);
    TAV_ASSERT_TEXT(appended, "ok");
    return appended;
}

// Whether the sheet part's body wraps onto the target part's, tried on
// copies of both.
bool WrapHolds(IModelInstance* main, const CWrapSheetParameters& parameters)
{
    INativeKernel* kernel = main ? main->GetNativeKernel() : nullptr;
    IBody* sheet = main ? main->GetPartBody(parameters.GetSheetPart()) : nullptr;
    IBody* target = main ? main->GetPartBody(parameters.GetTargetPart()) : nullptr;
    if (!kernel || !sheet || !target || sheet == target || sheet->GetKind() != IBody::kSheet ||
        (target->GetKind() != IBody::kSolid && target->GetKind() != IBody::kSheet))
        return false;
    IBody* sheetCopy = kernel->CloneBody(sheet, 1, -1);
    IBody* targetCopy = kernel->CloneBody(target, 1, -1);
    const bool holds = sheetCopy && targetCopy && kernel->WrapSheet(sheetCopy, targetCopy, parameters.GetKernelVersion());
    DropLeftoverBody(sheetCopy);
    DropLeftoverBody(targetCopy);
    return holds;
}
} // namespace

bool CGeomOperationsManager::Stitch(const CStitchParameters& parameters)
{
    const std::vector<int>& parts = parameters.GetInputParts();
    TAV_ASSERT_TEXT(!parts.empty(), "!parentPartsID.empty()");
    if (parts.empty())
        return false;
    auto* stitch = new CStitchOperation(FetchNextUniqueID(0), this);
    COperationEvaluationContext context(m_geomManager->GetMainInstance(), false, false, true, true);
    if (!AppendJoin(*this, stitch, parts, [&] { return stitch->EvaluateWithParameters(&parameters, &context); }))
        return false;
    // A stitched body is not made again from its pieces: the part keeps it
    // as it is, its history purged.
    PurgeHistory({parts.front()});
    return true;
}

bool CGeomOperationsManager::WrapSheet(const CWrapSheetParameters& parameters)
{
    std::unique_ptr<CWrapSheetParameters> wrapped(parameters.CreateCopy());
    // The target stays when a clone of it is wrapped onto; the clone is made
    // only once the wrap is known to hold, so a refused wrap changes nothing.
    if (parameters.GetKeepTarget() && WrapHolds(m_geomManager->GetMainInstance(), parameters))
        if (CPart* clone = ClonePart(parameters.GetTargetPart()))
            wrapped->SetTargetPart(clone->GetID());
    auto* wrap = new CWrapSheetOperation(FetchNextUniqueID(0), this);
    COperationEvaluationContext context(m_geomManager->GetMainInstance(), false, false, true, true);
    return AppendJoin(*this, wrap, {wrapped->GetSheetPart(), wrapped->GetTargetPart()},
                      [&] { return wrap->EvaluateWithParameters(wrapped.get(), &context); });
}

bool CGeomOperationsManager::CreateHelix(const CHelixParameters& parameters)
{
    TAV_ASSERT_TEXT(m_currentCS, "cs");
    if (!m_currentCS)
        return false;
    CHelixOperation* helix = parameters.IsSpiral() ? new CSpiralOperation(FetchNextUniqueID(0), this, m_currentCS)
                                                   : new CHelixOperation(FetchNextUniqueID(0), this, m_currentCS);
    bool evaluated = false;
    const bool appended = AppendEvaluatedOperation(
        helix, parameters.GetPartID(),
        [&] {
            evaluated = true;
            return helix->EvaluateWithParameters(&parameters);
        },
        m_currentCS);
    if (!appended && evaluated)
        RegenerateInstance(m_geomManager->GetMainInstance(), false);
    return appended;
}

bool CGeomOperationsManager::Connect(const CConnectParameters& parameters)
{
    const std::vector<int>& parts = parameters.GetParts();
    TAV_ASSERT_TEXT(parts.size() > 1, "parentPartsID.size() > 1");
    if (parts.size() < 2)
        return false;
    auto* connect = new CConnectOperation(FetchNextUniqueID(0), this);
    return AppendJoin(*this, connect, parts, [&] { return connect->EvaluateWithParameters(&parameters); });
}
