// The mesh pipeline on a real model file: the file is imported through a
// mesher control file (STL, PLY or Nastran, by its extension) and framed by
// the background body; its body meshes are analysed, repaired and stitched
// into one conforming model mesh, which is verified; the errors found and the
// model's statistics are printed, with progress lines on standard error.
//
//   mesh_pipeline_demo [model-file] [work-folder]
//
// The model file defaults to head.stl of the OpenCASCADE sample data; the
// work folder (control, statistics and error files) to mesh_pipeline_demo in
// the system's temporary folder. SOLIDRA_MESH_LOG=<level> writes the mesher's
// debug log to standard error.
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <string>

#include "SdrInterrogationManager/SdrControlFile.h"
#include "SdrInterrogationManager/SdrImportModel.h"
#include "SdrInterrogationManager/SdrInterrogationManager.h"
#include "SdrInterrogationManager/SdrModel.h"
#include "halvane/Diagnostics.h"
#include "threadlib/cmu_error_reporter.h"
#include "threadlib/cmu_text_error.h"

namespace {

namespace fs = std::filesystem;

const char* kDefaultModel = "/usr/share/opencascade/data/stl/head.stl";

// The error kinds of the model analysis, by their number.
const char* ErrorKindName(int kind)
{
    static const char* const names[] = {"unknown",
                                        "self-intersecting face",
                                        "self-intersecting body",
                                        "incompatible faceting",
                                        "misaligned entity",
                                        "non-manifold edge",
                                        "model mesh intersection",
                                        "too many intersections",
                                        "model resolution length too large",
                                        "contact area change too large",
                                        "volume meshing failure",
                                        "empty triangulation",
                                        "incomplete face recovery",
                                        "body with transparent triangles",
                                        "non-manifold vertices on a sheet body",
                                        "incomplete body recovery",
                                        "facet shared by too many bodies"};
    return kind >= 1 && kind <= 16 ? names[kind] : names[0];
}

// The import type of a file by its extension; empty when none fits.
std::string ImportType(const fs::path& path)
{
    std::string ext = path.extension().string();
    for (char& c : ext)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ext == ".stl")
        return "stl";
    if (ext == ".ply")
        return "ply";
    if (ext == ".nas" || ext == ".bdf" || ext == ".nastran")
        return "nas";
    return {};
}

// Progress on standard error: the stage and the seconds since the start.
class Progress {
public:
    void Stage(const char* text)
    {
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - mStart).count();
        std::fprintf(stderr, "[%7.2f s] %s\n", s, text);
    }

private:
    std::chrono::steady_clock::time_point mStart = std::chrono::steady_clock::now();
};

// Runs a step of the mesher; its thrown failures become false with a message.
template <typename Step>
bool Guarded(const char* what, Step&& step)
{
    try {
        return step();
    } catch (cmu_error_reporter* reporter) {
        std::fprintf(stderr, "%s failed: error report %d\n", what, reporter->GetErrorNumber());
        delete reporter;
    } catch (const cmu_text_error& e) {
        std::fprintf(stderr, "%s failed: %s\n", what, e.what());
    }
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    const fs::path model = argc > 1 ? fs::path(argv[1]) : fs::path(kDefaultModel);
    const fs::path folder = argc > 2 ? fs::path(argv[2]) : fs::temp_directory_path() / "mesh_pipeline_demo";
    const std::string type = ImportType(model);
    if (type.empty()) {
        std::fprintf(stderr, "%s: not an STL, PLY or Nastran file (by its extension)\n", model.c_str());
        return 2;
    }
    std::error_code ec;
    if (!fs::is_regular_file(model, ec)) {
        std::fprintf(stderr, "%s: no such file%s\n", model.c_str(),
                     argc > 1 ? "" : " (the OpenCASCADE sample data come with the Debian package occt-misc)");
        return 2;
    }
    fs::create_directories(folder, ec);
    const fs::path control = folder / "import.ctl";
    {
        // Double quotes in a name cannot be written into the control file.
        if (model.string().find('"') != std::string::npos) {
            std::fprintf(stderr, "%s: a file name with double quotes cannot be imported\n", model.c_str());
            return 2;
        }
        std::ofstream out(control);
        out << "# made by mesh_pipeline_demo\nimport " << type << " -1 \"" << fs::absolute(model).string() << "\"\n";
        if (!out) {
            std::fprintf(stderr, "%s: cannot be written\n", control.c_str());
            return 2;
        }
    }

    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    // SOLIDRA_MESH_LOG=<level> writes the mesher's debug log to standard error.
    if (const char* level = std::getenv("SOLIDRA_MESH_LOG")) {
        TavSetDebugLevel(L"SdrIM", std::atoi(level));
        TavSetDebugStream([](const std::wstring&, int, const std::wstring& text) {
            std::fputs(AString(text).ToUtf8().c_str(), stderr);
        });
    }
    Progress progress;
    SdrInterrogationManager frontEnd;
    SdrModel* m = frontEnd.GetModel();
    m->SetWorkingFolder(folder.string() + "/");
    progress.Stage(("Importing " + model.string()).c_str());
    SdrImportResult imported;
    if (!Guarded("Import", [&] { return SdrReadControlFile(m, control.string(), &imported); })) {
        std::fprintf(stderr, "Import failed: %s\n", SdrImportLastError().c_str());
        return 1;
    }
    int triangles = 0;
    for (SdrBody* b = m->FirstBody(); b; b = m->NextBody(b))
        triangles += b->NumTriangles();
    std::printf("Imported %d bodies (the background box included) with %d triangles\n", m->NumBodies(), triangles);

    progress.Stage("Analysing the body meshes");
    const bool clean = Guarded("Analysis", [&] { return m->SdrModelAnalysis(); });
    std::map<int, int> kinds;
    for (SdrError* e = m->FirstError(); e; e = m->NextError(e))
        ++kinds[e->GetErrorKind()];
    std::printf("Analysis: %s, %d errors\n", clean ? "no body errors" : "errors found", m->GetErrorCount());
    for (const auto& [kind, count] : kinds)
        std::printf("  %5d  %s\n", count, ErrorKindName(kind));

    progress.Stage("Stitching the body meshes into the model mesh");
    const bool stitched = Guarded("Stitching", [&] { return m->MergeBodyMeshesAndCreateTheGlobalMesh(); });
    std::printf("Stitching %s: the model mesh has %d points and %d triangles\n", stitched ? "succeeded" : "FAILED",
                static_cast<int>(m->GetMesh()->point_list.size()), m->GetMesh()->num_triangles);

    const bool verified = stitched && Guarded("Verification", [&] { return m->VerifyModel(true, 0, false, false, false); });
    std::printf("Verification of the model mesh (both levels): %s\n", verified ? "passed" : "FAILED");

    progress.Stage("Writing the statistics");
    if (Guarded("Statistics", [&] { return m->WriteStatistics("model", false, false); })) {
        std::ifstream in(folder / "model.stats");
        std::cout << "Statistics (" << (folder / "model.stats").string() << "):\n" << in.rdbuf();
    }
    progress.Stage("Done");
    return stitched && verified ? 0 : 1;
}
