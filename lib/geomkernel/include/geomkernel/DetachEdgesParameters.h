/*
 * Stores the input of edge operations in two halves: a record with the part and its edge list, and
 * a record per new part that holds just a position in that list. The link between them is the
 * position, so the order of the list matters once From records exist. The body-from-edge classes
 * follow the same scheme under their own block names.
 */
#pragma once
// Records of the pairs that move edges of a part into new parts: detach
// edges and body from edges. The To record lists the edges; the k-th new
// part's From record takes edge k of that list.
#include <vector>

#include "geomkernel/LocalOperationParameters.h"

class CDetachEdgesToParameters : public CLocalOperationParameters {
public:
    CDetachEdgesToParameters(IBasicGeometryManager* manager, int partID);

    CDetachEdgesToParameters* CreateCopy() const override;
    void CopyFrom(const MUndoableObject& other) override;
    bool Validate() const override { return true; }
    // The mapped list has to keep its order and length, or the positions held by From records
    // would point at other edges.
    void RemapIDs(const ISolidraIDMap& map) override;
    AString GetBlockName() const override { return L"DetachEdgesToParameters"; }
    // Script arguments drop invalid edge IDs.
    io::ReadError DoDataExchange(io::CBlock& block, bool reading) override;

    // Returns a reference to the live list; AddEdge can reallocate it, so iterators taken earlier
    // must not be used afterwards.
    const std::vector<int>& GetEdgesToDetach() const { return m_edgesToDetach; }
    void AddEdge(int edgeID) { m_edgesToDetach.push_back(edgeID); }
    void ClearEdges() { m_edgesToDetach.clear(); }

private:
    // Order is meaning here: if 41 and 57 are cleared and added again as 57, 41, an unchanged
    // position now selects the other edge.
    std::vector<int> m_edgesToDetach;
};

// Derives from the local operation record directly and keeps its own list, so a change to
// CDetachEdgesToParameters does not reach it.
class CBodyFromEdgeToParameters : public CLocalOperationParameters {
public:
    CBodyFromEdgeToParameters(IBasicGeometryManager* manager, int partID);

    CBodyFromEdgeToParameters* CreateCopy() const override;
    void CopyFrom(const MUndoableObject& other) override;
    bool Validate() const override { return true; }
    void RemapIDs(const ISolidraIDMap& map) override;
    AString GetBlockName() const override { return L"BodyFromEdgeToParameters"; }
    io::ReadError DoDataExchange(io::CBlock& block, bool reading) override;

    const std::vector<int>& GetEdges() const { return m_edges; }
    void AddEdge(int edgeID) { m_edges.push_back(edgeID); }
    void ClearEdges() { m_edges.clear(); }

private:
    std::vector<int> m_edges;
};

class CDetachEdgesFromParameters : public COperationParameter {
public:
    CDetachEdgesFromParameters(IBasicGeometryManager* manager, int whichEdge);
    CDetachEdgesFromParameters(const CDetachEdgesFromParameters&) = delete;
    CDetachEdgesFromParameters& operator=(const CDetachEdgesFromParameters&) = delete;

    CDetachEdgesFromParameters* CreateCopy() const override;
    void CopyFrom(const MUndoableObject& other) override;
    bool Validate() const override;
    bool HasLengthValues() const override { return false; }
    void ChangeUnits(int fromUnits, int toUnits, bool rescale, double factor) override {}
    int GetMessageContextCode() const override { return -1; }
    AString GetBlockName() const override { return L"DetachEdgesFromParameters"; }
    io::ReadError DoDataExchange(io::CBlock& block, bool reading) override;

    // Position of the edge in the To record's list.
    int GetWhichEdge() const { return m_whichEdge; }
    void SetWhichEdge(int which) { m_whichEdge = which; }

protected:
    // A position, not an ID, which is why this class overrides no RemapIDs.
    int m_whichEdge;
};

class CBodyFromEdgeFromParameters : public CDetachEdgesFromParameters {
public:
    CBodyFromEdgeFromParameters(IBasicGeometryManager* manager, int whichEdge);
    // Overridden so that a copy keeps this type and block name; CopyFrom is inherited, as the
    // class adds no field.
    CBodyFromEdgeFromParameters* CreateCopy() const override;
    AString GetBlockName() const override { return L"BodyFromEdgeFromParameters"; }
};
