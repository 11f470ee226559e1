// The block "GeometryOperations" and the stored dependency graph.
#include <map>
#include <optional>
#include <unordered_map>

#include "geomkernel/DesktopMessageManager.h"
#include "geometrycore/CoordinateSystem.h"
#include "geometrycore/GeometryEntityListOperation.h"
#include "geometrycore/PrimitiveIdentities.h"
#include "geometrycore/ReferenceDefinitions.h"
#include "geometrycore/GeomOperationsManager.h"
#include "geometrycore/GeometryDependencyObject.h"
#include "geometrycore/GeometryOperation.h"
#include "geometrycore/OperationIdentity.h"
#include "geometrycore/OperationFactory.h"
#include "geometrycore/Part.h"
#include "geometrycore/StoredIDClaims.h"
#include "geomkernel/GeometryMessageIds.h"
#include "halvane/DataExchange.h"
#include "halvane/Diagnostics.h"
#include "halvane/Message.h"

namespace {
void PostMessage240(const AString& kind, int id)
{
    // Does nothing when there is no desktop message manager. The kind goes in before the ID, the
    // order in which the message receives its arguments.
    if (IMessageManager* mm = GetDesktopMessageManager()) {
        TarvexMessage message(0, kGeometryMessageCatalog, kMsgStoredObjectNotFound, -1, 6);
        message.AddArg(kind);
        message.AddArg(id);
        mm->AddMessage(message);
    }
}

// A message of the ID checks (severity 1): the ID and further texts; a valid
// part ID makes the part the message's action entity.
void PostIDMessage(int messageID, long id, std::initializer_list<AString> texts, int partID = id::invalidID)
{
    IMessageManager* mm = GetDesktopMessageManager();
    if (!mm)
        return;
    TarvexMessage message(1, kGeometryMessageCatalog, messageID, -1, 6);
    // The ID is always the first argument and the texts follow in the order given, so each
    // caller's list has to match the message it names.
    message.AddArg(AString::Format(L"%ld", id));
    for (const AString& text : texts)
        message.AddArg(text);
    if (partID != id::invalidID) {
        message.SetHasAction(true);
        message.SetMessageElementType(2);
        message.SetActionParam1(AString::Format(L"%d", partID));
    }
    mm->AddMessage(message);
}

// Indexed by the same kind number, 0 to 2, that CollectIDRuns takes and that the 2 * kind message
// offsets use, so the order must not change.
const wchar_t* const kEntityKinds[3] = {L"face", L"edge", L"vertex"};
} // namespace

