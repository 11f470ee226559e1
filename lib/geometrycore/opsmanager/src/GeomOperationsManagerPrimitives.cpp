// The creators of primitive parts and the covering of planar ones.
#include <cmath>
#include <memory>

#include "brixel/IBody.h"
#include "geomkernel/BoxParameters.h"
#include "geomkernel/LocalOperationParameters.h"
#include "geometrycore/BondwireOperation.h"
#include "geometrycore/BoxOperation.h"
#include "geometrycore/EquationPrimitives.h"
#include "geometrycore/OperationEvaluationContext.h"
#include "geometrycore/PolylineOperation.h"
#include "geometrycore/RegionOperation.h"
#include "geometrycore/UserDefinedPrimitiveOperation.h"
#include "geometrycore/CoordinateSystem.h"
#include "geometrycore/GeomOperationsManager.h"
#include "geometrycore/IGeometryCoreManager.h"
#include "geometrycore/IModelInstance.h"
#include "geometrycore/LocalOperation.h"
#include "geometrycore/Part.h"
#include "geometrycore/PlanarPrimitives.h"
#include "geometrycore/SolidPrimitives.h"
#include "halvane/Diagnostics.h"

template <class Operation>
IPart* CGeomOperationsManager::CreatePrimitivePart(const COperationParameter& parameters, ICoordinateSystem* cs)
{
    TAV_ASSERT_TEXT(m_geomManager->IsStartOperationCalled(), "m_geomManager->IsStartOperationCalled() == true");
    if (!HasIDsForCommand())
        return nullptr;
    // Creation needs the bracket's command info and the main instance.
    IModelInstance* main = m_geomManager->GetMainInstance();
    if (!CommandInfo() || !main)
        return nullptr;
    auto* refCS = cs ? dynamic_cast<CCoordinateSystem*>(cs) : m_currentCS;
    TAV_ASSERT_TEXT(refCS, "cs");
    if (!refCS)
        return nullptr;
    const id::ID id = FetchNextUniqueID(0);
    auto* operation = new Operation(id, this, refCS);
    IBody* body = operation->EvaluateWithParameters(&parameters);
    if (!body) {
        main->ForgetObject(id);
        delete operation;
        return nullptr;
    }
    CPart* part = nullptr;
    AddPartWithUndo(operation, refCS, part, nullptr, -1);
    TAV_ASSERT_TEXT(part, "newPart");
    return part;
}

IPart* CGeomOperationsManager::CreateBox(const CBoxParameters& parameters, ICoordinateSystem* cs)
{
    return CreatePrimitivePart<CBoxOperation>(parameters, cs);
}

IPart* CGeomOperationsManager::CreateCylinder(const CCylinderParameters& parameters, ICoordinateSystem* cs)
{
    return CreatePrimitivePart<CCylinderOperation>(parameters, cs);
}

IPart* CGeomOperationsManager::CreateRegularPolyhedron(const CPolyhedronParameters& parameters, ICoordinateSystem* cs)
{
    return CreatePrimitivePart<CPolyhedronOperation>(parameters, cs);
}

IPart* CGeomOperationsManager::CreateSphere(const CSphereParameters& parameters, ICoordinateSystem* cs)
{
    return CreatePrimitivePart<CSphereOperation>(parameters, cs);
}

IPart* CGeomOperationsManager::CreateTorus(const CTorusParameters& parameters, ICoordinateSystem* cs)
{
    std::unique_ptr<CTorusParameters> copy(parameters.CreateCopy());
    const double minor = copy->GetMinorRadius().GetValue();
    if (minor < 0)
        copy->SetMinorRadius(Value(std::fabs(minor), Units::kNoUnits));
    return CreatePrimitivePart<CTorusOperation>(*copy, cs);
}

IPart* CGeomOperationsManager::CreateCone(const CConeParameters& parameters, ICoordinateSystem* cs)
{
    return CreatePrimitivePart<CConeOperation>(parameters, cs);
}

IPart* CGeomOperationsManager::CreateCircle(const CCircleParameters& parameters, ICoordinateSystem* cs)
{
    IPart* part = CreatePrimitivePart<CCircleOperation>(parameters, cs);
    CoverWirePart(part, parameters.GetIsCovered());
    return part;
}

IPart* CGeomOperationsManager::CreateEllipse(const CEllipseParameters& parameters, ICoordinateSystem* cs)
{
    IPart* part = CreatePrimitivePart<CEllipseOperation>(parameters, cs);
    CoverWirePart(part, parameters.GetIsCovered());
    return part;
}

IPart* CGeomOperationsManager::CreateArc(const CArcParameters& parameters, ICoordinateSystem* cs)
{
    return CreatePrimitivePart<CArcOperation>(parameters, cs);
}

IPart* CGeomOperationsManager::CreateRectangle(const CRectangleParameters& parameters, ICoordinateSystem* cs)
{
    IPart* part = CreatePrimitivePart<CRectangleOperation>(parameters, cs);
    CoverWirePart(part, parameters.GetIsCovered());
    return part;
}

