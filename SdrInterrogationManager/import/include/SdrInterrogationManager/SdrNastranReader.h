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
// without a dot). False when it cannot be opened.
bool SdrImportNastranFile(const std::string& path, std::map<int, NastranGrid>& grids,
                          std::vector<std::array<int, 3>>& triangles);
// Reads the file into body 1 (or the next free id); with the box already set
// (a bbox line) no body is made and the answer is false.
bool SdrConvertNastranToBodies(const std::string& path, SdrModel* model, double scale, double defeatureLength,
                               double ratio, int& nextFaceId, bool boxSet, bool sheet, bool debug);
bool SdrSetNastranImportBox(const std::map<int, NastranGrid>& grids, SdrModel* model, double scale, double ratio,
                            int& nextFaceId);
void SdrGetNastranPointsBox(const std::map<int, NastranGrid>& grids, double scale, SdrImportBox& box);

// A real field in Nastran's forms ("1.5-3" reads as 1.5E-3); a blank field is 0.
double SdrNastranReal(const std::string& field);
int SdrNastranInt(const std::string& field);
