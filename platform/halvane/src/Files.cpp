/*
 * Wraps std::filesystem and POSIX calls in path objects and free functions that report failure
 * through their return value. Path text is held with "/" separators, a trailing "/" marks a
 * directory, and the text becomes UTF-8 where the system is called. One table ties file types to
 * extensions, and one splitting rule, SplitName, decides what counts as an extension for the path
 * object and the search alike. Temporary names requested without a folder land in one directory
 * per process, which is made on first use, guarded by a mutex and removed by an exit handler.
 */
#include "halvane/Files.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <mutex>
#include <random>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

// ---- File types -----------------------------------------------------------

namespace {
struct FileTypeEntry {
    int type;
    const wchar_t* extension;
};

// Lookups stop at the first match, so a type or extension entered twice would yield only its first
// row. Each extension needs its leading dot, because the comparison is made with one.
// GetCombinedExtensions returns its list in this order.
const FileTypeEntry kFileTypes[] = {
    {filetype::kStl, L".stl"},          {filetype::kDxf, L".dxf"},
    {filetype::kDxfBinary, L".dxb"},    {filetype::kGds, L".gds"},
    {filetype::kGdsII, L".gdsii"},      {filetype::kGds2, L".gds2"},
    {filetype::kNativeBody, L".brep"},  {filetype::kNativeBodyBinary, L".bbrep"},
    {filetype::kStep, L".step"},        {filetype::kStp, L".stp"},
    {filetype::kIges, L".iges"},        {filetype::kIgs, L".igs"},
    {filetype::kPartFileA, L".prt"},    {filetype::kPartFileB, L".asm"},
    {filetype::kSolidraModel, L".sdm"}, {filetype::kPartFileC, L".upt"},
    {filetype::kNativeBodyArchive, L".brepz"},
    {filetype::kObj, L".obj"},          {filetype::kPly, L".ply"},
    {filetype::kOff, L".off"},          {filetype::k3mf, L".3mf"},
};

// The filter may be one type or the group value. The group leaves out kPartFileA and kPartFileB,
// so a search over it does not find ".prt" or ".asm"; GetFileType tests those two separately.
bool InGroup(int type, int typeOrGroup)
{
    if (typeOrGroup == filetype::kAllSupportedGroup)
        return type != filetype::kPartFileA && type != filetype::kPartFileB;
    return type == typeOrGroup;
}

// Adds the dot only where it is missing, so "stl" and ".stl" compare alike. Empty stays empty,
// which lets SetExtension strip an extension.
AString WithDot(const AString& extension)
{
    if (extension.empty() || extension[0] == L'.')
        return extension;
    return L"." + extension;
}

AString Slashes(const AString& path)
{
    // Paths composed with the host's "\" separator are taken as "/" paths.
    AString p = path;
    std::replace(p.begin(), p.end(), L'\\', L'/');
    return p;
}
} // namespace

AString GetFileExtension(int fileType)
{
    for (const FileTypeEntry& e : kFileTypes)
        if (e.type == fileType)
            return e.extension;
    return AString();
}

int GetFileTypeFromExtension(const AString& extension, int typeOrGroup)
{
    const AString ext = WithDot(extension);
    // Neither an empty text nor a lone "." names a type.
    if (ext.size() < 2)
        return filetype::kUnknown;
    for (const FileTypeEntry& e : kFileTypes)
        if (InGroup(e.type, typeOrGroup) && ext.CompareNoCase(e.extension) == 0)
            return e.type;
    return filetype::kUnknown;
}

std::vector<AString> GetCombinedExtensions(int typeOrGroup)
{
    std::vector<AString> out;
    for (const FileTypeEntry& e : kFileTypes)
        if (InGroup(e.type, typeOrGroup))
            out.push_back(e.extension);
    return out;
}

// ---- LongFileName -----------------------------------------------------------

LongFileName::LongFileName(const AString& path) : m_path(Slashes(path)) {}

LongFileName::LongFileName(const fs::path& path) : m_path(AString::FromUtf8(path.generic_string())) {}

void LongFileName::SetFilePath(const AString& path)
{
    m_path = Slashes(path);
}

// Keeps the final slash, so DirPath() followed by NameWExt() gives back the whole path: "/a/b.stl"
// splits into "/a/" and "b.stl". A bare name has an empty directory part.
AString LongFileName::DirPath() const
{
    const size_t slash = m_path.rfind(L'/');
    return slash == AString::npos ? AString() : AString(m_path.substr(0, slash + 1));
}

