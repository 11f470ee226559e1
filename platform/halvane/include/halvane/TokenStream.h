#pragma once
// Token streams: the one text file format of stored blocks.
//
// A block file is UTF-8 text made of tokens:
//   words        Name  points  p  Value         (A-Z a-z 0-9 _ ., not starting with a digit or '.')
//   integers     42  -7          int
//                42s             short
//                42L             long (64-bit)
//   reals        0.1  -0.0  1e-310  1.7976931348623157e+308  100.0
//                inf  -inf  nan  nan(0x7ff8000000000001)
//                (a real always has a '.', an exponent, or is inf/nan, so it
//                never reads as an integer)
//   texts        "a \"quoted\" text\n"   escapes \" \\ \n \t \r and \u{HEX}
//                for any other character code; the file holds other
//                characters as UTF-8
//   punctuation  = ( ) [ ] { } ,
//   comments     from # to the end of the line (outside texts)
// A name is a word, or a text when it is not a plain word (or is one of the
// words true, false, inf, nan; a function called Value is written
// "Value"(...), since a bare Value(...) is a typed value).
//
// Blocks:
//   BoxParameters {
//       KernelVersion = 7                int
//       Flag = true                      bool
//       Count = 3s                       short
//       Big = 123456789012L              long
//       X = 0.1                          double
//       Name = "part 1"                  text
//       XSize = Value(36, 0.005)         Value: unit, SI number
//       Expr = Value(36, "w+2mm")        Value: unit, expression text
//       Both = Value(90, 0.5, "a/2")     Value: unit, SI number, text
//       Faces(1, 2, 3)                   function: unnamed arguments
//       box(min_x=0.0, max_x=1.5)        function: named arguments
//       p[1 0.5 0.25 2.0]                vector of integers and reals
//       Sub {
//       }
//   }
// A block opens with its name and '{' and closes with '}'; items are written
// one per line, indented by nesting, but line breaks carry no meaning, so the
// compact form (Format(false)) puts a whole block on one line.
// Function arguments are scalars, name=scalar, functions, vectors or blocks.
// Doubles are written in the shortest form that reads back bit for bit unless
// the stream is given a precision (for files meant for people only).
//
// Reading never trusts the file: a damaged file gives an error that names its
// line and what was expected, nesting is bounded (kMaxBlockDepth) and nothing
// is sized from the file's content. The writer refuses a block nested deeper
// than the reader reads, so everything written reads back.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "halvane/AString.h"
#include "halvane/Block.h"

namespace io {

// Deepest nesting of blocks and functions that is written and read: the
// outermost block counts 1, each block or function inside adds 1.
inline constexpr int kMaxBlockDepth = 200;

// A position in a stream (Tell / Seek).
struct StreamPos {
    size_t offset = 0; // bytes from the start
    int line = 1;      // line at that offset
};

// Manipulators for the token operators.
struct Keyword {
    explicit Keyword(const AString& w) : word(w) {}
    AString word;
};
struct NoFormat {
    explicit NoFormat(const AString& t) : text(t) {}
    AString text;
};
struct EndOfLine {};
inline constexpr EndOfLine eol{};

class CToken_ostream {
public:
    static constexpr int kScientific = 4096; // flag of Scientific(): reals in exponent notation

    // A stream that writes into memory (Text()).
    CToken_ostream();
    // A stream that writes the file (created or emptied). `mode` is the
    // caller's open mode; the file is always UTF-8 text.
    explicit CToken_ostream(const AString& path, int mode = 0);
    explicit CToken_ostream(const wchar_t* path, int mode = 0);
    explicit CToken_ostream(const std::filesystem::path& path, int mode = 0);
    ~CToken_ostream();
    CToken_ostream(const CToken_ostream&) = delete;
    CToken_ostream& operator=(const CToken_ostream&) = delete;

    bool Open(const std::filesystem::path& path, int mode = 0);
    // Flushes and closes the file; the stream fails afterwards if the final
    // write failed.
    void Close();
    bool IsOpen() const;
    bool fail() const { return m_failed; }
    bool good() const { return !m_failed; }
    const AString& ErrorMessage() const { return m_error; }

