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
constexpr int kNoUnitsCode = 90;

template <class P>
COperationParameter* Make(IBasicGeometryManager* manager, int units)
{
    return new P(manager, units);
}

COperationParameter* MakeUserDefined(IBasicGeometryManager* manager, int)
{
    return new CUserDefinedPrimitiveParameters(manager);
}

// The creation method of the operations manager for a record class.
template <class P, IPart* (CGeomOperationsManager::*Method)(const P&, ICoordinateSystem*)>
IPart* CreateIn(CGeomOperationsManager& operations, const COperationParameter& parameters)
{
    return (operations.*Method)(static_cast<const P&>(parameters), nullptr);
}

IPart* CreateRegionIn(CGeomOperationsManager& operations, const COperationParameter& parameters)
{
    return operations.CreateRegion(static_cast<const CRegionParameters&>(parameters));
}
} // namespace

#define SOLIDRA_KIND(Kind, type, script, undo, modelUnits, init, Parameters, Method)                                \
    const PrimitiveKind Kind = {type,                                                                               \
                                script,                                                                             \
                                undo,                                                                               \
                                modelUnits,                                                                         \
                                init,                                                                               \
                                &Make<Parameters>,                                                                  \
                                &CreateIn<Parameters, &CGeomOperationsManager::Method>};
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
const PrimitiveKind kRegionKind = {79,     L"CreateRegion",           L"CreateRegion", false, true,
                                   &Make<CRegionParameters>, &CreateRegionIn};

const std::vector<const PrimitiveKind*>& AllPrimitiveKinds()
{
    static const std::vector<const PrimitiveKind*> kinds = {
        &kBoxKind,      &kCylinderKind,        &kSphereKind,   &kConeKind,          &kTorusKind,
        &kPolyhedronKind, &kRectangleKind,     &kCircleKind,   &kEllipseKind,       &kRegularPolygonKind,
        &kPolylineKind, &kBondwireKind,        &kRegionKind,   &kUserDefinedPartKind, &kEquationCurveKind,
        &kEquationSurfaceKind};
    return kinds;
}

#define SOLIDRA_RECORD(Data, Parameters)                                                                            \
    Parameters& Data::Record() { return static_cast<Parameters&>(*GetParameters()); }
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

// ---- the records ----

CPrimitiveData::CPrimitiveData(const PrimitiveKind& kind, CSolidraManager* hub, IDesignEditorInstance* instance,
                               bool withDefaults)
    : CGeometryData(hub, instance, true, false, true), m_kind(kind)
{
    CGeometryManager* manager = hub ? hub->GetGeometryManager() : nullptr;
    const int units = kind.modelLengthUnits && hub ? hub->GetModelLengthUnits() : kNoUnitsCode;
    m_parameters.reset(kind.make(manager, units));
    if (kind.initPartAttributes && withDefaults)
        InitPartAttributes();
}

CPrimitiveData::~CPrimitiveData() = default;

std::unique_ptr<CGeometryData> CPrimitiveData::Clone() const
{
    auto clone = std::make_unique<CPrimitiveData>(m_kind, m_pManager, GetDesignEditorInstance(), false);
    CopyInto(*clone);
    return clone;
}

std::unique_ptr<CGeometryData> CPrimitiveData::NewInstance() const
{
    return std::make_unique<CPrimitiveData>(m_kind, m_pManager, GetDesignEditorInstance());
}

void CPrimitiveData::SetParameters(const COperationParameter& parameters)
{
    m_parameters.reset(parameters.Clone());
}

AString CPrimitiveData::GetDefaultPartName(int sourcePartID) const
{
    if (&m_kind != &kUserDefinedPartKind)
        return CGeometryData::GetDefaultPartName(sourcePartID);
    // The plug-in's primitive name without its blanks.
    UDPPrimitiveTypeInfo info{};
    AString name;
    if (static_cast<const CUserDefinedPrimitiveParameters&>(*m_parameters).GetPrimitiveTypeInfo(info) && info.name)
        for (wchar_t c : AString::FromUtf8(info.name))
            if (c != L' ')
                name += c;
    if (name.empty())
        name = L"UDP";
    return m_pManager ? m_pManager->GetUniquePartName(name) : name;
}

void CPrimitiveData::InitPartAttributes()
{
    CGeometryData::InitPartAttributes();
    if (&m_kind != &kRegionKind || !m_partAttributes)
        return;
    // The region: "Region" while the name is free, a red wireframe of vacuum.
    if (m_pManager && m_pManager->IsPartNameUnique(L"Region"))
        SetPartName(L"Region");
    SetPartFlags(CPartAttributes::kWireframe);
    SetColor(255, 0, 0);
    SetMaterialName(L"vacuum");
}

bool CPrimitiveData::SetDll(int libraryKind, const AString& path)
{
    auto* parameters = dynamic_cast<CUserDefinedPrimitiveParameters*>(m_parameters.get());
    if (!parameters || !parameters->SetLibrary(libraryKind, path))
        return false;
    InitPartAttributes();
    return true;
}

// ---- the commands ----

IPart* CPrimitiveCmd::CreatePart(CGeomOperationsManager& operations)
{
    const COperationParameter* parameters = GetData()->GetParameters();
    return parameters ? m_kind.create(operations, *parameters) : nullptr;
}