AString LongFileName::NameWExt() const
{
    const size_t slash = m_path.rfind(L'/');
    return slash == AString::npos ? m_path : AString(m_path.substr(slash + 1));
}

AString LongFileName::NameWOExt() const
{
    AString name = NameWExt(), stem, ext;
    return CFileUtilities::SplitName(name, stem, ext) ? stem : name;
}

AString LongFileName::Extension() const
{
    AString stem, ext;
    return CFileUtilities::SplitName(NameWExt(), stem, ext) ? ext : AString();
}

AString LongFileName::ExtensionWithDot() const
{
    const AString ext = Extension();
    return ext.empty() ? ext : AString(L"." + ext);
}

// Only the last extension is replaced: "part.v2.stl" set to "step" becomes "part.v2.step". A name
// without an extension gains one, and a directory path is left as it is.
void LongFileName::SetExtension(const AString& extension)
{
    if (IsDirectoryName())
        return;
    const AString dir = DirPath();
    m_path = dir + NameWOExt() + WithDot(extension);
}

// Accepts the wanted extension in last place or just before it, so a numbered name such as
// "bracket.prt.12" has both "12" and "prt". The test ignores case.
bool LongFileName::HasExtension(const AString& extension) const
{
    const AString wanted = WithDot(extension);
    AString name = NameWExt(), stem, ext;
    if (!CFileUtilities::SplitName(name, stem, ext))
        return false;
    if (wanted.CompareNoCase(L"." + ext) == 0)
        return true;
    AString inner;
    // `name` serves only as scratch space here; its earlier value is no longer needed.
    if (!CFileUtilities::SplitName(stem, name, inner))
        return false;
    return wanted.CompareNoCase(L"." + inner) == 0;
}

void LongFileName::MakeItDirectory()
{
    if (!IsDirectoryName())
        m_path += L'/';
}

bool LongFileName::IsDirectoryName() const
{
    return !m_path.empty() && m_path.back() == L'/';
}

LongFileName LongFileName::Child(const AString& name) const
{
    if (m_path.empty())
        return LongFileName(name);
    LongFileName dir(*this);
    dir.MakeItDirectory();
    return LongFileName(AString(dir.m_path + Slashes(name)));
}

// Trailing slashes are dropped first, or "/a/b/" would be its own parent; it gives "/a/". The root
// stays "/", because the loop keeps at least one character, and a bare name gives "./".
LongFileName LongFileName::Parent() const
{
    AString p = m_path;
    while (p.size() > 1 && p.back() == L'/')
        p.pop_back();
    const size_t slash = p.rfind(L'/');
    if (slash == AString::npos)
        return LongFileName(AString(L"./"));
    return LongFileName(AString(p.substr(0, slash + 1)));
}

bool LongFileName::IsAbsolute() const
{
    return !m_path.empty() && m_path[0] == L'/';
}

LongFileName LongFileName::Absolute() const
{
    std::error_code ec;
    fs::path p = fs::absolute(ToPath(), ec);
    if (ec)
        return *this;
    // Normalising works on the text alone: "." and ".." are folded without looking at the disk, so
    // symbolic links are not resolved.
    LongFileName out(p.lexically_normal());
    if (IsDirectoryName())
        out.MakeItDirectory();
    return out;
}

fs::path LongFileName::ToPath() const
{
    return fs::path(m_path.ToUtf8());
}

bool LongFileName::Exists() const
{
    return LFN_Exists(*this);
}

bool LongFileName::IsDirectory() const
{
    std::error_code ec;
    return !m_path.empty() && fs::is_directory(ToPath(), ec);
}

bool LongFileName::IsRegularFile() const
{
    std::error_code ec;
    return !m_path.empty() && fs::is_regular_file(ToPath(), ec);
}

// Returns -1 when the size cannot be read, which keeps a failure apart from an empty file's 0.
int64_t LongFileName::GetFileSize() const
{
    std::error_code ec;
    const auto size = fs::file_size(ToPath(), ec);
    return ec ? -1 : static_cast<int64_t>(size);
}

// The group lookup sees only the last extension. The two types outside the group are then tried
// with HasExtension, which also looks one extension further in, so "frame.asm.3" is still
// recognised as kPartFileB.
int LongFileName::GetFileType() const
{
    const int type = GetFileTypeFromExtension(ExtensionWithDot(), filetype::kAllSupportedGroup);
    if (type != filetype::kUnknown)
        return type;
    if (HasExtension(GetFileExtension(filetype::kPartFileA)))
        return filetype::kPartFileA;
    if (HasExtension(GetFileExtension(filetype::kPartFileB)))
        return filetype::kPartFileB;
    return filetype::kUnknown;
}

