/*
 * Splits the body of a parent operation into its lumps, keeps the first as its own result and
 * leaves the others in the evaluation context's cache, each under the ID of the separate-from
 * operation that will pick it up. That cache is the only way a lump travels between the two
 * classes, so the separate-to has to be evaluated first, in the same context. The list of
 * separate-from IDs must be set before that, since its length decides how many lumps are handed
 * out. GetBaseBody finds and stores the parent ID, under which evaluation and suppression later
 * look up the body.
 */
#include "geometrycore/SeparateOperations.h"

#include <algorithm>

#include "brixel/IBody.h"
#include "brixel/INativeKernel.h"
#include "geomkernel/DesktopMessageManager.h"
#include "geometrycore/IOperationsManager.h"
#include "geometrycore/IGeometryCoreManager.h"
#include "geometrycore/IModelInstance.h"
#include "geometrycore/OperationEvaluationContext.h"
#include "geometrycore/StitchOperation.h"
#include "geomkernel/GeometryMessageIds.h"
#include "halvane/DataExchange.h"
#include "halvane/Diagnostics.h"
#include "halvane/Message.h"
#include "solidrautils/ISolidraIDMap.h"

IBody* TakeHandedOverBody(COperationEvaluationContext& context, int operationID)
{
    return context.IsEvaluated(operationID, id::invalidID) ? context.GetCachedBody(operationID, id::invalidID)
                                                           : nullptr;
}

void DropRegisteredBody(COperationEvaluationContext& context, int operationID)
{
    IModelInstance* instance = context.GetInstance();
    // The lookup comes first, so an operation without a registered body passes through quietly and
    // the checked access runs only when there is something to get.
    if (instance && instance->LookupBody(operationID)) {
        IBody* body = instance->GetBodyChecked(operationID);
        TAV_ASSERT_TEXT(body, "body");
        DropOperationBody(body);
    }
}

CSeparateToOperation::CSeparateToOperation(long id, IOperationsManager* oprnsMgr)
    : CGeometryOperation(kOperationKind, id, kSeparate, oprnsMgr, nullptr)
{
}

void CSeparateToOperation::ApplyIDMap(const ISolidraIDMap& map)
{
    CGeometryOperation::ApplyIDMap(map);
    // The parent and the list are held only in this class, so without this step they would still
    // name the old operations. The list keeps its order, because position k stands for lump k + 1.
    m_parentOperationID = map.MapOperationID(static_cast<int>(m_parentOperationID));
    for (int& id : m_separateFromOpnIDs)
        id = map.MapOperationID(id);
}

bool CSeparateToOperation::ReevaluateFromPartBody(COperationEvaluationContext& context)
{
    DropRegisteredBody(context, static_cast<int>(GetID()));
    return false;
}

COperationParameter* CSeparateToOperation::CreateParameters()
{
    return new CSeparateToParameters(GetGeometryManager(), id::invalidID);
}

CSeparateToParameters* CSeparateToOperation::GetParameterValues() const
{
    auto* params = dynamic_cast<CSeparateToParameters*>(m_oprnParams.get());
    TAV_ASSERT_TEXT(params, "separateToParams");
    return params;
}

COperationIdentity* CSeparateToOperation::MakeIdentity(IBody* body)
{
    auto* identity = new CSeparateToOperationIdentity(m_oprnsMgr);
    if (body)
        identity->ApplyAfterEvaluation(body);
    return identity;
}

IBody* CSeparateToOperation::CreateSuppressedBody(COperationEvaluationContext& context)
{
    // The parent's body is passed on unsplit and nothing is cached, so this path supplies no lump
    // to the separate-from operations.
    IModelInstance* instance = context.GetInstance();
    return instance ? instance->GetBodyChecked(static_cast<int>(m_parentOperationID)) : nullptr;
}

void CSeparateToOperation::NotifyChildren(IBody* body, COperationEvaluationContext& context)
{
    // The separate-from operations take their lumps from the cache, not from this body.
    const ObjectList children = GetChildren();
    for (DependencyObject* child : children) {
        auto* object = dynamic_cast<CGeometryDependencyObject*>(child);
        if (!object)
            continue;
        // Membership is decided by ID; the operation type is only asserted. Children not in the
        // list work on this body and are notified as usual.
        if (std::find(m_separateFromOpnIDs.begin(), m_separateFromOpnIDs.end(), static_cast<int>(object->GetID())) !=
            m_separateFromOpnIDs.end()) {
            TAV_ASSERT_TEXT(object->GetOperationType() == kSeparateFrom,
                            "geomObj->GetOperationType() == IGeometryOperation::kSeparateFrom");
            continue;
        }
        object->OnParentChanged(this, body, context);
    }
}

void CSeparateToOperation::SetSeparateFromOperationIDs(const std::vector<int>& ids)
{
    // Meant to be set once, and never with an empty list. The order is binding: ids[0] receives
    // the kernel's second lump, ids[1] the third.
    TAV_ASSERT_TEXT(m_separateFromOpnIDs.empty(), "m_separateFromOpnIDs.empty() == true");
    TAV_ASSERT_TEXT(!ids.empty(), "separateFromOpnIDs.size() > 0");
    m_separateFromOpnIDs = ids;
}

