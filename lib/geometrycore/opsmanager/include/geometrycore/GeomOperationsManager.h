#pragma once
// CGeomOperationsManager: the model store of one geometry manager. It owns
// the parts, the coordinate systems and the built-in objects, hands out the
// IDs of all history objects, keeps the part-name server and the current
// coordinate system, creates operations and parts with undo, re-evaluates
// the derived data and stores the model as the block "GeometryOperations".
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

#include "geometrycore/GeomStreamioBlockObject.h"
#include "geometrycore/GeometryEntityListOperation.h"
#include "geometrycore/IOperationsManager.h"
#include "geometrycore/Part.h"
#include "halvane/Geometry3D.h"
#include "halvane/IDServer.h"
#include "halvane/NameServer.h"

class DependencyObject;
class CArcParameters;
class CUserDefinedPrimitiveParameters;
class CIntersectParameters;
class CImprintParameters;
class CProjectParameters;
class CMirrorParameters;
class CRotateParameters;
class CScaleParameters;
class CSplitToParameters;
class CDuplicateAlongLineParameters;
class CDuplicateAroundAxisParameters;
class CDuplicateMirrorParameters;
class CSectionToParameters;
class ObjectAnalysisData;
class ObjectAnalysisParameters;
class CBodyFromFaceToParameters;
class CBodyFromEdgeToParameters;
class CSweepFaceAlongNormalToParameters;
class CSolidraIDMap;
class COffsetParameters;
class CSheetThickenParameters;
class CUncoverFacesParameters;
class CStitchParameters;
class CSeparateToParameters;
class CDetachFacesToParameters;
class CDetachEdgesToParameters;
class CWrapSheetParameters;
struct ImportedPoint;
struct ImportedCoordinateSystem;
class CHelixParameters;
class CConnectParameters;
class CMoveFacesParameters;
class CMoveEdgesParameters;
class CDeleteOperationParameters;
class CCloneFromOperation;
class CSubtractParameters;
class CTranslateParameters;
class CUniteParameters;
class CBooleanParameters;
class CBondwireParameters;
class CEquationBasedCurveParameters;
class CEquationBasedSurfaceParameters;
class CCustomGeometryOperationParameters;
struct CustomOperationPosition;
class COperationIdentity;
class CPolylineParameters;
class CRegionParameters;
class CBoxParameters;
class CPartOperationsDeltaState;
class CDependencyGraphDeltaState;
class CReferencedOperationsDeltaState;
class CChamferParameters;
class CFilletParameters;
class CAxisSweepParameters;
class CPathSweepParameters;
class CVectorSweepParameters;
class CCircleParameters;
class CConeParameters;
class CCylinderParameters;
class CEllipseParameters;
class CLocalOperationParameters;
class COperationParameter;
class CPolyhedronParameters;
class CRectangleParameters;
class CRegularPolygonParameters;
class CSphereParameters;
class CTorusParameters;
class CCoordinateSystem;
class CCSPlane3DDefinition;
class CGeometryEntityListOperation;
class CGeometryEntityListParameters;
class CPlane3DDefinition;
class CPlaneParameters;
class CPoint3DDefinition;
class CPointParameters;
class IGeometryEntityListOperation;
class IPlane3DDefinition;
class IPoint3DDefinition;
class CGeometryDependencyObject;
class CGeometryOperation;
class IBody;
class IGeometryCoreManager;
class IModelInstance;
class CGeometryTarvexCommandInfo;
class COperationEvaluationContext;
class CPart;
class CFaceCSParameters;
class CRelativeCSParameters;
class CStoredIDClaims;
class CNativeBodyOperation;
class CNativeBodyParameters;
class CTransf3D;
class CopyPartsReferences;
class ISolidraIDMap;
class DefeatureParameters;
class MendParameters;
class ICoordinateSystem;
class IGeometryManagerInstance;
class IUndoManager;
class Variable;
class VariableValues;

class CGeomOperationsManager : public IOperationsManager, public CGeomStreamioBlockObject {
public:
    static constexpr id::ID kModelRangeLast = 2146483647;
    static constexpr id::ID kBackgroundRangeFirst = 2146483648;
    static constexpr id::ID kBackgroundRangeLast = 2146485547;
    // The model IDs a command may need at most: with fewer left, commands
    // that make objects are refused rather than hand out IDs past the range.
    static constexpr id::ID kIDReserveForCommand = 1000000;

    // Whether at least kIDReserveForCommand model IDs are left; otherwise
    // message kMsgModelIDsUsedUp is posted and the caller refuses its command
    // before it changes anything.
    bool HasIDsForCommand();

    // The ID ranges of every model: range 0 the model's IDs, range 1 the
    // background face IDs. The table is emptied first.
    static void SetManagerIDRanges(RangeMap& ranges);

    explicit CGeomOperationsManager(IGeometryCoreManager* manager);
    ~CGeomOperationsManager() override;
    CGeomOperationsManager(const CGeomOperationsManager&) = delete;
    CGeomOperationsManager& operator=(const CGeomOperationsManager&) = delete;

    IGeometryCoreManager* GetGeometryManager() const override { return m_geomManager; }

    // ---- IGeomOperationsManager ----
    void* QueryInterface(const char*) override { return nullptr; }
    void GetParts(std::vector<IPart*>& parts, bool withOperands) const override;
    IPart* GetPart(int partID, bool withOperands) const override;
    IGeometryOperation* GetOperation(int id) const override;
    // The planes (points, coordinate systems) of the model in ID order.
    void GetPlanes(std::vector<IPlane3DDefinition*>& planes) const override;
    void GetPoints(std::vector<IPoint3DDefinition*>& points) const override;
    void GetCoordinateSystems(std::vector<ICoordinateSystem*>& systems) const override;
    bool IsNameValid(const AString& name, AString& reason) const override
    {
        return m_nameServer.IsNameValid(name, reason);
    }

    // ---- look-ups ----
    CPart* FindPart(int partID, bool operand = false) const override;
    CCoordinateSystem* FindCoordinateSystem(int id) const override;
    ICoordinateSystem* GetCoordinateSystem(int id) const override;
    // The history object of that ID: an operation of a top-level part, of an
    // operand part, a plane, a point or a coordinate system, the first found.
    CGeometryDependencyObject* FindDependencyObject(int id) const override;
    // The operation of that ID in the parts' histories (parts in ID order,
    // each history from its first operation on), or null.
    // The operation of that ID in one of the parts, or null. The parts each
    // operation was last found in are remembered (and checked before use), so
    // a design of many parts answers in the time of one part's history.
    CGeometryDependencyObject* FindOperationInParts(int id, const std::map<int, CPart*>& parts) const;
    // The operation of the plane (the coordinate system) of that ID in the
    // map, or null.
    static CGeometryDependencyObject* FindPlaneOperationByID(int id, const std::map<int, CPlane3DDefinition*>& planes);
    static CGeometryDependencyObject* FindCoordinateSystemByID(int id,
                                                               const std::map<int, CCoordinateSystem*>& systems);
    void GetPartIDs(std::vector<int>& ids) const override;
    void GetCoordinateSystemIDs(std::vector<int>& ids) const override;
    // Every operation of every part and the coordinate systems other than the global one.
    void CollectReferenceObjects(std::vector<CGeometryDependencyObject*>& objects) const override;
    bool IsOperationActive(CGeometryDependencyObject* object) const override;
    // The names of the top-level parts, operand parts, planes, points,
    // coordinate systems and entity lists, in that order, each in ID order.
    void GetAllObjectNames(std::vector<AString>& names) const override;
    // The first operation of a top-level part and its identity; null for no
    // such part or an empty history.
    CGeometryOperation* GetFirstGeometryOperation(int partID) const;
    COperationIdentity* GetCreatingOperationIdentity(int partID) const;
    // The ID that the part's creating operation gave the named face (edge,
    // vertex), while the evaluated body still has it; id::invalidID otherwise.
    int GetFaceIDByName(const AString& name, int partID) const override;
    int GetEdgeIDByName(const AString& name, int partID) const override;
    int GetVertexIDByName(const AString& name, int partID) const override;
    // Positions in the main instance: on an edge at parameter t, at a vertex;
    // false (position untouched) for an unknown entity.
    bool GetPointOnEdge(CPos3D& position, int edgeID, double t) const override;
    bool GetVertexPosition(CPos3D& position, int vertexID) const override;
    const std::map<int, CPart*>& GetPartMap() const { return m_parts; }
    const std::map<int, CCoordinateSystem*>& GetCoordinateSystemMap() const { return m_coordinateSystems; }

