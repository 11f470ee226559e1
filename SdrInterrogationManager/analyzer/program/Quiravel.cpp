// The geometry analyser: checks the bodies of a model file for the defects
// that the mesher reports, and writes them to a mesh error file.
//
// Usage: Quiravel <base path>
// Reads <base path>.sm3 (the kernel's body file the analyser link exports) and,
// when present, <base path>.v62qx (settings, one "Name value" per line:
// AspectRatio, NormalDeviation, SurfaceDeviation); facets every body, links
// the body meshes through one model mesh, analyses the model and writes
// <base path>.sdrerr (empty when nothing was found). Exit status 0 when the
// error file was written; 2 for a wrong command line, 3 when the model file
// cannot be read, 4 when the kernel cannot be loaded, 5 when the analysis
// fails.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "SdrInterrogationManager/SdrInterrogationManager.h"
#include "SdrInterrogationManager/SdrStitcherState.h"
#include "brixel/IBody.h"
#include "brixel/INativeKernel.h"
#include "brixel/INativeKernelFactory.h"
#include "halvane/System.h"

namespace {

// The settings text: "Name value" lines; unknown names and bad values are ignored.
void ReadSettings(const std::string& fileName, FaceterSettingsTable& table)
{
    std::ifstream in(fileName);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string name;
        double value = 0.0;
        if (!(words >> name >> value) || !(value > 0.0))
            continue;
        if (name == "AspectRatio")
            table.modelLevel.AR = value;
        else if (name == "NormalDeviation")
            table.modelLevel.ND = value;
        else if (name == "SurfaceDeviation")
            table.modelLevel.SD = value;
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2 || !argv[1] || !*argv[1]) {
        std::fprintf(stderr, "usage: Quiravel <base path>\n");
        return 2;
    }
    const std::string base = std::filesystem::absolute(argv[1]).string();
    std::error_code ec;
    // Stray files of the mesh library (error reports) land beside the run files.
    std::filesystem::current_path(std::filesystem::path(base).parent_path(), ec);

    auto* factory =
        static_cast<INativeKernelFactory*>(TarvGetDllFactory(brixel::kLibraryName, brixel::kFactoryGetterSymbol));
    INativeKernel* kernel = factory ? factory->CreateKernel(0) : nullptr;
    if (!kernel) {
        std::fprintf(stderr, "Quiravel: the kernel library cannot be loaded\n");
        return 4;
    }
    std::vector<IBody*> bodies;
    AString unitName;
    if (!kernel->ImportBodiesFromFile((base + ".sm3").c_str(), bodies, unitName) || bodies.empty()) {
        std::fprintf(stderr, "Quiravel: cannot read the model file %s.sm3\n", base.c_str());
        kernel->ReleaseKernel();
        return 3;
    }
    FaceterSettingsTable settings;
    ReadSettings(base + ".v62qx", settings);

    int status = 0;
    {
        SdrInterrogationManager im;
        im.fcc = &settings;
        im.geom_kernel = kernel;
        im.use_irreg_union_in_ftm = false;
        im.fixAnalysisErrors = false;
        SdrModel* model = im.GetModel();
        // Errors found are the analyser's answer, not its failure.
        model->SplPtsAllowed = false;
        model->mErrorFileName = base + ".sdrerr";
        if (!im.DefineBodies(bodies, true)) {
            std::fprintf(stderr, "Quiravel: the analysis of %s failed\n", base.c_str());
            status = 5;
        } else if (!std::filesystem::exists(model->mErrorFileName)) {
            // Nothing found: an empty error file says so.
            std::ofstream(model->mErrorFileName).flush();
        }
    }
    for (IBody* b : bodies)
        b->ReleaseBody();
    kernel->ReleaseKernel();
    return status;
}