// ---- File operations --------------------------------------------------------

bool LFN_Exists(const LongFileName& path)
{
    if (path.IsEmpty())
        return false;
    std::error_code ec;
    return fs::exists(path.ToPath(), ec);
}

bool LFN_Copy(const LongFileName& source, const LongFileName& destination, int behavior)
{
    if (source.IsEmpty() || destination.IsEmpty() || !source.IsRegularFile())
        return false;
    std::error_code ec;
    // Without the overwrite option an existing destination makes copy_file report an error, so the
    // result is false and the old file stays.
    const auto options = behavior == kOverwriteIfExists ? fs::copy_options::overwrite_existing : fs::copy_options::none;
    return fs::copy_file(source.ToPath(), destination.ToPath(), options, ec) && !ec;
}

bool LFN_Delete(const LongFileName& path)
{
    if (path.IsEmpty())
        return false;
    std::error_code ec;
    // remove() returns false without an error when nothing was there, so deleting a missing path
    // counts as failure. It also removes an empty directory.
    return fs::remove(path.ToPath(), ec) && !ec;
}

bool LFN_DeleteDirectoryTree(const LongFileName& path)
{
    if (path.IsEmpty())
        return false;
    std::error_code ec;
    const auto n = fs::remove_all(path.ToPath(), ec);
    return !ec && n != static_cast<std::uintmax_t>(-1) && n > 0;
}

bool LFN_CreateDirectoryAndParents(const LongFileName& folder)
{
    if (folder.IsEmpty())
        return false;
    std::error_code ec;
    fs::create_directories(folder.ToPath(), ec);
    // The answer is whether the folder exists now. create_directories returns false for a folder
    // that was already there, so its own result would not do.
    return fs::is_directory(folder.ToPath(), ec);
}

namespace {
// Merges `from` into `to`: files with the same name are overwritten and others in `to` remain. A
// failed entry makes the result false but does not stop the remaining entries from being copied.
bool CopyContents(const fs::path& from, const fs::path& to, bool recursive)
{
    std::error_code ec;
    fs::create_directories(to, ec);
    if (!fs::is_directory(to, ec))
        return false;
    bool ok = true;
    fs::directory_iterator it(from, ec), end;
    if (ec)
        return false;
    for (; it != end; it.increment(ec)) {
        if (ec) {
            ok = false;
            break;
        }
        const fs::path src = it->path();
        const fs::path dst = to / src.filename();
        std::error_code e2;
        const fs::file_status st = it->symlink_status(e2);
        if (e2) {
            ok = false;
        } else if (fs::is_symlink(st)) {
            // Copied as a link; never followed.
            fs::remove(dst, e2);
            // Only the creation of the link decides success. If the old entry could not be
            // removed, copy_symlink fails on it and reports that itself.
            e2.clear();
            fs::copy_symlink(src, dst, e2);
            ok = ok && !e2;
        } else if (fs::is_directory(st)) {
            if (recursive)
                ok = CopyContents(src, dst, true) && ok;
        } else if (fs::is_regular_file(st)) {
            fs::copy_file(src, dst, fs::copy_options::overwrite_existing, e2);
            ok = ok && !e2;
        }
    }
    return ok;
}
} // namespace

bool LFN_CopyDirectoryContents(const LongFileName& source, const LongFileName& destination, bool recursive)
{
    if (!source.IsDirectory() || destination.IsEmpty())
        return false;
    const fs::path from = fs::path(source.Absolute().ToUtf8()).lexically_normal();
    const fs::path to = fs::path(destination.Absolute().ToUtf8()).lexically_normal();
    // A destination inside the source would copy itself without end.
    const auto rel = to.lexically_relative(from);
    // The relative path starts with ".." exactly when the destination lies outside the source.
    // From "/a", "/a/b" gives "b" and "/a" itself gives ".", both refused; "/c" gives "../c" and
    // passes. Both paths were made absolute and normal first, since the comparison is purely
    // textual.
    if (recursive && !rel.empty() && *rel.begin() != "..")
        return false;
    return CopyContents(source.ToPath(), destination.ToPath(), recursive);
}

