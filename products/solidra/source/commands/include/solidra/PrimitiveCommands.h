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

// The kinds, and every member's data and command class.
#define SOLIDRA_PRIMITIVE(Kind, Data, Command, Parameters)                                                         \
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
    };                                                                                                              \
    class Command : public CPrimitiveCmd {                                                                          \
    public:                                                                                                         \
        Command(const CPrimitiveData& data, CSolidraManager* hub) : CPrimitiveCmd(data, hub) {}                   \
    };
SOLIDRA_PRIMITIVE(kBoxKind, CBoxData, CBoxCommand, CBoxParameters)
SOLIDRA_PRIMITIVE(kCylinderKind, CCylData, CCylCmdEd, CCylinderParameters)
SOLIDRA_PRIMITIVE(kSphereKind, CSphereData, CSphereCmdEd, CSphereParameters)
SOLIDRA_PRIMITIVE(kConeKind, CConeData, CConeCmdEd, CConeParameters)
SOLIDRA_PRIMITIVE(kTorusKind, CTorusData, CTorusCmdEd, CTorusParameters)
SOLIDRA_PRIMITIVE(kPolyhedronKind, CPolyhedronData, CPolyhedronCmdEd, CPolyhedronParameters)
SOLIDRA_PRIMITIVE(kRectangleKind, CRectData, CRectCmdEd, CRectangleParameters)
SOLIDRA_PRIMITIVE(kCircleKind, CCircleData, CCircleCmdEd, CCircleParameters)
SOLIDRA_PRIMITIVE(kEllipseKind, CEllipseData, CEllipseCmdEd, CEllipseParameters)
SOLIDRA_PRIMITIVE(kRegularPolygonKind, CRightPolygonData, CRegularPolygonCmdEd, CRegularPolygonParameters)
// The polyline's record also edits an existing polyline: solidra/PolylineCommands.h.
extern const PrimitiveKind kPolylineKind;
SOLIDRA_PRIMITIVE(kBondwireKind, CBondwireData, CBondwireCmdEd, CBondwireParameters)
SOLIDRA_PRIMITIVE(kRegionKind, CRegionData, CRegionCmdEd, CRegionParameters)
SOLIDRA_PRIMITIVE(kUserDefinedPartKind, CUserDefinedPartData, CUserDefinedPartCmdEd, CUserDefinedPrimitiveParameters)
SOLIDRA_PRIMITIVE(kEquationCurveKind, CEquationCurveData, CEquationCurveCmdEd, CEquationBasedCurveParameters)
SOLIDRA_PRIMITIVE(kEquationSurfaceKind, CEquationSurfaceData, CEquationSurfaceCmdEd, CEquationBasedSurfaceParameters)
#undef SOLIDRA_PRIMITIVE

// Every kind, for look-ups by script command.
const std::vector<const PrimitiveKind*>& AllPrimitiveKinds();
