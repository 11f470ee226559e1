#pragma once
// The module's utility-functions object: the desktop's library folders, its
// folder for temporary files and its launcher of external programs. The module
// owns it; callers borrow it.
#include <vector>

#include "halvane/AString.h"

class CProgressMonitor;

// What a run of an external program came to.
struct ExternalProgramResult {
    bool started = false;
    bool aborted = false;
    // The exit code (128 + signal number for a program ended by a signal); -1
    // when the program did not start or was aborted.
    int exitCode = -1;
};

class ISolidraUtilityFunctions {
public:
    virtual ~ISolidraUtilityFunctions() = default;
    virtual AString GetPersonalLibraryDir() = 0;
    virtual AString GetUserLibraryDir() = 0;
    virtual AString GetSystemLibraryDir() = 0;

    // The desktop's folder for temporary files (by default the process's
    // private temporary folder).
    virtual AString GetTempDir();
    // The folder of the replay files that recording geometry calls writes
    // (ends with a separator); by default "GCReplays/" in the temporary
    // folder, empty when there is none.
    virtual AString GetReplayDir();
    // Tells the user where the recorded geometry calls of a model go; by
    // default a line of the debug log (tag "GeometryCore").
    virtual void NoteReplayFile(const AString& path);
    // The desktop's installation folder: where its programs are (by default
    // the folder of the running program).
    virtual AString GetInstallDir();
    // The installation folder of the outside reader of the CAD part and
    // assembly formats (file types 177 and 178); empty (the default) when no
    // such reader is installed, and those files are then not read.
    virtual AString GetCadReaderDir() { return AString(); }
    // The desktop's sub-folder of its engine programs; empty (the default)
    // when the desktop names none.
    virtual AString GetEngineSubDir() { return AString(); }
    // Copies a file; with `overwrite` the destination is deleted first (a
    // failed deletion is not reported). False when the copy failed.
    virtual bool CopyFile(const AString& source, const AString& destination, bool overwrite);
    // Runs the program named from the installation folder followed by the
    // sub-folder, with the arguments (never through a shell; the program's
    // file name first in the vector is added here), and waits for its end.
    // Every 100 ms the progress monitor, when given, gets progress 0 and is
    // asked whether to abort; an abort kills the program. True only when the
    // program started, was not aborted and ended with exit code 0; `result`,
    // when given, tells which of these happened. A name ending in ".exe" runs
    // the program without that suffix.
    virtual bool RunExternalProgram(const AString& programName, const AString& subFolder,
                                    const std::vector<AString>& arguments, CProgressMonitor* monitor,
                                    ExternalProgramResult* result = nullptr);
};
