// Entry points of the shared module Solidra. The components linked into the
// module provide the rest and export their C++ interface; what is declared
// here are the module's C entry points and its start-up wiring.

#include "SdrInterrogationManager/SdrGeometryAnalyzerHelper.h"
#include "geometrycore/GeometryAnalyzerLink.h"

#define SOLIDRA_EXPORT extern "C" __attribute__((visibility("default")))

// Version of the module, for hosts that check what they loaded.
SOLIDRA_EXPORT const char* SolidraModuleVersion()
{
    return "0.1";
}

namespace {
// The geometry core reaches the mesh front end's analyser only through the
// link it owns: the module installs the analyser when it is loaded.
[[maybe_unused]] const bool kAnalyzerInstalled = (SetGeometryAnalyzerMaker(&MakeSdrGeometryAnalyzer), true);
} // namespace
