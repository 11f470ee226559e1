/*
 * Writes the changes made through a geometry manager into a text replay file, as a sequence of
 * named blocks. GetReplayRecorder hands out one recorder per manager from a process-wide registry,
 * or a shared null recorder when the level is 0. A Record method first passes EnsureStarted, which
 * on first use opens the file and writes a header and the initial state. It then builds a body
 * block, which WriteRecord wraps in a "StateChange" and WriteTopLevel writes and flushes.
 * RecordGeometryCore instead starts a new file from a block its caller already holds. The suspend
 * count, the stream and the same-command count are the state these methods share.
 */
#include "geometrycore/GeomCoreReplayRecorder.h"

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>

#include "geomkernel/CircleParameters.h"
#include "geomkernel/DesktopMessageManager.h"
#include "geomkernel/CloneParameters.h"
#include "geomkernel/EllipseParameters.h"
#include "geomkernel/GeometryMessageIds.h"
#include "geomkernel/ISolidraUtilityFunctions.h"
#include "geomkernel/OperationParameter.h"
#include "geomkernel/PolylineParameters.h"
#include "geomkernel/RectangleParameters.h"
#include "geomkernel/RegularPolygonParameters.h"
#include "geomkernel/ValidationOptions.h"
#include "geometrycore/CoordinateSystem.h"
#include "geometrycore/GeomCoreReplayUtils.h"
#include "geometrycore/GeometryDependencyObject.h"
#include "geometrycore/IGeometryCoreManager.h"
#include "geometrycore/IModelInstance.h"
#include "geometrycore/GeometryOperation.h"
#include "halvane/DataExchange.h"
#include "halvane/Diagnostics.h"
#include "halvane/Message.h"
#include "halvane/StreamioBlockObject.h"
#include "halvane/TokenStream.h"
#include "halvane/Variables.h"

