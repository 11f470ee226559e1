#pragma once
// CGeometryManager: the entry point of the geometry core, one per design. It
// binds the design to the kernel library, owns the operations manager, the
// coordinate-system manager and the model instances, keeps the model unit
// and the validation options, brackets every modelling step into one undo
// step and stores the design's geometry as the block "GeometryCore".
#include <map>
#include <memory>
#include <vector>

#include "geomkernel/IGeometryManagerForMeshOperations.h"
#include "geomkernel/InterfaceQueriable.h"
#include "geometrycore/GeomOperationsManager.h"
#include "geometrycore/GeometryManagerInstance.h"
#include "geometrycore/IGeometryCoreManager.h"
#include "geometrycore/GeomStreamioBlockObject.h"
#include "geometrycore/GeometryManagerOwner.h"
#include "geometrycore/LegacyIdentityTranslation.h"
#include "geometrycore/SharedKernel.h"
#include "geomkernel/ValidationOptions.h"
#include "halvane/UndoableObject.h"
#include "halvane/Variables.h"
// The undo-manager keys of the host's property infos of variable edits.
#include "ventari/PropertyCommandInfo.h"

class CGeomCoordSystemManager;
class CGeometryManagerForUI;
class CUserDefinedPrimitiveDLLManager;
class IGeometryManagerForUI;
class CGeometryManagerInstance;
class CGeometryTarvexCommandInfo;
class CGeomInterrogationManager;
class CPart;
class IBody;
class IGeometryManagerInstanceForPrivateObjects;
class ICoordinateSystem;
class IPart;
class ISolidraUtilityFunctions;
class IUndoManager;
class TarvexCommandInfo;


