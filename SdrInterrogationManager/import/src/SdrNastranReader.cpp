// The Nastran bulk-data reader: fixed-field cards into grid points and
// triangles, and their conversion into a model body.
#include "SdrInterrogationManager/SdrNastranReader.h"
#include "SdrImportFile.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

#include "SdrInterrogationManager/SdrModelMaker.h"
#include "bsmmesh/bsm_tolerance.h"
#include "halvane/Diagnostics.h"
#include "threadlib/cmu_timing.h"

namespace {

using File = SdrImportFile;

// One line of the file: at most 99 characters, the rest of a longer line dropped.
bool ReadLine(FILE* f, std::string& line)
{
    char buffer[101];
    if (!std::fgets(buffer, sizeof buffer, f))
        return false;
    line = buffer;
    const bool complete = !line.empty() && line.back() == '\n';
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    if (line.size() > 99)
        line.resize(99);
    if (!complete) {
        int c;
        while ((c = std::fgetc(f)) != EOF && c != '\n') {
        }
    }
    return true;
}

std::string Field(const std::string& line, size_t start, size_t width)
{
    if (start >= line.size())
        return std::string();
    return line.substr(start, width);
}

// The card name: the line's first word, at most 8 characters.
std::string CardName(const std::string& line)
{
    char word[9] = {0};
    if (std::sscanf(line.c_str(), "%8s", word) != 1)
        return std::string();
    return word;
}

bool IsLarge(const std::string& name) { return name.find('*') != std::string::npos; }

// Small field n (1-based) or large field n (1-based, n >= 2) of a line.
std::string SmallField(const std::string& line, int n) { return Field(line, 8 * static_cast<size_t>(n - 1), 8); }
std::string LargeField(const std::string& line, int n) { return Field(line, 8 + 16 * static_cast<size_t>(n - 2), 16); }

struct CoordinateSystem {
    int kind = 1; // 0 cylindrical, 1 rectangular, 2 spherical
    int id = 0;
    CVec3D axis[3];
    CPos3D origin;
};

using Systems = std::map<int, CoordinateSystem>;

CVec3D Unit(const CVec3D& v)
{
    const double l = v.Length();
    return l > 0 ? CVec3D(v.x() / l, v.y() / l, v.z() / l) : v;
}

CVec3D Cross(const CVec3D& a, const CVec3D& b)
{
    return CVec3D(a.y() * b.z() - a.z() * b.y(), a.z() * b.x() - a.x() * b.z(), a.x() * b.y() - a.y() * b.x());
}

// A point of system s in the basic system.
CPos3D ToBasic(const CoordinateSystem& s, double x, double y, double z)
{
    return CPos3D(s.origin.x() + x * s.axis[0].x() + y * s.axis[1].x() + z * s.axis[2].x(),
                  s.origin.y() + x * s.axis[0].y() + y * s.axis[1].y() + z * s.axis[2].y(),
                  s.origin.z() + x * s.axis[0].z() + y * s.axis[1].z() + z * s.axis[2].z());
}

CVec3D TurnToBasic(const CoordinateSystem& s, const CVec3D& v)
{
    return CVec3D(v.x() * s.axis[0].x() + v.y() * s.axis[1].x() + v.z() * s.axis[2].x(),
                  v.x() * s.axis[0].y() + v.y() * s.axis[1].y() + v.z() * s.axis[2].y(),
                  v.x() * s.axis[0].z() + v.y() * s.axis[1].z() + v.z() * s.axis[2].z());
}

// The system of a CORD2 card from its points A (origin), B (on z) and C (in x-z).
bool MakeSystem(int kind, int id, int rid, const CPos3D& a, const CPos3D& b, const CPos3D& c, const Systems& systems,
                CoordinateSystem& out)
{
    out.kind = kind;
    out.id = id;
    const CVec3D z = Unit(b - a);
    const CVec3D y = Unit(Cross(z, c - a));
    const CVec3D x = Unit(Cross(y, z));
    out.axis[0] = x;
    out.axis[1] = y;
    out.axis[2] = z;
    out.origin = a;
    if (rid == 0)
        return true;
    auto it = systems.find(rid);
    if (it == systems.end())
        return false;
    for (CVec3D& axis : out.axis)
        axis = TurnToBasic(it->second, axis);
    out.origin = ToBasic(it->second, a.x(), a.y(), a.z());
    return true;
}

CPos3D GridPosition(const CoordinateSystem& s, double x1, double x2, double x3)
{
    const double degree = 3.1415926 / 180.0;
    switch (s.kind) {
    case 0:
        return ToBasic(s, x1 * std::cos(x2 * degree), x1 * std::sin(x2 * degree), x3);
    case 2:
        return ToBasic(s, x1 * std::sin(x2 * degree) * std::cos(x3 * degree),
                       x1 * std::sin(x2 * degree) * std::sin(x3 * degree), x1 * std::cos(x2 * degree));
    default:
        return ToBasic(s, x1, x2, x3);
    }
}

File OpenNastran(const std::string& path)
{
    const bool dotted = path.find('.') != std::string::npos;
    File f(std::fopen((dotted ? path : path + ".nas").c_str(), "r"));
    if (!f)
        f.reset(std::fopen((dotted ? path : path + ".nastran").c_str(), "r"));
    return f;
}

} // namespace