// Writing is the first branch and returns from inside it; everything after it is reading. The read
// goes through ID server, coordinate systems, parts, reference objects and region identity, then
// repairs the server, renumbers entities and settles names. That order decides who keeps a
// disputed ID: whatever is read first claims it, and later objects are refused or renumbered.
io::ReadError CGeomOperationsManager::DoDataExchange(io::CBlock& parent, bool reading, CDataExchangeContext& context)
{
    io::CReadError err;
    if (!reading) {
        io::CBlock block(GetBlockName());
        double version = 2;
        // The reader starts from version 1 when this key is absent and sends any version below 2
        // to ReadLegacyIDServer. Version 2 promises the ranged ID server written next.
        io::DoDataExchange(block, false, L"BlockVersionID", version);
        err += TarvexRangedIDServerManager::DoDataExchange(block, false);
        int startFace = m_startBackGroundFaceID;
        io::DoDataExchange(block, false, L"StartBackGroundFaceID", startFace);

        io::CBlock& systems = block.AddBlock(L"CoordinateSystems");
        for (const auto& [id, cs] : m_coordinateSystems) {
            // The global system is not stored, and the reader drops one that it finds.
            if (cs->IsGlobal())
                continue;
            io::CBlock csBlock(cs->CGeometryDependencyObject::GetBlockName());
            if (!cs->WriteWithContext(csBlock, context))
                err += io::kUnknownWord;
            systems.AddBlock(std::move(csBlock));
        }
        for (const auto& [name, map] : {std::pair{L"ToplevelParts", &m_parts}, std::pair{L"OperandParts", &m_operandParts}}) {
            io::CBlock& partsBlock = block.AddBlock(name);
            bool ok = true;
            const auto* apart = context.GetWrittenApart();
            for (const auto& [id, part] : *map) {
                io::CBlock partBlock(part->GetBlockName());
                // The call stands before "&& ok" so that it still runs after an earlier part has
                // failed. Swapping the two would leave out every part after the first failure.
                ok = part->DoDataExchange(partBlock, false, false, {}, context) == io::kNoError && ok;
                // The receiver gets each part's block as soon as it is filled. The emptied block
                // is still added below, so the stored list keeps one entry for each part.
                if (apart) {
                    (*apart)(partBlock);
                    partBlock.Clear();
                }
                partsBlock.AddBlock(std::move(partBlock));
            }
            if (!ok)
                err += io::kUnknownWord;
        }
        WriteReferenceObjects(block, err);
        if (m_regionIdentity)
            m_regionIdentity->DoDataExchange(block.AddBlock(L"RegionIdentity"), false);
        m_nameServer.DoDataExchange(block, false);
        parent.AddBlock(std::move(block));
        return err;
    }

    // Reading is meant for a manager that holds no parts yet; the maps are not cleared here.
    TAV_ASSERT_TEXT(m_parts.empty(), "m_parts.empty() == true");
    io::CBlock* found = parent.FindBlock(GetBlockName());
    if (!found) {
        RecordError(io::kKeyNotFound);
        return io::kKeyNotFound;
    }
    // A reader that hands the parts apart reads the stored block in place
    // and empties each part's block once read; otherwise a copy is read.
    const auto* apart = context.GetReadApart();
    std::optional<io::CBlock> copy;
    if (!apart)
        copy.emplace(*found);
    // With a receiver set, this is the caller's own block, and the Clear calls below empty it part
    // by part. The same parent cannot then be read a second time.
    io::CBlock& block = apart ? *found : *copy;
    double version = 1;
    io::DoDataExchange(block, true, L"BlockVersionID", version);
    const io::ReadError idErr = version < 2 ? ReadLegacyIDServer(block, 0)
                                            : TarvexRangedIDServerManager::DoDataExchange(block, true);
    err += idErr;
    // Starts from the present value, which stays when the key is missing. The range is not tested
    // here but in RepairIDServer.
    int startFace = m_startBackGroundFaceID;
    if (io::DoDataExchange(block, true, L"StartBackGroundFaceID", startFace) == io::kNoError)
        m_startBackGroundFaceID = startFace;

    // Gathers the IDs in use over the whole read. The same object goes to each accept step and in
    // the end tells RepairIDServer the largest ID and RenumberStoredEntities what to renumber.
    CStoredIDClaims claims;
    // The IDs the built-in objects took at construction.
    claims.Claim({id::initialID, kAllObjectsListID - id::initialID + 3});

    if (const io::CBlock* systems = block.FindBlock(L"CoordinateSystems")) {
        io::CReadError status;
        for (const io::CBlock_item& item : *systems) {
            const io::CBlock* csBlock = item.GetIfBlock();
            if (!csBlock)
                continue;
            CGeometryDependencyObject* object = ReadOperation(this, *csBlock, status, context);
            auto* cs = dynamic_cast<CCoordinateSystem*>(object);
            // A failed cast leaves cs null, so a block that held some other operation is deleted
            // through object. These cases are dropped without adding an error here.
            if (!cs || cs->IsGlobal() || cs->GetID() == id::invalidID) {
                delete object;
                continue;
            }
            // Nothing refers to a system before it is in the map: one that
            // is refused here can go at once.
            if (!AcceptStoredCoordinateSystem(cs, claims)) {
                status += io::kPartlyRead;
                delete cs;
                continue;
            }
            m_coordinateSystems[cs->GetID()] = cs;
            // The planes are rebuilt, not read. This has to follow AcceptStoredCoordinateSystem,
            // which claimed their IDs along with the system's: system 200 claims 200 to 203 and
            // its planes take 201 to 203.
            CreateDefaultPlanes(cs);
        }
        err += status;
    } else {
        err += io::kKeyNotFound;
    }

    // Reference coordinate systems are resolved while the parts are read, so
    // systems come first; systems that refer to systems read after them are
    // resolved now.
    for (auto& [name, map] : {std::pair{L"ToplevelParts", &m_parts}, std::pair{L"OperandParts", &m_operandParts}}) {
        io::CBlock* partsBlock = block.FindBlock(name);
        if (!partsBlock) {
            // A missing block also ends the loop, so without "ToplevelParts" the operand parts are
            // not looked for.
            err += io::kKeyNotFound;
            break;
        }
        io::CReadError status;
        for (io::CBlock_item& item : *partsBlock) {
            io::CBlock* partBlock = item.GetIfBlock();
            if (!partBlock)
                continue;
            CPart* part = CPart::ReadPartFromBlock(this, *partBlock, status, context);
            // Done before the null test, so that the block of a part that could not be read is
            // handed on and emptied as well.
            if (apart) {
                (*apart)(*partBlock);
                partBlock->Clear();
            }
            if (!part)
                continue;
            const int id = part->GetID();
            if (id == id::invalidID) {
                delete part;
                continue;
            }
            // A part whose IDs are taken already (by an earlier part, a
            // coordinate system or a built-in object) or lie outside the
            // model's range is refused; the earlier owner stays.
            if (!AcceptStoredPart(part, claims, status)) {
                status += io::kPartlyRead;
                delete part;
                continue;
            }
            (*map)[id] = part;
            m_partPass.unknown = true;
            m_objectsPass.unknown = true;
        }
        err += status;
    }
    // Comes after systems and parts, so a plane, point or list that shares an ID with one of those
    // is the one refused.
    ReadReferenceObjects(block, err, claims);
    // Without this block the present region identity stays as it is. The exchange needs a block it
    // may change, hence the copy.
    if (const io::CBlock* region = block.FindBlock(L"RegionIdentity")) {
        auto identity = std::make_unique<CRegionOperationIdentity>(this);
        io::CBlock copy = *region;
        identity->DoDataExchange(copy, true);
        m_regionIdentity = std::move(identity);
    }
    // The server must be moved past every claimed ID before entities are renumbered. The other way
    // round, a new number could be one that a stored object already uses.
    err += RepairIDServer(claims);
    RenumberStoredEntities(claims);

    // When the stored names cannot be read, the name server is filled from the objects just read,
    // so that GetUniqueName below and in later commands avoids their names.
    if (m_nameServer.DoDataExchange(block, true) != io::kNoError) {
        for (const auto& [id, part] : m_parts)
            m_nameServer.AddName(part->GetName());
        for (const auto& [id, cs] : m_coordinateSystems)
            m_nameServer.AddName(cs->GetName());
        for (const auto& [id, plane] : m_planes)
            if (!plane->IsCSPlane())
                m_nameServer.AddName(plane->GetName());
        for (const auto& [id, point] : m_points)
            m_nameServer.AddName(point->GetName());
        for (const auto& [id, list] : m_entityLists)
            m_nameServer.AddName(list->GetName());
    }
    // A stored part may not carry a reserved name.
    for (const auto& [id, part] : m_parts) {
        // The comparison ignores case, so "Background" is caught too. Only the top-level parts are
        // gone through.
        if (part->GetName().CompareNoCase(L"background") != 0)
            continue;
        // Copied before the rename because the message names both the old and the new name.
        const AString old = part->GetName();
        const AString renamed = m_nameServer.GetUniqueName(L"bounding_box");
        part->SetNameNOUndo(renamed);
        m_nameServer.AddName(renamed);
        if (IMessageManager* mm = GetDesktopMessageManager()) {
            TarvexMessage message(2, kGeometryMessageCatalog, kMsgPartRenamed, -1, 6);
            message.AddArg(old);
            message.AddArg(AString(L"reserved"));
            message.AddArg(renamed);
            mm->AddMessage(message);
        }
    }
    RecordError(err);
    return err;
}

