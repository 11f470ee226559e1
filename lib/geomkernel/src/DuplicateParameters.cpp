#include "geomkernel/DuplicateParameters.h"

#include <cmath>

#include "geomkernel/DesktopMessageManager.h"
#include "geomkernel/GeometryMessageIds.h"
#include "geomkernel/IBasicGeometryManager.h"
#include "halvane/Diagnostics.h"
#include "halvane/Geometry3D.h"
#include "halvane/Ids.h"
#include "halvane/Units.h"

namespace {
// A count is a whole number when its Value is within this of its truncation.
constexpr double kWholeNumberTolerance = 1e-10;

int TruncatedCount(const Value& count)
{
    const double v = std::trunc(count.GetValue());
    if (!(v > -2147483648.0 && v < 2147483648.0))
        return v > 0 ? 2147483647 : -2147483647 - 1;
    return static_cast<int>(v);
}

bool IsWholeNumber(const Value& count)
{
    return std::fabs(count.GetValue() - TruncatedCount(count)) <= kWholeNumberTolerance;
}
} // namespace

// ---- CDuplicateMirrorParameters

CDuplicateMirrorParameters::CDuplicateMirrorParameters(IBasicGeometryManager* manager, int clonedPartID, int units)
    : CCloneToParameters(manager, clonedPartID),
      m_baseX(units),
      m_baseY(units),
      m_baseZ(units),
      m_normalX(units),
      m_normalY(units),
      m_normalZ(units)
{
}

CDuplicateMirrorParameters* CDuplicateMirrorParameters::CreateCopy() const
{
    auto* copy = new CDuplicateMirrorParameters(m_pBasicGeomManager, id::invalidID, Units::kNoUnits);
    copy->AssignFrom(*this);
    return copy;
}

void CDuplicateMirrorParameters::CopyFrom(const MUndoableObject& other)
{
    if (&other == this)
        return;
    CCloneToParameters::CopyFrom(other);
    const auto* params = dynamic_cast<const CDuplicateMirrorParameters*>(&other);
    TAV_ASSERT_TEXT(params, "dupPrms");
    if (!params)
        return;
    m_baseX = params->m_baseX;
    m_baseY = params->m_baseY;
    m_baseZ = params->m_baseZ;
    m_normalX = params->m_normalX;
    m_normalY = params->m_normalY;
    m_normalZ = params->m_normalZ;
}

bool CDuplicateMirrorParameters::Validate() const
{
    IMessageManager* messages = GetDesktopMessageManager();
    bool result = true;
    if (!AreAllReal({&m_baseX, &m_baseY, &m_baseZ, &m_normalX, &m_normalY, &m_normalZ})) {
        PostMessage(messages, kMsgValueNotARealNumber);
        result = false;
    }
    if (MissingManager())
        return false;
    const CVec3D normal(m_pBasicGeomManager->ConvertToModelUnits(m_normalX),
                        m_pBasicGeomManager->ConvertToModelUnits(m_normalY),
                        m_pBasicGeomManager->ConvertToModelUnits(m_normalZ));
    if (normal.Length() == 0) {
        PostMessage(messages, kMsgDirectionHasNoLength, {L"DuplicateMirrorParameters"});
        result = false;
    }
    return result;
}

void CDuplicateMirrorParameters::ChangeUnits(int fromUnits, int toUnits, bool rescale, double factor)
{
    for (Value* v : {&m_baseX, &m_baseY, &m_baseZ, &m_normalX, &m_normalY, &m_normalZ})
        ScaleValueForUnitChange(fromUnits, toUnits, rescale, *v, factor);
}

void CDuplicateMirrorParameters::GetValueList(std::vector<Value*>& values)
{
    values.insert(values.end(), {&m_baseX, &m_baseY, &m_baseZ, &m_normalX, &m_normalY, &m_normalZ});
}