bool LFN_ReadTextFile(const LongFileName& path, std::string& contents)
{
    contents.clear();
    if (!path.IsRegularFile())
        return false;
    std::ifstream in(path.ToPath(), std::ios::binary);
    if (!in)
        return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    // Only the input stream is tested. Inserting an empty file sets the fail bit on `buffer`, not
    // on `in`, so an empty file reads successfully as an empty string.
    if (in.bad())
        return false;
    contents = buffer.str();
    return true;
}

bool LFN_ReadTextFile(const LongFileName& path, AString& contents)
{
    std::string bytes;
    const bool ok = LFN_ReadTextFile(path, bytes);
    contents = AString::FromUtf8(bytes);
    return ok;
}

bool LFN_WriteTextFile(const LongFileName& path, const std::string& contents)
{
    if (path.IsEmpty())
        return false;
    std::ofstream out(path.ToPath(), std::ios::binary | std::ios::trunc);
    if (!out)
        return false;
    out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
    // Closing flushes the buffered bytes, so an error that shows up only then, such as a full
    // disk, is still seen by the check that follows.
    out.close();
    return !out.fail();
}

bool LFN_WriteTextFile(const LongFileName& path, const AString& contents)
{
    return LFN_WriteTextFile(path, contents.ToUtf8());
}

// ---- CFileUtilities ---------------------------------------------------------

namespace {
// Collects a folder's files before entering its subfolders, with the starting folder at depth 0.
// Links to regular files are included, but linked directories are not entered, so a link cycle
// cannot trap the search. False means this folder could not be opened; the result for a subfolder
// is ignored, so an unreadable one is skipped.
bool FindIn(const fs::path& dir, int depth, int maxDepth, int maxFiles, const AString& extension,
            std::vector<LongFileName>& found, const CFileUtilities::ProgressCallback& progress, bool& aborted)
{
    std::error_code ec;
    std::vector<fs::path> files, dirs;
    fs::directory_iterator it(dir, ec), end;
    if (ec)
        return false;
    for (; it != end; it.increment(ec)) {
        if (ec)
            break;
        std::error_code e2;
        const fs::file_status st = it->symlink_status(e2);
        if (e2)
            continue;
        if (fs::is_directory(st))
            dirs.push_back(it->path());
        else if (fs::is_regular_file(st) || (fs::is_symlink(st) && fs::is_regular_file(it->status(e2))))
            files.push_back(it->path());
    }
    // Directory order is unspecified, so sorting makes the results, and the choice of files when
    // maxFiles cuts them short, repeatable.
    std::sort(files.begin(), files.end());
    std::sort(dirs.begin(), dirs.end());
    const bool all = extension.empty() || extension == L"*";
    for (const fs::path& f : files) {
        // The limit counts entries the caller already had in `found`: with 3 present and maxFiles
        // 5, at most 2 are added.
        if (static_cast<int>(found.size()) >= maxFiles)
            return true;
        LongFileName name(f);
        if (!all && name.Extension().CompareNoCase(extension) != 0)
            continue;
        found.push_back(name);
        // The file is added before the callback runs, so it stays in the list even when the
        // callback returns false to stop the search.
        if (progress && !progress(static_cast<int>(found.size()))) {
            aborted = true;
            return true;
        }
    }
    if (depth >= maxDepth)
        return true;
    for (const fs::path& d : dirs) {
        if (aborted || static_cast<int>(found.size()) >= maxFiles)
            break;
        FindIn(d, depth + 1, maxDepth, maxFiles, extension, found, progress, aborted);
    }
    return true;
}
} // namespace

bool CFileUtilities::RecursiveFind(const LongFileName& folder, std::vector<LongFileName>& found,
                                   const AString& extension, int maxDepth, int maxFiles, const ProgressCallback& progress)
{
    if (!folder.IsDirectory())
        return false;
    AString ext = extension;
    // LongFileName::Extension() carries no dot, so the filter must lose its own before they are
    // compared.
    if (!ext.empty() && ext[0] == L'.')
        ext.erase(0, 1);
    bool aborted = false;
    const bool ok = FindIn(folder.ToPath(), 0, std::max(0, maxDepth), std::max(0, maxFiles), ext, found, progress, aborted);
    // Reaching maxFiles or maxDepth still counts as success; a stop by the callback does not.
    // Files found before the stop remain in `found`.
    return ok && !aborted;
}

