#pragma once
// CStoredIDClaims: the IDs of a stored model while it is read. Objects,
// bodies, faces, edges and vertices share one space of IDs; each object that
// the reader takes into the model claims its IDs here, so that a later object
// that uses one of them again, or an ID outside the model's range, is found
// out before anything refers to it.
#include <map>
#include <utility>
#include <vector>

#include "geometrycore/OperationIdentity.h"
#include "halvane/Ids.h"

class CStoredIDClaims {
public:
    using Run = COperationIdentity::IDRun;

    // Whether the run is not negative in length and every ID of it lies in
    // the range of model IDs (id::initialID to the operations manager's last
    // model ID).
    static bool InModelRange(const Run& run);
    // The first ID of the run that is claimed already, or id::invalidID.
    long FindClaimed(const Run& run) const;
    // Claims every ID of the run (claiming an ID twice is harmless).
    void Claim(const Run& run);
    // The largest claimed ID, or id::invalidID when nothing is claimed.
    long long Largest() const { return m_runs.empty() ? id::invalidID : m_runs.rbegin()->second; }

    // An identity whose IDs of one kind (0 faces, 1 edges, 2 vertices) are
    // used already or missing: it gets fresh ones once every stored ID is
    // claimed, so that they come after all of them.
    using Renumbering = std::pair<COperationIdentity*, int>;
    void RenumberLater(COperationIdentity* identity, int kind) { m_renumber.push_back({identity, kind}); }
    const std::vector<Renumbering>& ToRenumber() const { return m_renumber; }

private:
    std::map<long long, long long> m_runs; // first ID -> last ID; disjoint, not touching
    std::vector<Renumbering> m_renumber;
};
