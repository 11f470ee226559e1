// SdrModel: the model file ("<name>.sdr"): version header, bodies with their
// faces, facets with their cofacets, and the model mesh.
//
// Reading is line based. A body name or a unit name is the rest of its line
// after the numbers, less the comment the writer puts behind it, so that
// names with blanks come back whole.
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "SdrInterrogationManager/SdrModel.h"
#include "SdrInterrogationManager/SdrModelMaker.h"
#include "threadlib/cmu_text_error.h"
#include "halvane/Diagnostics.h"

namespace {

// Applies to the header search only; data lines are parsed at full length.
const size_t kLineLimit = 510;
// Counted in bytes. Word and Name return false for anything longer, which makes the readers refuse
// the file.
const size_t kNameLimit = 511;

// The next line without its end; false at the end of the file.
bool ReadLine(FILE* file, std::string& line)
{
    line.clear();
    // An int, not a char: EOF must stay distinct from the byte 0xFF.
    int c;
    bool any = false;
    while ((c = std::fgetc(file)) != EOF) {
        any = true;
        if (c == '\n')
            return true;
        line.push_back(static_cast<char>(c));
    }
    // A last line without a line end still counts as a line; false means that not one character
    // was left.
    return any;
}

// The numbers at the front of a line, parsed in turn.
class Fields {
public:
    // Keeps its own copy of the line, so the caller may read the next line into the same string.
    // m_at points into that copy: m_line has to be declared before it, and a Fields must not be
    // copied, or the pointer would still refer to the source's string.
    explicit Fields(const std::string& line) : m_line(line), m_at(m_line.c_str()) {}
    // The number must end at white space or at the end of the line: "12 3" gives 12, while "12.5"
    // and "12#" fail. The position moves on only after success, so the next call continues behind
    // the number.
    bool Int(long& v)
    {
        char* end = nullptr;
        long x = std::strtol(m_at, &end, 10);
        if (end == m_at || (*end && !std::isspace(static_cast<unsigned char>(*end))))
            return false;
        m_at = end;
        v = x;
        return true;
    }
    // A long can be wider than 32 bits, so a value such as 3000000000 is refused here rather than
    // cut to a different number.
    bool Int(int& v)
    {
        long x = 0;
        if (!Int(x) || x < INT32_MIN || x > INT32_MAX)
            return false;
        v = static_cast<int>(x);
        return true;
    }
    // Follows the rule of Int for the end of the number and also refuses "nan", "inf" and values
    // that overflow, such as "1e999", so no such coordinate or tolerance gets into the model.
    bool Real(double& v)
    {
        char* end = nullptr;
        double x = std::strtod(m_at, &end);
        if (end == m_at || (*end && !std::isspace(static_cast<unsigned char>(*end))) || !std::isfinite(x))
            return false;
        m_at = end;
        v = x;
        return true;
    }
    // One word (at most kNameLimit characters).
    bool Word(std::string& w)
    {
        while (*m_at && std::isspace(static_cast<unsigned char>(*m_at)))
            ++m_at;
        const char* start = m_at;
        while (*m_at && !std::isspace(static_cast<unsigned char>(*m_at)))
            ++m_at;
        w.assign(start, m_at);
        return !w.empty() && w.size() <= kNameLimit;
    }
    // The rest of the line less the writer's comment suffix, trimmed (may be
    // empty).
    bool Name(const char* suffix, std::string& name)
    {
        std::string rest(m_at);
        // The last occurrence is searched and cut only when it ends the line. " left lung # id
        // name" thus becomes "left lung" after trimming, and a name that itself contains "# id
        // name" loses just the writer's copy.
        size_t cut = rest.rfind(suffix);
        if (cut != std::string::npos && cut + std::strlen(suffix) == rest.size())
            rest.erase(cut);
        size_t b = rest.find_first_not_of(" \t\r");
        size_t e = rest.find_last_not_of(" \t\r");
        // When only blanks remain, b is npos and the name is empty, which is accepted.
        name = b == std::string::npos ? std::string() : rest.substr(b, e - b + 1);
        return name.size() <= kNameLimit;
    }

private:
    std::string m_line;
    const char* m_at;
};

// The next line of the file that is not empty.
bool NextLine(FILE* file, std::string& line)
{
    while (ReadLine(file, line))
        if (line.find_first_not_of(" \t\r") != std::string::npos)
            return true;
    return false;
}

} // namespace

