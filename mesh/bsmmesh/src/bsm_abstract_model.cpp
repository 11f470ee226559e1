/*
 * Saves a model of bodies, faces, edge chains and vertices as indented text of tags and "key
 * value" lines, reads it back, and checks its edge chains against a mesh. Write and Read go
 * through the members in the same order, and the reader only moves forward, so a change to one
 * needs the matching change in the other. Counts stand before their items and drive the reader's
 * loops. A failing helper stores its message in m_error and throws an int line number, which Write
 * or Read catches, logs and turns into false.
 */
#include "bsmmesh/bsm_abstract_model.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "bsmmesh/bsm_lineseg.h"
#include "bsmmesh/bsm_mesh.h"
#include "halvane/Diagnostics.h"

namespace {

constexpr int kIndentStep = 3;

std::filesystem::path PathOf(const AString& name)
{
    return std::filesystem::path(static_cast<const std::wstring&>(name));
}

std::string Utf8(const wchar_t* text) { return AString(text).ToUtf8(); }

// to_chars ignores the locale, so 25.4 is written with a point everywhere and ParseNumber gets the
// same double back.
template <class T>
std::string NumberText(T value)
{
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value); // shortest exact form for doubles
    return std::string(buffer, result.ptr);
}

// The whole text is the number (blanks may follow it).
template <class T>
bool ParseNumber(const std::string& text, T& value)
{
    // Only trailing blanks are dropped, as from_chars takes no leading ones. "12 " gives 12, while
    // " 12", an empty text, a number out of range, or "3.5" for an int is refused.
    const char* end = text.data() + text.size();
    while (end > text.data() && (end[-1] == ' ' || end[-1] == '\t'))
        --end;
    if (end == text.data())
        return false;
    auto result = std::from_chars(text.data(), end, value);
    return result.ec == std::errc() && result.ptr == end;
}

} // namespace

// ---- Writing ----

void bsm_abstract_model::WriteLine(std::ostream& out, const std::string& text, const AString& failure, int place)
{
    // A stream stays failed once a write fails, so the run stops at the first line that notices
    // it. Text still in the buffer is covered by the test after close in Write.
    out << m_indentText << text << '\n';
    if (!out) {
        m_error = failure;
        throw place;
    }
}

void bsm_abstract_model::OpenTag(std::ostream& out, const wchar_t* tag, bool opening)
{
    if (opening) {
        WriteLine(out, "<" + Utf8(tag) + ">", AString(L"Error writing opening tag ") + tag, __LINE__);
        m_indent += kIndentStep;
    } else {
        // A closing tag steps back before it is written, to line up with its opening tag; an
        // opening tag steps in afterwards. With the header tag at indent 0, its values stand at 3
        // and its closing tag at 0 again.
        m_indent = std::max(0, m_indent - kIndentStep);
        m_indentText.assign(static_cast<size_t>(m_indent), ' ');
        WriteLine(out, "</" + Utf8(tag) + ">", AString(L"Error cloing opening tag ") + tag, __LINE__);
    }
    m_indentText.assign(static_cast<size_t>(m_indent), ' ');
}

void bsm_abstract_model::WriteStringValue(std::ostream& out, const wchar_t* key, const AString& value)
{
    AString failure = AString(L"Error writing String value for keyword ") + key + L" value= " + value;
    // A line break would end the value early: such a text cannot be written.
    if (value.find_first_of(L"\r\n") != std::wstring::npos) {
        m_error = failure;
        throw __LINE__;
    }
    // The reader splits at the first blank only, so blanks inside or in front of the value survive
    // the round trip.
    WriteLine(out, Utf8(key) + " " + value.ToUtf8(), failure, __LINE__);
}

void bsm_abstract_model::WriteDoubleValue(std::ostream& out, const wchar_t* key, double value)
{
    WriteLine(out, Utf8(key) + " " + NumberText(value), AString(L"Error writing double value for keyword ") + key,
              __LINE__);
}

void bsm_abstract_model::WriteIntValue(std::ostream& out, const wchar_t* key, int value)
{
    WriteLine(out, Utf8(key) + " " + NumberText(value), AString(L"Error writing int value for keyword ") + key,
              __LINE__);
}

