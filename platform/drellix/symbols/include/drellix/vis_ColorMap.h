#pragma once
// vis_ColorMap: a table of RGB colours (0 to 1) by index, which symbols and
// faces look up with their vis context's colour index, and which maps a
// value range onto the table for legends. Made with vis_ColorMapBegin: one
// entry, white.
#include <array>
#include <vector>

// Colour-map types (vis_ColorMapSetType).
inline constexpr int VIS_COLORMAP_INDEXED = 1;     // a value picks the nearest entry
inline constexpr int VIS_COLORMAP_INTERPOLATED = 2; // a value blends the two entries around it

class vis_ColorMap {
public:
    int type = VIS_COLORMAP_INDEXED;
    std::vector<std::array<float, 3>> rgb{{1.0f, 1.0f, 1.0f}};
    double low = 0, high = 1;

    // Entry `index`, or the nearest existing one.
    std::array<float, 3> Entry(int index) const;
    // The colour of a value of the range [low, high] (clamped).
    std::array<float, 3> ValueColor(double value) const;
};

vis_ColorMap* vis_ColorMapBegin();
void vis_ColorMapEnd(vis_ColorMap* cm);
void vis_ColorMapSetType(vis_ColorMap* cm, int type);
// Sets n entries from `index` on, growing the table as needed.
void vis_ColorMapSetRGB(vis_ColorMap* cm, int n, int index, const float rgb[][3]);
void vis_ColorMapRGB(const vis_ColorMap* cm, int n, int index, float rgb[][3]);
void vis_ColorMapSetRange(vis_ColorMap* cm, double low, double high);
