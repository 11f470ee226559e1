// The loops macro language: keyword table, dispatcher, handlers and the
// suite driver.
#include "bsmmesh/bsm_macros.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "bsm_mesher_state.h"
#include "bsmmesh/bsm_initial_mesher.h"
#include "bsmmesh/bsm_mesh.h"
#include "bsmmesh/bsm_refine_points.h"
#include "bsmmesh/bsm_polygon.h"
#include "bsmmesh/bsm_tolerance.h"
#include "bsmmesh/bsm_util.h"
#include "containers/simple_hash.h"
#include "halvane/Diagnostics.h"
#include "threadlib/cmu_error_reporter.h"
#include "threadlib/cmu_timing.h"

namespace {

// The %510s widths in the sscanf calls below depend on this size, since they leave one byte for
// the terminator. A longer input line arrives in pieces, and each piece is then treated as a line
// of its own.
const int kLineBuffer = 511; // at most 510 characters per read

// One instance serves the whole process. The table owns its rows, so a row pointer handed out by
// FindMacroBlock is valid only until the table is cleared.
struct MacroState {
    std::vector<std::unique_ptr<bsm_macro_block>> table;
    bool built = false;
    // RunCommand raises this before each handler, and a handler lowers it to suppress the
    // elapsed-time message.
    bool timing = true;
    // Raised by a failed initial mesh and read by RunLoopsFile, which then gives up the rest of
    // the file.
    bool fatal = false;
};

MacroState& Macros()
{
    static MacroState state;
    return state;
}

// The n-th word of a line (0-based), at most 510 characters; false when absent.
bool Word(const char* line, int n, std::string& word)
{
    const char* p = line;
    for (int i = 0; i <= n; ++i) {
        while (*p && std::isspace(static_cast<unsigned char>(*p)))
            ++p;
        // The line ended before word n began. For "COMMAND_set box_size", n = 1 gives "box_size"
        // and n = 2 ends here.
        if (!*p)
            return false;
        const char* start = p;
        while (*p && !std::isspace(static_cast<unsigned char>(*p)))
            ++p;
        if (i == n) {
            word.assign(start, static_cast<size_t>(p - start));
            return true;
        }
    }
    return false;
}

// The sub-word matches over the given number of characters (strncmp).
bool Sub(const std::string& word, const char* sub, size_t n) { return std::strncmp(word.c_str(), sub, n) == 0; }

// The text after the first `skip` words.
const char* After(const char* line, int skip)
{
    const char* p = line;
    for (int i = 0; i < skip; ++i) {
        while (*p && std::isspace(static_cast<unsigned char>(*p)))
            ++p;
        while (*p && !std::isspace(static_cast<unsigned char>(*p)))
            ++p;
    }
    // Points at the blank after the last skipped word, or at the terminator when the line has
    // fewer words. The sscanf callers skip that blank themselves, and on an empty rest they
    // convert nothing and keep their defaults.
    return p;
}

// Lets the handlers test one pointer for both a missing mesher and a mesher without a mesh.
bsm_mesh* MeshOf(bsm_initial_mesher* mesher) { return mesher ? mesher->GetMesh() : nullptr; }

// False at end of file or on a read error. The newline stays in the buffer when it fits, which is
// why messages that quote a line call StripEnd first.
bool ReadLine(FILE* file, char* buffer) { return std::fgets(buffer, kLineBuffer, file) != nullptr; }

void StripEnd(char* buffer)
{
    size_t n = std::strlen(buffer);
    while (n > 0 && (buffer[n - 1] == '\n' || buffer[n - 1] == '\r'))
        buffer[--n] = '\0';
}

} // namespace

// Puts all four fields back to their starting values. This destroys the rows, so it must not run
// while a handler is still using its row.
void bsm::ResetMacroState()
{
    MacroState& s = Macros();
    s.table.clear();
    s.built = false;
    s.timing = true;
    s.fatal = false;
}

// ---- Keyword table ----

bsm_macro_block::bsm_macro_block(const char* beginWord, const char* endWord, bsm_macro_handler h, int k)
    : handler(h), kind(k)
{
    std::strncpy(begin, beginWord, sizeof begin - 1);
    std::strncpy(end, endWord, sizeof end - 1);
    // The lengths are measured on the stored copies rather than on the arguments, so the
    // comparisons cover just the text that was kept.
    beginLength = static_cast<int16_t>(std::strlen(begin));
    endLength = static_cast<int16_t>(std::strlen(end));
}

