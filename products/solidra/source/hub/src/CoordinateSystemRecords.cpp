/*
 * Holds the data of a coordinate system command as attributes, which carry the name, and geometric
 * parameters. The base class does naming, cloning, script argument exchange and validation, and
 * reaches the parameters through the derived class's GetParameters; one derived class places the
 * system by an origin and axes, the other by a face and positions. A record is constructed, filled
 * by setters or script arguments, then validated, which can change its name. Validation can end by
 * handing the command context made in the constructor to the hub.
 */
#include "solidra/CoordinateSystemRecords.h"

#include "geomkernel/CoordinateSystemParameters.h"
#include "geomkernel/GeometryMessageIds.h"
#include "geomkernel/GeometryPosition.h"
#include "halvane/Message.h"
#include "halvane/Units.h"
#include "solidra/CommandRecordHelpers.h"
#include "solidra/HubCommandContext.h"
#include "solidra/HubModelUnits.h"
#include "solidra/SolidraManager.h"

namespace {
constexpr int kCSMsgNameReplaced = 2;
constexpr int kCSMsgNoSuchSystem = 31;
constexpr int kCSMsgInvalidInput = 25;

} // namespace

CCSData::CCSData(CSolidraManager* hub, IDesignEditorInstance* instance, bool edit)
    : m_pAttributes(std::make_unique<CCoordinateSystemAttributes>()), m_edit(edit), m_pManager(hub),
      m_pCommandContext(std::make_unique<TarvexCommandContext>(MakeCommandContext(hub, instance)))
{
}

CCSData::~CCSData() = default;

const AString& CCSData::GetName() const
{
    return m_pAttributes->GetName();
}

void CCSData::SetName(const AString& name)
{
    m_pAttributes->SetName(name);
}

// Without a hub there is nothing to compare with, so the base comes back unchanged.
AString CCSData::UniqueName(const AString& base) const
{
    return m_pManager ? m_pManager->GetUniquePartName(base) : base;
}

// NewInstance makes an object of the derived class with the same hub, design editor instance and
// edit flag. Of the attributes, only the name is then copied.
std::unique_ptr<CCSData> CCSData::Clone() const
{
    std::unique_ptr<CCSData> clone = NewInstance();
    clone->SetName(GetName());
    clone->GetParameters().CopyFrom(GetParameters());
    return clone;
}

void CCSData::GetScriptArguments(std::vector<ScriptArgInfo>& arguments) const
{
    // The cast picks the GetParameters overload that gives a non-const object. Parameters go
    // first, attributes second.
    arguments.push_back(ScriptArgInfo::FromObject(const_cast<CCSData*>(this)->GetParameters()));
    arguments.push_back(ScriptArgInfo::FromObject(*m_pAttributes));
}

bool CCSData::SetParametersFromScriptArgument(const ScriptArgInfo& argument)
{
    return ReadScriptArgument(argument, GetParameters());
}

bool CCSData::SetAttributesFromScriptArgument(const ScriptArgInfo& argument)
{
    return ReadScriptArgument(argument, *m_pAttributes);
}

// An edit record must name an existing system. A new record gets its name repaired instead, so a
// missing or taken name does not make it fail; read the name after this call, not before.
bool CCSData::Validate(bool report, bool skipParameterCheck)
{
    bool ok = true;
    if (m_edit) {
        if (!m_pManager || !m_pManager->FindCoordinateSystemByName(GetName())) {
            PostCommandMessage(kCSMsgNoSuchSystem, kMessageError, GetMessageGroup(), {GetScriptCommand(), GetName()});
            ok = false;
        }
    } else if (GetName().empty()) {
        SetName(UniqueName(GetDefaultName()));
    } else if (m_pManager && !m_pManager->IsPartNameUnique(GetName())) {
        // If CS1 is taken, a unique name is asked for with the base CS1_.
        const AString unique = UniqueName(GetName() + L"_");
        // Posted before SetName, while GetName still gives the old name.
        PostCommandMessage(kCSMsgNameReplaced, kMessageInfo, GetMessageGroup(), {GetScriptCommand(), GetName(), unique});
        SetName(unique);
    }
    // Validate stands before ok so that the parameters are checked even when the name has failed.
    if (!skipParameterCheck)
        ok = GetParameters().Validate() && ok;
    // Done whatever the result of the checks.
    if (report && m_pManager)
        m_pManager->PrepareScriptCommand(false, m_pCommandContext.get());
    return ok;
}

