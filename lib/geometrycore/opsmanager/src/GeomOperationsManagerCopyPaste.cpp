// Copying parts into a block and pasting such a block into a model.
#include <algorithm>
#include <deque>

#include "geomkernel/DesktopMessageManager.h"
#include "geomkernel/GeometryTarvexCommandInfo.h"
#include "geomkernel/SolidraIDMap.h"
#include "geometrycore/CoordinateSystem.h"
#include "geometrycore/DependencyGraphDeltaState.h"
#include "geometrycore/GeomOperationsManager.h"
#include "geometrycore/GeometryDependencyObject.h"
#include "geometrycore/GeometryManager.h"
#include "geometrycore/GeometryManagerInstance.h"
#include "geometrycore/GeometryOperation.h"
#include "geometrycore/ModelMapDeltaStates.h"
#include "geometrycore/OperationIdentity.h"
#include "geometrycore/Part.h"
#include "geometrycore/PrimitiveIdentities.h"
#include "geometrycore/ReferenceDefinitions.h"
#include "geometrycore/StoredIDClaims.h"
#include "geometrycore/UserDefinedPrimitiveOperation.h"
#include "halvane/Diagnostics.h"
#include "halvane/Message.h"
#include "geomkernel/UndoManager.h"

namespace {
void PostPasteMessage(int severity, int id, int group, const AString& argument, int actionPart = id::invalidID)
{
    IMessageManager* mm = GetDesktopMessageManager();
    if (!mm)
        return;
    TarvexMessage message(severity, 7, id, group, 6);
    if (!argument.empty())
        message.AddArg(argument);
    if (actionPart != id::invalidID) {
        message.SetHasAction(true);
        message.SetMessageElementType(2);
        message.SetActionParam1(AString::Format(L"%d", actionPart));
    }
    mm->AddMessage(message);
}

// Every object the object rests on, directly or not, each once.
void CollectAncestors(DependencyObject* object, std::set<DependencyObject*>& seen, std::vector<DependencyObject*>& out)
{
    std::vector<DependencyObject*> stack{object};
    while (!stack.empty()) {
        DependencyObject* current = stack.back();
        stack.pop_back();
        if (!current || !seen.insert(current).second)
            continue;
        out.push_back(current);
        for (DependencyObject* parent : current->GetParents())
            stack.push_back(parent);
    }
}

// The ID of the child (the first object) a "DependencyInformation" record names.
int RecordChildID(const io::CBlock& record)
{
    for (const io::CBlock_item& item : record)
        if (const io::CBlock_func* f = item.GetIfFunction(); f && f->Name() == L"DependencyObject") {
            int id = id::invalidID;
            f->QueryUnamedValue(1, id);
            return id;
        }
    return id::invalidID;
}
} // namespace

// ---- copy ----

bool CGeomOperationsManager::CopyParts(const std::vector<int>& partIDs, io::CBlock& block, std::vector<int>& copiedParts)
{
    if (partIDs.empty())
        return false;
    // One ID may name an operand part, copied as a top-level part; with more
    // IDs every one must be a top-level part.
    for (int id : partIDs) {
        if (FindPart(id, false))
            continue;
        CPart* operand = FindPart(id, true);
        if (!operand || partIDs.size() != 1)
            return false;
        for (const auto& [otherID, other] : m_operandParts)
            if (otherID != id && other->GetName().CompareNoCase(operand->GetName()) == 0) {
                PostPasteMessage(1, 144, -1, operand->GetName(), id);
                return false;
            }
    }
    const std::set<int> named(partIDs.begin(), partIDs.end());
    std::map<int, CPart*> toplevel, operands;
    std::map<int, CPoint3DDefinition*> points;
    std::map<int, CPlane3DDefinition*> planes;
    std::map<int, CCoordinateSystem*> systems;
    std::set<long> operationIDs;
    std::set<DependencyObject*> seen;
    std::deque<int> work(partIDs.begin(), partIDs.end());
    std::set<int> queued(partIDs.begin(), partIDs.end());
    while (!work.empty()) {
        const int id = work.front();
        work.pop_front();
        CPart* part = FindPart(id, false);
        if (!part)
            part = FindPart(id, true);
        TAV_ASSERT_TEXT(part, "refPart");
        if (!part)
            continue;
        (named.count(id) ? toplevel : operands)[id] = part;
        std::vector<DependencyObject*> ancestors;
        if (named.count(id))
            CollectAncestors(part->GetLastBodyOperation(), seen, ancestors);
        if (CCoordinateSystem* cs = FindCoordinateSystem(part->GetPartCoordinateSystemID()))
            CollectAncestors(cs, seen, ancestors);
        for (DependencyObject* object : ancestors) {
            auto* geom = dynamic_cast<CGeometryDependencyObject*>(object);
            if (!geom)
                continue;
            const int objectID = geom->GetID();
            if (auto* cs = dynamic_cast<CCoordinateSystem*>(geom)) {
                if (!cs->IsGlobal())
                    systems[objectID] = cs;
            } else if (CPlane3DDefinition* plane = FindPlane(objectID); plane && plane->GetReferenceOperation() == geom) {
                planes[objectID] = plane;
            } else if (CPoint3DDefinition* point = FindPoint(objectID); point && point->GetReferenceOperation() == geom) {
                points[objectID] = point;
            } else if (IPart* owner = geom->GetReferencePart()) {
                operationIDs.insert(objectID);
                if (queued.insert(owner->GetID()).second)
                    work.push_back(owner->GetID());
            }
        }
    }
    copiedParts.insert(copiedParts.end(), partIDs.begin(), partIDs.end());
    return WriteCopyBlock(&operationIDs, toplevel, operands, points, planes, systems, block);
}

