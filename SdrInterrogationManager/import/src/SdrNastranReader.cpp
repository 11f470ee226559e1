// The Nastran bulk-data reader: fixed-field cards into grid points and
// triangles, and their conversion into a model body.
#include "SdrInterrogationManager/SdrNastranReader.h"
#include "SdrImportFile.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <vector>

#include "SdrInterrogationManager/SdrModelMaker.h"
#include "bsmmesh/bsm_tolerance.h"
#include "halvane/Diagnostics.h"
#include "threadlib/cmu_timing.h"

namespace {

using File = SdrImportFile;

// One line of the file: at most 99 characters, the rest of a longer line dropped.
bool ReadLine(FILE* f, std::string& line)
{
    // Room for 100 characters and the closing zero, so a line of 99 characters still fits together
    // with its newline.
    char buffer[101];
    if (!std::fgets(buffer, sizeof buffer, f))
        return false;
    line = buffer;
    // This must be known before the line end is stripped; afterwards a cut line and a whole one
    // look alike.
    const bool complete = !line.empty() && line.back() == '\n';
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    if (line.size() > 99)
        line.resize(99);
    if (!complete) {
        // Reads away the rest of an overlong line, which would otherwise come back as a line of
        // its own and upset the card and line count. On a last line without a newline it meets EOF
        // at once.
        int c;
        while ((c = std::fgetc(f)) != EOF && c != '\n') {
        }
    }
    return true;
}

// A field beyond the end of the line is empty, which the number readers take as zero, so short
// lines need no padding. The test also keeps substr from throwing on such a start.
std::string Field(const std::string& line, size_t start, size_t width)
{
    if (start >= line.size())
        return std::string();
    return line.substr(start, width);
}

// The card name: the line's first word, at most 8 characters.
std::string CardName(const std::string& line)
{
    // "%8s" skips leading blanks and stops at the next one, and the array has one more place for
    // the closing zero. A blank line yields no word and so an empty name.
    char word[9] = {0};
    if (std::sscanf(line.c_str(), "%8s", word) != 1)
        return std::string();
    return word;
}

// A star in the card name marks the large format, with fields 16 wide instead of 8 and more
// continuation lines.
bool IsLarge(const std::string& name) { return name.find('*') != std::string::npos; }

// Small field n (1-based) or large field n (1-based, n >= 2) of a line.
std::string SmallField(const std::string& line, int n) { return Field(line, 8 * static_cast<size_t>(n - 1), 8); }
// Both formats keep the first 8 columns for the name. Large field 2 starts at offset 8 and field 5
// at 56, so a line carries four data fields; small field 9 starts at 64.
std::string LargeField(const std::string& line, int n) { return Field(line, 8 + 16 * static_cast<size_t>(n - 2), 16); }

// Axes and origin are stored in the basic system, already resolved through any system the card
// refers to. A grid point therefore needs one conversion, however long the chain of references.
struct CoordinateSystem {
    int kind = 1; // 0 cylindrical, 1 rectangular, 2 spherical
    int id = 0;
    CVec3D axis[3];
    CPos3D origin;
};

using Systems = std::map<int, CoordinateSystem>;

CVec3D Unit(const CVec3D& v)
{
    const double l = v.Length();
    // A zero vector comes back unchanged instead of being divided by zero into NaN.
    return l > 0 ? CVec3D(v.x() / l, v.y() / l, v.z() / l) : v;
}

CVec3D Cross(const CVec3D& a, const CVec3D& b)
{
    return CVec3D(a.y() * b.z() - a.z() * b.y(), a.z() * b.x() - a.x() * b.z(), a.x() * b.y() - a.y() * b.x());
}

// A point of system s in the basic system.
CPos3D ToBasic(const CoordinateSystem& s, double x, double y, double z)
{
    return CPos3D(s.origin.x() + x * s.axis[0].x() + y * s.axis[1].x() + z * s.axis[2].x(),
                  s.origin.y() + x * s.axis[0].y() + y * s.axis[1].y() + z * s.axis[2].y(),
                  s.origin.z() + x * s.axis[0].z() + y * s.axis[1].z() + z * s.axis[2].z());
}

// Turns a direction: the origin is left out on purpose, since adding it would shift the axis
// vectors.
CVec3D TurnToBasic(const CoordinateSystem& s, const CVec3D& v)
{
    return CVec3D(v.x() * s.axis[0].x() + v.y() * s.axis[1].x() + v.z() * s.axis[2].x(),
                  v.x() * s.axis[0].y() + v.y() * s.axis[1].y() + v.z() * s.axis[2].y(),
                  v.x() * s.axis[0].z() + v.y() * s.axis[1].z() + v.z() * s.axis[2].z());
}

// The system of a CORD2 card from its points A (origin), B (on z) and C (in x-z).
bool MakeSystem(int kind, int id, int rid, const CPos3D& a, const CPos3D& b, const CPos3D& c, const Systems& systems,
                CoordinateSystem& out)
{
    out.kind = kind;
    out.id = id;
    // The order of the cross products makes the system right-handed, and C need only lie in the
    // x-z plane, not on x. With A = (0,0,0), B = (0,0,1) and C = (1,0,1): z = (0,0,1), y = z x (C
    // - A) = (0,1,0) and x = y x z = (1,0,0).
    const CVec3D z = Unit(b - a);
    const CVec3D y = Unit(Cross(z, c - a));
    const CVec3D x = Unit(Cross(y, z));
    out.axis[0] = x;
    out.axis[1] = y;
    out.axis[2] = z;
    out.origin = a;
    // System 0 is the basic system itself, so the axes and origin are final already.
    if (rid == 0)
        return true;
    // Only systems read earlier are in the map, so a reference to one that follows later in the
    // file fails here.
    auto it = systems.find(rid);
    if (it == systems.end())
        return false;
    for (CVec3D& axis : out.axis)
        axis = TurnToBasic(it->second, axis);
    out.origin = ToBasic(it->second, a.x(), a.y(), a.z());
    return true;
}

// Kind 0 takes radius, angle and height, kind 2 takes radius, angle from the z axis and angle
// about it, with angles in degrees. Cylindrical (2, 90, 5) lands near (0, 2, 5) in the system's
// own axes, spherical (2, 90, 0) near (2, 0, 0); ToBasic then places the point.
CPos3D GridPosition(const CoordinateSystem& s, double x1, double x2, double x3)
{
    const double degree = 3.1415926 / 180.0;
    switch (s.kind) {
    case 0:
        return ToBasic(s, x1 * std::cos(x2 * degree), x1 * std::sin(x2 * degree), x3);
    case 2:
        return ToBasic(s, x1 * std::sin(x2 * degree) * std::cos(x3 * degree),
                       x1 * std::sin(x2 * degree) * std::sin(x3 * degree), x1 * std::cos(x2 * degree));
    default:
        return ToBasic(s, x1, x2, x3);
    }
}

File OpenNastran(const std::string& path)
{
    // A path with a dot is opened as given. Without one an ending is supplied: "wing" is tried as
    // "wing.nas" and then as "wing.nastran".
    const bool dotted = path.find('.') != std::string::npos;
    File f(std::fopen((dotted ? path : path + ".nas").c_str(), "r"));
    if (!f)
        f.reset(std::fopen((dotted ? path : path + ".nastran").c_str(), "r"));
    return f;
}

} // namespace

