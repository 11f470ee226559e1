/*
 * Keeps a process-wide list of object factories, which add themselves on construction and leave on
 * destruction. The bulk operations walk that list to write or delete registry entries and to flip
 * the registered flag. The DLL entry helpers answer class requests from the same list and report
 * unloading as possible while the lock count is zero.
 */
#include "mfc/Ole.h"

#include <algorithm>

#include "winsys/Registry.h"

IMPLEMENT_DYNAMIC(COleObjectFactory, CCmdTarget)

namespace {
std::vector<COleObjectFactory*>& Factories()
{
    // Built on first use, so a factory defined as a global in another source file can register
    // itself whatever the initialisation order.
    static std::vector<COleObjectFactory*> factories;
    return factories;
}
int g_oleObjects = 0;
} // namespace

COleObjectFactory::COleObjectFactory(REFCLSID clsid, const CRuntimeClass* runtimeClass, const CString& progID)
    : m_clsid(clsid), m_pRuntimeClass(runtimeClass), m_progID(progID)
{
    Factories().push_back(this);
}

COleObjectFactory::~COleObjectFactory()
{
    auto& all = Factories();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

BOOL COleObjectFactory::UpdateRegistry(BOOL registering)
{
    const CString clsid = StringFromGUID(m_clsid);
    const CString classKey = CString(winsys::kHKeyClassesRoot) + L"\\CLSID\\" + clsid;
    const CString progKey = CString(winsys::kHKeyClassesRoot) + L"\\" + m_progID;
    if (!registering) {
        winsys::Registry::DeleteKey(classKey);
        // Without a ProgID, progKey names no key of this class, so it must not be deleted.
        // Unregistering returns TRUE whatever the deletions report.
        if (!m_progID.empty())
            winsys::Registry::DeleteKey(progKey);
        return TRUE;
    }
    bool ok = winsys::Registry::CreateKey(classKey);
    if (!m_progID.empty()) {
        // The two entries point at each other: the ProgID leads to the CLSID and the class key
        // leads back to the ProgID.
        ok &= winsys::Registry::SetString(progKey + L"\\CLSID", L"", clsid);
        ok &= winsys::Registry::SetString(classKey + L"\\ProgID", L"", m_progID);
    }
    return ok;
}

BOOL COleObjectFactory::RegisterAll()
{
    for (COleObjectFactory* f : Factories())
        f->m_registered = true;
    return TRUE;
}

void COleObjectFactory::RevokeAll()
{
    for (COleObjectFactory* f : Factories())
        f->m_registered = false;
}

BOOL COleObjectFactory::UpdateRegistryAll(BOOL registering)
{
    BOOL ok = TRUE;
    // One failure doesn't stop the loop; the remaining factories are still processed and the
    // result is FALSE.
    for (COleObjectFactory* f : Factories())
        if (!f->UpdateRegistry(registering))
            ok = FALSE;
    return ok;
}

const std::vector<COleObjectFactory*>& COleObjectFactory::GetFactories()
{
    return Factories();
}

HRESULT AfxDllGetClassObject(REFCLSID clsid, REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    for (COleObjectFactory* f : Factories())
        if (f->GetClassID() == clsid)
            return E_NOINTERFACE; // framework factories are not COM objects here
    return CLASS_E_CLASSNOTAVAILABLE;
}

HRESULT AfxDllCanUnloadNow()
{
    return g_oleObjects == 0 ? S_OK : S_FALSE;
}

void AfxOleLockApp()
{
    ++g_oleObjects;
}

void AfxOleUnlockApp()
{
    // The count stops at zero, so a surplus unlock can't cancel out a later lock.
    if (g_oleObjects > 0)
        --g_oleObjects;
}
