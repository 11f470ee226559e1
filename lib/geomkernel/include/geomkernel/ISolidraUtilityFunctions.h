#pragma once
// The module's utility-functions object, as far as the plug-in manager uses
// it: the desktop's personal, user and system library folders.
#include "halvane/AString.h"

class ISolidraUtilityFunctions {
public:
    virtual ~ISolidraUtilityFunctions() = default;
    virtual AString GetPersonalLibraryDir() = 0;
    virtual AString GetUserLibraryDir() = 0;
    virtual AString GetSystemLibraryDir() = 0;
};