// Rewrites the field into a form strtod accepts, since Nastran may leave out the exponent letter:
// "1.5-3" becomes "1.5E-3", which is 0.0015. A blank field is a valid zero. On failure `value` is
// 0 and the answer false.
bool SdrNastranReadReal(const std::string& field, double& value)
{
    std::string text;
    bool digit = false;
    for (size_t i = 0; i < field.size(); ++i) {
        char ch = field[i];
        if (ch == ' ' || ch == '\t')
            continue;
        // The double-precision exponent letter: 1.0D-3 is 1.0E-3.
        if (ch == 'D' || ch == 'd')
            ch = 'E';
        // A sign after a digit starts an exponent, unless the letter is already there. "-2.0"
        // keeps its sign, as no digit came before it, and "1.0D+3" gets no second letter because
        // its D has been turned into E above.
        if ((ch == '+' || ch == '-') && digit && !text.empty() && text.back() != 'e' && text.back() != 'E')
            text.push_back('E');
        if (std::isdigit(static_cast<unsigned char>(ch)))
            digit = true;
        text.push_back(ch);
    }
    value = 0.0;
    if (text.empty())
        return true;
    // The whole field must be one finite number (no "inf", "nan" or trailing text).
    if (!digit)
        return false;
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    // `end` must have reached the closing zero, so "1.5abc" fails. A number too large for a double
    // comes back infinite and is refused as well.
    if (!end || *end != 0 || !std::isfinite(v))
        return false;
    value = v;
    return true;
}

