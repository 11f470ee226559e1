#pragma once
// The Nastran bulk-data reader of the model import: coordinate systems
// (CORD2R, CORD2C, CORD2S), grid points (GRID), triangles (CTRIA3) and
// quadrilaterals (CQUAD4, two triangles) up to ENDDATA, in small (8-column)
// and large (16-column, "*") fixed fields, into one body of the model.
//
// Bounds: lines of at most 99 characters, at most kMaxNastranSystems
// coordinate systems (a card beyond is reported and skipped), a system or a
// grid point that names an unknown system is reported and skipped, and a
// triangle whose grid points are missing is skipped.
#include <array>
#include <map>
#include <string>
#include <vector>

#include "SdrInterrogationManager/SdrImportModel.h"

class SdrModel;

struct NastranGrid {
    int id = 0;
    CPos3D position;
};

inline constexpr int kMaxNastranSystems = 2000;

// Reads the file (path, else path + ".nas", else path + ".nastran" for a path
// without a dot). False (with the error) when it cannot be opened, or when it
// could not all be read: cards of free fields, fields that are not finite
// numbers, unknown coordinate systems, a card cut short, no ENDDATA; what
// could be read is kept.
bool SdrImportNastranFile(const std::string& path, std::map<int, NastranGrid>& grids,
                          std::vector<std::array<int, 3>>& triangles);
// Reads the file into body 1 (or the next free id); with the box already set
// (a bbox line) no body is made and the answer is false. False (with the
// error) also when the reading was not clean, the file holds no triangle,
// triangles name missing grid points, grid points far outside the rest were
// dropped, or most triangles were lost as degenerate; the body keeps what
// could be made. The body is named "SdrNastranImport_" with the path as the
// control file writes it (writtenPath; the opened path when that is empty).
bool SdrConvertNastranToBodies(const std::string& path, SdrModel* model, double scale, double defeatureLength,
                               double ratio, int& nextFaceId, bool boxSet, bool sheet, bool debug,
                               const std::string& writtenPath = std::string());
bool SdrSetNastranImportBox(const std::map<int, NastranGrid>& grids, SdrModel* model, double scale, double ratio,
                            int& nextFaceId);
void SdrGetNastranPointsBox(const std::map<int, NastranGrid>& grids, double scale, SdrImportBox& box);

// A real field in Nastran's forms ("1.5-3" reads as 1.5E-3, "1.0D-3" as
// 1.0E-3); a blank field is 0. False for a field that is not one finite number.
bool SdrNastranReadReal(const std::string& field, double& value);
// The same, 0 for a field that is not a number.
double SdrNastranReal(const std::string& field);
int SdrNastranInt(const std::string& field);
