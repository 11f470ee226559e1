// The voxel data set: its meta file, raw data, grouping and meshing into bodies.
#include "SdrInterrogationManager/VoxelDataSet.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "SdrInterrogationManager/SdrImportModel.h"
#include "SdrInterrogationManager/SdrInterrogationManager.h"
#include "SdrInterrogationManager/SdrModelMaker.h"
#include "halvane/Diagnostics.h"
#include "threadlib/cmu_text_error.h"
#include "threadlib/cmu_timing.h"

namespace {

// The meta file's tokens: white space ends a token except blanks inside double
// quotes. A tab or a line end inside double quotes cuts the value there; its
// rest up to the closing quote is dropped (that quote opens nothing), and the
// line is listed in `malformed`.
std::vector<std::string> Tokenize(const std::string& text, std::vector<int>& malformed)
{
    std::vector<std::string> tokens;
    std::string token;
    // At most one of these is true at a time: `quoted` while inside a value, `cut` from the place
    // where a value broke off until its closing quote.
    bool quoted = false, cut = false;
    int line = 1;
    for (char c : text) {
        if (c == '"' && cut) {
            // The quote that closes a cut value: the tail of the value goes with it.
            cut = false;
            token.clear();
            continue;
        }
        if (c == '"')
            quoted = !quoted;
        // A blank inside quotes belongs to the value, so Name="left lung" stays one token, while
        // tabs and line ends separate tokens everywhere.
        const bool white = c == ' ' ? !quoted : (c == '\t' || c == '\n' || c == '\r');
        if (white) {
            // The added quote keeps the shortened token in the form name="value" that ReadTag
            // accepts: Name="a, a tab, then b" yields Name="a".
            if (quoted) {
                // A tab or a line end inside the quotes: the value ends here.
                token.push_back('"');
                tokens.push_back(token);
                // Lines are met in rising order, so comparing with the last entry is enough to
                // list a line once, however many values break on it.
                if (malformed.empty() || malformed.back() != line)
                    malformed.push_back(line);
                cut = true;
            } else if (!token.empty() && !cut) {
                tokens.push_back(token);
            }
            token.clear();
            quoted = false;
            // Counted only after the break has been recorded, so a value cut by a line end is
            // reported on the line it started to break on, not on the next.
            if (c == '\n')
                ++line;
            continue;
        }
        // The rest of an overlong token is dropped. If that loses the closing quote, ReadTag skips
        // the attribute instead of storing a shortened value.
        if (token.size() < 2047)
            token.push_back(c);
    }
    if (!token.empty())
        tokens.push_back(token);
    // An attribute written against its tag's end ("a=\"1\">" or "a=\"1\"/>") is two tokens.
    std::vector<std::string> split;
    // ReadTag ends a tag only at a token that is exactly ">" or "/>". Left joined to its
    // attribute, the end would be missed and the loop would run on, collecting the attributes of
    // the following tags as well.
    for (const std::string& t : tokens) {
        const size_t eq = t.find('=');
        if (eq != std::string::npos && eq + 1 < t.size() && t[eq + 1] == '"') {
            if (t.size() > 2 && t.compare(t.size() - 3, 3, "\"/>") == 0) {
                split.push_back(t.substr(0, t.size() - 2));
                split.push_back("/>");
                continue;
            }
            if (t.size() > 1 && t.compare(t.size() - 2, 2, "\">") == 0) {
                split.push_back(t.substr(0, t.size() - 1));
                split.push_back(">");
                continue;
            }
        }
        split.push_back(t);
    }
    return split;
}

// A forward-only cursor over the tokens. `at` never moves back, so tags have to be asked for in
// the order they stand in the file, and a search that finds nothing uses up the rest of the
// stream.
struct TagStream {
    std::vector<std::string> tokens;
    size_t at = 0;

