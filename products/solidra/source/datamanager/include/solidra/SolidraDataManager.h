#pragma once
// CSolidraDataManager: the editor's cache of one design's model and its
// selection. It mirrors the model: one drawing (CSolidraDrawing) and one
// property server (CPartProperty) per top-level part, a server per
// operation of every part's history (also of the parts an operation
// consumed), a drawing and a server per coordinate system, plane and point,
// a server per entity list and polyline segment. The servers and drawings
// follow each command's record (and its undo and redo), and the editor
// holds the drawings it shows. The selection is kept by kind (parts, faces,
// edges, vertices, operations, coordinate systems, planes, points, entity
// lists), recorded into commands as their selection before and after and
// restored from them on undo and redo. The drawings carry the selection
// marks of their part. The commands it builds from the selection run
// through the design; one the design refuses is reported (message 24552).
// The hub and the folders below this one reach it as ISolidraDataServices.
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "geomkernel/EntityIDList.h"
#include "geomkernel/PolylineList.h"
#include "halvane/Geometry3D.h"
#include "solidra/ISolidraDataServices.h"
#include "solidra/PartProperty.h"
#include "solidra/SolidraDrawing.h"

class CCSProperty;
class CEditor3D;
class IEditor;
class IDrawing3D;
class CEntityListProperty;
class COperationProperty;
class CPart;
class CPlaneProperty;
class CPointOperationProperty;
class CPolylineSegmentProperty;
class CPlaneDrawing;
class CPointDrawing;
class CCSDrawing;
class CReferenceDrawing3D;
class CSolidraManager;
class IDataManagerCommands;
class IDesignInstance;
class IGeometryOperation;
class IPart;
class Value;
class ICoordinateSystem;
class IPlane3DDefinition;
class IPoint3DDefinition;
class IPolylineOperation;
class IPropServer;
class MUndoableObject;
class TarvexCommand;

class CSolidraDataManager : public ISolidraDataServices {
public:
    explicit CSolidraDataManager(CSolidraManager* hub);
    ~CSolidraDataManager();
    CSolidraDataManager(const CSolidraDataManager&) = delete;
    CSolidraDataManager& operator=(const CSolidraDataManager&) = delete;

    // The entity lists of the model that have a property server, ascending.
    std::set<int> GetKnownEntityLists() const;

    // ---- the selection ----
    bool HasSelection() const;
    // Selected parts that exist, less those without a current body (unless
    // included) and the region part (unless included); with both flags the
    // number of selected part ids.
    int CountSelectedParts(bool includeRegion, bool includeWithoutBody) const;
    void GetSelection(CEntityIDList& out) const;
    // The selected parts that exist, in selection order; without
    // `includeWithoutBody` only those with a current body.
    void GetSelectedParts(std::vector<IPart*>& out, bool includeWithoutBody) const override;
    // The names of the selected parts that exist, in selection order.
    std::vector<AString> GetSelectedPartNames() const override;
    // Selected faces (edges, vertices); without `all` those of the region part are left out.
    void GetSelectedFaces(std::vector<int>& out, bool all) const override;
    const std::vector<int>& GetSelectedPlanes() const override { return m_SelectedPlanes; }
    void GetSelectedEdges(std::vector<int>& out, bool all) const;
    void GetSelectedVertices(std::vector<int>& out, bool all) const;
    // With `clear` the selection is emptied first; part and face ids of the list are selected.
    void AddEntitiesToSelection(const CEntityIDList& list, bool clear);
    // The listed parts, faces, edges, vertices, planes, points and entity
    // lists replace (without `replace` join) the selection, in list order;
    // joined, the coordinate-system, history-part and segment selections
    // are emptied all the same. Parts go through SelectPart with the two
    // include flags; with `existingOnly` entities the model no longer has
    // are passed over.
    void SelectEntities(const CEntityIDList& list, bool replace, bool includeRegion, bool includeWithoutBody,
                        bool existingOnly);
    // The faces of the parts that lie on a selected plane (the face's plane
    // is the plane, facing either way) join the face selection; false when
    // no face does.
    void SelectPartList(const std::vector<int>& partIDs);
    // The polyline segments (polyline operation id, segment index) replace
    // (without `replace` extend) the segment selection; one entry per pair,
    // in the given order. Negative indices are left out.
    // Every view's segment preview is given the whole selection.
    void SelectSegments(const std::vector<std::pair<int, int>>& segments, bool replace);
    std::vector<std::pair<int, int>> GetSelectedSegmentPairs() const;
    // Every top-level part (only those with flag 0x10 clear without `includeHidden`).
    void SelectAllParts(bool includeHidden);
    bool IsPlaneSelected(int planeID) const;
    bool IsPointSelected(int pointID) const;
    bool IsEntityListSelected(int listID) const;

