// SdrModel: the error list and the error file (".sdrerr").
//
// A record of the file is a BEGIN_ERR line (BEGIN_WARN for a warning), a line
// with its kind and message, the kind's own lines and an END_ERR (END_WARN)
// line. Each kind's own lines have one writer and one reader, side by side
// in a format of their own; kRecordFormats lists them all.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "SdrInterrogationManager/SdrModel.h"
#include "halvane/Diagnostics.h"

namespace {

// Reduces a wide message to ASCII, one output character per wchar_t, with '?' for codes outside 0
// to 127. The c >= 0 test matters where wchar_t is signed, because a negative value would pass the
// first comparison.
std::string Narrow(const AString& s)
{
    std::string out;
    for (wchar_t c : s)
        out += c < 128 && c >= 0 ? static_cast<char>(c) : '?';
    return out;
}

// Line reading of the error file: at most 510 characters per read.
bool ReadLine(FILE* f, char* buf)
{
    // The limit of 511 counts the terminating zero, so a buffer passed in needs at least 511
    // bytes. A line of 600 characters comes back in two reads, 510 characters first, and the
    // newline stays in the text when it fits.
    return std::fgets(buf, 511, f) != nullptr;
}

// What a kind's reader works with: the file positioned after the record's
// kind line, the model whose entities the record names, and the line last read.
class RecordReader {
public:
    // The file is shared with ReadErrorFile, which makes one reader per record and carries on from
    // wherever that reader stopped. The reader neither opens nor closes it.
    RecordReader(FILE* file, SdrModel& model) : mFile(file), mModel(model) {}

