// Splitting parts at a plane of the current coordinate system: each part's
// history takes the split and its edit, "Both" makes a new part of the other
// side, and what a split leaves without a body is deleted.
#include <set>

#include "brixel/IBody.h"
#include "brixel/INativeKernel.h"
#include "geomkernel/GeometryFunctions.h"
#include "geomkernel/GeometryMessageIds.h"
#include "geomkernel/SplitParameters.h"
#include "geometrycore/CoordinateSystem.h"
#include "geometrycore/GeomOperationsManager.h"
#include "geometrycore/GeometryMessages.h"
#include "geometrycore/IGeometryCoreManager.h"
#include "geometrycore/IModelInstance.h"
#include "geometrycore/OperationEvaluationContext.h"
#include "geometrycore/Part.h"
#include "geometrycore/PrimitiveOperation.h"
#include "geometrycore/SplitOperation.h"
#include "halvane/Diagnostics.h"

bool CGeomOperationsManager::Split(const CSplitToParameters& parameters, std::vector<IPart*>& newParts)
{
    // The list form does the work so that a recording manager records it.
    const int partID = parameters.GetSourcePartID();
    CPart* part = FindPart(partID, false);
    if (!part || !part->GetLastBodyOperation() || !m_currentCS || !parameters.Validate())
        return false;
    const int plane = parameters.GetSplitPlane();
    if (parameters.GetSplitCrossingObjectsOnly() && !PartCrossesSplitPlane(partID, plane))
        return false;
    // A split that would leave the part nothing is refused, the part kept
    // and the refusal told. The list form would delete the part (its body
    // gone with a side kept empty) or, for "Both", hand its whole body to a
    // new part of another name: a lost or renamed part for a cut that cut
    // nothing.
    if (!SplitSideHasBody(partID, plane, parameters.GetWhichSide() != CSplitToParameters::kPositiveOnly)) {
        PostGeometryMessage(1, kMsgSplitKeepsNothing, -1, {part->GetName()}, {partID});
        return false;
    }
    if (!HasIDsForCommand())
        return false;
    Split(newParts, {partID}, parameters);
    return true;
}

void CGeomOperationsManager::Split(std::vector<IPart*>& newParts, const std::vector<int>& partIDs,
                                   const CSplitToParameters& parameters)
{
    TAV_ASSERT_TEXT(m_geomManager->IsStartOperationCalled(), "m_geomManager->IsStartOperationCalled() == true");
    TAV_ASSERT_TEXT(m_currentCS, "cs");
    if (!m_currentCS || !CommandInfo() || partIDs.empty() || !HasIDsForCommand())
        return;
    const bool crossingOnly = parameters.GetSplitCrossingObjectsOnly();
    // The plane is checked once (message 9999), not once a part.
    CSplitToParameters check(m_geomManager, partIDs.front());
    check.SetSplitPlane(parameters.GetSplitPlane());
    if (!check.Validate())
        return;
    IModelInstance* main = m_geomManager->GetMainInstance();
    std::vector<int> emptied;
    std::set<int> seen;
    for (int partID : partIDs) {
        // A part named twice is split once.
        if (!seen.insert(partID).second)
            continue;
        if (crossingOnly && !PartCrossesSplitPlane(partID, parameters.GetSplitPlane()))
            continue;
        CSplitToParameters one(m_geomManager, partID);
        one.SetSplitPlane(parameters.GetSplitPlane());
        one.SetWhichSide(parameters.GetWhichSide());
        CPart* newPart = nullptr;
        if (!SplitPart(one, newPart))
            continue;
        const bool newPartHasBody = newPart && main && main->GetPartBody(newPart->GetID());
        if (newPartHasBody)
            newParts.push_back(newPart);
        if (crossingOnly)
            continue;
        if (main && !main->GetPartBody(partID))
            emptied.push_back(partID);
        if (newPart && !newPartHasBody)
            emptied.push_back(newPart->GetID());
    }
    // What a split left without a body goes, the model made again once.
    for (size_t i = 0; i < emptied.size(); ++i)
        DeletePartWithUndo(emptied[i], i + 1 == emptied.size());
    if (!emptied.empty())
        PostGeometryMessage(0, kMsgSplitPartsDeleted, -1, {});
}

bool CGeomOperationsManager::SplitPart(const CSplitToParameters& parameters, CPart*& newPart)
{
    newPart = nullptr;
    CPart* part = FindPart(parameters.GetSourcePartID(), false);
    TAV_ASSERT_TEXT(part, "part");
    CGeometryDependencyObject* tip = part ? part->GetLastBodyOperation() : nullptr;
    TAV_ASSERT_TEXT(!part || tip, "lastBodyOper");
    IModelInstance* main = m_geomManager->GetMainInstance();
    if (!tip || !main)
        return false;
    const bool both = parameters.GetWhichSide() == CSplitToParameters::kBothSides;
    const long toID = FetchNextUniqueID(0);
    const long fromID = both ? FetchNextUniqueID(0) : id::invalidID;
    const long editID = FetchNextUniqueID(0);
    auto* splitTo = new CSplitToOperation(toID, this, m_currentCS);
    const bool adopted = splitTo->TakeParametersFrom(&parameters);
    TAV_ASSERT_TEXT(adopted, "ret == true");
    AppendOperationToPart(splitTo, part->GetID(), {}, m_currentCS, nullptr);
    // An empty side is no failure here: the caller deletes what has no body.
    COperationEvaluationContext context(main, false, false, false, true);
    auto* edit = new CSplitEditOperation(editID, this, toID, fromID);
    CSplitFromParameters empty(m_geomManager);
    edit->GetBaseBody(&empty, &context);
    const bool appended = AppendOperationToPart(edit, part->GetID(), {}, nullptr, splitTo);
    TAV_ASSERT_TEXT(appended, "ret == true");
    if (!both)
        return true;
    auto* from = new CSplitFromOperation(fromID, this, toID);
    from->EvaluateWithParameters(&empty, &context);
    AddPartWithUndo(from, tip, newPart, splitTo, part->GetFlags());
    TAV_ASSERT_TEXT(newPart, "newPart");
    if (newPart) {
        newPart->CopyAttributesFrom(*part);
        newPart->SetName(m_nameServer.GetUniqueName(part->GetName() + L"_Split"));
    }
    return true;
}

bool CGeomOperationsManager::PartCrossesSplitPlane(int partID, int plane) const
{
    return SplitSideHasBody(partID, plane, false) && SplitSideHasBody(partID, plane, true);
}

bool CGeomOperationsManager::SplitSideHasBody(int partID, int plane, bool negative) const
{
    IModelInstance* main = m_geomManager->GetMainInstance();
    IBody* body = main && FindPart(partID, false) ? main->GetPartBody(partID) : nullptr;
    INativeKernel* kernel = main ? main->GetNativeKernel() : nullptr;
    CTransf3D transform;
    const bool ready = body && kernel && m_currentCS && plane >= 0 && plane <= 2 &&
                       main->GetCoordinateSystemTransformCopy(m_currentCS->GetID(), transform);
    TAV_ASSERT_TEXT(ready, "0");
    if (!ready)
        return false;
    // Something of the body is left once the other half-space is cut away.
    IBody* copy = kernel->CloneBody(body, 1, -1);
    if (!copy)
        return false;
    kernel->TransformBody(copy, transform.Inverse(), -1);
    IBody* half = geomfuncs::MakeToolPart(kernel, copy, plane, negative, nullptr, nullptr, -1);
    if (half && half != copy)
        DropBody(half);
    DropLeftoverBody(copy);
    return half != nullptr;
}
