/*
 * Creates and destroys geometry managers and gives each one a single front for units, tolerances,
 * names, parts and coordinate systems. Questions about the model's definition go to the operations
 * manager, while questions about bodies and faces go to the main instance and its kernel, which
 * may not exist yet. The kernel factory cache and the list of live managers are shared by the
 * whole process. Construction builds the helpers, then Initialize supplies the undo manager,
 * units, owner and validation options.
 */
#include "geometrycore/GeometryManager.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>

#include "brixel/BrixelApi.h"
#include "brixel/IBody.h"
#include "brixel/IFace.h"
#include "brixel/INativeKernel.h"
#include "brixel/INativeKernelFactory.h"
#include "geomkernel/DesktopMessageManager.h"
#include "geomkernel/GeometryTarvexCommandInfo.h"
#include "geometrycore/CoordinateSystem.h"
#include "geometrycore/GeomCoordSystemManager.h"
#include "geometrycore/GeometryManagerForUI.h"
#include "geometrycore/GeometryManagerInstance.h"
#include "geometrycore/GeomCoreReplayRecorder.h"
#include "geometrycore/GeomInterrogationManager.h"
#include "geometrycore/GeomOperationsManagerRecorder.h"
#include "geometrycore/OperationEvaluationContext.h"
#include "geomkernel/UndoManager.h"
#include "geomkernel/UserDefinedPrimitiveDLLManager.h"
#include "geometrycore/Part.h"
#include "halvane/Diagnostics.h"
#include "halvane/System.h"
#include "halvane/Units.h"
#include "halvane/Value.h"

namespace {
// Kernel factories by kernel type, filled on first use, kept to the end of the process.
std::map<int, INativeKernelFactory*>& FactoryCache()
{
    // A function-local static is built on the first call, so it is ready even if a manager is
    // wanted during static initialisation elsewhere.
    static std::map<int, INativeKernelFactory*> cache;
    return cache;
}

std::vector<CGeometryManager*>& LiveManagers()
{
    // The pointers are not owned: CreateGeometryManager adds them and the manager's destructor
    // takes them out.
    static std::vector<CGeometryManager*> managers;
    return managers;
}
} // namespace

bool IsGeometryReplayRecordingOn()
{
    return GetReplayRecordingLevel() != 0;
}

IGeometryManager* CreateGeometryManager(bool skipLegacyTranslation, int kernelType)
{
    // The type is corrected before the cache is searched, so an out-of-range type such as 7 or -1
    // shares the cache entry of the default type.
    if (kernelType > 3 || kernelType < 0)
        kernelType = CGeometryManager::kDefaultKernelType;
    auto& cache = FactoryCache();
    INativeKernelFactory* factory = nullptr;
    auto it = cache.find(kernelType);
    if (it != cache.end()) {
        factory = it->second;
    } else {
        // Every kernel type asks for the same library; only the cache key differs.
        factory = static_cast<INativeKernelFactory*>(TarvGetDllFactory(brixel::kLibraryName, brixel::kFactoryGetterSymbol));
        // A failed load is not cached, so the next call tries the library again.
        if (!factory)
            return nullptr;
        cache[kernelType] = factory;
    }
    // Whether a manager records is settled here for its whole life; changing the recording level
    // later does not alter an existing manager.
    CGeometryManager* manager = IsGeometryReplayRecordingOn()
                                    ? new CGeometryManagerRecorder(kernelType, factory, skipLegacyTranslation)
                                    : new CGeometryManager(kernelType, factory, skipLegacyTranslation);
    LiveManagers().push_back(manager);
    return manager;
}

void DestroyGeometryManager(IGeometryManager* manager)
{
    // Deleting a null pointer does nothing, so a null manager, or one that is not a
    // CGeometryManager, is ignored.
    delete dynamic_cast<CGeometryManager*>(manager);
}

const std::vector<CGeometryManager*>& GetLiveGeometryManagers()
{
    return LiveManagers();
}

// ---- nested undoable objects ----

void CGeometryManager::CModelUnits::CopyFrom(const MUndoableObject& other)
{
    // An object of another type leaves the unit as it was.
    if (auto* o = dynamic_cast<const CModelUnits*>(&other))
        m_unit = o->m_unit;
}

