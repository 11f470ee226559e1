/*
 * Keeps one parameter record per selected part and runs a modelling command over those records.
 * Selecting names fills m_parameters, scripts and setters then change the records, validation
 * checks them, and the command's DoIt hands them one by one, in list order, to PerformOnPart
 * inside a single bracketed operation. The parts that come back take their name, class and
 * selection from the same data object. The model or non-model choice travels with the data and is
 * put on the hub just while the records are performed.
 */
#include "solidra/SelectionsData.h"

#include "geomkernel/OperationCommandTable.h"
#include "geomkernel/OperationParameter.h"
#include "geometrycore/GeometryManager.h"
#include "geometrycore/GeomOperationsManager.h"
#include "geometrycore/Part.h"
#include "geomkernel/DesktopMessageManager.h"
#include "geomkernel/GeometryMessageIds.h"
#include "geomkernel/ValidationOptions.h"
#include "halvane/DataExchange.h"
#include "halvane/Message.h"
#include "halvane/Value.h"
#include "solidra/CommandRecordHelpers.h"
#include "solidra/GeometryUIManager.h"
#include "solidra/SolidraDataManager.h"
#include "solidra/SolidraManager.h"
#include "solidrautils/EntityID.h"

namespace {
const wchar_t* const kPartsClassKey = L"NewPartsModelFlag";
const wchar_t* const kPartsClassWords[] = {L"Model", L"NonModel", L"UseSourcePart"};
} // namespace

CSelectionsData::CSelectionsData(CSolidraManager* hub, bool materialOnly, bool hasPartAttributes, bool hasParameters,
                                 bool takeNamesUnchecked)
    : CSelectionsData(hub, nullptr, materialOnly, hasPartAttributes, hasParameters, takeNamesUnchecked)
{
}

// The hub's flag at construction decides the starting class: a set flag gives kNonModel, a clear
// flag or a null hub gives kModel. A later read of a block can replace it.
CSelectionsData::CSelectionsData(CSolidraManager* hub, IDesignEditorInstance* instance, bool materialOnly,
                                 bool hasPartAttributes, bool hasParameters, bool takeNamesUnchecked)
    : CGeometryData(hub, instance, hasPartAttributes, materialOnly, hasParameters),
      m_takeNamesUnchecked(takeNamesUnchecked),
      m_newPartsModelFlag(hub && hub->GetNewPartsModelFlag() ? kNonModel : kModel)
{
}

CSelectionsData::~CSelectionsData() = default;

io::ReadError CSelectionsData::DoDataExchange(io::CBlock& block, bool reading)
{
    io::ReadError status = CGeometryData::DoDataExchange(block, reading);
    // A block that lacks the key means that new parts follow their source part, so the value taken
    // from the hub in the constructor must not survive the read.
    if (reading && !block.Has(kPartsClassKey)) {
        m_newPartsModelFlag = kUseSourcePart;
        return status;
    }
    const io::ReadError flag = io::DoDataExchangeEnum(block, reading, kPartsClassKey, m_newPartsModelFlag,
                                                      kPartsClassWords);
    // The class flag is exchanged even when the base failed, but the base's error is the one
    // returned.
    return status != io::kNoError ? status : flag;
}

// Spells out the choice that DoDataExchange would assume for a block without the key. An argument
// that is no block, or that already has the key, is returned as it came.
ScriptArgInfo CSelectionsData::WithDefaultPartsClass(const ScriptArgInfo& argument)
{
    ScriptArgInfo given = argument;
    if (given.IsBlock() && !given.GetBlock().Has(kPartsClassKey)) {
        int useSource = kUseSourcePart;
        io::DoDataExchangeEnum(given.GetBlock(), false, kPartsClassKey, useSource, kPartsClassWords);
    }
    return given;
}

bool CSelectionsData::SetFromScriptArgument(const ScriptArgInfo& argument)
{
    // The first record reports what is wrong with the argument; the others
    // take the same values.
    bool ok = CGeometryData::SetFromScriptArgument(argument);
    // Counting starts at 1 because the base call has dealt with the first record. GetData stands
    // left of && so that the remaining records are still filled after one has failed.
    for (size_t i = 1; i < m_parameters.size(); ++i)
        ok = argument.GetData(*m_parameters[i]) && ok;
    return ok;
}

const COperationParameter* CSelectionsData::GetParameters() const
{
    return m_parameters.empty() ? nullptr : m_parameters.front().get();
}

