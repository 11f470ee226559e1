#pragma once
// Whether a design read from a file holds everything the file held: the
// block the file holds is compared with the block the design writes right
// after it was read. What the file holds and the design does not (a part
// whose operation did not read, a value the reader left at its default) is
// told, one text per object, naming it and the line of the file where it
// stands.
#include <string>
#include <vector>

#include "halvane/AString.h"

namespace io {
class CBlock;
}

// One text per object of `stored` that `rewritten` lacks or holds
// otherwise, and per item `rewritten` has that `stored` lacks (a default the
// reader filled in), in the order of the file, such as
// `GeometryPart "Ground" (line 120): its BoxParameters were dropped`.
// `fileText` (the file's bytes) gives the lines; an empty text gives none.
std::vector<AString> DescribeReadLosses(const io::CBlock& stored, const io::CBlock& rewritten,
                                        const std::string& fileText);
