#pragma once
// A stand-in for the module's utility functions: every library folder is
// one given folder (by default the process's private temporary folder).
#include "geomkernel/ISolidraUtilityFunctions.h"
#include "halvane/Files.h"

class CTestUtilityFunctions : public ISolidraUtilityFunctions {
public:
    explicit CTestUtilityFunctions(const AString& folder = TarvGetPrivateTempDirectory()) : m_folder(folder) {}
    AString GetPersonalLibraryDir() override { return m_folder; }
    AString GetUserLibraryDir() override { return m_folder; }
    AString GetSystemLibraryDir() override { return m_folder; }
    // The same folder, as a folder path.
    AString GetTempDir() override { return m_folder.empty() || m_folder.ends_with(L"/") ? m_folder : m_folder + L"/"; }

private:
    AString m_folder;
};
