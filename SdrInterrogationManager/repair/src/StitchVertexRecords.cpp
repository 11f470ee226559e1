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
    ++mPass;
    mChanged.clear();
    mChangedEnds.clear();
    mTooMany = false;
}

// Every vertex against its record: new or changed ones are gathered.
void StitchVertexRecords::Visit(SdrVertex* v)
{
    VertexRecord r = RecordOf(v);
    r.seen = mPass;
    auto [stored, added] = mVertices.TryEmplace(v, r);
    if (!added) {
        if (stored->SameAs(r)) {
            stored->seen = mPass;
            return;
        }
        *stored = r;
    }
    mGrid.reset();
    if (mChanged.size() >= 3 * kMostChangedVertices) {
        mTooMany = true;
    } else {
        mChanged.insert(mChanged.end(), r.at, r.at + 3);
        mChangedEnds.push_back(v);
    }
}

// Records of vertices gone are dropped, the vertices listed.
void StitchVertexRecords::End()
{
    mVertices.EraseIf([this](SdrVertex* v, const VertexRecord& r) {
        if (r.seen == mPass)
            return false;
        mGrid.reset();
        mChangedEnds.push_back(v);
        return true;
    });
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
