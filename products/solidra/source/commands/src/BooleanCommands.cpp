/*
 * Turns lists of part names into boolean records and runs them through the geometry operations
 * manager. Unite and intersect get a single record in their constructors, while subtract and
 * imprint hold one record per blank part, rebuilt from the blank and tool name lists each time
 * those lists are set or read. Running a blank and tool command validates the data, performs the
 * records inside one bracket and then selects the blanks that still have a body. The concrete
 * classes differ in the record type they create and the operation they call, and the casts rely on
 * a command being paired with its own data class.
 */
#include "solidra/BooleanCommands.h"

#include <algorithm>

#include "geomkernel/BooleanParameters.h"
#include "geomkernel/IGeomOperationsManager.h"
#include "geometrycore/GeometryManager.h"
#include "geometrycore/GeomOperationsManager.h"
#include "halvane/DataExchange.h"
#include "halvane/Message.h"
#include "solidra/GeometryUIManager.h"
#include "solidra/SolidraDataManager.h"
#include "solidra/SolidraManager.h"
#include "solidrautils/EntityID.h"

namespace {
constexpr int kMsgBlankListEmpty = 85;
constexpr int kMsgBlankAmongTools = 93;
constexpr int kGroupBlankToolSelection = 120017;
const wchar_t* const kBlankPartsKey = L"Blank Parts";
const wchar_t* const kToolPartsKey = L"Tool Parts";

// A null hub is accepted: the record then gets no geometry manager and a length unit of 0.
template <class P>
std::unique_ptr<CBooleanParameters> MakeBooleanRecord(CSolidraManager* hub)
{
    return std::make_unique<P>(hub ? hub->GetGeometryManager() : nullptr, hub ? hub->GetModelLengthUnits() : 0,
                               false, id::invalidID);
}

// The comma goes in front of every name but the first, so {A, B} gives "A,B" and an empty list
// gives an empty string.
AString JoinNames(const std::vector<AString>& names)
{
    AString joined;
    for (size_t i = 0; i < names.size(); ++i)
        joined += (i ? L"," : L"") + names[i];
    return joined;
}

} // namespace

// ---- unite and intersect ----

CUniteData::CUniteData(CSolidraManager* hub, IDesignEditorInstance* instance) : CBooleanData(hub, instance)
{
    // PerformBoolean casts the record to this type without a check, so the two must be changed
    // together.
    m_pBooleanParameters = MakeBooleanRecord<CUniteParameters>(hub);
    InitPartAttributes();
}

std::unique_ptr<CGeometryData> CUniteData::NewInstance() const
{
    // Only the hub and the editor instance carry over; the new object starts with a fresh record,
    // unlike CSubtractData::NewInstance, which also copies the part lists.
    return std::make_unique<CUniteData>(m_pManager, GetDesignEditorInstance());
}

CIntersectData::CIntersectData(CSolidraManager* hub, IDesignEditorInstance* instance) : CBooleanData(hub, instance)
{
    m_pBooleanParameters = MakeBooleanRecord<CIntersectParameters>(hub);
    InitPartAttributes();
}

std::unique_ptr<CGeometryData> CIntersectData::NewInstance() const
{
    return std::make_unique<CIntersectData>(m_pManager, GetDesignEditorInstance());
}

bool CUniteCmdEd::PerformBoolean(IGeomOperationsManager& operations)
{
    return operations.Unite(static_cast<const CUniteParameters&>(Data().Boolean()));
}

bool CIntersectCmdEd::PerformBoolean(IGeomOperationsManager& operations)
{
    return operations.Intersect(static_cast<const CIntersectParameters&>(Data().Boolean()));
}

// ---- subtract and imprint ----

CBlankToolData::CBlankToolData(CSolidraManager* hub, IDesignEditorInstance* instance)
    : CGeometryData(hub, instance, false, false, true)
{
}

CBlankToolData::~CBlankToolData() = default;

io::ReadError CBlankToolData::DoDataExchange(io::CBlock& block, bool reading)
{
    AString blanks = reading ? AString() : JoinNames(m_blankPartNames);
    AString tools = reading ? AString() : JoinNames(m_toolPartNames);
    // Both keys are exchanged even if the first one fails, and the first error is the one
    // returned.
    io::ReadError status = io::DoDataExchange(block, reading, kBlankPartsKey, blanks);
    const io::ReadError toolStatus = io::DoDataExchange(block, reading, kToolPartsKey, tools);
    if (status == io::kNoError)
        status = toolStatus;
    // The lists are applied once both have been read, so a read error leaves the earlier names and
    // records as they were.
    if (reading && status == io::kNoError)
        SetBlankAndToolParts(SplitNameList(blanks), SplitNameList(tools)); // what the names select is reported, not a read error
    return status;
}

// Gives the last record, the one that carries the caller's keep-originals choice, or null when no
// record has been built.
const COperationParameter* CBlankToolData::GetParameters() const
{
    return m_booleanParameters.empty() ? nullptr : m_booleanParameters.back().get();
}

COperationParameter* CBlankToolData::GetParameters()
{
    return m_booleanParameters.empty() ? nullptr : m_booleanParameters.back().get();
}

// Blanks and tools count together: 2 blanks and 3 tools match a count of 5 and no other.
bool CBlankToolData::CheckSelectionCount(int count)
{
    return size_t(count) == m_blankPartNames.size() + m_toolPartNames.size();
}