    // ---- selections derived from the selection (SolidraDataManagerDerivedSelections.cpp) ----
    // The derived selections replace the selection through the editor, so
    // that the history trees and the status text follow; a running command
    // records the selection before and after as for any other change.
    // The face (edge) joins the selection, marked on the drawing of its body.
    void SelectFace(int bodyID, int faceID);
    // The planes replace (without `replace` extend) the plane selection.
    void SelectPlanes(const std::vector<int>& planeIDs, bool replace);
    // Every face (edge) of the part's current body joins the selection;
    // nothing for a part that is not in the model or has no body.
    void SelectAllFacesOfPart(int partID);
    void SelectAllEdgesOfPart(int partID);
    // Every face (edge) of the parts the selection touches (selected parts
    // with a body, the bodies of selected faces and edges, and for faces of
    // selected vertices) becomes the selection, the parts in ascending order.
    void SelectAllObjectFaces();
    void SelectAllObjectEdges();
    // The edges of the selected faces become the selection, by body in
    // ascending order; an edge two selected faces share is selected once.
    void SelectAllFaceEdges();
    // The members of the selected entity lists (faces of face lists, parts
    // of object lists) become the selection.
    void SelectEntityListMembers();
    // The top-level parts whose history or material uses one of the named
    // variables become the selection; their number.
    int SelectPartsByVariables(const std::vector<AString>& names);
    // The planar faces of the parts that lie on a selected plane (the face's
    // plane is the plane, facing either way) join the face selection, and
    // the planes leave it; false when no face does. The face points come
    // from the drawings for the design instance (null: the main one).
    bool SelectFacesOnPlanes(IDesignInstance* design);
    void ClearSelection();
    void RecordOldSelection(TarvexCommand* command) const override;
    void RecordNewSelection(TarvexCommand* command) const;
    // The document's windows that follow the selection (a visible Measure
    // Data window, the Model Analysis window) take it as it is now. Every
    // change of the selection here ends with it, whether or not anything
    // changed; changes made inside another one notify once, when the
    // outermost ends.
    void NotifySelectionChanged();

    // ---- requests from picks (SolidraDataManagerPicking.cpp) ----
    // They go through the editor and its document, so that the history
    // trees and the status text follow. PickEntity selects an entity that
    // is not selected (true; with `replace` in place of the selection),
    // deselects a selected one with `toggle` (false) and otherwise changes
    // nothing (false).
    bool PickEntity(const CEntityID& entity, bool replace, bool toggle);
    void RequestDeselect(const CEntityID& entity);
    void ClearSelectionThroughDocument();
    bool IsEntitySelected(const CEntityID& entity) const;
    // The area of a face on its part's drawing in the design instance; -1 without one.
    double GetPartFaceArea(int faceID, IDesignInstance* design) const;
    // Pre-selection marks of the drawings (the selection stays as it is):
    // bodies and faces of the list; other kinds are ignored.
    void HighlightEntities(const CEntityIDList& list, bool clearFirst);
    void UnhighlightEntities(const CEntityIDList& list);
    void HighlightPart(int partID);
    void UnhighlightPart(int partID);
    void HighlightFace(int bodyID, int faceID);
    void UnhighlightFace(int bodyID, int faceID);
    void ClearFaceHighlights();
    // The selection grown along the bodies' topology: the vertices (edges,
    // faces) connected to the selected faces, edges and vertices. Marks of
    // the other kinds are taken off the drawing of the first body found.
    void SelectConnectedVertices();
    void SelectConnectedEdges();
    void SelectConnectedFaces();
    // The chain of each selected edge: the edges joined to it end to end
    // through vertices where no third edge meets.
    void SelectEdgeChain();
    // The chain of each selected face: the faces joined to it smoothly
    // (their normals agree along the shared edge, as across a blend or the
    // flats beside a half cylinder), and on through their smooth neighbours.
    void SelectFaceChain();
    // The edges of the sheet portions of the selected parts (edges that
    // border one face); the parts stay selected but lose their marks.
    void SelectSheetEdges();

    // The body kind of a part's body in the instance (3 solid, 2 sheet, 1
    // wire, 0 other); false when the part has no body there.
    bool GetBodyKind(int partID, IDesignInstance* instance, int& kind) const override;
    // ---- drawings and property servers of the parts ----
    CSolidraDrawing* FindDrawing(int partID) const override;
    const std::vector<std::unique_ptr<CSolidraDrawing>>& GetPartDrawings() const { return m_PartDrawings; }

