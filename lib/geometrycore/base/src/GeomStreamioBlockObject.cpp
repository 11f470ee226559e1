#include "geometrycore/GeomStreamioBlockObject.h"

io::ReadError CGeomStreamioBlockObject::DoDataExchange(io::CBlock& block, bool reading)
{
    CDataExchangeContext context = DefaultContext();
    return DoDataExchange(block, reading, context);
}

io::ReadError CGeomStreamioBlockObject::Read(const io::CBlock& block)
{
    CDataExchangeContext context = DefaultContext();
    return ReadWithContext(block, context);
}

bool CGeomStreamioBlockObject::Write(io::CBlock& block)
{
    CDataExchangeContext context = DefaultContext();
    return WriteWithContext(block, context);
}

io::ReadError CGeomStreamioBlockObject::ReadWithContext(const io::CBlock& block, CDataExchangeContext& context)
{
    io::ReadError result = io::kNoError;
    // Reading changes nothing of a block but the marks of what it took (kept
    // apart from its content): they are noted and put back, so the caller's
    // block can be read again. A copy of the block, as large as the stored
    // model, is not made.
    const io::CBlock::FoundState marks = block.GetFoundState();
    block.ResetFound();
    try {
        result = DoDataExchange(const_cast<io::CBlock&>(block), true, context);
    } catch (io::ReadError thrown) {
        result = thrown;
    }
    block.ResetFound(marks);
    ClearReadStatus();
    RecordError(result);
    return result;
}

bool CGeomStreamioBlockObject::WriteWithContext(io::CBlock& block, CDataExchangeContext& context)
{
    io::ReadError result = io::kNoError;
    try {
        result = DoDataExchange(block, false, context);
    } catch (io::ReadError thrown) {
        result = thrown;
    }
    return result == io::kNoError;
}

io::ReadError ExchangeSubBlock(io::CStreamio_block_object& object, io::CBlock& block, bool reading)
{
    io::CReadError err;
    if (reading) {
        const io::CBlock* found = block.FindBlock(object.GetBlockName());
        io::CBlock copy = found ? *found : io::CBlock(object.GetBlockName());
        if (!found)
            err += io::kKeyNotFound;
        err += object.DoDataExchange(copy, true);
    } else {
        err += object.DoDataExchange(block.AddBlock(object.GetBlockName()), false);
    }
    return err;
}
