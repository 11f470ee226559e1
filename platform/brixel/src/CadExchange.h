#pragma once
// Files of other CAD systems: STEP, IGES, OpenCASCADE BRep and STL.
#include <string>
#include <vector>

#include <TopoDS_Shape.hxx>

#include "halvane/AString.h"

namespace brixel {

enum class CadFormat { kNone, kStep, kIges, kBrep, kStl };

// The format a file name's extension names (kNone for any other).
CadFormat CadFormatOf(const std::string& path);

// Writes the shape; lengths are in the unit `unitName` (a model unit name
// such as "mm", "meters", "inches"), `unitsPerMeter` of them in a metre.
bool WriteCadFile(CadFormat format, const std::string& path, const TopoDS_Shape& shape, const AString& unitName,
                  double unitsPerMeter);
// Reads the file's shapes, split into the bodies they hold (each solid, each
// connected sheet, each free wire), with the unit name their lengths are in
// (empty when the format has no unit). False when the file is missing,
// empty or damaged.
bool ReadCadFile(CadFormat format, const std::string& path, std::vector<TopoDS_Shape>& bodies, AString& unitName);

} // namespace brixel
