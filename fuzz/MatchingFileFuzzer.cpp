// The matching-boundary file reader on any text against a small mesh: it
// reads or refuses, and the pairs it reads join mesh points.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "FuzzSupport.h"
#include "bsmmesh/bsm_initial_mesher.h"
#include "bsmmesh/bsm_matching.h"
#include "bsmmesh/bsm_process_state.h"

namespace {

// Each input is written to a temporary ".mln" file and read against a fixed mesh of two polygons,
// whose facing edges lie at x = 2 and x = 3. Segments that are read go on to MatchBoundaryLists as
// two lists of equal length.
std::vector<fuzz::Seed> Seeds()
{
    return {{"pair", "B_DATA MasterSlavePairs 1\nB_MSTSLV B_MASTER 7 0 0 2 0 x B_SLAVE 7 3 0 5 0 y z\n"}};
}

} // namespace

SOLIDRA_FUZZ_SEEDS(Seeds)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    bsm::ResetProcessState();
    const std::filesystem::path base = std::filesystem::temp_directory_path() / "matching_fuzz";
    // The unnamed stream closes at the end of this statement, so the text is on disk before the
    // reader opens the file.
    std::ofstream(base.string() + ".mln", std::ios::binary) << fuzz::Text(data, size);
    bsm_mesh mesh(L"m", -1);
    {
        bsm_initial_mesher im(&mesh);
        im.NewPolygon({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}}, false, true);
        im.NewPolygon({{3, 0, 0}, {5, 0, 0}, {5, 1, 0}, {3, 1, 0}}, false, true);
        fuzz::Require(im.MakeInitialMesh(false, true), "the fixed mesh is made");
    }
    std::vector<bsm_lineseg*> masters, slaves;
    if (ReadMatchingBoundaryFile(&mesh, 1.0, base.string(), masters, slaves)) {
        fuzz::Require(masters.size() == slaves.size(), "masters and slaves come in pairs");
        mesh.MatchBoundaryLists(masters, slaves);
    } else {
        // A refused file may leave segments in the lists, and here they are deleted by the caller.
        for (bsm_lineseg* s : masters)
            delete s;
        for (bsm_lineseg* s : slaves)
            delete s;
    }
    return 0;
}
