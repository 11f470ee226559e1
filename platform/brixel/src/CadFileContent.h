#pragma once
// The kinds of file the kernel reads and writes, told apart by their content
// (and by their name's extension for writing), and the checks that a file
// of a kind is whole before its reader sees it.
#include <string>

namespace brixel {

enum class CadFormat { kNone, kStep, kIges, kBrep, kStl, kBodyFile };

// The format a file name's extension names (kNone for any other).
CadFormat CadFormatOfName(const std::string& path);

// The format of a file from its first bytes (at least the first 512 where
// the file has them) and its size: STEP by its ISO-10303-21 header, IGES by
// its fixed 80-column section marks, OpenCASCADE BRep by its topology header,
// STL as text ("solid") or as binary (the size its triangle count gives),
// the kernel's own body file by its magic word. kNone when it is none of them.
CadFormat CadFormatOfContent(const std::string& head, unsigned long long fileSize);

// True when the STEP text ends with its closing "END-ISO-10303-21;" (blanks
// and padding NUL bytes may follow it).
bool IsWholeStep(const std::string& data);
// True when the BRep text holds all the shapes its "TShapes" count
// announces and, after them, the reference to the shape it stores.
bool IsWholeBrep(const std::string& data);
// True when the IGES file ends with its terminate section and the line
// counts written there match the sections.
bool IsWholeIges(const std::string& data);

} // namespace brixel