void CGeomOperationsManager::WriteReferenceObjects(io::CBlock& block, io::CReadError& err) const
{
    // Planes of coordinate systems are left out because DoDataExchange makes them again from their
    // system's ID. As with the parts, Write stands before "&& ok" so that one failure does not
    // stop the objects after it.
    io::CBlock& planes = block.AddBlock(L"Planes");
    bool ok = true;
    for (const auto& [id, plane] : m_planes)
        if (!plane->IsCSPlane())
            ok = plane->Write(planes) && ok;
    io::CBlock& points = block.AddBlock(L"Points");
    for (const auto& [id, point] : m_points)
        ok = point->Write(points) && ok;
    if (!ok)
        err += io::kUnknownWord;
    // Has its own flag, so that a failed list is added to the error apart from a failed plane or
    // point. The built-in list of all objects is not stored; the reader drops one that it finds.
    io::CBlock& lists = block.AddBlock(L"GeometryEntityLists");
    bool listsOk = true;
    for (const auto& [id, list] : m_entityLists)
        if (id != kAllObjectsListID)
            listsOk = list->Write(lists.AddBlock(list->GetBlockName())) && listsOk;
    if (!listsOk)
        err += io::kUnknownWord;
}

void CGeomOperationsManager::ReadReferenceObjects(const io::CBlock& block, io::CReadError& err,
                                                  CStoredIDClaims& claims)
{
    // Each reader adds its errors; an object is inserted under its ID. One
    // whose ID lies outside the model's range or is taken already (by an
    // earlier object of any kind) is refused and the earlier owner stays.
    auto insert = [&claims, &err](auto& map, auto* object) {
        // Null comes from a reader that could not make the object. From here on the lambda owns
        // the object: it either ends up in the map or is deleted.
        if (!object)
            return;
        const int id = static_cast<int>(object->GetID());
        const CStoredIDClaims::Run run{id, 1};
        // Both tests are needed: the claims cover IDs taken by other kinds of object, while the
        // map covers entries that were never claimed, so that map[id] below cannot overwrite and
        // leak one.
        const bool taken = claims.FindClaimed(run) != id::invalidID || map.count(id) != 0;
        if (taken || !CStoredIDClaims::InModelRange(run)) {
            err += io::kPartlyRead;
            delete object;
            return;
        }
        // Claimed at once, so that the kinds read later see it. After a plane with ID 300, a point
        // with ID 300 is refused.
        claims.Claim(run);
        map[id] = object;
    };
    if (const io::CBlock* planes = block.FindBlock(L"Planes")) {
        io::CReadError status;
        for (const io::CBlock_item& item : *planes) {
            const io::CBlock* sub = item.GetIfBlock();
            if (!sub)
                continue;
            // The block's name picks the reader. A stored plane whose ID lies in the run of four
            // that an accepted system claimed is refused by insert, because the plane built with
            // that system is there already.
            CPlane3DDefinition* plane = sub->Name().CompareNoCase(L"CSGeometryPlane") == 0
                                            ? ReadCSPlaneDefinition(this, *sub, status)
                                            : ReadPlaneDefinition(this, *sub, status);
            // A definition without an operation could not be evaluated or written into the
            // dependency graph, so it goes before it can claim an ID. A null plane passes on to
            // insert, which ignores it.
            if (plane && !plane->GetReferenceOperation()) {
                delete plane;
                continue;
            }
            insert(m_planes, plane);
        }
        err += status;
    } else {
        // A missing block is noted, but the points and lists after it are still read.
        err += io::kKeyNotFound;
    }
    if (const io::CBlock* points = block.FindBlock(L"Points")) {
        io::CReadError status;
        for (const io::CBlock_item& item : *points) {
            const io::CBlock* sub = item.GetIfBlock();
            if (!sub)
                continue;
            CPoint3DDefinition* point = ReadPointDefinition(this, *sub, status);
            // The same rule as for planes: without an operation the point is dropped before it can
            // claim its ID.
            if (point && !point->GetReferenceOperation()) {
                delete point;
                continue;
            }
            insert(m_points, point);
        }
        err += status;
    } else {
        err += io::kKeyNotFound;
    }
    if (const io::CBlock* lists = block.FindBlock(L"GeometryEntityLists")) {
        io::CReadError status;
        for (const io::CBlock_item& item : *lists) {
            const io::CBlock* sub = item.GetIfBlock();
            if (!sub)
                continue;
            CGeometryEntityListOperation* list = ReadEntityListOperation(this, *sub, status);
            // The built-in list is never read over.
            if (list && list->GetID() == kAllObjectsListID) {
                delete list;
                continue;
            }
            insert(m_entityLists, list);
        }
        err += status;
    } else {
        err += io::kKeyNotFound;
    }
}

