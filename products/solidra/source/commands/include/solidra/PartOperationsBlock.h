#pragma once
// The block of chosen history operations, grouped by the part that holds
// them, that the upgrade and operation-deletion records exchange: one
// sub-block "PartOperations" holding one sub-block per part, named after
// the part, with the function "OperationIndices(...)": each operation's
// position in the part's history, 0 for the operation that created it.
//
// Parts are found among the top-level parts first, then among the operand
// parts; a part ID or name that neither holds is passed over. An operation
// that its part no longer holds is written as the length of the history,
// which reads back as nothing.
#include <functional>
#include <map>
#include <vector>

#include "halvane/Block.h"
#include "halvane/ReadError.h"

class CSolidraManager;
class IHistoryPart;

using PartOperationsMap = std::map<int, std::vector<int>>;

// The top-level part of that ID or name, else the operand part.
IHistoryPart* FindTopLevelOrOperandPart(CSolidraManager* hub, int partID);
IHistoryPart* FindTopLevelOrOperandPartByName(CSolidraManager* hub, const AString& name);

void WritePartOperations(CSolidraManager* hub, const PartOperationsMap& operations, io::CBlock& block);

// Reads the block: `onPart` for every sub-block that names a part, then
// `onOperation` with the ID of each operation its indices name (indices
// past the end, negative ones and, with `keepCreating` false, 0 are
// skipped). No "PartOperations": kKeyNotFound.
io::ReadError ReadPartOperations(CSolidraManager* hub, const io::CBlock& block, bool keepCreating,
                                 const std::function<void(IHistoryPart&)>& onPart,
                                 const std::function<void(IHistoryPart&, int)>& onOperation);
