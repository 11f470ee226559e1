// The mesh pipeline as a mesh host runs it, on a model of the example's own
// or on a model file:
//
//   mesh_pipeline_demo [-v|--verbose] [model-file [work-folder]]
//
// Without a model file the model is the example's design made on the kernel
// library (a plate with a block, a step and a cylinder standing on it; see
// support/DemoDesign.h), its bodies faceted by the mesher front end. A model
// file (STL, PLY or Nastran, by its extension) is imported through a mesher
// control file and framed by the background body. Either way the body meshes
// are analysed, stitched into one conforming model mesh, the model mesh is
// verified and its statistics are printed.
//
// Files: the control file, the statistics ("<model>.stats"), the error file
// of the analysis ("<model>.sdrerr", when it finds errors), the mesher's log
// ("mesher.log") and its last error message ("sdrmessage.err") go to the
// work folder: the one given, else a new private folder under the system's
// temporary folder, named in the output. <model> is the model file's name
// without its extension (letters, digits, ".", "-" and "_" kept), "design"
// for the design.
//
// Standard output: what was meshed, the results of each stage, the
// statistics and the work folder. Standard error: one progress line per stage
// ("[   0.12 s] Stitching ...") and, when the pipeline stops, one line saying
// why. The mesher's own lines for a mesh host go to mesher.log; with -v they
// stay on the standard streams. SOLIDRA_MESH_LOG=<level> adds the mesher's
// debug log (to mesher.log, or to standard error with -v).
//
// Exit status: 0 when the model is stitched and verified, 1 when the pipeline
// stops (a self-crossing surface such as the scanned head.stl of the
// OpenCASCADE sample data does not stitch), 2 for bad arguments or files.
#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <string>

#include "SdrInterrogationManager/SdrControlFile.h"
#include "SdrInterrogationManager/SdrImportModel.h"
#include "SdrInterrogationManager/SdrInterrogationManager.h"
#include "SdrInterrogationManager/SdrModel.h"
#include "support/DemoDesign.h"
#include "support/MesherLog.h"
#include "support/WorkFolder.h"
#include "threadlib/cmu_error_reporter.h"
#include "threadlib/cmu_text_error.h"

namespace {

namespace fs = std::filesystem;

constexpr int kStatusStitched = 0;
constexpr int kStatusStopped = 1;
constexpr int kStatusBadInput = 2;

// The error kinds of the model analysis, by their number.
enum ErrorKind {
    kSelfIntersectingFace = 1,
    kSelfIntersectingBody = 2,
    kLastErrorKind = 16,
};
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
    return kind >= 1 && kind <= kLastErrorKind ? names[kind] : names[0];
}

struct Options {
    bool verbose = false;
    fs::path model;  // empty: the design
    fs::path folder; // empty: a new private folder
};

// False for an unknown option or too many arguments.
bool ParseArguments(int argc, char** argv, Options& options)
{
    int positional = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "-v" || arg == "--verbose")
            options.verbose = true;
        else if (arg.size() > 1 && arg[0] == '-')
            return false;
        else if (positional++ == 0)
            options.model = arg;
        else if (positional == 2)
            options.folder = arg;
        else
            return false;
    }
    return true;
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

// The model's name as a file name of the work folder: the file's name
// without extension, other characters than letters, digits, ".", "-" and "_"
// made "_", no leading dot.
std::string SafeBaseName(const fs::path& model)
{
    std::string name = model.empty() ? "design" : model.stem().string();
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-' && c != '_')
            c = '_';
    if (!name.empty() && name[0] == '.')
        name[0] = '_';
    return name.empty() ? "model" : name;
}

