#pragma once
// The framework's OLE class factories of a module and the module-level
// entry points built on them. A COleObjectFactory registers itself for its
// life; RegisterAll makes every factory of the module available,
// UpdateRegistryAll writes (or removes) their registry entries, and
// AfxDllGetClassObject answers the class object of a class id among them.
// AfxDllCanUnloadNow answers S_OK while no framework OLE object is alive
// (AfxOleLockApp and AfxOleUnlockApp count them).
#include <vector>

#include "com/Com.h"
#include "mfc/CmdTarget.h"

class COleObjectFactory : public CCmdTarget {
    DECLARE_DYNAMIC(COleObjectFactory)
public:
    // `progID` names the class in the registry.
    COleObjectFactory(REFCLSID clsid, const CRuntimeClass* runtimeClass, const CString& progID);
    ~COleObjectFactory() override;

    REFCLSID GetClassID() const { return m_clsid; }
    bool IsRegistered() const { return m_registered; }
    // Writes HKEY_CLASSES_ROOT\<progID>\CLSID and CLSID\{...}\ProgID (or removes them).
    virtual BOOL UpdateRegistry(BOOL registering);

    static BOOL RegisterAll();
    static void RevokeAll();
    static BOOL UpdateRegistryAll(BOOL registering = TRUE);
    static const std::vector<COleObjectFactory*>& GetFactories();

private:
    CLSID m_clsid;
    const CRuntimeClass* m_pRuntimeClass;
    CString m_progID;
    bool m_registered = false;
};

HRESULT AfxDllGetClassObject(REFCLSID clsid, REFIID iid, void** object);
HRESULT AfxDllCanUnloadNow();
void AfxOleLockApp();
void AfxOleUnlockApp();
