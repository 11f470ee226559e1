/*
 * Implements the records for moving, rotating, scaling and mirroring a part. They share a base
 * that holds the part ID, checks that it is set, remaps it and exchanges it; the derived records
 * run the base step before their own in copying, checking and storage. The base exchange returns
 * its status without recording it, so the derived exchange can add its errors and record the sum
 * once. Validate carries on after a failed check where it can, so one call may post several
 * messages.
 */
#include "geomkernel/TransformationParameters.h"

#include <cmath>

#include "geomkernel/DesktopMessageManager.h"
#include "geomkernel/GeometryMessageIds.h"
#include "geomkernel/IBasicGeometryManager.h"
#include "halvane/Diagnostics.h"
#include "halvane/Ids.h"
#include "solidrautils/ISolidraIDMap.h"

// ---- CTransformationParameters

CTransformationParameters::CTransformationParameters(IBasicGeometryManager* manager, int partID)
    : COperationParameter(manager), m_PartID(partID)
{
}

void CTransformationParameters::CopyFrom(const MUndoableObject& other)
{
    if (&other == this)
        return;
    // The inherited fields are taken first; if the cast then fails, the part ID and derived fields
    // keep their old values. Each derived CopyFrom repeats the cast for its own type.
    COperationParameter::CopyFrom(other);
    const auto* params = dynamic_cast<const CTransformationParameters*>(&other);
    TAV_ASSERT_TEXT(params, "transformationParams");
    if (!params)
        return;
    m_PartID = params->m_PartID;
}

bool CTransformationParameters::Validate() const
{
    if (m_PartID != id::invalidID)
        return true;
    // The early return above means the ID is unset here, so the asserted condition is false every
    // time this line is reached, and the message follows.
    TAV_ASSERT(m_PartID != id::invalidID);
    PostMessage(GetDesktopMessageManager(), kMsgPartNotFound, {L"Error", AString::Format(L"%d", m_PartID)});
    return false;
}

void CTransformationParameters::RemapIDs(const ISolidraIDMap& map)
{
    COperationParameter::RemapIDs(map);
    m_PartID = map.MapPartID(m_PartID);
}

io::ReadError CTransformationParameters::DoDataExchange(io::CBlock& block, bool reading)
{
    io::CReadError status = ExchangeBaseItems(block, reading);
    // Scripts do not carry the part ID in this block: while scripting it is neither read nor
    // written here, and the member keeps its value.
    if (!IsInScripting())
        status += ExchangePartID(block, reading, L"PartID", m_PartID);
    return status;
}

// ---- CTranslateParameters

CTranslateParameters::CTranslateParameters(IBasicGeometryManager* manager, int units, int partID)
    : CTransformationParameters(manager, partID),
      m_translateVectorX(units),
      m_translateVectorY(units),
      m_translateVectorZ(units)
{
    // The vector members exist by now; in the shared base constructor they would not, and a
    // virtual call would not reach this class.
    ReadUndoableFromStorage();
}

CTranslateParameters* CTranslateParameters::CreateCopy() const
{
    // The constructor needs units and a part ID, but AssignFrom then replaces both with this
    // record's data. The caller receives a raw pointer and has to take charge of the object.
    auto* copy = new CTranslateParameters(m_pBasicGeomManager, Units::kNoUnits, id::invalidID);
    copy->AssignFrom(*this);
    return copy;
}

void CTranslateParameters::CopyFrom(const MUndoableObject& other)
{
    if (&other == this)
        return;
    CTransformationParameters::CopyFrom(other);
    const auto* params = dynamic_cast<const CTranslateParameters*>(&other);
    TAV_ASSERT_TEXT(params, "translateParams");
    if (!params)
        return;
    m_translateVectorX = params->m_translateVectorX;
    m_translateVectorY = params->m_translateVectorY;
    m_translateVectorZ = params->m_translateVectorZ;
}

bool CTranslateParameters::Validate() const
{
    bool result = CTransformationParameters::Validate();
    // Only the numbers are tested; a vector of (0, 0, 0) is accepted here, unlike a mirror normal,
    // which must have a length.
    if (!AreAllReal({&m_translateVectorX, &m_translateVectorY, &m_translateVectorZ})) {
        PostMessage(GetDesktopMessageManager(), kMsgValueNotARealNumber);
        result = false;
    }
    return result;
}