    // ---- planes, points and entity lists ----
    CPlane3DDefinition* FindPlane(int id) const;
    CPoint3DDefinition* FindPoint(int id) const;
    IPlane3DDefinition* GetPlane(int id) const override;
    IPoint3DDefinition* GetPoint(int id) const override;
    CGeometryEntityListOperation* GetEntityList(int id) const override;
    void GetPlaneIDs(std::vector<int>& ids) const override;
    void GetPointIDs(std::vector<int>& ids) const override;
    // Kind 4 every list, 3 object lists, 0 face lists, in ID order.
    void GetEntityLists(std::vector<IGeometryEntityListOperation*>& lists, int kind) const override;
    const std::map<int, CPlane3DDefinition*>& GetPlaneMap() const { return m_planes; }
    const std::map<int, CPoint3DDefinition*>& GetPointMap() const { return m_points; }
    const std::map<int, CGeometryEntityListOperation*>& GetEntityListMap() const { return m_entityLists; }
    bool IsPlaneNameUnused(const AString& name) const;
    bool IsPointNameUnused(const AString& name) const;
    int GetPlaneIDByName(const AString& name) const;
    int GetPointIDByName(const AString& name) const;
    // The ID of the entity list of that kind and name; the kind must be
    // ISolidraIDMap::kObject or kFace (asserted).
    int GetEntityListIDByName(const AString& name, int kind) const;
    // A plane or point in the current coordinate system, evaluated at once;
    // null (nothing made) when it gives no result.
    IPlane3DDefinition* CreatePlane(const CPlaneParameters& parameters) override;
    IPoint3DDefinition* CreatePoint(const CPointParameters& parameters) override;
    IGeometryEntityListOperation* CreateEntityList(const CGeometryEntityListParameters& parameters) override;
    // The three planes of a new coordinate system, with undo (none for the
    // global one); the first that cannot be evaluated ends the making.
    void CreatePlanesForCoordinateSystem(CCoordinateSystem* cs) override;
    // Evaluate the objects in the instance; a plane that fails posts message 162.
    bool UpdatePlanes(const std::vector<int>& ids, IModelInstance* instance, bool renumber) override;
    bool UpdatePoints(const std::vector<int>& ids, IModelInstance* instance, bool renumber) override;

    // ---- names and IDs ----
    bool IsPartNameUnused(const AString& name) const;
    bool IsCoordinateSystemNameUnused(const AString& name) const;
    int GetPartIDByName(const AString& name) const;
    // The model part of exactly that name, or null; found as GetPartIDByName.
    CPart* FindPartNamed(const AString& name) const;
    int GetCoordinateSystemIDByName(const AString& name) const;
    // The name of the plane or point (empty when there is none); whether it exists.
    AString GetPlaneName(int planeID) const;
    AString GetPointName(int pointID) const;
    bool PlaneExists(int planeID) const { return m_planes.count(planeID) != 0; }
    bool PointExists(int pointID) const { return m_points.count(pointID) != 0; }
    // The map is cleared and filled with the design variables the plane's or
    // point's definition and its ancestors use (by name).
    void CollectPlaneDependencies(std::map<AString, Variable*>& variables, int planeID) const;
    void CollectPointDependencies(std::map<AString, Variable*>& variables, int pointID) const;
    void GetUniqueName(AString& name, const AString& base) const override { name = m_nameServer.GetUniqueName(base); }
    bool IsNameUnique(const AString& name) const override { return m_nameServer.IsNameUnique(name); }
    // Moves a name in the name server with undo (an empty old name only adds).
    void SetNameWithUndo(const AString& oldName, const AString& newName) override;
    // The name the next new part takes in place of a temporary one, unless a
    // replay is being recorded: a name the caller has checked (valid, free)
    // and gives the part right after, as a rename would. The next new part
    // takes it (TakeNameForNextPart empties it).
    void SetNameForNextPart(const AString& name) { m_nameForNextPart = name; }
    AString TakeNameForNextPart() { return std::exchange(m_nameForNextPart, AString()); }
    CTarvexCachedNameServer& GetNameServer() override { return m_nameServer; }
    id::ID GetStartBackGroundFaceID() const { return m_startBackGroundFaceID; }

    // ---- coordinate systems ----
    CCoordinateSystem* GetCurrentCS() const override { return m_currentCS; }
    ICoordinateSystem* GetCurrentCoordinateSystem() const override;
    int GetCurrentCoordinateSystemID() const override;
    bool SetCurrentCoordinateSystem(int id) override;
    // Gives the coordinate system its three plane IDs (the global one's are
    // fixed below the invalid ID); false, and none, when its ID leaves no room.
    bool AssignDefaultPlaneIDs(CCoordinateSystem* cs) const override;
    // The IDs and the three plane objects of the system (replacing planes of
    // the same IDs).
    void CreateDefaultPlanes(CCoordinateSystem* cs) override;
    // A relative coordinate system in the current one; null when its
    // parameters are refused or give no transform.
    ICoordinateSystem* CreateRelativeCS(const CRelativeCSParameters& parameters) override;
    // A relative coordinate system on the global one with the transform's
    // origin and axes (the global system stays the working one), named from
    // "PurgedCS1"; its ID, or id::invalidID when it cannot be made.
    int CreateRelativeCSFromTransform(const CTransf3D& transform);
    // The axis (0 X, 1 Y, 2 Z) of the working coordinate system that the
    // direction runs along, and with a second direction the other axis that
    // one runs along; the working system's ID, or id::invalidID when the
    // directions follow no such axes.
    int FindCurrentCSAxis(const CVec3D& direction, int& axis, const CVec3D* second = nullptr,
                          int* secondAxis = nullptr) const;
    // A face coordinate system on a face of the part the parameters name; its
    // holder is appended to that part's history. Null when the part does not
    // exist (message 29) or the coordinate system gives no transform.
    ICoordinateSystem* CreateFaceCS(const CFaceCSParameters& parameters) override;

