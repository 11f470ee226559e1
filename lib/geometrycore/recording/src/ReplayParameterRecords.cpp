/*
 * Writes the parameter records of geometry operations to an io::CBlock and reads them back, with
 * the same keys and the same code for both directions. Records with several entries gather the
 * results in an io::CReadError and answer its combined error. The split and cover records are
 * built as copies of existing parameters.
 */
#include "geometrycore/ReplayParameterRecords.h"

#include "geometrycore/GeomCoreReplayUtils.h"
#include "halvane/DataExchange.h"
#include "halvane/Diagnostics.h"

namespace GeomCoreReplay {

using namespace GeomCoreReplayUtils;

// Asserts and answers null, so a caller that gets here receives no copy.
COperationParameter* COperationParameterReplay::CreateCopy() const
{
    TAV_ASSERT_TEXT(false, "0");
    return nullptr;
}

io::ReadError CRemoveEdgeParametersReplay::DoDataExchange(io::CBlock& block, bool reading)
{
    return io::DoDataExchange(block, reading, L"Edge", m_edgeID);
}

io::ReadError CRemoveFacesParametersReplay::DoDataExchange(io::CBlock& block, bool reading)
{
    return DoDataExchangeIDList(block, reading, L"Faces", m_faces);
}

// The three lists are exchanged independently, and their lengths are not compared here.
io::ReadError CAlignFacesParametersReplay::DoDataExchange(io::CBlock& block, bool reading)
{
    io::CReadError err;
    err += DoDataExchangeIDList(block, reading, L"BaseFaces", m_baseFaces);
    err += DoDataExchangeIDList(block, reading, L"SnappedFaces", m_snappedFaces);
    err += DoDataExchangeBoolList(block, reading, L"RelativeOrientations", m_orientations);
    return err.GetError();
}

io::ReadError CConvertWireToPolylineParametersReplay::DoDataExchange(io::CBlock& block, bool reading)
{
    io::CReadError err;
    err += io::DoDataExchange(block, reading, L"PART", m_partID);
    err += io::DoDataExchange(block, reading, L"DeleteWireOnSuccess", m_deleteWireOnSuccess);
    const io::ReadError current = io::DoDataExchange(block, reading, L"UseCurrentCS", m_useCurrentCS);
    // This key is optional: a block without it reads as false and adds no error. Other failures
    // count, as do those of the two entries above.
    if (reading && current == io::kKeyNotFound)
        m_useCurrentCS = false;
    else
        err += current;
    return err.GetError();
}

// The base starts with the source's geometry manager and an invalid ID; CopyFrom then takes over
// the parameters, while the part IDs are held separately.
CSplitToParametersReplay::CSplitToParametersReplay(const CSplitToParameters& parameters, const std::vector<int>& parts)
    : CSplitToParameters(parameters.GetBasicGeometryManager(), id::invalidID), m_parts(parts)
{
    CSplitToParameters::CopyFrom(parameters);
}

io::ReadError CSplitToParametersReplay::DoDataExchange(io::CBlock& block, bool reading)
{
    io::CReadError err;
    // The base entries and "Parts" share one block, so their keys must differ.
    err += CSplitToParameters::DoDataExchange(block, reading);
    err += DoDataExchangeIDList(block, reading, L"Parts", m_parts);
    return err.GetError();
}

CCoverLineParametersReplay::CCoverLineParametersReplay(const CLocalOperationParameters& parameters)
    : CLocalOperationParameters(parameters.GetBasicGeometryManager(), id::invalidID)
{
    CLocalOperationParameters::CopyFrom(parameters);
}

CCoverSurfaceParametersReplay::CCoverSurfaceParametersReplay(const CLocalOperationParameters& parameters)
    : CLocalOperationParameters(parameters.GetBasicGeometryManager(), id::invalidID)
{
    CLocalOperationParameters::CopyFrom(parameters);
}

} // namespace GeomCoreReplay
