/*
 * Installs a recording message manager and puts the previous one back on destruction, so scopes
 * must nest; also fetches the kernel factory by library name.
 */
#include "TestSupport.h"

#include <cmath>

#include "geomkernel/DesktopMessageManager.h"
#include "geomkernel/KernelAccess.h"
#include "halvane/System.h"
#include "halvane/Units.h"
#include "halvane/Value.h"

ScopedMessages::ScopedMessages() : m_previous(SetDesktopMessageManager(&m_manager)) {}

ScopedMessages::~ScopedMessages()
{
    SetDesktopMessageManager(m_previous);
}

INativeKernelFactory* GetKernelFactory()
{
    return static_cast<INativeKernelFactory*>(TarvGetDllFactory(brixel::kLibraryName, brixel::kFactoryGetterSymbol));
}
