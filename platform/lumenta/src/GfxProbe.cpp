/*
 * Keeps copies of part geometry and finds which faces, edges and vertices lie at or near a window
 * point. Everything is stored through Add, which also files each entity's index under its part.
 * Probing discards entities by their projected boxes, then draws the remaining faces and edges
 * into a small raster centred on the point and reads back entity indices; vertices are projected
 * directly. Open must come first, and a probe remembers its view for Interrogate. Marking a part
 * deleted hides its entities at once, and DeleteMarkedEntities later removes them and renumbers
 * the rest.
 */
#include "lumenta/GfxProbe.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "drellix/Project.h"
#include "drellix/Rasterizer.h"
#include "lumenta/Draw3DDevice.h"

namespace {

constexpr int kMaxTolerance = 64;

void Grow(float low[3], float high[3], const float* p)
{
    for (int k = 0; k < 3; ++k) {
        low[k] = std::min(low[k], p[k]);
        high[k] = std::max(high[k], p[k]);
    }
}

// Whether the window box of a model box meets the square of half side
// `reach` around (x, y); true when a corner has no window position (it lies
// in the eye plane), so nothing is missed.
bool BoxNearPoint(const drellix::DrawState& view, const float low[3], const float high[3], int x, int y, int reach)
{
    double minX = std::numeric_limits<double>::max(), minY = minX;
    double maxX = -minX, maxY = -minX;
    // The three bits of corner pick low or high for each axis: corner 5 is binary 101, giving high
    // x, low y and high z.
    for (int corner = 0; corner < 8; ++corner) {
        const double p[3] = {corner & 1 ? high[0] : low[0], corner & 2 ? high[1] : low[1],
                             corner & 4 ? high[2] : low[2]};
        double w[3];
        if (!drellix::Project(view, p, w))
            return true;
        minX = std::min(minX, w[0]);
        maxX = std::max(maxX, w[0]);
        minY = std::min(minY, w[1]);
        maxY = std::max(maxY, w[1]);
    }
    // One extra pixel on each side leaves room for rounding. With x = 100 and reach = 5, a box
    // starting at 106 is kept and one starting at 106.5 is dropped.
    return maxX >= x - reach - 1 && minX <= x + reach + 1 && maxY >= y - reach - 1 && minY <= y + reach + 1;
}

} // namespace

