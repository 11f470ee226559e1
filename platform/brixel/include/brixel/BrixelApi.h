#pragma once
// Common declarations of the kernel interface: the library's name and its
// exported getter, the visibility of the interface classes, the records of
// other layers that the interface passes through by pointer only, and a small
// owning handle for kernel entities.
#include <utility>

// Interface classes keep default visibility, so that their type information
// is the same on both sides of the library boundary (dynamic_cast between
// IFace and IEditableFace works in the caller).
#define BRIXEL_INTERFACE __attribute__((visibility("default")))

namespace brixel {
// The name the core loads the kernel library by (TarvGetDllFactory).
inline constexpr const wchar_t* kLibraryName = L"Brixel";
// The library's one export: a function without arguments that returns the
// process-wide kernel factory (an INativeKernelFactory) as void*.
inline constexpr const char* kFactoryGetterSymbol = "GetBrixelKernelFactory";
using FactoryGetter = void* (*)();
} // namespace brixel

// Records and interfaces of other layers that the kernel interface only
// passes along.
class CBasicBodyMesh;
class CBasicBodyMeshFactory;
class SweepAnnotationInfo;
class IMessageManager;
class ISolidraUtilityFunctions;
class IGeometryUIManager;
class MendOptions;
class FeatureTolerances;
class FeatureRemovalOptions;
class CustomGeometryOperationData;
namespace io {
class CBlock;
}

// Owns one reference on a kernel entity (face, edge, vertex) and gives it
// back with Release when it goes. Copying takes a further reference.
template <class T>
class BrixelRef {
public:
    BrixelRef() = default;
    // Takes over a reference the caller holds (for example a new clone).
    explicit BrixelRef(T* p) : m_p(p) {}
    BrixelRef(const BrixelRef& o) : m_p(o.m_p) { if (m_p) m_p->AddRef(); }
    BrixelRef(BrixelRef&& o) noexcept : m_p(std::exchange(o.m_p, nullptr)) {}
    BrixelRef& operator=(const BrixelRef& o)
    {
        if (this != &o) {
            if (o.m_p)
                o.m_p->AddRef();
            reset();
            m_p = o.m_p;
        }
        return *this;
    }
    BrixelRef& operator=(BrixelRef&& o) noexcept
    {
        if (this != &o) {
            reset();
            m_p = std::exchange(o.m_p, nullptr);
        }
        return *this;
    }
    ~BrixelRef() { reset(); }

    void reset()
    {
        if (m_p)
            std::exchange(m_p, nullptr)->Release();
    }
    // Gives up ownership without releasing.
    T* release() { return std::exchange(m_p, nullptr); }
    T* get() const { return m_p; }
    T* operator->() const { return m_p; }
    T& operator*() const { return *m_p; }
    explicit operator bool() const { return m_p != nullptr; }

private:
    T* m_p = nullptr;
};
