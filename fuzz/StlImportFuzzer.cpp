// The STL reader on any bytes (binary and text by the file's size and first
// lines): it reads or refuses, and what it reads becomes bodies framed by the
// background body of a model. The model maker's direct text reader gets the
// same bytes: it scans the file's box and reads every solid into a model
// sized for it, or refuses.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

#include "FuzzSupport.h"
#include "ImportFuzzSupport.h"
#include "SdrInterrogationManager/SdrImportModel.h"
#include "SdrInterrogationManager/SdrModel.h"
#include "SdrInterrogationManager/SdrModelMaker.h"
#include "SdrInterrogationManager/SdrStlReader.h"

namespace {

std::vector<fuzz::Seed> Seeds()
{
    const std::string text =
        "solid two\n"
        " facet normal 0 0 -1\n  outer loop\n   vertex 0 0 0\n   vertex 0 1 0\n   vertex 1 0 0\n  endloop\n"
        " endfacet\n"
        " facet normal 0 -1 0\n  outer loop\n   vertex 0 0 0\n   vertex 1 0 0\n   vertex 0 0 1\n  endloop\n"
        " endfacet\n"
        " facet normal -1 0 0\n  outer loop\n   vertex 0 0 0\n   vertex 0 0 1\n   vertex 0 1 0\n  endloop\n"
        " endfacet\n"
        " facet normal 1 1 1\n  outer loop\n   vertex 1 0 0\n   vertex 0 1 0\n   vertex 0 0 1\n  endloop\n"
        " endfacet\n"
        "endsolid two\n"
        "solid second\nfacet normal 0 0 1\nouter loop\nvertex 2 2 2\nvertex 3 2 2\nvertex 2 3 2\nendloop\nendfacet\n"
        "endsolid second\n";
    // The same tetrahedron, binary: 84 bytes of header and count, 50 per triangle.
    const float corners[4][3][3] = {{{0, 0, 0}, {0, 1, 0}, {1, 0, 0}},
                                    {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}},
                                    {{0, 0, 0}, {0, 0, 1}, {0, 1, 0}},
                                    {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    std::string binary(80, ' ');
    const uint32_t count = 4;
    binary.append(reinterpret_cast<const char*>(&count), 4);
    for (const auto& t : corners) {
        const float normal[3] = {0, 0, 0};
        binary.append(reinterpret_cast<const char*>(normal), sizeof normal);
        binary.append(reinterpret_cast<const char*>(t), sizeof t);
        binary.append(2, '\0');
    }
    return {{"text", text}, {"binary", binary}};
}

// The model maker's direct reader of text STL files.
void ReadBodiesDirectly(const std::string& path)
{
    double lo[3] = {DBL_MAX, DBL_MAX, DBL_MAX}, hi[3] = {-DBL_MAX, -DBL_MAX, -DBL_MAX};
    if (!SdrModelMaker::GetStlFileBox(path, 1.0, false, lo[0], lo[1], lo[2], hi[0], hi[1], hi[2]))
        return;
    double size = 1.0;
    for (int i = 0; i < 3; ++i) {
        if (!(lo[i] <= hi[i])) {
            lo[i] = 0.0;
            hi[i] = 1.0;
        }
        size = std::max(size, hi[i] - lo[i]);
    }
    if (!std::isfinite(size) || size > 1e12)
        return;
    fuzz::CatchMeshFailures([&] {
        SdrModel model;
        SdrModelMaker::ResetTolerances(1e-7 * size, 1e-12, &model);
        SdrModelMaker::SetModelExtents(lo[0] - size, lo[1] - size, lo[2] - size, hi[0] + size, hi[1] + size,
                                       hi[2] + size, &model);
        int nextBodyId = 1, faceCounter = 0;
        (void)SdrModelMaker::ImportStlFileBodies(path, 1.0, -1.0, nextBodyId, faceCounter, &model, false);
    });
}

} // namespace

SOLIDRA_FUZZ_SEEDS(Seeds)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzz::WriteImportFile("input.stl", data, size);
    ReadBodiesDirectly(path);
    XModel list;
    bool read = false;
    fuzz::CatchMeshFailures([&] { read = SdrImportStl(path, list, -1, false, 0, false); });
    if (!read || list.bodies.empty())
        return 0;
    fuzz::CatchMeshFailures([&] {
        SdrModel model;
        int nextFaceId = 1;
        bool boxSet = false;
        if (SdrSetImportBox(&model, list, 1.0, boxSet, 1e-6, nextFaceId))
            (void)SdrConvertStlToBodies(&model, list, 1.0, nextFaceId, false);
    });
    return 0;
}