// A prefix test from the first column: an indented keyword does not match, while text after the
// keyword does not matter. Since one keyword may be the prefix of another, the order of the table
// decides which row wins.
bool bsm_macro_block::MatchesBegin(const char* line) const
{
    return line && std::strncmp(line, begin, static_cast<size_t>(beginLength)) == 0;
}

// The same prefix test for the closing keyword. The block handlers call it on each line they read,
// because the dispatcher does not look at lines inside a block.
bool bsm_macro_block::MatchesEnd(const char* line) const
{
    return line && std::strncmp(line, end, static_cast<size_t>(endLength)) == 0;
}

void BuildMacroKeywordTable()
{
    MacroState& s = Macros();
    // Makes repeated calls cheap, as FindMacroBlock calls this for each line it looks up.
    if (s.built)
        return;
    s.table.clear();
    auto add = [&s](const char* b, const char* e, bsm_macro_handler h, int k) {
        s.table.push_back(std::make_unique<bsm_macro_block>(b, e, h, k));
    };
    // Must stay ahead of B_LOOP. The first match wins, and "B_LOOPS_FILE_FORMAT_VERSION" also
    // begins with "B_LOOP", so in the opposite order a version block would be read as a loop of
    // points.
    add("B_LOOPS_FILE_FORMAT_VERSION", "E_LOOPS_FILE_FORMAT_VERSION", VersionHandler, 0);
    add("B_LOOP", "E_LOOP", LoopBlockHandler, 1);
    add("COMMAND_set", "NONE", SetCommandHandler, 2);
    add("COMMAND_make", "NONE", MakeCommandHandler, 2);
    add("COMMAND_refine", "NONE", RefineCommandHandler, 2);
    add("COMMAND_write", "NONE", WriteMeshHandler, 2);
    add("COMMAND_read", "NONE", ReadMeshHandler, 2);
    add("COMMAND_verify", "NONE", VerifyMeshHandler, 2);
    add("COMMAND_testcode", "NONE", TestCodeHandler, 2);
    add("COMMAND_bsmutil", "NONE", BsmUtilHandler, 2);
    add("B_IMPRINT", "E_IMPRINT", ImprintBlockHandler, 10);
    // Sentinel row with no handler. FindMacroBlock stops before it, so new keywords have to be
    // added above this line to be found.
    add("NONE", "NONE", nullptr, 11);
    s.built = true;
}

// Clearing the built flag together with the rows makes the next lookup rebuild the table. The
// timing and fatal flags are left alone.
void ReleaseMacroKeywordTable()
{
    Macros().table.clear();
    Macros().built = false;
}

bool FindMacroBlock(const char* line, bsm_macro_block*& row)
{
    BuildMacroKeywordTable();
    row = nullptr;
    const auto& table = Macros().table;
    // Writing the bound as i + 1 < size leaves out the sentinel and also copes with an empty
    // table, where size - 1 would wrap around. With the 12 rows built above, indices 0 to 10 are
    // searched.
    for (size_t i = 0; i + 1 < table.size(); ++i)
        if (table[i]->MatchesBegin(line)) {
            row = table[i].get();
            return true;
        }
    return false;
}

// Blank here means without a letter or digit, so a separator such as "-----" is skipped as well as
// an empty line. A null line counts as blank.
bool IsBlankMacroLine(const char* line)
{
    for (const char* p = line; p && *p; ++p)
        if (std::isalnum(static_cast<unsigned char>(*p)))
            return false;
    return true;
}

// Runs the row's handler and turns its outcome into a bool. The handler receives the open file as
// well, so a block handler can consume its body and leave the file positioned after it.
bool bsm_macro_block::RunCommand(const char* line, FILE* file, bsm_initial_mesher* mesher)
{
    const double start = GetThreadCpuSeconds();
    // Has to be set before each call, because handlers only ever switch it off; otherwise one
    // untimed command would silence those that follow.
    Macros().timing = true;
    bool ok = false;
    try {
        // A row without a handler counts as a failed command.
        ok = handler && handler(line, file, mesher, this);
    } catch (cmu_error_reporter* r) {
        TavDebug(L"SdrIM", 2, L"  cmu_error_reporter %ld errnum %d caught at line %d of file %s. Thrown again\n",
                 static_cast<long>(reinterpret_cast<intptr_t>(r)), r ? r->GetErrorNumber() : 0, 78,
                 "bsm_macros.cpp");
        // Rethrows the same pointer, so the reporter reaches the caller undisturbed. RunLoopsSuite
        // closes its file on the way out.
        throw;
    } catch (...) {
        TavDebug(L"TIMER", 1, L"The command throws an exception!!!\n");
        // Other exceptions end here and become an ordinary failure, after which RunLoopsFile
        // decides whether to go on.
        ok = false;
    }
    // The prefix covers both loop blocks and the version block. Other commands are timed unless
    // their handler cleared the flag.
    if (std::strncmp(line, "B_LOOP", 6) != 0 && Macros().timing)
        TavDebug(L"TIMER", 1, L"Time taken for above operation =%lf s\n", GetThreadCpuSeconds() - start);
    return ok;
}

