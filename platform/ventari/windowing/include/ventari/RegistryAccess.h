#pragma once
// CRegistryAccessHelper: settings of one section kept in the registry under
// HKEY_CURRENT_USER\Software\<company>\<section>, read with a default for
// an absent value and written at once.
#include "halvane/AString.h"

class CRegistryAccessHelper {
public:
    // The section's key below the company's key ("Tarvex" and
    // "3D Editors\Preferences\Solidra" give
    // HKEY_CURRENT_USER\Software\Tarvex\3D Editors\Preferences\Solidra).
    CRegistryAccessHelper(const AString& company, const AString& section);

    const AString& GetKeyPath() const { return m_key; }
    int ReadInt(const AString& name, int defaultValue) const;
    AString ReadString(const AString& name, const AString& defaultValue) const;
    bool WriteInt(const AString& name, int value) const;
    bool WriteString(const AString& name, const AString& value) const;
    bool HasValue(const AString& name) const;
    bool DeleteValue(const AString& name) const;

private:
    AString m_key;
};
