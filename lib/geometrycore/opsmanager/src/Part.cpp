/*
 * Implements a part as an ordered list of operations it owns, plus attributes that are mirrored
 * onto its bodies. The part has no ID of its own: it is the body ID of the first operation, so
 * that operation must be in place before anything asks for it. Attribute setters first record the
 * change for undo, then change the stored value, and those for name, flags and colour go on to
 * notify the bodies, which a batch can delay. The rest searches and prunes the history and
 * exchanges it with a block.
 */
#include "geometrycore/Part.h"

#include <algorithm>

#include "brixel/IBody.h"
#include "geomkernel/GeometryTarvexCommandInfo.h"
#include "geomkernel/UndoManager.h"
#include "geometrycore/GeomOperationsManager.h"
#include "geometrycore/GeometryDependencyObject.h"
#include "geometrycore/IGeometryCoreManager.h"
#include "geometrycore/GeomCoreReplayRecorder.h"
#include "geometrycore/IModelInstance.h"
#include "geometrycore/GeometryOperation.h"
#include "geometrycore/FaceCSOperation.h"
#include "geometrycore/OperationFactory.h"
#include "geometrycore/PartRecorder.h"
#include "geometrycore/PlaceHolderPartOperation.h"
#include "halvane/Diagnostics.h"
#include "halvane/Variables.h"

// Makes a part around its first operation, which it owns from then on.
CPart::CPart(CGeometryDependencyObject* initialOperation, CGeomOperationsManager* oprnsMgr, int flags)
    : m_oprnsMgr(oprnsMgr)
{
    m_attributes.SetBasicGeometryManager(oprnsMgr ? oprnsMgr->GetGeometryManager() : nullptr);
    TAV_ASSERT_TEXT(initialOperation, "initialOprn");
    if (initialOperation)
        m_operations.push_back(initialOperation);
    m_attributes.SetFlags(flags);
    if (oprnsMgr) {
        // A part made for a command that names it takes that name at once (the
        // command has checked it); a recorded replay keeps the temporary name
        // it was recorded with.
        AString name = oprnsMgr->TakeNameForNextPart();
        if (name.empty() || GetReplayRecordingLevel() != 0)
            oprnsMgr->GetUniqueName(name, L"TempCorePart");
        // The empty old name tells the server that nothing is being replaced. This must come
        // before the next line, which moves the string away.
        oprnsMgr->SetNameWithUndo(AString(), name);
        m_attributes.SetName(std::move(name));
    }
}

// Leaves the part without operations and name; ReadPartFromBlock uses it and lets the block supply
// both.
CPart::CPart(CGeomOperationsManager* oprnsMgr) : m_oprnsMgr(oprnsMgr)
{
    m_attributes.SetBasicGeometryManager(oprnsMgr ? oprnsMgr->GetGeometryManager() : nullptr);
}

CPart::~CPart()
{
    // Later operations depend on earlier ones: delete from the end.
    for (auto it = m_operations.rbegin(); it != m_operations.rend(); ++it)
        delete *it;
    m_operations.clear();
}

// The ID is invalid when there is no operation, when the first one has no body, or when it has no
// identity yet. Replacing the first operation would therefore change the part's ID.
int CPart::GetID() const
{
    TAV_ASSERT_TEXT(!m_operations.empty(), "m_operations.empty() == false");
    if (m_operations.empty())
        return id::invalidID;
    CGeometryDependencyObject* initial = m_operations.front();
    const CGeometryOperation* op = initial && initial->HasBody() ? initial->AsGeometryOperation() : nullptr;
    return op && op->GetIdentity() ? static_cast<int>(op->GetBodyID()) : id::invalidID;
}

