#pragma once
// One object of a perfectly matched layer that the PML builder made: a face
// object (a selected face swept along its normal), an edge object (the side
// of a face object at an edge two selected faces share, swept the same way)
// or a corner object (the end of an edge object where three selected faces
// meet, swept the same way).
#include <cstdint>

#include "halvane/Ids.h"

struct PMLObjectInfo {
    static constexpr std::int32_t kFaceObject = 0;
    static constexpr std::int32_t kEdgeObject = 1;
    static constexpr std::int32_t kCornerObject = 2;

    std::int32_t objectID = id::invalidID;
    std::int32_t kind = kFaceObject;
    // The model face a face object was swept from.
    std::int32_t faceID = id::invalidID;
    // The face objects of an edge object's two faces.
    std::int32_t firstFaceObjectID = id::invalidID;
    std::int32_t secondFaceObjectID = id::invalidID;
    // Values the host reads; the builder always sets them so.
    std::int32_t extraCode = 7;
    bool extraFlag1 = true;
    bool extraFlag2 = false;
};