// Gives 0 for an unreadable field as for a blank one; a caller that must tell them apart uses
// SdrNastranReadReal.
double SdrNastranReal(const std::string& field)
{
    double v = 0.0;
    return SdrNastranReadReal(field, v) ? v : 0.0;
}

int SdrNastranInt(const std::string& field)
{
    int v = 0;
    // Reads the leading integer and gives 0 when there is none, so a blank system field on a GRID
    // card means the basic system.
    if (std::sscanf(field.c_str(), "%d", &v) != 1)
        return 0;
    return v;
}

namespace {

// What a reading could not take, for the import error.
struct NastranProblems {
    // `firstLine` is 0 while nothing has been noted; lines are counted from 1, so 0 cannot be a
    // real one.
    int badFields = 0, freeField = 0, unknownSystems = 0, cutCards = 0, firstLine = 0;
    std::string firstText;
    // `count` is meant to be one of this object's own counters, so one call both counts the kind
    // of problem and keeps the first text.
    void Note(int& count, int line, const std::string& what)
    {
        if (count++ == 0 && firstLine == 0) {
            firstLine = line;
            firstText = what;
        }
    }
};

// Reads the real fields of a card; false (noted) when one is not a number.
bool ReadReals(const std::vector<std::string>& fields, double* out, NastranProblems& problems, int line,
               const std::string& card)
{
    // `out` needs room for as many values as there are fields. Reading stops at the first bad
    // field and leaves the later values unset, so a caller may use `out` only after true.
    for (size_t i = 0; i < fields.size(); ++i)
        if (!SdrNastranReadReal(fields[i], out[i])) {
            problems.Note(problems.badFields, line, card + " field \"" + fields[i] + "\" is not a finite number");
            return false;
        }
    return true;
}

} // namespace