// A null variation selects the main instance, whose absence is asserted. An instance missing for a
// given variation just yields null.
IBody* CPart::GetBody(const VariableValues* variation) const
{
    IGeometryCoreManager* mgr = m_oprnsMgr ? m_oprnsMgr->GetGeometryManager() : nullptr;
    IModelInstance* instance =
        mgr ? (variation ? mgr->GetInstanceImpl(variation) : mgr->GetMainInstance()) : nullptr;
    TAV_ASSERT_TEXT(instance || variation, "mgrInst");
    return instance ? instance->GetPartBody(GetID()) : nullptr;
}

IBody* CPart::GetCurrentBody() const
{
    return GetBody(nullptr);
}

// Translates four flags into the bits a body uses: a part that is both non-model and invisible
// gives 8 | 2 = 10. The value -1 is passed through unchanged.
long CPart::DisplayFlagsFromPartFlags(long flags)
{
    if (flags == -1)
        return -1;
    long display = 0;
    if (flags & CPartAttributes::kNonModel)
        display |= 8;
    if (flags & CPartAttributes::kWireframe)
        display |= 0x10;
    if (flags & CPartAttributes::kReadOnly)
        display |= 0x20;
    if (flags & CPartAttributes::kInvisible)
        display |= 2;
    return display;
}

// The reverse of the mapping above, so 10 gives non-model and invisible again. With -1 the current
// flags are kept; otherwise the result starts from zero and holds just these four flags.
long CPart::PartFlagsFromDisplayFlags(long display, long current)
{
    if (display == -1)
        return current;
    long flags = 0;
    if (display & 8)
        flags |= CPartAttributes::kNonModel;
    if (display & 0x10)
        flags |= CPartAttributes::kWireframe;
    if (display & 0x20)
        flags |= CPartAttributes::kReadOnly;
    if (display & 2)
        flags |= CPartAttributes::kInvisible;
    return flags;
}

long CPart::GetDisplayFlags() const
{
    return DisplayFlagsFromPartFlags(GetFlags());
}

// ---- attributes ----

void CPart::RecordAttributeChange(bool affectsModel)
{
    IGeometryCoreManager* mgr = m_oprnsMgr ? m_oprnsMgr->GetGeometryManager() : nullptr;
    CGeometryTarvexCommandInfo* info = mgr ? mgr->GetStateChangeInfo() : nullptr;
    // Outside an operation bracket there is no command to record into: the
    // change is made without undo.
    if (!info)
        return;
    // A part made by the same command is not handed to undo. For an older part the setters call
    // this before they touch m_attributes, so undo receives the object with its old values.
    const int id = GetID();
    if (!info->IsNewElement(id)) {
        if (IUndoManager* undo = mgr->GetUndoManager())
            undo->AddObjectToUndo(&m_attributes);
        if (!info->IsEditedElement(id))
            info->AddEditedElement(id);
    }
    // The && binds tighter than the conditional: type 1 needs both a change that affects the model
    // and a part that is a model part, and type 2 covers the rest.
    info->AddInfoType(affectsModel && IsModel() ? 1 : 2);
    info->AddInfoSubType(2);
}

// m_heldNotifications is negative outside a batch, 0 in a batch with nothing held, and otherwise
// the mask of held changes. The outermost batch is the one that finds it negative, which is read
// before the body sets it to 0.
CPart::NotificationBatch::NotificationBatch(CPart& part) : m_part(part), m_outermost(part.m_heldNotifications < 0)
{
    if (m_outermost)
        m_part.m_heldNotifications = 0;
}

CPart::NotificationBatch::~NotificationBatch()
{
    // A batch inside another leaves the pushing to the outer one.
    if (!m_outermost)
        return;
    // The push leaves the counter at 0 or more, so the batch is closed by setting it back to -1
    // afterwards.
    m_part.PushHeldNotifications();
    m_part.m_heldNotifications = -1;
}

void CPart::PushHeldNotifications()
{
    const int what = m_heldNotifications;
    if (what <= 0)
        return;
    // With the counter still at 0 or more, NotifyChanged would only hold the bits again. It is
    // reset to 0 afterwards so that an open batch, as in SetFlags, goes on collecting.
    m_heldNotifications = -1;
    NotifyChanged(what);
    m_heldNotifications = 0;
}

