#pragma once
// io::CStreamio_block_object: the base of every object stored as a named block.
// A class names its block (GetBlockName) and writes one DoDataExchange that
// reads or writes all of its items; the base gives reading, writing, the
// script-argument mode and the object's read status.
//
// CDataExchangeContext: how a design is being exchanged (method) and where its
// cache files and referenced external files live.
#include <functional>

#include "halvane/AString.h"
#include "halvane/Block.h"
#include "halvane/ReadError.h"

namespace io {

class CScriptLineWriter;

class CStreamio_block_object {
public:
    CStreamio_block_object() = default;
    CStreamio_block_object(const CStreamio_block_object&) = default;
    CStreamio_block_object& operator=(const CStreamio_block_object&) = default;
    virtual ~CStreamio_block_object() = default;

    // The name of the object's block.
    virtual AString GetBlockName() const = 0;
    // Reads (reading true) or writes all items of the object's block.
    virtual ReadError DoDataExchange(CBlock& block, bool reading) = 0;

    // Reads the object. `block` is the parent that holds the object's block:
    // the first sub-block named GetBlockName() that no reader has taken yet is
    // taken and read. When the parent holds no such sub-block but is
    // itself named GetBlockName(), the block itself is read. Otherwise the
    // answer is kKeyNotFound and the object is untouched.
    // The read status is cleared first; the status the exchange answers (or
    // the io::ReadError it throws) is recorded unless the exchange recorded
    // one itself, and answered.
    virtual ReadError Read(const CBlock& block);
    // Writes the object as a new sub-block named GetBlockName() at the end of
    // `parent`. True when the exchange answered kNoError (the sub-block is
    // appended in any case, so a partial write can be inspected).
    virtual bool Write(CBlock& parent);

    // Script-argument blocks: the block given is the object's own block (a
    // script names it, e.g. ["NAME:BoxParameters", ...]); IsInScripting() is
    // true during the exchange. WriteToScriptBlock names the block
    // GetBlockName() and appends the items to it.
    ReadError ReadFromScriptBlock(const CBlock& block);
    bool WriteToScriptBlock(CBlock& block);
    // Writes the block WriteToScriptBlock fills straight into a script line
    // as the next argument, the same text to the character, without making
    // the block. False, the default, for a record that has no such writer
    // (the caller then writes the line from the block).
    virtual bool WriteScriptLineBlock(CScriptLineWriter& writer) { return false; }

    // Whether the keys WriteToScriptBlock writes stay the same whatever a
    // read of a script block sets (false, the default, for a record whose
    // keys follow a value it reads, a kind or a type). A reader that asks
    // which keys the record writes may then ask after reading
    // (WritesScriptKey) rather than write the record out before it.
    virtual bool HasFixedScriptKeys() const { return false; }
    // Whether WriteToScriptBlock writes the key, as the record is now. By
    // default the block is written and looked through.
    virtual bool WritesScriptKey(const AString& key);

    // True while the object is exchanged as a script-argument block.
    bool IsInScripting() const { return m_inScripting; }
    void SetIsInScripting(bool inScripting) { m_inScripting = inScripting; }

    // Sets the scripting flag for its lifetime and puts the old one back.
    class ScriptingScope {
    public:
        explicit ScriptingScope(CStreamio_block_object& object, bool inScripting = true)
            : m_object(object), m_old(object.m_inScripting) {
            object.m_inScripting = inScripting;
        }
        ~ScriptingScope() { m_object.m_inScripting = m_old; }
        ScriptingScope(const ScriptingScope&) = delete;
        ScriptingScope& operator=(const ScriptingScope&) = delete;

    private:
        CStreamio_block_object& m_object;
        bool m_old;
    };

    // Adds a status to the object's read status (combined as io::CReadError).
    void RecordError(ReadError status) { m_readStatus += status; }
    void ClearReadStatus() { m_readStatus.Reset(); }
    ReadError GetReadStatus() const { return m_readStatus.GetError(); }

protected:
    // Runs the exchange, catching a thrown io::ReadError as its answer.
    ReadError ExchangeCatching(CBlock& block, bool reading);

private:
    CReadError m_readStatus;
    bool m_inScripting = false;
};

} // namespace io

// How a design's data are being exchanged and where its files live.
class CDataExchangeContext {
public:
    // Methods used by callers; other numbers may be given and are kept.
    enum Method { kCopyMethod = 0, ReadMethod = 1 };

    CDataExchangeContext() = default;
    CDataExchangeContext(int method, const AString& referencedExternalFilesDir, const AString& cacheFilesDir)
        : m_method(method), m_externalDir(referencedExternalFilesDir), m_cacheDir(cacheFilesDir) {}

    int GetDataExchangeMethod() const { return m_method; }
    void SetDataExchangeMethod(int method) { m_method = method; }

    // The folder of cache files; false (and `dir` untouched) when none is set.
    bool GetDirectoryForCacheFiles(AString& dir) const {
        if (m_cacheDir.empty())
            return false;
        dir = m_cacheDir;
        return true;
    }
    // The folder of referenced external files; false when none is set.
    bool GetDirectoryForReferencedExternalFiles(AString& dir) const {
        if (m_externalDir.empty())
            return false;
        dir = m_externalDir;
        return true;
    }
    void SetDirectoryForCacheFiles(const AString& dir) { m_cacheDir = dir; }
    void SetDirectoryForReferencedExternalFiles(const AString& dir) { m_externalDir = dir; }

    // Records handed apart, so that a large design is never held twice: a
    // reader given `read` hands it each part's stored block once the part
    // is read, and each record of the dependencies once they are read, and
    // then empties that block (its name kept) in the stored block, which
    // its caller no longer needs whole; a writer given `written` hands it
    // each such block as it is written and writes an empty block of that
    // name in its place. Null (the default) keeps every block where it is.
    using BlockApart = std::function<void(const io::CBlock&)>;
    void SetBlocksApart(const BlockApart* read, const BlockApart* written)
    {
        m_readApart = read;
        m_writtenApart = written;
    }
    const BlockApart* GetReadApart() const { return m_readApart; }
    const BlockApart* GetWrittenApart() const { return m_writtenApart; }

private:
    const BlockApart* m_readApart = nullptr;
    const BlockApart* m_writtenApart = nullptr;
    int m_method = ReadMethod;
    AString m_externalDir;
    AString m_cacheDir;
};
