#pragma once
// IHistoryTreeSelection: what the history tree reads and sets of the
// design's selection in the model data manager, and the body kinds and
// current operations of parts that it asks the data manager for.
// CHistoryTreeSelectionStandIn answers them over the data manager's
// selection lists as they are now; the data manager takes its place once
// it offers these operations.
#include <set>
#include <utility>
#include <vector>

#include "halvane/AString.h"

class CEntityIDList;
class CSolidraManager;
class IDesignInstance;
class IGeometryOperation;

using PolylineSegmentSet = std::set<std::pair<int, int>>;

class IHistoryTreeSelection {
public:
    virtual ~IHistoryTreeSelection() = default;
    // The design's selection of parts, faces, edges and vertices.
    virtual void GetSelection(CEntityIDList& out) const = 0;
    virtual std::vector<int> GetSelectedParts() const = 0;
    virtual std::vector<int> GetSelectedOperations() const = 0;
    virtual std::vector<int> GetSelectedCoordinateSystems() const = 0;
    virtual std::vector<int> GetSelectedPlanes() const = 0;
    virtual std::vector<int> GetSelectedPoints() const = 0;
    virtual std::vector<int> GetSelectedEntityLists() const = 0;
    virtual PolylineSegmentSet GetSelectedPolylineSegments() const = 0;
    virtual bool HasSelection() const = 0;

    // The listed entities replace (with `add` extend) the selection.
    virtual void SelectEntities(const CEntityIDList& list, bool add) = 0;
    virtual void SelectOperations(const std::vector<int>& ids, bool replace) = 0;
    virtual void SelectCoordinateSystems(const std::vector<int>& ids, bool replace) = 0;
    virtual void SelectPlanes(const std::vector<int>& ids, bool replace) = 0;
    virtual void SelectPoints(const std::vector<int>& ids, bool replace) = 0;
    virtual void SelectEntityLists(const std::vector<int>& ids, bool replace) = 0;
    virtual void SelectPolylineSegments(const PolylineSegmentSet& segments, bool replace) = 0;
    virtual void DeselectOperation(int id) = 0;

    // The body kind of the part (3 solid, 2 sheet, 1 wire, 0 other); false
    // when the part is unknown or has no body. Null instance: the design's.
    virtual bool GetPartBodyType(int partID, IDesignInstance* instance, int& kind) const = 0;
    // The operation that stands for the part's current state; null when none.
    virtual IGeometryOperation* GetCurrentOperationOfPart(int partID) const = 0;
};

class CHistoryTreeSelectionStandIn : public IHistoryTreeSelection {
public:
    explicit CHistoryTreeSelectionStandIn(CSolidraManager* hub) : m_hub(hub) {}

    void GetSelection(CEntityIDList& out) const override;
    std::vector<int> GetSelectedParts() const override;
    std::vector<int> GetSelectedOperations() const override;
    std::vector<int> GetSelectedCoordinateSystems() const override;
    std::vector<int> GetSelectedPlanes() const override;
    std::vector<int> GetSelectedPoints() const override;
    std::vector<int> GetSelectedEntityLists() const override;
    PolylineSegmentSet GetSelectedPolylineSegments() const override;
    bool HasSelection() const override;
    void SelectEntities(const CEntityIDList& list, bool add) override;
    void SelectOperations(const std::vector<int>& ids, bool replace) override;
    void SelectCoordinateSystems(const std::vector<int>& ids, bool replace) override;
    void SelectPlanes(const std::vector<int>& ids, bool replace) override;
    void SelectPoints(const std::vector<int>& ids, bool replace) override;
    void SelectEntityLists(const std::vector<int>& ids, bool replace) override;
    void SelectPolylineSegments(const PolylineSegmentSet& segments, bool replace) override;
    void DeselectOperation(int id) override;
    bool GetPartBodyType(int partID, IDesignInstance* instance, int& kind) const override;
    IGeometryOperation* GetCurrentOperationOfPart(int partID) const override;

private:
    CSolidraManager* m_hub;
};