bool CGeomOperationsManager::WriteCopyBlock(const std::set<long>* operationIDs, const std::map<int, CPart*>& parts,
                                            const std::map<int, CPart*>& operandParts,
                                            const std::map<int, CPoint3DDefinition*>& points,
                                            const std::map<int, CPlane3DDefinition*>& planes,
                                            const std::map<int, CCoordinateSystem*>& coordinateSystems,
                                            io::CBlock& block) const
{
    bool ok = true;
    CDataExchangeContext context(0, AString(), AString());
    const std::set<long> none;
    for (const auto& [name, map] : {std::pair{L"ToplevelParts", &parts}, std::pair{L"OperandParts", &operandParts}}) {
        io::CBlock partsBlock(name);
        for (const auto& [id, part] : *map) {
            TAV_ASSERT_TEXT(part, "part");
            if (!part)
                continue;
            io::CBlock partBlock(part->GetBlockName());
            ok = part->DoDataExchange(partBlock, false, operationIDs != nullptr, operationIDs ? *operationIDs : none,
                                      context) == io::kNoError &&
                 ok;
            partsBlock.AddBlock(std::move(partBlock));
        }
        block.AddBlock(std::move(partsBlock));
    }
    io::CBlock& planesBlock = block.AddBlock(L"Planes");
    for (const auto& [id, plane] : planes)
        if (plane && !plane->IsCSPlane())
            ok = plane->Write(planesBlock) && ok;
    io::CBlock& pointsBlock = block.AddBlock(L"Points");
    for (const auto& [id, point] : points)
        if (point)
            ok = point->Write(pointsBlock) && ok;
    io::CBlock& systemsBlock = block.AddBlock(L"CoordinateSystems");
    for (const auto& [id, cs] : coordinateSystems) {
        if (!cs || cs->IsGlobal())
            continue;
        io::CBlock csBlock(cs->CGeometryDependencyObject::GetBlockName());
        ok = cs->WriteWithContext(csBlock, context) && ok;
        systemsBlock.AddBlock(std::move(csBlock));
    }
    io::CBlock& dependencies = block.AddBlock(L"GeometryDependencies");
    for (const auto* map : {&parts, &operandParts})
        for (const auto& [id, part] : *map)
            if (part)
                for (CGeometryDependencyObject* op : part->GetOperationList())
                    if (!operationIDs || operationIDs->count(op->GetID()))
                        ok = WriteDependencyInformation(op, dependencies) && ok;
    for (const auto& [id, plane] : planes)
        if (plane && !plane->IsCSPlane() && plane->GetReferenceOperation())
            ok = WriteDependencyInformation(plane->GetReferenceOperation(), dependencies) && ok;
    for (const auto& [id, point] : points)
        if (point && point->GetReferenceOperation())
            ok = WriteDependencyInformation(point->GetReferenceOperation(), dependencies) && ok;
    for (const auto& [id, cs] : coordinateSystems)
        if (cs && !cs->IsGlobal())
            ok = WriteDependencyInformation(cs, dependencies) && ok;
    if (HasRegion() && m_regionIdentity)
        m_regionIdentity->DoDataExchange(block.AddBlock(L"RegionIdentity"), false);
    return ok;
}

