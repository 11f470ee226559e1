#pragma once
// CSolidraUtilityFunctions: the module's utility functions over the host
// desktop: the desktop's temporary, installation and library folders, its
// engine sub-folder (service 52000), copying files and running outside
// programs (in the installation folder, with an argument vector, never
// through a shell; polled every 100 ms with the progress monitor's abort).
// The module's factory makes the one object when it is initialised and
// deletes it when it is uninitialised; every design's geometry manager
// receives it. The desktop is not owned.
#include "geomkernel/ISolidraUtilityFunctions.h"

class IDesktop;

class CSolidraUtilityFunctions : public ISolidraUtilityFunctions {
public:
    explicit CSolidraUtilityFunctions(IDesktop* desktop) : m_desktop(desktop) {}
    ~CSolidraUtilityFunctions() override = default;

    AString GetTempDir() override;
    // The desktop's replay folder, which outlives the process; the file of a
    // model is noted in the desktop's log.
    AString GetReplayDir() override;
    void NoteReplayFile(const AString& path) override;
    AString GetInstallDir() override;
    AString GetEngineSubDir() override;
    AString GetPersonalLibraryDir() override;
    AString GetUserLibraryDir() override;
    AString GetSystemLibraryDir() override;
    IDesktop* GetDesktop() const { return m_desktop; }

private:
    IDesktop* m_desktop;
};
