/*
 * Keeps one record class for two uses: unbound it describes a polyline to create, and bound to an
 * existing operation it describes an edit of it. A selected name or an operation pointer leads to
 * m_operation, and that pointer then decides the block name, how much is read or written, and
 * whether the three edit commands run at all. Names are built by one helper and resolved by
 * another, and both count a part's polylines from 1. The commands check the record first and
 * change the operation only inside RunInGeometryOperation.
 */
#include "solidra/PolylineCommands.h"

#include "geomkernel/GeometryMessageIds.h"
#include "geometrycore/IHistoryPart.h"
#include "geometrycore/Part.h"
#include "geometrycore/PolylineOperation.h"
#include "halvane/Block.h"
#include "halvane/DataExchange.h"
#include "halvane/Message.h"
#include "solidra/CommandRecordHelpers.h"
#include "solidra/SolidraCommand.h"
#include "solidra/OperationProperty.h"
#include "solidra/SolidraDataManager.h"
#include "solidra/SolidraManager.h"

namespace {
constexpr int kMsgPolylineSelectionCount = 133;
constexpr int kMsgNotAPolyline = 134;
constexpr int kPolylineEditGroup = 120076;
const wchar_t* const kSegmentIndicesKey = L"Segment Indices";

// Serves both to build and to match the middle field of an operation's name, which keeps
// ServerNameOf and PolylineOperationNamed in step.
const wchar_t* const kPolylineScriptCommand = L"CreatePolyline";

// The polyline operations of a part's history, oldest first.
std::vector<IPolylineOperation*> PolylinesOf(IHistoryPart* historyPart)
{
    std::vector<IPolylineOperation*> polylines;
    // A null part fails this cast too and gives an empty list; both callers rely on that instead
    // of testing the part themselves.
    auto* part = dynamic_cast<CPart*>(historyPart);
    if (!part)
        return polylines;
    std::vector<IGeometryOperation*> history;
    part->CollectOperations(history);
    for (IGeometryOperation* operation : history)
        if (auto* polyline = dynamic_cast<IPolylineOperation*>(operation))
            polylines.push_back(polyline);
    return polylines;
}

// The operation that the name "<part>:CreatePolyline:<n>" gives: through
// its property server where the operation kind has one, else the n-th
// polyline operation of the part's history.
IPolylineOperation* PolylineOperationNamed(CSolidraManager* hub, const AString& name)
{
    CSolidraDataManager* data = hub ? hub->GetDataManager() : nullptr;
    // A server that is found settles the matter: if it holds another kind of operation the cast
    // gives null, and the history is not searched.
    if (auto* server = data ? dynamic_cast<COperationProperty*>(data->FindPropServerByName(name)) : nullptr)
        return dynamic_cast<IPolylineOperation*>(server->GetOperation());
    const std::vector<AString> fields = name.TokenizeString(L":", true);
    if (!hub || fields.size() != 3 || fields[1] != kPolylineScriptCommand)
        return nullptr;
    int n = 0;
    for (wchar_t c : fields[2]) {
        // Digits only, so a sign or a blank refuses the name. The limit is tested before the
        // multiplication, so n can reach at most 100000 * 10 + 9 and an int cannot overflow.
        if (c < L'0' || c > L'9' || n > 100000)
            return nullptr;
        n = n * 10 + (c - L'0');
    }
    const std::vector<IPolylineOperation*> polylines = PolylinesOf(hub->FindPartByName(fields[0], false));
    // The number counts from 1: "Part1:CreatePolyline:2" gives polylines[1]. An empty number field
    // leaves n at 0 and is refused here, as is a number past the end of the history.
    return n >= 1 && size_t(n) <= polylines.size() ? polylines[size_t(n) - 1] : nullptr;
}

// The name by which scripts and the selection know the operation ("" when
// it belongs to no part).
AString ServerNameOf(CSolidraManager* hub, IPolylineOperation* operation)
{
    CSolidraDataManager* data = hub ? hub->GetDataManager() : nullptr;
    COperationProperty* server = data && operation ? data->FindOperationProperty(operation->GetID()) : nullptr;
    if (server)
        return server->GetName();
    // Without a server the position in the part's history makes the name. If part is null the list
    // below is empty, so part->GetName() is not reached.
    auto* part = operation ? dynamic_cast<IHistoryPart*>(operation->GetReferencePart()) : nullptr;
    const std::vector<IPolylineOperation*> polylines = PolylinesOf(part);
    // The i + 1 must match the n - 1 in PolylineOperationNamed, or a name would come back as a
    // different polyline.
    for (size_t i = 0; i < polylines.size(); ++i)
        if (polylines[i] == operation)
            return part->GetName() + L":" + kPolylineScriptCommand + L":" + AString::Format(L"%d", int(i + 1));
    return AString();
}

// Whether the segment's points are as many as its kind needs.
bool InsertSegmentFits(const PolylineSegmentInput& segment)
{
    const int n = segment.m_numberOfPoints;
    // The declared count and the stored points must agree before the kind is looked at: a spline
    // that declares 4 points but holds 3 is refused, although 3 would be enough for its kind.
    if (n != int(segment.m_points.size()))
        return false;
    switch (segment.m_segmentType) {
    case kPolylineLineSegment: return n == 2;
    case kPolylineArcSegment: return n == 3;
    case kPolylineSplineSegment: return n >= 3;
    case kPolylineAngularArcSegment: return n == 3 && segment.m_arcCenter;
    default: return false;
    }
}

} // namespace

