// The block "GeometryOperations" and the stored dependency graph.
#include "geomkernel/DesktopMessageManager.h"
#include "geometrycore/CoordinateSystem.h"
#include "geometrycore/GeometryEntityListOperation.h"
#include "geometrycore/PrimitiveIdentities.h"
#include "geometrycore/ReferenceDefinitions.h"
#include "geometrycore/GeomOperationsManager.h"
#include "geometrycore/GeometryDependencyObject.h"
#include "geometrycore/OperationTypeTable.h"
#include "geometrycore/Part.h"
#include "halvane/DataExchange.h"
#include "halvane/Diagnostics.h"
#include "halvane/Message.h"

namespace {
void PostMessage240(const AString& kind, int id)
{
    if (IMessageManager* mm = GetDesktopMessageManager()) {
        TarvexMessage message(0, 7, 240, -1, 6);
        message.AddArg(kind);
        message.AddArg(id);
        mm->AddMessage(message);
    }
}
} // namespace

io::ReadError CGeomOperationsManager::DoDataExchange(io::CBlock& parent, bool reading, CDataExchangeContext& context)
{
    io::CReadError err;
    if (!reading) {
        io::CBlock block(GetBlockName());
        double version = 2;
        io::DoDataExchange(block, false, L"BlockVersionID", version);
        err += TarvexRangedIDServerManager::DoDataExchange(block, false);
        int startFace = m_startBackGroundFaceID;
        io::DoDataExchange(block, false, L"StartBackGroundFaceID", startFace);

        io::CBlock& systems = block.AddBlock(L"CoordinateSystems");
        for (const auto& [id, cs] : m_coordinateSystems) {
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
            for (const auto& [id, part] : *map) {
                io::CBlock partBlock(part->GetBlockName());
                ok = part->DoDataExchange(partBlock, false, false, {}, context) == io::kNoError && ok;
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

    TAV_ASSERT_TEXT(m_parts.empty(), "m_parts.empty() == true");
    const io::CBlock* found = parent.FindBlock(GetBlockName());
    if (!found) {
        RecordError(io::kKeyNotFound);
        return io::kKeyNotFound;
    }
    io::CBlock block = *found;
    double version = 1;
    io::DoDataExchange(block, true, L"BlockVersionID", version);
    const io::ReadError idErr = version < 2 ? ReadLegacyIDServer(block, 0)
                                            : TarvexRangedIDServerManager::DoDataExchange(block, true);
    TAV_ASSERT_TEXT(idErr == io::kNoError, "idErr == io::kNoError");
    err += idErr;
    int startFace = m_startBackGroundFaceID;
    if (io::DoDataExchange(block, true, L"StartBackGroundFaceID", startFace) == io::kNoError)
        m_startBackGroundFaceID = startFace;

    if (const io::CBlock* systems = block.FindBlock(L"CoordinateSystems")) {
        io::CReadError status;
        for (const io::CBlock_item& item : *systems) {
            const io::CBlock* csBlock = item.GetIfBlock();
            if (!csBlock)
                continue;
            CGeometryDependencyObject* object = ReadOperation(this, *csBlock, status, context);
            TAV_ASSERT_TEXT(object, "obj");
            auto* cs = dynamic_cast<CCoordinateSystem*>(object);
            if (!cs || cs->IsGlobal() || cs->GetID() == id::invalidID) {
                delete object;
                continue;
            }
            auto existing = m_coordinateSystems.find(cs->GetID());
            TAV_ASSERT_TEXT(existing == m_coordinateSystems.end(),
                            "coordinateSystems.find(coordinateSystem->GetID()) == coordinateSystems.end()");
            if (existing != m_coordinateSystems.end()) {
                if (m_currentCS == existing->second)
                    m_currentCS = cs;
                delete existing->second;
            }
            m_coordinateSystems[cs->GetID()] = cs;
        }
        err += status;
    } else {
        err += io::kKeyNotFound;
    }

    // Reference coordinate systems are resolved while the parts are read, so
    // systems come first; systems that refer to systems read after them are
    // resolved now.
    for (auto& [name, map] : {std::pair{L"ToplevelParts", &m_parts}, std::pair{L"OperandParts", &m_operandParts}}) {
        const io::CBlock* partsBlock = block.FindBlock(name);
        if (!partsBlock) {
            err += io::kKeyNotFound;
            break;
        }
        io::CReadError status;
        for (const io::CBlock_item& item : *partsBlock) {
            const io::CBlock* partBlock = item.GetIfBlock();
            if (!partBlock)
                continue;
            CPart* part = CPart::ReadPartFromBlock(this, *partBlock, status, context);
            if (!part)
                continue;
            const int id = part->GetID();
            TAV_ASSERT_TEXT(id != id::invalidID, "part->GetID() != id::invalidID");
            if (id == id::invalidID) {
                delete part;
                continue;
            }
            auto existing = map->find(id);
            TAV_ASSERT_TEXT(existing == map->end(), "parts.find(part->GetID()) == parts.end()");
            if (existing != map->end())
                delete existing->second;
            (*map)[id] = part;
        }
        err += status;
    }
    ReadReferenceObjects(block, err);
    if (const io::CBlock* region = block.FindBlock(L"RegionIdentity")) {
        auto identity = std::make_unique<CRegionOperationIdentity>(this);
        io::CBlock copy = *region;
        identity->DoDataExchange(copy, true);
        m_regionIdentity = std::move(identity);
    }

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
        if (part->GetName().CompareNoCase(L"background") != 0)
            continue;
        const AString old = part->GetName();
        const AString renamed = m_nameServer.GetUniqueName(L"bounding_box");
        part->SetNameNOUndo(renamed);
        m_nameServer.AddName(renamed);
        if (IMessageManager* mm = GetDesktopMessageManager()) {
            TarvexMessage message(2, 7, 183, -1, 6);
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
    io::CBlock& lists = block.AddBlock(L"GeometryEntityLists");
    bool listsOk = true;
    for (const auto& [id, list] : m_entityLists)
        if (id != kAllObjectsListID)
            listsOk = list->Write(lists.AddBlock(list->GetBlockName())) && listsOk;
    if (!listsOk)
        err += io::kUnknownWord;
}

void CGeomOperationsManager::ReadReferenceObjects(const io::CBlock& block, io::CReadError& err)
{
    // Each reader adds its errors; an object is inserted under its ID, a
    // later one of the same ID taking the entry.
    auto insert = [](auto& map, auto* object, const char* duplicateText) {
        if (!object)
            return;
        const int id = static_cast<int>(object->GetID());
        auto existing = map.find(id);
        TAV_ASSERT_TEXT(existing == map.end(), duplicateText);
        if (existing != map.end())
            delete existing->second;
        map[id] = object;
    };
    if (const io::CBlock* planes = block.FindBlock(L"Planes")) {
        io::CReadError status;
        for (const io::CBlock_item& item : *planes) {
            const io::CBlock* sub = item.GetIfBlock();
            if (!sub)
                continue;
            CPlane3DDefinition* plane = sub->Name().CompareNoCase(L"CSGeometryPlane") == 0
                                            ? ReadCSPlaneDefinition(this, *sub, status)
                                            : ReadPlaneDefinition(this, *sub, status);
            if (plane && !plane->GetReferenceOperation()) {
                delete plane;
                continue;
            }
            insert(m_planes, plane, "planes.find(plane->GetID()) == planes.end()");
        }
        err += status;
    } else {
        err += io::kKeyNotFound;
    }
    if (const io::CBlock* points = block.FindBlock(L"Points")) {
        io::CReadError status;
        for (const io::CBlock_item& item : *points) {
            const io::CBlock* sub = item.GetIfBlock();
            if (!sub)
                continue;
            CPoint3DDefinition* point = ReadPointDefinition(this, *sub, status);
            if (point && !point->GetReferenceOperation()) {
                delete point;
                continue;
            }
            insert(m_points, point, "points.find(point->GetID()) == points.end()");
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
            insert(m_entityLists, list,
                   "m_geomtryEntityLists.find(entityListOper->GetID()) == m_geomtryEntityLists.end()");
        }
        err += status;
    } else {
        err += io::kKeyNotFound;
    }
}

bool CGeomOperationsManager::WriteDependencyInformation(const CGeometryDependencyObject* object, io::CBlock& block) const
{
    auto kindOf = [](const CGeometryDependencyObject* o) -> const wchar_t* {
        if (o->HasBody())
            return L"GeometryBodyOperation";
        if (o->GetId() == CGeometryDependencyObject::kCoordinateSystemKind)
            return L"CoordinateSystem";
        return L"GeometryOperation";
    };
    io::CBlock& record = block.AddBlock(L"DependencyInformation");
    record.Add(L"NumParents", static_cast<int>(object->GetParents().size()));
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

bool CGeomOperationsManager::WriteGeometryDependencies(io::CBlock& block) const
{
    bool ok = true;
    for (const auto* map : {&m_parts, &m_operandParts})
        for (const auto& [id, part] : *map)
            for (CGeometryDependencyObject* op : part->GetOperationList())
                ok = WriteDependencyInformation(op, block) && ok;
    for (const auto& [id, plane] : m_planes)
        if (!plane->IsCSPlane() && plane->GetReferenceOperation())
            ok = WriteDependencyInformation(plane->GetReferenceOperation(), block) && ok;
    for (const auto& [id, point] : m_points)
        if (point->GetReferenceOperation())
            ok = WriteDependencyInformation(point->GetReferenceOperation(), block) && ok;
    for (const auto& [id, cs] : m_coordinateSystems)
        if (!cs->IsGlobal())
            ok = WriteDependencyInformation(cs, block) && ok;
    return ok;
}

CGeometryDependencyObject* CGeomOperationsManager::FindDependencyObjectByKind(const AString& kind, int id) const
{
    if (kind == L"GeometryOperation" || kind == L"GeometryBodyOperation")
        return FindDependencyObject(id);
    if (kind == L"CoordinateSystem")
        return FindCoordinateSystem(id);
    TAV_ASSERT_TEXT(false, "0");
    return nullptr;
}

io::ReadError CGeomOperationsManager::ReadDependencyRecord(const io::CBlock& record)
{
    int numParents = -1;
    io::CBlock copy = record;
    io::DoDataExchange(copy, true, L"NumParents", numParents);
    std::vector<const io::CBlock_func*> refs;
    for (const io::CBlock_item& item : record)
        if (const io::CBlock_func* f = item.GetIfFunction())
            if (f->Name() == L"DependencyObject")
                refs.push_back(f);
    TAV_ASSERT_TEXT(!refs.empty(), "dependencyObjFunc");
    if (refs.empty())
        return io::kPartlyRead;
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
        TAV_ASSERT_TEXT(false, "childGeomObj");
        PostMessage240(kind, id);
        return io::kPartlyRead;
    }
    io::ReadError result = io::kNoError;
    const size_t count = numParents > 0 ? std::min<size_t>(size_t(numParents), refs.size() - 1) : 0;
    for (size_t i = 1; i <= count; ++i) {
        CGeometryDependencyObject* parent = resolve(*refs[i], kind, id);
        if (!parent) {
            TAV_ASSERT_TEXT(false, "geomObj");
            PostMessage240(kind, id);
            result = io::kPartlyRead;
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
    io::CReadError err;
    for (const io::CBlock_item& item : block)
        if (const io::CBlock* record = item.GetIfBlock())
            err += ReadDependencyRecord(*record);
    return err;
}