IBody* CSeparateToOperation::GetBaseBody(const COperationParameter* parameters, COperationEvaluationContext* context)
{
    TAV_ASSERT_TEXT(m_parentOperationID == id::invalidID, "m_parentOperationID == id::invalidID");
    const auto* separate = dynamic_cast<const CSeparateToParameters*>(parameters);
    std::vector<int> ids;
    // Without separate-to parameters or a last body operation this returns before evaluating, with
    // the parent ID still invalid.
    if (!separate ||
        !AddLastBodyOperationID(m_oprnsMgr, separate->GetSeparatedPartID(), ids, "editedPart", "editedPartLastOper"))
        return nullptr;
    // Stored before the evaluation starts, because MakeBody looks up the body to split under this
    // ID.
    m_parentOperationID = ids.front();
    return CGeometryOperation::EvaluateWithParameters(parameters, context);
}

IBody* CSeparateToOperation::MakeBody(COperationEvaluationContext& context)
{
    IModelInstance* instance = context.GetInstance();
    INativeKernel* kernel = context.GetNativeKernel();
    IBody* body = instance ? instance->GetBodyChecked(static_cast<int>(m_parentOperationID)) : nullptr;
    TAV_ASSERT_TEXT(body, "body");
    if (!body || !kernel) {
        DropOperationBody(body);
        return nullptr;
    }
    // Counted now, since the body is dropped right after the separation.
    const int lumps = body->GetNumLumps();
    const size_t froms = m_separateFromOpnIDs.size();
    // One lump stays here, so three lumps need two separate-from operations. The max keeps a body
    // without lumps at 0 instead of letting -1 turn into a huge unsigned number.
    if (froms != static_cast<size_t>(std::max(lumps - 1, 0))) {
        // The model changed upstream: reported, and the lumps go as far as they reach.
        if (IMessageManager* mm = GetDesktopMessageManager()) {
            TarvexMessage message(1, kGeometryMessageCatalog, kMsgLumpCountChanged);
            // The arguments are the lumps found and the lumps expected: with four lumps and two
            // separate-from operations, 4 and 3.
            message.AddArg(lumps);
            message.AddArg(static_cast<int>(froms) + 1);
            mm->AddMessage(message);
        }
    }
    std::vector<IBody*> pieces;
    const bool separated = kernel->SeparateLumps(body, pieces, -1);
    // The source goes on success and on failure alike; from here on only the pieces need an owner.
    DropOperationBody(body);
    if (!separated || pieces.empty()) {
        for (IBody* piece : pieces)
            DropOperationBody(piece);
        return nullptr;
    }
    // With two separate-from operations and four pieces, pieces[1] and pieces[2] are cached and
    // pieces[3] is released below. With two pieces, the second operation gets null.
    for (size_t k = 0; k < froms; ++k)
        context.CacheBody(m_separateFromOpnIDs[k], k + 1 < pieces.size() ? pieces[k + 1] : nullptr, id::invalidID);
    // Lumps beyond the separate-from operations go to no part.
    for (size_t k = froms + 1; k < pieces.size(); ++k)
        DropOperationBody(pieces[k]);
    return pieces.front();
}

io::ReadError CSeparateToOperation::DoDataExchange(io::CBlock& block, bool reading, CDataExchangeContext& context)
{
    io::CReadError err = CGeometryOperation::DoDataExchange(block, reading, context);
    // The same calls serve reading and writing, so the key strings are part of the stored format
    // and renaming one would lose existing data.
    err += io::DoDataExchange(block, reading, L"SeparateFromOpnIDs", m_separateFromOpnIDs);
    err += io::DoDataExchange(block, reading, L"ParentOperation", m_parentOperationID);
    TAV_ASSERT_TEXT(m_parentOperationID != id::invalidID, "m_parentOperationID != id::invalidID");
    ClearReadStatus();
    RecordError(err);
    return err;
}

CSeparateFromOperation::CSeparateFromOperation(long id, IOperationsManager* oprnsMgr)
    : CGeometryOperation(kOperationKind, id, kSeparateFrom, oprnsMgr, nullptr)
{
}

COperationParameter* CSeparateFromOperation::CreateParameters()
{
    return new CSeparateFromParameters(GetGeometryManager(), -1);
}

IBody* CSeparateFromOperation::MakeBody(COperationEvaluationContext& context)
{
    // The lump is filed under this operation's own ID. If the separate-to has cached nothing in
    // this context, the result is null.
    return TakeHandedOverBody(context, static_cast<int>(GetID()));
}

COperationIdentity* CSeparateFromOperation::MakeIdentity(IBody* body)
{
    auto* identity = new CSeparateFromOperationIdentity(m_oprnsMgr);
    if (body)
        identity->ApplyAfterEvaluation(body);
    return identity;
}

int CSeparateFromOperation::GetLumpNumber() const
{
    auto* params = dynamic_cast<CSeparateFromParameters*>(m_oprnParams.get());
    TAV_ASSERT_TEXT(params, "separateFromParams");
    // A WhichBody of 0 means lump 1, the first one handed out. Lump 0 stays with the separate-to,
    // so 0 can also stand for missing parameters.
    return params ? params->GetWhichBody() + 1 : 0;
}
