#pragma once
// What one copy of parts to the clipboard carries besides the geometry: the
// copied part IDs, the variables and materials they reference, and the
// datasets those reference, per dataset server.
#include <list>
#include <map>
#include <set>

#include "halvane/AString.h"

class IDatasetServer;
class Variable;

// Dataset server (not owned, ordered by address) to the IDs of its datasets.
using ReferencedDatasetMap = std::map<IDatasetServer*, std::set<int>>;

class CopyPartsReferences {
public:
    // The server's entry becomes the union of its IDs and the given ones
    // (an entry is made even for an empty set).
    void AddReferencedDatasets(IDatasetServer* server, const std::set<int>& ids);
    // Every entry of the record is united into the target's entry of the same server.
    void MergeReferencedDatasetsInto(ReferencedDatasetMap& target) const;

    std::list<int> partIDs;
    std::list<Variable*> referencedVariables;
    std::list<AString> materialNames;

private:
    ReferencedDatasetMap m_referencedDatasets;
};
