// bsm_mesh: the mesh v6 file set (points, lines, triangles in a scaled
// planar frame) and the pseudo drawing file (".sm2").
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <string>

#include "bsm_mesh_files.h"
#include "bsmmesh/bsm_ids.h"
#include "bsmmesh/bsm_mesh.h"
#include "bsmmesh/bsm_process_state.h"
#include "bsmmesh/bsm_tolerance.h"
#include "halvane/Diagnostics.h"

using namespace bsm_files;

namespace {

// An empty base still gives a usable name, such as noname.pts.
AString V6Name(const AString& base, const wchar_t* extension)
{
    return (base.empty() ? AString(L"noname") : base) + extension;
}

bool Open(CToken_istream& in, const AString& file)
{
    return in.Open(std::filesystem::path(static_cast<const std::wstring&>(file)), 64) && in.good();
}

bool Open(CToken_ostream& out, const AString& file)
{
    return out.Open(std::filesystem::path(static_cast<const std::wstring&>(file)), 32) && out.good();
}

// Reads a real when one comes next; the stream is left as it was otherwise.
bool ReadOptionalReal(CToken_istream& in, double& v)
{
    // The position is taken before the attempt, because a failed read may already have moved the
    // stream.
    io::StreamPos at = in.Tell();
    if (in.ReadReal(v))
        return true;
    // The error is cleared first, so that the seek works on a good stream and the caller can read
    // on as if nothing was tried.
    in.ResetError();
    in.Seek(at);
    return false;
}

} // namespace

// Finds the centre as the point at equal distance from the three corners, which gives two linear
// equations in cx and cy. The result lies in the xy plane; heights matter just for the check that
// skipZCheck turns off.
bool bsm_triangle_Circumcircle(const bsm_triangle* t, double& cx, double& cy, double& r2, bool skipZCheck)
{
    const bsm_point *p0 = t->P[0], *p1 = t->P[1], *p2 = t->P[2];
    // The heights are compared exactly, without a tolerance.
    if (!skipZCheck && !(p0->z() == p1->z() && p1->z() == p2->z()))
        return false;
    double x0 = p0->x(), y0 = p0->y(), x1 = p1->x(), y1 = p1->y(), x2 = p2->x(), y2 = p2->y();
    // D is twice the signed area. Near zero the corners lie on a line, no centre exists, and the
    // divisions below would blow up.
    double D = (x0 - x1) * (y0 - y2) - (y0 - y1) * (x0 - x2);
    if (std::fabs(D) < bsm::MinDSqr)
        return false;
    double u = x0 * x0 + y0 * y0;
    // v and w are the differences of the squared distances of the corners from the origin. For
    // (0,0), (2,0), (0,2): D is 4, v and w are -4, the centre comes out as (1,1) and r2 as 2.
    double v = u - x1 * x1 - y1 * y1;
    double w = u - x2 * x2 - y2 * y2;
    cx = (v * (y0 - y2) - w * (y0 - y1)) * 0.5 / D;
    cy = (w * (x0 - x1) - (x0 - x2) * v) * 0.5 / D;
    auto d2 = [&](double x, double y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy); };
    // Rounding makes the three distances differ slightly. Taking the smallest keeps every corner
    // on or outside the circle as computed.
    r2 = std::fmin(d2(x0, y0), std::fmin(d2(x1, y1), d2(x2, y2)));
    return true;
}

// Gives points and elements consecutive ids in list order. A null argument means the default
// start; otherwise the variable returns the next free id, so one count can run on over several
// meshes.
bool bsm_mesh::RenumberForMeshV6(int* firstPointId, int* firstElementId)
{
    int pid = firstPointId ? *firstPointId : 0;
    // Elements start at 1 by default because the triangle file uses 0 for a missing neighbour.
    int eid = firstElementId ? *firstElementId : 1;
    for (auto& p : point_list)
        p->id = pid++;
    for (auto& e : element_list)
        e->id = eid++;
    if (firstPointId)
        *firstPointId = pid;
    if (firstElementId)
        *firstElementId = eid;
    // The id map still refers to the old ids and must not be used for lookups any more.
    pt_id_map_valid = false;
    return true;
}