    // ---- drawings of planes, points and coordinate systems ----
    // (SolidraDataManagerReferences.cpp) One per object of the model, made
    // when the object comes into the model (created, or its deletion
    // undone) and dropped when it leaves; the views do not list them.
    const std::vector<std::unique_ptr<CPlaneDrawing>>& GetPlaneDrawings() const { return m_PlaneDrawings; }
    const std::vector<std::unique_ptr<CPointDrawing>>& GetPointDrawings() const { return m_PointDrawings; }
    const std::vector<std::unique_ptr<CCSDrawing>>& GetCSDrawings() const { return m_CSDrawings; }
    CPlaneDrawing* FindPlaneDrawing(int planeID) const;
    CPointDrawing* FindPointDrawing(int pointID) const;
    CCSDrawing* FindCSDrawing(int csID) const;
    // Each reference drawing is marked selected while its object is (the
    // history tree sets the selection lists directly).
    void MarkSelectedReferenceDrawings();
    // A click on a coordinate system's symbol: it joins the selection (with
    // `replace`, becomes it) through the editor, so that the trees follow.
    void PickCoordinateSystem(int csID, bool replace);
    // The drawing (one of the reference drawings, or none) is the one
    // highlighted; true when that changed which one is.
    bool HighlightReferenceDrawing(const CReferenceDrawing3D* drawing);
    CPartProperty* FindPartProperty(int partID) const;
    // ---- lookups (SolidraDataManagerLookups.cpp) ----
    // The server of an object by the name scripts use: a part's by the part's
    // name, an operation's by "<part>:<script command>:<n>", then a
    // coordinate system's, plane's, point's or entity list's by its name,
    // then a polyline segment's by "<part>:CreatePolyline:<n>:Segment<k>"
    // (null: none, and for an empty name).
    IPropServer* FindPropServerByName(const AString& name) const;
    // The server of the operation (null for none, or a kind without one).
    COperationProperty* FindOperationPropertyOf(const IGeometryOperation* operation) const;
    // The server of a segment of a polyline operation; null for a negative
    // index or one beyond the segments.
    CPolylineSegmentProperty* FindSegmentProperty(int operationID, short segmentIndex) const;
    // The first segment server, over the polylines of the top-level parts,
    // whose name is the text.
    CPolylineSegmentProperty* FindSegmentPropertyByName(const AString& name) const;
    // The operation that stands for a top-level part in the history tree: the
    // last of its history whose server stands for the part (null: none).
    IGeometryOperation* GetPartSelectionOperation(int partID) const;
    // Planar face ID to a point of the face (its centre), from the part's
    // drawing for the design instance; left alone without a drawing or body.
    void GetPartFacePoints(int partID, std::map<int, CPos3D>& points, IDesignInstance* design) const;
    // The server of a coordinate system, plane, point or entity list by its
    // id (null: none registered).
    IPropServer* GetReferencePropertyServer(int objectID) const;
    // The server of a segment of a polyline operation (null: none registered).
    CPolylineSegmentProperty* GetSegmentPropertyServer(int operationID, unsigned segmentIndex) const;
    // The server of an operation (null: none registered).
    COperationProperty* FindOperationProperty(int operationID) const;
    size_t GetPartPropertyCount() const { return m_PartProperties.size(); }
    // ---- extents (model units, global coordinates) and drawing export
    // (SolidraDataManagerExtents.cpp) ----
    // Over the model parts' bodies, from the main instance's interrogation
    // manager; (-1, -1, -1) to (1, 1, 1) without one.
    void GetModelBoundingBox(double minimum[3], double maximum[3]) const;
    // Over the selected parts' bodies and the selected faces (edges and
    // vertices do not count); (-1, -1, -1) to (1, 1, 1) without one.
    void GetSelectionBoundingBox(double minimum[3], double maximum[3]) const;
    // Takes the box into minimum and maximum (replaces them when `first`); answers false, the next `first`.
    static bool ExtendBoundingBox(const CPos3D& low, const CPos3D& high, double minimum[3], double maximum[3],
                                  bool first);
    // One packed text per part drawing, in list order, for the view (null:
    // none) and the variation (null: the current values); false when a
    // drawing could not give its text (a part without a body) or the
    // variation has no instance and none can be made. An instance made for
    // the call is deleted again.
    bool GetPackedDrawingData(std::vector<AString>& texts, ILumentaContext* view,
                              const VariableValues* variation) const;
    // Re-selects recorded entity IDs (other objects are skipped); an empty list clears the selection.
    void RestoreSelection(const std::vector<const MUndoableObject*>& objects);
    // After a command ran: its recorded selection after it becomes the
    // selection (the parts it made, or none after a deletion) unless it
    // holds what is selected already. True when the selection changed.
    bool AdoptNewSelection(const std::vector<const MUndoableObject*>& objects);

