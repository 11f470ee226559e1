// The text form of display lists: one command per line, floats in their
// shortest exact decimal form, texts quoted.
#include <algorithm>
#include <charconv>
#include <cstring>
#include <string>
#include <vector>

#include "DListBuilder.h"
#include "DListOps.h"
#include "DListRead.h"
#include "drellix/vgl_DList.h"

using namespace drellix::dlist;

namespace {

// Writes a display list and the lists it calls as readable lines, and reads such lines back.
// WriteText numbers the lists through a ListTable and gives each a LIST line, its attributes, its
// commands and END. TextReader cuts the data into lines up front; Next splits one at a time into
// words and an optional quoted text, and the Read methods check and store them, with calls kept by
// index until ResolveCalls. vgl_DList::Read serves both forms: the binary magic picks the binary
// reader, and anything else is taken as text.
constexpr const char* kTextHeader = "DRELLIX-DLIST 1";
const char* const kAttributeNames[4] = {"COLOR", "LINESTYLE", "LINEWIDTH", "POINTSIZE"};

// Puts a space before the number, so callers add no separators. Only a NaN differs from itself;
// its bits are written in hex, as in nan:7fc00000, because a decimal form would lose them.
void AppendFloat(std::string& out, float v)
{
    char buffer[32];
    if (v != v) {
        uint32_t bits;
        std::memcpy(&bits, &v, 4);
        std::snprintf(buffer, sizeof buffer, " nan:%08x", unsigned(bits));
        out += buffer;
        return;
    }
    buffer[0] = ' ';
    const auto r = std::to_chars(buffer + 1, buffer + sizeof buffer, v);
    out.append(buffer, r.ptr);
}

void AppendInt(std::string& out, int32_t v)
{
    out += ' ';
    out += std::to_string(v);
}

// A line feed inside the text would end the command's line, so control characters become two-digit
// hex escapes: byte 10 is written as \x0a. Looping over unsigned char keeps bytes from 0x80 up out
// of the < 0x20 test, so they pass through as they are.
void AppendQuoted(std::string& out, const std::string& text)
{
    out += " \"";
    for (unsigned char ch : text) {
        if (ch == '"' || ch == '\\') {
            out += '\\';
            out += char(ch);
        } else if (ch < 0x20 || ch == 0x7f) {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\x%02x", unsigned(ch));
            out += buffer;
        } else {
            out += char(ch);
        }
    }
    out += '"';
}

void WriteAttributes(std::string& out, const vgl_DList& list)
{
    for (int slot = 1; slot <= VGL_DLIST_MAXATTRIBUTE; ++slot) {
        const vgl_DList::Attribute& a = list.AttributeOf(slot);
        const std::string head = "ATTRIBUTE " + std::to_string(slot) + " ";
        if (a.hasColor) {
            out += head + kAttributeNames[0];
            for (float c : a.color)
                AppendFloat(out, c);
            out += '\n';
        }
        const bool has[3] = {a.hasStyle, a.hasWidth, a.hasSize};
        const int value[3] = {a.style, a.width, a.size};
        for (int k = 0; k < 3; ++k)
            if (has[k]) {
                // Name 0 is the colour, so the three integer attributes sit one place further on.
                out += head + kAttributeNames[k + 1];
                AppendInt(out, value[k]);
                out += '\n';
            }
    }
}

// The tokens of one line: words, and one quoted text that ends the line.
struct TextLine {
    // Views into the data being read, valid only as long as it is.
    std::vector<std::string_view> words;
    // Kept apart from the text because a quoted text may be empty.
    bool hasQuoted = false;
    std::string quoted;
};

// Fills out, which must start empty, or sets why and returns false. A carriage return counts as a
// blank, so lines ending in CR LF read the same. A quote opens a text only at the start of a
// token; inside a word it is an ordinary character.
bool SplitLine(std::string_view line, TextLine& out, std::string& why)
{
    size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ' || line[i] == '\t' || line[i] == '\r') {
            ++i;
            continue;
        }
        if (out.hasQuoted)
            return why = "text after the quoted text", false;
        if (line[i] != '"') {
            const size_t start = i;
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
                ++i;
            out.words.push_back(line.substr(start, i - start));
            continue;
        }
        out.hasQuoted = true;
        for (++i;; ++i) {
            if (i >= line.size())
                return why = "unterminated text", false;
            const char ch = line[i];
            if (ch == '"') {
                ++i;
                break;
            }
            if (ch != '\\') {
                out.quoted += ch;
                continue;
            }
            if (++i >= line.size())
                return why = "unterminated text", false;
            if (line[i] == '"' || line[i] == '\\') {
                out.quoted += line[i];
                continue;
            }
            unsigned value = 0;
            // Here i is on the x. Both digits must lie within the line, and the end pointer proves
            // both were used: \x4g stops after the 4 and is refused.
            if (line[i] != 'x' || i + 2 >= line.size() ||
                std::from_chars(line.data() + i + 1, line.data() + i + 3, value, 16).ptr != line.data() + i + 3)
                return why = "bad escape in the text", false;
            out.quoted += char(value);
            // Leaves i on the second digit; the loop's own step moves past it.
            i += 2;
        }
    }
    return true;
}

