/*
 * Holds the input of the commands that create planes, points and entity lists, from default values
 * or script arguments through validation to the arguments written back out. Planes and points
 * share a base class that keeps parameters, attributes and the colour as given; the derived
 * classes supply the concrete types, default name and command name. Entity lists add the names of
 * existing lists and an edit mode that leaves name and attributes alone. Validate also changes
 * data: it replaces an empty or used name, so it belongs before the arguments are taken.
 */
#include "solidra/ReferenceRecords.h"

#include <cwchar>

#include "geomkernel/DesktopMessageManager.h"
#include "geomkernel/GeometryEntityListAttributes.h"
#include "geomkernel/GeometryEntityListParameters.h"
#include "geomkernel/GeometryMessageIds.h"
#include "geomkernel/NamedColorAttributes.h"
#include "geomkernel/PlaneParameters.h"
#include "geomkernel/PointParameters.h"
#include "geometrycore/GeometryEntityListOperation.h"
#include "geometrycore/GeometryManager.h"
#include "geometrycore/GeomOperationsManager.h"
#include "geometrycore/ReferenceDefinitions.h"
#include "halvane/DataExchange.h"
#include "halvane/Message.h"
#include "solidra/CommandRecordHelpers.h"
#include "solidra/HubCommandContext.h"
#include "solidra/SolidraManager.h"
#include "solidra/SolidraPreferences.h"

namespace {
constexpr int kReferenceNamesGroup = 120002;
constexpr int kReferenceMsgNameReplaced = 2;
constexpr int kReferenceMsgColorOutOfRange = 38;
constexpr int kEntityListSelectionGroup = 120058;
constexpr int kEntityListMsgNoList = 59;

IBasicGeometryManager* BasicManagerOf(CSolidraManager* hub)
{
    return hub ? hub->GetGeometryManager() : nullptr;
}

// The components of a "Color" text as the script gave them, before any clamping.
bool GivenColorComponents(const io::CBlock& block, int rgb[3])
{
    const io::CBlock_item* item = nullptr;
    // The loop does not stop at a match, so the last of several Color entries counts.
    for (const io::CBlock_item& i : block)
        if (i.Name() == L"Color")
            item = &i;
    const AString* text = item ? item->GetIfString() : nullptr;
    if (!text)
        return false;
    int count = 0;
    const wchar_t* p = text->c_str();
    // Anything but a digit or a minus sign is skipped as a separator, so "(300 -5 12)" gives 300,
    // -5 and 12. Reading stops after three numbers, and fewer than three count as a failure.
    while (*p && count < 3) {
        if ((*p >= L'0' && *p <= L'9') || *p == L'-') {
            wchar_t* end = nullptr;
            rgb[count++] = int(std::wcstol(p, &end, 10));
            p = end;
        } else {
            ++p;
        }
    }
    return count == 3;
}

// The name rules of a new reference object: a default for an empty name, a
// unique form (message 2) for one in use.
void MakeNameUnique(CSolidraManager* hub, AString& name, const AString& defaultName, const AString& command)
{
    // Without a hub there is nothing to compare with, so the name stays as it is, even if empty.
    if (!hub)
        return;
    if (name.empty()) {
        name = hub->GetUniquePartName(defaultName);
    } else if (!hub->IsPartNameUnique(name)) {
        // The underscore goes on before the hub is asked: for a used name "Plane1" the search
        // starts from "Plane1_". The message shows both names, so it must be posted before name is
        // overwritten.
        const AString unique = hub->GetUniquePartName(name + L"_");
        PostCommandMessage(kReferenceMsgNameReplaced, kMessageInfo, kReferenceNamesGroup, {command, name, unique});
        name = unique;
    }
}
} // namespace

// ---- planes and points ----

CReferenceObjectData::CReferenceObjectData(CSolidraManager* hub, IDesignEditorInstance* instance,
                                           std::unique_ptr<COperationParameter> parameters,
                                           std::unique_ptr<CNamedColorAttributes> attributes,
                                           const AString& defaultName, const AString& scriptCommand)
    : m_pParameters(std::move(parameters)), m_pAttributes(std::move(attributes)), m_pManager(hub),
      m_pCommandContext(std::make_unique<TarvexCommandContext>(MakeCommandContext(hub, instance))),
      m_defaultName(defaultName), m_scriptCommand(scriptCommand)
{
}