void bsm_abstract_model::WriteLongValue(std::ostream& out, const wchar_t* key, long value)
{
    WriteLine(out, Utf8(key) + " " + NumberText(value), AString(L"Error writing long value for keyword ") + key,
              __LINE__);
}

void bsm_abstract_model::WriteULongValue(std::ostream& out, const wchar_t* key, unsigned long value)
{
    WriteLine(out, Utf8(key) + " " + NumberText(value),
              AString(L"Error writing unsigned long value for keyword ") + key, __LINE__);
}

// The pair (7, 1) under cofacet gives the lines "facet_id 7" and "order 1" between the two tags.
// The first member goes first because the reader looks for the keys in that order.
void bsm_abstract_model::WriteTaggedPair(std::ostream& out, const wchar_t* tag, const wchar_t* first,
                                         const wchar_t* second, const std::pair<int, int>& values)
{
    OpenTag(out, tag, true);
    WriteIntValue(out, first, values.first);
    WriteIntValue(out, second, values.second);
    OpenTag(out, tag, false);
}

bool bsm_abstract_model::Write(const AString& base, const AString& checksum)
{
    AString name = base + L"." + kExtension;
    TavDebug(L"SdrIM", 2, L"abm::W  Writing %ls\n", name.c_str());
    // A run that threw inside nested tags leaves its indent behind, so each run starts again at
    // column 0.
    m_indent = 0;
    m_indentText.clear();
    try {
        // An existing file of this name is emptied as soon as it is opened, even if a later write
        // fails.
        std::ofstream out(PathOf(name), std::ios::binary | std::ios::trunc);
        if (!out) {
            m_error = AString(L"    Error opening file ") + name;
            throw __LINE__;
        }
        OpenTag(out, L"header", true);
        WriteStringValue(out, L"file_format_version", kFormatVersion);
        WriteStringValue(out, L"mesh_file_checksum", checksum);
        OpenTag(out, L"header", false);

        OpenTag(out, L"model", true);
        WriteStringValue(out, L"modelname", model_name);
        WriteStringValue(out, L"user_unit_name", user_unit_name);
        WriteDoubleValue(out, L"unit_conv", unit_conv);
        // Both totals stand ahead of the bodies because Read fetches them before its first loop.
        WriteULongValue(out, L"nbodies", bodies.size());
        WriteLongValue(out, L"facet_face_map_size", static_cast<long>(facet_face_map.size()));
        for (const bsm_abm_body& body : bodies) {
            OpenTag(out, L"body", true);
            WriteLongValue(out, L"bodyid", body.body_id);
            WriteStringValue(out, L"bodyname", body.name);
            WriteIntValue(out, L"sheet_body", body.sheet_body ? 1 : 0);
            WriteULongValue(out, L"nfaces", body.faces.size());
            WriteULongValue(out, L"nedges", body.edges.size());
            WriteULongValue(out, L"nmodelverts", body.model_vertices.size());
            for (const bsm_abm_face& face : body.faces) {
                OpenTag(out, L"face", true);
                WriteLongValue(out, L"face_id", face.face_id);
                WriteULongValue(out, L"ncofacets", face.cofacets.size());
                for (const auto& cofacet : face.cofacets)
                    WriteTaggedPair(out, L"cofacet", L"facet_id", L"order", cofacet);
                OpenTag(out, L"face", false);
            }
            for (const bsm_abm_edge& edge : body.edges) {
                OpenTag(out, L"edge", true);
                WriteULongValue(out, L"edge_id", edge.edge_id);
                WriteULongValue(out, L"nseg", edge.chain.size());
                for (const auto& segment : edge.chain)
                    WriteTaggedPair(out, L"segment", L"fromid", L"toid", segment);
                OpenTag(out, L"edge", false);
            }
            OpenTag(out, L"vertices", true);
            // These entries have no tags of their own. The reader takes nmodelverts pairs of
            // lines, vertex first, so the two lines must stay together and in this order.
            for (const auto& [vertex, point] : body.model_vertices) {
                WriteULongValue(out, L"model_vert_id", vertex);
                WriteIntValue(out, L"mesh_point_id", point);
            }
            OpenTag(out, L"vertices", false);
            OpenTag(out, L"body", false);
        }
        OpenTag(out, L"facet_face_map", true);
        for (const auto& [facet, face] : facet_face_map) {
            OpenTag(out, L"entry", true);
            WriteLongValue(out, L"facet_id", facet);
            WriteLongValue(out, L"face_id", face);
            OpenTag(out, L"entry", false);
        }
        OpenTag(out, L"facet_face_map", false);
        OpenTag(out, L"model", false);
        // Closing flushes what the stream still holds, so a full disk may show only here and the
        // test has to follow it.
        out.close();
        if (!out) {
            m_error = AString(L"Error writing file ") + name;
            throw __LINE__;
        }
    } catch (int place) {
        TavDebug(L"BsmSuite", 2, L" Caught an error thrown at line %d. Erro= %ls\n", place, m_error.c_str());
        return false;
    }
    return true;
}