    // ---- editing commands from the selection (SolidraDataManagerEditCommands.cpp) ----
    // Their records and commands (and those of the material assignments and
    // PML naming below) are made by the edit commands the editor hands in;
    // without them nothing runs.
    void SetEditCommands(std::unique_ptr<IDataManagerCommands> commands);
    // Fillet (chamfer) of the selected edges of solids and vertices of wires
    // and planar sheets, one command; parts and entities that do not
    // qualify are named in messages 200, 279 and 289. A part stands once in
    // the command, so it is blended once.
    void Fillet(const Value& radius, const Value& setback);
    void Chamfer(const Value& length);
    void FilterEdgeBlendPartNames(std::vector<AString>& kept, const std::vector<AString>& names) const;
    void FilterVertexBlendPartNames(std::vector<AString>& kept, const std::vector<AString>& names) const;
    void GetBlendableEdges(std::vector<int>& kept, const std::vector<int>& edgeIDs) const;
    void GetBlendableVertices(std::vector<int>& kept, const std::vector<int>& vertexIDs) const;
    // Deletes the selected parts, coordinate systems, planes, points and
    // entity lists (one "Delete"), then the selected history operations.
    void DeleteSelection();
    // The selected operations: "DeleteLastOperation" on their parts when
    // each is the last of a top-level part, else one "DeleteOperation".
    void DeleteSelectedOperations();
    void DeleteLastOperationOfParts(const std::vector<AString>& names);
    // The last operation of every selected top-level part.
    void DeleteLastOperation();
    void DeletePartsByName(const std::vector<AString>& names, IDesignInstance* instance);
    // One "DeletePolylinePoint": the start (end) point of every listed
    // segment of the polyline goes; nothing for an empty list. False when
    // the record or the design refused it (reported).
    bool DeletePolylinePoints(IPolylineOperation* polyline, const std::vector<int>& segmentIndices, bool atStart);
    // The part whose history holds the operation (null when none) and whether it is the last there.
    IPart* FindOperationOwner(int operationID, bool& isLast) const;
    // A new entity list of the selection, one "CreateEntityList": of the
    // selected parts that have a body, or of the selected faces, in
    // selection order. False when the record or the design refused it.
    bool CreateEntityList(bool objects);
    // The entity lists with the IDs (those still there) take the selection,
    // one "EditEntityList": the selected parts that have a body and the
    // selected faces, as object lists when such a part is selected, else as
    // face lists. False, reported, when the record or the design refused it;
    // false, with nothing done, when no list is left.
    bool ReassignEntityList(const std::vector<int>& listIDs);
    // The history of every selected top-level part purged, one
    // "PurgeHistory". When purging would also delete other objects the user
    // is asked first ("Purge History: ... Do you want to continue?"); No
    // runs nothing.
    void PurgeHistory();
    // The selected parts with a body rebuilt with a history of their own, one "GenerateHistory".
    void GenerateHistory();
    // The selected operations of an older kernel version brought up to
    // date, one "UpgradeVersion"; the record's check decides whether it runs.
    void UpgradeVersion();

    // ---- enable states of the commands on the selection (SolidraDataManagerQueries.cpp) ----
    // Parts selected (the region part and parts without a body not
    // counted), none of them a solid, every sheet one planar face.
    bool CanGenerateHistory(IDesignInstance* instance) const;
    // Some selected operation is not of the current kernel version.
    bool CanUpgradeVersion() const;
    // Parts selected, each a model part whose solid (sheet) body the
    // current editor lets carry a material.
    bool CanAssignMaterial() const;
    // Parts only (no face, edge or vertex) with object lists, or faces only
    // with face lists.
    bool CanReassignEntityList() const;
    // The kind of the list's entities (0 faces, 3 objects); 4 for a list the model lacks.
    int GetEntityListKind(int listID) const;