namespace lumenta {

// Shifts the viewport and leaves the projection alone, so the target draws at the same scale but
// starts at (left, bottom). With left = 295, window column 300 lands in target column 5. Drawing
// modes are not copied.
void CopyViewWindow(const drellix::DrawState& view, drellix::DrawTarget& target, int left, int bottom)
{
    const drellix::Projection& proj = view.Proj();
    if (proj.type == VGL_PROJ_PERSPECTIVE)
        target.ProjFrustum(proj.p);
    else
        target.ProjOrthographic(proj.p);
    target.XfmLoad(view.ModelView());
    const int* vp = view.Viewport();
    target.Viewport(vp[0] - left, vp[1] - bottom, vp[2], vp[3]);
    target.DepthRange(view.DepthRange()[0], view.DepthRange()[1]);
}

GfxProbe::GfxProbe(int) {}

GfxProbe::~GfxProbe() = default;

void GfxProbe::Open(int mode, int pixelTolerance)
{
    m_mode = mode;
    // The cap limits the raster made by PrepareRaster to 2 * 64 + 1 = 129 pixels a side; a
    // negative tolerance becomes 0.
    m_tolerance = std::clamp(pixelTolerance, 0, kMaxTolerance);
    m_open = true;
}

bool GfxProbe::IsThereAnyGeometryCorrespondingToPart(int partID) const
{
    auto it = m_partEntities.find(partID);
    if (it == m_partEntities.end())
        return false;
    return std::any_of(it->second.begin(), it->second.end(), [&](size_t i) { return !m_entities[i].deleted; });
}

void GfxProbe::Add(int partID, int id, int kind, std::vector<float> points)
{
    if (points.size() < 3)
        return;
    // Drops an incomplete last point: 8 floats become 6, which is two whole points.
    points.resize(points.size() - points.size() % 3);
    Entity e{partID, id, kind, false, {}, {}, std::move(points)};
    // The box starts from the first point; starting from zeros would pull the origin into it.
    std::copy(e.points.begin(), e.points.begin() + 3, e.low);
    std::copy(e.points.begin(), e.points.begin() + 3, e.high);
    for (size_t i = 3; i < e.points.size(); i += 3)
        Grow(e.low, e.high, &e.points[i]);
    // Must come before the entity is stored, while size() is still the index it will get.
    m_partEntities[partID].push_back(m_entities.size());
    m_entities.push_back(std::move(e));
}

void GfxProbe::Triangles(int partID, int faceID, const std::vector<float>& corners)
{
    // Nine floats make one triangle, so 20 floats keep 18. Add alone would trim only to whole
    // points.
    std::vector<float> points(corners.begin(), corners.begin() + long(corners.size() - corners.size() % 9));
    Add(partID, faceID, ProbeInfo::kFace, std::move(points));
}

void GfxProbe::Edge(int partID, int edgeID, const std::vector<float>& points)
{
    Add(partID, edgeID, ProbeInfo::kEdge, points);
}

void GfxProbe::Vertex(int partID, int vertexID, const float position[3])
{
    Add(partID, vertexID, ProbeInfo::kVertex, std::vector<float>(position, position + 3));
}

void GfxProbe::MarkPartDeleted(int partID)
{
    auto it = m_partEntities.find(partID);
    if (it != m_partEntities.end())
        for (size_t i : it->second)
            m_entities[i].deleted = true;
}

// Asks keepGoing when the part changes in storage order, not before the first part. Once it
// answers false, all remaining entities are kept, and marked ones among them stay hidden until a
// later call removes them.
void GfxProbe::DeleteMarkedEntities(const std::function<bool()>& keepGoing)
{
    std::vector<Entity> kept;
    kept.reserve(m_entities.size());
    bool stopped = false;
    int lastPart = m_entities.empty() ? 0 : m_entities.front().partID;
    for (Entity& e : m_entities) {
        if (!stopped && e.partID != lastPart) {
            lastPart = e.partID;
            stopped = keepGoing && !keepGoing();
        }
        if (stopped || !e.deleted)
            kept.push_back(std::move(e));
    }
    m_entities = std::move(kept);
    // Removal shifts positions, so the stored indices are stale and the lists are rebuilt.
    m_partEntities.clear();
    for (size_t i = 0; i < m_entities.size(); ++i)
        m_partEntities[m_entities[i].partID].push_back(i);
}

std::vector<int> GfxProbe::GetParts() const
{
    std::vector<int> parts;
    for (const auto& [part, entities] : m_partEntities)
        if (IsThereAnyGeometryCorrespondingToPart(part))
            parts.push_back(part);
    return parts;
}

// Tests the joint box of a part's live entities first, so a distant part is skipped without
// projecting each entity. This is only a coarse filter; Probing makes the final decision.
void GfxProbe::Candidates(const drellix::DrawState& view, int x, int y, int reach, std::vector<int> kinds[3])
{
    for (const auto& [part, entities] : m_partEntities) {
        float low[3], high[3];
        bool any = false;
        for (size_t i : entities) {
            const Entity& e = m_entities[i];
            if (e.deleted)
                continue;
            if (!any) {
                std::copy(e.low, e.low + 3, low);
                std::copy(e.high, e.high + 3, high);
                any = true;
            }
            Grow(low, high, e.low);
            Grow(low, high, e.high);
        }
        if (!any || !BoxNearPoint(view, low, high, x, y, reach))
            continue;
        for (size_t i : entities) {
            const Entity& e = m_entities[i];
            // A face must cover the point itself, so it gets no reach; edges and vertices may lie
            // up to the tolerance away.
            if (!e.deleted && BoxNearPoint(view, e.low, e.high, x, y, e.kind == ProbeInfo::kFace ? 0 : reach))
                kinds[e.kind].push_back(int(i));
        }
    }
}

// Sets up a raster whose centre pixel (m_tolerance, m_tolerance) is the probed point. Depth
// testing lets the nearest entity own a pixel. The raster is reused while its size fits, so
// Probing has to clear it before each pass.
void GfxProbe::PrepareRaster(const drellix::DrawState& view, int x, int y)
{
    const int side = 2 * m_tolerance + 1;
    if (!m_raster || m_raster->Width() != side)
        m_raster = std::make_unique<drellix::Rasterizer>(side, side, 1);
    drellix::Rasterizer& r = *m_raster;
    CopyViewWindow(view, r, x - m_tolerance, y - m_tolerance);
    r.SetMode(VGL_ZBUFFERMODE, 1);
    r.SetMode(VGL_ZBUFFERWRITEMODE, 1);
    r.SetMode(VGL_XORMODE, 0);
    r.LineWidth(1);
    r.LineStyle(VGL_LINESTYLE_SOLID);
    r.PolygonMode(VGL_POLYGON_FILL);
    r.Trans(0);
}

bool GfxProbe::Probing(IDraw3DDevice* device, int x, int y, std::vector<ProbeInfo>& hits, const void*)
{
    hits.clear();
    const drellix::DrawTarget* target = device && device->GetDrawFun() ? device->GetDrawFun()->Target() : nullptr;
    return target && Probing(target->State(), x, y, hits);
}

// Returns true when the probe ran, even if hits is empty; false means Open has not been called.
bool GfxProbe::Probing(const drellix::DrawState& view, int x, int y, std::vector<ProbeInfo>& hits)
{
    hits.clear();
    if (!m_open)
        return false;
    // Interrogate passes *m_lastView itself; replacing it then would destroy the state that view
    // refers to.
    if (&view != m_lastView.get())
        m_lastView = std::make_unique<drellix::DrawState>(view);
    const int t = m_tolerance;
    std::vector<int> kinds[3];
    Candidates(view, x, y, t, kinds);
    const auto hit = [&](const Entity& e, double wx, double wy, double depth) {
        ProbeInfo info;
        info.idPath = {e.partID, e.id};
        info.kind = e.kind;
        info.windowX = wx;
        info.windowY = wy;
        info.depth = depth;
        hits.push_back(std::move(info));
    };

    // With only vertices left nothing is drawn, and r may be null; the face and edge passes use it
    // only when their lists are not empty.
    if (!kinds[ProbeInfo::kFace].empty() || !kinds[ProbeInfo::kEdge].empty())
        PrepareRaster(view, x, y);
    drellix::Rasterizer* r = m_raster.get();

    // Faces under the point, front to back: each face found stays out of
    // the next layer.
    std::vector<int>& faces = kinds[ProbeInfo::kFace];
    for (int layer = 0; layer < kMaxFaceLayers && !faces.empty(); ++layer) {
        r->Clear();
        for (int i : faces) {
            const Entity& e = m_entities[size_t(i)];
            // Tags the pixels drawn next with the entity's index, which IdAt gives back.
            r->DataIndex(i);
            r->Polygon(VGL_TRIANGLES, int(e.points.size() / 3), reinterpret_cast<const drellix::Point3*>(e.points.data()),
                       0, nullptr);
        }
        const int found = r->IdAt(t, t);
        // No remaining face covers the point, so further layers would find nothing either.
        if (found < 0)
            break;
        hit(m_entities[size_t(found)], x, y, r->DepthAt(t, t));
        faces.erase(std::find(faces.begin(), faces.end(), found));
    }

    // Edges within the tolerance, each at its pixel nearest the point.
    const std::vector<int>& edges = kinds[ProbeInfo::kEdge];
    if (!edges.empty()) {
        // Clearing removes the faces, so an edge behind a face is still found.
        r->Clear();
        for (int i : edges) {
            const Entity& e = m_entities[size_t(i)];
            r->DataIndex(i);
            r->PolyLine(VGL_LINESTRIP, int(e.points.size() / 3), reinterpret_cast<const drellix::Point3*>(e.points.data()));
        }
        const std::vector<int32_t>& ids = r->Ids();
        const std::vector<float>& depths = r->Depths();
        const int side = 2 * t + 1;
        std::map<int, std::pair<int, size_t>> nearest; // entity -> squared distance, pixel
        for (int row = 0; row < side; ++row)
            for (int col = 0; col < side; ++col) {
                const size_t at = size_t(row) * size_t(side) + size_t(col);
                if (ids[at] < 0)
                    continue;
                // Rows are stored from the top while window y grows upwards. With t = 2 and side =
                // 5, row 0 gives dy = 2 and row 4 gives dy = -2.
                const int dy = (side - 1 - row) - t, dx = col - t, d2 = dx * dx + dy * dy;
                if (d2 > t * t)
                    continue;
                auto [it, made] = nearest.try_emplace(ids[at], d2, at);
                if (!made && d2 < it->second.first)
                    it->second = {d2, at};
            }
        for (const auto& [i, best] : nearest) {
            // Turns the pixel index back into a window position: with t = 2, pixel 13 is row 2,
            // column 3, which is (x + 1, y).
            const int row = int(best.second) / side, col = int(best.second) % side;
            hit(m_entities[size_t(i)], x - t + col, y - t + (side - 1 - row), depths[best.second]);
        }
    }

    // Vertices within the tolerance.
    const float* range = view.DepthRange();
    for (int i : kinds[ProbeInfo::kVertex]) {
        const Entity& e = m_entities[size_t(i)];
        const double p[3] = {e.points[0], e.points[1], e.points[2]};
        double w[3];
        if (!drellix::Project(view, p, w) || w[2] < 0 || w[2] > 1)
            continue;
        const double dx = w[0] - x, dy = w[1] - y;
        // The added 0.5 lets a zero tolerance still hit a vertex half a pixel off in both
        // directions. Depth is mapped into the view's range: 0.2 to 0.6 with w[2] = 0.5 gives 0.4.
        if (dx * dx + dy * dy <= double(t) * t + 0.5)
            hit(e, w[0], w[1], range[0] + (range[1] - range[0]) * w[2]);
    }

    // At equal depth the stable sort keeps the order of collection: faces, edges, vertices.
    std::stable_sort(hits.begin(), hits.end(), [](const ProbeInfo& a, const ProbeInfo& b) { return a.depth < b.depth; });
    return true;
}

// Repeats the probe with the remembered view and the current tolerance, and counts the hits; 0
// until a probe has stored a view.
int GfxProbe::Interrogate(int x, int y, const double[3])
{
    if (!m_lastView)
        return 0;
    std::vector<ProbeInfo> hits;
    Probing(*m_lastView, x, y, hits);
    return int(hits.size());
}

} // namespace lumenta
