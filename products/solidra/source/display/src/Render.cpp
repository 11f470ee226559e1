#include "solidra/Render.h"

#include <algorithm>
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

void MovedPointToFloats(const CPos3D& p, const CTransf3D* moved, float out[3])
{
    PointToFloats(moved ? moved->Transform(p) : p, out);
}

// Makes the buffer hold at least n elements; it never shrinks, so a buffer
// kept from face to face is not filled again each time.
template <class T>
void GrowTo(std::vector<T>& buffer, size_t n)
{
    if (buffer.size() < n)
        buffer.resize(n);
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

namespace {
// Records the triangle strips of faces one after the other; the node
// numbering, the stripifier and the strip arrays keep their room from one
// face to the next (and, through ThreadRecorder, from one list to the next).
class FaceStripRecorder {
public:
    // The face's strips through the draw function.
    void Record(vgl_DrawFun* df, int faceID, const std::vector<IMeshTriangle*>& triangles);
    // The strips of every face, in face order, into the list in one go
    // (gathered straight into room made once for all of them).
    void RecordFaces(vgl_DList* list, const CRender::FaceTriangleMap& faces);
    // Gives back the room a face far larger than usual took, so that a
    // thread does not hold it for the rest of its life.
    void TrimAfterList()
    {
        constexpr size_t kKeptSlots = size_t(1) << 16;   // faces of up to 32,768 triangles
        constexpr size_t kKeptPoints = size_t(1) << 18;  // lists of about 200,000 triangles
        if (m_table.size() > kKeptSlots || m_stripIndex.capacity() > kKeptPoints ||
            m_nodeXyz.capacity() > 3 * kKeptPoints)
            *this = FaceStripRecorder();
    }

private:
    struct Slot {
        const IMeshNode* node;
        int id;
    };
    size_t HomeSlot(const IMeshNode* node) const
    {
        return size_t((reinterpret_cast<uintptr_t>(node) >> 4) * 0x9E3779B97F4A7C15ull >> 24) & m_mask;
    }
    size_t SlotOf(const IMeshNode* node) const
    {
        size_t slot = HomeSlot(node);
        while (m_table[slot].node && m_table[slot].node != node)
            slot = (slot + 1) & m_mask;
        return slot;
    }
    // The node's identifier, 1, 2, ... in the order first met on this face.
    int IdOf(const IMeshNode* node)
    {
        const size_t slot = SlotOf(node);
        return m_table[slot].node ? m_table[slot].id : Insert(node, slot);
    }
    int Insert(const IMeshNode* node, size_t slot);
    void Grow(size_t capacity);
    // Numbers the face's nodes (m_nodes) and builds its strips in the
    // stripifier; the number of strips, and the most points of one.
    int Strip(const std::vector<IMeshTriangle*>& triangles, int* longest);
    // The face's nodes' points and normals for the face, as floats, from
    // xyz and normals on (three floats a node).
    void GatherNodes(int faceID, float* xyz, float* normals) const;

    // An open addressing table of node pointers, kept at most half full
    // (a face's triangles mostly share their nodes); emptied slot by slot
    // after each face.
    std::vector<Slot> m_table;
    size_t m_mask = 0; // the size of the face's share of the table less 1
    std::vector<size_t> m_used;
    std::vector<const IMeshNode*> m_nodes;
    vsy_TriCon m_tricon;
    // Per node of the face (by identifier less 1): its point and its normal
    // for the face, as floats; a node mostly stands in several strips.
    std::vector<float> m_nodeXyz, m_nodeNormals;
    std::vector<float> m_xyz, m_normals;
    // Every face's strips of one list: the points of each strip, their node
    // identifiers among all the list's nodes.
    std::vector<int> m_stripCounts, m_stripIndex;
};

// The calling thread's recorder, whose room outlives one list.
FaceStripRecorder& ThreadRecorder()
{
    thread_local FaceStripRecorder recorder;
    return recorder;
}

int FaceStripRecorder::Insert(const IMeshNode* node, size_t slot)
{
    if (2 * (m_nodes.size() + 1) > m_mask + 1) {
        Grow(2 * (m_mask + 1));
        slot = SlotOf(node);
    }
    m_nodes.push_back(node);
    m_table[slot] = {node, int(m_nodes.size())};
    m_used.push_back(slot);
    return int(m_nodes.size());
}

void FaceStripRecorder::Grow(size_t capacity)
{
    // Only the used slots are taken; the rest of the table is empty.
    for (size_t slot : m_used)
        m_table[slot] = Slot{nullptr, 0};
    if (capacity > m_table.size())
        m_table.resize(capacity, Slot{nullptr, 0});
    m_mask = capacity - 1;
    m_used.clear();
    for (size_t i = 0; i < m_nodes.size(); ++i) {
        const size_t slot = SlotOf(m_nodes[i]);
        m_table[slot] = {m_nodes[i], int(i) + 1};
        m_used.push_back(slot);
    }
}

int FaceStripRecorder::Strip(const std::vector<IMeshTriangle*>& triangles, int* longest)
{
    const int n = int(triangles.size());
    *longest = 0;
    m_nodes.clear();
    if (n <= 0)
        return 0;
    // The face's own share of the table, so that a small face after a
    // large one probes a few cache lines rather than the whole table.
    size_t capacity = 16;
    while (capacity < 2 * size_t(n))
        capacity *= 2;
    if (capacity > m_table.size())
        m_table.assign(capacity, Slot{nullptr, 0});
    m_mask = capacity - 1;
    m_nodes.reserve(size_t(n) + 2);
    m_tricon.Def(3 * n);
    // The table's slots of a triangle a few ahead are fetched while this
    // one's are looked up (the lookups otherwise wait on each slot in turn).
    constexpr size_t kAhead = 8;
    for (size_t i = 0; i < size_t(n); ++i) {
        if (i + kAhead < size_t(n)) {
            const IMeshTriangle* ahead = triangles[i + kAhead];
            __builtin_prefetch(&m_table[HomeSlot(ahead->GetFirstNode())]);
            __builtin_prefetch(&m_table[HomeSlot(ahead->GetSecondNode())]);
            __builtin_prefetch(&m_table[HomeSlot(ahead->GetThirdNode())]);
        }
        const IMeshTriangle* t = triangles[i];
        const int a = IdOf(t->GetFirstNode()), b = IdOf(t->GetSecondNode()), c = IdOf(t->GetThirdNode());
        m_tricon.Append(a, b, c);
    }
    for (size_t slot : m_used)
        m_table[slot] = Slot{nullptr, 0};
    m_used.clear();
    int strips = 0;
    m_tricon.Process(&strips, longest, 1, int(m_nodes.size())); // the identifiers IdOf gave
    return *longest > 0 ? strips : 0;
}

void FaceStripRecorder::GatherNodes(int faceID, float* xyz, float* normals) const
{
    for (size_t i = 0; i < m_nodes.size(); ++i) {
        PointToFloats(m_nodes[i]->GetPosition(), &xyz[3 * i]);
        const CVec3D normal = m_nodes[i]->GetNormal(faceID);
        normals[3 * i] = float(normal.x());
        normals[3 * i + 1] = float(normal.y());
        normals[3 * i + 2] = float(normal.z());
    }
}

void FaceStripRecorder::Record(vgl_DrawFun* df, int faceID, const std::vector<IMeshTriangle*>& triangles)
{
    int longest = 0;
    const int strips = df ? Strip(triangles, &longest) : 0;
    if (strips <= 0)
        return;
    GrowTo(m_nodeXyz, 3 * m_nodes.size());
    GrowTo(m_nodeNormals, 3 * m_nodes.size());
    GatherNodes(faceID, m_nodeXyz.data(), m_nodeNormals.data());
    GrowTo(m_xyz, 3 * size_t(longest));
    GrowTo(m_normals, 3 * size_t(longest));
    for (int k = 1; k <= strips; ++k) {
        int count = 0;
        const int* points = m_tricon.StripPoints(k, &count);
        if (count <= 0)
            continue;
        for (size_t i = 0; i < size_t(count); ++i) {
            const float* xyz = &m_nodeXyz[3 * size_t(points[i] - 1)];
            const float* normal = &m_nodeNormals[3 * size_t(points[i] - 1)];
            float* x = &m_xyz[3 * i];
            float* n = &m_normals[3 * i];
            x[0] = xyz[0], x[1] = xyz[1], x[2] = xyz[2];
            n[0] = normal[0], n[1] = normal[1], n[2] = normal[2];
        }
        df->Polygon(VGL_TRISTRIP, count, reinterpret_cast<const drellix::Point3*>(m_xyz.data()), VGL_VERTEXNORMALS,
                    reinterpret_cast<const drellix::Point3*>(m_normals.data()));
    }
}

void FaceStripRecorder::RecordFaces(vgl_DList* list, const CRender::FaceTriangleMap& faces)
{
    if (!list)
        return;
    m_stripCounts.clear();
    m_stripIndex.clear();
    size_t nodes = 0; // of the faces so far
    for (const auto& [faceID, triangles] : faces) {
        int longest = 0;
        const int strips = Strip(triangles, &longest);
        if (strips <= 0)
            continue;
        GrowTo(m_nodeXyz, 3 * (nodes + m_nodes.size()));
        GrowTo(m_nodeNormals, 3 * (nodes + m_nodes.size()));
        GatherNodes(faceID, &m_nodeXyz[3 * nodes], &m_nodeNormals[3 * nodes]);
        // The face's identifiers follow those of the faces before it.
        for (int k = 1; k <= strips; ++k) {
            int count = 0;
            const int* points = m_tricon.StripPoints(k, &count);
            if (count <= 0)
                continue;
            m_stripCounts.push_back(count);
            for (int i = 0; i < count; ++i)
                m_stripIndex.push_back(points[i] + int(nodes));
        }
        nodes += m_nodes.size();
    }
    list->TriStripsByIndex(int(m_stripCounts.size()), m_stripCounts.data(), m_stripIndex.data(), m_nodeXyz.data(),
                           m_nodeNormals.data());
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
    FaceStripRecorder& recorder = ThreadRecorder();
    recorder.RecordFaces(pDList, faces);
    recorder.TrimAfterList();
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
    FaceStripRecorder& recorder = ThreadRecorder();
    recorder.Record(df, faceID, triangles);
    recorder.TrimAfterList();
}

void CRender::SendTrianglesToProbe(lumenta::GfxProbe& probe, int partID, const FaceTriangleMap& faces,
                                   const CTransf3D* moved) const
{
    std::vector<float> corners;
    for (const auto& [faceID, triangles] : faces) {
        corners.clear();
        corners.reserve(9 * triangles.size());
        for (const IMeshTriangle* triangle : triangles)
            for (int k = 0; k < 3; ++k) {
                float p[3];
                MovedPointToFloats(triangle->GetNode(k)->GetPosition(), moved, p);
                corners.insert(corners.end(), p, p + 3);
            }
        probe.Triangles(partID, faceID, corners);
    }
}

void CRender::SendEdgesToProbe(lumenta::GfxProbe& probe, int partID, const std::map<int, CPolyline>& edges,
                               const CTransf3D* moved) const
{
    std::vector<float> points;
    for (const auto& [edgeID, polyline] : edges) {
        points.resize(3 * polyline.size());
        for (size_t i = 0; i < polyline.size(); ++i)
            MovedPointToFloats(polyline[i], moved, &points[3 * i]);
        probe.Edge(partID, edgeID, points);
    }
}

void CRender::SendVerticesToProbe(lumenta::GfxProbe& probe, int partID, const std::map<int, CPos3D>& vertices,
                                  const CTransf3D* moved) const
{
    for (const auto& [vertexID, position] : vertices) {
        float p[3];
        MovedPointToFloats(position, moved, p);
        probe.Vertex(partID, vertexID, p);
    }
}