// Bit 1 stands for the name, 2 for the colour and 4 for the display flags. Changes of name and
// flags held in one batch join to 5, and one pass then updates both without touching the colour.
void CPart::NotifyChanged(int what)
{
    if (m_heldNotifications >= 0) {
        m_heldNotifications |= what;
        return;
    }
    IGeometryCoreManager* mgr = m_oprnsMgr ? m_oprnsMgr->GetGeometryManager() : nullptr;
    if (!mgr)
        return;
    std::vector<IBody*> bodies;
    // The bodies of all instances are updated, not just the main one, so the variations show the
    // same attributes.
    mgr->GetPartBodiesInAllInstances(GetID(), bodies);
    short r = 0, g = 0, b = 0;
    m_attributes.GetColor(r, g, b);
    for (IBody* body : bodies) {
        if (!body)
            continue;
        if (what & 1)
            body->SetName(m_attributes.GetName());
        if (what & 2)
            body->SetColor(r, g, b);
        if (what & 4)
            body->SetDisplayFlags(static_cast<int>(GetDisplayFlags()));
    }
}

void CPart::SetName(const AString& name)
{
    // The old name is kept only where the server is to hear of the change.
    const bool renamed = m_oprnsMgr && m_attributes.GetName() != name;
    // Must be copied before the stored name is overwritten below, since the server is told both
    // names.
    const AString old = renamed ? m_attributes.GetName() : AString();
    IGeometryCoreManager* mgr = m_oprnsMgr ? m_oprnsMgr->GetGeometryManager() : nullptr;
    IGeometryUIManager* ui = mgr ? mgr->GetUIManager() : nullptr;
    // Whether a new name affects the model depends on the design setting; without a UI manager it
    // counts as no.
    RecordAttributeChange(ui ? ui->GetDesignSetting() : false);
    m_attributes.SetName(name);
    if (CGeometryTarvexCommandInfo* info = mgr ? mgr->GetStateChangeInfo() : nullptr)
        info->AddChangeFlags(4);
    NotifyChanged(1);
    // The part's own name (given when it was made) leaves the server as it is.
    if (renamed)
        m_oprnsMgr->SetNameWithUndo(old, name);
}

void CPart::SetFlags(int flags)
{
    RecordAttributeChange(false);
    // Taken before the flags change, so that the comparison below can tell whether the part joined
    // or left the model.
    const bool wasModel = IsModel();
    m_attributes.SetFlags(flags);
    NotifyChanged(4);
    // This part runs only on a change between model and non-model. It is then reported to the
    // command, the bounding box of the main instance is reset and the object list updated.
    if (wasModel != IsModel()) {
        // What follows reads the bodies as they are now.
        PushHeldNotifications();
        IGeometryCoreManager* mgr = m_oprnsMgr->GetGeometryManager();
        if (CGeometryTarvexCommandInfo* info = mgr ? mgr->GetStateChangeInfo() : nullptr) {
            info->AddInfoType(1);
            info->AddInfoSubType(2);
            info->AddChangeFlags(1);
        }
        if (IModelInstance* main = mgr ? mgr->GetMainInstance() : nullptr)
            main->ResetModelBoundingBox();
        m_oprnsMgr->UpdateAllObjectsList(true);
    }
}

bool CPart::SetColor(int r, int g, int b)
{
    RecordAttributeChange(false);
    const bool ok = m_attributes.SetColor(r, g, b);
    NotifyChanged(2);
    return ok;
}

int CPart::SetColorValue(int packedColor)
{
    RecordAttributeChange(false);
    const int previous = GetColorValue();
    // Unpacks red from bits 16 to 23, green from 8 to 15 and blue from 0 to 7: 0x1E90FF gives 30,
    // 144 and 255.
    m_attributes.SetColor((packedColor >> 16) & 0xFF, (packedColor >> 8) & 0xFF, packedColor & 0xFF);
    return previous;
}