// ---- Running files ----

int RunLoopsFile(FILE* file, const std::string& baseName, bsm_initial_mesher* mesher)
{
    // The fatal state belongs to this run: a make that failed in an earlier
    // file says nothing about this one, and kept for the process it would
    // stop every later file at its first failing line.
    Macros().fatal = false;
    char buffer[kLineBuffer];
    // A null file reads nothing and the run counts as successful. Handlers read from this same
    // file, so after a block the loop resumes at the line following the last one the handler took.
    while (file && ReadLine(file, buffer)) {
        if (IsBlankMacroLine(buffer))
            continue;
        bsm_macro_block* row = nullptr;
        if (!FindMacroBlock(buffer, row)) {
            // An unknown line is logged and skipped, not treated as an error. The rest of a block
            // whose handler stopped early also passes through here, line by line.
            TavDebug(L"", 2, L"Ignored line:%s", buffer);
            continue;
        }
        if (row->RunCommand(buffer, file, mesher))
            continue;
        TavDebug(L"bsm_mesh_suite", 2, L" Error in block %d -> %s:\n", 0, buffer);
        // Looked at only after a command has failed. Without the flag the failure is logged and
        // the next line is tried, so a run with nonfatal errors still returns 0.
        if (Macros().fatal) {
            // Only the table goes here; the message below uses the local buffer and not the row,
            // which no longer exists.
            ReleaseMacroKeywordTable();
            TavDebug(L"bsm_mesh_suite", 2, L" FATAL ERROR : Loops file %s command failed in line below.\n%s\n",
                     baseName.c_str(), buffer);
            return 3;
        }
        TavDebug(L"bsm_mesh_suite", 2, L" NonFatal ERROR : Loops file %s command failed in line below.\n%s\n",
                 baseName.c_str(), buffer);
    }
    ReleaseMacroKeywordTable();
    return 0;
}

// Returns 1 for success and 0 for failure, the reverse of RunLoopsFile, where 0 means success and
// 3 a fatal error. A loops file that cannot be opened also gives 0, and no profile line is written
// for it.
int RunLoopsSuite(const std::string& baseName, const std::string& profileFolder)
{
    const std::string name = baseName + ".loops";
    TavDebug(L"BsmSuite", 2, L" The in file name is %s\n", name.c_str());
    FILE* file = OpenFileChecked(name.c_str(), "r", true);
    if (!file) {
        TavDebug(L"BsmSuite", 2, L" ERROR : %s file not opened\n", name.c_str());
        return 0;
    }
    bsm::refptr<bsm_mesh> mesh(new bsm_mesh(L"", -1));
    int r = 0;
    {
        // The inner scope destroys the mesher before the figures are gathered, while the mesh
        // reference outside it keeps the mesh alive for the element and point counts.
        bsm_initial_mesher mesher(mesh.get());
        try {
            r = RunLoopsFile(file, baseName, &mesher);
        } catch (...) {
            // The file is a plain handle with no owner to close it, so it is closed by hand here
            // before the exception travels on. No profile line is written in that case.
            CloseFileChecked(file);
            throw;
        }
    }
    CloseFileChecked(file);
    const unsigned long memory = GetCurrentMemoryUsage();
    const unsigned long peak = GetPeakMemoryUsage();
    const double thread = GetThreadCpuSeconds();
    const double process = GetProcessCpuSeconds();
    char text[1024];
    // A very long base name is cut at the end of the buffer. The first column reads OK only when r
    // is 0, so nonfatal errors do not show in it.
    std::snprintf(text, sizeof text, "  BMS %s | %6d T | %6d P | %5dk | %3.2lfs | %s\n", r == 0 ? "OK" : "--",
                  static_cast<int>(mesh->element_list.size()), static_cast<int>(mesh->point_list.size()),
                  static_cast<int>(memory), thread, baseName.c_str());
    // Without a folder the profile goes to the current directory. It is opened for appending, so
    // each run adds one line, and failing to open it does not change the result.
    const std::string profile = profileFolder.empty() ? "profile" : profileFolder + "/profile";
    if (FILE* out = OpenFileChecked(profile.c_str(), "a", true)) {
        std::fputs(text, out);
        CloseFileChecked(out);
    }
    TavDebug(L"", 1, L"%s", text);
    TavDebug(L"", 1, L"PLF:: Peakmem=%5dK Mem=%5dK, ThreadTime=%3.2lfs ProcessTime=%3.2lfs\n", static_cast<int>(peak),
             static_cast<int>(memory), thread, process);
    return r == 0 ? 1 : 0;
}

