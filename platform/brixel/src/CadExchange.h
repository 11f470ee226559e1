#pragma once
// Files of other CAD systems: STEP, IGES, OpenCASCADE BRep and STL.
#include <string>
#include <vector>

#include <TopoDS_Shape.hxx>

#include "CadFileContent.h"
#include "ImportTreatment.h"
#include "halvane/AString.h"

namespace brixel {

// A shape to write and the name it carries in the file: its product's name
// in STEP, its entity's label and name property in IGES (none when empty).
struct NamedShape {
    TopoDS_Shape shape;
    AString name;
};

// Writes the shapes; lengths are in the unit `unitName` (a model unit name
// such as "mm", "meters", "inches"), `unitsPerMeter` of them in a metre. A
// STEP file states that unit (millimetres for a unit STEP has no name for)
// and holds one product per shape, named as the shape is; an IGES file one
// entity per shape, labelled with its name. BRep and STL files hold the
// shapes together, without names.
bool WriteCadFile(CadFormat format, const std::string& path, const std::vector<NamedShape>& shapes,
                  const AString& unitName, double unitsPerMeter);
// Reads a file of the format and of `fileSize` bytes, split into the bodies
// it holds (each solid, each shell, the loose faces, each free wire and
// edge, and the vertices on no edge together), with the unit name their
// lengths are in (empty when the format has no unit). `data` holds the
// file's bytes; for STEP it may hold only the file's end, from before its
// closing line. False when the file is incomplete or damaged.
//
// STEP, IGES and BRep files are read by OpenCASCADE in a reader process
// kept between reads (ReaderProcess), so that a fault, a loop or an
// allocation without end of the reader on a damaged file cannot end or
// stall this one; STL files by the kernel's own mesh reader.
// `names`, when given, gets the name each body has in the file (its STEP
// product's or IGES entity's; empty for none), one per body.
bool ReadCadFile(CadFormat format, const std::string& path, const std::string& data, unsigned long long fileSize,
                 std::vector<TopoDS_Shape>& bodies, AString& unitName, std::vector<AString>* names = nullptr);

// What a treated read gives: the bodies, the vertices on no edge each on
// its own, and the number of bodies the model check refused.
struct CadShapes {
    std::vector<TopoDS_Shape> bodies;
    std::vector<AString> names; // one per body: its name in the file, or empty
    std::vector<TopoDS_Shape> points;
    int refused = 0;
};

// ReadCadFile under the import's treatment (STEP, IGES and BRep; STL is
// read untreated). True when the file read, even when the treatment left
// nothing of it.
bool ReadCadFileTreated(CadFormat format, const std::string& path, const std::string& data,
                        unsigned long long fileSize, const ImportTreatment& treatment, CadShapes& read,
                        AString& unitName);

} // namespace brixel
