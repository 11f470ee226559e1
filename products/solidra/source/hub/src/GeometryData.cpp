/*
 * Holds the data of a geometry command: the names of selected parts, optional part attributes and
 * the operation's parameters, reached through GetParameters. Data comes in through setters, a
 * block or script arguments, is then validated, and can go out again as script arguments or a
 * clone. A failed selection clears m_isValid, which a later good selection does not set back and
 * from which ValidatePartAttributes starts its result. The colour is held twice, as given in
 * m_red, m_green and m_blue and clamped in the attributes, so that validation can report a
 * component out of range.
 */
#include "solidra/GeometryData.h"

#include <cmath>

#include "desktop/IDesign.h"
#include "geomkernel/DesktopMessageManager.h"
#include "geomkernel/GeometryMessageIds.h"
#include "geomkernel/OperationCommandTable.h"
#include "geomkernel/OperationParameter.h"
#include "geometrycore/GeometryManager.h"
#include "geometrycore/GeomOperationsManager.h"
#include "geometrycore/ICoordinateSystem.h"
#include "halvane/DataExchange.h"
#include "halvane/Message.h"
#include "solidra/CommandRecordHelpers.h"
#include "solidra/HubCommandContext.h"
#include "solidra/ISolidraDoc.h"
#include "solidra/SolidraManager.h"
#include "solidra/SolidraPreferences.h"
#include "solidra/ISolidra.h"

namespace {
constexpr int kMsgNoPartOfName = 30;
constexpr int kMsgRegionSelected = 22;
constexpr int kMsgPartWithoutBody = 87;
constexpr int kMsgNothingSelected = 81;
constexpr int kMsgMaterialNotText = 274;
constexpr int kMsgMaterialNotDefined = 4;
constexpr int kMsgNameReplaced = 2;
constexpr int kMsgNameInvalid = 103;
constexpr int kMsgColorOutOfRange = 38;
constexpr int kMsgTransparencyOutOfRange = 39;
constexpr int kGroupSelection = 120068;
constexpr int kGroupMaterial = 120003;
constexpr int kGroupNames = 120002;
constexpr int kTextParameterType = 9;
const wchar_t* const kSelectionsKey = L"Selections";
const wchar_t* const kPartAttributesArgument = L"Part Attributes";

} // namespace

std::vector<AString> CGeometryData::SplitNameList(const AString& text)
{
    return SplitSelectionNames(text);
}

void CGeometryData::PostMessage(int id, int severity, int group, std::initializer_list<AString> args)
{
    PostCommandMessage(id, severity, group, args);
}

CGeometryData::CGeometryData(CSolidraManager* hub, bool hasPartAttributes, bool materialOnly, bool hasParameters)
    : CGeometryData(hub, nullptr, hasPartAttributes, materialOnly, hasParameters)
{
}

CGeometryData::CGeometryData(CSolidraManager* hub, IDesignEditorInstance* instance, bool hasPartAttributes,
                             bool materialOnly, bool hasParameters)
    : m_pManager(hub), m_pCommandContext(MakeCommandContext(hub, instance)),
      m_hasPartAttributes(hasPartAttributes), m_materialOnly(materialOnly), m_hasParameters(hasParameters)
{
    // Left empty otherwise. The setters for colour, coordinate system and material dereference the
    // attributes, so they may only be called on a record that has them.
    if (hasPartAttributes) {
        // Fresh attributes are named "part1" already.
        m_pPartAttributes.emplace(materialOnly);
        m_pPartAttributes->SetColor(255, 0, 0);
        if (hub)
            m_pPartAttributes->SetBasicGeometryManager(hub->GetGeometryManager());
    }
}

CGeometryData::~CGeometryData() = default;

IDesignInstance* CGeometryData::GetDesignInstance() const
{
    IDesignEditorInstance* instance = GetDesignEditorInstance();
    return instance ? instance->GetDesignInstance() : nullptr;
}

// ---- block ----

