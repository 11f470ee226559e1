#pragma once
// Words of the entity IDs: the type word of each entity-ID type code, the
// block name and the keys of the "EntityID" block, the block functions of an
// entity-ID list, and the script words.
#include "halvane/AString.h"

// Entity-ID type codes; the same codes are the list types of entity-ID lists.
enum EntityIDType : int {
    kEntityIDBase = 0,
    kEntityIDBody = 1,
    kEntityIDFace = 2,
    kEntityIDEdge = 3,
    kEntityIDVertex = 4,
    kEntityIDObjObj = 5,
    kEntityIDBodySurface = 6,
    kEntityIDOuter = 7,
    kEntityIDHybrid = 8,
    kEntityIDPlane = 9,
    kEntityIDPoint = 10,
    kEntityIDEntityList = 11,
    kEntityIDError = 12
};
inline constexpr int kNumEntityIDTypes = 13;

// Type word per type code: what the item "EntityIDType" carries.
extern const AString kEntityIDTypeNames[kNumEntityIDTypes];

// Block and keys of one entity ID.
inline const AString kEntityIDBlockName = L"EntityID";
inline const AString kEntityIDTypeKey = L"EntityIDType";
inline const AString kBodyIDKey = L"BodyID";
inline const AString kFaceIDKey = L"FaceID";
inline const AString kEdgeIDKey = L"EdgeID";
inline const AString kVertexIDKey = L"VertexID";
inline const AString kBody1IDKey = L"Body1ID";
inline const AString kBody2IDKey = L"Body2ID";
inline const AString kPlaneIDKey = L"PlaneID";
inline const AString kPointIDKey = L"PointID";
inline const AString kEntitylistIDKey = L"EntitylistID";

// Block functions of an entity-ID list.
inline const AString kIDListObjectsFunc = L"Objects";
inline const AString kIDListFacesFunc = L"Faces";
inline const AString kIDListEdgesFunc = L"Edges";
inline const AString kIDListVerticesFunc = L"Vertices";
inline const AString kIDListObjObjIntsFunc = L"ObjObjInts";

// Script words. They differ from the type words at type 7 ("OuterSelection")
// and type 11 ("Entitylist").
inline const AString kBodyScriptWord = L"Body";
inline const AString kFaceScriptWord = L"Face";
inline const AString kEdgeScriptWord = L"Edge";
inline const AString kVertexScriptWord = L"Vertex";
inline const AString kObjObjScriptWord = L"ObjObj";
inline const AString kOuterSelectionScriptWord = L"OuterSelection";
inline const AString kPlaneScriptWord = L"Plane";
inline const AString kPointScriptWord = L"Point";
inline const AString kEntitylistScriptWord = L"Entitylist";