void CGeometryManager::CUndoableValidationOptions::CopyFrom(const MUndoableObject& other)
{
    auto* o = dynamic_cast<const CUndoableValidationOptions*>(&other);
    TAV_ASSERT_TEXT(o, "undoableValidationOptions");
    if (o)
        m_options = o->m_options;
}

// ---- construction ----

CGeometryManager::CGeometryManager(int kernelType, INativeKernelFactory* factory, bool skipLegacyTranslation)
    : m_kernelType(kernelType), m_nativeKernelFactory(factory), m_skipLegacyTranslation(skipLegacyTranslation)
{
    // Nothing done while the manager is made is recorded.
    CGeomCoreReplayRecorderInstanceInterface* recorder = GetReplayRecorder(this);
    recorder->SetSuspended(true);
    // The same level that picked the manager's class in CreateGeometryManager picks the operations
    // manager's class, so the level must not change between the two.
    if (GetReplayRecordingLevel() != 0)
        m_operationsManager = std::make_unique<CGeomOperationsManagerRecorder>(this);
    else
        m_operationsManager = std::make_unique<CGeomOperationsManager>(this);
    // This must follow the operations manager, which the coordinate system manager's constructor
    // asks this object for.
    m_coordSystemManager = std::make_unique<CGeomCoordSystemManager>(this);
    m_geometryManagerForUI = CGeometryManagerForUI::Acquire(this);
    recorder->SetSuspended(false);
}

CGeometryManager::~CGeometryManager()
{
    // However the manager goes, the live list never keeps a freed one.
    auto& live = LiveManagers();
    // A manager that was never listed is fine here: nothing matches and nothing is erased.
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
    // The recorder goes with its manager (its file is closed).
    ReleaseReplayRecorder(this);
    // Parts and history go before the instances that hold their bodies.
    m_coordSystemManager.reset();
    // The coordinate system manager holds a bare pointer to this object, which is why it was reset
    // first.
    m_operationsManager.reset();
    // The pointer is set only by Initialize, so a manager destroyed before that call gives back no
    // reference it never took.
    if (m_udpDllManager)
        ReleaseUDPDLLManager();
    m_udpDllManager = nullptr;
    // Balances the one Acquire in the constructor; the adapter itself lives on while other
    // managers use it.
    CGeometryManagerForUI::Release();
    m_geometryManagerForUI = nullptr;
    m_undoManager = nullptr;
    m_stateChangeInfo.reset();
    m_bracketKernel.reset();
    m_mgrInstances.clear();
}

void CGeometryManager::Initialize(IUndoManager* undoManager, int unitCode, int instanceID, IGeometryManagerOwner* owner,
                                  ISolidraUtilityFunctions* utilities)
{
    m_undoManager = undoManager;
    m_modelUnits.m_unit = unitCode;
    m_instanceID = instanceID;
    m_owner = owner;
    // The owner doubles as the user interface only if it also implements that interface; otherwise
    // this is null and GetUIManager returns null.
    m_uiManager = dynamic_cast<IGeometryUIManager*>(owner);
    m_utilityFunctions = utilities;
    if (m_nativeKernelFactory)
        m_nativeKernelFactory->InitializeKernelFactory(GetDesktopMessageManager(), utilities);
    // Initialise runs once per manager; a second call keeps the one reference.
    if (!m_udpDllManager)
        m_udpDllManager = AcquireUDPDLLManager(utilities);
    // The defaults are filled in first, so they stand when there is no user interface to change
    // them. The result is stored directly and not through SetValidationOptions, so the initial
    // options leave no undo record.
    ValidationOptions options = GetDefaultValidationOptions();
    if (IGeometryUIManager* ui = GetUIManager())
        ui->GetValidationCheckLevel(options);
    m_validationOptions.m_options = options;
}

IUndoManager* CGeometryManager::SetUndoManager(IUndoManager* undoManager)
{
    IUndoManager* previous = m_undoManager;
    m_undoManager = undoManager;
    // The previous manager is handed back so that a caller can swap one in for a while and restore
    // it afterwards.
    return previous;
}

IGeometryUIManager* CGeometryManager::GetUIManager() const
{
    return m_uiManager;
}

INativeKernel* CGeometryManager::GetMainKernel() const
{
    // Null until a main instance exists, so callers must check the result before using the kernel.
    CGeometryManagerInstance* main = GetMainInstance();
    return main ? main->GetNativeKernel() : nullptr;
}

