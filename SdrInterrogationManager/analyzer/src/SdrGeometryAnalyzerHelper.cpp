// The geometry-analyser link: the runs, the run files and the start of the
// analyser program.
#include "SdrInterrogationManager/SdrGeometryAnalyzerHelper.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <filesystem>

#include "SdrInterrogationManager/SdrInterrogationManager.h"
#include "brixel/INativeKernel.h"
#include "geomkernel/GeometryFunctions.h"
#include "geomkernel/IGeometryManager.h"
#include "geomkernel/ISolidraUtilityFunctions.h"
#include "halvane/Diagnostics.h"
#include "halvane/Files.h"
#include "halvane/Units.h"
#include "ventari/ProgressMonitor.h"

// Runs the external analyser over the bodies through files that share one base path, and hands its
// error file on to the collecting methods. FindFacesToAlign and AnalyzeBodies both begin with Run,
// which exports the model, writes the settings and launches the program; they then read the error
// file and delete the run files last. The steps leave their outcome in m_status, from which both
// take their answer at the very end. The text reader, the shape check and the deleting functions
// are static and need nothing but a file name.
SdrGeometryAnalyzerHelper::SdrGeometryAnalyzerHelper(const std::vector<IBody*>& bodies, INativeKernel* nativeKernel,
                                                     IGeometryManagerInstance* mgrInstance,
                                                     ISolidraUtilityFunctions* utilFuncs,
                                                     IInterrogationManager* interrogationMgr,
                                                     AnalyzerSettingsSource* settingsSource)
    : m_bodies(bodies), m_nativeKernel(nativeKernel), m_mgrInstance(mgrInstance), m_utilFuncs(utilFuncs),
      m_interrogationMgr(interrogationMgr), m_settingsSource(settingsSource)
{
}

// The list of body pointers is copied into the session, so later changes to the input's list are
// not seen, while the bodies themselves must outlive the session.
SdrGeometryAnalyzerHelper::SdrGeometryAnalyzerHelper(const GeometryAnalyzerInput& input)
    : SdrGeometryAnalyzerHelper(input.bodies, input.kernel, input.instance, input.utilities, input.interrogation,
                                input.settings)
{
}

std::unique_ptr<IGeometryAnalyzer> MakeSdrGeometryAnalyzer(const GeometryAnalyzerInput& input)
{
    return std::make_unique<SdrGeometryAnalyzerHelper>(input);
}

// A member of the front end, defined on this side of the link: it takes nothing from the helper
// but its bodies and passes them to the overload that builds the model.
bool SdrInterrogationManager::DefineAbstractModel(const SdrGeometryAnalyzerHelper& source)
{
    return DefineAbstractModel(source.GetBodies());
}

// True means that the steps were gone through, not that they succeeded; the outcome is in
// m_status. On the early return the status is not reset and still describes the run before.
bool SdrGeometryAnalyzerHelper::Run(CProgressMonitor* monitor, AString& basePath, AString& errorFile)
{
    TAV_ASSERT(m_utilFuncs);
    if (!m_utilFuncs)
        return false;
    m_status = SdrAnalyzerRunStatus();
    m_status.ran = true;
    const AString tempDir = m_utilFuncs->GetTempDir();
    // What fails outside (a full temporary folder, the kernel's export, a
    // missing or failing analyser) is told by the status, not asserted.
    AString modelFile;
    TarvGetTempFileName(modelFile, tempDir, L"sm3");
    m_status.exported = ExportModel(modelFile);
    // The other names come from dropping the extension of the temporary file, so the files of a
    // run stay together: ab12.sm3 gives ab12.v62qx and ab12.sdrerr.
    const LongFileName lfn(modelFile);
    basePath = lfn.DirPath() + lfn.NameWOExt();
    // The settings must be on disk before the launch, because the analyser looks for them under
    // the base path while it starts.
    WriteSettingsFile(basePath + L".v62qx");
    LaunchAnalyzer(modelFile, tempDir, monitor);
    errorFile = basePath + L".sdrerr";
    return true;
}

