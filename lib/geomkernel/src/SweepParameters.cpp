/*
 * Describes sweeps of a profile part around an axis, along a vector or along a path, as records
 * that can be copied, validated, stored and read back. A common base holds the profile part, draft
 * settings and face check, and the derived records run the base step before their own in copying,
 * checking and storage. For storage they call ExchangeSweepItems rather than the base
 * DoDataExchange, so the combined status is recorded once, at the end. Validate is separate from
 * reading, so a record that was read may still be refused.
 */
#include "geomkernel/SweepParameters.h"

#include "geomkernel/DesktopMessageManager.h"
#include "geomkernel/GeometryMessageIds.h"
#include "geomkernel/IBasicGeometryManager.h"
#include "halvane/Diagnostics.h"
#include "halvane/Geometry3D.h"
#include "halvane/Ids.h"
#include "solidrautils/ISolidraIDMap.h"

namespace {
// Stored draft words; the draft type is the position minus one.
const wchar_t* const kDraftTypeWords[] = {L"Invalid", L"Extended", L"Round", L"Natural", L"Mixed"};
// Must equal the number of words above, since it bounds both the lookup by type and the search by
// word.
constexpr int kDraftTypeWordCount = 5;
// Context of the message about an unknown draft word.
constexpr int kDraftTypeMessageContext = 120059;

// Message 29 for a part that is not set.
bool CheckPartSet(const COperationParameter& record, int partID)
{
    if (partID != id::invalidID)
        return true;
    TAV_ASSERT_TEXT(partID != id::invalidID, "m_PartID != id::invalidID");
    record.PostMessage(GetDesktopMessageManager(), kMsgPartNotFound, {L"Error", AString::Format(L"%d", partID)});
    return false;
}
} // namespace

// ---- CSweepParameters

CSweepParameters::CSweepParameters(IBasicGeometryManager* manager, int profilePartID)
    : COperationParameter(manager), m_PartID(profilePartID), m_draftAngle(kAngleUnitsCode)
{
}

// Shifts the type by one to index the word table: type 1 gives index 2, "Round", and type -1 gives
// "Invalid". Anything outside the table, such as 7, also becomes "Invalid" instead of reading past
// its end.
AString CSweepParameters::DraftTypeToString(int type)
{
    const int index = type + 1;
    return (index >= 0 && index < kDraftTypeWordCount) ? AString(kDraftTypeWords[index]) : AString(kDraftTypeWords[0]);
}

void CSweepParameters::CopyFrom(const MUndoableObject& other)
{
    if (&other == this)
        return;
    // The inherited fields are copied before the type check, so a source of another type changes
    // those but leaves the sweep fields as they were.
    COperationParameter::CopyFrom(other);
    const auto* params = dynamic_cast<const CSweepParameters*>(&other);
    TAV_ASSERT_TEXT(params, "sweepParams");
    if (!params)
        return;
    m_PartID = params->m_PartID;
    m_draftAngle = params->m_draftAngle;
    m_draftType = params->m_draftType;
    m_checkFaceFaceIntersection = params->m_checkFaceFaceIntersection;
}

bool CSweepParameters::Validate() const
{
    return CheckPartSet(*this, m_PartID);
}

void CSweepParameters::RemapIDs(const ISolidraIDMap& map)
{
    COperationParameter::RemapIDs(map);
    m_PartID = map.MapPartID(m_PartID);
}

void CSweepParameters::GetValueList(std::vector<Value*>& values)
{
    // The list receives pointers to the members themselves, so callers can change the record
    // through them and must not use them after it is destroyed.
    values.push_back(&m_draftAngle);
}

io::ReadError CSweepParameters::ExchangeSweepItems(io::CBlock& block, bool reading)
{
    io::CReadError status = ExchangeBaseItems(block, reading);
    if (!IsInScripting())
        status += ExchangePartID(block, reading, L"ProfileID", m_PartID);
    status += io::DoDataExchange(block, reading, L"DraftAngle", m_draftAngle);

    AString word = DraftTypeToString(m_draftType);
    status += io::DoDataExchange(block, reading, L"DraftType", word);
    if (reading) {
        // The search runs without regard to case and undoes the shift of DraftTypeToString:
        // "round" matches position 2 and yields type 1. The type is reset first, so a word that
        // matches nothing cannot leave the earlier type in place.
        m_draftType = kInvalidDraft;
        for (int i = 0; i < kDraftTypeWordCount; ++i) {
            if (word.CompareNoCase(kDraftTypeWords[i]) == 0) {
                m_draftType = i - 1;
                break;
            }
        }
        if (m_draftType == kInvalidDraft) {
            TAV_ASSERT_TEXT(false, "false");
            // An unknown word adds an error to the status but does not end the exchange; the face
            // check item is still handled, and the message names both the block and the word.
            status += io::kUnknownWord;
            PostRecordMessage(GetDesktopMessageManager(), kMsgUnknownDraftType, kDraftTypeMessageContext, {GetBlockName(), word});
        }
    }
    status += io::DoDataExchange(block, reading, L"CheckFaceFaceIntersection", m_checkFaceFaceIntersection);
    return status;
}