// With no records the answer is true, so a refused selection has to be signalled through m_isValid
// instead.
bool CBlankToolData::AreParametersValid() const
{
    // Every record is run, so every one of them is checked.
    bool valid = true;
    // Validate stands to the left of && so that it still runs after an earlier record has failed.
    for (const auto& record : m_booleanParameters)
        valid = record->Validate() && valid;
    return valid;
}

// Just the last record follows the flag; the records before it stay at true, as
// SetBlankAndToolParts set them.
void CBlankToolData::SetKeepOriginals(bool keep)
{
    m_keepOriginals = keep;
    if (!m_booleanParameters.empty())
        m_booleanParameters.back()->SetKeepOriginals(keep);
}

// Rebuilds the records from names. The names are stored before any check, so a refused selection
// can still be written out, and since the old records are cleared first, every early return leaves
// the record list empty.
void CBlankToolData::SetBlankAndToolParts(const std::vector<AString>& blanks, const std::vector<AString>& tools)
{
    m_blankPartNames = blanks;
    m_toolPartNames = tools;
    m_booleanParameters.clear();
    std::vector<AString> all = blanks;
    all.insert(all.end(), tools.begin(), tools.end());
    if (!SetSelections(all))
        return; // a name was dropped, with its message; the record is invalid
    if (blanks.empty()) {
        PostMessage(kMsgBlankListEmpty, kMessageError, kGroupBlankToolSelection, {GetBlockName()});
        m_isValid = false;
        return;
    }
    // A part cannot be cut by itself: refused for every blank it would be.
    for (const AString& blank : blanks)
        if (std::find(tools.begin(), tools.end(), blank) != tools.end()) {
            PostMessage(kMsgBlankAmongTools, kMessageError, kGroupBlankToolSelection, {GetBlockName(), blank});
            m_isValid = false;
            return;
        }
    // The tool names are resolved once and the IDs shared by all the records; a name that finds no
    // part adds nothing.
    std::vector<int> toolIDs;
    for (const AString& tool : tools)
        if (IHistoryPart* part = m_pManager->FindPartByName(tool))
            toolIDs.push_back(part->GetID());
    for (size_t i = 0; i < blanks.size(); ++i) {
        IHistoryPart* blank = m_pManager->FindPartByName(blanks[i]);
        if (!blank)
            continue;
        std::unique_ptr<CBooleanParameters> record = NewRecord();
        // The records share their tools, so all but the last must leave the originals in place.
        // With blanks A, B, C and the flag off, A and B run with true and C with false, so the
        // tools are still there when C is cut.
        record->SetKeepOriginals(i + 1 < blanks.size() ? true : m_keepOriginals);
        record->SetBlankPartID(blank->GetID());
        // A tool that is listed twice goes into the record once.
        for (int id : toolIDs)
            if (!record->HasToolPart(id))
                record->AddToolPart(id);
        m_booleanParameters.push_back(std::move(record));
    }
}

void CBlankToolData::CopyListsInto(CBlankToolData& other) const
{
    other.SetKeepOriginals(m_keepOriginals);
    other.SetBlankAndToolParts(m_blankPartNames, m_toolPartNames);
}

std::unique_ptr<CGeometryData> CSubtractData::NewInstance() const
{
    // The lists are copied after construction because filling them calls the virtual NewRecord,
    // which a base constructor could not dispatch to this class.
    auto made = std::make_unique<CSubtractData>(m_pManager, GetDesignEditorInstance());
    CopyListsInto(*made);
    return made;
}

// The type made here is the one CSubtractCmdEd::Perform casts to.
std::unique_ptr<CBooleanParameters> CSubtractData::NewRecord() const
{
    return MakeBooleanRecord<CSubtractParameters>(m_pManager);
}

std::unique_ptr<CGeometryData> CImprintData::NewInstance() const
{
    auto made = std::make_unique<CImprintData>(m_pManager, GetDesignEditorInstance());
    CopyListsInto(*made);
    return made;
}

std::unique_ptr<CBooleanParameters> CImprintData::NewRecord() const
{
    return MakeBooleanRecord<CImprintParameters>(m_pManager);
}

bool CBlankToolCmdEd::DoIt()
{
    auto& data = static_cast<CBlankToolData&>(*m_pData);
    if (!data.ValidatePartAttributes(false, true))
        return false;
    CSolidraManager& hub = *m_pManager;
    CCommandBracket bracket(*this, hub);
    bool result = true;
    // Perform is called before the && is evaluated, so one failing record does not stop the later
    // ones, yet it makes the whole command fail.
    for (const auto& record : data.GetBooleanParameters())
        result = Perform(bracket.Operations(), *record) && result;
    bracket.Close();
    // Blanks are selected only if every record succeeded, and a blank without a body afterwards is
    // passed over.
    bool selected = false;
    if (result)
        for (const auto& record : data.GetBooleanParameters())
            if (hub.GetBody(data.GetDesignInstance(), record->GetBlankPartID())) {
                CBodyEntityID body(record->GetBlankPartID());
                AddNewSelection(GetEditor(), body.Clone());
                selected = true;
            }
    // Reached after a failure, and also after a success that left none of the blanks with a body.
    if (!selected)
        AddNewSelection(GetEditor(), nullptr);
    return result;
}

bool CSubtractCmdEd::Perform(IGeomOperationsManager& operations, const CBooleanParameters& record)
{
    return operations.Subtract(static_cast<const CSubtractParameters&>(record));
}

bool CImprintCmdEd::Perform(IGeomOperationsManager& operations, const CBooleanParameters& record)
{
    return operations.Imprint(static_cast<const CImprintParameters&>(record));
}
