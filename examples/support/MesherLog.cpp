/*
 * Points the mesher's process-wide output hooks at one file or at standard error, and puts them
 * back on destruction. Quiet opens the file and hooks all three outputs to it, while Verbose hooks
 * the debug log alone. The members m_debugLogRouted and m_file record which hooks were set, and
 * the destructor undoes just those.
 */
#include "MesherLog.h"

#include <cstdlib>

#include "halvane/AString.h"
#include "threadlib/cmu_message_stream.h"

namespace {
const wchar_t* const kMesherTag = L"SdrIM";
const char* const kLevelVariable = "SOLIDRA_MESH_LOG";
// Without it, reading a control file sends the debug log to standard output.
const char* const kKeepDebugLogVariable = "TARVEX_DEBUG_LOG";
constexpr int kNoDebugLog = 0;
} // namespace

MesherLog::~MesherLog()
{
    if (m_debugLogRouted) {
        TavSetDebugStream(nullptr);
        TavSetDebugLevel(kMesherTag, kNoDebugLog);
    }
    // The hooks hold the raw stream pointer, so they come off before fclose; in the other order a
    // late message would go to a closed stream.
    if (m_file) {
        SetAssertHandler(m_previousAssertHandler);
        SetMeshMessageStream(nullptr);
        std::fclose(m_file);
    }
}

void MesherLog::Verbose() { RouteDebugLog(stderr); }

bool MesherLog::Quiet(const std::filesystem::path& file, std::string& error)
{
    m_file = std::fopen(file.c_str(), "w");
    if (!m_file) {
        error = file.string() + ": cannot be written";
        return false;
    }
    m_path = file;
    SetMeshMessageStream(m_file);
    RouteDebugLog(m_file);
    FILE* stream = m_file;
    m_previousAssertHandler = SetAssertHandler([stream](const AssertFailure& failure) {
        std::fprintf(stream, "Assertion failed: %s (%s line %d)\n", failure.expression.c_str(),
                     failure.file.c_str(), failure.line);
        return false;
    });
    return true;
}

void MesherLog::RouteDebugLog(FILE* stream)
{
    const char* level = std::getenv(kLevelVariable);
    if (!level)
        return;
    m_debugLogRouted = true;
    // The final 0 leaves a value already in the environment as it is.
    setenv(kKeepDebugLogVariable, "1", 0);
    TavSetDebugLevel(kMesherTag, std::atoi(level));
    TavSetDebugStream([stream](const std::wstring&, int, const std::wstring& text) {
        std::fputs(AString(text).ToUtf8().c_str(), stream);
    });
}

int MesherLog::LineCount()
{
    if (!m_file)
        return 0;
    // The count reads through a second handle, which sees only flushed text. A last line without
    // its newline is not counted.
    std::fflush(m_file);
    int lines = 0;
    if (FILE* in = std::fopen(m_path.c_str(), "r")) {
        for (int c = std::fgetc(in); c != EOF; c = std::fgetc(in))
            lines += c == '\n';
        std::fclose(in);
    }
    return lines;
}
