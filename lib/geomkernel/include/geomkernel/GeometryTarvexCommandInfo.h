#pragma once
// The geometry core's command-info record: besides the element lists of the
// core library's record it lists the operations a command created, deleted and
// changed and the IDs of the planes, points, coordinate systems and entity
// lists it created, deleted or changed. It is registered with the running
// command under kGeometryCommandInfoKey.
#include <vector>

#include "halvane/CommandInfo.h"

// The info key of the geometry core's record.
inline constexpr int kGeometryCommandInfoKey = 10;

// Read access to the reference-object lists of a geometry command-info record.
class IGeometryTarvexCommandInfo {
public:
    virtual void GetNewPlaneIDs(std::vector<int>& ids) const = 0;
    virtual void GetChangedPlaneIDs(std::vector<int>& ids) const = 0;
    virtual void GetDeletedPlaneIDs(std::vector<int>& ids) const = 0;
    virtual bool IsPlaneDeleted(int id) const = 0;
    virtual bool IsPlaneChanged(int id) const = 0;

    virtual void GetNewPointIDs(std::vector<int>& ids) const = 0;
    virtual void GetChangedPointIDs(std::vector<int>& ids) const = 0;
    virtual void GetDeletedPointIDs(std::vector<int>& ids) const = 0;
    virtual bool IsPointDeleted(int id) const = 0;
    virtual bool IsPointChanged(int id) const = 0;

    virtual void GetNewCoordinateSystemIDs(std::vector<int>& ids) const = 0;
    virtual void GetChangedCoordinateSystemIDs(std::vector<int>& ids) const = 0;
    virtual void GetDeletedCoordinateSystemIDs(std::vector<int>& ids) const = 0;
    virtual bool IsCoordinateSystemDeleted(int id) const = 0;
    virtual bool IsCoordinateSystemChanged(int id) const = 0;

    // Entity lists of parts.
    virtual void GetNewObjectListIDs(std::vector<int>& ids) const = 0;
    virtual void GetChangedObjectListIDs(std::vector<int>& ids) const = 0;
    virtual void GetDeletedObjectListIDs(std::vector<int>& ids) const = 0;
    virtual bool IsObjectListDeleted(int id) const = 0;
    virtual bool IsObjectListChanged(int id) const = 0;

    // Entity lists of faces.
    virtual void GetNewFaceListIDs(std::vector<int>& ids) const = 0;
    virtual void GetChangedFaceListIDs(std::vector<int>& ids) const = 0;
    virtual void GetDeletedFaceListIDs(std::vector<int>& ids) const = 0;
    virtual bool IsFaceListDeleted(int id) const = 0;
    virtual bool IsFaceListChanged(int id) const = 0;

    // True when the info type has bit 0 and either the subtype has one of the
    // bits 0x1c or the change mask one of the bits 0xf.
    virtual bool TestChangeFlags() const = 0;

protected:
    ~IGeometryTarvexCommandInfo() = default;
};

class CGeometryTarvexCommandInfo : public TarvexCommandInfo, public IGeometryTarvexCommandInfo {
public:
    explicit CGeometryTarvexCommandInfo(int changeMask = 0) : m_changeMask(changeMask) {}

    // The core library's merge, then (for a geometry record) the bit sets
    // OR-ed and every list of the other appended, nothing de-duplicated.
    void MergeInfo(const TarvexCommandInfo& other) override;
    bool IsNewObjectList(int listID) const override;
    bool IsNewFaceList(int listID) const override;

    void GetNewPlaneIDs(std::vector<int>& ids) const override { ids = m_planes.added; }
    void GetChangedPlaneIDs(std::vector<int>& ids) const override { ids = m_planes.changed; }
    void GetDeletedPlaneIDs(std::vector<int>& ids) const override { ids = m_planes.deleted; }
    bool IsPlaneDeleted(int id) const override { return Holds(m_planes.deleted, id); }
    bool IsPlaneChanged(int id) const override { return Holds(m_planes.changed, id); }

    void GetNewPointIDs(std::vector<int>& ids) const override { ids = m_points.added; }
    void GetChangedPointIDs(std::vector<int>& ids) const override { ids = m_points.changed; }
    void GetDeletedPointIDs(std::vector<int>& ids) const override { ids = m_points.deleted; }
    bool IsPointDeleted(int id) const override { return Holds(m_points.deleted, id); }
    bool IsPointChanged(int id) const override { return Holds(m_points.changed, id); }

