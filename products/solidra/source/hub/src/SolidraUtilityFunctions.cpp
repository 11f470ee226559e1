/*
 * Answers the hub's questions about folders from the desktop when there is one. Without a desktop,
 * the temporary, replay and install folders come from the base class, while the engine subfolder
 * and the library folders come back empty.
 */
#include "solidra/SolidraUtilityFunctions.h"

#include "desktop/IDesktop.h"
#include "winsys/DebugOutput.h"

AString CSolidraUtilityFunctions::GetTempDir()
{
    return m_desktop ? m_desktop->GetTempDir() : ISolidraUtilityFunctions::GetTempDir();
}

AString CSolidraUtilityFunctions::GetReplayDir()
{
    const AString folder = m_desktop ? m_desktop->GetReplayDir() : AString();
    // An empty folder from the desktop counts as none, so the base class decides here too.
    if (folder.empty())
        return ISolidraUtilityFunctions::GetReplayDir();
    // Ensures one closing slash, so a file name can be appended directly: "/tmp/replay" becomes
    // "/tmp/replay/".
    return folder.EndsWith(L"/") ? folder : AString(folder + L"/");
}

void CSolidraUtilityFunctions::NoteReplayFile(const AString& path)
{
    ISolidraUtilityFunctions::NoteReplayFile(path);
    winsys::OutputDebugString(L"Replay recording: geometry calls are recorded into " + path + L"\n");
}

AString CSolidraUtilityFunctions::GetInstallDir()
{
    return m_desktop ? m_desktop->GetInstallationDir() : ISolidraUtilityFunctions::GetInstallDir();
}

AString CSolidraUtilityFunctions::GetEngineSubDir()
{
    // Either a missing desktop or a missing service ends in an empty text.
    IServiceObject* service = m_desktop ? m_desktop->GetService(kEngineSubFolderService) : nullptr;
    return service ? service->GetText() : AString();
}

AString CSolidraUtilityFunctions::GetPersonalLibraryDir()
{
    return m_desktop ? m_desktop->GetPersonalLibraryDir() : AString();
}

AString CSolidraUtilityFunctions::GetUserLibraryDir()
{
    return m_desktop ? m_desktop->GetUserLibraryDir() : AString();
}

AString CSolidraUtilityFunctions::GetSystemLibraryDir()
{
    return m_desktop ? m_desktop->GetSystemLibraryDir() : AString();
}
