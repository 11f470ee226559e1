// Local operations that change a part's body: offset, sheet thicken, cover
// surfaces, uncover faces, move faces and move edges.
#include "geomkernel/LocalOperationParameters.h"
#include "geomkernel/SheetThickenParameters.h"
#include "geometrycore/GeomOperationsManager.h"
#include "geometrycore/IGeometryCoreManager.h"
#include "geometrycore/CoordinateSystem.h"
#include "geometrycore/FaceAndEdgeEditOperations.h"
#include "geometrycore/OffsetAndThickenOperations.h"

namespace {
// Appends the local operation when it made its body. A failed one took the
// parent's body out of the main instance: the model is made again so that
// the part has its body back.
template <class Operation, class Parameters>
bool AppendEvaluatedLocalOperation(CGeomOperationsManager& ops, Operation* operation, const Parameters& parameters,
                          CGeometryDependencyObject* cs = nullptr)
{
    bool evaluated = false;
    const bool appended = ops.AppendEvaluatedOperation(
        operation, parameters.GetPartID(),
        [&] {
            IBody* body = operation->EvaluateWithParameters(&parameters);
            evaluated = true;
            return body;
        },
        cs);
    if (!appended && evaluated)
        ops.RegenerateInstance(ops.GetGeometryManager()->GetMainInstance(), false);
    return appended;
}
} // namespace

bool CGeomOperationsManager::OffsetFaces(const COffsetParameters& parameters)
{
    return AppendEvaluatedLocalOperation(*this, new COffsetOperation(FetchNextUniqueID(0), this), parameters);
}

bool CGeomOperationsManager::ThickenSheet(const CSheetThickenParameters& parameters)
{
    return AppendEvaluatedLocalOperation(*this, new CSheetThickenOperation(FetchNextUniqueID(0), this), parameters);
}

bool CGeomOperationsManager::CoverSurfaces(const CLocalOperationParameters& parameters)
{
    return AppendEvaluatedLocalOperation(*this, new CCoverSurfaceOperation(FetchNextUniqueID(0), this), parameters);
}

bool CGeomOperationsManager::UncoverFaces(const CUncoverFacesParameters& parameters)
{
    return AppendEvaluatedLocalOperation(*this, new CUncoverFacesOperation(FetchNextUniqueID(0), this), parameters);
}

// The moves read their vector in the current coordinate system, on which they depend.
bool CGeomOperationsManager::MoveFaces(const CMoveFacesParameters& parameters)
{
    return AppendEvaluatedLocalOperation(*this, new CMoveFacesOperation(FetchNextUniqueID(0), this, m_currentCS), parameters,
                                m_currentCS);
}

bool CGeomOperationsManager::MoveEdges(const CMoveEdgesParameters& parameters)
{
    return AppendEvaluatedLocalOperation(*this, new CMoveEdgesOperation(FetchNextUniqueID(0), this, m_currentCS), parameters,
                                m_currentCS);
}
