// A primitive plug-in for the tests: a box of a width, a depth and a height
// (in mm) standing on the origin, whose top, front and side faces it names
// by position. It also names a face it does not register and one twice, to
// be told about them.
#include "geomkernel/UserDefinedPrimitiveInterface.h"

namespace {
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
UDPPrimParamDefinition g_definition[] = {
    {kWidth, kText, kUDPLengthUnit, 10.0},
    {kDepth, kText, kUDPLengthUnit, 20.0},
    {kHeight, kText, kUDPLengthUnit, 30.0},
};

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
UDP_EXPORT int GetPrimitiveParametersDefinition(UDPPrimParamDefinition** definition)
{
    *definition = g_definition;
    return 3;
}
UDP_EXPORT int AreParameterValuesValid(char** error, double* values)
{
    if (values[0] > 0 && values[1] > 0 && values[2] > 0)
        return 1;
    *error = kError;
    return 0;
}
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
UDP_EXPORT int CreatePrimitive(void* callbacks, void* context, double* values)
{
    auto* table = static_cast<UDPFunctionLib*>(callbacks);
    auto box = reinterpret_cast<BoxFn>(table->entries[kUDPCreateBox]);
    auto nameFace = reinterpret_cast<NameFn>(table->entries[kUDPNameAFace]);
    auto nameEdge = reinterpret_cast<NameFn>(table->entries[kUDPNameAnEdge]);
    auto nameVertex = reinterpret_cast<NameFn>(table->entries[kUDPNameAVertex]);
    const double w = values[0], d = values[1], h = values[2];
    UDPPosition corner{0, 0, 0};
    UDPPosition sizes{w, d, h};
    if (box(&corner, &sizes, context) < 0)
        return 0;
    UDPPosition top{w / 2, d / 2, h};
    UDPPosition front{w / 2, 0, h / 2};
    UDPPosition side{w, d / 2, h / 2};
    UDPPosition edge{w / 2, 0, h};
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
}
