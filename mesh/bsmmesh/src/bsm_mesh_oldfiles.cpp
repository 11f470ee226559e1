// bsm_mesh: the old mesh file set: points (".pnt"), elements with the true
// mid points (".fac"), facet attributes (".mfc") and wire bonds (".wbd").
#include <cfloat>
#include <cmath>
#include <string>

#include "bsm_mesh_files.h"
#include "bsmmesh/bsm_ids.h"
#include "bsmmesh/bsm_mesh.h"
#include "bsmmesh/bsm_tolerance.h"
#include "halvane/Diagnostics.h"
#include "threadlib/cmu_text_error.h"

using namespace bsm_files;

namespace {

// A facet id range of one ".mfc" record longer than this is refused: the
// writer always writes ranges of one, and a file must not make the reader
// issue facets without end.
constexpr long long kMaxFacetRange = 1000000;

std::string Utf8Of(const AString& s) { return s.ToUtf8(); }

void LogUnits(const bsm_mesh& mesh, const wchar_t* siFormat, const wchar_t* userFormat)
{
    // The converted text stays in a named local so that the pointer from c_str() is still valid
    // while TavDebug formats the message.
    std::string unit = Utf8Of(mesh.unit_conv_name);
    TavDebug(L"", 1, mesh.in_si_units ? siFormat : userFormat, unit.c_str(), mesh.unit_conv_ratio);
}

} // namespace

// Writes the four files in a fixed order and stops at the first one that fails. Files finished
// before the failure are left as they are, so a false result can leave an incomplete set behind.
bool bsm_mesh::WriteOldMesh(const AString& baseName)
{
    RecordingGuard guard(*this);
    RecordOperation(AString(L"COMMAND_write oldmesh ") + baseName + L"\n");
    return WritePntFile(baseName) && WriteFacFile(baseName) && WriteMfcFile(baseName) && WriteWbdFile(baseName);
}

// The read order follows the references between the files. Facets come first and points second,
// because each element record names its corner points and its facet by id. A failure leaves
// whatever was already issued in the mesh; nothing is rolled back here.
bool bsm_mesh::ReadOldMesh(const AString& baseName)
{
    RecordingGuard guard(*this);
    RecordOperation(AString(L"COMMAND_read oldmesh ") + baseName + L"\n");
    if (!ReadMfcFile(baseName) || !ReadPntFile(baseName))
        return false;
    // Set only when all points are in, and before ReadFacFile starts to resolve point ids.
    pt_id_map_valid = true;
    return ReadFacFile(baseName) && ReadWbdFile(baseName);
}

bool bsm_mesh::WritePntFile(const AString& baseName)
{
    AString file = FileName(*this, baseName, L".pnt");
    CToken_ostream out;
    if (!OpenForWriting(*this, file, out))
        return false;
    // Returns true on failure, the reverse of the methods around it, and adds the error itself.
    // Callers must leave on the first true, otherwise the same failure is reported again.
    auto failed = [&]() {
        if (!out.fail())
            return false;
        AddError(kWriteFailed, file);
        return true;
    };
    // ReadPntFile reads exactly this many "p" records, so the count and the records that follow
    // have to agree.
    out << io::Keyword(L"points") << static_cast<int>(point_list.size()) << io::eol;
    if (failed())
        return false;
    LogUnits(*this,
             L"Writing pnt file: mesh is in memory in SI units; unit_conv_name = %s; unit_conv_ratio = %.6le; \n",
             L"Writing pnt file: mesh is in memory in user units; unit_conv_name = %s; unit_conv_ratio = %.6le; \n");
    out.Scientific(CToken_ostream::kScientific);
    out.SetPrecision(14);
    // Coordinates, box and MinD are all multiplied by this factor on the way out, and ReadPntFile
    // applies the FromFile factor to the same values. A new length in the file needs both.
    const double f = ToFile(*this);
    // The ids printed here must be the ones WriteFacFile prints for corners and segment ends,
    // since ids are the only link between the two files.
    if (!ForEachNumbered(point_list, keep_entity_ids, "p != 0", [&](bsm_point* p) {
            out << io::Keyword(L"p") << static_cast<int>(p->id) << p->x() * f << p->y() * f << p->z() * f
                << io::eol;
            return !failed();
        }))
        return false;
    out << io::Keyword(L"end_points") << io::eol;
    // The box goes out with the even entries first and then the odd ones. A box held as {0, 10, 1,
    // 11, 2, 12} is written as 0 1 2 10 11 12, and ReadPntFile hands the values to
    // FinishFilePoints in that file order.
    out << io::Keyword(L"box") << box[0] * f << box[2] * f << box[4] * f << box[1] * f << box[3] * f << box[5] * f
        << io::eol;
    out << io::Keyword(L"MinD") << bsm::MinD * f << io::eol;
    out.Close();
    return !failed();
}