bool bsm_mesh::WriteMeshV6(const AString& baseName, double scale, double xlo, double ylo, double xhi, double yhi,
                           int type)
{
    RecordingGuard guard(*this);
    if (type == 2)
        RecordOperation(AString(L"COMMAND_write meshv6mesh ") + baseName + L"\n");
    // The triangle file has no form for rectangles, so such a mesh is refused before a file of the
    // set is opened.
    if (num_rectangles > 0)
        return false;
    if (type == 1)
        return WriteOldMesh(baseName);
    if (type < 2 || type > 4) {
        TAV_ASSERT_TEXT(false, "0 != 0");
        return false;
    }
    // The files refer to one another by id, so renumbering has to come before the first of them is
    // written.
    if (!keep_entity_ids)
        RenumberForMeshV6(nullptr, nullptr);
    const double b[4] = {xlo, ylo, xhi, yhi};
    bool ok = WritePtsFile(baseName, scale, type, b);
    // The writer is called before ok is tested, so a failure in one file does not keep the others
    // from being written, yet the result is still false.
    if (type == 2)
        ok = WriteLinFile(baseName, type) && ok;
    return WriteTriFile(scale, baseName, type) && ok;
}

bool bsm_mesh::WritePtsFile(const AString& baseName, double scale, int type, const double box4[4])
{
    CToken_ostream out;
    if (!Open(out, V6Name(baseName, type == 2 ? L".pts" : L".spt")))
        return false;
    out.SetPrecision(15);
    const bsm::EnvironmentSwitches& env = bsm::Switches();
    char line[128];
    if (type == 2 || type == 3) {
        // These header lines go to types 2 and 3, and each can be switched off through the
        // environment switches.
        if (!env.noMinDInPtsFile) {
            std::snprintf(line, sizeof line, "m %.15lf", bsm::MinD * scale);
            out << io::NoFormat(AString::FromUtf8(line)) << io::eol;
        }
        // ReadPtsFile looks for this line when it is called without a positive scale; a file
        // lacking it can be read back just by a caller that knows the scale.
        if (!env.noScaleFactorInPtsFile) {
            std::snprintf(line, sizeof line, "s %.15lf", scale);
            out << io::NoFormat(AString::FromUtf8(line)) << io::eol;
        }
    }
    // The box corners are used as passed while the points are scaled, so both meet in the frame of
    // the file.
    const double cx = (box4[0] + box4[2]) / 2.0, cy = (box4[1] + box4[3]) / 2.0;
    for (auto& p : point_list) {
        double x = p->x() * scale, y = p->y() * scale;
        // The weight is the squared distance to the box centre. With a box from (0,0) to (10,10),
        // a scaled point (8,9) gets 9 + 16 = 25.
        double w = (x - cx) * (x - cx) + (y - cy) * (y - cy);
        out << io::Keyword(L"p") << static_cast<int>(p->id) << x << y << w;
        // A point off the plane z = 0 keeps its height after the weight, so
        // that a mesh read back is the mesh written.
        if (p->z() != 0.0)
            out << io::Keyword(L"z") << p->z() * scale;
        out << io::eol;
    }
    out << io::Keyword(L"end") << io::eol;
    out.Close();
    return !out.fail();
}

bool bsm_mesh::WriteLinFile(const AString& baseName, int type)
{
    // Types 3 and 4 have no line file; that counts as success.
    if (type == 3 || type == 4)
        return true;
    CToken_ostream out;
    if (!Open(out, V6Name(baseName, L".lin")))
        return false;
    auto triangle = [](bsm_element* e) { return e && e->IsTriangle() ? e : nullptr; };
    for (auto& ref : lineseg_list) {
        bsm_lineseg* s = ref.get();
        // Other segments need no line here, since ReadTriFile rebuilds them with the triangles.
        if (!s->IsPreservedOrFacetBoundary())
            continue;
        bsm_element* t1 = triangle(s->FirstElement());
        bsm_element* t2 = triangle(s->SecondElement());
        // In a mesh with elements a segment without a triangle is left out. In a mesh of bare
        // lines it is written with n 0 and m -1 -1.
        if (!element_list.empty() && !t1) {
            TAV_ASSERT_TEXT(false, "tri1 != 0");
            continue;
        }
        int a = s->From->id, b = s->To->id;
        int n = t1 ? t1->id : 0;
        int m1 = t1 && t1->facet ? t1->facet->id : -1;
        int m2 = t2 && t2->facet ? t2->facet->id : -1;
        // Picks the triangle to name, or turns the line round. Take segment 4 to 7 whose first
        // triangle is 12 in facet 3 with sense 1. If a second triangle 15 in facet 5 exists, the
        // line is "4 7 n 15 m 5 3"; if not, it is "7 4 n 12 m 3 -1".
        if (t1 && t1->LineSegSense(s) == 1) {
            if (t2) {
                n = t2->id;
                std::swap(m1, m2);
            } else {
                std::swap(a, b);
            }
        }
        out << io::Keyword(L"l") << a << b << io::Keyword(L"n") << n << io::Keyword(L"m") << m1 << m2 << io::eol;
    }
    out << io::Keyword(L"end") << io::eol;
    out.Close();
    return !out.fail();
}

