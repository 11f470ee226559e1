#include "pictavo/Pictavo.h"

namespace {
bool g_initialised = false;
} // namespace

void InitPictavoDLL(int)
{
    g_initialised = true;
}

bool IsPictavoInitialised()
{
    return g_initialised;
}