// ---- Handlers ----

bool VersionHandler(const char*, FILE* file, bsm_initial_mesher*, bsm_macro_block* row)
{
    Macros().timing = false;
    // Negative means that no version has been read yet, which is why only values of zero or more
    // are accepted below.
    double version = -1.0;
    char buffer[kLineBuffer];
    while (ReadLine(file, buffer)) {
        if (row->MatchesEnd(buffer)) {
            TavDebug(L"BsmSuite", 2, L" Loops file format version %lf\n", version);
            return true;
        }
        double v = -1.0;
        // The first usable number wins: with "2.0" on one line and "3" on the next, the version is
        // 2.0. Lines that do not start with a number are passed over.
        if (version < 0.0 && std::sscanf(buffer, "%lf", &v) == 1 && v >= 0.0)
            version = v;
    }
    TavDebug(L"BsmSuite", 2, L" Loops file format version %lf\n", version);
    // Reached only when the file runs out before the closing keyword, so the block is reported as
    // failed even if a version was found.
    return false;
}

// Collects one point per line until the closing keyword and hands them to the mesher as a polygon.
// End of file or a line without three numbers also ends the list, and the points read so far are
// still used.
bool LoopBlockHandler(const char*, FILE* file, bsm_initial_mesher* mesher, bsm_macro_block* row)
{
    Macros().timing = false;
    std::vector<bsm_pos> points;
    char buffer[kLineBuffer];
    while (true) {
        if (!ReadLine(file, buffer)) {
            TavDebug(L"BsmSuite", 2, L"error reading file. break out\n");
            break;
        }
        // Tested before the scan, since the closing line holds no numbers and would otherwise be
        // reported as a bad coordinate line.
        if (row->MatchesEnd(buffer))
            break;
        double x = 0, y = 0, z = 0;
        if (std::sscanf(buffer, "%lf %lf %lf", &x, &y, &z) != 3) {
            StripEnd(buffer);
            TavDebug(L"BsmSuite", 2, L"error scanning line for two coordinates: %s\n", buffer);
            break;
        }
        points.emplace_back(x, y, z);
    }
    if (points.empty()) {
        TavDebug(L"BsmSuite", 2, L"Ignoring null loop\n");
        // A loop without points creates nothing and still succeeds, so the run goes on without an
        // error message.
        return true;
    }
    // Closes the loop by repeating its first point, unless the last one already coincides with it.
    // Four corners of a square become five points, while a list that already returns to its start
    // is left as it is. Comparing squares avoids a square root.
    if ((points.back() - points.front()).LengthSquared() > bsm::MinDSqr)
        points.push_back(points.front());
    return mesher && mesher->NewPolygon(points, false, true) != nullptr;
}

// Replaces the ratio only when the variable is set, parses and is positive; otherwise the caller's
// value stays.
void ApplyManufTolRatioOverride(double& ratio)
{
    const char* value = std::getenv("OverrideManufTolRatio");
    double r = 0.0;
    if (value && std::sscanf(value, "%lf", &r) == 1 && r > 0.0) {
        TavDebug(L"BsmSuite", 2, L" Env Overrides ManufTolRatio from %le to %le\n", ratio, r);
        ratio = r;
    }
}

// Works on the global ratio directly and accepts only values above 1.0. It is called when
// manuf_tol_ratio is set, so a MaxMinRatio command later in the file still replaces the value.
void ApplyMaxMinRatioOverride()
{
    const char* value = std::getenv("OverrideMaxminRatio");
    double r = 0.0;
    if (value && std::sscanf(value, "%le", &r) == 1 && r > 1.0) {
        TavDebug(L"BsmSuite", 2, L" Env Overrides Maxminratio from %le to %le\n", bsm::MaxMinRatio, r);
        bsm::MaxMinRatio = r;
    }
}

void SetMaxMinRatio(double value) { bsm::MaxMinRatio = value; }

