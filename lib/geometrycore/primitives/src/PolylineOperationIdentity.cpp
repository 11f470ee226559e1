/*
 * Keeps the IDs of a polyline operation in one of two ways, chosen by whether m_translationHelper
 * is set. Without a helper the CPrimitiveOperationIdentity base does the numbering; with one, the
 * helper stamps, records, verifies and reapplies IDs by topology. A helper first appears when an
 * evaluation gives a body that is not a wire, or arrives by copying, assigning or reading. The
 * base's counts and start IDs stay in use in both modes, since the helper is given them when it
 * stamps and records.
 */
#include "geometrycore/PolylineOperationIdentity.h"

#include <array>

#include "brixel/IBody.h"
#include "halvane/Diagnostics.h"

namespace {
// Makes a deep copy, so two identities never share one helper; null stays null and so keeps the
// source's numbering mode.
std::unique_ptr<GeomTopolBasedOperationIdentityHelper> CopyOf(const GeomTopolBasedOperationIdentityHelper* helper)
{
    return helper ? std::make_unique<GeomTopolBasedOperationIdentityHelper>(*helper) : nullptr;
}
} // namespace

CPolylineOperationIdentity::CPolylineOperationIdentity(TarvexRangedIDServerManager* idServer)
    : CPrimitiveOperationIdentity(idServer)
{
}

CPolylineOperationIdentity::CPolylineOperationIdentity(const CPolylineOperationIdentity& other)
    : CPrimitiveOperationIdentity(other), m_translationHelper(CopyOf(other.m_translationHelper.get()))
{
}

CPolylineOperationIdentity::~CPolylineOperationIdentity() = default;

CPolylineOperationIdentity* CPolylineOperationIdentity::Clone() const
{
    auto* copy = new CPolylineOperationIdentity(*this);
    copy->Assign(*this);
    return copy;
}

// The base part is assigned first. A source of another type, or this object itself, then leaves
// the helper untouched, while a source without a helper switches this object back to base
// numbering.
void CPolylineOperationIdentity::Assign(const MUndoableObject& other)
{
    CPrimitiveOperationIdentity::Assign(other);
    const auto* polyline = dynamic_cast<const CPolylineOperationIdentity*>(&other);
    TAV_ASSERT_TEXT(polyline, "opID");
    if (!polyline || polyline == this)
        return;
    if (!polyline->m_translationHelper) {
        m_translationHelper.reset();
        return;
    }
    // A helper that already exists is assigned in place, not replaced.
    if (!m_translationHelper)
        m_translationHelper = std::make_unique<GeomTopolBasedOperationIdentityHelper>();
    m_translationHelper->Assign(*polyline->m_translationHelper);
}

// Nothing here removes a helper, so an operation that once gave a sheet or solid stays with
// topology numbering even if a later evaluation gives a wire.
void CPolylineOperationIdentity::ApplyAfterEvaluation(IBody* body)
{
    CPrimitiveOperationIdentity::ApplyAfterEvaluation(body);
    // Sheets and solids are numbered by serial number from now on.
    if (body && body->GetBodyKind() != IBody::kWire && !m_translationHelper)
        m_translationHelper = std::make_unique<GeomTopolBasedOperationIdentityHelper>();
}

void CPolylineOperationIdentity::StampNewIDs(IBody* body, bool isMainInstance)
{
    if (!m_translationHelper) {
        ApplyNamesAndIDs(body);
        return;
    }
    // The helper is handed only face, edge and vertex counts, so the body's own ID is stamped
    // separately.
    StampBodyID(body);
    m_translationHelper->StampNewIDs(body, m_numOfUnnamedFaces, m_numOfUnnamedEdges, m_numOfUnnamedVertices,
                                     isMainInstance, [this] { BeforeDescriptorChange(); });
}

// Unlike Assign, this drops the helper when the source is of another type, because CopyOf then
// receives null.
void CPolylineOperationIdentity::CopyIdentityFrom(const COperationIdentity& other)
{
    CPrimitiveOperationIdentity::CopyIdentityFrom(other);
    const auto* polyline = dynamic_cast<const CPolylineOperationIdentity*>(&other);
    TAV_ASSERT_TEXT(polyline, "operId");
    if (polyline != this)
        m_translationHelper = CopyOf(polyline ? polyline->m_translationHelper.get() : nullptr);
}