class CGeometryManager : public IGeometryCoreManager,
                         public IGeometryManagerForMeshOperations,
                         public CGeomStreamioBlockObject,
                         public IInterfaceQueriable {
public:
    // Kernel types and their stored names.
    enum KernelType { kACIS = 0, kParasolid = 1, kGranite = 2, kSolidWorks = 3 };
    static constexpr int kDefaultKernelType = kACIS;
    static constexpr int kBlockVersion = 3;

    // The model's length unit as an undoable object.
    class CModelUnits : public MUndoableObject {
    public:
        explicit CModelUnits(int unit) : m_unit(unit) { ReadUndoableFromStorage(); }
        CModelUnits* Clone() const override { return new CModelUnits(*this); }
        void CopyFrom(const MUndoableObject& other) override;
        int m_unit;
    };
    // The validation options as an undoable object.
    class CUndoableValidationOptions : public MUndoableObject {
    public:
        CUndoableValidationOptions() { ReadUndoableFromStorage(); }
        CUndoableValidationOptions* Clone() const override { return new CUndoableValidationOptions(*this); }
        void CopyFrom(const MUndoableObject& other) override;
        ValidationOptions m_options;
    };

    CGeometryManager(int kernelType, INativeKernelFactory* factory, bool skipLegacyTranslation);
    ~CGeometryManager() override;
    CGeometryManager(const CGeometryManager&) = delete;
    CGeometryManager& operator=(const CGeometryManager&) = delete;

    // ---- lifetime and binding ----
    void Initialize(IUndoManager* undoManager, int unitCode, int instanceID, IGeometryManagerOwner* owner,
                    ISolidraUtilityFunctions* utilities);
    IUndoManager* SetUndoManager(IUndoManager* undoManager);
    IUndoManager* GetUndoManager() const override { return m_undoManager; }
    IGeometryManagerOwner* GetOwner() const { return m_owner; }
    IGeometryUIManager* GetUIManager() const override;
    ISolidraUtilityFunctions* GetUtilityFunctions() const override { return m_utilityFunctions; }
    int GetKernelType() const { return m_kernelType; }
    INativeKernel* GetMainKernel() const override;
    // A second kernel object that the caller gives back with ReleaseKernel.
    INativeKernel* CreateAuxiliaryKernel();
    IGeometryManagerForUI* GetGeometryManagerForUI() const;
    CGeomCoordSystemManager* GetCoordSystemManager() const { return m_coordSystemManager.get(); }
    void* QueryInterface(const char* key) override { return nullptr; }
    bool IsOperationAllowed(int) const { return true; }
    int GetInstanceID() const { return m_instanceID; }
    // No caller reaches it: asserts and answers no coordinate system.
    int UnsupportedCoordSystemQuery(int, int) const;
    void NoOp24(int) {}
    // Forwarded to the main kernel; 0 without one.
    int KernelCall83();
    int KernelCall84();

    // ---- brackets ----
    bool StartOperation(IProgressMonitor* monitor, bool isUndoable) override;
    bool EndOperation() override;
    // The undoable flag of the last StartOperation (true before any).
    bool IsUndoableOperation() const { return m_isUndoable; }
    bool IsStartOperationCalled() const override { return m_isOperationStarted; }
    CGeometryTarvexCommandInfo* GetStateChangeInfo() const override { return m_stateChangeInfo.get(); }
    IProgressMonitor* GetProgressMonitor() const override { return m_progressMonitor; }
    void RegenerateAfterUndoRedo(TarvexCommandInfo* info, bool isRedo);
    // The consistency check run after undo and redo; it always holds.
    bool AssertInstanceValidity() const { return true; }
    // Change kinds: 16 new, 4 edited, 8 deleted.
    void NotifyPartChanged(int kind, IHistoryPart* part) override;
    void NotifyRegionPartEdited();
    // Whether the command under undo or redo edited variables (host property
    // infos of kinds 16 and 15 with entries).
    bool IsRegenerationNeeded(bool& variablesOfKind16Edited, bool& variablesOfKind15Edited) const;

    // ---- units and validation options ----
    virtual bool SetModelUnits(int newUnit, bool scaleModel);
    virtual void SetValidationOptions(const ValidationOptions& options);
    ValidationOptions& GetValidationOptions(ValidationOptions& out) const;

    // ---- instances (one per variation; the main one for the current values) ----
    CGeometryManagerInstance* GetMainInstance() const override;
    // The instance of the variation (null: the main one); null when none is
    // kept. A key whose number of variables matches no kept key is no full
    // key: that asserts.
    CGeometryManagerInstance* GetInstanceImpl(const VariableValues* variation) const override;
    IGeometryManagerInstance* GetInstanceInterface(const VariableValues* variation) { return GetInstance(variation); }
    // The private bodies and coordinate systems of the variation's instance.
    IGeometryManagerInstanceForPrivateObjects* GetInstanceForPrivateObjects(const VariableValues* variation) const;
    // The main instance's variation.
    const VariableValues* GetMainVariableValues() const;
    // An instance for the variation: the kept one when there is one; a copy
    // of the main instance re-evaluated only for the variables whose values
    // differ when the variation has the main one's variables; otherwise one
    // evaluated from scratch (the main one when there is none yet).
    CGeometryManagerInstance* CreateInstance(const VariableValues& variation);
    // A copy of the main instance with the variation's values, re-evaluated
    // for the named variables.
    CGeometryManagerInstance* AddInstanceCopy(const VariableValues& variation, const std::vector<AString>& names);
    // Replaces an empty main instance by one for the variation and evaluates
    // it; false, with nothing changed, when the main instance holds bodies.
    virtual bool SetInstanceValues(const VariableValues& variation);
    // Replaces the main instance by a fresh, unevaluated one for the variation.
    CGeometryManagerInstance* ResetMainInstance(const VariableValues& variation);
    // Re-keys the main instance to the variation and gives it its values.
    bool SetMainInstanceVariableValues(const VariableValues& variation);
    // After a command that edited design variables: re-evaluates the main
    // instance for the edited variables (or from scratch) with the variation.
    virtual bool SetInstanceValuesFromCommandInfo(const VariableValues& variation);
    // Whether the variation gives some model part another body than the main
    // instance has (a temporary copy is evaluated when it has no instance).
    bool UpdateInstanceVariables(const VariableValues& variation);
    // Replaces the main instance by one evaluated from scratch for the
    // variation, recording the parts that changed in the open bracket.
    void RegenerateMainInstance(const VariableValues& variation, bool recordAllChanges);
    // True when every part has equal bodies in both (message 140 for each
    // that differs; non-model parts count only without `modelPartsOnly`).
    bool CompareInstanceParts(const CGeometryManagerInstance* a, const CGeometryManagerInstance* b,
                              std::vector<int>& partIDs, bool modelPartsOnly);
    void RecordInstanceChanges(const CGeometryManagerInstance* oldInstance, const CGeometryManagerInstance* newInstance,
                               bool recordAllChanges);
    // Deletes the instance of the variation, or with null every secondary
    // one; never the main one.
    void DeleteInstance(const VariableValues* variation);
    size_t GetInstanceCount() const { return m_mgrInstances.size(); }

    // ---- part bodies ----
    // The model parts' current bodies by part ID; the count.
    int GetPartBodies(std::map<int, IBody*>& bodies) const;
    // The same in the instance of the variation (null: the main one).
    int GetPartBodiesOfInstance(std::map<int, IBody*>& bodies, const VariableValues* variation) const;
    // The part's body in every instance (null where it has none); the count.
    int GetPartBodiesInAllInstances(int partID, std::vector<IBody*>& bodies) const override;
    // The model parts whose history uses the variable (any case); the count.
    int GetPartsUsingVariable(std::vector<int>& partIDs, const AString& name, int partFlags) const;
    // A box around the model parts' bodies, their tight box scaled about its
    // centre; ID id::initialID, named "background", its faces numbered from
    // the first background face ID. The caller owns it; null without parts.
    IBody* CreateBackgroundBody(double scaling);
    void SetScalingOverTightBox(double scaling) { m_scalingOverTightBox = scaling; }
    // Writes the parts' bodies of the variation to the file through the
    // kernel (mode 1 adds the background box for the modeller type 2).
    // False without parts or visible bodies. The model's bodies are not changed.
    bool ExportBodies(const AString& file, const VariableValues* variation, int option, int mode, int majorVersion,
                      int minorVersion, int option3);
    // False when the maps differ: in size, in IDs, in topology or IDs of a
    // body, or in its measures; the differing bodies of the first map are listed.
    bool CompareBodies(std::vector<IBody*>& differing, const std::map<int, IBody*>& bodiesA,
                       const std::map<int, IBody*>& bodiesB) const;

    // ---- native body files ----
    // Writes the part bodies in part-ID order to the kernel's body file; 0.
    int SaveNativeBodiesToFiles(const AString& file);
    // Reads bodies back by their IDs (the caller owns them), brought into the
    // model unit when the file holds another length unit; the count.
    int RestoreNativeBodiesFromFiles(std::map<int, IBody*>& bodies, const AString& file);

    // ---- the surface mesher's questions ----
    // Whether the part's history is a box (rectangle, circle) followed by
    // place-holders and cover-lines only.
    bool IsUnmodifiedBox(int partID) const override;
    bool IsUnmodifiedCircle(int partID) const override;
    bool IsUnmodifiedRectangle(int partID) const override;
    // The corners of such a box under the variation's values, in model units
    // in its reference coordinate system; false for any other part.
    bool GetBoxExtent(CPos3D& corner1, CPos3D& corner2, int partID, const VariableValues* variation) const override;
    int GetBoxCoordinateSystemID(int partID) const override;
    int GetCircleCoordinateSystemID(int partID) const override;
    int GetRectangleCoordinateSystemID(int partID) const override;

    // ---- coordinate systems ----
    ICoordinateSystem* GetCoordinateSystem(int id) const;
    virtual bool SetCurrentCoordSystem(int id);
    int GetGlobalCoordinateSystemID() const;
    int GetCurrentCoordSystemID() const;

    // ---- the "GeometryCore" block ----
    AString GetBlockName() const override { return L"GeometryCore"; }
    using CGeomStreamioBlockObject::DoDataExchange;
    io::ReadError DoDataExchange(io::CBlock& parent, bool reading, CDataExchangeContext& context) override;
    void WriteGeometryCore(io::CBlock& parent, CDataExchangeContext& context) override;
    // Reads the block into a fresh main instance for the variation and
    // regenerates every body.
    virtual io::ReadError LoadGeometryCore(const io::CBlock& parent, const VariableValues& variation,
                                           CDataExchangeContext& context);
    virtual io::ReadError LoadGeometryCoreDefault(const io::CBlock& parent, const VariableValues& variation);
    // The translator's input for an old block: the variation as constants,
    // the configuration and the stored "GeometryCore" block.
    io::CBlock BuildTranslationInput(const io::CBlock& parent, const VariableValues& variation) const;
    // The translator program, its folder under the installation and the start
    // of its command line for a block version; false when none is to be run.
    bool GetTranslatorCommand(int blockVersion, AString& program, AString& folder, AString& commandLine) const;
    bool GetSkipLegacyTranslation() const override { return m_skipLegacyTranslation; }

    // ---- validation and repair ----
    // The variation's model checked for simulation; a valid result is kept
    // (with the options it was found with) until a body changes.
    bool ValidateModel(const VariableValues* variation, bool stopAtFirstError, bool comprehensive);
    // The checks themselves, each problem posted as a message.
    bool ValidateInstance(const VariableValues* variation, bool stopAtFirstError, bool comprehensive);
    // False only for a planar (XZ) model reaching below x = 0; a size the
    // kernel cannot handle is a warning (message 125).
    bool CheckModelSize(const VariableValues* variation) override;
    // Whether two model parts may share what they share (messages 8, 184).
    bool IsIntersectionValid(const IPart* part1, const IPart* part2, CGeomInterrogationManager* im);
    // Re-evaluates a model marked corrupted from scratch, recording every part.
    virtual bool RepairModel();

    // ---- model state ----
    bool IsModelCorrupted() const { return m_isModelCorrupted; }
    void SetModelCorrupted() override { m_isModelCorrupted = true; }
    virtual void SetModelerType(int type) { m_modelerType = type; }

    // ---- IGeometryManager ----
    CGeomOperationsManager* GetGeomOperationsManager() override { return m_operationsManager.get(); }
    CGeomOperationsManager* GetGeomOperationsManagerImpl() const override { return m_operationsManager.get(); }
    IGeometryManagerInstance* GetInstance(const VariableValues* variation) override;
    IInterrogationManager* GetInterrogationManager(const VariableValues* variation) override;
    int GetModelerType() override { return m_modelerType; }
    INativeKernelFactory* GetNativeKernelFactory() override { return m_nativeKernelFactory; }
    IUserDefinedPrimitiveDLLManager* GetUDPDLLManager() override;

    // ---- private managers (GeometryManagerPlugins.cpp) ----
    std::unique_ptr<IGeometryCoreManager> CreatePrivateManager(bool skipLegacyTranslation, IUndoManager* undo,
                                                              int unitCode, IGeometryManagerOwner* owner) override;
    IBody* RunPrimitivePlugin(CUserDefinedPrimitiveParameters& parameters,
                              std::vector<NamedPosition> (&named)[3]) override;

    // ---- IBasicGeometryManager ----
    // Look-ups go to the operations manager; tolerances and sizes to the main
    // instance, and before one exists to what the kernel gives an instance.
    AString GetPartName(int partID) override;
    AString GetPointName(int pointID) override;
    AString GetPlaneName(int planeID) override;
    AString GetCoordinateSystemName(int coordinateSystemID) override;
    int GetFirstModelObjectID() override { return id::initialID + 2; }
    AString GetAllObjectsName() override { return L"AllObjects"; }
    int GetCoordinateSystemIDByName(const AString& name) override;
    bool IsPartNameUnused(const AString& name) override;
    bool IsPointNameUnused(const AString& name) override;
    bool IsPlaneNameUnused(const AString& name) override;
    bool IsCoordinateSystemNameUnused(const AString& name) override;
    int GetModelUnits() override { return m_modelUnits.m_unit; }
    double GetModelingTolerance() override;
    double GetModelSizeLimit() override;
    double GetAreaTolerance() override;
    double GetVolumeTolerance() override;
    double ConvertToModelUnits(const Value& value) override;
    double GetZeroTolerance() override { return 1e-10; }
    bool GetModelSize(CBox3D& box, bool includeHidden) override;
    bool IsDimensionZero(const Value& value) override;
    bool IsAreaZero(double area) override;
    bool IsVolumeZero(double volume) override;
    bool IsDimensionValid(const Value& value) override;
    int GetCurrentBodyValue(int partID) override;
    bool IsSheetObject(int id) override;
    int GetEntityListIDByName(const AString& name, int kind) override;
    int GetPartIDByName(const AString& name) override;
    int GetPlaneIDByName(const AString& name) override;
    int GetPointIDByName(const AString& name) override;
    bool PartExists(int partID) override;
    bool EntityPartExists(int faceID) override;
    bool PlaneExists(int planeID) override;
    bool PointExists(int pointID) override;
    bool IsPrimitivePartInGlobalCS(int partID, int kind) override;
    bool GetPlane3DOfVariation(CPlane3D& plane, const VariableValues* variation, int planeID) override;
    int GetFaceBodyID(int faceID) override;
    void GetFaceIDsOfBody(std::vector<int>& faceIDs, int partID) override;
    int GetNativeKernelVersionID() override;
    int GetStoredNativeKernelVersionID() override { return m_storedNativeKernelVersionID; }
    IInterfaceQueriable* GetInterfaceQueriable() override { return this; }
    void CollectPlaneDependencies(std::map<AString, Variable*>& variables, int planeID) override;
    void CollectPointDependencies(std::map<AString, Variable*>& variables, int pointID) override;

    // Kernel names of the types ("ACIS", ...); empty outside 0 to 3.
    static AString KernelNameOfType(int type);
    static int KernelTypeOfName(const AString& name);
    // The length unit code of a unit name the module writes; -1 for none.
    static int LengthUnitOfName(const AString& name);

private:
    // The part's history starts with an operation of the type, and only
    // place-holders and cover-lines follow.
    bool IsPlainPrimitive(int partID, int operationType) const;
    // The background box around the bodies (with the current scaling).
    IBody* MakeBackgroundBody(const std::vector<IBody*>& bodies) const;
    // Copies of the variation's private bodies added to both export lists.
    void CollectPrivateBodiesForExport(const VariableValues* variation, std::vector<IBody*>& exported,
                                       std::vector<IBody*>& visible) const;
    // Evaluates a new secondary instance from scratch and inserts it.
    CGeometryManagerInstance* InsertEvaluatedInstance(const VariableValues& variation, bool isMain);
    // The kernel's modelling tolerance and maximum extent as an instance
    // would read them, asked once of an auxiliary kernel; false without one.
    bool GetKernelTolerances(double& tolerance, double& maxExtent);
    void RegenerateMissingBodies();
    // Loading an older block: fills `records` with the older translation
    // record of each operation; false when there is no translation.
    bool TranslateLegacyModel(const io::CBlock& parent, const VariableValues& variation, int blockVersion,
                              TranslationRecords& records);
    double UnitInSI() const;
    io::ReadError ExchangeCache(const io::CBlock& core, CDataExchangeContext& context, bool reading);
    // The digest of the stored model when the exchange keeps a cache; empty otherwise.
    AString ModelSignatureIfCached(const io::CBlock& core, const CDataExchangeContext& context) const;

    int m_kernelType;
    INativeKernelFactory* m_nativeKernelFactory;
    std::unique_ptr<CGeomOperationsManager> m_operationsManager;
    std::unique_ptr<CGeomCoordSystemManager> m_coordSystemManager;
    CGeometryManagerForUI* m_geometryManagerForUI = nullptr;
    CUserDefinedPrimitiveDLLManager* m_udpDllManager = nullptr;
    int m_instanceID = id::invalidID;
    IUndoManager* m_undoManager = nullptr;
    IGeometryManagerOwner* m_owner = nullptr;
    // The owner as the UI manager (null when it is none), found once.
    IGeometryUIManager* m_uiManager = nullptr;
    ISolidraUtilityFunctions* m_utilityFunctions = nullptr;
    IProgressMonitor* m_progressMonitor = nullptr;
    std::unique_ptr<CGeometryTarvexCommandInfo> m_stateChangeInfo;
    // The kernel the open bracket began on: it ends there even when the main
    // instance is replaced inside the bracket.
    NativeKernelPtr m_bracketKernel;
    bool m_isOperationStarted = false;
    bool m_isUndoable = true;
    double m_scalingOverTightBox = 1.7976931348623157e308;
    bool m_skipLegacyTranslation;
    std::vector<std::pair<VariableValues, std::unique_ptr<CGeometryManagerInstance>>> m_mgrInstances;
    bool m_isModelCorrupted = false;
    CModelUnits m_modelUnits{Units::kInch};
    int m_modelerType = 3;
    int m_storedNativeKernelVersionID = -1;
    CUndoableValidationOptions m_validationOptions;
    // The digest of the model being read, taken before its parts' blocks
    // were handed apart (empty when the cache takes it from the block).
    AString m_readSignature;
    // The kernel's tolerances read before the first instance (0: not read yet).
    double m_kernelTolerance = 0;
    double m_kernelMaxExtent = 0;
};