    // ---- material assignment and PML naming (SolidraDataManagerMaterials.cpp):
    // one "AssignMaterial" each, bound to the design instance (null: the
    // active one); parts not found are passed over, and a request left with
    // none does nothing ----
    // The selected parts with a body take a material the user chooses,
    // starting from the first selected part's.
    void AssignMaterialToSelection(IDesignInstance* instance);
    // The named parts take a material the user chooses, starting from
    // `material` (empty: the document's current one); `material` is the
    // chosen name afterwards. Nothing when the choice is cancelled.
    void AssignMaterialToNamedParts(const std::vector<AString>& names, AString& material, IDesignInstance* instance);
    // The parts take the material as given (no choice).
    void AssignMaterialToPart(int partID, const AString& material, IDesignInstance* instance);
    void AssignMaterialToParts(const std::vector<int>& partIDs, const AString& material, IDesignInstance* instance);
    // The design's material choice, starting from `material` or the
    // document's current material; true with the chosen definition's name.
    // The keyboard focus is where it was afterwards.
    bool ChooseMaterial(AString& material) override;
    // Sets a part's material in a core operation whose records are dropped:
    // no command runs and no undo step is left. False without such a part.
    bool SetPartMaterialWithoutUndo(int partID, const AString& material);
    // Renames the part to the unique name made from "PML_", its name and
    // "_"; one "RenamePart". Nothing for a part the hub does not find.
    void RenameAsPML(int partID, IDesignInstance* instance);

    // ---- selection by kind (SolidraDataManagerSelection.cpp) ----
    // Each ends with NotifySelectionChanged and keeps the part drawings'
    // marks in step. A part is refused unless it has a current body (or
    // `includeWithoutBody`) and is not the region part (or `includeRegion`).
    void SelectPart(int partID, bool includeRegion, bool includeWithoutBody);
    // Removes the id, also of a part the model no longer has.
    void DeselectPart(int partID);
    void SelectEdge(int bodyID, int edgeID);
    void SelectVertex(int bodyID, int vertexID);
    void DeselectFace(int bodyID, int faceID);
    void DeselectEdge(int bodyID, int edgeID);
    void DeselectVertex(int bodyID, int vertexID);
    void ClearPartSelection();
    void ClearFaceSelection();
    void ClearEdgeSelection();
    void ClearVertexSelection();
    bool IsPartSelected(int partID) const;
    bool IsFaceSelected(int faceID) const;
    bool IsEdgeSelected(int edgeID) const;
    bool IsVertexSelected(int vertexID) const;
    // Takes the marks of an entity list's member parts (object list) or
    // faces (face list) off their drawings, except of members selected on
    // their own; other kinds and lists not in the model are passed over.
    void DeselectEntityListMembers(int listID);
    // Parts, faces, edges, vertices, planes, points and entity lists of the
    // list leave the selection; other kinds are passed over.
    void DeselectEntities(const CEntityIDList& list);
    // Selected faces, edges and vertices the main instance no longer has
    // leave the selection (part ids stay: the queries filter them).
    void RemoveVanishedEntities();
    // The design's one instance (asserted); null without a design.
    IDesignInstance* GetDesignInstance() const;
    // The first entry of the id leaves the selection and the object's
    // drawing loses its selected flag (also when the id was selected twice).
    void DeselectCoordinateSystem(int csID);
    void DeselectPlane(int planeID);
    void DeselectPoint(int pointID);
    void ClearSelectedCoordinateSystems();
    bool IsOperationSelected(int operationID) const;
    // The history tree's operations: the ids not yet selected join (with
    // `replace` in place of the selection); every view previews the given
    // ids. Deselecting takes the id out of the previews first.
    void SelectOperations(const std::vector<int>& operationIDs, bool replace);
    void DeselectOperation(int operationID);
    void ClearSelectedOperations();
    // The parts chosen in the history tree (top-level or operand parts, of
    // the body entities of the list): every view previews the last
    // operation of each.
    void SelectHistoryParts(const CEntityIDList& list, bool replace);

    // ---- selection queries and part queries (SolidraDataManagerQueries.cpp) ----
    // Appends the selected part ids, in selection order, less the region
    // part (unless `includeRegion`) and parts without a current body or not
    // in the model (unless `includeWithoutBody`); with both flags every id.
    void GetSelectedPartIDs(std::vector<int>& out, bool includeRegion, bool includeWithoutBody) const;
    bool IsSelectedPart(const IPart* part) const;
    // Selected parts with a current body whose flags make them model parts.
    int CountSelectedModelParts() const;
    // Without `includeRegion` the entities on the region part are left out.
    int CountSelectedFaces(bool includeRegion) const;
    int CountSelectedEdges(bool includeRegion) const;
    int CountSelectedVertices(bool includeRegion) const;
    // With `check`: as many part ids selected as the model has top-level
    // parts; without: false.
    bool AreAllPartsSelected(bool check) const;
    // Whether the part's drawing shows in the design instance (null: the
    // design's); false without a drawing.
    bool IsPartDisplayed(int partID, IDesignInstance* instance) const;
    // The box of the part's drawing; false without a drawing.
    bool GetPartBoundingBox(int partID, double minimum[3], double maximum[3]) const;
    // Each component of `color` (0..1) XOR the part's display colour, on
    // the 0..255 scale; `contrast` is left alone without a drawing.
    void GetContrastColor(int partID, const float color[3], float contrast[3]) const;

