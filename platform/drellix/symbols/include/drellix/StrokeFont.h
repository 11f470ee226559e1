#pragma once
// The toolkit's stroke font: printable ASCII as line segments on a grid of
// 5 by 9 units (cap height 6, descent 2), one advance of 6 units per
// character; any other byte draws a box. A text of size s pixels (its line
// height) has a unit of s / 9 pixels.
#include <array>
#include <vector>

namespace drellix {

// The segments (x0, y0, x1, y1) of the text in pixels, the start of its
// baseline at (0, 0), y up.
std::vector<std::array<float, 4>> TextSegments(const char* text, float size);
// Width and height of the text in pixels.
void TextExtent(const char* text, float size, float* width, float* height);

} // namespace drellix