IPart* CGeomOperationsManager::CreateRegularPolygon(const CRegularPolygonParameters& parameters,
                                                   ICoordinateSystem* cs)
{
    IPart* part = CreatePrimitivePart<CRegularPolygonOperation>(parameters, cs);
    CoverWirePart(part, parameters.GetIsCovered());
    return part;
}

// ---- covering ----

template <class Operation>
bool CGeomOperationsManager::AppendLocalOperation(const CLocalOperationParameters& parameters, Operation* operation)
{
    CPart* part = FindPart(parameters.GetPartID(), false);
    TAV_ASSERT_TEXT(part, "part");
    CGeometryDependencyObject* last = part ? part->GetLastBodyOperation() : nullptr;
    TAV_ASSERT_TEXT(last, "lastBodyOper");
    if (!last) {
        delete operation;
        return false;
    }
    IBody* body = operation->EvaluateWithParameters(&parameters);
    const bool appended = AddOperationToPart(operation, part->GetID(), last, nullptr, nullptr);
    TAV_ASSERT_TEXT(appended, "bSuccess");
    return body != nullptr;
}

bool CGeomOperationsManager::CoverLines(const CLocalOperationParameters& parameters)
{
    TAV_ASSERT_TEXT(m_geomManager->IsStartOperationCalled(), "m_geomManager->IsStartOperationCalled() == true");
    if (!HasIDsForCommand())
        return false;
    return AppendLocalOperation(parameters, new CCoverLineOperation(FetchNextUniqueID(0), this));
}

void CGeomOperationsManager::CoverWirePart(IPart* part, bool cover)
{
    if (!part || !cover)
        return;
    CLocalOperationParameters parameters(m_geomManager, part->GetID());
    CoverLines(parameters);
}

IPart* CGeomOperationsManager::CreatePolyline(const CPolylineParameters& parameters, ICoordinateSystem* cs)
{
    IPart* part = CreatePrimitivePart<CPolylineOperation>(parameters, cs);
    if (parameters.IsClosed())
        CoverWirePart(part, parameters.IsCovered());
    return part;
}

IPart* CGeomOperationsManager::CreateEquationCurve(const CEquationBasedCurveParameters& parameters,
                                                  ICoordinateSystem* cs)
{
    return CreatePrimitivePart<CEquationBasedCurveOperation>(parameters, cs);
}

IPart* CGeomOperationsManager::CreateEquationSurface(const CEquationBasedSurfaceParameters& parameters,
                                                    ICoordinateSystem* cs)
{
    return CreatePrimitivePart<CEquationBasedSurfaceOperation>(parameters, cs);
}

IPart* CGeomOperationsManager::CreateBondWire(const CBondwireParameters& parameters, ICoordinateSystem* cs)
{
    return CreatePrimitivePart<CBondwireOperation>(parameters, cs);
}

IPart* CGeomOperationsManager::CreateUserDefinedPart(const CUserDefinedPrimitiveParameters& parameters,
                                                    ICoordinateSystem* cs)
{
    return CreatePrimitivePart<CUserDefinedPrimitiveOperation>(parameters, cs);
}

// ---- the region ----

IPart* CGeomOperationsManager::CreateRegion(const CRegionParameters& parameters)
{
    IPart* part = CreatePrimitivePart<CRegionOperation>(parameters, nullptr);
    if (part && !m_regionIdentity) {
        CPart* region = FindPart(part->GetID(), false);
        auto* op = region ? dynamic_cast<CGeometryOperation*>(region->GetLastBodyOperation()) : nullptr;
        if (op && op->GetIdentity())
            m_regionIdentity.reset(op->GetIdentity()->Clone());
    }
    return part;
}

const COperationIdentity* CGeomOperationsManager::GetRegionIdentity() const
{
    return m_regionIdentity.get();
}

int CGeomOperationsManager::GetRegionPartID() const
{
    return m_regionIdentity ? static_cast<int>(m_regionIdentity->GetBodyID()) : id::invalidID;
}

bool CGeomOperationsManager::HasRegion() const
{
    const int id = GetRegionPartID();
    return id != id::invalidID && FindPart(id, false) != nullptr;
}

bool CGeomOperationsManager::IsRegionPart(int partID) const
{
    return HasRegion() && partID == GetRegionPartID();
}

int CGeomOperationsManager::GetRegionOperationID() const
{
    CPart* region = HasRegion() ? FindPart(GetRegionPartID(), false) : nullptr;
    CGeometryDependencyObject* op = region ? region->GetLastBodyOperation() : nullptr;
    return op ? op->GetID() : id::invalidID;
}

void CGeomOperationsManager::UpdateRegionPart(IModelInstance* instance, bool regenerate)
{
    if (!instance || !regenerate || !HasRegion() || instance->GetPartBody(GetRegionPartID()))
        return;
    // The region follows the model box of the bodies made so far.
    instance->ResetModelBoundingBox();
    COperationEvaluationContext context(instance, true, false, true, true);
    UpdateParts({GetRegionPartID()}, context, false);
}