    // Reads the next line into Line(); false at the end of the file.
    bool NextLine() { return ReadLine(mFile, mLine); }
    // Holds meaningful text only after NextLine has returned true. The pointer stays the same, but
    // the next read overwrites what it points to.
    const char* Line() const { return mLine; }
    // Reads the next integer token of the stream, across line ends.
    bool ReadInt(int& v) { return std::fscanf(mFile, "%d", &v) == 1; }
    // Needed after ReadInt, which stops right behind a number or in front of text that is not one.
    // Without it the next NextLine would return the tail of a half-read line. The character is
    // kept in an int so that EOF differs from every byte value.
    void DropRestOfLine()
    {
        int c;
        while ((c = std::fgetc(mFile)) != EOF && c != '\n') {
        }
    }
    // Ids turn into pointers through the model, so its faces and bodies must be loaded before the
    // error file is read.
    SdrFace* FindFace(int id) const { return mModel.FindFace(id); }
    SdrBody* FindBody(int id) const { return mModel.FindBody(id); }

private:
    FILE* mFile;
    SdrModel& mModel;
    char mLine[512];
};

// One format per record kind: Write puts the record's own lines (between its
// kind line and its end line), Read takes them back and answers null for a
// record it cannot use (an entity the model does not hold, lines missing).

struct SelfIntersectingFaceFormat {
    using Record = SdrSelfIntersectingFace;
    // The words after the number are for people reading the file. Read parses the leading integer
    // and ignores the rest, a pattern the other formats share.
    static void Write(FILE* f, const Record& r) { std::fprintf(f, "%d Face id\n", SdrIdOf(r.GetFace())); }
    static std::unique_ptr<Record> Read(RecordReader& in)
    {
        int fid = 0;
        if (!in.NextLine() || std::sscanf(in.Line(), "%d", &fid) != 1)
            return nullptr;
        SdrFace* face = in.FindFace(fid);
        if (!face)
            return nullptr;
        auto r = std::make_unique<Record>();
        r->SetFace(face);
        return r;
    }
};

// Stores a body and two of its faces as three ids on one line.
struct SelfIntersectingBodyFormat {
    using Record = SdrSelfIntersectingBody;
    static void Write(FILE* f, const Record& r)
    {
        std::fprintf(f, "%d %d %d Body Face1 Face2 Ids\n", SdrIdOf(r.GetBody()), SdrIdOf(r.GetFace1()),
                     SdrIdOf(r.GetFace2()));
    }
    static std::unique_ptr<Record> Read(RecordReader& in)
    {
        int bid = 0, f1 = 0, f2 = 0;
        if (!in.NextLine() || std::sscanf(in.Line(), "%d %d %d", &bid, &f1, &f2) != 3)
            return nullptr;
        SdrBody* body = in.FindBody(bid);
        // Both faces are looked up within the body instead of the whole model, so a record whose
        // face id belongs to another body is refused. A missing body skips the lookups and fails
        // the test below.
        SdrFace* a = body ? body->FindFace(f1) : nullptr;
        SdrFace* b = body ? body->FindFace(f2) : nullptr;
        if (!body || !a || !b)
            return nullptr;
        auto r = std::make_unique<Record>();
        r->SetBody(body);
        r->SetFaces(a, b);
        return r;
    }
};

struct IncompatibleFacetingFormat {
    using Record = SdrIncompatibleFaceting;
    static void Write(FILE* f, const Record& r)
    {
        // A missing face, or a face without a body, is written as -1, so the line keeps its four
        // numbers.
        auto bodyOf = [](SdrFace* face) { return face && face->GetBody() ? face->GetBody()->GetId() : -1; };
        std::fprintf(f, "%d %d Face1 Face2 Id Bodyids %d %d\n", r.GetFace1() ? r.GetFace1()->GetId() : -1,
                     r.GetFace2() ? r.GetFace2()->GetId() : -1, bodyOf(r.GetFace1()), bodyOf(r.GetFace2()));
    }
    static std::unique_ptr<Record> Read(RecordReader& in)
    {
        int f1 = 0, f2 = 0;
        // Only the two face ids are taken. In "12 40 Face1 Face2 Id Bodyids 3 5" the 3 and 5 are
        // ignored, since the bodies can be reached from the faces found.
        if (!in.NextLine() || std::sscanf(in.Line(), "%d %d", &f1, &f2) != 2)
            return nullptr;
        SdrFace* a = in.FindFace(f1);
        SdrFace* b = in.FindFace(f2);
        if (!a || !b)
            return nullptr;
        auto r = std::make_unique<Record>();
        r->SetFaces(a, b);
        return r;
    }
};

struct MisalignedEntityFormat {
    using Record = SdrMisalignedEntity;
    static void Write(FILE* f, const Record& r)
    {
        std::fprintf(f, "%d %d %d %d Entity1, entity2, typeof1 typeof2\n", SdrIdOf(r.GetEntity1()),
                     SdrIdOf(r.GetEntity2()), r.GetType1(), r.GetType2());
    }
    static std::unique_ptr<Record> Read(RecordReader& in)
    {
        int i1 = 0, i2 = 0, t1 = 0, t2 = 0;
        if (!in.NextLine() || std::sscanf(in.Line(), "%d %d %d %d", &i1, &i2, &t1, &t2) != 4)
            return nullptr;
        TavDebug(L"SdrIM", 2, L"    MisalignedEntity %s : %d %d %d %d\n", "faces", i1, i2, t1, t2);
        // The ids are looked up as faces below, so both type codes have to say face. Any other
        // pairing is dropped here, before an id of another entity type could match an unrelated
        // face.
        if (t1 != Record::kFaceType || t2 != Record::kFaceType) {
            TavDebug(L"SdrIM", 2, L"      Not supported. Right now we only deal with face misalignment\n");
            return nullptr;
        }
        SdrFace* a = in.FindFace(i1);
        SdrFace* b = in.FindFace(i2);
        if (!a || !b) {
            TavDebug(L"SdrIM", 2, L"      Faces not found. Mismatched model and error file?\n");
            return nullptr;
        }
        auto r = std::make_unique<Record>();
        r->Set(a, b, t1, t2);
        return r;
    }
};

// A header line with the face id and edge count is followed by one line per edge. The count tells
// Read how many lines to take.
struct NonManifoldEdgeFormat {
    using Record = SdrNonManifoldEdge;
    static void Write(FILE* f, const Record& r)
    {
        std::fprintf(f, "%d %d Face1 N-NonManifold-Edges\n", SdrIdOf(r.GetFace()), r.GetEdgeCount());
        for (int i = 0; i < r.GetEdgeCount(); ++i) {
            const CPos3D& a = r.GetStart(i);
            const CPos3D& b = r.GetEnd(i);
            // Sixteen digits after the point make 17 significant digits, enough for an IEEE double
            // to come back with exactly the same value.
            std::fprintf(f, "    %d %.16le %.16le %.16le   %.16le %.16le %.16le NtriOnEdge From(x,y,z) To(x,y,z)\n",
                         r.GetTriangleCount(i), a.x(), a.y(), a.z(), b.x(), b.y(), b.z());
        }
    }
    static std::unique_ptr<Record> Read(RecordReader& in)
    {
        int fid = 0, n = 0;
        if (!in.NextLine() || std::sscanf(in.Line(), "%d %d", &fid, &n) != 2)
            return nullptr;
        SdrFace* face = in.FindFace(fid);
        if (!face || n <= 0) {
            TavDebug(L"SdrIM", 2, L"    no face?\n");
            return nullptr;
        }
        auto r = std::make_unique<Record>();
        r->SetFace(face);
        // Stops after n lines or at the end of the file. A line that does not give all seven
        // numbers is passed over but still counts towards n, so the record may end up with fewer
        // edges than its header announced.
        for (int i = 0; i < n && in.NextLine(); ++i) {
            int ntri = 0;
            double v[6];
            if (std::sscanf(in.Line(), "%d %le %le %le %le %le %le", &ntri, &v[0], &v[1], &v[2], &v[3], &v[4],
                            &v[5]) == 7)
                r->AddEdge(ntri, CPos3D(v[0], v[1], v[2]), CPos3D(v[3], v[4], v[5]));
        }
        // A record cut off before its first edge is dropped like one
        // that lists none: written again it could not be read back.
        if (r->GetEdgeCount() == 0) {
            TavDebug(L"SdrIM", 2, L"    no edges?\n");
            return nullptr;
        }
        return r;
    }
};

// Writes a header with the type and four list lengths, then one line per point, then all face ids
// on a single line. Nothing separates the lists on that line; only the header lengths tell where
// one ends and the next begins.
struct ModelMeshIntersectionFormat {
    using Record = SdrModelMeshIntersection;
    // Face lists longer than this are read no further.
    static constexpr int kMaxFacesRead = 100000;
    static void Write(FILE* f, const Record& r)
    {
        // The order of these counts has to match the list indices 0 to 3, because Read applies the
        // count at position l to list l.
        std::fprintf(f, "%d %d %d %d %d # Itype nfaces of pt, e1, e2 and tri\n", r.GetType(),
                     r.GetFaceCount(Record::kPointFaces), r.GetFaceCount(Record::kEdge1Faces),
                     r.GetFaceCount(Record::kEdge2Faces), r.GetFaceCount(Record::kTriangleFaces));
        // One format per point index: the point, begin and end of edge 1, begin and end of edge 2,
        // then the three triangle corners. A point added to Record needs an entry here too, as a
        // missing one would be a null format string.
        static const char* const kLines[Record::kNumPoints] = {
            "%18.10le %18.10le %18.10le XYZ Pt\n",       "%18.10le %18.10le %18.10le XYZ Ed1 Begin\n",
            "%18.10lf %18.10le %18.10le XYZ Ed1 End\n",  "%18.10le %18.10le %18.10le XYZ Ed2 Begin\n",
            "%18.10le %18.10le %18.10le XYZ Ed2 End\n",  "%18.10le %18.10le %18.10le XYZ Trivert1\n",
            "%18.10le %18.10le %18.10le XYZ Trivert2\n", "%18.10le %18.10le %18.10le XYZ Trivert3\n"};
        for (int k = 0; k < Record::kNumPoints; ++k) {
            const CPos3D& p = r.GetPoint(k);
            std::fprintf(f, kLines[k], p.x(), p.y(), p.z());
        }
        for (int l = 0; l < Record::kNumLists; ++l)
            for (int i = 0; i < r.GetFaceCount(l); ++i)
                std::fprintf(f, "%d ", SdrIdOf(r.GetFace(l, i)));
        std::fprintf(f, "faces ids of faces containing pt, ed1, ed2 and tri respectively\n");
    }
    static std::unique_ptr<Record> Read(RecordReader& in)
    {
        int t = 0, n[Record::kNumLists] = {0, 0, 0, 0};
        if (!in.NextLine())
            return nullptr;
        // The result is not checked: numbers that fail to parse stay 0, which leaves the lists
        // concerned empty, and the record is still made.
        std::sscanf(in.Line(), "%d %d %d %d %d", &t, &n[0], &n[1], &n[2], &n[3]);
        auto r = std::make_unique<Record>();
        r->SetType(t);
        // A point line that does not parse still sets its point, with 0 for each coordinate not
        // read. Points whose lines are absent because the file ended keep what the new record gave
        // them.
        for (int k = 0; k < Record::kNumPoints && in.NextLine(); ++k) {
            double x = 0, y = 0, z = 0;
            std::sscanf(in.Line(), "%lf %lf %lf", &x, &y, &z);
            r->SetPoint(k, CPos3D(x, y, z));
        }
        // With counts 1 2 0 1 and ids 5 7 8 9, list 0 gets 5, list 1 gets 7 and 8, list 2 stays
        // empty and list 3 gets 9. ReadInt is used instead of NextLine because a long id line
        // could exceed the line buffer.
        for (int l = 0; l < Record::kNumLists; ++l)
            for (int i = 0; i < n[l] && i < kMaxFacesRead; ++i) {
                int fid = -1;
                // The text that stopped ReadInt stays in the stream, so the lists that follow stop
                // at it as well.
                if (!in.ReadInt(fid))
                    break;
                // A face the model does not hold is left out, so that the
                // counts written again match the faces kept.
                if (SdrFace* face = fid >= 0 ? in.FindFace(fid) : nullptr)
                    r->AddFace(l, face);
            }
        // Skips the closing words of the id line, so that reading resumes at a line start.
        in.DropRestOfLine();
        return r;
    }
};

// Holds a single number. Read makes a record in any case, with a count of 0 if the line is absent
// or has no number.
struct TooManyIntersectionsFormat {
    using Record = SdrTooManyIntersections;
    static void Write(FILE* f, const Record& r)
    {
        std::fprintf(f, "%d Number of intersections not reported to error file\n", r.GetCount());
    }
    static std::unique_ptr<Record> Read(RecordReader& in)
    {
        int count = 0;
        if (in.NextLine())
            std::sscanf(in.Line(), "%d", &count);
        auto r = std::make_unique<Record>();
        r->SetCount(count);
        return r;
    }
};

struct MRLTooLargeFormat {
    using Record = SdrMRLTooLarge;
    static void Write(FILE* f, const Record& r)
    {
        const std::string& units = r.GetUnits();
        // Indices 0, 2, 4 are the values before and 1, 3, 5 those after, which gives the argument
        // order of SdrMRLTooLarge::Set. Units have to be one word, since Read takes them with
        // %511s and stops at the first blank.
        std::fprintf(f, "%d %lf %lf %lf %lf %lf %lf %lf %s bid, vol, surfarea, effthick bef and after MRL units\n",
                     SdrIdOf(r.GetBody()), r.mValues[0], r.mValues[2], r.mValues[4], r.mValues[1], r.mValues[3],
                     r.mValues[5], r.GetMRL(), units.c_str());
    }
    static std::unique_ptr<Record> Read(RecordReader& in)
    {
        int bid = 0;
        double v[7] = {0, 0, 0, 0, 0, 0, 0};
        char units[512] = {0};
        // Eight conversions are the id and seven numbers; the units word is an optional ninth. "5
        // 8 20 1 6 18 0.9 0.1 mm" gives body 5, volume 8, area 20 and thickness 1 before, then 6,
        // 18 and 0.9 after, and 0.1 as the MRL.
        if (!in.NextLine() || std::sscanf(in.Line(), "%d %lf %lf %lf %lf %lf %lf %lf %511s", &bid, &v[0], &v[1],
                                          &v[2], &v[3], &v[4], &v[5], &v[6], units) < 8)
            return nullptr;
        SdrBody* body = in.FindBody(bid);
        if (!body)
            return nullptr;
        auto r = std::make_unique<Record>();
        r->Set(body, v[0], v[1], v[2], v[3], v[4], v[5], v[6]);
        // Empty units leave the comment's first word in their place.
        if (std::strncmp(units, "Bodyid1", 7) != 0 && std::strncmp(units, "bid,", 4) != 0)
            r->SetUnits(units);
        return r;
    }
};

// Read is lenient about everything but the two bodies: numbers that do not parse stay at -1 and
// units that are not found become "NotSet".
struct ContactAreaChangeTooLargeFormat {
    using Record = SdrContactAreaChangeTooLarge;
    static void Write(FILE* f, const Record& r)
    {
        std::fprintf(f,
                     "%d %d %d %d %lf %lf %lf %s Bodyid1, bodyid2, NCommTriBef, NCommTriAft, CommAreaBef, CommAreaAft, "
                     "EffectiveMRL MRL Units\n",
                     SdrIdOf(r.mBody1), SdrIdOf(r.mBody2), r.mTrisBefore, r.mTrisAfter, r.mAreaBefore, r.mAreaAfter,
                     r.mEffectiveMRL, r.mUnits.c_str());
    }
    static std::unique_ptr<Record> Read(RecordReader& in)
    {
        int b1 = -1, b2 = -1, t1 = -1, t2 = -1;
        double a1 = -1.0, a2 = -1.0, mrl = -1.0;
        char units[512] = {0};
        std::string unitText = "NotSet";
        if (!in.NextLine())
            return nullptr;
        // %n stores the parse position only if all six numbers before it were read. A value still
        // at 0 therefore means there is no point from which to look for the MRL.
        int consumed = 0;
        // "3 4 10 12 1.5 2.0 0.1 mm" sets consumed to 17, just behind 2.0, and the second scan
        // takes 0.1 and mm from there.
        std::sscanf(in.Line(), "%d %d %d %d %lf %lf%n", &b1, &b2, &t1, &t2, &a1, &a2, &consumed);
        // With empty units the scan picks up the trailing comment's first word, "Bodyid1,", which
        // the comparison rejects. The MRL read in the same call is kept even then.
        if (consumed > 0 && std::sscanf(in.Line() + consumed, "%lf %511s", &mrl, units) == 2 &&
            std::strncmp(units, "Bodyid1", 7) != 0)
            unitText = units;
        SdrBody* body1 = in.FindBody(b1);
        SdrBody* body2 = in.FindBody(b2);
        if (!body1 || !body2) {
            TavDebug(L"SdrIM", 2,
                     L"    GM::RCACTLE Why body that could not be found in the model is mentioned in the sdrerr "
                     L"file?\n");
            return nullptr;
        }
        auto r = std::make_unique<Record>();
        // Areas go in before triangle counts, the reverse of their order on the line.
        r->Set(body1, body2, a1, a2, t1, t2, mrl);
        r->SetUnits(unitText);
        return r;
    }
};

struct VolumeMeshingFailureFormat {
    using Record = SdrVolumeMeshingFailure;
    static void Write(FILE* f, const Record& r)
    {
        std::fprintf(f, "%d %d #aurelon/ver6_stitching_flag failure_mode_enum\n", r.mStitching ? 1 : 0, r.mMode);
    }
    // Accepts whatever it finds: a value not read stays 0, and any non-zero first number counts as
    // true.
    static std::unique_ptr<Record> Read(RecordReader& in)
    {
        int s = 0, m = 0;
        if (in.NextLine())
            std::sscanf(in.Line(), "%d %d", &s, &m);
        auto r = std::make_unique<Record>();
        r->Set(s != 0, m);
        return r;
    }
};

// Keeps the body as a plain id and never looks it up, so the record survives even if the model
// does not hold that body.
struct EmptyTriangulationFormat {
    using Record = SdrEmptyTriangulation;
    static void Write(FILE* f, const Record& r)
    {
        std::fprintf(f, "%d %d # Body has no surface triangles\n", r.mBodyId, r.mSheetBody ? 1 : 0);
    }
    static std::unique_ptr<Record> Read(RecordReader& in)
    {
        // invalidID remains in place if the line gives no id.
        int bid = id::invalidID, sheet = 0;
        if (in.NextLine())
            std::sscanf(in.Line(), "%d %d", &bid, &sheet);
        auto r = std::make_unique<Record>();
        r->mBodyId = bid;
        r->mSheetBody = sheet != 0;
        return r;
    }
};

struct FaceRecoveryWasIncompleteFormat {
    using Record = SdrFaceRecoveryWasIncomplete;
    static void Write(FILE* f, const Record& r)
    {
        // The missing share of the defined area: 200 defined and 150 recovered give 25. A zero
        // defined area yields 0 instead of a division by zero.
        double pct = r.mDefinedArea != 0.0 ? (r.mDefinedArea - r.mRecoveredArea) * 100.0 / r.mDefinedArea : 0.0;
        std::fprintf(f, "%d %d %.12le %.12le %.12le #fid, bid, area_def, area_rec error_percen\n", r.mFaceId,
                     r.mBodyId, r.mDefinedArea, r.mRecoveredArea, pct);
    }
    static std::unique_ptr<Record> Read(RecordReader& in)
    {
        int fid = id::invalidID, bid = id::invalidID;
        double a = 0.0, b = 0.0;
        // The percentage, fifth on the line, is not read, since Write derives it afresh from the
        // two areas.
        if (in.NextLine())
            std::sscanf(in.Line(), "%d %d %lf %lf", &fid, &bid, &a, &b);
        auto r = std::make_unique<Record>();
        r->mFaceId = fid;
        r->mBodyId = bid;
        r->mDefinedArea = a;
        r->mRecoveredArea = b;
        return r;
    }
};

struct BodyHasTransparentTrianglesFormat {
    using Record = SdrBodyHasTransparentTriangles;
    static void Write(FILE* f, const Record& r)
    {
        // The transparent share of the defined area, so 50 out of 200 gives 25; a zero defined
        // area gives 0. As with face recovery, Read leaves this number alone.
        double pct = r.mDefinedArea != 0.0 ? r.mTransparentArea / r.mDefinedArea * 100.0 : 0.0;
        std::fprintf(f, "%d %.12le %.12le %.12le #bid, area_def, area_rec, Error_percen\n", r.mBodyId,
                     r.mDefinedArea, r.mTransparentArea, pct);
    }
    static std::unique_ptr<Record> Read(RecordReader& in)
    {
        int bid = id::invalidID;
        double a = 0.0, b = 0.0;
        if (in.NextLine())
            std::sscanf(in.Line(), "%d %lf %lf", &bid, &a, &b);
        auto r = std::make_unique<Record>();
        r->mBodyId = bid;
        r->mDefinedArea = a;
        r->mTransparentArea = b;
        return r;
    }
};

struct NonManifoldVerticesOn2DBodyFormat {
    using Record = SdrNonManifoldVerticesOn2DBody;
    static void Write(FILE* f, const Record& r)
    {
        std::fprintf(f, "%d %d #Body Num-NonManifold-Vertices\n", SdrIdOf(r.GetBody()), r.GetVertexCount());
        for (int i = 0; i < r.GetVertexCount(); ++i) {
            // Positions and edge counts are read with the same index, which holds because
            // AddVertex appends to both.
            const CPos3D& p = r.mPositions[static_cast<size_t>(i)];
            std::fprintf(f, "    %d %.16le %.16le %.16le  #NumModelEdgesOnVert v(x,y,z)\n",
                         r.mEdgeCounts[static_cast<size_t>(i)], p.x(), p.y(), p.z());
        }
    }
    static std::unique_ptr<Record> Read(RecordReader& in)
    {
        int bid = 0, n = 0;
        if (!in.NextLine() || std::sscanf(in.Line(), "%d %d", &bid, &n) != 2)
            return nullptr;
        SdrBody* body = in.FindBody(bid);
        if (!body || n <= 0) {
            TavDebug(L"SdrIM", 2, L"    no body?\n");
            return nullptr;
        }
        // A record keeps the vertices that read; one left with none is
        // refused like a count of none, so what is saved reads back.
        std::vector<std::pair<int, CPos3D>> vertices;
        // Like the edges of NonManifoldEdgeFormat, a line that does not parse uses up one of the n
        // turns without adding a vertex.
        for (int i = 0; i < n && in.NextLine(); ++i) {
            int c = 0;
            double x, y, z;
            if (std::sscanf(in.Line(), "%d %le %le %le", &c, &x, &y, &z) == 4)
                vertices.emplace_back(c, CPos3D(x, y, z));
        }
        if (vertices.empty()) {
            TavDebug(L"SdrIM", 2, L"    no vertices?\n");
            return nullptr;
        }
        // Built only once at least one vertex is known, so no record has to be discarded.
        auto r = std::make_unique<Record>();
        r->SetBody(body);
        for (const auto& [c, p] : vertices)
            r->AddVertex(c, p);
        return r;
    }
};

// One line with the body id and six numbers, all handled as doubles, including those the text
// calls a flag and a count.
struct IncompleteBodyRecoveryFormat {
    using Record = SdrIncompleteBodyRecovery;
    static void Write(FILE* f, const Record& r)
    {
        std::fprintf(f,
                     "%d %le %le %le %le %le %le# body_id planar_flag nfaces geom_area meshed_area error_percent planar "
                     "and curved\n",
                     r.mBodyId, r.mValues[0], r.mValues[1], r.mValues[2], r.mValues[3], r.mValues[4], r.mValues[5]);
    }
    static std::unique_ptr<Record> Read(RecordReader& in)
    {
        // The scan fills the record's fields directly. Fields it does not reach keep the values
        // the new record came with, and the record is returned even if the line is absent.
        auto r = std::make_unique<Record>();
        if (in.NextLine())
            std::sscanf(in.Line(), "%d %le %le %le %le %le %le", &r->mBodyId, &r->mValues[0], &r->mValues[1],
                        &r->mValues[2], &r->mValues[3], &r->mValues[4], &r->mValues[5]);
        in.NextLine(); // the record's end line
        return r;
    }
};

// A header with the facet id and the number of bodies is followed by one line of body ids. The ids
// are stored as numbers, without a lookup in the model.
struct FacetSharedByTooManyBodiesFormat {
    using Record = SdrFacetSharedByTooManyBodies;
    // Body lists longer than this are read no further.
    static constexpr int kMaxBodiesRead = 100000;
    static void Write(FILE* f, const Record& r)
    {
        std::fprintf(f, "%d %d # facet_id, num_bodies\n", r.mFacetId, r.GetBodyIdCount());
        for (int i = 0; i < r.GetBodyIdCount(); ++i)
            std::fprintf(f, " %d ", r.GetBodyId(i));
        std::fprintf(f, " # bodyids sharing this facet\n");
    }
    static std::unique_ptr<Record> Read(RecordReader& in)
    {
        int fid = 0, n = 0;
        if (!in.NextLine() || std::sscanf(in.Line(), "%d %d", &fid, &n) != 2)
            return nullptr;
        // Both numbers must be at least 1; a facet id of 0 or an empty list is refused.
        if (fid < 1 || n < 1) {
            TavDebug(L"SdrIM", 2, L"    fid <=0 and nbid <=0 ??\n");
            return nullptr;
        }
        auto r = std::make_unique<Record>();
        r->mFacetId = fid;
        for (int i = 0; i < n && i < kMaxBodiesRead; ++i) {
            int b = -1;
            // An unreadable id is stored as -1 instead of ending the list, so its length stays as
            // announced up to the limit. A header count of 3 over "7 9 #" gives 7, 9, -1.
            if (!in.ReadInt(b))
                b = -1;
            r->AddBodyId(b);
        }
        // The closing comment follows the last id on the same line and has to be passed before
        // lines are read again.
        in.DropRestOfLine();
        return r;
    }
};

// A kind's format with the record type erased, for the table.
struct RecordFormat {
    // The record class's kKind, which links a stored number to its pair of functions. FindFormat
    // returns the first match, so two formats must not share a kind.
    int kind;
    void (*write)(FILE*, const SdrError&);
    std::unique_ptr<SdrError> (*read)(RecordReader&);
};

// Wraps a format's Write and Read in lambdas without captures, which convert to the plain function
// pointers of the table. The static_cast is unchecked, so write may be called only with a record
// whose kind is Record::kKind; WriteRecord ensures this by choosing the format from the record
// itself.
template <class Format>
constexpr RecordFormat FormatOf()
{
    using Record = typename Format::Record;
    return {Record::kKind, [](FILE* f, const SdrError& e) { Format::Write(f, static_cast<const Record&>(e)); },
            [](RecordReader& in) -> std::unique_ptr<SdrError> { return Format::Read(in); }};
}

// Every kind the error file holds; a plain record (kind -1) has no lines of its own.
constexpr RecordFormat kRecordFormats[] = {
    FormatOf<SelfIntersectingFaceFormat>(),        FormatOf<SelfIntersectingBodyFormat>(),
    FormatOf<IncompatibleFacetingFormat>(),        FormatOf<MisalignedEntityFormat>(),
    FormatOf<NonManifoldEdgeFormat>(),             FormatOf<ModelMeshIntersectionFormat>(),
    FormatOf<TooManyIntersectionsFormat>(),        FormatOf<MRLTooLargeFormat>(),
    FormatOf<ContactAreaChangeTooLargeFormat>(),   FormatOf<VolumeMeshingFailureFormat>(),
    FormatOf<EmptyTriangulationFormat>(),          FormatOf<FaceRecoveryWasIncompleteFormat>(),
    FormatOf<BodyHasTransparentTrianglesFormat>(), FormatOf<NonManifoldVerticesOn2DBodyFormat>(),
    FormatOf<IncompleteBodyRecoveryFormat>(),      FormatOf<FacetSharedByTooManyBodiesFormat>(),
};

// Returns a pointer into the constant table, valid for the whole run, or null for a kind that has
// no format.
const RecordFormat* FindFormat(int kind)
{
    for (const RecordFormat& format : kRecordFormats)
        if (format.kind == kind)
            return &format;
    return nullptr;
}

// The message is written for people only: ReadErrorFile parses just the number in front of it, and
// a record read back takes its message from its constructor. Level and kept-on-clear state are not
// written either, whereas the warning state is carried by the BEGIN and END words.
void WriteRecord(FILE* f, const SdrError& e)
{
    const bool warn = e.IsWarning();
    std::fprintf(f, "%s \n%d %s\n", warn ? "BEGIN_WARN" : "BEGIN_ERR", e.GetErrorKind(),
                 Narrow(e.GetMessage()).c_str());
    // A record without a format still gets its BEGIN, kind and END lines. Reading such a file back
    // skips it.
    if (const RecordFormat* format = FindFormat(e.GetErrorKind()))
        format->write(f, e);
    std::fprintf(f, "%s \n", warn ? "END_WARN" : "END_ERR");
}

} // namespace

