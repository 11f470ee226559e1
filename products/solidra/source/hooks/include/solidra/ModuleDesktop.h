#pragma once
// The desktop the module's editor factory was initialised with, as every
// folder of the module reaches it: the factory sets it when the desktop
// initialises it and clears it when it is uninitialised (null before).
class IDesktop;

IDesktop* GetModuleDesktop();
void SetModuleDesktop(IDesktop* desktop);