// Adds to `grids` and `triangles` without clearing them. False does not mean they are empty: after
// damage they hold what could be read, and the error text says what is lacking. Triangles carry
// grid ids as written; whether those grids exist is left to the caller.
bool SdrImportNastranFile(const std::string& path, std::map<int, NastranGrid>& grids,
                          std::vector<std::array<int, 3>>& triangles)
{
    File f = OpenNastran(path);
    if (!f) {
        SdrSetImportError("Cannot open the Nastran file \"" + path + "\".");
        return false;
    }
    Systems systems;
    NastranProblems problems;
    std::string line, next, third;
    bool endData = false;
    // Counts continuation lines as well, so that the messages give the line number an editor
    // shows.
    int number = 0;
    // First pass: coordinate systems and grid points.
    while (ReadLine(f.get(), line)) {
        ++number;
        const std::string name = CardName(line);
        if (name == "ENDDATA") {
            // Lines after ENDDATA are not read. Leaving the loop by end of file or by a cut card
            // keeps `endData` false, so a cut card is reported together with the lacking ENDDATA.
            endData = true;
            break;
        }
        const bool large = IsLarge(name);
        // Only the start of the name is compared, which lets "GRID*" and "CTRIA3*" through as well
        // as the small forms.
        const bool known = name.compare(0, 5, "CORD2") == 0 || name.compare(0, 4, "GRID") == 0 ||
                           name.compare(0, 6, "CTRIA3") == 0 || name.compare(0, 6, "CQUAD4") == 0;
        // Free fields are not read: a card of them is reported and skipped.
        if (known && line.find(',') != std::string::npos) {
            problems.Note(problems.freeField, number, "free-field (comma-separated) card " + name);
            continue;
        }
        if (name.compare(0, 5, "CORD2") == 0) {
            const char k = name.size() > 5 ? name[5] : ' ';
            // The sixth character chooses the kind: CORD2C is cylindrical, CORD2R rectangular,
            // CORD2S spherical. Anything else is -1 and refused below, after the continuation has
            // been read, so that the loop goes on at the next card.
            const int kind = k == 'C' ? 0 : k == 'R' ? 1 : k == 'S' ? 2 : -1;
            int id = 0, rid = 0;
            double a[3], b[3], c[3];
            bool read = true;
            if (!large) {
                if (!ReadLine(f.get(), next)) {
                    problems.Note(problems.cutCards, number, name + " without its continuation");
                    break;
                }
                ++number;
                // Small form: id, reference system, A and B fill fields 2 to 9 of the first line,
                // and C is in fields 2 to 4 of the next.
                id = SdrNastranInt(SmallField(line, 2));
                rid = SdrNastranInt(SmallField(line, 3));
                // The && chain stops at the first bad point, so a card with several bad fields
                // counts as one bad card.
                read = ReadReals({SmallField(line, 4), SmallField(line, 5), SmallField(line, 6)}, a, problems, number,
                                 name) &&
                       ReadReals({SmallField(line, 7), SmallField(line, 8), SmallField(line, 9)}, b, problems, number,
                                 name) &&
                       ReadReals({SmallField(next, 2), SmallField(next, 3), SmallField(next, 4)}, c, problems, number,
                                 name);
            } else {
                // The large form needs three lines of four fields, which splits the points: id,
                // reference, A1, A2, then A3 and B, then C.
                if (!ReadLine(f.get(), next) || !ReadLine(f.get(), third)) {
                    problems.Note(problems.cutCards, number, name + " without its continuations");
                    break;
                }
                number += 2;
                id = SdrNastranInt(LargeField(line, 2));
                rid = SdrNastranInt(LargeField(line, 3));
                read = ReadReals({LargeField(line, 4), LargeField(line, 5), LargeField(next, 2)}, a, problems, number,
                                 name) &&
                       ReadReals({LargeField(next, 3), LargeField(next, 4), LargeField(next, 5)}, b, problems, number,
                                 name) &&
                       ReadReals({LargeField(third, 2), LargeField(third, 3), LargeField(third, 4)}, c, problems,
                                 number, name);
            }
            if (!read)
                continue;
            if (kind < 0) {
                TavDebug(L"SdrIM", 2, L"  Coordinate system card %s of unknown kind skipped\n", name.c_str());
                problems.Note(problems.unknownSystems, number, "coordinate system card " + name + " of no known kind");
                continue;
            }
            // A grid point that names a system skipped here is skipped later too and counted with
            // it.
            if (static_cast<int>(systems.size()) >= kMaxNastranSystems) {
                TavDebug(L"SdrIM", 2, L"  More than %d coordinate systems; system %d skipped\n", kMaxNastranSystems, id);
                problems.Note(problems.unknownSystems, number,
                              "more than " + std::to_string(kMaxNastranSystems) + " coordinate systems");
                continue;
            }
            CoordinateSystem s;
            if (!MakeSystem(kind, id, rid, CPos3D(a[0], a[1], a[2]), CPos3D(b[0], b[1], b[2]), CPos3D(c[0], c[1], c[2]),
                            systems, s)) {
                TavDebug(L"SdrIM", 2, L"  Coordinate system %d refers to the unknown system %d; skipped\n", id, rid);
                problems.Note(problems.unknownSystems, number,
                              "coordinate system " + std::to_string(id) + " refers to the unknown system " +
                                  std::to_string(rid));
                continue;
            }
            // emplace keeps the first definition of an id; a second card with the same id changes
            // nothing.
            systems.emplace(id, s);
        } else if (name.compare(0, 4, "GRID") == 0) {
            int id = 0, cp = 0;
            double x[3];
            bool read = true;
            if (!large) {
                id = SdrNastranInt(SmallField(line, 2));
                cp = SdrNastranInt(SmallField(line, 3));
                read = ReadReals({SmallField(line, 4), SmallField(line, 5), SmallField(line, 6)}, x, problems, number,
                                 "GRID " + std::to_string(id));
            } else {
                // In the large form the first line is full after id, system and two coordinates,
                // so the third is field 2 of the continuation.
                if (!ReadLine(f.get(), next)) {
                    problems.Note(problems.cutCards, number, name + " without its continuation");
                    break;
                }
                ++number;
                id = SdrNastranInt(LargeField(line, 2));
                cp = SdrNastranInt(LargeField(line, 3));
                read = ReadReals({LargeField(line, 4), LargeField(line, 5), LargeField(next, 2)}, x, problems, number,
                                 "GRID " + std::to_string(id));
            }
            if (!read)
                continue;
            CPos3D position(x[0], x[1], x[2]);
            if (cp != 0) {
                // The system has to stand before the grid point in the file, as this pass looks it
                // up at once. Skipping the point is preferred to placing it by unconverted
                // coordinates; the triangles on it are dropped later as lacking a grid point.
                auto it = systems.find(cp);
                if (it == systems.end()) {
                    TavDebug(L"SdrIM", 2, L"  Grid %d refers to the unknown system %d; skipped\n", id, cp);
                    problems.Note(problems.unknownSystems, number,
                                  "grid " + std::to_string(id) + " refers to the unknown system " + std::to_string(cp));
                    continue;
                }
                position = GridPosition(it->second, x[0], x[1], x[2]);
            }
            // Finite fields can still overflow when they are turned and shifted into the basic
            // system. One infinite point would ruin the box, and with it the distance tolerance
            // derived from it.
            if (!SdrIsFinitePosition(position)) {
                problems.Note(problems.badFields, number, "grid " + std::to_string(id) + " lies at no finite position");
                continue;
            }
            // The first grid point with an id wins, as with the systems.
            grids.emplace(id, NastranGrid{id, position});
        }
    }
    // Second pass: the triangles.
    std::rewind(f.get());
    while (ReadLine(f.get(), line)) {
        const std::string name = CardName(line);
        if (name == "ENDDATA")
            break;
        const bool large = IsLarge(name);
        const bool tria = name.compare(0, 6, "CTRIA3") == 0;
        const bool quad = name.compare(0, 6, "CQUAD4") == 0;
        if (!tria && !quad)
            continue;
        if (line.find(',') != std::string::npos)
            continue; // reported by the first pass
        int g[4] = {0, 0, 0, 0};
        if (!large) {
            // Fields 2 and 3 of the card are passed over; the corners start at field 4, so a
            // CQUAD4 uses fields 4 to 7.
            for (int i = 0; i < (quad ? 4 : 3); ++i)
                g[i] = SdrNastranInt(SmallField(line, 4 + i));
        } else {
            if (!ReadLine(f.get(), next)) {
                problems.Note(problems.cutCards, number, name + " without its continuation");
                break;
            }
            // Large form: two corners end the first line and the others open the continuation.
            g[0] = SdrNastranInt(LargeField(line, 4));
            g[1] = SdrNastranInt(LargeField(line, 5));
            g[2] = SdrNastranInt(LargeField(next, 2));
            if (quad)
                g[3] = SdrNastranInt(LargeField(next, 3));
        }
        triangles.push_back({g[0], g[1], g[2]});
        // A quad is cut along the diagonal from its third to its first corner, and both halves
        // keep its turning direction: 1, 2, 3, 4 gives (1,2,3) and (3,4,1). The two halves count
        // as two triangles in later messages.
        if (quad)
            triangles.push_back({g[2], g[3], g[0]});
    }
    // Collects one phrase per kind of damage. The reading answers true only if this list stays
    // empty, so ENDDATA has to be found as well.
    std::vector<std::string> parts;
    if (problems.freeField > 0)
        parts.push_back(std::to_string(problems.freeField) +
                        " free-field (comma-separated) cards were skipped: only fixed fields are read");
    if (problems.badFields > 0)
        parts.push_back(std::to_string(problems.badFields) + " cards with a field that is not a finite number were "
                                                             "skipped");
    if (problems.unknownSystems > 0)
        parts.push_back(std::to_string(problems.unknownSystems) + " cards of unknown coordinate systems were skipped");
    if (problems.cutCards > 0)
        parts.push_back("a card lacks its continuation lines");
    if (!endData)
        parts.push_back("it ends without ENDDATA (it may be cut short)");
    if (parts.empty())
        return true;
    std::string text = "The Nastran file \"" + path + "\":";
    // The phrases follow the path after a space and are parted by semicolons.
    for (size_t i = 0; i < parts.size(); ++i)
        text += (i ? "; " : " ") + parts[i];
    if (problems.firstLine > 0)
        text += " (first at line " + std::to_string(problems.firstLine) + ": " + problems.firstText + ")";
    text += "; " + std::to_string(grids.size()) + " grid points and " + std::to_string(triangles.size()) +
            " triangles were read";
    SdrSetImportError(text);
    return false;
}

