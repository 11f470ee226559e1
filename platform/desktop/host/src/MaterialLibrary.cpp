/*
 * Serves a fixed table of material constants, either whole as a span or one entry at a time by
 * name.
 */
#include "desktop/MaterialLibrary.h"

#include <cwchar>
#include <limits>

namespace {
constexpr double kInfinite = std::numeric_limits<double>::infinity();

// Vacuum keeps the default of parts made before the library grew: not solved inside.
constexpr HostMaterial kHostMaterials[] = {
    {L"vacuum", 1.0, 0.0, 0.0, false},
    {L"air", 1.0006, 0.0, 0.0, true},
    {L"copper", 1.0, 0.0, 5.8e7, false},
    {L"aluminium", 1.0, 0.0, 3.77e7, false},
    {L"gold", 1.0, 0.0, 4.1e7, false},
    {L"pec", 1.0, 0.0, kInfinite, false},
    {L"FR-4", 4.4, 0.02, 0.0, true},
    {L"PTFE", 2.1, 0.0002, 0.0, true},
    {L"alumina", 9.8, 0.0001, 0.0, true},
    {L"silicon", 11.9, 0.0, 4.4e-4, true},
};
} // namespace

std::span<const HostMaterial> GetHostMaterialLibrary()
{
    return kHostMaterials;
}

// The comparison is exact, so L"fr-4" misses L"FR-4" and gives null. A hit points into the static
// table: callers must not free it, and `name` must not be null.
const HostMaterial* FindHostLibraryMaterial(const wchar_t* name)
{
    for (const HostMaterial& material : kHostMaterials)
        if (std::wcscmp(material.name, name) == 0)
            return &material;
    return nullptr;
}