io::ReadError CGeometryData::DoDataExchange(io::CBlock& block, bool reading)
{
    AString joined;
    if (!reading)
        for (size_t i = 0; i < m_selections.size(); ++i)
            joined += (i ? L"," : L"") + m_selections[i];
    const io::ReadError status = io::DoDataExchange(block, reading, kSelectionsKey, joined);
    // Goes through SetSelections so that the names are checked against the present model. After a
    // read error the old selections stay.
    if (reading && status == io::kNoError)
        SetSelections(SplitNameList(joined)); // an unknown name is reported, not a read error
    return status;
}

// ---- selection ----

void CGeometryData::SetSelectionsUnchecked(const std::vector<AString>& names)
{
    // No look-up, message or change of m_isValid, unlike SetSelections.
    m_selections = names;
}

// Keeps the names of parts that have a body and are not regions, and posts a message for each name
// dropped. A dropped name alone is no failure: with Box1 good and Box2 unknown, m_selections holds
// Box1 and the result is true. Only an empty selection fails. A name given twice is kept twice.
bool CGeometryData::SetSelections(const std::vector<AString>& names)
{
    m_selections.clear();
    CGeomOperationsManager* operations = OperationsManagerOf(m_pManager);
    for (const AString& name : names) {
        IHistoryPart* part = m_pManager ? m_pManager->FindPartByName(name) : nullptr;
        if (!part) {
            PostNoPartOfName(name);
            continue;
        }
        if (operations && operations->IsRegionPart(part->GetID())) {
            PostMessage(kMsgRegionSelected, kMessageInfo, kGroupSelection);
            continue;
        }
        // m_pManager cannot be null here, since part was found through it.
        if (!m_pManager->GetBody(GetDesignInstance(), part->GetID())) {
            PostMessage(kMsgPartWithoutBody, kMessageInfo, kGroupSelection, {kSelectionsKey, name});
            continue;
        }
        m_selections.push_back(name);
    }
    const bool counted = CheckSelectionCount(int(m_selections.size()));
    // Once false, m_isValid stays false even if a later selection succeeds.
    m_isValid = m_isValid && counted;
    return counted;
}

// Checks names without storing them and, unlike SetSelections, does not look at regions or bodies.
// A name given twice counts twice.
bool CGeometryData::CountNamedParts(const std::vector<AString>& names)
{
    int parts = 0;
    for (const AString& name : names) {
        if (m_pManager && m_pManager->FindPartByName(name))
            ++parts;
        else
            PostNoPartOfName(name);
    }
    const bool counted = CheckSelectionCount(parts);
    m_isValid = m_isValid && counted;
    return counted;
}

bool CGeometryData::CheckSelectionCount(int count)
{
    if (count != 0)
        return true;
    PostNothingSelected();
    return false;
}

void CGeometryData::PostNoPartOfName(const AString& name)
{
    PostMessage(kMsgNoPartOfName, kMessageInfo, kGroupSelection, {kSelectionsKey, name});
}

void CGeometryData::PostNothingSelected()
{
    PostMessage(kMsgNothingSelected, kMessageError, kGroupSelection, {kSelectionsKey});
}

void CGeometryData::GetSelectedParts(std::vector<IPart*>& parts) const
{
    parts.clear();
    // One entry for each selection, null where the part is not found, so that the indexes match
    // m_selections.
    for (const AString& name : m_selections)
        parts.push_back(m_pManager ? m_pManager->FindPartByName(name) : nullptr);
}

// ---- part attributes ----

AString CGeometryData::GetDefaultPartName(int) const
{
    const int type = GetOperationType();
    // The table is flat, with one row for each operation type and the base name in column 2: type
    // 3 reads entry 3 * kOperationCommandTableColumns + 2. Types outside 0 to 84 fall back to
    // Part.
    const AString base = type >= 0 && type < 85 ? kOperationCommandTable[type * kOperationCommandTableColumns + 2]
                                                : AString(L"Part");
    return m_pManager ? m_pManager->GetUniquePartName(base) : base;
}