INativeKernel* CGeometryManager::CreateAuxiliaryKernel()
{
    // The new kernel is not kept by this manager. The caller owns it and ends it with
    // ReleaseKernel, as GetKernelTolerances does.
    INativeKernel* kernel = m_nativeKernelFactory ? m_nativeKernelFactory->CreateKernel(1) : nullptr;
    TAV_ASSERT_TEXT(kernel, "kernel");
    if (kernel)
        kernel->SetGeometryUIManager(GetUIManager());
    return kernel;
}

IUserDefinedPrimitiveDLLManager* CGeometryManager::GetUDPDLLManager()
{
    return m_udpDllManager;
}

int CGeometryManager::UnsupportedCoordSystemQuery(int, int) const
{
    TAV_ASSERT_TEXT(false, "0");
    return id::invalidID;
}

int CGeometryManager::KernelCall83()
{
    INativeKernel* kernel = GetMainKernel();
    return kernel ? kernel->KernelCall83() : 0;
}

int CGeometryManager::KernelCall84()
{
    INativeKernel* kernel = GetMainKernel();
    return kernel ? kernel->KernelCall84() : 0;
}

IGeometryManagerForUI* CGeometryManager::GetGeometryManagerForUI() const
{
    return m_geometryManagerForUI;
}

// ---- instances ----

CGeometryManagerInstance* CGeometryManager::GetMainInstance() const
{
    // The instances are keyed by their variable values, not by role, so the main one is found by a
    // linear search.
    for (const auto& [values, instance] : m_mgrInstances)
        if (instance->IsMainInstance())
            return instance.get();
    return nullptr;
}

IGeometryManagerInstance* CGeometryManager::GetInstance(const VariableValues* variation)
{
    return GetInstanceImpl(variation);
}

IInterrogationManager* CGeometryManager::GetInterrogationManager(const VariableValues* variation)
{
    CGeometryManagerInstance* instance = GetInstanceImpl(variation);
    return instance ? instance->GetInterrogationManager() : nullptr;
}

// ---- coordinate systems ----

ICoordinateSystem* CGeometryManager::GetCoordinateSystem(int id) const
{
    // The helper managers are used without a null check here and below, since they exist from the
    // end of the constructor until the destructor resets them.
    return m_coordSystemManager->GetCoordinateSystem(id);
}

bool CGeometryManager::SetCurrentCoordSystem(int id)
{
    return m_coordSystemManager->SetCurrentCoordinateSystem(id);
}

int CGeometryManager::GetGlobalCoordinateSystemID() const
{
    return CGeomCoordSystemManager::GetGlobalCoordinateSystemID();
}

int CGeometryManager::GetCurrentCoordSystemID() const
{
    return m_coordSystemManager->GetCurrentCoordinateSystemID();
}

// ---- units and tolerances ----

double CGeometryManager::UnitInSI() const
{
    // The size of one model unit in SI: with millimetres as the unit this is 0.001.
    return Units::ConvertToSI(1.0, m_modelUnits.m_unit);
}

int CGeometryManager::GetNativeKernelVersionID()
{
    return m_nativeKernelFactory ? m_nativeKernelFactory->GetNativeKernelVersionID() : 0;
}

double CGeometryManager::ConvertToModelUnits(const Value& value)
{
    // A Value gives its number in SI, so 0.002 metres becomes 2 when the model unit is the
    // millimetre.
    return Units::ConvertFromSI(value.GetValue(), m_modelUnits.m_unit);
}

bool CGeometryManager::GetKernelTolerances(double& tolerance, double& maxExtent)
{
    // A tolerance of zero or less means that no kernel has been asked yet. The first call makes a
    // temporary kernel and keeps both numbers, so later calls need no kernel. On failure the two
    // output arguments are left untouched.
    if (m_kernelTolerance <= 0) {
        if (!m_nativeKernelFactory)
            return false;
        INativeKernel* kernel = CreateAuxiliaryKernel();
        if (!kernel)
            return false;
        // Both numbers are fetched together, because the kernel may not be used after
        // ReleaseKernel.
        m_kernelTolerance = kernel->GetModelingTolerance();
        m_kernelMaxExtent = kernel->GetMaximumModelExtent();
        kernel->ReleaseKernel();
    }
    tolerance = m_kernelTolerance;
    maxExtent = m_kernelMaxExtent;
    return true;
}

