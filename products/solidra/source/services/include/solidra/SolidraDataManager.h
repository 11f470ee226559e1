#pragma once
// CSolidraDataManager: the editor's cache of one design's model and its
// selection. It keeps the model objects it knows (coordinate systems,
// planes, points, entity lists and parts), one drawing (CSolidraDrawing) and
// one property server (CPartProperty) per top-level part, made when a
// command creates the part or undoes its deletion and dropped when a command
// deletes it or undoes its creation, and the selection by kind (parts,
// faces, edges, vertices, operations, coordinate systems, planes, points,
// entity lists), which it records into commands as their selection before
// and after and restores from them on undo and redo. The drawings carry the
// selection marks of their part; what they show comes with the display. The
// commands it builds from the selection (which need the command framework's
// model-level commands) are reported as not run (message 24552).
#include <memory>
#include <set>
#include <unordered_map>
#include <vector>

#include "geomkernel/EntityIDList.h"
#include "halvane/Geometry3D.h"
#include "solidra/EditorServices.h"
#include "solidra/PartProperty.h"
#include "solidra/SolidraDrawing.h"

class CSolidraManager;
class IDesignInstance;
class IPart;
class Value;
class IPropServer;
class MUndoableObject;
class TarvexCommand;

class CSolidraDataManager : public ISolidraDataManager {
public:
    explicit CSolidraDataManager(CSolidraManager* hub) : m_hub(hub) {}
    ~CSolidraDataManager();
    CSolidraDataManager(const CSolidraDataManager&) = delete;
    CSolidraDataManager& operator=(const CSolidraDataManager&) = delete;

    // ---- the model objects it knows ----
    void RegisterCoordinateSystem(int id) { m_coordinateSystems.insert(id); }
    void RegisterPlane(int id) { m_planes.insert(id); }
    void RegisterEntityList(int id) { m_entityLists.insert(id); }
    // Takes the parts, planes, points and coordinate systems of the model
    // anew, with a drawing and a property server for every top-level part.
    void RebuildFromModel();
    const std::set<int>& GetKnownParts() const { return m_parts; }
    const std::set<int>& GetKnownCoordinateSystems() const { return m_coordinateSystems; }
    const std::set<int>& GetKnownPlanes() const { return m_planes; }
    const std::set<int>& GetKnownPoints() const { return m_points; }
    const std::set<int>& GetKnownEntityLists() const { return m_entityLists; }

    // ---- the selection ----
    bool HasSelection() const;
    // Selected parts that exist, less those without a current body (unless
    // included) and the region part (unless included); with both flags the
    // number of selected part ids.
    int CountSelectedParts(bool includeRegion, bool includeWithoutBody) const;
    void GetSelection(CEntityIDList& out) const;
    // Selected faces (edges, vertices); without `all` those of the region part are left out.
    void GetSelectedFaces(std::vector<int>& out, bool all) const;
    void GetSelectedEdges(std::vector<int>& out, bool all) const;
    void GetSelectedVertices(std::vector<int>& out, bool all) const;
    // With `clear` the selection is emptied first; part and face ids of the list are selected.
    void AddEntitiesToSelection(const CEntityIDList& list, bool clear);
    // Part and face ids of the list leave the selection.
    void RemoveEntitiesFromSelection(const CEntityIDList& list);
    // The listed entities of every kind replace (or with `add` extend) the selection.
    void SelectEntities(const CEntityIDList& list, bool add);
    void SelectPartList(const std::vector<int>& partIDs);
    // Every top-level part (only those with flag 0x10 clear without `includeHidden`).
    void SelectAllParts(bool includeHidden);
    void ClearSelection();
    void RecordOldSelection(TarvexCommand* command) const;
    void RecordNewSelection(TarvexCommand* command) const;