io::ReadError CSweepParameters::DoDataExchange(io::CBlock& block, bool reading)
{
    io::ReadError status = ExchangeSweepItems(block, reading);
    RecordError(status);
    return status;
}

// ---- CAxisSweepParameters

CAxisSweepParameters::CAxisSweepParameters(IBasicGeometryManager* manager, int units, int profilePartID)
    : CSweepParameters(manager, profilePartID), m_sweepAngle(kAngleUnitsCode), m_numOfSegments(0.0, Units::kNoUnits)
{
    // Storage is read in the derived constructors, once their members exist. The sweep base
    // constructor does not do it; a virtual call made there would not reach the derived class.
    ReadUndoableFromStorage();
}

CAxisSweepParameters* CAxisSweepParameters::CreateCopy() const
{
    auto* copy = new CAxisSweepParameters(m_pBasicGeomManager, Units::kNoUnits, id::invalidID);
    copy->AssignFrom(*this);
    return copy;
}

void CAxisSweepParameters::CopyFrom(const MUndoableObject& other)
{
    if (&other == this)
        return;
    CSweepParameters::CopyFrom(other);
    const auto* params = dynamic_cast<const CAxisSweepParameters*>(&other);
    TAV_ASSERT_TEXT(params, "axisSweepParams");
    if (!params)
        return;
    m_sweepAxis = params->m_sweepAxis;
    m_sweepAngle = params->m_sweepAngle;
    m_numOfSegments = params->m_numOfSegments;
}

bool CAxisSweepParameters::Validate() const
{
    IMessageManager* messages = GetDesktopMessageManager();
    // Checks add up in result instead of returning at the first failure, so one call can report a
    // missing part, a value that is no real number and a negative segment count together.
    bool result = CSweepParameters::Validate();
    if (!AreAllReal({&m_sweepAngle, &m_numOfSegments})) {
        PostMessage(messages, kMsgValueNotARealNumber);
        result = false;
    }
    if (m_numOfSegments.GetValue() < 0) {
        PostMessage(messages, kMsgNegativeSegmentCount);
        result = false;
    }
    // The axis is turned into its word and back, and the check fails if that does not succeed. The
    // local copy takes the converted value, because this const method must not alter m_sweepAxis.
    int axis = m_sweepAxis;
    if (AxisFromString(AxisToString(m_sweepAxis), axis) != io::kNoError)
        result = false;
    return result;
}

void CAxisSweepParameters::GetValueList(std::vector<Value*>& values)
{
    CSweepParameters::GetValueList(values);
    values.push_back(&m_sweepAngle);
    values.push_back(&m_numOfSegments);
}

io::ReadError CAxisSweepParameters::DoDataExchange(io::CBlock& block, bool reading)
{
    io::CReadError status = ExchangeSweepItems(block, reading);
    status += ExchangeAxisWord(*this, block, reading, L"SweepAxis", m_sweepAxis);
    status += io::DoDataExchange(block, reading, L"SweepAngle", m_sweepAngle);
    status += io::DoDataExchange(block, reading, L"NumOfSegments", m_numOfSegments);
    RecordError(status);
    return status;
}

// ---- CVectorSweepParameters

CVectorSweepParameters::CVectorSweepParameters(IBasicGeometryManager* manager, int units, int profilePartID)
    : CSweepParameters(manager, profilePartID), m_sweepVectorX(units), m_sweepVectorY(units), m_sweepVectorZ(units)
{
    ReadUndoableFromStorage();
}

CVectorSweepParameters* CVectorSweepParameters::CreateCopy() const
{
    auto* copy = new CVectorSweepParameters(m_pBasicGeomManager, Units::kNoUnits, id::invalidID);
    copy->AssignFrom(*this);
    return copy;
}

void CVectorSweepParameters::CopyFrom(const MUndoableObject& other)
{
    if (&other == this)
        return;
    CSweepParameters::CopyFrom(other);
    const auto* params = dynamic_cast<const CVectorSweepParameters*>(&other);
    TAV_ASSERT_TEXT(params, "vectorSweepParams");
    if (!params)
        return;
    m_sweepVectorX = params->m_sweepVectorX;
    m_sweepVectorY = params->m_sweepVectorY;
    m_sweepVectorZ = params->m_sweepVectorZ;
}