// ---- Writing ----

bool SdrModel::SaveModelFile(const std::string& name)
{
    const std::string path = PathOf(name + ".sdr");
    FILE* file = std::fopen(path.c_str(), "w");
    if (!file)
        return false;
    TavDebug(L"SdrIM", 2, L"  opened file. calling save.\n");
    bool ok = SaveModelData(file);
    TavDebug(L"SdrIM", 2, L"  finished save. closing file\n");
    // fclose stands first so that the file is closed even after a failed save. Its result counts
    // because buffered data may reach the disk only now.
    ok = std::fclose(file) == 0 && ok;
    TavDebug(L"SdrIM", 2, L"  closed file. returning\n");
    return ok;
}

// The order of the sections is part of the format: the reader searches forward only, and facets
// refer to faces, triangles to facets.
bool SdrModel::SaveModelData(FILE* file)
{
    WriteVersionHeader(file, 2.0);
    WriteBodyData(file);
    WriteFacetData(file);
    WriteMeshData(file);
    return true;
}

// ReadVersionHeader accepts exactly 2.0, so the number passed in by SaveModelData and that test
// have to change together.
bool SdrModel::WriteVersionHeader(FILE* file, double version)
{
    std::fprintf(file, "BEGIN VERSION_HEADER\n%12.6lf #Version Number\nEND VERSION_HEADER\n", version);
    return true;
}

// Counts stand before their lists because ReadBodyData loops by count and does not look for the
// END line.
bool SdrModel::WriteBodyData(FILE* file)
{
    std::fprintf(file, "BEGIN BODY_DATA\n");
    std::fprintf(file, "%ld # nbodies\n", static_cast<long>(NumBodies()));
    for (SdrBody* b = FirstBody(); b; b = NextBody(b)) {
        // The text behind the name must stay "# id name": ReadBodyData passes this same suffix to
        // Name to find where the name ends.
        std::fprintf(file, "  %d %d %s # id name\n", b->GetId(), b->IsSheet() ? 1 : 0, b->GetCName());
        std::fprintf(file, "    %d #nfaces\n", b->NumFaces());
        int k = 0;
        for (SdrFace* f = b->FirstFace(); f; f = b->NextFace(f))
            std::fprintf(file, "    %d # face %d\n", f->GetId(), ++k);
    }
    std::fprintf(file, "END BODY_DATA\n");
    return true;
}

// Writes each facet with its cofacets as pairs of face id and sense. Faces are named by id only,
// so the body section has to come first in the file.
bool SdrModel::WriteFacetData(FILE* file)
{
    std::fprintf(file, "BEGIN FACET_DATA\n%d #nfacets\n", GetFacetCount());
    int k = 0;
    for (SdrFacet* f = mMesh->FirstFacet(); f; f = mMesh->NextFacet(f)) {
        std::fprintf(file, "  %d %d #facet id, ncofacets %dth facet\n", f->GetId(), f->CofacetCount(), ++k);
        int j = 0;
        for (SdrCofacet* c = f->FirstCofacet(); c; c = f->NextCofacet(c))
            std::fprintf(file, "    %d %d #face id, sense %dth cofacet\n", c->mFace ? c->mFace->GetId() : id::invalidID,
                         c->mSense, ++j);
    }
    std::fprintf(file, "END FACET_DATA\n");
    return true;
}

