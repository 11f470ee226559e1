#pragma once
// CDesktopModule: a module of the desktop (such as "Solidra"), loaded by
// name as the desktop loads its modules: the shared library lib<name>.so is
// searched like every library loaded by name (SOLIDRA_LIBRARY_PATH, the
// program's folder and its ../lib, ...), and its entry points are taken
// from it: DllGetFactoryInterface, DllGetClassObject, DllCanUnloadNow,
// DllRegisterServer and DllUnregisterServer. A program that links a module
// instead gives the same entry points (with the module's attach and detach,
// what loading and unloading the library would run).
//
// The desktop asks the module's editor factory with the factory's
// interface identifier, registers and unregisters its COM classes, and
// unloads it only when the module says it can be unloaded.
#include <memory>

#include "com/Com.h"
#include "halvane/AString.h"
#include "halvane/System.h"

class IEditor3DFactory;

// The editor factory's interface identifier that the desktop asks for.
extern const IID IID_IEditor3DFactory;

struct ModuleEntryPoints {
    void* (*getFactoryInterface)(const IID* iid) = nullptr;
    DllGetClassObjectFunction getClassObject = nullptr;
    DllCanUnloadNowFunction canUnloadNow = nullptr;
    DllRegisterServerFunction registerServer = nullptr;
    DllUnregisterServerFunction unregisterServer = nullptr;
    // What loading and unloading a library runs (its start-up and its end);
    // unused for a library loaded by name, whose loader runs them.
    void (*attach)() = nullptr;
    void (*detach)() = nullptr;
};

class CDesktopModule {
public:
    // Loads lib<name>.so and takes its entry points; null, with the reason
    // in `error`, when the name is no module name, the library does not load
    // or it lacks an entry point.
    static std::unique_ptr<CDesktopModule> Load(const AString& name, AString& error);
    // Whether the text is a module name: 1 to 64 letters, digits and "_"
    // (never a path, whatever a design file says).
    static bool IsModuleName(const AString& name);
    // A module linked into the program; attach runs now.
    static std::unique_ptr<CDesktopModule> FromEntryPoints(const AString& name, const ModuleEntryPoints& entries);
    // Unloads the module when it can be unloaded (it stays loaded otherwise).
    ~CDesktopModule();
    CDesktopModule(const CDesktopModule&) = delete;
    CDesktopModule& operator=(const CDesktopModule&) = delete;

    const AString& GetName() const { return m_name; }
    bool IsLoadedByName() const { return m_handle != nullptr; }
    // The library file, for a module loaded by name.
    const AString& GetPath() const { return m_path; }

    HRESULT Register();
    HRESULT Unregister();
    HRESULT GetClassObject(REFCLSID clsid, REFIID iid, void** object);
    HRESULT CanUnloadNow();
    // The module's editor factory (null when it gives none).
    IEditor3DFactory* GetEditorFactory();
    // Unloads the module; false (refused, the module stays) unless it can be unloaded.
    bool Unload();
    bool IsUnloaded() const { return m_unloaded; }

private:
    CDesktopModule(const AString& name, TarvDllHandle handle, const ModuleEntryPoints& entries);

    AString m_name;
    AString m_path;
    TarvDllHandle m_handle;
    ModuleEntryPoints m_entries;
    bool m_unloaded = false;
};