CRelativeCSData::CRelativeCSData(CSolidraManager* hub, IDesignEditorInstance* instance, bool edit)
    : CCSData(hub, instance, edit),
      m_pParameters(std::make_unique<CRelativeCSParameters>(hub ? hub->GetGeometryManager() : nullptr,
                                                            HubModelLengthUnits(hub)))
{
    // Called once m_pParameters exists; a virtual call from the base constructor would not yet
    // reach this class.
    InitAttributes();
}

CRelativeCSData::~CRelativeCSData() = default;

const CCoordinateSystemParameters& CRelativeCSData::GetParameters() const
{
    return *m_pParameters;
}

CCoordinateSystemParameters& CRelativeCSData::GetParameters()
{
    return *m_pParameters;
}

std::unique_ptr<CCSData> CRelativeCSData::NewInstance() const
{
    return std::make_unique<CRelativeCSData>(m_pManager, m_pCommandContext->GetDesignEditorInstance(), m_edit);
}

void CRelativeCSData::SetOrigin(const Value& x, const Value& y, const Value& z)
{
    m_pParameters->SetOrigin(x, y, z);
}

void CRelativeCSData::SetXAxis(const Value& x, const Value& y, const Value& z)
{
    m_pParameters->SetXAxis(x, y, z);
}

void CRelativeCSData::SetYAxis(const Value& x, const Value& y, const Value& z)
{
    m_pParameters->SetYAxis(x, y, z);
}

CFaceCSData::CFaceCSData(CSolidraManager* hub, IDesignEditorInstance* instance, bool edit)
    : CCSData(hub, instance, edit),
      m_pParameters(std::make_unique<CFaceCSParameters>(hub ? hub->GetGeometryManager() : nullptr,
                                                        HubModelLengthUnits(hub)))
{
    // Positions that the caller replaces (picks, script arguments), set so
    // that the record can be written before it is filled.
    CGeometryPosition unset;
    unset.SetAbsolute(Value(0.0, HubModelLengthUnits(hub)), Value(0.0, HubModelLengthUnits(hub)), Value(0.0, HubModelLengthUnits(hub)));
    m_pParameters->SetOriginPosition(unset);
    // The axis choice is read back and passed in unchanged, so that only the position is set.
    m_pParameters->SetAxisPosition(unset, m_pParameters->GetWhichAxis());
    InitAttributes();
}

CFaceCSData::~CFaceCSData() = default;

const CCoordinateSystemParameters& CFaceCSData::GetParameters() const
{
    return *m_pParameters;
}

CCoordinateSystemParameters& CFaceCSData::GetParameters()
{
    return *m_pParameters;
}

std::unique_ptr<CCSData> CFaceCSData::NewInstance() const
{
    return std::make_unique<CFaceCSData>(m_pManager, m_pCommandContext->GetDesignEditorInstance(), m_edit);
}

void CFaceCSData::SetFaceID(int faceID)
{
    m_pParameters->SetFaceID(faceID);
}

void CFaceCSData::SetPartID(int partID)
{
    m_pParameters->SetPartID(partID);
}

void CFaceCSData::SetOriginPosition(const CGeometryPosition& position)
{
    m_pParameters->SetOriginPosition(position);
}

void CFaceCSData::SetAxisPosition(const CGeometryPosition& position, int whichAxis)
{
    m_pParameters->SetAxisPosition(position, whichAxis);
}

// Posts the error and hands the context to the hub, as Validate does with report set; the record
// itself stays unchanged.
void CFaceCSData::ReportInvalidInput() const
{
    PostCommandMessage(kCSMsgInvalidInput, kMessageError, GetMessageGroup(), {GetScriptCommand()});
    if (m_pManager)
        m_pManager->PrepareScriptCommand(false, m_pCommandContext.get());
}
