#pragma once
// One conforming triangulation of several bodies, as the kernel hands it out.
//
// The bodies are split against each other first, so that where two bodies
// touch or cross their faces share one piece of surface and their edges meet
// at common vertices; every piece is then triangulated once. A triangle
// carries the key of its piece; `faceIdsOfKey` lists under each key the IDs
// of the bodies' faces the piece lies on, an ID stored negated when the
// triangle's corner order runs against that face's outward side (the piece
// between two touching solids is outward for one and inward for the other).
// Corners shared by neighbouring triangles, also across bodies, are equal
// positions. Bodies the kernel could not take part (wires, bodies without
// faces, bodies that are not the kernel's own) are listed in `skipped` and
// have no triangle.
#include <map>
#include <vector>

#include "halvane/Geometry3D.h"

class IBody;

struct ConformingTriangle {
    CPos3D corners[3];
    int key = 0;
};

struct ConformingTriangulation {
    std::vector<ConformingTriangle> triangles;
    std::map<int, std::vector<int>> faceIdsOfKey;
    std::vector<IBody*> skipped;
};
