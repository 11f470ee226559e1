#include "geomkernel/DesktopMessageManager.h"

namespace {
IMessageManager* g_desktopMessageManager = nullptr;
}

IMessageManager* GetDesktopMessageManager()
{
    return g_desktopMessageManager;
}

IMessageManager* SetDesktopMessageManager(IMessageManager* manager)
{
    IMessageManager* previous = g_desktopMessageManager;
    g_desktopMessageManager = manager;
    return previous;
}