bool SetCommandHandler(const char* line, FILE*, bsm_initial_mesher* mesher, bsm_macro_block*)
{
    Macros().timing = false;
    std::string sub;
    if (!Word(line, 1, sub) || !mesher)
        return false;
    // Only the first 8 characters count, so any word starting with "manuf_to" selects this branch.
    if (Sub(sub, "manuf_tol_ratio", 8)) {
        std::string third;
        if (!Word(line, 2, third)) {
            TavDebug(L"BsmSuite", 2, L"  Error in reading mtolratio. not double?\n");
            return false;
        }
        double r = -1.0;
        if (std::sscanf(third.c_str(), "%le", &r) != 1)
            r = -1.0;
        // Overrides run after parsing and before the value reaches the mesher. A word that is not
        // a number has become -1.0 by now, and a valid environment value replaces that too.
        ApplyManufTolRatioOverride(r);
        ApplyMaxMinRatioOverride();
        mesher->SetManufTolRatio(r);
        return true;
    }
    if (Sub(sub, "box_size", 8)) {
        // Numbers missing from the line stay 0, as the result of the scan is not checked;
        // SetBoxSize decides whether the box is accepted.
        double v[6] = {0, 0, 0, 0, 0, 0};
        std::sscanf(After(line, 2), "%le %le %le %le %le %le", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]);
        TavDebug(L"BsmSuite", 2, L"Set box-size to (%lf,%lf,%lf)-(%lf,%lf,%lf)\n", v[0], v[1], v[2], v[3], v[4], v[5]);
        return mesher->SetBoxSize(v[0], v[1], v[2], v[3], v[4], v[5]);
    }
    if (Sub(sub, "MaxMinRatio", 11)) {
        double r = 0.0;
        // A missing value or one not above 1.0 leaves the current ratio in place, and the command
        // still succeeds.
        if (std::sscanf(After(line, 2), "%le", &r) == 1 && r > 1.0) {
            TavDebug(L"BsmSuite", 2, L"Reset MaxMinRatio from %le to %le\n", bsm::MaxMinRatio, r);
            bsm::MaxMinRatio = r;
        }
        return true;
    }
    if (Sub(sub, "ExcuseSelfIntersection", 21)) {
        // -1 stands for "no value given" and changes nothing. Otherwise 0 turns the option off and
        // other numbers turn it on.
        int n = -1;
        if (std::sscanf(After(line, 2), "%d", &n) == 1 && n != -1) {
            TavDebug(L"BsmSuite", 2, L"Excuse Self Intersection %d\n", n);
            mesher->SetExcuseSelfIntersection(n != 0);
        }
        return true;
    }
    return Sub(sub, "unbreakable_edge", 16);
}

// A wrong sub-word or a missing mesher is an ordinary failure. Only a failed MakeInitialMesh is
// fatal, since the commands after it would work on a mesh that was not made.
bool MakeCommandHandler(const char* line, FILE*, bsm_initial_mesher* mesher, bsm_macro_block*)
{
    std::string sub;
    if (!Word(line, 1, sub) || !mesher || !Sub(sub, "initial_mesh", 12))
        return false;
    if (mesher->MakeInitialMesh(false, true))
        return true;
    mesher->PrintErrors();
    Macros().fatal = true;
    return false;
}

