#pragma once
// The commands that create one part each from a primitive, and their
// records. Every member is a CPrimitiveData (the owned parameter record of
// its kind, part attributes, no selection) and a CPrimitiveCmd that calls the
// operations manager's creation method of that kind; a PrimitiveKind row
// says what differs between members: operation type, script command and undo
// text, whether the record's Values take the model's length unit (else unit
// code 90), and how the record is made and the part created.
//
// Script arguments: the parameter block, then "Attributes"; the scripting
// object's method of the script command reads them back in that order.
//
// Members (data, command, script command):
//   CBoxData CBoxCommand "CreateBox", CCylData CCylCmdEd "CreateCylinder",
//   CSphereData CSphereCmdEd "CreateSphere", CConeData CConeCmdEd "CreateCone",
//   CTorusData CTorusCmdEd "CreateTorus",
//   CPolyhedronData CPolyhedronCmdEd "CreateRegularPolyhedron",
//   CRectData CRectCmdEd "CreateRectangle", CCircleData CCircleCmdEd "CreateCircle",
//   CEllipseData CEllipseCmdEd "CreateEllipse",
//   CRightPolygonData CRegularPolygonCmdEd "CreateRegularPolygon",
//   CPolylineData CPolylineCmdEd "CreatePolyline" (PolylineCommands.h),
//   CBondwireData CBondwireCmdEd "CreateBondWire",
//   CRegionData CRegionCmdEd "CreateRegion" (named "Region" while that name is
//     free, wireframe, red, "vacuum"),
//   CUserDefinedPartData CUserDefinedPartCmdEd "CreateUserDefinedPart" (named
//     from the plug-in once SetDll loaded it),
//   CEquationCurveData CEquationCurveCmdEd "CreateEquationCurve",
//   CEquationSurfaceData CEquationSurfaceCmdEd "CreateEquationSurface".
#include <memory>

#include "solidra/SolidraCommandEd.h"

class CGeomOperationsManager;
class COperationParameter;
class IBasicGeometryManager;
class IPart;

struct PrimitiveKind {
    int operationType;
    const wchar_t* scriptCommand;
    const wchar_t* undoText;
    // The record's Values take the model's length unit (else unit code 90).
    bool modelLengthUnits;
    // A fresh record takes the default part attributes.
    bool initPartAttributes;
    COperationParameter* (*make)(IBasicGeometryManager* manager, int units);
    IPart* (*create)(CGeomOperationsManager& operations, const COperationParameter& parameters);
};

class CPrimitiveData : public CGeometryData {
public:
    // The hub's active design-editor instance when `instance` is null.
    // Without `withDefaults` the part attributes keep their initial values
    // (for a record whose attributes are all set next: a clone, a script's).
    CPrimitiveData(const PrimitiveKind& kind, CSolidraManager* hub, IDesignEditorInstance* instance = nullptr,
                   bool withDefaults = true);
    ~CPrimitiveData() override;
    // A copy without working out default attributes that the copy replaces.
    std::unique_ptr<CGeometryData> Clone() const override;
    bool WriteScriptArguments(io::CScriptLineWriter& writer) override { return WriteRecordsScriptArguments(writer); }

    const COperationParameter* GetParameters() const override { return m_parameters.get(); }
    COperationParameter* GetParameters() override { return m_parameters.get(); }
    int GetOperationType() const override { return m_kind.operationType; }
    std::unique_ptr<CGeometryData> NewInstance() const override;
    AString GetDefaultPartName(int sourcePartID) const override;
    void InitPartAttributes() override;
    const PrimitiveKind& GetKind() const { return m_kind; }
    // Keeps a copy of a record of the member's class (the equation records take theirs from a dialog).
    void SetParameters(const COperationParameter& parameters);
    // The plug-in of a user-defined part (library kind, path); on success the
    // record takes the default attributes with the plug-in's name.
    bool SetDll(int libraryKind, const AString& path);

private:
    const PrimitiveKind& m_kind;
    std::unique_ptr<COperationParameter> m_parameters;
};

