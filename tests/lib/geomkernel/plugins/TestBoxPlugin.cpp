// A small user-defined-primitive plug-in for the tests: a box of a width, an
// angle and a count (and, in interface version 2, a label). Built once per
// interface version; version 2 can map values stored by version "1.0". Built
// with UDP_STRAY_EXPORT it also exports one function of the other version
// (a complete and a partial set), which answers nothing.
#include <cmath>
#include <cstring>

#include "geomkernel/UserDefinedPrimitiveInterface.h"

#ifndef UDP_INTERFACE_VERSION
// Used when the build sets no version. The conditions below compare only with 1, so 1 selects the
// functions on plain doubles and another value selects the ones on UDPParam.
#define UDP_INTERFACE_VERSION 1
#endif

namespace {

char kName[] = "TestBox";
char kPurpose[] = "A box for the tests";
char kCompany[] = "Solidra tests";
char kDate[] = "2024";
#if UDP_INTERFACE_VERSION == 1
char kVersion[] = "1.0";
#else
char kVersion[] = "2.0";
#endif
UDPPrimitiveTypeInfo g_info = {kName, kPurpose, kCompany, kDate, kVersion};

char kWidth[] = "Width";
char kAngle[] = "Angle";
char kCount[] = "Count";
[[maybe_unused]] char kLabel[] = "Label";
char kWidthText[] = "Width of the box";
char kAngleText[] = "Twist angle";
char kCountText[] = "Number of boxes";
[[maybe_unused]] char kLabelText[] = "Label of the box";
char kError[] = "Width must be positive";
[[maybe_unused]] char kBox[] = "box";
[[maybe_unused]] char kMapped[] = "mapped";
char kTop[] = "top";
char kSide[] = "side";
// The repeated "top" makes a list of three entries with two distinct names. GetRegisteredFaceNames
// returns the length as a literal 3, so both must change together.
char* g_faceNames[] = {kTop, kSide, kTop};

int g_setPathCalls = 0;
char g_path[1024] = "";

#if UDP_INTERFACE_VERSION == 1
// The order fixes the index used in the value arrays: 0 is the width, 1 the angle, 2 the count.
UDPPrimParamDefinition g_definition[] = {
    {kWidth, kWidthText, kUDPLengthUnit, 2.0},
    {kAngle, kAngleText, kUDPAngleUnit, 90.0},
    {kCount, kCountText, kUDPNoUnit, 3.0},
};
#else
// The type tag and the member it announces are set together, as in Int and Text, so a definition
// row cannot pair a value with another type's tag.
UDPParam Double(double v)
{
    UDPParam p;
    p.dataType = kUDPParamDataType_Double;
    p.doubleValue = v;
    return p;
}
UDPParam Int(int v)
{
    UDPParam p;
    p.dataType = kUDPParamDataType_Int;
    p.intValue = v;
    return p;
}
// Keeps the pointer without copying the text, so the text must outlive the parameter. The callers
// pass static arrays.
UDPParam Text(char* v)
{
    UDPParam p;
    p.dataType = kUDPParamDataType_String;
    p.stringValue = v;
    return p;
}
UDPPrimParamDefinition2 g_definition[] = {
    {kWidth, kWidthText, kUDPLengthUnit, 3, 0, Double(2.0)},
    {kAngle, kAngleText, kUDPAngleUnit, 3, 0, Double(90.0)},
    {kCount, kCountText, kUDPNoUnit, 2, 2, Int(3)},
    {kLabel, kLabelText, kUDPNoUnit, 0, 0, Text(kBox)},
};
// The definition of version "1.0": no label, the count an integer.
UDPPrimParamDefinition2 g_oldDefinition[] = {
    {kWidth, kWidthText, kUDPLengthUnit, 3, 0, Double(2.0)},
    {kAngle, kAngleText, kUDPAngleUnit, 3, 0, Double(90.0)},
    {kCount, kCountText, kUDPNoUnit, 2, 2, Int(3)},
};
#endif
// Follows whichever g_definition was compiled: 3 parameters in version 1, 4 in version 2 with its
// label.
constexpr int kCountOfParameters = sizeof(g_definition) / sizeof(g_definition[0]);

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

UDP_EXPORT void SetDllFullPath(const char* path)
{
    ++g_setPathCalls;
    // At most 1023 characters are copied, so the last byte keeps its initial zero and g_path stays
    // terminated. strncpy fills the rest with zeros, so a shorter path leaves nothing of a longer
    // earlier one. A null path is stored as empty text.
    std::strncpy(g_path, path ? path : "", sizeof(g_path) - 1);
}

// Test hooks.
UDP_EXPORT int TestBoxSetPathCalls()
{
    return g_setPathCalls;
}

UDP_EXPORT const char* TestBoxSetPath()
{
    return g_path;
}

UDP_EXPORT int GetPrimitiveParameters(char** names)
{
    // The caller's array needs room for kCountOfParameters pointers. They point to the plug-in's
    // static names, which the caller must not free.
    for (int i = 0; i < kCountOfParameters; ++i)
        names[i] = g_definition[i].name;
    return kCountOfParameters;
}

UDP_EXPORT int GetRegisteredFaceNames(char*** names)
{
    *names = g_faceNames;
    return 3;
}

#if UDP_INTERFACE_VERSION == 1

UDP_EXPORT int GetPrimitiveParametersDefinition(UDPPrimParamDefinition** definition)
{
    *definition = g_definition;
    return kCountOfParameters;
}

// The error text is set only on refusal, so a caller may read it only after a 0. The angle is not
// checked.
UDP_EXPORT int AreParameterValuesValid(char** error, double* values)
{
    if (values[0] > 0 && values[2] >= 1)
        return 1;
    *error = kError;
    return 0;
}

// Calls nothing through the callbacks and creates no body; the answer depends only on the sign of
// the width.
UDP_EXPORT int CreatePrimitive(void* callbacks, void* context, double* values)
{
    return values[0] > 0 ? 1 : 0;
}

// A negative width is projected to its magnitude.
UDP_EXPORT int ProjectParametersOnToValidPlane(double* current, double* projected)
{
    // A valid width leaves the projected array untouched. For a width of -4, projected[0] becomes
    // 4 and the answer is 0; the angle and the count are not copied.
    if (current[0] >= 0)
        return 1;
    projected[0] = std::fabs(current[0]);
    return 0;
}

// Older versions had the same parameters; the width is taken over by name.
UDP_EXPORT int MapParametersDefinitionVersions(double** mapped, const char* oldVersion, int numOld,
                                               UDPPrimParamDefinition* old)
{
    // Each parameter starts with its present default and is overwritten when an old one has the
    // same name; of duplicates the last wins. The old value travels in defaultValue: an old list
    // with only Width 5 gives 5, 90, 3. The array behind mapped must already hold three doubles.
    for (int i = 0; i < kCountOfParameters; ++i) {
        (*mapped)[i] = g_definition[i].defaultValue;
        for (int j = 0; j < numOld; ++j)
            if (std::strcmp(old[j].name, g_definition[i].name) == 0)
                (*mapped)[i] = old[j].defaultValue;
    }
    return 1;
}

#ifdef UDP_STRAY_EXPORT
UDP_EXPORT int CreatePrimitive2(void*, void*, UDPParam*)
{
    return 0;
}
#endif

#else

UDP_EXPORT int GetPrimitiveParametersDefinition2(UDPPrimParamDefinition2** definition)
{
    *definition = g_definition;
    return kCountOfParameters;
}

// The label must be a non-null pointer, but an empty text passes.
UDP_EXPORT int AreParameterValuesValid2(char** error, UDPParam* values)
{
    if (values[0].doubleValue > 0 && values[2].intValue >= 1 && values[3].stringValue)
        return 1;
    *error = kError;
    return 0;
}

UDP_EXPORT int CreatePrimitive2(void* callbacks, void* context, UDPParam* values)
{
    return values[0].doubleValue > 0 ? 1 : 0;
}

UDP_EXPORT int GetOldPrimitiveParametersDefinition2(const char* version, UDPPrimParamDefinition2** definition)
{
    // An unknown version answers 0 and leaves the caller's pointer as it was, so the pointer
    // counts only when the result is positive.
    if (std::strcmp(version, "1.0") != 0)
        return 0;
    *definition = g_oldDefinition;
    return sizeof(g_oldDefinition) / sizeof(g_oldDefinition[0]);
}

UDP_EXPORT int MapParametersDefinitionVersions2(UDPParam* mapped, const char* oldVersion, int numOld, UDPParam* old)
{
    // Checked before anything is written, because the copies below go by position and need exactly
    // the three values of g_oldDefinition in its order.
    if (std::strcmp(oldVersion, "1.0") != 0 || numOld != 3)
        return 0;
    mapped[0] = old[0];
    mapped[1] = old[1];
    mapped[2] = old[2];
    // The old version had no label. "mapped" differs from the default "box", so a result of this
    // function can be told from plain defaults.
    mapped[3] = Text(kMapped);
    return 1;
}

#ifdef UDP_STRAY_EXPORT
UDP_EXPORT int GetPrimitiveParametersDefinition(UDPPrimParamDefinition** definition)
{
    *definition = nullptr;
    return 0;
}
#endif

#endif
}
