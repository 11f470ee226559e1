#include "StitchVertexRecords.h"

#include <algorithm>
#include <cstring>

#include "SdrMesh/SdrMesh.h"
#include "SdrMesh/SdrVertex.h"
#include "StitcherInternal.h"

namespace {

// Beyond this many new or changed vertices, a memory forgets everything
// rather than compare what it holds with each of them.
constexpr std::size_t kMostChangedVertices = 64;

} // namespace

bool StitchVertexRecords::VertexRecord::SameAs(const VertexRecord& other) const
{
    return id == other.id && globalId == other.globalId && orphan == other.orphan &&
           std::memcmp(at, other.at, sizeof at) == 0;
}

StitchVertexRecords::VertexRecord StitchVertexRecords::RecordOf(SdrVertex* v)
{
    VertexRecord r;
    r.id = v->GetId();
    SdrVertex* g = stitch::GlobalOf(v);
    r.globalId = g ? g->GetId() : -1;
    for (int k = 0; k < 3; ++k)
        r.at[k] = (*v)[k];
    r.orphan = stitch::IsOrphan(v);
    return r;
}

void StitchVertexRecords::Begin()
{
    mNext.clear();
    mInOrder = true;
    mChanged.clear();
    mChangedEnds.clear();
    mTooMany = false;
}

const StitchVertexRecords::VertexRecord* StitchVertexRecords::LastRecordOf(SdrVertex* v)
{
    const std::size_t at = mNext.size();
    if (mInOrder) {
        // Past the end of the last update, met wholly in order: a new vertex.
        if (at >= mLast.size())
            return nullptr;
        if (mLast[at].vertex == v)
            return &mLast[at].record;
        // Out of order: the last update's vertices are indexed, those met
        // so far (all at their places) marked as seen.
        mInOrder = false;
        mIndex.Clear();
        mIndex.Reserve(mLast.size());
        for (std::size_t i = 0; i < mLast.size(); ++i)
            mIndex.Assign(mLast[i].vertex, static_cast<std::uint32_t>(i));
        mSeen.assign(mLast.size(), false);
        std::fill(mSeen.begin(), mSeen.begin() + static_cast<std::ptrdiff_t>(at), true);
    }
    const std::uint32_t* i = mIndex.Find(v);
    if (!i)
        return nullptr;
    mSeen[*i] = true;
    return &mLast[*i].record;
}

// Every vertex against its record: new or changed ones are gathered.
void StitchVertexRecords::Visit(SdrVertex* v)
{
    const VertexRecord r = RecordOf(v);
    const VertexRecord* last = LastRecordOf(v);
    mNext.push_back({v, r});
    if (last && last->SameAs(r))
        return;
    mGrid.reset();
    if (mChanged.size() >= 3 * kMostChangedVertices) {
        mTooMany = true;
    } else {
        mChanged.insert(mChanged.end(), r.at, r.at + 3);
        mChangedEnds.push_back(v);
    }
}

// The vertices of the last update not visited in this one are gone: they
// are listed.
void StitchVertexRecords::End()
{
    for (std::size_t i = mInOrder ? mNext.size() : 0; i < mLast.size(); ++i)
        if (mInOrder || !mSeen[i]) {
            mGrid.reset();
            mChangedEnds.push_back(mLast[i].vertex);
        }
    mLast.swap(mNext);
    mNext.clear();
    std::sort(mChangedEnds.begin(), mChangedEnds.end());
}

const StitchVertexGrid& StitchVertexRecords::VertexGrid(SdrMesh& mesh)
{
    if (!mGrid) {
        mGrid.emplace(mesh);
        ++mGridsBuilt;
    }
    return *mGrid;
}