class CPrimitiveCmd : public CPrimitiveCommandEd {
public:
    CPrimitiveCmd(const CPrimitiveData& data, CSolidraManager* hub)
        : CPrimitiveCommandEd(data, hub), m_kind(data.GetKind())
    {
    }
    // Takes the record itself rather than a copy (a script's call, which
    // makes the record for the command alone).
    CPrimitiveCmd(std::unique_ptr<CPrimitiveData> data, CSolidraManager* hub)
        : CPrimitiveCommandEd(std::move(data), hub), m_kind(static_cast<const CPrimitiveData&>(*m_pData).GetKind())
    {
    }
    AString GetUndoString() const override { return m_kind.undoText; }
    AString GetScriptCommand() const final { return m_kind.scriptCommand; }
    std::wstring_view GetFixedScriptCommand() const final { return m_kind.scriptCommand; }
    bool WriteScriptArguments(io::CScriptLineWriter& writer) const override
    {
        return m_pData->WriteScriptArguments(writer);
    }
    IPart* CreatePart(CGeomOperationsManager& operations) override;

private:
    const PrimitiveKind& m_kind;
};

// The accessors of the members' records, as lists over the kinds of
// accessor; each forwards to the field of the same name of the parameter
// record (PrimitiveCommands.cpp defines them from the same lists):
//   VALUE(F): SetF (Value) and GetF; AXIS: SetWhichAxis and GetWhichAxis (0 X,
//   1 Y, 2 Z); COVERED: SetCovered (bool); SIDES: SetNumSides (an int, as a
//   number of unit code 90, or a Value) and GetNumSides; POINT(N, X, Y, Z):
//   SetN of three Values; PAIR(N, A, B): SetN of two; CENTER: GetCenter into
//   three Values.
#define SOLIDRA_BOX_ACCESSORS(A, D)                                                                                 \
    A##_POINT(D, Position, XPosition, YPosition, ZPosition) A##_POINT(D, Size, XSize, YSize, ZSize)                \
        A##_VALUE(D, XPosition) A##_VALUE(D, YPosition) A##_VALUE(D, ZPosition) A##_VALUE(D, XSize)                 \
            A##_VALUE(D, YSize) A##_VALUE(D, ZSize)
#define SOLIDRA_CENTER_ACCESSORS(A, D)                                                                              \
    A##_POINT(D, Center, XCenter, YCenter, ZCenter) A##_VALUE(D, XCenter) A##_VALUE(D, YCenter)                    \
        A##_VALUE(D, ZCenter)
#define SOLIDRA_START_ACCESSORS(A, D) A##_VALUE(D, XStart) A##_VALUE(D, YStart) A##_VALUE(D, ZStart)
#define SOLIDRA_RECT_ACCESSORS(A, D)                                                                                \
    A##_POINT(D, Start, XStart, YStart, ZStart) SOLIDRA_START_ACCESSORS(A, D) A##_PAIR(D, Size, Width, Height)      \
        A##_VALUE(D, Width) A##_VALUE(D, Height) A##_AXIS(D) A##_COVERED(D)
#define SOLIDRA_CYLINDER_ACCESSORS(A, D)                                                                            \
    SOLIDRA_CENTER_ACCESSORS(A, D) A##_CENTER(D) A##_VALUE(D, Radius) A##_VALUE(D, Height) A##_AXIS(D)
#define SOLIDRA_POLYHEDRON_ACCESSORS(A, D)                                                                          \
    A##_SIDES(D) SOLIDRA_CENTER_ACCESSORS(A, D) SOLIDRA_START_ACCESSORS(A, D) A##_VALUE(D, Height) A##_AXIS(D)
#define SOLIDRA_POLYGON_ACCESSORS(A, D)                                                                             \
    A##_SIDES(D) SOLIDRA_CENTER_ACCESSORS(A, D) SOLIDRA_START_ACCESSORS(A, D) A##_AXIS(D) A##_COVERED(D)
#define SOLIDRA_CONE_ACCESSORS(A, D)                                                                                \
    SOLIDRA_CENTER_ACCESSORS(A, D) A##_CENTER(D) A##_VALUE(D, BottomRadius) A##_VALUE(D, TopRadius)                \
        A##_VALUE(D, Height) A##_AXIS(D)
