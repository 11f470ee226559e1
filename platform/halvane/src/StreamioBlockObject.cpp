#include "halvane/StreamioBlockObject.h"

namespace io {

namespace {
// About the most keys a command's record writes for its script line.
constexpr size_t kUsualScriptKeys = 8;
} // namespace

ReadError CStreamio_block_object::ExchangeCatching(CBlock& block, bool reading) {
    try {
        return DoDataExchange(block, reading);
    } catch (ReadError thrown) {
        return thrown;
    }
}

ReadError CStreamio_block_object::Read(const CBlock& block) {
    ClearReadStatus();
    const AString name = GetBlockName();
    const CBlock* own = block.FindNextBlock(name);
    if (!own && block.Name() == name)
        own = &block;
    if (!own) {
        RecordError(kKeyNotFound);
        return kKeyNotFound;
    }
    // The exchange reads through the same routine that writes; it only marks
    // items found (bookkeeping that const blocks allow), it adds nothing.
    CBlock& target = const_cast<CBlock&>(*own);
    target.ResetFound();
    ReadError status = ExchangeCatching(target, true);
    if (GetReadStatus() == kNoError)
        RecordError(status);
    return status;
}

bool CStreamio_block_object::Write(CBlock& parent) {
    CBlock& own = parent.AddBlock(GetBlockName());
    return ExchangeCatching(own, false) == kNoError;
}

ReadError CStreamio_block_object::ReadFromScriptBlock(const CBlock& block) {
    ScriptingScope scope(*this);
    ClearReadStatus();
    CBlock& target = const_cast<CBlock&>(block);
    target.ResetFound();
    ReadError status = ExchangeCatching(target, true);
    if (GetReadStatus() == kNoError)
        RecordError(status);
    return status;
}

bool CStreamio_block_object::WriteToScriptBlock(CBlock& block) {
    ScriptingScope scope(*this);
    block.SetName(GetBlockName());
    // A script block is written for one call and dropped: room for a
    // record's usual few keys saves the growth steps of each.
    block.Reserve(block.Items().size() + kUsualScriptKeys);
    return ExchangeCatching(block, false) == kNoError;
}

bool CStreamio_block_object::WritesScriptKey(const AString& key) {
    // Asked after a read: what the write records leaves the read's status.
    const CReadError readStatus = m_readStatus;
    CBlock written;
    WriteToScriptBlock(written);
    m_readStatus = readStatus;
    return written.Has(key);
}

} // namespace io