void SdrGetNastranPointsBox(const std::map<int, NastranGrid>& grids, double scale, SdrImportBox& box)
{
    // A box of its own lets the trace show the extent of this file alone, even if the caller's box
    // already holds other data. An empty map leaves that box unchanged, as widening by an empty
    // box does nothing.
    SdrImportBox data;
    for (const auto& [id, g] : grids)
        data.Widen(CPos3D(g.position.x() * scale, g.position.y() * scale, g.position.z() * scale));
    TavDebug(L"SdrIM", 2, L"File's bbox is [%.12le %.12le %.12le]\n", data.lo[0], data.lo[1], data.lo[2]);
    TavDebug(L"SdrIM", 2, L"               [%.12le %.12le %.12le]\n", data.hi[0], data.hi[1], data.hi[2]);
    box.Widen(data);
}

// The scale must be the one used for the vertices later, or the body would not fit the box. A map
// without points ends in ThrowMeshText inside SdrSetModelBoxFromData.
bool SdrSetNastranImportBox(const std::map<int, NastranGrid>& grids, SdrModel* model, double scale, double ratio,
                            int& nextFaceId)
{
    SdrImportBox box;
    SdrGetNastranPointsBox(grids, scale, box);
    return SdrSetModelBoxFromData(model, box, ratio, nextFaceId);
}