bool RefineCommandHandler(const char* line, FILE*, bsm_initial_mesher* mesher, bsm_macro_block*)
{
    std::string sub;
    bsm_mesh* mesh = MeshOf(mesher);
    if (!Word(line, 1, sub) || !mesh)
        return false;
    if (Sub(sub, "quality", 8)) {
        double minAngle = -1, minAltitude = -1;
        int flag = 0, limit = -1;
        // The two quality bounds are required, and the flag and limit are optional. "quality 20
        // 0.1 1 5000" gives angle 20, altitude 0.1, flag on and limit 5000, while "quality 20 0.1"
        // keeps flag 0 and limit -1.
        if (std::sscanf(After(line, 2), "%le %le %d %d", &minAngle, &minAltitude, &flag, &limit) < 2) {
            TavDebug(L"BsmSuite", 2, L"  Error in reading minang, min_alt_ratio, mesh_size_limit?\n");
            return false;
        }
        // Written on each call, so leaving out the flag switches it off again instead of keeping
        // the last setting.
        mesh->background_facet_flag = flag != 0;
        return mesh->RefineForQuality(minAngle, minAltitude, limit);
    }
    if (Sub(sub, "elem_length", 11)) {
        std::string third;
        if (!Word(line, 2, third))
            return false;
        double length = -1.0;
        if (std::sscanf(third.c_str(), "%le", &length) != 1)
            length = -1.0;
        int flag = 0, limit = -1, facetId = -1;
        // The integers begin after the third word, which holds the length. They are positional: a
        // facet id can be given only when both the flag and the limit stand before it.
        std::sscanf(After(line, 3), "%d %d %d", &flag, &limit, &facetId);
        mesh->background_facet_flag = flag != 0;
        bsm_facet* facet = nullptr;
        // -1 means no particular facet and passes null on. A given id that is unknown fails the
        // command, so the refinement does not run without its restriction.
        if (facetId != -1 && !(facet = mesh->GetFacetById(facetId))) {
            TavDebug(L"BsmSuite", 1, L"  Error. Facet %d specified in macro file does not exist in mesh\n", facetId);
            return false;
        }
        return mesh->RefineForElemLength(length, limit, facet);
    }
    if (Sub(sub, "uniformity", 10)) {
        std::string third;
        if (!Word(line, 2, third))
            return false;
        double ratio = -1.0;
        if (std::sscanf(third.c_str(), "%le", &ratio) != 1)
            ratio = -1.0;
        int limit = -1;
        // The limit is optional and stays -1 when the scan converts nothing.
        std::sscanf(After(line, 3), "%d", &limit);
        return mesh->RefineForUniformity(ratio, limit);
    }
    if (Sub(sub, "edge_mesh", 9)) {
        // Either value may be left out and is then passed on as -1.
        double belt = -1, ielt = -1;
        std::sscanf(After(line, 2), "%le %le", &belt, &ielt);
        return mesh->EdgeMesh(belt, ielt, nullptr);
    }
    if (Sub(sub, "InsertPoint", 11)) {
        Macros().timing = false;
        double x = 0, y = 0, z = 0;
        std::sscanf(After(line, 2), "%le %le %le", &x, &y, &z);
        const bsm_pos p(x, y, z);
        bsm_point* q = mesh->InsertPoint(p, mesh->LocateForRefinement(p, nullptr), true, nullptr);
        if (!q) {
            TavDebug(L"BsmSuite", 2, L" Error in Insert point (%lf,%lf,%lf)\n", x, y, z);
            return false;
        }
        // A returned point is not enough for success: it must also be the same as the requested
        // position by the mesher's own test.
        if (!mesher->IsSamePoint(p, *q)) {
            TavDebug(L"BsmSuite", 2, L" Inserted pt too far from specified pt\n");
            return false;
        }
        return true;
    }
    return false;
}

bool WriteMeshHandler(const char* line, FILE*, bsm_initial_mesher* mesher, bsm_macro_block*)
{
    std::string sub, base;
    bsm_mesh* mesh = MeshOf(mesher);
    if (!Word(line, 1, sub) || !Word(line, 2, base) || !mesh)
        return false;
    const AString name = AString::FromUtf8(base);
    if (Sub(sub, "mshfile", 7))
        return mesh->WriteMshFile(name, L"mesh", false, 1, false);
    if (Sub(sub, "meshv6mesh", 10)) {
        const double width = mesh->box[1] - mesh->box[0];
        // Scales the box width to 300 units: a box from -50 to 50 is 100 wide and gets scale 3. A
        // width of zero or less uses 1.0, which avoids dividing by zero.
        const double scale = width > 0 ? 300.0 / width : 1.0;
        TavDebug(L"BsmSuite", 2, L" Exporting meshv6 file with scale %lf\n", scale);
        return mesh->WriteMeshV6(name, scale, -50, -50, 50, 50, 2);
    }
    // The box entries go in the order 0, 2, 1, 3, which is not their order in the array.
    if (Sub(sub, "pseudosm2file", 13))
        return mesh->WritePseudoSm2File(name, mesh->box[0], mesh->box[2], mesh->box[1], mesh->box[3]);
    if (Sub(sub, "oldmesh", 7))
        return mesh->WriteOldMesh(name);
    // The one format written by the mesher instead of the mesh, and it takes the plain name, not
    // the converted one.
    if (Sub(sub, "NonOverlappingLoops", 19))
        return mesher->WriteNonOverlappingLoops(base);
    return false;
}

bool ReadMeshHandler(const char* line, FILE*, bsm_initial_mesher* mesher, bsm_macro_block*)
{
    std::string sub, base;
    bsm_mesh* mesh = MeshOf(mesher);
    if (!Word(line, 1, sub) || !Word(line, 2, base) || !mesh)
        return false;
    const AString name = AString::FromUtf8(base);
    if (Sub(sub, "meshv6mesh", 10))
        return mesh->ReadMeshV6(name, -1, 2);
    if (Sub(sub, "oldmesh", 7))
        return mesh->ReadOldMesh(name);
    // ReadMshFile reports success as 0, unlike the two readers above, so its result is compared
    // before it is returned.
    if (Sub(sub, "mshfile", 7))
        return mesh->ReadMshFile(name, L"mesh") == 0;
    return false;
}