bool CPolylineOperationIdentity::IsEquivalent(const COperationIdentity& other) const
{
    const auto* polyline = dynamic_cast<const CPolylineOperationIdentity*>(&other);
    TAV_ASSERT_TEXT(polyline, "operId");
    if (!polyline)
        return false;
    // The two negations compare only whether each side has a helper; the contents of the helpers
    // are not compared.
    if (!m_translationHelper != !polyline->m_translationHelper)
        return false;
    return CPrimitiveOperationIdentity::IsEquivalent(other);
}

void CPolylineOperationIdentity::MapStoredIDs(const ISolidraIDMap& map)
{
    if (m_translationHelper)
        m_translationHelper->MapStoredIDs(map);
}

// Does nothing until a helper exists, so for a first sheet or solid ApplyAfterEvaluation has to
// run before it.
void CPolylineOperationIdentity::RecordTopology(IBody* body)
{
    if (!m_translationHelper)
        return;
    // Entities that are still what they were keep their IDs (see GeomTopolBasedOperationIdentity).
    const GeomTopolBasedOperationIdentityHelper previous = *m_translationHelper;
    m_translationHelper->RecordNewEntities(body, m_numOfUnnamedFaces, m_startUnnamedFaceID, m_numOfUnnamedEdges,
                                           m_startUnnamedEdgeID, m_numOfUnnamedVertices, m_startUnnamedVertexID);
    // Matching needs the state from before RecordNewEntities, which is why previous is a full copy
    // and not a reference.
    m_translationHelper->CarryOverMatchedIDs(previous, body, 1e-6);
}

void CPolylineOperationIdentity::ApplyReassignedIDs(ISolidraIDMap& map, TarvexRangedIDServerManager& idSource)
{
    // The start IDs are saved before the base call, which may replace them; the helper needs the
    // old ranges to tell which IDs lie outside. A start of 100 with a count of 6 stands for IDs
    // 100 to 105.
    const std::array<long, 3> starts = {m_startUnnamedFaceID, m_startUnnamedEdgeID, m_startUnnamedVertexID};
    CPrimitiveOperationIdentity::ApplyReassignedIDs(map, idSource);
    if (m_translationHelper)
        m_translationHelper->ReassignIDsOutsideRanges(
            starts, {m_numOfUnnamedFaces, m_numOfUnnamedEdges, m_numOfUnnamedVertices}, map, idSource);
}

void CPolylineOperationIdentity::ReapplyToNewBody(IBody* body, INativeKernel* kernel, bool kernelUpgrade)
{
    if (kernelUpgrade && m_translationHelper)
        m_translationHelper->ReapplyToNewBody(body, kernel);
}

bool CPolylineOperationIdentity::IsConsistent(const CGeometryOperation* operation) const
{
    if (m_translationHelper)
        return m_translationHelper->VerifyIDs(operation);
    return CPrimitiveOperationIdentity::IsConsistent(operation);
}

io::ReadError CPolylineOperationIdentity::DoDataExchange(io::CBlock& block, bool reading)
{
    io::CReadError err = CPrimitiveOperationIdentity::DoDataExchange(block, reading);
    const AString helperName =
        OperationIdentityTranslationHelper::GetKindName(OperationIdentityTranslationHelper::kGeomTopolBased);
    // The presence of the helper's block carries the numbering mode: writing without a helper adds
    // no block, and reading without a block leaves the helper null.
    if (reading) {
        m_translationHelper.reset();
        if (const io::CBlock* helperBlock = block.FindBlock(helperName)) {
            m_translationHelper = std::make_unique<GeomTopolBasedOperationIdentityHelper>();
            err += m_translationHelper->Read(*helperBlock);
        }
    } else if (m_translationHelper) {
        io::CBlock& helperBlock = block.AddBlock(helperName);
        if (!m_translationHelper->Write(helperBlock))
            err += io::kUnknownWord;
    }
    // The status is cleared first, so what is recorded is the combined error of the base and the
    // helper from this exchange.
    ClearReadStatus();
    RecordError(err);
    return err;
}

bool CPolylineOperationIdentity::TranslateFromRecord(const OperationIdentityTranslationHelper& legacy, IBody* body,
                                                     INativeKernel* kernel)
{
    OperationIdentityTranslationHelper* helper = GetTranslationHelper();
    return helper && helper->Translate(legacy, body, kernel);
}
