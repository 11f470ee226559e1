#pragma once
// ATL: the module object of a COM server (its lock count, its critical
// section and its object map of registered classes with their class
// objects, registry scripts and creators), COM objects made from classes
// that answer their interfaces, the creator of new objects and the
// singleton class factory.
//
// A class T of a COM object derives from its interfaces (each an IUnknown)
// and answers `void* InternalQueryInterface(REFIID)`: the interface pointer
// for an identifier it has, else null. CComObject<T> adds the reference
// count (a signed 32-bit count starting at 0) and locks the module for its
// whole life.
#include <cstdint>
#include <mutex>
#include <new>
#include <vector>

#include "com/Com.h"
#include "winsys/Resources.h"

class CComModule;

// The module object of this module (null before one was made).
CComModule* GetAtlModule();

// The creator of a map entry's objects; the factory of its class object.
using AtlCreateFunction = HRESULT (*)(IUnknown* outer, REFIID iid, void** object);
using AtlClassObjectFunction = HRESULT (*)(AtlCreateFunction create, REFIID iid, void** object);

struct AtlObjectMapEntry {
    const CLSID* clsid = nullptr;
    int registryScriptID = 0; // the "REGISTRY" resource of the class
    AtlClassObjectFunction getClassObject = nullptr;
    AtlCreateFunction createInstance = nullptr;
    IUnknown* classObject = nullptr; // made on the first request, released by Term
};

class CComModule {
public:
    CComModule();
    virtual ~CComModule();
    CComModule(const CComModule&) = delete;
    CComModule& operator=(const CComModule&) = delete;

    // Takes the object map (an array ended by an entry without class id) and
    // the module's resources; `libid` names its type library (null: none).
    HRESULT Init(AtlObjectMapEntry* map, HINSTANCE instance, const GUID* libid = nullptr);
    // Releases the class objects of the map.
    void Term();
    bool IsInitialised() const { return m_map != nullptr; }

    int32_t Lock() { return ++m_lockCount; }
    int32_t Unlock() { return --m_lockCount; }
    int32_t GetLockCount() const { return m_lockCount; }
    HINSTANCE GetResourceInstance() const { return m_instance; }

    // The class object of a class in the map, made on first request (under
    // the module's critical section, checked again inside it) and asked for
    // the interface. S_OK, an error of the class object, or
    // CLASS_E_CLASSNOTAVAILABLE (with `object` null) for a class not in the map.
    HRESULT GetClassObject(REFCLSID clsid, REFIID iid, void** object);
    // Runs each entry's registry script (and, asked, registers the type
    // library); the first failure is the result. Without a type library
    // among the module's resources (type "TYPELIB") or beside its file
    // ("<module>.tlb"), the type library step answers TYPE_E_CANTLOADLIBRARY.
    HRESULT RegisterServer(BOOL registerTypeLibrary, const CLSID* clsid = nullptr);
    HRESULT UnregisterServer(BOOL unregisterTypeLibrary, const CLSID* clsid = nullptr);
    // Runs one registry script of the module's resources, %MODULE% being
    // the module's file.
    HRESULT UpdateRegistryFromResource(int scriptID, BOOL registering);

    std::recursive_mutex& GetObjectMapLock() { return m_mapLock; }

private:
    HRESULT UpdateTypeLibrary(BOOL registering);

    AtlObjectMapEntry* m_map = nullptr;
    HINSTANCE m_instance = nullptr;
    const GUID* m_libid = nullptr;
    int32_t m_lockCount = 0;
    std::recursive_mutex m_mapLock;
};

template <class T>
class CComObject final : public T {
public:
    template <class... Args>
    explicit CComObject(Args&&... args) : T(std::forward<Args>(args)...)
    {
        if (CComModule* module = GetAtlModule())
            module->Lock();
    }
    ~CComObject() override
    {
        if (CComModule* module = GetAtlModule())
            module->Unlock();
    }

    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        if (!object)
            return E_POINTER;
        *object = this->InternalQueryInterface(iid);
        if (!*object)
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    uint32_t AddRef() override { return uint32_t(++m_refCount); }
    uint32_t Release() override
    {
        const int32_t count = --m_refCount;
        if (count == 0)
            delete this;
        return uint32_t(count);
    }
    int32_t GetRefCount() const { return m_refCount; }