    // Seeks the open tag (with attributes) whose name begins the wanted name;
    // fills its attributes; false when the file ends first.
    bool ReadTag(const std::string& wanted, std::map<std::string, std::string>& attributes)
    {
        attributes.clear();
        while (at < tokens.size()) {
            const std::string& t = tokens[at++];
            // Passes over attributes and text, closing tags, and tokens that begin with "<!".
            if (t.size() < 2 || t[0] != '<' || t[1] == '/' || t[1] == '!')
                continue;
            std::string name = t.substr(1);
            // A name that carries its own ">" , as in "<Resolution>", belongs to a tag without
            // attributes. If it matches, the search ends there with false.
            const bool closed = !name.empty() && name.back() == '>';
            if (closed)
                name.pop_back();
            // The tag in the file may be shorter than the wanted name but not longer: "<Mesh"
            // satisfies "MeshData", while "<TissueData" does not satisfy "Tissue".
            if (name.empty() || wanted.compare(0, name.size(), name) != 0 || name.size() > wanted.size())
                continue;
            if (closed)
                return false;
            while (at < tokens.size()) {
                const std::string& a = tokens[at++];
                if (a == ">" || a == "/>")
                    return true;
                const size_t eq = a.find('=');
                // The size test keeps a single quote from serving as both the opening and the
                // closing one. For Name="Bone", eq is 4 and the size 11, so the value is the 11 -
                // 4 - 3 = 4 characters from position 6. Tokens of another form are skipped.
                if (eq != std::string::npos && eq + 1 < a.size() && a[eq + 1] == '"' && a.back() == '"' &&
                    a.size() >= eq + 3) {
                    std::string value = a.substr(eq + 2, a.size() - eq - 3);
                    if (value.size() > 511)
                        value.resize(511);
                    attributes[a.substr(0, std::min<size_t>(eq, 511))] = value;
                }
            }
            // The tokens ran out before the tag ended; `attributes` may already hold some entries.
            return false;
        }
        return false;
    }
};

// The three scanners read a leading number and ignore what follows it, so "12mm" gives 12. When
// there is no number, `out` is left untouched, which lets callers keep a default by ignoring the
// result.
bool ScanLong(const std::string& text, long& out) { return std::sscanf(text.c_str(), "%ld", &out) == 1; }
bool ScanDouble(const std::string& text, double& out) { return std::sscanf(text.c_str(), "%lf", &out) == 1; }
bool ScanInt(const std::string& text, int& out) { return std::sscanf(text.c_str(), "%d", &out) == 1; }

// A missing attribute and an empty one both give an empty string, on which the scanners then fail.
std::string Get(const std::map<std::string, std::string>& a, const char* key, size_t limit)
{
    auto it = a.find(key);
    if (it == a.end())
        return std::string();
    return it->second.substr(0, limit);
}

} // namespace

