#pragma once
// DefeatureSettings: the statistics of one part's body as the object
// properties page shows them: entity counts, surface area, volume, the
// bounding box and the area of every face and the length of every edge by
// their IDs.
#include <map>

#include "halvane/Geometry3D.h"

struct DefeatureSettings {
    int numFaces = 0;
    int numEdges = 0;
    int numVertices = 0;
    double surfaceArea = 0.0;
    double volume = 0.0;
    CPos3D boxLow;
    CPos3D boxHigh;
    std::map<int, double> faceAreas;
    std::map<int, double> edgeLengths;
};