// ---- Reading ----

// The next line as key and value: leading blanks go, the key runs to the
// first blank, the value is everything after that blank. Blank lines are
// passed over. False at the end of the stream.
bool bsm_abstract_model::NextLine(std::istream& in, Line& line)
{
    // A line held by IsNextKeyword is handed out first, and only once. m_line already counted it
    // when it was read.
    if (m_hasPeeked) {
        line = m_peeked;
        m_hasPeeked = false;
        return true;
    }
    std::string text;
    while (std::getline(in, text)) {
        ++m_line;
        if (!text.empty() && text.back() == '\r')
            text.pop_back();
        // "   modelname Part A" gives the key "modelname" and the value "Part A". A line with a
        // tag alone gives the tag as key and no value.
        size_t start = text.find_first_not_of(" \t");
        if (start == std::string::npos)
            continue;
        size_t blank = text.find(' ', start);
        line.key = text.substr(start, blank == std::string::npos ? std::string::npos : blank - start);
        line.has_value = blank != std::string::npos;
        line.value = line.has_value ? text.substr(blank + 1) : std::string();
        return true;
    }
    return false;
}

void bsm_abstract_model::ReadFailure(const wchar_t* what, const wchar_t* key, int place)
{
    m_error = AString(what) + key + AString::Format(L", line %d", m_line);
    throw place;
}

// Passes over lines with other keys, closing tags included, which is how Read gets from one block
// to the next. A keyword missing from its place is searched for up to the end of the file.
void bsm_abstract_model::SkipToKeyword(std::istream& in, const wchar_t* keyword)
{
    std::string wanted = Utf8(keyword);
    Line line;
    while (NextLine(in, line))
        if (line.key == wanted)
            return;
    ReadFailure(L"Error skipping to keyword ", keyword, __LINE__);
}

bool bsm_abstract_model::IsNextKeyword(std::istream& in, const wchar_t* keyword)
{
    // The line stays in m_peeked for the next NextLine call, so asking uses nothing up and asking
    // again tests the same line. At the end of the stream nothing is held.
    if (!m_hasPeeked) {
        if (!NextLine(in, m_peeked))
            return false;
        m_hasPeeked = true;
    }
    return m_peeked.key == Utf8(keyword);
}

void bsm_abstract_model::ReadStringValue(std::istream& in, const wchar_t* key, AString& value)
{
    std::string wanted = Utf8(key);
    Line line;
    while (NextLine(in, line))
        if (line.key == wanted) {
            value = AString::FromUtf8(line.value);
            return;
        }
    ReadFailure(L"Error reading String keyword ", key, __LINE__);
}

// The first line with the key decides: if its text is not a number of type T, the read fails there
// without trying a later line. The wrappers below pass what and place, so the message and the log
// tell which kind of value was wanted.
template <class T>
void bsm_abstract_model::ReadNumber(std::istream& in, const wchar_t* key, const wchar_t* what, T& value, int place)
{
    std::string wanted = Utf8(key);
    Line line;
    while (NextLine(in, line))
        if (line.key == wanted) {
            if (!ParseNumber(line.value, value))
                ReadFailure(what, key, place);
            return;
        }
    ReadFailure(what, key, place);
}

