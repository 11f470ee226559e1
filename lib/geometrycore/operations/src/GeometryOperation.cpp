/*
 * Evaluates history operations: an operation builds a body and keeps an identity that ties IDs to
 * the body's topology. EvaluateWithParameters runs first and creates the stored identity; Evaluate
 * later rebuilds the body, compares a fresh identity with the stored one and so decides how the
 * new body gets its IDs. On success both register the body with a model instance under the
 * operation's ID. Clones of parent bodies reach an operation through the evaluation context, which
 * OnParentChanged fills and DependsOn queries. Suppression changes go through an undo delta, and
 * DoDataExchange stores the flag and the identity.
 */
#include "geometrycore/GeometryOperation.h"

#include <algorithm>

#include "brixel/IBody.h"
#include "brixel/INativeKernel.h"
#include "geomkernel/DesktopMessageManager.h"
#include "geomkernel/GeometryMessageIds.h"
#include "geomkernel/GeometryTarvexCommandInfo.h"
#include "geomkernel/OperationParameter.h"
#include "geomkernel/UndoManager.h"
#include "geometrycore/IOperationsManager.h"
#include "geometrycore/IGeometryCoreManager.h"
#include "geometrycore/IModelInstance.h"
#include "geometrycore/OperationDeltaStates.h"
#include "geometrycore/OperationEvaluationContext.h"
#include "geometrycore/OperationIdentity.h"
#include "geometrycore/IHistoryPart.h"
#include "halvane/DataExchange.h"
#include "halvane/Diagnostics.h"
#include "halvane/Message.h"

namespace {
// Does nothing without a desktop message manager. The arguments are positional: the command name
// first, then the part name if a pointer is given. Only a valid partID gives the message an
// action, with the ID passed as decimal text.
void PostOperationMessage(int severity, int id, const AString& commandName, const AString* partName, int partID)
{
    IMessageManager* mm = GetDesktopMessageManager();
    if (!mm)
        return;
    TarvexMessage message(severity, kGeometryMessageCatalog, id, -1, 6);
    message.AddArg(commandName);
    if (partName)
        message.AddArg(*partName);
    if (partID != id::invalidID) {
        message.SetHasAction(true);
        message.SetMessageElementType(2);
        message.SetActionParam1(AString::Format(L"%d", partID));
    }
    mm->AddMessage(message);
}
} // namespace

CGeometryOperation::CGeometryOperation(int dependencyKind, long id, int operationType, IOperationsManager* oprnsMgr,
                                       CCoordinateSystem* referenceCS)
    : CGeometryDependencyObject(dependencyKind, id, operationType, oprnsMgr, referenceCS)
{
}

CGeometryOperation::~CGeometryOperation() = default;

// The operation is looked up by ID, so the warning may concern another operation than this one.
// The part name argument is added even when no part is found, as an empty string, so the message
// has one argument in either case; the action needs a real part.
void CGeometryOperation::PostPartWarning(int messageID, long operationID) const
{
    IMessageManager* mm = GetDesktopMessageManager();
    if (!mm)
        return;
    CGeometryDependencyObject* operation =
        m_oprnsMgr ? m_oprnsMgr->FindDependencyObject(static_cast<int>(operationID)) : nullptr;
    IPart* part = operation ? operation->GetReferencePart() : nullptr;
    TarvexMessage message(1, kGeometryMessageCatalog, messageID, -1, 6);
    message.AddArg(part ? part->GetName() : AString());
    if (part) {
        message.SetHasAction(true);
        message.SetMessageElementType(2);
        message.SetActionParam1(AString::Format(L"%d", part->GetID()));
    }
    mm->AddMessage(message);
}

bool CGeometryOperation::ValidateState()
{
    TAV_ASSERT_TEXT(m_operationIdentity, "m_operationIdentity");
    return true;
}

long CGeometryOperation::GetBodyID() const
{
    TAV_ASSERT_TEXT(m_operationIdentity, "m_operationIdentity");
    return m_operationIdentity ? m_operationIdentity->GetBodyID() : id::invalidID;
}

