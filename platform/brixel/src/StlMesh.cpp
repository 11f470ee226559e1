#include "StlMesh.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <deque>
#include <string_view>
#include <unordered_map>

#include <BRep_Builder.hxx>
#include <Geom2d_Line.hxx>
#include <Geom_Line.hxx>
#include <Geom_Plane.hxx>
#include <Precision.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Shell.hxx>
#include <TopoDS_Solid.hxx>
#include <TopoDS_Vertex.hxx>
#include <TopoDS_Wire.hxx>
#include <gp_Ax3.hxx>
#include <gp_Lin.hxx>
#include <gp_Lin2d.hxx>
#include <gp_Pnt.hxx>

namespace brixel {

namespace {

constexpr size_t kBinaryHeader = 84;
constexpr size_t kBinaryRecord = 50;

uint32_t LittleEndian32(const unsigned char* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

float LittleEndianFloat(const unsigned char* p)
{
    const uint32_t bits = LittleEndian32(p);
    float value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

bool ParseBinary(const std::string& data, std::vector<StlTriangle>& triangles, std::string& error)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
    const uint64_t count = LittleEndian32(bytes + 80);
    triangles.reserve(static_cast<size_t>(count));
    for (uint64_t i = 0; i < count; ++i) {
        // 12 floats: the normal (not used), then the three corners.
        const unsigned char* record = bytes + kBinaryHeader + i * kBinaryRecord + 12;
        StlTriangle t;
        for (int c = 0; c < 3; ++c)
            for (int k = 0; k < 3; ++k) {
                const float v = LittleEndianFloat(record + 4 * (3 * c + k));
                if (!std::isfinite(v)) {
                    error = "a coordinate is not a finite number";
                    return false;
                }
                t[static_cast<size_t>(c)][static_cast<size_t>(k)] = v;
            }
        triangles.push_back(t);
    }
    return true;
}

// The words of a text STL file.
class TextStl {
public:
    explicit TextStl(const std::string& data) : m_data(data) {}

    bool Fail(const char* why)
    {
        if (m_error.empty())
            m_error = why;
        return false;
    }
    const std::string& Error() const { return m_error; }

    bool Next(std::string_view& word)
    {
        while (m_pos < m_data.size() && IsBlank(m_data[m_pos]))
            ++m_pos;
        if (m_pos >= m_data.size())
            return false;
        const size_t start = m_pos;
        while (m_pos < m_data.size() && !IsBlank(m_data[m_pos]))
            ++m_pos;
        word = std::string_view(m_data).substr(start, m_pos - start);
        return true;
    }
    void SkipLine()
    {
        while (m_pos < m_data.size() && m_data[m_pos] != '\n')
            ++m_pos;
    }
    bool Expect(const char* keyword)
    {
        std::string_view word;
        if (!Next(word))
            return Fail("the file ends inside a facet");
        return Is(word, keyword) || Fail("unexpected word in a facet");
    }
    bool Number(double& value)
    {
        std::string_view word;
        if (!Next(word))
            return Fail("the file ends inside a facet");
        if (!word.empty() && word.front() == '+')
            word.remove_prefix(1);
        const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
        if (ec != std::errc() || end != word.data() + word.size() || !std::isfinite(value))
            return Fail("a coordinate is not a finite number");
        return true;
    }
    static bool Is(std::string_view word, const char* keyword)
    {
        const size_t n = std::strlen(keyword);
        if (word.size() != n)
            return false;
        for (size_t i = 0; i < n; ++i)
            if (std::tolower(static_cast<unsigned char>(word[i])) != keyword[i])
                return false;
        return true;
    }

private:
    static bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

    const std::string& m_data;
    size_t m_pos = 0;
    std::string m_error;
};

// facet [normal nx ny nz] outer loop vertex x y z ... endloop endfacet; the
// word "facet" is read. Loops of more than three corners are fanned.
bool ParseFacet(TextStl& in, std::vector<StlTriangle>& triangles)
{
    std::string_view word;
    if (!in.Next(word))
        return in.Fail("the file ends inside a facet");
    if (TextStl::Is(word, "normal")) {
        double n;
        for (int k = 0; k < 3; ++k)
            if (!in.Number(n))
                return false;
        if (!in.Next(word))
            return in.Fail("the file ends inside a facet");
    }
    if (!TextStl::Is(word, "outer") || !in.Expect("loop"))
        return in.Fail("a facet without its loop");
    std::vector<std::array<double, 3>> corners;
    for (;;) {
        if (!in.Next(word))
            return in.Fail("the file ends inside a facet");
        if (!TextStl::Is(word, "vertex"))
            break;
        std::array<double, 3> p;
        for (double& v : p)
            if (!in.Number(v))
                return false;
        corners.push_back(p);
    }
    if (!TextStl::Is(word, "endloop") || !in.Expect("endfacet"))
        return in.Fail("a facet that is not closed");
    if (corners.size() < 3)
        return in.Fail("a facet with fewer than three corners");
    for (size_t i = 1; i + 1 < corners.size(); ++i)
        triangles.push_back(StlTriangle{corners[0], corners[i], corners[i + 1]});
    return true;
}

bool ParseText(const std::string& data, std::vector<StlTriangle>& triangles, std::string& error)
{
    TextStl in(data);
    std::string_view word;
    bool solids = false;
    while (in.Next(word)) {
        if (!TextStl::Is(word, "solid")) {
            in.Fail("text outside a solid");
            break;
        }
        in.SkipLine(); // the solid's name
        bool closed = false;
        while (in.Next(word)) {
            if (TextStl::Is(word, "endsolid")) {
                in.SkipLine();
                closed = true;
                break;
            }
            if (!TextStl::Is(word, "facet")) {
                in.Fail("unexpected word in a solid");
                break;
            }
            if (!ParseFacet(in, triangles))
                break;
        }
        if (!closed) {
            in.Fail("the file ends before \"endsolid\"");
            break;
        }
        solids = true;
    }
    if (!in.Error().empty() || !solids) {
        error = in.Error().empty() ? "no solid in the file" : in.Error();
        return false;
    }
    return true;
}

// ---- building the shells ---------------------------------------------------------

struct PointKey {
    double x, y, z;
    bool operator==(const PointKey& o) const { return x == o.x && y == o.y && z == o.z; }
};

struct PointKeyHash {
    size_t operator()(const PointKey& k) const
    {
        uint64_t h = 1469598103934665603ull;
        for (double d : {k.x, k.y, k.z}) {
            uint64_t bits;
            std::memcpy(&bits, &d, sizeof(bits));
            h = (h ^ bits) * 1099511628211ull;
            h ^= h >> 29;
        }
        return static_cast<size_t>(h);
    }
};

// The mesh as shared corners and edges.
struct Mesh {
    std::vector<gp_Pnt> points;
    std::vector<std::array<int, 3>> corners; // per triangle, point indices
    std::vector<std::array<int, 3>> edges;   // per triangle, edge k joins corner k and k+1
    std::vector<std::array<int, 2>> ends;    // per edge, the smaller point index first
    std::vector<int> uses;                   // per edge, how many triangles use it
    std::vector<std::array<int, 2>> users;   // per edge, the first two triangles using it
};

// True when the triangle has an area worth a face: every edge and the height
// over its longest edge longer than the modelling tolerance.
bool HasArea(const gp_Pnt& a, const gp_Pnt& b, const gp_Pnt& c)
{
    const double tol = Precision::Confusion();
    const double ab = a.Distance(b), bc = b.Distance(c), ca = c.Distance(a);
    if (ab <= tol || bc <= tol || ca <= tol)
        return false;
    const double twiceArea = gp_Vec(a, b).Crossed(gp_Vec(a, c)).Magnitude();
    return twiceArea / std::max({ab, bc, ca}) > tol;
}

Mesh ShareCorners(const std::vector<StlTriangle>& triangles)
{
    Mesh mesh;
    std::unordered_map<PointKey, int, PointKeyHash> pointIndex;
    pointIndex.reserve(triangles.size());
    auto indexOf = [&](const std::array<double, 3>& p) {
        // -0 and +0 are the same coordinate.
        const PointKey key{p[0] + 0.0, p[1] + 0.0, p[2] + 0.0};
        auto [it, added] = pointIndex.try_emplace(key, static_cast<int>(mesh.points.size()));
        if (added)
            mesh.points.emplace_back(key.x, key.y, key.z);
        return it->second;
    };
    mesh.corners.reserve(triangles.size());
    for (const StlTriangle& t : triangles) {
        const std::array<int, 3> c{indexOf(t[0]), indexOf(t[1]), indexOf(t[2])};
        if (c[0] == c[1] || c[1] == c[2] || c[2] == c[0] ||
            !HasArea(mesh.points[static_cast<size_t>(c[0])], mesh.points[static_cast<size_t>(c[1])],
                     mesh.points[static_cast<size_t>(c[2])]))
            continue;
        mesh.corners.push_back(c);
    }

    std::unordered_map<uint64_t, int> edgeIndex;
    edgeIndex.reserve(mesh.corners.size() * 2);
    mesh.edges.resize(mesh.corners.size());
    for (size_t t = 0; t < mesh.corners.size(); ++t) {
        for (int k = 0; k < 3; ++k) {
            int a = mesh.corners[t][static_cast<size_t>(k)], b = mesh.corners[t][static_cast<size_t>((k + 1) % 3)];
            if (a > b)
                std::swap(a, b);
            const uint64_t key = static_cast<uint64_t>(a) << 32 | static_cast<uint32_t>(b);
            auto [it, added] = edgeIndex.try_emplace(key, static_cast<int>(mesh.ends.size()));
            if (added) {
                mesh.ends.push_back({a, b});
                mesh.uses.push_back(0);
                mesh.users.push_back({-1, -1});
            }
            const auto e = static_cast<size_t>(it->second);
            if (mesh.uses[e] < 2)
                mesh.users[e][static_cast<size_t>(mesh.uses[e])] = static_cast<int>(t);
            ++mesh.uses[e];
            mesh.edges[t][static_cast<size_t>(k)] = it->second;
        }
    }
    return mesh;
}

// One connected set of triangles, joined through edges of exactly two uses.
struct Shell {
    std::vector<int> triangles; // in file order
    bool orientable = true;
    bool closed = true;
};

// True when triangle t runs along its k-th edge from the smaller point index to the larger.
bool RunsUp(const Mesh& mesh, size_t t, int k)
{
    return mesh.corners[t][static_cast<size_t>(k)] < mesh.corners[t][static_cast<size_t>((k + 1) % 3)];
}

// Groups the triangles into shells and chooses per triangle whether to flip
// it, so that neighbours run along their shared edge in opposite directions.
std::vector<Shell> FindShells(const Mesh& mesh, std::vector<char>& flipped)
{
    const size_t n = mesh.corners.size();
    std::vector<int> shellOf(n, -1);
    flipped.assign(n, 0);
    std::vector<Shell> shells;
    std::deque<int> queue;
    for (size_t seed = 0; seed < n; ++seed) {
        if (shellOf[seed] >= 0)
            continue;
        const int id = static_cast<int>(shells.size());
        Shell& shell = shells.emplace_back();
        shellOf[seed] = id;
        queue.push_back(static_cast<int>(seed));
        while (!queue.empty()) {
            const auto t = static_cast<size_t>(queue.front());
            queue.pop_front();
            shell.triangles.push_back(static_cast<int>(t));
            for (int k = 0; k < 3; ++k) {
                const auto e = static_cast<size_t>(mesh.edges[t][static_cast<size_t>(k)]);
                if (mesh.uses[e] != 2) {
                    shell.closed = false;
                    continue;
                }
                const int other = mesh.users[e][0] == static_cast<int>(t) ? mesh.users[e][1] : mesh.users[e][0];
                const auto u = static_cast<size_t>(other);
                int ku = 0;
                while (mesh.edges[u][static_cast<size_t>(ku)] != static_cast<int>(e))
                    ++ku;
                // Opposite directions after flipping.
                const char want = static_cast<char>((RunsUp(mesh, t, k) != (flipped[t] != 0)) == RunsUp(mesh, u, ku));
                if (shellOf[u] < 0) {
                    shellOf[u] = id;
                    flipped[u] = want;
                    queue.push_back(other);
                } else if (flipped[u] != want) {
                    shell.orientable = false;
                }
            }
        }
        std::sort(shell.triangles.begin(), shell.triangles.end());
    }
    return shells;
}

// The corners of triangle t in the order its face runs.
std::array<int, 3> FaceCorners(const Mesh& mesh, const std::vector<char>& flipped, size_t t)
{
    std::array<int, 3> c = mesh.corners[t];
    if (flipped[t])
        std::swap(c[1], c[2]);
    return c;
}

double SignedVolume(const Mesh& mesh, const std::vector<char>& flipped, const Shell& shell)
{
    double volume = 0;
    for (int t : shell.triangles) {
        const std::array<int, 3> c = FaceCorners(mesh, flipped, static_cast<size_t>(t));
        const gp_XYZ& a = mesh.points[static_cast<size_t>(c[0])].XYZ();
        const gp_XYZ& b = mesh.points[static_cast<size_t>(c[1])].XYZ();
        const gp_XYZ& d = mesh.points[static_cast<size_t>(c[2])].XYZ();
        volume += a.Dot(b.Crossed(d));
    }
    return volume / 6.0;
}

// Makes the faces of one shell; vertices and edges are made once per shell.
class ShellMaker {
public:
    explicit ShellMaker(const Mesh& mesh)
        : m_mesh(mesh), m_vertices(mesh.points.size()), m_vertexShell(mesh.points.size(), -1),
          m_edges(mesh.ends.size()), m_edgeShell(mesh.ends.size(), -1)
    {
    }

    TopoDS_Shape Make(int id, const Shell& shell, const std::vector<char>& flipped)
    {
        TopoDS_Shell made;
        m_builder.MakeShell(made);
        for (int t : shell.triangles)
            m_builder.Add(made, Face(id, static_cast<size_t>(t), flipped));
        const bool solid = shell.closed && shell.orientable;
        made.Closed(solid);
        if (!solid)
            return made;
        TopoDS_Solid body;
        m_builder.MakeSolid(body);
        m_builder.Add(body, made);
        return body;
    }

private:
    const TopoDS_Vertex& Vertex(int id, int p)
    {
        const auto i = static_cast<size_t>(p);
        if (m_vertexShell[i] != id) {
            m_builder.MakeVertex(m_vertices[i], m_mesh.points[i], Precision::Confusion());
            m_vertexShell[i] = id;
        }
        return m_vertices[i];
    }

    // The edge from the smaller point index to the larger, on a line
    // parametrised by length from its start.
    TopoDS_Edge NewEdge(int id, size_t e)
    {
        const int a = m_mesh.ends[e][0], b = m_mesh.ends[e][1];
        const gp_Pnt& pa = m_mesh.points[static_cast<size_t>(a)];
        const gp_Pnt& pb = m_mesh.points[static_cast<size_t>(b)];
        const double length = pa.Distance(pb);
        TopoDS_Edge edge;
        m_builder.MakeEdge(edge, new Geom_Line(gp_Lin(pa, gp_Dir(gp_Vec(pa, pb)))), Precision::Confusion());
        m_builder.Add(edge, Vertex(id, a).Oriented(TopAbs_FORWARD));
        m_builder.Add(edge, Vertex(id, b).Oriented(TopAbs_REVERSED));
        m_builder.Range(edge, 0.0, length);
        return edge;
    }

    // An edge joining two triangles is shared; one used by more is made anew
    // for each, so that it joins none.
    TopoDS_Edge Edge(int id, size_t e)
    {
        if (m_mesh.uses[e] > 2)
            return NewEdge(id, e);
        if (m_edgeShell[e] != id) {
            m_edges[e] = NewEdge(id, e);
            m_edgeShell[e] = id;
        }
        return m_edges[e];
    }

    TopoDS_Face Face(int id, size_t t, const std::vector<char>& flipped)
    {
        const std::array<int, 3> c = FaceCorners(m_mesh, flipped, t);
        const gp_Pnt& p0 = m_mesh.points[static_cast<size_t>(c[0])];
        const gp_Pnt& p1 = m_mesh.points[static_cast<size_t>(c[1])];
        const gp_Pnt& p2 = m_mesh.points[static_cast<size_t>(c[2])];
        const gp_Vec x(p0, p1);
        const gp_Ax3 frame(p0, gp_Dir(x.Crossed(gp_Vec(p0, p2))), gp_Dir(x));
        Handle(Geom_Plane) plane = new Geom_Plane(frame);
        TopoDS_Face face;
        m_builder.MakeFace(face, plane, Precision::Confusion());
        TopoDS_Wire wire;
        m_builder.MakeWire(wire);
        const gp_Dir& xDir = frame.XDirection();
        const gp_Dir& yDir = frame.YDirection();
        for (int k = 0; k < 3; ++k) {
            const int from = c[static_cast<size_t>(k)], to = c[static_cast<size_t>((k + 1) % 3)];
            int slot = 0;
            while (!SameEnds(t, slot, from, to))
                ++slot;
            const auto e = static_cast<size_t>(m_mesh.edges[t][static_cast<size_t>(slot)]);
            TopoDS_Edge edge = Edge(id, e);
            // The edge's line on the plane: its start and direction in the
            // plane's axes, with the same parametrisation by length.
            const gp_Pnt& start = m_mesh.points[static_cast<size_t>(m_mesh.ends[e][0])];
            const gp_Vec along(start, m_mesh.points[static_cast<size_t>(m_mesh.ends[e][1])]);
            const gp_Vec offset(frame.Location(), start);
            const gp_Lin2d line(gp_Pnt2d(offset.Dot(gp_Vec(xDir)), offset.Dot(gp_Vec(yDir))),
                                gp_Dir2d(along.Dot(gp_Vec(xDir)), along.Dot(gp_Vec(yDir))));
            m_builder.UpdateEdge(edge, new Geom2d_Line(line), face, Precision::Confusion());
            m_builder.Add(wire, edge.Oriented(from < to ? TopAbs_FORWARD : TopAbs_REVERSED));
        }
        wire.Closed(true);
        m_builder.Add(face, wire);
        return face;
    }

    bool SameEnds(size_t t, int slot, int from, int to) const
    {
        const auto& ends = m_mesh.ends[static_cast<size_t>(m_mesh.edges[t][static_cast<size_t>(slot)])];
        return (ends[0] == from && ends[1] == to) || (ends[0] == to && ends[1] == from);
    }

    const Mesh& m_mesh;
    BRep_Builder m_builder;
    std::vector<TopoDS_Vertex> m_vertices;
    std::vector<int> m_vertexShell;
    std::vector<TopoDS_Edge> m_edges;
    std::vector<int> m_edgeShell;
};

} // namespace

bool HasBinaryStlSize(const std::string& head, unsigned long long fileSize)
{
    if (head.size() < kBinaryHeader || fileSize < kBinaryHeader)
        return false;
    const uint64_t count = LittleEndian32(reinterpret_cast<const unsigned char*>(head.data()) + 80);
    return fileSize == kBinaryHeader + count * kBinaryRecord;
}

bool ParseStl(const std::string& data, std::vector<StlTriangle>& triangles, std::string& error)
{
    triangles.clear();
    if (HasBinaryStlSize(data, data.size()))
        return ParseBinary(data, triangles, error);
    size_t start = 0;
    while (start < data.size() && std::isspace(static_cast<unsigned char>(data[start])))
        ++start;
    if (data.size() - start >= 5 && TextStl::Is(std::string_view(data).substr(start, 5), "solid"))
        return ParseText(data, triangles, error);
    error = data.size() >= kBinaryHeader ? "the size does not match the binary triangle count"
                                         : "neither text nor binary STL";
    return false;
}

std::vector<TopoDS_Shape> MeshBodies(const std::vector<StlTriangle>& triangles)
{
    const Mesh mesh = ShareCorners(triangles);
    std::vector<char> flipped;
    std::vector<Shell> shells = FindShells(mesh, flipped);
    std::vector<TopoDS_Shape> bodies;
    ShellMaker maker(mesh);
    for (size_t s = 0; s < shells.size(); ++s) {
        const Shell& shell = shells[s];
        // A closed shell's faces point outwards.
        if (shell.closed && shell.orientable && SignedVolume(mesh, flipped, shell) < 0)
            for (int t : shell.triangles)
                flipped[static_cast<size_t>(t)] ^= 1;
        bodies.push_back(maker.Make(static_cast<int>(s), shell, flipped));
    }
    return bodies;
}

} // namespace brixel
