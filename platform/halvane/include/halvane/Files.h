#pragma once
// File names and file helpers. Paths are narrow UTF-8 on the file system and
// AString in the program; the separator is "/".
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "halvane/AString.h"

// File-type codes of the file classification (GetFileType).
namespace filetype {
inline constexpr int kUnknown = 11;          // not recognised
inline constexpr int kStl = 19;              // ".stl"
inline constexpr int kDxf = 55;              // ".dxf"
inline constexpr int kDxfBinary = 56;        // ".dxb"
inline constexpr int kGds = 57;              // ".gds"
inline constexpr int kGdsII = 58;            // ".gdsii"
inline constexpr int kGds2 = 59;             // ".gds2"
inline constexpr int kNativeBody = 79;       // ".brep" (kernel's own format; takes a version)
inline constexpr int kNativeBodyBinary = 80; // ".bbrep" (takes a version)
inline constexpr int kStep = 81;             // ".step"
inline constexpr int kStp = 82;              // ".stp"
inline constexpr int kIges = 84;             // ".iges"
inline constexpr int kIgs = 85;              // ".igs"
inline constexpr int kPartFileA = 96;        // ".prt" (also as inner extension: "x.prt.3")
inline constexpr int kPartFileB = 97;        // ".asm" (also as inner extension)
inline constexpr int kSolidraModel = 98;     // ".sdm"
inline constexpr int kPartFileC = 99;        // ".upt"
inline constexpr int kNativeBodyArchive = 100; // ".brepz" (takes a version)
inline constexpr int kObj = 175;             // ".obj"
inline constexpr int kPly = 176;             // ".ply"
inline constexpr int kOff = 196;             // ".off"
inline constexpr int k3mf = 197;             // ".3mf"
// Group: every file type that can be imported (all but 11, 96 and 97).
inline constexpr int kAllSupportedGroup = 199;
} // namespace filetype

// The extension of a file type, with its dot (".step"); empty for unknown codes.
AString GetFileExtension(int fileType);
// The type of an extension (with or without its dot, any case) among the types
// of a group (kAllSupportedGroup) or of one type; kUnknown when none matches.
int GetFileTypeFromExtension(const AString& extension, int typeOrGroup = filetype::kAllSupportedGroup);
// The extensions of a group or of one type, each with its dot.
std::vector<AString> GetCombinedExtensions(int typeOrGroup);

// A file or folder path with its parts. A folder path ends with "/".
class LongFileName {
public:
    LongFileName() = default;
    LongFileName(const AString& path);
    LongFileName(const wchar_t* path) : LongFileName(AString(path)) {}
    // Also for the std::wstring that AString concatenations give.
    LongFileName(const std::wstring& path) : LongFileName(AString(path)) {}
    explicit LongFileName(const std::filesystem::path& path);

    // The whole path as given (folder paths end with "/").
    const AString& FilePath() const { return m_path; }
    const AString& GetFullPath() const { return m_path; }
    void SetFilePath(const AString& path);
    // The folder part, ending with "/" ("" for a bare name).
    AString DirPath() const;
    // The last component with and without its last extension.
    AString NameWExt() const;
    AString NameWOExt() const;
    // The last extension without its dot ("" when none); ExtensionWithDot keeps it.
    AString Extension() const;
    AString ExtensionWithDot() const;
    // Replaces (or adds) the last extension; with or without dot; "" removes it.
    void SetExtension(const AString& extension);
    // Whether the last extension, or failing that the one before it, equals the
    // given one ignoring case ("a.prt.2" has ".prt").
    bool HasExtension(const AString& extension) const;
    // The path made a folder path (a trailing "/" added when missing).
    void MakeItDirectory();
    bool IsDirectoryName() const;
    // The path of a name inside this folder path.
    LongFileName Child(const AString& name) const;
    // The folder that holds this path.
    LongFileName Parent() const;
    bool IsEmpty() const { return m_path.empty(); }
    bool IsAbsolute() const;
    // The absolute, lexically normal form (does not touch the file system).
    LongFileName Absolute() const;