bool bsm_mesh::WriteTriFile(double scale, const AString& baseName, int type)
{
    CToken_ostream out;
    if (!Open(out, V6Name(baseName, type == 2 ? L".tri" : L".sti")))
        return false;
    out.SetPrecision(14);
    const wchar_t* indent = type == 2 ? L"    " : L"  ";
    const wchar_t* lastIndent = type == 2 ? L"  " : L" ";
    for (auto& ref : element_list) {
        if (!ref->IsTriangle())
            continue;
        auto* t = static_cast<bsm_triangle*>(ref.get());
        double cx, cy, r2;
        // The height check is skipped, so a tilted triangle gets the circle of its projection. A
        // triangle without a circle ends the write with failure before any of its own lines are
        // put out.
        if (!bsm_triangle_Circumcircle(t, cx, cy, r2, true))
            return false;
        out << io::Keyword(L"t") << static_cast<int>(t->id);
        // Types 3 and 4 have six node places, with -1 where a mid-side node would stand. Corners
        // 4, 5, 6 become 4 -1 -1 5 -1 6, and ReadTriFile picks places 0, 3 and 5 again.
        if (type == 2)
            out << static_cast<int>(t->P[0]->id) << static_cast<int>(t->P[1]->id) << static_cast<int>(t->P[2]->id);
        else
            out << static_cast<int>(t->P[0]->id) << -1 << -1 << static_cast<int>(t->P[1]->id) << -1
                << static_cast<int>(t->P[2]->id);
        out << io::eol << io::NoFormat(indent);
        for (unsigned i = 0; i < 3; ++i) {
            bsm_element* n = t->GetNeighbour(i);
            out << static_cast<int>(n ? n->id : 0);
        }
        // The squared radius scales with the square, the centre linearly: at scale 10, r2 2
        // becomes 200 and a centre at 1 becomes 10.
        out << io::eol << io::NoFormat(indent) << r2 * scale * scale << cx * scale << cy * scale << io::eol;
        int k = t->facet ? t->facet->object2did : -1;
        // The facet id follows the object id, so that facets keep their ids.
        out << io::NoFormat(lastIndent) << io::Keyword(L"a") << k << io::Keyword(L"f")
            << static_cast<int>(t->facet ? t->facet->id : -1) << io::eol;
    }
    out << io::Keyword(L"end") << io::eol;
    out.Close();
    return !out.fail();
}

bool bsm_mesh::ReadMeshV6(const AString& baseName, double scale, int type)
{
    RecordingGuard guard(*this);
    RecordOperation(AString(L"COMMAND_read meshv6mesh ") + baseName + L"\n");
    if (type == 1)
        return ReadOldMesh(baseName);
    if (type < 2 || type > 4)
        return false;
    // Points come first, since triangles name them by id, and lines come last, since they just
    // mark segments that the triangles have created.
    if (!ReadPtsFile(baseName, scale, type))
        return false;
    pt_id_map_valid = true;
    if (!ReadTriFile(baseName, type))
        return false;
    return type != 2 || ReadLinFile(baseName, type);
}

