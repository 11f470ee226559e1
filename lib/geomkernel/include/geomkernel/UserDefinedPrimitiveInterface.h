#pragma once
// The user-defined-primitive plug-in interface: the records that cross the
// boundary between the modeller and a primitive plug-in, the enumerations,
// and the signatures of the functions a plug-in exports by name.
//
// Plug-ins are shared libraries kept under a library's "UserDefinedPrimitives"
// folder and named with the extension ".dll". Two interface versions exist:
// in version 1 every parameter value is a double; in version 2 each value is
// a typed UDPParam and the definitions also say how the property window
// shows the parameter. A plug-in exports GetPrimitiveTypeInfo,
// GetLengthParameterUnits and one complete set of the definition, validity
// and creation functions (version 1, or the "2" forms of version 2).
//
// Ownership: everything a plug-in returns by pointer stays the plug-in's and
// must stay valid while it is loaded. Every array the modeller passes is
// allocated for the one call and freed after it; the plug-in keeps no
// pointer into it. Texts are zero-terminated 8-bit strings. Records use the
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

#ifdef __cplusplus
}
#endif