// A value out of range is asserted but not refused: -0.2 is stored as 0 and 1.3 as 1, and the
// result is true in either case.
bool CPart::SetTransparency(double transparency)
{
    TAV_ASSERT_TEXT(transparency >= 0 && transparency <= 1, "transp >= 0 && transp <= 1");
    RecordAttributeChange(false);
    // Held to the range the display can show (NaN counts as opaque).
    if (!(transparency >= 0))
        transparency = 0;
    if (transparency > 1)
        transparency = 1;
    m_attributes.SetTransparency(transparency);
    return true;
}

void CPart::SetMaterialName(const AString& name)
{
    // Leaving here on an unchanged name keeps the command free of an empty edit and undo entry.
    // SetMaterialValue and SetPartCoordinateSystemID do the same.
    if (name == GetMaterialName())
        return;
    RecordAttributeChange(true);
    m_attributes.SetMaterialName(name);
}

void CPart::SetMaterialValue(const Value& material)
{
    if (material == GetMaterialValue())
        return;
    RecordAttributeChange(true);
    m_attributes.SetMaterialValue(material);
}

bool CPart::SetSolveInside(bool solveInside)
{
    const bool previous = GetSolveInside();
    if (solveInside == previous)
        return false;
    RecordAttributeChange(true);
    IGeometryCoreManager* mgr = m_oprnsMgr ? m_oprnsMgr->GetGeometryManager() : nullptr;
    if (CGeometryTarvexCommandInfo* info = mgr ? mgr->GetStateChangeInfo() : nullptr)
        info->AddChangeFlags(8);
    m_attributes.SetSolveInside(solveInside);
    return previous;
}

void CPart::SetPartCoordinateSystemID(int csID)
{
    if (csID == GetPartCoordinateSystemID())
        return;
    RecordAttributeChange(true);
    m_attributes.SetPartCoordinateSystemID(csID);
}

void CPart::CopyAllAttributesFrom(const CPart& other)
{
    m_attributes.CopyFrom(other.m_attributes);
}

// Goes straight to the attributes and calls neither RecordAttributeChange nor NotifyChanged,
// unlike the single setters.
void CPart::AssignAttributes(const CPart& other)
{
    m_attributes.CopyAttributes(other.m_attributes);
}

void CPart::CopyAttributesFrom(const CPart& other)
{
    // CopyAttributes may bring the other part's flags along, so this part's own are saved and put
    // back.
    const int flags = GetFlags();
    m_attributes.CopyAttributes(other.m_attributes);
    m_attributes.SetFlags(flags);
}

// Takes name, colour and flags from a body. The name is written to both the attributes and the
// current body, without an undo entry.
void CPart::TakeAttributesFromBody(const IBody* source)
{
    IBody* body = GetCurrentBody();
    TAV_ASSERT_TEXT(body && source, "0");
    if (!body || !source)
        return;
    const AString name = source->GetName();
    SetNameNOUndo(name);
    body->SetName(name);
    TakeColorAndFlagsFromBody(source);
}

void CPart::TakeColorAndFlagsFromBody(const IBody* source)
{
    IBody* body = GetCurrentBody();
    TAV_ASSERT_TEXT(body && source, "0");
    if (!body || !source)
        return;
    int r = 0, g = 0, b = 0;
    source->GetColor(r, g, b);
    m_attributes.SetColor(r, g, b);
    body->SetColor(r, g, b);
    const int display = source->GetDisplayFlags();
    // A value of -1 leaves the flags of both the body and the part alone. Otherwise the body
    // receives the value as it is, while the attributes keep just the flags that
    // PartFlagsFromDisplayFlags knows.
    if (display != -1) {
        body->SetDisplayFlags(display);
        m_attributes.SetFlags(static_cast<int>(PartFlagsFromDisplayFlags(display, GetFlags())));
    }
}

