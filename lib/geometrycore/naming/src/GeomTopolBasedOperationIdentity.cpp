/*
 * Adds to the base identity a record that knows every new face, edge and vertex singly, where the
 * base has a start ID and a count for each kind. RecordTopology fills the record from a body,
 * StampNewIDs puts its IDs on a body, and DoDataExchange stores it as a sub-block named after the
 * record's kind. The numbering comes from the base members, so the base part is handled before the
 * record in copying, assigning and reading.
 */
#include "geometrycore/GeomTopolBasedOperationIdentity.h"

#include <array>

#include "halvane/Diagnostics.h"

namespace {
// The kernel's modelling tolerance, which matching across evaluations scales.
constexpr double kMatchingTolerance = 1e-6;
} // namespace

GeomTopolBasedOperationIdentity::GeomTopolBasedOperationIdentity(TarvexRangedIDServerManager* idServer)
    : COperationIdentity(idServer)
{
}

GeomTopolBasedOperationIdentity::GeomTopolBasedOperationIdentity(const GeomTopolBasedOperationIdentity& other)
    : COperationIdentity(other), m_translationHelper(other.m_translationHelper)
{
}

GeomTopolBasedOperationIdentity::~GeomTopolBasedOperationIdentity() = default;

GeomTopolBasedOperationIdentity* GeomTopolBasedOperationIdentity::Clone() const
{
    // The caller owns the copy.
    return new GeomTopolBasedOperationIdentity(*this);
}

void GeomTopolBasedOperationIdentity::Assign(const MUndoableObject& other)
{
    COperationIdentity::Assign(other);
    const auto* topological = dynamic_cast<const GeomTopolBasedOperationIdentity*>(&other);
    TAV_ASSERT_TEXT(topological, "opID");
    // For an object of another type the record stays as it was.
    if (topological)
        m_translationHelper.Assign(topological->m_translationHelper);
}

void GeomTopolBasedOperationIdentity::StampNewIDs(IBody* body, bool refresh)
{
    TAV_ASSERT_TEXT(body, "body");
    if (!body)
        return;
    StampBodyID(body);
    // The callback lets this identity react before the first descriptor is altered; with refresh
    // off the record changes nothing and does not call it.
    m_translationHelper.StampNewIDs(body, m_numOfUnnamedFaces, m_numOfUnnamedEdges, m_numOfUnnamedVertices, refresh,
                                    [this] { BeforeDescriptorChange(); });
}

void GeomTopolBasedOperationIdentity::MapStoredIDs(const ISolidraIDMap& map)
{
    m_translationHelper.MapStoredIDs(map);
}

// The copy must be taken before RecordNewEntities, which clears the record. New entries first get
// IDs from the current ranges, then those that match one previous entry take its ID back, which
// can lie outside these ranges.
void GeomTopolBasedOperationIdentity::RecordTopology(IBody* body)
{
    // Entities that are still what they were keep their IDs when the body is
    // recorded anew (a change of topology).
    const GeomTopolBasedOperationIdentityHelper previous = m_translationHelper;
    m_translationHelper.RecordNewEntities(body, m_numOfUnnamedFaces, m_startUnnamedFaceID, m_numOfUnnamedEdges,
                                          m_startUnnamedEdgeID, m_numOfUnnamedVertices, m_startUnnamedVertexID);
    m_translationHelper.CarryOverMatchedIDs(previous, body, kMatchingTolerance);
}

void GeomTopolBasedOperationIdentity::ApplyReassignedIDs(ISolidraIDMap& map, TarvexRangedIDServerManager& idSource)
{
    // Copied before the base call, so that the test below uses the starts this record was numbered
    // with even if that call moves them.
    const std::array<long, 3> starts = {m_startUnnamedFaceID, m_startUnnamedEdgeID, m_startUnnamedVertexID};
    COperationIdentity::ApplyReassignedIDs(map, idSource);
    m_translationHelper.ReassignIDsOutsideRanges(
        starts, {m_numOfUnnamedFaces, m_numOfUnnamedEdges, m_numOfUnnamedVertices}, map, idSource);
}

void GeomTopolBasedOperationIdentity::ReapplyToNewBody(IBody* body, INativeKernel* kernel, bool rematch)
{
    if (rematch)
        m_translationHelper.ReapplyToNewBody(body, kernel);
}

// Guards InitFromStartIDs against making entries for absurd counts. The sum is formed in long
// long: three counts of 1,000,000,000 add up to 3,000,000,000, beyond a 32-bit int.
bool GeomTopolBasedOperationIdentity::CountsFitTopology() const
{
    return m_numOfUnnamedFaces <= m_topology.GetNumFaces() && m_numOfUnnamedEdges <= m_topology.GetNumEdges() &&
           m_numOfUnnamedVertices <= m_topology.GetNumVertices() &&
           static_cast<long long>(m_topology.GetNumFaces()) + m_topology.GetNumEdges() + m_topology.GetNumVertices() <=
               kMaxRecordedEntities;
}

bool GeomTopolBasedOperationIdentity::IsConsistent(const CGeometryOperation* operation) const
{
    return m_translationHelper.VerifyIDs(operation);
}

io::ReadError GeomTopolBasedOperationIdentity::DoDataExchange(io::CBlock& block, bool reading)
{
    io::CReadError err = COperationIdentity::DoDataExchange(block, reading);
    const AString helperName = m_translationHelper.GetTypeName();
    if (reading) {
        // Starts from an empty record, which InitFromStartIDs requires. A block without a record
        // is numbered consecutively from the start IDs.
        m_translationHelper = GeomTopolBasedOperationIdentityHelper();
        if (const io::CBlock* helperBlock = block.FindBlock(helperName)) {
            err += m_translationHelper.Read(*helperBlock);
        } else if (CountsFitTopology()) {
            m_translationHelper.InitFromStartIDs(m_numOfUnnamedFaces, m_startUnnamedFaceID, m_numOfUnnamedEdges,
                                                 m_startUnnamedEdgeID, m_numOfUnnamedVertices,
                                                 m_startUnnamedVertexID);
        } else {
            // Counts beyond the stored body's own are damaged data: no record
            // is made from them.
            err += io::kBadValue;
        }
    } else if (!m_translationHelper.Write(block.AddBlock(helperName))) {
        err += io::kUnknownWord;
    }
    // The status is replaced, not extended, because err already includes what the base exchange
    // returned.
    ClearReadStatus();
    RecordError(err);
    return err;
}

bool GeomTopolBasedOperationIdentity::TranslateFromRecord(const OperationIdentityTranslationHelper& legacy, IBody* body,
                                                          INativeKernel* kernel)
{
    OperationIdentityTranslationHelper* helper = GetTranslationHelper();
    return helper && helper->Translate(legacy, body, kernel);
}
