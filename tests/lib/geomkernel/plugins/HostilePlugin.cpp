// A plug-in that misbehaves on request, for the tests: the variable
// HOSTILE_PLUGIN_FAULT, read at every call, names one function and how it
// fails ("CreatePrimitive:throw"): "throw" throws a standard exception,
// "throw-other" an int, "nothing" answers null or 0, "wrong" a wrong answer
// (a unit that is no length, a count of parameters no primitive has).
// Otherwise it is a plain interface-version-1 cube of one width.
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

#include "geomkernel/UserDefinedPrimitiveInterface.h"

namespace {
char kName[] = "Hostile";
char kVersion[] = "1.0";
UDPPrimitiveTypeInfo g_info = {kName, kName, kName, kName, kVersion};
char kWidth[] = "Width";
UDPPrimParamDefinition g_definition[] = {{kWidth, kWidth, kUDPLengthUnit, 1.0}};
char kFaceName[] = "Top";
char* g_faceNames[] = {kFaceName};

// How `function` is to fail now: "" when it is to work.
std::string Fault(const char* function)
{
    const char* setting = std::getenv("HOSTILE_PLUGIN_FAULT");
    const std::string prefix = std::string(function) + ":";
    if (!setting || std::strncmp(setting, prefix.c_str(), prefix.size()) != 0)
        return std::string();
    const std::string how = setting + prefix.size();
    if (how == "throw")
        throw std::runtime_error("hostile " + std::string(function));
    if (how == "throw-other")
        throw 42;
    return how;
}
} // namespace

extern "C" {
UDP_EXPORT UDPPrimitiveTypeInfo* GetPrimitiveTypeInfo()
{
    return Fault("GetPrimitiveTypeInfo").empty() ? &g_info : nullptr;
}
UDP_EXPORT const char* GetLengthParameterUnits()
{
    const std::string fault = Fault("GetLengthParameterUnits");
    return fault.empty() ? "mm" : (fault == "wrong" ? "deg" : nullptr);
}
UDP_EXPORT int GetPrimitiveParametersDefinition(UDPPrimParamDefinition** definition)
{
    const std::string fault = Fault("GetPrimitiveParametersDefinition");
    *definition = fault == "nothing" ? nullptr : g_definition;
    return fault == "wrong" ? 1 << 30 : 1;
}
UDP_EXPORT int AreParameterValuesValid(char**, double*)
{
    return Fault("AreParameterValuesValid").empty() ? 1 : 0;
}
// A cube of the width, when given the modeller's functions.
UDP_EXPORT int CreatePrimitive(void* callbacks, void* context, double* values)
{
    if (!Fault("CreatePrimitive").empty())
        return 0;
    auto* table = static_cast<UDPFunctionLib*>(callbacks);
    auto box = table ? reinterpret_cast<UDPCreateBoxFn>(table->entries[kUDPCreateBox]) : nullptr;
    UDPPosition corner{0, 0, 0};
    UDPPosition sizes{values[0], values[0], values[0]};
    return !box || box(&corner, &sizes, context) >= 0 ? 1 : 0;
}
UDP_EXPORT int GetRegisteredFaceNames(char*** names)
{
    *names = g_faceNames;
    return Fault("GetRegisteredFaceNames").empty() ? 1 : 0;
}
UDP_EXPORT int ProjectParametersOnToValidPlane(double*, double*)
{
    return Fault("ProjectParametersOnToValidPlane").empty() ? 1 : 0;
}
UDP_EXPORT void SetDllFullPath(const char*)
{
    Fault("SetDllFullPath");
}
}
