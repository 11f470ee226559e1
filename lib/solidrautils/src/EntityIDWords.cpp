/*
 * Type words stand in EntityIDType order, because lookups index by code.
 */
#include "solidrautils/EntityIDWords.h"

const AString kEntityIDTypeNames[kNumEntityIDTypes] = {
    L"Base", L"Body", L"Face", L"Edge", L"Vertex", L"ObjObj", L"BodySurface",
    L"Outer", L"Hybrid", L"Plane", L"Point", L"EntityList", L"Error",
};