// Takes the path without its ".mmf" extension. True means that the grid counts and spacings passed
// the checks at the end, which ReadVoxelData relies on when it computes the voxel count.
bool VoxelTagReader::ReadMeta(const std::string& path)
{
    const std::string file = path + ".mmf";
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        SdrSetImportError("file ptr is null? The voxel meta file \"" + file + "\" cannot be opened.");
        return false;
    }
    // Set as soon as the file opens, so it stays true even when the content is refused further
    // down.
    metaFound = true;
    // Keeps the trailing slash, so "scans/a/head.mmf" gives "scans/a/"; ReadVoxelData puts it
    // before a relative data file name. Without a slash the folder is empty.
    const size_t slash = file.find_last_of('/');
    folder = slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
    std::stringstream text;
    text << in.rdbuf();
    if (text.str().size() > (64u << 20)) {
        SdrSetImportError("The voxel meta file \"" + file + "\" is too large.");
        return false;
    }
    std::vector<int> malformed;
    TagStream stream{Tokenize(text.str(), malformed)};
    // A cut value is reported but does not fail the read; the count is kept in `malformedLines`.
    for (int line : malformed)
        SdrSetImportError("The voxel meta file \"" + file + "\": line " + std::to_string(line) +
                          " is malformed: a value in double quotes holds a tab or a line end; the value was cut "
                          "there and the rest of it up to its closing quote ignored.");
    malformedLines = static_cast<int>(malformed.size());
    std::map<std::string, std::string> a;
    // Each tag is sought only after the one before it was found, because the stream cannot go
    // back. When something is missing, the remaining members keep the values they had, and the
    // checks below decide whether the result is usable.
    if (stream.ReadTag("TissueMeshData", a)) {
        dataFileName = Get(a, "FileName", 2047);
        dataType = Get(a, "DataType", 9);
        name = Get(a, "Name", 79);
        if (stream.ReadTag("MeshData", a) && ScanLong(Get(a, "XCount", 511), nx) && ScanLong(Get(a, "YCount", 511), ny) &&
            ScanLong(Get(a, "ZCount", 511), nz)) {
            if (stream.ReadTag("Resolution", a)) {
                ScanDouble(Get(a, "X", 511), dx);
                ScanDouble(Get(a, "Y", 511), dy);
                ScanDouble(Get(a, "Z", 511), dz);
                units = Get(a, "Units", 19);
                if (stream.ReadTag("TissueData", a))
                    ScanInt(Get(a, "Count", 511), tissueCount);
            } else {
                TavDebug(L"SdrMesher", 1, L"  There must be data here\n");
            }
        }
    }
    if (tissueCount < 0 || tissueCount > 256) {
        SdrSetImportError("The voxel meta file gives " + std::to_string(tissueCount) + " tissues (at most 256).");
        return false;
    }
    // Stops quietly if the file holds fewer Tissue tags than announced, so `tissues` can be
    // shorter than `tissueCount`.
    for (int n = 0; n < tissueCount && stream.ReadTag("Tissue", a); ++n) {
        VoxelTissue t;
        t.name = Get(a, "Name", 511);
        int value = 0;
        ScanInt(Get(a, "Value", 511), value);
        // Voxels are single bytes, so only the low eight bits are kept: 257 becomes 1.
        t.value = static_cast<uint8_t>(value);
        // True for text that starts with "Yes", in exactly that case; an absent attribute means
        // not visible.
        t.visible = Get(a, "Visible", 511).rfind("Yes", 0) == 0;
        ScanInt(Get(a, "Color", 511), t.color);
        ScanDouble(Get(a, "Density", 511), t.density);
        ScanInt(Get(a, "VoxelCount", 511), t.voxelCount);
        ScanInt(Get(a, "UserData", 511), t.userData);
        ScanInt(Get(a, "Priority", 511), t.priority);
        tissues.push_back(t);
    }
    // The product is formed in double, where it cannot overflow before it is compared: 100000
    // voxels along each axis give 1e15 and are refused.
    if (nx <= 0 || ny <= 0 || nz <= 0 || nx > kMaxVoxels || ny > kMaxVoxels || nz > kMaxVoxels ||
        static_cast<double>(nx) * static_cast<double>(ny) * static_cast<double>(nz) > static_cast<double>(kMaxVoxels)) {
        SdrSetImportError("The voxel grid " + std::to_string(nx) + " x " + std::to_string(ny) + " x " +
                          std::to_string(nz) + " is not a grid of at most 2^31 voxels.");
        return false;
    }
    // Written as !(dx > 0) so that a NaN, which scanf can read, is refused too; dx <= 0 would let
    // it pass. The extents are tested as well, since a finite spacing times the count can still
    // overflow to infinity.
    if (!(dx > 0) || !(dy > 0) || !(dz > 0) || !std::isfinite(dx * static_cast<double>(nx)) ||
        !std::isfinite(dy * static_cast<double>(ny)) || !std::isfinite(dz * static_cast<double>(nz))) {
        SdrSetImportError("The voxel grid spacing must be positive and the grid finite.");
        return false;
    }
    return true;
}

void VoxelTagReader::PrintMetaDataSummary() const
{
    TavDebug(L"SdrMesher", 1, L"Meta Data Summary:\n");
    TavDebug(L"SdrMesher", 1, L"  VoxelDataFileName      : %s\n", dataFileName.c_str());
    TavDebug(L"SdrMesher", 1, L"  DataSetName            : %s\n", name.c_str());
    TavDebug(L"SdrMesher", 1, L"  ArrayBounds            : %d %d %d\n", static_cast<int>(nx), static_cast<int>(ny),
             static_cast<int>(nz));
    TavDebug(L"SdrMesher", 1, L"  GridSpacing            : %lf %lf %lf %s\n", dx, dy, dz, units.c_str());
    TavDebug(L"SdrMesher", 1, L"  BoundingBox            : %lf %lf %lf %s\n", nx * dx, ny * dy, nz * dz, units.c_str());
    // The two numbers are the announced count and the number of tissues actually read; they differ
    // when the file ran out of Tissue tags.
    TavDebug(L"SdrMesher", 1, L"  Number of tissue types : %d (confirm %d)\n", tissueCount,
             static_cast<int>(tissues.size()));
    int n = 0;
    for (const VoxelTissue& t : tissues)
        TavDebug(L"SdrMesher", 1, L"  %5d %6d %10d %16.5lf %10d %10d %20s\n", n++, t.value, t.color, t.density,
                 t.voxelCount, t.userData, t.name.c_str());
}

