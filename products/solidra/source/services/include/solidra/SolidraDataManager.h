#pragma once
// CSolidraDataManager: the editor's cache of one design's model and its
// selection. What it holds so far: the model objects it knows (coordinate
// systems, planes, points, entity lists and parts, registered at the hub's
// construction and rebuilt after the design's geometry was read), and the
// selection by kind (parts, faces, edges, vertices, operations, coordinate
// systems, planes, points, entity lists), which it records into commands as
// their selection before and after. Drawings and property servers come with
// the display and the property window: until then a look-up of a property
// server finds none, and the commands it builds from the selection (which
// need the command framework's model-level commands) are reported as not
// run (message 24552).
#include <set>
#include <vector>

#include "geomkernel/EntityIDList.h"
#include "solidra/EditorServices.h"

class CSolidraManager;
class IDesignInstance;
class IPropServer;
class TarvexCommand;

class CSolidraDataManager : public ISolidraDataManager {
public:
    explicit CSolidraDataManager(CSolidraManager* hub) : m_hub(hub) {}

    // ---- the model objects it knows ----
    void RegisterCoordinateSystem(int id) { m_coordinateSystems.insert(id); }
    void RegisterPlane(int id) { m_planes.insert(id); }
    void RegisterEntityList(int id) { m_entityLists.insert(id); }
    // Takes the parts, planes, points and coordinate systems of the model anew.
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
    // Property servers come with the property window: none yet.
    IPropServer* FindPartPropertyServer(int partID) const { return nullptr; }
    IPropServer* FindObjectPropertyServer(const AString& name) const { return nullptr; }
    // New drawings for every part (with `full`) and the viewing data; the
    // display makes no drawings yet, so there is nothing to fail.
    bool RefreshUIData(bool full);
    // Sets a part's material without an undo record; false without such a part.
    bool SetPartAttributeNoUndo(int partID, const AString& material);

    // ---- the editor's hooks after a command ----
    void RefreshAllPartDrawings() override {}
    void NotifyUndoRedoDuringGUIOperation() override {}
    // Drops deleted objects from the selection and knows the new ones.
    bool UpdateForCommandInfo(const CGeometryTarvexCommandInfo& info) override;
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

    CSolidraManager* m_hub;
    std::set<int> m_parts;
    std::set<int> m_coordinateSystems;
    std::set<int> m_planes;
    std::set<int> m_points;
    std::set<int> m_entityLists;
    bool m_inCommandUpdate = false;
};
