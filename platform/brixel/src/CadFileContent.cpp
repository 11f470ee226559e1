/*
 * Sorts files into CAD formats, either by the extension of a path or by the leading bytes and the
 * size, and tests whether a STEP, BRep or IGES text reaches its proper end. The content test goes
 * through one signature after another and returns at the first that fits, ending with kNone. The
 * three completeness tests look only at structure: a closing mark, a count of records, or line
 * totals per section. They do not parse geometry, so a true result says the text was not cut
 * short, not that its shapes are valid.
 */
#include "CadFileContent.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <map>

#include "BodyFileFormat.h"
#include "StlMesh.h"

namespace brixel {

namespace {

std::string Lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// The text after leading blanks and a UTF-8 byte order mark.
std::string TrimmedStart(const std::string& head)
{
    // A head shorter than three bytes compares unequal and starts at 0; one of blanks alone gives
    // an empty string.
    size_t i = head.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    while (i < head.size() && std::isspace(static_cast<unsigned char>(head[i])))
        ++i;
    return head.substr(i);
}

// IGES lines: 80 columns, the section letter in column 73 followed by the
// line's number in the section.
bool IsIgesLine(const std::string& line, char& section)
{
    if (line.size() < 80)
        return false;
    section = line[72];
    if (std::strchr("SGDPTC", section) == nullptr)
        return false;
    // Columns 74 to 80 may be padded with blanks, so "S      1" and "S0000001" both pass.
    for (size_t i = 73; i < 80; ++i)
        if (!std::isdigit(static_cast<unsigned char>(line[i])) && line[i] != ' ')
            return false;
    return true;
}

std::string FirstLine(const std::string& text)
{
    const size_t end = text.find('\n');
    std::string line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

} // namespace

CadFormat CadFormatOfName(const std::string& path)
{
    const size_t dot = path.find_last_of('.');
    const size_t slash = path.find_last_of('/');
    // A dot before the last slash belongs to a directory: "v1.step/part" has its dot at 2 and its
    // slash at 7, so it has no extension.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return CadFormat::kNone;
    const std::string ext = Lower(path.substr(dot + 1));
    if (ext == "step" || ext == "stp")
        return CadFormat::kStep;
    if (ext == "iges" || ext == "igs")
        return CadFormat::kIges;
    if (ext == "brep" || ext == "brp")
        return CadFormat::kBrep;
    if (ext == "stl")
        return CadFormat::kStl;
    return CadFormat::kNone;
}

CadFormat CadFormatOfContent(const std::string& head, unsigned long long fileSize)
{
    if (LooksLikeBodyFile(head))
        return CadFormat::kBodyFile;
    const std::string start = TrimmedStart(head);
    if (start.rfind("ISO-10303-21;", 0) == 0)
        return CadFormat::kStep;
    // The header is searched for within the first 256 bytes, as it need not be the first text of
    // the file.
    if (head.substr(0, 256).find("CASCADE Topology V") != std::string::npos)
        return CadFormat::kBrep;
    if (HasBinaryStlSize(head, fileSize))
        return CadFormat::kStl;
    if (start.size() >= 5 && Lower(start.substr(0, 5)) == "solid")
        return CadFormat::kStl;
    // IGES is tested on the untrimmed head, because its columns count from the first byte of the
    // line; skipping leading blanks would shift the section letter out of column 73.
    char section = 0;
    if (IsIgesLine(FirstLine(head), section) && (section == 'S' || section == 'G' || section == 'C'))
        return CadFormat::kIges;
    return CadFormat::kNone;
}

bool IsWholeStep(const std::string& data)
{
    // Only blanks, the odd end-of-file mark and the NUL bytes some writers
    // pad a file with may follow the closing line.
    constexpr const char* kEnd = "END-ISO-10303-21;";
    // The last mark counts, so the same text earlier in the data does no harm, and the tail of a
    // file is enough to decide.
    const size_t at = data.rfind(kEnd);
    if (at == std::string::npos)
        return false;
    for (size_t i = at + std::strlen(kEnd); i < data.size(); ++i)
        if (!std::isspace(static_cast<unsigned char>(data[i])) && data[i] != '\x1a' && data[i] != '\0')
            return false;
    return true;
}

bool IsWholeBrep(const std::string& data)
{
    // Each shape record ends with the line of its sub-shapes, closed by "*".
    const size_t header = data.rfind("\nTShapes ");
    if (header == std::string::npos)
        return false;
    // The 9 skips the newline and "TShapes ". Text that is no number gives 0, which the final test
    // refuses.
    const long announced = std::atol(data.c_str() + header + 9);
    long records = 0;
    // Searching from header + 1 passes over the newline that begins the match and finds the one
    // ending the count's line.
    size_t pos = data.find('\n', header + 1);
    bool stored = false; // the reference to the stored shape, after the records
    while (pos != std::string::npos && pos < data.size()) {
        const size_t start = pos + 1;
        size_t end = data.find('\n', start);
        if (end == std::string::npos)
            end = data.size();
        std::string line = data.substr(start, end - start);
        while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back())))
            line.pop_back();
        // With a count of 2, the second line ending in "*" completes the records, and the next
        // line that is not blank must be the reference.
        if (records < announced) {
            if (!line.empty() && line.back() == '*')
                ++records;
        } else if (!line.empty()) {
            // "+1 0": orientation and shape number, then its location.
            char* after = nullptr;
            // For "+1 0" this reads 1 and stops at the blank. Trailing blanks are already gone, so
            // a line cut off after "+1" has no blank there and fails.
            const long number = std::strtol(line.c_str() + 1, &after, 10);
            stored = (line[0] == '+' || line[0] == '-') && number >= 1 && number <= announced && after &&
                     *after == ' ';
            break;
        }
        // A last line without a newline is still examined, then npos ends the loop.
        pos = end < data.size() ? end : std::string::npos;
    }
    return announced > 0 && records == announced && stored;
}

bool IsWholeIges(const std::string& data)
{
    // Lines seen per section letter, to compare with the totals in the terminate line.
    std::map<char, long> lines;
    std::string terminate;
    size_t pos = 0;
    while (pos < data.size()) {
        size_t end = data.find('\n', pos);
        if (end == std::string::npos)
            end = data.size();
        std::string line = data.substr(pos, end - pos);
        pos = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.find_first_not_of(" \t\x1a") == std::string::npos)
            continue;
        if (!terminate.empty())
            return false; // text after the terminate section
        char section = 0;
        if (!IsIgesLine(line, section))
            return false;
        if (section == 'T')
            terminate = line;
        else
            ++lines[section];
    }
    if (terminate.empty())
        return false;
    // The terminate line: fields of 8 columns, a section letter and its line count.
    for (size_t field = 0; field + 8 <= 72; field += 8) {
        // Nine fields fill columns 1 to 72, as in "S      1G      3"; IsIgesLine made sure the
        // line is long enough. Blank fields are unused.
        const char section = terminate[field];
        if (section == ' ')
            continue;
        const std::string digits = terminate.substr(field + 1, 7);
        if (digits.find_first_not_of(" 0123456789") != std::string::npos)
            return false;
        // A section that never occurred counts as 0 here, so a total announced for missing lines
        // fails.
        if (std::atol(digits.c_str()) != lines[section])
            return false;
    }
    return true;
}

} // namespace brixel
