#pragma once
// The folder a desktop program keeps its settings and temporary files in:
// made when missing (with its "temp" folder), its "registry.reg" the
// registry's file from now on, and the desktop's options that point into it.
#include <filesystem>

#include "desktop/Desktop.h"

DesktopOptions UseDesktopFolder(const std::filesystem::path& folder);
