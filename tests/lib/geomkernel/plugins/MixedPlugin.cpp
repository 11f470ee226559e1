// A plug-in that mixes the two interface versions: the version-1
// definition function with the version-2 validity and creation functions.
// Built with UDP_INCOMPLETE it has no validity and no creation function.
#include "geomkernel/UserDefinedPrimitiveInterface.h"

namespace {
char kName[] = "Mixed";
char kVersion[] = "1.0";
UDPPrimitiveTypeInfo g_info = {kName, kName, kName, kName, kVersion};
char kWidth[] = "Width";
UDPPrimParamDefinition g_definition[] = {{kWidth, kWidth, kUDPLengthUnit, 1.0}};
} // namespace

extern "C" {
UDP_EXPORT UDPPrimitiveTypeInfo* GetPrimitiveTypeInfo()
{
    return &g_info;
}
UDP_EXPORT const char* GetLengthParameterUnits()
{
    return "mm";
}
UDP_EXPORT int GetPrimitiveParametersDefinition(UDPPrimParamDefinition** definition)
{
    *definition = g_definition;
    return 1;
}
#ifndef UDP_INCOMPLETE
UDP_EXPORT int AreParameterValuesValid2(char** error, UDPParam* values)
{
    return 1;
}
UDP_EXPORT int CreatePrimitive2(void* callbacks, void* context, UDPParam* values)
{
    return 1;
}
#endif
}
