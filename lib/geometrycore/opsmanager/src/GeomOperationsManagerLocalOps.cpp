// Local operations that change a part's whole body: offset and sheet thicken.
#include "geomkernel/LocalOperationParameters.h"
#include "geomkernel/SheetThickenParameters.h"
#include "geometrycore/GeomOperationsManager.h"
#include "geometrycore/GeometryManager.h"
#include "geometrycore/OffsetAndThickenOperations.h"

namespace {
// Appends the local operation when it made its body. A failed one took the
// parent's body out of the main instance: the model is made again so that
// the part has its body back.
template <class Operation, class Parameters>
bool AppendWholeBodyOperation(CGeomOperationsManager& ops, const Parameters& parameters)
{
    auto* operation = new Operation(ops.FetchNextUniqueID(0), &ops);
    bool evaluated = false;
    const bool appended = ops.AppendEvaluatedOperation(operation, parameters.GetPartID(), [&] {
        IBody* body = operation->EvaluateWithParameters(&parameters);
        evaluated = true;
        return body;
    });
    if (!appended && evaluated)
        ops.RegenerateInstance(ops.GetGeometryManager()->GetMainInstance(), false);
    return appended;
}
} // namespace

bool CGeomOperationsManager::OffsetFaces(const COffsetParameters& parameters)
{
    return AppendWholeBodyOperation<COffsetOperation>(*this, parameters);
}

bool CGeomOperationsManager::SheetThicken(const CSheetThickenParameters& parameters)
{
    return AppendWholeBodyOperation<CSheetThickenOperation>(*this, parameters);
}