bool bsm_mesh::WriteFacFile(const AString& baseName)
{
    AString file = FileName(*this, baseName, L".fac");
    CToken_ostream out;
    if (!OpenForWriting(*this, file, out))
        return false;
    out << io::Keyword(L"faces_v2") << static_cast<int>(element_list.size()) << io::eol;
    if (out.fail()) {
        AddError(kWriteFailed, file);
        return false;
    }
    // The callback does not look at the stream, so a write error inside the loop shows up only in
    // the check after Close.
    ForEachNumbered(element_list, keep_entity_ids, "t != 0", [&](bsm_element* e) {
        const int n = e->NumPoints();
        // The letter tells the reader how many point ids follow: three after "f", four after "r".
        // A triangle 12 on points 4, 7 and 9 in facet 3 becomes "f 12 4 7 9 h 0 0 1 3".
        out << io::Keyword(n <= 3 ? L"f" : L"r") << static_cast<int>(e->id);
        for (int i = 0; i < n; ++i) {
            bsm_point* p = e->GetPoint(static_cast<unsigned>(i));
            out << static_cast<int>(p ? p->id : -1);
        }
        // ReadFacFile refuses a record whose third number after "h" is not 1. An element without a
        // facet gets facet id -1.
        out << io::Keyword(L"h") << 0 << 0 << 1 << static_cast<int>(e->facet ? e->facet->id : -1) << io::eol;
        return true;
    });
    WriteTrueMidPointSections(out);
    out.Close();
    if (out.fail()) {
        AddError(kWriteFailed, file);
        return false;
    }
    return true;
}

// Appends two optional sections to the element file. With keep_true_midpts off nothing is written
// and the file ends after the elements, which ReadTrueMidPointSections accepts.
bool bsm_mesh::WriteTrueMidPointSections(CToken_ostream& out)
{
    if (!keep_true_midpts)
        return true;
    const double f = ToFile(*this);
    // Records are collected as text first because the count stands in front of them and is known
    // only after the loop.
    std::string lines;
    char buffer[256];
    int count = 0;
    std::vector<bsm_lineseg*> curved;
    // Walking the segment list and looking each one up in the map makes the record order follow
    // the list, not the order of the map.
    for (auto& ref : lineseg_list) {
        bsm_lineseg* s = ref.get();
        if (!s)
            continue;
        auto it = true_midpt_map.find(s);
        if (it == true_midpt_map.end())
            continue;
        curved.push_back(s);
        ++count;
        std::snprintf(buffer, sizeof buffer, "e %d %d %d %.12le %.12le %.12le\n", count, s->From->id, s->To->id,
                      it->second.x() * f, it->second.y() * f, it->second.z() * f);
        lines += buffer;
    }
    out << io::Keyword(L"NumTrueMidPoints") << count << io::eol;
    out << io::NoFormat(AString::FromUtf8(lines));
    out << io::Keyword(L"EndTrueMidPointsSection") << io::eol;

    lines.clear();
    count = 0;
    // Neighbouring segments share end points, and the visit marks keep such a point from being
    // written twice. With curved segments 4-7 and 7-9 and point 7 incompletely pulled, the section
    // holds the single record "p 1 7". Only end points of curved segments are considered.
    NewVisitStamp();
    for (bsm_lineseg* s : curved) {
        for (bsm_point* p : {s->From, s->To}) {
            if (!p || IsVisited(p))
                continue;
            MarkVisited(p);
            if (IsIncompletelyPulledPoint(p)) {
                ++count;
                std::snprintf(buffer, sizeof buffer, "p %d %d\n", count, p->id);
                lines += buffer;
            }
        }
    }
    // A fresh stamp drops the marks made above, so they do not look like visits to the next user
    // of the stamp.
    NewVisitStamp();
    out << io::Keyword(L"NumIncompletelyPulledTrueSurfacePoints") << count << io::eol;
    out << io::NoFormat(AString::FromUtf8(lines));
    out << io::Keyword(L"EndIncompletelyPulledTrueSurfacePointsSection") << io::eol;
    return true;
}

