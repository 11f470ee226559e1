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
    try {
        // Reading marks the items it takes: work on a copy, so that the
        // caller's block can be read again.
        io::CBlock copy = block;
        copy.ResetFound();
        result = DoDataExchange(copy, true, context);
    } catch (io::ReadError thrown) {
        result = thrown;
    }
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
