// The creators of the operations that edit a part's body in its history.
#include "brixel/IBody.h"
#include "geomkernel/BlendParameters.h"
#include "geometrycore/BlendOperation.h"
#include "geometrycore/GeomOperationsManager.h"
#include "geometrycore/GeometryManager.h"
#include "geometrycore/GeometryManagerInstance.h"
#include "geometrycore/Part.h"
#include "halvane/Diagnostics.h"

bool CGeomOperationsManager::AppendEvaluatedOperation(CGeometryOperation* operation, int partID,
                                                      const std::function<IBody*()>& evaluate)
{
    TAV_ASSERT_TEXT(m_geomManager->IsStartOperationCalled(), "m_geomManager->IsStartOperationCalled() == true");
    CPart* part = FindPart(partID, false);
    TAV_ASSERT_TEXT(part, "part");
    CGeometryDependencyObject* last = part ? part->GetLastBodyOperation() : nullptr;
    TAV_ASSERT_TEXT(last, "lastBodyOper");
    if (!last || !m_geomManager->GetMainInstance()) {
        delete operation;
        return false;
    }
    // Only an operation that made its body enters the history: a failed one
    // leaves the part with the body and history it had.
    if (!evaluate()) {
        m_geomManager->GetMainInstance()->ForgetObject(operation->GetID());
        delete operation;
        return false;
    }
    const bool appended = AddOperationToPart(operation, partID, last, nullptr, nullptr);
    TAV_ASSERT_TEXT(appended, "bSuccess");
    return appended;
}

bool CGeomOperationsManager::Fillet(const CFilletParameters& parameters)
{
    auto* fillet = new CFilletOperation(FetchNextUniqueID(0), this, nullptr);
    return AppendEvaluatedOperation(fillet, parameters.GetPartID(),
                                    [&] { return fillet->EvaluateWithParameters(parameters); });
}

bool CGeomOperationsManager::Chamfer(const CChamferParameters& parameters)
{
    auto* chamfer = new CChamferOperation(FetchNextUniqueID(0), this, nullptr);
    return AppendEvaluatedOperation(chamfer, parameters.GetPartID(),
                                    [&] { return chamfer->EvaluateWithParameters(parameters); });
}