// The two levels differ only in the first argument passed to VerifyMesh.
bool VerifyMeshHandler(const char* line, FILE*, bsm_initial_mesher* mesher, bsm_macro_block*)
{
    std::string sub;
    bsm_mesh* mesh = MeshOf(mesher);
    if (!Word(line, 1, sub) || !mesh)
        return false;
    if (Sub(sub, "level1", 6))
        return mesh->VerifyMesh(false, 1, false);
    if (Sub(sub, "level2", 6))
        return mesh->VerifyMesh(true, 1, false);
    return false;
}

bool TestSimpleHashTiming()
{
    TavDebug(L"BsmSuite", 2, L" Inserting 10 million elements into a multiset\n");
    struct Item {
        int value;
    };
    struct Traits {
        static int32_t Key(const Item* i) { return i->value; }
        static bool Equal(const Item* a, const Item* b) { return a->value == b->value; }
    };
    // Sized once, before element addresses are handed to the set, because growing the vector later
    // would move the elements. It holds the values 0 to 10000000.
    std::vector<Item> values(10000001);
    for (size_t i = 0; i < values.size(); ++i)
        values[i].value = static_cast<int>(i);
    simple_hash<Item, Traits> set(4);
    double start = GetThreadCpuSeconds();
    bool ok = true;
    for (Item& v : values)
        if (!set.Insert(&v)) {
            ok = false;
            break;
        }
    if (ok) {
        TavDebug(L"TIMER", 1, L"Time taken for creating multiset =%lf s\n", GetThreadCpuSeconds() - start);
        start = GetThreadCpuSeconds();
        // From 1000001 to 6000000 inclusive makes 5000000 lookups, all within the inserted range.
        // Each uses a fresh probe object, so a hit depends on equal values and not on the address.
        for (int i = 1000001; i <= 6000000 && ok; ++i) {
            Item probe{i};
            if (!set.Find(&probe)) {
                TavDebug(L"BsmSuite", 2, L"Did not find %d\n", i);
                ok = false;
            }
        }
        if (ok)
            TavDebug(L"TIMER", 1, L"Time taken for finding 5000000 elements =%lf s\n", GetThreadCpuSeconds() - start);
    }
    set.Clear(false);
    return ok;
}

// Needs no mesher, so these commands also work without a mesh.
bool TestCodeHandler(const char* line, FILE*, bsm_initial_mesher*, bsm_macro_block*)
{
    std::string sub;
    if (!Word(line, 1, sub))
        return false;
    if (Sub(sub, "multiset", 8))
        return TestSimpleHashTiming();
    if (Sub(sub, "test_something", 14)) {
        TavDebug(L"BsmSuite", 2, L" Testing a piece of any code\n");
        return true;
    }
    return false;
}

