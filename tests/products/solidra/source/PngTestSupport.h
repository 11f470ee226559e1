#pragma once
// PNG files read back in the tests: the size and the rows of bytes.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <png.h>

namespace pngtest {

// Width, height and the rows of a PNG file; false when it does not open.
inline bool ReadPng(const std::string& path, int& width, int& height, std::vector<std::vector<uint8_t>>& rows,
                    int* channels = nullptr)
{
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, f);
    png_read_info(png, info);
    width = int(png_get_image_width(png, info));
    height = int(png_get_image_height(png, info));
    if (channels)
        *channels = png_get_channels(png, info);
    rows.assign(size_t(height), std::vector<uint8_t>(png_get_rowbytes(png, info)));
    for (auto& row : rows)
        png_read_row(png, row.data(), nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    return true;
}

} // namespace pngtest
