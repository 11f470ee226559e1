// Clones and duplicates: parts copied through the clone family of From/To
// operation pairs, and the duplicates joined into the source part.
#include <memory>

#include "brixel/IBody.h"
#include "geomkernel/DesktopMessageManager.h"
#include "geomkernel/DuplicateParameters.h"
#include "geomkernel/GeometryMessageIds.h"
#include "geomkernel/SolidraIDMap.h"
#include "geometrycore/CloneEditOperation.h"
#include "geometrycore/CloneFromOperationIdentity.h"
#include "geometrycore/CloneOperation.h"
#include "geometrycore/CoordinateSystem.h"
#include "geometrycore/GeomOperationsManager.h"
#include "geometrycore/GeometryMessages.h"
#include "geometrycore/IGeometryCoreManager.h"
#include "geometrycore/IModelInstance.h"
#include "geometrycore/Part.h"
#include "halvane/Diagnostics.h"
#include "halvane/Message.h"
#include "ventari/IProgressMonitor.h"

namespace {
// The ID map of one copy: the part's name and ID and every source face,
// edge and vertex ID to the copy's.
std::unique_ptr<CSolidraIDMap> CloneIDMap(const CPart& source, const CPart& copy, const CCloneFromOperation& from)
{
    auto map = std::make_unique<CSolidraIDMap>();
    map->AddPartName(source.GetName(), copy.GetName());
    map->AddPartID(source.GetID(), copy.GetID());
    // The cast gives null when the identity is of another type. The map then carries only the
    // part's name and ID, and the caller still gets a usable, if shorter, map.
    auto* identity = dynamic_cast<CCloneFromOperationIdentity*>(from.GetIdentity());
    TAV_ASSERT_TEXT(identity, "p_cloneOpID");
    if (identity) {
        std::map<int, int> ids;
        // Each pair runs from source to copy: if source face 12 became face 40 in the copy, the
        // entry is AddFaceID(12, 40).
        identity->MapFaceIDs(ids);
        for (const auto& [oldID, newID] : ids)
            map->AddFaceID(oldID, newID);
        identity->MapEdgeIDs(ids);
        for (const auto& [oldID, newID] : ids)
            map->AddEdgeID(oldID, newID);
        identity->MapVertexIDs(ids);
        for (const auto& [oldID, newID] : ids)
            map->AddVertexID(oldID, newID);
    }
    return map;
}

// Whether the part has a body to copy; one left without (an operation of its
// history no longer evaluates) is refused with a message before anything is
// appended to its history.
bool HasBodyToCopy(IGeometryCoreManager* mgr, const CPart& part)
{
    // No main instance counts as no body, so the part is refused with the same message. The result
    // is false whether or not there is a message manager to show it.
    IModelInstance* main = mgr->GetMainInstance();
    if (main && main->GetPartBody(part.GetID()))
        return true;
    if (IMessageManager* mm = GetDesktopMessageManager()) {
        TarvexMessage message(1, kGeometryMessageCatalog, kMsgPartHasNoBody, -1);
        message.AddArg(part.GetName());
        mm->AddMessage(message);
    }
    return false;
}

// The part a duplicate copies and its last body operation (null when either
// is missing or the part has no body).
CPart* SourceOfDuplicate(CGeomOperationsManager& ops, const CCloneToParameters& parameters,
                         CGeometryDependencyObject*& tip)
{
    CPart* part = ops.FindPart(parameters.GetClonedPartID(), false);
    TAV_ASSERT_TEXT(part, "part");
    tip = part ? part->GetLastBodyOperation() : nullptr;
    TAV_ASSERT_TEXT(!part || tip, "lastBodyOper");
    // Clearing the tip here makes the two results agree: either both the part and its tip are set
    // or both are null, so callers need to test the tip alone.
    if (tip && !HasBodyToCopy(ops.GetGeometryManager(), *part))
        tip = nullptr;
    return tip ? part : nullptr;
}

// A From operation that made no body is forgotten by the main instance and deleted.
void DiscardCloneFrom(IGeometryCoreManager* mgr, CCloneFromOperation* from)
{
    // The ID is read from the operation, so the main instance must forget it before the delete.
    // This is for an operation that has not yet been put into a part; one already in a history has
    // to be taken out by the removal code instead.
    if (IModelInstance* main = mgr->GetMainInstance())
        main->ForgetObject(from->GetID());
    delete from;
}
} // namespace