bool SdrGeometryAnalyzerHelper::FindFacesToAlign(std::vector<FaceAlignmentPair>& pairs, AString& errorText,
                                                 CProgressMonitor* monitor)
{
    AString basePath, errorFile;
    if (!Run(monitor, basePath, errorFile))
        return false;
    ReadTextFile(errorText, errorFile);
    // The raw text is already in errorText, and the messages about refused pairs are added after
    // it.
    m_status.errorFileRead = CollectFacesToAlign(pairs, errorText, errorFile);
    // The shape check opens the file again, so it has to come before the run files are deleted.
    NoteErrorFileShape(errorFile);
    DeleteRunFiles(basePath);
    return m_status.Succeeded();
}

bool SdrGeometryAnalyzerHelper::AnalyzeBodies(SdrErrorTextsByKind& texts, AString& errorText,
                                              CProgressMonitor* monitor)
{
    AString basePath, errorFile;
    if (!Run(monitor, basePath, errorFile))
        return false;
    errorText.clear();
    // Without an error file the text stays empty and errorFileRead stays false, which tells this
    // case apart from an empty file, meaning nothing was found.
    if (LongFileName(errorFile).Exists()) {
        const int code = CollectErrorTexts(texts, errorText, errorFile);
        // Code 4 counts as read and malformed at once; codes 2 and 3 leave both flags false.
        m_status.errorFileRead = code == 0 || code == 4;
        m_status.errorFileMalformed = code == 4;
    }
    DeleteRunFiles(basePath);
    return m_status.Succeeded();
}

// The collector reads from a file, so the text takes a detour through a temporary one. True means
// that the file could be made and was handed over; the collector's own answer and its messages
// about refused pairs are dropped. m_status is not touched.
bool SdrGeometryAnalyzerHelper::CollectFacesToAlignFromText(std::vector<FaceAlignmentPair>& pairs, AString errorText)
{
    TAV_ASSERT(m_utilFuncs);
    if (!m_utilFuncs)
        return false;
    AString fileName;
    const bool ret = TarvGetTempFileName(fileName, m_utilFuncs->GetTempDir(), L"sdrerr");
    TAV_ASSERT(ret);
    if (!ret)
        return false;
    FILE* fp = std::fopen(fileName.ToUtf8().c_str(), "w");
    if (!fp)
        return false;
    const std::string text = errorText.ToUtf8();
    std::fputs(text.c_str(), fp);
    std::fclose(fp);
    AString scratch;
    CollectFacesToAlign(pairs, scratch, fileName);
    DeleteFileIfExists(fileName);
    return true;
}

// Needs the utility functions to be set; Run has checked that before it calls. The monitor may be
// null.
bool SdrGeometryAnalyzerHelper::LaunchAnalyzer(const AString& modelFile, const AString&, CProgressMonitor* monitor)
{
    const LongFileName lfn(modelFile);
    const AString basePath = lfn.DirPath() + lfn.NameWOExt();
    if (monitor)
        monitor->SetRefreshEventsFilter(true);
    ExternalProgramResult result;
    // The base path travels as a single argument, so blanks in it do not split it; the analyser
    // accepts exactly one.
    const bool ok = m_utilFuncs->RunExternalProgram(kAnalyzerProgram, L"/", {basePath}, monitor, &result);
    m_status.started = result.started;
    m_status.aborted = result.aborted;
    m_status.exitCode = result.exitCode;
    return ok;
}