bool CGeomOperationsManager::WriteModelForPaste(io::CBlock& block) const
{
    return WriteCopyBlock(nullptr, m_parts, m_operandParts, m_points, m_planes, m_coordinateSystems, block);
}

// ---- paste ----

io::ReadError CGeomOperationsManager::ReadPastedObjects(const io::CBlock& block, id::ID firstFreeID)
{
    io::CReadError err;
    CStoredIDClaims claims;
    // What this model handed out before is taken, whatever the block says.
    claims.Claim({id::initialID, std::max<long>(firstFreeID - id::initialID, kAllObjectsListID - id::initialID + 3)});
    CDataExchangeContext context(0, AString(), AString());
    err += ReadCoordinateSystems(block, claims, context);
    err += ReadPartMaps(block, claims, context);
    // A copy holds no entity lists.
    io::CBlock objects = block;
    if (!objects.FindBlock(L"GeometryEntityLists"))
        objects.AddBlock(L"GeometryEntityLists");
    ReadReferenceObjects(objects, err, claims);
    if (!m_regionIdentity)
        if (const io::CBlock* region = block.FindBlock(L"RegionIdentity")) {
            auto identity = std::make_unique<CRegionOperationIdentity>(this);
            io::CBlock copy = *region;
            identity->DoDataExchange(copy, true);
            m_regionIdentity = std::move(identity);
        }
    // The ID server moves past the pasted IDs; that is no fault of the block.
    (void)RepairIDServer(claims);
    RecordError(err);
    return err;
}

bool CGeomOperationsManager::PasteParts(const io::CBlock& block, CSolidraIDMap& idMap)
{
    TAV_ASSERT_TEXT(m_geomManager->IsStartOperationCalled() == true, "m_geomManager->IsStartOperationCalled() == true");
    // Nothing done on the temporary manager is undone.
    CDummyUndoManager discard;
    auto* temporary = dynamic_cast<CGeometryManager*>(CreateGeometryManager(false, 0));
    if (!temporary)
        return false;
    temporary->Initialize(&discard, m_geomManager->GetModelUnits(), id::invalidID, nullptr, nullptr);
    CGeomOperationsManager& source = *temporary->GetGeomOperationsManager();
    source.ReadPastedObjects(block);
    if (const io::CBlock* dependencies = block.FindBlock(L"GeometryDependencies"))
        source.ReadGeometryDependencies(*dependencies);
    const bool pasted = !source.m_parts.empty() && PasteForImport(source, idMap, false);
    DestroyGeometryManager(temporary);
    return pasted;
}

