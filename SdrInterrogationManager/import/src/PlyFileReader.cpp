// The text PLY reader of the model import.
#include "SdrInterrogationManager/PlyFileReader.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "SdrInterrogationManager/SdrImportModel.h"
#include "SdrInterrogationManager/SdrModelMaker.h"
#include "bsmmesh/bsm_predicates.h"
#include "bsmmesh/bsm_tolerance.h"
#include "halvane/Diagnostics.h"

namespace {

// Turns a text PLY file of triangles into vertices and triangles of a body. SdrImportPlyFile
// drives the reader in a fixed order: Open, ReadHeader, one ReadVertex per promised vertex, then
// one ReadFace per promised face, since the counts come from the header and the file is read
// forward in one pass. The reading methods get their words from ReadLine, which refills mTokens
// and advances mLineNumber, so messages can name the current line. Face lines refer to vertices by
// their place in the file, so unusable vertices keep a place in the list too.
bool Begins(const std::string& word, const char* prefix) { return word.compare(0, std::strlen(prefix), prefix) == 0; }

// The whole word must be a number: for "12a" strtol stops at the 'a', *end is not 0 and the answer
// is false. An empty word would pass the *end test, hence the separate check. out is written even
// when the answer is false.
bool ToInt(const std::string& word, long& out)
{
    char* end = nullptr;
    out = std::strtol(word.c_str(), &end, 10);
    return end && *end == 0 && !word.empty();
}

// strtod also takes spellings such as "nan" and "inf", so a true answer does not promise a finite
// value; SdrImportPlyFile tests that itself.
bool ToDouble(const std::string& word, double& out)
{
    char* end = nullptr;
    out = std::strtod(word.c_str(), &end);
    return end && *end == 0 && !word.empty();
}

} // namespace

PlyFileReader::PlyFileReader(const std::string& path) : mPath(path) {}

PlyFileReader::~PlyFileReader() { Close(); }

bool PlyFileReader::Open()
{
    // A second Open starts again at the first line, so an earlier handle is given back first.
    Close();
    mFile = std::fopen(mPath.c_str(), "rb");
    mEnd = false;
    mLineNumber = 0;
    return mFile != nullptr;
}

void PlyFileReader::Close()
{
    if (mFile)
        std::fclose(mFile);
    // The null handle lets Close run twice, as happens when the importer closes the reader and the
    // destructor follows.
    mFile = nullptr;
}

// Answers true at the end of the file too, with no words and mEnd set; false stands for a read
// error or a file that is not open. An empty word list therefore means a blank line or the end,
// and mEnd tells them apart. A last line without a newline is still delivered; the call after it
// sets mEnd.
bool PlyFileReader::ReadLine()
{
    ++mLineNumber;
    mTokens.clear();
    if (!mFile)
        return false;
    char buffer[4096];
    if (!std::fgets(buffer, sizeof buffer, mFile)) {
        if (std::ferror(mFile)) {
            TavDebug(L"SdrIM", 2, L" Error in reading m_fp CLN %d\n", mLineNumber);
            return false;
        }
        mEnd = true;
        return true;
    }
    const size_t length = std::strlen(buffer);
    // The rest of an overlong line is dropped.
    if (length == sizeof buffer - 1 && buffer[length - 1] != '\n') {
        // Left unread, the tail would come back from the next call as a line of its own and be
        // taken for another vertex or face.
        int c;
        while ((c = std::fgetc(mFile)) != EOF && c != '\n') {
        }
    }
    for (char* p = buffer; *p;) {
        while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n')
            ++p;
        char* start = p;
        while (*p && *p != ' ' && *p != '\t' && *p != '\r' && *p != '\n')
            ++p;
        if (p > start)
            mTokens.emplace_back(start, p);
    }
    return true;
}

