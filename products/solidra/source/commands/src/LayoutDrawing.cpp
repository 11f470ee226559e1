/*
 * Reads and writes a layout drawing as line-based text: a header line, one unit, numbered layers,
 * shapes and a closing "end". Read cuts the text into lines and lets CLayoutWords take each line
 * apart word by word, while ReadLayoutPoints checks the points of polygons and lines. A shape may
 * name only layers listed before it, so the order of records matters. The first bad line ends the
 * reading with a numbered reason and leaves the drawing empty. Write produces the same records in
 * an order that Read accepts.
 */
#include "solidra/LayoutDrawing.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace {
constexpr std::string_view kLayoutDrawingHeader = "solidra-layout 1";
// More points than any layout has: a count beyond it is a broken file.
constexpr long kLayoutMaxPoints = 50'000'000;

// The words of one line, taken in turn.
class CLayoutWords {
public:
    // Holds a view and copies nothing, so the text of the line must outlive this object and the
    // words it hands out.
    explicit CLayoutWords(std::string_view line) : m_rest(line) {}
    bool Next(std::string_view& word)
    {
        const size_t start = m_rest.find_first_not_of(" \t");
        if (start == std::string_view::npos)
            return false;
        m_rest.remove_prefix(start);
        const size_t end = m_rest.find_first_of(" \t");
        word = m_rest.substr(0, end);
        // The last word of a line has no blank after it, so the whole rest is consumed and the
        // following call returns false.
        m_rest.remove_prefix(end == std::string_view::npos ? m_rest.size() : end);
        return true;
    }
    bool Number(double& value)
    {
        std::string_view word;
        if (!Next(word))
            return false;
        const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
        // The number must fill the whole word: "12mm" stops at "m" and is refused. from_chars also
        // accepts "inf" and "nan", which isfinite keeps out of the coordinates.
        return ec == std::errc() && end == word.data() + word.size() && std::isfinite(value);
    }
    bool Count(long& value)
    {
        std::string_view word;
        if (!Next(word))
            return false;
        const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
        // Whole numbers from 0 up only: "3.5" stops at the point and "-1" is parsed but refused.
        // Callers can therefore use the value as an index after checking just its upper bound.
        return ec == std::errc() && end == word.data() + word.size() && value >= 0;
    }
    // The rest of the line without its leading and trailing blanks (a
    // carriage return counts as one: the writer's line end drops it).
    std::string_view Rest() const
    {
        const size_t start = m_rest.find_first_not_of(" \t\r");
        if (start == std::string_view::npos)
            return {};
        return m_rest.substr(start, m_rest.find_last_not_of(" \t\r") - start + 1);
    }
    bool AtEnd() const { return Rest().empty(); }

private:
    std::string_view m_rest;
};

std::string Numbered(size_t line, const std::string& what)
{
    return "line " + std::to_string(line) + ": " + what;
}

// 17 significant digits bring every finite double back unchanged when read again, at the price of
// longer text: 0.1 is written as 0.10000000000000001. The longest such text has 24 characters, so
// the buffer is large enough.
std::string NumberText(double value)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.17g", value);
    return buffer;
}

// The points of a polygon or line record; false with the reason.
bool ReadLayoutPoints(CLayoutWords& words, CLayoutShape& shape, std::string& reason)
{
    long count = 0;
    if (!words.Count(count) || count > kLayoutMaxPoints) {
        reason = "a count of points was expected";
        return false;
    }
    const long least = shape.kind == CLayoutShape::kPolygon ? 3 : 2;
    if (count < least) {
        reason = "too few points";
        return false;
    }
    // Nothing is reserved from the count, so a large count on a short line fails at the first
    // missing point instead of claiming memory up front.
    for (long k = 0; k < count; ++k) {
        std::string_view mark;
        CLayoutPoint point;
        if (!words.Next(mark) || (mark != "L" && mark != "A") || !words.Number(point.x) || !words.Number(point.y)) {
            reason = "point " + std::to_string(k + 1) + " is not \"L X Y\" or \"A X Y\"";
            return false;
        }
        point.arcMiddle = mark == "A";
        shape.points.push_back(point);
    }
    // An arc's middle point lies between two plain points.
    const size_t n = shape.points.size();
    const bool closed = shape.kind == CLayoutShape::kPolygon;
    for (size_t k = 0; k < n; ++k) {
        if (!shape.points[k].arcMiddle)
            continue;
        // The test for k == 0 comes first and keeps k - 1 in range. A polygon wraps round, so its
        // last point may be an arc middle with point 0 as the arc's end; an open line may not end
        // that way. An accepted shape therefore starts with a plain point, which MakeLayoutShape
        // relies on when it builds segments.
        if (k == 0 || (!closed && k + 1 == n) || shape.points[k - 1].arcMiddle ||
            shape.points[(k + 1) % n].arcMiddle) {
            reason = "the arc of point " + std::to_string(k + 1) + " has no plain point on each side";
            return false;
        }
    }
    // A polygon needs two plain points besides its arc middles. "L A L" passes, as one arc closed
    // by a straight edge, and so does "L A L A", made of two arcs.
    if (closed && n - std::count_if(shape.points.begin(), shape.points.end(),
                                    [](const CLayoutPoint& p) { return p.arcMiddle; }) < 2) {
        reason = "too few points";
        return false;
    }
    return true;
}
} // namespace

