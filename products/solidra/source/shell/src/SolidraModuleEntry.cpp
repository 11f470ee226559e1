#include "solidra/SolidraModuleEntry.h"

#include <new>

#include "SdrInterrogationManager/SdrGeometryAnalyzerHelper.h"
#include "com/Atl.h"
#include "geometrycore/GeometryAnalyzerLink.h"
#include "mfc/Ole.h"
#include "solidra/CustomGeometryOperationRegistry.h"
#include "solidra/SolidraApp.h"
#include "solidra/SolidraFactory.h"
#include "solidra/SolidraPreferences.h"
#include "solidra/SolidraResources.h"

namespace {
// The one factory handed out by SolidraDllGetFactoryInterface; kept for the
// life of the module.
CComObject<CSolidraFactory>* g_factory = nullptr;

AFX_MODULE_STATE* ModuleState()
{
    AFX_MODULE_STATE* state = AfxGetStaticModuleState();
    if (!state->m_hCurrentResourceHandle) {
        state->m_name = L"Solidra";
        state->m_hCurrentResourceHandle = GetSolidraResources();
    }
    if (!state->m_pCurrentWinApp)
        state->m_pCurrentWinApp = &GetSolidraApp();
    return state;
}
} // namespace

void* SolidraDllGetFactoryInterface(const IID* iid)
{
    AFX_MANAGE_STATE(ModuleState());
    if (!g_factory)
        g_factory = new (std::nothrow) CComObject<CSolidraFactory>();
    if (!g_factory || !iid)
        return nullptr;
    if (*iid == SolidraFactoryIIDs[0] || *iid == SolidraFactoryIIDs[1])
        return static_cast<IEditor3DFactory*>(static_cast<Editor3DFactory*>(g_factory));
    return nullptr;
}

HRESULT SolidraDllGetClassObject(REFCLSID clsid, REFIID iid, void** object)
{
    AFX_MANAGE_STATE(ModuleState());
    if (!object)
        return E_POINTER;
    *object = nullptr;
    CComModule* module = GetAtlModule();
    const HRESULT hr = module ? module->GetClassObject(clsid, iid, object) : CLASS_E_CLASSNOTAVAILABLE;
    // A class the object map does not have is asked of the framework's factories.
    if (hr == CLASS_E_CLASSNOTAVAILABLE && !*object)
        return AfxDllGetClassObject(clsid, iid, object);
    return hr;
}

HRESULT SolidraDllCanUnloadNow()
{
    AFX_MANAGE_STATE(ModuleState());
    CComModule* module = GetAtlModule();
    return AfxDllCanUnloadNow() == S_OK && (!module || module->GetLockCount() == 0) ? S_OK : S_FALSE;
}

HRESULT SolidraDllRegisterServer()
{
    AFX_MANAGE_STATE(ModuleState());
    COleObjectFactory::UpdateRegistryAll(TRUE);
    CComModule* module = GetAtlModule();
    return module ? module->RegisterServer(TRUE) : E_UNEXPECTED;
}

HRESULT SolidraDllUnregisterServer()
{
    AFX_MANAGE_STATE(ModuleState());
    if (!COleObjectFactory::UpdateRegistryAll(FALSE))
        return SELFREG_E_CLASS;
    if (CComModule* module = GetAtlModule())
        module->UnregisterServer(TRUE);
    return S_OK;
}

void SolidraModuleAttach()
{
    AFX_MANAGE_STATE(ModuleState());
    // The geometry core reaches the mesh front end's analyser only through
    // the link it owns: the module installs the analyser when it starts,
    // whether the desktop loads it by name or a program links it.
    SetGeometryAnalyzerMaker(&MakeSdrGeometryAnalyzer);
    CSolidraApp& app = GetSolidraApp();
    if (!app.IsInitialised())
        app.InitInstance();
}

void SolidraModuleDetach()
{
    AFX_MANAGE_STATE(ModuleState());
    CSolidraApp& app = GetSolidraApp();
    if (app.IsInitialised())
        app.ExitInstance();
    // Another maker (a test's) stays.
    if (GetGeometryAnalyzerMaker() == &MakeSdrGeometryAnalyzer)
        SetGeometryAnalyzerMaker(nullptr);
    // The module state lives in the host's library and outlives an unloaded
    // module: its resources and application are taken again at the next load.
    AFX_MODULE_STATE* state = AfxGetStaticModuleState();
    state->m_hCurrentResourceHandle = nullptr;
    state->m_pCurrentWinApp = nullptr;
}

void SolidraResetModuleForTests()
{
    {
        AFX_MANAGE_STATE(ModuleState());
        delete g_factory;
        g_factory = nullptr;
        CustomGeometryOperationRegistry::Clear();
        CSolidraPreferences::DeleteInstance();
    }
    SolidraModuleDetach();
}
