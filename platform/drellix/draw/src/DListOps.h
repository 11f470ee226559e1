#pragma once
// The commands of a display list: their numbers, their names in the text
// form, and how many integers and floats each carries.
#include <cstdint>

#include "drellix/DrawCodes.h"

namespace drellix::dlist {

enum Op : uint8_t {
    kColor, kTrans, kLineStyle, kLineWidth, kPointSize, kPolygonMode, kTextSize, kSetMode, kSetSwitch,
    kClipPlane, kDataIndex, kBackColor, kXfmPush, kXfmPop, kXfmLoad, kXfmMult, kProjOrtho, kProjFrustum,
    kProjPush, kProjPop, kViewport, kDepthRange, kPolyLine, kPolyPoint, kPolygon, kPolygonColor, kText,
    kClear, kFlush, kCall, kOpCount
};

// Fixed integers and floats of each command as written. A text command
// also carries its text, a call command the list it calls (both kept in
// one integer inside the list).
struct OpInfo {
    const char* name;
    uint8_t ints;
    uint8_t floats;
};

inline constexpr OpInfo kOps[kOpCount] = {
    {"COLOR", 0, 3},       {"TRANS", 0, 1},         {"LINESTYLE", 1, 0},    {"LINEWIDTH", 1, 0},
    {"POINTSIZE", 1, 0},   {"POLYGONMODE", 1, 0},   {"TEXTSIZE", 1, 0},     {"SETMODE", 2, 0},
    {"SETSWITCH", 3, 0},   {"CLIPPLANE", 1, 4},     {"DATAINDEX", 1, 0},    {"BACKCOLOR", 0, 3},
    {"XFMPUSH", 0, 0},     {"XFMPOP", 0, 0},        {"XFMLOAD", 0, 16},     {"XFMMULT", 0, 16},
    {"PROJORTHO", 0, 6},   {"PROJFRUSTUM", 0, 6},   {"PROJPUSH", 0, 0},     {"PROJPOP", 0, 0},
    {"VIEWPORT", 4, 0},    {"DEPTHRANGE", 0, 2},    {"POLYLINE", 2, 0},     {"POLYPOINT", 1, 0},
    {"POLYGON", 3, 0},     {"POLYGONCOLOR", 3, 0},  {"TEXT", 0, 3},         {"CLEAR", 0, 0},
    {"FLUSH", 0, 0},       {"CALL", 0, 0},
};

// Most points one primitive of a stored list may carry.
inline constexpr int64_t kMaxPoints = int64_t(1) << 24;

// The floats of a command with the given integers: the fixed ones and the
// point arrays; -1 when a point count is negative or too large.
inline int64_t FloatCount(uint8_t op, const int32_t* ints)
{
    auto points = [](int32_t n) -> int64_t { return n < 0 || n > kMaxPoints ? -1 : int64_t(n); };
    switch (op) {
    case kPolyLine: {
        const int64_t n = points(ints[1]);
        return n < 0 ? -1 : 3 * n;
    }
    case kPolyPoint: {
        const int64_t n = points(ints[0]);
        return n < 0 ? -1 : 3 * n;
    }
    case kPolygon:
    case kPolygonColor: {
        const int64_t n = points(ints[1]);
        if (n < 0)
            return -1;
        const int64_t arrays = 1 + (op == kPolygonColor ? 1 : 0) + (ints[2] == VGL_VERTEXNORMALS ? 1 : 0);
        return 3 * n * arrays;
    }
    default:
        return op < kOpCount ? kOps[op].floats : -1;
    }
}

} // namespace drellix::dlist