    void GetNewCoordinateSystemIDs(std::vector<int>& ids) const override { ids = m_coordinateSystems.added; }
    void GetChangedCoordinateSystemIDs(std::vector<int>& ids) const override { ids = m_coordinateSystems.changed; }
    void GetDeletedCoordinateSystemIDs(std::vector<int>& ids) const override { ids = m_coordinateSystems.deleted; }
    bool IsCoordinateSystemDeleted(int id) const override { return Holds(m_coordinateSystems.deleted, id); }
    bool IsCoordinateSystemChanged(int id) const override { return Holds(m_coordinateSystems.changed, id); }

    void GetNewObjectListIDs(std::vector<int>& ids) const override { ids = m_objectLists.added; }
    void GetChangedObjectListIDs(std::vector<int>& ids) const override { ids = m_objectLists.changed; }
    void GetDeletedObjectListIDs(std::vector<int>& ids) const override { ids = m_objectLists.deleted; }
    bool IsObjectListDeleted(int id) const override { return Holds(m_objectLists.deleted, id); }
    bool IsObjectListChanged(int id) const override { return Holds(m_objectLists.changed, id); }

    void GetNewFaceListIDs(std::vector<int>& ids) const override { ids = m_faceLists.added; }
    void GetChangedFaceListIDs(std::vector<int>& ids) const override { ids = m_faceLists.changed; }
    void GetDeletedFaceListIDs(std::vector<int>& ids) const override { ids = m_faceLists.deleted; }
    bool IsFaceListDeleted(int id) const override { return Holds(m_faceLists.deleted, id); }
    bool IsFaceListChanged(int id) const override { return Holds(m_faceLists.changed, id); }

    bool TestChangeFlags() const override;

    // Operations; adding appends.
    void AddNewOperationID(int id) { m_newOperations.push_back(id); }
    void AddDeletedOperationID(int id) { m_deletedOperations.push_back(id); }
    void AddChangedOperationID(int id) { m_changedOperations.push_back(id); }
    bool IsNewOperation(int id) const { return Holds(m_newOperations, id); }
    bool IsDeletedOperation(int id) const { return Holds(m_deletedOperations, id); }
    bool IsChangedOperation(int id) const { return Holds(m_changedOperations, id); }
    const std::vector<int>& GetNewOperationIDs() const { return m_newOperations; }
    const std::vector<int>& GetDeletedOperationIDs() const { return m_deletedOperations; }
    const std::vector<int>& GetChangedOperationIDs() const { return m_changedOperations; }

    void AddNewPlaneID(int id) { m_planes.added.push_back(id); }
    void AddDeletedPlaneID(int id) { m_planes.deleted.push_back(id); }
    void AddChangedPlaneID(int id) { m_planes.changed.push_back(id); }
    void AddNewPointID(int id) { m_points.added.push_back(id); }
    void AddDeletedPointID(int id) { m_points.deleted.push_back(id); }
    void AddChangedPointID(int id) { m_points.changed.push_back(id); }
    void AddNewCoordinateSystemID(int id) { m_coordinateSystems.added.push_back(id); }
    void AddDeletedCoordinateSystemID(int id) { m_coordinateSystems.deleted.push_back(id); }
    void AddChangedCoordinateSystemID(int id) { m_coordinateSystems.changed.push_back(id); }
    void AddNewObjectListID(int id) { m_objectLists.added.push_back(id); }
    void AddDeletedObjectListID(int id) { m_objectLists.deleted.push_back(id); }
    void AddChangedObjectListID(int id) { m_objectLists.changed.push_back(id); }
    void AddNewFaceListID(int id) { m_faceLists.added.push_back(id); }
    void AddDeletedFaceListID(int id) { m_faceLists.deleted.push_back(id); }
    void AddChangedFaceListID(int id) { m_faceLists.changed.push_back(id); }

    void AddChangeFlags(int bits) { m_changeMask |= bits; }
    int GetChangeMask() const { return m_changeMask; }

    // Removes the traces of objects that the command both created and deleted
    // (run after pasting over existing parts): elements and reference objects
    // that are also changed leave the new and deleted lists; operations that
    // are new and deleted become changed.
    void CollapseNewAndDeleted();

private:
    struct IDLists {
        std::vector<int> added;
        std::vector<int> deleted;
        std::vector<int> changed;
    };
    static bool Holds(const std::vector<int>& ids, int id);
    static void CollapseKind(IDLists& lists);

    std::vector<int> m_newOperations;
    std::vector<int> m_deletedOperations;
    std::vector<int> m_changedOperations;
    IDLists m_planes;
    IDLists m_points;
    IDLists m_coordinateSystems;
    IDLists m_objectLists;
    IDLists m_faceLists;
    int m_changeMask;
};