void CPart::GetReferencedVariables(std::vector<Variable*>& variables, bool withAncestors) const
{
    // The set drops variables that several operations share; the result is then added to what the
    // caller's vector already holds.
    std::set<Variable*> found;
    for (CGeometryDependencyObject* op : m_operations)
        CGeometryDependencyObject::CollectReferencedVariables(op, found, false);
    // The emptiness test comes first because GetLastBodyOperation asserts on an empty history. Its
    // ancestors are searched from the last operation with a body.
    if (withAncestors && !m_operations.empty())
        if (CGeometryDependencyObject* last = GetLastBodyOperation())
            CGeometryDependencyObject::CollectReferencedVariables(last, found, true);
    variables.insert(variables.end(), found.begin(), found.end());
}

void CPart::EvaluateMaterialVariables(std::vector<Variable*>& variables) const
{
    const Value material = GetMaterialValue();
    // A constant material cannot name a variable, so it adds nothing.
    if (!material.IsConstant())
        material.GetReferencedVariables(variables);
}

// ---- history ----

void CPart::NoteHistoryChanged() const
{
    // The list is tested before GetID is called, which would assert on an empty one.
    if (m_oprnsMgr)
        m_oprnsMgr->NotePartChanged(m_operations.empty() ? id::invalidID : GetID());
}

// Searches from the end and passes over operations without a body, such as a trailing holder.
// GenerateHistory relies on it to find the uncovering it has just added.
CGeometryDependencyObject* CPart::GetLastBodyOperation() const
{
    TAV_ASSERT_TEXT(!m_operations.empty(), "m_operations.empty() == false");
    for (auto it = m_operations.rbegin(); it != m_operations.rend(); ++it)
        if ((*it)->HasBody())
            return *it;
    // Fires for a history that has operations but none with a body; an empty one was already
    // reported above.
    TAV_ASSERT_TEXT(m_operations.empty(), "0");
    return nullptr;
}

// An operation that is not in the history is asserted and gives -1, so callers test the result
// before using it as a position.
int CPart::GetOperationIndex(const CGeometryDependencyObject* operation) const
{
    int i = 0;
    for (auto* op : m_operations) {
        if (op == operation)
            return i;
        ++i;
    }
    TAV_ASSERT_TEXT(false, "0");
    return -1;
}

// Lists the operations that count as geometry operations, whereas CollectOperations lists the
// whole history.
void CPart::GetOperations(std::vector<IGeometryOperation*>& operations) const
{
    for (auto* op : m_operations)
        if (op->IsGeometryOperation())
            operations.push_back(op);
}

void CPart::CollectOperations(std::vector<IGeometryOperation*>& operations) const
{
    for (auto* op : m_operations)
        operations.push_back(op);
}

// The type is checked by the assertion inside, and the result is true either way. That lets the
// caller wrap the call in an assertion of its own without a second report. A null operation counts
// as type -1 and is reported.
bool CPart::AssertValidCloneOperation(const IGeometryOperation* operation)
{
    const int type = operation ? operation->GetOperationType() : -1;
    const bool valid = type == IGeometryOperationKinds::kCloneFrom || type == IGeometryOperationKinds::kBodyFromFaceFrom ||
                       type == IGeometryOperationKinds::kBodyFromEdgeFrom ||
                       type == IGeometryOperationKinds::kSectionFrom || type == IGeometryOperationKinds::kSeparateFrom ||
                       type == IGeometryOperationKinds::kSplitFrom || type == IGeometryOperationKinds::kDetachFacesFrom ||
                       type == IGeometryOperationKinds::kDetachEdgesFrom ||
                       type == IGeometryOperationKinds::kCreateFaceCoordinateSystem;
    TAV_ASSERT_TEXT(valid, "cloneFromOper || bodyFromFaceOper || bodyFromEdgeOper || sectionFromOper || "
                           "separateFromOper || splitFromOper || detachFacesFromOper || detachEdgesFromOper || "
                           "faceCsOper");
    return true;
}