// The first record stands for the whole set, and null means that there are no records. The list
// keeps ownership, so the pointer dies when the records are cleared.
COperationParameter* CSelectionsData::GetParameters()
{
    return m_parameters.empty() ? nullptr : m_parameters.front().get();
}

// The pointers are borrowed from m_parameters; selecting again or calling ResetTo destroys the
// records behind them.
std::vector<COperationParameter*> CSelectionsData::GetParameterRecords()
{
    std::vector<COperationParameter*> records;
    for (const auto& record : m_parameters)
        if (record)
            records.push_back(record.get());
    return records;
}

// The flag is no constructor argument, so an object built by NewInstance starts with the hub's
// present flag. Copying it here keeps a clone, such as the one a command holds, on the choice made
// in this data.
std::unique_ptr<CGeometryData> CSelectionsData::Clone() const
{
    std::unique_ptr<CGeometryData> clone = CGeometryData::Clone();
    auto* selections = dynamic_cast<CSelectionsData*>(clone.get());
    if (selections)
        selections->m_newPartsModelFlag = m_newPartsModelFlag;
    return clone;
}

bool CSelectionsData::SetSelections(const std::vector<AString>& names)
{
    if (m_takeNamesUnchecked) {
        SetSelectionsUnchecked(names);
        return true;
    }
    return CGeometryData::SetSelections(names);
}

// Rebuilds the list from the names, with bind filling in what depends on the part ID. The result
// is the base's verdict on the selection, not on the records: with three parts of which one gets
// no record, two records remain and the result is unchanged.
bool CSelectionsData::SelectAndMakeRecords(const std::vector<AString>& names,
                                           const std::function<void(COperationParameter&, int)>& bind)
{
    const bool counted = CGeometryData::SetSelections(names);
    // Clearing first keeps a second selection from adding to the records of the first. Values set
    // on the old records are lost, so setters have to run after this.
    m_parameters.clear();
    std::vector<IPart*> parts;
    GetSelectedParts(parts);
    for (IPart* part : parts) {
        if (!part)
            continue;
        std::unique_ptr<COperationParameter> record = NewOperationParameters(part->GetID());
        if (!record)
            continue;
        if (bind)
            bind(*record, part->GetID());
        m_parameters.push_back(std::move(record));
    }
    return counted;
}

// Leaves exactly one record, for partID, or an empty list when the class makes no record.
void CSelectionsData::ResetTo(int partID, const std::function<void(COperationParameter&, int)>& bind)
{
    m_parameters.clear();
    std::unique_ptr<COperationParameter> record = NewOperationParameters(partID);
    if (!record)
        return;
    if (bind)
        bind(*record, partID);
    m_parameters.push_back(std::move(record));
}

// Joins the source part's name, an underscore and a word from the command table. A source "Box1"
// with the table word "Sweep" gives "Box1_Sweep", which the hub then makes unique. Without a
// source part the name is the table word alone.
AString CSelectionsData::GetDefaultPartName(int sourcePartID) const
{
    AString base;
    if (IHistoryPart* part = m_pManager ? m_pManager->GetPart(sourcePartID) : nullptr)
        base = part->GetName() + L"_";
    const int type = GetOperationType();
    // The table is one flat array, so row times columns plus 2 is the third cell of the row. The
    // range test keeps an unknown operation type from reading outside it.
    if (type >= 0 && type < kOperationCommandTableRows)
        base += kOperationCommandTable[type * kOperationCommandTableColumns + 2];
    return m_pManager ? m_pManager->GetUniquePartName(base) : base;
}

std::unique_ptr<CGeometryData> CSelectionsData::NewInstance() const
{
    return std::make_unique<CSelectionsData>(m_pManager, GetDesignEditorInstance(), m_materialOnly,
                                             m_hasPartAttributes, m_hasParameters, m_takeNamesUnchecked);
}

namespace {
// Every value of the record names only variables of the scope in force (a
// script's design while its method runs): a name the design lacks would
// otherwise evaluate to nothing and the edit would change nothing. The
// first such value is reported.
bool NamesKnownVariables(COperationParameter& record)
{
    std::vector<Value*> values;
    record.GetValueList(values);
    for (const Value* value : values) {
        // String values are plain text, not expressions, so they have no variables to look up.
        if (!value || value->IsString())
            continue;
        // The text is evaluated again in a scratch value with the same units, which leaves the
        // record untouched and yields the error text for the message.
        Value check(value->GetUnits());
        AString error;
        if (!check.SetValueText(value->GetValueText(), value->GetUnits(), error)) {
            PostCommandMessage(kMsgBadScriptArgument, kMessageError, -1,
                               {record.GetBlockName() + L": " + value->GetValueText() + L": " + error});
            return false;
        }
    }
    return true;
}
} // namespace