    // Significant digits of reals: 0 (the default) writes the shortest text
    // that reads back bit for bit; 1..17 round to that many digits.
    // Answers the previous precision.
    int SetPrecision(int digits);
    int GetPrecision() const { return m_precision; }
    // kScientific writes reals in exponent notation; 0 in general notation.
    // Answers the previous flags.
    int Scientific(int flags);
    int GetScientific() const { return m_floatFlags; }
    // True (the default): one item per line, indented by nesting.
    // False: items of a block on one line.
    void Format(bool pretty) { m_pretty = pretty; }
    bool IsFormatted() const { return m_pretty; }

    // Blocks. A block or item nested deeper than kMaxBlockDepth (an item
    // counts as inside a block) is refused: nothing is written and the
    // stream fails with a message. A failed stream writes nothing more.
    void WriteBlock(const CBlock& block);
    // "name {" and "}": a block written item by item.
    void BeginBlock(const AString& name);
    void EndBlock(const AString& name);
    // One item inside the current block (or at top level).
    void WriteItem(const CBlock_item& item);
    void WriteFunction(const CBlock_func& func);
    void WriteVector(const CBlock_vec& vec);

    // Tokens, separated by a blank on the same line.
    void WriteKeyword(const AString& word); // a name token
    void WriteInt(int64_t v);
    void WriteReal(double v);
    void WriteString(const AString& text);
    void WriteRaw(const AString& text); // as it stands
    void Eol();
    void Flush();

    CToken_ostream& operator<<(const CBlock& block) { WriteBlock(block); return *this; }
    CToken_ostream& operator<<(const Keyword& k) { WriteKeyword(k.word); return *this; }
    CToken_ostream& operator<<(const NoFormat& t) { WriteRaw(t.text); return *this; }
    CToken_ostream& operator<<(EndOfLine) { Eol(); return *this; }
    CToken_ostream& operator<<(int v) { WriteInt(v); return *this; }
    CToken_ostream& operator<<(long v) { WriteInt(v); return *this; }
    CToken_ostream& operator<<(long long v) { WriteInt(v); return *this; }
    CToken_ostream& operator<<(double v) { WriteReal(v); return *this; }
    CToken_ostream& operator<<(const AString& s) { WriteString(s); return *this; }

    // The text written so far by a memory stream (empty for a file stream).
    const std::string& Text() const { return m_buffer; }

    // The text the stream's settings give one block or item (no indentation
    // beyond the item's own), for size estimates; empty for what WriteBlock
    // and WriteItem refuse.
    std::string TextOf(const CBlock& block) const;
    std::string TextOf(const CBlock_item& item) const;
    std::string TextOf(const CBlock_func& func) const;
    std::string TextOf(const CBlock_vec& vec) const;

private:
    bool Refuse(const AString& why);
    void Put(const std::string& utf8);
    void Separate();
    void Indent();
    void WriteItemTo(std::string& out, const CBlock_item& item, int depth, bool pretty) const;
    void WriteBlockTo(std::string& out, const CBlock& block, int depth, bool pretty) const;
    void WriteFunctionTo(std::string& out, const CBlock_func& func) const;
    void WriteVectorTo(std::string& out, const CBlock_vec& vec) const;
    void WriteArgTo(std::string& out, const CBlock_item& arg) const;
    void WriteScalarTo(std::string& out, const CBlock_item& item) const;
    std::string RealText(double v) const;

    std::unique_ptr<std::ofstream> m_file;
    std::string m_buffer; // pending text of a file stream, everything of a memory stream
    bool m_memory = true;
    bool m_failed = false;
    AString m_error;
    int m_precision = 0;
    int m_floatFlags = 0;
    bool m_pretty = true;
    bool m_lineStart = true;
    int m_depth = 0;
};

class CToken_istream {
public:
    static constexpr int kMaxDepth = kMaxBlockDepth; // nesting of blocks and functions