bool CVectorSweepParameters::Validate() const
{
    IMessageManager* messages = GetDesktopMessageManager();
    bool result = CSweepParameters::Validate();
    if (!AreAllReal({&m_sweepVectorX, &m_sweepVectorY, &m_sweepVectorZ})) {
        PostMessage(messages, kMsgValueNotARealNumber);
        result = false;
    }
    // The conversions below go through the manager, so without one the method stops here, even if
    // the earlier checks passed.
    if (MissingManager())
        return false;
    const CVec3D vector(m_pBasicGeomManager->ConvertToModelUnits(m_sweepVectorX),
                        m_pBasicGeomManager->ConvertToModelUnits(m_sweepVectorY),
                        m_pBasicGeomManager->ConvertToModelUnits(m_sweepVectorZ));
    // The components are converted to model units and tested together: (0, 0, 5) has a length and
    // passes, while (0, 0, 0) gives no direction to sweep along.
    if (vector.Length() == 0) {
        PostMessage(messages, kMsgDirectionHasNoLength, {GetBlockName()});
        result = false;
    }
    return result;
}

void CVectorSweepParameters::ChangeUnits(int fromUnits, int toUnits, bool rescale, double factor)
{
    // Only the vector components are rescaled here; the draft angle is in angle units and is not a
    // length.
    for (Value* v : {&m_sweepVectorX, &m_sweepVectorY, &m_sweepVectorZ})
        ScaleValueForUnitChange(fromUnits, toUnits, rescale, *v, factor);
}

void CVectorSweepParameters::GetValueList(std::vector<Value*>& values)
{
    CSweepParameters::GetValueList(values);
    values.insert(values.end(), {&m_sweepVectorX, &m_sweepVectorY, &m_sweepVectorZ});
}

io::ReadError CVectorSweepParameters::DoDataExchange(io::CBlock& block, bool reading)
{
    io::CReadError status = ExchangeSweepItems(block, reading);
    status += io::DoDataExchange(block, reading, L"SweepVectorX", m_sweepVectorX);
    status += io::DoDataExchange(block, reading, L"SweepVectorY", m_sweepVectorY);
    status += io::DoDataExchange(block, reading, L"SweepVectorZ", m_sweepVectorZ);
    RecordError(status);
    return status;
}

void CVectorSweepParameters::SetSweepVector(const Value& x, const Value& y, const Value& z)
{
    m_sweepVectorX = x;
    m_sweepVectorY = y;
    m_sweepVectorZ = z;
}

// ---- CPathSweepParameters

CPathSweepParameters::CPathSweepParameters(IBasicGeometryManager* manager, int units, int profilePartID)
    : CSweepParameters(manager, profilePartID), m_pathID(id::invalidID), m_twistAngle(kAngleUnitsCode)
{
    ReadUndoableFromStorage();
}

CPathSweepParameters* CPathSweepParameters::CreateCopy() const
{
    auto* copy = new CPathSweepParameters(m_pBasicGeomManager, Units::kNoUnits, id::invalidID);
    copy->AssignFrom(*this);
    return copy;
}

void CPathSweepParameters::CopyFrom(const MUndoableObject& other)
{
    if (&other == this)
        return;
    CSweepParameters::CopyFrom(other);
    const auto* params = dynamic_cast<const CPathSweepParameters*>(&other);
    TAV_ASSERT_TEXT(params, "pathSweepParams");
    if (!params)
        return;
    m_pathID = params->m_pathID;
    m_twistAngle = params->m_twistAngle;
}

bool CPathSweepParameters::Validate() const
{
    bool result = CSweepParameters::Validate();
    if (!AreAllReal({&m_twistAngle})) {
        PostMessage(GetDesktopMessageManager(), kMsgValueNotARealNumber);
        result = false;
    }
    // An unset path does not hide an unset profile: the base has already posted its own message,
    // and both are reported.
    if (m_pathID == id::invalidID) {
        PostMessage(GetDesktopMessageManager(), kMsgPartNotFound, {L"Error", AString::Format(L"%d", m_pathID)});
        result = false;
    }
    return result;
}

void CPathSweepParameters::RemapIDs(const ISolidraIDMap& map)
{
    // The record refers to two parts, profile and path, and both must go through the same map;
    // leaving one out would keep a stale reference.
    CSweepParameters::RemapIDs(map);
    m_pathID = map.MapPartID(m_pathID);
}

void CPathSweepParameters::GetValueList(std::vector<Value*>& values)
{
    CSweepParameters::GetValueList(values);
    values.push_back(&m_twistAngle);
}

io::ReadError CPathSweepParameters::DoDataExchange(io::CBlock& block, bool reading)
{
    io::CReadError status = ExchangeSweepItems(block, reading);
    // As with the profile ID, the path ID takes no part in the exchange while scripting.
    if (!IsInScripting())
        status += ExchangePartID(block, reading, L"PathID", m_pathID);
    status += io::DoDataExchange(block, reading, L"TwistAngle", m_twistAngle);
    RecordError(status);
    return status;
}