bool CGeomOperationsManager::AcceptStoredCoordinateSystem(CCoordinateSystem* cs, CStoredIDClaims& claims)
{
    // The system's own ID and the three IDs of its planes.
    const CStoredIDClaims::Run run{cs->GetID(), 4};
    // The range is tested for the whole run and not for the system's ID alone, so that
    // CreateDefaultPlanes afterwards has room for its three planes.
    if (!CStoredIDClaims::InModelRange(run)) {
        PostIDMessage(kMsgInvalidCoordinateSystemId, cs->GetID(), {cs->GetName()});
        return false;
    }
    const long taken = claims.FindClaimed(run);
    if (taken != id::invalidID) {
        PostIDMessage(kMsgCoordinateSystemIdUsedTwice, cs->GetID(), {cs->GetName()});
        return false;
    }
    // Claimed only after both tests, so a refused system blocks no ID for the objects read after
    // it.
    claims.Claim(run);
    return true;
}

// Works in two stages. First the object IDs and the entity ranges are tested without touching the
// shared claims; a refused part therefore leaves no trace and the caller can simply delete it.
// Only then are IDs claimed and the history adopted, and from there on the part can no longer be
// refused.
bool CGeomOperationsManager::AcceptStoredPart(CPart* part, CStoredIDClaims& claims, io::CReadError& status)
{
    const int partID = part->GetID();
    const AString name = part->GetName();
    // The objects: the part (its body) and every operation of its history.
    std::vector<long> objects{partID};
    for (CGeometryDependencyObject* op : part->GetOperationList())
        objects.push_back(op->GetID());
    // Holds this part's own IDs while they are tested, which finds repeats within the part. With
    // part 10 and operations 11, 12 and 11, the second 11 is found here although the shared claims
    // know nothing of it.
    CStoredIDClaims mine;
    for (long id : objects) {
        const CStoredIDClaims::Run run{id, 1};
        if (!CStoredIDClaims::InModelRange(run)) {
            PostIDMessage(kMsgInvalidPartOrBodyId, id, {AString::Format(L"%d", partID), name});
            return false;
        }
        // Gives the ID itself when an earlier object has it, otherwise whatever this part's own
        // claims find. The result is invalidID only when both are free of it.
        const long taken = claims.FindClaimed(run) != id::invalidID ? id : mine.FindClaimed(run);
        if (taken != id::invalidID) {
            PostIDMessage(kMsgBodyIdUsedTwice, taken, {name}, partID);
            return false;
        }
        mine.Claim(run);
    }
    // The faces, edges and vertices the identities number.
    std::vector<CStoredIDClaims::Run> runs[3];
    // Only the range of the entity numbers can refuse a part. Numbers used twice do not:
    // ClaimStoredEntityIDs deals with those after the part is accepted.
    for (CGeometryDependencyObject* op : part->GetOperationList())
        if (auto* bodyOp = dynamic_cast<CGeometryOperation*>(op); bodyOp && bodyOp->GetIdentity())
            for (int kind = 0; kind < 3; ++kind)
                bodyOp->GetIdentity()->CollectIDRuns(kind, runs[kind]);
    for (int kind = 0; kind < 3; ++kind)
        for (const CStoredIDClaims::Run& run : runs[kind])
            if (!CStoredIDClaims::InModelRange(run)) {
                // The messages for faces, edges and vertices lie two apart: kind 0 gives
                // kMsgInvalidFaceId, kind 1 that + 2 and kind 2 that + 4. The message IDs have to
                // keep this spacing.
                PostIDMessage(kMsgInvalidFaceId + 2 * kind, run.first, {name}, partID);
                return false;
            }
    // The object IDs are claimed before the entity IDs are looked at, so a face, edge or vertex
    // that uses the number of the part or of an operation is found as a duplicate.
    for (long id : objects)
        claims.Claim({id, 1});
    AdoptStoredOperations(part, status);
    ClaimStoredEntityIDs(part, claims, status);
    return true;
}