CReferenceObjectData::~CReferenceObjectData() = default;

const AString& CReferenceObjectData::GetName() const
{
    return m_pAttributes->GetName();
}

void CReferenceObjectData::SetName(const AString& name)
{
    m_pAttributes->SetName(name);
}

// The colour is kept twice. The attributes hand it out as short values, while m_rgb keeps the
// integers as given, so that Validate can judge them.
void CReferenceObjectData::SetColor(int red, int green, int blue)
{
    m_rgb[0] = red;
    m_rgb[1] = green;
    m_rgb[2] = blue;
    m_pAttributes->SetColor(red, green, blue);
}

void CReferenceObjectData::GetColor(short& red, short& green, short& blue) const
{
    m_pAttributes->GetColor(red, green, blue);
}

// Called from the derived constructors, and again overwritten by CopyInto when an object is
// cloned.
void CReferenceObjectData::InitAttributes()
{
    SetName(m_pManager ? m_pManager->GetUniquePartName(m_defaultName) : m_defaultName);
    const CSolidraPreferences::Color color = CSolidraPreferences::GetInstance().GetPartColor();
    // The factor 255 maps the preference's components to whole numbers, and the conversion cuts
    // off the fraction: 0.5 gives 127.5 and becomes 127.
    SetColor(int(color.red * 255.0), int(color.green * 255.0), int(color.blue * 255.0));
}

// The name is copied exactly, so both objects carry the same one until Validate checks it against
// the parts in use. The parameters of both must be of the same type, which Clone ensures.
void CReferenceObjectData::CopyInto(CReferenceObjectData& other) const
{
    other.SetName(GetName());
    other.SetColor(m_rgb[0], m_rgb[1], m_rgb[2]);
    other.m_pParameters->CopyFrom(*m_pParameters);
}

bool CReferenceObjectData::Validate(bool report, bool checkName)
{
    bool ok = true;
    if (checkName) {
        AString name = GetName();
        MakeNameUnique(m_pManager, name, m_defaultName, m_scriptCommand);
        SetName(name);
    }
    // One message is posted for the first component outside 0 to 255, and the rest are not looked
    // at.
    for (int component : m_rgb)
        if (component < 0 || component > 255) {
            PostCommandMessage(kReferenceMsgColorOutOfRange, kMessageError, kReferenceNamesGroup,
                                 {m_scriptCommand, AString::Format(L"%d", component)});
            ok = false;
            break;
        }
    // The parameters are validated first in the expression, so their own problems come up even
    // when the colour has already failed.
    ok = m_pParameters->Validate() && ok;
    // The report flag governs only this preparation; the messages above are posted in either case.
    if (report && m_pManager)
        m_pManager->PrepareScriptCommand(false, m_pCommandContext.get());
    return ok;
}

void CReferenceObjectData::GetScriptArguments(std::vector<ScriptArgInfo>& arguments) const
{
    arguments.push_back(ScriptArgInfo::FromObject(*m_pParameters));
    arguments.push_back(ScriptArgInfo::FromObject(*m_pAttributes));
}

bool CReferenceObjectData::SetParametersFromScriptArgument(const ScriptArgInfo& argument)
{
    return ReadScriptArgument(argument, *m_pParameters);
}

bool CReferenceObjectData::SetAttributesFromScriptArgument(const ScriptArgInfo& argument)
{
    if (!ReadScriptArgument(argument, *m_pAttributes))
        return false;
    // The attributes' values are the fallback. If the argument has no Color text,
    // GivenColorComponents leaves them untouched.
    short r = 0, g = 0, b = 0;
    m_pAttributes->GetColor(r, g, b);
    m_rgb[0] = r;
    m_rgb[1] = g;
    m_rgb[2] = b;
    // Validation reports a component out of range, not its clamped form.
    GivenColorComponents(argument.GetBlock(), m_rgb);
    return true;
}

