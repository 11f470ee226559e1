/*
 * Moves stored operation identities from an old model block into helper objects keyed by operation
 * ID. TranslateStoredIdentities walks the "GeometryCore" block and gathers the identity records
 * into one flat info block, ReadTranslationInfo builds an owned helper from each usable item, and
 * TranslationInputOf gives a view of those helpers as plain pointers. The item layout links the
 * first two: the block name is the record's kind, and "OperationID" sits beside the record's own
 * items.
 */
#include "geometrycore/LegacyIdentityTranslation.h"

#include <vector>

#include "halvane/DataExchange.h"
#include "halvane/Diagnostics.h"
#include "halvane/Ids.h"

namespace {
// The operation ID of an "Operation" block, or id::invalidID.
long OperationIDOf(const io::CBlock& block)
{
    const io::CBlock_item* item = block.Find(L"ID");
    long long value = id::invalidID;
    if (!item || !item->IsInteger() || item->Get(value) != io::kNoError)
        return id::invalidID;
    return static_cast<long>(value);
}
} // namespace

io::CBlock TranslateStoredIdentities(const io::CBlock& translationInput)
{
    io::CBlock info(L"OperationIdentityTranslationInfo");
    const io::CBlock* core = translationInput.FindBlock(L"GeometryCore");
    if (!core)
        return info;
    const AString recordName =
        OperationIdentityTranslationHelper::GetKindName(OperationIdentityTranslationHelper::kGeomTopolBased);
    // Every block that holds an operation's identity, wherever the model
    // keeps it; walked without recursion.
    std::vector<const io::CBlock*> pending{core};
    while (!pending.empty()) {
        const io::CBlock* block = pending.back();
        pending.pop_back();
        const io::CBlock* identity = block->FindBlock(L"OperationIdentity");
        const io::CBlock* record = identity ? identity->FindBlock(recordName) : nullptr;
        const long operationID = record ? OperationIDOf(*block) : static_cast<long>(id::invalidID);
        if (operationID != id::invalidID) {
            // The item takes the kind name as its block name because CreateFromBlock later picks
            // the helper class by it.
            io::CBlock& item = info.AddBlock(recordName);
            item.Add(L"OperationID", static_cast<int>(operationID));
            for (const io::CBlock_item& part : *record)
                item.AddItem(part);
        }
        // Children in reverse, so that the items come in the stored order.
        for (auto it = block->Items().rbegin(); it != block->Items().rend(); ++it)
            if (const io::CBlock* child = it->GetIfBlock(); child && child != identity)
                pending.push_back(child);
    }
    return info;
}

void ReadTranslationInfo(const io::CBlock& info, TranslationRecords& records)
{
    for (const io::CBlock_item& item : info) {
        const io::CBlock* itemBlock = item.GetIfBlock();
        TAV_ASSERT_TEXT(itemBlock, "0");
        if (!itemBlock)
            continue;
        io::CBlock copy = *itemBlock;
        int operationID = id::invalidID;
        io::DoDataExchange(copy, true, L"OperationID", operationID);
        TAV_ASSERT_TEXT(operationID != id::invalidID, "operID != id::invalidID");
        io::CReadError status;
        std::unique_ptr<OperationIdentityTranslationHelper> record(
            OperationIdentityTranslationHelper::CreateFromBlock(*itemBlock, status));
        TAV_ASSERT_TEXT(record, "operIDHelper");
        if (!record || operationID == id::invalidID)
            continue;
        TAV_ASSERT_TEXT(status.IsOk(), "0");
        TAV_ASSERT_TEXT(!records.count(operationID), "operation translated once");
        // The first record for an ID wins: of two items for operation 7 the second helper is freed
        // here. A status that is not OK also rejects a helper that CreateFromBlock did return.
        if (status.IsOk() && !records.count(operationID))
            records.emplace(operationID, std::move(record));
    }
}

// The pointers stay owned by records, which must outlive the returned map.
std::map<long, OperationIdentityTranslationHelper*> TranslationInputOf(const TranslationRecords& records)
{
    std::map<long, OperationIdentityTranslationHelper*> input;
    for (const auto& [operationID, record] : records)
        input.emplace(operationID, record.get());
    return input;
}
