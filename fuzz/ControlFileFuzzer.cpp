// The mesher control file on any text, in a folder that holds one small file
// of each importable kind (STL text and binary, PLY, Nastran, a voxel data
// set): every line is read or refused, and the imports it names run. Inputs
// naming a path outside the folder are left out, so that the input cannot
// read files of the machine.
#include <cstring>

#include "FuzzSupport.h"
#include "ImportFuzzSupport.h"
#include "SdrInterrogationManager/SdrControlFile.h"
#include "SdrInterrogationManager/SdrInterrogationManager.h"
#include "SdrInterrogationManager/SdrModel.h"

namespace {

void WriteText(const char* name, const std::string& text)
{
    fuzz::WriteImportFile(name, reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

// The files the control files import.
[[maybe_unused]] const bool kFilesWritten = [] {
    WriteText("t.stl", "solid t\nfacet normal 0 0 -1\nouter loop\nvertex 0 0 0\nvertex 0 1 0\nvertex 1 0 0\n"
                       "endloop\nendfacet\nfacet normal 0 -1 0\nouter loop\nvertex 0 0 0\nvertex 1 0 0\n"
                       "vertex 0 0 1\nendloop\nendfacet\nfacet normal -1 0 0\nouter loop\nvertex 0 0 0\n"
                       "vertex 0 0 1\nvertex 0 1 0\nendloop\nendfacet\nfacet normal 1 1 1\nouter loop\n"
                       "vertex 1 0 0\nvertex 0 1 0\nvertex 0 0 1\nendloop\nendfacet\nendsolid t\n");
    WriteText("p.ply", "ply\nformat ascii 1.0\nelement vertex 4\nproperty float x\nproperty float y\n"
                       "property float z\nelement face 4\nproperty list uchar int vertex_indices\nend_header\n"
                       "2 0 0\n3 0 0\n2 1 0\n2 0 1\n3 0 2 1\n3 0 1 3\n3 0 3 2\n3 1 2 3\n");
    WriteText("n.nas", "GRID    1               0.0     0.0     4.0\nGRID    2               1.0     0.0     4.0\n"
                       "GRID    3               0.0     1.0     4.0\nGRID    4               0.0     0.0     5.0\n"
                       "CTRIA3  1       1       1       3       2\nCTRIA3  2       1       1       2       4\n"
                       "CTRIA3  3       1       1       4       3\nCTRIA3  4       1       2       3       4\n"
                       "ENDDATA\n");
    WriteText("v.mmf", "<TissueMeshData FileName=\"v.raw\" DataType=\"byte\" Name=\"v\" >\n"
                       "<MeshData XCount=\"2\" YCount=\"2\" ZCount=\"1\" />\n"
                       "<Resolution X=\"1\" Y=\"1\" Z=\"1\" Units=\"mm\" />\n<TissueData Count=\"2\" >\n"
                       "<Tissue Name=\"a\" Value=\"1\" Visible=\"Yes\" Density=\"1\" />\n"
                       "<Tissue Name=\"b\" Value=\"2\" Visible=\"Yes\" Density=\"2\" />\n"
                       "</TissueData>\n</TissueMeshData>\n");
    WriteText("v.raw", std::string("\x01\x02\x02\x01", 4));
    return true;
}();

std::vector<fuzz::Seed> Seeds()
{
    return {{"stl-ply", "# two models\ndist_tol_ratio 1e-6\nscale 1\nimport stl 0.5 t.stl\nimport ply 0.5 p.ply 1\n"},
            {"box-nastran", "dist_tol 1e-6\nbbox -1 -1 -1 6 6 6\nimport stl -1 \"t.stl\" 0 1\nimport nas 0.2 n.nas\n"},
            {"voxel", "import voxel 1 v 2\nskin 1 1 1\nbone 2 1 2\n"},
            // A tolerance as large as the model snaps body vertices onto each other.
            {"large-tolerance", "dist_tol 1\nbbox -1 -1 -1 6 6 6\nimport stl -1 \"t.stl\" 0 1\n"}};
}

} // namespace

SOLIDRA_FUZZ_SEEDS(Seeds)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (std::memchr(data, '/', size))
        return 0;
    const std::string path = fuzz::WriteImportFile("input.ctl", data, size);
    fuzz::CatchMeshFailures([&] {
        SdrModel model;
        model.SetWorkingFolder(fuzz::ImportFolder().string());
        SdrImportResult result;
        (void)SdrReadControlFile(&model, path, &result);
    });
    return 0;
}