double SdrNastranReal(const std::string& field)
{
    std::string text;
    bool digit = false;
    for (size_t i = 0; i < field.size(); ++i) {
        const char ch = field[i];
        if (ch == ' ' || ch == '\t')
            continue;
        if ((ch == '+' || ch == '-') && digit && !text.empty() && text.back() != 'e' && text.back() != 'E')
            text.push_back('E');
        if (std::isdigit(static_cast<unsigned char>(ch)))
            digit = true;
        text.push_back(ch);
    }
    double v = 0.0;
    if (text.empty() || std::sscanf(text.c_str(), "%lf", &v) != 1)
        return 0.0;
    return v;
}

int SdrNastranInt(const std::string& field)
{
    int v = 0;
    if (std::sscanf(field.c_str(), "%d", &v) != 1)
        return 0;
    return v;
}

bool SdrImportNastranFile(const std::string& path, std::map<int, NastranGrid>& grids,
                          std::vector<std::array<int, 3>>& triangles)
{
    File f = OpenNastran(path);
    if (!f) {
        SdrSetImportError("Cannot open the Nastran file \"" + path + "\".");
        return false;
    }
    Systems systems;
    std::string line, next, third;
    // First pass: coordinate systems and grid points.
    while (ReadLine(f.get(), line)) {
        const std::string name = CardName(line);
        if (name == "ENDDATA")
            break;
        const bool large = IsLarge(name);
        if (name.compare(0, 5, "CORD2") == 0) {
            const char k = name.size() > 5 ? name[5] : ' ';
            const int kind = k == 'C' ? 0 : k == 'R' ? 1 : k == 'S' ? 2 : -1;
            int id = 0, rid = 0;
            double a[3], b[3], c[3];
            if (!large) {
                if (!ReadLine(f.get(), next))
                    break;
                id = SdrNastranInt(SmallField(line, 2));
                rid = SdrNastranInt(SmallField(line, 3));
                for (int i = 0; i < 3; ++i) {
                    a[i] = SdrNastranReal(SmallField(line, 4 + i));
                    b[i] = SdrNastranReal(SmallField(line, 7 + i));
                    c[i] = SdrNastranReal(SmallField(next, 2 + i));
                }
            } else {
                if (!ReadLine(f.get(), next) || !ReadLine(f.get(), third))
                    break;
                id = SdrNastranInt(LargeField(line, 2));
                rid = SdrNastranInt(LargeField(line, 3));
                a[0] = SdrNastranReal(LargeField(line, 4));
                a[1] = SdrNastranReal(LargeField(line, 5));
                a[2] = SdrNastranReal(LargeField(next, 2));
                for (int i = 0; i < 3; ++i)
                    b[i] = SdrNastranReal(LargeField(next, 3 + i));
                for (int i = 0; i < 3; ++i)
                    c[i] = SdrNastranReal(LargeField(third, 2 + i));
            }
            if (kind < 0) {
                TavDebug(L"SdrIM", 2, L"  Coordinate system card %s of unknown kind skipped\n", name.c_str());
                continue;
            }
            if (static_cast<int>(systems.size()) >= kMaxNastranSystems) {
                TavDebug(L"SdrIM", 2, L"  More than %d coordinate systems; system %d skipped\n", kMaxNastranSystems, id);
                continue;
            }
            CoordinateSystem s;
            if (!MakeSystem(kind, id, rid, CPos3D(a[0], a[1], a[2]), CPos3D(b[0], b[1], b[2]), CPos3D(c[0], c[1], c[2]),
                            systems, s)) {
                TavDebug(L"SdrIM", 2, L"  Coordinate system %d refers to the unknown system %d; skipped\n", id, rid);
                continue;
            }
            systems.emplace(id, s);
        } else if (name.compare(0, 4, "GRID") == 0) {
            int id = 0, cp = 0;
            double x[3];
            if (!large) {
                id = SdrNastranInt(SmallField(line, 2));
                cp = SdrNastranInt(SmallField(line, 3));
                for (int i = 0; i < 3; ++i)
                    x[i] = SdrNastranReal(SmallField(line, 4 + i));
            } else {
                if (!ReadLine(f.get(), next))
                    break;
                id = SdrNastranInt(LargeField(line, 2));
                cp = SdrNastranInt(LargeField(line, 3));
                x[0] = SdrNastranReal(LargeField(line, 4));
                x[1] = SdrNastranReal(LargeField(line, 5));
                x[2] = SdrNastranReal(LargeField(next, 2));
            }
            CPos3D position(x[0], x[1], x[2]);
            if (cp != 0) {
                auto it = systems.find(cp);
                if (it == systems.end()) {
                    TavDebug(L"SdrIM", 2, L"  Grid %d refers to the unknown system %d; skipped\n", id, cp);
                    continue;
                }
                position = GridPosition(it->second, x[0], x[1], x[2]);
            }
            grids.emplace(id, NastranGrid{id, position});
        }
    }
    // Second pass: the triangles.
    std::rewind(f.get());
    while (ReadLine(f.get(), line)) {
        const std::string name = CardName(line);
        if (name == "ENDDATA")
            break;
        const bool large = IsLarge(name);
        const bool tria = name.compare(0, 6, "CTRIA3") == 0;
        const bool quad = name.compare(0, 6, "CQUAD4") == 0;
        if (!tria && !quad)
            continue;
        int g[4] = {0, 0, 0, 0};
        if (!large) {
            for (int i = 0; i < (quad ? 4 : 3); ++i)
                g[i] = SdrNastranInt(SmallField(line, 4 + i));
        } else {
            if (!ReadLine(f.get(), next))
                break;
            g[0] = SdrNastranInt(LargeField(line, 4));
            g[1] = SdrNastranInt(LargeField(line, 5));
            g[2] = SdrNastranInt(LargeField(next, 2));
            if (quad)
                g[3] = SdrNastranInt(LargeField(next, 3));
        }
        triangles.push_back({g[0], g[1], g[2]});
        if (quad)
            triangles.push_back({g[2], g[3], g[0]});
    }
    return true;
}

