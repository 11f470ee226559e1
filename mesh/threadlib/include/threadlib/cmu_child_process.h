#pragma once
// Child processes of the mesh utilities: start an outside program (never
// through a shell: the arguments reach it unchanged), watch it with a time
// limit, and kill it with every process it started when it runs too long;
// and a process-wide registry of children that can all be killed at once.
// Every kill ends in bounded time: a process that outlives its attempts is
// left behind with a log line rather than waited for without end.
#include <vector>

#include "halvane/AString.h"
#include "halvane/System.h"

// Exit code while a process runs.
inline constexpr int kChildStillActive = kTarvStillActive;
// Exit code that stands for a missing one (after a kill).
inline constexpr int kChildNoExitCode = 9998;

struct ChildProcess {
    bool defined = false;
    TarvProcessHandle handle = nullptr;

    void Set(TarvProcessHandle h);
    // Forgets the handle when it is the one held; answers its argument.
    TarvProcessHandle Clear(TarvProcessHandle h);
    // Kills the process tree (at most 10 attempts, 3 s each), closes the
    // handle and forgets it.
    void Kill();
};

// The registry of children (process-wide, guarded by a lock).
void AddChildProcess(TarvProcessHandle handle);
// Forgets the handle in every record that holds it.
void ForgetChildProcess(TarvProcessHandle handle);
// Kills every defined child of the registry.
void KillAllChildren();
// The number of records, and their removal (without killing: tests).
size_t ChildProcessCount();
void ClearChildProcesses();

// Starts the program (`arguments`, the program first; searched in PATH when
// it has no "/") in `workingDirectory` (empty: this process's). True with
// `handle` filled, else false with a null handle.
bool CreateChildProcess(const std::vector<AString>& arguments, TarvProcessHandle& handle,
                        const AString& workingDirectory);
// Logs "::PCL" and the arguments, each after two blanks.
void LogCommandLine(const std::vector<AString>& arguments);
// Runs the program and waits for it at most `timeLimit` seconds (negative: no
// limit), looking at it every `checkPeriod` seconds (0: 36000 without a limit,
// else 30). The exit code; kChildStillActive when it could not be started; a
// child killed at the limit answers the code its kill gave it (128 + 9), or
// kChildNoExitCode when none could be read.
int RunProgramAndWait(const std::vector<AString>& arguments, int timeLimit, const AString& workingDirectory,
                      int checkPeriod = 0);