// ---- the record ----

CPolylineData::CPolylineData(CSolidraManager* hub, IPolylineOperation* operation)
    : CPolylineData(hub, nullptr, operation)
{
}

// The last base argument asks for default part attributes only when there is no operation, because
// an edit applies to a part that already has its own.
CPolylineData::CPolylineData(CSolidraManager* hub, IDesignEditorInstance* instance, IPolylineOperation* operation)
    : CPrimitiveData(kPolylineKind, hub, instance, operation == nullptr)
{
    if (operation)
        SetEditedOperation(operation);
}

CPolylineData::~CPolylineData() = default;

// The unchecked cast holds because kPolylineKind makes a CPolylineParameters; parameters put in
// later must be of that class too.
CPolylineParameters& CPolylineData::Record()
{
    return static_cast<CPolylineParameters&>(*GetParameters());
}

void CPolylineData::Bind(IPolylineOperation* operation)
{
    m_operation = operation;
    SetHasPartAttributes(false);
    // A bound record's parameters travel only with "EditPolyline".
    m_hasParameters = false;
}

// Binds first, so the operation stays bound even when no name can be found that leads back to it
// through SetSelections.
void CPolylineData::SetEditedOperation(IPolylineOperation* operation)
{
    Bind(operation);
    SetSelections({ServerNameOf(m_pManager, operation)});
}

// Exactly one name that resolves to a polyline is accepted. On both failures the record is marked
// invalid and a message is posted, while m_operation keeps its former value.
bool CPolylineData::SetSelections(const std::vector<AString>& names)
{
    m_selections = names;
    SetHasPartAttributes(false);
    m_hasParameters = false;
    if (names.size() != 1) {
        m_isValid = false;
        PostMessage(kMsgPolylineSelectionCount, kMessageError, kPolylineEditGroup);
        return false;
    }
    IPolylineOperation* operation = PolylineOperationNamed(m_pManager, names.front());
    if (!operation) {
        m_isValid = false;
        PostMessage(kMsgNotAPolyline, kMessageError, kPolylineEditGroup, {names.front()});
        return false;
    }
    Bind(operation);
    return true;
}

// An unbound record is a creation and takes the base name; a bound one is named after the edit
// that m_insertMode selects.
AString CPolylineData::GetBlockName() const
{
    if (!m_operation)
        return CGeometryData::GetBlockName();
    return m_insertMode ? L"Insert Polyline Segment" : L"Delete Point";
}