bool CGeomOperationsManager::PasteForImport(CGeomOperationsManager& source, CSolidraIDMap& idMap, bool keepIDs)
{
    // A second region is not pasted.
    if (source.HasRegion()) {
        const int regionID = source.GetRegionPartID();
        if (HasRegion() && source.m_parts.count(regionID)) {
            PostPasteMessage(0, 21, 120077, AString());
            delete source.m_parts[regionID];
            source.m_parts.erase(regionID);
        }
    }
    const id::ID firstFree = GetNextUniqueID(0);
    if (keepIDs) {
        idMap.KeepOriginalIDs();
        AdvanceIDsPastIDMap(idMap);
    } else {
        source.ReassignPastedIDs(idMap, *this);
    }
    source.RekeyModelMaps();
    RegisterPastedObjects(idMap, source);

    // What rested on the copy's global coordinate system rests on this
    // model's current one.
    CCoordinateSystem* sourceGlobal = source.FindCoordinateSystem(kGlobalCSID);
    const int current = GetCurrentCoordinateSystemID();
    if (sourceGlobal && current != kGlobalCSID)
        sourceGlobal->SetObjectID(current);
    io::CBlock transfer(L"TopLevelPasteBlockForImport");
    source.WriteModelForPaste(transfer);
    if (sourceGlobal)
        sourceGlobal->SetObjectID(kGlobalCSID);

    std::set<int> before[5];
    for (const auto& [id, part] : m_parts)
        before[0].insert(id);
    for (const auto& [id, part] : m_operandParts)
        before[1].insert(id);
    for (const auto& [id, cs] : m_coordinateSystems)
        before[2].insert(id);
    for (const auto& [id, plane] : m_planes)
        before[3].insert(id);
    for (const auto& [id, point] : m_points)
        before[4].insert(id);
    ReadPastedObjects(transfer, keepIDs ? id::initialID + 5 : firstFree);

    // The new objects leave the maps and come back through undo records, and
    // so do their links: undo takes the paste back whole.
    std::set<int> pastedObjects;
    auto reinsert = [&](auto& map, const std::set<int>& old, auto delta) {
        for (auto it = map.begin(); it != map.end();) {
            if (old.count(it->first)) {
                ++it;
                continue;
            }
            delta->RecordItem(it->first, it->second, true);
            it = map.erase(it);
        }
        delta->Apply();
        return delta;
    };
    auto parts = reinsert(m_parts, before[0], std::make_unique<CPartMapDeltaState>(m_parts, false));
    auto operands = reinsert(m_operandParts, before[1], std::make_unique<CPartMapDeltaState>(m_operandParts, false));
    auto systems = reinsert(m_coordinateSystems, before[2],
                            std::make_unique<CCoordinateSystemMapDeltaState>(m_coordinateSystems, false));
    auto planes = reinsert(m_planes, before[3], std::make_unique<CPlaneMapDeltaState>(m_planes, false));
    auto points = reinsert(m_points, before[4], std::make_unique<CPointMapDeltaState>(m_points, false));
    for (const auto* map : {&parts->GetInsertedItems(), &operands->GetInsertedItems()})
        for (const auto& [id, part] : *map)
            for (CGeometryDependencyObject* op : part->GetOperationList())
                pastedObjects.insert(op->GetID());
    for (const auto& [id, cs] : systems->GetInsertedItems())
        pastedObjects.insert(id);
    for (const auto& [id, plane] : planes->GetInsertedItems())
        pastedObjects.insert(id);
    for (const auto& [id, point] : points->GetInsertedItems())
        pastedObjects.insert(id);

    // Links are read only for the pasted objects: a block cannot tie the
    // model's own objects to anything.
    if (const io::CBlock* dependencies = transfer.FindBlock(L"GeometryDependencies"))
        for (const io::CBlock_item& item : *dependencies)
            if (const io::CBlock* record = item.GetIfBlock(); record && pastedObjects.count(RecordChildID(*record)))
                ReadDependencyRecord(*record);
    auto graph = std::make_unique<CDependencyGraphDeltaState>();
    for (int id : pastedObjects) {
        CGeometryDependencyObject* object = FindDependencyObject(id);
        if (!object)
            continue;
        const DependencyObject::ObjectList parents = object->GetParents();
        for (DependencyObject* parent : parents) {
            object->RemoveParent(parent);
            graph->AddEdge(object, parent, true);
        }
    }
    graph->Apply();
    if (IUndoManager* undo = UndoManager()) {
        undo->AddDeltaState(std::move(parts));
        undo->AddDeltaState(std::move(operands));
        undo->AddDeltaState(std::move(systems));
        undo->AddDeltaState(std::move(planes));
        undo->AddDeltaState(std::move(points));
        undo->AddDeltaState(std::move(graph));
    }
    for (const auto& [id, part] : m_parts)
        if (!before[0].count(id))
            m_geomManager->NotifyPartChanged(16, part);

    CGeometryManagerInstance* main = m_geomManager->GetMainInstance();
    TAV_ASSERT_TEXT(main, "mgrInst");
    if (main)
        RegenerateInstance(main, true);
    UpdateRegionPart(main, true);
    UpdateAllObjectsList(true);
    return true;
}

void CGeomOperationsManager::ReassignPastedIDs(CSolidraIDMap& idMap, TarvexRangedIDServerManager& idSource)
{
    for (int fixed : {kGlobalCSID, static_cast<int>(id::initialID), kAllObjectsListID})
        if (idMap.GetOperationIDMap().count(fixed) == 0)
            idMap.AddOperationID(fixed, fixed);
    for (const auto* map : {&m_parts, &m_operandParts})
        for (const auto& [id, part] : *map) {
            part->ReassignIDs(idMap, idSource);
            if (idMap.GetPartIDMap().count(id) == 0)
                idMap.AddPartID(id, part->GetID());
        }
    for (const auto& [id, plane] : m_planes)
        if (id >= id::invalidID && !plane->IsCSPlane() && plane->GetReferenceOperation())
            plane->GetReferenceOperation()->ReassignID(idMap, idSource);
    for (const auto& [id, point] : m_points)
        if (point->GetReferenceOperation())
            point->GetReferenceOperation()->ReassignID(idMap, idSource);
    for (const auto& [id, cs] : m_coordinateSystems)
        if (!cs->IsGlobal())
            cs->ReassignID(idMap, idSource);
    ApplyIDMapToAll(idMap);
}

