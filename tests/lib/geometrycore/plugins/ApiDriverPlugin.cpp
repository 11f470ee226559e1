// A primitive plug-in for the tests that drives the geometry API: it makes a
// box, moves it, makes a cylinder and subtracts it from the box, splits the
// box at the XY plane keeping both halves, deletes the upper half, and tries
// calls that must fail. Every answer is kept for the test to read
// (ApiDriverAnswers).
#include <vector>

#include "geomkernel/UserDefinedPrimitiveInterface.h"

namespace {
char kName[] = "ApiDriver";
char kPurpose[] = "Drives the geometry API";
char kCompany[] = "Solidra tests";
char kDate[] = "2024";
char kVersion[] = "1.0";
UDPPrimitiveTypeInfo g_info = {kName, kPurpose, kCompany, kDate, kVersion};
char kLift[] = "Lift";
char kText[] = "How far the box is lifted";
UDPPrimParamDefinition g_definition[] = {{kLift, kText, kUDPLengthUnit, 2.0}};

std::vector<int> g_answers;

template <class Fn>
Fn Entry(void* callbacks, int entry)
{
    return reinterpret_cast<Fn>(static_cast<UDPFunctionLib*>(callbacks)->entries[entry]);
}
} // namespace

extern "C" {
UDP_EXPORT UDPPrimitiveTypeInfo* GetPrimitiveTypeInfo() { return &g_info; }
UDP_EXPORT const char* GetLengthParameterUnits() { return "mm"; }
UDP_EXPORT int GetPrimitiveParametersDefinition(UDPPrimParamDefinition** definition)
{
    *definition = g_definition;
    return 1;
}
UDP_EXPORT int AreParameterValuesValid(char** error, double* values) { return 1; }

// The answers of the last CreatePrimitive, in call order.
UDP_EXPORT int ApiDriverAnswers(int* out, int capacity)
{
    int n = 0;
    for (int a : g_answers)
        if (n < capacity)
            out[n++] = a;
    return static_cast<int>(g_answers.size());
}

UDP_EXPORT int CreatePrimitive(void* callbacks, void* context, double* values)
{
    g_answers.clear();
    auto box = Entry<UDPCreateBoxFn>(callbacks, kUDPCreateBox);
    auto translate = Entry<UDPTranslateFn>(callbacks, kUDPTranslate);
    auto cylinder = Entry<UDPCreateCylinderFn>(callbacks, kUDPCreateCylinder);
    auto subtract = Entry<UDPSubtractFn>(callbacks, kUDPSubtract);
    auto unite = Entry<UDPUniteFn>(callbacks, kUDPUnite);
    auto split = Entry<UDPSplitFn>(callbacks, kUDPSplit);
    auto remove = Entry<UDPPartFn>(callbacks, kUDPDeletePart);
    auto message = Entry<UDPAddMessageFn>(callbacks, kUDPAddMessage);

    UDPPosition corner{-5, -5, -5}, sizes{10, 10, 10};
    const int boxID = box(&corner, &sizes, context);
    g_answers.push_back(boxID);
    UDPPosition lift{0, 0, values[0]};
    g_answers.push_back(translate(boxID, &lift, context));
    UDPPosition axisPoint{0, 0, -10};
    const int cylinderID = cylinder(2, &axisPoint, 2, 20, context);
    g_answers.push_back(cylinderID);
    int blank = boxID, tool = cylinderID;
    g_answers.push_back(subtract(&blank, 1, &tool, 1, context));
    int upper = -1;
    g_answers.push_back(split(boxID, 0, 0, 0, &upper, context));
    g_answers.push_back(upper);
    g_answers.push_back(remove(upper, context));
    // Calls that must do nothing.
    g_answers.push_back(unite(&blank, 1, context));
    g_answers.push_back(subtract(&blank, 1, &tool, 0, context));
    g_answers.push_back(translate(-1, &lift, context));
    UDPPosition high{-1, -1, 10}, small{1, 1, 1};
    const int aloft = box(&high, &small, context);
    int unused = -1;
    g_answers.push_back(split(aloft, 0, 2, 0, &unused, context)); // nothing below the plane
    g_answers.push_back(remove(aloft, context));
    message(0, "driven", context);
    return boxID > 0 ? 1 : 0;
}
}
