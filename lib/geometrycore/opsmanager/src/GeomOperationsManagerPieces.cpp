// The creators of the operations that make new parts of pieces of a part's
// body: separate (its lumps) and detach (chosen faces or edges). The To
// operation is appended to the part; each piece heads a new part through a
// From operation evaluated in the same context, with the part's attributes.
#include "brixel/IBody.h"
#include "geomkernel/DetachEdgesParameters.h"
#include "geomkernel/DetachFacesParameters.h"
#include "geomkernel/SeparateParameters.h"
#include "geometrycore/DetachOperations.h"
#include "geometrycore/GeomOperationsManager.h"
#include "geometrycore/IGeometryCoreManager.h"
#include "geometrycore/IModelInstance.h"
#include "geometrycore/OperationEvaluationContext.h"
#include "geometrycore/Part.h"
#include "geometrycore/SeparateOperations.h"
#include "halvane/Diagnostics.h"

bool CGeomOperationsManager::AppendPieceParts(CGeometryOperation* to, CPart* part, const std::vector<int>& fromIDs,
                                              const std::function<IBody*(COperationEvaluationContext&)>& evaluateTo,
                                              const std::function<CGeometryOperation*(long, size_t)>& makeFrom,
                                              const std::function<COperationParameter*(size_t)>& fromParameters,
                                              const AString& nameSuffix, std::vector<IPart*>& newParts)
{
    CGeometryDependencyObject* tip = part->GetLastBodyOperation();
    COperationEvaluationContext context(m_geomManager->GetMainInstance(), false, false, true, true);
    if (!tip || !evaluateTo(context)) {
        DiscardFailedOperation(to);
        return false;
    }
    AppendOperationToPart(to, part->GetID(), {}, nullptr, nullptr);
    for (size_t i = 0; i < fromIDs.size(); ++i) {
        CGeometryOperation* from = makeFrom(fromIDs[i], i);
        std::unique_ptr<COperationParameter> parameters(fromParameters(i));
        if (!from->EvaluateWithParameters(parameters.get(), &context)) {
            m_geomManager->GetMainInstance()->ForgetObject(static_cast<int>(from->GetID()));
            delete from;
            continue;
        }
        CPart* newPart = nullptr;
        AddPartWithUndo(from, tip, newPart, to, -1);
        if (newPart) {
            newPart->CopyAttributesFrom(*part);
            if (nameSuffix.empty())
                NamePartFromBody(newPart, part, newPart->GetCurrentBody());
            else
                newPart->SetName(m_nameServer.GetUniqueName(part->GetName() + nameSuffix));
            newParts.push_back(newPart);
        }
    }
    return true;
}

bool CGeomOperationsManager::SeparateBody(const CSeparateToParameters& parameters, std::vector<IPart*>& newParts)
{
    TAV_ASSERT_TEXT(m_geomManager->IsStartOperationCalled(), "m_geomManager->IsStartOperationCalled() == true");
    if (!HasIDsForCommand())
        return false;
    CPart* part = FindPart(parameters.GetSeparatedPartID(), false);
    IBody* body = part ? part->GetBody(nullptr) : nullptr;
    if (!body || !CommandInfo())
        return false;
    const int lumps = body->GetNumLumps();
    auto* to = new CSeparateToOperation(FetchNextUniqueID(0), this);
    std::vector<int> fromIDs;
    for (int k = 1; k < lumps; ++k)
        fromIDs.push_back(static_cast<int>(FetchNextUniqueID(0)));
    if (!fromIDs.empty())
        to->SetSeparateFromOperationIDs(fromIDs);
    return AppendPieceParts(
        to, part, fromIDs, [&](COperationEvaluationContext& context) { return to->GetBaseBody(&parameters, &context); },
        [&](long id, size_t) { return new CSeparateFromOperation(id, this); },
        [&](size_t k) { return new CSeparateFromParameters(m_geomManager, static_cast<int>(k)); }, AString(),
        newParts);
}

bool CGeomOperationsManager::DetachFaces(const CDetachFacesToParameters& parameters, std::vector<IPart*>& newParts)
{
    TAV_ASSERT_TEXT(m_geomManager->IsStartOperationCalled(), "m_geomManager->IsStartOperationCalled() == true");
    if (!HasIDsForCommand())
        return false;
    CPart* part = FindPart(parameters.GetPartID(), false);
    if (!part || !CommandInfo() || parameters.GetFacesToDetach().empty())
        return false;
    auto* to = new CDetachFacesToOperation(FetchNextUniqueID(0), this);
    std::vector<int> fromIDs;
    for (size_t i = 0; i < parameters.GetFacesToDetach().size(); ++i)
        fromIDs.push_back(static_cast<int>(FetchNextUniqueID(0)));
    to->SetDetachFromOperationIDs(fromIDs);
    return AppendPieceParts(
        to, part, fromIDs,
        [&](COperationEvaluationContext& context) { return to->EvaluateWithParameters(&parameters, &context); },
        [&](long id, size_t) { return new CDetachFacesFromOperation(id, this, to->GetID()); },
        [&](size_t i) { return new CDetachFacesFromParameters(m_geomManager, static_cast<int>(i)); }, L"_Detach",
        newParts);
}

bool CGeomOperationsManager::DetachEdges(const CDetachEdgesToParameters& parameters, std::vector<IPart*>& newParts)
{
    TAV_ASSERT_TEXT(m_geomManager->IsStartOperationCalled(), "m_geomManager->IsStartOperationCalled() == true");
    if (!HasIDsForCommand())
        return false;
    CPart* part = FindPart(parameters.GetPartID(), false);
    if (!part || !CommandInfo() || parameters.GetEdgesToDetach().empty())
        return false;
    auto* to = new CDetachEdgesToOperation(FetchNextUniqueID(0), this);
    std::vector<int> fromIDs;
    for (size_t i = 0; i < parameters.GetEdgesToDetach().size(); ++i)
        fromIDs.push_back(static_cast<int>(FetchNextUniqueID(0)));
    to->SetDetachFromOperationIDs(fromIDs);
    return AppendPieceParts(
        to, part, fromIDs,
        [&](COperationEvaluationContext& context) { return to->EvaluateWithParameters(&parameters, &context); },
        [&](long id, size_t) { return new CDetachEdgesFromOperation(id, this, to->GetID()); },
        [&](size_t i) { return new CDetachEdgesFromParameters(m_geomManager, static_cast<int>(i)); }, L"_Detach",
        newParts);
}