    // ---- creation ----
    // Primitive parts in the current (or the given) coordinate system, or
    // null when the operation gives no body (nothing is then inserted). The
    // planar kinds are covered afterwards when their record asks for it.
    IPart* CreateBox(const CBoxParameters& parameters, ICoordinateSystem* cs = nullptr) override;
    // Blends appended to the history of the part the parameters name. False,
    // with nothing appended and the part's body as it was, when the blend
    // cannot be made.
    bool Fillet(const CFilletParameters& parameters) override;
    bool Chamfer(const CChamferParameters& parameters) override;
    // Writes the bodies of all top-level parts (in the variation's instance,
    // null: the main one), with the parts' names and colours, to the file,
    // whose extension chooses the format (STEP, IGES, STL, plain geometry or
    // the kernel's own form), placed by the current coordinate system's
    // transform. False when nothing was written: no part, no body, no
    // transform of the current coordinate system, or a kernel failure.
    bool ExportNativeBodies(const AString& fileName, const VariableValues* variation) override;
    // Whether the file's last extension, or the one before it, is
    // `extension` (with its dot), ignoring case.
    static bool HasExtension(const AString& fileName, const AString& extension);
    // The file type of a name: that of its last extension among the known
    // ones; else the part-file type whose extension the name has as its last
    // or its inner extension ("x.prt.3"); else filetype::kUnknown.
    static int FileTypeFromName(const AString& fileName);
    // Runs the kernel's checker on the body of the part the record names
    // (when the options ask for the entity check) and reports what it
    // finds: failed faces, edges and vertices in their maps, failures of the
    // body as general errors; `hasErrors` and `resultCode` (0 sound, 1 not)
    // tell the outcome. False for a part without a body.
    bool AnalyzeObject(ObjectAnalysisData& data, const ObjectAnalysisParameters& parameters) override;
    // Sweeps of the profile part's body appended to its history, the vector
    // and axis sweeps in the current coordinate system; the path part leaves
    // the top-level parts for the operands. False, with the parts as they
    // were, when no body can be made.
    bool SweepAlongVector(const CVectorSweepParameters& parameters) override;
    bool SweepAroundAxis(const CAxisSweepParameters& parameters) override;
    bool SweepAlongPath(const CPathSweepParameters& parameters) override;
    // Appends an operation whose first evaluation (`evaluate`) succeeded to
    // the part's history after its last body operation (its parent, with the
    // second parent when given); otherwise deletes it. Answers whether it was
    // appended.
    bool AppendEvaluatedOperation(CGeometryOperation* operation, int partID,
                                  const std::function<IBody*()>& evaluate,
                                  CGeometryDependencyObject* parent2 = nullptr);
    // Moves a top-level part to the operand parts with undo (a part whose
    // body another part's operation consumed), reported as deleted.
    void MovePartToOperands(int partID);
    IPart* CreateCylinder(const CCylinderParameters& parameters, ICoordinateSystem* cs = nullptr) override;
    IPart* CreateRegularPolyhedron(const CPolyhedronParameters& parameters, ICoordinateSystem* cs = nullptr) override;
    IPart* CreateSphere(const CSphereParameters& parameters, ICoordinateSystem* cs = nullptr) override;
    // A negative minor radius is made positive first.
    IPart* CreateTorus(const CTorusParameters& parameters, ICoordinateSystem* cs = nullptr) override;
    IPart* CreateCone(const CConeParameters& parameters, ICoordinateSystem* cs = nullptr) override;
    IPart* CreateCircle(const CCircleParameters& parameters, ICoordinateSystem* cs = nullptr) override;
    IPart* CreateEllipse(const CEllipseParameters& parameters, ICoordinateSystem* cs = nullptr) override;
    IPart* CreateArc(const CArcParameters& parameters, ICoordinateSystem* cs = nullptr) override;
    IPart* CreateRectangle(const CRectangleParameters& parameters, ICoordinateSystem* cs = nullptr) override;
    IPart* CreateRegularPolygon(const CRegularPolygonParameters& parameters, ICoordinateSystem* cs = nullptr) override;
    // Appends a cover-lines operation to the part the record names.
    bool CoverLines(const CLocalOperationParameters& parameters) override;
    // Offsets every face of the part's body, or thickens its sheet into a
    // solid, as an operation appended to its history; an operation the
    // kernel cannot make is not appended and the part keeps its body.
    // Local edits of the part's body appended to its history: open sheets
    // covered, faces removed, faces or edges moved (the vector read in the
    // current coordinate system). One that cannot be made is not appended
    // and the part keeps its body.
    bool CoverSurfaces(const CLocalOperationParameters& parameters) override;
    bool UncoverFaces(const CUncoverFacesParameters& parameters) override;
    bool MoveFaces(const CMoveFacesParameters& parameters) override;
    bool MoveEdges(const CMoveEdgesParameters& parameters) override;
    // Operations that join parts into the first one, whose history takes
    // them while the other parts become operands: a stitch of the input
    // parts (the first part's history then purged), a sheet wrapped onto a
    // target part (onto a clone of it when the record keeps the target),
    // wires connected into one body. A helix or spiral sweeps the part's profile, its axis read in
    // the current coordinate system. False, with the parts as they were,
    // when no body can be made.
    bool Stitch(const CStitchParameters& parameters) override;
    bool WrapSheet(const CWrapSheetParameters& parameters) override;
    bool CreateHelix(const CHelixParameters& parameters) override;
    bool Connect(const CConnectParameters& parameters) override;
    // New parts of pieces of the part's body, appended to `newParts`: one per
    // further lump of a body of several (the first stays), or one per chosen
    // face or edge (which leave the body). False, with nothing changed, when
    // the part's body cannot be split so.
    bool SeparateBody(const CSeparateToParameters& parameters, std::vector<IPart*>& newParts) override;
    bool DetachFaces(const CDetachFacesToParameters& parameters, std::vector<IPart*>& newParts) override;
    bool DetachEdges(const CDetachEdgesToParameters& parameters, std::vector<IPart*>& newParts) override;
    // Appends the evaluated To operation to the part, then makes a new part
    // of each From operation (IDs given) that gets a body in the same context,
    // named from the part's name and the suffix made unique, or without a
    // suffix from its body (NamePartFromBody).
    bool AppendPieceParts(CGeometryOperation* to, CPart* part, const std::vector<int>& fromIDs,
                          const std::function<IBody*(COperationEvaluationContext&)>& evaluateTo,
                          const std::function<CGeometryOperation*(long, size_t)>& makeFrom,
                          const std::function<COperationParameter*(size_t)>& fromParameters,
                          const AString& nameSuffix, std::vector<IPart*>& newParts);
    bool OffsetFaces(const COffsetParameters& parameters) override;
    bool ThickenSheet(const CSheetThickenParameters& parameters) override;
    // Covers the part when the flag is set; the covering's answer is not used.
    void CoverWirePart(IPart* part, bool cover);
    IPart* CreatePolyline(const CPolylineParameters& parameters, ICoordinateSystem* cs = nullptr) override;
    IPart* CreateEquationCurve(const CEquationBasedCurveParameters& parameters,
                               ICoordinateSystem* cs = nullptr) override;
    IPart* CreateEquationSurface(const CEquationBasedSurfaceParameters& parameters,
                                 ICoordinateSystem* cs = nullptr) override;
    IPart* CreateBondWire(const CBondwireParameters& parameters, ICoordinateSystem* cs = nullptr) override;
    // A part built by a primitive plug-in.
    IPart* CreateUserDefinedPart(const CUserDefinedPrimitiveParameters& parameters,
                                 ICoordinateSystem* cs = nullptr) override;
    // The region around the model; the first one fixes the region identity.
    IPart* CreateRegion(const CRegionParameters& parameters) override;
    // Inserts a new top-level part headed by the operation, with undo; a
    // caller adding many parts refreshes the all-objects list itself, once.
    void AddPartWithUndo(CGeometryDependencyObject* operation, CGeometryDependencyObject* parent1,
                         CPart*& newPart, CGeometryDependencyObject* parent2, int flags,
                         bool refreshAllObjects = true);
    CPart* NewPart(CGeometryDependencyObject* operation, int flags);
    // Appends the operation to an existing top-level part's history, with undo.
    bool AddOperationToPart(CGeometryDependencyObject* operation, int partID, CGeometryDependencyObject* parent,
                            CGeometryDependencyObject* parent2, CGeometryDependencyObject* parent3);