    // ---- property servers of the selection (SolidraDataManagerSelectedServers.cpp) ----
    // Each appends, in selection order, the server of every selected object
    // that has one; the servers stay the data manager's.
    void GetSelectedPartProperties(std::vector<IPropServer*>& out) const;
    void GetSelectedOperationProperties(std::vector<IPropServer*>& out) const;
    void GetSelectedCSProperties(std::vector<IPropServer*>& out) const;
    void GetSelectedPlaneProperties(std::vector<IPropServer*>& out) const;
    void GetSelectedPointProperties(std::vector<IPropServer*>& out) const;
    void GetSelectedEntityListProperties(std::vector<IPropServer*>& out) const;
    void GetSelectedSegmentProperties(std::vector<IPropServer*>& out) const;
    // The operation of every selected operation id, null for an id that
    // names none (callers skip those).
    void GetSelectedOperationObjects(std::vector<IGeometryOperation*>& out) const;

    // ---- the editor's hooks after a command ----
    void RefreshAllPartDrawings() override { RefreshAllDrawings(); }
    void NotifyUndoRedoDuringGUIOperation() override;
    // The last step of the editor's after-command processing: the viewing
    // and picking data are marked out of date (and rebuilt at once while a
    // view is open), and every view sorts its drawings again.
    void EndCommandStep() override;
    void BeginCommandUpdate() { m_inCommandUpdate = true; }
    void ResetState() { ClearSelection(); }

    // ---- synchronisation with the geometry core (SolidraDataManagerSync.cpp) ----
    // The servers and drawings mirror the model: one server per part, per
    // operation of every part's history (also of the parts an operation
    // consumed), per coordinate system, plane, point, entity list and
    // polyline segment; one drawing per top-level part, coordinate system,
    // plane and point. The Add operations skip what is there already.
    //
    // Registers the servers of every top-level part's history with a new
    // drawing per part, then the planes, points and coordinate systems with
    // their drawings; always true.
    bool RebuildAll() override;
    // RebuildAll when `full`, then UpdateUIData for the design's instance;
    // the rebuild's answer (true without one).
    bool UpdateUI(bool full);
    // Viewing and picking data of every part drawing for the instance, under
    // a progress monitor; false while a geometry operation runs or a nested
    // call is under way (one flag for the process).
    bool UpdateUIData(IDesignInstance* design);
    bool UpdateUIDataForView(IDesignInstance* design) { return UpdateUIData(design); }
    // Every part drawing drops its picking entities and cached meshes; the
    // next UpdateUIData builds them again.
    void RefreshAllDrawings();
    // The servers of the part's history (with `ownHistory` all of it, else
    // what `cloneOperation` depends on), following the parts consumed by its
    // body operations; the part's own server with `addPartProperty`.
    void RegisterPartOperations(IPart* part, bool addPartProperty, bool ownHistory, IGeometryOperation* cloneOperation);
    void AddOperationProperty(IGeometryOperation* operation);
    void RemoveOperationProperty(int operationID);
    void AddOperationProperties(const std::vector<int>& operationIDs);
    void RemoveOperationProperties(const std::vector<int>& operationIDs);
    void AddPartProperty(int partID);
    // A part that leaves the model takes its server along.
    void RemovePartProperty(int partID);
    // A face coordinate system also registers the history of its face's part
    // as the coordinate system saw it.
    void AddCSProperty(int csID) override;
    void AddPlaneProperty(int planeID) override;
    void AddPointProperty(int pointID);
    void AddEntityListProperty(int listID) override;
    void RemoveCSProperty(int csID);
    void RemovePlaneProperty(int planeID);
    void RemovePointProperty(int pointID);
    // The segment servers of the polyline become 0 to its segment count - 1
    // (surplus ones go from the highest index down).
    void SyncSegmentProperties(IPolylineOperation* polyline);
    void RemoveSegmentProperty(int operationID, unsigned segmentIndex);
    void CreateCSDrawing(int csID) override;
    void CreatePlaneDrawing(int planeID) override;
    void CreatePointDrawing(int pointID);
    // The editor re-reads the drawing's display data (old and new may be the same).
    void ReplaceDrawing(IDrawing3D* oldDrawing, IDrawing3D* newDrawing, bool refresh);
    // The part drawing's edge polylines (edge points, face area) for the
    // instance; nothing (-1) without a drawing.
    void AppendPartPolylines(int partID, CPolylinelist& polylines, IDesignInstance* design) const;
    void GetPartEdgePoints(int partID, std::map<int, CPos3D>& points, IDesignInstance* design) const;
    double GetPartFaceArea(int partID, int faceID, IDesignInstance* design) const;
    // The drawings of the selected parts show the transparency until cleared.
    void PreviewSelectionTransparency(double transparency);
    void ClearTransparencyPreview();
    // Takes the drawing on (ignored when null or linked already); show
    // option 1 shown, 2 for a part flagged invisible.
    void AddPartDrawing(std::unique_ptr<CSolidraDrawing> drawing, bool refresh, int showOption);
    // Unlinks and deletes the drawing after its listeners dropped its part.
    void RemovePartDrawing(CSolidraDrawing* drawing, bool refresh);
    void RemoveCSDrawing(CCSDrawing* drawing);
    void RemovePlaneDrawing(CPlaneDrawing* drawing);
    void RemovePointDrawing(CPointDrawing* drawing);
    bool IsUIDataOutOfDate() const { return m_UIDataOutOfDate; }
    size_t GetOperationPropertyCount() const { return m_OperationProperties.size(); }
    size_t GetSegmentPropertyCount() const { return m_SegmentProperties.size(); }
    const std::vector<std::unique_ptr<CPolylineSegmentProperty>>& GetSegmentProperties() const
    {
        return m_SegmentProperties;
    }