double CGeometryManager::GetModelingTolerance()
{
    // The main instance takes precedence over the cached figure once it exists. With neither an
    // instance nor a kernel the answer is 0.0, and then only an exact zero passes the zero tests
    // below.
    if (CGeometryManagerInstance* main = GetMainInstance())
        return main->GetModelingTolerance();
    // Before the first instance: the tolerance the kernel gives an instance.
    double tolerance = 0, maxExtent = 0;
    return GetKernelTolerances(tolerance, maxExtent) ? tolerance : 0.0;
}

double CGeometryManager::GetModelSizeLimit()
{
    // The limit follows the same order: the main kernel if there is one, then the cached figure,
    // then 0.0.
    if (INativeKernel* kernel = GetMainKernel())
        return kernel->GetMaximumModelExtent();
    double tolerance = 0, maxExtent = 0;
    return GetKernelTolerances(tolerance, maxExtent) ? maxExtent : 0.0;
}

double CGeometryManager::GetAreaTolerance()
{
    const double t = GetModelingTolerance();
    // The square of the length tolerance: a length tolerance of 0.001 gives 0.000001 here, in
    // square model units.
    return t * t;
}

double CGeometryManager::GetVolumeTolerance()
{
    const double t = GetModelingTolerance();
    // The cube in the same way: 0.001 gives 0.000000001, in cubic model units.
    return t * t * t;
}

bool CGeometryManager::IsDimensionZero(const Value& value)
{
    // The comparison is made in model units, the unit of the tolerance, and a length exactly at
    // the tolerance counts as zero.
    return std::fabs(ConvertToModelUnits(value)) <= GetModelingTolerance();
}

bool CGeometryManager::IsAreaZero(double area)
{
    const double u = UnitInSI();
    // The area arrives in SI and is divided by the unit squared. With millimetres, 0.000005 square
    // metres divided by 0.000001 is 5 square millimetres, which is then held against the area
    // tolerance.
    return std::fabs(area / (u * u)) <= GetAreaTolerance();
}

bool CGeometryManager::IsVolumeZero(double volume)
{
    const double u = UnitInSI();
    // A volume needs the unit cubed: with millimetres, 0.000000002 cubic metres becomes 2 cubic
    // millimetres.
    return std::fabs(volume / (u * u * u)) <= GetVolumeTolerance();
}

bool CGeometryManager::IsDimensionValid(const Value& value)
{
    const double d = std::fabs(ConvertToModelUnits(value));
    // The sign is dropped, so negative lengths are judged by their size. Both bounds are
    // inclusive: a length equal to the tolerance or to the size limit is accepted. If no kernel
    // can be had, the limit is 0.0 and every nonzero length is refused.
    if (d < GetModelingTolerance())
        return false;
    return d <= GetModelSizeLimit();
}

bool CGeometryManager::SetModelUnits(int newUnit, bool scaleModel)
{
    const int oldUnit = m_modelUnits.m_unit;
    // The factor is the length of one new unit measured in old units: going from metres to
    // millimetres gives 0.001 / 1 = 0.001.
    const double factor = Units::ConvertToSI(1.0, newUnit) / Units::ConvertToSI(1.0, oldUnit);
    std::vector<CGeometryDependencyObject*> objects;
    m_operationsManager->CollectReferenceObjects(objects);
    // Existing objects can't be treated without a main instance. The refusal comes before the undo
    // record and the unit change, so a false result leaves the manager as it was.
    if (!objects.empty() && !GetMainInstance())
        return false;
    // The unit is handed to the undo manager while it still holds the old value; registering it
    // after the assignment would be too late to keep that value.
    if (m_undoManager)
        m_undoManager->AddObjectToUndo(&m_modelUnits);
    // From here on the manager reports the new unit, which is why the calls below are given the
    // old unit explicitly.
    m_modelUnits.m_unit = newUnit;
    // An empty model has no numbers to treat, so changing the unit is the whole job.
    if (objects.empty())
        return true;
    // Rescaling keeps the numbers (the model changes size); converting keeps
    // the size and re-expresses the numbers. Both regenerate the model.
    if (scaleModel) {
        m_operationsManager->RescaleObjectsForUnitChange(oldUnit, newUnit, scaleModel, objects, factor);
        m_operationsManager->RegenerateAfterUnitChange();
    } else {
        m_operationsManager->ConvertObjectsForUnitChange(oldUnit, newUnit, false, objects, factor);
    }
    return true;
}

