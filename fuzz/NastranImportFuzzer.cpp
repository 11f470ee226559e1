// The Nastran bulk-data reader on any text (small and large fields,
// coordinate systems, grid points, triangles and quadrilaterals): it reads or
// refuses, and what it reads becomes a body in a model.
#include "FuzzSupport.h"
#include "ImportFuzzSupport.h"
#include "SdrInterrogationManager/SdrModel.h"
#include "SdrInterrogationManager/SdrNastranReader.h"

namespace {

// Each input goes through a file on disk into a new model, and the converter's result is ignored
// because refusing is as good as reading. The two seeds cover the narrow and the wide field
// layout.
std::vector<fuzz::Seed> Seeds()
{
    // Fields are eight characters wide. System 2 is defined in system 1 and is cylindrical about
    // (1, 0, 0), so grid point 3, at radius 1 and 90 degrees, lands on (1, 1, 0). The "1.-1" is
    // the short exponent form of 0.1.
    const std::string small =
        "BEGIN BULK\n"
        "CORD2R  1       0       0.0     0.0     0.0     0.0     0.0     1.0\n"
        "        1.0     0.0     0.0\n"
        "CORD2C  2       1       1.0     0.0     0.0     1.0     0.0     1.0\n"
        "        2.0     0.0     0.0\n"
        "GRID    1               0.0     0.0     0.0\n"
        "GRID    2       1       1.0     0.0     0.0\n"
        "GRID    3       2       1.0     90.0    0.0\n"
        "GRID    4               1.0     1.0     1.-1\n"
        "CTRIA3  1       1       1       2       3\n"
        "CQUAD4  2       1       2       4       3       1\n"
        "ENDDATA\n";
    // Starred cards have sixteen-character fields and continue on a line starting with "*"; the
    // triangle stays in small fields, so both widths mix.
    const std::string large =
        "GRID*   1                               0.0             0.0\n"
        "*       0.0\n"
        "GRID*   2                               1.0             0.0\n"
        "*       0.0\n"
        "GRID*   3                               0.0             1.0\n"
        "*       0.0\n"
        "CORD2S* 3               0               0.0             0.0\n"
        "*       0.0             0.0             0.0             1.0\n"
        "*       1.0             0.0             0.0\n"
        "CTRIA3  1       1       1       2       3\n"
        "ENDDATA\n";
    return {{"small", small}, {"large", large}};
}

} // namespace

SOLIDRA_FUZZ_SEEDS(Seeds)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzz::WriteImportFile("input.nas", data, size);
    fuzz::CatchMeshFailures([&] {
        SdrModel model;
        int nextFaceId = 1;
        (void)SdrConvertNastranToBodies(path, &model, 1.0, -1.0, 1e-6, nextFaceId, false, false, false);
    });
    return 0;
}