bool SdrGeometryAnalyzerHelper::ExportModel(const AString& modelFile)
{
    // These values stand when there is no instance or no manager: the model is then exported as
    // metres, unscaled.
    AString unitName = L"meters";
    double factor = 1.0;
    IBasicGeometryManager* manager = m_mgrInstance ? m_mgrInstance->GetBasicGeometryManager() : nullptr;
    if (manager) {
        const int unitType = manager->GetModelUnits();
        const UnitDefinition* udef = Units::GetUnitDef(unitType);
        TAV_ASSERT(udef);
        unitName = geomfuncs::UnitNameFromCode(unitType);
        // The factor is the number of model units in one SI unit, so a model in millimetres gives
        // 1000.
        if (udef)
            factor = udef->ConvertFromSI(1.0);
    }
    INativeKernel* kernel = m_nativeKernel;
    TAV_ASSERT_TEXT(kernel, "iEditableNativeKernel");
    if (!kernel)
        return false;
    return kernel->ExportBodiesToFile(modelFile.ToUtf8().c_str(), -1, -1, 1, m_bodies, 1, unitName, factor,
                                      CTransf3D(), 2, 0);
}

// True also covers having nothing to write; only settingsWritten tells that a file was made. The
// analyser takes a missing settings file as no limits set.
bool SdrGeometryAnalyzerHelper::WriteSettingsFile(const AString& settingsFile)
{
    if (!m_settingsSource)
        return true;
    AString text;
    m_settingsSource->GetAnalyzerSettings(text);
    const std::string narrow = text.ToUtf8();
    if (narrow.empty())
        return true;
    FILE* fp = std::fopen(settingsFile.ToUtf8().c_str(), "w");
    TAV_ASSERT(fp);
    if (!fp)
        return false;
    std::fputs(narrow.c_str(), fp);
    std::fclose(fp);
    m_status.settingsWritten = true;
    return true;
}

// A file that does not open gives an empty text, the same as an empty file, so callers that must
// know the difference test for existence themselves.
void SdrGeometryAnalyzerHelper::ReadTextFile(AString& text, const AString& fileName)
{
    text.clear();
    FILE* fp = std::fopen(fileName.ToUtf8().c_str(), "r");
    if (!fp)
        return;
    std::string out;
    char buffer[1024];
    size_t total = 0;
    // Chunks of at most 1022 characters, each ending at the first line feed;
    // the last character of a chunk becomes CR LF. The file is read only up
    // to the size limit.
    while (total < kMaxTextFileSize && std::fgets(buffer, 1023, fp)) {
        size_t n = std::char_traits<char>::length(buffer);
        total += n;
        // A chunk that starts with a NUL byte has length 0, and the index n - 1 below would then
        // lie outside the buffer.
        if (n == 0)
            continue;
        // For "ab" and a line feed n is 3: the line feed at index 2 becomes CR, and the line feed
        // is appended again after it.
        buffer[n - 1] = '\r';
        out.append(buffer, n);
        out.push_back('\n');
    }
    std::fclose(fp);
    text = AString::FromUtf8(out);
}

// A missing file counts as deleted. The error_code overloads keep file system errors from
// throwing; a failed removal is asserted and answered with false.
bool SdrGeometryAnalyzerHelper::DeleteFileIfExists(const AString& fileName)
{
    std::error_code ec;
    const std::filesystem::path path(fileName.ToUtf8());
    if (!std::filesystem::exists(path, ec))
        return true;
    if (std::filesystem::remove(path, ec))
        return true;
    TAV_ASSERT_TEXT(false, "0");
    return false;
}

void SdrGeometryAnalyzerHelper::NoteErrorFileShape(const AString& errorFile)
{
    std::string why;
    // Relies on errorFileRead being set already: a file that was not read is not called malformed
    // as well.
    if (m_status.errorFileRead && !ErrorFileIsWellFormed(errorFile, why)) {
        m_status.errorFileMalformed = true;
        TavDebug(L"SdrIM", 1, L"The analyser's error file is not an error file: %s\n", why.c_str());
    }
}