void CGeometryData::InitPartAttributes()
{
    if (!m_hasPartAttributes || !m_pPartAttributes)
        return;
    m_pPartAttributes->SetName(GetDefaultPartName(id::invalidID));
    CGeometryManager* manager = m_pManager ? m_pManager->GetGeometryManager() : nullptr;
    m_pPartAttributes->SetPartCoordinateSystemID(manager ? manager->GetGlobalCoordinateSystemID() : id::invalidID);
    m_pPartAttributes->SetFlags(0);
    const CSolidraPreferences& preferences = CSolidraPreferences::GetInstance();
    const CSolidraPreferences::Color color = preferences.GetPartColor();
    // The preference components are scaled by 255 and cut to whole numbers: 0.5 gives 127.
    SetColor(int(color.red * 255.0), int(color.green * 255.0), int(color.blue * 255.0));
    m_pPartAttributes->SetTransparency(preferences.GetTransparency());
    AString material;
    if (m_pManager && m_pManager->GetDesignContext() && m_pManager->GetDesignContext()->GetDoc())
        material = m_pManager->GetDesignContext()->GetDoc()->GetDefaultMaterial();
    SetMaterialName(material);
}

// Keeps the raw components for validation and gives the attributes clamped ones: red 300 stays 300
// in m_red and becomes 255 in the attributes.
void CGeometryData::SetColor(int red, int green, int blue)
{
    m_red = red;
    m_green = green;
    m_blue = blue;
    m_pPartAttributes->SetColor(std::clamp(red, 0, 255), std::clamp(green, 0, 255), std::clamp(blue, 0, 255));
}

void CGeometryData::SetCoordinateSystemByName(const AString& name)
{
    ICoordinateSystem* cs = m_pManager ? m_pManager->FindCoordinateSystemByName(name) : nullptr;
    // An unknown name stores the invalid ID and posts no message.
    m_pPartAttributes->SetPartCoordinateSystemID(cs ? cs->GetID() : id::invalidID);
}

// Lets the hub's rule choose solve-inside for the material just set. The value stays as it was
// when the name is empty, the hub has no rule, or the project's database does not know the
// material.
void CGeometryData::UpdateSolveInsideFromMaterial()
{
    const AString name = m_pPartAttributes->GetMaterialName();
    if (name.empty() || !m_pManager || !m_pManager->HasSolveInsideRule())
        return;
    IProject* project = GetContext().GetProject();
    IMaterialDatabase* database = project ? project->GetMaterialDatabase() : nullptr;
    if (database && database->FindMaterial(name))
        m_pPartAttributes->SetSolveInside(m_pManager->GetSolveInsideRule()->GetDefaultSolveInside(name));
}

void CGeometryData::SetMaterialName(const AString& name)
{
    m_pPartAttributes->SetMaterialName(name);
    UpdateSolveInsideFromMaterial();
}

void CGeometryData::SetMaterialValue(const Value& material)
{
    m_pPartAttributes->SetMaterialValue(material);
    UpdateSolveInsideFromMaterial();
}

// ---- validation ----

