#pragma once
// The module's resources: its string table, accelerator tables, registry
// scripts, dialog templates and toolbar images, made once from the tables
// of SolidraResources.cpp. The table stands for the module's instance
// handle; its file is the module's (libSolidra.so, or the program that
// links the module).
#include "winsys/Resources.h"

HINSTANCE GetSolidraResources();