bool CFileUtilities::SplitName(const AString& name, AString& withoutExtension, AString& extension)
{
    const size_t slash = name.find_last_of(L"/\\");
    const size_t dot = name.rfind(L'.');
    const size_t nameStart = slash == AString::npos ? 0 : slash + 1;
    // The dot must have text on both sides within the last path component. ".config", "name." and
    // "dir.d/file" therefore have no extension, while "a.tar.gz" splits into "a.tar" and "gz".
    if (dot == AString::npos || dot <= nameStart || dot + 1 >= name.size()) {
        withoutExtension = name;
        extension.clear();
        return false;
    }
    withoutExtension = name.substr(0, dot);
    extension = name.substr(dot + 1);
    return true;
}

// ---- Temporary files ----------------------------------------------------------

namespace {
std::mutex g_tempMutex;
std::string g_privateTempDir;  // ends with "/"

void RemovePrivateTempDir()
{
    std::lock_guard<std::mutex> lock(g_tempMutex);
    if (!g_privateTempDir.empty()) {
        std::error_code ec;
        fs::remove_all(g_privateTempDir, ec);
        g_privateTempDir.clear();
    }
}

std::string RandomToken(size_t length)
{
    static const char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    thread_local std::mt19937_64 engine{std::random_device{}() ^ (static_cast<uint64_t>(getpid()) << 32)};
    // The array holds 62 characters and a terminating zero, so sizeof is 63 and the highest index
    // drawn is 61, the "9".
    std::uniform_int_distribution<size_t> pick(0, sizeof(kChars) - 2);
    std::string s;
    for (size_t i = 0; i < length; ++i)
        s += kChars[pick(engine)];
    return s;
}

// A name part without separators.
std::string SafePart(const AString& text)
{
    std::string s = text.ToUtf8();
    std::replace(s.begin(), s.end(), '/', '_');
    return s;
}

// Takes g_tempMutex through TarvGetPrivateTempDirectory when `folder` is empty, so it must not be
// called with that mutex held. An empty result means the private directory could not be made.
std::string FolderOrPrivate(const AString& folder)
{
    std::string dir = folder.empty() ? TarvGetPrivateTempDirectory().ToUtf8() : LongFileName(folder).ToUtf8();
    if (!dir.empty() && dir.back() != '/')
        dir += '/';
    return dir;
}
} // namespace

AString TarvGetPrivateTempDirectory()
{
    std::lock_guard<std::mutex> lock(g_tempMutex);
    if (g_privateTempDir.empty()) {
        std::string base = "/tmp";
        if (const char* t = std::getenv("TMPDIR")) {
            std::error_code ec;
            // TMPDIR is used only if it is an absolute path to an existing directory; otherwise
            // "/tmp" stays in force.
            if (t[0] == '/' && fs::is_directory(t, ec))
                base = t;
        }
        while (base.size() > 1 && base.back() == '/')
            base.pop_back();
        std::string templ = base + "/solidra-" + std::to_string(getpid()) + "-XXXXXX";
        // mkdtemp writes the chosen name over the X's, so it needs a writable, zero-terminated
        // buffer.
        std::vector<char> buf(templ.begin(), templ.end());
        buf.push_back('\0');
        if (!mkdtemp(buf.data()))
            return AString();
        g_privateTempDir = std::string(buf.data()) + "/";
        static bool registered = false;
        // The mutex is held here, so the handler is registered once even if the directory has to
        // be made again after a removal.
        if (!registered) {
            registered = true;
            std::atexit(RemovePrivateTempDir);
        }
    }
    return AString::FromUtf8(g_privateTempDir);
}

// On success the file already exists, empty and closed, which reserves the name; the caller fills
// it and, in a folder of its own, deletes it.
bool TarvGetTempFileName(AString& outName, const AString& folder, const AString& extension, const AString& prefix)
{
    outName.clear();
    const std::string dir = FolderOrPrivate(folder);
    if (dir.empty())
        return false;
    const std::string ext = SafePart(WithDot(extension));
    const std::string pre = SafePart(prefix);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string path = dir + pre + RandomToken(12) + ext;
        // O_EXCL makes creation fail if the name is taken, so testing and claiming are one step.
        // Only that failure is worth a new random name; any other error ends the attempts.
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd >= 0) {
            ::close(fd);
            outName = AString::FromUtf8(path);
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
    return false;
}

bool TarvMakeTempDirectory(AString& outFolder, const AString& parentFolder, const AString& prefix)
{
    outFolder.clear();
    const std::string dir = FolderOrPrivate(parentFolder);
    if (dir.empty())
        return false;
    std::string templ = dir + SafePart(prefix) + "XXXXXX";
    std::vector<char> buf(templ.begin(), templ.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data()))
        return false;
    outFolder = AString::FromUtf8(std::string(buf.data()) + "/");
    return true;
}
