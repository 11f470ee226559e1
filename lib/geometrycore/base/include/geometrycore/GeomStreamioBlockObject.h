#pragma once
// CGeomStreamioBlockObject: the block-object base of the geometry manager, the
// operations manager and every history object. Each class writes one
// exchange that also receives the data-exchange context (where the design's
// cache files and referenced external files live); plain reads and writes get
// a default context.
#include "halvane/StreamioBlockObject.h"

class CGeomStreamioBlockObject : public io::CStreamio_block_object {
public:
    // The context of plain reads and writes: read method, no folders.
    static CDataExchangeContext DefaultContext() { return CDataExchangeContext(CDataExchangeContext::ReadMethod, AString(), AString()); }

    // The exchange with a default context; exceptions pass through.
    io::ReadError DoDataExchange(io::CBlock& block, bool reading) override;
    io::ReadError Read(const io::CBlock& block) override;
    bool Write(io::CBlock& block) override;

    // Reads or writes all items of the object's block.
    virtual io::ReadError DoDataExchange(io::CBlock& block, bool reading, CDataExchangeContext& context) = 0;
    // Runs the exchange for reading; a thrown io::ReadError is the result.
    // The result is recorded as the object's read status and returned.
    virtual io::ReadError ReadWithContext(const io::CBlock& block, CDataExchangeContext& context);
    // Runs the exchange for writing; true exactly when it answered 0.
    virtual bool WriteWithContext(io::CBlock& block, CDataExchangeContext& context);
};

// Exchanges an object as the sub-block of its own name: reading a missing
// sub-block adds 2 and lets the object read an empty block; writing appends it.
io::ReadError ExchangeSubBlock(io::CStreamio_block_object& object, io::CBlock& block, bool reading);
