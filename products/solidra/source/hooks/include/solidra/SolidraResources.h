#pragma once
// The module's resources: its string table, accelerator tables, registry
// scripts, dialog templates, menus and toolbar images, as every folder of
// the module reaches them. The shell makes the table once from the tables
// of SolidraResources.cpp, which gather the resources of all folders. The
// table stands for the module's instance handle; its file is the module's
// (libSolidra.so, or the program that links the module).
#include "winsys/Resources.h"

HINSTANCE GetSolidraResources();