    // ---- operations on existing parts ----
    // Appends the operation to the part's history with undo: the consumed
    // parts become operand parts, the operation depends on the part's
    // previous tip, the consumed parts' tips, the coordinate system and the
    // extra parent (each when given).
    bool AppendOperationToPart(CGeometryDependencyObject* operation, int partID, const std::vector<int>& consumed,
                               CCoordinateSystem* cs, CGeometryDependencyObject* extraParent);
    // The working copy of a boolean record: an exact copy, whose tool parts
    // are, with "KeepOriginals", clones of the named ones (ClonePart), so
    // that those stay in the model. Null, with no clone left behind, when a
    // tool cannot be cloned.
    std::unique_ptr<CBooleanParameters> PrepareBooleanParameters(const CBooleanParameters& parameters);
    // Booleans: the blank part's history takes the operation and the tool
    // parts (or, with "KeepOriginals", clones of them) become operand parts.
    // True when the result has a body; a boolean that fails changes nothing.
    bool Unite(const CUniteParameters& parameters) override;
    bool Subtract(const CSubtractParameters& parameters) override;
    bool Intersect(const CIntersectParameters& parameters) override;
    bool Imprint(const CImprintParameters& parameters) override;
    // The projection's direction is read in the current coordinate system,
    // which becomes the operation's reference system.
    bool ImprintProjection(const CProjectParameters& parameters) override;
    // Transforms in the current coordinate system; true when the part has its body.
    bool Move(const CTranslateParameters& parameters) override;
    bool Rotate(const CRotateParameters& parameters) override;
    bool Scale(const CScaleParameters& parameters) override;
    bool Mirror(const CMirrorParameters& parameters) override;
    // Splits each listed part at the record's plane of the current coordinate
    // system (with "SplitCrossingObjectsOnly" only the parts lying on both
    // sides); with "Both" each part keeps its negative side and a new part
    // takes the positive one. New parts with a body are appended to
    // `newParts`. Unless only crossing
    // parts are split, the parts a split leaves without a body are deleted
    // (message 203).
    void Split(std::vector<IPart*>& newParts, const std::vector<int>& partIDs,
                       const CSplitToParameters& parameters) override;
    // The same for the one part the record names (through the list form);
    // true when it was split. A split that would leave the part no body is
    // refused (message 303, false, nothing changed).
    bool Split(const CSplitToParameters& parameters, std::vector<IPart*>& newParts);
    // Whether the part's body lies on both sides of the plane (0 XY, 1 YZ,
    // 2 ZX) of the current coordinate system; false without a body.
    bool PartCrossesSplitPlane(int partID, int plane) const;
    // Whether something of the part's body lies on the negative (else the
    // positive) side of that plane.
    bool SplitSideHasBody(int partID, int plane, bool negative) const;

    // ---- clones and duplicates ----
    // A copy of the part linked to it: a clone-to operation is appended to
    // the part and the new part, named after it with "_", starts with a
    // clone-from operation. Null when the part or its body is missing.
    CPart* ClonePart(int partID) override;
    // A mirrored copy of the part the record names as a new part, in the
    // current coordinate system; the ID map, when given, receives the part
    // name and ID pairs and the source-to-copy face, edge and vertex IDs.
    CPart* DuplicateMirror(const CDuplicateMirrorParameters& parameters, CSolidraIDMap* idMap = nullptr) override;
    // n-1 copies of the part the record names, placed k times the vector
    // (the angle) for copy k, in the current coordinate system: new parts
    // appended to `newParts` (with one ID map each when `idMaps` is given),
    // or with "CreateNewObjects" 0 one operation that joins the copies into
    // the part's own body. False when nothing could be appended.
    bool DuplicateAlongLine(const CDuplicateAlongLineParameters& parameters, std::vector<IPart*>& newParts,
                            std::vector<std::unique_ptr<CSolidraIDMap>>* idMaps = nullptr) override;
    bool DuplicateAroundAxis(const CDuplicateAroundAxisParameters& parameters, std::vector<IPart*>& newParts,
                             std::vector<std::unique_ptr<CSolidraIDMap>>* idMaps = nullptr) override;

    // ---- parts derived from a part ----
    // A sheet part of the section of the part the record names with a plane
    // of the current coordinate system; the part keeps its body and its
    // history gains the section-to. A plane that misses the body changes
    // nothing and answers null.
    CPart* Section(const CSectionToParameters& parameters) override;
    // One new part per listed face (a sheet), edge (a wire) or face swept
    // along its normal (a solid), in list order; the source part keeps its
    // body and its history gains the To operation. An entity the part lacks
    // makes no part (message 122 or 201). False, with message 29 and nothing
    // changed, when the part does not exist.
    bool CreateObjectFromFaces(const CBodyFromFaceToParameters& parameters, std::vector<IPart*>& newParts) override;
    bool CreateObjectFromEdges(std::vector<IPart*>& newParts, const CBodyFromEdgeToParameters& parameters) override;
    bool SweepFaceAlongNormal(const CSweepFaceAlongNormalToParameters& parameters,
                              std::vector<IPart*>& newParts) override;

    // ---- wire parts rebuilt as primitives ----
    // Whether the top-level part is a wire part whose wires can be rebuilt
    // one by one: false without a message for no part, with message 128 for
    // a part without a wire body and with message 72 (naming the part) for
    // wires that are no simple chains.
    bool CheckWirePart(int partID);
    // The wire of that index of the part's body (its free wires counted from
    // 0) as a circle or ellipse part in the working coordinate system. Null
    // with `notAligned` false when the wire is no full closed conic; null
    // with `notAligned` true (message 230) when its plane, or an ellipse's
    // major axis, does not follow an axis of the working coordinate system.
    CPart* ConvertWireToConic(IPart* wirePart, bool& notAligned, int wireIndex);
    // The wire as a polyline part in the global coordinate system, or with
    // the flag in the working one. Null (message 127) when the kernel cannot
    // describe the wire or the record cannot be built from it.
    CPart* ConvertWireToPolylinePart(IPart* wirePart, bool useCurrentCS, int wireIndex);
    // Each wire of the wire part as a circle or ellipse part, else a polyline
    // part, with the wire part's attributes but its name, covered; the part
    // of the largest face is answered, the others subtracted from it. Null
    // when the part fails CheckWirePart or a wire gives no part (the parts
    // made for the wires before it stay).
    CPart* RebuildWireAsCoveredSheet(int partID, bool useCurrentCS);
    // Each wire as above, not covered, united into the first one, which
    // takes the wire part's attributes and, when it is free, its name (after
    // the wire part was deleted with `deleteWire`). The ID map receives the
    // wire's edge and vertex IDs matched on the new body.
    CPart* RebuildWireAsPolylines(int partID, bool deleteWire, bool useCurrentCS, CSolidraIDMap* idMap);
    // RebuildWireAsPolylines without an ID map.
    CPart* ConvertWireToPolyline(int partID, bool deleteWire, bool useCurrentCS) override;
    // A part with a history of primitives that rebuild the part's body: a
    // wire part through RebuildWireAsPolylines; a sheet of one planar face
    // through its boundary wires rebuilt and covered (the source keeps its
    // sheet). The new part takes the source's attributes; with
    // `deleteSource` the source is deleted and its name passes on. The ID
    // map receives old -> new face, edge and vertex IDs. Any other body:
    // message 41, null and nothing changed.
    CPart* GenerateHistory(int partID, bool deleteSource, bool useCurrentCS, CSolidraIDMap* idMap) override;
    // Names a part made from a body of the source part: a body without a
    // name gives the source's attributes and name, a named body its colour,
    // display flags and name; a name in use (or invalid) is made unique from
    // the name followed by "_".
    void NamePartFromBody(CPart* newPart, const CPart* sourcePart, const IBody* body);