bool bsm_mesh::WriteMfcFile(const AString& baseName)
{
    AString file = FileName(*this, baseName, L".mfc");
    CToken_ostream out;
    if (!OpenForWriting(*this, file, out))
        return false;
    out << io::Keyword(L"facet_material_info") << io::eol;
    if (out.fail()) {
        AddError(kWriteFailed, file);
        return false;
    }
    // No count is written for this file; ReadMfcFile takes records until the end of the file.
    for (auto& ref : facet_list) {
        bsm_facet* fct = ref.get();
        TAV_ASSERT_TEXT(fct != nullptr, "ff != 0");
        if (!fct)
            continue;
        // The id appears twice because a record ends with the first and last id of a range. The
        // ids are written as they stand in memory, and the element records refer to the same ones.
        out << io::Keyword(L"f") << static_cast<int>(fct->inside_solid_id) << static_cast<int>(fct->outside_solid_id)
            << static_cast<int>(fct->object2did) << static_cast<int>(fct->type) << fct->name
            << static_cast<int>(fct->id) << static_cast<int>(fct->id);
    }
    out.Close();
    return true;
}

bool bsm_mesh::ReadPntFile(const AString& baseName)
{
    AString file = FileName(*this, baseName, L".pnt");
    CToken_istream in;
    if (!OpenForReading(*this, file, in))
        return false;
    int n = 0;
    if (!in.ReadKeyword(L"points") || !in.ReadInt(n) || n < 0) {
        // If the stream has not failed, the keyword and number were read and only the sign was
        // wrong, so that reason is given explicitly.
        AddReadError(*this, file, in, in.fail() ? nullptr : L"a negative point count");
        return false;
    }
    // The id map and its bounds start afresh before any point of this file is issued.
    pt_id_map.clear();
    pt_id_min = pt_id_max = 1;
    LogUnits(*this,
             L"Reading pnt file: keeping mesh in memory in SI units; unit_conv_name = %s; unit_conv_ratio = %.6le; \n",
             L"Reading pnt file: keeping mesh in memory in user units; unit_conv_name = %s; unit_conv_ratio = "
             L"%.6le; \n");
    const double r = FromFile(*this);
    for (int i = 0; i < n; ++i) {
        int pid;
        double x, y, z;
        if (!in.ReadKeyword(L"p") || !in.ReadInt(pid) || !in.ReadReal(x) || !in.ReadReal(y) || !in.ReadReal(z)) {
            AddReadError(*this, file, in);
            return false;
        }
        IssueFilePoint(pid, x * r, y * r, z * r);
    }
    double b[6];
    // Skipping ahead passes over "end_points". The box is optional, but once the keyword is found
    // all six numbers must be there.
    bool haveBox = in.SkipToKeyword(L"box");
    if (haveBox) {
        for (double& v : b) {
            if (!in.ReadReal(v)) {
                AddReadError(*this, file, in);
                return false;
            }
            v *= r;
        }
    }
    // A null pointer tells FinishFilePoints that the file gave no box.
    if (!FinishFilePoints(haveBox ? b : nullptr))
        return false;
    // The negative start value means that no MinD was found. Zero or negative values from the file
    // are ignored as well, and the current tolerance then stays in force.
    double minD = -1.0;
    if (in.SkipToKeyword(L"MinD")) {
        if (!in.ReadReal(minD)) {
            AddReadError(*this, file, in);
            return false;
        }
        minD *= r;
    }
    if (minD > 0) {
        TavDebug(L"", 1, L"Overiding mind to the val found in the file: %.12le\n", minD);
        // MinD belongs to bsm and not to this mesh, so the new value reaches all code that uses
        // it.
        bsm::OverrideMinD(minD, -1);
        TavDebug(L"", 1, L"mind is %.12le\n", bsm::MinD);
    }
    return true;
}