#define SOLIDRA_TORUS_ACCESSORS(A, D)                                                                               \
    SOLIDRA_CENTER_ACCESSORS(A, D) A##_CENTER(D) A##_VALUE(D, MajorRadius) A##_VALUE(D, MinorRadius) A##_AXIS(D)
#define SOLIDRA_CIRCLE_ACCESSORS(A, D)                                                                              \
    SOLIDRA_CENTER_ACCESSORS(A, D) A##_VALUE(D, Radius) A##_AXIS(D) A##_COVERED(D)
#define SOLIDRA_ELLIPSE_ACCESSORS(A, D)                                                                             \
    SOLIDRA_CENTER_ACCESSORS(A, D) A##_VALUE(D, MajRadius) A##_VALUE(D, Ratio) A##_AXIS(D) A##_COVERED(D)
#define SOLIDRA_SPHERE_ACCESSORS(A, D) SOLIDRA_CENTER_ACCESSORS(A, D) A##_CENTER(D) A##_VALUE(D, Radius)

#define SOLIDRA_DECLARE_VALUE(D, Field)                                                                             \
    void Set##Field(const Value& value);                                                                            \
    Value Get##Field() const;
#define SOLIDRA_DECLARE_AXIS(D)                                                                                     \
    void SetWhichAxis(int axis);                                                                                    \
    int GetWhichAxis() const;
#define SOLIDRA_DECLARE_COVERED(D) void SetCovered(bool covered);
#define SOLIDRA_DECLARE_SIDES(D)                                                                                    \
    void SetNumSides(int sides);                                                                                    \
    void SetNumSides(const Value& sides);                                                                           \
    Value GetNumSides() const;
#define SOLIDRA_DECLARE_POINT(D, Name, X, Y, Z) void Set##Name(const Value& x, const Value& y, const Value& z);
#define SOLIDRA_DECLARE_PAIR(D, Name, A, B) void Set##Name(const Value& a, const Value& b);
#define SOLIDRA_DECLARE_CENTER(D) void GetCenter(Value& x, Value& y, Value& z) const;

// The kinds, and every member's data and command class (the arguments after
// the parameter class are the data class's accessors).
#define SOLIDRA_PRIMITIVE(Kind, Data, Command, Parameters, ...)                                                    \
    extern const PrimitiveKind Kind;                                                                                \
    class Parameters;                                                                                               \
    class Data : public CPrimitiveData {                                                                            \
    public:                                                                                                         \
        explicit Data(CSolidraManager* hub, IDesignEditorInstance* instance = nullptr)                             \
            : CPrimitiveData(Kind, hub, instance)                                                                  \
        {                                                                                                           \
        }                                                                                                           \
        /* the owned parameter record */                                                                            \
        Parameters& Record();                                                                                       \
        const Parameters& Record() const;                                                                           \
        __VA_ARGS__                                                                                                 \
    };                                                                                                              \
    class Command : public CPrimitiveCmd {                                                                          \
    public:                                                                                                         \
        Command(const CPrimitiveData& data, CSolidraManager* hub) : CPrimitiveCmd(data, hub) {}                   \
    };
SOLIDRA_PRIMITIVE(kBoxKind, CBoxData, CBoxCommand, CBoxParameters, SOLIDRA_BOX_ACCESSORS(SOLIDRA_DECLARE, ))
SOLIDRA_PRIMITIVE(kCylinderKind, CCylData, CCylCmdEd, CCylinderParameters,
                  SOLIDRA_CYLINDER_ACCESSORS(SOLIDRA_DECLARE, ))