// Last step shared by the operations that derive a new part. The From operation must already have
// given a body, since nothing here checks it, and sourceTip is the source operation the body came
// from. Callers that add many parts pass false for refreshAllObjects and must call
// UpdateAllObjectsList themselves afterwards.
CPart* CGeomOperationsManager::AddClonedPart(CGeometryDependencyObject* from, CPart* source, CGeometryDependencyObject* to,
                                             CGeometryDependencyObject* sourceTip, bool refreshAllObjects)
{
    IGeometryUIManager* ui = m_geomManager->GetUIManager();
    // Whether the new part is a model part follows the current user interface setting, not the
    // source: the source's bit is masked out first and set again only if the setting asks for it.
    // Without a UI manager the bit stays clear.
    const int flags = (source->GetFlags() & ~CPartAttributes::kNonModel) |
                      (ui && ui->GetNewPartsModelFlag() ? CPartAttributes::kNonModel : 0);
    CPart* newPart = nullptr;
    AddPartWithUndo(from, sourceTip, newPart, to, flags, refreshAllObjects);
    TAV_ASSERT_TEXT(newPart, "newPart");
    if (!newPart)
        return nullptr;
    // The name the part got when it was added is kept aside and put back, so that copying the
    // attributes cannot leave two parts with the source's name.
    const AString name = newPart->GetName();
    newPart->CopyAttributesFrom(*source);
    newPart->SetName(name);
    return newPart;
}

// Copies one part through a To operation at the end of the source's history and a From operation
// that starts the new part. The From refers to the To by ID, so the To is created and added first.
// Null means no clone was made, and a To already added has been removed again.
CPart* CGeomOperationsManager::ClonePart(int partID)
{
    TAV_ASSERT_TEXT(m_geomManager->IsStartOperationCalled(), "m_geomManager->IsStartOperationCalled() == true");
    if (!HasIDsForCommand())
        return nullptr;
    CPart* part = FindPart(partID, false);
    TAV_ASSERT_TEXT(part, "origPart");
    // Read before the To operation joins the history, so that it names the operation whose body is
    // being copied.
    CGeometryDependencyObject* tip = part ? part->GetLastBodyOperation() : nullptr;
    if (!tip || !CommandInfo() || !HasBodyToCopy(m_geomManager, *part))
        return nullptr;
    auto* to = new CCloneToOperation(FetchNextUniqueID(0), this, IGeometryOperationKinds::kCloneTo, nullptr);
    CCloneToParameters toParameters(m_geomManager, partID);
    bool ret = to->TakeParametersFrom(&toParameters);
    TAV_ASSERT_TEXT(ret, "ret == true");
    ret = AddOperationToPart(to, partID, nullptr, nullptr, nullptr);
    TAV_ASSERT_TEXT(ret, "ret == true");
    auto* from = new CCloneFromOperation(FetchNextUniqueID(0), this, IGeometryOperationKinds::kCloneFrom, to->GetID());
    CCloneFromParameters fromParameters(m_geomManager, partID);
    fromParameters.SetWhichClone(0);
    if (!from->EvaluateWithParameters(&fromParameters)) {
        TAV_ASSERT_TEXT(false, "bd");
        DiscardCloneFrom(m_geomManager, from);
        // Gone at once, as for a failed mirror duplicate: the booleans and
        // sweeps that clone a part go on within their own step.
        RemoveOperationByObject(to);
        return nullptr;
    }
    CPart* clone = AddClonedPart(from, part, to, tip);
    TAV_ASSERT_TEXT(clone, "clonePart");
    // This replaces the name kept by AddClonedPart: for a source named "Box" the name server is
    // asked for a unique name built on "Box_".
    if (clone)
        clone->SetName(m_nameServer.GetUniqueName(part->GetName() + L"_"));
    return clone;
}

