#pragma once
// The text of a BRep file holding only vertices, on no edge: a file of free
// points for the import's tests.
#include <array>
#include <sstream>
#include <string>
#include <vector>

// The shapes of a BRep file are numbered from the last written: the
// vertices n+1..2, the compound of them 1.
inline std::string FreeVerticesBrep(const std::vector<std::array<double, 3>>& points)
{
    const size_t n = points.size();
    std::ostringstream out;
    out.precision(17);
    out << "DBRep_DrawableShape\n\nCASCADE Topology V1, (c) Matra-Datavision\nLocations 0\nCurve2ds 0\nCurves 0\n"
           "Polygon3D 0\nPolygonOnTriangulations 0\nSurfaces 0\nTriangulations 0\n\nTShapes "
        << n + 1 << "\n";
    for (const auto& p : points)
        out << "Ve\n1e-07\n" << p[0] << ' ' << p[1] << ' ' << p[2] << "\n0 0\n\n0101101\n*\n";
    out << "Co\n\n1100000\n";
    for (size_t i = 0; i < n; ++i)
        out << '+' << n + 1 - i << " 0 ";
    out << "*\n\n+1 0 \n";
    return out.str();
}