void CGeometryOperation::ReassignID(ISolidraIDMap& map, TarvexRangedIDServerManager& idSource)
{
    CGeometryDependencyObject::ReassignID(map, idSource);
    // There is no identity before the first evaluation or read, so only the base class has IDs to
    // change then.
    if (m_operationIdentity)
        m_operationIdentity->ApplyReassignedIDs(map, idSource);
}

void CGeometryOperation::ApplyIDMap(const ISolidraIDMap& map)
{
    CGeometryDependencyObject::ApplyIDMap(map);
    if (m_operationIdentity)
        m_operationIdentity->MapStoredIDs(map);
}

// Expects an empty identity and fills it with one made from the new body, taking ownership of what
// MakeIdentity returns. The body may be null and is handed to MakeIdentity all the same, so
// implementations must accept null. Callers have to check both results.
IBody* CGeometryOperation::MakeBodyAndIdentity(std::unique_ptr<COperationIdentity>& identity,
                                               COperationEvaluationContext& context)
{
    IBody* body = MakeBody(context);
    TAV_ASSERT_TEXT(!identity, "identity == NULL");
    identity.reset(MakeIdentity(body));
    TAV_ASSERT_TEXT(identity, "identity");
    return body;
}

// The route taken by EvaluateWithParameters; Evaluate calls MakeBodyAndIdentity directly.
IBody* CGeometryOperation::MakeBodyAndIdentityAgain(std::unique_ptr<COperationIdentity>& identity,
                                                    COperationEvaluationContext& context)
{
    return MakeBodyAndIdentity(identity, context);
}

// Operation classes that can be evaluated while suppressed must override this. The base version
// asserts and returns null, which makes Evaluate return false.
IBody* CGeometryOperation::CreateSuppressedBody(COperationEvaluationContext& context)
{
    TAV_ASSERT_TEXT(false, "CreateSuppressedBody overridden");
    return nullptr;
}

// Here the identity comes first, made without a body, and is applied to the suppressed body
// afterwards. The caller therefore gets an identity even when no body results.
IBody* CGeometryOperation::EvaluateSuppressed(std::unique_ptr<COperationIdentity>& identity,
                                              COperationEvaluationContext& context)
{
    identity.reset(MakeIdentity(nullptr));
    IBody* body = CreateSuppressedBody(context);
    if (body && identity)
        identity->ApplyAfterEvaluation(body);
    return body;
}

// First evaluation of an operation, which must not have an identity yet. Returns the body
// registered with the main instance, or null if the parameters are refused, there is no main
// instance, or the body or identity is lacking. The context is optional.
IBody* CGeometryOperation::EvaluateWithParameters(const COperationParameter* parameters,
                                                  COperationEvaluationContext* context)
{
    if (!TakeParametersFrom(parameters))
        return nullptr;
    IGeometryCoreManager* mgr = GetGeometryManager();
    IModelInstance* main = mgr ? mgr->GetMainInstance() : nullptr;
    TAV_ASSERT_TEXT(main, "mgrInst");
    if (!main)
        return nullptr;
    std::unique_ptr<COperationEvaluationContext> own;
    // The temporary context lives in own until the function returns, and its destructor releases
    // any cloned bodies still cached in it.
    if (!context) {
        own = std::make_unique<COperationEvaluationContext>(main, false, false, true, true);
        context = own.get();
    }
    std::unique_ptr<COperationIdentity> identity;
    IBody* body = MakeBodyAndIdentityAgain(identity, *context);
    TAV_ASSERT_TEXT(identity && !m_operationIdentity, "identity && m_operationIdentity == NULL");
    // The identity is stored before the body is checked, so it stays with the operation even when
    // no body was made.
    m_operationIdentity = std::move(identity);
    if (m_operationIdentity) {
        // IDs are allocated before the topology is recorded, and both happen before ApplyToBody
        // puts the identity on the body.
        m_operationIdentity->AllocateIDs();
        if (body)
            m_operationIdentity->RecordTopology(body);
    }
    if (body && m_operationIdentity) {
        m_operationIdentity->ApplyToBody(body, true);
        main->RegisterBody(GetID(), body, true);
        return body;
    }
    if (!own || context->ReportsFailures())
        PostOperationMessage(1, kMsgOperationGaveNoBody, GetCommandName(), nullptr, id::invalidID);
    // A body without an identity cannot be registered, so nobody else will take it and it is
    // released here.
    if (body) {
        body->DetachBody();
        body->ReleaseBody();
    }
    return nullptr;
}

