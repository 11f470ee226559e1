#include "threadlib/cmu_error_reporter.h"

#include <cstdio>
#include <string>

#include "halvane/AString.h"
#include "halvane/Diagnostics.h"
#include "cmu_state.h"
#include "threadlib/cmu_message_stream.h"

namespace {

AString Wide(const char* s) { return AString(std::string(s ? s : "")); }

} // namespace

int GetErrorModuleId() { return CmuState().moduleId; }
void SetErrorModuleId(int id) { CmuState().moduleId = id; }

void cmu_error_reporter::AddArg(const char* text)
{
    m_args.emplace_back(text ? text : "");
}

const char* cmu_error_reporter::GetArg(int i) const
{
    if (i < 0 || i >= NumArgs())
        return nullptr;
    return m_args[static_cast<size_t>(i)].c_str();
}

void cmu_error_reporter::Report(bool throwAfterReporting)
{
    TavDebug(L"", 1, L"cer::RE    ReportingError %d with %d args\n", m_errorNumber, NumArgs());
    if (m_reported) {
        TavDebug(L"", 1, L"cer::RE        Already Reported. Do nothing\n");
        // The error line is not written twice, but a caller that asks for the
        // throw must still leave through it, as after the first report.
        if (throwAfterReporting) {
            TavDebug(L"", 1, L"Throwing the error after reporting\n");
            throw this;
        }
        return;
    }

    if (FILE* f = std::fopen("sdrmessage.err", "w")) {
        std::fprintf(f, "%d %d errcode nerrstr\n", m_errorNumber, NumArgs());
        for (int i = 0; i < NumArgs(); ++i) {
            std::fprintf(f, "%s\n", GetArg(i));
            TavDebug(L"", 1, L"cer::RE       Arg[%d] = %ls\n", i, Wide(GetArg(i)).c_str());
        }
        std::fclose(f);
    }

    if (m_errorNumber == kCmuNoError) {
        TavDebug(L"", 1,
                 L"Error number 1000 means no error. Nothing reported to stderr. sdrmessage.err updated.\n");
        return;
    }

    TavDebug(L"", 1, L"cer::RE    ReportingError ModuleID= %d, ErrorNum= %d\n", CmuState().moduleId, m_errorNumber);
    FILE* out = MeshMessageStream(stderr);
    std::fprintf(out, "executive: ** %d %d ", CmuState().moduleId, m_errorNumber);
    std::fflush(out);
    for (int i = 0; i < NumArgs(); ++i) {
        std::fprintf(out, "%s%s", GetArg(i), ";");
        std::fflush(out);
    }
    std::fprintf(out, " **\n");
    std::fflush(out);
    TavDebug(L"", 1, L"Finished writing error code to stderr file\n");

    m_reported = true;
    if (throwAfterReporting) {
        TavDebug(L"", 1, L"Throwing the error after reporting\n");
        throw this;
    }
    TavDebug(L"", 1, L"NOT Throwing the error after reporting\n");
}

void RaiseMeshError1002(const char* message, const char* sourceUnit, int line)
{
    auto* reporter = new cmu_error_reporter;
    reporter->SetErrorNumber(kCmuInternalMeshError);
    SetErrorModuleId(kCmuMesherModuleId);
    reporter->AddArg(message);
    reporter->AddArg(sourceUnit);
    reporter->AddArg(std::to_string(line).c_str());
    reporter->Report(true);
    throw reporter; // not reached: Report throws
}

void DieWithStatus(int status)
{
    TavDebug(L"CMU", 0, L"Die and return %d as status called\n", status);
    auto* reporter = new cmu_error_reporter;
    reporter->SetErrorNumber(status);
    SetErrorModuleId(kCmuMesherModuleId);
    throw reporter;
}

void AddPendingErrorReporter(cmu_error_reporter* reporter)
{
    if (reporter)
        CmuState().pending.push_back(reporter);
}

const std::vector<cmu_error_reporter*>& PendingErrorReporters() { return CmuState().pending; }

void ClearErrorReporters(int number)
{
    for (cmu_error_reporter*& r : CmuState().pending) {
        if (r && (number < 0 || r->GetErrorNumber() == number)) {
            delete r;
            r = nullptr;
        }
    }
}

int CountUnreportedErrors()
{
    int n = 0;
    for (cmu_error_reporter* r : CmuState().pending)
        if (r && !r->IsReported())
            ++n;
    return n;
}

void ReportAllErrors(bool throwLast)
{
    std::vector<cmu_error_reporter*>& list = CmuState().pending;
    for (size_t i = 0; i < list.size(); ++i) {
        cmu_error_reporter* r = list[i];
        if (!r)
            continue;
        bool last = i + 1 == list.size();
        if (last && throwLast) {
            // A thrown reporter belongs to the catcher from then on.
            list[i] = nullptr;
            r->Report(true);
            list[i] = r; // kCmuNoError does not throw: it stays pending
            continue;
        }
        r->Report(false);
    }
}
