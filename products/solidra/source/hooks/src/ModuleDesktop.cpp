/*
 * Keeps one plain pointer, without owning it, behind a getter and setter.
 */
#include "solidra/ModuleDesktop.h"

namespace {
IDesktop* g_moduleDesktop = nullptr;
} // namespace

IDesktop* GetModuleDesktop()
{
    return g_moduleDesktop;
}

void SetModuleDesktop(IDesktop* desktop)
{
    g_moduleDesktop = desktop;
}
