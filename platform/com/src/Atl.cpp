/*
 * Keeps a module's class map, hands out class factories from it, and writes or removes the
 * module's registry entries. Init stores the map, and until then GetClassObject and both server
 * calls fail. GetClassObject makes a factory at its first request and caches it in the map entry,
 * where Term later releases it. RegisterServer and UnregisterServer walk the same map, run each
 * matching entry's registry script through CRegistrar, then handle the type library if asked.
 */
#include "com/Atl.h"

#include <filesystem>

#include "com/Registrar.h"
#include "winsys/Registry.h"

namespace {
CComModule* g_module = nullptr;
} // namespace

CComModule* GetAtlModule()
{
    return g_module;
}

CComModule::CComModule()
{
    // The first module constructed stays the global one; later ones leave the pointer alone.
    if (!g_module)
        g_module = this;
}

CComModule::~CComModule()
{
    Term();
    if (g_module == this)
        g_module = nullptr;
}

HRESULT CComModule::Init(AtlObjectMapEntry* map, HINSTANCE instance, const GUID* libid)
{
    m_map = map;
    m_instance = instance;
    m_libid = libid;
    return map ? S_OK : E_INVALIDARG;
}

void CComModule::Term()
{
    if (!m_map)
        return;
    // The map has no count: an entry with a null clsid ends it.
    for (AtlObjectMapEntry* e = m_map; e->clsid; ++e)
        if (e->classObject) {
            IUnknown* object = e->classObject;
            // The entry is emptied before Release, so code run by the release finds no pointer to
            // a dying factory.
            e->classObject = nullptr;
            object->Release();
        }
    m_map = nullptr;
}

HRESULT CComModule::GetClassObject(REFCLSID clsid, REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    if (!m_map)
        return CLASS_E_CLASSNOTAVAILABLE;
    for (AtlObjectMapEntry* e = m_map; e->clsid; ++e) {
        if (*e->clsid != clsid || !e->getClassObject)
            continue;
        if (!e->classObject) {
            // The mutex is recursive, so making a factory may come back here on the same thread.
            std::lock_guard<std::recursive_mutex> lock(m_mapLock);
            if (!e->classObject) {
                void* made = nullptr;
                const HRESULT hr = e->getClassObject(e->createInstance, IID_IUnknown, &made);
                if (FAILED(hr))
                    return hr;
                // The map keeps this one reference; callers get their own through QueryInterface
                // below.
                e->classObject = static_cast<IUnknown*>(made);
            }
        }
        return e->classObject->QueryInterface(iid, object);
    }
    return CLASS_E_CLASSNOTAVAILABLE;
}

HRESULT CComModule::UpdateRegistryFromResource(int scriptID, BOOL registering)
{
    const std::string* script = m_instance ? m_instance->FindCustom(L"REGISTRY", scriptID) : nullptr;
    if (!script)
        return E_FAIL;
    CRegistrar registrar;
    registrar.AddReplacement(L"MODULE", m_instance->GetModuleFileName());
    return registering ? registrar.Register(*script) : registrar.Unregister(*script);
}

HRESULT CComModule::UpdateTypeLibrary(BOOL registering)
{
    // The type library: a "TYPELIB" resource of the module, or a file beside
    // the module named like it with the extension ".tlb".
    const std::wstring file = m_instance ? m_instance->GetModuleFileName() : std::wstring();
    std::filesystem::path beside(file);
    beside.replace_extension(".tlb");
    const bool hasResource = m_instance && m_instance->HasCustomType(L"TYPELIB");
    std::error_code ec;
    // With the error code overload a failing lookup counts as no file instead of throwing.
    const bool hasFile = !file.empty() && std::filesystem::exists(beside, ec);
    if (!hasResource && !hasFile)
        return TYPE_E_CANTLOADLIBRARY;
    if (!m_libid)
        return S_OK;
    const std::wstring key = std::wstring(winsys::kHKeyClassesRoot) + L"\\TypeLib\\" + StringFromGUID(*m_libid);
    // A key that is already absent counts as success, so unregistering can be repeated.
    if (!registering)
        return winsys::Registry::DeleteKey(key) || !winsys::Registry::KeyExists(key) ? S_OK : E_FAIL;
    const std::wstring where = hasFile ? beside.wstring() : file;
    return winsys::Registry::SetString(key + L"\\1.0\\0\\linux", L"", where) ? S_OK : E_FAIL;
}

HRESULT CComModule::RegisterServer(BOOL registerTypeLibrary, const CLSID* clsid)
{
    if (!m_map)
        return E_UNEXPECTED;
    for (AtlObjectMapEntry* e = m_map; e->clsid; ++e) {
        if (clsid && *clsid != *e->clsid)
            continue;
        if (e->registryScriptID) {
            const HRESULT hr = UpdateRegistryFromResource(e->registryScriptID, TRUE);
            // Stops at the first failure; entries registered before it stay registered.
            if (FAILED(hr))
                return hr;
        }
    }
    return registerTypeLibrary ? UpdateTypeLibrary(TRUE) : S_OK;
}

HRESULT CComModule::UnregisterServer(BOOL unregisterTypeLibrary, const CLSID* clsid)
{
    if (!m_map)
        return E_UNEXPECTED;
    // Unlike registering, removal goes on after a failure and answers the first error met, so one
    // bad script does not keep the others from being removed.
    HRESULT result = S_OK;
    for (AtlObjectMapEntry* e = m_map; e->clsid; ++e) {
        if (clsid && *clsid != *e->clsid)
            continue;
        if (e->registryScriptID) {
            const HRESULT hr = UpdateRegistryFromResource(e->registryScriptID, FALSE);
            if (FAILED(hr) && SUCCEEDED(result))
                result = hr;
        }
    }
    if (unregisterTypeLibrary) {
        const HRESULT hr = UpdateTypeLibrary(FALSE);
        if (FAILED(hr) && SUCCEEDED(result))
            result = hr;
    }
    return result;
}
