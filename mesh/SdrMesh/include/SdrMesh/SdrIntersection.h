#pragma once
// The intersection records of the model mesh library: a vertex on or near a
// triangle (pie), an edge crossing a triangle (tei) and two edges crossing or
// nearly touching (eei). Collectors push them by value onto SdrStacks that the
// caller owns; the entity pointers are not owned.
#include "SdrMesh/SdrBase.h"
#include "halvane/Geometry3D.h"

class SdrVertex;

struct SdrPieRecord {
    SdrVertex* vertex0 = nullptr;
    SdrVertex* vertex1 = nullptr;
    SdrVertex* vertex2 = nullptr;
    SdrVertex* point = nullptr;
    int flag = 0;
};

struct SdrTeiRecord {
    SdrVertex* vertex0 = nullptr;
    SdrVertex* vertex1 = nullptr;
    SdrVertex* vertex2 = nullptr;
    // Both null in the record of a zero-area triangle (kind 0).
    SdrVertex* from = nullptr;
    SdrVertex* to = nullptr;
    SdrMeshOwner* owner = nullptr;
    CPos3D position;
    // IntersectTriangleSegment's code: 1 interior, 3/4/5 on side 0-1 / 1-2 /
    // 2-0, 6/7/8 at node 0/1/2; 0 a zero-area triangle.
    int kind = 0;
};

struct SdrEeiRecord {
    SdrVertex* vertex1 = nullptr;
    SdrVertex* vertex2 = nullptr;
    SdrVertex* from = nullptr;
    SdrVertex* to = nullptr;
    CPos3D position;
    double tolSqr = 0.0;
    double dsqr = 0.0;
    int flag = 0;
};

// An edge-edge record with an extra key.
struct SdrKeyedEeiRecord {
    SdrEeiRecord record;
    unsigned key = 0;
};

// The break point of an edge, as the stitcher and the repair code keep them.
struct EdgeBreakPtData {
    SdrVertex* edgeFrom = nullptr;
    SdrVertex* edgeTo = nullptr;
    SdrVertex* breakPoint = nullptr;
    double parameter = 0.0;
    int flag = 0;
};
