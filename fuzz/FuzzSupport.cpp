#include "FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fuzz {

void WriteSeeds(int argc, char** argv, const std::vector<Seed>& seeds)
{
    namespace fs = std::filesystem;
    for (int i = 1; i < argc; ++i) {
        if (argv[i][0] == '-')
            continue;
        std::error_code ec;
        const fs::path folder(argv[i]);
        if (!fs::is_directory(folder, ec))
            continue;
        for (const auto& [name, content] : seeds) {
            const fs::path file = folder / ("seed-" + name);
            if (fs::exists(file, ec))
                continue;
            std::ofstream out(file, std::ios::binary);
            out << content;
        }
        return;
    }
}

void Require(bool condition, const char* what)
{
    if (condition)
        return;
    std::fprintf(stderr, "Property failed: %s\n", what);
    std::abort();
}

} // namespace fuzz