io::ReadError CPolylineData::DoDataExchange(io::CBlock& block, bool reading)
{
    io::CReadError status = CGeometryData::DoDataExchange(block, reading);
    // Reading "Selections" binds the polyline; an unbound record has nothing more.
    if (!m_operation)
        return status;
    if (!reading) {
        io::CBlock_func& indices = block.AddFunction(kSegmentIndicesKey);
        for (unsigned index : m_segmentIndices)
            indices.AddUnnamed(int(index));
    } else {
        // The indices are accepted in three forms, tried in this order: a function with unnamed
        // values, a vector, and a single "Segment Index". The last is tried only when the list key
        // is absent, and kKeyNotFound is then added to the status even if the single index is
        // found.
        std::vector<int> read;
        bool found = false;
        if (const io::CBlock_func* indices = block.FindFunction(kSegmentIndicesKey)) {
            found = indices->QueryUnamedValues(read);
            if (!found)
                status += io::kBadValue;
        } else if (const io::CBlock_vec* list = block.FindVector(kSegmentIndicesKey)) {
            found = list->GetInts(read); // the form a script passes
            if (!found)
                status += io::kBadValue;
        } else {
            status += io::kKeyNotFound;
            int single = -1;
            if (io::DoDataExchange(block, true, L"Segment Index", single) == io::kNoError)
                read.push_back(single);
        }
        // The set drops duplicates and sorts: reading 3, -1, 3, 1 leaves {1, 3}, adds kBadValue
        // and marks the record invalid.
        m_segmentIndices.clear();
        for (int index : read) {
            if (index < 0) {
                // No segment has a negative index: the record cannot be run.
                status += io::kBadValue;
                m_isValid = false;
                continue;
            }
            m_segmentIndices.insert(unsigned(index));
        }
    }
    status += io::DoDataExchange(block, reading, L"At Start", m_atStart);
    // The mode itself is not exchanged here, so m_insertMode has to be set before a block is read,
    // or the segment definition in it is passed over.
    if (m_insertMode) {
        if (reading)
            ReadPolylineSegmentDefinition(status, m_insertSegment, block);
        else
            WritePolylineSegmentDefinition(status, m_insertSegment, block);
    }
    return status;
}

// A bound record passes on its edit state along with the operation; an unbound one gives a fresh
// creation record with none of the current values.
std::unique_ptr<CGeometryData> CPolylineData::NewInstance() const
{
    auto made = std::make_unique<CPolylineData>(m_pManager, GetDesignEditorInstance(), m_operation);
    if (m_operation) {
        made->m_segmentIndices = m_segmentIndices;
        made->m_atStart = m_atStart;
        made->m_insertSegment = m_insertSegment;
        made->m_insertMode = m_insertMode;
        made->SetHasPartAttributes(false);
    }
    return made;
}

std::unique_ptr<CGeometryData> CPolylineData::Clone() const
{
    std::unique_ptr<CGeometryData> clone = NewInstance();
    auto& copy = static_cast<CPolylineData&>(*clone);
    // For a bound record the constructor has already filled the selections from the operation's
    // name; they are emptied so that CopyInto starts from a clean list.
    copy.m_selections.clear();
    CopyInto(copy);
    return clone;
}

void CPolylineData::AddSegmentIndex(int index)
{
    if (index >= 0)
        m_segmentIndices.insert(unsigned(index));
}

// Gives 0, the first segment, unless exactly one index is held; a caller cannot tell that from a
// real index 0.
unsigned CPolylineData::GetSingleSegmentIndex() const
{
    return m_segmentIndices.size() == 1 ? *m_segmentIndices.begin() : 0;
}

bool CPolylineData::Validate(bool reportMessages)
{
    if (!ValidatePartAttributes(reportMessages, true))
        return false;
    const CPolylineParameters* current = m_operation ? m_operation->GetParameters() : nullptr;
    // Without an operation the count is 0, so a held index of whatever value fails the loop below.
    // With 4 segments the indices 0 to 3 pass.
    const unsigned count = current ? unsigned(current->GetNumSegments()) : 0;
    const AString name = m_selections.empty() ? AString() : m_selections.front();
    for (unsigned index : m_segmentIndices)
        if (index >= count) {
            PostMessage(kMsgNotAPolyline, kMessageError, kPolylineEditGroup, {name});
            return false;
        }
    if (m_operation && m_insertMode && !InsertSegmentFits(m_insertSegment)) {
        // The polyline would take a segment over points it does not have.
        PostMessage(kMsgNotAPolyline, kMessageError, kPolylineEditGroup, {name});
        return false;
    }
    return true;
}