// Makes one mirrored copy as a new part, with the mirror taken in the current coordinate system.
// The refusals before the first ID is fetched leave the model as it was. The ID map is optional
// and is written only when the new part exists.
CPart* CGeomOperationsManager::DuplicateMirror(const CDuplicateMirrorParameters& parameters, CSolidraIDMap* idMap)
{
    TAV_ASSERT_TEXT(m_geomManager->IsStartOperationCalled(), "m_geomManager->IsStartOperationCalled() == true");
    if (!HasIDsForCommand())
        return nullptr;
    TAV_ASSERT_TEXT(m_currentCS, "cs");
    CGeometryDependencyObject* tip = nullptr;
    CPart* part = SourceOfDuplicate(*this, parameters, tip);
    if (!tip || !m_currentCS || !CommandInfo())
        return nullptr;
    auto* to = new CDuplicateMirrorOperation(FetchNextUniqueID(0), this, m_currentCS);
    // The operation is in no history yet, so a plain delete is enough here. Once
    // AddOperationToPart has run, it must go through RemoveOperationByObject, as below.
    if (!to->TakeParametersFrom(&parameters)) {
        delete to;
        return nullptr;
    }
    const bool ret = AddOperationToPart(to, part->GetID(), nullptr, m_currentCS, nullptr);
    TAV_ASSERT_TEXT(ret, "ret == true");
    auto* from = new CDupBodyMirrorOperation(FetchNextUniqueID(0), this, to->GetID());
    CCloneFromParameters fromParameters(m_geomManager, part->GetID());
    fromParameters.SetWhichClone(0);
    if (!from->EvaluateWithParameters(&fromParameters)) {
        TAV_ASSERT_TEXT(false, "partBody");
        DiscardCloneFrom(m_geomManager, from);
        // The source-side operation goes at once rather than with the
        // caller's undo step: callers that take no undo step (the plug-in
        // interface) would otherwise leave it in the source's history.
        RemoveOperationByObject(to);
        return nullptr;
    }
    CPart* newPart = AddClonedPart(from, part, to, tip);
    if (newPart && idMap) {
        // The assignment replaces whatever the caller's map held; nothing is merged into it.
        std::unique_ptr<CSolidraIDMap> map = CloneIDMap(*part, *newPart, *from);
        *idMap = *map;
    }
    return newPart;
}

