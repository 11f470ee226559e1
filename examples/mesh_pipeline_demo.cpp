// The mesh pipeline as a mesh host runs it, on a model of the example's own
// or on a model file:
//
//   mesh_pipeline_demo [-v|--verbose] [--excuse-crossings] [model-file [work-folder]]
//
// Without a model file the model is the example's design made on the kernel
// library (a plate with a block, a step and a cylinder standing on it; see
// support/DemoDesign.h), its bodies faceted by the mesher front end. A model
// file (STL, PLY or Nastran, by its extension) is imported through a mesher
// control file and framed by the background body. Either way the body meshes
// are analysed, stitched into one conforming model mesh, the model mesh is
// verified and its statistics are printed. --excuse-crossings stitches
// without new points: crossings that would need one are left in place
// (excused), and a model mesh with any is reported as not conforming.
//
// Files: the control file, the statistics ("<model>.stats"), the error file
// ("<model>.sdrerr", when the analysis or the stitch finds errors), the
// defects of a model mesh that is not conforming ("<model>.defects.stl" and
// "<model>.defects.txt", see support/StitchReport.h), the mesher's log
// ("mesher.log") and its last error message ("sdrmessage.err") go to the
// work folder: the one given, else a new private folder under the system's
// temporary folder, named in the output. <model> is the model file's name
// without its extension (letters, digits, ".", "-" and "_" kept), "design"
// for the design.
//
// Standard output: what was meshed, the results of each stage, the
// statistics and the work folder. Standard error: one progress line per stage
// ("[   0.12 s] Stitching ...") and, when the model mesh is not conforming,
// one line saying what is wrong and where it is written. The mesher's own lines for a mesh host go to mesher.log; with -v they
// stay on the standard streams. SOLIDRA_MESH_LOG=<level> adds the mesher's
// debug log (to mesher.log, or to standard error with -v).
//
// Exit status: 0 when the model is stitched and verified, 1 when the pipeline
// stops (the scanned head.stl of the OpenCASCADE sample data does not
// stitch), 2 for bad arguments or files, 3 when the model was stitched with
// crossings excused (not conforming).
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
#include "support/StitchReport.h"
#include "support/WorkFolder.h"
#include "threadlib/cmu_error_reporter.h"
#include "threadlib/cmu_text_error.h"

