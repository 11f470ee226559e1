// Any text split by the literal-statement reader: it answers without
// crashing or hanging, its segments stand in order inside the text, each
// call reads again from its own line to the same call, and a literal it
// takes, written back as Python text, reads to the same value.
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "scripthost/LiteralStatementReader.h"

namespace {

using scripthost::ScriptLiteral;

// The code points of the reader's UTF-8 (surrogates included).
std::u32string CodePoints(const std::string& utf8)
{
    std::u32string out;
    for (size_t i = 0; i < utf8.size();) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        // The lead byte gives the length of the sequence, and its low bits start the code point.
        // For C3 A9, n is 2, the lead leaves 3, and (3 << 6) | 0x29 gives E9.
        const size_t n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        char32_t cp = n == 1 ? b : n == 2 ? (b & 0x1Fu) : n == 3 ? (b & 0x0Fu) : (b & 0x07u);
        // The second bound stops a sequence cut off by the end of the text from being read past
        // it.
        for (size_t k = 1; k < n && i + k < utf8.size(); ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3Fu);
        out += cp;
        i += n;
    }
    return out;
}

// Gives Python source that ReadLiteral must accept and read to an equal value. Lists and tuples
// write their items by recursion, so the depth follows the nesting of the literal.
std::string Write(const ScriptLiteral& literal)
{
    using Kind = ScriptLiteral::Kind;
    switch (literal.kind) {
    case Kind::kNone: return "None";
    case Kind::kTrue: return "True";
    case Kind::kFalse: return "False";
    // The digits are kept as text, so an integer of any length is written without overflow.
    case Kind::kInt: return literal.digits;
    case Kind::kFloat: {
        char buffer[64];
        // Without a precision, to_chars gives the shortest text that reads back to the same
        // double. It adds no terminating zero, hence the end pointer.
        const auto end = std::to_chars(buffer, buffer + sizeof buffer, literal.number).ptr;
        std::string text(buffer, end);
        // A whole number such as 3.0 comes out as "3", which would read back as an integer, so it
        // becomes "3.0". A text like "1e+30" is left alone.
        if (text.find_first_of(".e") == std::string::npos)
            text += ".0";
        return text;
    }
    case Kind::kText: {
        std::string text = "'";
        for (char32_t c : CodePoints(literal.text)) {
            // Quotes, backslashes, control characters and everything beyond ASCII are escaped, so
            // E9 is written as \U000000E9. An escape takes ten characters and a terminator, which
            // fit the buffer.
            if (c >= 0x20 && c < 0x7F && c != '\'' && c != '\\') {
                text += char(c);
            } else {
                char buffer[16];
                std::snprintf(buffer, sizeof buffer, "\\U%08X", unsigned(c));
                text += buffer;
            }
        }
        return text + "'";
    }
    case Kind::kList:
    case Kind::kTuple: {
        const bool list = literal.kind == Kind::kList;
        std::string text = list ? "[" : "(";
        // The comma after every item matters for a tuple of one: "(1, )" is a tuple, while "(1)"
        // would be just the number.
        for (const ScriptLiteral& item : literal.items)
            text += Write(item) + ", ";
        return text + (list ? "]" : ")");
    }
    }
    return "";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<scripthost::ScriptSegment> segments;
    std::string why;
    // The low bit of the first byte chooses the reader's flag, and the byte stays part of the
    // text. Testing size first keeps an empty input from being indexed.
    if (!scripthost::LiteralStatementReader::Read(text, size && (data[0] & 1), segments, &why)) {
        fuzz::Require(!why.empty() && segments.empty(), "a refused text says why and gives no segments");
    } else {
        size_t at = 0;
        int line = 0;
        scripthost::LiteralCall reused; // read into as the runner does, line after line
        for (const scripthost::ScriptSegment& s : segments) {
            fuzz::Require(s.begin >= at && s.begin <= s.end && s.end <= size && s.line > line,
                          "segments stand in order inside the text");
            if (s.isCall) {
                const std::string_view callLine = text.substr(s.begin, s.end - s.begin);
                scripthost::LiteralCall fresh;
                fuzz::Require(scripthost::LiteralStatementReader::ReadCall(callLine, fresh) &&
                                  scripthost::LiteralStatementReader::ReadCall(callLine, reused),
                              "a call's own line reads as a call");
                // The reused call still holds the previous line's data, so anything ReadCall fails
                // to clear, such as surplus arguments, shows up here as a difference.
                fuzz::Require(fresh.object == reused.object && fresh.method == reused.method &&
                                  fresh.target == reused.target && fresh.arguments == reused.arguments,
                              "a call read into the storage of another reads as into a fresh one");
                fuzz::Require(s.begin == 0 || text[s.begin - 1] == '\n', "a call starts its line");
            }
            at = s.end;
            line = s.line;
        }
    }
    ScriptLiteral literal;
    // The whole input is also tried as a single literal, whether or not it was split into segments
    // above.
    if (scripthost::LiteralStatementReader::ReadLiteral(text, literal)) {
        ScriptLiteral again;
        const std::string written = Write(literal);
        fuzz::Require(scripthost::LiteralStatementReader::ReadLiteral(written, again), "a written literal reads");
        // NaN is unequal to itself, so it is let through without the comparison.
        fuzz::Require(again == literal || (literal.kind == ScriptLiteral::Kind::kFloat && std::isnan(literal.number)),
                      "a written literal reads to the same value");
    }
    return 0;
}