// Progress on standard error: the stage and the seconds since the start.
class Progress {
public:
    void Stage(const std::string& text) const
    {
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count();
        std::fprintf(stderr, "[%7.2f s] %s\n", s, text.c_str());
    }

private:
    std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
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

int CountTriangles(SdrModel* m)
{
    int triangles = 0;
    for (SdrBody* b = m->FirstBody(); b; b = m->NextBody(b))
        triangles += b->NumTriangles();
    return triangles;
}

// Makes the design on the kernel and facets its bodies into the model.
bool MeshTheDesign(SdrInterrogationManager& frontEnd, DemoDesign& design, const Progress& progress)
{
    progress.Stage("Making the design on the kernel library");
    std::string error;
    if (!design.Make(error)) {
        std::fprintf(stderr, "The design could not be made: %s\n", error.c_str());
        return false;
    }
    std::printf("Design made on the kernel library:\n");
    for (const DemoDesign::Part& part : design.Parts())
        std::printf("  body %d %-6s volume %10.3f mm^3\n", part.id, part.name.c_str(), part.volume);

    progress.Stage("Faceting the bodies");
    frontEnd.geom_kernel = design.Kernel();
    // Each body faceted on its own: the stitcher makes the contacts conform.
    frontEnd.use_irreg_union_in_ftm = false;
    if (!Guarded("Faceting", [&] { return frontEnd.DefineBodies(design.Bodies(), false); })) {
        std::fprintf(stderr, "The design's bodies could not be faceted\n");
        return false;
    }
    SdrModel* m = frontEnd.GetModel();
    m->SetUnitName(L"mm");
    std::printf("Faceted the %d bodies one by one: %d triangles\n", m->NumBodies(), CountTriangles(m));
    return true;
}

// Imports the model file through a control file in the work folder.
bool ImportTheFile(SdrModel* m, const fs::path& model, const std::string& type, const Progress& progress)
{
    const fs::path control = fs::path(m->GetWorkingFolder()) / "import.ctl";
    {
        std::ofstream out(control);
        out << "# made by mesh_pipeline_demo\nimport " << type << " -1 \"" << model.string() << "\"\n";
        if (!out) {
            std::fprintf(stderr, "%s: cannot be written\n", control.c_str());
            return false;
        }
    }
    progress.Stage("Importing " + model.string());
    SdrImportResult imported;
    if (!Guarded("Import", [&] { return SdrReadControlFile(m, control.string(), &imported); })) {
        std::fprintf(stderr, "Import failed: %s\n", SdrImportLastError().c_str());
        return false;
    }
    std::printf("Imported %d bodies (the background box included) with %d triangles\n", m->NumBodies(),
                CountTriangles(m));
    return true;
}

// Analyses the body meshes; answers the count of errors by kind.
std::map<int, int> Analyse(SdrModel* m, const Progress& progress)
{
    progress.Stage("Analysing the body meshes");
    const bool clean = Guarded("Analysis", [&] { return m->SdrModelAnalysis(); });
    std::map<int, int> kinds;
    for (SdrError* e = m->FirstError(); e; e = m->NextError(e))
        ++kinds[e->GetErrorKind()];
    if (clean && kinds.empty())
        std::printf("Analysis: no errors\n");
    else
        std::printf("Analysis: %d errors\n", m->GetErrorCount());
    for (const auto& [kind, count] : kinds)
        std::printf("  %5d  %s\n", count, ErrorKindName(kind));
    return kinds;
}

// Why the stitching stopped, in one line, from what the analysis found.
std::string WhyStitchingStopped(const std::string& name, const std::map<int, int>& kinds)
{
    std::string crossings;
    for (int kind : {kSelfIntersectingFace, kSelfIntersectingBody})
        if (kinds.count(kind))
            crossings += (crossings.empty() ? "" : ", ") + std::to_string(kinds.at(kind)) + " " + ErrorKindName(kind);
    if (!crossings.empty())
        return "the surface of " + name + " crosses itself (" + crossings +
               "), so it cannot be stitched into one conforming model mesh";
    return "the body meshes of " + name + " could not be made to conform";
}

// Stitches and verifies the model mesh; false with the reason on standard error.
bool StitchAndVerify(SdrModel* m, const std::string& name, const std::map<int, int>& kinds,
                     const Progress& progress)
{
    progress.Stage("Stitching the body meshes into the model mesh");
    const bool stitched = Guarded("Stitching", [&] { return m->MergeBodyMeshesAndCreateTheGlobalMesh(); });
    std::printf("Stitching %s: the model mesh has %d points and %d triangles\n",
                stitched ? "succeeded" : "stopped", static_cast<int>(m->GetMesh()->point_list.size()),
                m->GetMesh()->num_triangles);
    if (!stitched) {
        std::fprintf(stderr, "Stitching stopped: %s\n", WhyStitchingStopped(name, kinds).c_str());
        return false;
    }
    progress.Stage("Verifying the model mesh");
    const bool verified = Guarded("Verification", [&] { return m->VerifyModel(true, 0, false, false, false); });
    std::printf("Verification of the model mesh (both levels): %s\n", verified ? "passed" : "FAILED");
    if (!verified)
        std::fprintf(stderr, "Verification failed: the stitched model mesh of %s is not conforming\n", name.c_str());
    return verified;
}

// Writes the statistics file and prints it.
void PrintStatistics(SdrModel* m, const std::string& base, const Progress& progress)
{
    progress.Stage("Writing the statistics");
    if (!Guarded("Statistics", [&] { return m->WriteStatistics(base, false, false); }))
        return;
    const std::string file = base + ".stats";
    std::ifstream in(fs::path(m->GetWorkingFolder()) / file);
    std::cout << "Statistics (" << file << ", one row per body by its id):\n" << in.rdbuf();
    std::cout.flush();
}

// The names of the folder's files, in order, separated by commas.
std::string FileNames(const fs::path& folder)
{
    std::set<std::string> names;
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec))
        names.insert(entry.path().filename().string());
    std::string list;
    for (const std::string& name : names)
        list += (list.empty() ? "" : ", ") + name;
    return list;
}