bool SdrModel::WriteMeshData(FILE* file)
{
    const double* b = mMesh->box;
    std::fprintf(file, "BEGIN MESH_DATA\n");
    std::fprintf(file, "%le %s #unitconv unitname\n", mUnitConversion, mUnitName.ToUtf8().c_str());
    // The box holds a minimum and a maximum per axis in turn, hence the even entries here and the
    // odd ones on the next line. 18 decimals are more than a double needs to come back unchanged.
    std::fprintf(file, "%.18le %.18le %.18le #xmin,ymin,zmin\n", b[0], b[2], b[4]);
    std::fprintf(file, "%.18le %.18le %.18le #xmax,ymax,zmax\n", b[1], b[3], b[5]);
    std::fprintf(file, "%.18le %.18le #mind zerotol\n", mMinD, mZeroTol);
    std::fprintf(file, "points %d user_units\n", static_cast<int>(mMesh->point_list.size()));
    // Points are numbered 1 to n in list order, and the triangles use these numbers instead of
    // vertex ids: ids 4, 9 and 12 are written as 1, 2 and 3.
    std::map<int32_t, int> numbers;
    int n = 0;
    for (SdrVertex* v = mMesh->FirstVertex(); v; v = mMesh->NextVertex(v))
        numbers[v->GetId()] = ++n;
    for (SdrVertex* v = mMesh->FirstVertex(); v; v = mMesh->NextVertex(v))
        std::fprintf(file, "%d %.18le %.18le %.18le #pid px py pz\n", numbers[v->GetId()], v->x(), v->y(), v->z());
    std::fprintf(file, "faces_v2 %d\n", static_cast<int>(mMesh->element_list.size()));
    int t = 0;
    for (SdrTriangle* tri = mMesh->FirstTriangle(); tri; tri = mMesh->NextTriangle(tri)) {
        // A triangle without a facet is written with id::invalidID in the last column.
        SdrFacet* f = tri->GetFacet();
        std::fprintf(file, "%d   %d %d %d   %d #triid, tv1, tv2, tv3, facetid\n", ++t,
                     numbers[tri->GetVertex(0)->GetId()], numbers[tri->GetVertex(1)->GetId()],
                     numbers[tri->GetVertex(2)->GetId()], f ? f->GetId() : id::invalidID);
    }
    std::fprintf(file, "END MESH_DATA\n");
    return true;
}

// ---- Reading ----

bool SdrModel::SkipToHeader(const char* section, bool begin, FILE* file)
{
    // Reads on from the current position to a line that starts with, say, "BEGIN BODY_DATA". That
    // line is used up, so the next read gives the first data line. Nothing is rewound: a header
    // that is not found leaves the file at its end.
    std::string header = std::string(begin ? "BEGIN " : "END ") + section;
    std::string line;
    while (ReadLine(file, line)) {
        if (line.size() > kLineLimit)
            line.resize(kLineLimit);
        if (line.compare(0, header.size(), header) == 0)
            return true;
    }
    TavDebug(L"SdrIM", 2, L"  header %s not found\n", header.c_str());
    return false;
}

bool SdrModel::SkipRestOfLine(FILE* file)
{
    std::string line;
    if (ReadLine(file, line))
        return true;
    TavDebug(L"SdrIM", 2, L"  end of file while skipping a line\n");
    return false;
}

bool SdrModel::ReadVersionHeader(FILE* file, double& version)
{
    // Stays -1.0 when no number could be read; with an unexpected version the caller gets false
    // together with the number found.
    version = -1.0;
    if (!SkipToHeader("VERSION_HEADER", true, file))
        return false;
    std::string line;
    if (!NextLine(file, line) || !Fields(line).Real(version)) {
        TavDebug(L"SdrIM", 2, L"  reading vernum failed\n");
        return false;
    }
    // An exact comparison works here, since 2.0 has an exact binary form and the written
    // "2.000000" parses back to it.
    if (version != 2.0) {
        TavDebug(L"SdrIM", 2, L"  vernum %le Not the expected value 2.0?\n", version);
        return false;
    }
    return true;
}