bool bsm_mesh::ReadPtsFile(const AString& baseName, double scale, int type)
{
    AString file = V6Name(baseName, type == 2 ? L".pts" : L".spt");
    CToken_istream in;
    if (!Open(in, file))
        return false;
    // A scale of zero or less asks for the value stored in the file.
    if (scale <= 0) {
        if (!in.SkipToKeyword(L"s")) {
            AddError(kNoScaleFactor, L"No scale_factor in .pts file.");
            TavDebug(L"", 1, L"ImportMesh() called with scale_factor missing in .pts file, fatal error.\n");
            return false;
        }
        if (!in.ReadReal(scale) || scale <= 0) {
            AddReadError(*this, file, in, L"the scale factor is not a positive number");
            return false;
        }
        // The search for the scale has moved the stream, so reading starts again from the top to
        // meet the point lines.
        in.Seek(io::StreamPos{});
    }
    // The file holds scaled coordinates: at scale 1000 a stored 2500 becomes 2.5.
    const double inv = 1.0 / scale;
    // The z range starts at plus and minus MinD and not inverted like x and y, so a flat mesh
    // still gets a box with some thickness.
    double b[6] = {DBL_MAX, DBL_MAX, -bsm::MinD, -DBL_MAX, -DBL_MAX, bsm::MinD};
    while (in.SkipToKeyword(L"p")) {
        int pid;
        double x, y, w = 0.0, z = 0.0;
        if (!in.ReadInt(pid) || !in.ReadReal(x) || !in.ReadReal(y)) {
            AddReadError(*this, file, in);
            return false;
        }
        // Type 4 must have the weight, the others may leave it out. The value is read to get past
        // it and is not used further.
        if (type == 4 && !in.ReadReal(w)) {
            AddReadError(*this, file, in);
            return false;
        }
        if (type != 4)
            ReadOptionalReal(in, w);
        // The height is optional after the weight; without it z stays 0. This works because
        // ReadOptionalReal puts the stream back when no weight is there.
        if (in.IsNextKeyword(L"z")) {
            in.ReadKeyword(L"z");
            if (!in.ReadReal(z)) {
                AddReadError(*this, file, in);
                return false;
            }
        }
        x *= inv;
        y *= inv;
        z *= inv;
        b[0] = std::fmin(b[0], x);
        b[1] = std::fmin(b[1], y);
        b[2] = std::fmin(b[2], z);
        b[3] = std::fmax(b[3], x);
        b[4] = std::fmax(b[4], y);
        b[5] = std::fmax(b[5], z);
        if (reuse_file_ids)
            bsm::SetNextPointId(pid);
        bsm_point* p = IssuePoint(x, y, z, true, true);
        if (!p)
            return false;
        // The id of the file is kept whatever reuse_file_ids says, because the triangle and line
        // files refer to it.
        p->id = pid;
    }
    // The loop also ends when the stream breaks, so that case has to be told apart here from a
    // normal end.
    if (in.fail()) {
        AddReadError(*this, file, in);
        return false;
    }
    // Without points the x and y limits are still inverted and would make a senseless box.
    if (!point_list.empty())
        SetBoundingBox(b[0], b[1], b[2], b[3], b[4], b[5]);
    // For the other types the tree is built at the end of ReadTriFile, after the mid-side points
    // have been taken out.
    if (type == 2)
        UpdatePointTree();
    BuildPointIdMap();
    return true;
}

