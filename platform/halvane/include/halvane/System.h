#pragma once
// Shared libraries, child processes and the process's own resource use.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "halvane/AString.h"

// ---- Shared libraries ----------------------------------------------------

using TarvDllHandle = void*;

// Loads a shared library (dlopen with RTLD_NOW | RTLD_LOCAL). A path with a
// "/" is loaded as given; a bare name ending in ".dll" has it replaced by
// ".so" and gets the prefix "lib" when it has none ("Kernel.dll" ->
// "libKernel.so"); a bare name without extension gets both; a bare name is
// searched as TarvGetDllFactory does. Null on failure; TarvGetLastDllError
// says why.
TarvDllHandle TarvLoadDll(const AString& pathOrName);
// The address of an exported symbol, or null.
void* TarvGetProc(TarvDllHandle module, const AString& exportName);
void* TarvGetProc(TarvDllHandle module, const char* exportName);
// Releases a library handle; false when it was not valid.
bool TarvCloseDll(TarvDllHandle module);
// The text of the last failure of the functions above (this thread).
AString TarvGetLastDllError();
// The platform's file name of a library name: "Kernel" or "Kernel.dll" ->
// "libKernel.so"; names that already end in ".so" stay.
AString TarvPlatformLibraryName(const AString& libraryName);

// The environment variable whose folders (colon-separated) are searched
// first for a library given by bare name.
inline constexpr const char* kTarvLibraryPathVariable = "SOLIDRA_LIBRARY_PATH";
// The symbol that TarvGetDllFactory calls when none is given.
inline constexpr const char* kTarvDefaultDllFactorySymbol = "GetDllFactory";
// Loads lib<name>.so once per process and returns what its exported getter
// (a function without arguments returning void*) answers; the same answer is
// given to later calls. The library is searched in: the folders of the
// environment variable SOLIDRA_LIBRARY_PATH (colon-separated), the folder of
// the running program and its ../lib, the folder of the library that holds
// this code (so a library installed beside libSolidra.so is found without the
// variable), then the default search of the dynamic loader. Null on failure,
// with the reason in TarvGetLastDllError: every folder tried, the loader's
// reason for each file found there that did not load, and the variable.
// Safe to call from several threads.
void* TarvGetDllFactory(const AString& libraryName, const char* getterSymbol = kTarvDefaultDllFactorySymbol);
// The folders searched for a bare library name, in order (without the loader's own search).
std::vector<AString> TarvGetLibrarySearchFolders();

// ---- Processes ------------------------------------------------------------

struct TarvProcess;
using TarvProcessHandle = TarvProcess*;

// Optional settings of TarvCreateProcess.
struct TarvProcessOptions {
    // Files for the standard streams (empty: inherited; standard input is
    // /dev/null unless given). Output files are created or truncated.
    AString stdinPath;
    AString stdoutPath;
    AString stderrPath;
    // Both output streams into stdoutPath.
    bool mergeStderrIntoStdout = false;
};

// Status codes of TarvWaitForSingleObject and exit code while running.
inline constexpr int kTarvWaitObject0 = 0;
inline constexpr int kTarvWaitTimeout = 258;
inline constexpr int kTarvWaitFailed = -1;
inline constexpr int kTarvStillActive = 259;
inline constexpr unsigned kTarvInfinite = 0xFFFFFFFFu;

// Starts a program with posix_spawn, never through a shell: the arguments go
// to the program unchanged. `program` is the file to run; when it is empty
// the first argument is. A program name without "/" is searched in PATH.
// `arguments` are the whole argument vector, the program's name first.
// `environmentAdditions` are "NAME=value" texts that are added to (or
// replace in) the current environment. The child runs in a process group of
// its own, so that TarvTerminateProcessTree reaches its children too.
// Returns 0 and fills `handle` on success, else an errno value (handle null).
int TarvCreateProcess(const AString& program, const std::vector<AString>& arguments, TarvProcessHandle& handle,
                      const AString& workingDirectory = AString(),
                      const std::vector<AString>& environmentAdditions = {},
                      const TarvProcessOptions* options = nullptr);
// True while the process has not ended.
bool TarvIsProcessRunning(TarvProcessHandle handle);
// Waits at most `milliseconds` (kTarvInfinite: no limit) for the end of the
// process: kTarvWaitObject0 when it ended, kTarvWaitTimeout, kTarvWaitFailed.
int TarvWaitForSingleObject(TarvProcessHandle handle, unsigned milliseconds);
// The exit code (128 + signal number for a process ended by a signal), or
// kTarvStillActive while it runs. False for a null handle.
bool TarvGetProcessExitCode(TarvProcessHandle handle, int& exitCode);
// The process id, or -1.
int TarvGetProcessId(TarvProcessHandle handle);
// Kills the process and everything in its process group (SIGKILL) and reaps
// the process. Returns 0 on success (also when it had ended already).
int TarvTerminateProcessTree(TarvProcessHandle handle);
// Releases the handle. A process still running is left running (it is reaped
// in the background when it ends).
bool TarvCloseHandle(TarvProcessHandle handle);

// ---- Resource use of this process ------------------------------------------

// CPU time (user + system) of this process so far, in milliseconds.
double TarvGetCpuTime();
// Memory use of this process in bytes: the peak resident size, or the current one.
size_t TarvGetMemoryUsage(bool peak);