// Replaces the whole content of the drawing. It succeeds only if the header, one unit and "end"
// were all found; on failure the error holds the reason and the drawing is empty again. Text after
// the "end" line is not looked at.
bool CLayoutDrawing::Read(std::string_view text, std::string& error)
{
    *this = CLayoutDrawing();
    size_t lineNumber = 0;
    bool header = false, units = false, ended = false;
    std::string reason;
    while (!text.empty() && !ended) {
        const size_t newline = text.find('\n');
        std::string_view line = text.substr(0, newline);
        text.remove_prefix(newline == std::string_view::npos ? text.size() : newline + 1);
        ++lineNumber;
        // Lines ending in a carriage return and a line feed are accepted too; without this the
        // header comparison would fail on them.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (!header) {
            if (line != kLayoutDrawingHeader) {
                error = "not a layout drawing (no \"solidra-layout 1\" first)";
                *this = CLayoutDrawing();
                return false;
            }
            header = true;
            continue;
        }
        CLayoutWords words(line);
        std::string_view word;
        if (!words.Next(word))
            continue;
        bool ok = true;
        reason.clear();
        if (word == "units") {
            // Zero is a valid unit here: MakeLayoutParts then takes the coordinates as model units
            // without scaling.
            ok = !units && words.Number(m_metresPerUnit) && m_metresPerUnit >= 0 && words.AtEnd();
            units = true;
            if (!ok)
                reason = "the unit is not one number of metres, given once";
        } else if (word == "layer") {
            long index = -1;
            // Layers must come numbered 0, 1, 2 and so on, which makes a layer's number its index
            // in the list. The name is the rest of the line, so "layer 0 Top Copper" gives "Top
            // Copper".
            ok = words.Count(index) && index == long(m_layers.size()) && !words.AtEnd();
            if (ok)
                m_layers.emplace_back(words.Rest());
            else
                reason = "layer " + std::to_string(m_layers.size()) + " with a name was expected";
        } else if (word == "polygon" || word == "line" || word == "circle") {
            CLayoutShape shape;
            shape.kind = word == "polygon" ? CLayoutShape::kPolygon : word == "line" ? CLayoutShape::kLine
                                                                                      : CLayoutShape::kCircle;
            long layer = -1;
            if (!words.Count(layer) || layer >= long(m_layers.size())) {
                ok = false;
                reason = "the shape's layer is not one of the layers above";
            } else if (shape.kind == CLayoutShape::kCircle) {
                CLayoutPoint centre;
                ok = words.Number(centre.x) && words.Number(centre.y) && words.Number(shape.radius) &&
                     shape.radius > 0;
                shape.points.push_back(centre);
                if (!ok)
                    reason = "a circle is \"circle K X Y R\" with a radius above 0";
            } else {
                ok = ReadLayoutPoints(words, shape, reason);
            }
            // The comma expression sets this reason only when the shape itself was read well, so
            // an earlier, more exact reason is not overwritten.
            ok = ok && (words.AtEnd() || (reason = "more on the line than the shape", false));
            shape.layer = int(layer);
            if (ok)
                m_shapes.push_back(std::move(shape));
        } else if (word == "end" && words.AtEnd()) {
            ended = true;
        } else {
            ok = false;
            reason = "unknown record \"" + std::string(word.substr(0, 40)) + "\"";
        }
        if (!ok) {
            error = Numbered(lineNumber, reason);
            *this = CLayoutDrawing();
            return false;
        }
    }
    if (!ended || !units) {
        // The first thing missing is named: text without a header line counts as empty, then a
        // missing unit is reported, then a missing "end".
        error = !header ? "the drawing is empty" : !units ? "the drawing gives no unit" : "the drawing is cut short (no \"end\")";
        *this = CLayoutDrawing();
        return false;
    }
    return true;
}

std::string CLayoutDrawing::Write() const
{
    std::string out(kLayoutDrawingHeader);
    out += "\nunits " + NumberText(m_metresPerUnit) + "\n";
    for (size_t k = 0; k < m_layers.size(); ++k)
        out += "layer " + std::to_string(k) + " " + m_layers[k] + "\n";
    for (const CLayoutShape& shape : m_shapes) {
        const char* kind = shape.kind == CLayoutShape::kPolygon ? "polygon" : shape.kind == CLayoutShape::kLine ? "line" : "circle";
        out += std::string(kind) + " " + std::to_string(shape.layer);
        // A circle has no point count: its single point is the centre and the radius follows it.
        if (shape.kind == CLayoutShape::kCircle) {
            out += " " + NumberText(shape.points[0].x) + " " + NumberText(shape.points[0].y) + " " +
                   NumberText(shape.radius) + "\n";
            continue;
        }
        out += " " + std::to_string(shape.points.size());
        for (const CLayoutPoint& p : shape.points)
            out += std::string(p.arcMiddle ? " A " : " L ") + NumberText(p.x) + " " + NumberText(p.y);
        out += "\n";
    }
    return out + "end\n";
}