// Needs a successful ReadMeta first, for the file name, the folder and the grid counts. The file
// is read as one byte per voxel with no header, and bytes beyond the grid are ignored.
bool VoxelTagReader::ReadVoxelData()
{
    std::string file = dataFileName;
    if (!file.empty() && file[0] != '/')
        file = folder + file;
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        TavDebug(L"SdrMesher", 1, L"    File %s not found.\n", file.c_str());
        // The second attempt drops the last three characters of the name, so "skull.raw.gz" is
        // retried as "skull.raw". A successful open also clears the failed state left by the first
        // attempt.
        if (file.size() > 3)
            file.resize(file.size() - 3);
        in.open(file, std::ios::binary);
        if (!in) {
            TavDebug(L"SdrMesher", 1, L"    File %s not found.\n", file.c_str());
            SdrSetImportError("The voxel data file \"" + dataFileName + "\" is not found.");
            return false;
        }
    }
    TavDebug(L"SdrMesher", 1, L"    File %s openned.\n", file.c_str());
    const int64_t count = nx * ny * nz;
    // A file shorter than the grid is refused before the grid is allocated.
    in.seekg(0, std::ios::end);
    const std::streamoff fileSize = in.tellg();
    in.seekg(0, std::ios::beg);
    int64_t got = 0;
    // A size of -1, when the position cannot be told, goes to the reading branch, where gcount
    // gives the real number of bytes.
    if (fileSize >= 0 && fileSize < count) {
        got = fileSize;
    } else {
        data.assign(static_cast<size_t>(count), 0);
        in.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(count));
        got = in.gcount();
    }
    if (got < count) {
        TavDebug(L"SdrMesher", 1, L"    Error in Read ret= %d,nxnynz= %d\n", static_cast<int>(got),
                 static_cast<int>(count));
        SdrSetImportError("The voxel data file holds " + std::to_string(got) + " of the grid's " +
                          std::to_string(count) + " voxels.");
        // An empty `data` marks the grid as not loaded: ValueAt then answers 0 and
        // SdrMeshVoxelModel refuses the set.
        data.clear();
        return false;
    }
    TavDebug(L"SdrMesher", 1, L"    Read %d bytes (%d KB or %d MB)\n", static_cast<int>(count),
             static_cast<int>(count / 1000), static_cast<int>(count / 1000000));
    return true;
}

// With duplicate values the first tissue in file order wins. The pointer refers to an element of
// `tissues` and lasts only as long as that element stays in place.
const VoxelTissue* VoxelTagReader::TissueByValue(int value) const
{
    for (const VoxelTissue& t : tissues)
        if (t.value == value)
            return &t;
    return nullptr;
}

const VoxelTissue* VoxelTagReader::TissueByName(const std::string& tissueName) const
{
    for (const VoxelTissue& t : tissues)
        if (t.name == tissueName)
            return &t;
    return nullptr;
}

// An index outside the grid and a grid that is not loaded both answer 0, which the caller cannot
// tell from a voxel that holds 0.
int VoxelTagReader::ValueAt(long i, long j, long k) const
{
    if (i < 0 || j < 0 || k < 0 || i >= nx || j >= ny || k >= nz || data.empty())
        return 0;
    return data[static_cast<size_t>(Index(i, j, k))];
}

// The longest side of the grid in length units, not in voxels; SdrMeshVoxelModel scales its
// tolerance by it.
double VoxelTagReader::LargestExtent() const { return std::max({nx * dx, ny * dy, nz * dz}); }