void bsm_abstract_model::ReadIntValue(std::istream& in, const wchar_t* key, int& value)
{
    ReadNumber(in, key, L"Error reading int keyword ", value, __LINE__);
}

void bsm_abstract_model::ReadLongValue(std::istream& in, const wchar_t* key, long& value)
{
    ReadNumber(in, key, L"Error reading long keyword ", value, __LINE__);
}

void bsm_abstract_model::ReadULongValue(std::istream& in, const wchar_t* key, unsigned long& value)
{
    ReadNumber(in, key, L"Error reading unsigned long keyword ", value, __LINE__);
}

void bsm_abstract_model::ReadDoubleValue(std::istream& in, const wchar_t* key, double& value)
{
    ReadNumber(in, key, L"Error reading double keyword ", value, __LINE__);
}

// A count of items that follow: never negative.
int bsm_abstract_model::ReadCount(std::istream& in, const wchar_t* key)
{
    int count = 0;
    ReadIntValue(in, key, count);
    // A negative count would make the caller's loop do nothing, as if the items were absent. Zero
    // is valid and means no items.
    if (count < 0)
        ReadFailure(L"Error reading int keyword ", key, __LINE__);
    return count;
}

// Takes the fields in the order Write puts them out. Each search drops the lines it passes: if
// nedges stood before nfaces, looking for nfaces would lose it.
void bsm_abstract_model::ReadBody(std::istream& in, bsm_abm_body& body)
{
    SkipToKeyword(in, L"<body>");
    ReadLongValue(in, L"bodyid", body.body_id);
    // The name may be absent, and ReadStringValue alone would then search on, perhaps as far as
    // the next body's name. The line peeked at is left for the next read.
    if (IsNextKeyword(in, L"bodyname"))
        ReadStringValue(in, L"bodyname", body.name);
    int sheet = 0;
    ReadIntValue(in, L"sheet_body", sheet);
    body.sheet_body = sheet != 0;
    int faces = ReadCount(in, L"nfaces");
    int edges = ReadCount(in, L"nedges");
    int vertices = ReadCount(in, L"nmodelverts");
    for (int i = 0; i < faces; ++i) {
        // The face is added first and filled in place; the reference is used only until the next
        // one is added.
        bsm_abm_face& face = body.faces.emplace_back();
        SkipToKeyword(in, L"<face>");
        long id = 0;
        ReadLongValue(in, L"face_id", id);
        face.face_id = static_cast<int>(id);
        int cofacets = ReadCount(in, L"ncofacets");
        for (int k = 0; k < cofacets; ++k) {
            SkipToKeyword(in, L"<cofacet>");
            int facet = 0;
            long order = 0;
            ReadIntValue(in, L"facet_id", facet);
            ReadLongValue(in, L"order", order);
            face.cofacets.emplace_back(facet, static_cast<int>(order));
        }
    }
    for (int i = 0; i < edges; ++i) {
        bsm_abm_edge& edge = body.edges.emplace_back();
        SkipToKeyword(in, L"<edge>");
        ReadULongValue(in, L"edge_id", edge.edge_id);
        int segments = ReadCount(in, L"nseg");
        for (int k = 0; k < segments; ++k) {
            SkipToKeyword(in, L"<segment>");
            int from = 0, to = 0;
            ReadIntValue(in, L"fromid", from);
            ReadIntValue(in, L"toid", to);
            edge.chain.emplace_back(from, to);
        }
    }
    SkipToKeyword(in, L"<vertices>");
    for (int i = 0; i < vertices; ++i) {
        int vertex = 0, point = 0;
        ReadIntValue(in, L"model_vert_id", vertex);
        ReadIntValue(in, L"mesh_point_id", point);
        // A vertex listed twice keeps the last point given.
        body.model_vertices[static_cast<unsigned long>(vertex)] = point;
    }
}

