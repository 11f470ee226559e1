// The STL reader on any bytes (binary and text by the file's size and first
// lines): it reads or refuses, and what it reads becomes bodies framed by the
// background body of a model.
#include <cstring>

#include "FuzzSupport.h"
#include "ImportFuzzSupport.h"
#include "SdrInterrogationManager/SdrImportModel.h"
#include "SdrInterrogationManager/SdrModel.h"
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

} // namespace

SOLIDRA_FUZZ_SEEDS(Seeds)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzz::WriteImportFile("input.stl", data, size);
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