void CGeometryManager::SetValidationOptions(const ValidationOptions& options)
{
    // Registered before the assignment, as in SetModelUnits, so that undo can bring the former
    // options back. Without an undo manager the change is simply made.
    if (m_undoManager)
        m_undoManager->AddObjectToUndo(&m_validationOptions);
    m_validationOptions.m_options = options;
}

ValidationOptions& CGeometryManager::GetValidationOptions(ValidationOptions& out) const
{
    out = m_validationOptions.m_options;
    // The caller's own object is returned, not the stored one, so altering it does not change the
    // manager's options.
    return out;
}

// ---- names ----

AString CGeometryManager::GetCoordinateSystemName(int coordinateSystemID)
{
    ICoordinateSystem* cs = GetCoordinateSystem(coordinateSystemID);
    // An unknown ID gives an empty name rather than an error.
    return cs ? cs->GetName() : AString();
}

int CGeometryManager::GetCoordinateSystemIDByName(const AString& name)
{
    return m_operationsManager->GetCoordinateSystemIDByName(name);
}

AString CGeometryManager::GetPartName(int partID)
{
    CPart* part = m_operationsManager->FindPart(partID, false);
    return part ? part->GetName() : AString();
}

AString CGeometryManager::GetPointName(int pointID)
{
    return m_operationsManager->GetPointName(pointID);
}

AString CGeometryManager::GetPlaneName(int planeID)
{
    return m_operationsManager->GetPlaneName(planeID);
}

bool CGeometryManager::IsPartNameUnused(const AString& name)
{
    return m_operationsManager->IsPartNameUnused(name);
}

bool CGeometryManager::IsPointNameUnused(const AString& name)
{
    return m_operationsManager->IsPointNameUnused(name);
}

bool CGeometryManager::IsPlaneNameUnused(const AString& name)
{
    return m_operationsManager->IsPlaneNameUnused(name);
}

bool CGeometryManager::IsCoordinateSystemNameUnused(const AString& name)
{
    return m_operationsManager->IsCoordinateSystemNameUnused(name);
}

int CGeometryManager::GetEntityListIDByName(const AString& name, int kind)
{
    return m_operationsManager->GetEntityListIDByName(name, kind);
}

int CGeometryManager::GetPartIDByName(const AString& name)
{
    return m_operationsManager->GetPartIDByName(name);
}

int CGeometryManager::GetPlaneIDByName(const AString& name)
{
    return m_operationsManager->GetPlaneIDByName(name);
}

int CGeometryManager::GetPointIDByName(const AString& name)
{
    return m_operationsManager->GetPointIDByName(name);
}

bool CGeometryManager::PartExists(int partID)
{
    return m_operationsManager->FindPart(partID, false) != nullptr;
}

bool CGeometryManager::EntityPartExists(int faceID)
{
    // The face is first traced to its body, whose ID is also the part's ID. The lookup goes
    // through the main instance, so without one it searches for id::invalidID.
    return PartExists(GetFaceBodyID(faceID));
}

bool CGeometryManager::PlaneExists(int planeID)
{
    return m_operationsManager->PlaneExists(planeID);
}

bool CGeometryManager::PointExists(int pointID)
{
    return m_operationsManager->PointExists(pointID);
}

// ---- bodies ----

bool CGeometryManager::GetModelSize(CBox3D& box, bool includeHidden)
{
    CGeometryManagerInstance* main = GetMainInstance();
    if (!main)
        return false;
    // The box is gathered in a local first, so the caller's box changes only when the result is
    // legal; a model without extent returns false and leaves it alone.
    CBox3D found;
    main->GetModelBoundingBox(found, includeHidden);
    if (!found.IsLegal())
        return false;
    box = found;
    return true;
}

int CGeometryManager::GetCurrentBodyValue(int partID)
{
    CPart* part = m_operationsManager->FindPart(partID, false);
    IBody* body = part ? part->GetCurrentBody() : nullptr;
    // Zero stands for a missing part as well as for a part that has no current body.
    return body ? body->GetBodyValue() : 0;
}