io::ReadError CDuplicateMirrorParameters::DoDataExchange(io::CBlock& block, bool reading)
{
    io::CReadError status = ExchangeCloneToItems(block, reading, true);
    status += io::DoDataExchange(block, reading, L"DuplicateMirrorBaseX", m_baseX);
    status += io::DoDataExchange(block, reading, L"DuplicateMirrorBaseY", m_baseY);
    status += io::DoDataExchange(block, reading, L"DuplicateMirrorBaseZ", m_baseZ);
    status += io::DoDataExchange(block, reading, L"DuplicateMirrorNormalX", m_normalX);
    status += io::DoDataExchange(block, reading, L"DuplicateMirrorNormalY", m_normalY);
    status += io::DoDataExchange(block, reading, L"DuplicateMirrorNormalZ", m_normalZ);
    RecordError(status);
    return status;
}

void CDuplicateMirrorParameters::SetMirrorBase(const Value& x, const Value& y, const Value& z)
{
    m_baseX = x;
    m_baseY = y;
    m_baseZ = z;
}

void CDuplicateMirrorParameters::SetMirrorNormal(const Value& x, const Value& y, const Value& z)
{
    m_normalX = x;
    m_normalY = y;
    m_normalZ = z;
}

// ---- CDuplicateAlongLineParameters

CDuplicateAlongLineParameters::CDuplicateAlongLineParameters(IBasicGeometryManager* manager, int clonedPartID,
                                                             int units)
    : CCloneToParameters(manager, clonedPartID),
      m_xComponent(units),
      m_yComponent(units),
      m_zComponent(units),
      m_numClones(2.0, Units::kNoUnits)
{
}

CDuplicateAlongLineParameters* CDuplicateAlongLineParameters::CreateCopy() const
{
    auto* copy = new CDuplicateAlongLineParameters(m_pBasicGeomManager, id::invalidID, Units::kNoUnits);
    copy->AssignFrom(*this);
    return copy;
}

void CDuplicateAlongLineParameters::CopyFrom(const MUndoableObject& other)
{
    if (&other == this)
        return;
    CCloneToParameters::CopyFrom(other);
    const auto* params = dynamic_cast<const CDuplicateAlongLineParameters*>(&other);
    TAV_ASSERT_TEXT(params, "dupPrms");
    if (!params)
        return;
    m_xComponent = params->m_xComponent;
    m_yComponent = params->m_yComponent;
    m_zComponent = params->m_zComponent;
    m_numClones = params->m_numClones;
}

int CDuplicateAlongLineParameters::GetNumClones() const
{
    return TruncatedCount(m_numClones);
}

bool CDuplicateAlongLineParameters::IsCountValid() const
{
    const int n = GetNumClones();
    return m_createNewObjects ? n > 1 : n >= 1;
}

bool CDuplicateAlongLineParameters::Validate() const
{
    IMessageManager* messages = GetDesktopMessageManager();
    if (!IsCountValid() || !IsWholeNumber(m_numClones)) {
        PostMessage(messages, kMsgBadNumberOfClones);
        return false;
    }
    if (!AreAllReal({&m_xComponent, &m_yComponent, &m_zComponent})) {
        PostMessage(messages, kMsgValueNotARealNumber);
        return false;
    }
    if (MissingManager())
        return false;
    const double x = m_xComponent.GetValue();
    const double y = m_yComponent.GetValue();
    const double z = m_zComponent.GetValue();
    if (m_pBasicGeomManager->IsAreaZero(x * x + y * y + z * z)) {
        PostMessage(messages, kMsgDirectionHasNoLength, {L"DuplicateBodyAlongLine"});
        return false;
    }
    return true;
}

void CDuplicateAlongLineParameters::ChangeUnits(int fromUnits, int toUnits, bool rescale, double factor)
{
    for (Value* v : {&m_xComponent, &m_yComponent, &m_zComponent})
        ScaleValueForUnitChange(fromUnits, toUnits, rescale, *v, factor);
}

void CDuplicateAlongLineParameters::GetValueList(std::vector<Value*>& values)
{
    values.insert(values.end(), {&m_xComponent, &m_yComponent, &m_zComponent, &m_numClones});
}