// The manager made while replay recording is on: it behaves as the plain
// manager and records each of its state-changing calls before it runs; the
// call itself runs with recording suspended.
class CGeometryManagerRecorder : public CGeometryManager {
public:
    using CGeometryManager::CGeometryManager;
    ~CGeometryManagerRecorder() override;

    bool StartOperation(IProgressMonitor* monitor, bool isUndoable) override;
    bool EndOperation() override;
    bool SetModelUnits(int newUnit, bool scaleModel) override;
    bool SetCurrentCoordSystem(int id) override;
    bool SetInstanceValues(const VariableValues& variation) override;
    // Recorded with whether the command edited variables that need a regeneration.
    bool SetInstanceValuesFromCommandInfo(const VariableValues& variation) override;
    bool RepairModel() override;
    io::ReadError LoadGeometryCore(const io::CBlock& parent, const VariableValues& variation,
                                   CDataExchangeContext& context) override;
    io::ReadError LoadGeometryCoreDefault(const io::CBlock& parent, const VariableValues& variation) override;
    void SetModelerType(int type) override;
    void SetValidationOptions(const ValidationOptions& options) override;
};

// Whether replay recording is on for this process.
bool IsGeometryReplayRecordingOn();

// The only way to make a manager: binds it to the kernel factory of the
// type (types above 3 take the default), fetched once per process from the
// kernel library. Null when the library cannot be had.
IGeometryManager* CreateGeometryManager(bool skipLegacyTranslation, int kernelType);
// Deletes the manager; a manager leaves the live list when it is deleted.
void DestroyGeometryManager(IGeometryManager* manager);
// The managers alive now, in order of creation.
const std::vector<CGeometryManager*>& GetLiveGeometryManagers();
