/*
 * Keeps one process-wide maker pointer in a function-local static, initialised on first use; it is
 * null until set.
 */
#include "geometrycore/GeometryAnalyzerLink.h"

namespace {
GeometryAnalyzerMaker& InstalledMaker()
{
    static GeometryAnalyzerMaker maker = nullptr;
    return maker;
}
} // namespace

void SetGeometryAnalyzerMaker(GeometryAnalyzerMaker maker)
{
    InstalledMaker() = maker;
}

GeometryAnalyzerMaker GetGeometryAnalyzerMaker()
{
    return InstalledMaker();
}
