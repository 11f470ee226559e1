#include "geomkernel/ISolidraUtilityFunctions.h"

#include <chrono>
#include <filesystem>
#include <thread>

#include "halvane/Diagnostics.h"
#include "halvane/Files.h"
#include "halvane/System.h"
#include "ventari/ProgressMonitor.h"

AString ISolidraUtilityFunctions::GetTempDir()
{
    // The process's private folder: files made there cannot be taken over by
    // another user of a shared temporary folder.
    return TarvGetPrivateTempDirectory();
}

AString ISolidraUtilityFunctions::GetReplayDir()
{
    const AString temp = GetTempDir();
    return temp.empty() ? temp : AString(temp + L"GCReplays/");
}

void ISolidraUtilityFunctions::NoteReplayFile(const AString& path)
{
    TavDebug(L"GeometryCore", 0, L"Replay recording: geometry calls are recorded into %ls\n", path.c_str());
}

AString ISolidraUtilityFunctions::GetInstallDir()
{
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return AString::FromUtf8(ec ? std::string(".") : self.parent_path().string());
}

bool ISolidraUtilityFunctions::CopyFile(const AString& source, const AString& destination, bool overwrite)
{
    if (overwrite)
        LFN_Delete(LongFileName(destination));
    return LFN_Copy(LongFileName(source), LongFileName(destination), kFailIfExists);
}

bool ISolidraUtilityFunctions::RunExternalProgram(const AString& programName, const AString& subFolder,
                                                  const std::vector<AString>& arguments, CProgressMonitor* monitor,
                                                  ExternalProgramResult* result)
{
    ExternalProgramResult local;
    ExternalProgramResult& r = result ? *result : local;
    r = ExternalProgramResult();
    std::string name = programName.ToUtf8();
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".exe") == 0)
        name.resize(name.size() - 4);
    // A plain file name only: the program is always the one in the installation folder.
    if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..")
        return false;
    std::filesystem::path folder = std::filesystem::path(GetInstallDir().ToUtf8());
    const std::string sub = subFolder.ToUtf8();
    if (!sub.empty() && sub != "/")
        folder /= std::filesystem::path(sub).relative_path();
    const AString program = AString::FromUtf8((folder / name).string());
    std::vector<AString> argv;
    argv.push_back(program);
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    TarvProcessHandle handle = nullptr;
    if (TarvCreateProcess(program, argv, handle) != 0 || !handle)
        return false;
    r.started = true;
    while (TarvWaitForSingleObject(handle, 100) == kTarvWaitTimeout) {
        if (!monitor)
            continue;
        monitor->SetProgress(0);
        if (monitor->CheckForAbort()) {
            TarvTerminateProcessTree(handle);
            r.aborted = true;
            break;
        }
    }
    int code = -1;
    if (!r.aborted && TarvGetProcessExitCode(handle, code))
        r.exitCode = code;
    TarvCloseHandle(handle);
    return r.started && !r.aborted && r.exitCode == 0;
}