    // ---- model changes (SolidraDataManagerModelChanges.cpp) ----
    // An undo or redo while a GUI operation runs ends its drawing mode as cancelled.
    void OnUndoRedo(TarvexCommand* command);
    // Marks the viewing and picking data out of date and rebuilds them at
    // once when the editor has a view.
    void InvalidateUIData();
    // The part handlers answer true when their list held an id.
    bool OnPartsCreated(const std::vector<int>& partIDs, bool isUndo);
    bool OnPartsDeleted(const std::vector<int>& partIDs, bool isUndo);
    bool OnPartsEdited(const std::vector<int>& partIDs);
    bool OnPartsRebuilt(const std::vector<int>& partIDs);
    void OnOperationsEdited(const std::vector<int>& operationIDs);
    void OnCoordinateSystemsCreated(const std::vector<int>& ids, bool isUndo);
    void OnCoordinateSystemsDeleted(const std::vector<int>& ids, bool isUndo);
    void OnPlanesCreated(const std::vector<int>& ids, bool isUndo);
    void OnPlanesDeleted(const std::vector<int>& ids, bool isUndo);
    void OnPointsCreated(const std::vector<int>& ids, bool isUndo);
    void OnPointsDeleted(const std::vector<int>& ids, bool isUndo);
    void OnCoordinateSystemsEdited(const std::vector<int>& ids);
    void OnPlanesEdited(const std::vector<int>& ids);
    void OnPointsEdited(const std::vector<int>& ids);
    // Routes the record's lists to the handlers above (undo from the
    // command); false at once for a null record or command, else true when
    // no part was created, deleted or rebuilt, so that the caller refreshes
    // the views itself.
    bool ApplyCommandInfo(const CGeometryTarvexCommandInfo* info, TarvexCommand* command) override;

    std::vector<int> m_SelectedParts;
    std::vector<int> m_SelectedFaces;
    std::vector<int> m_SelectedEdges;
    std::vector<int> m_SelectedVertices;
    std::vector<int> m_SelectedOperations;
    std::vector<int> m_SelectedCoordinateSystems;
    std::vector<int> m_SelectedPlanes;
    std::vector<int> m_SelectedPoints;
    std::vector<int> m_SelectedEntityLists;
    // Parts chosen in the history tree, top-level or operand parts.
    std::vector<int> m_SelectedHistoryParts;
    // The selected polyline segments: (polyline operation id, segment index).
    std::vector<std::pair<int, unsigned>> m_SelectedSegments;

private:
    // Held over a change of the selection; the outermost notifies as it ends.
    class SelectionChange {
    public:
        explicit SelectionChange(CSolidraDataManager& data) : m_data(data) { ++m_data.m_selectionChanges; }
        ~SelectionChange()
        {
            if (--m_data.m_selectionChanges == 0)
                m_data.NotifySelectionChanged();
        }
        SelectionChange(const SelectionChange&) = delete;
        SelectionChange& operator=(const SelectionChange&) = delete;

    private:
        CSolidraDataManager& m_data;
    };

