// Purging the histories of parts and of the parts built on them.
#include "geometrycore/GeomOperationsManager.h"
#include "geometrycore/GeometryDependencyObject.h"
#include "geometrycore/GeometryMessages.h"
#include "geometrycore/Part.h"

namespace {
// The listed top-level parts and the top-level parts whose histories rest
// on them, directly or not.
std::set<int> PartsToPurge(const CGeomOperationsManager& ops, const std::vector<int>& partIDs)
{
    std::set<int> parts;
    std::set<DependencyObject*> seen;
    std::vector<DependencyObject*> stack;
    for (int id : partIDs)
        if (CPart* part = ops.FindPart(id, false)) {
            parts.insert(id);
            stack.push_back(part->GetLastBodyOperation());
        }
    while (!stack.empty()) {
        DependencyObject* object = stack.back();
        stack.pop_back();
        if (!object || !seen.insert(object).second)
            continue;
        if (auto* geom = dynamic_cast<CGeometryDependencyObject*>(object))
            if (IPart* owner = geom->GetReferencePart(); owner && ops.FindPart(owner->GetID(), false))
                parts.insert(owner->GetID());
        for (DependencyObject* child : object->GetChildren())
            stack.push_back(child);
    }
    return parts;
}

AString AlsoPurgedLine(const CGeomOperationsManager& ops, const std::set<int>& parts, const std::vector<int>& listed)
{
    AString names;
    for (int id : parts) {
        if (std::find(listed.begin(), listed.end(), id) != listed.end())
            continue;
        if (!names.empty())
            names += L", ";
        names += ops.FindPart(id, false)->GetName();
    }
    return names.empty() ? AString() : AString(L"The following parts will also be purged: ") + names;
}
} // namespace

void CGeomOperationsManager::GetPurgeHistoryMessage(AString& text, const std::vector<int>& partIDs) const
{
    const AString line = AlsoPurgedLine(*this, PartsToPurge(*this, partIDs), partIDs);
    if (!line.empty())
        text += line + L"\n";
}

std::set<int> CGeomOperationsManager::PurgeHistory(const std::vector<int>& partIDs)
{
    TAV_ASSERT_TEXT(m_geomManager->IsStartOperationCalled() == true, "m_geomManager->IsStartOperationCalled() == true");
    const std::set<int> wanted = PartsToPurge(*this, partIDs);
    // A part is purged once nothing outside its history rests on it, so the
    // parts built on others go first; each round purges what it can.
    std::set<int> left = wanted, purged;
    for (bool progress = true; progress && !left.empty();) {
        progress = false;
        for (auto it = left.begin(); it != left.end();) {
            CPart* part = FindPart(*it, false);
            if (part && PurgePartHistory(part)) {
                purged.insert(*it);
                it = left.erase(it);
                progress = true;
            } else {
                ++it;
            }
        }
    }
    const AString line = AlsoPurgedLine(*this, purged, partIDs);
    if (!line.empty())
        PostGeometryMessage(0, 193, -1, {line});
    for (int id : left)
        if (CPart* part = FindPart(id, false))
            PostGeometryMessage(1, 176, -1, {part->GetName()});
    if (!purged.empty())
        UpdateAllObjectsList(true);
    UpdateRegionPart(m_geomManager->GetMainInstance(), true);
    return purged;
}