bool bsm_mesh::ReadMfcFile(const AString& baseName)
{
    AString file = FileName(*this, baseName, L".mfc");
    CToken_istream in;
    if (!OpenForReading(*this, file, in))
        return false;
    if (!in.ReadKeyword(L"facet_material_info")) {
        AddReadError(*this, file, in);
        return false;
    }
    // A file with only the header line is valid and gives no facets.
    while (!in.AtEof()) {
        int inside, outside, object2d, type, first, last;
        AString facetName;
        if (!in.ReadKeyword(L"f") || !in.ReadInt(inside) || !in.ReadInt(outside) || !in.ReadInt(object2d) ||
            !in.ReadInt(type) || !in.ReadString(facetName) || !in.ReadInt(first) || !in.ReadInt(last)) {
            AddReadError(*this, file, in);
            return false;
        }
        // The difference is taken in long long because two int ids can lie further apart than an
        // int can hold, such as -2000000000 and 2000000000. Ids 1 to 1000000 differ by 999999 and
        // pass; 1 to 1000001 is refused.
        if (static_cast<long long>(last) - first >= kMaxFacetRange) {
            AddReadError(*this, file, in, L"facet id range too large");
            return false;
        }
        // A range whose last id is below its first issues nothing and is not an error.
        for (int fid = first; fid <= last; ++fid) {
            // An id already in use ends the read, whether it was repeated in the file or was in
            // the mesh before.
            if (GetFacetById(fid))
                return false;
            bsm_facet* f = IssueFacet(type, facetName, -1, fid);
            if (!f)
                return false;
            f->inside_solid_id = inside;
            f->outside_solid_id = outside;
            f->object2did = object2d;
        }
    }
    return true;
}

bool bsm_mesh::ReadFacFile(const AString& baseName)
{
    AString file = FileName(*this, baseName, L".fac");
    CToken_istream in;
    if (!OpenForReading(*this, file, in))
        return false;
    int n = 0;
    if (!in.ReadKeyword(L"faces_v2") || !in.ReadInt(n) || n < 0) {
        AddReadError(*this, file, in, in.fail() ? nullptr : L"a negative element count");
        return false;
    }
    bool allIssued = true;
    for (int k = 0; k < n; ++k) {
        AString kind;
        if (!in.ReadWord(kind)) {
            AddReadError(*this, file, in);
            return false;
        }
        if (kind != L"f" && kind != L"r") {
            // An unknown record is a read error that names its line.
            AddReadError(*this, file, in, (L"unknown element record '" + kind + L"'").c_str());
            return false;
        }
        const int nodes = kind == L"f" ? 3 : 4;
        int eid, ids[4] = {0, 0, 0, 0}, h1, h2, one, fid;
        bool ok = in.ReadInt(eid);
        // The loop stops at the first id that cannot be read. For a triangle the fourth entry
        // stays 0.
        for (int i = 0; i < nodes && ok; ++i)
            ok = in.ReadInt(ids[i]);
        ok = ok && in.ReadKeyword(L"h") && in.ReadInt(h1) && in.ReadInt(h2) && in.ReadInt(one);
        if (ok && one != 1) {
            AddErrorCode(kBadFacetPart);
            return false;
        }
        ok = ok && in.ReadInt(fid);
        if (!ok) {
            AddReadError(*this, file, in);
            return false;
        }
        // An element that cannot be issued does not stop the read. The remaining elements and the
        // midpoint sections are still processed, and the method returns false at the end.
        if (!IssueFileElement(nodes, eid, ids, fid, 0, false))
            allIssued = false;
    }
    // The true-midpoint reader throws a text at a hard inconsistency; the file
    // is then reported like any other bad file.
    try {
        if (!ReadTrueMidPointSections(in)) {
            AddReadError(*this, file, in, L"true mid point section cannot be read");
            return false;
        }
    } catch (const cmu_text_error& e) {
        AddReadError(*this, file, in, AString(std::string(e.what())).c_str());
        return false;
    }
    return allIssued;
}