bool PlyFileReader::ReadHeader()
{
    // An element that the header does not name keeps the count 0. Lines that fit no branch below,
    // such as "ply", comments and further properties, are passed over.
    mVertexCount = mFaceCount = 0;
    for (;;) {
        if (!ReadLine())
            return false;
        if (mTokens.empty()) {
            // At the end of the file ReadLine goes on answering true without words, so a header
            // lacking end_header would loop forever without this test.
            if (mEnd)
                return false;
            continue;
        }
        // A copy, because the ReadLine calls in the branches below refill mTokens.
        const std::vector<std::string> t = mTokens;
        if (t[0] == "format" && t.size() > 1 && t[1] != "ascii") {
            TavDebug(L"SdrIM", 2, L" The ply file's format is %s; only ascii ply files are read\n", t[1].c_str());
            mBinary = true;
            return false;
        }
        if (t[0] == "element" && t.size() > 1 && t[1] == "vertex") {
            long n = 0;
            if (t.size() < 3 || !ToInt(t[2], n) || n < 0 || n > 100000000)
                return false;
            mVertexCount = static_cast<int>(n);
            const char* axis[3] = {"x", "y", "z"};
            const wchar_t* message[3] = {L" property x line not found? CLN %d\n", L" property y line not found? %d \n",
                                         L" property z line not found? %d\n"};
            // The lines right after the element line must be x, y and z in this order, because
            // ReadVertex takes the first three words of a vertex line as the position. Properties
            // after them do no harm: their values are surplus words that ReadVertex does not look
            // at.
            for (int k = 0; k < 3; ++k) {
                if (!ReadLine() || mTokens.size() < 3 || !Begins(mTokens[0], "property") ||
                    !Begins(mTokens[2], axis[k])) {
                    TavDebug(L"SdrIM", 2, message[k], mLineNumber);
                    return false;
                }
            }
        } else if (Begins(t[0], "element") && t.size() > 1 && Begins(t[1], "face")) {
            long n = 0;
            if (t.size() < 3 || !ToInt(t[2], n) || n < 0 || n > 100000000)
                return false;
            mFaceCount = static_cast<int>(n);
            if (!ReadLine() || mTokens.size() < 5 || !Begins(mTokens[0], "property") || !Begins(mTokens[1], "list") ||
                !Begins(mTokens[4], "vertex_indices")) {
                TavDebug(L"SdrIM", 2, L" property list vertex_indices not found? %d\n", mLineNumber);
                return false;
            }
        } else if (t[0] == "end_header") {
            TavDebug(L"SdrIM", 2, L"End header. found break out %d\n", mLineNumber);
            return true;
        }
    }
}

// Parses into a local array first, so a false answer leaves position as the call before set it.
// SdrImportPlyFile relies on this to repeat a position.
bool PlyFileReader::ReadVertex(double position[3])
{
    if (!ReadLine() || mTokens.size() < 3)
        return false;
    double v[3];
    for (int k = 0; k < 3; ++k)
        if (!ToDouble(mTokens[static_cast<size_t>(k)], v[k]))
            return false;
    for (int k = 0; k < 3; ++k)
        position[k] = v[k];
    return true;
}

// Takes exactly "3 i j k". A negative index passes here if it fits an int; the importer holds the
// indices against the vertex count.
bool PlyFileReader::ReadFace(int& i, int& j, int& k)
{
    if (!ReadLine())
        return false;
    if (mTokens.size() != 4) {
        if (!mTokens.empty())
            TavDebug(L"SdrIM", 2, L" unexpected number of tokens %d CLN %d\n", static_cast<int>(mTokens.size()),
                     mLineNumber);
        return false;
    }
    if (mTokens[0] != "3")
        return false;
    long v[3];
    for (int n = 0; n < 3; ++n)
        if (!ToInt(mTokens[static_cast<size_t>(n + 1)], v[n]) || v[n] < -2147483647 || v[n] > 2147483647)
            return false;
    i = static_cast<int>(v[0]);
    j = static_cast<int>(v[1]);
    k = static_cast<int>(v[2]);
    return true;
}