CPlaneData::CPlaneData(CSolidraManager* hub, IDesignEditorInstance* instance)
    : CReferenceObjectData(hub, instance, std::make_unique<CPlaneParameters>(BasicManagerOf(hub), Units::kNoUnits),
                           std::make_unique<CPlaneAttributes>(), L"Plane", L"CreateCutplane")
{
    InitAttributes();
}

// The constructor gives the clone a fresh name and the preferred colour, and CopyInto then
// replaces both. The clone gets its own command context for the same editor instance.
std::unique_ptr<CPlaneData> CPlaneData::Clone() const
{
    auto clone = std::make_unique<CPlaneData>(m_pManager, m_pCommandContext->GetDesignEditorInstance());
    CopyInto(*clone);
    return clone;
}

// The cast holds because the constructor always passes CPlaneParameters to the base class.
CPlaneParameters& CPlaneData::GetParameters() const
{
    return static_cast<CPlaneParameters&>(*m_pParameters);
}

void CPlaneData::SetBase(const Value& x, const Value& y, const Value& z)
{
    // SetValues takes base and normal together, so the present normal is read back and passed
    // along unchanged. SetNormal does the same with the base.
    CPlaneParameters& p = GetParameters();
    p.SetValues(x, y, z, p.GetPlaneNormalX(), p.GetPlaneNormalY(), p.GetPlaneNormalZ());
}

void CPlaneData::SetNormal(const Value& x, const Value& y, const Value& z)
{
    CPlaneParameters& p = GetParameters();
    p.SetValues(p.GetPlaneBaseX(), p.GetPlaneBaseY(), p.GetPlaneBaseZ(), x, y, z);
}

CPointData::CPointData(CSolidraManager* hub, IDesignEditorInstance* instance)
    : CReferenceObjectData(hub, instance, std::make_unique<CPointParameters>(BasicManagerOf(hub), Units::kNoUnits),
                           std::make_unique<CPointAttributes>(), L"Point", L"CreatePoint")
{
    InitAttributes();
}

std::unique_ptr<CPointData> CPointData::Clone() const
{
    auto clone = std::make_unique<CPointData>(m_pManager, m_pCommandContext->GetDesignEditorInstance());
    CopyInto(*clone);
    return clone;
}

// Relies, like its plane counterpart, on the constructor having created CPointParameters.
CPointParameters& CPointData::GetParameters() const
{
    return static_cast<CPointParameters&>(*m_pParameters);
}

void CPointData::SetPoint(const Value& x, const Value& y, const Value& z)
{
    GetParameters().SetValues(x, y, z);
}

// ---- entity lists ----

CEntityListData::CEntityListData(int entityType, CSolidraManager* hub, bool edit)
    : m_pAttributes(std::make_unique<CGeometryEntityListAttributes>()),
      m_pParameters(std::make_unique<CGeometryEntityListParameters>(BasicManagerOf(hub), entityType)),
      m_pCommandContext(std::make_unique<TarvexCommandContext>(MakeCommandContext(hub))), m_pManager(hub),
      m_edit(edit)
{
    // Needs the parameters and the hub, both set by now, as the name depends on the entity type.
    SetDefaultName();
}

// The entity type is not known yet, so no default name is given here; Validate supplies one if the
// name is still empty.
CEntityListData::CEntityListData(CSolidraManager* hub, IDesignEditorInstance* instance, bool edit)
    : m_pAttributes(std::make_unique<CGeometryEntityListAttributes>()),
      m_pParameters(std::make_unique<CGeometryEntityListParameters>(BasicManagerOf(hub), kDummy)),
      m_pCommandContext(std::make_unique<TarvexCommandContext>(MakeCommandContext(hub, instance))), m_pManager(hub),
      m_edit(edit)
{
}

CEntityListData::~CEntityListData() = default;

std::unique_ptr<CEntityListData> CEntityListData::Clone() const
{
    // Built with edit off and then given the real flag. The parameters are replaced by a copy, so
    // adding an entity to the clone does not change the original.
    auto clone = std::make_unique<CEntityListData>(m_pManager, m_pCommandContext->GetDesignEditorInstance(), false);
    clone->m_isValid = m_isValid;
    clone->m_edit = m_edit;
    clone->SetName(GetName());
    clone->m_pParameters.reset(m_pParameters->CreateCopy());
    clone->m_selections = m_selections;
    return clone;
}