    // The body kind of a part's body in the instance (3 solid, 2 sheet, 1
    // wire, 0 other); false when the part has no body there.
    bool GetBodyKind(int partID, IDesignInstance* instance, int& kind) const;
    // ---- drawings and property servers of the parts ----
    CSolidraDrawing* FindDrawing(int partID) const;
    const std::vector<std::unique_ptr<CSolidraDrawing>>& GetPartDrawings() const { return m_partDrawings; }
    IPropServer* FindPartPropertyServer(int partID) const;
    // The part property server of that part name; other servers come with the property window.
    IPropServer* FindObjectPropertyServer(const AString& name) const;
    size_t GetPartPropertyCount() const { return m_partProperties.size(); }
    // A command's new parts (deleted parts) come into or leave the cache;
    // undoing reverses it. True when the list held an ID.
    bool OnPartsCreated(const std::vector<int>& partIDs, bool isUndo);
    bool OnPartsDeleted(const std::vector<int>& partIDs, bool isUndo);
    // ---- extents (model units, global coordinates) ----
    // Over the model parts' bodies; (-1, -1, -1) to (1, 1, 1) without one.
    void GetModelBoundingBox(double minimum[3], double maximum[3]) const;
    // Over the selected parts' bodies and the selected faces; (-1, -1, -1) to (1, 1, 1) without one.
    void GetSelectionBoundingBox(double minimum[3], double maximum[3]) const;
    // Takes the box into minimum and maximum (replaces them when `first`); answers false, the next `first`.
    static bool ExtendBoundingBox(const CPos3D& low, const CPos3D& high, double minimum[3], double maximum[3],
                                  bool first);
    // One packed text per part drawing; false when a drawing could not give its text (a part
    // without a body).
    bool GetPackedDrawingData(std::vector<AString>& texts) const;
    // Re-selects recorded entity IDs (other objects are skipped); an empty list clears the selection.
    void RestoreSelection(const std::vector<const MUndoableObject*>& objects);
    // New drawings for every part (with `full`) and the viewing data; the
    // display makes no drawings yet, so there is nothing to fail.
    bool RefreshUIData(bool full);
    // Sets a part's material without an undo record; false without such a part.
    bool SetPartAttributeNoUndo(int partID, const AString& material);

    // ---- editing commands from the selection (SolidraDataManagerEditCommands.cpp) ----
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
    // The part whose history holds the operation (null when none) and whether it is the last there.
    IPart* FindOperationOwner(int operationID, bool& isLast) const;
    // Renames the part to the unique name made from "PML_", its name and "_"; one "RenamePart".
    void RenamePartForPML(int partID, IDesignInstance* instance);

    // ---- the editor's hooks after a command ----
    void RefreshAllPartDrawings() override {}
    void NotifyUndoRedoDuringGUIOperation() override {}
    // Drops deleted objects from the selection, knows the new ones and keeps
    // the drawings and property servers in step (reversed when undoing).
    bool UpdateForCommandInfo(const CGeometryTarvexCommandInfo& info, bool isUndo) override;
    void EndCommandStep() override { m_inCommandUpdate = false; }
    void BeginCommandUpdate() { m_inCommandUpdate = true; }
    void ResetState() { ClearSelection(); }

    std::vector<int> m_selectedParts;
    std::vector<int> m_selectedFaces;
    std::vector<int> m_selectedEdges;
    std::vector<int> m_selectedVertices;
    std::vector<int> m_selectedOperations;
    std::vector<int> m_selectedCoordinateSystems;
    std::vector<int> m_selectedPlanes;
    std::vector<int> m_selectedPoints;
    std::vector<int> m_selectedEntityLists;

private:
    void RecordSelection(TarvexCommand* command, bool before) const;
    // The part drawings show the part selection.
    void SyncSelectionMarks();
    void AddPartToCache(int partID);
    void RemovePartFromCache(int partID);

    CSolidraManager* m_hub;
    std::set<int> m_parts;
    std::set<int> m_coordinateSystems;
    std::set<int> m_planes;
    std::set<int> m_points;
    std::set<int> m_entityLists;
    std::vector<std::unique_ptr<CSolidraDrawing>> m_partDrawings;
    // The drawing of each part in m_partDrawings, to find it without a walk.
    std::unordered_map<int, CSolidraDrawing*> m_drawingOfPart;
    std::vector<std::unique_ptr<CPartProperty>> m_partProperties;
    bool m_inCommandUpdate = false;
};