// False with the reason on standard error when the file cannot be imported;
// else its import type, and its path made absolute (the program runs in its
// work folder).
bool CheckModelFile(fs::path& model, std::string& type)
{
    type = ImportType(model);
    std::error_code ec;
    if (type.empty()) {
        std::fprintf(stderr, "%s: not an STL, PLY or Nastran file (by its extension)\n", model.c_str());
        return false;
    }
    if (!fs::is_regular_file(model, ec)) {
        std::fprintf(stderr, "%s: no such file\n", model.c_str());
        return false;
    }
    // The name goes into the control file between double quotes, one line.
    const std::string name = model.string();
    const auto unquotable = [](char c) { return c == '"' || static_cast<unsigned char>(c) < ' '; };
    if (std::any_of(name.begin(), name.end(), unquotable)) {
        std::fprintf(stderr, "a file name with double quotes or control characters cannot be imported\n");
        return false;
    }
    model = fs::absolute(model, ec);
    return true;
}

// The work folder, made and entered (the mesher writes its last error
// message into the current folder); empty with the reason on standard error.
fs::path EnterWorkFolder(const fs::path& given)
{
    std::string error;
    const fs::path folder = MakeWorkFolder("mesh_pipeline_demo", given, error);
    if (folder.empty()) {
        std::fprintf(stderr, "No work folder: %s\n", error.c_str());
        return {};
    }
    std::error_code ec;
    fs::current_path(folder, ec);
    if (ec) {
        std::fprintf(stderr, "%s: %s\n", folder.c_str(), ec.message().c_str());
        return {};
    }
    return folder;
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!ParseArguments(argc, argv, options)) {
        std::fprintf(stderr, "usage: %s [-v|--verbose] [model-file [work-folder]]\n", argv[0]);
        return kStatusBadInput;
    }
    std::string type;
    if (!options.model.empty() && !CheckModelFile(options.model, type))
        return kStatusBadInput;
    const fs::path folder = EnterWorkFolder(options.folder);
    if (folder.empty())
        return kStatusBadInput;
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    std::printf("Work folder: %s\n", folder.c_str());

    MesherLog log;
    std::string error;
    if (options.verbose)
        log.Verbose();
    else if (!log.Quiet(folder / "mesher.log", error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return kStatusBadInput;
    }
    const Progress progress;
    const std::string base = SafeBaseName(options.model);
    const std::string name = options.model.empty() ? "the design" : options.model.filename().string();
    DemoDesign design; // outlives the front end, which borrows its kernel and bodies
    FaceterSettingsTable settings;
    SdrInterrogationManager frontEnd;
    frontEnd.fcc = &settings;
    SdrModel* m = frontEnd.GetModel();
    m->SetWorkingFolder(folder.string());
    m->SetErrorFileName(base + ".sdrerr");

    const bool meshed = options.model.empty() ? MeshTheDesign(frontEnd, design, progress)
                                              : ImportTheFile(m, options.model, type, progress);
    bool done = false;
    if (meshed) {
        const std::map<int, int> kinds = Analyse(m, progress);
        done = StitchAndVerify(m, name, kinds, progress);
        if (done)
            PrintStatistics(m, base, progress);
    }
    progress.Stage(done ? "Done" : "Stopped");
    if (!log.File().empty())
        std::printf("Mesher messages: %d lines in %s\n", log.LineCount(), log.File().filename().c_str());
    std::printf("Work files in %s: %s\n", folder.c_str(), FileNames(folder).c_str());
    return done ? kStatusStitched : kStatusStopped;
}
