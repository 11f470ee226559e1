#pragma once
// The records of a CAD-file import: what the caller asks of the read and
// what the read hands back besides the bodies.
#include <cstdint>
#include <map>
#include <vector>

#include "halvane/AString.h"
#include "halvane/Geometry3D.h"

class IBody;

// The caller's wishes for the read, laid out as the import hands them on.
struct CadImportOptions {
    int32_t fileType = 11;
    int32_t version = 2; // always 2
    bool checkModel = true; // bodies the kernel's check finds invalid are refused
    bool heal = false; // the read shapes are mended before they become bodies
    double maxStitchTolerance = 0.001; // in the file's lengths: loose faces closer than this are joined
    bool importFreeSurfaces = false; // sheets left after joining become bodies; otherwise they are dropped
    int32_t modelLengthUnit = 0;
};

// A coordinate system the file names: its name and its placement.
struct ImportedCoordinateSystem {
    AString name;
    CTransf3D transform;
};

// A point of the file that belongs to no body, in the file's lengths.
struct ImportedPoint {
    AString name;
    double x = 0, y = 0, z = 0;
    uint32_t color = 0; // packed 0xRRGGBB
};

// What the read gives: the caller owns the bodies.
struct CadImportResult {
    std::vector<IBody*> bodies;
    std::vector<ImportedCoordinateSystem> coordinateSystems;
    std::vector<ImportedPoint> points;
    AString unitName; // empty when the file names no unit
    double scale = 1.0;
    std::map<IBody*, CTransf3D> bodyTransforms;
    int refusedBodies = 0; // bodies the model check found invalid and left out
};
