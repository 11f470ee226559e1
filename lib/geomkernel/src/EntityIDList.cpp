#include "geomkernel/EntityIDList.h"

#include <memory>

#include "geomkernel/GeomHelper.h"
#include "halvane/Ids.h"
#include "solidrautils/ISolidraIDMap.h"

namespace {
const AString kObjectsFunction = L"Objects";
const AString kFacesFunction = L"Faces";
const AString kEdgesFunction = L"Edges";
const AString kVerticesFunction = L"Vertices";
const AString kObjObjFunction = L"ObjObjInts";
} // namespace

CEntityIDList::CEntityIDList(const CEntityIDList& other)
{
    CopyFrom(other);
}

CEntityIDList& CEntityIDList::operator=(const CEntityIDList& other)
{
    if (this != &other)
        CopyFrom(other);
    return *this;
}

CEntityIDList::~CEntityIDList()
{
    Clear();
}

CEntityIDList* CEntityIDList::Clone() const
{
    auto* copy = new CEntityIDList();
    copy->CopyFrom(*this);
    return copy;
}

void CEntityIDList::CopyFrom(const CEntityIDList& other)
{
    if (&other == this)
        return;
    Clear();
    AddAll(other);
}

bool CEntityIDList::IsEqual(const CEntityIDList& other) const
{
    if (GetCount() != other.GetCount())
        return false;
    for (const CEntityID* id : m_ids)
        if (!other.Contains(*id))
            return false;
    for (const CEntityID* id : other.m_ids)
        if (!Contains(*id))
            return false;
    return true;
}

bool CEntityIDList::ContainsAll(const CEntityIDList& other) const
{
    if (other.m_ids.empty())
        return true;
    if (m_ids.empty())
        return false;
    for (const CEntityID* id : other.m_ids)
        if (!Contains(*id))
            return false;
    return true;
}

void CEntityIDList::AddScriptArguments(std::vector<ScriptArgInfo>& args) const
{
    for (const CEntityID* id : m_ids)
        id->AddScriptArguments(args);
}

bool CEntityIDList::Add(const CEntityID& id)
{
    if (Contains(id))
        return false;
    CEntityID* clone = id.Clone();
    if (!clone)
        return false;
    const bool wasEmpty = m_ids.empty();
    m_ids.push_back(clone);
    if (wasEmpty)
        m_type = clone->GetType();
    else if (clone->GetType() != m_type)
        m_type = kEntityIDHybrid;
    return true;
}

void CEntityIDList::AddAll(const CEntityIDList& other)
{
    for (const CEntityID* id : other.m_ids)
        Add(*id);
}

bool CEntityIDList::AddBody(int id) { return Add(CBodyEntityID(id)); }
bool CEntityIDList::AddFace(int id) { return Add(CFaceEntityID(id)); }
bool CEntityIDList::AddEdge(int id) { return Add(CEdgeEntityID(id)); }
bool CEntityIDList::AddVertex(int id) { return Add(CVertexEntityID(id)); }
bool CEntityIDList::AddPlane(int id) { return Add(CPlaneEntityID(id)); }
bool CEntityIDList::AddPoint(int id) { return Add(CPointEntityID(id)); }
bool CEntityIDList::AddEntitylist(int id) { return Add(CEntitylistEntityID(id)); }

CEntityIDList::iterator CEntityIDList::Find(const CEntityID& id)
{
    for (auto it = m_ids.begin(); it != m_ids.end(); ++it)
        if ((*it)->IsEqual(id))
            return it;
    return m_ids.end();
}

CEntityIDList::const_iterator CEntityIDList::Find(const CEntityID& id) const
{
    for (auto it = m_ids.begin(); it != m_ids.end(); ++it)
        if ((*it)->IsEqual(id))
            return it;
    return m_ids.end();
}

CEntityIDList::const_iterator CEntityIDList::FindBody(int id) const { return Find(CBodyEntityID(id)); }
CEntityIDList::const_iterator CEntityIDList::FindFace(int id) const { return Find(CFaceEntityID(id)); }
CEntityIDList::const_iterator CEntityIDList::FindEdge(int id) const { return Find(CEdgeEntityID(id)); }
CEntityIDList::const_iterator CEntityIDList::FindPlane(int id) const { return Find(CPlaneEntityID(id)); }
CEntityIDList::const_iterator CEntityIDList::FindPoint(int id) const { return Find(CPointEntityID(id)); }
CEntityIDList::const_iterator CEntityIDList::FindEntitylist(int id) const { return Find(CEntitylistEntityID(id)); }

bool CEntityIDList::ContainsBody(int id) const { return Contains(CBodyEntityID(id)); }
bool CEntityIDList::ContainsFace(int id) const { return Contains(CFaceEntityID(id)); }
bool CEntityIDList::ContainsEdge(int id) const { return Contains(CEdgeEntityID(id)); }
bool CEntityIDList::ContainsVertex(int id) const { return Contains(CVertexEntityID(id)); }
bool CEntityIDList::ContainsPlane(int id) const { return Contains(CPlaneEntityID(id)); }
bool CEntityIDList::ContainsPoint(int id) const { return Contains(CPointEntityID(id)); }
bool CEntityIDList::ContainsEntitylist(int id) const { return Contains(CEntitylistEntityID(id)); }

