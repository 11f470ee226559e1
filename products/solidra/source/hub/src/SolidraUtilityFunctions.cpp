#include "solidra/SolidraUtilityFunctions.h"

#include "desktop/IDesktop.h"

AString CSolidraUtilityFunctions::GetTempDir()
{
    return m_desktop ? m_desktop->GetTempDir() : ISolidraUtilityFunctions::GetTempDir();
}

AString CSolidraUtilityFunctions::GetInstallDir()
{
    return m_desktop ? m_desktop->GetInstallationDir() : ISolidraUtilityFunctions::GetInstallDir();
}

AString CSolidraUtilityFunctions::GetEngineSubDir()
{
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