void CGeomOperationsManager::AdoptStoredOperations(CPart* part, io::CReadError& status)
{
    // Every operation of a history belongs to the part that holds it; one
    // that names another part (or none) is reported and given back.
    const int partID = part->GetID();
    for (CGeometryDependencyObject* op : part->GetOperationList()) {
        if (op->GetParentPartID() == partID)
            continue;
        // Posted before SetParentPartID, because the message gives the wrong parent ID and the
        // next call overwrites it.
        PostIDMessage(kMsgBodyIdDiffersFromPart, op->GetParentPartID(),
                      {AString::Format(L"%d", partID), part->GetName()}, partID);
        op->SetParentPartID(partID);
        status += io::kPartlyRead;
    }
}

void CGeomOperationsManager::ClaimStoredEntityIDs(CPart* part, CStoredIDClaims& claims, io::CReadError& status)
{
    // The IDs of each identity and kind are claimed together: when one of
    // them is used already, or the unnamed entities have no first ID, the
    // kind is reported once for the part and renumbered after the read.
    const int partID = part->GetID();
    const AString name = part->GetName();
    // One slot for each kind, holding the first duplicate found in the part, so that a history
    // with hundreds of repeats gives one message for the kind and not hundreds.
    long duplicate[3] = {id::invalidID, id::invalidID, id::invalidID};
    bool missing[3] = {false, false, false};
    for (CGeometryDependencyObject* op : part->GetOperationList()) {
        auto* bodyOp = dynamic_cast<CGeometryOperation*>(op);
        COperationIdentity* identity = bodyOp ? bodyOp->GetIdentity() : nullptr;
        if (!identity)
            continue;
        for (int kind = 0; kind < 3; ++kind) {
            std::vector<CStoredIDClaims::Run> own, all;
            // The qualified name calls the base class version even when the identity overrides it,
            // which yields the plain runs alone. The next call goes through the override. If the
            // first gives one run and the second three, the identity numbers entities of its own
            // and is not plain.
            identity->COperationIdentity::CollectIDRuns(kind, own);
            identity->CollectIDRuns(kind, all);
            // Identities that number entities of their own beyond the plain
            // runs (sweeps, clones, native bodies) are reported, not renumbered.
            const bool plain = own.size() == all.size();
            long taken = id::invalidID;
            for (const CStoredIDClaims::Run& run : all)
                if (taken == id::invalidID)
                    taken = claims.FindClaimed(run);
            // A missing first ID counts only for plain identities, since only those can be
            // renumbered.
            const bool lacksStart = plain && identity->LacksUnnamedStart(kind);
            missing[kind] = missing[kind] || lacksStart;
            if (taken != id::invalidID && duplicate[kind] == id::invalidID)
                duplicate[kind] = taken;
            // An identity set aside for renumbering claims none of its stored numbers. When two
            // operations both number faces from 500, the first read keeps them and the second is
            // renumbered later.
            if (plain && (taken != id::invalidID || lacksStart)) {
                claims.RenumberLater(identity, kind);
                continue;
            }
            // Reached by identities without a conflict, and also by those that are not plain and
            // have one. The latter keep their numbers, so all their runs are claimed to keep later
            // objects away from them.
            for (const CStoredIDClaims::Run& run : all)
                claims.Claim(run);
        }
    }
    // A kind can give both messages, one for a missing first ID and one for a duplicate. The part
    // stays accepted, but each of them marks the read as partial.
    for (int kind = 0; kind < 3; ++kind) {
        if (missing[kind]) {
            // There is no real number to name when the first ID is missing, so invalidID is passed
            // in its place.
            PostIDMessage(kMsgInvalidFaceId + 2 * kind, id::invalidID, {name}, partID);
            status += io::kPartlyRead;
        }
        if (duplicate[kind] != id::invalidID) {
            TavDebug(L"GeometryCore", 1, L"Stored %ls ID %ld of part %ls is used before.\n", kEntityKinds[kind],
                     duplicate[kind], name.c_str());
            PostIDMessage(kMsgFaceIdUsedTwice + 2 * kind, duplicate[kind], {name}, partID);
            status += io::kPartlyRead;
        }
    }
}

