#pragma once
// The folder "NativeGeometryFiles" under a design's folder of referenced
// external files, where native body operations keep their body files.
#include "halvane/AString.h"

class NativeGeometryFiles {
public:
    static const wchar_t* FolderName() { return L"NativeGeometryFiles"; }
    // The folder under the design's folder of referenced external files.
    static AString GetFolder(const AString& externalFilesFolder);
    // Deletes what the folder holds (the folder itself stays); true when it
    // is empty or absent afterwards.
    static bool EmptyFolder(const AString& externalFilesFolder);
    // The path of a body file named in a design. Only a plain file name is
    // accepted: an empty name, a path with a folder part, "." or ".." gives
    // false and no path, so a design cannot reach files outside the folder.
    static bool GetBodyFilePath(const AString& externalFilesFolder, const AString& bodyFileName, AString& path);
};