// Creates the bodies and faces while reading. On an error it returns at once, and what was created
// up to then stays in the model.
bool SdrModel::ReadBodyData(FILE* file)
{
    if (!SkipToHeader("BODY_DATA", true, file)) {
        TavDebug(L"SdrIM", 2, L"  body header not found?\n");
        return false;
    }
    std::string line;
    long count = 0;
    if (!NextLine(file, line) || !Fields(line).Int(count) || count < 0) {
        TavDebug(L"SdrIM", 2, L"  nb not read?\n");
        return false;
    }
    TavDebug(L"SdrIM", 2, L"Will read %d bodies\n", static_cast<int>(count));
    for (long i = 0; i < count; ++i) {
        int id = 0, sheet = 0;
        std::string name;
        if (!NextLine(file, line)) {
            TavDebug(L"SdrIM", 2, L"  Failed to read body number %d\n", static_cast<int>(i));
            return false;
        }
        // The name is the whole rest of the line: a name of two words ("left
        // lung") read back as its first word would make the reopened model
        // differ from the saved one.
        Fields f(line);
        if (!f.Int(id) || !f.Int(sheet) || !f.Name("# id name", name)) {
            TavDebug(L"SdrIM", 2, L"  Failed to read body number %d\n", static_cast<int>(i));
            return false;
        }
        TavDebug(L"SdrIM", 2, L"  body %d sheet %d name %s\n", id, sheet, name.c_str());
        // CreateBody returns null when the id is already in use, so a file that gives a body id
        // twice is refused.
        SdrBody* body = SdrModelMaker::CreateBody(id, sheet != 0, this);
        if (!body)
            return false;
        body->SetName(name);
        int faces = 0;
        if (!NextLine(file, line) || !Fields(line).Int(faces) || faces < 0) {
            TavDebug(L"SdrIM", 2, L"  Error reading nf\n");
            return false;
        }
        for (int k = 0; k < faces; ++k) {
            int faceId = 0;
            if (!NextLine(file, line) || !Fields(line).Int(faceId)) {
                TavDebug(L"SdrIM", 2, L"  error reading face id\n");
                return false;
            }
            // An id repeated on the same body gives null here; one that another body of the model
            // already has makes CreateFace throw, which ReadModelFile turns into false.
            if (!SdrModelMaker::CreateFace(faceId, body))
                return false;
        }
    }
    return true;
}

// Needs the bodies and faces in place, as each cofacet line names a face that FindFace must know.
// The facet is created without a template, so its cofacets come from the file alone.
bool SdrModel::ReadFacetData(FILE* file)
{
    if (!SkipToHeader("FACET_DATA", true, file)) {
        TavDebug(L"SdrIM", 2, L"  error skipping to facet data header\n");
        return false;
    }
    std::string line;
    int count = 0;
    if (!NextLine(file, line) || !Fields(line).Int(count)) {
        TavDebug(L"SdrIM", 2, L"  error reading nfacets\n");
        return false;
    }
    TavDebug(L"SdrIM", 2, L"Will read %d facets\n", count);
    for (int i = 0; i < count; ++i) {
        int facetId = 0, cofacets = 0;
        if (!NextLine(file, line)) {
            TavDebug(L"SdrIM", 2, L"  error reading facet id of %dth facet\n", i);
            return false;
        }
        Fields f(line);
        if (!f.Int(facetId) || !f.Int(cofacets) || cofacets < 0) {
            TavDebug(L"SdrIM", 2, L"  error reading facet id of %dth facet\n", i);
            return false;
        }
        SdrFacet* facet = SdrModelMaker::CreateFacet(this, nullptr, facetId);
        if (!facet)
            return false;
        for (int k = 0; k < cofacets; ++k) {
            int faceId = 0, sense = 2;
            if (!NextLine(file, line)) {
                TavDebug(L"SdrIM", 2, L"  Error reading %dth cofacet\n", k);
                return false;
            }
            Fields c(line);
            if (!c.Int(faceId) || !c.Int(sense)) {
                TavDebug(L"SdrIM", 2, L"  Error reading %dth cofacet\n", k);
                return false;
            }
            SdrFace* face = FindFace(faceId);
            if (!face) {
                TavDebug(L"SdrIM", 2, L"        Face for id %d not found\n", faceId);
                return false;
            }
            // Each call moves the facet to a new key in the model's facet map: with faces 3 and 8
            // the key is 3 after the first line and 11 after the second.
            SdrModelMaker::CreateCofacet(face, facet, sense);
        }
    }
    return true;
}