    CToken_istream();
    // Opens the file for reading; `mode` is the caller's open mode.
    explicit CToken_istream(const AString& path, int mode = 0);
    explicit CToken_istream(const wchar_t* path, int mode = 0);
    explicit CToken_istream(const std::filesystem::path& path, int mode = 0);
    CToken_istream(const CToken_istream&) = delete;
    CToken_istream& operator=(const CToken_istream&) = delete;

    bool Open(const std::filesystem::path& path, int mode = 0);
    // Opens the file to be read from start to end without going back
    // further than a look-ahead: only a window of whole lines is held
    // (about a mebibyte, more for a longer line), not the whole text. Tell
    // and Seek work within what is held; a look-ahead (Peek, SearchBlock,
    // SkipToKeyword, ...) holds the text from where it starts.
    bool OpenStreamed(const std::filesystem::path& path);
    // Reads from a text in memory (UTF-8).
    void OpenText(const std::string& utf8);
    void Close();
    bool IsOpen() const { return m_open; }

    // Error state: set by the first failed read; the message names the line
    // ("line 12: expected ..."). Reads on a failed stream fail.
    bool fail() const { return m_failed; }
    bool good() const { return !m_failed; }
    const AString& ErrorMessage() const { return m_error; }
    int ErrorLine() const { return m_errorLine; }
    void ResetError();

    // Blocks.
    // Reads the next block (Name { ... }); false on error (see ErrorMessage).
    bool ReadBlock(CBlock& block);
    CToken_istream& operator>>(CBlock& block) { ReadBlock(block); return *this; }
    // Moves to the next "name {" (letter case ignored unless told), at any
    // depth; false, with the position unchanged, when there is none.
    bool SearchBlock(const AString& name, bool ignoreCase = true);
    // The name of the block that begins next; false when no block begins next
    // (the stream does not fail).
    bool NextBlockName(AString& name);
    bool IsNextBlock(const AString& name, bool ignoreCase = true);
    // "name {": reads the opening and gives the name.
    bool BeginBlock(AString& name);
    // "}": reads the closing of the block `name` (the name serves the error
    // message; the file does not repeat it).
    bool EndBlock(const AString& name);
    // True when the next token ends a block (or the text ends).
    bool AtEndOfBlock();
    // Reads one item of a block: a scalar, function, vector or block.
    bool ReadItem(CBlock_item& item);
    // Items of a block that are handed on as they are read.
    struct ItemsApart {
        AString block; // the name of the block (exact spelling)
        std::function<void(CBlock_item&&)> take;
    };
    // While `apart` lives (null to stop), the items of the first block of
    // its name directly inside the block read next go to its `take` one at
    // a time as they are read: the read block holds that block empty in its
    // place. A reader that stores such items at once (a design's
    // variables) never holds them twice.
    void SetItemsApart(const ItemsApart* apart)
    {
        m_apart = apart;
        m_apartTaken = false;
    }

    // Tokens.
    bool IsNextKeyword(const AString& word);
    // Reads the word; when the next token is not that word the stream fails
    // and stays where it was.
    bool ReadKeyword(const AString& word);
    bool ReadWord(AString& word);
    bool ReadInt(int& v);
    bool ReadLong(int64_t& v);
    bool ReadReal(double& v); // integers are read as reals too
    bool ReadString(AString& s);
    // Moves past the next occurrence of the word as a token; false (position
    // unchanged) when there is none.
    bool SkipToKeyword(const AString& word);
    // Skips the rest of the current line.
    void SkipLine();
    // True when only blanks and comments are left.
    bool AtEof();

