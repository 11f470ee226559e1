// The data manager's questions about the selection and about one part's
// drawing: ids and counts that leave out what the caller asks to, whether a
// part shows, its box and a colour that stands out against it.
#include <algorithm>
#include <cstdint>

#include "brixel/IBody.h"
#include "brixel/IFace.h"
#include "geomkernel/GeometryEntityListParameters.h"
#include "geomkernel/PartAttributes.h"
#include "geometrycore/GeometryEntityListOperation.h"
#include "geometrycore/GeometryManager.h"
#include "geometrycore/GeomOperationsManager.h"
#include "geometrycore/IGeometryOperation.h"
#include "geometrycore/IHistoryPart.h"
#include "halvane/Diagnostics.h"
#include "solidra/IGeometryEditorUIManager.h"
#include "solidra/SolidraDataManager.h"
#include "solidra/SolidraManager.h"

namespace {
// Entity-list kinds by what they hold.
constexpr int kFaceListKind = 0, kObjectListKind = 3, kUnknownListKind = 4;

// One face, and that face planar.
bool IsOnePlanarFaceBody(const IBody& body)
{
    std::vector<IEditableFace*> faces;
    body.GetFaces(faces);
    const bool planar = faces.size() == 1 && faces.front()->IsPlanar();
    for (IEditableFace* face : faces)
        face->Release();
    return planar;
}
} // namespace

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

// ---- enable states of the commands on the selection ----

bool CSolidraDataManager::CanGenerateHistory(IDesignInstance* instance) const
{
    if (CountSelectedParts(false, false) == 0)
        return false;
    for (int id : m_SelectedParts) {
        int kind = 0;
        if (!GetBodyKind(id, instance, kind) || kind == IBody::kSolid)
            return false;
        const IHistoryPart* part = m_hub->GetPart(id, true);
        const IBody* body = part ? part->GetCurrentBody() : nullptr;
        if (kind == IBody::kSheet && (!body || !IsOnePlanarFaceBody(*body)))
            return false;
    }
    return true;
}

bool CSolidraDataManager::CanUpgradeVersion() const
{
    std::vector<IGeometryOperation*> operations;
    GetSelectedOperationObjects(operations);
    for (IGeometryOperation* operation : operations) {
        TAV_ASSERT_TEXT(operation, "oper");
        if (operation && !operation->IsKernelVersionCurrent())
            return true;
    }
    return false;
}

bool CSolidraDataManager::CanAssignMaterial() const
{
    if (m_SelectedParts.empty())
        return false;
    const IGeometryEditorUIManager* ui = m_hub->GetCurrentEditorUIManager();
    for (int id : m_SelectedParts) {
        const IHistoryPart* part = m_hub->GetPart(id, false);
        const IBody* body = part ? part->GetCurrentBody() : nullptr;
        if (!body || !part->IsModel())
            return false;
        const int kind = body->GetKind();
        if (kind == IBody::kSolid ? !(ui && ui->DoSolidsCarryMaterials())
                               : kind != IBody::kSheet || !(ui && ui->DoSheetsCarryMaterials()))
            return false;
    }
    return true;
}

bool CSolidraDataManager::CanReassignEntityList() const
{
    const auto allOfKind = [this](int kind) {
        return std::all_of(m_SelectedEntityLists.begin(), m_SelectedEntityLists.end(),
                           [&](int list) { return GetEntityListKind(list) == kind; });
    };
    const bool noEdgesOrVertices = m_SelectedEdges.empty() && m_SelectedVertices.empty();
    if (CountSelectedParts(true, false) >= 1)
        return m_SelectedFaces.empty() && noEdgesOrVertices && allOfKind(kObjectListKind);
    if (!m_SelectedFaces.empty() && noEdgesOrVertices)
        return allOfKind(kFaceListKind);
    return false;
}

int CSolidraDataManager::GetEntityListKind(int listID) const
{
    CGeometryManager* geometry = m_hub->GetGeometryManager();
    IGeomOperationsManager* operations = geometry ? geometry->GetGeomOperationsManager() : nullptr;
    IGeometryEntityListOperation* list = operations ? operations->GetEntityList(listID) : nullptr;
    const CGeometryEntityListParameters* parameters = list ? list->GetParameters() : nullptr;
    return parameters ? parameters->GetEntityType() : kUnknownListKind;
}