bool bsm_abstract_model::Read(const AString& base, const AString& expected)
{
    AString name = base + L"." + kExtension;
    // A read that failed may have left a held line of its own file; dropping it keeps it out of
    // this one.
    m_line = 0;
    m_hasPeeked = false;
    try {
        std::ifstream in(PathOf(name), std::ios::binary);
        if (!in) {
            m_error = AString(L"Error opening file ") + name;
            throw __LINE__;
        }
        SkipToKeyword(in, L"<header>");
        AString version, checksum;
        ReadStringValue(in, L"file_format_version", version);
        ReadStringValue(in, L"mesh_file_checksum", checksum);
        // A model written for another mesh does not describe this one.
        if (checksum != expected) {
            m_error = AString(L"Mesh file checksum ") + checksum + L" differs from the expected " + expected +
                      AString::Format(L", line %d", m_line);
            throw __LINE__;
        }
        SkipToKeyword(in, L"<model>");
        ReadStringValue(in, L"modelname", model_name);
        ReadStringValue(in, L"user_unit_name", user_unit_name);
        ReadDoubleValue(in, L"unit_conv", unit_conv);
        int count = ReadCount(in, L"nbodies");
        long mapSize = 0;
        ReadLongValue(in, L"facet_face_map_size", mapSize);
        // ReadCount handles only int, so the long size gets the same test here.
        if (mapSize < 0)
            ReadFailure(L"Error reading long keyword ", L"facet_face_map_size", __LINE__);
        // If a body fails, the ones before it and the part already read stay in the model although
        // Read returns false.
        for (int i = 0; i < count; ++i)
            ReadBody(in, bodies.emplace_back());
        SkipToKeyword(in, L"<facet_face_map>");
        // The map can end up with fewer than mapSize entries, since a facet that appears twice
        // keeps its last face.
        for (long i = 0; i < mapSize; ++i) {
            SkipToKeyword(in, L"<entry>");
            long facet = -1, face = -1;
            ReadLongValue(in, L"facet_id", facet);
            ReadLongValue(in, L"face_id", face);
            facet_face_map[facet] = face;
        }
    } catch (int place) {
        TavDebug(L"BsmSuite", 2, L" Caught an error thrown at line %d. Erro= %ls\n", place, m_error.c_str());
        return false;
    }
    return true;
}

// ---- Checking the chains against a mesh ----

bool CheckSegmentChains(bsm_mesh& mesh, const bsm_abstract_model& model)
{
    mesh.BuildPointIdMap();
    int errors = 0;
    for (const bsm_abm_body& body : model.bodies) {
        for (const bsm_abm_edge& edge : body.edges) {
            int edgeErrors = 0;
            for (const auto& [from, to] : edge.chain) {
                bsm_point* p = mesh.GetPointById(from);
                bsm_point* q = mesh.GetPointById(to);
                // FindLineSeg is reached only with both points found; a missing point already
                // makes the pair an error.
                if (p && q && mesh.FindLineSeg(p, q))
                    continue;
                ++edgeErrors;
                // Each point found is shown by its id, a missing one by 0.
                TavDebug(L"", 1,
                         p && q ? L"B %d, E %d, [%d %d] ptptr= %d %d. LineSeg NULL?\n"
                                : L"B %d, E %d, [%d %d] ptptr= %d %d. One or both null??\n",
                         static_cast<int>(body.body_id), static_cast<int>(edge.edge_id), from, to, p ? p->id : 0,
                         q ? q->id : 0);
            }
            if (edgeErrors)
                TavDebug(L"", 1, L"B %d, E %d, %d segments. Not OK %d errors\n", static_cast<int>(body.body_id),
                         static_cast<int>(edge.edge_id), static_cast<int>(edge.chain.size()), edgeErrors);
            else
                TavDebug(L"", 1, L"B %d, E %d, %d segments. All OK\n", static_cast<int>(body.body_id),
                         static_cast<int>(edge.edge_id), static_cast<int>(edge.chain.size()));
            errors += edgeErrors;
        }
    }
    if (errors) {
        TavDebug(L"", 1, L"      %d errors.\n", errors);
        return false;
    }
    TavDebug(L"", 1, L"      No errors.\n");
    return true;
}
