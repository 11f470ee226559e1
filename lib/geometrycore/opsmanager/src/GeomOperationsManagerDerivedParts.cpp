// Parts derived from a part without changing it: sections, bodies from
// faces and edges, faces swept along their normal.
#include <algorithm>

#include "brixel/IBody.h"
#include "geomkernel/CloneParameters.h"
#include "geomkernel/DesktopMessageManager.h"
#include "geomkernel/DetachEdgesParameters.h"
#include "geomkernel/DetachFacesParameters.h"
#include "geometrycore/BodyFromOperations.h"
#include "geometrycore/CoordinateSystem.h"
#include "geometrycore/GeomOperationsManager.h"
#include "geometrycore/IGeometryCoreManager.h"
#include "geometrycore/IModelInstance.h"
#include "geometrycore/Part.h"
#include "geometrycore/SectionOperation.h"
#include "geomkernel/GeometryMessageIds.h"
#include "halvane/Diagnostics.h"
#include "halvane/Message.h"

CPart* CGeomOperationsManager::Section(const CSectionToParameters& parameters)
{
    TAV_ASSERT_TEXT(m_geomManager->IsStartOperationCalled(), "m_geomManager->IsStartOperationCalled() == true");
    if (!HasIDsForCommand())
        return nullptr;
    TAV_ASSERT_TEXT(m_currentCS, "cs");
    CPart* part = FindPart(parameters.GetClonedPartID(), false);
    TAV_ASSERT_TEXT(part, "part");
    CGeometryDependencyObject* tip = part ? part->GetLastBodyOperation() : nullptr;
    TAV_ASSERT_TEXT(!part || tip, "lastBodyOper");
    if (!tip || !m_currentCS || !CommandInfo() || !parameters.Validate())
        return nullptr;
    const long toID = FetchNextUniqueID(0);
    const long fromID = FetchNextUniqueID(0);
    auto* to = new CSectionToOperation(toID, this, m_currentCS);
    if (!to->TakeParametersFrom(&parameters)) {
        delete to;
        return nullptr;
    }
    to->SetParentPart(part);
    // The section-to stands in the history while the sheet is made, so that
    // a section that makes no sheet leaves the part as it was: no new part
    // without a body, no section-to in the source's history. (Adding the
    // empty part anyway would put a part without a body into the model,
    // which save, reopen and every later command treat as a damaged part;
    // the command is refused instead and changes nothing.)
    part->GetOperationListForEdit().push_back(to);
    auto* from = new CSectionFromOperation(fromID, this, toID);
    CCloneFromParameters fromParameters(m_geomManager, part->GetID());
    fromParameters.SetWhichClone(0);
    IBody* sheet = from->EvaluateWithParameters(&fromParameters);
    part->GetOperationListForEdit().pop_back();
    if (!sheet) {
        m_geomManager->GetMainInstance()->ForgetObject(static_cast<int>(fromID));
        delete from;
        delete to;
        return nullptr;
    }
    const bool ret = AddOperationToPart(to, part->GetID(), nullptr, m_currentCS, nullptr);
    TAV_ASSERT_TEXT(ret, "ret == true");
    return AddClonedPart(from, part, to, tip);
}

namespace {
// Whether the body has one of the faces (or edges); message 122 (or 201)
// for each of them when it has none.
bool AnyEntityInBody(const IBody& body, const std::vector<int>& ids, bool edges)
{
    std::vector<id::ID> present;
    std::vector<std::pair<int, AString>> names;
    body.GetEntityIDs(edges ? IBody::kEdges : IBody::kFaces, present, names);
    for (int id : ids)
        if (id != id::invalidID && std::find(present.begin(), present.end(), id) != present.end())
            return true;
    if (IMessageManager* mm = GetDesktopMessageManager())
        for (int id : ids) {
            TarvexMessage message(1, kGeometryMessageCatalog, edges ? kMsgBodyFromEdgeMissing : kMsgBodyFromFaceMissing);
            message.AddArg(AString::Format(L"%d", id));
            mm->AddMessage(message);
        }
    return false;
}
} // namespace