// The whole word must be the number: 12a, +5 and values outside 32 bits are refused.
bool ParseInt(std::string_view word, int32_t& v)
{
    const auto r = std::from_chars(word.data(), word.data() + word.size(), v);
    return r.ec == std::errc() && r.ptr == word.data() + word.size();
}

bool ParseFloat(std::string_view word, float& v)
{
    if (word.substr(0, 4) == "nan:") {
        uint32_t bits = 0;
        const auto r = std::from_chars(word.data() + 4, word.data() + word.size(), bits, 16);
        // Exactly eight hex digits must follow the prefix, 12 characters in all. The test after
        // the copy refuses bits that are no NaN, such as nan:3f800000, which is 1.0.
        if (r.ec != std::errc() || r.ptr != word.data() + word.size() || word.size() != 12)
            return false;
        std::memcpy(&v, &bits, 4);
        return v != v;
    }
    const auto r = std::from_chars(word.data(), word.data() + word.size(), v);
    return r.ec == std::errc() && r.ptr == word.data() + word.size();
}

class TextReader : public ListReader {
public:
    explicit TextReader(std::string_view data)
    {
        // A final newline yields one more, empty line, and empty data yields a single empty line.
        // m_lines is therefore never empty, which Where needs for its size() - 1.
        size_t start = 0;
        while (start <= data.size()) {
            const size_t end = data.find('\n', start);
            m_lines.push_back(data.substr(start, end == std::string_view::npos ? data.size() - start : end - start));
            if (end == std::string_view::npos)
                break;
            start = end + 1;
        }
    }

private:
    std::string Where() const override
    {
        return "line " + std::to_string(std::min(m_line, m_lines.size() - 1) + 1);
    }

    // The next line that is not blank, split; false at the end.
    bool Next(TextLine& line)
    {
        // Stepping first leaves m_line on the line just returned, so an error found in it names
        // the right place.
        while (++m_line < m_lines.size()) {
            line = TextLine();
            // m_bad tells a line that could not be split from the end of the data; callers test it
            // so as not to overwrite the reason already in m_why.
            if (!SplitLine(m_lines[m_line], line, m_why))
                return m_bad = true, false;
            if (!line.words.empty() || line.hasQuoted)
                return true;
        }
        return false;
    }

    bool ReadAll(ListAssembly& assembly) override
    {
        m_line = size_t(-1);
        TextLine line;
        if (!Next(line) || line.words.size() != 2 || line.hasQuoted ||
            std::string(line.words[0]) + " " + std::string(line.words[1]) != kTextHeader)
            return m_bad ? false : Fail("not a display list text (no \"" + std::string(kTextHeader) + "\")");
        int32_t count = 0;
        // A list needs lines of its own, so a count above the number of lines is refused before
        // Begin allocates the lists.
        if (!Next(line) || line.words.size() != 2 || line.words[0] != "LISTS" || !ParseInt(line.words[1], count) ||
            count < 1 || size_t(count) > m_lines.size())
            return m_bad ? false : Fail("expected LISTS and a count of lists");
        assembly.Begin(count);
        for (int32_t k = 0; k < count; ++k) {
            int32_t index = -1;
            if (!Next(line) || line.words.size() != 2 || line.words[0] != "LIST" || !ParseInt(line.words[1], index) ||
                index != k || line.hasQuoted)
                return m_bad ? false : Fail("expected LIST " + std::to_string(k));
            if (!ReadList(assembly, *assembly.lists[size_t(k)]))
                return false;
        }
        // False here means either the end or a line that could not be split, hence the m_bad test
        // before the calls are resolved.
        if (Next(line))
            return Fail("text after the last list");
        return !m_bad && assembly.ResolveCalls(m_why);
    }

    // Reads up to and including END, which is the only successful way out. Attribute lines may
    // stand anywhere among the commands; running out of lines first is an error.
    bool ReadList(ListAssembly& assembly, vgl_DList& list)
    {
        TextLine line;
        while (Next(line)) {
            if (line.words.empty())
                return Fail("a text without a command");
            const std::string_view name = line.words[0];
            if (name == "END")
                return line.words.size() == 1 && !line.hasQuoted ? true : Fail("text after END");
            if (name == "ATTRIBUTE") {
                if (!ReadAttribute(line, list))
                    return false;
                continue;
            }
            if (!ReadCommand(assembly, list, line))
                return false;
        }
        return m_bad ? false : Fail("a list without END");
    }