void CGeomOperationsManager::ApplyIDMapToAll(const CSolidraIDMap& idMap)
{
    for (const auto* map : {&m_parts, &m_operandParts})
        for (const auto& [id, part] : *map)
            part->ApplyIDMap(idMap);
    // The planes of coordinate systems follow their systems' new IDs.
    for (const auto& [id, plane] : m_planes)
        if (plane->GetReferenceOperation())
            plane->GetReferenceOperation()->ApplyIDMap(idMap);
    for (const auto& [id, point] : m_points)
        if (point->GetReferenceOperation())
            point->GetReferenceOperation()->ApplyIDMap(idMap);
    for (const auto& [id, cs] : m_coordinateSystems)
        cs->ApplyIDMap(idMap);
}

void CGeomOperationsManager::RekeyModelMaps()
{
    auto rekey = [](auto& map) {
        std::remove_reference_t<decltype(map)> rekeyed;
        for (const auto& [id, object] : map)
            if (object)
                rekeyed[static_cast<int>(object->GetID())] = object;
        map.swap(rekeyed);
    };
    rekey(m_parts);
    rekey(m_operandParts);
    rekey(m_points);
    rekey(m_coordinateSystems);
    rekey(m_planes);
}

void CGeomOperationsManager::RegisterPastedObjects(CSolidraIDMap& idMap, CGeomOperationsManager& source)
{
    CGeometryTarvexCommandInfo* info = CommandInfo();
    TAV_ASSERT_TEXT(info, "cmdInfo");
    // First pass: the names that are free here are registered, so that a
    // clashing name chosen in the second pass never takes one of them.
    std::vector<std::function<void()>> renames;
    auto name = [&](const AString& current, bool taken, const std::function<void(const AString&)>& rename) {
        if (!taken) {
            SetNameWithUndo(AString(), current);
            return;
        }
        renames.push_back([this, current, rename] {
            const AString unique = m_nameServer.GetUniqueName(current);
            rename(unique);
            SetNameWithUndo(AString(), unique);
        });
    };
    for (const auto* map : {&source.m_parts, &source.m_operandParts}) {
        const bool toplevel = map == &source.m_parts;
        for (const auto& [id, part] : *map) {
            if (info) {
                if (toplevel) {
                    info->AddInfoType(part->IsModel() ? 1 : 2);
                    info->AddInfoSubType(16);
                }
                info->AddNewElement(id);
                for (CGeometryDependencyObject* op : part->GetOperationList())
                    info->AddNewOperationID(op->GetID());
            }
            const AString old = part->GetName();
            const bool taken = !IsPartNameUnused(old);
            if (!taken)
                idMap.AddPartName(old, old);
            name(old, taken, [part, old, &idMap](const AString& unique) {
                part->SetNameNOUndo(unique);
                idMap.AddPartName(old, unique);
            });
        }
    }
    for (const auto& [id, plane] : source.m_planes) {
        if (plane->IsCSPlane())
            continue;
        if (info) {
            info->AddInfoType(2);
            info->AddInfoSubType(16);
            info->AddNewPlaneID(id);
            info->AddNewOperationID(id);
        }
        name(plane->GetName(), !IsPlaneNameUnused(plane->GetName()),
             [plane](const AString& unique) { plane->GetAttributes().SetName(unique); });
    }
    for (const auto& [id, point] : source.m_points) {
        if (info) {
            info->AddInfoType(2);
            info->AddInfoSubType(16);
            info->AddNewPointID(id);
            info->AddNewOperationID(id);
        }
        name(point->GetName(), !IsPointNameUnused(point->GetName()),
             [point](const AString& unique) { point->GetAttributes().SetName(unique); });
    }
    for (const auto& [id, cs] : source.m_coordinateSystems) {
        if (cs->IsGlobal())
            continue;
        if (info) {
            info->AddInfoType(2);
            info->AddInfoSubType(16);
            info->AddNewCoordinateSystemID(id);
            info->AddNewOperationID(id);
        }
        name(cs->GetName(), !IsCoordinateSystemNameUnused(cs->GetName()),
             [cs](const AString& unique) { cs->SetNameNoUndo(unique); });
    }
    for (const auto& rename : renames)
        rename();
}
