/*
 * Defines the kinds of primitive that can be created and the records that hold their parameters. A
 * kind is a table row that ties a type number, names and flags to two functions: one makes an
 * empty parameter object, the other hands it to the operations manager. CPrimitiveData calls the
 * first in its constructor, the typed accessors then fill the object, and CPrimitiveCmd calls the
 * second to get the part. The accessors and the creating functions cast without a check, so a
 * record's parameters must stay of the class that its kind makes.
 */
#include "solidra/PrimitiveCommands.h"

#include "geomkernel/BoxParameters.h"
#include "geomkernel/CircleParameters.h"
#include "geomkernel/ConeParameters.h"
#include "geomkernel/CylinderParameters.h"
#include "geomkernel/EllipseParameters.h"
#include "geomkernel/EquationBasedParameters.h"
#include "geomkernel/HelixParameters.h"
#include "geomkernel/PolyhedronParameters.h"
#include "geomkernel/PolylineParameters.h"
#include "geomkernel/RectangleParameters.h"
#include "geomkernel/RegionParameters.h"
#include "geomkernel/RegularPolygonParameters.h"
#include "geomkernel/SphereParameters.h"
#include "geomkernel/TorusParameters.h"
#include "geomkernel/UserDefinedPrimitiveInterface.h"
#include "geomkernel/UserDefinedPrimitiveParameters.h"
#include "geometrycore/GeometryManager.h"
#include "geometrycore/GeomOperationsManager.h"
#include "solidra/SolidraManager.h"
#include "solidra/SolidraPreferences.h"

namespace {
// Stands in for the model's length units when a kind does not use them, and also when there is no
// hub to ask.
constexpr int kNoUnitsCode = 90;

// Each parameter class gets its own function address to put in a kind row. The caller owns the
// returned object; CPrimitiveData hands it to m_parameters.
template <class P>
COperationParameter* Make(IBasicGeometryManager* manager, int units)
{
    return new P(manager, units);
}

// These parameters are built from the manager alone. The unnamed int is there only so that the
// signature fits the same slot in the kind row as Make.
COperationParameter* MakeUserDefined(IBasicGeometryManager* manager, int)
{
    return new CUserDefinedPrimitiveParameters(manager);
}

// The creation method of the operations manager for a record class.
template <class P, IPart* (CGeomOperationsManager::*Method)(const P&, ICoordinateSystem*)>
IPart* CreateIn(CGeomOperationsManager& operations, const COperationParameter& parameters)
{
    // The method is a template argument, so each pairing becomes a plain function that fits the
    // kind row. The cast holds as long as the row uses the same P for making and for creating.
    return (operations.*Method)(static_cast<const P&>(parameters), nullptr);
}

// CreateRegion is called with the parameters alone, so it cannot go through CreateIn, which also
// passes a coordinate system.
IPart* CreateRegionIn(CGeomOperationsManager& operations, const COperationParameter& parameters)
{
    return operations.CreateRegion(static_cast<const CRegionParameters&>(parameters));
}
} // namespace

// Writes the parameter class once and uses it for both functions of the row, which is what keeps
// the cast in CreateIn valid. The box row, for instance, ends in &Make<CBoxParameters> and
// &CreateIn<CBoxParameters, &CGeomOperationsManager::CreateBox>. The values must follow the member
// order of PrimitiveKind, as they are assigned by position.
#define SOLIDRA_KIND(Kind, type, script, undo, modelUnits, init, Parameters, Method)                                \
    const PrimitiveKind Kind = {type,                                                                               \
                                script,                                                                             \
                                undo,                                                                               \
                                modelUnits,                                                                         \
                                init,                                                                               \
                                &Make<Parameters>,                                                                  \
                                &CreateIn<Parameters, &CGeomOperationsManager::Method>};