bool CGeometryData::ValidatePartAttributes(bool reportMessages, bool checkName)
{
    // The checks below can only turn the result false, and later ones run after an earlier
    // failure, so that one call can report several problems.
    bool result = m_isValid;
    if (m_hasPartAttributes && m_pPartAttributes) {
        CPartAttributes& attributes = *m_pPartAttributes;
        // Material.
        const Value& material = attributes.GetMaterialValue();
        // A material value must be text or empty; an empty name is accepted without a look-up.
        if (material.GetParameterType() != kTextParameterType && !material.GetValueText().empty()) {
            PostMessage(kMsgMaterialNotText, kMessageError, kGroupMaterial);
            result = false;
        } else if (const AString name = attributes.GetMaterialName(); !name.empty()) {
            IProject* project = GetContext().GetProject();
            IMaterialDatabase* database = project ? project->GetMaterialDatabase() : nullptr;
            if (!database || !database->FindMaterial(name)) {
                PostMessage(kMsgMaterialNotDefined, kMessageError, kGroupMaterial, {kPartAttributesArgument, name});
                result = false;
            } else {
                // The host may have handed in no filter: then every defined material is allowed.
                IMaterialChecker* filter = m_pManager ? m_pManager->GetMaterialFilter() : nullptr;
                // The call stands before result so that it is made even after a failure; the
                // solve-inside check below does the same.
                if (filter)
                    result = filter->IsMaterialAllowed(name, m_pManager->GetDesign()) && result;
                if (m_pManager && m_pManager->HasSolveInsideRule())
                    result = m_pManager->GetSolveInsideRule()->CheckSolveInside(name, attributes.GetSolveInside(),
                                                                             m_pManager->GetDesign()) &&
                             result;
            }
        }
        // Name.
        CGeomOperationsManager* operations = OperationsManagerOf(m_pManager);
        // An empty name is filled in and a taken one replaced, and neither fails the record. An
        // invalid name does, though its message is only informational.
        if (checkName && !m_materialOnly) {
            if (attributes.GetName().empty()) {
                attributes.SetName(GetDefaultPartName(id::invalidID));
            } else if (operations) {
                AString reason;
                const AString& name = attributes.GetName();
                if (!operations->IsNameValid(name, reason)) {
                    PostMessage(kMsgNameInvalid, kMessageInfo, kGroupNames, {L"part", reason});
                    result = false;
                } else if (!operations->IsNameUnique(name)) {
                    // Copied before SetName so that the message can show both names. If Box1 is
                    // taken, a unique name is asked for from Box1_.
                    const AString old = name;
                    AString unique;
                    operations->GetUniqueName(unique, old + L"_");
                    attributes.SetName(unique);
                    PostMessage(kMsgNameReplaced, kMessageInfo, kGroupNames, {kPartAttributesArgument, old, unique});
                }
            }
        }
        // Colour, as given; the first component out of range is reported.
        for (int component : {m_red, m_green, m_blue})
            if (component < 0 || component > 255) {
                PostMessage(kMsgColorOutOfRange, kMessageError, kGroupNames,
                            {kPartAttributesArgument, AString::Format(L"%d", component)});
                result = false;
                break;
            }
        const double transparency = attributes.GetTransparency();
        // Written as a negation so that NaN, for which both comparisons are false, is reported
        // too.
        if (!(transparency >= 0 && transparency <= 1)) {
            PostMessage(kMsgTransparencyOutOfRange, kMessageError, kGroupNames,
                        {kPartAttributesArgument, AString::Format(L"%.5G", transparency)});
            result = false;
        }
    }
    // The parameters are checked first, so that this happens even when result is already false.
    result = AreParametersValid() && result;
    if (reportMessages && m_pManager)
        m_pManager->PrepareScriptCommand(false, &m_pCommandContext);
    return result;
}

// Checks the parameters alone; m_isValid and the attributes do not count here.
bool CGeometryData::ValidateParameters(bool reportMessages)
{
    const bool result = AreParametersValid();
    if (reportMessages && m_pManager)
        m_pManager->PrepareScriptCommand(false, &m_pCommandContext);
    return result;
}

bool CGeometryData::AreParametersValid() const
{
    const COperationParameter* parameters = GetParameters();
    return !parameters || parameters->Validate();
}

// Does nothing unless both records have parameters.
void CGeometryData::CopyParametersTo(CGeometryData& other) const
{
    const COperationParameter* mine = GetParameters();
    COperationParameter* theirs = other.GetParameters();
    if (mine && theirs)
        theirs->CopyFrom(*mine);
}

// ---- clone ----

void CGeometryData::CopyInto(CGeometryData& clone) const
{
    if (m_pPartAttributes && clone.m_pPartAttributes) {
        *clone.m_pPartAttributes = *m_pPartAttributes;
        // The raw components go along, since validation reads them and not the clamped colour.
        clone.m_red = m_red;
        clone.m_green = m_green;
        clone.m_blue = m_blue;
    }
    clone.m_hasPartAttributes = m_hasPartAttributes;
    clone.m_isValid = m_isValid;
    // Names are appended without a new look-up, so no message is posted again. The target's list
    // must be empty, which Clone sees to.
    for (const AString& name : m_selections)
        clone.m_selections.push_back(name);
    CopyParametersTo(clone);
}

std::unique_ptr<CGeometryData> CGeometryData::Clone() const
{
    // NewInstance supplies the object, with whatever attributes and parameters of its own CopyInto
    // then fills.
    std::unique_ptr<CGeometryData> clone = NewInstance();
    clone->m_selections.clear();
    CopyInto(*clone);
    return clone;
}

// ---- script arguments ----

