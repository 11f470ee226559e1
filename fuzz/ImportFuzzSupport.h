#pragma once
// Support of the model-import fuzz targets: the readers take file names, so
// each input is written to a file in a folder of the process's own, and the
// mesher's thrown failures (error reports and texts) are caught as the
// import's callers catch them.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "threadlib/cmu_error_reporter.h"
#include "threadlib/cmu_text_error.h"

namespace fuzz {

// The folder of this process's input files.
inline const std::filesystem::path& ImportFolder()
{
    static const std::filesystem::path folder = [] {
        auto f = std::filesystem::temp_directory_path() / ("sdr_import_fuzz_" + std::to_string(getpid()));
        std::filesystem::create_directories(f);
        return f;
    }();
    return folder;
}

// Writes bytes to a file of the folder and answers its path.
inline std::string WriteImportFile(const std::string& name, const uint8_t* data, size_t size)
{
    const std::string path = (ImportFolder() / name).string();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return path;
}

// Runs an import step; a thrown error report or text ends it as it ends an
// import of the mesher's callers (the report is theirs to delete).
template <typename Step>
void CatchMeshFailures(Step&& step)
{
    try {
        step();
    } catch (cmu_error_reporter* reporter) {
        delete reporter;
    } catch (const cmu_text_error&) {
    }
}

} // namespace fuzz