void CTranslateParameters::ChangeUnits(int fromUnits, int toUnits, bool rescale, double factor)
{
    // The three components get the same conversion, so the direction of the move is kept.
    for (Value* v : {&m_translateVectorX, &m_translateVectorY, &m_translateVectorZ})
        ScaleValueForUnitChange(fromUnits, toUnits, rescale, *v, factor);
}

void CTranslateParameters::GetValueList(std::vector<Value*>& values)
{
    // The pointers lead into this record, so a caller can edit the values in place and must drop
    // them before the record goes away.
    values.insert(values.end(), {&m_translateVectorX, &m_translateVectorY, &m_translateVectorZ});
}

io::ReadError CTranslateParameters::DoDataExchange(io::CBlock& block, bool reading)
{
    io::CReadError status = CTransformationParameters::DoDataExchange(block, reading);
    status += io::DoDataExchange(block, reading, L"TranslateVectorX", m_translateVectorX);
    status += io::DoDataExchange(block, reading, L"TranslateVectorY", m_translateVectorY);
    status += io::DoDataExchange(block, reading, L"TranslateVectorZ", m_translateVectorZ);
    RecordError(status);
    return status;
}

void CTranslateParameters::SetTranslateVector(const Value& x, const Value& y, const Value& z)
{
    m_translateVectorX = x;
    m_translateVectorY = y;
    m_translateVectorZ = z;
}

// ---- CRotateParameters

CRotateParameters::CRotateParameters(IBasicGeometryManager* manager, int units, int partID)
    : CTransformationParameters(manager, partID), m_rotateAngle(kAngleUnitsCode)
{
    ReadUndoableFromStorage();
}

CRotateParameters* CRotateParameters::CreateCopy() const
{
    auto* copy = new CRotateParameters(m_pBasicGeomManager, Units::kNoUnits, id::invalidID);
    copy->AssignFrom(*this);
    return copy;
}

void CRotateParameters::CopyFrom(const MUndoableObject& other)
{
    if (&other == this)
        return;
    CTransformationParameters::CopyFrom(other);
    const auto* params = dynamic_cast<const CRotateParameters*>(&other);
    TAV_ASSERT_TEXT(params, "rotateParams");
    if (!params)
        return;
    m_rotateAxis = params->m_rotateAxis;
    m_rotateAngle = params->m_rotateAngle;
}

bool CRotateParameters::Validate() const
{
    bool result = CTransformationParameters::Validate();
    if (!AreAllReal({&m_rotateAngle})) {
        PostMessage(GetDesktopMessageManager(), kMsgValueNotARealNumber);
        result = false;
    }
    // The axis must have a word: an axis never set (3) has none.
    int axis = m_rotateAxis;
    // Converting to a word and back is the test itself; the result goes into the local axis so
    // that the const record stays as it is.
    if (AxisFromString(AxisToString(m_rotateAxis), axis) != io::kNoError)
        result = false;
    return result;
}

void CRotateParameters::GetValueList(std::vector<Value*>& values)
{
    values.push_back(&m_rotateAngle);
}

io::ReadError CRotateParameters::DoDataExchange(io::CBlock& block, bool reading)
{
    io::CReadError status = CTransformationParameters::DoDataExchange(block, reading);
    status += ExchangeAxisWord(*this, block, reading, L"RotateAxis", m_rotateAxis);
    status += io::DoDataExchange(block, reading, L"RotateAngle", m_rotateAngle);
    RecordError(status);
    return status;
}

// ---- CScaleParameters

CScaleParameters::CScaleParameters(IBasicGeometryManager* manager, int units, int partID)
    : CTransformationParameters(manager, partID),
      m_scaleX(Units::kNoUnits),
      m_scaleY(Units::kNoUnits),
      m_scaleZ(Units::kNoUnits)
{
    // The three factors are ratios, so they were built without units whatever units the caller
    // names.
    ReadUndoableFromStorage();
}

CScaleParameters* CScaleParameters::CreateCopy() const
{
    auto* copy = new CScaleParameters(m_pBasicGeomManager, Units::kNoUnits, id::invalidID);
    copy->AssignFrom(*this);
    return copy;
}

