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

private:
    AString m_folder;
};
