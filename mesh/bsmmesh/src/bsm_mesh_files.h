#pragma once
// Helpers shared by the mesh file readers and writers (internal).
#include <string>

#include "bsmmesh/bsm_mesh.h"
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

} // namespace bsm_files
