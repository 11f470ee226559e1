#pragma once
// The module's utility-functions object, as far as the geometry core uses
// it: the desktop's personal, user and system library folders and the
// host's temporary folder.
#include "halvane/AString.h"

class ISolidraUtilityFunctions {
public:
    virtual ~ISolidraUtilityFunctions() = default;
    virtual AString GetPersonalLibraryDir() = 0;
    virtual AString GetUserLibraryDir() = 0;
    virtual AString GetSystemLibraryDir() = 0;
    // The host's temporary folder, ending with "/"; empty when there is none.
    virtual AString GetTempDir() { return AString(); }
};
