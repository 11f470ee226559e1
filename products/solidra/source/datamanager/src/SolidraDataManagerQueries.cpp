// The data manager's questions about the selection and about one part's
// drawing: ids and counts that leave out what the caller asks to, whether a
// part shows, its box and a colour that stands out against it.
#include <algorithm>
#include <cstdint>

#include "geomkernel/PartAttributes.h"
#include "geometrycore/IHistoryPart.h"
#include "solidra/SolidraDataManager.h"
#include "solidra/SolidraManager.h"

void CSolidraDataManager::GetSelectedPartIDs(std::vector<int>& out, bool includeRegion,
                                             bool includeWithoutBody) const
{
    if (includeRegion && includeWithoutBody) {
        out.insert(out.end(), m_SelectedParts.begin(), m_SelectedParts.end());
        return;
    }
    const int region = m_hub->GetRegionPartID();
    for (int id : m_SelectedParts) {
        if (!includeRegion && id == region)
            continue;
        IHistoryPart* part = m_hub->GetPart(id, false);
        if (!includeWithoutBody && (!part || !part->GetCurrentBody()))
            continue;
        out.push_back(id);
    }
}

bool CSolidraDataManager::IsSelectedPart(const IPart* part) const
{
    return part && IsPartSelected(part->GetID());
}

int CSolidraDataManager::CountSelectedModelParts() const
{
    return int(std::count_if(m_SelectedParts.begin(), m_SelectedParts.end(), [&](int id) {
        IHistoryPart* part = m_hub->GetPart(id, false);
        return part && part->GetCurrentBody() && part->IsModel();
    }));
}

int CSolidraDataManager::CountSelected(void (CSolidraDataManager::*get)(std::vector<int>&, bool) const,
                                       bool includeRegion) const
{
    std::vector<int> ids;
    (this->*get)(ids, includeRegion);
    return int(ids.size());
}

int CSolidraDataManager::CountSelectedFaces(bool includeRegion) const
{
    return CountSelected(&CSolidraDataManager::GetSelectedFaces, includeRegion);
}

int CSolidraDataManager::CountSelectedEdges(bool includeRegion) const
{
    return CountSelected(&CSolidraDataManager::GetSelectedEdges, includeRegion);
}

int CSolidraDataManager::CountSelectedVertices(bool includeRegion) const
{
    return CountSelected(&CSolidraDataManager::GetSelectedVertices, includeRegion);
}

bool CSolidraDataManager::AreAllPartsSelected(bool check) const
{
    if (!check)
        return false;
    std::vector<IPart*> parts;
    m_hub->GetAllParts(parts, false);
    return m_SelectedParts.size() == parts.size();
}

bool CSolidraDataManager::IsPartDisplayed(int partID, IDesignInstance* instance) const
{
    CSolidraDrawing* drawing = FindDrawing(partID);
    return drawing && drawing->IsVisibleInDesign(instance ? instance : GetDesignInstance());
}

bool CSolidraDataManager::GetPartBoundingBox(int partID, double minimum[3], double maximum[3]) const
{
    CSolidraDrawing* drawing = FindDrawing(partID);
    return drawing && drawing->GetBoundingBox(minimum, maximum);
}

void CSolidraDataManager::GetContrastColor(int partID, const float color[3], float contrast[3]) const
{
    const CSolidraDrawing* drawing = FindDrawing(partID);
    if (!drawing)
        return;
    float display[3];
    drawing->GetDisplayColor(display);
    for (int i = 0; i < 3; ++i) {
        const auto a = static_cast<std::int16_t>(color[i] * 255.0);
        const auto b = static_cast<std::int16_t>(display[i] * 255.0);
        contrast[i] = float((a ^ b) / 255.0);
    }
}
