#pragma once
// Helpers of the import tests: outside tools (meshio through python3, admesh)
// and the figures they report, the figures of imported bodies, and the check
// of one STL sample of the OpenCASCADE data.
#include <string>

#include "SdrInterrogationManager/SdrControlFile.h"
#include "SdrInterrogationManager/SdrImportModel.h"
#include "SdrInterrogationManager/SdrInterrogationManager.h"
#include "StitcherTestSupport.h"

namespace importtest {

extern const char* kSamples;
extern const char* kPython;

std::string RunCommand(const std::string& command);
bool HaveMeshio();

// Triangle count, area and enclosed volume.
struct Figures {
    int triangles = -1;
    double area = 0, volume = 0;
};

Figures MeshioFigures(const std::string& path);
Figures AdmeshFigures(const std::string& path);
Figures BodyFigures(SdrBody* body);
Figures ListFigures(const XModel& list);
int CountTriangles(const XModel& list);

// Imports one STL file through a control file into a fresh model.
struct StlImport {
    stitchtest::Scratch scratch;
    SdrModel model;
    SdrImportResult result;
    bool ok = false;
    explicit StlImport(const std::string& path, const std::string& extra = std::string());
};

void CheckStlSample(const char* name);

} // namespace importtest
