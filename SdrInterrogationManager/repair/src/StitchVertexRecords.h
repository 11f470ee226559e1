#pragma once
// The model vertices as a stitcher's memory of searches that found nothing
// last saw them: a record of each vertex (its number, its global vertex's
// number, its place and whether a body vertex is linked to it), compared at
// each update with the vertex as it is now. An update tells which vertices
// are new, changed or gone since the last one, for the memory to forget what
// they may touch.
//
// The grid of the vertices that a search asks for is kept as well, while
// every vertex stays as recorded: the same vertices at the same places file
// the same cells, so the kept grid answers as a new one would.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "SdrInterrogationManager/SdrPointerMap.h"
#include "StitchVertexGrid.h"

class SdrMesh;
class SdrVertex;
class bsm_point;

class StitchVertexRecords {
public:
    // Makes room for the records of this many vertices at once.
    void Reserve(std::size_t vertices)
    {
        mLast.reserve(vertices);
        mNext.reserve(vertices);
    }
    // An update: Begin, Visit with every vertex of the mesh in its order,
    // then End.
    void Begin();
    void Visit(SdrVertex* v);
    void End();
    // After End: whether the vertex was new, changed or gone at the update;
    // the places of the new and changed ones (three coordinates each); and
    // whether they were too many to list one by one.
    bool Changed(const bsm_point* v) const { return std::binary_search(mChangedEnds.begin(), mChangedEnds.end(), v); }
    const std::vector<double>& ChangedPlaces() const { return mChanged; }
    bool TooMany() const { return mTooMany; }
    // After End: forgets from a memory (a map of records) every record when
    // the changes were too many to list, else each one that touches(record)
    // finds touched by a change.
    template <class Memory, class Touches>
    void Forget(Memory& memory, Touches&& touches) const
    {
        if (mTooMany) {
            memory.Clear();
            return;
        }
        if (mChangedEnds.empty() || memory.Empty())
            return;
        memory.EraseIf([&](const auto*, const auto& record) { return touches(record); });
    }
    // The grid of the mesh's vertices as of the last update: the kept one
    // while no vertex was added, moved, changed or taken away since it was
    // built, otherwise a new one. The mesh must be the one last updated.
    const StitchVertexGrid& VertexGrid(SdrMesh& mesh);
    int GridsBuilt() const { return mGridsBuilt; }

private:
    struct VertexRecord {
        std::int32_t id = 0, globalId = 0;
        double at[3] = {0, 0, 0};
        bool orphan = true;
        bool SameAs(const VertexRecord& other) const;
    };
    struct Entry {
        SdrVertex* vertex;
        VertexRecord record;
    };
    static VertexRecord RecordOf(SdrVertex* v);
    // The record of the vertex at the last update, or null; after the first
    // vertex out of the last update's order, by the index of its vertices.
    const VertexRecord* LastRecordOf(SdrVertex* v);

    // The records of the last update and of this one, in the order visited:
    // the mesh's order of its vertices changes only here and there from one
    // update to the next, so nearly every vertex finds its record at its own
    // place in the last update's, read in order. From the first one that
    // does not (till the end of the update), the records are found by the
    // vertex's position in the last update, each marked as seen there.
    std::vector<Entry> mLast, mNext;
    bool mInOrder = true;
    SdrPointerMap<SdrVertex, std::uint32_t> mIndex;
    std::vector<bool> mSeen;
    std::vector<double> mChanged;
    std::vector<const bsm_point*> mChangedEnds;
    bool mTooMany = false;
    std::optional<StitchVertexGrid> mGrid;
    int mGridsBuilt = 0;
};