io::ReadError CEntityListData::DoDataExchange(io::CBlock& block, bool reading)
{
    // The names travel as one joined text. On reading it starts empty and is split into selections
    // only if the exchange succeeded.
    AString text = reading ? AString() : JoinSelectionNames(m_selections);
    const io::ReadError status = io::DoDataExchange(block, reading, L"Selections", text);
    if (reading && status == io::kNoError)
        SetSelections(SplitSelectionNames(text));
    return status;
}

// Adds to the names already held. An unknown name is reported and left out, and it marks the whole
// object invalid, which makes both SetFromScriptArgument and Validate fail.
void CEntityListData::SetSelections(const std::vector<AString>& names)
{
    for (const AString& name : names) {
        if (m_pManager && m_pManager->FindEntityListByName(name)) {
            m_selections.push_back(name);
        } else {
            m_isValid = false;
            PostCommandMessage(kEntityListMsgNoList, kMessageError, kEntityListSelectionGroup,
                                 {L"Selections", name});
        }
    }
}

void CEntityListData::GetEntityLists(std::vector<IGeometryEntityListOperation*>& lists) const
{
    // Names are resolved anew on each call, so a list that has disappeared since it was selected
    // is left out, and the result can be shorter than m_selections.
    lists.clear();
    for (const AString& name : m_selections)
        if (IGeometryEntityListOperation* list = m_pManager ? m_pManager->FindEntityListByName(name) : nullptr)
            lists.push_back(list);
}

void CEntityListData::SetDefaultName()
{
    const int type = m_pParameters->GetEntityType();
    // Only object and face lists have a default name; for another type, or without a hub, the name
    // stays as it is.
    if (m_pManager && type == kObject)
        SetName(m_pManager->GetUniquePartName(L"Objectlist"));
    else if (m_pManager && type == kFace)
        SetName(m_pManager->GetUniquePartName(L"Facelist"));
}

const AString& CEntityListData::GetName() const
{
    return m_pAttributes->GetName();
}

void CEntityListData::SetName(const AString& name)
{
    m_pAttributes->SetName(name);
}

void CEntityListData::AddEntity(int id)
{
    m_pParameters->AddEntity(id);
}

bool CEntityListData::Validate(bool report)
{
    bool ok = m_isValid;
    // Editing keeps the existing name: it is in use by the very list being edited, so the
    // uniqueness rule would rename it.
    if (!m_edit) {
        if (GetName().empty()) {
            SetDefaultName();
        } else {
            AString name = GetName();
            // The default name passed is empty because the empty case was dealt with above.
            MakeNameUnique(m_pManager, name, AString(), GetScriptCommand());
            SetName(name);
        }
    }
    ok = m_pParameters->Validate() && ok;
    if (report && m_pManager)
        m_pManager->PrepareScriptCommand(false, m_pCommandContext.get());
    return ok;
}

void CEntityListData::GetScriptArguments(std::vector<ScriptArgInfo>& arguments)
{
    // Selections come first and only if there are some, so the position of the parameters in the
    // argument list varies. The attributes are left out when editing.
    if (!m_selections.empty())
        arguments.push_back(ScriptArgInfo::FromObject(*this));
    arguments.push_back(ScriptArgInfo::FromObject(*m_pParameters));
    if (!m_edit)
        arguments.push_back(ScriptArgInfo::FromObject(*m_pAttributes));
}

bool CEntityListData::SetFromScriptArgument(const ScriptArgInfo& argument)
{
    // Reading can succeed while a selection names a list that does not exist, so the validity flag
    // is asked as well.
    return ReadScriptArgument(argument, *this) && m_isValid;
}

bool CEntityListData::SetParametersFromScriptArgument(const ScriptArgInfo& argument)
{
    return ReadScriptArgument(argument, *m_pParameters);
}

bool CEntityListData::SetAttributesFromScriptArgument(const ScriptArgInfo& argument)
{
    return ReadScriptArgument(argument, *m_pAttributes);
}
