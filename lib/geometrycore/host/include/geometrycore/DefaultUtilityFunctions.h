#pragma once
// CDefaultUtilityFunctions: the module's utility functions for a host without
// the desktop. The library folders (where user-defined primitives are looked
// for, in their "UserDefinedPrimitives" sub-folder) are by default:
//   personal  <data>/solidra/PersonalLib
//   user      <data>/solidra/UserLib
//   system    <installation>/share/solidra/SysLib
// where <data> is $XDG_DATA_HOME when it is an absolute path, else
// $HOME/.local/share, and <installation> is the folder above the one that
// holds the library with this code (the prefix libSolidra.so is installed
// under). Or all three are one given folder. Nothing is created. The
// temporary folder (the process's private one), the installation folder of
// external programs and their launcher are the interface's defaults.
#include "geomkernel/ISolidraUtilityFunctions.h"

class CDefaultUtilityFunctions : public ISolidraUtilityFunctions {
public:
    // The folders from the user's data folder and the installation.
    CDefaultUtilityFunctions();
    // Every library folder is `folder`.
    explicit CDefaultUtilityFunctions(const AString& folder);

    AString GetPersonalLibraryDir() override { return m_personal; }
    AString GetUserLibraryDir() override { return m_user; }
    AString GetSystemLibraryDir() override { return m_system; }

private:
    AString m_personal;
    AString m_user;
    AString m_system;
};
