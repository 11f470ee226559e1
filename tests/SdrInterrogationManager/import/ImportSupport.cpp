#include "ImportSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

#include "../../mesh/ProcessStateReset.h"
#include "SdrInterrogationManager/SdrStlReader.h"

// The import errors gather until a reading of a control file resets them;
// each test starts without any.
MESH_TESTS_RESET_STATE_BEFORE_EACH_TEST(&SdrClearImportError)

namespace importtest {

namespace fs = std::filesystem;

const char* kSamples = "/usr/share/opencascade/data/stl";
const char* kPython = "/usr/bin/python3";

// The output of a command, or empty when it cannot run.
std::string RunCommand(const std::string& command)
{
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (!p)
        return out;
    char buffer[4096];
    while (size_t n = std::fread(buffer, 1, sizeof buffer, p))
        out.append(buffer, n);
    pclose(p);
    return out;
}

bool HaveMeshio() { return RunCommand(std::string(kPython) + " -c 'import meshio; print(1)' 2>/dev/null") == "1\n"; }


Figures MeshioFigures(const std::string& path)
{
    const std::string script =
        "import meshio, numpy as np, sys\n"
        "m = meshio.read(sys.argv[1])\n"
        "t = []\n"
        "for c in m.cells:\n"
        "    if c.type == 'triangle': t.append(c.data)\n"
        "    elif c.type == 'quad': t.append(c.data[:, [0,1,2]]); t.append(c.data[:, [2,3,0]])\n"
        "t = np.concatenate(t)\n"
        "p = m.points.astype(float)\n"
        "a, b, c = p[t[:,0]], p[t[:,1]], p[t[:,2]]\n"
        "cr = np.cross(b - a, c - a)\n"
        "print(len(t), 0.5 * np.linalg.norm(cr, axis=1).sum(), np.einsum('ij,ij->i', a, np.cross(b, c)).sum() / 6)\n";
    // One script file per process: test cases run as parallel processes and
    // must not rewrite a script another one is reading.
    const fs::path file = fs::temp_directory_path() / ("sdr_figures_" + std::to_string(getpid()) + ".py");
    std::ofstream(file) << script;
    std::istringstream in(RunCommand(std::string(kPython) + " " + file.string() + " '" + path + "' 2>/dev/null"));
    std::error_code ignored;
    fs::remove(file, ignored);
    Figures f;
    in >> f.triangles >> f.area >> f.volume;
    return f;
}

// The triangle count and volume that admesh reports for an STL file.
Figures AdmeshFigures(const std::string& path)
{
    const std::string out = RunCommand("admesh '" + path + "' 2>/dev/null");
    Figures f;
    size_t at = out.find("Number of facets");
    if (at != std::string::npos)
        std::sscanf(out.c_str() + out.find(':', at) + 1, "%d", &f.triangles);
    at = out.find("Volume   :");
    if (at != std::string::npos)
        std::sscanf(out.c_str() + at + 10, "%lf", &f.volume);
    return f;
}

// Triangle count, area and enclosed volume of the model triangles of a body.
Figures BodyFigures(SdrBody* body)
{
    Figures f;
    f.triangles = body->NumTriangles();
    for (SdrTriangle* t = body->FirstTriangle(); t; t = body->NextTriangle(t)) {
        const bsm_pos &a = *t->GetVertex(0), &b = *t->GetVertex(1), &c = *t->GetVertex(2);
        const bsm_vec n = (b - a).Cross(c - a);
        f.area += 0.5 * n.Length();
        f.volume += (a.x() * (b.y() * c.z() - b.z() * c.y()) - a.y() * (b.x() * c.z() - b.z() * c.x()) +
                     a.z() * (b.x() * c.y() - b.y() * c.x())) /
                    6.0;
    }
    return f;
}

int CountTriangles(const XModel& list)
{
    int n = 0;
    for (const XBody& b : list.bodies)
        for (const XSurface& s : b.surfaces)
            n += static_cast<int>(s.triangles.size());
    return n;
}

StlImport::StlImport(const std::string& path, const std::string& extra)
{
    model.SetWorkingFolder(scratch.Dir());
    std::ofstream(scratch.Path("import.ctl")) << extra << "import stl 0.5 \"" << path << "\"\n";
    ok = SdrReadControlFile(&model, scratch.Path("import.ctl"), &result);
}


// The triangle count, area and enclosed volume of what the reader parsed.
Figures ListFigures(const XModel& list)
{
    Figures f;
    f.triangles = CountTriangles(list);
    for (const XBody& b : list.bodies)
        for (const XSurface& s : b.surfaces)
            for (const XTriangle& t : s.triangles) {
                const CPos3D &a = t.p[0], &b2 = t.p[1], &c = t.p[2];
                f.area += 0.5 * (b2 - a).Cross(c - a).Length();
                f.volume += (a.x() * (b2.y() * c.z() - b2.z() * c.y()) - a.y() * (b2.x() * c.z() - b2.z() * c.x()) +
                             a.z() * (b2.x() * c.y() - b2.y() * c.x())) /
                            6.0;
            }
    return f;
}

// Every STL sample: what the reader parses agrees with admesh and meshio; the
// bodies made of it keep that surface (degenerate triangles dropped and
// overlapping duplicates merged, no more).
void CheckStlSample(const char* name)
{
    const std::string path = std::string(kSamples) + "/" + name;
    if (!fs::exists(path))
        GTEST_SKIP() << "the OpenCASCADE sample data are not installed";
    XModel list;
    ASSERT_TRUE(SdrImportStl(path, list, -1, false, 0, false));
    const Figures parsed = ListFigures(list);
    const Figures admesh = AdmeshFigures(path);
    if (admesh.triangles >= 0) {
        EXPECT_EQ(parsed.triangles, admesh.triangles);
    }
    if (HaveMeshio()) {
        const Figures meshio = MeshioFigures(path);
        ASSERT_GT(meshio.triangles, 0);
        EXPECT_EQ(parsed.triangles, meshio.triangles);
        EXPECT_NEAR(parsed.area, meshio.area, 1e-9 * meshio.area);
        EXPECT_NEAR(parsed.volume, meshio.volume, 1e-9 * std::fabs(meshio.area) + 1e-9 * std::fabs(meshio.volume));
    }
    StlImport import(path);
    ASSERT_TRUE(import.ok) << SdrImportLastError();
    EXPECT_EQ(import.result.stlBodies, static_cast<int>(list.bodies.size()));
    Figures ours;
    ours.triangles = 0;
    for (SdrBody* b = import.model.FirstBody(); b; b = import.model.NextBody(b)) {
        if (b->GetId() == 0)
            continue;
        const Figures f = BodyFigures(b);
        ours.triangles += f.triangles;
        ours.area += f.area;
        ours.volume += f.volume;
    }
    EXPECT_GE(ours.triangles, parsed.triangles * 99 / 100);
    EXPECT_LE(ours.area, parsed.area * (1 + 1e-9));
    EXPECT_GE(ours.area, parsed.area * 0.99);
    // Bodies are oriented consistently: the volume is the file's own, or, for
    // a file whose triangles are not (e.g. video_part.stl), the one admesh
    // finds after reorienting them.
    auto near = [&](double v) { return std::fabs(ours.volume - v) <= 0.01 * std::fabs(v) + 1e-3 * parsed.area; };
    EXPECT_TRUE(near(parsed.volume) || (admesh.triangles >= 0 && near(admesh.volume)))
        << "volume " << ours.volume << ", in the file " << parsed.volume << ", after admesh " << admesh.volume;
}


} // namespace importtest