template <class ToOp, class FromOp, class FromParams, class ToParams>
bool CGeomOperationsManager::MakePartsFromEntities(const ToParams& parameters, const std::vector<int>& entityIDs,
                                                   bool edges, std::vector<IPart*>& newParts,
                                                   const wchar_t* request, int contextCode)
{
    const size_t count = entityIDs.size();
    TAV_ASSERT_TEXT(m_geomManager->IsStartOperationCalled(), "m_geomManager->IsStartOperationCalled() == true");
    if (!HasIDsForCommand())
        return false;
    TAV_ASSERT_TEXT(m_currentCS, "cs");
    CPart* part = FindPart(parameters.GetPartID(), false);
    if (!part) {
        if (IMessageManager* mm = GetDesktopMessageManager()) {
            TarvexMessage message(1, kGeometryMessageCatalog, kMsgPartNotFound, contextCode);
            message.AddArg(request);
            message.AddArg(AString::Format(L"%d", parameters.GetPartID()));
            mm->AddMessage(message);
        }
        return false;
    }
    CGeometryDependencyObject* tip = part->GetLastBodyOperation();
    TAV_ASSERT_TEXT(tip, "lastBodyOper");
    IModelInstance* main = m_geomManager->GetMainInstance();
    IBody* body = tip && main ? main->GetCachedBody(tip->GetID()) : nullptr;
    TAV_ASSERT_TEXT(!tip || body, "body");
    if (!body || !CommandInfo())
        return false;
    // With not one of the faces or edges in the body nothing could be made:
    // each missing one is named and the command is refused before the
    // history changes.
    if (!AnyEntityInBody(*body, entityIDs, edges))
        return false;
    const long toID = FetchNextUniqueID(0);
    std::vector<long> fromIDs;
    for (size_t k = 0; k < count; ++k)
        fromIDs.push_back(FetchNextUniqueID(0));
    auto* to = new ToOp(toID, this);
    bool ret = to->TakeParametersFrom(&parameters);
    TAV_ASSERT_TEXT(ret, "ret == true");
    ret = ret && AddOperationToPart(to, part->GetID(), nullptr, nullptr, nullptr);
    TAV_ASSERT_TEXT(ret, "ret == true");
    if (!ret) {
        delete to;
        return false;
    }
    size_t made = 0;
    for (size_t k = 0; k < count; ++k) {
        auto* from = new FromOp(fromIDs[k], this, toID);
        FromParams fromParameters(m_geomManager, static_cast<int>(k));
        if (!from->GetSourceBody(&fromParameters)) {
            main->ForgetObject(static_cast<int>(fromIDs[k]));
            delete from;
            continue;
        }
        if (CPart* newPart = AddClonedPart(from, part, to, tip)) {
            newParts.push_back(newPart);
            ++made;
        }
    }
    // Entities that give no part (not on the body, a sweep of no length):
    // the command fails, and is taken back whole.
    if (made == 0) {
        if (IMessageManager* mm = GetDesktopMessageManager()) {
            TarvexMessage message(1, kGeometryMessageCatalog, kMsgOperationGaveNoBody, contextCode);
            message.AddArg(request);
            mm->AddMessage(message);
        }
        return false;
    }
    return true;
}

bool CGeomOperationsManager::CreateObjectFromFaces(const CBodyFromFaceToParameters& parameters,
                                                   std::vector<IPart*>& newParts)
{
    return MakePartsFromEntities<CBodyFromFaceToOperation, CBodyFromFaceFromOperation, CBodyFromFaceFromParameters>(
        parameters, parameters.GetFacesToDetach(), false, newParts, L"Body From Face", 120040);
}

bool CGeomOperationsManager::CreateObjectFromEdges(std::vector<IPart*>& newParts,
                                                   const CBodyFromEdgeToParameters& parameters)
{
    return MakePartsFromEntities<CBodyFromEdgeToOperation, CBodyFromEdgeFromOperation, CBodyFromEdgeFromParameters>(
        parameters, parameters.GetEdges(), true, newParts, L"Body From Edge", 120088);
}

bool CGeomOperationsManager::SweepFaceAlongNormal(const CSweepFaceAlongNormalToParameters& parameters,
                                                  std::vector<IPart*>& newParts)
{
    return MakePartsFromEntities<CSweepFaceAlongNormalToOperation, CSweepFaceAlongNormalFromOperation,
                                 CSweepFaceAlongNormalFromParameters>(
        parameters, parameters.GetFacesToDetach(), false, newParts, L"Sweep Face Along Normal", 120040);
}
