/*
 * Turns bodies into one text of keywords, numbers and byte runs with their length in front, and
 * back. WriteBodyFile and ReadBody must name the same parts in the same order, as the reader has
 * no way to skip one. Reading goes through a single Reader that moves forward and remembers its
 * first error. Entity IDs and names are stored by position in the shape's topology, so ReadBody
 * rebuilds the topology from the geometry and compares the counts before it accepts a body.
 */
#include "BodyFileFormat.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <sstream>

#include <BRepTools.hxx>
#include <BRep_Builder.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS_TShape.hxx>

#include "ChildProcess.h"

namespace brixel {

namespace {

constexpr const char* kMagic = "BRIXEL-BODIES";
// The reader takes versions 1 up to this one, so a new number needs its own tests in ReadBody
// beside those for version 2.
constexpr int kFormatVersion = 2;

// Whether a validity check has run on a shape is a cache of the session,
// not part of the body: cleared, a body is written alike before and after one.
void ClearCheckedFlags(const TopoDS_Shape& shape)
{
    // The flags sit in the shape's shared data, so this changes the body in memory too, not just
    // what is written.
    TopTools_IndexedMapOfShape all;
    TopExp::MapShapes(shape, all);
    for (int i = 1; i <= all.Extent(); ++i)
        all(i).TShape()->Checked(false);
}

// FNV-1a, 64 bits, as 16 hexadecimal digits: tells damaged geometry text
// from what the writer wrote.
std::string CheckOf(const std::string& bytes)
{
    uint64_t h = 14695981039346656037ull;
    for (unsigned char c : bytes)
        h = (h ^ c) * 1099511628211ull;
    char hex[17];
    std::snprintf(hex, sizeof(hex), "%016llx", static_cast<unsigned long long>(h));
    return hex;
}

bool ReadGeometry(const std::string& brep, TopoDS_Shape& shape)
{
    std::istringstream stream(brep);
    BRep_Builder builder;
    BRepTools::Read(shape, stream, builder);
    return !shape.IsNull();
}

// OpenCASCADE's reader of BRep text can crash or loop on damaged text:
// text the check does not vouch for is read in a child process first.
bool ReadsSafely(const std::string& brep)
{
    // The child's shape is thrown away: the trial just shows that the reader finishes within the
    // limits set for this size, and ReadBody then reads the text again in its own process.
    std::string unused;
    return RunInChildProcess(
               [&](std::string&) {
                   TopoDS_Shape shape;
                   return ReadGeometry(brep, shape);
               },
               unused, ReadingLimits(brep.size(), ReadingWork::kBrepText)) == ChildOutcome::kDone;
}

void WriteText(std::ostringstream& out, const char* key, const AString& text)
{
    // The length counts UTF-8 bytes, not characters: an e with an acute accent counts 2.
    std::string utf8 = text.ToUtf8();
    out << key << ' ' << utf8.size() << ' ' << utf8 << '\n';
}

// A forward cursor over the text, which it holds by reference and which must outlive it. Its
// methods set their output just when they succeed, and a failed one records why, so calls can be
// chained with && and the error read at the end.
class Reader {
public:
    explicit Reader(const std::string& text) : m_text(text) {}

    bool Fail(const char* why)
    {
        if (m_error.empty())
            m_error = why;
        return false;
    }
    const std::string& Error() const { return m_error; }