// The list holds plain pointers to identities inside parts. They are still alive here because
// AcceptStoredPart fills the list only once it can no longer refuse the part. Kinds that are not
// listed keep their stored numbers.
void CGeomOperationsManager::RenumberStoredEntities(const CStoredIDClaims& claims)
{
    for (const auto& [identity, kind] : claims.ToRenumber())
        identity->RenumberKind(kind);
}

io::ReadError CGeomOperationsManager::RepairIDServer(const CStoredIDClaims& claims)
{
    io::CReadError status;
    // The ranges are those of every model; a stored server without them (or
    // with others) gets them back, keeping its next model ID when it can.
    id::ID first = 0, last = 0;
    // The two variables serve both range tests, so this result has to be worked out before the
    // background test below overwrites them.
    const bool modelRange = GetIDRange(0, first, last) && first == id::initialID && last == kModelRangeLast;
    const bool backgroundRange =
        GetIDRange(1, first, last) && first == kBackgroundRangeFirst && last == kBackgroundRangeLast;
    if (!modelRange || !backgroundRange) {
        // Read before the ranges are set up again, which would lose it. It is trusted only when
        // the model range itself was right; otherwise it may belong to some other range.
        const id::ID storedNext = modelRange ? GetNextUniqueID(0) : id::invalidID;
        RangeMap ranges;
        SetManagerIDRanges(ranges);
        InitializeIDRanges(ranges);
        // AdvancePastID takes the last used ID, hence the - 1: with a stored next ID of 501 the
        // server is moved past 500, so that 501 comes next again.
        if (storedNext != id::invalidID)
            AdvancePastID(storedNext - 1, 0);
        status += io::kPartlyRead;
    }
    // IDs handed out from now on come after every ID in use.
    const long long largest = claims.Largest();
    // The claims include entity numbers as well as objects. With a largest ID of 820 and a stored
    // next ID of 700, the server is moved past 820. A next ID of invalidID is treated as behind
    // too.
    if (largest != id::invalidID) {
        const id::ID next = GetNextUniqueID(0);
        if (next == id::invalidID || next <= largest) {
            AdvancePastID(static_cast<id::ID>(largest), 0);
            status += io::kPartlyRead;
        }
    }
    // The upper limit leaves room for the start value + 5, which the last step needs to be inside
    // the background range.
    if (m_startBackGroundFaceID < kBackgroundRangeFirst || m_startBackGroundFaceID > kBackgroundRangeLast - 5) {
        m_startBackGroundFaceID = kBackgroundRangeFirst;
        status += io::kPartlyRead;
    }
    // Runs after every read and not only after a repair, so that range 1 does not hand out the
    // background faces' numbers again.
    AdvancePastID(m_startBackGroundFaceID + 5, 1);
    return status;
}

