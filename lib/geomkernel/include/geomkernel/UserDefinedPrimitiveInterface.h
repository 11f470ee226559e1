#pragma once
// The user-defined-primitive plug-in interface: the records that cross the
// boundary between the modeller and a primitive plug-in, the enumerations,
// and the signatures of the functions a plug-in exports by name.
//
// Plug-ins are shared objects kept under a library's "UserDefinedPrimitives"
// folder: "lib<name>.so" or "<name>.so". Two interface versions exist:
// in version 1 every parameter value is a double; in version 2 each value is
// a typed UDPParam and the definitions also say how the property window
// shows the parameter. A plug-in exports GetPrimitiveTypeInfo,
// GetLengthParameterUnits and one complete set of the definition, validity
// and creation functions (version 1, or the "2" forms of version 2); the
// complete set is used when it also exports some functions of the other.
//
// Ownership: everything a plug-in returns by pointer stays the plug-in's and
// must stay valid while it is loaded (until the plug-in tree is refreshed).
// Every array the modeller passes is allocated for the one call and freed
// after it; the plug-in keeps no pointer into it. Texts are zero-terminated 8-bit strings. Records use the
// native layout of the platform the modeller runs on.

#ifdef __cplusplus
extern "C" {
#endif

// Marks a plug-in's exported functions.
#define UDP_EXPORT __attribute__((visibility("default")))

enum UDPParamDataType { kUDPParamDataType_Int = 0, kUDPParamDataType_Double = 1, kUDPParamDataType_String = 2 };

// kUDPLengthUnit: a length in the plug-in's own unit (GetLengthParameterUnits);
// kUDPAngleUnit: an angle in degrees.
enum UDPUnitType { kUDPNoUnit = 0, kUDPLengthUnit = 1, kUDPAngleUnit = 2 };

// One typed value.
struct UDPParam {
    int dataType; // UDPParamDataType
    union {
        int intValue;
        double doubleValue;
        char* stringValue;
    };
};

// One parameter of interface version 1.
struct UDPPrimParamDefinition {
    char* name;        // unique within the plug-in
    char* description; // shown with the parameter
    int unitType;      // UDPUnitType
    double defaultValue;
};

// One parameter of interface version 2. A string parameter has no unit.
// propertyKind: 0 text, 1 choice list ("current,choice1,choice2,..."), 2 plain
// number, 3 value with units or expression, 4 file name.
struct UDPPrimParamDefinition2 {
    char* name;
    char* description;
    int unitType;
    int propertyKind;
    int propertyFlags;
    struct UDPParam defaultValue; // its dataType is the parameter's data type
};

struct UDPPrimitiveTypeInfo {
    const char* name;
    const char* purpose;
    const char* company;
    const char* date;
    const char* version; // stored with a part's parameters
};

// ---- exported functions (by these names) ----
typedef struct UDPPrimitiveTypeInfo* (*GetPrimitiveTypeInfoFn)(void);
typedef const char* (*GetLengthParameterUnitsFn)(void);
typedef int (*GetPrimitiveParametersDefinitionFn)(struct UDPPrimParamDefinition** definition);
typedef int (*AreParameterValuesValidFn)(char** error, double* values);
typedef int (*CreatePrimitiveFn)(void* callbacks, void* context, double* values);
typedef int (*GetPrimitiveParametersDefinition2Fn)(struct UDPPrimParamDefinition2** definition);
typedef int (*AreParameterValuesValid2Fn)(char** error, struct UDPParam* values);
typedef int (*CreatePrimitive2Fn)(void* callbacks, void* context, struct UDPParam* values);
typedef int (*GetPrimitiveParametersFn)(char** names);
typedef int (*GetRegisteredNamesFn)(char*** names);
typedef int (*ProjectParametersOnToValidPlaneFn)(double* current, double* projected);
typedef int (*MapParametersDefinitionVersionsFn)(double** mapped, const char* oldVersion, int numOld,
                                                 struct UDPPrimParamDefinition* oldDefinitions);
typedef int (*ProjectParametersOnToValidPlane2Fn)(struct UDPParam* current, struct UDPParam* projected);
typedef int (*GetOldPrimitiveParametersDefinition2Fn)(const char* version, struct UDPPrimParamDefinition2** definition);
typedef int (*MapParametersDefinitionVersions2Fn)(struct UDPParam* mapped, const char* oldVersion, int numOld,
                                                  struct UDPParam* oldValues);
typedef void (*SetDllFullPathFn)(const char* path);


// ---- the geometry API handed to CreatePrimitive ----
// The create function gets a callback table (UDPFunctionLib) and a context
// pointer that every callback takes last; both are valid only during the
// call. Lengths are in the plug-in's length unit, angles in degrees. Plane
// codes: 0 XY, 1 YZ, 2 ZX; axis codes: 0 X, 1 Y, 2 Z. IDs of parts, faces
// and edges are ints; -1 is no ID.

struct UDPPosition {
    double x, y, z;
};

enum UDPPolylineSegmentType { kUDPLineSegment = 0, kUDPArcSegment = 1, kUDPSplineSegment = 2, kUDPAngularArcSegment = 3 };

struct UDPPolylineSegmentDefinition {
    int segmentType;     // UDPPolylineSegmentType
    int segmentStartIndex;
    int numberOfPoints;  // spline only
    int reserved1;
    double angle;        // angular arc only, degrees
    struct UDPPosition centerPoint; // angular arc only
    int arcPlane;        // angular arc only
    int reserved2;
};

struct UDPPolylineDefinition {
    int noOfPoints;
    struct UDPPosition* arrayOfPosition;
    int noOfSegments;
    struct UDPPolylineSegmentDefinition* arrayOfSegmentDefinition;
    int isClosed;
    int isCovered;
};

struct UDPEquationBasedCurveDefinition {
    const char* functionXt;
    const char* functionYt;
    const char* functionZt;
    double tStart;
    double tEnd;
    int numOfPointsOnCurve;
};

struct UDPEquationBasedSurfaceDefinition {
    const char* functionXuv;
    const char* functionYuv;
    const char* functionZuv;
    double uStart, uEnd, vStart, vEnd;
};

struct UDPHelixDefinition {
    int profileID;
    struct UDPPosition ptOnAxis;
    struct UDPPosition axisDir;
    double noOfTurns;
    unsigned char isRightHanded;
    double radiusChangePerTurn;
    double pitch;
};

enum UDPSweepDraftType { kUDPExtendedDraft = 0, kUDPRoundDraft = 1, kUDPNaturalDraft = 2, kUDPMixedDraft = 3 };

struct UDPSweepOptions {
    int draftType;
    double draftAngle; // degrees
    double twistAngle; // degrees, path sweep only
};

struct UDPBlendTarget {
    int partID;
    int numElements;
    int* elementIDs;
};

struct UDPBlendOptions {
    double reserved0;
    double distance; // fillet radius or chamfer range
    double reserved1, reserved2;
    double setback;  // fillet only
};

// The callback table: 80 entries, each a function pointer or null
// (reserved). The entries the module fills are numbered in the names below.
enum UDPFunctionEntry {
    kUDPAddMessage = 0, kUDPNameAFace = 1, kUDPNameAnEdge = 2, kUDPNameAVertex = 3,
    kUDPGetFaceIDFromPosition = 4, kUDPGetEdgeIDFromPosition = 5,
    kUDPCreatePolyline = 12, kUDPCreateRectangle = 13, kUDPCreateArc = 14, kUDPCreateCircle = 15,
    kUDPCreateEllipse = 16, kUDPCreateRegularPolygon = 17, kUDPCreateEquationCurve = 18,
    kUDPCreateEquationSurface = 19, kUDPCreateSpiral = 20,
    kUDPCreateBox = 28, kUDPCreateSphere = 29, kUDPCreateCylinder = 30, kUDPCreateCone = 31, kUDPCreateTorus = 32,
    kUDPCreatePolyhedron = 33, kUDPCreateHelix = 34,
    kUDPUnite = 44, kUDPSubtract = 45, kUDPIntersect = 46, kUDPSweepAlongVector = 47, kUDPSweepAroundAxis = 48,
    kUDPSweepAlongPath = 49, kUDPTranslate = 50, kUDPRotate = 51, kUDPMirror = 52, kUDPScale = 53,
    kUDPDuplicateAlongLine = 54, kUDPDuplicateAroundAxis = 55, kUDPDuplicateMirror = 56, kUDPConnect = 57,
    kUDPOffsetFaces = 58, kUDPSection = 59, kUDPSplit = 60, kUDPImportNativeBody = 61, kUDPClone = 62,
    kUDPDeletePart = 63, kUDPCreateObjectFromFace = 64, kUDPFillet = 65, kUDPChamfer = 66, kUDPDetachFaces = 67,
    kUDPDetachEdges = 68, kUDPCreateObjectFromEdge = 69, kUDPSheetThicken = 70, kUDPSweepFacesAlongNormal = 71,
    kUDPCoverLines = 72, kUDPCoverSurfaces = 73, kUDPUncoverFaces = 74, kUDPSeparateBody = 75, kUDPMoveFaces = 76,
    kUDPWrapSheet = 77, kUDPImprint = 78, kUDPImprintProjection = 79,
    kUDPFunctionCount = 80
};

struct UDPFunctionLib {
    void* entries[kUDPFunctionCount];
};

// Signatures of the entries a plug-in calls (the context is the last argument).
typedef void (*UDPAddMessageFn)(int severity, const char* text, void* context);
typedef int (*UDPNamePositionFn)(struct UDPPosition* position, const char* name, void* context);
typedef int (*UDPIDFromPositionFn)(struct UDPPosition* position, void* context);
typedef int (*UDPCreatePolylineFn)(struct UDPPolylineDefinition* definition, void* context);
typedef int (*UDPCreateRectangleFn)(int plane, struct UDPPosition* start, double* widthAndHeight, int covered,
                                    void* context);
typedef int (*UDPCreateCircleFn)(int plane, struct UDPPosition* centre, double radius, int covered, void* context);
typedef int (*UDPCreateBoxFn)(struct UDPPosition* corner, struct UDPPosition* sizes, void* context);
typedef int (*UDPCreateSphereFn)(struct UDPPosition* centre, double radius, void* context);
typedef int (*UDPCreateCylinderFn)(int axis, struct UDPPosition* centre, double radius, double height, void* context);
typedef int (*UDPCreateConeFn)(int axis, struct UDPPosition* centre, double bottomRadius, double topRadius,
                               double height, void* context);
typedef int (*UDPCreateTorusFn)(int axis, struct UDPPosition* centre, double majorRadius, double minorRadius,
                                void* context);
typedef int (*UDPUniteFn)(int* partIDs, int count, void* context);
typedef int (*UDPSubtractFn)(int* blankIDs, int blankCount, int* toolIDs, int toolCount, void* context);
typedef int (*UDPTranslateFn)(int partID, struct UDPPosition* vector, void* context);
typedef int (*UDPRotateFn)(int partID, int axis, double angle, void* context);
typedef int (*UDPMirrorFn)(int partID, struct UDPPosition* base, struct UDPPosition* normal, void* context);
typedef int (*UDPScaleFn)(int partID, double x, double y, double z, void* context);
typedef int (*UDPSplitFn)(int partID, int plane, int whichSide, int crossingOnly, int* newPartID, void* context);
typedef int (*UDPPartFn)(int partID, void* context);
typedef int (*UDPHelixFn)(struct UDPHelixDefinition* definition, void* context);
typedef int (*UDPSweepAlongVectorFn)(int profileID, struct UDPPosition* vector, struct UDPSweepOptions* options,
                                     void* context);
typedef int (*UDPSweepAroundAxisFn)(int profileID, int axis, double angle, struct UDPSweepOptions* options,
                                    void* context);
typedef int (*UDPSweepAlongPathFn)(int profileID, int pathID, struct UDPSweepOptions* options, void* context);
// The copies' IDs go to `newIDs`, which holds room for numClones - 1.
typedef int (*UDPDuplicateAlongLineFn)(int partID, struct UDPPosition* vector, int numClones, int* newIDs,
                                       void* context);
typedef int (*UDPDuplicateAroundAxisFn)(int partID, int axis, double angle, int numClones, int* newIDs,
                                        void* context);
typedef int (*UDPDuplicateMirrorFn)(int partID, struct UDPPosition* base, struct UDPPosition* normal, void* context);
typedef int (*UDPPartListFn)(int* partIDs, int count, void* context);
typedef int (*UDPPartDistanceFn)(int partID, double distance, void* context);
typedef int (*UDPSectionFn)(int partID, int plane, void* context);
// `count` receives the number of parts the import made.
typedef int (*UDPImportNativeBodyFn)(const char* path, int* unused, int* count, void* context);
typedef int (*UDPEntityFn)(int entityID, void* context);
typedef int (*UDPBlendFn)(struct UDPBlendTarget* target, struct UDPBlendOptions* options, void* context);
// One new part per face or edge; their IDs go to `newIDs` (room for `count`).
typedef int (*UDPDetachFn)(int count, int* entityIDs, int* newIDs, void* context);
typedef int (*UDPSheetThickenFn)(int partID, double thickness, int bothSides, void* context);
typedef int (*UDPSweepFacesAlongNormalFn)(int count, int* faceIDs, int* newIDs, double distance, void* context);
typedef int (*UDPFaceListFn)(int count, int* faceIDs, void* context);
// `count` holds the room in `newIDs`; too little: it receives the room
// needed and the answer is 0. Done: the number of new parts, answer 1.
typedef int (*UDPSeparateBodyFn)(int partID, int* count, int* newIDs, void* context);
typedef int (*UDPMoveFacesFn)(int count, int* faceIDs, int alongNormal, double distance, struct UDPPosition* vector,
                              void* context);
typedef int (*UDPWrapSheetFn)(int sheetID, int targetID, void* context);
typedef int (*UDPImprintProjectionFn)(int blankID, int* toolIDs, int toolCount, int normalProjection,
                                      struct UDPPosition* direction, double distance, void* context);

#ifdef __cplusplus
}
#endif
