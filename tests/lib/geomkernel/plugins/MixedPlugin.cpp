// A plug-in that mixes the two interface versions: the version-1
// definition function with the version-2 validity and creation functions.
// Built with UDP_INCOMPLETE it has no validity and no creation function;
// with UDP_NO_TYPE_INFO it lacks GetPrimitiveTypeInfo and CreatePrimitive2;
// with UDP_NO_UNITS it has both versions complete but no
// GetLengthParameterUnits.
#include "geomkernel/UserDefinedPrimitiveInterface.h"

namespace {
char kName[] = "Mixed";
char kVersion[] = "1.0";
[[maybe_unused]] UDPPrimitiveTypeInfo g_info = {kName, kName, kName, kName, kVersion};
char kWidth[] = "Width";
UDPPrimParamDefinition g_definition[] = {{kWidth, kWidth, kUDPLengthUnit, 1.0}};
[[maybe_unused]] UDPPrimParamDefinition2 g_definition2[] = {
    {kWidth, kWidth, kUDPLengthUnit, 3, 0, {kUDPParamDataType_Double, {}}}};
} // namespace

extern "C" {
#ifndef UDP_NO_TYPE_INFO
UDP_EXPORT UDPPrimitiveTypeInfo* GetPrimitiveTypeInfo()
{
    return &g_info;
}
#endif
#ifndef UDP_NO_UNITS
UDP_EXPORT const char* GetLengthParameterUnits()
{
    return "mm";
}
#endif
UDP_EXPORT int GetPrimitiveParametersDefinition(UDPPrimParamDefinition** definition)
{
    *definition = g_definition;
    return 1;
}
#ifndef UDP_INCOMPLETE
UDP_EXPORT int AreParameterValuesValid2(char**, UDPParam*)
{
    return 1;
}
#ifndef UDP_NO_TYPE_INFO
UDP_EXPORT int CreatePrimitive2(void*, void*, UDPParam*)
{
    return 1;
}
#endif
#endif
#ifdef UDP_NO_UNITS
UDP_EXPORT int GetPrimitiveParametersDefinition2(UDPPrimParamDefinition2** definition)
{
    *definition = g_definition2;
    return 1;
}
UDP_EXPORT int AreParameterValuesValid(char**, double*)
{
    return 1;
}
UDP_EXPORT int CreatePrimitive(void*, void*, double*)
{
    return 1;
}
#endif
}