io::ReadError CDuplicateAlongLineParameters::DoDataExchange(io::CBlock& block, bool reading)
{
    io::CReadError status = ExchangeCloneToItems(block, reading);
    status += io::DoDataExchange(block, reading, L"XComponent", m_xComponent);
    status += io::DoDataExchange(block, reading, L"YComponent", m_yComponent);
    status += io::DoDataExchange(block, reading, L"ZComponent", m_zComponent);
    status += io::DoDataExchange(block, reading, L"NumClones", m_numClones);
    RecordError(status);
    // A stored record with an unusable count is still read; the user hears of it.
    if (!IsCountValid()) {
        PostMessage(GetDesktopMessageManager(), kMsgBadNumberOfClones);
    }
    return status;
}

void CDuplicateAlongLineParameters::SetVector(const Value& x, const Value& y, const Value& z)
{
    m_xComponent = x;
    m_yComponent = y;
    m_zComponent = z;
}

// ---- CDuplicateAroundAxisParameters

CDuplicateAroundAxisParameters::CDuplicateAroundAxisParameters(IBasicGeometryManager* manager, int clonedPartID,
                                                               int units)
    : CCloneToParameters(manager, clonedPartID), m_angle(units), m_numClones(-1.0, Units::kNoUnits)
{
}

CDuplicateAroundAxisParameters* CDuplicateAroundAxisParameters::CreateCopy() const
{
    auto* copy = new CDuplicateAroundAxisParameters(m_pBasicGeomManager, id::invalidID, Units::kNoUnits);
    copy->AssignFrom(*this);
    return copy;
}

void CDuplicateAroundAxisParameters::CopyFrom(const MUndoableObject& other)
{
    if (&other == this)
        return;
    CCloneToParameters::CopyFrom(other);
    const auto* params = dynamic_cast<const CDuplicateAroundAxisParameters*>(&other);
    TAV_ASSERT_TEXT(params, "dupPrms");
    if (!params)
        return;
    m_axis = params->m_axis;
    m_angle = params->m_angle;
    m_numClones = params->m_numClones;
}

int CDuplicateAroundAxisParameters::GetNumClones() const
{
    return TruncatedCount(m_numClones);
}

bool CDuplicateAroundAxisParameters::Validate() const
{
    IMessageManager* messages = GetDesktopMessageManager();
    if (GetNumClones() < 2 || !IsWholeNumber(m_numClones)) {
        PostMessage(messages, kMsgBadNumberOfClones);
        return false;
    }
    if (!AreAllReal({&m_angle})) {
        PostMessage(messages, kMsgValueNotARealNumber);
        return false;
    }
    if (m_axis < 0 || m_axis > 2) {
        PostMessage(messages, kMsgAxisOrPlaneOutOfRange);
        return false;
    }
    return true;
}

void CDuplicateAroundAxisParameters::GetValueList(std::vector<Value*>& values)
{
    values.insert(values.end(), {&m_angle, &m_numClones});
}

io::ReadError CDuplicateAroundAxisParameters::DoDataExchange(io::CBlock& block, bool reading)
{
    io::CReadError status = ExchangeCloneToItems(block, reading);
    status += ExchangeAxisWord(*this, block, reading, L"WhichAxis", m_axis);
    status += io::DoDataExchange(block, reading, L"AngleStr", m_angle);
    status += io::DoDataExchange(block, reading, L"NumClones", m_numClones);
    RecordError(status);
    // A stored record with a bad count or axis is still read; the user hears of the count.
    if (GetNumClones() <= 1) {
        PostMessage(GetDesktopMessageManager(), kMsgBadNumberOfClones);
    }
    TAV_ASSERT_TEXT(m_axis >= 0 && m_axis <= 2,
                    "m_axis == ICoordinateSystem::kXAxis || m_axis == ICoordinateSystem::kYAxis || "
                    "m_axis == ICoordinateSystem::kZAxis");
    TAV_ASSERT_TEXT(m_angle.GetUnitType() == Units::kAngle, "m_angle.GetUnitType() == Units::kAngle");
    return status;
}
