// A primitive plug-in for the tests: a box of a width, a depth and a height
// (in mm) standing on the origin, whose top, front and side faces it names
// by position. It also names a face it does not register and one twice, to
// be told about them.
//
// Built with NAMED_BOX_PROFILE it speaks interface version 2 and takes two
// more parameters: a profile file ("*.prf") and a finish to choose.
#include "geomkernel/UserDefinedPrimitiveInterface.h"

namespace {
// The names are writable arrays because the interface's tables hold plain char pointers, to which
// a string literal does not convert in C++. They have static storage, so the pointers handed out
// through the exported functions stay valid while the plug-in is loaded.
char kName[] = "NamedBox";
char kPurpose[] = "A box with named faces";
char kCompany[] = "Solidra tests";
char kDate[] = "2024";
char kVersion[] = "1.0";
UDPPrimitiveTypeInfo g_info = {kName, kPurpose, kCompany, kDate, kVersion};

char kWidth[] = "Width";
char kDepth[] = "Depth";
char kHeight[] = "Height";
char kText[] = "A length";
#ifndef NAMED_BOX_PROFILE
// The order here fixes the meaning of the values passed back later: index 0 is the width, 1 the
// depth and 2 the height. Reordering these rows means changing the indices in the checks and in
// the box builder too.
UDPPrimParamDefinition g_definition[] = {
    {kWidth, kText, kUDPLengthUnit, 10.0},
    {kDepth, kText, kUDPLengthUnit, 20.0},
    {kHeight, kText, kUDPLengthUnit, 30.0},
};
#else
char kProfile[] = "Profile";
char kProfileText[] = "The profile file";
char kProfileFilter[] = "*.prf";
char kFinish[] = "Finish";
char kFinishText[] = "The finish";
char kFinishChoices[] = "matt,matt,gloss";
// The first three rows keep the order of the other variant, so indices 0 to 2 are still the sizes.
// Every row names the type of its default value, because the text and the number are different
// members of the value.
UDPPrimParamDefinition2 g_definition[] = {
    {kWidth, kText, kUDPLengthUnit, 3, 0, {.dataType = kUDPParamDataType_Double, .doubleValue = 10.0}},
    {kDepth, kText, kUDPLengthUnit, 3, 0, {.dataType = kUDPParamDataType_Double, .doubleValue = 20.0}},
    {kHeight, kText, kUDPLengthUnit, 3, 0, {.dataType = kUDPParamDataType_Double, .doubleValue = 30.0}},
    {kProfile, kProfileText, kUDPNoUnit, 4, 0, {.dataType = kUDPParamDataType_String, .stringValue = kProfileFilter}},
    {kFinish, kFinishText, kUDPNoUnit, 1, 0, {.dataType = kUDPParamDataType_String, .stringValue = kFinishChoices}},
};
#endif

char kTop[] = "top";
char kFront[] = "front";
char kSide[] = "side";
char* g_faceNames[] = {kTop, kFront, kSide};
char kTopEdge[] = "topFrontEdge";
char* g_edgeNames[] = {kTopEdge};
char kCorner[] = "origin";
char* g_vertexNames[] = {kCorner};
char kError[] = "Every size must be positive";

using NameFn = int (*)(UDPPosition*, const char*, void*);
using BoxFn = int (*)(UDPPosition*, UDPPosition*, void*);
} // namespace