bool CSelectionsData::AreParametersValid() const
{
    bool valid = true;
    for (const auto& record : m_parameters) {
        valid = record->Validate() && valid; // every record posts its own messages
        // The call stands left of && so that it also runs for a record that Validate refused. One
        // pass thus reports on all records, with at most one unknown variable for each.
        valid = NamesKnownVariables(*record) && valid;
    }
    return valid;
}

// Appends clones, so both objects own their records. The target's existing records stay in front,
// and a target of another data type is left unchanged.
void CSelectionsData::CopyParametersTo(CGeometryData& other) const
{
    auto* to = dynamic_cast<CSelectionsData*>(&other);
    if (!to)
        return;
    for (const auto& record : m_parameters)
        to->m_parameters.emplace_back(record->Clone());
}

IBasicGeometryManager* CSelectionsData::GeometryManager() const
{
    return m_pManager ? m_pManager->GetGeometryManager() : nullptr;
}

int CSelectionsData::ModelLengthUnits() const
{
    return m_pManager ? m_pManager->GetModelLengthUnits() : 0;
}

// The default makes no record, which SelectAndMakeRecords and ResetTo take as "skip this part". A
// class that wants records from them must override this.
std::unique_ptr<COperationParameter> CSelectionsData::NewOperationParameters(int) const
{
    return nullptr;
}

void CSelectionsData::ResetParameters(int) {}

// Takes ownership. Null is dropped here because validation and DoIt dereference the entries
// without a test.
void CSelectionsData::AddParameters(std::unique_ptr<COperationParameter> parameters)
{
    if (parameters)
        m_parameters.push_back(std::move(parameters));
}

// ---- the command ----

CCommandBracket::CCommandBracket(TarvexCommand& command, CSolidraManager& hub) : m_hub(hub)
{
    // The undo command and the old selection are recorded before the operation starts, while
    // nothing has changed yet. Close ends the geometry and UI operations in the reverse order of
    // their start.
    hub.SetUndoCommand(&command);
    hub.GetDataManager()->RecordOldSelection(&command);
    m_monitor = hub.GetUIManager()->BeginOperation(command.GetScriptCommand(), false);
    hub.GetGeometryManager()->StartOperation(m_monitor, true);
}

void CCommandBracket::Close()
{
    if (!m_open)
        return;
    // Clearing the mark first makes a second Close do nothing, so the operations are ended once.
    m_open = false;
    m_hub.GetGeometryManager()->EndOperation();
    m_hub.GetUIManager()->EndOperation();
}

CGeomOperationsManager& CCommandBracket::Operations() const
{
    return *m_hub.GetGeometryManager()->GetGeomOperationsManager();
}

CSelectionsCmdEd::CSelectionsCmdEd(const CSelectionsData& data, CSolidraManager* hub, bool selectNewParts)
    : CSolidraCommandEd(hub, data), m_selectNewParts(selectNewParts)
{
}

// The default says that a record has no source part. DoIt uses this ID for default names and for
// kUseSourcePart, so commands that need either override it.
int CSelectionsCmdEd::GetSourcePartID(const COperationParameter&) const
{
    return id::invalidID;
}

IPart* CSelectionsCmdEd::GetSourcePart(const COperationParameter&) const
{
    return nullptr;
}

// Only kNonModel raises the hub's flag. kUseSourcePart runs with the flag down, and DoIt then
// corrects each new part through ClassLikeSource.
CSelectionsCmdEd::NewPartsFlagScope::NewPartsFlagScope(CSolidraManager& hub, int recordFlag)
    : m_hub(hub), m_saved(hub.GetNewPartsModelFlag())
{
    const bool nonModel = recordFlag == CSelectionsData::kNonModel;
    if (m_saved != nonModel)
        hub.SetNewPartsModelFlag(nonModel);
}

CSelectionsCmdEd::NewPartsFlagScope::~NewPartsFlagScope()
{
    m_hub.SetNewPartsModelFlag(m_saved);
}