// The type numbers have gaps and do not follow a row's position, so they must not be used as an
// index. The rows are const objects at namespace scope: another source file, such as the one with
// the polyline record, can link to them only while a header declares them extern. The two equation
// kinds turn model units off and have an undo text that differs from the script name.
SOLIDRA_KIND(kBoxKind, 0, L"CreateBox", L"CreateBox", true, true, CBoxParameters, CreateBox)
SOLIDRA_KIND(kCylinderKind, 1, L"CreateCylinder", L"CreateCylinder", true, true, CCylinderParameters, CreateCylinder)
SOLIDRA_KIND(kTorusKind, 2, L"CreateTorus", L"CreateTorus", true, true, CTorusParameters, CreateTorus)
SOLIDRA_KIND(kSphereKind, 3, L"CreateSphere", L"CreateSphere", true, true, CSphereParameters, CreateSphere)
SOLIDRA_KIND(kConeKind, 4, L"CreateCone", L"CreateCone", true, true, CConeParameters, CreateCone)
SOLIDRA_KIND(kPolyhedronKind, 6, L"CreateRegularPolyhedron", L"CreateRegularPolyhedron", true, true,
             CPolyhedronParameters, CreateRegularPolyhedron)
SOLIDRA_KIND(kPolylineKind, 9, L"CreatePolyline", L"CreatePolyline", true, true, CPolylineParameters, CreatePolyline)
SOLIDRA_KIND(kRectangleKind, 10, L"CreateRectangle", L"CreateRectangle", true, true, CRectangleParameters,
             CreateRectangle)
SOLIDRA_KIND(kCircleKind, 11, L"CreateCircle", L"CreateCircle", true, true, CCircleParameters, CreateCircle)
SOLIDRA_KIND(kEllipseKind, 13, L"CreateEllipse", L"CreateEllipse", true, true, CEllipseParameters, CreateEllipse)
SOLIDRA_KIND(kRegularPolygonKind, 15, L"CreateRegularPolygon", L"CreateRegularPolygon", true, true,
             CRegularPolygonParameters, CreateRegularPolygon)
SOLIDRA_KIND(kBondwireKind, 16, L"CreateBondWire", L"CreateBondWire", true, true, CBondwireParameters, CreateBondWire)
SOLIDRA_KIND(kEquationCurveKind, 77, L"CreateEquationCurve", L"Create Equation Based Curve", false, true,
             CEquationBasedCurveParameters, CreateEquationCurve)
SOLIDRA_KIND(kEquationSurfaceKind, 78, L"CreateEquationSurface", L"Create Equation Based Surface", false, true,
             CEquationBasedSurfaceParameters, CreateEquationSurface)
#undef SOLIDRA_KIND
const PrimitiveKind kUserDefinedPartKind = {76,
                                            L"CreateUserDefinedPart",
                                            L"Create User Defined Part",
                                            false,
                                            false,
                                            &MakeUserDefined,
                                            &CreateIn<CUserDefinedPrimitiveParameters,
                                                      &CGeomOperationsManager::CreateUserDefinedPart>};
// Written out by hand because the macro would put CreateIn in the last place. Model units are off,
// so its parameters get kNoUnitsCode, while default part attributes are on.
const PrimitiveKind kRegionKind = {79,     L"CreateRegion",           L"CreateRegion", false, true,
                                   &Make<CRegionParameters>, &CreateRegionIn};

// The list is built on the first call and shared afterwards; it points to the rows above, which
// last as long as the program. A new kind has to be added here by hand, since defining its row
// does not enter it. The order is not that of the type numbers: sphere and cone come before torus.
const std::vector<const PrimitiveKind*>& AllPrimitiveKinds()
{
    static const std::vector<const PrimitiveKind*> kinds = {
        &kBoxKind,      &kCylinderKind,        &kSphereKind,   &kConeKind,          &kTorusKind,
        &kPolyhedronKind, &kRectangleKind,     &kCircleKind,   &kEllipseKind,       &kRegularPolygonKind,
        &kPolylineKind, &kBondwireKind,        &kRegionKind,   &kUserDefinedPartKind, &kEquationCurveKind,
        &kEquationSurfaceKind};
    return kinds;
}

// Gives a record typed access to the object that the base class holds as a COperationParameter.
// Both forms return a reference into that object, so a change made through Record() is a change to
// the record itself.
#define SOLIDRA_RECORD(Data, Parameters)                                                                            \
    Parameters& Data::Record() { return static_cast<Parameters&>(*GetParameters()); }                             \
    const Parameters& Data::Record() const { return static_cast<const Parameters&>(*GetParameters()); }