bool CGeomOperationsManager::WriteDependencyInformation(const CGeometryDependencyObject* object, io::CBlock& block) const
{
    // FindDependencyObjectByKind must know each name returned here; a name added in one place only
    // makes the reader drop the record. The body test comes first, so an operation with a body is
    // not looked at further.
    auto kindOf = [](const CGeometryDependencyObject* o) -> const wchar_t* {
        if (o->HasBody())
            return L"GeometryBodyOperation";
        if (o->GetId() == CGeometryDependencyObject::kCoordinateSystemKind)
            return L"CoordinateSystem";
        return L"GeometryOperation";
    };
    io::CBlock& record = block.AddBlock(L"DependencyInformation");
    record.Add(L"NumParents", static_cast<int>(object->GetParents().size()));
    // The object itself comes first and its parents follow. All of these entries have the same
    // name, so only the position tells the reader which one is the child.
    io::CBlock_func& self = record.AddFunction(L"DependencyObject");
    self.AddUnnamed(AString(kindOf(object)));
    self.AddUnnamed(static_cast<long>(object->GetID()));
    for (DependencyObject* parent : object->GetParents()) {
        auto* geom = dynamic_cast<CGeometryDependencyObject*>(parent);
        TAV_ASSERT_TEXT(geom, "gObj");
        if (!geom)
            continue;
        io::CBlock_func& p = record.AddFunction(L"DependencyObject");
        p.AddUnnamed(AString(kindOf(geom)));
        p.AddUnnamed(static_cast<long>(geom->GetID()));
    }
    return true;
}

namespace {
// Hands the blocks `block` gained from `first` on to `apart` and empties them.
void HandDependenciesApart(io::CBlock& block, size_t first, const CDataExchangeContext::BlockApart* apart)
{
    if (!apart)
        return;
    // Starts at `first` because the records before it have been handed on already; starting from
    // the beginning would pass them on a second time, empty.
    for (auto it = block.begin() + std::ptrdiff_t(first); it != block.end(); ++it)
        if (io::CBlock* record = it->GetIfBlock()) {
            (*apart)(*record);
            record->Clear();
        }
}
} // namespace

bool CGeomOperationsManager::WritePartDependencies(const std::map<int, CPart*>& parts, io::CBlock& block,
                                                   bool filter, const std::set<int>& operationIDs,
                                                   const CDataExchangeContext::BlockApart* apart) const
{
    bool ok = true;
    for (const auto& [id, part] : parts) {
        TAV_ASSERT_TEXT(part, "part");
        if (!part)
            continue;
        // With filter false the ID set is ignored and every operation is written. With filter true
        // and an empty set nothing is written.
        for (CGeometryDependencyObject* op : part->GetOperationList())
            if (op && (!filter || operationIDs.count(op->GetID()))) {
                // Taken before the write, so that exactly the new record is handed on. With a
                // receiver, the block then holds no more than one filled part record at a time.
                const size_t first = block.size();
                ok = WriteDependencyInformation(op, block) && ok;
                HandDependenciesApart(block, first, apart);
            }
    }
    return ok;
}

bool CGeomOperationsManager::WriteGeometryDependencies(io::CBlock& block,
                                                       const CDataExchangeContext::BlockApart* apart) const
{
    bool ok = WritePartDependencies(m_parts, block, false, {}, apart);
    ok = WritePartDependencies(m_operandParts, block, false, {}, apart) && ok;
    // Taken after the parts, whose records have been handed on already. Planes, points and systems
    // are written first and then handed on together.
    const size_t first = block.size();
    // Planes of coordinate systems get no record, in keeping with WriteReferenceObjects, which
    // does not store them.
    for (const auto& [id, plane] : m_planes)
        if (!plane->IsCSPlane() && plane->GetReferenceOperation())
            ok = WriteDependencyInformation(plane->GetReferenceOperation(), block) && ok;
    for (const auto& [id, point] : m_points)
        if (point->GetReferenceOperation())
            ok = WriteDependencyInformation(point->GetReferenceOperation(), block) && ok;
    for (const auto& [id, cs] : m_coordinateSystems)
        if (!cs->IsGlobal())
            ok = WriteDependencyInformation(cs, block) && ok;
    HandDependenciesApart(block, first, apart);
    return ok;
}

namespace {
// While the dependency records of a design are read: the operations of the
// parts by ID, so that each record finds its operations at once rather than
// by a search of every part's history (which made the read quadratic in the
// operations: 12,500 parts of seven operations took 280 s).
thread_local const std::unordered_map<int, CGeometryDependencyObject*>* tOperationsByID = nullptr;

// The index is built once and not kept up to date: an operation added during the scope is missing
// from it, and one deleted leaves a dangling pointer. The parts' histories must therefore not
// change while it lives.
class COperationsByIDScope {
public:
    COperationsByIDScope(const std::map<int, CPart*>& parts, const std::map<int, CPart*>& operandParts)
    {
        // In the order a search finds them: the parts, then the operand parts;
        // the first operation with an ID is the one found.
        for (const std::map<int, CPart*>* list : {&parts, &operandParts})
            for (const auto& [partID, part] : *list)
                if (part)
                    for (CGeometryDependencyObject* op : part->GetOperationList())
                        if (op)
                            m_index.emplace(op->GetID(), op);
        // The previous index is saved and comes back in the destructor, so scopes can nest on a
        // thread as long as they end in reverse order.
        m_outer = tOperationsByID;
        tOperationsByID = &m_index;
    }
    ~COperationsByIDScope() { tOperationsByID = m_outer; }
    // The thread's pointer refers to this object's own map. A copy would leave it pointing at the
    // original, and its destructor would reset the pointer a second time.
    COperationsByIDScope(const COperationsByIDScope&) = delete;
    COperationsByIDScope& operator=(const COperationsByIDScope&) = delete;

private:
    std::unordered_map<int, CGeometryDependencyObject*> m_index;
    const std::unordered_map<int, CGeometryDependencyObject*>* m_outer = nullptr;
};
} // namespace