    void RecordSelection(TarvexCommand* command, bool before) const;
    // 0 faces, 1 edges, 2 vertices.
    void SelectConnected(int targetKind);
    // The part and reference drawings show the selection.
    void SyncSelectionMarks();
    // The part drawings alone show it (the faces, edges and vertices too).
    void SyncPartSelectionMarks();
    // Model changes: parts coming into (leaving) the model get (lose) their
    // drawings and servers; the CS symbol of a drawing brought back is refreshed.
    bool ChangeParts(const std::vector<int>& partIDs, bool comingIn, bool refreshCS, bool refreshEventsFilter);
    // RegisterPartOperations for a part already known as a history part.
    void RegisterHistory(CPart& part, bool addPartProperty, bool ownHistory, IGeometryOperation* cloneOperation);
    // The reference objects coming into or leaving the model.
    void AddCoordinateSystems(const std::vector<int>& ids);
    void RemoveCoordinateSystems(const std::vector<int>& ids);
    void AddPlanes(const std::vector<int>& ids);
    void RemovePlanes(const std::vector<int>& ids);
    void AddPoints(const std::vector<int>& ids);
    void AddEntityLists(const std::vector<int>& ids);
    void RemovePoints(const std::vector<int>& ids);
    // The editor's 3D side (null without one), found once per editor.
    CEditor3D* Editor3D() const;
    // The editor shows (no longer shows) a reference drawing.
    void ShowReferenceDrawing(IDrawing3D* drawing);
    void HideReferenceDrawing(IDrawing3D* drawing);
    // The destructor's steps: each empties its list.
    void DeleteOperationProperties();
    void DeletePartProperties();
    void DeleteCSProperties();
    void DeletePlaneProperties();
    void DeleteEntityListProperties();
    void DeletePointProperties();
    void DeleteSegmentProperties();
    void DeletePartDrawings();
    void DeleteCSDrawings();
    void DeletePlaneDrawings();
    void DeletePointDrawings();
    IPropServer* FindReferencePropertyServer(const AString& name) const;
    // The selection becomes the list, through the editor when there is one.
    void ReplaceSelection(const CEntityIDList& list);
    // 0 faces, 1 edges: every one of the parts the selection touches.
    void SelectAllOfTouchedParts(int kind);
    // Selection by kind, queries and servers of the selection: the steps
    // the kinds share.
    void ClearKind(std::vector<int>& selected, void (CSolidraDrawing::*clearMarks)());
    int CountSelected(void (CSolidraDataManager::*get)(std::vector<int>&, bool) const, bool includeRegion) const;
    void AppendReferenceProperties(const std::vector<int>& ids, std::vector<IPropServer*>& out) const;

    CSolidraManager* m_hub;
    std::unique_ptr<IDataManagerCommands> m_editCommands;
    std::vector<std::unique_ptr<CSolidraDrawing>> m_PartDrawings;
    std::vector<std::unique_ptr<CPartProperty>> m_PartProperties;
    // The server of each part in m_PartProperties, to find it without a walk.
    std::unordered_map<int, CPartProperty*> m_partPropertyOf;
    std::vector<std::unique_ptr<COperationProperty>> m_OperationProperties;
    // The server of each operation in m_OperationProperties, to find it without a walk.
    std::unordered_map<int, COperationProperty*> m_operationPropertyOf;
    // The polyline operations among them.
    std::unordered_set<int> m_polylineOperations;
    std::vector<std::unique_ptr<CCSProperty>> m_CSProperties;
    std::vector<std::unique_ptr<CPlaneProperty>> m_PlaneProperties;
    std::vector<std::unique_ptr<CPointOperationProperty>> m_PointProperties;
    std::vector<std::unique_ptr<CPolylineSegmentProperty>> m_SegmentProperties;
    std::vector<std::unique_ptr<CEntityListProperty>> m_EntityListProperties;
    std::vector<std::unique_ptr<CCSDrawing>> m_CSDrawings;
    std::vector<std::unique_ptr<CPlaneDrawing>> m_PlaneDrawings;
    std::vector<std::unique_ptr<CPointDrawing>> m_PointDrawings;
    bool m_UIDataOutOfDate = true;
    mutable IEditor* m_editorSeen = nullptr;
    mutable CEditor3D* m_editor3D = nullptr;
    // The drawing of each part in m_PartDrawings, to find it without a walk.
    std::unordered_map<int, CSolidraDrawing*> m_drawingOfPart;
    // Parts whose drawings took a selection mark since the last sync.
    std::set<int> m_markedParts;
    // Every part drawing's listener: the views' probes drop the part.
    std::function<void(int)> m_partListener;
    bool m_inCommandUpdate = false;
    // Set while a click on a coordinate system's symbol goes through the
    // editor: the selection added to keeps its coordinate systems then.
    bool m_keepCoordinateSystems = false;
    // Changes of the selection under way (SelectionChange).
    int m_selectionChanges = 0;
};