// ---- the edit commands ----

namespace {
// The cast is unchecked and relies on the constructors of the edit commands, which accept nothing
// but a CPolylineData.
CPolylineData& PolylineRecordOf(CGeometryData* data)
{
    return static_cast<CPolylineData&>(*data);
}
} // namespace

CEditPolylineCmdEd::CEditPolylineCmdEd(const CPolylineData& data, CSolidraManager* hub) : CSolidraCommandEd(hub, data)
{
}

CEditPolylineCmdEd::~CEditPolylineCmdEd() = default;

// Checks the part attributes alone, since segment indices and the insert segment play no part in
// replacing the whole parameter set.
bool CEditPolylineCmdEd::DoIt()
{
    CPolylineData& data = PolylineRecordOf(GetData());
    if (!data.ValidatePartAttributes(false, true) || !data.GetEditedOperation())
        return false;
    IPolylineOperation* operation = data.GetEditedOperation();
    return RunInGeometryOperation(*m_pManager, *this, GetUndoString(), [&](CGeomOperationsManager&) {
        return operation->ReplaceParameters(&data.Record());
    });
}

// The edited parameters go last, as one object after the base arguments.
void CEditPolylineCmdEd::GetScriptArguments(std::vector<ScriptArgInfo>& arguments) const
{
    CSolidraCommandEd::GetScriptArguments(arguments);
    arguments.push_back(ScriptArgInfo::FromObject(PolylineRecordOf(GetData()).Record()));
}

CInsertPolylineSegmentCmdEd::CInsertPolylineSegmentCmdEd(const CPolylineData& data, CSolidraManager* hub)
    : CSolidraCommandEd(hub, data)
{
}

CInsertPolylineSegmentCmdEd::~CInsertPolylineSegmentCmdEd() = default;

// Validate looks at the new segment's points only when the record is in insert mode, so that mode
// must be set for the check to take place.
bool CInsertPolylineSegmentCmdEd::DoIt()
{
    CPolylineData& data = PolylineRecordOf(GetData());
    if (!data.Validate(false) || !data.GetEditedOperation())
        return false;
    IPolylineOperation* operation = data.GetEditedOperation();
    return RunInGeometryOperation(*m_pManager, *this, GetUndoString(), [&](CGeomOperationsManager&) {
        return operation->InsertSegment(int(data.GetSingleSegmentIndex()), data.GetInsertSegment(),
                                        data.GetAtStart());
    });
}

CDeletePolylinePointCmdEd::CDeletePolylinePointCmdEd(const CPolylineData& data, CSolidraManager* hub)
    : CSolidraCommandEd(hub, data)
{
}

CDeletePolylinePointCmdEd::~CDeletePolylinePointCmdEd() = default;

bool CDeletePolylinePointCmdEd::DoIt()
{
    CPolylineData& data = PolylineRecordOf(GetData());
    if (!data.Validate(false) || !data.GetEditedOperation())
        return false;
    IPolylineOperation* operation = data.GetEditedOperation();
    // Taken as a copy, so the loop's iterators do not depend on the record. With {1, 4} segment 4
    // goes first and then 1, each in its own RunInGeometryOperation call; an empty set runs
    // nothing and returns false.
    const std::set<unsigned> indices = data.GetSegmentIndices();
    bool result = false;
    // Largest first, so the indices still to come keep naming the same segments.
    for (auto it = indices.rbegin(); it != indices.rend(); ++it)
        result = RunInGeometryOperation(*m_pManager, *this, GetUndoString(), [&](CGeomOperationsManager&) {
            return operation->DeleteSegment(int(*it), data.GetAtStart());
        });
    return result;
}