void CPart::GetHistoryUsedByCloneOperation(IGeometryOperation* cloneOperation,
                                           std::vector<IGeometryOperation*>& operations) const
{
    TAV_ASSERT_TEXT(AssertValidCloneOperation(cloneOperation), "AssertValidCloneOperation(cloneOper)");
    GetHistoryUsedByOperation(cloneOperation, operations);
}

void CPart::GetHistoryUsedByOperation(IGeometryOperation* operation, std::vector<IGeometryOperation*>& operations) const
{
    auto* clone = dynamic_cast<CGeometryDependencyObject*>(operation);
    if (!clone)
        return;
    // The ancestors are matched by ID, since the history is listed through another interface.
    std::set<int> ancestorIDs;
    CBasicDependencyObject::NodeList ancestors;
    clone->CollectAncestors(ancestors, true);
    for (DependencyObject* node : ancestors) {
        auto* object = dynamic_cast<CGeometryDependencyObject*>(node);
        TAV_ASSERT_TEXT(object, "thisObj");
        if (object)
            ancestorIDs.insert(object->GetID());
    }
    std::vector<IGeometryOperation*> history;
    GetOperations(history);
    // Takes the leading stretch of the history that the operation depends on. In a history of box,
    // placeholder, fillet and move, with box and fillet as ancestors, the placeholder is passed
    // over, both ancestors are taken and the move ends the search.
    for (IGeometryOperation* op : history) {
        if (ancestorIDs.count(op->GetID()))
            operations.push_back(op);
        else if (!dynamic_cast<CPlaceHolderPartOperation*>(op))
            break;
    }
}

void CPart::CollectFaceCSIDs(std::set<long>& ids) const
{
    for (CGeometryDependencyObject* op : m_operations) {
        if (!dynamic_cast<CFaceCSHolderOperation*>(op))
            continue;
        // The face coordinate systems are not in the history themselves; they hang as children
        // below a holder operation.
        for (DependencyObject* child : op->GetChildren())
            if (auto* faceCS = dynamic_cast<CFaceCSOperation*>(child))
                ids.insert(faceCS->GetID());
    }
}

// Removes placeholders on which nothing depends. One with two or more parents is asserted and
// kept.
void CPart::RemoveUnusedPlaceHolders()
{
    for (auto it = m_operations.begin(); it != m_operations.end();) {
        CGeometryDependencyObject* op = *it;
        if (!dynamic_cast<CPlaceHolderPartOperation*>(op) || !op->GetChildren().empty()) {
            ++it;
            continue;
        }
        if (op->GetParents().size() >= 2) {
            TAV_ASSERT_TEXT(false, "0");
            ++it;
            continue;
        }
        // The list is copied because RemoveParent changes the parents during the loop.
        const DependencyObject::ObjectList parents = op->GetParents();
        for (DependencyObject* parent : parents) {
            TAV_ASSERT_TEXT(parent, "parent");
            if (parent)
                op->RemoveParent(parent);
        }
        // Called while the operation is still in the list, so GetID can read the first operation
        // even if that is the one to go.
        NoteHistoryChanged();
        // Erased before it is deleted, so the history does not hold a dangling pointer, and the
        // iterator moves on to the next operation.
        it = m_operations.erase(it);
        delete op;
    }
}

void CPart::ReassignIDs(ISolidraIDMap& map, TarvexRangedIDServerManager& idSource)
{
    for (CGeometryDependencyObject* op : m_operations)
        op->ReassignID(map, idSource);
}

void CPart::ApplyIDMap(const ISolidraIDMap& map)
{
    // The attributes hold the ID of a coordinate system, which has to follow the map along with
    // the operations.
    m_attributes.RemapCoordinateSystemID(map);
    for (CGeometryDependencyObject* op : m_operations)
        op->ApplyIDMap(map);
}

// ---- block ----

io::ReadError CPart::DoDataExchange(io::CBlock&, bool)
{
    // This form cannot be used for a part, because operations need the context that the longer
    // overload takes.
    TAV_ASSERT_TEXT(false, "0");
    return io::kBadValue;
}