    StreamPos Tell() const { return {m_base + m_pos, m_line}; }
    void Seek(const StreamPos& pos);
    int Line() const { return m_line; }

private:
    struct Token;
    bool Next(Token& t);                 // reads one token
    // The steps of Next, each from the token's first character at m_pos.
    bool LexText(Token& t);
    bool LexEscape(size_t& p, AString& text);
    bool LexUtf8Char(size_t& p, AString& text);
    bool StartsNumber() const;
    bool LexNumber(Token& t);
    bool ConvertReal(Token& t, const char* first, const char* last);
    bool ConvertInt(Token& t, const char* first, const char* last, char suffix);
    bool LexWord(Token& t);
    bool LexNaN(Token& t, size_t p);
    bool Peek(Token& t);                 // the next token, position unchanged
    void SkipBlanks();
    // Streamed: the next lines of the file after the window, the text
    // before the position dropped unless a look-ahead holds it. False at
    // the end of the file (or when not streamed).
    bool Refill();
    // Keeps the text from the position on while it lives (streamed).
    struct CHoldText {
        explicit CHoldText(CToken_istream& in) : m_in(in), m_before(in.m_keepFrom)
        {
            const size_t here = in.m_base + in.m_pos;
            in.m_keepFrom = here < m_before ? here : m_before;
        }
        ~CHoldText() { m_in.m_keepFrom = m_before; }
        CHoldText(const CHoldText&) = delete;
        CHoldText& operator=(const CHoldText&) = delete;
        CToken_istream& m_in;
        size_t m_before;
    };
    bool Fail(int line, const AString& what);
    static bool IsNameToken(const Token& t);
    static AString NameOf(const Token& t);
    bool ReadBlockHeader(AString& name, int& line);
    // With `take`, each item goes to it instead of into `block`.
    bool ParseBlockBody(CBlock& block, int beginLine, int depth,
                        const std::function<void(CBlock_item&&)>* take = nullptr);
    bool ParseItem(CBlock_item& item, int depth, bool inFunction);
    bool ParseScalarToken(const Token& t, CBlock_item& item, const AString& name, int depth);
    bool ParseFunctionArgs(CBlock_func& func, int depth);
    bool ParseVector(CBlock_vec& vec);
    bool ParseValue(ValueStorage& v);

    std::string m_text; // the whole text, or the window of a streamed file
    size_t m_pos = 0;   // in m_text
    size_t m_base = 0;  // the file's offset of m_text's first byte (streamed)
    std::unique_ptr<std::ifstream> m_source; // the streamed file
    std::filesystem::path m_sourcePath;
    size_t m_keepFrom = size_t(-1); // the file's offset from which a look-ahead holds the text
    int m_line = 1;
    bool m_open = false;
    bool m_failed = false;
    AString m_error;
    int m_errorLine = 0;
    const ItemsApart* m_apart = nullptr;
    bool m_apartTaken = false;
};

// Writes one block to a file: the text goes to a file beside it first and
// replaces the file only when completely written. False with a message on
// failure.
bool WriteBlockToFile(const std::filesystem::path& path, const CBlock& block, AString* error = nullptr);
bool WriteBlockToFile(const AString& path, const CBlock& block, AString* error = nullptr);
bool WriteBlockToFile(const wchar_t* path, const CBlock& block, AString* error = nullptr);
// Reads the one block of a file; anything but blanks and comments after it
// is an error. False with a message naming the line on failure.
bool ReadBlockFromFile(const std::filesystem::path& path, CBlock& block, AString& error);
bool ReadBlockFromFile(const AString& path, CBlock& block, AString& error);
bool ReadBlockFromFile(const wchar_t* path, CBlock& block, AString& error);
// The same, the items of the block's first block named `apart.block` handed
// to `apart.take` as they are read (CToken_istream::SetItemsApart). On
// failure some items may have been handed on already.
bool ReadBlockFromFile(const std::filesystem::path& path, CBlock& block, AString& error,
                       const CToken_istream::ItemsApart& apart);
// Puts the block into a file of top-level blocks: it replaces the first block
// of the same name (letter case ignored), or is appended; a missing file is
// created. The file is rewritten the same way as WriteBlockToFile; a file that
// does not read as blocks is left alone and the answer is false.
bool ReplaceBlockInFile(const std::filesystem::path& path, const CBlock& block, AString* error = nullptr);
// The same with a text in memory. BlockToText answers an empty text, with
// the reason in `error`, for a block the writer refuses.
std::string BlockToText(const CBlock& block, AString* error = nullptr);
bool BlockFromText(const std::string& utf8, CBlock& block, AString& error);

} // namespace io

using io::CToken_istream;
using io::CToken_ostream;
