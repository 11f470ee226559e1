/*
 * Stores which operations of which parts are meant, in a form that does not depend on IDs. Writing
 * turns each part ID into a name and each operation ID into its position in the part's history;
 * reading looks both up again and reports them through callbacks. Both directions count with
 * IndexedOperations, and they must go on sharing it, or stored indices would point at other
 * operations.
 */
#include "solidra/PartOperationsBlock.h"

#include <vector>

#include "geometrycore/GeometryDependencyObject.h"
#include "geometrycore/IHistoryPart.h"
#include "solidra/SolidraManager.h"

namespace {
const wchar_t* const kPartOperationsBlock = L"PartOperations";
const wchar_t* const kOperationIndicesKey = L"OperationIndices";

// The operations an index counts: the part's operations without the
// parameter-only entries (a split's settings), as the operation-index query
// counts them.
std::vector<CGeometryDependencyObject*> IndexedOperations(const IHistoryPart& part)
{
    std::vector<CGeometryDependencyObject*> operations;
    for (CGeometryDependencyObject* operation : part.GetOperationList())
        if (operation->IsGeometryOperation())
            operations.push_back(operation);
    return operations;
}
} // namespace

// The lookup with false goes first, so its match wins; the one with true is only a fallback. A
// null hub gives null.
IHistoryPart* FindTopLevelOrOperandPart(CSolidraManager* hub, int partID)
{
    if (!hub)
        return nullptr;
    IHistoryPart* part = hub->GetPart(partID, false);
    return part ? part : hub->GetPart(partID, true);
}

IHistoryPart* FindTopLevelOrOperandPartByName(CSolidraManager* hub, const AString& name)
{
    if (!hub)
        return nullptr;
    IHistoryPart* part = hub->FindPartByName(name, false);
    return part ? part : hub->FindPartByName(name, true);
}

void WritePartOperations(CSolidraManager* hub, const PartOperationsMap& operations, io::CBlock& block)
{
    io::CBlock& parts = block.AddBlock(kPartOperationsBlock);
    for (const auto& [partID, operationIDs] : operations) {
        IHistoryPart* part = FindTopLevelOrOperandPart(hub, partID);
        // A part that can no longer be found is left out of the block without an error.
        if (!part)
            continue;
        io::CBlock& sub = parts.AddBlock(part->GetName());
        io::CBlock_func& indices = sub.AddFunction(kOperationIndicesKey);
        const std::vector<CGeometryDependencyObject*> history = IndexedOperations(*part);
        for (int operationID : operationIDs) {
            // An ID that is not in the history ends up with the history's size. For IDs 41, 45 and
            // 50, operation 45 is written as 1 and an unknown ID as 3, which the range check on
            // reading drops.
            int index = 0;
            for (const CGeometryDependencyObject* operation : history) {
                if (operation->GetID() == operationID)
                    break;
                ++index;
            }
            indices.AddUnnamed(index);
        }
    }
}

io::ReadError ReadPartOperations(CSolidraManager* hub, const io::CBlock& block, bool keepCreating,
                                 const std::function<void(IHistoryPart&)>& onPart,
                                 const std::function<void(IHistoryPart&, int)>& onOperation)
{
    const io::CBlock* parts = block.FindBlock(kPartOperationsBlock);
    if (!parts)
        return io::kKeyNotFound;
    for (const io::CBlock_item& item : *parts) {
        // Marked before the checks, so items that are then skipped count as taken too.
        item.SetTaken();
        const io::CBlock* sub = item.GetIfBlock();
        IHistoryPart* part = sub ? FindTopLevelOrOperandPartByName(hub, sub->Name()) : nullptr;
        if (!part)
            continue;
        // onPart may be empty, but onOperation is called unchecked and must be set.
        if (onPart)
            onPart(*part);
        std::vector<int> values;
        if (const io::CBlock_func* indices = sub->FindFunction(kOperationIndicesKey))
            indices->QueryUnamedValues(values);
        else if (const io::CBlock_vec* list = sub->FindVector(kOperationIndicesKey))
            list->GetInts(values); // the form a script passes
        // Taken after onPart has run, so the list reflects whatever that callback did to the part.
        const std::vector<CGeometryDependencyObject*> history = IndexedOperations(*part);
        for (int n : values) {
            // Index 0, the first operation, is reported only with keepCreating. For a history of
            // three, 1 and 2 pass either way and 3 is dropped. Negative values fail the first
            // test, so the cast to size_t never sees one.
            if (n < (keepCreating ? 0 : 1) || size_t(n) >= history.size())
                continue;
            onOperation(*part, int(history[size_t(n)]->GetID()));
        }
    }
    return io::kNoError;
}