extern "C" {
UDP_EXPORT UDPPrimitiveTypeInfo* GetPrimitiveTypeInfo() { return &g_info; }
UDP_EXPORT const char* GetLengthParameterUnits() { return "mm"; }
#ifndef NAMED_BOX_PROFILE
UDP_EXPORT int GetPrimitiveParametersDefinition(UDPPrimParamDefinition** definition)
{
    *definition = g_definition;
    // The caller gets a bare pointer, so this count is its measure of the array and has to match
    // the number of rows.
    return 3;
}
UDP_EXPORT int AreParameterValuesValid(char** error, double* values)
{
    // Zero and negative sizes are refused, and so is NaN, since it compares false with everything.
    // Sizes 10, 0, 30 return 0 and set the error text; on success the error pointer is left
    // untouched.
    if (values[0] > 0 && values[1] > 0 && values[2] > 0)
        return 1;
    *error = kError;
    return 0;
}
#else
UDP_EXPORT int GetPrimitiveParametersDefinition2(UDPPrimParamDefinition2** definition)
{
    *definition = g_definition;
    return 5;
}
UDP_EXPORT int AreParameterValuesValid2(char** error, UDPParam* values)
{
    // The three sizes alone are checked; the profile and the finish at indices 3 and 4 are
    // accepted whatever they hold.
    if (values[0].doubleValue > 0 && values[1].doubleValue > 0 && values[2].doubleValue > 0)
        return 1;
    *error = kError;
    return 0;
}
#endif
UDP_EXPORT int GetRegisteredFaceNames(char*** names)
{
    *names = g_faceNames;
    return 3;
}
UDP_EXPORT int GetRegisteredEdgeNames(char*** names)
{
    *names = g_edgeNames;
    return 1;
}
UDP_EXPORT int GetRegisteredVertexNames(char*** names)
{
    *names = g_vertexNames;
    return 1;
}
}

namespace {
// Does the work for both interface versions, which differ just in how they deliver the sizes. It
// returns 0 when the box can't be made and 1 otherwise; the results of the naming calls are
// ignored, so a refused name does not fail the primitive.
int MakeNamedBox(void* callbacks, void* context, const double* values)
{
    auto* table = static_cast<UDPFunctionLib*>(callbacks);
    // The table holds untyped entries, so the signature comes from the alias alone. A call through
    // an alias that doesn't match the real function is undefined behaviour.
    auto box = reinterpret_cast<BoxFn>(table->entries[kUDPCreateBox]);
    auto nameFace = reinterpret_cast<NameFn>(table->entries[kUDPNameAFace]);
    auto nameEdge = reinterpret_cast<NameFn>(table->entries[kUDPNameAnEdge]);
    auto nameVertex = reinterpret_cast<NameFn>(table->entries[kUDPNameAVertex]);
    const double w = values[0], d = values[1], h = values[2];
    UDPPosition corner{0, 0, 0};
    UDPPosition sizes{w, d, h};
    // The box comes before any naming, because names are attached by positions on it. A negative
    // result means failure; zero counts as success.
    if (box(&corner, &sizes, context) < 0)
        return 0;
    // These are the centres of the faces. For sizes 10, 20, 30 the top is named at (5, 10, 30),
    // the front at (5, 0, 15) and the side at (10, 10, 15), well away from edges where two faces
    // meet.
    UDPPosition top{w / 2, d / 2, h};
    UDPPosition front{w / 2, 0, h / 2};
    UDPPosition side{w, d / 2, h / 2};
    // The middle of the edge shared by the top and front faces, (5, 0, 30) for the default sizes.
    UDPPosition edge{w / 2, 0, h};
    // A point 100 above the top, on no face of the box.
    UDPPosition elsewhere{w / 2, d / 2, h + 100};
    nameFace(&top, kTop, context);
    nameFace(&front, kFront, context);
    nameFace(&side, kSide, context);
    nameFace(&top, kTop, context);                // a second time: dropped
    nameFace(&top, "unregistered", context);      // not registered: dropped
    nameFace(&elsewhere, kSide, context);         // already used: dropped
    nameEdge(&edge, kTopEdge, context);
    nameVertex(&corner, kCorner, context);
    return 1;
}
} // namespace

extern "C" {
#ifndef NAMED_BOX_PROFILE
UDP_EXPORT int CreatePrimitive(void* callbacks, void* context, double* values)
{
    return MakeNamedBox(callbacks, context, values);
}
#else
UDP_EXPORT int CreatePrimitive2(void* callbacks, void* context, UDPParam* values)
{
    // Unpacks the sizes into plain doubles in the order width, depth, height that the shared
    // builder expects.
    const double sizes[] = {values[0].doubleValue, values[1].doubleValue, values[2].doubleValue};
    return MakeNamedBox(callbacks, context, sizes);
}
#endif
}
