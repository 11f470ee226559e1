#include "solidra/Render.h"

#include <cstdint>

#include "drellix/vgl_DList.h"
#include "drellix/vgl_DrawFun.h"
#include "drellix/vsy_TriCon.h"
#include "halvane/Diagnostics.h"
#include "lumenta/GfxProbe.h"

namespace {
void PointToFloats(const CPos3D& p, float out[3])
{
    out[0] = float(p.x());
    out[1] = float(p.y());
    out[2] = float(p.z());
}

// A draw function recording into the list for the life of the scope.
class ListRecorder {
public:
    explicit ListRecorder(vgl_DList* list) : m_df(vgl_DrawFunBegin()) { vgl_DListDrawFun(list, m_df); }
    ~ListRecorder() { vgl_DrawFunEnd(m_df); }
    ListRecorder(const ListRecorder&) = delete;
    ListRecorder& operator=(const ListRecorder&) = delete;
    vgl_DrawFun* DrawFun() const { return m_df; }

private:
    vgl_DrawFun* m_df;
};
} // namespace

namespace {
// Records every polyline of the lists (each a range of polyline pointers).
template <class Lists>
void RecordPolylines(const CRender& render, vgl_DList* list, const Lists& lists)
{
    size_t total = 0;
    for (const auto* lines : lists)
        total += lines ? lines->size() : 0;
    if (total == 0)
        return;
    ListRecorder recorder(list);
    for (const auto* lines : lists)
        if (lines)
            for (const CPolyline* line : *lines)
                if (line)
                    render.DrawPolyline(recorder.DrawFun(), *line);
}
} // namespace

void CRender::DrawPolylines(vgl_DList* pDList, const CPolylinelist& polylines) const
{
    TAV_ASSERT(pDList != NULL);
    if (pDList)
        RecordPolylines(*this, pDList, std::vector<const CPolylinelist*>{&polylines});
}

void CRender::DrawPolylineLists(vgl_DList* pDList, const std::vector<const CPolylinelist*>& lists) const
{
    TAV_ASSERT(pDList != NULL);
    if (pDList)
        RecordPolylines(*this, pDList, lists);
}

void CRender::DrawPolylineList(vgl_DList* pDList, const std::vector<const CPolyline*>& polylines) const
{
    TAV_ASSERT(pDList != NULL);
    if (pDList)
        RecordPolylines(*this, pDList, std::vector<const std::vector<const CPolyline*>*>{&polylines});
}

void CRender::DrawPointArray(vgl_DList* pDList, const CPos3D* points, int count) const
{
    TAV_ASSERT(pDList != NULL);
    if (!pDList)
        return;
    ListRecorder recorder(pDList);
    pDList->SetPointSize(1, 8);
    DrawPoints(recorder.DrawFun(), points, count);
}

void CRender::DrawFaceTriangleMap(vgl_DList* pDList, const FaceTriangleMap& faces) const
{
    TAV_ASSERT(pDList != NULL);
    if (!pDList)
        return;
    vgl_DrawFun df;
    pDList->DrawFun(&df);
    for (const auto& [faceID, triangles] : faces)
        DrawFaceStrips(&df, faceID, triangles);
}

void CRender::DrawPolyline(vgl_DrawFun* df, const CPolyline& polyline) const
{
    const size_t n = polyline.size();
    if (n == 0 || !df)
        return;
    std::vector<float> points(3 * n);
    for (size_t i = 0; i < n; ++i)
        PointToFloats(polyline[i], &points[3 * i]);
    const auto* x = reinterpret_cast<const drellix::Point3*>(points.data());
    size_t done = 0;
    for (; done + kRunLength <= n; done += kRunLength)
        df->PolyLine(VGL_LINESTRIP, kRunLength, x + done);
    if (done < n)
        df->PolyLine(VGL_LINESTRIP, int(n - done), x + done);
}

void CRender::DrawPoints(vgl_DrawFun* df, const CPos3D* points, int count) const
{
    if (count <= 0 || !df || !points)
        return;
    std::vector<float> xyz(3 * size_t(count));
    for (int i = 0; i < count; ++i)
        PointToFloats(points[i], &xyz[3 * size_t(i)]);
    df->PolyPoint(count, reinterpret_cast<const drellix::Point3*>(xyz.data()));
}