CGeometryDependencyObject* CGeomOperationsManager::FindDependencyObjectByKind(const AString& kind, int id) const
{
    if (kind == L"GeometryOperation" || kind == L"GeometryBodyOperation") {
        // The index covers only operations in part histories. Those of planes and points carry the
        // same kind name, miss here and are found by the general search below, which is also used
        // when no scope is active.
        if (tOperationsByID)
            if (auto it = tOperationsByID->find(id); it != tOperationsByID->end())
                return it->second;
        return FindDependencyObject(id);
    }
    if (kind == L"CoordinateSystem")
        return FindCoordinateSystem(id);
    // Another kind comes only from a damaged file: its record is not read.
    return nullptr;
}

io::ReadError CGeomOperationsManager::ReadDependencyRecord(const io::CBlock& record)
{
    // Starting from -1 tells a missing count from a stored 0: a missing one marks the record as
    // partly read, while 0 with no parents is in order.
    int numParents = -1;
    io::CBlock copy = record;
    io::DoDataExchange(copy, true, L"NumParents", numParents);
    std::vector<const io::CBlock_func*> refs;
    for (const io::CBlock_item& item : record)
        if (const io::CBlock_func* f = item.GetIfFunction())
            if (f->Name() == L"DependencyObject")
                refs.push_back(f);
    if (refs.empty())
        return io::kPartlyRead;
    // Kind and ID are handed back as well as the object, because the message about a missing
    // object needs them. Both are reset first, so a reference without values does not show those
    // of the one before.
    auto resolve = [this](const io::CBlock_func& f, AString& kind, int& id) {
        kind.clear();
        id = id::invalidID;
        f.QueryUnamedValue(0, kind);
        f.QueryUnamedValue(1, id);
        return FindDependencyObjectByKind(kind, id);
    };
    AString kind;
    int id = id::invalidID;
    CGeometryDependencyObject* child = resolve(*refs[0], kind, id);
    if (!child) {
        PostMessage240(kind, id);
        return io::kPartlyRead;
    }
    // The global coordinate system rests on nothing: a record that gives it
    // parents is damaged.
    if (child->GetID() == kGlobalCSID)
        return io::kPartlyRead;
    // A count that disagrees with the records is reported; only the
    // records that are there are read.
    io::ReadError result = numParents >= 0 && size_t(numParents) == refs.size() - 1 ? io::kNoError : io::kPartlyRead;
    // Limited by both numbers. A count of 3 with two parents present reads two, and a count of 1
    // with two present reads only the first. Without a count no parent is read.
    const size_t count = numParents > 0 ? std::min<size_t>(size_t(numParents), refs.size() - 1) : 0;
    for (size_t i = 1; i <= count; ++i) {
        CGeometryDependencyObject* parent = resolve(*refs[i], kind, id);
        if (!parent) {
            PostMessage240(kind, id);
            result = io::kPartlyRead;
            // A missing parent does not end the record; the remaining ones are still linked.
            continue;
        }
        DependencyObject::DependencyError dErr = DependencyObject::kNoError;
        // A damaged file may name an edge twice or close a cycle: the graph refuses it.
        if (!child->AddParent(parent, &dErr))
            result = io::kPartlyRead;
    }
    return result;
}

io::ReadError CGeomOperationsManager::ReadGeometryDependencies(const io::CBlock& block)
{
    // The scope needs a name: an unnamed temporary would end with this statement and the records
    // would be read without the index. Parts, planes, points and systems must have been read
    // before, since the records only link objects that exist.
    const COperationsByIDScope index(m_parts, m_operandParts);
    io::CReadError err;
    for (const io::CBlock_item& item : block)
        if (const io::CBlock* record = item.GetIfBlock())
            err += ReadDependencyRecord(*record);
    return err;
}

CGeometryDependencyObject* CGeomOperationsManager::ReadOperationBlock(const io::CBlock& block, io::CReadError& error)
{
    // The leading :: picks the free function; without it the name would mean this method, which
    // takes other arguments.
    return ::ReadOperationBlock(this, block, error);
}
