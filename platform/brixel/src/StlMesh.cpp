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
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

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
    TextStl(const std::string& data, size_t start) : m_data(data), m_pos(start) {}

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
    size_t m_pos;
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

// The text from `start` on (past a byte order mark).
bool ParseText(const std::string& data, size_t start, std::vector<StlTriangle>& triangles, std::string& error)
{
    TextStl in(data, start);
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

// A hash of three 64-bit words.
size_t HashWords(uint64_t a, uint64_t b, uint64_t c)
{
    uint64_t h = 1469598103934665603ull;
    for (uint64_t w : {a, b, c}) {
        h = (h ^ w) * 1099511628211ull;
        h ^= h >> 29;
    }
    return static_cast<size_t>(h);
}

uint64_t Bits(double d)
{
    uint64_t bits;
    std::memcpy(&bits, &d, sizeof(bits));
    return bits;
}

struct PointKeyHash {
    size_t operator()(const PointKey& k) const { return HashWords(Bits(k.x), Bits(k.y), Bits(k.z)); }
};

// The mesh as shared corners and the links between triangles: a link is an
// edge of the mesh with the two triangle sides it joins, or with the one
// side it belongs to where it joins none. A side is 3 * triangle + k, the
// side from corner k to corner k + 1.
struct Mesh {
    std::vector<gp_Pnt> points;
    std::vector<std::array<int, 3>> corners; // per triangle, point indices
    std::vector<std::array<int, 3>> links;   // per triangle side, its link
    std::vector<std::array<int, 2>> ends;    // per link, its end points, the smaller index first
    std::vector<std::array<int, 2>> sides;   // per link, its sides (the second -1 where it joins none)

    const gp_Pnt& Point(int p) const { return points[static_cast<size_t>(p)]; }
    int Corner(int side, int k) const { return corners[static_cast<size_t>(side / 3)][static_cast<size_t>((side + k) % 3)]; }
    // True when the triangle runs along the side from the smaller point index to the larger.
    bool RunsUp(int side) const { return Corner(side, 0) < Corner(side, 1); }
    void Link(int a, int b, int first, int second)
    {
        const int link = static_cast<int>(ends.size());
        ends.push_back({std::min(a, b), std::max(a, b)});
        sides.push_back({first, second});
        for (int side : {first, second})
            if (side >= 0)
                links[static_cast<size_t>(side / 3)][static_cast<size_t>(side % 3)] = link;
    }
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

// Where more than two triangles meet at an edge (solids touching along it,
// or a wall two solids share), each triangle is joined to its neighbour
// around the edge on the side its solid lies (behind its face as the file
// winds it), where that neighbour's solid lies towards it too. `group`
// holds the sides on the edge from point a to point b; the partner of each
// side, or -1, goes into `partner`.
void PairAroundEdge(const Mesh& mesh, int a, int b, const std::vector<int>& group, std::vector<int>& partner)
{
    const gp_Pnt& pa = mesh.Point(a);
    const gp_Dir axis(gp_Vec(pa, mesh.Point(b)));
    struct Around {
        double angle;
        bool solidAhead; // the solid lies towards larger angles
        int side;
    };
    std::vector<Around> around;
    gp_Dir x, y;
    for (int side : group) {
        gp_Vec wing(pa, mesh.Point(mesh.Corner(side, 2)));
        wing -= gp_Vec(axis) * wing.Dot(gp_Vec(axis));
        if (around.empty()) {
            x = gp_Dir(wing);
            y = axis.Crossed(x);
        }
        const gp_Vec normal =
            gp_Vec(mesh.Point(mesh.Corner(side, 0)), mesh.Point(mesh.Corner(side, 1)))
                .Crossed(gp_Vec(mesh.Point(mesh.Corner(side, 0)), mesh.Point(mesh.Corner(side, 2))));
        const bool ahead = gp_Vec(axis).Crossed(wing).Dot(normal) < 0;
        around.push_back({std::atan2(wing.Dot(gp_Vec(y)), wing.Dot(gp_Vec(x))), ahead, side});
    }
    // At one angle (a wall two solids share) the face whose solid lies
    // behind comes first, so that each copy joins its own solid.
    std::sort(around.begin(), around.end(), [](const Around& l, const Around& r) {
        if (l.angle != r.angle)
            return l.angle < r.angle;
        if (l.solidAhead != r.solidAhead)
            return !l.solidAhead;
        return l.side < r.side;
    });
    const size_t n = around.size();
    std::vector<size_t> wants(n);
    for (size_t i = 0; i < n; ++i)
        wants[i] = around[i].solidAhead ? (i + 1) % n : (i + n - 1) % n;
    partner.assign(group.size(), -1);
    for (size_t i = 0; i < n; ++i)
        if (wants[wants[i]] == i) {
            const auto at = static_cast<size_t>(std::find(group.begin(), group.end(), around[i].side) - group.begin());
            partner[at] = around[wants[i]].side;
        }
}

// Corners closer than this share one point. Text STL files keep about seven
// significant digits, so the corners two faces give one point on their common
// edge can differ in the last digit; a binary file's floats are closer still.
// Relative to the largest coordinate, so the model's unit and position do not
// matter.
constexpr double kCornerTolerance = 2e-6;

struct CellKey {
    int64_t i, j, k;
    bool operator==(const CellKey& o) const { return i == o.i && j == o.j && k == o.k; }
};

struct CellKeyHash {
    size_t operator()(const CellKey& c) const
    {
        return HashWords(static_cast<uint64_t>(c.i), static_cast<uint64_t>(c.j), static_cast<uint64_t>(c.k));
    }
};

Mesh ShareCorners(const std::vector<StlTriangle>& triangles)
{
    Mesh mesh;
    double largest = 0;
    for (const StlTriangle& t : triangles)
        for (const auto& p : t)
            for (double d : p)
                largest = std::max(largest, std::abs(d));
    const double tolerance = kCornerTolerance * largest;

    // Every written corner by its exact coordinates (most corners repeat a
    // point exactly), and the distinct points by grid cells of the tolerance's
    // size for the near matches.
    std::unordered_map<PointKey, int, PointKeyHash> pointIndex;
    pointIndex.reserve(triangles.size());
    std::unordered_map<CellKey, std::vector<int>, CellKeyHash> cells;
    auto cellOf = [&](const PointKey& k) {
        return CellKey{static_cast<int64_t>(std::floor(k.x / tolerance)),
                       static_cast<int64_t>(std::floor(k.y / tolerance)),
                       static_cast<int64_t>(std::floor(k.z / tolerance))};
    };
    auto nearPoint = [&](const PointKey& k) {
        const CellKey c = cellOf(k);
        for (int64_t di = -1; di <= 1; ++di)
            for (int64_t dj = -1; dj <= 1; ++dj)
                for (int64_t dk = -1; dk <= 1; ++dk) {
                    auto it = cells.find(CellKey{c.i + di, c.j + dj, c.k + dk});
                    if (it == cells.end())
                        continue;
                    for (int q : it->second) {
                        const gp_Pnt& p = mesh.points[static_cast<size_t>(q)];
                        if (std::abs(p.X() - k.x) <= tolerance && std::abs(p.Y() - k.y) <= tolerance &&
                            std::abs(p.Z() - k.z) <= tolerance)
                            return q;
                    }
                }
        return -1;
    };
    auto indexOf = [&](const std::array<double, 3>& p) {
        // -0 and +0 are the same coordinate.
        const PointKey key{p[0] + 0.0, p[1] + 0.0, p[2] + 0.0};
        auto found = pointIndex.find(key);
        if (found != pointIndex.end())
            return found->second;
        int index = tolerance > 0 ? nearPoint(key) : -1;
        if (index < 0) {
            index = static_cast<int>(mesh.points.size());
            mesh.points.emplace_back(key.x, key.y, key.z);
            if (tolerance > 0)
                cells[cellOf(key)].push_back(index);
        }
        pointIndex.emplace(key, index);
        return index;
    };
    mesh.corners.reserve(triangles.size());
    for (const StlTriangle& t : triangles) {
        const std::array<int, 3> c{indexOf(t[0]), indexOf(t[1]), indexOf(t[2])};
        if (c[0] == c[1] || c[1] == c[2] || c[2] == c[0] ||
            !HasArea(mesh.Point(c[0]), mesh.Point(c[1]), mesh.Point(c[2])))
            continue;
        mesh.corners.push_back(c);
    }

    // The sides by edge: sorted by their end points.
    std::vector<std::pair<uint64_t, int>> byEdge;
    byEdge.reserve(mesh.corners.size() * 3);
    for (size_t t = 0; t < mesh.corners.size(); ++t)
        for (int k = 0; k < 3; ++k) {
            const int side = static_cast<int>(3 * t) + k;
            const int a = std::min(mesh.Corner(side, 0), mesh.Corner(side, 1));
            const int b = std::max(mesh.Corner(side, 0), mesh.Corner(side, 1));
            byEdge.emplace_back(static_cast<uint64_t>(a) << 32 | static_cast<uint32_t>(b), side);
        }
    std::sort(byEdge.begin(), byEdge.end());
    mesh.links.resize(mesh.corners.size());
    std::vector<int> group, partner;
    for (size_t i = 0; i < byEdge.size();) {
        size_t j = i;
        group.clear();
        while (j < byEdge.size() && byEdge[j].first == byEdge[i].first)
            group.push_back(byEdge[j++].second);
        const int a = static_cast<int>(byEdge[i].first >> 32), b = static_cast<int>(byEdge[i].first & 0xffffffffu);
        i = j;
        if (group.size() == 2) {
            mesh.Link(a, b, group[0], group[1]);
            continue;
        }
        partner.assign(group.size(), -1);
        if (group.size() >= 4 && group.size() % 2 == 0)
            PairAroundEdge(mesh, a, b, group, partner);
        for (size_t g = 0; g < group.size(); ++g) {
            if (partner[g] < 0)
                mesh.Link(a, b, group[g], -1);
            else if (group[g] < partner[g])
                mesh.Link(a, b, group[g], partner[g]);
        }
    }
    return mesh;
}

// One connected set of triangles, joined through links.
struct Shell {
    std::vector<int> triangles; // in file order
    bool orientable = true;
    bool closed = true;
};

// Groups the triangles into shells and chooses per triangle whether to flip
// it, so that neighbours run along their link in opposite directions.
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
            const int t = queue.front();
            queue.pop_front();
            shell.triangles.push_back(t);
            for (int k = 0; k < 3; ++k) {
                const int side = 3 * t + k;
                const auto& joined = mesh.sides[static_cast<size_t>(mesh.links[static_cast<size_t>(t)][static_cast<size_t>(k)])];
                const int other = joined[0] == side ? joined[1] : joined[0];
                if (other < 0) {
                    shell.closed = false;
                    continue;
                }
                const auto u = static_cast<size_t>(other / 3);
                // Opposite directions after flipping.
                const char want =
                    static_cast<char>((mesh.RunsUp(side) != (flipped[static_cast<size_t>(t)] != 0)) == mesh.RunsUp(other));
                if (shellOf[u] < 0) {
                    shellOf[u] = id;
                    flipped[u] = want;
                    queue.push_back(static_cast<int>(u));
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
        volume += mesh.Point(c[0]).XYZ().Dot(mesh.Point(c[1]).XYZ().Crossed(mesh.Point(c[2]).XYZ()));
    }
    return volume / 6.0;
}

// Makes the faces of one shell after the other; vertices are made once per
// shell, edges once per link (a link lies in one shell).
class ShellMaker {
public:
    explicit ShellMaker(const Mesh& mesh)
        : m_mesh(mesh), m_vertices(mesh.points.size()), m_vertexShell(mesh.points.size(), -1),
          m_edges(mesh.ends.size())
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

    // The link's edge: from the smaller point index to the larger, on a line
    // parametrised by length from its start.
    const TopoDS_Edge& Edge(int id, size_t link)
    {
        TopoDS_Edge& edge = m_edges[link];
        if (!edge.IsNull())
            return edge;
        const int a = m_mesh.ends[link][0], b = m_mesh.ends[link][1];
        const gp_Pnt& pa = m_mesh.Point(a);
        const gp_Pnt& pb = m_mesh.Point(b);
        m_builder.MakeEdge(edge, new Geom_Line(gp_Lin(pa, gp_Dir(gp_Vec(pa, pb)))), Precision::Confusion());
        m_builder.Add(edge, Vertex(id, a).Oriented(TopAbs_FORWARD));
        m_builder.Add(edge, Vertex(id, b).Oriented(TopAbs_REVERSED));
        m_builder.Range(edge, 0.0, pa.Distance(pb));
        return edge;
    }

    TopoDS_Face Face(int id, size_t t, const std::vector<char>& flipped)
    {
        const std::array<int, 3> c = FaceCorners(m_mesh, flipped, t);
        const gp_Pnt& p0 = m_mesh.Point(c[0]);
        const gp_Vec x(p0, m_mesh.Point(c[1]));
        const gp_Ax3 frame(p0, gp_Dir(x.Crossed(gp_Vec(p0, m_mesh.Point(c[2])))), gp_Dir(x));
        TopoDS_Face face;
        m_builder.MakeFace(face, new Geom_Plane(frame), Precision::Confusion());
        TopoDS_Wire wire;
        m_builder.MakeWire(wire);
        const gp_Vec xDir(frame.XDirection()), yDir(frame.YDirection());
        for (int k = 0; k < 3; ++k) {
            const int from = c[static_cast<size_t>(k)], to = c[static_cast<size_t>((k + 1) % 3)];
            int j = 0;
            while (std::min(from, to) != std::min(m_mesh.corners[t][static_cast<size_t>(j)],
                                                  m_mesh.corners[t][static_cast<size_t>((j + 1) % 3)]) ||
                   std::max(from, to) != std::max(m_mesh.corners[t][static_cast<size_t>(j)],
                                                  m_mesh.corners[t][static_cast<size_t>((j + 1) % 3)]))
                ++j;
            const auto link = static_cast<size_t>(m_mesh.links[t][static_cast<size_t>(j)]);
            TopoDS_Edge edge = Edge(id, link);
            // The edge's line on the plane: its start and direction in the
            // plane's axes, with the same parametrisation by length.
            const gp_Pnt& start = m_mesh.Point(m_mesh.ends[link][0]);
            const gp_Vec along(start, m_mesh.Point(m_mesh.ends[link][1]));
            const gp_Vec offset(frame.Location(), start);
            const gp_Lin2d line(gp_Pnt2d(offset.Dot(xDir), offset.Dot(yDir)),
                                gp_Dir2d(along.Dot(xDir), along.Dot(yDir)));
            m_builder.UpdateEdge(edge, new Geom2d_Line(line), face, Precision::Confusion());
            m_builder.Add(wire, edge.Oriented(from < to ? TopAbs_FORWARD : TopAbs_REVERSED));
        }
        wire.Closed(true);
        m_builder.Add(face, wire);
        return face;
    }

    const Mesh& m_mesh;
    BRep_Builder m_builder;
    std::vector<TopoDS_Vertex> m_vertices;
    std::vector<int> m_vertexShell;
    std::vector<TopoDS_Edge> m_edges;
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
    // Editors may put a UTF-8 byte order mark before the text.
    const size_t text = data.compare(0, kByteOrderMark.size(), kByteOrderMark) == 0 ? kByteOrderMark.size() : 0;
    size_t start = text;
    while (start < data.size() && std::isspace(static_cast<unsigned char>(data[start])))
        ++start;
    if (data.size() - start >= 5 && TextStl::Is(std::string_view(data).substr(start, 5), "solid"))
        return ParseText(data, text, triangles, error);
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