// The first definition of an id wins; a repeat returns false and keeps the old name. `groupIds`
// preserves the order of definition, from which GroupFace derives its face ids.
bool VoxelGrouping::DefineGroup(const std::string& groupName, int groupId)
{
    if (groupNames.count(groupId)) {
        TavDebug(L"SdrMesher", 1, L"  group id %d already defined\n", groupId);
        return false;
    }
    groupIds.push_back(groupId);
    groupNames[groupId] = groupName.substr(0, 511);
    return true;
}

// A voxel value belongs to one group at most, and the first assignment wins. The group id is not
// checked against the defined groups.
bool VoxelGrouping::AddTissueToGroup(int groupId, int value)
{
    auto it = valueGroups.find(value);
    if (it != valueGroups.end()) {
        TavDebug(L"SdrMesher", 1, L"  val %d already in groupid %d\n", value, it->second);
        return false;
    }
    valueGroups[value] = groupId;
    return true;
}

void VoxelGrouping::UseTrivialGrouping()
{
    valueGroups.clear();
    DefineGroup("humanbody", 1);
    TavDebug(L"SdrMesher", 1, L"  UsingTrivialGrouping. All tissues belong to GID= 1\n");
    // Only values named in the tissue list are mapped; a voxel with another value falls to group 0
    // in GroupOfValue.
    for (const VoxelTissue& t : tissues)
        AddTissueToGroup(1, t.value);
}

void VoxelGrouping::UseTwoDensityGroups(double density)
{
    valueGroups.clear();
    DefineGroup("lowdensity", 1);
    DefineGroup("highdensity", 2);
    TavDebug(L"SdrMesher", 1, L"  Using Two Groups. Tissues denser than %lf belong to GID=2\n", density);
    TavDebug(L"SdrMesher", 1, L"                    Tissues rarer  than %lf belong to GID=1\n", density);
    // A density equal to the limit counts as low: with 1.5, a tissue of 1.5 goes to group 1 and
    // one of 1.6 to group 2.
    for (const VoxelTissue& t : tissues)
        AddTissueToGroup(t.density <= density ? 1 : 2, t.value);
}

void VoxelGrouping::UseFullDetailGrouping()
{
    valueGroups.clear();
    int n = 0;
    for (const VoxelTissue& t : tissues) {
        // Ids start at 1 because 0 stands for no group. If two tissues share a value, the second
        // still gets its group, but the value stays with the first.
        DefineGroup(t.name, n + 1);
        AddTissueToGroup(n + 1, t.value);
        TavDebug(L"SdrMesher", 1, L"  %d: Value= %d, Gid= %d, name= %s FullDetailGrouping\n", n, t.value, n + 1,
                 t.name.c_str());
        ++n;
    }
}

// N band limits give N - 1 groups, each including its lower limit and excluding its upper one.
// With limits 0, 1, 2 a density of 1 falls in group 2 and a density of 2 in none. Fewer than two
// limits define nothing.
void VoxelGrouping::UseDensityBandGroups(const std::vector<double>& bands)
{
    for (size_t g = 1; g < bands.size(); ++g) {
        char label[16];
        // The number is padded to three places, so group 1 is named "Group" followed by two blanks
        // and 1; a lookup by name has to include them.
        std::snprintf(label, sizeof label, "Group%3d", static_cast<int>(g));
        DefineGroup(label, static_cast<int>(g));
        for (const VoxelTissue& t : tissues)
            if (t.density >= bands[g - 1] && t.density < bands[g])
                AddTissueToGroup(static_cast<int>(g), t.value);
    }
}

// Answers 0 for a value without a group; the meshing passes over voxels whose group is 0 or less.
int VoxelGrouping::GroupOfValue(int value) const
{
    auto it = valueGroups.find(value);
    return it == valueGroups.end() ? 0 : it->second;
}

std::string VoxelGrouping::GroupName(int groupId) const
{
    auto it = groupNames.find(groupId);
    return it == groupNames.end() ? std::string() : it->second;
}