// Nothing checks these pairs at run time: each class must be the one that the record's kind makes,
// or the accessors below would work on an object of another type.
SOLIDRA_RECORD(CBoxData, CBoxParameters)
SOLIDRA_RECORD(CCylData, CCylinderParameters)
SOLIDRA_RECORD(CSphereData, CSphereParameters)
SOLIDRA_RECORD(CConeData, CConeParameters)
SOLIDRA_RECORD(CTorusData, CTorusParameters)
SOLIDRA_RECORD(CPolyhedronData, CPolyhedronParameters)
SOLIDRA_RECORD(CRectData, CRectangleParameters)
SOLIDRA_RECORD(CCircleData, CCircleParameters)
SOLIDRA_RECORD(CEllipseData, CEllipseParameters)
SOLIDRA_RECORD(CRightPolygonData, CRegularPolygonParameters)
SOLIDRA_RECORD(CBondwireData, CBondwireParameters)
SOLIDRA_RECORD(CRegionData, CRegionParameters)
SOLIDRA_RECORD(CUserDefinedPartData, CUserDefinedPrimitiveParameters)
SOLIDRA_RECORD(CEquationCurveData, CEquationBasedCurveParameters)
SOLIDRA_RECORD(CEquationSurfaceData, CEquationBasedSurfaceParameters)
#undef SOLIDRA_RECORD

// ---- the records' accessors (the lists of PrimitiveCommands.h) ----

#define SOLIDRA_DEFINE_VALUE(D, Field)                                                                              \
    void D::Set##Field(const Value& value) { Record().Set##Field(value); }                                         \
    Value D::Get##Field() const { return Record().Get##Field(); }
#define SOLIDRA_DEFINE_AXIS(D)                                                                                      \
    void D::SetWhichAxis(int axis) { Record().SetWhichAxis(axis); }                                                 \
    int D::GetWhichAxis() const { return Record().GetWhichAxis(); }
#define SOLIDRA_DEFINE_COVERED(D)                                                                                   \
    void D::SetCovered(bool covered) { Record().SetIsCovered(covered); }
#define SOLIDRA_DEFINE_SIDES(D)                                                                                     \
    void D::SetNumSides(int sides) { Record().SetNumSides(Value(double(sides), Units::kNoUnits)); }                \
    void D::SetNumSides(const Value& sides) { Record().SetNumSides(sides); }                                        \
    Value D::GetNumSides() const { return Record().GetNumSides(); }
#define SOLIDRA_DEFINE_POINT(D, Name, X, Y, Z)                                                                      \
    void D::Set##Name(const Value& x, const Value& y, const Value& z)                                               \
    {                                                                                                               \
        Record().Set##X(x);                                                                                         \
        Record().Set##Y(y);                                                                                         \
        Record().Set##Z(z);                                                                                         \
    }
#define SOLIDRA_DEFINE_PAIR(D, Name, A, B)                                                                          \
    void D::Set##Name(const Value& a, const Value& b)                                                               \
    {                                                                                                               \
        Record().Set##A(a);                                                                                         \
        Record().Set##B(b);                                                                                         \
    }
#define SOLIDRA_DEFINE_CENTER(D)                                                                                    \
    void D::GetCenter(Value& x, Value& y, Value& z) const                                                           \
    {                                                                                                               \
        x = Record().GetXCenter();                                                                                  \
        y = Record().GetYCenter();                                                                                  \
        z = Record().GetZCenter();                                                                                  \
    }