// The record must have been allocated with new, because RemoveWarnings, DropFixedErrors and
// ClearErrors delete what they take off the list. Null is refused with false.
bool SdrModel::AppendError(SdrError* record)
{
    if (!record)
        return false;
    return mErrors.Add(record);
}

// Writes in list order to a file the caller has opened and will close. The verbose flag affects
// only the log.
bool SdrModel::SaveErrorsToFile(FILE* file, bool verbose)
{
    for (SdrError* e = FirstError(); e; e = NextError(e)) {
        WriteRecord(file, *e);
        if (verbose)
            TavDebug(L"SdrIM", 2, L"  Saved error of kind %d severity %d\n", e->GetErrorKind(), e->GetSeverity());
    }
    return true;
}

bool SdrModel::SaveErrorFile(bool verbose)
{
    // An empty list counts as success without the file being opened, so none is created and an
    // existing one stays as it is.
    if (mErrors.IsEmpty())
        return true;
    // Mode "w" empties an existing file, so the list replaces its former contents instead of
    // adding to them.
    FILE* f = std::fopen(PathOf(mErrorFileName).c_str(), "w");
    if (!f) {
        TavDebug(L"SdrIM", 2, L"error file could not be opened!\n");
        return false;
    }
    SaveErrorsToFile(f, verbose);
    std::fclose(f);
    return true;
}

