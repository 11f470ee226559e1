/*
 * Wraps one module, either a shared library loaded by name or a set of entry points linked into
 * the program, behind the same calls. Load hands out an object only when the five required entry
 * points were found. Afterwards each call checks m_unloaded and its entry point first, so a module
 * that is gone answers with a failure value instead of running unmapped code. Unload ends that
 * life once, and only with the module's consent.
 */
#include "desktop/DesktopModule.h"

#include <dlfcn.h>
#include <link.h>

#include "lumenta/EditorFactory.h"

const IID IID_IEditor3DFactory = MakeGUID(L"{6E95B8F0-BCBF-11D4-A3C0-00010235134F}");

namespace {
AString LibraryPathOf(TarvDllHandle handle)
{
    link_map* map = nullptr;
    // The dynamic linker's own record gives the path the library was really loaded from. A linked
    // module has a null handle and so an empty path.
    if (handle && dlinfo(handle, RTLD_DI_LINKMAP, &map) == 0 && map && map->l_name)
        return AString::FromUtf8(map->l_name);
    return AString();
}
} // namespace

CDesktopModule::CDesktopModule(const AString& name, TarvDllHandle handle, const ModuleEntryPoints& entries)
    : m_name(name), m_path(LibraryPathOf(handle)), m_handle(handle), m_entries(entries)
{
}

// Accepts 1 to 64 ASCII letters, digits or underscores: "Part_3D" passes, "../x" fails on its dots
// and slash.
bool CDesktopModule::IsModuleName(const AString& name)
{
    if (name.empty() || name.size() > 64)
        return false;
    for (wchar_t c : name)
        if (!((c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') || c == L'_'))
            return false;
    return true;
}

std::unique_ptr<CDesktopModule> CDesktopModule::Load(const AString& name, AString& error)
{
    // A name comes from design files too: it never names a path.
    if (!IsModuleName(name)) {
        error = L"\"" + name + L"\" is no module name (letters, digits and _ only)";
        return nullptr;
    }
    TarvDllHandle handle = TarvLoadDll(name);
    if (!handle) {
        error = L"The module " + name + L" did not load: " + TarvGetLastDllError();
        return nullptr;
    }
    ModuleEntryPoints entries;
    entries.getFactoryInterface = reinterpret_cast<void* (*)(const IID*)>(TarvGetProc(handle, "DllGetFactoryInterface"));
    entries.getClassObject = reinterpret_cast<DllGetClassObjectFunction>(TarvGetProc(handle, "DllGetClassObject"));
    entries.canUnloadNow = reinterpret_cast<DllCanUnloadNowFunction>(TarvGetProc(handle, "DllCanUnloadNow"));
    entries.registerServer = reinterpret_cast<DllRegisterServerFunction>(TarvGetProc(handle, "DllRegisterServer"));
    entries.unregisterServer =
        reinterpret_cast<DllUnregisterServerFunction>(TarvGetProc(handle, "DllUnregisterServer"));
    // Names the first gap in this order: a library lacking both register functions is reported for
    // DllRegisterServer.
    const char* missing = !entries.getFactoryInterface ? "DllGetFactoryInterface"
                          : !entries.getClassObject    ? "DllGetClassObject"
                          : !entries.canUnloadNow      ? "DllCanUnloadNow"
                          : !entries.registerServer    ? "DllRegisterServer"
                          : !entries.unregisterServer  ? "DllUnregisterServer"
                                                       : nullptr;
    if (missing) {
        error = L"The module " + name + L" has no entry point " + AString::FromUtf8(missing);
        // No object owns the handle yet, so it has to be closed here.
        TarvCloseDll(handle);
        return nullptr;
    }
    return std::unique_ptr<CDesktopModule>(new CDesktopModule(name, handle, entries));
}

// Runs attach, if given, before the object exists; detach is its counterpart in Unload. The null
// handle is what tells Unload that there is no library to close.
std::unique_ptr<CDesktopModule> CDesktopModule::FromEntryPoints(const AString& name, const ModuleEntryPoints& entries)
{
    if (entries.attach)
        entries.attach();
    return std::unique_ptr<CDesktopModule>(new CDesktopModule(name, nullptr, entries));
}

// A refusal is not acted on here: the library then stays loaded, or detach is not run.
CDesktopModule::~CDesktopModule()
{
    Unload();
}

HRESULT CDesktopModule::Register()
{
    return m_unloaded || !m_entries.registerServer ? E_UNEXPECTED : m_entries.registerServer();
}

HRESULT CDesktopModule::Unregister()
{
    return m_unloaded || !m_entries.unregisterServer ? E_UNEXPECTED : m_entries.unregisterServer();
}

HRESULT CDesktopModule::GetClassObject(REFCLSID clsid, REFIID iid, void** object)
{
    if (m_unloaded || !m_entries.getClassObject) {
        // Clears the caller's pointer on this early exit, so that no stale value is taken for an
        // object.
        if (object)
            *object = nullptr;
        return E_UNEXPECTED;
    }
    return m_entries.getClassObject(clsid, iid, object);
}

HRESULT CDesktopModule::CanUnloadNow()
{
    // Without a canUnloadNow entry the answer is S_FALSE, so Unload always refuses such a module.
    return m_unloaded || !m_entries.canUnloadNow ? S_FALSE : m_entries.canUnloadNow();
}

IEditor3DFactory* CDesktopModule::GetEditorFactory()
{
    if (m_unloaded || !m_entries.getFactoryInterface)
        return nullptr;
    // The entry point returns void*, so the cast holds only if the module really gives an
    // IEditor3DFactory for this IID.
    return static_cast<IEditor3DFactory*>(m_entries.getFactoryInterface(&IID_IEditor3DFactory));
}

// Repeated calls succeed without doing anything more. Anything but S_OK from the module leaves it
// fully usable.
bool CDesktopModule::Unload()
{
    if (m_unloaded)
        return true;
    if (CanUnloadNow() != S_OK)
        return false;
    // Set before the teardown, so a call that comes back during it is already turned away.
    m_unloaded = true;
    if (m_handle) {
        TarvCloseDll(m_handle);
        m_handle = nullptr;
    } else if (m_entries.detach) {
        m_entries.detach();
    }
    return true;
}
