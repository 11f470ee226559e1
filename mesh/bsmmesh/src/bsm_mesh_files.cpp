/*
 * Builds file names and opens token streams for the mesh's readers and writers, turning each
 * failure into an entry in the mesh's error list.
 */
#include "bsm_mesh_files.h"

#include <filesystem>

namespace bsm_files {

AString FileName(const bsm_mesh& mesh, const AString& base, const wchar_t* extension)
{
    return (base.empty() ? mesh.name : base) + extension;
}

void AddReadError(bsm_mesh& mesh, const AString& file, const CToken_istream& in, const wchar_t* what)
{
    AString text = file + L" ";
    // The caller's text takes precedence over the stream's own message. That message already
    // carries its line number, so none is put in front of it.
    if (what)
        text += AString::Format(L"line %d: ", in.Line()) + what;
    else if (in.fail())
        text += in.ErrorMessage(); // "line N: expected ..."
    else
        text += AString::Format(L"line %d: cannot be read", in.Line());
    mesh.AddError(kReadFailed, text);
}

bool OpenForReading(bsm_mesh& mesh, const AString& file, CToken_istream& in)
{
    if (in.Open(std::filesystem::path(static_cast<const std::wstring&>(file))) && in.good())
        return true;
    mesh.AddError(kCannotOpenForReading, file);
    return false;
}

bool OpenForWriting(bsm_mesh& mesh, const AString& file, CToken_ostream& out)
{
    if (out.Open(std::filesystem::path(static_cast<const std::wstring&>(file))) && out.good())
        return true;
    mesh.AddError(kCannotOpenForWriting, file);
    return false;
}

} // namespace bsm_files
