#include "geomkernel/CustomGeometryOperationParameters.h"

#include "geomkernel/IDListExchange.h"
#include "geomkernel/ParameterRecordSupport.h"
#include "halvane/DataExchange.h"
#include "halvane/Diagnostics.h"
#include "halvane/Ids.h"
#include "solidrautils/ISolidraIDMap.h"

CCustomGeometryOperationParameters::CCustomGeometryOperationParameters(IBasicGeometryManager* manager)
    : COperationParameter(manager)
{
    ReadUndoableFromStorage();
}

CCustomGeometryOperationParameters* CCustomGeometryOperationParameters::CreateCopy() const
{
    return AssignedCopy(new CCustomGeometryOperationParameters(m_pBasicGeomManager), *this);
}

void CCustomGeometryOperationParameters::CopyFrom(const MUndoableObject& other)
{
    if (&other == this)
        return;
    const auto* cgoParams = dynamic_cast<const CCustomGeometryOperationParameters*>(&other);
    TAV_ASSERT(cgoParams);
    if (!cgoParams)
        return;
    m_name = cgoParams->m_name;
    m_partIDs = cgoParams->m_partIDs;
    m_faceIDs = cgoParams->m_faceIDs;
    m_edgeIDs = cgoParams->m_edgeIDs;
    m_vertexIDs = cgoParams->m_vertexIDs;
    m_parameters = cgoParams->m_parameters;
    m_positions = cgoParams->m_positions;
}

void CCustomGeometryOperationParameters::RemapIDs(const ISolidraIDMap& map)
{
    COperationParameter::RemapIDs(map);
    MapIDs(m_partIDs, map, &ISolidraIDMap::MapPartID);
    MapIDs(m_faceIDs, map, &ISolidraIDMap::MapFaceID);
    MapIDs(m_edgeIDs, map, &ISolidraIDMap::MapEdgeID);
    MapIDs(m_vertexIDs, map, &ISolidraIDMap::MapVertexID);
}

namespace {
// The first item of the name, taken.
const io::CBlock_item* FindItemNamed(const io::CBlock& block, const AString& name)
{
    for (const io::CBlock_item& item : block)
        if (item.Name() == name) {
            item.SetTaken();
            return &item;
        }
    return nullptr;
}
} // namespace

io::ReadError CCustomGeometryOperationParameters::ExchangeIDFunction(io::CBlock& block, bool reading,
                                                                     const AString& key, std::vector<int>& ids)
{
    if (!reading) {
        io::CBlock_func& func = block.AddFunction(key);
        for (int id : ids)
            func.AddUnnamed(id);
        return io::kNoError;
    }
    // Stored as a function of the IDs; a script passes a list of integers,
    // of which an invalid one is skipped.
    const io::CBlock_item* item = FindItemNamed(block, key);
    const io::CBlock_vec* vec = item ? item->GetIfVector() : nullptr;
    if (vec) {
        for (size_t i = 0; i < vec->size(); ++i)
            if (int id = id::invalidID; vec->GetInt(i, id) && id != id::invalidID)
                ids.push_back(id);
        return io::kNoError;
    }
    const io::CBlock_func* func = item ? item->GetIfFunction() : nullptr;
    if (!func) {
        block.FindFunction(key); // noted as missing
        RecordError(io::kKeyNotFound);
        return io::kKeyNotFound;
    }
    for (const io::CBlock_item& arg : func->Arguments()) {
        int currID = id::invalidID;
        if (!arg.Name().empty() || arg.Get(currID) != io::kNoError) {
            TAV_ASSERT_TEXT(false, "0");
            continue;
        }
        TAV_ASSERT(currID != id::invalidID);
        ids.push_back(currID);
    }
    return io::kNoError;
}

io::ReadError CCustomGeometryOperationParameters::DoDataExchange(io::CBlock& block, bool reading)
{
    io::CReadError status;
    status += io::DoDataExchange(block, reading, L"OperationName", m_name);
    if (!IsInScripting())
        status += DoDataExchangeIDList(block, reading, L"PartIDs", m_partIDs);
    status += ExchangeIDFunction(block, reading, L"FaceIDs", m_faceIDs);
    status += ExchangeIDFunction(block, reading, L"EdgeIDs", m_edgeIDs);
    status += ExchangeIDFunction(block, reading, L"VertexIDs", m_vertexIDs);

    if (!reading) {
        // A script passes named numbers as a block of them.
        if (IsInScripting()) {
            io::CBlock& numbers = block.AddBlock(L"ParameterMap");
            for (const auto& [name, value] : m_parameters)
                numbers.Add(name, value);
        } else {
            io::CBlock_func& func = block.AddFunction(L"ParameterMap");
            for (const auto& [name, value] : m_parameters)
                func.AddNamed(name, value);
        }
        io::CBlock& positions = block.AddBlock(L"PositionMap");
        for (const auto& [name, point] : m_positions) {
            io::CBlock& position = positions.AddBlock(L"Position");
            position.Add(L"PositionName", name);
            position.Add(L"X", point.x());
            position.Add(L"Y", point.y());
            position.Add(L"Z", point.z());
        }
    } else {
        const io::CBlock_item* numbersItem = FindItemNamed(block, L"ParameterMap");
        if (const io::CBlock_func* func = numbersItem ? numbersItem->GetIfFunction() : nullptr) {
            m_parameters.clear();
            for (const io::CBlock_item& arg : func->Arguments()) {
                double value = 0;
                if (arg.Name().empty() || arg.Kind() != io::ItemKind::kDouble || arg.Get(value) != io::kNoError) {
                    status += io::kPartlyRead;
                    continue;
                }
                m_parameters.emplace(arg.Name(), value); // the first of two equal names stays
            }
        } else if (const io::CBlock* numbers = numbersItem ? numbersItem->GetIfBlock() : nullptr) {
            m_parameters.clear();
            for (const io::CBlock_item& item : *numbers) {
                double value = 0;
                int whole = 0;
                if (item.Kind() == io::ItemKind::kDouble && item.Get(value) == io::kNoError)
                    m_parameters.emplace(item.Name(), value);
                else if (item.Kind() == io::ItemKind::kInt && item.Get(whole) == io::kNoError)
                    m_parameters.emplace(item.Name(), double(whole));
                else
                    status += io::kPartlyRead;
            }
        } else {
            block.FindFunction(L"ParameterMap"); // noted as missing
            status += io::kKeyNotFound;
        }
        if (const io::CBlock* positions = block.FindBlock(L"PositionMap")) {
            for (const io::CBlock_item& item : *positions) {
                const io::CBlock* sub = item.GetIfBlock();
                if (!sub)
                    continue;
                io::CBlock copy(*sub);
                AString name;
                double x = 0, y = 0, z = 0;
                status += io::DoDataExchange(copy, true, L"PositionName", name);
                io::DoDataExchange(copy, true, L"X", x);
                io::DoDataExchange(copy, true, L"Y", y);
                io::DoDataExchange(copy, true, L"Z", z);
                m_positions[name] = CPos3D(x, y, z);
            }
        } else {
            status += io::kKeyNotFound;
        }
    }
    RecordError(status);
    return status;
}

bool CustomGeometryOperationResult::GetText(int map, int id, AString& out) const
{
    if (map < 0 || map > 3)
        return false;
    auto it = m_maps[map].find(id);
    if (it == m_maps[map].end())
        return false;
    out = it->second;
    return true;
}

void CustomGeometryOperationResult::SetText(int map, int id, const AString& value)
{
    if (map >= 0 && map <= 3)
        m_maps[map][id] = value;
}
