#pragma once
// Splits the text of a Python script into the statements that the script
// host can run without Python compiling them, and the rest. Such a statement
// is one call of a method of a named object with literal arguments, alone on
// a logical line at column 0 (a comment may follow), as the design's script
// recorder writes every command:
//
//   oEditor.CreateBox(["NAME:BoxParameters", "XSize:=", "1mm"], [1, -2.5e3, True, None, (1,)])
//   oDesign = oProject.InsertDesign("Design1", "Solidra")
//
// Everything else stays Python's: runs of other lines become chunks, each
// with the line it starts at. The reader needs no interpreter; it refuses a
// whole text it is not sure of (see Read), and a literal it does not read
// exactly as Python does leaves its line to Python.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace scripthost {

// A literal argument: what Python's own literal of it evaluates to.
struct ScriptLiteral {
    enum class Kind { kNone, kTrue, kFalse, kInt, kFloat, kText, kList, kTuple };
    Kind kind = Kind::kNone;
    std::string digits;       // kInt: decimal digits, with a leading '-' when negative
    double number = 0;        // kFloat
    std::string text;         // kText: UTF-8 (a lone surrogate stays, in the bytes Python's "surrogatepass" reads)
    std::vector<ScriptLiteral> items; // kList, kTuple

    bool operator==(const ScriptLiteral&) const = default;
};

// `target = object.method(arguments)` (target empty: no assignment).
struct LiteralCall {
    std::string target;
    std::string object;
    std::string method;
    std::vector<ScriptLiteral> arguments;
};

// A statement of the script: a literal call (whose line ReadCall reads), or
// a chunk left to Python.
struct ScriptSegment {
    bool isCall = false;
    int line = 1;            // the first line, from 1
    size_t begin = 0, end = 0; // bytes of the source: a call's line without its line break, or the chunk
};

class LiteralStatementReader {
public:
    // Splits `source` (UTF-8 bytes) into segments in order, keeping no
    // literal: a call is read again when it runs. Answers false,
    // with the reason, when the whole text should go to Python as it is:
    // bytes that are not strict UTF-8, a NUL, a byte-order mark or a lone
    // carriage return, a coding declaration other than UTF-8 (only looked
    // for when `readsCoding`, as compile() does for bytes), a __future__
    // import, a module-level `global`, a string prefix other than r and u
    // (f-strings nest quotes), or a text whose brackets, strings or
    // continuations do not close.
    static bool Read(std::string_view source, bool readsCoding, std::vector<ScriptSegment>& segments,
                     std::string* why = nullptr);

    // Reads `text` as one literal expression (spaces around it allowed);
    // false when it is not one that the reader takes.
    static bool ReadLiteral(std::string_view text, ScriptLiteral& literal);

    // Reads one logical line (without its line break) as a literal call.
    // The call's strings and lists are reused: a runner reads every line
    // into one call without allocating once the lines repeat their shape.
    // What `call` holds after false is unspecified.
    static bool ReadCall(std::string_view line, LiteralCall& call);
};

} // namespace scripthost