// Re-evaluates an operation that already has an identity, in the main instance or another one.
// False means that nothing was registered: the identity, manager or instance is lacking,
// CheckParents refused, or no body or fresh identity came out. True means that a body was
// registered, even if the model was marked corrupted on the way.
bool CGeometryOperation::Evaluate(COperationEvaluationContext& context)
{
    TAV_ASSERT_TEXT(m_operationIdentity, "m_operationIdentity");
    if (!m_operationIdentity)
        return false;
    IGeometryCoreManager* mgr = GetGeometryManager();
    IModelInstance* instance = context.GetInstance();
    if (!mgr || !instance || !CheckParents(context))
        return false;

    std::unique_ptr<COperationIdentity> fresh;
    IBody* body = IsSuppressed() ? EvaluateSuppressed(fresh, context) : MakeBodyAndIdentity(fresh, context);
    TAV_ASSERT_TEXT(fresh, "newIdentity");
    if (!body || !fresh)
        return false;

    // The hook is merged before the comparison, so IsEquivalent sees the stored identity with it.
    m_operationIdentity->MergeHook(*fresh);
    const bool isMain = instance->IsMainInstance();
    // An equivalent identity means that the stored IDs still fit the rebuilt body and can be put
    // back on it. The branches below deal with a changed topology, and their order matters:
    // translation is tried first, then the case of another instance, and only the main instance
    // reaches renumbering or corruption.
    if (m_operationIdentity->IsEquivalent(*fresh)) {
        const bool translated = context.IsIdentityTranslation() && TranslateIdentity(context, body);
        IModelInstance* main = mgr->GetMainInstance();
        // Once the identity has been translated, the kernel upgrade flag is withheld; without a
        // translation the context's own flag is passed on.
        m_operationIdentity->ReapplyToNewBody(body, main ? main->GetNativeKernel() : nullptr,
                                              translated ? false : context.IsKernelUpgrade());
        // Only the main instance hands over the undo manager; evaluating another instance passes
        // no undo manager and false for the flag.
        m_operationIdentity->ApplyToBody(body, isMain, isMain ? mgr->GetUndoManager() : nullptr);
    } else if (context.IsIdentityTranslation() &&
               TranslateLegacyIdentity(m_operationIdentity.get(), fresh.get(), body)) {
        TranslateIdentity(context, body);
    } else if (!isMain) {
        // Another variation: the stored identity stays; the body is numbered
        // with fresh ranges of the instance's own ID server.
        fresh->MergeHook(*m_operationIdentity);
        fresh->TakeMaps(*m_operationIdentity);
        fresh->ReserveUnnamedRanges(instance->GetIDServer());
        fresh->RecordTopology(body);
        fresh->ApplyToBody(body, true);
    } else if (context.AllowsRenumbering()) {
        // Undo must get the identity before CopyIdentityFrom overwrites it, or the former IDs
        // could not be restored.
        if (IUndoManager* undo = mgr->GetUndoManager())
            undo->AddObjectToUndo(m_operationIdentity.get());
        if (CGeometryTarvexCommandInfo* info = mgr->GetStateChangeInfo())
            info->AddChangedOperationID(GetID());
        m_operationIdentity->CopyIdentityFrom(*fresh);
        // The copied identity gets new ranges first; then the topology is recorded and the result
        // applied, the same order as in the first evaluation.
        m_operationIdentity->ReissueRanges();
        m_operationIdentity->RecordTopology(body);
        m_operationIdentity->ApplyToBody(body, isMain);
    } else {
        // The main instance changed topology where renumbering is not allowed. The problem is
        // reported through the message and the corrupted mark, not the return value: the body is
        // still numbered, passed to the children and registered.
        IPart* part = GetReferencePart();
        const AString partName = part ? part->GetName() : AString();
        PostOperationMessage(0, kMsgModelCorrupted, GetCommandName(), &partName, part ? part->GetID() : id::invalidID);
        mgr->SetModelCorrupted();
        m_operationIdentity->ApplyToChangedBody(body, isMain);
    }
    fresh.reset();
    // Children are told before the body is registered, so during the notification the instance
    // does not yet have this body from here.
    NotifyChildren(body, context);
    instance->RegisterBody(GetID(), body, false);
    return true;
}