void CScaleParameters::CopyFrom(const MUndoableObject& other)
{
    if (&other == this)
        return;
    CTransformationParameters::CopyFrom(other);
    const auto* params = dynamic_cast<const CScaleParameters*>(&other);
    TAV_ASSERT_TEXT(params, "scaleParams");
    if (!params)
        return;
    m_scaleX = params->m_scaleX;
    m_scaleY = params->m_scaleY;
    m_scaleZ = params->m_scaleZ;
}

bool CScaleParameters::Validate() const
{
    IMessageManager* messages = GetDesktopMessageManager();
    bool result = CTransformationParameters::Validate();
    if (!AreAllReal({&m_scaleX, &m_scaleY, &m_scaleZ})) {
        PostMessage(messages, kMsgValueNotARealNumber);
        result = false;
    }
    // From here on the manager is needed for the tolerance, so a missing one ends the check with
    // false after the number test has had its chance to report.
    if (MissingManager())
        return false;
    // The tolerance is only text for the message. With %G a value of 0.001 prints as 0.001, while
    // 0.00001 prints in exponent form as 1E-05.
    const AString tolerance = AString::Format(L"%G", m_pBasicGeomManager->GetModelingTolerance());
    const std::pair<const Value*, const wchar_t*> factors[] = {
        {&m_scaleX, L"X Scale"}, {&m_scaleY, L"Y Scale"}, {&m_scaleZ, L"Z Scale"}};
    // All three factors are visited even after a failure: for (0, 2, 0) both the X and the Z
    // factor get a message, each with its value and name.
    for (const auto& [factor, word] : factors) {
        if (IsDimensionZero(*factor)) {
            PostMessage(messages, kMsgScaleFactorZero, {GetBlockName(), factor->GetValueText(), word, tolerance});
            result = false;
        }
    }
    return result;
}

void CScaleParameters::GetValueList(std::vector<Value*>& values)
{
    values.insert(values.end(), {&m_scaleX, &m_scaleY, &m_scaleZ});
}

io::ReadError CScaleParameters::DoDataExchange(io::CBlock& block, bool reading)
{
    io::CReadError status = CTransformationParameters::DoDataExchange(block, reading);
    status += io::DoDataExchange(block, reading, L"ScaleX", m_scaleX);
    status += io::DoDataExchange(block, reading, L"ScaleY", m_scaleY);
    status += io::DoDataExchange(block, reading, L"ScaleZ", m_scaleZ);
    RecordError(status);
    return status;
}

void CScaleParameters::SetScale(const Value& x, const Value& y, const Value& z)
{
    m_scaleX = x;
    m_scaleY = y;
    m_scaleZ = z;
}

// ---- CMirrorParameters

CMirrorParameters::CMirrorParameters(IBasicGeometryManager* manager, int units, int partID)
    : CTransformationParameters(manager, partID),
      m_mirrorBaseX(units),
      m_mirrorBaseY(units),
      m_mirrorBaseZ(units),
      m_mirrorNormalX(units),
      m_mirrorNormalY(units),
      m_mirrorNormalZ(units)
{
    ReadUndoableFromStorage();
}

CMirrorParameters* CMirrorParameters::CreateCopy() const
{
    auto* copy = new CMirrorParameters(m_pBasicGeomManager, Units::kNoUnits, id::invalidID);
    copy->AssignFrom(*this);
    return copy;
}

void CMirrorParameters::CopyFrom(const MUndoableObject& other)
{
    if (&other == this)
        return;
    CTransformationParameters::CopyFrom(other);
    const auto* params = dynamic_cast<const CMirrorParameters*>(&other);
    TAV_ASSERT_TEXT(params, "mirrorParams");
    if (!params)
        return;
    m_mirrorBaseX = params->m_mirrorBaseX;
    m_mirrorBaseY = params->m_mirrorBaseY;
    m_mirrorBaseZ = params->m_mirrorBaseZ;
    m_mirrorNormalX = params->m_mirrorNormalX;
    m_mirrorNormalY = params->m_mirrorNormalY;
    m_mirrorNormalZ = params->m_mirrorNormalZ;
}

