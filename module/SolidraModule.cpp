// Entry points of the shared module Solidra. The components linked into the
// module provide the rest; only what is declared here with default
// visibility is exported.

#define SOLIDRA_EXPORT extern "C" __attribute__((visibility("default")))

// Version of the module, for hosts that check what they loaded.
SOLIDRA_EXPORT const char* SolidraModuleVersion()
{
    return "0.1";
}