    // ---- deletion from the end of histories ----
    // Removes the last operation of each listed top-level part with undo, as
    // DeleteOperations removes any operation; a part with its creating
    // operation alone keeps it (message 145). Missing parts are skipped.
    bool DeleteLastOperation(const std::vector<int>& partIDs) override;
    // Removes the listed operations (by part ID, in list order) from their
    // parts' histories with undo; the creating operation always stays, and a
    // split's edit takes its split along. What was built on a removed
    // operation is built on the one before it; the parts it had consumed
    // return to the top level under unique names. Unknown parts and
    // operations are skipped. Then the model regenerates. True.
    bool DeleteOperations(const CDeleteOperationParameters& parameters) override;
    // Removes the operation at `index` (never 0) of the part's history with
    // undo: its children then rest on the operation before it in the same
    // history, and the parts it had consumed return to the top level under
    // unique names. A face coordinate system holder takes its face coordinate
    // systems along, a duplicate's To operation the duplicates it places.
    // False for a missing operation or part or index 0.
    bool RemoveOperationFromPart(CGeometryDependencyObject* operation, CPart* part, size_t index);
    // The same for the operation found in its own part's history.
    bool RemoveOperationByObject(CGeometryDependencyObject* object);
    // With undo, from each part's history: the listed operations and the
    // tail from the first listed one that has a body on.
    void DeleteOperationsOfParts(const std::map<int, std::vector<CGeometryDependencyObject*>>& operations);
    void DeleteOperationsOfPart(int partID, const std::vector<CGeometryDependencyObject*>& operations);
    // Removes the positions from `start` to the end (never position 0).
    void DeletePartOperationsFromIndex(CPart* part, bool operand, size_t start);
    // Removes the positions, ascending (never position 0).
    void DeletePartOperationsAt(CPart* part, bool operand, const std::vector<size_t>& positions);
    // Removes every position, before the history is replaced by one operation.
    void RemoveWholeHistory(int partID, CPart* part);
    // After IDs were kept from a paste: range 0 hands out only IDs above the
    // largest new ID of the map, in one step however far it lies. An ID
    // outside range 0 moves nothing (false): it is no model ID.
    bool AdvanceIDsPastIDMap(const CSolidraIDMap& map);

    // ---- deletion ----
    // Deletes the part with undo: it becomes an operand part and goes for
    // good when no top-level part needs it, with everything built on it
    // (message 50 names what went along). False (message 49) for no part.
    bool DeletePart(int partID) override;
    bool DeletePartWithUndo(int partID, bool regenerate);
    // Deletes the object and what depends on it; with `keepObject` the
    // object itself stays. True.
    bool DeleteWithDependents(CGeometryDependencyObject* object, bool keepObject);
    bool DeleteUnreferencedOperandParts();
    // Removes the parts' entries, so that parts deleted whole are not also
    // trimmed operation by operation.
    static void EraseKeysFromMap(const std::set<int>& partIDs,
                                 std::map<int, std::vector<CGeometryDependencyObject*>>& operations);
    // False, with a message and nothing changed, for an unknown point (45)
    // or plane (47), a plane of a coordinate system (97), and one that other
    // objects are built on (46, 48).
    bool DeletePoint(int pointID) override;
    bool DeletePlane(int planeID) override;
    // False for the global coordinate system (message 51) or an unknown ID (43).
    bool DeleteCoordinateSystem(int csID) override;

    // ---- what a deletion takes with it ----
    // Kinds of history objects: an operation of a top-level part (the part's
    // ID), of an operand part, a point, a plane, a coordinate system (their
    // IDs), anything else (no ID).
    enum ObjectKind {
        kObjectKindPart = 0,
        kObjectKindOperandPart = 1,
        kObjectKindPoint = 2,
        kObjectKindPlane = 3,
        kObjectKindCoordinateSystem = 4,
        kObjectKindOther = 5
    };
    // False when the object's part, point, plane or coordinate system is not
    // in its map (the kind then stays "other").
    bool GetObjectKindAndID(CGeometryDependencyObject* object, int& id, int& kind) const;
    // Each object's ID into the set of its kind; others are skipped.
    void ClassifyObjectsByKind(const std::set<CGeometryDependencyObject*>& objects, std::set<int>& parts,
                               std::set<int>& operandParts, std::set<int>& points, std::set<int>& planes,
                               std::set<int>& coordinateSystems) const;
    // Message 50 (group 120051) naming, in ascending ID order, the parts,
    // coordinate systems, points and planes that a part deletion took along;
    // nothing when there are none. Names are read from the maps, so this
    // runs before the objects leave them.
    void ReportDeletedDependents(const std::set<int>& parts, const std::set<int>& points,
                                 const std::set<int>& planes, const std::set<int>& coordinateSystems) const;
    // Message 50 after deleting the object `deletedID` with its dependants,
    // when two or more objects are affected: the parts (without the deleted
    // one), operand parts, points, planes and, for two or more, the other
    // coordinate systems; the working coordinate system then returns to the
    // global one when it is among them.
    void ReportAffectedElements(int deletedID, const std::set<int>& parts, const std::set<int>& operandParts,
                                const std::set<int>& points, const std::set<int>& planes,
                                const std::set<int>& coordinateSystems);
    // The three planes of the coordinate system, with undo.
    void DeleteCoordinateSystemPlanes(int csID);
    // Drops the members of the list that no longer exist, with undo; a list
    // left with none (or that had none) is unchanged and its ID appended to
    // `emptied`.
    bool FilterEntityList(CGeometryEntityListOperation* list, std::vector<int>& emptied);
    // Filters every entity list but "AllObjects"; the lists left empty are
    // deleted and named in one message ("Lists: " and the names joined by ",").
    void PurgeEmptyEntityLists();
    // With undo; false for an unknown list, "AllObjects" and a list that
    // other history objects are built on.
    bool DeleteEntityList(int listID) override;

