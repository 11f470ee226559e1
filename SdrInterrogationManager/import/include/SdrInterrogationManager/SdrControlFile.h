#pragma once
// The mesher control file and the import driver: a text file that sets the
// model's distance tolerance, a length scale and optionally the model box, and
// names geometry files to import (STL, PLY, voxel data sets, Nastran).
//
// Lines (at most 511 characters): "# ..." comments; "dist_tol v"; "dist_tol_ratio
// v"; "scale v"; "bbox xmin ymin zmin xmax ymax zmax"; "import <type> <length>
// <path> [sheet [priority]]" with type stl, ply, voxel... or nas/nastran (a
// path with blanks in double quotes). A voxel line is followed by its group
// line ("name id count" and count tissue values), or by as many group lines
// as the voxel line's fifth word says (groups that touch share their faces). STL files are converted at
// the end of the file; a Nastran line ends the reading.
//
// The answer is true when the file was read to its end (or to its Nastran
// line) and every import succeeded; false when the file cannot be opened or an
// import failed (the last import error says which). Hard failures of the file
// (a dist_tol and a dist_tol_ratio line, a bbox before dist_tol, a bad group
// line, a box that cannot be set) are thrown as texts. Body ids are unique in
// the model: each import takes the next free ids.
#include <memory>
#include <string>
#include <vector>

class SdrModel;
class SdrInterrogationManager;

// What a reading made beyond the bodies of the model given.
struct SdrImportResult {
    // The voxel models, one front end (owning its model) per voxel line.
    std::vector<std::unique_ptr<SdrInterrogationManager>> voxelModels;
    int stlBodies = 0;
    int plyBodies = 0;
    int nastranBodies = 0;
};

// Reads a mesher control file into the model. The answer says whether every
// line was taken as it stands and every import went well, also for a file
// without a Nastran line (an answer of false there would report every good
// STL or PLY import as a failure). Every line acts on the model given, also
// after a voxel line: the voxel model lives in its own front end (result),
// and a later dist_tol that reset it instead would leave the caller's bodies
// on the old tolerance.
bool SdrReadControlFile(SdrModel* model, const std::string& path, SdrImportResult* result = nullptr);

// Splits an import line: verb, type, number, path (double quotes join words),
// sheet flag and priority flag (0 when absent).
bool SdrParseImportLine(const std::string& line, std::string& word1, std::string& word2, double& number,
                        std::string& path, int& sheet, int& priority);