bool BsmUtilHandler(const char* line, FILE*, bsm_initial_mesher* mesher, bsm_macro_block*)
{
    std::string sub;
    bsm_mesh* mesh = MeshOf(mesher);
    if (!Word(line, 1, sub) || !mesh)
        return false;
    if (Sub(sub, "MeshThisBodyOfRotation", 22)) {
        // Read as pairs, the profile runs (0,0), (0,5), (1,10), (3,15), (3,0), so its radius is
        // zero at both ends.
        const std::vector<double> z{0, 0, 1, 3, 3}, r{0, 5, 10, 15, 0};
        // The body is meshed into a mesh of its own, so the one being built by the loops file is
        // not changed by this test.
        bsm::refptr<bsm_mesh> test(new bsm_mesh(L"test", -1));
        test->SetBoundingBox(-30, -30, -30, 30, 30, 30);
        bsm_rotation_body body;
        body.mesh = test.get();
        body.z = z;
        body.r = r;
        body.nseg = 5;
        return bsm_util().MeshThisBodyOfRotation(body);
    }
    if (Sub(sub, "GetPointsOnLine", 14)) {
        char w1[kLineBuffer], w2[kLineBuffer];
        double v[7];
        // All nine fields are required: the two words, three coordinates for each end, and the
        // tolerance ratio last.
        if (std::sscanf(line, "%510s%510s %lf %lf %lf %lf %lf %lf %lf", w1, w2, &v[0], &v[1], &v[2], &v[3], &v[4],
                        &v[5], &v[6]) != 9) {
            TavDebug(L"BsmSuite", 2, L"  Error parsing line %s\n", line);
            return false;
        }
        bsm_point* a = mesh->FindPointAt(v[0], v[1], v[2]);
        bsm_point* b = mesh->FindPointAt(v[3], v[4], v[5]);
        // FindPointAt may return a point that is merely close, so both ends are also checked
        // against the distance limit before they are used.
        if (!a || !b || a->SqrDistanceTo(bsm_pos(v[0], v[1], v[2])) > bsm::MinDSqr ||
            b->SqrDistanceTo(bsm_pos(v[3], v[4], v[5])) > bsm::MinDSqr) {
            TavDebug(L"BsmSuite", 2, L"  End points not in meshB\n");
            return false;
        }
        // The ratio has to be stored before it is applied, and applied before the walk along the
        // line. The new ratio stays with the mesher after this command.
        mesher->SetManufTolRatio(v[6]);
        mesher->ApplyManufTolRatio();
        std::vector<bsm_point*> points;
        if (!mesher->GetPointsOnLine(a, b, points)) {
            TavDebug(L"BsmSuite", 2, L"  NewGetPointsBetweenPoints fails\n");
            return false;
        }
        TavDebug(L"BsmSuite", 2, L"  NewGetPointsBetweenPoints Finds %d pts\n", static_cast<int>(points.size()));
        for (size_t i = 0; i < points.size(); ++i)
            TavDebug(L"BsmSuite", 2, L"    %d: id= %d [%le %le %le]\n", static_cast<int>(i + 1), points[i]->id,
                     points[i]->x(), points[i]->y(), points[i]->z());
        return true;
    }
    return false;
}

// The header gives the point count, the closed and needed flags and the ratio, as in "B_IMPRINT 4
// 1 0 1e-3". Exactly that many coordinate lines must follow, and then the closing keyword.
bool ImprintBlockHandler(const char* line, FILE* file, bsm_initial_mesher* mesher, bsm_macro_block* row)
{
    char word[kLineBuffer];
    int npts = 0, closed = 0, needed = 0;
    double ratio = 0.0;
    if (std::sscanf(line, "%510s %d %d %d %le", word, &npts, &closed, &needed, &ratio) != 5) {
        TavDebug(L"BsmSuite", 2, L"  error parsing the header line.\n");
        return false;
    }
    if (npts < 2)
        TavDebug(L"BsmSuite", 2, L"  invalid input paramerters for imprint. npts= %d\n", npts);
    std::vector<bsm_pos> polygon;
    char buffer[kLineBuffer];
    for (int i = 0; i < npts; ++i) {
        if (!ReadLine(file, buffer)) {
            TavDebug(L"BsmSuite", 2, L"  Unexpected read failure while reading %dth pt\n", i);
            return false;
        }
        // Checked before parsing, so that a block with too few points is reported as ended early
        // and not as a bad coordinate line.
        if (row->MatchesEnd(buffer)) {
            TavDebug(L"BsmSuite", 2, L"  Unexpected end of block while reading %dth pt\n", i);
            return false;
        }
        double x = 0, y = 0, z = 0;
        if (std::sscanf(buffer, "%le %le %le", &x, &y, &z) != 3) {
            TavDebug(L"BsmSuite", 2, L"  Unexpected read failure parsing for coords in %d pt\n", i);
            return false;
        }
        polygon.emplace_back(x, y, z);
    }
    if (!ReadLine(file, buffer)) {
        TavDebug(L"BsmSuite", 2, L"  Unexpected read failure while looking for footer\n");
        return false;
    }
    // An extra coordinate line ends up here, because only the announced number of points is read.
    if (!row->MatchesEnd(buffer)) {
        StripEnd(buffer);
        TavDebug(L"BsmSuite", 2, L"  Expected end of block, but %s was found\n", buffer);
        return false;
    }
    bool imprinted = false;
    if (bsm_mesh* mesh = MeshOf(mesher)) {
        bsm_polygon input, output;
        input.AddPoints(polygon);
        // The flags are passed as needed, then closed, the reverse of their order in the header
        // line.
        imprinted = bsm_util().ImprintPolygon(*mesh, input, output, ratio, needed != 0, closed != 0, 0);
    }
    TavDebug(L"BsmSuite", 2, imprinted ? L"  Imprint polygon returns true\n" : L"  Imprint polygon returns false\n");
    // True says that the block was well formed and fully read. The outcome of the imprint itself
    // appears only in the log message.
    return true;
}