    // ---- edits and regeneration ----
    // After an object's parameters changed in place: marks it and its
    // dependants, reports its use of intrinsic variables (message 268),
    // records the edited parts and, with the flag, re-evaluates.
    void OperationEdit(CGeometryDependencyObject* edited, bool regenerate) override;
    // The end of an edit: with the flag, the main instance is evaluated
    // again, the model asserted valid, the all-objects list refreshed and
    // the entity lists pruned of what the edit took away (message 50).
    void FinishOperationEdit(bool regenerate);
    // Evaluates what the instance holds no result for: the parts without a
    // body (the region after the others), coordinate systems, planes and
    // points. The parts looked at are those that may have lost their body
    // since the last pass over the same instance (every part the first time
    // or when that cannot be told).
    void GenerateAllDerivedData(COperationEvaluationContext& context);
    // The parts the last GenerateAllDerivedData looked at.
    size_t GetLastPartCheckCount() const { return m_lastPartChecks; }
    // The part's history or its place in the model changed (it came into
    // the top-level parts or left them): the next pass, and the next refresh
    // of the all-objects list, look at it.
    // id::invalidID: any part may have.
    void NotePartChanged(int partID);
    bool UpdateParts(const std::vector<int>& partIDs, COperationEvaluationContext& context, bool cleanUp);
    bool UpdateCoordinateSystems(const std::vector<int>& ids, IModelInstance* instance, bool renumber) override;
    void RegenerateInstance(IModelInstance* instance, bool renumber);
    // After a command that failed was taken back: each part whose body in
    // the main instance is gone or no longer in the kernel is made again
    // from its history (its stored IDs kept). True when some part was.
    bool RemakeLostBodies();
    // Re-evaluates all derived data of the instance, then its region part,
    // the all-objects list and the entity lists (with undo when `withUndo`).
    // An instance that is not one of this geometry core's asserts and
    // nothing is done.
    virtual void UpdateAllDerivedData(IGeometryManagerInstance* instance, bool withUndo);
    // The region part: the part whose body ID is the kept region identity's.
    bool HasRegion() const override;
    bool IsRegionPart(int partID) const override;
    int GetRegionPartID() const override;
    int GetRegionOperationID() const override;
    const COperationIdentity* GetRegionIdentity() const override;
    // Regenerates the region part in the instance when it has no body there.
    void UpdateRegionPart(IModelInstance* instance, bool regenerate);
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
    // Re-evaluates, in the instance, every object whose values use one of the
    // edited variables or a variable defined through them (any chain long).
    void RegenerateForVariableValues(IModelInstance* instance, const std::vector<AString>& edited,
                                     bool renumber);
    // Each top-level part whose material uses one of the named variables is
    // recorded in the command info as edited with subtype 2, once per such
    // variable (names compared exactly). Nothing without a command info.
    void MarkPartsUsingChangedVariables(const std::vector<AString>& names, CGeometryTarvexCommandInfo* info) const;
    // The same for the main instance with recording; false without one.
    bool ApplyInstanceValues(const std::vector<AString>& names);
    // Brings the "AllObjects" list to the visible model parts in ID order
    // (with undo when `withUndo` and a command is open). Only the parts noted
    // since the last refresh are looked at, unless that cannot be told (the
    // first time, after a load, when any part's model or visibility bit
    // changed, or when the part map was handed out for undo).
    void UpdateAllObjectsList(bool withUndo);
    // The visible model parts as of the last refresh.
    const std::vector<int>& GetAllObjectsList() const { return m_allObjects; }
    // The parts the last refresh of the list looked at.
    size_t GetLastObjectCheckCount() const { return m_lastObjectChecks; }
    void UpdateAllPartBodyAttributes();
    // Re-synchronisation after undo and redo: the undo records restore the
    // model maps and histories themselves; nothing further is needed here.
    void AssertInstanceValidity(CGeometryTarvexCommandInfo* info, bool isRedo) {}
    // Makes the global coordinate system current when the current one is no
    // longer in the model (an undo or redo took it out); true when it was.
    bool KeepCurrentCoordinateSystemValid();

    // ---- native bodies ----
    // Parts from the bodies of a CAD or kernel file (one native-body
    // operation each), scaled into the model unit. False, with a message
    // (74 missing file, 75 unknown type, 76 failed import), when nothing is made.
    bool ImportNativeBodies(const CNativeBodyParameters& parameters, std::vector<IPart*>& parts,
                            std::vector<int>& csIDs, CSolidraIDMap* idMap, bool keepBoundingBox) override;
    // A part holding a copy of the body, named from the body's name (made
    // valid and unique); null when the body gives no part.
    CPart* CreatePartFromImportedBody(IBody* body, const CNativeBodyParameters& parameters, bool nativeType,
                                      CSolidraIDMap* idMap);
    // The points a file brought, as model points in the model unit (`factor`
    // model units a file unit), renamed when their name is taken (message 209).
    void CreateImportedPoints(const std::vector<ImportedPoint>& points, double factor);
    // The coordinate systems a file brought, relative to the global one;
    // their IDs go to `csIDs`, renamings to the ID map (message 195).
    void CreateImportedCoordinateSystems(const std::vector<ImportedCoordinateSystem>& systems, double factor,
                                         std::vector<int>& csIDs, CSolidraIDMap* idMap);
    // The native-body operation that ends the part's history; with purging
    // allowed another history is purged into one first (message 234). Null
    // with message 176 when there is none.
    CNativeBodyOperation* GetNativeBodyOperationForEdit(int partID, bool allowPurge);
    // Purges the top-level part's history (PurgeHistory, with what is built
    // on it); false when it has no body or is no top-level part.
    bool PurgePartHistory(CPart* part);
    // The common ending of a body edit: the part recorded as edited and the
    // model regenerated. True.
    bool FinishNativeBodyEdit(CNativeBodyOperation* operation, int partID);
    // A refused face or edge removal: the operation's body out of the main
    // instance, message kMsgRemovalRefused with the operation's reason.
    void RefuseRemoval(CNativeBodyOperation* operation, int partID);
    // Direct edits of a part's body; each answers whether the body changed.
    bool HealObject(int mode, const MendParameters& parameters) override;
    bool AlignFaces(const std::vector<int>& baseFaceIDs, const std::vector<int>& snappedFaceIDs,
                    const std::vector<int>& relativeOrientations) override;
    bool RemoveFaces(const std::vector<int>& faceIDs) override;
    bool Defeature(const DefeatureParameters& parameters) override;
    bool RemoveEdge(int edgeID) override;
    // Runs a custom geometry operation of the kernel on copies of the chosen
    // parts' bodies (CustomGeometryOperationHelper); false, with every part
    // keeping its body, when the kernel refuses it.
    bool CreateCustomGeometryOperation(const CustomOperationPosition& position,
                                       const CCustomGeometryOperationParameters& parameters) override;

    // ---- purging histories ----
    // What purging the top-level parts would do, one line each followed by
    // "\n": the other parts purged along, the invalid parts, coordinate
    // systems, points and planes deleted. Nothing changes.
    void GetPurgeHistoryMessage(AString& text, const std::vector<int>& partIDs) const override;
    // Replaces the history of each listed top-level part, and of every part
    // built on it, by one native-body operation holding its current body
    // (IDs kept); dependants without a body and the coordinate systems,
    // points and planes built on the purged histories are deleted (message
    // 193 per line). A purged part that stood in a deleted coordinate
    // system gets a new one ("PurgedCS1" ...) at the same place.
    void PurgeHistory(const std::vector<int>& partIDs) override;
    // The objects that are elements of part histories, each filed under its
    // part's ID; each part's list in ascending object ID order.
    void CollectOperationsByPart(const std::set<CGeometryDependencyObject*>& objects,
                                 std::map<int, std::vector<CGeometryDependencyObject*>>& byPart) const;

    // ---- copy and paste ----
    // Writes the parts (a single operand part, or top-level parts) and
    // everything their histories rest on into the block as "ToplevelParts",
    // "OperandParts", "Planes", "Points", "CoordinateSystems",
    // "GeometryDependencies" and, with a region, "RegionIdentity"; the record
    // receives the top-level IDs, the variables used and the material names.
    // False for an invalid selection (nothing is written).
    bool CopyParts(const std::vector<int>& partIDs, io::CBlock& block, CopyPartsReferences& record) override;
    // The same, with planes and points named beside the parts: they are
    // copied with what they rest on, and the variables they use go into the
    // record.
    virtual bool CopyObjects(const std::vector<int>& partIDs, const std::vector<int>& planeIDs,
                             const std::vector<int>& pointIDs, io::CBlock& block, CopyPartsReferences& record);
    // Adds the block's objects under new IDs and unique names, standing in the
    // current coordinate system; the map (a CSolidraIDMap) learns old -> new.
    // False, with the model unchanged, when the block does not read whole.
    bool PasteParts(const io::CBlock& block, ISolidraIDMap& map) override;
    // Replaces the model's user objects by the block's, keeping its IDs. The
    // block is read and checked before anything is deleted: a block that
    // does not read whole leaves the model as it was (false).
    bool PasteOverParts(const io::CBlock& block) override;
    // Merges the source's whole content into this model (the source is left
    // without user objects); keepIDs false reassigns every ID.
    bool PasteForImport(CGeomOperationsManager& source, CSolidraIDMap& map, bool keepIDs);
    // Parts whose coordinate system is no longer in the model lose it
    // (message 136 names the top-level ones), with undo. Parts without one
    // are never named, so the flag changes nothing.
    void ResetInvalidPartCoordinateSystems(bool onlyValid);
    // Whether anything beyond the global coordinate system, its planes and
    // the all-objects list is in the model.
    bool HasModelContent() const;
    // Deletes every user coordinate system, part, point and plane with undo.
    void ClearModelForPaste();
    // Gives the global coordinate system (still kept under its own key) the
    // ID `newID`, so that what rests on it is written as resting on that
    // system; answers the global system's key, or id::invalidID without one.
    int RenumberGlobalCoordinateSystem(int newID);