namespace {

// Grid points far outside the rest (SdrFindStrayCorners) leave the map, and
// the triangles on them the list, before the box is derived; false (with the
// error) when any did.
bool DropStrayGrids(const std::string& path, std::map<int, NastranGrid>& grids, double scale, double ratio,
                    std::vector<std::array<int, 3>>& triangles)
{
    // Points are compared in model units, after scaling, because the box and the stitch distance
    // are. Grid points that no triangle uses take part too, since they would widen the box just
    // the same.
    std::vector<CPos3D> corners;
    corners.reserve(grids.size());
    for (const auto& [id, g] : grids)
        corners.emplace_back(g.position.x() * scale, g.position.y() * scale, g.position.z() * scale);
    std::vector<double> shortest;
    for (const auto& t : triangles) {
        const NastranGrid* g[3];
        bool all = true;
        // `all` ends the loop at the first corner that is not in the map; such a triangle gives no
        // edge length and is dealt with in the conversion.
        for (int c = 0; c < 3 && all; ++c) {
            auto it = grids.find(t[static_cast<size_t>(c)]);
            all = it != grids.end();
            g[c] = all ? &it->second : nullptr;
        }
        if (all)
            shortest.push_back(scale * std::min({(g[1]->position - g[0]->position).Length(),
                                                 (g[2]->position - g[1]->position).Length(),
                                                 (g[0]->position - g[2]->position).Length()}));
    }
    SdrStrayCheck check;
    if (!SdrFindStrayCorners(corners, std::move(shortest), ratio, check))
        return true;
    // The ids are collected first and erased afterwards, since erasing from the map inside the
    // range loop would invalidate its iterator.
    std::set<int> strays;
    for (const auto& [id, g] : grids)
        for (int k = 0; k < 3; ++k) {
            const double v = g.position[k] * scale;
            // The bounds themselves still belong to the kept box, matching the strict comparison
            // in SdrFindStrayCorners.
            if (v < check.keep.lo[k] || v > check.keep.hi[k]) {
                strays.insert(id);
                break;
            }
        }
    for (int id : strays)
        grids.erase(id);
    // These triangles have to go along with their points; left in the list, they would be reported
    // a second time in the conversion as naming an undefined grid point.
    const size_t dropped = std::erase_if(triangles, [&](const std::array<int, 3>& t) {
        return strays.count(t[0]) || strays.count(t[1]) || strays.count(t[2]);
    });
    SdrSetImportError(SdrStrayMessage("The Nastran file \"" + path + "\" (" + std::to_string(strays.size()) +
                                          " grid points dropped)",
                                      static_cast<int>(dropped), check));
    return false;
}

} // namespace

