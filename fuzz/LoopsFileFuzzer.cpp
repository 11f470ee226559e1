// The loops macro interpreter on any text, replayed on a fresh mesh: every
// line runs, fails or is ignored, never crashing, hanging or leaking. Lines
// that write files or run the long timing test are left out of the input.
#include <cstdio>
#include <string>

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

} // namespace

SOLIDRA_FUZZ_SEEDS(Seeds)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string text = fuzz::Text(data, size);
    if (text.find("COMMAND_write") != std::string::npos || text.find("COMMAND_testcode") != std::string::npos ||
        size > 20000)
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