bool SdrGeometryAnalyzerHelper::ErrorFileIsWellFormed(const AString& errorFile, std::string& why)
{
    FILE* fp = std::fopen(errorFile.ToUtf8().c_str(), "r");
    if (!fp) {
        why = "it does not open";
        return false;
    }
    std::string line;
    int number = 0;
    // A begin line leads to kKindLine, the line with the number to kInside, and the matching end
    // line back to kOutside. The flag below remembers which of the two record types is open.
    enum { kOutside, kKindLine, kInside } state = kOutside;
    bool warning = false;
    // Only the start of the line is compared, so more text may follow a tag.
    auto startsWith = [&line](const char* tag) { return line.compare(0, std::strlen(tag), tag) == 0; };
    // Always returns false, so that one assignment to ok both stores the reason with the current
    // line number and stops the loop.
    auto fail = [&](const char* what) {
        why = "line " + std::to_string(number) + ": " + what;
        return false;
    };
    bool ok = true;
    char buffer[512];
    // An error file is text: a NUL byte anywhere (where the line reading
    // below would see the line end) makes it none.
    for (size_t got; ok && (got = std::fread(buffer, 1, sizeof buffer, fp)) > 0;)
        if (std::memchr(buffer, '\0', got)) {
            why = "a NUL byte: not a text file";
            ok = false;
        }
    // The NUL search has moved through the file, so the line pass must start again from the top.
    std::rewind(fp);
    while (ok && std::fgets(buffer, sizeof buffer, fp)) {
        line.assign(buffer);
        // The buffer holds 511 characters, so a line of 600 arrives as 511 and the rest, and is
        // counted once. A last line without a line feed is not whole either; the skipping loop
        // then meets the end of the file and stops.
        const bool whole = !line.empty() && line.back() == '\n';
        // A line longer than the buffer is read in pieces: the first one counts.
        while (!whole && std::fgets(buffer, sizeof buffer, fp) && std::strchr(buffer, '\n') == nullptr) {
        }
        ++number;
        const size_t first = line.find_first_not_of(" \t\r\n");
        if (first == std::string::npos) {
            // Blank lines are accepted between records and inside them, but not directly after a
            // begin line.
            if (state == kKindLine)
                ok = fail("a record without its kind line");
            continue;
        }
        line.erase(0, first);
        switch (state) {
        case kOutside:
            if (startsWith("BEGIN_WARN") || startsWith("BEGIN_ERR")) {
                warning = startsWith("BEGIN_WARN");
                state = kKindLine;
            } else {
                ok = fail("text outside the records");
            }
            break;
        case kKindLine: {
            char* end = nullptr;
            (void)std::strtol(line.c_str(), &end, 10);
            // strtol leaves end at the start when it finds no number: "12 faces" passes and "faces
            // 12" does not. The value itself is not judged.
            if (end == line.c_str())
                ok = fail("a record whose kind line has no kind number");
            state = kInside;
            break;
        }
        case kInside:
            // Any line that is neither a begin nor an end line is accepted as record content.
            if (startsWith("BEGIN_WARN") || startsWith("BEGIN_ERR"))
                ok = fail("a record begins before the one before it ends");
            else if (startsWith(warning ? "END_WARN" : "END_ERR"))
                state = kOutside;
            else if (startsWith("END_WARN") || startsWith("END_ERR"))
                ok = fail("a record ends with the other kind's end line");
            break;
        }
    }
    std::fclose(fp);
    // Testing ok first keeps an earlier reason from being overwritten. An empty file ends in
    // kOutside and passes.
    if (ok && state != kOutside)
        ok = fail("the file ends inside a record");
    return ok;
}

// Files that were never made cost nothing, and one that cannot be removed does not stop the rest.
// An extension missing from this list stays behind in the temporary folder.
void SdrGeometryAnalyzerHelper::DeleteRunFiles(const AString& basePath)
{
    for (const wchar_t* ext : {L".v62qx", L".sm3", L".sdr", L".sdrerr", L".sld", L".pnt", L".plk", L".lin", L".hyd",
                               L".fac"})
        DeleteFileIfExists(basePath + ext);
}