    // ---- checks ----
    // The IDs of the top-level parts' bodies and their faces, edges and
    // vertices, of planes, coordinate systems and points, checked for
    // validity and uniqueness over the one set of IDs seen; each problem is
    // posted as a message (107 to 121) and counted.
    int ValidatePartIDs(std::set<int>& used) const;
    int ValidatePlaneIDs(std::set<int>& used) const;
    int ValidateCoordinateSystemIDs(std::set<int>& used) const;
    int ValidatePointIDs(std::set<int>& used) const;
    // The four checks in that order; true when they found nothing.
    bool ValidateObjectIDs() const;
    // The history's own checks (through assertions); AssertValidState is true.
    bool AssertValidPart(const CPart* part) const;
    bool AssertValidState() const;
    // Posts message 268 for each operation (the object, or the whole model
    // without one) that uses an intrinsic variable where it must not; true
    // when there is none.
    bool CheckIntrinsicVariableUse(CGeometryDependencyObject* object);

    // ---- block "GeometryOperations" ----
    AString GetBlockName() const override { return L"GeometryOperations"; }
    using CGeomStreamioBlockObject::DoDataExchange;
    io::ReadError DoDataExchange(io::CBlock& parent, bool reading, CDataExchangeContext& context) override;
    // With `apart`, each record goes to it as it is written and the block
    // holds it empty (its name kept).
    bool WriteGeometryDependencies(io::CBlock& block, const CDataExchangeContext::BlockApart* apart = nullptr) const;
    // One "DependencyInformation" record per operation of the parts (in ID
    // order, histories in order); with the filter only the operations whose
    // IDs are in the set. True when every record was written.
    bool WritePartDependencies(const std::map<int, CPart*>& parts, io::CBlock& block, bool filter,
                               const std::set<int>& operationIDs,
                               const CDataExchangeContext::BlockApart* apart = nullptr) const;
    io::ReadError ReadGeometryDependencies(const io::CBlock& block);
    CGeometryDependencyObject* ReadOperationBlock(const io::CBlock& block, io::CReadError& error) override;

