#pragma once
// PlyFileReader: the text PLY reader of the model import. The header is read
// up to "end_header" (the vertex element with its x, y and z properties, the
// face element with its vertex_indices list); then the vertex lines (three
// numbers) and the face lines ("3" and three zero-based indices, or "4" and
// four: a quadrilateral, split into two triangles). A file whose format is
// binary is refused as such; face indices outside the vertex table end the
// reading with a message.
#include <cstdio>
#include <string>
#include <vector>

class SdrModel;
class SdrBody;
class SdrVertex;

class PlyFileReader {
public:
    explicit PlyFileReader(const std::string& path);
    ~PlyFileReader();
    PlyFileReader(const PlyFileReader&) = delete;
    PlyFileReader& operator=(const PlyFileReader&) = delete;

    bool Open();
    // One line (at most 4095 characters) split at white space; false on a read error.
    bool ReadLine();
    bool ReadHeader();
    bool ReadVertex(double position[3]);
    // A face line "3 i j k"; false for any other line (the words of the line
    // stay in Tokens()).
    bool ReadFace(int& i, int& j, int& k);
    static bool IsTinyTriangle(const SdrVertex* a, const SdrVertex* b, const SdrVertex* c);
    void Close();

    int GetVertexCount() const { return mVertexCount; }
    int GetFaceCount() const { return mFaceCount; }
    int GetLineNumber() const { return mLineNumber; }
    bool IsBinary() const { return mBinary; }
    bool AtEnd() const { return mEnd; }
    const std::vector<std::string>& Tokens() const { return mTokens; }

private:
    std::string mPath;
    FILE* mFile = nullptr;
    std::vector<std::string> mTokens;
    int mVertexCount = 0;
    int mFaceCount = 0;
    int mLineNumber = 0;
    bool mEnd = false;
    bool mBinary = false;
};

// Reads the file into the body: one face and facet per accepted triangle,
// face ids from the counter (each import takes the counter's value and
// advances it, so that imports never share a face id). A model without a box
// yet is framed by the file's vertices. At most the header's count of face
// lines is read. False (with the error) for an unreadable header, a binary
// file, a face index outside the vertex table, a file that ends before its
// vertices or faces do, a file without faces, a vertex line without three
// finite numbers (its faces are dropped), a face line that is no triangle or
// quadrilateral (the reading ends there), or faces of which no triangle
// could be made; the body keeps what was made.
bool SdrImportPlyFile(PlyFileReader& reader, SdrModel* model, SdrBody* body, double scale, int& nextFaceId);
