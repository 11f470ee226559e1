#pragma once
// A C file that closes itself on every path of a reader.
#include <cstdio>
#include <memory>

struct SdrImportFileCloser {
    void operator()(FILE* f) const
    {
        if (f)
            std::fclose(f);
    }
};
using SdrImportFile = std::unique_ptr<FILE, SdrImportFileCloser>;