SOLIDRA_PRIMITIVE(kSphereKind, CSphereData, CSphereCmdEd, CSphereParameters, SOLIDRA_SPHERE_ACCESSORS(SOLIDRA_DECLARE, ))
SOLIDRA_PRIMITIVE(kConeKind, CConeData, CConeCmdEd, CConeParameters, SOLIDRA_CONE_ACCESSORS(SOLIDRA_DECLARE, ))
SOLIDRA_PRIMITIVE(kTorusKind, CTorusData, CTorusCmdEd, CTorusParameters, SOLIDRA_TORUS_ACCESSORS(SOLIDRA_DECLARE, ))
SOLIDRA_PRIMITIVE(kPolyhedronKind, CPolyhedronData, CPolyhedronCmdEd, CPolyhedronParameters,
                  SOLIDRA_POLYHEDRON_ACCESSORS(SOLIDRA_DECLARE, ))
SOLIDRA_PRIMITIVE(kRectangleKind, CRectData, CRectCmdEd, CRectangleParameters,
                  SOLIDRA_RECT_ACCESSORS(SOLIDRA_DECLARE, ))
SOLIDRA_PRIMITIVE(kCircleKind, CCircleData, CCircleCmdEd, CCircleParameters, SOLIDRA_CIRCLE_ACCESSORS(SOLIDRA_DECLARE, ))
SOLIDRA_PRIMITIVE(kEllipseKind, CEllipseData, CEllipseCmdEd, CEllipseParameters,
                  SOLIDRA_ELLIPSE_ACCESSORS(SOLIDRA_DECLARE, ))
SOLIDRA_PRIMITIVE(kRegularPolygonKind, CRightPolygonData, CRegularPolygonCmdEd, CRegularPolygonParameters,
                  SOLIDRA_POLYGON_ACCESSORS(SOLIDRA_DECLARE, ))
// The polyline's record also edits an existing polyline: solidra/PolylineCommands.h.
extern const PrimitiveKind kPolylineKind;
// The bond wire's accessors: wire type (0 "JEDEC_4Points", 1 "JEDEC_5Points",
// 2 "LOW"), diameter, sides, heights h1 and h2 and angles alpha and beta both
// ways; the first anchor point, the direction to the second, their distance
// and the axis set only.
SOLIDRA_PRIMITIVE(kBondwireKind, CBondwireData, CBondwireCmdEd, CBondwireParameters,
                  void SetWireType(int type); int GetWireType() const;
                  SOLIDRA_DECLARE_VALUE(, WireDiameter) SOLIDRA_DECLARE_VALUE(, NumSides)
                  SOLIDRA_DECLARE_VALUE(, H1) SOLIDRA_DECLARE_VALUE(, H2) SOLIDRA_DECLARE_VALUE(, Alpha)
                  SOLIDRA_DECLARE_VALUE(, Beta) void SetXPadPos(const Value& value);
                  void SetYPadPos(const Value& value); void SetZPadPos(const Value& value);
                  void SetXDir(const Value& value); void SetYDir(const Value& value);
                  void SetZDir(const Value& value); void SetDistance(const Value& value);
                  void SetWhichAxis(int axis);)
SOLIDRA_PRIMITIVE(kRegionKind, CRegionData, CRegionCmdEd, CRegionParameters)
// SetParameterValue: the Value of the plug-in's parameter entry at the index
// (an index past the entries changes nothing).
SOLIDRA_PRIMITIVE(kUserDefinedPartKind, CUserDefinedPartData, CUserDefinedPartCmdEd, CUserDefinedPrimitiveParameters,
                  void SetParameterValue(unsigned index, const Value& value);)
SOLIDRA_PRIMITIVE(kEquationCurveKind, CEquationCurveData, CEquationCurveCmdEd, CEquationBasedCurveParameters)
SOLIDRA_PRIMITIVE(kEquationSurfaceKind, CEquationSurfaceData, CEquationSurfaceCmdEd, CEquationBasedSurfaceParameters)
#undef SOLIDRA_PRIMITIVE
#undef SOLIDRA_DECLARE_VALUE
#undef SOLIDRA_DECLARE_AXIS
#undef SOLIDRA_DECLARE_COVERED
#undef SOLIDRA_DECLARE_SIDES
#undef SOLIDRA_DECLARE_POINT
#undef SOLIDRA_DECLARE_PAIR
#undef SOLIDRA_DECLARE_CENTER

// Every kind, for look-ups by script command.
const std::vector<const PrimitiveKind*>& AllPrimitiveKinds();