// Exchanges the attributes first and then the operations. When reading, missing attributes are
// noted and the rest is still read, whereas missing operations give kBadValue, on which
// ReadPartFromBlock rejects the part. The list of IDs matters only when writing.
io::ReadError CPart::DoDataExchange(io::CBlock& block, bool reading, bool onlyListed, const std::set<long>& ids,
                                    CDataExchangeContext& context)
{
    io::CReadError err;
    if (reading) {
        const io::CBlock* attributes = block.FindBlock(m_attributes.GetBlockName());
        if (attributes) {
            // The exchange wants a block it may modify, so it works on a copy of the one found.
            io::CBlock copy = *attributes;
            err += m_attributes.DoDataExchange(copy, true);
        } else {
            err += io::kKeyNotFound;
        }
        const io::CBlock* operations = block.FindBlock(L"Operations");
        if (!operations)
            err += io::kBadValue;
        else
            err += ReadOperations(*operations, context);
    } else {
        io::CBlock& attributes = block.AddBlock(m_attributes.GetBlockName());
        m_attributes.DoDataExchange(attributes, false);
        io::CBlock& operations = block.AddBlock(L"Operations");
        if (!WriteOperations(operations, onlyListed, ids, context))
            err += io::kUnknownWord;
    }
    // Cleared first, so that the recorded status is that of this exchange and not of an earlier
    // one.
    ClearReadStatus();
    RecordError(err);
    return err;
}

io::ReadError CPart::ReadOperations(const io::CBlock& block, CDataExchangeContext& context)
{
    // The operations are appended, so a part that already had some would end up with two
    // histories. Their order in the block becomes the order of the history.
    TAV_ASSERT_TEXT(m_operations.empty(), "m_operations.empty() == true");
    io::CReadError err;
    for (const io::CBlock_item& item : block) {
        const io::CBlock* opBlock = item.GetIfBlock();
        if (!opBlock)
            continue;
        io::CReadError status;
        CGeometryDependencyObject* op = ReadOperation(m_oprnsMgr, *opBlock, status, context);
        if (op) {
            m_operations.push_back(op);
            err += status;
        } else {
            // An operation that cannot be made is skipped; the part reads on.
            err += io::kPartlyRead;
        }
    }
    return err;
}

// With onlyListed set, operations whose ID is not in the set are left out without counting as a
// failure.
bool CPart::WriteOperations(io::CBlock& block, bool onlyListed, const std::set<long>& ids, CDataExchangeContext& context)
{
    bool ok = true;
    for (CGeometryDependencyObject* op : m_operations) {
        TAV_ASSERT_TEXT(op, "oper");
        if (!op || (onlyListed && !ids.count(op->GetID())))
            continue;
        io::CBlock opBlock(op->GetBlockName());
        // The call stands before && ok so that later operations are still written after one has
        // failed. The block is added in either case.
        ok = op->WriteWithContext(opBlock, context) && ok;
        block.AddBlock(std::move(opBlock));
    }
    return ok;
}

// Returns a new part that the caller owns, or null with kBadValue added to the error.
CPart* CPart::ReadPartFromBlock(CGeomOperationsManager* oprnsMgr, const io::CBlock& block, io::CReadError& error,
                                CDataExchangeContext& context)
{
    // While recording, parts read from a design or a paste record their
    // attribute changes as new parts do.
    auto* part = GetReplayRecordingLevel() != 0 ? new CPartRecorder(oprnsMgr) : new CPart(oprnsMgr);
    io::CBlock copy = block;
    copy.ResetFound();
    const io::ReadError status = part->DoDataExchange(copy, true, false, {}, context);
    // A part without operations has no ID and no body, so it is rejected like a bad block. Milder
    // errors are passed on together with the part.
    if (status == io::kBadValue || part->m_operations.empty()) {
        delete part;
        error += io::kBadValue;
        return nullptr;
    }
    error += status;
    return part;
}