bool CMirrorParameters::Validate() const
{
    IMessageManager* messages = GetDesktopMessageManager();
    bool result = CTransformationParameters::Validate();
    // Base point and normal are tested as one group, so any number of bad components leads to a
    // single message.
    if (!AreAllReal({&m_mirrorBaseX, &m_mirrorBaseY, &m_mirrorBaseZ, &m_mirrorNormalX, &m_mirrorNormalY,
                     &m_mirrorNormalZ})) {
        PostMessage(messages, kMsgValueNotARealNumber);
        result = false;
    }
    if (MissingManager())
        return false;
    // The normal is held as three values with units, so it is converted before its length is
    // measured. Its size does not matter beyond that: (0, 0, 1) and (0, 0, 10) both pass, only a
    // length of exactly zero is refused.
    const CVec3D normal(m_pBasicGeomManager->ConvertToModelUnits(m_mirrorNormalX),
                        m_pBasicGeomManager->ConvertToModelUnits(m_mirrorNormalY),
                        m_pBasicGeomManager->ConvertToModelUnits(m_mirrorNormalZ));
    if (normal.Length() == 0) {
        PostMessage(messages, kMsgDirectionHasNoLength, {GetBlockName()});
        result = false;
    }
    return result;
}

void CMirrorParameters::ChangeUnits(int fromUnits, int toUnits, bool rescale, double factor)
{
    // The normal is scaled along with the base point. A common factor changes its length but not
    // its direction, so the mirror plane keeps its orientation.
    for (Value* v : {&m_mirrorBaseX, &m_mirrorBaseY, &m_mirrorBaseZ, &m_mirrorNormalX, &m_mirrorNormalY,
                     &m_mirrorNormalZ})
        ScaleValueForUnitChange(fromUnits, toUnits, rescale, *v, factor);
}

void CMirrorParameters::GetValueList(std::vector<Value*>& values)
{
    values.insert(values.end(), {&m_mirrorBaseX, &m_mirrorBaseY, &m_mirrorBaseZ, &m_mirrorNormalX, &m_mirrorNormalY,
                                 &m_mirrorNormalZ});
}

io::ReadError CMirrorParameters::DoDataExchange(io::CBlock& block, bool reading)
{
    io::CReadError status = CTransformationParameters::DoDataExchange(block, reading);
    status += io::DoDataExchange(block, reading, L"MirrorBaseX", m_mirrorBaseX);
    status += io::DoDataExchange(block, reading, L"MirrorBaseY", m_mirrorBaseY);
    status += io::DoDataExchange(block, reading, L"MirrorBaseZ", m_mirrorBaseZ);
    status += io::DoDataExchange(block, reading, L"MirrorNormalX", m_mirrorNormalX);
    status += io::DoDataExchange(block, reading, L"MirrorNormalY", m_mirrorNormalY);
    status += io::DoDataExchange(block, reading, L"MirrorNormalZ", m_mirrorNormalZ);
    // The base exchange did not record its status, so this one call covers the part ID as well as
    // the six values.
    RecordError(status);
    return status;
}

CPos3D_T<double> CMirrorParameters::GetMirrorBase() const
{
    // These are the bare numbers from GetValue, without the conversion to model units that
    // Validate applies, so they mean nothing without the units of the values.
    return {m_mirrorBaseX.GetValue(), m_mirrorBaseY.GetValue(), m_mirrorBaseZ.GetValue()};
}

CVec3D_T<double> CMirrorParameters::GetMirrorNormal() const
{
    return {m_mirrorNormalX.GetValue(), m_mirrorNormalY.GetValue(), m_mirrorNormalZ.GetValue()};
}

void CMirrorParameters::SetMirrorBase(const CPos3D_T<double>& base)
{
    // The coordinates are assigned as plain doubles; nothing here converts them from model units.
    m_mirrorBaseX = base.x();
    m_mirrorBaseY = base.y();
    m_mirrorBaseZ = base.z();
}

void CMirrorParameters::SetMirrorNormal(const CVec3D_T<double>& normal)
{
    m_mirrorNormalX = normal.x();
    m_mirrorNormalY = normal.y();
    m_mirrorNormalZ = normal.z();
}

void CMirrorParameters::SetMirrorBase(const Value& x, const Value& y, const Value& z)
{
    m_mirrorBaseX = x;
    m_mirrorBaseY = y;
    m_mirrorBaseZ = z;
}

void CMirrorParameters::SetMirrorNormal(const Value& x, const Value& y, const Value& z)
{
    // No length check is made here, so a zero normal can be stored and is found only when Validate
    // runs.
    m_mirrorNormalX = x;
    m_mirrorNormalY = y;
    m_mirrorNormalZ = z;
}
