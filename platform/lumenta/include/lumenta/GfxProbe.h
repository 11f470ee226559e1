#pragma once
// GfxProbe: what lies under a point of a 3D view. Drawings give it their
// geometry once (the triangles of each face, the polyline of each edge, the
// position of each vertex, all tagged with the part and entity IDs); a probe
// at a window point then draws the entities near the point into a small id
// buffer of the software rasteriser, with the view's own transforms, and
// lists what it finds there, nearest first:
// - faces under the point itself, layer after layer (each face found is left
//   out of the next drawing, so faces behind it are found too);
// - edges and vertices within the pixel tolerance of the point, each at its
//   nearest pixel.
// Entities whose box falls outside the tolerance square are not drawn, so a
// probe costs what the entities near the point cost, not the whole model.
//
// In the namespace lumenta: the geometry core has a probe interface of its
// own (geomkernel/IGeometryManager.h) under the same names.
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "drellix/DrawState.h"
#include "lumenta/Editor.h"

class IDraw3DDevice;
namespace drellix {
class DrawTarget;
class Rasterizer;
} // namespace drellix

namespace lumenta {

// Gives a target (a small id buffer) the view's projection, model transform
// and depth range, its viewport moved so that the target's window is the
// part of the view's window that starts at (left, bottom).
void CopyViewWindow(const drellix::DrawState& view, drellix::DrawTarget& target, int left, int bottom);

// One hit of a probe.
struct ProbeInfo {
    enum Kind { kFace = 0, kEdge = 1, kVertex = 2 };
    // The part (body) ID, then the ID of the face, edge or vertex.
    std::vector<int> idPath;
    int kind = kFace;
    double windowX = 0, windowY = 0, depth = 0;
    // The hit's model point, for the caller to fill.
    double modelX = 0, modelY = 0, modelZ = 0;

    int BodyID() const { return idPath.empty() ? -1 : idPath.front(); }
    int EntityID() const { return idPath.size() < 2 ? -1 : idPath[1]; }
};

class GfxProbe : public IGfxProbe {
public:
    static constexpr int kMaxFaceLayers = 16;

    explicit GfxProbe(int flags = 1);
    ~GfxProbe() override;
    GfxProbe(const GfxProbe&) = delete;
    GfxProbe& operator=(const GfxProbe&) = delete;

    // Opens the probe for probing with a pixel tolerance (held to 0 to 64).
    void Open(int mode, int pixelTolerance);
    void Close() { m_open = false; }
    bool IsOpen() const { return m_open; }
    int GetMode() const { return m_mode; }
    int GetSnapPixel() const { return m_tolerance; }

    // ---- geometry ----
    bool IsThereAnyGeometryCorrespondingToPart(int partID) const;
    // Triangles of one face: nine floats per triangle.
    void Triangles(int partID, int faceID, const std::vector<float>& corners);
    // The polyline of one edge: three floats per point.
    void Edge(int partID, int edgeID, const std::vector<float>& points);
    void Vertex(int partID, int vertexID, const float position[3]);
    // The part's entities are no longer probed and go at the next
    // DeleteMarkedEntities.
    void MarkPartDeleted(int partID);
    // Drops the marked entities; `keepGoing` (when given) is asked between
    // parts and stops the purge when it answers false.
    void DeleteMarkedEntities(const std::function<bool()>& keepGoing = {});
    // The parts that have (unmarked) geometry.
    std::vector<int> GetParts() const;
    size_t GetEntityCount() const { return m_entities.size(); }

    // ---- probing ----
    // The hits at a window point (x right, y up from the bottom) under the
    // device's current transforms and viewport, nearest first; `hits` is
    // emptied first. False when the probe is closed or the device has no
    // drawing state.
    bool Probing(IDraw3DDevice* device, int x, int y, std::vector<ProbeInfo>& hits, const void* objectContext = nullptr);
    bool Probing(const drellix::DrawState& view, int x, int y, std::vector<ProbeInfo>& hits);
    // The number of hits at the point under the transforms of the last
    // probing (0 before any).
    int Interrogate(int x, int y, const double point[3]) override;

private:
    struct Entity {
        int partID;
        int id;
        int kind;
        bool deleted = false;
        float low[3], high[3];
        std::vector<float> points;
    };
    void Add(int partID, int id, int kind, std::vector<float> points);
    // Entities whose window box meets the square of half side `reach` around the point.
    void Candidates(const drellix::DrawState& view, int x, int y, int reach, std::vector<int> kinds[3]);
    void PrepareRaster(const drellix::DrawState& view, int x, int y);

    int m_mode = 0;
    int m_tolerance = 0;
    bool m_open = false;
    std::vector<Entity> m_entities;
    std::map<int, std::vector<size_t>> m_partEntities;
    std::unique_ptr<drellix::Rasterizer> m_raster;
    std::unique_ptr<drellix::DrawState> m_lastView;
};

} // namespace lumenta