// Counts from every voxel's own side, so a face between two voxels is counted twice. A grid border
// makes a voxel a boundary voxel but adds no face: two voxels of one group alone in a 2 x 1 x 1
// grid give two interior faces and two boundary voxels.
void VoxelGrouping::PrintGroupStatistics() const
{
    struct Counts {
        int interiorVoxels = 0, boundaryVoxels = 0, interiorFaces = 0, boundaryFaces = 0;
    };
    std::map<int, Counts> counts;
    const long step[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (long k = 0; k < nz; ++k)
        for (long j = 0; j < ny; ++j)
            for (long i = 0; i < nx; ++i) {
                const int g = GroupAt(i, j, k);
                Counts& c = counts[g];
                bool interior = true;
                for (const auto& s : step) {
                    const long a = i + s[0], b = j + s[1], d = k + s[2];
                    if (a < 0 || b < 0 || d < 0 || a >= nx || b >= ny || d >= nz) {
                        interior = false;
                        continue;
                    }
                    if (GroupAt(a, b, d) == g) {
                        ++c.interiorFaces;
                    } else {
                        ++c.boundaryFaces;
                        interior = false;
                    }
                }
                ++(interior ? c.interiorVoxels : c.boundaryVoxels);
            }
    TavDebug(L"SdrMesher", 1, L"%5s %8s %10s %10s %10s %10s %20s\n", "No", "Gid", "NintVox", "NBndVox", "NintFac",
             "NbndFac", "Gname");
    int n = 0;
    for (int g : groupIds) {
        // A group without voxels gets a zero entry here. Voxels in group 0 were counted too, but
        // only defined groups are printed.
        const Counts& c = counts[g];
        TavDebug(L"SdrMesher", 1, L"%5d %8d %10d %10d %10d %10d %s\n", n++, g, c.interiorVoxels, c.boundaryVoxels,
                 c.interiorFaces, c.boundaryFaces, GroupName(g).c_str());
    }
}

// ---- Meshing ----

namespace {
int g_preexisting = 0;
} // namespace

bool SdrCreateImportTriangle(SdrModel* model, SdrFacet* facet, const CPos3D& a, const CPos3D& b, const CPos3D& c)
{
    // Corners are compared as vertex pointers below, so a triangle whose corners resolve to the
    // same vertex is refused as degenerate.
    SdrVertex* v[3] = {SdrModelMaker::GetGlobalVertex(a, model, true), SdrModelMaker::GetGlobalVertex(b, model, true),
                       SdrModelMaker::GetGlobalVertex(c, model, true)};
    if (!v[0] || !v[1] || !v[2] || v[0] == v[1] || v[1] == v[2] || v[0] == v[2]) {
        TavDebug(L"SdrIM", 2, L"    What?? illegal tri? %d %d %d\n", v[0] ? v[0]->id : -1, v[1] ? v[1]->id : -1,
                 v[2] ? v[2]->id : -1);
        return false;
    }
    // An existing triangle counts as success and is left as it is: it is not linked to `facet`
    // here.
    if (model->GetMesh()->FindSdrTriangle(v[0], v[1], v[2])) {
        ++g_preexisting;
        return true;
    }
    return SdrModelMaker::IssueGlobalTriangleWithLink(v[0], v[1], v[2], facet, model, nullptr) != nullptr;
}

// Has to run before SdrCollectVoxelTriangles, since GroupFace looks bodies up by group id. A group
// whose body could not be created is skipped here, and its faces are then left out of the mesh.
bool SdrCreateBodiesFromIdList(SdrModel* model, const VoxelDataSet& set)
{
    for (int id : set.groupIds) {
        if (id == 0 || id == id::invalidID) {
            TavDebug(L"SdrIM", 2, L"  Ignoring body id %d\n", id);
            continue;
        }
        SdrBody* body = SdrModelMaker::CreateBody(id, false, model);
        if (!body)
            continue;
        body->SetName(set.GroupName(id));
        TavDebug(L"SdrIM", 2, L"  Issued body id %d body name %s\n", id, body->GetCName());
    }
    return true;
}

namespace {

// The face of a group's body (one per body, ids 2, 3, ... in group order).
SdrFace* GroupFace(SdrModel* model, const VoxelDataSet& set, int group)
{
    SdrBody* body = model->FindBody(group);
    if (!body)
        return nullptr;
    // Reusing the first face gives a group the same face in all its facets, whichever neighbour
    // they border.
    if (SdrFace* f = body->FirstFace())
        return f;
    const auto it = std::find(set.groupIds.begin(), set.groupIds.end(), group);
    // The id comes from the position in `groupIds`, not from the group id: with groups 1, 5, 9 the
    // body of group 5 gets face 3.
    return SdrModelMaker::CreateFace(2 + static_cast<int>(it - set.groupIds.begin()), body);
}

} // namespace

// Returns true even when the triangle limit stops the work early; `completeOut` is what tells the
// two outcomes apart.
bool SdrCollectVoxelTriangles(SdrModel* model, const VoxelDataSet& set, bool* completeOut)
{
    bool complete = true;
    // Its destructor copies `complete` to the caller on whichever path the function is left. It
    // holds a reference, so `complete` has to be declared before it.
    struct Report {
        bool& complete;
        bool* out;
        ~Report()
        {
            if (out)
                *out = complete;
        }
    } report{complete, completeOut};
    int boundaryFaces = 0;
    // Starts at 1 so that the first face logs a timing marker; after that one follows every 10000
    // faces.
    int countdown = 1;
    // Faces 0..5: toward k-1, j-1, i-1, k+1, j+1, i+1; corner triples per face
    // (corners p1..p8 as 0..7), normals away from the voxel.
    const long step[6][3] = {{0, 0, -1}, {0, -1, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 1, 0}, {1, 0, 0}};
    // The corner order fixes the normal: for the face toward k-1, corners 0, 3, 2 run (0,0,0),
    // (0,1,0), (1,1,0) and give a normal along -z. Opposite faces are split along the same
    // diagonal, 0-2 here and 4-6 on the far side, so a shared square is cut alike from either
    // voxel. Keep both properties when editing the table.
    const int tri[6][2][3] = {{{0, 3, 2}, {0, 2, 1}}, {{0, 1, 5}, {0, 5, 4}}, {{0, 4, 7}, {0, 7, 3}},
                              {{6, 7, 4}, {6, 4, 5}}, {{6, 2, 3}, {6, 3, 7}}, {{6, 5, 1}, {6, 1, 2}}};
    std::map<std::pair<int, int>, SdrFacet*> facets;
    for (long k = set.nz - 1; k >= 0; --k) {
        // Tested once per slice, so a slice that has begun is finished even if it passes the
        // limit. Slices run from the top down, which is why the unmeshed ones are k down to 0.
        if (model->GetMesh()->num_triangles > 599999) {
            TavDebug(L"SdrIM", 2, L"    Ntri %d > TriLimit %d ; Break\n", model->GetMesh()->num_triangles, 600000);
            SdrSetImportError("The voxel model has more than 600000 triangles: the slices " + std::to_string(k) +
                              " down to 0 were not meshed");
            complete = false;
            break;
        }
        for (long i = 0; i < set.nx; ++i)
            for (long j = 0; j < set.ny; ++j) {
                const int g = set.GroupAt(i, j, k);
                if (g <= 0)
                    continue;
                // A corner shared by two voxels is computed from each, and the results can differ
                // in the last digits: with a spacing of 0.1, 5 * 0.1 + 0.1 is 0.6 but 6 * 0.1 is
                // 0.6000000000000001. Sharing vertices therefore depends on the tolerance set in
                // SdrMeshVoxelModel.
                const double x0 = i * set.dx, y0 = j * set.dy, z0 = k * set.dz;
                const CPos3D p[8] = {CPos3D(x0, y0, z0),
                                     CPos3D(x0 + set.dx, y0, z0),
                                     CPos3D(x0 + set.dx, y0 + set.dy, z0),
                                     CPos3D(x0, y0 + set.dy, z0),
                                     CPos3D(x0, y0, z0 + set.dz),
                                     CPos3D(x0 + set.dx, y0, z0 + set.dz),
                                     CPos3D(x0 + set.dx, y0 + set.dy, z0 + set.dz),
                                     CPos3D(x0, y0 + set.dy, z0 + set.dz)};
                for (int f = 0; f < 6; ++f) {
                    // The neighbour may lie outside the grid. For groups 1 and 2 the face is made
                    // from the voxel of group 1 and skipped from that of group 2; toward no group
                    // it is made from the one grouped side.
                    const int h = set.GroupAt(i + step[f][0], j + step[f][1], k + step[f][2]);
                    // A face toward another group is made once, from the lower group.
                    if (h == g || (h > 0 && h < g))
                        continue;
                    ++boundaryFaces;
                    // A reference into the map, so a new facet is stored for all later faces of
                    // the same pair. If its creation fails the entry stays null and the next such
                    // face tries again.
                    SdrFacet*& facet = facets[{g, h}];
                    if (!facet) {
                        SdrFace* faces[2] = {GroupFace(model, set, g), h > 0 ? GroupFace(model, set, h) : nullptr};
                        // Triangle normals point out of g and so into h, hence the opposite senses
                        // for the two faces.
                        const int senses[2] = {0, 1};
                        if (!faces[0] || (h > 0 && !faces[1]))
                            continue;
                        facet = SdrModelMaker::GetOrCreateGlobalFacet(model, faces, senses, h > 0 ? 2 : 1,
                                                                     id::invalidID);
                        if (!facet)
                            continue;
                    }
                    // Both results are taken before the test, so the second triangle is attempted
                    // even when the first fails.
                    const bool ok1 =
                        SdrCreateImportTriangle(model, facet, p[tri[f][0][0]], p[tri[f][0][1]], p[tri[f][0][2]]);
                    const bool ok2 =
                        SdrCreateImportTriangle(model, facet, p[tri[f][1][0]], p[tri[f][1][1]], p[tri[f][1][2]]);
                    if (!ok1 || !ok2)
                        TavDebug(L"SdrIM", 2, L"   Error in tri definition [%d %d %d] NTri = %d\n",
                                 static_cast<int>(i), static_cast<int>(j), static_cast<int>(k),
                                 model->GetMesh()->num_triangles);
                    if (--countdown == 0) {
                        countdown = 10000;
                        char marker[64];
                        std::snprintf(marker, sizeof marker, "Ntri= %d", model->GetMesh()->num_triangles);
                        LogTimingMarker(marker);
                    }
                }
            }
    }
    model->stitching_is_done = true;
    TavDebug(L"SdrIM", 2, L"Ntri created= %d; Nbffound= %d; Npreexist= %d\n", model->GetMesh()->num_triangles,
             boundaryFaces, g_preexisting);
    TavDebug(L"SdrIM", 2, L"   Verifying model\n");
    model->VerifyModel(true, 2, true, false, false);
    return true;
}

std::unique_ptr<SdrInterrogationManager> SdrMeshVoxelModel(const VoxelDataSet& set, double resolutionLength,
                                                           const std::string& folder, bool* complete)
{
    // Set first so that the early return below also reports an incomplete mesh; the collector
    // overwrites it later.
    if (complete)
        *complete = false;
    if (set.nx <= 0 || set.ny <= 0 || set.nz <= 0 || set.data.empty())
        return nullptr;
    auto im = std::make_unique<SdrInterrogationManager>();
    SdrModel* model = im->GetModel();
    model->SetWorkingFolder(folder);
    // Tolerances and extents are set before any vertex is made. The first tolerance grows with the
    // model: a longest side of 250 gives 2.5e-6.
    SdrModelMaker::ResetTolerances(1e-8 * set.LargestExtent(), 1e-10, model);
    SdrModelMaker::SetModelExtents(0, 0, 0, set.nx * set.dx, set.ny * set.dy, set.nz * set.dz, model);
    TavDebug(L"SdrIM", 2, L"Box Size [%lf %lf %lf]\n", set.nx * set.dx, set.ny * set.dy, set.nz * set.dz);
    SdrCreateBodiesFromIdList(model, set);
    SdrCollectVoxelTriangles(model, set, complete);
    // The bodies exist by now, so each receives the resolution length directly, and the model gets
    // the same value.
    for (SdrBody* b = model->FirstBody(); b; b = model->NextBody(b))
        b->mDefeatureLength = resolutionLength;
    model->defeatureLength = resolutionLength;
    return im;
}
