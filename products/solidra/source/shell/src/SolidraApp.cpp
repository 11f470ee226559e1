#include "solidra/SolidraApp.h"

#include "com/Atl.h"
#include "lumenta/EditorFactory.h"
#include "mfc/Ole.h"
#include "pictavo/Pictavo.h"
#include "solidra/SolidraFactory.h"
#include "solidra/SolidraResourceIDs.h"
#include "solidra/SolidraResources.h"
#include "ventari/I18n.h"

namespace {
// The module's ATL module object and its object map of one class.
CComModule& AtlModule()
{
    static CComModule module;
    return module;
}

AtlObjectMapEntry* ObjectMap()
{
    static AtlObjectMapEntry map[] = {
        {&CLSID_SolidraDll, IDR_SOLIDRADLL_REGISTRY, &CComClassFactorySingleton<CSolidraFactory>::CreateClassObject,
         &CComCreator<CSolidraFactory>::CreateInstance, nullptr},
        {nullptr, 0, nullptr, nullptr, nullptr},
    };
    return map;
}
} // namespace

BEGIN_MESSAGE_MAP(CSolidraApp, CTarvexApp)
    ON_COMMAND(ID_HELP_FINDER, OnHelpFinder)
    ON_COMMAND(ID_HELP, OnHelp)
    ON_COMMAND(ID_CONTEXT_HELP, OnContextHelp)
    ON_COMMAND(ID_DEFAULT_HELP, OnHelpFinder)
END_MESSAGE_MAP()

CSolidraApp::CSolidraApp() : CTarvexApp(L"Solidra")
{
    m_hInstance = GetSolidraResources();
}

CSolidraApp& GetSolidraApp()
{
    static CSolidraApp app;
    return app;
}

BOOL CSolidraApp::InitInstance()
{
    COleObjectFactory::RegisterAll();
    // The ATL module's answer does not stop the start-up.
    AtlModule().Init(ObjectMap(), m_hInstance);
    AfxEnableControlContainer();
    InitLumentaDll();
    InitPictavoDLL(0);
    m_initialised = true;
    return TRUE;
}

int CSolidraApp::ExitInstance()
{
    AtlModule().Term();
    m_initialised = false;
    return CTarvexApp::ExitInstance();
}

void CSolidraApp::SetRegistryKeyFromText(const AString& text)
{
    SetRegistryKey(i18n::CStr(text));
}
