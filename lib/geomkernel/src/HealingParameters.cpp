#include "geomkernel/HealingParameters.h"

#include <algorithm>

#include "halvane/DataExchange.h"
#include "halvane/Diagnostics.h"
#include "halvane/Ids.h"
#include "solidrautils/ISolidraIDMap.h"

// ---- BaseHealingParameters

BaseHealingParameters::BaseHealingParameters(IBasicGeometryManager* manager, int partID)
    : COperationParameter(manager), m_partID(partID)
{
    ReadUndoableFromStorage();
}

BaseHealingParameters::BaseHealingParameters() : COperationParameter(nullptr), m_partID(id::invalidID)
{
    TAV_ASSERT_TEXT(false, "0");
}

void BaseHealingParameters::CopyFrom(const MUndoableObject& other)
{
    if (&other == this)
        return;
    const auto* baseHealingParams = dynamic_cast<const BaseHealingParameters*>(&other);
    TAV_ASSERT(baseHealingParams);
    if (!baseHealingParams)
        return;
    m_partID = baseHealingParams->m_partID;
}

void BaseHealingParameters::RemapIDs(const ISolidraIDMap& map)
{
    COperationParameter::RemapIDs(map);
    m_partID = map.MapPartID(m_partID);
}

io::ReadError BaseHealingParameters::ExchangeBaseHealingItems(io::CBlock& block, bool reading)
{
    io::CReadError status = ExchangeBaseItems(block, reading);
    if (!IsInScripting())
        status += io::DoDataExchange(block, reading, L"BaseHealingPartStr", m_partID);
    return status;
}

io::ReadError BaseHealingParameters::DoDataExchange(io::CBlock& block, bool reading)
{
    io::ReadError status = ExchangeBaseHealingItems(block, reading);
    RecordError(status);
    return status;
}

// ---- MendParameters

MendParameters::MendParameters(IBasicGeometryManager* manager, int partID) : BaseHealingParameters(manager, partID)
{
    ReadUndoableFromStorage();
}

MendParameters* MendParameters::CreateCopy() const
{
    auto* copy = new MendParameters(m_pBasicGeomManager, id::invalidID);
    copy->AssignFrom(*this);
    return copy;
}

void MendParameters::CopyFrom(const MUndoableObject& other)
{
    if (&other == this)
        return;
    BaseHealingParameters::CopyFrom(other);
    const auto* mendParams = dynamic_cast<const MendParameters*>(&other);
    TAV_ASSERT(mendParams);
    if (mendParams)
        m_options = mendParams->m_options;
}

io::ReadError MendParameters::ReadOldForm(io::CBlock& block)
{
    io::CReadError status;
    auto readDouble = [&](const wchar_t* key, double fallback) {
        double value = fallback;
        const io::ReadError s = io::DoDataExchange(block, true, key, value);
        if (s != io::kKeyNotFound)
            status += s;
        return value;
    };
    const double simplificationTol = readDouble(L"SimplificationTol", -1);
    readDouble(L"MinStitchTol", -1); // read and not used
    const double maxStitchTol = readDouble(L"MaxStitchTol", -1);
    const double geombuildTol = readDouble(L"GeombuildTol", -1);
    const double analyticTol = readDouble(L"AnalyticTol", -1);
    SmallEntityTolerances smallTolerances(-1, -1, -1, 0);
    smallTolerances.DoDataExchange(block, true);
    bool simplifyGeom = false;
    io::DoDataExchange(block, true, L"SimplifyGeomStr", simplifyGeom);
    SmallEntityDetectionOptions detection(true, true, true);
    detection.DoDataExchange(block, true);

    HealingOptions healing(false, false, false, false);
    HealingTolerances tolerances;
    healing.autoHeal = simplifyGeom;
    if (simplificationTol != -1) {
        healing.simplifyGeom = true;
        tolerances.geomSimplificationTol = simplificationTol;
        healing.autoHeal = false;
    }
    if (maxStitchTol != -1) {
        healing.tolerantStitch = true;
        tolerances.maxStitchTol = maxStitchTol;
        healing.autoHeal = false;
    }
    if (geombuildTol != -1 || analyticTol != -1) {
        healing.tightenGaps = true;
        tolerances.tightenGapsWidth = std::max(geombuildTol, analyticTol);
        healing.autoHeal = false;
    }
    m_options.healingOptions = healing;
    m_options.healingTolerances = tolerances;
    m_options.smallEntityTolerances = smallTolerances;
    m_options.smallEntityRemoval = SmallEntityRemovalOptions(detection);
    m_options.SetFeatureRemovalOptions(FeatureRemovalOptions(false, false, false));
    return status;
}

