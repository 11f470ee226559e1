/*
 * Keeps six paddings, one per signed axis direction, in two parallel arrays where a type index and
 * its Value share a slot. The type decides how the value is treated: percentages are left alone by
 * unit changes and must not be negative, while the other types are scaled as lengths. Types are
 * numbers from 0 to 2 in memory but pass through the data block as names, so the two name
 * conversions must stay in step with kRegionPaddingTypeNames.
 */
#include "geomkernel/RegionParameters.h"

#include "geomkernel/DesktopMessageManager.h"
#include "geomkernel/GeometryMessageIds.h"
#include "geomkernel/GlobalNameTables.h"
#include "halvane/DataExchange.h"
#include "halvane/Diagnostics.h"

namespace {
// The order defines what a slot number means throughout the class: slot 3, for example, is -Y.
// These strings also become key prefixes in the data block, so changing one changes the stored
// format.
const wchar_t* const kDirections[6] = {L"+X", L"-X", L"+Y", L"-Y", L"+Z", L"-Z"};
}

CRegionParameters::CRegionParameters(IBasicGeometryManager* manager, int units) : COperationParameter(manager)
{
    for (Value& v : m_paddings)
        v = Value(0.0, Units::kNoUnits);
    ReadUndoableFromStorage();
}

CRegionParameters::CRegionParameters(const CRegionParameters& other) : COperationParameter(other)
{
    for (int i = 0; i < 6; ++i) {
        m_paddings[i] = other.m_paddings[i];
        m_types[i] = other.m_types[i];
    }
    ReadUndoableFromStorage();
}

CRegionParameters* CRegionParameters::CreateCopy() const
{
    auto* copy = new CRegionParameters(m_pBasicGeomManager, Units::kNoUnits);
    copy->AssignFrom(*this);
    return copy;
}

void CRegionParameters::CopyFrom(const MUndoableObject& other)
{
    if (&other == this)
        return;
    COperationParameter::CopyFrom(other);
    const auto* pRegionParams = dynamic_cast<const CRegionParameters*>(&other);
    TAV_ASSERT(pRegionParams);
    if (!pRegionParams)
        return;
    // Type and value are copied together, because a value cannot be interpreted without the type
    // in the same slot.
    for (int i = 0; i < 6; ++i) {
        m_types[i] = pRegionParams->m_types[i];
        m_paddings[i] = pRegionParams->m_paddings[i];
    }
}

bool CRegionParameters::Validate() const
{
    IMessageManager* messageManager = GetDesktopMessageManager();
    for (const Value& v : m_paddings) {
        if (v.GetParameterType() != val::kReal) {
            PostMessage(messageManager, kMsgValueNotARealNumber);
            return false;
        }
    }
    // The range test comes before the sign test below, and it also catches the 3 that
    // PaddingTypeFromName returns for an unknown name.
    for (int type : m_types) {
        if (type < 0 || type > 2) {
            PostMessage(messageManager, kMsgBadPaddingType);
            return false;
        }
    }
    for (int i = 0; i < 6; ++i) {
        // A value of -5 is refused as a percentage but passes with either of the other types.
        if (m_types[i] == kPercentageOffset && m_paddings[i].GetValue() < 0) {
            PostMessage(messageManager, kMsgRegionPaddingNegative);
            return false;
        }
    }
    return true;
}

bool CRegionParameters::HasLengthValues() const
{
    // One slot that is not a percentage is enough for true; false means that all six are
    // percentages.
    for (int type : m_types)
        if (type != kPercentageOffset)
            return true;
    return false;
}

void CRegionParameters::ChangeUnits(int fromUnits, int toUnits, bool rescale, double factor)
{
    // A percentage is a ratio, so 10 percent has to stay 10 whatever the model units are; scaling
    // it would change the region.
    for (int i = 0; i < 6; ++i)
        if (m_types[i] != kPercentageOffset)
            ScaleValueForUnitChange(fromUnits, toUnits, rescale, m_paddings[i], factor);
}

void CRegionParameters::GetValueList(std::vector<Value*>& values)
{
    for (Value& v : m_paddings)
        values.push_back(&v);
}

void CRegionParameters::GetPaddings(Padding (&paddings)[6]) const
{
    for (int i = 0; i < 6; ++i)
        paddings[i] = Padding(m_types[i], m_paddings[i]);
}

void CRegionParameters::SetPaddings(const Padding (&paddings)[6])
{
    // Nothing is checked while storing. A type outside 0 to 2 stays in place until Validate
    // reports it.
    for (int i = 0; i < 6; ++i) {
        m_types[i] = paddings[i].first;
        m_paddings[i] = paddings[i].second;
    }
}

AString CRegionParameters::PaddingTypeToName(int type)
{
    if (type < 0 || type > 2) {
        TAV_ASSERT_TEXT(false, "0");
        return AString();
    }
    return kRegionPaddingTypeNames[type];
}

int CRegionParameters::PaddingTypeFromName(const AString& name)
{
    // The match ignores case, and the index of the matching name is the type number.
    for (int i = 0; i < 3; ++i)
        if (name.CompareNoCase(kRegionPaddingTypeNames[i]) == 0)
            return i;
    TAV_ASSERT_TEXT(false, "0");
    return 3;
}

void CRegionParameters::GetPaddingTypeNames(std::vector<AString>& names)
{
    names.assign(kRegionPaddingTypeNames, kRegionPaddingTypeNames + 3);
}

io::ReadError CRegionParameters::DoDataExchange(io::CBlock& block, bool reading)
{
    io::CReadError status = ExchangeBaseItems(block, reading);
    for (int i = 0; i < 6; ++i) {
        const AString direction = kDirections[i];
        // The bounds test keeps a bad type from indexing past the name table; such a type is
        // exchanged as an empty name.
        AString name = m_types[i] >= 0 && m_types[i] <= 2 ? kRegionPaddingTypeNames[m_types[i]] : AString();
        status += io::DoDataExchange(block, reading, direction + L"PaddingType", name);
        // The number is rebuilt from the name only when reading, so writing leaves m_types
        // untouched.
        if (reading)
            m_types[i] = PaddingTypeFromName(name);
        status += io::DoDataExchange(block, reading, direction + L"Padding", m_paddings[i]);
    }
    RecordError(status);
    return status;
}