    bool ReadAttribute(const TextLine& line, vgl_DList& list)
    {
        int32_t slot = 0;
        if (line.words.size() < 3 || line.hasQuoted || !ParseInt(line.words[1], slot) || slot < 1 ||
            slot > VGL_DLIST_MAXATTRIBUTE)
            return Fail("bad ATTRIBUTE");
        // A repeated attribute of the same slot replaces the earlier one.
        vgl_DList::Attribute& a = DListBuilder::AttributeOf(list, slot);
        if (line.words[2] == kAttributeNames[0]) {
            if (line.words.size() != 6)
                return Fail("an attribute colour takes three numbers");
            for (int k = 0; k < 3; ++k)
                if (!ParseFloat(line.words[size_t(3 + k)], a.color[k]))
                    return Fail("bad number in an attribute colour");
            a.hasColor = true;
            return true;
        }
        // These two arrays and kAttributeNames from place 1 on must keep the same order, since k
        // picks from all three.
        bool* has[3] = {&a.hasStyle, &a.hasWidth, &a.hasSize};
        int* value[3] = {&a.style, &a.width, &a.size};
        for (int k = 0; k < 3; ++k) {
            if (line.words[2] != kAttributeNames[k + 1])
                continue;
            int32_t v = 0;
            if (line.words.size() != 4 || !ParseInt(line.words[3], v))
                return Fail("an attribute takes one integer");
            *has[k] = true;
            *value[k] = v;
            return true;
        }
        return Fail("unknown attribute " + std::string(line.words[2]));
    }

    // Works in the order the line is built: the name gives the op, the op its integers, and the
    // integers the number of floats. POLYLINE 0 2 thus needs 3 * 2 = 6 more numbers, nine words in
    // all. Nothing is added to the list until the whole line has been checked.
    bool ReadCommand(ListAssembly& assembly, vgl_DList& list, const TextLine& line)
    {
        uint8_t op = kOpCount;
        for (uint8_t k = 0; k < kOpCount; ++k)
            if (line.words[0] == kOps[k].name)
                op = k;
        if (op == kOpCount)
            return Fail("unknown command " + std::string(line.words[0]));
        if (op == kCall) {
            int32_t index = 0;
            if (line.words.size() != 2 || line.hasQuoted || !ParseInt(line.words[1], index))
                return Fail("CALL takes one list number");
            return assembly.AddCall(list, index, m_why);
        }
        const size_t nints = kOps[op].ints;
        if (line.words.size() < 1 + nints)
            return Fail("too few numbers for " + std::string(kOps[op].name));
        int32_t ints[4] = {};
        for (size_t k = 0; k < nints; ++k)
            if (!ParseInt(line.words[1 + k], ints[k]))
                return Fail("bad integer in " + std::string(kOps[op].name));
        const int64_t nfloats = FloatCount(op, ints);
        if (nfloats < 0)
            return Fail("bad point count in " + std::string(kOps[op].name));
        // An exact match catches missing and surplus numbers alike, and bounds the vector below by
        // words that are really there.
        if (int64_t(line.words.size()) != int64_t(1 + nints) + nfloats)
            return Fail("expected " + std::to_string(nfloats) + " numbers after the integers of " +
                        std::string(kOps[op].name));
        if (line.hasQuoted != (op == kText))
            return Fail(op == kText ? "TEXT without its quoted text" : "a quoted text after a command");
        std::vector<float> floats(static_cast<size_t>(nfloats));
        for (size_t k = 0; k < floats.size(); ++k)
            if (!ParseFloat(line.words[1 + nints + k], floats[k]))
                return Fail("bad number in " + std::string(kOps[op].name));
        if (op == kText)
            DListBuilder::AddText(list, floats.data(), line.quoted);
        else
            DListBuilder::Add(list, op, ints, uint32_t(nints), floats.data(), uint32_t(floats.size()));
        return true;
    }

    std::vector<std::string_view> m_lines;
    size_t m_line = 0;
    bool m_bad = false;
};

} // namespace

std::string vgl_DList::WriteText() const
{
    const ListTable table(*this);
    std::string out = std::string(kTextHeader) + "\nLISTS " + std::to_string(table.lists.size()) + "\n";
    for (size_t k = 0; k < table.lists.size(); ++k) {
        const vgl_DList& list = *table.lists[k];
        out += "LIST " + std::to_string(k) + "\n";
        WriteAttributes(out, list);
        for (const Command& c : list.Commands()) {
            out += kOps[c.op].name;
            if (c.op == kCall) {
                AppendInt(out, table.CalledIndex(list, c));
            } else {
                // The integer a text command holds is internal to the list, and the reader expects
                // none after TEXT, only the position and the quoted text.
                if (c.op != kText)
                    for (uint32_t i = 0; i < c.nints; ++i)
                        AppendInt(out, list.Ints(c)[i]);
                for (uint32_t i = 0; i < c.nfloats; ++i)
                    AppendFloat(out, list.Floats(c)[i]);
                if (c.op == kText)
                    AppendQuoted(out, list.TextOf(c));
            }
            out += '\n';
        }
        out += "END\n";
    }
    return out;
}

std::unique_ptr<vgl_DList> vgl_DList::Read(std::string_view data, std::string* error)
{
    // The text header differs from the magic in its third character, so a valid text is not
    // mistaken for the binary form.
    if (IsBinaryDList(data))
        return ReadBinaryDList(data, error);
    return TextReader(data).Read(error);
}