// Adds to the current list without clearing it first. A caller wanting only the file's records has
// to call ClearErrors(true) beforehand.
bool SdrModel::OpenAndReadErrorFile()
{
    FILE* f = std::fopen(PathOf(mErrorFileName).c_str(), "r");
    if (!f) {
        TavDebug(L"SdrIM", 2, L"error file could not be opened!\n");
        return false;
    }
    bool ok = ReadErrorFile(f);
    std::fclose(f);
    return ok;
}

bool SdrModel::RemoveErrorFile()
{
    // Setting this environment variable keeps the file on disk, whatever its value. The result is
    // then false, the same as for a failed removal.
    if (std::getenv("SaveSdrErrFile"))
        return false;
    std::string path = PathOf(mErrorFileName);
    if (std::remove(path.c_str()) == 0) {
        TavDebug(L"SdrIM", 2, L"  Error file %s was removed.\n", path.c_str());
        return true;
    }
    TavDebug(L"SdrIM", 2, L"  Error file %s does not exist or could not be removed.\n", path.c_str());
    return false;
}

void SdrModel::RemoveWarnings()
{
    for (SdrError* e = FirstError(); e;) {
        // The successor is fetched before the record may be deleted, since NextError cannot be
        // asked about a deleted one. DropFixedErrors and ClearErrors walk the list in the same
        // way.
        SdrError* next = NextError(e);
        // Both conditions are needed: errors stay, and so do warnings marked to be kept.
        if (e->IsWarning() && !e->IsKeptOnClear()) {
            mErrors.Remove(e);
            delete e;
        }
        e = next;
    }
}