    // File system queries.
    bool Exists() const;
    bool IsDirectory() const;
    bool IsRegularFile() const;
    // Size in bytes; -1 when it cannot be read.
    int64_t GetFileSize() const;
    // The file-type code from the extension (see filetype): the last extension
    // in group 199 first; failing that types 96 and 97 through HasExtension.
    int GetFileType() const;

    std::string ToUtf8() const { return m_path.ToUtf8(); }
    std::filesystem::path ToPath() const;

    bool operator==(const LongFileName& other) const { return m_path == other.m_path; }
    bool operator!=(const LongFileName& other) const { return !(*this == other); }
    bool operator<(const LongFileName& other) const { return m_path < other.m_path; }

private:
    AString m_path;
};

// What LFN_Copy does when the destination exists.
enum BehaviorIfExists { kFailIfExists = 0, kOverwriteIfExists = 1 };

bool LFN_Exists(const LongFileName& path);
// Copies one file; false when the source is missing, the destination exists
// and `behavior` is kFailIfExists, or the copy fails.
bool LFN_Copy(const LongFileName& source, const LongFileName& destination, int behavior = kFailIfExists);
// Deletes a file or an empty folder; false when nothing was deleted.
bool LFN_Delete(const LongFileName& path);
// Deletes a folder with everything in it (symbolic links are removed, not followed).
bool LFN_DeleteDirectoryTree(const LongFileName& path);
// Creates the folder and any missing parents; true when it exists afterwards.
bool LFN_CreateDirectoryAndParents(const LongFileName& folder);
// Copies the files of a folder into another (created when missing); with
// `recursive` the sub-folders too. Existing files are overwritten. Symbolic
// links are not followed.
bool LFN_CopyDirectoryContents(const LongFileName& source, const LongFileName& destination, bool recursive = true);
// Whole text files (bytes as they are; AString forms use UTF-8).
bool LFN_ReadTextFile(const LongFileName& path, std::string& contents);
bool LFN_ReadTextFile(const LongFileName& path, AString& contents);
bool LFN_WriteTextFile(const LongFileName& path, const std::string& contents);
bool LFN_WriteTextFile(const LongFileName& path, const AString& contents);

class CFileUtilities {
public:
    // Progress callback: the number of files found so far; false aborts.
    using ProgressCallback = std::function<bool(int filesFound)>;
    // Finds the files with the extension (without dot, any case; "" or "*"
    // for every file) in the folder and its sub-folders, at most `maxDepth`
    // folder levels below it (0: the folder only) and at most `maxFiles`
    // files. The files come in path order, sub-folders' files after the
    // folder's own. Symbolic links to folders are not followed. False when
    // the folder cannot be read or the callback aborted.
    static bool RecursiveFind(const LongFileName& folder, std::vector<LongFileName>& found,
                              const AString& extension, int maxDepth = 10, int maxFiles = 500,
                              const ProgressCallback& progress = {});
    // Splits a name at its last "." into the part before and the extension
    // (without dot); false when there is no extension.
    static bool SplitName(const AString& name, AString& withoutExtension, AString& extension);
};

// Temporary files and folders. Without a folder they are made in the
// process's private temporary folder (mode 0700, made once per process under
// $TMPDIR or /tmp). A temporary file is created empty, exclusively
// (O_CREAT|O_EXCL) and with mode 0600, so the name cannot be taken over.
// The extension may be given with or without its dot.
bool TarvGetTempFileName(AString& outName, const AString& folder, const AString& extension,
                         const AString& prefix = AString());
// Makes a new folder (mode 0700) with a unique name in the parent folder.
bool TarvMakeTempDirectory(AString& outFolder, const AString& parentFolder = AString(),
                           const AString& prefix = AString(L"tarv"));
// The process's private temporary folder, ending with "/"; empty on failure.
AString TarvGetPrivateTempDirectory();