std::vector<int> CEntityIDList::GetBodyIDs() const
{
    std::vector<int> ids;
    for (const auto& entity : m_ids)
        if (entity->GetType() == kEntityIDBody)
            if (const auto* single = dynamic_cast<const CSingleEntityID*>(entity))
                ids.push_back(single->GetID());
    return ids;
}

bool CEntityIDList::Remove(const CEntityID& id)
{
    for (auto it = m_ids.begin(); it != m_ids.end(); ++it) {
        if (id.IsEqual(**it)) {
            delete *it;
            m_ids.erase(it);
            if (m_ids.empty())
                m_type = kEntityIDError;
            else if (m_type == kEntityIDHybrid)
                UpdateType();
            return true;
        }
    }
    return false;
}

bool CEntityIDList::RemoveBody(int id) { return Remove(CBodyEntityID(id)); }
bool CEntityIDList::RemoveFace(int id) { return Remove(CFaceEntityID(id)); }
bool CEntityIDList::RemoveEdge(int id) { return Remove(CEdgeEntityID(id)); }
bool CEntityIDList::RemoveVertex(int id) { return Remove(CVertexEntityID(id)); }
bool CEntityIDList::RemovePlane(int id) { return Remove(CPlaneEntityID(id)); }
bool CEntityIDList::RemovePoint(int id) { return Remove(CPointEntityID(id)); }
bool CEntityIDList::RemoveEntitylist(int id) { return Remove(CEntitylistEntityID(id)); }

void CEntityIDList::Clear()
{
    for (CEntityID* id : m_ids)
        delete id;
    m_ids.clear();
    m_type = kEntityIDError;
}

void CEntityIDList::UpdateType()
{
    if (m_ids.empty()) {
        m_type = kEntityIDError;
        return;
    }
    int type = m_ids.front()->GetType();
    for (const CEntityID* id : m_ids) {
        if (id->GetType() != type) {
            type = kEntityIDHybrid;
            break;
        }
    }
    m_type = type;
}

void CEntityIDList::RemapIDs(const ISolidraIDMap& map)
{
    for (CEntityID* id : m_ids)
        id->RemapIDs(map);
    // Two old IDs may map to one new ID: keep the first of them only, so that
    // the list never holds an ID twice (a remap alone would leave both).
    for (auto it = m_ids.begin(); it != m_ids.end(); ++it) {
        auto next = std::next(it);
        while (next != m_ids.end()) {
            if ((*it)->IsEqual(**next)) {
                delete *next;
                next = m_ids.erase(next);
            } else {
                ++next;
            }
        }
    }
    UpdateType();
}

void CEntityIDList::RemapIDsAfterGeometryIDChange(const ISolidraIDMap& map, bool keepUnmapped)
{
    for (CEntityID* id : m_ids)
        id->RemapIDsAfterGeometryIDChange(map, keepUnmapped);
    if (!map.HasOneToManyMap(ISolidraIDMap::kEdge))
        return;
    std::vector<int> toRemove;
    std::vector<int> toAdd;
    for (const CEntityID* id : m_ids) {
        if (id->GetType() != kEntityIDEdge)
            continue;
        const int edgeID = static_cast<const CEdgeEntityID*>(id)->GetID();
        std::vector<int> newIDs;
        if (map.GetOneToManyIDs(newIDs, edgeID) && !newIDs.empty()) {
            toRemove.push_back(edgeID);
            toAdd.insert(toAdd.end(), newIDs.begin(), newIDs.end());
        }
    }
    for (int id : toRemove)
        RemoveEdge(id);
    for (int id : toAdd)
        AddEdge(id);
}

bool CEntityIDList::SetFromScriptArguments(const std::vector<ScriptArgInfo>& args)
{
    for (const ScriptArgInfo& arg : args) {
        const AString& name = arg.GetName();
        const std::vector<int>& elements = arg.GetIntElements();
        if (name == L"Face" || name == L"Edge" || name == L"Vertex") {
            if (elements.size() < 2)
                return false;
            if (name == L"Face")
                AddFace(elements[1]);
            else if (name == L"Edge")
                AddEdge(elements[1]);
            else
                AddVertex(elements[1]);
        } else if (name == L"Body") {
            if (elements.empty())
                return false;
            AddBody(elements[0]);
        } else {
            return false;
        }
    }
    return true;
}