// Changes the kNonModel bit alone and keeps the other flags. Without a source the part keeps the
// class it was made with.
void CSelectionsCmdEd::ClassLikeSource(IPart& part, const IPart* source)
{
    auto* made = dynamic_cast<CPart*>(&part);
    if (!made || !source)
        return;
    const bool sourceIsModel = (source->GetFlags() & CPartAttributes::kNonModel) == 0;
    const int flags = made->GetFlags();
    made->SetFlags(sourceIsModel ? flags & ~CPartAttributes::kNonModel : flags | CPartAttributes::kNonModel);
}

// Keeps a name that differs from uniqueName only in its closing number. For "Box1_Sweep2" the stem
// is "Box1_Sweep": a part called "Box1_Sweep1" keeps its name, while "Box1" or a bare "Box1_Sweep"
// is renamed.
void CSelectionsCmdEd::NameNewPart(IPart& part, const AString& uniqueName)
{
    auto* made = dynamic_cast<CPart*>(&part);
    if (!made)
        return;
    size_t stem = uniqueName.size();
    while (stem > 0 && uniqueName[stem - 1] >= L'0' && uniqueName[stem - 1] <= L'9')
        --stem;
    const AString current = made->GetName();
    bool sameStem = stem > 0 && current.size() > stem && current.compare(0, stem, uniqueName, 0, stem) == 0;
    for (size_t i = stem; sameStem && i < current.size(); ++i)
        sameStem = current[i] >= L'0' && current[i] <= L'9';
    if (!sameStem)
        made->SetName(uniqueName);
}

// The result is always false, so a caller can refuse and return in one statement. The message
// carries the part's ID as well as its name.
bool CSelectionsCmdEd::RefusePart(int messageID, const IPart& part)
{
    TarvexMessage message(kMessageError, kGeometryMessageCatalog, messageID, -1);
    message.AddArg(part.GetName());
    SetMessageActionEntityID(message, part.GetID());
    if (IMessageManager* messages = GetDesktopMessageManager())
        messages->AddMessage(message);
    return false;
}

bool CSelectionsCmdEd::DoIt()
{
    CSelectionsData& data = Data();
    // Checked before the bracket opens, so a refused command leaves the undo command and the
    // recorded selection alone.
    if (!data.ValidatePartAttributes(false, true))
        return false;
    CSolidraManager& hub = *m_pManager;
    CCommandBracket bracket(*this, hub);
    CProgressMonitor* monitor = bracket.Monitor();
    bool result = false;
    bool createdParts = false;
    {
        // The inner block ends this scope before bracket.Close, so the hub has its own flag back
        // when the operation ends.
        NewPartsFlagScope flag(hub, data.GetNewPartsModelFlag());
        for (const auto& record : data.GetParameterList()) {
            // An abort leaves only the loop: records already performed keep their effect and the
            // bracket is still closed.
            if (monitor && monitor->CheckForAbort())
                break;
            std::vector<IPart*> newParts;
            const bool ok = PerformOnPart(bracket.Operations(), *record, newParts);
            // One successful record is enough for the command to succeed; a failed one does not
            // stop those after it.
            result = result || ok;
            if (!newParts.empty())
                createdParts = true;
            if (!ok)
                continue;
            bool selectedOne = false;
            for (IPart* part : newParts) {
                auto* made = dynamic_cast<CPart*>(part);
                if (!made)
                    continue;
                if (data.HasPartAttributes()) {
                    made->SetName(data.GetPartName());
                    made->SetPartCoordinateSystemID(data.GetCoordinateSystemID());
                    made->SetTransparency(data.GetTransparency());
                } else if (ShouldNameNewParts()) {
                    NameNewPart(*made, data.GetDefaultPartName(GetSourcePartID(*record)));
                }
                if (data.GetNewPartsModelFlag() == CSelectionsData::kUseSourcePart)
                    ClassLikeSource(*made, hub.GetPart(GetSourcePartID(*record)));
                if (made->GetCurrentBody() && m_selectNewParts) {
                    CBodyEntityID selected(made->GetID());
                    AddNewSelection(GetEditor(), selected.Clone());
                    selectedOne = true;
                }
            }
            if (createdParts && !selectedOne && m_selectNewParts)
                AddNewSelection(GetEditor(), nullptr);
            // A source part whose history grew shows its new last operation.
            if (auto* source = dynamic_cast<CPart*>(GetSourcePart(*record))) {
                std::vector<IGeometryOperation*> history;
                source->GetOperations(history);
                if (!history.empty())
                    hub.GetDataManager()->AddOperationProperty(history.back());
            }
        }
    }
    if (!createdParts)
        hub.GetDataManager()->RecordNewSelection(this);
    bracket.Close();
    return result;
}
