/*
 * Narrows a list of history parts in place by material, then by name, then by body type, so a part
 * stays only if it passes the filters that are switched on. A filter that is off leaves the list
 * as it is, and the caller gets the number of parts left.
 */
#include "solidra/SelectByAreaFilter.h"

#include <algorithm>

#include "brixel/IBody.h"
#include "geometrycore/IHistoryPart.h"
#include "solidra/SelectByAreaFilterSettings.h"

int CSelectByAreaFilter::Apply(std::vector<IHistoryPart*>& parts) const
{
    ApplyMaterialFilter(parts);
    ApplyNameFilter(parts);
    ApplyTypeFilter(parts);
    return int(parts.size());
}

void CSelectByAreaFilter::ApplyMaterialFilter(std::vector<IHistoryPart*>& parts) const
{
    if (!m_settings->GetMaterialFilterOn())
        return;
    bool include = false;
    AString list;
    m_settings->GetMaterials(include, list);
    std::vector<AString> names;
    // Lowered here and on the part's side, so case does not matter: "Copper; FR4" gives "copper"
    // and "fr4".
    for (const AString& piece : list.TokenizeString(L";", false))
        names.push_back(piece.Trimmed().ToLower());
    const auto listed = [&](const IHistoryPart* part) {
        return std::find(names.begin(), names.end(), part->GetMaterialName().ToLower()) != names.end();
    };
    // With include true the unlisted parts go, with false the listed ones.
    std::erase_if(parts, [&](const IHistoryPart* part) { return listed(part) != include; });
}

void CSelectByAreaFilter::ApplyNameFilter(std::vector<IHistoryPart*>& parts) const
{
    if (!m_settings->GetNameFilterOn())
        return;
    bool includeOn = false, excludeOn = false;
    AString include, exclude;
    m_settings->GetIncludeName(includeOn, include);
    m_settings->GetExcludeName(excludeOn, exclude);
    if (includeOn)
        std::erase_if(parts, [&](const IHistoryPart* part) { return !part->GetName().MatchNoCase(include); });
    // Works on what the include pattern left, so a name matching both patterns is removed.
    if (excludeOn)
        std::erase_if(parts, [&](const IHistoryPart* part) { return part->GetName().MatchNoCase(exclude); });
}

void CSelectByAreaFilter::ApplyTypeFilter(std::vector<IHistoryPart*>& parts) const
{
    if (!m_settings->GetTypeFilterOn())
        return;
    const bool solids = m_settings->GetIncludeSolids(), sheets = m_settings->GetIncludeSheets(),
               lines = m_settings->GetIncludeLines();
    // Skipping here also keeps parts without a body, which the test below removes.
    if (solids && sheets && lines)
        return;
    std::erase_if(parts, [&](const IHistoryPart* part) {
        const IBody* body = part->GetCurrentBody();
        if (!body)
            return true;
        const int kind = body->GetKind();
        return !((kind == IBody::kSolid && solids) || (kind == IBody::kSheet && sheets) ||
                 (kind == IBody::kWire && lines));
    });
}