io::ReadError MendParameters::DoDataExchange(io::CBlock& block, bool reading)
{
    short version = reading ? 0 : 1;
    io::DoDataExchange(block, reading, L"Version", version);
    io::CReadError status = ExchangeBaseHealingItems(block, reading);
    if (version >= 1)
        status += m_options.DoDataExchange(block, reading);
    else if (reading)
        status += ReadOldForm(block);
    RecordError(status);
    return status;
}

// ---- ObjectAnalysisParameters

ObjectAnalysisParameters::ObjectAnalysisParameters(IBasicGeometryManager* manager, int partID)
    : BaseHealingParameters(manager, partID)
{
    ReadUndoableFromStorage();
}

ObjectAnalysisParameters* ObjectAnalysisParameters::CreateCopy() const
{
    auto* copy = new ObjectAnalysisParameters(m_pBasicGeomManager, id::invalidID);
    copy->AssignFrom(*this);
    return copy;
}

void ObjectAnalysisParameters::CopyFrom(const MUndoableObject& other)
{
    if (&other == this)
        return;
    BaseHealingParameters::CopyFrom(other);
    const auto* objectAnalysisParams = dynamic_cast<const ObjectAnalysisParameters*>(&other);
    TAV_ASSERT(objectAnalysisParams);
    if (objectAnalysisParams)
        m_options = objectAnalysisParams->m_options;
}

io::ReadError ObjectAnalysisParameters::DoDataExchange(io::CBlock& block, bool reading)
{
    io::CReadError status = ExchangeBaseHealingItems(block, reading);
    status += m_options.DoDataExchange(block, reading);
    RecordError(status);
    return status;
}

// ---- DefeatureParameters

DefeatureParameters::DefeatureParameters(IBasicGeometryManager* manager, int partID)
    : BaseHealingParameters(manager, partID), m_removal(true, true, true), m_tolerances(-1, -1, -1)
{
    ReadUndoableFromStorage();
}

DefeatureParameters* DefeatureParameters::CreateCopy() const
{
    auto* copy = new DefeatureParameters(m_pBasicGeomManager, id::invalidID);
    copy->AssignFrom(*this);
    return copy;
}

void DefeatureParameters::CopyFrom(const MUndoableObject& other)
{
    if (&other == this)
        return;
    BaseHealingParameters::CopyFrom(other);
    const auto* params = dynamic_cast<const DefeatureParameters*>(&other);
    TAV_ASSERT(params);
    if (!params)
        return;
    m_removal = params->m_removal;
    m_tolerances = params->m_tolerances;
}

void DefeatureParameters::RemapIDs(const ISolidraIDMap& map)
{
    BaseHealingParameters::RemapIDs(map);
    // The feature groups name faces of the part: they follow the map too.
    for (int kind = 0; kind < 3; ++kind)
        for (auto& group : m_removal.featureData.GetGroups(kind))
            for (int& faceID : group)
                faceID = map.MapFaceID(faceID);
}

io::ReadError DefeatureParameters::DoDataExchange(io::CBlock& block, bool reading)
{
    io::CReadError status = ExchangeBaseHealingItems(block, reading);
    status += m_removal.DoDataExchange(block, reading, IsInScripting());
    status += m_tolerances.DoDataExchange(block, reading);
    RecordError(status);
    return status;
}