bool CGeometryManager::IsSheetObject(int id)
{
    TAV_ASSERT_TEXT(id != id::invalidID, "id != id::invalidID");
    if (id == id::invalidID)
        return false;
    // Shared by all three kinds of ID below; a part without a current body is not a sheet.
    auto isSheetPart = [this](int partID) {
        CPart* part = m_operationsManager->FindPart(partID, false);
        IBody* body = part ? part->GetCurrentBody() : nullptr;
        return body && body->IsSheet();
    };
    // The order matters: the ID is tried as a part, then as the list of all objects, and only then
    // as a face, which needs the main instance.
    if (m_operationsManager->FindPart(id, false))
        return isSheetPart(id);
    // The lists of objects answer whether one of their parts is a sheet.
    if (id == CGeomOperationsManager::kAllObjectsListID) {
        const std::vector<int>& parts = m_operationsManager->GetAllObjectsList();
        // One sheet among the parts is enough, and an empty list gives false.
        return std::any_of(parts.begin(), parts.end(), isSheetPart);
    }
    // What remains is taken for a face, and the answer is that of the part it belongs to.
    const int bodyID = GetFaceBodyID(id);
    TAV_ASSERT_TEXT(bodyID != id::invalidID, "0");
    return bodyID != id::invalidID && isSheetPart(bodyID);
}

bool CGeometryManager::IsPrimitivePartInGlobalCS(int partID, int kind)
{
    CPart* part = m_operationsManager->FindPart(partID, false);
    if (!part || part->GetOperationList().empty())
        return false;
    // The front of the operation list decides what the part started as; operations added later
    // don't affect the answer. The list was checked for being empty above, since front() needs an
    // element.
    const CGeometryDependencyObject* first = part->GetOperationList().front();
    const int type = first->GetOperationType();
    // Kind 0 demands a box and kind 1 a rectangle. Any other kind skips the type test and leaves
    // only the coordinate system to be checked.
    if ((kind == 0 && type != IGeometryOperation::kBox) || (kind == 1 && type != IGeometryOperation::kRectangle))
        return false;
    const ICoordinateSystem* cs = first->GetReferenceCoordinateSystemConst();
    return cs && cs->GetID() == GetGlobalCoordinateSystemID();
}

bool CGeometryManager::GetPlane3DOfVariation(CPlane3D& plane, const VariableValues* variation, int planeID)
{
    const CGeometryManagerInstance* instance = GetInstanceImpl(variation);
    // False covers both a variation without an instance and a plane that the instance can't
    // supply.
    return instance && instance->GetPlane3D(planeID, plane);
}

int CGeometryManager::GetFaceBodyID(int faceID)
{
    CGeometryManagerInstance* main = GetMainInstance();
    return main ? main->GetBodyIDOfFace(faceID) : id::invalidID;
}

void CGeometryManager::GetFaceIDsOfBody(std::vector<int>& faceIDs, int partID)
{
    // Clearing comes before the lookups, so a missing instance or body leaves an empty list and
    // not the caller's old entries.
    faceIDs.clear();
    CGeometryManagerInstance* main = GetMainInstance();
    IBody* body = main ? main->GetPartBody(partID) : nullptr;
    if (!body)
        return;
    std::vector<FaceHandle> faces;
    body->GetFaceHandles(faces);
    for (const FaceHandle& face : faces)
        faceIDs.push_back(face->GetID());
}

void CGeometryManager::CollectPlaneDependencies(std::map<AString, Variable*>& variables, int planeID)
{
    m_operationsManager->CollectPlaneDependencies(variables, planeID);
}

void CGeometryManager::CollectPointDependencies(std::map<AString, Variable*>& variables, int pointID)
{
    m_operationsManager->CollectPointDependencies(variables, pointID);
}

AString CGeometryManager::KernelNameOfType(int type)
{
    // The position in the table is the kernel type, so the order must agree with the type numbers
    // that CreateGeometryManager accepts.
    static const wchar_t* const names[] = {L"ACIS", L"PARASOLID", L"GRANITE", L"SOLIDWORKS"};
    // The range is tested before the table is indexed; type 4 or -1 gives an empty name.
    return type >= 0 && type <= 3 ? AString(names[type]) : AString();
}

int CGeometryManager::KernelTypeOfName(const AString& name)
{
    // The inverse of KernelNameOfType, found by trying each type, so both directions share one
    // table: the third name gives 2. A new type would need this bound, the range test above and
    // the one in CreateGeometryManager raised together.
    for (int t = 0; t <= 3; ++t)
        if (KernelNameOfType(t) == name)
            return t;
    // No type has this number, and CreateGeometryManager would turn it into the default type.
    return -1;
}