SOLIDRA_BOX_ACCESSORS(SOLIDRA_DEFINE, CBoxData)
SOLIDRA_CYLINDER_ACCESSORS(SOLIDRA_DEFINE, CCylData)
SOLIDRA_SPHERE_ACCESSORS(SOLIDRA_DEFINE, CSphereData)
SOLIDRA_CONE_ACCESSORS(SOLIDRA_DEFINE, CConeData)
SOLIDRA_TORUS_ACCESSORS(SOLIDRA_DEFINE, CTorusData)
SOLIDRA_POLYHEDRON_ACCESSORS(SOLIDRA_DEFINE, CPolyhedronData)
SOLIDRA_RECT_ACCESSORS(SOLIDRA_DEFINE, CRectData)
SOLIDRA_CIRCLE_ACCESSORS(SOLIDRA_DEFINE, CCircleData)
SOLIDRA_ELLIPSE_ACCESSORS(SOLIDRA_DEFINE, CEllipseData)
SOLIDRA_POLYGON_ACCESSORS(SOLIDRA_DEFINE, CRightPolygonData)
#undef SOLIDRA_DEFINE_VALUE
#undef SOLIDRA_DEFINE_AXIS
#undef SOLIDRA_DEFINE_COVERED
#undef SOLIDRA_DEFINE_SIDES
#undef SOLIDRA_DEFINE_POINT
#undef SOLIDRA_DEFINE_PAIR
#undef SOLIDRA_DEFINE_CENTER

// The bond wire's record keeps its Values as fields.
#define SOLIDRA_BONDWIRE_SETTER(Field, member)                                                                      \
    void CBondwireData::Set##Field(const Value& value) { Record().member = value; }
#define SOLIDRA_BONDWIRE_VALUE(Field, member)                                                                       \
    SOLIDRA_BONDWIRE_SETTER(Field, member)                                                                          \
    Value CBondwireData::Get##Field() const { return Record().member; }
SOLIDRA_BONDWIRE_VALUE(WireDiameter, wireDiameter)
SOLIDRA_BONDWIRE_VALUE(NumSides, numSides)
SOLIDRA_BONDWIRE_VALUE(H1, h1)
SOLIDRA_BONDWIRE_VALUE(H2, h2)
SOLIDRA_BONDWIRE_VALUE(Alpha, alpha)
SOLIDRA_BONDWIRE_VALUE(Beta, beta)
SOLIDRA_BONDWIRE_SETTER(XPadPos, xPadPos)
SOLIDRA_BONDWIRE_SETTER(YPadPos, yPadPos)
SOLIDRA_BONDWIRE_SETTER(ZPadPos, zPadPos)
SOLIDRA_BONDWIRE_SETTER(XDir, xDir)
SOLIDRA_BONDWIRE_SETTER(YDir, yDir)
SOLIDRA_BONDWIRE_SETTER(ZDir, zDir)
SOLIDRA_BONDWIRE_SETTER(Distance, distance)
#undef SOLIDRA_BONDWIRE_VALUE
#undef SOLIDRA_BONDWIRE_SETTER

void CBondwireData::SetWireType(int type)
{
    Record().SetWireType(type);
}

int CBondwireData::GetWireType() const
{
    return Record().GetWireType();
}

void CBondwireData::SetWhichAxis(int axis)
{
    // The bond wire's parameters take the axis through SetAxis, so the shared axis macro, which
    // calls SetWhichAxis, does not fit here.
    Record().SetAxis(axis);
}

// Works on a copy of the whole list: the entries are fetched, one value is replaced under its
// unchanged name, and the list is set again. With 3 entries, index 2 changes the last one and
// index 3 is ignored without a message.
void CUserDefinedPartData::SetParameterValue(unsigned index, const Value& value)
{
    std::vector<CUserDefinedPrimitiveParameters::NameValuePair> entries;
    Record().GetParameters(entries);
    if (index >= entries.size())
        return;
    entries[index].second = value;
    Record().SetParameters(entries);
}

// ---- the records ----

CPrimitiveData::CPrimitiveData(const PrimitiveKind& kind, CSolidraManager* hub, IDesignEditorInstance* instance,
                               bool withDefaults)
    : CGeometryData(hub, instance, true, false, true), m_kind(kind)
{
    CGeometryManager* manager = hub ? hub->GetGeometryManager() : nullptr;
    // The condition groups as (modelLengthUnits && hub), so the hub is asked only when the kind
    // wants units and a hub exists. A box with a hub gets the model's units; an equation curve
    // gets 90 either way.
    const int units = kind.modelLengthUnits && hub ? hub->GetModelLengthUnits() : kNoUnitsCode;
    m_parameters.reset(kind.make(manager, units));
    // Comes after the parameters are made, so that attribute defaults may draw on them. Inside a
    // constructor the virtual call stops at this class, and an override in a derived record would
    // not run. The user-defined kind has its flag off and gets its attributes in SetDll.
    if (kind.initPartAttributes && withDefaults)
        InitPartAttributes();
}