// Called on the parent, with the child as argument. A child that can suppress this operation
// depends on it while the instance holds this operation's body. For other children the test is
// whether the context has a cache entry for the child, whichever parent it came from.
bool CGeometryOperation::DependsOn(COperationEvaluationContext& context, CGeometryDependencyObject* child)
{
    // Only history operations ask their parents here.
    auto* childOp = dynamic_cast<CGeometryOperation*>(child);
    TAV_ASSERT_TEXT(childOp, "childOper");
    if (!childOp)
        return false;
    if (childOp->CanSuppress(GetID()))
        return context.GetInstance() && context.GetInstance()->LookupBody(GetID()) != nullptr;
    return context.IsEvaluated(childOp->GetID(), id::invalidID);
}

void CGeometryOperation::OnParentChanged(CGeometryDependencyObject* parent, IBody* body,
                                         COperationEvaluationContext& context)
{
    if (!parent || !body)
        return;
    // An operation that can suppress this parent gets no clone; DependsOn looks up the parent's
    // body in the instance for that case.
    if (!CanSuppress(parent->GetID()))
        CloneBodyIntoContext(parent, body, context);
}

// The clone is cached under this operation's ID with the parent's ID as tag, so clones from
// several parents stay apart. If parent 12 changes and this is operation 30, the key is (30, 12),
// and DependsOn finds it by asking for 30 with an invalid tag. The context owns the clone until it
// is claimed.
void CGeometryOperation::CloneBodyIntoContext(CGeometryDependencyObject* parent, IBody* body,
                                              COperationEvaluationContext& context)
{
    INativeKernel* kernel = context.GetNativeKernel();
    TAV_ASSERT_TEXT(kernel, "nativeKernel");
    if (!kernel)
        return;
    IBody* clone = kernel->CloneBody(body, 0, -1);
    TAV_ASSERT_TEXT(clone, "clonedBody");
    if (clone)
        context.CacheBody(GetID(), clone, parent->GetID());
}

// Passes on the body the instance has cached for this operation without building a new one. False
// means there was none and the children were not notified.
bool CGeometryOperation::ReevaluateFromPartBody(COperationEvaluationContext& context)
{
    IBody* body = context.GetInstance() ? context.GetInstance()->GetCachedBody(GetID()) : nullptr;
    if (!body)
        return false;
    NotifyChildren(body, context);
    return true;
}

// Appends the parts that parent operations refer to, leaving out the operation's own parent part
// and any part already in the vector. Returns true only if something was added: if the sole
// parent's part is already listed, the result is false.
bool CGeometryOperation::CollectParentParts(std::vector<IPart*>& parts)
{
    bool found = false;
    for (DependencyObject* parent : GetParents()) {
        // A coordinate system is never an operation: its kind answers
        // before the cast, which is dear when it fails.
        if (parent->GetId() == kCoordinateSystemKind)
            continue;
        auto* op = dynamic_cast<CGeometryOperation*>(parent);
        if (!op)
            continue;
        IPart* part = op->GetReferencePart();
        if (part && part->GetID() != m_parentPartID &&
            std::find(parts.begin(), parts.end(), part) == parts.end()) {
            parts.push_back(part);
            found = true;
        }
    }
    return found;
}

bool CGeometryOperation::CollectParentPartsConst(std::vector<const IPart*>& parts) const
{
    // The search needs a vector of non-const pointers, so it fills a local one whose contents are
    // then appended to the caller's.
    std::vector<IPart*> found;
    const bool any = const_cast<CGeometryOperation*>(this)->CollectParentParts(found);
    parts.insert(parts.end(), found.begin(), found.end());
    return any;
}