namespace {

namespace fs = std::filesystem;

constexpr int kStatusStitched = 0;
constexpr int kStatusStopped = 1;
constexpr int kStatusBadInput = 2;
constexpr int kStatusNotConforming = 3; // stitched with excused crossings


struct Options {
    bool verbose = false;
    bool excuseCrossings = false; // stitch without new points, crossings left in place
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
        else if (arg == "--excuse-crossings")
            options.excuseCrossings = true;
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
bool Guarded(const char* what, Step&& step, std::string* thrown = nullptr)
{
    std::string text;
    try {
        return step();
    } catch (cmu_error_reporter* reporter) {
        text = "error report " + std::to_string(reporter->GetErrorNumber());
        delete reporter;
    } catch (const cmu_text_error& e) {
        text = e.what();
    }
    if (thrown)
        *thrown = text;
    else
        std::fprintf(stderr, "%s failed: %s\n", what, text.c_str());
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
    std::string thrown;
    if (!Guarded("Import", [&] { return SdrReadControlFile(m, control.string(), &imported); }, &thrown)) {
        // The reader's own account comes first; what was thrown only where it kept none.
        const std::string error = SdrImportLastError();
        std::fprintf(stderr, "Import failed: %s\n", (error.empty() ? thrown : error).c_str());
        return false;
    }
    std::printf("Imported %d bodies (the background box included) with %d triangles\n", m->NumBodies(),
                CountTriangles(m));
    return true;
}

// "1 edge", "2 edges".
std::string Counted(int n, const char* one, const char* many) { return std::to_string(n) + " " + (n == 1 ? one : many); }

// Prints the error list by kind, with the entities each kind's records name.
void PrintErrors(SdrModel* m)
{
    for (const auto& [kind, c] : CountErrorsByKind(m))
        std::printf("  %5d  %s (%s)\n", c.records, ErrorKindName(kind), ErrorEntities(kind, c.entities).c_str());
}

// Analyses the body meshes and prints what the analysis found.
void Analyse(SdrModel* m, const Progress& progress)
{
    progress.Stage("Analysing the body meshes");
    const bool clean = Guarded("Analysis", [&] { return m->SdrModelAnalysis(); });
    if (clean && m->GetErrorCount() == 0) {
        std::printf("Analysis: no errors\n");
        return;
    }
    std::printf("Analysis: %d errors, in %s:\n", m->GetErrorCount(), m->GetErrorFileName().c_str());
    PrintErrors(m);
}

// Where the model mesh is not conforming after a stitch: the error list
// (written again, so that the file holds what the stitch added) and the
// defect files; the summary in one line for standard error.
std::string ReportDefects(SdrModel* m, const std::string& base, const Progress& progress, DefectCounts& d)
{
    progress.Stage("Writing the defects");
    if (m->GetErrorCount() > 0 && m->SaveErrorFile(false)) {
        std::printf("Errors after stitching: %d, in %s:\n", m->GetErrorCount(), m->GetErrorFileName().c_str());
        PrintErrors(m);
    }
    const fs::path folder = m->GetWorkingFolder();
    const std::string stl = base + ".defects.stl", text = base + ".defects.txt";
    std::string error;
    if (!WriteDefects(m, folder / stl, folder / text, d, error))
        return error;
    std::printf("Defects: %s, %s, %s, %s, %s; their triangles in %s (%d), their places in %s\n",
                Counted(d.crossings, "crossing", "crossings").c_str(),
                Counted(d.pointsInTriangles, "point inside a triangle", "points inside triangles").c_str(),
                Counted(d.failedInsertions, "point on an edge that could not be inserted",
                        "points on edges that could not be inserted")
                    .c_str(),
                Counted(d.openEdges, "open or non-manifold edge", "open or non-manifold edges").c_str(),
                Counted(d.excused, "excused location", "excused locations").c_str(), stl.c_str(), d.triangles,
                text.c_str());
    std::string what;
    const auto add = [&what](int n, const char* one, const char* many) {
        if (n > 0)
            what += (what.empty() ? "" : "; ") + Counted(n, one, many);
    };
    add(d.failedInsertions, "vertex lies on an edge it could not be inserted into",
        "vertices lie on edges they could not be inserted into");
    add(d.crossings + d.pointsInTriangles, "place where the surface crosses itself",
        "places where the surface crosses itself");
    add(d.openEdges, "open or non-manifold edge", "open or non-manifold edges");
    add(d.excused, "crossing left in place (excused)", "crossings left in place (excused)");
    if (what.empty())
        what = "the body meshes could not be made to conform";
    return what + " (" + m->GetErrorFileName() + ", " + stl + ", " + text + ")";
}

// Stitches and verifies the model mesh; the exit status, with the reason on
// standard error when the model mesh is not one conforming mesh.
int StitchAndVerify(SdrModel* m, const std::string& name, const std::string& base, bool excuseCrossings,
                    const Progress& progress)
{
    progress.Stage("Stitching the body meshes into the model mesh");
    // Without new points the stitcher leaves the crossings it cannot swap
    // away in place and answers success: only on request.
    if (excuseCrossings)
        m->SplPtsAllowed = false;
    const bool stitched = Guarded("Stitching", [&] { return m->MergeBodyMeshesAndCreateTheGlobalMesh(); });
    std::printf("Stitching %s: the model mesh has %d points and %d triangles\n",
                stitched ? (excuseCrossings ? "succeeded without new points" : "succeeded") : "stopped",
                static_cast<int>(m->GetMesh()->point_list.size()), m->GetMesh()->num_triangles);
    DefectCounts d;
    if (!stitched) {
        std::fprintf(stderr, "Stitching stopped: %s cannot be made one conforming model mesh: %s\n", name.c_str(),
                     ReportDefects(m, base, progress, d).c_str());
        return kStatusStopped;
    }
    progress.Stage("Verifying the model mesh");
    const bool verified = Guarded("Verification", [&] { return m->VerifyModel(true, 0, false, false, false); });
    std::printf("Verification of the model mesh (both levels): %s\n", verified ? "passed" : "FAILED");
    if (!verified) {
        std::fprintf(stderr, "Verification failed: the stitched model mesh of %s is not conforming: %s\n",
                     name.c_str(), ReportDefects(m, base, progress, d).c_str());
        return kStatusStopped;
    }
    // The verification passes over the excused locations: the model mesh is
    // conforming only when there are none.
    int excused = 0;
    for (const auto& set : m->excused)
        excused += static_cast<int>(set.size());
    if (excused > 0) {
        std::fprintf(stderr, "Not conforming: %s was stitched with crossings left in place: %s\n", name.c_str(),
                     ReportDefects(m, base, progress, d).c_str());
        return kStatusNotConforming;
    }
    return kStatusStitched;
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
        std::fprintf(stderr, "usage: %s [-v|--verbose] [--excuse-crossings] [model-file [work-folder]]\n", argv[0]);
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
    // A model file that could not be read whole is bad input: its reader
    // said what it dropped and why.
    int status = meshed || options.model.empty() ? kStatusStopped : kStatusBadInput;
    if (meshed) {
        Analyse(m, progress);
        status = StitchAndVerify(m, name, base, options.excuseCrossings, progress);
        if (status != kStatusStopped)
            PrintStatistics(m, base, progress);
    }
    progress.Stage(status == kStatusStitched ? "Done" : "Stopped");
    if (!log.File().empty())
        std::printf("Mesher messages: %d lines in %s\n", log.LineCount(), log.File().filename().c_str());
    std::printf("Work files in %s: %s\n", folder.c_str(), FileNames(folder).c_str());
    return status;
}