    // Maps for the undo records of the model maps.
    std::map<int, CPart*>& PartMapForUndo()
    {
        m_partPass.unknown = true;
        m_objectsPass.unknown = true;
        return m_parts;
    }
    std::map<int, CPart*>& OperandPartMapForUndo() { return m_operandParts; }
    std::map<int, CPlane3DDefinition*>& PlaneMapForUndo() { return m_planes; }
    std::map<int, CPoint3DDefinition*>& PointMapForUndo() { return m_points; }
    std::map<int, CGeometryEntityListOperation*>& EntityListMapForUndo() { return m_entityLists; }

private:
    // Records the removal of the operations of `part` from `start` on (last
    // first) in the two records, with their parent edges and cached results.
    void RecordHistoryRemoval(CPart* part, size_t start, CDependencyGraphDeltaState& graph,
                              CPartOperationsDeltaState& list);
    // The same for the positions given, ascending.
    void RecordHistoryRemoval(CPart* part, const std::vector<size_t>& positions, CDependencyGraphDeltaState& graph,
                              CPartOperationsDeltaState& list);
    void EnsureUniqueRestoredPartNames(const std::vector<CPart*>& restored);
    // Before the operation at `index` of the part's history leaves it: what
    // is built on it (the next operation, another part's clone) is built on
    // the operation before it instead. The edge changes go into `graph`; the
    // answer records the children's new reference (null when none moved).
    std::unique_ptr<CReferencedOperationsDeltaState> RelinkChildrenToPreviousOperation(
        CPart* part, CGeometryDependencyObject* removed, size_t index, CDependencyGraphDeltaState& graph);
    // The duplicates along a line and around an axis: one template over the
    // To, From and edit classes.
    // The body-from-face, body-from-edge and sweep-face creators: one
    // template over the To and From classes and the From record.
    template <class ToOp, class FromOp, class FromParams, class ToParams>
    bool MakePartsFromEntities(const ToParams& parameters, const std::vector<int>& entityIDs, bool edges,
                               std::vector<IPart*>& newParts, const wchar_t* request, int contextCode);
    template <class ToOp, class FromOp, class EditOp, class Params>
    bool Duplicate(const Params& parameters, std::vector<IPart*>& newParts,
                   std::vector<std::unique_ptr<CSolidraIDMap>>* idMaps, const wchar_t* abortText);
    // Inserts the part a clone-from operation with a body heads, with undo:
    // it depends on the To operation and the source's last body operation,
    // takes the source's flags with the new-parts model flag and its other
    // attributes, and keeps the name it was created with.
    CPart* AddClonedPart(CGeometryDependencyObject* from, CPart* source, CGeometryDependencyObject* to,
                         CGeometryDependencyObject* sourceTip, bool refreshAllObjects = true);
    // The top-level part that passes CheckWirePart, with its body; null when
    // either is missing.
    CPart* WirePartToRebuild(int partID, IBody*& body);
    // One wire of the wire part as a conic part, else a polyline part, with
    // the wire part's attributes but its name; null when it gives none.
    CPart* ConvertWirePiece(CPart* wirePart, bool useCurrentCS, int wireIndex);
    // The new part takes the source's name when no part has it.
    void TakeOverSourceName(CPart* newPart, const AString& sourceName);
    CGeometryTarvexCommandInfo* CommandInfo() const;
    IUndoManager* UndoManager() const;
    bool WriteDependencyInformation(const CGeometryDependencyObject* object, io::CBlock& block) const;
    io::ReadError ReadDependencyRecord(const io::CBlock& record);
    CGeometryDependencyObject* FindDependencyObjectByKind(const AString& kind, int id) const;
    // Reading: whether a stored object may enter the model. Its IDs must lie
    // in the model's range and be its own; a refused object is reported
    // (messages 107, 109, 110, 112, 114, 120, 121) and not taken. Faces,
    // edges and vertices that reuse IDs (111, 113, 115) or whose unnamed
    // entities have no first ID (110, 112, 114) are reported (status 1) and
    // renumbered after the read; operations that name another part as theirs
    // are reported (108) and given back to the part that holds them.
    bool AcceptStoredCoordinateSystem(CCoordinateSystem* cs, CStoredIDClaims& claims);
    bool AcceptStoredPart(CPart* part, CStoredIDClaims& claims, io::CReadError& status);
    void AdoptStoredOperations(CPart* part, io::CReadError& status);
    void ClaimStoredEntityIDs(CPart* part, CStoredIDClaims& claims, io::CReadError& status);
    // Fresh IDs for the entities whose stored ones were used or missing;
    // after RepairIDServer, so that they follow every stored ID.
    void RenumberStoredEntities(const CStoredIDClaims& claims);
    // After reading: the model's two ID ranges are in place and hand out only
    // IDs past every claimed one; status 1 when the stored server had to change.
    io::ReadError RepairIDServer(const CStoredIDClaims& claims);
    // Teardown: each destroys the objects of its map and empties it.
    static void DeleteAllParts(std::map<int, CPart*>& parts);
    void DeleteAllPlanes();
    void DeleteAllPoints();
    void DeleteAllCoordinateSystems();
    void DeleteAllEntityLists();
    struct PurgeEffects {
        std::set<int> purged, invalid, operands, points, planes, systems;
        // Everything built on the listed parts' last body operations.
        std::set<CGeometryDependencyObject*> affected;
        std::vector<AString> lines;
    };
    void CollectPurgeEffects(const std::vector<int>& partIDs, PurgeEffects& effects) const;
    // The IDs of the user's planes and of the points, by the reference
    // operation each rests on.
    void MapReferenceOperations(std::map<const DependencyObject*, int>& planeOf,
                                std::map<const DependencyObject*, int>& pointOf) const;
    // Copy and paste helpers.
    bool ValidateCopySelection(const std::vector<int>& partIDs, bool& operandAsTopLevel) const;
    void ReassignPasteIDs(CSolidraIDMap& map, TarvexRangedIDServerManager& destination);
    long long LargestUsedID() const;
    // On a paste source: the deepest coordinate system under which every
    // system the top-level parts rest on lies is replaced by the global one;
    // it and the systems it rests on are dropped.
    void PrepareCoordinateSystemsForPaste();
    void InsertPastedObjects(const io::CBlock& operations, const io::CBlock& dependencies);
    // The creation template of every primitive part: a new ID, the
    // operation built and evaluated once, the part inserted with undo.
    template <class Operation>
    IPart* CreatePrimitivePart(const COperationParameter& parameters, ICoordinateSystem* cs);
    // An operation appended to the part the local record names, with undo,
    // whatever its first evaluation gave.
    void DeleteCollectedObjects(const std::set<int>& parts, const std::set<int>& operandParts,
                                const std::set<int>& points, const std::set<int>& planes,
                                const std::set<int>& coordinateSystems);
    // The operations among the objects grouped by part, without the parts
    // that are deleted whole.
    void CollectOperationsOfRemainingParts(const std::set<CGeometryDependencyObject*>& objects,
                                           const std::set<int>& parts, const std::set<int>& operandParts,
                                           std::map<int, std::vector<CGeometryDependencyObject*>>& byPart) const;
    // Removes the point (plane) from its map with undo, its name freed and
    // its operation cut off its parents, without any check.
    // Kind 0 face, 1 edge, 2 vertex.
    int GetEntityIDByName(const AString& name, int partID, int kind) const;
    void RemovePointRecord(int pointID);
    void RemovePlaneRecord(int planeID);
    // Removes the part from its map with undo and cuts its operations off the graph.
    void DeletePartRecord(int partID, bool operand);
    void DeleteCoordinateSystemWithUndo(int csID);
    // Removes the edges from the object to its parents with undo.
    void CutFromParents(CGeometryDependencyObject* object);
    // Removes the clones (made for the first tools of the record, in order)
    // with undo.
    void RemoveBooleanToolClones(const CBooleanParameters& parameters, const std::vector<int>& clones);
    template <class Operation, class Parameters>
    bool ApplyBoolean(const Parameters& parameters, CCoordinateSystem* cs = nullptr);
    template <class Operation, class Parameters>
    bool ApplyTransform(const Parameters& parameters);
    // One part: the split and its edit appended, whatever body the edit
    // gives; with "Both" the new part (perhaps without a body) in `newPart`.
    bool SplitPart(const CSplitToParameters& parameters, CPart*& newPart);
    // After a failed first evaluation: the operation goes and the bodies it
    // took are made again.
    void DiscardFailedOperation(CGeometryDependencyObject* operation);
    template <class Operation>
    bool AppendLocalOperation(const CLocalOperationParameters& parameters, Operation* operation);
    // Inserts a new reference object's definition into its map with undo and
    // files it in the command info.
    template <class Definition>
    void InsertWithUndo(std::map<int, Definition*>& map, int id, Definition* definition);
    void ReadReferenceObjects(const io::CBlock& block, io::CReadError& err, CStoredIDClaims& claims);
    // A plane or point in the current coordinate system: a new ID, the
    // operation evaluated at once, the definition inserted with undo.
    template <class Definition, class Operation, class Evaluate>
    Definition* CreateReferenceObject(std::map<int, Definition*>& map, const wchar_t* baseName, Evaluate evaluate);
    template <class Definition, class OnFailure>
    void UpdateReferenceObjects(const std::vector<int>& ids, IModelInstance* instance, bool renumber,
                                const wchar_t* text, OnFailure onFailure);
    void WriteReferenceObjects(io::CBlock& block, io::CReadError& err) const;

    CCoordinateSystem* m_currentCS = nullptr;
    id::ID m_startBackGroundFaceID = kBackgroundRangeFirst;
    bool m_isStartBackGroundFaceIDAllocated = false;
    IGeometryCoreManager* m_geomManager;
    std::map<int, CPart*> m_parts;
    std::map<int, CPart*> m_operandParts;
    std::map<int, CCoordinateSystem*> m_coordinateSystems;
    std::map<int, CPlane3DDefinition*> m_planes;
    std::map<int, CPoint3DDefinition*> m_points;
    std::map<int, CGeometryEntityListOperation*> m_entityLists;
    std::unique_ptr<COperationIdentity> m_regionIdentity;
    std::vector<int> m_allObjects;
    // Coordinate systems being evaluated: a loop through a reference system
    // that a damaged design hides from the graph ends there.
    std::set<int> m_coordinateSystemsInEvaluation;
    mutable CTarvexCachedNameServer m_nameServer;
    // Where a name or an operation was last found: the part's ID, checked
    // against the part itself at each use, so a stale entry only costs a walk.
    mutable std::unordered_map<AString, int> m_partIDsByName;
    mutable std::unordered_map<int, int> m_partIDsByOperation;
    AString m_nameForNextPart;
    // While a run of edits is under way (see RegenerateForVariableValues):
    // what each edit would otherwise collect again from every part.
    struct EditRun;
    std::unique_ptr<EditRun> m_editRun;
    // The parts without a body in the instance, in ID order, without the
    // region part: those the record of the last pass tells may have lost
    // theirs, or every part when it cannot tell.
    std::vector<int> PartsWithoutBody(IModelInstance& instance);
    // Brings m_allObjects up to date (see UpdateAllObjectsList).
    void RefreshAllObjects();
    // What the last pass over the parts of an instance left, and what
    // changed since, for the next pass over the same instance.
    struct PartPass {
        unsigned long long instance = 0; // its serial; 0 before the first pass
        unsigned long long idChanges = 0; // the nodes' ID changes when it began
        bool unknown = true; // changes of the parts were not all noted
        std::vector<int> bodiless; // parts it left without a body
        std::vector<int> changedParts; // noted since it began
        // Each part under its last body operation as last seen (a part
        // also under earlier ones until the next walk over every part).
        std::unordered_multimap<int, int> partsByLastOperation;
    };
    PartPass m_partPass;
    size_t m_lastPartChecks = 0;
    // What the next refresh of the all-objects list starts from.
    struct ObjectsPass {
        bool unknown = true; // changes of the parts were not all noted
        unsigned long long flagChanges = 0; // model flag changes when it began
        std::vector<int> changedParts; // noted since it began
    };
    ObjectsPass m_objectsPass;
    size_t m_lastObjectChecks = 0;
};
