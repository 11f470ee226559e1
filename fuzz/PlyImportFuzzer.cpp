// The PLY reader on any bytes: a text header and its vertex and face lines are
// read into a body, a binary file is refused as such, and every face index is
// checked against the vertex table.
#include "FuzzSupport.h"
#include "ImportFuzzSupport.h"
#include "SdrInterrogationManager/PlyFileReader.h"
#include "SdrInterrogationManager/SdrModel.h"
#include "SdrInterrogationManager/SdrModelMaker.h"

namespace {

std::vector<fuzz::Seed> Seeds()
{
    const std::string header = "ply\nformat ascii 1.0\nelement vertex 4\nproperty float x\nproperty float y\n"
                               "property float z\nelement face 4\nproperty list uchar int vertex_indices\n"
                               "end_header\n";
    const std::string tetrahedron = header + "0 0 0\n1 0 0\n0 1 0\n0 0 1\n3 0 2 1\n3 0 1 3\n3 0 3 2\n3 1 2 3\n";
    const std::string binary = "ply\nformat binary_little_endian 1.0\nelement vertex 0\nend_header\n";
    return {{"tetrahedron", tetrahedron}, {"binary", binary}};
}

} // namespace

SOLIDRA_FUZZ_SEEDS(Seeds)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzz::WriteImportFile("input.ply", data, size);
    fuzz::CatchMeshFailures([&] {
        SdrModel model;
        SdrBody* body = SdrModelMaker::CreateBody(1, false, &model);
        int nextFaceId = 1;
        PlyFileReader reader(path);
        (void)SdrImportPlyFile(reader, &model, body, 1.0, nextFaceId);
    });
    return 0;
}