void CRender::DrawFaceStrips(vgl_DrawFun* df, int faceID, const std::vector<IMeshTriangle*>& triangles) const
{
    const int n = int(triangles.size());
    if (n <= 0 || !df)
        return;
    // Nodes get identifiers 1, 2, ... in the order first met (an open
    // addressing table of node pointers, kept at most half full; a face's
    // triangles mostly share their nodes, so it starts at twice the count).
    std::vector<const IMeshNode*> nodes;
    nodes.reserve(size_t(n) + 2);
    size_t capacity = 16;
    while (capacity < 2 * size_t(n))
        capacity *= 2;
    std::vector<const IMeshNode*> table(capacity, nullptr);
    auto slotOf = [&](const IMeshNode* node) {
        size_t slot = size_t((reinterpret_cast<uintptr_t>(node) >> 4) * 0x9E3779B97F4A7C15ull >> 24);
        while (table[slot & (capacity - 1)] && table[slot & (capacity - 1)] != node)
            ++slot;
        return slot & (capacity - 1);
    };
    std::vector<int> tableIds(capacity, 0);
    auto idOf = [&](const IMeshNode* node) {
        size_t slot = slotOf(node);
        if (table[slot])
            return tableIds[slot];
        if (2 * (nodes.size() + 1) > capacity) {
            capacity *= 2;
            table.assign(capacity, nullptr);
            tableIds.assign(capacity, 0);
            for (size_t i = 0; i < nodes.size(); ++i) {
                const size_t moved = slotOf(nodes[i]);
                table[moved] = nodes[i];
                tableIds[moved] = int(i) + 1;
            }
            slot = slotOf(node);
        }
        nodes.push_back(node);
        table[slot] = node;
        tableIds[slot] = int(nodes.size());
        return tableIds[slot];
    };
    vsy_TriCon tricon;
    tricon.Def(3 * n);
    for (const IMeshTriangle* t : triangles)
        tricon.Append(idOf(t->GetNode(0)), idOf(t->GetNode(1)), idOf(t->GetNode(2)));
    int strips = 0, longest = 0;
    tricon.Process(&strips, &longest);
    if (strips <= 0 || longest <= 0)
        return;
    std::vector<int> first(static_cast<size_t>(longest));
    std::vector<int> points(3 * size_t(longest));
    std::vector<float> xyz(3 * size_t(longest));
    std::vector<float> normals(3 * size_t(longest));
    for (int k = 1; k <= strips; ++k) {
        int count = 0;
        tricon.Strip(k, &count, first.data(), points.data());
        if (count <= 0)
            continue;
        for (int i = 0; i < count; ++i) {
            const IMeshNode* node = nodes[size_t(points[size_t(i)] - 1)];
            PointToFloats(node->GetPosition(), &xyz[3 * size_t(i)]);
            const CVec3D normal = node->GetNormal(faceID);
            normals[3 * size_t(i)] = float(normal.x());
            normals[3 * size_t(i) + 1] = float(normal.y());
            normals[3 * size_t(i) + 2] = float(normal.z());
        }
        df->Polygon(VGL_TRISTRIP, count, reinterpret_cast<const drellix::Point3*>(xyz.data()), VGL_VERTEXNORMALS,
                    reinterpret_cast<const drellix::Point3*>(normals.data()));
    }
}

void CRender::SendTrianglesToProbe(lumenta::GfxProbe& probe, int partID, const FaceTriangleMap& faces) const
{
    std::vector<float> corners;
    for (const auto& [faceID, triangles] : faces) {
        corners.clear();
        corners.reserve(9 * triangles.size());
        for (const IMeshTriangle* triangle : triangles)
            for (int k = 0; k < 3; ++k) {
                float p[3];
                PointToFloats(triangle->GetNode(k)->GetPosition(), p);
                corners.insert(corners.end(), p, p + 3);
            }
        probe.Triangles(partID, faceID, corners);
    }
}

void CRender::SendEdgesToProbe(lumenta::GfxProbe& probe, int partID, const std::map<int, CPolyline>& edges) const
{
    std::vector<float> points;
    for (const auto& [edgeID, polyline] : edges) {
        points.resize(3 * polyline.size());
        for (size_t i = 0; i < polyline.size(); ++i)
            PointToFloats(polyline[i], &points[3 * i]);
        probe.Edge(partID, edgeID, points);
    }
}

void CRender::SendVerticesToProbe(lumenta::GfxProbe& probe, int partID, const std::map<int, CPos3D>& vertices) const
{
    for (const auto& [vertexID, position] : vertices) {
        float p[3];
        PointToFloats(position, p);
        probe.Vertex(partID, vertexID, p);
    }
}