// Dereferences all three pointers, so null must be ruled out first, as the issue lambda does.
bool PlyFileReader::IsTinyTriangle(const SdrVertex* a, const SdrVertex* b, const SdrVertex* c)
{
    return TriangleArea(*a, *b, *c) < bsm::MinD * bsm::MinD;
}

// A false answer does not mean an empty body: triangles issued before the reading stopped stay in
// it. nextFaceId is the caller's counter, carried on from one import to the next.
bool SdrImportPlyFile(PlyFileReader& reader, SdrModel* model, SdrBody* body, double scale, int& nextFaceId)
{
    if (!body || !reader.Open() || !reader.ReadHeader()) {
        TavDebug(L"SdrIM", 2, L"Not a known ply format file\n");
        SdrSetImportError(reader.IsBinary() ? "The ply file is binary; only text ply files are read."
                                            : "Not a known ply format file.");
        reader.Close();
        return false;
    }
    std::vector<CPos3D> positions;
    std::vector<bool> usable;
    // The count is so far only the header's claim. At most 1048576 places are reserved; a larger
    // file grows the vector as its vertices arrive.
    positions.reserve(static_cast<size_t>(std::min(reader.GetVertexCount(), 1 << 20)));
    double position[3] = {0, 0, 0};
    SdrImportBox box;
    int badVertices = 0, firstBad = 0;
    for (int n = 0; n < reader.GetVertexCount(); ++n) {
        const bool read = reader.ReadVertex(position);
        if (!read && reader.AtEnd()) {
            SdrSetImportError("The ply file ends after " + std::to_string(n) + " of its " +
                              std::to_string(reader.GetVertexCount()) + " vertices.");
            reader.Close();
            return false;
        }
        // A line without three numbers repeats the position before it (the
        // same body vertex); that is no failure. One that is not finite gives
        // no vertex, and the triangles on it are dropped and reported.
        if (!read)
            TavDebug(L"SdrIM", 2, L"  Vertex line %d has fewer than three numbers; the position before it is kept\n",
                     reader.GetLineNumber());
        // Scaled before the finite test, so a product that overflows is caught as well.
        const CPos3D p(position[0] * scale, position[1] * scale, position[2] * scale);
        const bool finite = SdrIsFinitePosition(p);
        if (read && !finite && badVertices++ == 0)
            firstBad = reader.GetLineNumber();
        // The placeholder keeps positions and usable in step with the file: dropping the entry
        // would shift the index of all later vertices.
        positions.push_back(finite ? p : CPos3D());
        usable.push_back(finite);
        if (finite)
            box.Widen(p);
    }
    // A model without a box yet is framed by the vertices (as the STL and
    // Nastran imports frame theirs).
    if (!model->GetMesh()->point_tree)
        SdrSetModelBoxFromData(model, box, 1e-8, nextFaceId);
    // Made after the box is in place and in file order, so vertices[n] answers to index n of a
    // face line; null marks an unusable one.
    std::vector<SdrVertex*> vertices;
    vertices.reserve(positions.size());
    for (size_t n = 0; n < positions.size(); ++n)
        vertices.push_back(usable[n] ? SdrModelMaker::GetBodyVertex(positions[n].x(), positions[n].y(),
                                                                    positions[n].z(), body)
                                     : nullptr);
    const int faces = reader.GetFaceCount();
    // A progress message about every tenth of the faces: 250 faces give a step of 25 and messages
    // at 1, 26, 51 and so on. Below 10 faces the step is 0, which the test before the modulo must
    // catch.
    const int step = static_cast<int>(faces * 0.1);
    bool ok = true;
    int read = 0, triangles = 0, unusable = 0;
    auto issue = [&](SdrVertex* a, SdrVertex* b, SdrVertex* c) {
        ++triangles;
        if (!a || !b || !c) {
            ++unusable;
            return;
        }
        // Different indices can lead to the same vertex, so the pointers are compared, not the
        // indices. These triangles are dropped without counting as unusable.
        if (a == b || b == c || a == c || PlyFileReader::IsTinyTriangle(a, b, c))
            return;
        // Each face takes the counter's next value (8 when it stands at 7).
        SdrFace* face = SdrModelMaker::CreateFace(++nextFaceId, body);
        SdrFacet* facet = face ? SdrModelMaker::IssueGlobalFacet(body, id::invalidID) : nullptr;
        if (!facet || !SdrModelMaker::CreateCofacet(face, facet, 0))
            return;
        SdrModelMaker::IssueBodyTriangle(a, b, c, facet, body);
    };
    // Taken after the box step, which is given the counter as well, so a difference at the end
    // comes from the triangles alone.
    const int firstFaceId = nextFaceId;
    int idx[3] = {0, 0, 0};
    const int count = 3;
    for (int n = 1; n <= faces; ++n) {
        // The first face line that is not "3 i j k" ends the reading. Faces the
        // header promised are then missing, so the answer is false with the
        // line named: a true would hide a body with holes.
        if (!reader.ReadFace(idx[0], idx[1], idx[2])) {
            if (reader.AtEnd())
                SdrSetImportError("The ply file ends after " + std::to_string(read) + " of its " +
                                  std::to_string(faces) + " faces.");
            else
                SdrSetImportError("The ply file's face line " + std::to_string(reader.GetLineNumber()) +
                                  " is not a triangle (\"" +
                                  (reader.Tokens().empty() ? std::string() : reader.Tokens()[0]) +
                                  "\" vertices, " + std::to_string(reader.Tokens().size()) +
                                  " words); the reading ended after " + std::to_string(read) + " of its " +
                                  std::to_string(faces) + " faces.");
            ok = false;
            break;
        }
        ++read;
        if (step > 0 && n % step == 1)
            TavDebug(L"SdrIM", 2, L"    Finished reading %d out of %d tri\n", n, faces);
        // Indices count from 0: with 8 vertices, 0 to 7 are valid. The test must come before
        // vertices is indexed below.
        const int size = static_cast<int>(vertices.size());
        bool inside = true;
        for (int c = 0; c < count; ++c)
            inside = inside && idx[c] >= 0 && idx[c] < size;
        if (!inside) {
            TavDebug(L"SdrIM", 2, L"  Face %d uses a vertex index outside 0..%d. Reading ends\n", n, size - 1);
            SdrSetImportError("The ply file's face " + std::to_string(n) + " uses a vertex index outside the " +
                              std::to_string(size) + " vertices.");
            ok = false;
            break;
        }
        issue(vertices[static_cast<size_t>(idx[0])], vertices[static_cast<size_t>(idx[1])],
              vertices[static_cast<size_t>(idx[2])]);
    }
    // The face ids were taken before use: the counter goes past the last one,
    // so that the next reader's first face does not take it again.
    if (nextFaceId != firstFaceId)
        ++nextFaceId;
    if (badVertices > 0) {
        SdrSetImportError("The ply file has " + std::to_string(badVertices) +
                          " vertex lines that are not finite (first at line " + std::to_string(firstBad) +
                          "); " + std::to_string(unusable) + " triangles on them were dropped");
        ok = false;
    }
    // A header without a face element ends here too, since its face count stays 0.
    if (faces == 0) {
        SdrSetImportError("The ply file holds no face: no triangle was made");
        ok = false;
    }
    // Triangles on unusable vertices are already reported and are left out of the expected number:
    // of 100 triangles with 4 unusable, 96 are held against the body.
    if (!SdrCheckImportedTriangles("The ply file", triangles - unusable, body->NumTriangles(), model->GetMinD()))
        ok = false;
    TavDebug(L"SdrIM", 2, L"Issued %d triangles and %d Verts\n", body->NumTriangles(),
             static_cast<int>(body->GetMesh()->point_list.size()));
    reader.Close();
    return ok;
}
