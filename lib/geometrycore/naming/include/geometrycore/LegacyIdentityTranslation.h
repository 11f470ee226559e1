#pragma once
// The kernel-version translation of a model stored by an older version: for
// each operation, the older translation record that its identity translates
// its IDs from while the model is regenerated with the current kernel.
//
// The outside translator programs of older kernels' body data are not part of
// this system. What they answer, one record per operation that describes its
// new faces, edges and vertices as the older kernel made them, is what every
// topology-based identity stored with the model: TranslateStoredIdentities
// gives that answer from the stored "GeometryCore" block, in the translator's
// form ("OperationIdentityTranslationInfo", one item per operation).
#include <map>
#include <memory>

#include "geometrycore/OperationIdentityTranslationHelper.h"

using TranslationRecords = std::map<long, std::unique_ptr<OperationIdentityTranslationHelper>>;

// The answer for a translation input (the block "TranslationInput" that holds
// the stored "GeometryCore" block): the block "OperationIdentityTranslationInfo"
// with one item per stored operation whose identity block holds a record: the
// record's block (named by its kind) with the operation's "OperationID" first.
io::CBlock TranslateStoredIdentities(const io::CBlock& translationInput);

// Reads each item of the answer: its "OperationID" and the record it holds.
// An item that is not a block, has no operation ID, repeats one, or whose
// record cannot be made or read is passed over with an assertion.
void ReadTranslationInfo(const io::CBlock& info, TranslationRecords& records);

// The records by operation ID, not owned, as the translation context takes them.
std::map<long, OperationIdentityTranslationHelper*> TranslationInputOf(const TranslationRecords& records);