void SdrGetNastranPointsBox(const std::map<int, NastranGrid>& grids, double scale, SdrImportBox& box)
{
    SdrImportBox data;
    for (const auto& [id, g] : grids)
        data.Widen(CPos3D(g.position.x() * scale, g.position.y() * scale, g.position.z() * scale));
    TavDebug(L"SdrIM", 2, L"File's bbox is [%.12le %.12le %.12le]\n", data.lo[0], data.lo[1], data.lo[2]);
    TavDebug(L"SdrIM", 2, L"               [%.12le %.12le %.12le]\n", data.hi[0], data.hi[1], data.hi[2]);
    box.Widen(data);
}

bool SdrSetNastranImportBox(const std::map<int, NastranGrid>& grids, SdrModel* model, double scale, double ratio,
                            int& nextFaceId)
{
    SdrImportBox box;
    SdrGetNastranPointsBox(grids, scale, box);
    return SdrSetModelBoxFromData(model, box, ratio, nextFaceId);
}

bool SdrConvertNastranToBodies(const std::string& path, SdrModel* model, double scale, double defeatureLength,
                               double ratio, int& nextFaceId, bool boxSet, bool sheet, bool debug)
{
    std::map<int, NastranGrid> grids;
    std::vector<std::array<int, 3>> triangles;
    SdrImportNastranFile(path, grids, triangles);
    TavDebug(L"SdrIM", 2,
             L"Nastran conversion:: Finished reading the nastran file into xmodel entities. Total time until now is %lf sec\n",
             GetThreadCpuSeconds());
    TavDebug(L"SdrIM", 2, L"Nastran conversion:: Nxpts=%d Nxtri=%d\n", static_cast<int>(grids.size()),
             static_cast<int>(triangles.size()));
    if (boxSet)
        return false;
    SdrSetNastranImportBox(grids, model, scale, ratio, nextFaceId);
    SdrBody* body = SdrModelMaker::CreateBody(SdrFreeBodyId(model, 1), sheet, model);
    if (!body) {
        TavDebug(L"SdrIM", 2, L"  Importing Nastran file. Why body ptr is null? \n");
        return false;
    }
    body->SetName("SdrNastranImport_" + path);
    const double v = defeatureLength;
    if (std::fabs(v) < bsm::zerotol) {
        body->mDefeatureLength = 0.0;
        body->mSkipDefeaturing = true;
    } else {
        body->mDefeatureLength = v < 0.0 ? 0.0001 : v;
    }
    SdrFace* face = SdrModelMaker::CreateFace(nextFaceId++, body);
    SdrFacet* facet = face ? SdrModelMaker::IssueGlobalFacet(body, id::invalidID) : nullptr;
    if (!facet || !SdrModelMaker::CreateCofacet(face, facet, 0))
        return false;
    for (size_t i = 0; i < triangles.size(); ++i) {
        SdrVertex* vv[3] = {nullptr, nullptr, nullptr};
        for (int c = 0; c < 3; ++c) {
            auto it = grids.find(triangles[i][static_cast<size_t>(c)]);
            if (it == grids.end()) {
                TavDebug(L"SdrIM", 2, L"Some error in reading verts. Body %s. Tri %d Ignored 1\n", body->GetCName(),
                         static_cast<int>(i));
                continue;
            }
            const CPos3D& p = it->second.position;
            vv[c] = SdrModelMaker::GetBodyVertex(p.x() * scale, p.y() * scale, p.z() * scale, body);
        }
        if (vv[0] && vv[1] && vv[2] && vv[0] != vv[1] && vv[1] != vv[2] && vv[0] != vv[2]) {
            SdrTriangle* t = SdrModelMaker::IssueBodyTriangle(vv[0], vv[1], vv[2], facet, body);
            if (t && debug)
                TavDebug(L"SdrIM", 2, L"%d: Facet %d; Tri Id %d; Verts [%d %d %d]\n", static_cast<int>(i),
                         facet->GetId(), t->GetId(), vv[0]->id, vv[1]->id, vv[2]->id);
            if (t && t->ComputeMinAltitude() < model->GetMinD()) {
                TavDebug(L"SdrIM", 2, L"  Zero area triangle? %le. Removed\n", t->mMinAltitude);
                SdrModelMaker::UnIssueBodyTriangle(t, body);
            }
        } else {
            TavDebug(L"SdrIM", 2, L"Some error in reading verts. Body %s. Tri %d Ignored 2\n", body->GetCName(),
                     static_cast<int>(i));
        }
    }
    TavDebug(L"SdrIM", 2, L"Nastran conversion:: Nsdrpts=%d Nsdrtri=%d\n",
             static_cast<int>(body->GetMesh()->point_list.size()), body->NumTriangles());
    int smooth = 0, creases = 0;
    body->GetMesh()->MarkCreaseEdges(smooth, creases, 2.0, false);
    SdrVerifyImportedBody(body);
    model->PropagatePreservedFlags(false);
    return true;
}
