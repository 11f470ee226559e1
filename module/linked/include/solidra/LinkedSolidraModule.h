#pragma once
// The module's entry points for a program that links the module's libraries
// instead of loading libSolidra.so by name (tests, benchmarks, fuzz
// targets): give them to CDesktop::AddLinkedModule under the name "Solidra".
#include <filesystem>
#include <memory>

#include "desktop/Desktop.h"
#include "desktop/DesktopModule.h"

ModuleEntryPoints LinkedSolidraModule();

// A desktop of such a program whose files live in `folder` (made when
// missing): the process's registry file becomes folder/registry.reg, the
// desktop's temporary folder folder/temp, its installation folder
// folder/install, and the module is linked under the name "Solidra".
std::unique_ptr<CDesktop> MakeLinkedDesktop(const std::filesystem::path& folder);
