#pragma once
// cmu_error_reporter: the mesh library's error object.
//
// A reporter carries an error number and a list of argument texts. Reporting
// writes the error-message file "sdrmessage.err" in the current directory and
// one error line on standard error for the mesh host (or on the stream of
// cmu_message_stream.h), then optionally throws the reporter by pointer; the
// catcher owns it and deletes it.
//
// Process-wide state: the module identifier printed in error lines
// (kCmuDefaultModuleId until a mesher path sets kCmuMesherModuleId) and the
// pending-error list of reporters that must not stop the current operation;
// both are part of the record of cmu_process_state.h, which also resets them.
#include <string>
#include <vector>

// Error numbers of the mesh library and the module identifiers of its error lines.
inline constexpr int kCmuNoError = 1000;          // rewrites the error file only, never thrown
inline constexpr int kCmuInternalMeshError = 1002; // an inconsistency inside the mesher
inline constexpr int kCmuDefaultModuleId = 26;     // until a mesher path sets its own
inline constexpr int kCmuMesherModuleId = 37000;

class cmu_error_reporter {
public:
    cmu_error_reporter() = default;
    ~cmu_error_reporter() = default;
    cmu_error_reporter(const cmu_error_reporter&) = delete;
    cmu_error_reporter& operator=(const cmu_error_reporter&) = delete;

    // Appends an owned copy of the text (null counts as empty).
    void AddArg(const char* text);
    int GetErrorNumber() const { return m_errorNumber; }
    void SetErrorNumber(int number) { m_errorNumber = number; }
    int NumArgs() const { return static_cast<int>(m_args.size()); }
    const char* GetArg(int i) const;
    bool IsReported() const { return m_reported; }

    // Writes the error file and the standard-error line, then throws this
    // reporter (by pointer) when asked. kCmuNoError only rewrites the file and
    // never throws. A reporter already reported writes nothing again, but
    // still throws when asked, so a fatal report always leaves the caller.
    void Report(bool throwAfterReporting);

private:
    bool m_reported = false;
    int m_errorNumber = 0;
    std::vector<std::string> m_args;
};

// The module identifier printed in error lines (initially kCmuDefaultModuleId).
int GetErrorModuleId();
void SetErrorModuleId(int id);

// Internal mesher error (kCmuInternalMeshError): a new reporter with the
// message, the source unit and the line, module identifier
// kCmuMesherModuleId, reported and thrown.
[[noreturn]] void RaiseMeshError1002(const char* message, const char* sourceUnit, int line);

// Creates a reporter with the status as error number (module identifier
// kCmuMesherModuleId) and throws it without reporting.
[[noreturn]] void DieWithStatus(int status);

// Pending-error list. The list owns its reporters.
void AddPendingErrorReporter(cmu_error_reporter* reporter);
const std::vector<cmu_error_reporter*>& PendingErrorReporters();
// Frees every pending reporter with that number (every one when negative);
// the freed entries stay in the list as null.
void ClearErrorReporters(int number);
int CountUnreportedErrors();
// Reports every pending reporter in list order. With throwLast the last entry
// is thrown; it then leaves the list (its slot becomes null) and belongs to
// the catcher.
void ReportAllErrors(bool throwLast);