void CGeometryData::GetScriptArguments(std::vector<ScriptArgInfo>& arguments)
{
    arguments.clear();
    // The order is selections, parameters, attributes, and an absent one leaves no gap. The record
    // itself serves as the selections' argument, since its DoDataExchange handles just the names.
    if (!m_selections.empty())
        arguments.push_back(ScriptArgInfo::FromObject(*this));
    if (m_hasParameters)
        GetParametersScriptArgument(arguments);
    if (m_hasPartAttributes && m_pPartAttributes)
        arguments.push_back(ScriptArgInfo::FromObject(*m_pPartAttributes));
}

// Writes the arguments straight to the script line, in the order of GetScriptArguments. False
// means that they were not all written: a record with selections gives up before anything is
// written, while a failure in the attributes comes after any parameters have gone out.
bool CGeometryData::WriteRecordsScriptArguments(io::CScriptLineWriter& writer)
{
    if (!m_selections.empty())
        return false;
    if (m_hasParameters)
        if (COperationParameter* parameters = GetParameters(); parameters && !parameters->WriteScriptLineBlock(writer))
            return false;
    return !(m_hasPartAttributes && m_pPartAttributes) || m_pPartAttributes->WriteScriptLineBlock(writer);
}

void CGeometryData::GetParametersScriptArgument(std::vector<ScriptArgInfo>& arguments)
{
    if (COperationParameter* parameters = GetParameters())
        arguments.push_back(ScriptArgInfo::FromObject(*parameters));
}

namespace {
// A reading problem becomes a message of the script command.
bool Report(bool ok, const AString& problem)
{
    return ReportScriptArgumentProblem(ok, problem);
}
} // namespace

bool CGeometryData::SetFromScriptArgument(const ScriptArgInfo& argument)
{
    COperationParameter* parameters = GetParameters();
    // With nothing to fill, the argument is ignored and counts as read.
    if (!parameters)
        return true;
    AString problem;
    // Report takes problem by reference, so it sees the text that GetData wrote, whichever of the
    // two arguments is evaluated first.
    return Report(argument.GetData(*parameters, &problem), problem);
}

bool CGeometryData::SetSelectionsFromScriptArgument(const ScriptArgInfo& argument)
{
    AString problem;
    // Reading without a problem is not enough: names that select no part leave m_isValid false,
    // and so does an earlier failed selection.
    return Report(argument.GetData(*this, &problem), problem) && m_isValid;
}

bool CGeometryData::SetPartAttributesFromScriptArgument(const ScriptArgInfo& argument)
{
    if (!m_pPartAttributes)
        return true;
    AString problem;
    if (!Report(argument.GetData(*m_pPartAttributes, &problem), problem))
        return false;
    // Starts from the colour the attributes now hold, which stays if no usable text is found
    // below.
    short r = 0, g = 0, b = 0;
    m_pPartAttributes->GetColor(r, g, b);
    m_red = r;
    m_green = g;
    m_blue = b;
    // The components as the script gave them, so that validation reports
    // one out of range instead of the attributes' clamped colour.
    const AString* given = nullptr;
    for (const io::CBlock_item& item : argument.GetBlock())
        if (item.Name() == L"Color")
            given = item.GetIfString();
    if (given) {
        // Each run of digits and '-' is one number, read where it stands
        // (what ends the run ends the number too).
        const AString& color = *given;
        int components[3] = {0, 0, 0};
        int count = 0;
        const auto inNumber = [&](size_t i) { return (color[i] >= L'0' && color[i] <= L'9') || color[i] == L'-'; };
        for (size_t i = 0; i < color.size(); ++i) {
            // Only the first character of a run gets past this test. In "(143 175 300)" these are
            // the 1, the 1 and the 3, which give 143, 175 and 300.
            if (!inNumber(i) || (i > 0 && inNumber(i - 1)))
                continue;
            // Numbers past the third are counted but not stored, so that the test below turns such
            // a text down.
            if (count < 3)
                components[count] = int(std::wcstol(color.c_str() + i, nullptr, 10));
            ++count;
        }
        // Exactly three numbers replace the components; a 300 is then kept for
        // ValidatePartAttributes to report. With another count the attributes' colour stays.
        if (count == 3) {
            m_red = components[0];
            m_green = components[1];
            m_blue = components[2];
        }
    }
    return true;
}
