// The loops macro interpreter on any text, replayed on a fresh mesh: every
// line runs, fails or is ignored, never crashing, hanging or leaking. Lines
// that write files or run the long timing test are left out of the input,
// and so are refinements far finer than the loops (see AsksForAHugeMesh).
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "bsmmesh/bsm_initial_mesher.h"
#include "bsmmesh/bsm_macros.h"
#include "bsmmesh/bsm_process_state.h"

namespace {

// A recorded run of two polygons meshed, refined, edge meshed and verified.
std::vector<fuzz::Seed> Seeds()
{
    return {{"run", "B_LOOPS_FILE_FORMAT_VERSION\nVer 1.0\nE_LOOPS_FILE_FORMAT_VERSION\n\n"
                    "COMMAND_set manuf_tol_ratio 1\n\n"
                    "B_LOOP\n0 0 0\n4 0 0\n4 4 0\n0 4 0\nE_LOOP\n\n"
                    "B_LOOP # hole\n1 1 0\n1 2 0\n2 2 0\n2 1 0\nE_LOOP\n\n"
                    "COMMAND_make initial_mesh\n"
                    "COMMAND_refine elem_length 1 0 -1 -1\n"
                    "COMMAND_refine InsertPoint 3.5 3.5 0\n"
                    "COMMAND_refine edge_mesh 0.5 0.1\n"
                    "COMMAND_bsmutil GetPointsOnLine 0 0 0 4 0 0 1 # line\n"
                    "B_IMPRINT 2 0 1 1.0 # poly\n0 0 0 # 1\n1 1 0 # 2\nE_IMPRINT\n"
                    "COMMAND_verify level2\n"}};
}

// The words of a line before its comment.
std::vector<std::string> Words(const std::string& line)
{
    std::istringstream in(line.substr(0, line.find('#')));
    std::vector<std::string> words;
    for (std::string w; in >> w;)
        words.push_back(w);
    return words;
}

// The number a word starts with, as the interpreter's scans read it.
bool Number(const std::string& word, double& value)
{
    char* end = nullptr;
    value = std::strtod(word.c_str(), &end);
    return end != word.c_str() && std::isfinite(value);
}

// Whether a refinement asks for elements under a fiftieth of the size of the
// points' box (the box of every line that starts with a number): such a run
// makes tens of thousands of triangles, seconds each under the sanitizers,
// and reaches no code that a coarser one does not. The lengths are read as
// the interpreter reads them: the third word of "elem_length", the third
// and fourth of "edge_mesh".
bool AsksForAHugeMesh(const std::string& text)
{
    double lo[3] = {DBL_MAX, DBL_MAX, DBL_MAX}, hi[3] = {-DBL_MAX, -DBL_MAX, -DBL_MAX};
    double finest = DBL_MAX;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        const std::vector<std::string> w = Words(line);
        double v = 0;
        if (!w.empty() && Number(w[0], v)) {
            for (size_t i = 0; i < w.size() && i < 3 && Number(w[i], v); ++i) {
                lo[i] = std::min(lo[i], v);
                hi[i] = std::max(hi[i], v);
            }
        } else if (w.size() > 2 && w[0].rfind("COMMAND_refine", 0) == 0) {
            const size_t first = 2, last = w[1].rfind("edge_mesh", 0) == 0 ? 3 : 2;
            if (w[1].rfind("elem_length", 0) != 0 && last == 2)
                continue;
            for (size_t i = first; i <= last && i < w.size(); ++i)
                if (Number(w[i], v) && v > 0)
                    finest = std::min(finest, v);
        }
    }
    double size = 0;
    for (int i = 0; i < 3; ++i)
        if (lo[i] <= hi[i])
            size = std::max(size, hi[i] - lo[i]);
    return finest < DBL_MAX && size > 50.0 * finest;
}

} // namespace

SOLIDRA_FUZZ_SEEDS(Seeds)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string text = fuzz::Text(data, size);
    if (text.find("COMMAND_write") != std::string::npos || text.find("COMMAND_testcode") != std::string::npos ||
        size > 20000 || AsksForAHugeMesh(text))
        return 0;
    bsm::ResetProcessState();
    FILE* f = std::tmpfile();
    std::fwrite(text.data(), 1, text.size(), f);
    std::rewind(f);
    {
        bsm_mesh mesh(L"fuzz", -1);
        bsm_initial_mesher mesher(&mesh);
        mesher.SetOutputFolder(std::string(P_tmpdir));
        const int r = RunLoopsFile(f, "fuzz", &mesher);
        fuzz::Require(r == 0 || r == 3, "a run ends or stops at a fatal line");
    }
    std::fclose(f);
    return 0;
}
