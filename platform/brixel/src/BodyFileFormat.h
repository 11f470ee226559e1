#pragma once
// The kernel's own body file: bodies with their order, IDs, kernel names,
// attributes and the unit their lengths are in.
//
// Text, line based:
//   BRIXEL-BODIES 2
//   unit <length> <name>          the name as UTF-8 of the given byte length
//   factor <units per metre>
//   bodies <count>
// then per body
//   body <id> <red> <green> <blue> <display flags>
//   name <length> <name>
//   entities <faces> <edges> <vertices>
//   ids <one line per kind: the IDs in the body's order>
//   names <count> then per name: <kind> <position> <length> <name>
//   shape <byte length> then the geometry in OpenCASCADE's BRep text form
//   check <the geometry text's FNV-1a 64-bit hash, 16 hexadecimal digits>
//   end
// A reader never trusts a count or length beyond what the data can hold.
// Geometry whose check does not match is damaged and refused; geometry
// without a check (version 1 files) is read in a child process first, as
// OpenCASCADE's reader can crash or loop on damaged text.
#include <string>
#include <vector>

#include "BodyState.h"
#include "halvane/AString.h"

namespace brixel {

struct BodyFileContent {
    AString unitName;
    double unitsPerMeter = 1.0;
    std::vector<BodyState> bodies;
};

// The text of the file.
std::string WriteBodyFile(const BodyFileContent& content);
// Parses the text; false, with a reason, when it is not a complete, sound file.
bool ReadBodyFile(const std::string& text, BodyFileContent& content, std::string& error);
// True when the text starts like a body file.
bool LooksLikeBodyFile(const std::string& start);

} // namespace brixel