    void SkipBlanks()
    {
        while (m_pos < m_text.size() && (m_text[m_pos] == ' ' || m_text[m_pos] == '\n' || m_text[m_pos] == '\r'))
            ++m_pos;
    }
    bool Word(std::string& word)
    {
        SkipBlanks();
        size_t start = m_pos;
        while (m_pos < m_text.size() && m_text[m_pos] != ' ' && m_text[m_pos] != '\n' && m_text[m_pos] != '\r')
            ++m_pos;
        if (m_pos == start)
            return Fail("unexpected end of data");
        word.assign(m_text, start, m_pos - start);
        return true;
    }
    bool Expect(const char* keyword)
    {
        std::string w;
        if (!Word(w))
            return false;
        if (w != keyword)
            return Fail("unexpected keyword");
        return true;
    }
    bool Integer(long long& value, long long low, long long high)
    {
        std::string w;
        if (!Word(w))
            return false;
        char* end = nullptr;
        errno = 0;
        long long v = std::strtoll(w.c_str(), &end, 10);
        // The whole word must be the number: 12x fails at *end, and an overflowing value at errno,
        // which strtoll sets but does not clear.
        if (end == w.c_str() || *end != 0 || errno != 0 || v < low || v > high)
            return Fail("bad integer");
        value = v;
        return true;
    }
    bool Int(int& value, int low = std::numeric_limits<int>::min(), int high = std::numeric_limits<int>::max())
    {
        long long v = 0;
        if (!Integer(v, low, high))
            return false;
        value = static_cast<int>(v);
        return true;
    }
    bool Real(double& value)
    {
        std::string w;
        if (!Word(w))
            return false;
        char* end = nullptr;
        double v = std::strtod(w.c_str(), &end);
        // strtod accepts inf and nan and turns 1e999 into infinity; isfinite refuses all three.
        if (end == w.c_str() || *end != 0 || !std::isfinite(v))
            return Fail("bad number");
        value = v;
        return true;
    }
    // <length> <bytes>: the bytes follow one blank.
    bool Bytes(std::string& bytes)
    {
        // The length lets the bytes contain blanks and line breaks, which Word would stop at.
        long long length = 0;
        if (!Integer(length, 0, static_cast<long long>(m_text.size())))
            return false;
        if (m_pos >= m_text.size() || m_text[m_pos] != ' ') {
            if (length == 0)
                return true;
            return Fail("missing text");
        }
        ++m_pos;
        if (static_cast<size_t>(length) > m_text.size() - m_pos)
            return Fail("text runs past the end");
        bytes.assign(m_text, m_pos, static_cast<size_t>(length));
        m_pos += static_cast<size_t>(length);
        return true;
    }
    bool Text(AString& text)
    {
        std::string bytes;
        if (!Bytes(bytes))
            return false;
        text = AString::FromUtf8(bytes);
        return true;
    }
    size_t Remaining() const { return m_text.size() - m_pos; }

private:
    const std::string& m_text;
    size_t m_pos = 0;
    std::string m_error;
};

bool ReadBody(Reader& in, int version, BodyState& body)
{
    int id = 0, r = 0, g = 0, b = 0, flags = 0;
    if (!in.Expect("body") || !in.Int(id) || !in.Int(r) || !in.Int(g) || !in.Int(b) || !in.Int(flags))
        return false;
    body.id = id;
    body.red = r;
    body.green = g;
    body.blue = b;
    body.displayFlags = flags;
    if (!in.Expect("name") || !in.Text(body.name))
        return false;
    int counts[kNumEntityKinds] = {0, 0, 0};
    if (!in.Expect("entities"))
        return false;
    for (int& c : counts)
        if (!in.Int(c, 0, static_cast<int>(std::min<size_t>(in.Remaining(), 100000000))))
            return false;
    if (!in.Expect("ids"))
        return false;
    for (int k = 0; k < kNumEntityKinds; ++k) {
        // An ID takes at least a digit and a blank, the last perhaps no blank: 10 bytes left admit
        // 6 IDs at most. The test comes before the allocation.
        if (static_cast<size_t>(counts[k]) > in.Remaining() / 2 + 1)
            return in.Fail("more IDs than data");
        std::vector<id::ID> ids(static_cast<size_t>(counts[k]));
        for (id::ID& id : ids) {
            int v = 0;
            if (!in.Int(v))
                return false;
            id = v;
        }
        body.entities[k].ids.Assign(std::move(ids));
    }
    int names = 0;
    if (!in.Expect("names") || !in.Int(names, 0, static_cast<int>(std::min<size_t>(in.Remaining(), 100000000))))
        return false;
    for (int n = 0; n < names; ++n) {
        int kind = 0, position = 0;
        AString name;
        // The order of the tests matters: kind is known to be in range before it indexes counts. A
        // position given twice keeps the later name.
        if (!in.Int(kind, 0, kNumEntityKinds - 1) || !in.Int(position, 0, std::max(0, counts[kind] - 1)) ||
            !in.Text(name))
            return false;
        body.entities[kind].names[position] = name;
    }
    std::string brep, check;
    if (!in.Expect("shape") || !in.Bytes(brep))
        return false;
    // Version 2 vouches for the geometry text with a check.
    if (version >= 2 && (!in.Expect("check") || !in.Word(check)))
        return false;
    if (!in.Expect("end"))
        return false;
    if (!brep.empty()) {
        // find gives npos, the largest size_t, when the header is missing, so one comparison
        // refuses both that and a header too far in.
        if (brep.find("CASCADE Topology V") > 64)
            return in.Fail("the geometry is not in BRep form");
        if (version >= 2 && check != CheckOf(brep))
            return in.Fail("the geometry is damaged");
        // Version 1 text has no check, so it goes through the child; version 2 is spared that cost
        // once its check agrees.
        if (version < 2 && !ReadsSafely(brep))
            return in.Fail("the geometry does not read");
        TopoDS_Shape shape;
        if (!ReadGeometry(brep, shape))
            return in.Fail("the geometry does not read");
        body.shape = shape;
    }
    // IDs and names were read before the geometry. With 6 faces in the table and 5 in the shape
    // they would sit on the wrong entities, so a different count refuses the body.
    body.topology = std::make_shared<const BodyTopology>(body.shape);
    for (int k = 0; k < kNumEntityKinds; ++k)
        if (body.topology->Count(k) != counts[k])
            return in.Fail("the geometry does not match its entity tables");
    body.alive = true;
    return true;
}

} // namespace

std::string WriteBodyFile(const BodyFileContent& content)
{
    std::ostringstream out;
    // 17 significant digits bring a double back exactly. This serves the factor; the geometry is
    // written through a stream of its own.
    out.precision(17);
    out << kMagic << ' ' << kFormatVersion << '\n';
    WriteText(out, "unit", content.unitName);
    out << "factor " << content.unitsPerMeter << '\n';
    out << "bodies " << content.bodies.size() << '\n';
    for (const BodyState& body : content.bodies) {
        out << "body " << body.id << ' ' << body.red << ' ' << body.green << ' ' << body.blue << ' '
            << body.displayFlags << '\n';
        WriteText(out, "name", body.name);
        // Counts come from the shape being written, not from the stored topology, so they describe
        // the geometry that goes out. Entities past the end of the ID list get -1, and names past
        // the last entity are dropped.
        const BodyTopology topology(body.shape);
        out << "entities";
        for (int k = 0; k < kNumEntityKinds; ++k)
            out << ' ' << topology.Count(k);
        out << "\nids\n";
        size_t names = 0;
        for (int k = 0; k < kNumEntityKinds; ++k) {
            for (int i = 0; i < topology.Count(k); ++i) {
                const auto& ids = body.entities[k].ids;
                out << (static_cast<size_t>(i) < ids.size() ? ids[static_cast<size_t>(i)] : -1) << ' ';
            }
            out << '\n';
            // The number of names goes ahead of the names, hence two passes; both need the same
            // position test, or the reader would lose its place.
            for (const auto& [position, name] : body.entities[k].names)
                if (position < topology.Count(k))
                    ++names;
        }
        out << "names " << names << '\n';
        for (int k = 0; k < kNumEntityKinds; ++k)
            for (const auto& [position, name] : body.entities[k].names)
                if (position < topology.Count(k)) {
                    std::string utf8 = name.ToUtf8();
                    out << k << ' ' << position << ' ' << utf8.size() << ' ' << utf8 << '\n';
                }
        std::string brep;
        if (!body.shape.IsNull()) {
            std::ostringstream geometry;
            // Must come before Write, which puts the flags into the text.
            ClearCheckedFlags(body.shape);
            BRepTools::Write(body.shape, geometry);
            brep = geometry.str();
        }
        out << "shape " << brep.size() << ' ' << brep << "\ncheck " << CheckOf(brep) << "\nend\n";
    }
    return out.str();
}

// Bodies are collected aside and moved into content at the end, so a failure leaves its old ones;
// unitName and unitsPerMeter may have been overwritten by then.
bool ReadBodyFile(const std::string& text, BodyFileContent& content, std::string& error)
{
    Reader in(text);
    int version = 0;
    long long count = 0;
    bool ok = in.Expect(kMagic) && in.Int(version, 1, kFormatVersion) && in.Expect("unit") &&
              in.Text(content.unitName) && in.Expect("factor") && in.Real(content.unitsPerMeter) &&
              in.Expect("bodies") && in.Integer(count, 0, static_cast<long long>(text.size()));
    std::vector<BodyState> bodies;
    for (long long i = 0; ok && i < count; ++i) {
        BodyState body;
        ok = ReadBody(in, version, body);
        if (ok)
            bodies.push_back(std::move(body));
    }
    if (!ok) {
        error = in.Error();
        return false;
    }
    content.bodies = std::move(bodies);
    return true;
}

bool LooksLikeBodyFile(const std::string& start)
{
    // rfind from position 0 tests just the beginning without searching the rest. The version is
    // not looked at, so a higher one passes here and fails in ReadBodyFile.
    return start.rfind(kMagic, 0) == 0;
}

} // namespace brixel
