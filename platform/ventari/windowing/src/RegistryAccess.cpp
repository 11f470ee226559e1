/*
 * Maps one section's settings onto a registry key whose path is built once in the constructor.
 * Each call goes straight to the registry with that path, so nothing is cached.
 */
#include "ventari/RegistryAccess.h"

#include "winsys/Registry.h"

// An empty section adds no trailing backslash, and the company's key itself is used.
CRegistryAccessHelper::CRegistryAccessHelper(const AString& company, const AString& section)
    : m_key(AString(winsys::kHKeyCurrentUser) + L"\\Software\\" + company + (section.empty() ? L"" : L"\\" + section))
{
}

int CRegistryAccessHelper::ReadInt(const AString& name, int defaultValue) const
{
    const auto v = winsys::Registry::GetDword(m_key, name);
    return v ? static_cast<int>(*v) : defaultValue;
}

AString CRegistryAccessHelper::ReadString(const AString& name, const AString& defaultValue) const
{
    const auto v = winsys::Registry::GetString(m_key, name);
    return v ? AString(*v) : defaultValue;
}

bool CRegistryAccessHelper::WriteInt(const AString& name, int value) const
{
    // Stored as unsigned 32 bits, which ReadInt casts back: -1 is kept as 4294967295 and read as
    // -1.
    return winsys::Registry::SetDword(m_key, name, static_cast<uint32_t>(value));
}

bool CRegistryAccessHelper::WriteString(const AString& name, const AString& value) const
{
    return winsys::Registry::SetString(m_key, name, value);
}

bool CRegistryAccessHelper::HasValue(const AString& name) const
{
    // Looks through the names, ignoring case as the registry does, so a value of any type counts.
    for (const std::wstring& n : winsys::Registry::GetValueNames(m_key))
        if (AString(n).EqualsNoCase(name))
            return true;
    return false;
}

bool CRegistryAccessHelper::DeleteValue(const AString& name) const
{
    return winsys::Registry::DeleteValue(m_key, name);
}
