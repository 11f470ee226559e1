#pragma once
// Helpers shared by the mesh file readers and writers (internal).
#include <string>

#include "bsmmesh/bsm_mesh.h"
#include "halvane/Diagnostics.h"
#include "halvane/TokenStream.h"

namespace bsm_files {

// Error codes of the mesh's error list.
inline constexpr int kCannotOpenForReading = 1030;
inline constexpr int kNoScaleFactor = 1105;
inline constexpr int kCannotOpenForWriting = 1190;
inline constexpr int kWriteFailed = 1200;
inline constexpr int kReadFailed = 1210;
inline constexpr int kBadFacetPart = 1230;

// The base name given, or the mesh's name when it is empty, with the extension.
AString FileName(const bsm_mesh& mesh, const AString& base, const wchar_t* extension);

// A read error of a file: its text is the file name, then the line the
// reader reached and what went wrong ("<file> line 12: expected ...").
void AddReadError(bsm_mesh& mesh, const AString& file, const CToken_istream& in, const wchar_t* what = nullptr);

// Opens a file; a failure adds error 1030 (reading) or 1190 (writing) with
// the file name.
bool OpenForReading(bsm_mesh& mesh, const AString& file, CToken_istream& in);
bool OpenForWriting(bsm_mesh& mesh, const AString& file, CToken_ostream& out);

// Unit factor of the values in the files: coordinates are SI there.
inline double ToFile(const bsm_mesh& mesh) { return mesh.in_si_units ? 1.0 : mesh.unit_conv_factor; }
inline double FromFile(const bsm_mesh& mesh) { return mesh.in_si_units ? 1.0 : mesh.unit_conv_ratio; }

// Visits the entities of a mesh list in order, numbering them 1, 2, ... as
// it goes unless `keepIds` (the writers' renumbering); a null entry is
// asserted with `nullText` and skipped. The visit answers false to stop;
// the result is false then.
template <class List, class Visit>
bool ForEachNumbered(List& list, bool keepIds, const char* nullText, Visit visit)
{
    int32_t count = 0;
    for (auto& ref : list) {
        auto* entity = ref.get();
        TAV_ASSERT_TEXT(entity != nullptr, nullText);
        if (!entity)
            continue;
        ++count;
        if (!keepIds)
            entity->id = count;
        if (!visit(entity))
            return false;
    }
    return true;
}

// After a read failed at `before`: resets the stream's error and skips the
// rest of that line. False when that does not move the stream on.
inline bool SkipUnreadable(CToken_istream& in, const io::StreamPos& before)
{
    in.ResetError();
    in.Seek(before);
    in.SkipLine();
    return in.Tell().offset != before.offset;
}

// Reads the items of the current stream block up to its end, handing each to
// `take`. An item that cannot be read is asserted, the stream's error reset
// and the rest of its line skipped. False when the stream fails otherwise.
template <class Take>
bool ReadBlockItems(CToken_istream& in, Take take)
{
    while (!in.AtEof() && !in.AtEndOfBlock()) {
        if (in.fail())
            return false;
        io::StreamPos before = in.Tell();
        io::CBlock_item item;
        if (!in.ReadItem(item)) {
            TAV_ASSERT_TEXT(false, "item != 0");
            if (!SkipUnreadable(in, before))
                return false;
            continue;
        }
        take(item);
    }
    return !in.fail();
}

} // namespace bsm_files