    // A new object with count 0; E_OUTOFMEMORY when it cannot be made.
    static HRESULT CreateInstance(CComObject<T>** out)
    {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        try {
            *out = new CComObject<T>();
        } catch (...) {
            return E_OUTOFMEMORY;
        }
        return S_OK;
    }

private:
    int32_t m_refCount = 0;
};

// A class object kept in a module's object map: the map's own reference
// does not lock the module, every further reference does (so a module whose
// class objects only the map holds may be unloaded).
template <class T>
class CComObjectCached final : public T {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        if (!object)
            return E_POINTER;
        *object = this->InternalQueryInterface(iid);
        if (!*object)
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    uint32_t AddRef() override
    {
        if (++m_refCount == 2)
            if (CComModule* module = GetAtlModule())
                module->Lock();
        return uint32_t(m_refCount);
    }
    uint32_t Release() override
    {
        const int32_t count = --m_refCount;
        if (count == 1)
            if (CComModule* module = GetAtlModule())
                module->Unlock();
        if (count == 0)
            delete this;
        return uint32_t(count);
    }

private:
    int32_t m_refCount = 0;
};

// Makes new objects of T for the map's plain creation: no aggregation; one
// reference held around construction; the object is deleted again when it
// does not have the interface.
template <class T>
struct CComCreator {
    static HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object)
    {
        if (!object)
            return E_POINTER;
        *object = nullptr;
        if (outer)
            return CLASS_E_NOAGGREGATION;
        CComObject<T>* created = nullptr;
        try {
            created = new CComObject<T>();
        } catch (...) {
            return E_OUTOFMEMORY;
        }
        created->AddRef();
        const HRESULT hr = created->QueryInterface(iid, object);
        created->Release(); // deletes it when the query failed
        return hr;
    }
};

// The singleton class factory of T: every CreateInstance answers from one
// object, made on the first call (under the factory's lock, checked again
// inside it) and kept until the factory goes.
template <class T>
class CComClassFactorySingleton : public IClassFactory {
public:
    virtual ~CComClassFactorySingleton()
    {
        if (m_cached)
            m_cached->Release();
    }
    void* InternalQueryInterface(REFIID iid)
    {
        if (iid == IID_IUnknown || iid == IID_IClassFactory)
            return static_cast<IClassFactory*>(this);
        return nullptr;
    }
    HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) override
    {
        if (!object)
            return E_POINTER;
        *object = nullptr;
        if (outer)
            return CLASS_E_NOAGGREGATION;
        if (!m_cached) {
            std::lock_guard<std::mutex> lock(m_lock);
            if (!m_cached) {
                CComObject<T>* created = nullptr;
                try {
                    created = new CComObject<T>();
                } catch (...) {
                    return E_OUTOFMEMORY;
                }
                created->AddRef();
                m_cached = created;
            }
        }
        return m_cached->QueryInterface(iid, object);
    }
    HRESULT LockServer(BOOL lock) override
    {
        if (CComModule* module = GetAtlModule())
            lock ? module->Lock() : module->Unlock();
        return S_OK;
    }
    // The class object of a map entry: a new cached factory holding one
    // reference, the caller's (the map's), as the interface asked for.
    static HRESULT CreateClassObject(AtlCreateFunction, REFIID iid, void** object)
    {
        if (!object)
            return E_POINTER;
        *object = nullptr;
        CComObjectCached<CComClassFactorySingleton<T>>* created = nullptr;
        try {
            created = new CComObjectCached<CComClassFactorySingleton<T>>();
        } catch (...) {
            return E_OUTOFMEMORY;
        }
        void* itf = created->InternalQueryInterface(iid);
        if (!itf) {
            delete created;
            return E_NOINTERFACE;
        }
        created->AddRef();
        *object = itf;
        return S_OK;
    }

private:
    IUnknown* m_cached = nullptr;
    std::mutex m_lock;
};
