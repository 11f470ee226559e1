/*
 * Looks up and fills a colour table that starts with one entry and that the functions here only
 * grow, so a lookup can clamp its index instead of failing.
 */
#include "drellix/vis_ColorMap.h"

#include <algorithm>
#include <cmath>

std::array<float, 3> vis_ColorMap::Entry(int index) const
{
    return rgb[size_t(std::clamp(index, 0, int(rgb.size()) - 1))];
}

std::array<float, 3> vis_ColorMap::ValueColor(double value) const
{
    const int n = int(rgb.size());
    // An empty or reversed range, or a result that isn't finite, gives the first entry.
    double t = high > low ? (value - low) / (high - low) : 0.0;
    t = std::isfinite(t) ? std::clamp(t, 0.0, 1.0) : 0.0;
    if (type != VIS_COLORMAP_INTERPOLATED || n == 1)
        return Entry(int(std::lround(t * (n - 1))));
    const double at = t * (n - 1);
    // The n - 2 limit keeps i + 1 inside the table at the top value. With 5 entries and t = 0.6,
    // at is 2.4, which blends 0.6 of entry 2 with 0.4 of entry 3.
    const int i = std::min(int(at), n - 2);
    const double f = at - i;
    std::array<float, 3> c;
    for (int k = 0; k < 3; ++k)
        c[size_t(k)] = float(rgb[size_t(i)][size_t(k)] * (1 - f) + rgb[size_t(i + 1)][size_t(k)] * f);
    return c;
}

vis_ColorMap* vis_ColorMapBegin() { return new vis_ColorMap(); }
void vis_ColorMapEnd(vis_ColorMap* cm) { delete cm; }
void vis_ColorMapSetType(vis_ColorMap* cm, int type) { cm->type = type; }

void vis_ColorMapSetRGB(vis_ColorMap* cm, int n, int index, const float rgb[][3])
{
    if (n <= 0 || index < 0)
        return;
    // Entries skipped between the old end and index become white.
    if (cm->rgb.size() < size_t(index + n))
        cm->rgb.resize(size_t(index + n), {1.0f, 1.0f, 1.0f});
    for (int k = 0; k < n; ++k)
        cm->rgb[size_t(index + k)] = {rgb[k][0], rgb[k][1], rgb[k][2]};
}

void vis_ColorMapRGB(const vis_ColorMap* cm, int n, int index, float rgb[][3])
{
    for (int k = 0; k < n; ++k) {
        const std::array<float, 3> c = cm->Entry(index + k);
        std::copy(c.begin(), c.end(), rgb[k]);
    }
}

void vis_ColorMapSetRange(vis_ColorMap* cm, double low, double high)
{
    cm->low = low;
    cm->high = high;
}
