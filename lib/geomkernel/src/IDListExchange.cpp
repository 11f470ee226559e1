#include "geomkernel/IDListExchange.h"

#include "halvane/Diagnostics.h"
#include "halvane/Ids.h"

io::ReadError DoDataExchangeIDList(io::CBlock& block, bool reading, const AString& key, std::vector<int>& ids,
                                   bool required)
{
    if (!reading) {
        block.Add(key, ids);
        return io::kNoError;
    }
    const io::CBlock_item* item = block.FindNext(key);
    if (!item) {
        if (required)
            throw io::ReadError(io::kKeyNotFound);
        return io::kKeyNotFound;
    }
    const io::CBlock_vec* vec = item->GetIfVector();
    if (!vec)
        return io::kBadValue;
    io::ReadError status = io::kNoError;
    ids.clear();
    for (size_t i = 0; i < vec->size(); ++i) {
        int id = 0;
        if (vec->GetInt(i, id))
            ids.push_back(id);
        else
            status = io::kPartlyRead;
    }
    return status;
}

io::ReadError ExchangeIDFunction(io::CBlock& block, bool reading, const AString& key, std::vector<int>& ids,
                                 InvalidIDPolicy policy, const char* invalidAssertText)
{
    if (!reading) {
        io::CBlock_func& func = block.AddFunction(key);
        for (int id : ids)
            func.AddUnnamed(id);
        return io::kNoError;
    }
    const io::CBlock_func* func = block.FindNextFunction(key);
    std::vector<int> fromList;
    if (!func) {
        // A script passes the IDs as a list of integers.
        const io::CBlock_vec* vec = block.FindNextVector(key);
        if (!vec)
            return io::kKeyNotFound;
        for (size_t i = 0; i < vec->size(); ++i)
            if (int id = 0; vec->GetInt(i, id))
                fromList.push_back(id);
    }
    const size_t count = func ? func->UnnamedCount() : fromList.size();
    for (size_t i = 0; i < count; ++i) {
        int id = 0;
        if (!func)
            id = fromList[i];
        else if (!func->QueryUnamedValue(i, id))
            continue;
        if (id == id::invalidID) {
            TAV_ASSERT_TEXT(false, invalidAssertText);
            if (policy == InvalidIDPolicy::kDrop)
                continue;
        }
        ids.push_back(id);
    }
    return io::kNoError;
}
