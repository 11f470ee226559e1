#pragma once
// CGeomOperationsManager: the model store of one geometry manager. It owns
// the parts, the coordinate systems and the built-in objects, hands out the
// IDs of all history objects, keeps the part-name server and the current
// coordinate system, creates operations and parts with undo, re-evaluates
// the derived data and stores the model as the block "GeometryOperations".
#include <map>
#include <set>
#include <vector>

#include "geomkernel/IGeometryManager.h"
#include "geometrycore/GeomStreamioBlockObject.h"
#include "halvane/IDServer.h"
#include "halvane/NameServer.h"

class CBoxParameters;
class CCoordinateSystem;
class CGeometryDependencyObject;
class CGeometryManager;
class CGeometryManagerInstance;
class CGeometryTarvexCommandInfo;
class COperationEvaluationContext;
class CPart;
class CFaceCSParameters;
class CRelativeCSParameters;
class CStoredIDClaims;
class ICoordinateSystem;
class IUndoManager;
class Variable;

class CGeomOperationsManager : public IGeomOperationsManager,
                               public TarvexRangedIDServerManager,
                               public CGeomStreamioBlockObject {
public:
    static constexpr id::ID kModelRangeLast = 2146483647;
    static constexpr id::ID kBackgroundRangeFirst = 2146483648;
    static constexpr id::ID kBackgroundRangeLast = 2146485547;
    static constexpr int kGlobalCSID = id::initialID + 1;
    static constexpr int kAllObjectsListID = id::initialID + 2;

    explicit CGeomOperationsManager(CGeometryManager* manager);
    ~CGeomOperationsManager() override;
    CGeomOperationsManager(const CGeomOperationsManager&) = delete;
    CGeomOperationsManager& operator=(const CGeomOperationsManager&) = delete;

    CGeometryManager* GetGeometryManager() const { return m_geomManager; }

    // ---- IGeomOperationsManager ----
    void GetParts(std::vector<IPart*>& parts, bool withOperands) const override;
    IPart* GetPart(int partID, bool withOperands) const override;

    // ---- look-ups ----
    CPart* FindPart(int partID, bool operand = false) const;
    CCoordinateSystem* FindCoordinateSystem(int id) const;
    ICoordinateSystem* GetCoordinateSystem(int id) const;
    CGeometryDependencyObject* FindDependencyObject(int id) const;
    void GetPartIDs(std::vector<int>& ids) const;
    void GetCoordinateSystemIDs(std::vector<int>& ids) const;
    // Every operation of every part and the coordinate systems other than the global one.
    void CollectReferenceObjects(std::vector<CGeometryDependencyObject*>& objects) const;
    bool IsOperationActive(CGeometryDependencyObject* object) const;
    const std::map<int, CPart*>& GetPartMap() const { return m_parts; }
    const std::map<int, CCoordinateSystem*>& GetCoordinateSystemMap() const { return m_coordinateSystems; }

    // ---- names and IDs ----
    bool IsPartNameUnused(const AString& name) const;
    bool IsCoordinateSystemNameUnused(const AString& name) const;
    int GetPartIDByName(const AString& name) const;
    int GetCoordinateSystemIDByName(const AString& name) const;
    // Planes, points and entity lists. The model holds no plane or point
    // objects yet and no entity list but the built-in "AllObjects" (kind
    // ISolidraIDMap::kObject): these answer for what there is.
    AString GetPlaneName(int planeID) const { return AString(); }
    AString GetPointName(int pointID) const { return AString(); }
    bool IsPlaneNameUnused(const AString& name) const { return true; }
    bool IsPointNameUnused(const AString& name) const { return true; }
    int GetPlaneIDByName(const AString& name) const { return id::invalidID; }
    int GetPointIDByName(const AString& name) const { return id::invalidID; }
    bool PlaneExists(int planeID) const { return false; }
    bool PointExists(int pointID) const { return false; }
    // The ID of the entity list of that kind (objects or faces) and name; the
    // kind must be ISolidraIDMap::kObject or kFace (asserted).
    int GetEntityListIDByName(const AString& name, int kind) const;
    // The map is cleared and filled with the design variables the plane's or
    // point's definition and its ancestors use (by name).
    void CollectPlaneDependencies(std::map<AString, Variable*>& variables, int planeID) const;
    void CollectPointDependencies(std::map<AString, Variable*>& variables, int pointID) const;
    void GetUniqueName(AString& name, const AString& base) const { name = m_nameServer.GetUniqueName(base); }
    bool IsNameUnique(const AString& name) const { return m_nameServer.IsNameUnique(name); }
    // Moves a name in the name server with undo (an empty old name only adds).
    void SetNameWithUndo(const AString& oldName, const AString& newName);
    CTarvexCachedNameServer& GetNameServer() { return m_nameServer; }
    id::ID GetStartBackGroundFaceID() const { return m_startBackGroundFaceID; }

    // ---- coordinate systems ----
    CCoordinateSystem* GetCurrentCS() const { return m_currentCS; }
    ICoordinateSystem* GetCurrentCoordinateSystem() const;
    int GetCurrentCoordinateSystemID() const;
    bool SetCurrentCoordinateSystem(int id);
    // Reserves the coordinate system's three plane IDs (the global one's are
    // fixed below the invalid ID).
    void CreateDefaultPlanes(CCoordinateSystem* cs);
    // A relative coordinate system in the current one; null when its
    // parameters are refused or give no transform.
    ICoordinateSystem* CreateRelativeCS(const CRelativeCSParameters& parameters);
    // A face coordinate system on a face of the part the parameters name; its
    // holder is appended to that part's history. Null when the part does not
    // exist (message 29) or the coordinate system gives no transform.
    ICoordinateSystem* CreateFaceCS(const CFaceCSParameters& parameters);

    // ---- creation ----
    // A box part in the current (or the given) coordinate system, or null.
    IPart* CreateBox(const CBoxParameters& parameters, ICoordinateSystem* cs = nullptr);
    // Inserts a new top-level part headed by the operation, with undo.
    void AddPartWithUndo(CGeometryDependencyObject* operation, CGeometryDependencyObject* parent1,
                         CPart*& newPart, CGeometryDependencyObject* parent2, int flags);
    CPart* NewPart(CGeometryDependencyObject* operation, int flags);
    // Appends the operation to an existing top-level part's history, with undo.
    bool AddOperationToPart(CGeometryDependencyObject* operation, int partID, CGeometryDependencyObject* parent,
                            CGeometryDependencyObject* parent2, CGeometryDependencyObject* parent3);

    // ---- edits and regeneration ----
    // After an object's parameters changed in place: marks it and its
    // dependants, records the edited parts and, with the flag, re-evaluates.
    void OperationEdit(CGeometryDependencyObject* edited, bool regenerate);
    void GenerateAllDerivedData(COperationEvaluationContext& context);
    bool UpdateParts(const std::vector<int>& partIDs, COperationEvaluationContext& context, bool cleanUp);
    bool UpdateCoordinateSystems(const std::vector<int>& ids, CGeometryManagerInstance* instance, bool renumber);
    void RegenerateInstance(CGeometryManagerInstance* instance, bool renumber);
    bool HasRegion() const { return false; }
    bool IsRegionPart(int partID) const { return false; }
    int GetRegionPartID() const { return id::invalidID; }
    int GetRegionOperationID() const { return id::invalidID; }
    // Re-evaluates in the instance what depends on the named design
    // variables, with the instance's values current, and records the edited
    // parts in the open command info.
    // Unit change of the model, each object with an undo record of its
    // parameters: rescaling keeps every number (the model changes size),
    // converting re-expresses the numbers in the new unit (the model keeps
    // its size) and regenerates.
    bool RescaleObjectsForUnitChange(int oldUnit, int newUnit, bool scale,
                                     const std::vector<CGeometryDependencyObject*>& objects, double factor);
    bool ConvertObjectsForUnitChange(int oldUnit, int newUnit, bool scale,
                                     const std::vector<CGeometryDependencyObject*>& objects, double factor);
    // Marks every part and coordinate system edited and regenerates the main instance.
    void RegenerateAfterUnitChange();
    void RegenerateForVariableValues(CGeometryManagerInstance* instance, const std::vector<AString>& names,
                                     bool renumber);
    void UpdateAllObjectsList(bool withUndo);
    const std::vector<int>& GetAllObjectsList() const { return m_allObjects; }
    void UpdateAllPartBodyAttributes();
    // Re-synchronisation after undo and redo: the undo records restore the
    // model maps and histories themselves; nothing further is needed here.
    void AssertInstanceValidity(CGeometryTarvexCommandInfo* info, bool isRedo) {}
    // Makes the global coordinate system current when the current one is no
    // longer in the model (an undo or redo took it out); true when it was.
    bool KeepCurrentCoordinateSystemValid();

    // ---- block "GeometryOperations" ----
    AString GetBlockName() const override { return L"GeometryOperations"; }
    using CGeomStreamioBlockObject::DoDataExchange;
    io::ReadError DoDataExchange(io::CBlock& parent, bool reading, CDataExchangeContext& context) override;
    bool WriteGeometryDependencies(io::CBlock& block) const;
    io::ReadError ReadGeometryDependencies(const io::CBlock& block);

private:
    CGeometryTarvexCommandInfo* CommandInfo() const;
    IUndoManager* UndoManager() const;
    bool WriteDependencyInformation(const CGeometryDependencyObject* object, io::CBlock& block) const;
    io::ReadError ReadDependencyRecord(const io::CBlock& record);
    CGeometryDependencyObject* FindDependencyObjectByKind(const AString& kind, int id) const;
    // Reading: whether a stored object may enter the model. Its IDs must lie
    // in the model's range and be its own; a refused object is reported
    // (messages 107, 109, 110, 112, 114, 120, 121) and not taken. Faces,
    // edges and vertices that reuse IDs are reported (111, 113, 115; status 1)
    // and kept.
    bool AcceptStoredCoordinateSystem(CCoordinateSystem* cs, CStoredIDClaims& claims);
    bool AcceptStoredPart(CPart* part, CStoredIDClaims& claims, io::CReadError& status);
    // After reading: the model's two ID ranges are in place and hand out only
    // IDs past every claimed one; status 1 when the stored server had to change.
    io::ReadError RepairIDServer(const CStoredIDClaims& claims);
    void DeleteModel();

    CCoordinateSystem* m_currentCS = nullptr;
    id::ID m_startBackGroundFaceID = kBackgroundRangeFirst;
    bool m_isStartBackGroundFaceIDAllocated = false;
    CGeometryManager* m_geomManager;
    std::map<int, CPart*> m_parts;
    std::map<int, CPart*> m_operandParts;
    std::map<int, CCoordinateSystem*> m_coordinateSystems;
    std::vector<int> m_allObjects;
    mutable CTarvexCachedNameServer m_nameServer;
};
