// The data manager's extents and drawing export: the boxes of the model and
// of the selection (from the main instance's interrogation manager and the
// kernel faces) and the packed drawing data of every part drawing.
#include <algorithm>

#include "brixel/IFace.h"
#include "geometrycore/GeomInterrogationManager.h"
#include "geometrycore/GeometryManager.h"
#include "geometrycore/GeometryManagerInstance.h"
#include "geometrycore/IHistoryPart.h"
#include "halvane/Diagnostics.h"
#include "solidra/SolidraDataManager.h"
#include "solidra/SolidraManager.h"

namespace {
void UnitBox(double minimum[3], double maximum[3])
{
    for (int i = 0; i < 3; ++i) {
        minimum[i] = -1;
        maximum[i] = 1;
    }
}

CGeometryManagerInstance* MainInstanceOf(const CSolidraManager& hub)
{
    CGeometryManager* manager = hub.GetGeometryManager();
    return manager ? manager->GetMainInstance() : nullptr;
}

// The main instance's interrogation manager; asserted, since both boxes rest on it.
CGeomInterrogationManager* InterrogationOf(const CSolidraManager& hub)
{
    CGeometryManagerInstance* main = MainInstanceOf(hub);
    CGeomInterrogationManager* im = main ? main->GetInterrogationManager() : nullptr;
    TAV_ASSERT_TEXT(im, "im");
    return im;
}
} // namespace

bool CSolidraDataManager::ExtendBoundingBox(const CPos3D& low, const CPos3D& high, double minimum[3],
                                            double maximum[3], bool first)
{
    const double lo[3] = {low.x(), low.y(), low.z()};
    const double hi[3] = {high.x(), high.y(), high.z()};
    for (int i = 0; i < 3; ++i) {
        minimum[i] = first ? lo[i] : std::min(minimum[i], lo[i]);
        maximum[i] = first ? hi[i] : std::max(maximum[i], hi[i]);
    }
    return false;
}

void CSolidraDataManager::GetModelBoundingBox(double minimum[3], double maximum[3]) const
{
    CGeomInterrogationManager* im = InterrogationOf(*m_hub);
    UnitBox(minimum, maximum);
    bool first = true;
    // One part box for the whole walk. A part whose last regeneration failed
    // has no body and so no box: it adds nothing (rather than the box last
    // written, and an interrogation of a body that is not there).
    CPos3D low(0, 0, 0), high(0, 0, 0);
    std::vector<IPart*> parts;
    m_hub->GetAllParts(parts, false);
    for (IPart* part : parts) {
        auto* history = dynamic_cast<IHistoryPart*>(part);
        if (!history || !history->IsModel())
            continue;
        if (im) {
            if (!part->GetCurrentBody())
                continue;
            im->GetBodyBoundingBox(part->GetID(), low, high, false);
        }
        first = ExtendBoundingBox(low, high, minimum, maximum, first);
    }
}

void CSolidraDataManager::GetSelectionBoundingBox(double minimum[3], double maximum[3]) const
{
    CGeomInterrogationManager* im = InterrogationOf(*m_hub);
    UnitBox(minimum, maximum);
    bool first = true;
    CPos3D low(0, 0, 0), high(0, 0, 0);
    for (int id : m_SelectedParts) {
        IPart* part = m_hub->GetPart(id, false);
        // A selected part without a body (its regeneration failed) has no box.
        if (part && !part->GetCurrentBody())
            continue;
        if (im && part)
            im->GetBodyBoundingBox(id, low, high, false);
        first = ExtendBoundingBox(low, high, minimum, maximum, first);
    }
    CGeometryManagerInstance* main = MainInstanceOf(*m_hub);
    for (int id : m_SelectedFaces) {
        FaceHandle face(main ? main->FindFace(id) : nullptr);
        // A face the main instance no longer has does not count.
        if (!face)
            continue;
        face->GetBoundingBox(low, high);
        first = ExtendBoundingBox(low, high, minimum, maximum, first);
    }
}

bool CSolidraDataManager::GetPackedDrawingData(std::vector<AString>& texts, ILumentaContext* view,
                                               const VariableValues* variation) const
{
    CGeometryManager* manager = m_hub->GetGeometryManager();
    if (!manager)
        return false;
    // The drawings pack the variation's bodies: an instance made for the
    // call goes again at its end.
    const bool made = variation && !manager->GetInstanceInterface(variation) && manager->CreateInstance(*variation);
    if (!manager->GetInstanceInterface(variation))
        return false;
    bool all = true;
    for (const auto& drawing : m_PartDrawings) {
        std::string text;
        all = drawing->ExportToCOMDrawing(text, view, variation) && all;
        texts.push_back(AString(text));
    }
    if (made)
        manager->DeleteInstance(variation);
    return all;
}