// Removes every record of four kinds and rewrites the file only if some were found. It does not
// test whether the problems are gone, so it should be called once they have been repaired.
bool SdrModel::DropFixedErrors()
{
    int removed = 0;
    for (SdrError* e = FirstError(); e;) {
        SdrError* next = NextError(e);
        const int k = e->GetErrorKind();
        // Neither the warning state nor IsKeptOnClear is consulted here, unlike in RemoveWarnings
        // and ClearErrors.
        if (k == SdrSelfIntersectingFace::kKind || k == SdrSelfIntersectingBody::kKind ||
            k == SdrIncompatibleFaceting::kKind || k == SdrNonManifoldEdge::kKind) {
            mErrors.Remove(e);
            delete e;
            ++removed;
        }
        e = next;
    }
    if (removed > 0) {
        TavDebug(L"SdrIM", 2, L"  Removed %d fixed errors. Saving the error file again\n", removed);
        return SaveErrorFile(true);
    }
    TavDebug(L"SdrIM", 2, L"  No change to error list. Leave sdrerr file alone\n");
    return true;
}

// With all set, kept records go too; otherwise errors and warnings alike are removed unless
// IsKeptOnClear holds.
void SdrModel::ClearErrors(bool all)
{
    for (SdrError* e = FirstError(); e;) {
        SdrError* next = NextError(e);
        if (all || !e->IsKeptOnClear()) {
            mErrors.Remove(e);
            delete e;
        }
        e = next;
    }
}