namespace {

// Marks a level that still has to be taken from the environment; passing it to
// SetReplayRecordingLevelForTests therefore makes the next query read the variable again.
constexpr int kNotRead = -1;
int g_level = kNotRead;

// Gives callers an object of the base type when recording is off, so they can call the recorder
// without testing for null.
CGeomCoreReplayRecorderInstanceInterface& NullRecorder()
{
    static CGeomCoreReplayRecorderInstanceInterface null;
    return null;
}

// Owns the recorders. The static is built on first use, and a recorder still registered at normal
// process exit closes its stream when the map is destroyed.
std::map<IGeometryCoreManager*, std::unique_ptr<CGeomCoreReplayRecorderInstance>>& Registry()
{
    static std::map<IGeometryCoreManager*, std::unique_ptr<CGeomCoreReplayRecorderInstance>> registry;
    return registry;
}

// The number of the next "Test_%d.GCReplay" file of the process.
int g_testFileCounter = 0;

const AString& UserName()
{
    // The lambda runs once, so a later change of the variable has no effect; an unset or empty one
    // gives "Unknown".
    static const AString name = [] {
        const char* user = std::getenv("USERNAME");
        return user && *user ? AString::FromUtf8(user) : AString(L"Unknown");
    }();
    return name;
}

AString NowText()
{
    const std::time_t now = std::time(nullptr);
    char text[64] = "";
    std::tm local{};
    localtime_r(&now, &local);
    // The standard text of ctime, without its newline.
    std::strftime(text, sizeof text, "%a %b %e %H:%M:%S %Y", &local);
    return AString::FromUtf8(text);
}

// Fixes the block name in one place, because the initial state and the "SetInstanceValues" record
// both carry this block.
io::CBlock InstanceValuesBlock(const VariableValues& values)
{
    return GeomCoreReplayUtils::VariableValuesBlock(values, L"InstanceValues");
}

// One name of a file name: letters, digits, blanks, '-', '_' and single
// dots; anything else, and a dot that starts the name or follows another,
// becomes '_'. At most 100 characters.
AString SafeNamePart(const AString& name)
{
    AString out;
    for (wchar_t c : name) {
        // Characters above 0x7F pass unchanged, so names in other scripts stay legible. The dot
        // test looks at the output so far: ".a..b" becomes "_a._b", since the first dot has
        // nothing before it and the third follows a dot that was kept.
        const bool plain = (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') ||
                           c == L' ' || c == L'-' || c == L'_' || c > 0x7F;
        const bool dot = c == L'.' && !out.empty() && out.back() != L'.';
        out.push_back(plain || dot ? c : L'_');
        if (out.size() >= 100)
            break;
    }
    // An empty name still yields one character, so a file name built from it keeps both of its
    // parts.
    return out.empty() ? AString(L"_") : out;
}

} // namespace

const wchar_t* ChangeTypeName(GCReplayChangeType type)
{
    // Indexed by the numeric value of the enumeration, so the order here must follow
    // GCReplayChangeType. A new type needs its name at the matching position, or the names after
    // it shift.
    static const wchar_t* const names[] = {
        L"ModelUnits",      L"ModelerType",         L"RepairModel",        L"CurrentCoordSystem",
        L"SetValidationOptions", L"Operation",      L"OperationEdit",      L"UpdateAllDerivedData",
        L"SetInstanceValues", L"Undo",              L"Redo",               L"Delete",
        L"DeleteLastOperation", L"CopyParts",       L"PasteParts",         L"PasteOverParts",
        L"PartAttributes",  L"PurgeHistory",        L"StartOperation",     L"EndOperation",
        L"InterrogationCall", L"Unknown"};
    // A negative value turns into a very large size_t and so falls into the "Unknown" case with
    // the other values out of range.
    const auto i = static_cast<size_t>(type);
    return i < std::size(names) ? names[i] : L"Unknown";
}

// ---- level and registry ----------------------------------------------------------

int GetReplayRecordingLevel()
{
    if (g_level != kNotRead)
        return g_level;
    // Set before parsing, so a missing or rejected variable leaves recording off and is not looked
    // up again.
    g_level = 0;
    if (const char* text = std::getenv("GCR_RecordingOn")) {
        char* end = nullptr;
        // strtol reports overflow only through errno and does not clear it on success, so an older
        // error would otherwise reject a good number.
        errno = 0;
        const long value = std::strtol(text, &end, 10);
        // The whole text must be a number in the 16-bit range: "1" gives level 1, while "2x" stops
        // before the end, "40000" exceeds 32767 and an empty text has no digits, so these three
        // leave the level at 0.
        if (*text && end && *end == '\0' && errno == 0 && value >= INT16_MIN && value <= INT16_MAX)
            g_level = static_cast<int>(value);
    }
    // -1 is the mark of a level not read: a variable of -1 is read again
    // next time and records as any other non-zero level.
    return g_level;
}

void SetReplayRecordingLevelForTests(int level)
{
    // Replaces the cached level directly, without the 16-bit range check made on the environment
    // variable.
    g_level = level;
}

// Never returns null. The real recorder is created on the first call for a manager and stays owned
// by the registry, so the pointer is valid until ReleaseReplayRecorder is called for that manager.
CGeomCoreReplayRecorderInstanceInterface* GetReplayRecorder(IGeometryCoreManager* manager)
{
    if (GetReplayRecordingLevel() == 0 || !manager)
        return &NullRecorder();
    auto& registry = Registry();
    auto it = registry.find(manager);
    if (it == registry.end())
        it = registry.emplace(manager, std::make_unique<CGeomCoreReplayRecorderInstance>(manager)).first;
    return it->second.get();
}

// Looks up without creating and without regard to the level, so null means that no recorder has
// been made for this manager or that it was released.
CGeomCoreReplayRecorderInstance* FindReplayRecorder(IGeometryCoreManager* manager)
{
    auto it = Registry().find(manager);
    return it == Registry().end() ? nullptr : it->second.get();
}

void ReleaseReplayRecorder(IGeometryCoreManager* manager)
{
    // A later manager at the same address gets a recorder of its own.
    Registry().erase(manager);
}

// ---- the recorder -----------------------------------------------------------------

CGeomCoreReplayRecorderInstance::CGeomCoreReplayRecorderInstance(IGeometryCoreManager* manager) : m_geomManager(manager)
{
}

CGeomCoreReplayRecorderInstance::~CGeomCoreReplayRecorderInstance()
{
    CloseStream();
}

// Can be called with no stream open, and answers true either way. Since m_stream is then null, the
// next record that may start a file opens one and writes the header and the initial state again.
bool CGeomCoreReplayRecorderInstance::CloseStream()
{
    if (m_stream)
        m_stream->Close();
    m_stream.reset();
    return true;
}

bool CGeomCoreReplayRecorderInstance::Close()
{
    return CloseStream();
}

// Keeps a count rather than a flag so that suspensions can nest. Recording runs only at a count of
// zero, so each suspend needs its matching resume: after two suspends, one resume leaves 1 and
// recording stays off.
bool CGeomCoreReplayRecorderInstance::SetSuspended(bool suspend)
{
    m_suspendCount = static_cast<int16_t>(m_suspendCount + (suspend ? 1 : -1));
    return true;
}

// Cleans the two names separately and joins them with '_': project "Gear.v2" and design "A/B" give
// "Gear.v2_A_B.GCReplay". With 100 characters at most per part, the result has no more than 210.
AString CGeomCoreReplayRecorderInstance::ReplayFileName(const AString& project, const AString& design)
{
    return AString(SafeNamePart(project) + L"_" + SafeNamePart(design) + L".GCReplay");
}

// Gate passed before a change is written; true means that a stream is open and recording is not
// suspended. With `start` false it accepts an open file but does not create one.
bool CGeomCoreReplayRecorderInstance::EnsureStarted(bool start)
{
    if (m_suspendCount != 0)
        return false;
    if (m_stream)
        return true;
    if (!start)
        return false;
    // The order matters: the header and the state need the stream that OpenReplayFile sets, and a
    // reader needs the starting state before the first change. A failing step skips those after
    // it.
    return OpenReplayFile() && WriteReplayHeader() && WriteInitialState();
}

// Chooses the folder and the name, opens the file and stores the stream in m_stream only once it
// is open and configured. After a failure m_stream is left as it was, so the next record tries
// again.
bool CGeomCoreReplayRecorderInstance::OpenReplayFile()
{
    ISolidraUtilityFunctions* utilities = m_geomManager ? m_geomManager->GetUtilityFunctions() : nullptr;
    if (!utilities)
        return false;
    // The host's replay folder ("GCReplays/" in its temporary folder unless
    // it keeps replays elsewhere, as the desktop does: its temporary folder
    // goes when the process ends, and the replays with it).
    const AString replays = utilities->GetReplayDir();
    if (replays.empty()) {
        TavDebug(L"GeometryCore", 0, L"Replay recording: the host has no replay folder; nothing is recorded.\n");
        return false;
    }
    AString name;
    AString project, design;
    IGeometryUIManager* ui = m_geomManager->GetUIManager();
    // Without a user interface, or when it cannot name the project and design, a numbered test
    // name is used. The counter advances per attempt, so two managers in one process do not share
    // such a name.
    if (ui && ui->GetProjectAndDesignNames(project, design))
        name = ReplayFileName(project, design);
    else
        name = AString::Format(L"Test_%d.GCReplay", g_testFileCounter++);
    const std::filesystem::path folder = std::filesystem::path(replays.ToUtf8());
    // The error_code forms do not throw. A folder that cannot be created shows up below as a
    // stream that does not open.
    std::error_code ec;
    if (!std::filesystem::exists(folder, ec))
        std::filesystem::create_directories(folder, ec);
    const std::filesystem::path file = folder / name.ToUtf8();
    auto stream = std::make_unique<io::CToken_ostream>(file, 0x220);
    // Set before the open check because the failure report needs the path too.
    m_path = AString::FromUtf8(file.generic_string());
    if (!stream->IsOpen() || stream->fail()) {
        ReportUnopenedFile(m_path);
        return false;
    }
    // Arms the user message again, so a failure after this success is reported anew.
    m_openFailureReported = false;
    utilities->NoteReplayFile(m_path);
    stream->Format(true);
    stream->SetPrecision(15);
    m_stream = std::move(stream);
    return true;
}

// The debug line is written on each failed attempt, while the message to the user is held back by
// m_openFailureReported.
void CGeomCoreReplayRecorderInstance::ReportUnopenedFile(const AString& path)
{
    const AString text = AString::Format(
        L"The replay file \"%ls\" cannot be opened: geometry calls are not recorded.", path.c_str());
    TavDebug(L"GeometryCore", 0, L"%ls\n", text.c_str());
    // Every record tries to open the file again: the user is told once,
    // until a file opens.
    if (m_openFailureReported)
        return;
    m_openFailureReported = true;
    // Message 157 of catalog 7 shows its one argument as its text.
    if (IMessageManager* messages = GetDesktopMessageManager()) {
        TarvexMessage message(kMessageError, kGeometryMessageCatalog, kMsgUserDefinedPrimitiveText, -1, 6);
        message.AddArg(text);
        messages->AddMessage(message);
    }
}

// Writes one complete block on its own line. The flush after each block means that earlier changes
// do not wait for the stream to be closed before they are passed on.
void CGeomCoreReplayRecorderInstance::WriteTopLevel(const io::CBlock& block)
{
    if (!m_stream)
        return;
    m_stream->WriteBlock(block);
    m_stream->Eol();
    m_stream->Flush();
}

bool CGeomCoreReplayRecorderInstance::WriteReplayHeader()
{
    io::CBlock header(L"ReplayHeader");
    header.Add(L"Version", 0);
    header.Add(L"Module", AString(L"Tarvex GeometryCore"));
    header.Add(L"UserName", UserName());
    header.Add(L"Created", NowText());
    WriteTopLevel(header);
    return true;
}

// Records the live state: the main instance's variable values, then the core as the manager writes
// it. Without a main instance nothing is written and the answer is false.
bool CGeomCoreReplayRecorderInstance::WriteInitialState()
{
    IModelInstance* main = m_geomManager ? m_geomManager->GetMainInstance() : nullptr;
    if (!main)
        return false;
    io::CBlock state(L"MngrInitialState");
    state.Add(L"Version", 0);
    state.AddBlock(InstanceValuesBlock(main->GetVariableValues()));
    CDataExchangeContext context;
    m_geomManager->WriteGeometryCore(state, context);
    WriteTopLevel(state);
    return true;
}

// Gives the same layout as WriteInitialState, but from a core block that already exists, and first
// copies the folder of external files that the context refers to.
bool CGeomCoreReplayRecorderInstance::WriteInitialStateFromBlock(const io::CBlock& core, const VariableValues* values,
                                                                 const CDataExchangeContext* context)
{
    AString external;
    if (context && context->GetDirectoryForReferencedExternalFiles(external)) {
        std::error_code ec;
        const std::filesystem::path source(external.ToUtf8());
        if (std::filesystem::exists(source, ec)) {
            std::string copy = external.ToUtf8();
            // Replaces each ".setup" in the path: "/p/a.setup/ext" becomes "/p/a.GCReplay/ext".
            // The search resumes at the replaced spot and ends because the new text does not
            // contain ".setup".
            for (size_t at = copy.find(".setup"); at != std::string::npos; at = copy.find(".setup", at))
                copy.replace(at, 6, ".GCReplay");
            // A path without ".setup" comes out unchanged, and copying would then aim the folder
            // at itself. Errors of the copy go into `ec` and do not stop the record.
            if (copy != source.string()) {
                std::filesystem::create_directories(copy, ec);
                std::filesystem::copy(source, copy,
                                      std::filesystem::copy_options::recursive |
                                          std::filesystem::copy_options::overwrite_existing,
                                      ec);
            }
        }
    }
    io::CBlock state(L"MngrInitialState");
    state.Add(L"Version", 0);
    // Null values still produce an "InstanceValues" block, built from a default VariableValues, so
    // the layout stays the same.
    state.AddBlock(InstanceValuesBlock(values ? *values : VariableValues()));
    state.AddBlock(core);
    WriteTopLevel(state);
    return true;
}

// The body's own name doubles as the change type, so a caller must name its block with the type a
// reader is to find under "ChangeType".
bool CGeomCoreReplayRecorderInstance::WriteRecord(const io::CBlock& body)
{
    io::CBlock change(L"StateChange");
    change.Add(L"ChangeType", body.Name());
    change.AddBlock(body);
    WriteTopLevel(change);
    return true;
}

// For changes told by their type alone: the "StateChange" holds "ChangeType" and no nested block.
bool CGeomCoreReplayRecorderInstance::WriteBodyless(GCReplayChangeType type)
{
    io::CBlock change(L"StateChange");
    change.Add(L"ChangeType", AString(ChangeTypeName(type)));
    WriteTopLevel(change);
    return true;
}

// Starts a new replay from a core block found in `parent`, then records the start of an operation
// that cannot be undone.
bool CGeomCoreReplayRecorderInstance::RecordGeometryCore(const io::CBlock& parent, const VariableValues* values,
                                                         const CDataExchangeContext* context)
{
    // Tested here and not left to EnsureStarted, because a suspended recorder must keep its
    // current file and the next line closes it.
    if (m_suspendCount != 0)
        return false;
    Close();
    if (!OpenReplayFile() || !WriteReplayHeader())
        return false;
    io::CBlock core(L"GeometryCore");
    parent >> core;
    // Set again after the extraction, so the block goes out under this name whatever the
    // extraction left in it.
    core.Name(L"GeometryCore");
    if (!WriteInitialStateFromBlock(core, values, context))
        return false;
    return RecordStartOperation(false);
}

bool CGeomCoreReplayRecorderInstance::RecordModelUnits(int unit, bool scaleModel)
{
    if (!EnsureStarted(true))
        return false;
    io::CBlock body(L"ModelUnits");
    // Stores the unit as text, such as "mm", and not as the number the caller passes.
    GeomCoreReplayUtils::DoDataExchangeLengthUnit(body, false, L"Units", unit);
    body.Add(L"ScaleModel", scaleModel);
    return WriteRecord(body);
}

bool CGeomCoreReplayRecorderInstance::RecordModelerType(int type)
{
    if (!EnsureStarted(true))
        return false;
    io::CBlock body(L"ModelerType");
    // Keeps the low 16 bits, so a value above 32767 is written as a negative short: 40000 goes out
    // as -25536.
    body.Add(L"ModelerType", static_cast<short>(type & 0xFFFF));
    return WriteRecord(body);
}

bool CGeomCoreReplayRecorderInstance::RecordRepairModel()
{
    return EnsureStarted(true) && WriteBodyless(GCReplayChangeType::RepairModel);
}

bool CGeomCoreReplayRecorderInstance::RecordCurrentCoordSystem(long csID)
{
    if (!EnsureStarted(true))
        return false;
    io::CBlock body(L"CurrentCoordSystem");
    body.Add(L"CurrentCoordSystem", static_cast<int>(csID));
    return WriteRecord(body);
}

bool CGeomCoreReplayRecorderInstance::RecordSetValidationOptions(const ValidationOptions& options)
{
    if (!EnsureStarted(true))
        return false;
    io::CBlock body(L"SetValidationOptions");
    // DoDataExchange serves both reading and writing and so needs an object it may change; the
    // copy keeps the caller's options untouched.
    ValidationOptions copy = options;
    copy.DoDataExchange(body, false);
    return WriteRecord(body);
}

// Writes the short form without a body for the plain case, an undoable operation with no
// same-command count pending. "IsUndoable" is written only when false, so its absence means true.
bool CGeomCoreReplayRecorderInstance::RecordStartOperation(bool isUndoable)
{
    if (!EnsureStarted(true))
        return false;
    if (isUndoable && m_sameCommandCount == 0)
        return WriteBodyless(GCReplayChangeType::StartOperation);
    io::CBlock body(L"StartOperation");
    if (!isUndoable)
        body.Add(L"IsUndoable", false);
    // Uses up one pending count. After two edits that raised it to 2, this start writes
    // "ThisOperPrevCmd" 2 and leaves 1, the next writes 1 and leaves 0, and later undoable starts
    // go out without a body.
    if (m_sameCommandCount != 0) {
        body.Add(L"ThisOperPrevCmd", static_cast<short>(m_sameCommandCount));
        --m_sameCommandCount;
    }
    return WriteRecord(body);
}

bool CGeomCoreReplayRecorderInstance::RecordEndOperation(bool isUndoable)
{
    // An end on its own does not open a file; with no stream there is no recorded start for it to
    // close.
    if (!EnsureStarted(false))
        return false;
    if (isUndoable && m_sameCommandCount == 0)
        return WriteBodyless(GCReplayChangeType::EndOperation);
    io::CBlock body(L"EndOperation");
    if (!isUndoable)
        body.Add(L"IsUndoable", false);
    // Reports the count but leaves it as it is, because the following RecordStartOperation lowers
    // it. With 2 pending, this end writes 2 and so does the next start.
    if (m_sameCommandCount != 0)
        body.Add(L"NextOperSameCmd", static_cast<short>(m_sameCommandCount));
    return WriteRecord(body);
}

namespace {
// "OperationParamType", "Version" and the record's own block with the extra
// items of its kind; false when the record's write fails.
bool WriteParameterGroup(io::CBlock& body, const COperationParameter& parameters)
{
    auto& record = const_cast<COperationParameter&>(parameters);
    body.Add(L"OperationParamType", record.GetBlockName());
    body.Add(L"Version", 0);
    if (!record.Write(body))
        return false;
    // Takes the last item as the record's own block if it is a block, otherwise the body itself,
    // so the extra items below sit beside the record's own items. The two items added above ensure
    // that the last index is valid.
    io::CBlock& own = body[body.size() - 1].GetIfBlock() ? *body[body.size() - 1].GetIfBlock() : body;
    if (auto* clone = dynamic_cast<const CCloneToParameters*>(&parameters))
        own.Add(L"PartId", clone->GetClonedPartID());
    else if (auto* polyline = dynamic_cast<const CPolylineParameters*>(&parameters))
        own.Add(L"IsCovered", polyline->IsCovered());
    else if (auto* rectangle = dynamic_cast<const CRectangleParameters*>(&parameters))
        own.Add(L"IsCovered", rectangle->GetIsCovered());
    else if (auto* circle = dynamic_cast<const CCircleParameters*>(&parameters))
        own.Add(L"IsCovered", circle->GetIsCovered());
    else if (auto* ellipse = dynamic_cast<const CEllipseParameters*>(&parameters))
        own.Add(L"IsCovered", ellipse->GetIsCovered());
    else if (auto* polygon = dynamic_cast<const CRegularPolygonParameters*>(&parameters))
        own.Add(L"IsCovered", polygon->GetIsCovered());
    return true;
}
} // namespace

// If the parameter record fails to write, the body is dropped before reaching the stream, so the
// file gets no partial operation.
bool CGeomCoreReplayRecorderInstance::RecordOperation(const COperationParameter& parameters)
{
    if (!EnsureStarted(true))
        return false;
    io::CBlock body(L"Operation");
    if (!WriteParameterGroup(body, parameters))
        return false;
    return WriteRecord(body);
}

// Records the edited operation with its reference system, its suppression state and its full
// parameters. A null operation, or one without a parameter record, answers false and no record is
// written.
bool CGeomCoreReplayRecorderInstance::RecordOperationEdit(CGeometryDependencyObject* operation, bool updateDerivedData)
{
    if (!operation || !EnsureStarted(true))
        return false;
    io::CBlock body(L"OperationEdit");
    body.Add(L"OperationId", operation->GetID());
    const ICoordinateSystem* cs = operation->GetReferenceCoordinateSystemConst();
    // An operation without a reference system is written with the invalid ID, so the "RefCSId"
    // item is present in either case.
    const int csID = cs ? cs->GetID() : id::invalidID;
    body.Add(L"RefCSId", csID);
    auto* geometryOperation = dynamic_cast<const CGeometryOperation*>(operation);
    body.Add(L"IsSuppressed", geometryOperation ? geometryOperation->IsSuppressed() : false);
    body.Add(L"UpdateDerivedData", updateDerivedData);
    // An edit in a valid reference system that puts off the derived data raises the count that the
    // start and end records write out, which links the operations around it as one command.
    if (!updateDerivedData && csID != id::invalidID)
        ++m_sameCommandCount;
    const COperationParameter* parameters = operation->GetParameterRecord();
    if (!parameters || !WriteParameterGroup(body, *parameters))
        return false;
    return WriteRecord(body);
}

bool CGeomCoreReplayRecorderInstance::RecordUpdateAllDerivedData(IModelInstance* instance, bool isUndoable)
{
    if (!EnsureStarted(true))
        return false;
    io::CBlock body(L"UpdateAllDerivedData");
    // A null instance, like one other than the main instance, is recorded as false.
    body.Add(L"IsMainInstance", instance && m_geomManager && instance == m_geomManager->GetMainInstance());
    body.Add(L"IsUndoable", isUndoable);
    return WriteRecord(body);
}

bool CGeomCoreReplayRecorderInstance::RecordSetInstanceValues(const VariableValues& values, bool isRegenerate)
{
    if (!EnsureStarted(true))
        return false;
    io::CBlock body(L"SetInstanceValues");
    body.Add(L"IsRegenerate", isRegenerate);
    body.AddBlock(InstanceValuesBlock(values));
    return WriteRecord(body);
}

bool CGeomCoreReplayRecorderInstance::RecordUndo()
{
    return EnsureStarted(true) && WriteBodyless(GCReplayChangeType::Undo);
}

bool CGeomCoreReplayRecorderInstance::RecordRedo()
{
    return EnsureStarted(true) && WriteBodyless(GCReplayChangeType::Redo);
}

// Writes one "Delete" record with a list per kind of object. Empty lists are left out, so a
// missing key means that nothing of that kind was deleted.
bool CGeomCoreReplayRecorderInstance::RecordDelete(const std::vector<int>& entities, const std::vector<int>& parts,
                                                   const std::vector<int>& coordinateSystems,
                                                   const std::vector<int>& points, const std::vector<int>& planes)
{
    if (!EnsureStarted(true))
        return false;
    io::CBlock body(L"Delete");
    const std::pair<const wchar_t*, const std::vector<int>*> lists[] = {
        {L"Entities", &entities}, {L"Parts", &parts}, {L"CoordinateSystems", &coordinateSystems},
        {L"Points", &points},     {L"Planes", &planes}};
    for (const auto& [key, list] : lists) {
        if (list->empty())
            continue;
        // The encoder takes a list it may change, since it also reads, so it gets a copy of the
        // caller's const list.
        std::vector<int> ids = *list;
        GeomCoreReplayUtils::DoDataExchangeIDList(body, false, key, ids);
    }
    return WriteRecord(body);
}

// Shared by the records whose body is a single "Parts" list. Naming the body through
// ChangeTypeName keeps the block name and the change type equal, and an empty list still gives a
// record.
bool CGeomCoreReplayRecorderInstance::WriteIDList(GCReplayChangeType type, const std::vector<int>& parts)
{
    if (!EnsureStarted(true))
        return false;
    io::CBlock body(ChangeTypeName(type));
    std::vector<int> ids = parts;
    GeomCoreReplayUtils::DoDataExchangeIDList(body, false, L"Parts", ids);
    return WriteRecord(body);
}

bool CGeomCoreReplayRecorderInstance::RecordDeleteLastOperation(const std::vector<int>& parts)
{
    return WriteIDList(GCReplayChangeType::DeleteLastOperation, parts);
}

bool CGeomCoreReplayRecorderInstance::RecordPurgeHistory(const std::vector<int>& parts)
{
    return WriteIDList(GCReplayChangeType::PurgeHistory, parts);
}

bool CGeomCoreReplayRecorderInstance::RecordCopyParts(const std::vector<int>& parts)
{
    return WriteIDList(GCReplayChangeType::CopyParts, parts);
}

// Nests the pasted block whole inside the body, so the block keeps its own name while the body's
// name supplies the change type.
bool CGeomCoreReplayRecorderInstance::RecordPasteParts(const io::CBlock& block)
{
    if (!EnsureStarted(true))
        return false;
    io::CBlock body(L"PasteParts");
    body.AddBlock(block);
    return WriteRecord(body);
}

bool CGeomCoreReplayRecorderInstance::RecordPasteOverParts(const io::CBlock& block)
{
    if (!EnsureStarted(true))
        return false;
    io::CBlock body(L"PasteOverParts");
    body.AddBlock(block);
    return WriteRecord(body);
}

// Writes one record per changed attribute: the part's ID followed by the one item given. The
// item's key tells a reader which attribute changed, and a null part is written with the invalid
// ID.
bool CGeomCoreReplayRecorderInstance::WritePartAttribute(IPart* part, const io::CBlock_item& item)
{
    if (!EnsureStarted(true))
        return false;
    io::CBlock body;
    body.Name(L"PartAttributes");
    body.Add(L"PartId", part ? part->GetID() : id::invalidID);
    body.AddItem(item);
    return WriteRecord(body);
}

bool CGeomCoreReplayRecorderInstance::RecordPartName(IPart* part, const AString& name)
{
    return WritePartAttribute(part, io::CBlock_item(L"Name", name));
}

// Differs from RecordPartName only in its key, which lets a reader tell the two kinds of renaming
// apart.
bool CGeomCoreReplayRecorderInstance::RecordPartNameNoUndo(IPart* part, const AString& name)
{
    return WritePartAttribute(part, io::CBlock_item(L"NameNOUndo", name));
}

bool CGeomCoreReplayRecorderInstance::RecordPartFlags(IPart* part, long flags)
{
    return WritePartAttribute(part, io::CBlock_item(L"Flags", static_cast<int>(flags)));
}

bool CGeomCoreReplayRecorderInstance::RecordPartColor(IPart* part, int color)
{
    return WritePartAttribute(part, io::CBlock_item(L"Color", color));
}

bool CGeomCoreReplayRecorderInstance::RecordPartColorComponents(IPart* part, int red, int green, int blue)
{
    io::CBlock_vec rgb(L"RGBColor");
    // Stored in the order red, green, blue, each cut to 16 bits: 255 stays 255, while -1 would
    // become 65535.
    for (int c : {red, green, blue})
        rgb.AddInt(static_cast<uint16_t>(c & 0xFFFF));
    return WritePartAttribute(part, io::CBlock_item(rgb));
}

bool CGeomCoreReplayRecorderInstance::RecordPartTransparency(IPart* part, double transparency)
{
    return WritePartAttribute(part, io::CBlock_item(L"Transparency", transparency));
}

bool CGeomCoreReplayRecorderInstance::RecordPartMaterialName(IPart* part, const AString& name)
{
    return WritePartAttribute(part, io::CBlock_item(L"MaterialName", name));
}

bool CGeomCoreReplayRecorderInstance::RecordPartSolveInside(IPart* part, bool solveInside)
{
    return WritePartAttribute(part, io::CBlock_item(L"SolveInside", solveInside));
}

bool CGeomCoreReplayRecorderInstance::RecordPartCoordinateSystem(IPart* part, long csID)
{
    return WritePartAttribute(part, io::CBlock_item(L"PartCoordinateSystem", static_cast<int>(csID)));
}

// Writes the call's block as the body itself, so its own name becomes the "ChangeType" and no
// fixed type name is added.
bool CGeomCoreReplayRecorderInstance::RecordInterrogationCall(const io::CBlock& call)
{
    if (!EnsureStarted(true))
        return false;
    return WriteRecord(call);
}