// Works in one of two ways. Without new objects, a single edit operation joins the duplicates into
// the source part, and newParts and idMaps stay untouched. With new objects, one To operation goes
// into the source's history and every copy gets its own From operation and part. False means
// refused, failed or stopped by the user.
template <class ToOp, class FromOp, class EditOp, class Params>
bool CGeomOperationsManager::Duplicate(const Params& parameters, std::vector<IPart*>& newParts,
                                       std::vector<std::unique_ptr<CSolidraIDMap>>* idMaps, const wchar_t* abortText)
{
    TAV_ASSERT_TEXT(m_geomManager->IsStartOperationCalled(), "m_geomManager->IsStartOperationCalled() == true");
    if (!HasIDsForCommand())
        return false;
    TAV_ASSERT_TEXT(m_currentCS, "cs");
    CGeometryDependencyObject* tip = nullptr;
    CPart* part = SourceOfDuplicate(*this, parameters, tip);
    // All of this is tested before an ID is fetched or the history changes. A count equal to
    // kMaxDuplicateCopies still passes.
    if (!tip || !m_currentCS || !CommandInfo() || !parameters.Validate() ||
        parameters.GetNumClones() > kMaxDuplicateCopies)
        return false;
    if (!parameters.GetCreateNewObjects()) {
        auto* edit = new EditOp(FetchNextUniqueID(0), this, m_currentCS);
        // Evaluated before it is appended, so a failure leaves no trace in the history.
        // DiscardFailedOperation also makes the input bodies again.
        if (!edit->EvaluateOnEditedPart(&parameters)) {
            DiscardFailedOperation(edit);
            return false;
        }
        return AppendOperationToPart(edit, part->GetID(), {}, m_currentCS, nullptr);
    }
    auto* to = new ToOp(FetchNextUniqueID(0), this, m_currentCS);
    bool ret = to->TakeParametersFrom(&parameters);
    TAV_ASSERT_TEXT(ret, "ret == true");
    ret = ret && AddOperationToPart(to, part->GetID(), nullptr, m_currentCS, nullptr);
    TAV_ASSERT_TEXT(ret, "ret == true");
    if (!ret) {
        delete to;
        return false;
    }
    const int n = parameters.GetNumClones();
    IProgressMonitor* monitor = m_geomManager->GetProgressMonitor();
    if (monitor) {
        monitor->SetMinorMessage(L"Creating Clones...");
        monitor->SetProgress(0);
    }
    // The count includes the source, so n - 1 copies are made. With n = 5 the step is 25 and four
    // copies bring the bar to 25, 50, 75 and 100. With n = 1 the loop does not run, and the test
    // avoids a division by zero.
    const double step = n > 1 ? 100.0 / (n - 1) : 0;
    double total = 0;
    bool aborted = false;
    for (int i = 0; i + 1 < n && !aborted; ++i) {
        auto* from = new FromOp(FetchNextUniqueID(0), this, to->GetID());
        CCloneFromParameters fromParameters(m_geomManager, part->GetID());
        // The index, from 0 to n - 2, is what tells the copies apart: they share the same To
        // operation and source part.
        fromParameters.SetWhichClone(i);
        if (!from->EvaluateWithParameters(&fromParameters)) {
            TAV_ASSERT_TEXT(false, "partBody");
            DiscardCloneFrom(m_geomManager, from);
            // One copy without a body does not stop the others, so newParts can grow by fewer than
            // n - 1 parts while the result is still true.
            continue;
        }
        // The all-objects list is refreshed once, after the loop.
        if (CPart* newPart = AddClonedPart(from, part, to, tip, false)) {
            newParts.push_back(newPart);
            // Pushed together with the part, so the maps line up with newParts by index if both
            // vectors came in with the same length.
            if (idMaps)
                idMaps->push_back(CloneIDMap(*part, *newPart, *from));
        }
        total += step;
        if (monitor) {
            monitor->SetProgress(static_cast<int>(total));
            // The last copy is made whatever is asked: stopping then saves nothing.
            aborted = i + 2 < n && monitor->CheckForAbort();
        }
    }
    // Needed after an abort too, because the loop adds its parts without refreshing the list.
    UpdateAllObjectsList(true);
    // The copies made so far stay.
    if (aborted)
        PostGeometryMessage(1, kMsgAborted, -1, {abortText});
    // False after an abort does not mean that nothing was made: newParts still lists the finished
    // copies.
    return !aborted;
}

bool CGeomOperationsManager::DuplicateAlongLine(const CDuplicateAlongLineParameters& parameters,
                                                std::vector<IPart*>& newParts,
                                                std::vector<std::unique_ptr<CSolidraIDMap>>* idMaps)
{
    // The types are given in the order source side, copy side, joined form. The text is used only
    // in the message posted after an abort.
    return Duplicate<CDuplicateAlongLineOperation, CDupBodyAlongLineOperation, CDuplicateAlongLineEditOperation>(
        parameters, newParts, idMaps, L"Duplicate along line");
}

bool CGeomOperationsManager::DuplicateAroundAxis(const CDuplicateAroundAxisParameters& parameters,
                                                 std::vector<IPart*>& newParts,
                                                 std::vector<std::unique_ptr<CSolidraIDMap>>* idMaps)
{
    // Differs from the line form only in its operation types and abort text; the limit on the
    // count, the progress steps and the abort rules are the same.
    return Duplicate<CDuplicateAroundAxisOperation, CDupBodyAroundAxisOperation, CDuplicateAroundAxisEditOperation>(
        parameters, newParts, idMaps, L"Duplicate around axis");
}