// Restores units, box and tolerances, then issues the points by their coordinates and the
// triangles by the file's point numbers. Vertex ids are not in the file, so nothing may expect
// them to match those of the saved model.
bool SdrModel::ReadMeshData(FILE* file)
{
    if (!SkipToHeader("MESH_DATA", true, file))
        return false;
    std::string line;
    double conversion = 0.0;
    std::string unit;
    if (!NextLine(file, line)) {
        TavDebug(L"SdrIM", 2, L" Error reading in the units\n");
        return false;
    }
    Fields u(line);
    // The unit name is text: bytes that are not UTF-8 would be written back
    // changed (and longer), so such a file is refused.
    if (!u.Real(conversion) || !u.Name("#unitconv unitname", unit) || AString::FromUtf8(unit).ToUtf8() != unit) {
        TavDebug(L"SdrIM", 2, L" Error reading in the units\n");
        return false;
    }
    SetUnitConversion(conversion);
    SetUnitName(AString::FromUtf8(unit));
    double lo[3], hi[3], tol[2];
    // Takes n numbers from one new line; too few fail, and text after the last one is ignored,
    // which lets the writer's comments stand there. It overwrites line, but u above has its own
    // copy.
    auto reals = [&](double* v, int n, const wchar_t* error) {
        if (!NextLine(file, line)) {
            TavDebug(L"SdrIM", 2, error);
            return false;
        }
        Fields f(line);
        for (int i = 0; i < n; ++i)
            if (!f.Real(v[i])) {
                TavDebug(L"SdrIM", 2, error);
                return false;
            }
        return true;
    };
    // The operator || works from left to right and stops at the first failure, so the three lines
    // are read in the order in which they were written.
    if (!reals(lo, 3, L" min coords read error\n") || !reals(hi, 3, L" max coords read error\n") ||
        !reals(tol, 2, L" tols read error\n"))
        return false;
    TavDebug(L"SdrIM", 2, L"Setting box size and tolerances.\n");
    // Tolerances first: SetModelExtents refuses a model whose MinD is not above zero. Both must be
    // done before the points below, as GetGlobalVertex clamps to the model box and compares
    // against these tolerances.
    SdrModelMaker::ResetTolerances(tol[0], tol[1], this);
    SdrModelMaker::SetModelExtents(lo[0], lo[1], lo[2], hi[0], hi[1], hi[2], this);
    RebuildPointTree(lo[0], lo[1], lo[2], hi[0], hi[1], hi[2], tol[0]);
    int points = -1;
    std::string word;
    if (!NextLine(file, line)) {
        TavDebug(L"SdrIM", 2, L"   Error reading np\n");
    } else {
        Fields f(line);
        if (!f.Word(word) || !f.Int(points)) {
            TavDebug(L"SdrIM", 2, L"   Error reading np\n");
            points = -1;
        }
    }
    TavDebug(L"SdrIM", 2, L"Will read %d points\n", points);
    // Maps the file's point number to the vertex. Two numbers may lead to one vertex, since
    // GetGlobalVertex can hand back an existing vertex close by; the triangles can then still use
    // either number.
    std::map<int, SdrVertex*> byNumber;
    for (int i = 0; i < points; ++i) {
        int number = 0;
        double x = 0, y = 0, z = 0;
        if (!NextLine(file, line)) {
            TavDebug(L"SdrIM", 2, L"   Error reading ip %d\n", i);
            return false;
        }
        Fields f(line);
        if (!f.Int(number) || !f.Real(x) || !f.Real(y) || !f.Real(z)) {
            TavDebug(L"SdrIM", 2, L"   Error reading ip %d\n", i);
            return false;
        }
        SdrVertex* v = SdrModelMaker::GetGlobalVertex(x, y, z, this);
        if (!v)
            return false;
        byNumber[number] = v;
    }
    int triangles = -1;
    if (NextLine(file, line)) {
        Fields f(line);
        if (!f.Word(word) || !f.Int(triangles))
            triangles = -1;
    }
    TavDebug(L"SdrIM", 2, L"Will read %d tri\n", triangles);
    for (int i = 0; i < triangles; ++i) {
        int number = 0, p[3] = {0, 0, 0}, facetId = 0;
        if (!NextLine(file, line))
            return false;
        Fields f(line);
        if (!f.Int(number) || !f.Int(p[0]) || !f.Int(p[1]) || !f.Int(p[2]) || !f.Int(facetId)) {
            TavDebug(L"SdrIM", 2, L"   Error reading triangle %d\n", i);
            return false;
        }
        SdrVertex* v[3];
        for (int k = 0; k < 3; ++k) {
            auto it = byNumber.find(p[k]);
            if (it == byNumber.end()) {
                TavDebug(L"SdrIM", 2, L"   Triangle %d names the unknown point %d\n", i, p[k]);
                return false;
            }
            v[k] = it->second;
        }
        // The last argument is null because the file holds no body triangles to put on the link. A
        // triangle already present on the three vertices is reused.
        SdrModelMaker::IssueGlobalTriangleWithLink(v[0], v[1], v[2], FindFacet(facetId), this, nullptr);
    }
    return true;
}