bool bsm_mesh::ReadTriFile(const AString& baseName, int type)
{
    AString file = V6Name(baseName, type == 2 ? L".tri" : L".sti");
    CToken_istream in;
    if (!Open(in, file))
        return false;
    while (in.SkipToKeyword(L"t")) {
        int eid;
        int slots[6] = {0, 0, 0, 0, 0, 0};
        const int n = type == 2 ? 3 : 6;
        bool ok = in.ReadInt(eid);
        for (int i = 0; i < n && ok; ++i)
            ok = in.ReadInt(slots[i]);
        // Type 4 must have three neighbour ids and three reals here. They are checked for presence
        // and dropped; for the other types the search for "a" below passes over them.
        if (ok && type == 4) {
            int neighbour;
            double value;
            for (int i = 0; i < 3 && ok; ++i)
                ok = in.ReadInt(neighbour);
            for (int i = 0; i < 3 && ok; ++i)
                ok = in.ReadReal(value);
        }
        if (!ok) {
            AddReadError(*this, file, in);
            return false;
        }
        int nodes[3] = {slots[0], slots[1], slots[2]};
        if (type != 2) {
            // Mid-side nodes are removed from the mesh, which keeps corner nodes only. Two
            // triangles can share such a node: the erased map entry makes the second lookup find
            // nothing, so it is not removed twice.
            for (int mid : {slots[1], slots[2], slots[4]}) {
                if (mid <= 0)
                    continue;
                if (bsm_point* p = GetPointById(mid)) {
                    UnissuePoint(p);
                    pt_id_map.erase(mid);
                }
            }
            nodes[0] = slots[0];
            nodes[1] = slots[3];
            nodes[2] = slots[5];
        }
        int k;
        if (!in.SkipToKeyword(L"a") || !in.ReadInt(k)) {
            AddReadError(*this, file, in, L"the object id of a triangle is missing");
            return false;
        }
        // The facet id used when no "f" follows. An object id of 4 gives facet 4 for type 4 and
        // facet 5 otherwise.
        int fid = type == 4 ? k : k + 1;
        if (in.IsNextKeyword(L"f")) {
            in.ReadKeyword(L"f");
            if (!in.ReadInt(fid)) {
                AddReadError(*this, file, in);
                return false;
            }
        }
        // A facet is made when its id first turns up, and later triangles with that id join it.
        bsm_facet* facet = GetFacetById(fid);
        if (!facet)
            facet = IssueFacet(2, name, k, fid);
        if (!facet)
            return false;
        if (reuse_file_ids)
            bsm::SetNextElementId(eid);
        if (!IssueTriangle(GetPointById(nodes[0]), GetPointById(nodes[1]), GetPointById(nodes[2]), facet)) {
            AddReadError(*this, file, in, L"a triangle cannot be issued");
            return false;
        }
    }
    if (in.fail()) {
        AddReadError(*this, file, in);
        return false;
    }
    if (type != 2)
        UpdatePointTree();
    return true;
}

bool bsm_mesh::ReadLinFile(const AString& baseName, int type)
{
    (void)type;
    AString file = V6Name(baseName, L".lin");
    CToken_istream in;
    if (!Open(in, file))
        return false;
    // The rest of each line, the triangle and facet ids after n and m, is passed over by the next
    // search.
    while (in.SkipToKeyword(L"l")) {
        int a, b;
        if (!in.ReadInt(a) || !in.ReadInt(b)) {
            AddReadError(*this, file, in);
            return false;
        }
        bsm_point* p = GetPointById(a);
        bsm_point* q = GetPointById(b);
        bsm_lineseg* s = p && q ? FindLineSeg(p, q, false) : nullptr;
        if (!s) {
            TavDebug(L"", 1, L"Line-segment in .lin file, not found in mesh ???\n");
            return false;
        }
        // Facet boundaries come back marked as preserved too, since the file does not tell the two
        // kinds of segment apart.
        s->preserved_a = 1;
    }
    return !in.fail();
}

// Writes a drawing with no items: apart from the extent, the text is fixed.
bool bsm_mesh::WritePseudoSm2File(const AString& baseName, double x1, double y1, double x2, double y2)
{
    RecordingGuard guard(*this);
    RecordOperation(AString(L"COMMAND_write pseudosm2file ") + baseName + L"\n");
    std::string path = baseName.ToUtf8() + ".sm2";
    if (FILE* existing = std::fopen(path.c_str(), "r")) {
        std::fclose(existing);
        return false; // an existing file is never overwritten
    }
    FILE* f = std::fopen(path.c_str(), "w");
    if (!f)
        return false;
    std::fputs("B_HEADER\nFileSign SLD2 FormVers 1.100 CreaSign MOD2 CreaVers 3.000\nE_HEADER\n", f);
    std::fputs("B_DATA \nB_SETNGS \nUnits meters \nPlane XY \nExtent \n", f);
    std::fprintf(f, "%lf %lf\n%lf %lf\n", x1, y1, x2, y2);
    std::fputs("MaxId 0 \nDefColor 8 \nDefTexSz 1.53846153846154 \nGridSnap Y VertSnap Y \nCoordSys 0 0 0 \nGrid "
               "cartesian 2 2 \nGridVis Y \nDrawKey Y \nE_SETNGS \nB_ITEMS 0 \nE_ITEMS \nE_DATA \n",
               f);
    // Buffered text may reach the disk just at the close, so a late write error shows up in this
    // result.
    return std::fclose(f) == 0;
}