// Returns true only if the state was changed. Without an undo manager nothing is changed, because
// the change is made by the delta itself.
bool CGeometryOperation::SetSuppressed(bool suppress, bool regenerate)
{
    if (suppress == m_isSuppressed)
        return false;
    IGeometryCoreManager* mgr = GetGeometryManager();
    IUndoManager* undo = mgr ? mgr->GetUndoManager() : nullptr;
    TAV_ASSERT_TEXT(undo, "undoMgr");
    if (!undo)
        return false;
    auto delta = std::make_unique<COperationSuppressionDeltaState>(this, false);
    // The pointer is taken before the move, as delta is empty afterwards and RedoIt still has to
    // be called.
    COperationSuppressionDeltaState* raw = delta.get();
    undo->AddDeltaState(std::move(delta));
    // RedoIt toggles the flag instead of setting it. The early return for an equal value
    // guarantees that one toggle gives the requested state.
    raw->RedoIt();
    m_oprnsMgr->OperationEdit(this, regenerate);
    return true;
}

// Frees the old identity and installs a new one. No IDs are allocated and no topology is recorded
// in this step.
void CGeometryOperation::ReplaceIdentity(IBody* body)
{
    m_operationIdentity.reset(MakeIdentity(body));
}

// Counts a child only if it is an operation that can suppress this one; other children do not make
// the result true.
bool CGeometryOperation::HasDependentOperations() const
{
    for (DependencyObject* child : GetChildren()) {
        auto* op = dynamic_cast<CGeometryOperation*>(child);
        if (op && op->CanSuppress(GetID()))
            return true;
    }
    return false;
}

// Derived classes call this first and then exchange their own data. If the parameters are missing,
// the flag and the identity are skipped in both directions and only the errors from
// ExchangeOperationItems are returned.
io::ReadError CGeometryOperation::DoDataExchange(io::CBlock& block, bool reading, CDataExchangeContext& context)
{
    bool parametersMissing = false;
    io::CReadError err = ExchangeOperationItems(block, reading, parametersMissing);
    if (!parametersMissing) {
        io::DoDataExchange(block, reading, L"IsSuppressed", m_isSuppressed);
        if (reading) {
            TAV_ASSERT_TEXT(!m_operationIdentity, "m_operationIdentity == NULL");
            // An identity without a body is made first, because it supplies the block name to
            // search for and then reads itself from that block.
            m_operationIdentity.reset(MakeIdentity(nullptr));
            const io::CBlock* identity =
                m_operationIdentity ? block.FindBlock(m_operationIdentity->GetBlockName()) : nullptr;
            if (identity) {
                // FindBlock gives a const block here while the identity's exchange takes a
                // modifiable one, so it works on a copy.
                io::CBlock copy = *identity;
                err += m_operationIdentity->DoDataExchange(copy, true);
            } else {
                err += io::kBadValue;
            }
        } else {
            TAV_ASSERT_TEXT(m_operationIdentity, "m_operationIdentity");
            if (m_operationIdentity) {
                io::CBlock& identity = block.AddBlock(m_operationIdentity->GetBlockName());
                if (m_operationIdentity->DoDataExchange(identity, false) != io::kNoError)
                    err += io::kUnknownWord;
            } else {
                err += io::kUnknownWord;
            }
        }
    }
    ClearReadStatus();
    RecordError(err);
    return err;
}

// Returns false when the identity does not translate or the context has no record under this
// operation's ID. Evaluate then treats the identity as untranslated.
bool CGeometryOperation::TranslateIdentity(COperationEvaluationContext& context, IBody* body)
{
    // Only identities that number their entities through a translation
    // record translate: the topology-based ones, a covered polyline's and
    // the clone identities' source-to-clone maps.
    COperationIdentity* identity = m_operationIdentity ? m_operationIdentity->GetIdentityForTranslation() : nullptr;
    if (!identity)
        return false;
    std::map<long, OperationIdentityTranslationHelper*> input;
    context.GetTranslationInput(input);
    auto it = input.find(GetID());
    if (it == input.end() || !it->second)
        return false;
    IGeometryCoreManager* mgr = GetGeometryManager();
    IModelInstance* main = mgr ? mgr->GetMainInstance() : nullptr;
    return identity->TranslateFromRecord(*it->second, body, main ? main->GetNativeKernel() : nullptr);
}