CPrimitiveData::~CPrimitiveData() = default;

// Default attributes are left out because CopyInto is to supply the state. The result is a
// CPrimitiveData, so a record with fields of its own has to override this, as CPolylineData does.
std::unique_ptr<CGeometryData> CPrimitiveData::Clone() const
{
    auto clone = std::make_unique<CPrimitiveData>(m_kind, m_pManager, GetDesignEditorInstance(), false);
    CopyInto(*clone);
    return clone;
}

// Same kind, hub and design, but newly made parameters: none of the values set on this record
// carry over.
std::unique_ptr<CGeometryData> CPrimitiveData::NewInstance() const
{
    return std::make_unique<CPrimitiveData>(m_kind, m_pManager, GetDesignEditorInstance());
}

// The record keeps its own clone and the caller keeps the argument. The clone is made before the
// old object is released, so even this record's own parameters can be passed. References taken
// from Record() earlier are no longer valid, and the class must be the one that the kind makes.
void CPrimitiveData::SetParameters(const COperationParameter& parameters)
{
    m_parameters.reset(parameters.Clone());
}

AString CPrimitiveData::GetDefaultPartName(int sourcePartID) const
{
    // Kinds are compared by address, so a copied PrimitiveKind would not be recognised even with
    // equal contents.
    if (&m_kind != &kUserDefinedPartKind)
        return CGeometryData::GetDefaultPartName(sourcePartID);
    // The plug-in's primitive name without its blanks.
    UDPPrimitiveTypeInfo info{};
    // The zeroed info leaves info.name null unless the library fills it in. "My Part" becomes
    // "MyPart"; only the space character is dropped, so other white space stays.
    AString name;
    if (static_cast<const CUserDefinedPrimitiveParameters&>(*m_parameters).GetPrimitiveTypeInfo(info) && info.name)
        for (wchar_t c : AString::FromUtf8(info.name))
            if (c != L' ')
                name += c;
    // Covers three cases: no type information, a null name, and a name made of spaces alone.
    // Without a manager the name is returned as it is, with no test for uniqueness.
    if (name.empty())
        name = L"UDP";
    return m_pManager ? m_pManager->GetUniquePartName(name) : name;
}

void CPrimitiveData::InitPartAttributes()
{
    // The base goes first because the region's settings are laid over its result. If "Region" is
    // already taken, whatever name the base step left stays in place.
    CGeometryData::InitPartAttributes();
    if (&m_kind != &kRegionKind || !m_pPartAttributes)
        return;
    // The region: "Region" while the name is free, a red wireframe of vacuum.
    if (m_pManager && m_pManager->IsPartNameUnique(L"Region"))
        SetPartName(L"Region");
    SetPartFlags(CPartAttributes::kWireframe);
    SetColor(255, 0, 0);
    SetMaterialName(L"vacuum");
}

// The cast makes the call fail for every kind whose parameters are not the user-defined ones. If
// the library is refused, the part attributes stay as they were.
bool CPrimitiveData::SetDll(int libraryKind, const AString& path)
{
    auto* parameters = dynamic_cast<CUserDefinedPrimitiveParameters*>(m_parameters.get());
    if (!parameters || !parameters->SetLibrary(libraryKind, path))
        return false;
    // Has to follow SetLibrary, since the default part name of this kind is taken from the type
    // information of the loaded primitive.
    InitPartAttributes();
    return true;
}

// ---- the commands ----

IPart* CPrimitiveCmd::CreatePart(CGeomOperationsManager& operations)
{
    // A record without parameters gives no part. The kind's function casts them to its own class,
    // so the command and its record must be of the same kind.
    const COperationParameter* parameters = GetData()->GetParameters();
    return parameters ? m_kind.create(operations, *parameters) : nullptr;
}