bool CEntityIDList::WriteBlock(io::CBlock& block, bool byName, IGeometryManager* manager) const
{
    std::vector<int> bodies, faces, edges, vertices;
    std::vector<std::pair<int, int>> pairs;
    for (const CEntityID* id : m_ids) {
        switch (id->GetType()) {
        case kEntityIDBody: bodies.push_back(static_cast<const CBodyEntityID*>(id)->GetID()); break;
        case kEntityIDFace: faces.push_back(static_cast<const CFaceEntityID*>(id)->GetID()); break;
        case kEntityIDEdge: edges.push_back(static_cast<const CEdgeEntityID*>(id)->GetID()); break;
        case kEntityIDVertex: vertices.push_back(static_cast<const CVertexEntityID*>(id)->GetID()); break;
        case kEntityIDObjObj: {
            const auto* pair = static_cast<const CObjObjEntityID*>(id);
            pairs.emplace_back(pair->GetBody1ID(), pair->GetBody2ID());
            break;
        }
        default: break;
        }
    }
    std::unique_ptr<CGeomHelper> helper;
    if (byName)
        helper = std::make_unique<CGeomHelper>(manager);
    auto addPart = [&](io::CBlock_func& func, int partID) {
        if (byName)
            func.AddUnnamed(helper->GetPartName(partID));
        else
            func.AddUnnamed(partID);
    };
    if (!bodies.empty()) {
        io::CBlock_func& func = block.AddFunction(kObjectsFunction);
        for (int id : bodies)
            addPart(func, id);
    }
    auto addInts = [&](const AString& name, const std::vector<int>& ids) {
        if (ids.empty())
            return;
        io::CBlock_func& func = block.AddFunction(name);
        for (int id : ids)
            func.AddUnnamed(id);
    };
    addInts(kFacesFunction, faces);
    addInts(kEdgesFunction, edges);
    addInts(kVerticesFunction, vertices);
    if (!pairs.empty()) {
        io::CBlock_func& func = block.AddFunction(kObjObjFunction);
        for (auto [first, second] : pairs) {
            addPart(func, first);
            addPart(func, second);
        }
    }
    return true;
}

bool CEntityIDList::ReadBlock(const io::CBlock& block, bool byName, IGeometryManager* manager)
{
    bool skipped = false;
    std::unique_ptr<CGeomHelper> helper;
    if (byName)
        helper = std::make_unique<CGeomHelper>(manager);
    // The value of an argument as a part ID: an integer, or by name a part name.
    auto partOf = [&](const io::CBlock_item& item) {
        if (byName) {
            AString name;
            if (item.Get(name) != io::kNoError)
                return static_cast<int>(id::invalidID);
            return helper->GetPartIDByName(name);
        }
        int id = id::invalidID;
        if (item.Get(id) != io::kNoError)
            return static_cast<int>(id::invalidID);
        return id;
    };
    auto intOf = [](const io::CBlock_item& item) {
        int id = id::invalidID;
        if (item.Get(id) != io::kNoError)
            return static_cast<int>(id::invalidID);
        return id;
    };

    if (const io::CBlock_func* func = block.FindFunction(kObjectsFunction)) {
        for (const io::CBlock_item& item : *func) {
            const int id = partOf(item);
            if (id == id::invalidID)
                skipped = true;
            else
                AddBody(id);
        }
    }
    struct {
        const AString& name;
        bool (CEntityIDList::*add)(int);
    } kinds[] = {{kFacesFunction, &CEntityIDList::AddFace},
                 {kEdgesFunction, &CEntityIDList::AddEdge},
                 {kVerticesFunction, &CEntityIDList::AddVertex}};
    for (const auto& kind : kinds) {
        const io::CBlock_func* func = block.FindFunction(kind.name);
        if (!func)
            continue;
        for (const io::CBlock_item& item : *func) {
            const int id = intOf(item);
            if (id == id::invalidID)
                skipped = true;
            else
                (this->*kind.add)(id);
        }
    }
    if (const io::CBlock_func* func = block.FindFunction(kObjObjFunction)) {
        const auto& args = func->Arguments();
        for (size_t i = 0; i + 1 < args.size(); i += 2) {
            const int first = partOf(args[i]);
            const int second = partOf(args[i + 1]);
            if (first == id::invalidID || second == id::invalidID)
                skipped = true;
            else
                Add(CObjObjEntityID(first, second));
        }
        if (args.size() % 2 != 0)
            skipped = true;
    }
    return skipped;
}

void CEntityIDList::GetNames(std::vector<AString>& names, IGeometryManager* manager) const
{
    names.clear();
    CGeomHelper helper(manager);
    for (const CEntityID* id : m_ids)
        if (id->GetType() == kEntityIDBody)
            names.push_back(helper.GetPartName(static_cast<const CBodyEntityID*>(id)->GetID()));
    for (const CEntityID* id : m_ids)
        if (id->GetType() == kEntityIDFace)
            names.push_back(AString::Format(L"Face%d", static_cast<const CFaceEntityID*>(id)->GetID()));
    for (const CEntityID* id : m_ids)
        if (id->GetType() == kEntityIDEdge)
            names.push_back(AString::Format(L"Edge%d", static_cast<const CEdgeEntityID*>(id)->GetID()));
    for (const CEntityID* id : m_ids)
        if (id->GetType() == kEntityIDVertex)
            names.push_back(AString::Format(L"Vertex%d", static_cast<const CVertexEntityID*>(id)->GetID()));
    for (const CEntityID* id : m_ids) {
        if (id->GetType() == kEntityIDObjObj) {
            const auto* pair = static_cast<const CObjObjEntityID*>(id);
            names.push_back(helper.GetPartName(pair->GetBody1ID()));
            names.push_back(helper.GetPartName(pair->GetBody2ID()));
        }
    }
}