bool SdrModel::ReadModelFile(FILE* file)
{
    if (!file)
        return false;
    // The model maker refuses what a damaged file can hold (a face ID given
    // twice, for one) by throwing; the file is then refused, not the process.
    try {
        return ReadModelFileContent(file);
    } catch (const cmu_text_error&) {
        TavDebug(L"SdrIM", 2, L"  Model file refused by the model maker\n");
        return false;
    }
}

// Reads the sections in the order of SaveModelData and stops at the first that fails. The state
// flags below are therefore set only for a model that was read to the end.
bool SdrModel::ReadModelFileContent(FILE* file)
{
    double version = 0.0;
    if (!ReadVersionHeader(file, version)) {
        TavDebug(L"SdrIM", 2, L"  Error reading version header\n");
        return false;
    }
    if (!ReadBodyData(file)) {
        TavDebug(L"SdrIM", 2, L"  Error reading bodydata\n");
        return false;
    }
    if (!ReadFacetData(file)) {
        TavDebug(L"SdrIM", 2, L"  Error reading facetdata\n");
        return false;
    }
    if (!ReadMeshData(file)) {
        TavDebug(L"SdrIM", 2, L"  Error reading meshdata\n");
        return false;
    }
    mMesh->ClearCallbacks();
    // Marks the model as stitched, so methods such as ProtectNonPlanarEdges work on the model
    // mesh; the reader puts no triangles into the body meshes.
    stitching_is_done = true;
    mReadMarker = true;
    mSetupMarker = false;
    TavDebug(L"SdrIM", 2, L"Finished reading SdrFile\n");
    return true;
}

bool SdrModel::LoadModelFile(const std::string& name)
{
    const std::string path = PathOf(name + ".sdr");
    FILE* file = std::fopen(path.c_str(), "r");
    if (!file) {
        TavDebug(L"SdrIM", 2, L"  File %s does not exist.\n", path.c_str());
        return false;
    }
    // ReadModelFile catches cmu_text_error itself, so the fclose below is also reached when the
    // model maker throws.
    bool ok = ReadModelFile(file);
    std::fclose(file);
    return ok;
}
