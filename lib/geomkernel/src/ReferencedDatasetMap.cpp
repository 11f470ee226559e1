/*
 * Gathers dataset IDs per server and unions them into a caller's map; repeated IDs collapse, and
 * an empty ID set still creates the server's entry.
 */
#include "geomkernel/ReferencedDatasetMap.h"

void CopyPartsReferences::AddReferencedDatasets(IDatasetServer* server, const std::set<int>& ids)
{
    m_referencedDatasets[server].insert(ids.begin(), ids.end());
}

void CopyPartsReferences::MergeReferencedDatasetsInto(ReferencedDatasetMap& target) const
{
    for (const auto& [server, ids] : m_referencedDatasets)
        target[server].insert(ids.begin(), ids.end());
}