// The order matters: read the file, drop strays, derive the box and tolerance, then make the body
// and its triangles. False can come with a finished body, when the file was damaged or triangles
// were lost, as well as with none at all.
bool SdrConvertNastranToBodies(const std::string& path, SdrModel* model, double scale, double defeatureLength,
                               double ratio, int& nextFaceId, bool boxSet, bool sheet, bool debug,
                               const std::string& writtenPath)
{
    std::map<int, NastranGrid> grids;
    std::vector<std::array<int, 3>> triangles;
    // What a damaged file holds is made into the body; the answer tells of the damage.
    bool ok = SdrImportNastranFile(path, grids, triangles);
    TavDebug(L"SdrIM", 2,
             L"Nastran conversion:: Finished reading the nastran file into xmodel entities. Total time until now is %lf sec\n",
             GetThreadCpuSeconds());
    TavDebug(L"SdrIM", 2, L"Nastran conversion:: Nxpts=%d Nxtri=%d\n", static_cast<int>(grids.size()),
             static_cast<int>(triangles.size()));
    // The box is derived from this file's points and would replace the one already given, so the
    // import stops before anything is made in the model.
    if (boxSet) {
        SdrSetImportError("The Nastran file \"" + path + "\" is not imported after a bbox line");
        return false;
    }
    // A file without grid points is not reported here; deriving the box does that.
    if (triangles.empty() && !grids.empty()) {
        SdrSetImportError("The Nastran file \"" + path + "\" holds no CTRIA3 or CQUAD4 card");
        ok = false;
    }
    // Must come before the box: a single far point would enlarge the box and the tolerance until
    // the small triangles merge away.
    if (!DropStrayGrids(path, grids, scale, ratio, triangles))
        ok = false;
    // Sets the tolerance by which the vertices below are merged and the triangles judged, so it
    // has to precede them. It also makes background body 0 and advances `nextFaceId` past its six
    // faces.
    SdrSetNastranImportBox(grids, model, scale, ratio, nextFaceId);
    // Counts up from 1, leaving 0 to the background body and skipping the ids of bodies already
    // imported.
    SdrBody* body = SdrModelMaker::CreateBody(SdrFreeBodyId(model, 1), sheet, model);
    if (!body) {
        TavDebug(L"SdrIM", 2, L"  Importing Nastran file. Why body ptr is null? \n");
        SdrSetImportError("No body could be made for the Nastran file \"" + path + "\"");
        return false;
    }
    body->SetName("SdrNastranImport_" + (writtenPath.empty() ? path : writtenPath));
    SdrSetImportedDefeatureLength(body, defeatureLength, "Nastran");
    // The whole file becomes one face with one facet, and all its triangles are issued on that
    // facet.
    SdrFace* face = SdrModelMaker::CreateFace(nextFaceId++, body);
    SdrFacet* facet = face ? SdrModelMaker::IssueGlobalFacet(body, id::invalidID) : nullptr;
    if (!facet || !SdrModelMaker::CreateCofacet(face, facet, 0))
        return false;
    int missing = 0;
    for (size_t i = 0; i < triangles.size(); ++i) {
        SdrVertex* vv[3] = {nullptr, nullptr, nullptr};
        bool lacking = false;
        for (int c = 0; c < 3; ++c) {
            auto it = grids.find(triangles[i][static_cast<size_t>(c)]);
            if (it == grids.end()) {
                TavDebug(L"SdrIM", 2, L"Some error in reading verts. Body %s. Tri %d Ignored 1\n", body->GetCName(),
                         static_cast<int>(i));
                lacking = true;
                // Going on to the other corners traces each one that is lacking.
                continue;
            }
            const CPos3D& p = it->second.position;
            vv[c] = SdrModelMaker::GetBodyVertex(p.x() * scale, p.y() * scale, p.z() * scale, body);
        }
        // Adds one per triangle, even if two or three of its corners are lacking.
        missing += lacking;
        // Points closer than the merge distance can come back as the same vertex, and a triangle
        // that has collapsed in this way is passed over. It does not count as missing but shows up
        // in the survival check below.
        if (vv[0] && vv[1] && vv[2] && vv[0] != vv[1] && vv[1] != vv[2] && vv[0] != vv[2]) {
            SdrTriangle* t = SdrModelMaker::IssueBodyTriangle(vv[0], vv[1], vv[2], facet, body);
            if (t && debug)
                TavDebug(L"SdrIM", 2, L"%d: Facet %d; Tri Id %d; Verts [%d %d %d]\n", static_cast<int>(i),
                         facet->GetId(), t->GetId(), vv[0]->id, vv[1]->id, vv[2]->id);
            // The triangle is issued first, measured, and taken out again if its smallest altitude
            // is under the model's distance tolerance. If none was issued, the altitude is not
            // looked at.
            if (const double altitude = t ? t->ComputeMinAltitude() : 0.0; t && altitude < model->GetMinD()) {
                TavDebug(L"SdrIM", 2, L"  Zero area triangle? %le. Removed\n", altitude);
                SdrModelMaker::UnIssueBodyTriangle(t, body);
            }
        } else {
            TavDebug(L"SdrIM", 2, L"Some error in reading verts. Body %s. Tri %d Ignored 2\n", body->GetCName(),
                     static_cast<int>(i));
        }
    }
    TavDebug(L"SdrIM", 2, L"Nastran conversion:: Nsdrpts=%d Nsdrtri=%d\n",
             static_cast<int>(body->GetMesh()->point_list.size()), body->NumTriangles());
    if (missing > 0) {
        SdrSetImportError("The Nastran file \"" + path + "\": " + std::to_string(missing) +
                          " triangles name a grid point the file does not define and were dropped");
        ok = false;
    }
    // Triangles with undefined grid points are taken off first, as they have their own message. Of
    // 100 with 10 missing, 90 are expected: 45 in the body pass, while 44 fail as 2 * 44 = 88 is
    // less than 90. The count is taken before verification, whose repair may change the mesh.
    if (!SdrCheckImportedTriangles("The Nastran file \"" + path + "\"", static_cast<int>(triangles.size()) - missing,
                                   body->NumTriangles(), model->GetMinD()))
        ok = false;
    int smooth = 0, creases = 0;
    // Edges can be marked only once all triangles are in place, since a crease depends on the
    // triangles on both sides of an edge.
    body->GetMesh()->MarkCreaseEdges(smooth, creases, 2.0, false);
    SdrVerifyImportedBody(body);
    model->PropagatePreservedFlags(false);
    return ok;
}