// Looks for BEGIN lines and hands each record to the format of its kind. Lines between records,
// END lines among them, match no BEGIN word and are skipped, which also lets reading recover after
// a refused record. Reaching the end of the file gives true even if no record was usable; false
// means a null file.
bool SdrModel::ReadErrorFile(FILE* file)
{
    if (!file)
        return false;
    char line[512];
    while (ReadLine(file, line)) {
        TavDebug(L"SdrIM", 2, L"%s", line);
        char word[16] = {0};
        // Ten characters are just enough for BEGIN_WARN. Reading a word also drops the blank
        // written after it, and an empty line yields no word and is skipped.
        if (std::sscanf(line, "%10s", word) != 1)
            continue;
        bool warning = std::strncmp(word, "BEGIN_WARN", 10) == 0;
        if (!warning && std::strncmp(word, "BEGIN_ERR", 9) != 0)
            continue;
        if (!ReadLine(file, line))
            return true;
        int kind = 0;
        std::sscanf(line, "%d", &kind);
        TavDebug(L"SdrIM", 2, L"     Error Type %d\n", kind);
        const RecordFormat* format = FindFormat(kind);
        RecordReader in(file, *this);
        // An unknown kind or a refused record leaves made null. Its remaining lines are then
        // passed over by the loop above.
        if (std::unique_ptr<SdrError> made = format ? format->read(in) : nullptr) {
            if (warning)
                made->MarkAsWarning();
            // release hands ownership to the list, from which the removal methods later delete the
            // record.
            AppendError(made.release());
        }
    }
    return true;
}
