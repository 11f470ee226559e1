#pragma once
// The abstract model: the topology of a meshed model apart from its mesh.
// Its bodies with their faces (and the mesh facets on each face, the
// cofacets) and edges (the chain of mesh segments along each, by point ids),
// the mesh points that stand for the model vertices, and which facet lies on
// which face. Written beside the model's mesh file as "<base>.2dmd".
//
// The file is text, one item a line: the indentation, then a tag such as
// "<body>", or a key, one blank and the value. A string value is the whole
// rest of its line, blanks included, so any text without a line break reads
// back as written; numbers read back exactly. Every read names the line it
// failed on, and a file written for another mesh (a checksum other than the
// expected one) is refused.
#include <iosfwd>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "halvane/AString.h"

class bsm_mesh;

struct bsm_abm_face {
    int face_id = 0;
    std::vector<std::pair<int, int>> cofacets; // (facet id, order)
};

struct bsm_abm_edge {
    unsigned long edge_id = 0;
    std::vector<std::pair<int, int>> chain; // mesh segments: (from id, to id)
};

struct bsm_abm_body {
    long body_id = 0;
    AString name;
    bool sheet_body = false;
    std::vector<bsm_abm_face> faces;
    std::vector<bsm_abm_edge> edges;
    std::map<unsigned long, int> model_vertices; // model vertex id -> mesh point id
};

class bsm_abstract_model {
public:
    AString model_name;
    AString user_unit_name;
    double unit_conv = 1.0;
    std::vector<bsm_abm_body> bodies;
    std::map<long, long> facet_face_map; // facet id -> face id

    static constexpr const wchar_t* kExtension = L"2dmd";
    static constexpr const wchar_t* kFormatVersion = L"tarvex_bsm_abstract_model_version 1.0.0";

    // Writes "<base>.2dmd" with the checksum text (the mesh's summary text).
    // False on failure, with LastError() set and logged.
    bool Write(const AString& base, const AString& checksum);
    // Reads "<base>.2dmd" and appends what it holds to the record. False on
    // failure (a missing or damaged file, a checksum other than `expected`),
    // with LastError() naming the line; the record may be partly filled.
    bool Read(const AString& base, const AString& expected);
    const AString& LastError() const { return m_error; }

    // Writer steps. Each throws the number of the place that failed (an int)
    // after setting LastError().
    void OpenTag(std::ostream& out, const wchar_t* tag, bool opening);
    void WriteStringValue(std::ostream& out, const wchar_t* key, const AString& value);
    void WriteDoubleValue(std::ostream& out, const wchar_t* key, double value);
    void WriteIntValue(std::ostream& out, const wchar_t* key, int value);
    void WriteLongValue(std::ostream& out, const wchar_t* key, long value);
    void WriteULongValue(std::ostream& out, const wchar_t* key, unsigned long value);

    // Reader steps, on the lines of `in`; they throw as the writer steps do.
    // SkipToKeyword passes over lines up to the one whose key (or tag) is
    // `keyword`; the Read...Value steps skip to their key and read its value.
    void SkipToKeyword(std::istream& in, const wchar_t* keyword);
    void ReadStringValue(std::istream& in, const wchar_t* key, AString& value);
    void ReadIntValue(std::istream& in, const wchar_t* key, int& value);
    void ReadLongValue(std::istream& in, const wchar_t* key, long& value);
    void ReadULongValue(std::istream& in, const wchar_t* key, unsigned long& value);
    void ReadDoubleValue(std::istream& in, const wchar_t* key, double& value);
    // True when the next line's key (or tag) is `keyword`; nothing is consumed.
    bool IsNextKeyword(std::istream& in, const wchar_t* keyword);

private:
    struct Line {
        std::string key;
        std::string value;
        bool has_value = false;
    };
    // "<tag>", the two keys with their values, "</tag>".
    void WriteTaggedPair(std::ostream& out, const wchar_t* tag, const wchar_t* first, const wchar_t* second,
                         const std::pair<int, int>& values);
    void WriteLine(std::ostream& out, const std::string& text, const AString& failure, int place);
    bool NextLine(std::istream& in, Line& line);
    [[noreturn]] void ReadFailure(const wchar_t* what, const wchar_t* key, int place);
    template <class T>
    void ReadNumber(std::istream& in, const wchar_t* key, const wchar_t* what, T& value, int place);
    void ReadBody(std::istream& in, bsm_abm_body& body);
    int ReadCount(std::istream& in, const wchar_t* key);

    int m_indent = 0;
    std::string m_indentText;
    AString m_error;
    int m_line = 0;          // lines read so far
    Line m_peeked;           // a line read ahead by IsNextKeyword
    bool m_hasPeeked = false;
};

// Checks every chain of every edge of the model against the mesh: both
// points exist and a segment joins them. Logs each fault and a line per
// edge; true when there is none.
bool CheckSegmentChains(bsm_mesh& mesh, const bsm_abstract_model& model);
