#include "solidra/SelectByAreaFilterSettings.h"

#include "ventari/RegistryAccess.h"

namespace {

constexpr const wchar_t* kCompany = L"Tarvex";

void WriteBool(const CRegistryAccessHelper& registry, const wchar_t* name, bool value)
{
    registry.WriteInt(name, value ? 1 : 0);
}

void ReadBool(const CRegistryAccessHelper& registry, const wchar_t* name, bool& value)
{
    value = registry.ReadInt(name, value ? 1 : 0) != 0;
}

void ReadText(const CRegistryAccessHelper& registry, const wchar_t* name, AString& value)
{
    value = registry.ReadString(name, value);
}

} // namespace

CSelectByAreaFilterSettings::CSelectByAreaFilterSettings(const AString& registryRoot) : m_registryRoot(registryRoot)
{
}

void CSelectByAreaFilterSettings::Save() const
{
    const CRegistryAccessHelper registry(kCompany, GetKeyPath());
    WriteBool(registry, L"IncludeMaterial", m_includeMaterials);
    registry.WriteString(L"IncludeMaterialString", m_materials);
    WriteBool(registry, L"IncludeName", m_includeByName);
    registry.WriteString(L"IncludeNameString", m_includePattern);
    WriteBool(registry, L"ExcludeName", m_excludeByName);
    registry.WriteString(L"ExcludeNameString", m_excludePattern);
    WriteBool(registry, L"IncludeSolid", m_solids);
    WriteBool(registry, L"IncludeSheet", m_sheets);
    WriteBool(registry, L"IncludeLine", m_lines);
    WriteBool(registry, L"HideUnfiltered", m_hideUnfiltered);
}

void CSelectByAreaFilterSettings::Load()
{
    const CRegistryAccessHelper registry(kCompany, GetKeyPath());
    ReadBool(registry, L"IncludeMaterial", m_includeMaterials);
    ReadText(registry, L"IncludeMaterialString", m_materials);
    ReadBool(registry, L"IncludeName", m_includeByName);
    ReadText(registry, L"IncludeNameString", m_includePattern);
    ReadBool(registry, L"ExcludeName", m_excludeByName);
    ReadText(registry, L"ExcludeNameString", m_excludePattern);
    ReadBool(registry, L"IncludeSolid", m_solids);
    ReadBool(registry, L"IncludeSheet", m_sheets);
    ReadBool(registry, L"IncludeLine", m_lines);
    ReadBool(registry, L"HideUnfiltered", m_hideUnfiltered);
}