// There are three outcomes: true when the sections were read or are absent, false when the text
// does not have the expected form, and a thrown text when a count is unreadable or a record names
// a point or segment the mesh does not have.
bool bsm_mesh::ReadTrueMidPointSections(CToken_istream& in)
{
    // The keyword is only peeked at here and consumed further down, so a file without the section
    // can be told apart by its end.
    if (!in.IsNextKeyword(L"NumTrueMidPoints")) {
        // Older files end after the element records; anything else is not a
        // true-midpoint section and the file is garbled.
        if (!in.AtEof())
            return false;
        TavDebug(L"", 2, L"Error reading keyword NumTrueMidPoints in fac file. Maybe it is missing. Not fatal.\n");
        TavDebug(L"bsmmesh", 1, L"  WARNING: true midpoints data if present could get lost??\n");
        return true;
    }
    in.ReadKeyword(L"NumTrueMidPoints");
    StartTrueMidPointMap();
    int count = 0;
    if (!in.ReadInt(count)) {
        TavDebug(L"", 2, L"Error reading num_curved_edges \n");
        ThrowMeshText("Error reading num_curved_edges");
    }
    const double r = FromFile(*this);
    for (int i = 0; i < count; ++i) {
        int running, from, to;
        double x, y, z;
        // The running number is read to keep the position in the record but is not compared with
        // the loop index.
        if (!in.ReadKeyword(L"e") || !in.ReadInt(running) || !in.ReadInt(from) || !in.ReadInt(to) ||
            !in.ReadReal(x) || !in.ReadReal(y) || !in.ReadReal(z)) {
            TavDebug(L"bsmmesh", 1, L"  readfac fails at %d OldFormat fac file??\n", 279);
            return false;
        }
        bsm_point* p = GetPointById(from);
        bsm_point* q = GetPointById(to);
        if (!p || !q) {
            TavDebug(L"bsmmesh", 1, L"  readfac fails. Pts of a surface edge missing\n");
            ThrowMeshText("Pts of a surface edge missing");
        }
        // A midpoint is attached to a segment that already exists, so the element records must
        // have been read before this section.
        bsm_lineseg* s = FindLineSeg(p, q, false);
        if (!s) {
            TavDebug(L"bsmmesh", 1, L"  readfac fails. Surface edge missing\n");
            ThrowMeshText("Surface edge missing");
        }
        SetTrueMidPoint(s, bsm_pos(x * r, y * r, z * r));
    }
    if (!in.ReadKeyword(L"EndTrueMidPointsSection")) {
        TavDebug(L"bsmmesh", 1, L"  readfac fails. at %d\n", 307);
        return false;
    }
    // The second section may be missing only if the file ends here. The midpoints read so far are
    // then kept and the read counts as successful.
    if (!in.IsNextKeyword(L"NumIncompletelyPulledTrueSurfacePoints")) {
        if (!in.AtEof())
            return false;
        TavDebug(L"", 2,
                 L"Error reading keyword NumIncompletelyPulledTrueSurfacePoints in fac file. Maybe it is missing. Not "
                 L"fatal.\n");
        TavDebug(L"bsmmesh", 1, L"  WARNING: true midpoints data if present could get lost??\n");
        return true;
    }
    in.ReadKeyword(L"NumIncompletelyPulledTrueSurfacePoints");
    if (!in.ReadInt(count)) {
        TavDebug(L"", 2, L"Error reading num_incomp_pull \n");
        ThrowMeshText("Error reading num_incomp_pull");
    }
    for (int i = 0; i < count; ++i) {
        int running, pid;
        if (!in.ReadKeyword(L"p") || !in.ReadInt(running) || !in.ReadInt(pid)) {
            TavDebug(L"bsmmesh", 1, L"  readfac fails at %d OldFormat fac file??\n", 329);
            return false;
        }
        bsm_point* p = GetPointById(pid);
        if (!p) {
            TavDebug(L"bsmmesh", 1, L"  readfac fails. True surface pt missing\n");
            ThrowMeshText("True surface pt missing missing");
        }
        AddIncompletelyPulledPoint(p);
    }
    if (!in.ReadKeyword(L"EndIncompletelyPulledTrueSurfacePointsSection")) {
        TavDebug(L"bsmmesh", 1, L"  readfac fails. at %d\n", 343);
        return false;
    }
    return true;
}
