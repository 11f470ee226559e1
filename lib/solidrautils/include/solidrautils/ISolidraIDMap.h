#pragma once
// ISolidraIDMap: the read interface through which records that store IDs or
// names of model objects renumber them when the model's IDs change (paste,
// copy, import, re-evaluation).
//
// Lookup rule of the Map...ID operations: the stored new ID when the map holds
// the old one; otherwise either the old ID itself or id::invalidID, fixed for
// each map when it is made. A caller that must not lose an ID tests the answer
// against id::invalidID.
//
// A map is destroyed through its implementing class, never through this
// interface (the destructor is protected and not virtual).
#include <vector>

#include "halvane/AString.h"
#include "halvane/Geometry3D.h" // CTransf3D


class ISolidraIDMap {
public:
    // Entity kinds of MapEntityID and HasOneToManyMap.
    enum EntityKind { kFace = 0, kEdge = 1, kVertex = 2, kObject = 3 };

    // Replaces this map's contents by the other's.
    virtual void Assign(const ISolidraIDMap& other) = 0;
    // Writes the other's entries into this map; a key already present takes the other's value.
    virtual void Merge(const ISolidraIDMap& other) = 0;
    virtual int MapPartID(int oldID) const = 0;
    virtual int MapFaceID(int oldID) const = 0;
    virtual int MapEdgeID(int oldID) const = 0;
    virtual int MapVertexID(int oldID) const = 0;
    // Coordinate systems are operations: a part's coordinate-system ID is mapped here.
    virtual int MapOperationID(int oldID) const = 0;
    // kFace, kEdge and kVertex are looked up like MapFaceID, MapEdgeID and
    // MapVertexID; any other kind (kObject included) is a programming error
    // answered as for an ID the map does not hold.
    virtual int MapEntityID(int id, int kind) const = 0;
    // The new name, or the old name itself when the map does not hold it.
    virtual AString MapPartName(const AString& oldName) const = 0;
    virtual AString MapCoordinateSystemName(const AString& oldName) const = 0;
    // The transform of the new part's local coordinate system; false when the
    // map holds none for that part (the output is then untouched).
    virtual bool GetLocalCSTransform(int newPartID, CTransf3D& transform) const = 0;
    // Whether some old entities of that kind became several new ones; only edges can.
    virtual bool HasOneToManyMap(int kind) const = 0;
    // The new edge IDs that the old edge became, in stored order; false, with
    // the output untouched, when the edge did not split.
    virtual bool GetOneToManyIDs(std::vector<int>& newIDs, int oldEdgeID) const = 0;

protected:
    ISolidraIDMap() = default;
    ISolidraIDMap(const ISolidraIDMap&) = default;
    ISolidraIDMap& operator=(const ISolidraIDMap&) = default;
    ~ISolidraIDMap() = default;
};
