/*
 * Holds a list of entity IDs together with the one entity kind that applies to all of them. The
 * kind decides which lookup of an ID map renumbers the list. Both are stored in a block as
 * EntityType and EntityList; writing produces the function form, while reading also takes a plain
 * integer vector.
 */
#include "geomkernel/GeometryEntityListParameters.h"

#include "geomkernel/GlobalNameTables.h"
#include "halvane/DataExchange.h"
#include "halvane/Diagnostics.h"
#include "halvane/Ids.h"
#include "solidrautils/ISolidraIDMap.h"

CGeometryEntityListParameters::CGeometryEntityListParameters(IBasicGeometryManager* manager, int entityType)
    : COperationParameter(manager), m_entityType(entityType)
{
    ReadUndoableFromStorage();
}

// The copy is allocated with new and handed to the caller.
CGeometryEntityListParameters* CGeometryEntityListParameters::CreateCopy() const
{
    auto* copy = new CGeometryEntityListParameters(m_pBasicGeomManager, 4);
    copy->AssignFrom(*this);
    return copy;
}

void CGeometryEntityListParameters::CopyFrom(const MUndoableObject& other)
{
    if (&other == this)
        return;
    // The cast also accepts derived classes; for an unrelated class both fields keep their values.
    const auto* entityListPrms = dynamic_cast<const CGeometryEntityListParameters*>(&other);
    TAV_ASSERT(entityListPrms);
    if (!entityListPrms)
        return;
    m_entityIDs = entityListPrms->m_entityIDs;
    m_entityType = entityListPrms->m_entityType;
}

// Rewrites the IDs in place, so their order and number stay the same. A kind outside the four
// cases leaves the list untouched.
void CGeometryEntityListParameters::RemapIDs(const ISolidraIDMap& map)
{
    for (int& id : m_entityIDs) {
        switch (m_entityType) {
        case ISolidraIDMap::kFace: id = map.MapFaceID(id); break;
        case ISolidraIDMap::kEdge: id = map.MapEdgeID(id); break;
        case ISolidraIDMap::kVertex: id = map.MapVertexID(id); break;
        case ISolidraIDMap::kObject: id = map.MapPartID(id); break;
        default: break;
        }
    }
}

io::ReadError CGeometryEntityListParameters::DoDataExchange(io::CBlock& block, bool reading)
{
    io::CReadError status;
    int type = reading ? 4 : m_entityType;
    status += io::DoDataExchangeEnum(block, reading, L"EntityType", type, kEntityKindNames);
    // Whatever the exchange left in type is stored, even if status already holds an error.
    if (reading)
        m_entityType = type;
    if (reading) {
        const io::CBlock_item* item = block.Find(L"EntityList");
        const io::CBlock_func* func = item ? item->GetIfFunction() : nullptr;
        const io::CBlock_vec* list = item ? item->GetIfVector() : nullptr;
        if (list) {
            // The form a script passes: a list of integers.
            std::vector<int> ids;
            if (!list->GetInts(ids))
                status += io::kPartlyRead;
            // IDs are appended in both forms: a list holding 5 that reads 7 and 8 ends as 5, 7, 8.
            m_entityIDs.insert(m_entityIDs.end(), ids.begin(), ids.end());
        } else if (!func) {
            status += io::kKeyNotFound;
        } else {
            for (size_t i = 0; i < func->size(); ++i) {
                long id = 0;
                // An argument that does not convert is passed over without adding to status.
                if (!func->QueryUnamedValue(i, id))
                    continue;
                TAV_ASSERT_TEXT(id != id::invalidID, "entityID != id::invalidID");
                m_entityIDs.push_back(static_cast<int>(id));
            }
        }
    } else {
        io::CBlock_func& func = block.AddFunction(L"EntityList");
        for (int id : m_entityIDs)
            func.AddUnnamed(static_cast<long>(id));
    }
    RecordError(status);
    return status;
}
