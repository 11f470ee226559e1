// SdrModel: the error list and the error file (".sdrerr").
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "SdrInterrogationManager/SdrModel.h"
#include "halvane/Diagnostics.h"

namespace {

int IdOr(const SdrBase* e) { return e ? e->GetId() : id::invalidID; }

std::string Narrow(const AString& s)
{
    std::string out;
    for (wchar_t c : s)
        out += c < 128 && c >= 0 ? static_cast<char>(c) : '?';
    return out;
}

void WriteRecord(FILE* f, SdrError* e)
{
    const bool warn = e->GetSeverity() == 2;
    std::fprintf(f, "%s \n%d %s\n", warn ? "BEGIN_WARN" : "BEGIN_ERR", e->GetErrorKind(),
                 Narrow(e->GetMessage()).c_str());
    switch (e->GetErrorKind()) {
    case 1:
        std::fprintf(f, "%d Face id\n", IdOr(static_cast<SdrSelfIntersectingFace*>(e)->GetFace()));
        break;
    case 2: {
        auto* r = static_cast<SdrSelfIntersectingBody*>(e);
        std::fprintf(f, "%d %d %d Body Face1 Face2 Ids\n", IdOr(r->GetBody()), IdOr(r->GetFace1()), IdOr(r->GetFace2()));
        break;
    }
    case 3: {
        auto* r = static_cast<SdrIncompatibleFaceting*>(e);
        auto bodyOf = [](SdrFace* f) { return f && f->GetBody() ? f->GetBody()->GetId() : -1; };
        std::fprintf(f, "%d %d Face1 Face2 Id Bodyids %d %d\n", r->GetFace1() ? r->GetFace1()->GetId() : -1,
                     r->GetFace2() ? r->GetFace2()->GetId() : -1, bodyOf(r->GetFace1()), bodyOf(r->GetFace2()));
        break;
    }
    case 4: {
        auto* r = static_cast<SdrMisalignedEntity*>(e);
        std::fprintf(f, "%d %d %d %d Entity1, entity2, typeof1 typeof2\n", IdOr(r->GetEntity1()),
                     IdOr(r->GetEntity2()), r->GetType1(), r->GetType2());
        break;
    }
    case 5: {
        auto* r = static_cast<SdrNonManifoldEdge*>(e);
        std::fprintf(f, "%d %d Face1 N-NonManifold-Edges\n", IdOr(r->GetFace()), r->GetEdgeCount());
        for (int i = 0; i < r->GetEdgeCount(); ++i) {
            const CPos3D& a = r->GetStart(i);
            const CPos3D& b = r->GetEnd(i);
            std::fprintf(f, "    %d %.16le %.16le %.16le   %.16le %.16le %.16le NtriOnEdge From(x,y,z) To(x,y,z)\n",
                         r->GetTriangleCount(i), a.x(), a.y(), a.z(), b.x(), b.y(), b.z());
        }
        break;
    }
    case 6: {
        auto* r = static_cast<SdrModelMeshIntersection*>(e);
        using M = SdrModelMeshIntersection;
        std::fprintf(f, "%d %d %d %d %d # Itype nfaces of pt, e1, e2 and tri\n", r->GetType(),
                     r->GetFaceCount(M::kPointFaces), r->GetFaceCount(M::kEdge1Faces), r->GetFaceCount(M::kEdge2Faces),
                     r->GetFaceCount(M::kTriangleFaces));
        static const char* const kLines[M::kNumPoints] = {
            "%18.10le %18.10le %18.10le XYZ Pt\n",       "%18.10le %18.10le %18.10le XYZ Ed1 Begin\n",
            "%18.10lf %18.10le %18.10le XYZ Ed1 End\n",  "%18.10le %18.10le %18.10le XYZ Ed2 Begin\n",
            "%18.10le %18.10le %18.10le XYZ Ed2 End\n",  "%18.10le %18.10le %18.10le XYZ Trivert1\n",
            "%18.10le %18.10le %18.10le XYZ Trivert2\n", "%18.10le %18.10le %18.10le XYZ Trivert3\n"};
        for (int k = 0; k < M::kNumPoints; ++k) {
            const CPos3D& p = r->GetPoint(k);
            std::fprintf(f, kLines[k], p.x(), p.y(), p.z());
        }
        for (int l = 0; l < M::kNumLists; ++l)
            for (int i = 0; i < r->GetFaceCount(l); ++i)
                std::fprintf(f, "%d ", IdOr(r->GetFace(l, i)));
        std::fprintf(f, "faces ids of faces containing pt, ed1, ed2 and tri respectively\n");
        break;
    }
    case 7:
        std::fprintf(f, "%d Number of intersections not reported to error file\n",
                     static_cast<SdrTooManyIntersections*>(e)->GetCount());
        break;
    case 8: {
        auto* r = static_cast<SdrMRLTooLarge*>(e);
        const std::string& units = r->GetUnits();
        std::fprintf(f, "%d %lf %lf %lf %lf %lf %lf %lf %s bid, vol, surfarea, effthick bef and after MRL units\n",
                     IdOr(r->GetBody()), r->mValues[0], r->mValues[2], r->mValues[4], r->mValues[1], r->mValues[3],
                     r->mValues[5], r->GetMRL(), units.c_str());
        break;
    }
    case 9: {
        auto* r = static_cast<SdrContactAreaChangeTooLarge*>(e);
        const std::string& units = r->mUnits;
        std::fprintf(f,
                     "%d %d %d %d %lf %lf %lf %s Bodyid1, bodyid2, NCommTriBef, NCommTriAft, CommAreaBef, CommAreaAft, "
                     "EffectiveMRL MRL Units\n",
                     IdOr(r->mBody1), IdOr(r->mBody2), r->mTrisBefore, r->mTrisAfter, r->mAreaBefore, r->mAreaAfter,
                     r->mEffectiveMRL, units.c_str());
        break;
    }
    case 10: {
        auto* r = static_cast<SdrVolumeMeshingFailure*>(e);
        std::fprintf(f, "%d %d #aurelon/ver6_stitching_flag failure_mode_enum\n", r->mStitching ? 1 : 0, r->mMode);
        break;
    }
    case 11: {
        auto* r = static_cast<SdrEmptyTriangulation*>(e);
        std::fprintf(f, "%d %d # Body has no surface triangles\n", r->mBodyId, r->mSheetBody ? 1 : 0);
        break;
    }
    case 12: {
        auto* r = static_cast<SdrFaceRecoveryWasIncomplete*>(e);
        double pct = r->mDefinedArea != 0.0 ? (r->mDefinedArea - r->mRecoveredArea) * 100.0 / r->mDefinedArea : 0.0;
        std::fprintf(f, "%d %d %.12le %.12le %.12le #fid, bid, area_def, area_rec error_percen\n", r->mFaceId,
                     r->mBodyId, r->mDefinedArea, r->mRecoveredArea, pct);
        break;
    }
    case 13: {
        auto* r = static_cast<SdrBodyHasTransparentTriangles*>(e);
        double pct = r->mDefinedArea != 0.0 ? r->mTransparentArea / r->mDefinedArea * 100.0 : 0.0;
        std::fprintf(f, "%d %.12le %.12le %.12le #bid, area_def, area_rec, Error_percen\n", r->mBodyId,
                     r->mDefinedArea, r->mTransparentArea, pct);
        break;
    }
    case 14: {
        auto* r = static_cast<SdrNonManifoldVerticesOn2DBody*>(e);
        std::fprintf(f, "%d %d #Body Num-NonManifold-Vertices\n", IdOr(r->GetBody()), r->GetVertexCount());
        for (int i = 0; i < r->GetVertexCount(); ++i) {
            const CPos3D& p = r->mPositions[static_cast<size_t>(i)];
            std::fprintf(f, "    %d %.16le %.16le %.16le  #NumModelEdgesOnVert v(x,y,z)\n",
                         r->mEdgeCounts[static_cast<size_t>(i)], p.x(), p.y(), p.z());
        }
        break;
    }
    case 15: {
        auto* r = static_cast<SdrIncompleteBodyRecovery*>(e);
        std::fprintf(f,
                     "%d %le %le %le %le %le %le# body_id planar_flag nfaces geom_area meshed_area error_percent planar "
                     "and curved\n",
                     r->mBodyId, r->mValues[0], r->mValues[1], r->mValues[2], r->mValues[3], r->mValues[4],
                     r->mValues[5]);
        break;
    }
    case 16: {
        auto* r = static_cast<SdrFacetSharedByTooManyBodies*>(e);
        std::fprintf(f, "%d %d # facet_id, num_bodies\n", r->mFacetId, r->GetBodyIdCount());
        for (int i = 0; i < r->GetBodyIdCount(); ++i)
            std::fprintf(f, " %d ", r->GetBodyId(i));
        std::fprintf(f, " # bodyids sharing this facet\n");
        break;
    }
    default:
        break;
    }
    std::fprintf(f, "%s \n", warn ? "END_WARN" : "END_ERR");
}

// Line reading of the error file: at most 510 characters per read.
bool ReadLine(FILE* f, char* buf)
{
    return std::fgets(buf, 511, f) != nullptr;
}

// Reads the next integer token of the stream, across line ends.
bool ReadInt(FILE* f, int& v) { return std::fscanf(f, "%d", &v) == 1; }

void DropRestOfLine(FILE* f)
{
    int c;
    while ((c = std::fgetc(f)) != EOF && c != '\n') {
    }
}

} // namespace

bool SdrModel::AppendError(SdrError* record)
{
    if (!record)
        return false;
    return mErrors.Add(record);
}

bool SdrModel::SaveErrorsToFile(FILE* file, bool verbose)
{
    for (SdrError* e = FirstError(); e; e = NextError(e)) {
        WriteRecord(file, e);
        if (verbose)
            TavDebug(L"SdrIM", 2, L"  Saved error of kind %d severity %d\n", e->GetErrorKind(), e->GetSeverity());
    }
    return true;
}

bool SdrModel::SaveErrorFile(bool verbose)
{
    if (mErrors.IsEmpty())
        return true;
    FILE* f = std::fopen(PathOf(mErrorFileName).c_str(), "w");
    if (!f) {
        TavDebug(L"SdrIM", 2, L"error file could not be opened!\n");
        return false;
    }
    SaveErrorsToFile(f, verbose);
    std::fclose(f);
    return true;
}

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
        SdrError* next = NextError(e);
        if (e->GetSeverity() == 2 && !e->IsKeptOnClear()) {
            mErrors.Remove(e);
            delete e;
        }
        e = next;
    }
}

bool SdrModel::DropFixedErrors()
{
    int removed = 0;
    for (SdrError* e = FirstError(); e;) {
        SdrError* next = NextError(e);
        int k = e->GetErrorKind();
        if (k == 1 || k == 2 || k == 3 || k == 5) {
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

bool SdrModel::ReadErrorFile(FILE* file)
{
    if (!file)
        return false;
    char line[512];
    while (ReadLine(file, line)) {
        TavDebug(L"SdrIM", 2, L"%s", line);
        char word[16] = {0};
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
        SdrError* made = nullptr;
        char rec[512];
        auto nextLine = [&]() { return ReadLine(file, rec); };
        switch (kind) {
        case 1: {
            int fid = 0;
            if (!nextLine() || std::sscanf(rec, "%d", &fid) != 1)
                break;
            if (SdrFace* face = FindFace(fid)) {
                auto* r = new SdrSelfIntersectingFace;
                r->SetFace(face);
                made = r;
            }
            break;
        }
        case 2: {
            int bid = 0, f1 = 0, f2 = 0;
            if (!nextLine() || std::sscanf(rec, "%d %d %d", &bid, &f1, &f2) != 3)
                break;
            SdrBody* body = FindBody(bid);
            SdrFace* a = body ? body->FindFace(f1) : nullptr;
            SdrFace* b = body ? body->FindFace(f2) : nullptr;
            if (body && a && b) {
                auto* r = new SdrSelfIntersectingBody;
                r->SetBody(body);
                r->SetFaces(a, b);
                made = r;
            }
            break;
        }
        case 3: {
            int f1 = 0, f2 = 0;
            if (!nextLine() || std::sscanf(rec, "%d %d", &f1, &f2) != 2)
                break;
            SdrFace* a = FindFace(f1);
            SdrFace* b = FindFace(f2);
            if (a && b) {
                auto* r = new SdrIncompatibleFaceting;
                r->SetFaces(a, b);
                made = r;
            }
            break;
        }
        case 4: {
            int i1 = 0, i2 = 0, t1 = 0, t2 = 0;
            if (!nextLine() || std::sscanf(rec, "%d %d %d %d", &i1, &i2, &t1, &t2) != 4)
                break;
            TavDebug(L"SdrIM", 2, L"    MisalignedEntity %s : %d %d %d %d\n", "faces", i1, i2, t1, t2);
            if (t1 != 1 || t2 != 1) {
                TavDebug(L"SdrIM", 2, L"      Not supported. Right now we only deal with face misalignment\n");
                break;
            }
            SdrFace* a = FindFace(i1);
            SdrFace* b = FindFace(i2);
            if (!a || !b) {
                TavDebug(L"SdrIM", 2, L"      Faces not found. Mismatched model and error file?\n");
                break;
            }
            auto* r = new SdrMisalignedEntity;
            r->Set(a, b, t1, t2);
            made = r;
            break;
        }
        case 5: {
            int fid = 0, n = 0;
            if (!nextLine() || std::sscanf(rec, "%d %d", &fid, &n) != 2)
                break;
            SdrFace* face = FindFace(fid);
            if (!face || n <= 0) {
                TavDebug(L"SdrIM", 2, L"    no face?\n");
                break;
            }
            auto* r = new SdrNonManifoldEdge;
            r->SetFace(face);
            for (int i = 0; i < n && nextLine(); ++i) {
                int ntri = 0;
                double v[6];
                if (std::sscanf(rec, "%d %le %le %le %le %le %le", &ntri, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]) ==
                    7)
                    r->AddEdge(ntri, CPos3D(v[0], v[1], v[2]), CPos3D(v[3], v[4], v[5]));
            }
            // A record cut off before its first edge is dropped like one
            // that lists none: written again it could not be read back.
            if (r->GetEdgeCount() == 0) {
                TavDebug(L"SdrIM", 2, L"    no edges?\n");
                delete r;
                break;
            }
            AppendError(r);
            if (warning)
                r->MarkAsWarning();
            break;
        }
        case 6: {
            int t = 0, n[4] = {0, 0, 0, 0};
            if (!nextLine())
                break;
            std::sscanf(rec, "%d %d %d %d %d", &t, &n[0], &n[1], &n[2], &n[3]);
            auto* r = new SdrModelMeshIntersection;
            r->SetType(t);
            for (int k = 0; k < SdrModelMeshIntersection::kNumPoints && nextLine(); ++k) {
                double x = 0, y = 0, z = 0;
                std::sscanf(rec, "%lf %lf %lf", &x, &y, &z);
                r->SetPoint(k, CPos3D(x, y, z));
            }
            AppendError(r);
            if (warning)
                r->MarkAsWarning();
            for (int l = 0; l < SdrModelMeshIntersection::kNumLists; ++l)
                for (int i = 0; i < n[l] && i < 100000; ++i) {
                    int fid = -1;
                    if (!ReadInt(file, fid))
                        break;
                    // A face the model does not hold is left out, so that the
                    // counts written again match the faces kept.
                    if (SdrFace* face = fid >= 0 ? FindFace(fid) : nullptr)
                        r->AddFace(l, face);
                }
            DropRestOfLine(file);
            break;
        }
        case 7: {
            int count = 0;
            if (nextLine())
                std::sscanf(rec, "%d", &count);
            auto* r = new SdrTooManyIntersections;
            r->SetCount(count);
            made = r;
            break;
        }
        case 8: {
            int bid = 0;
            double v[7] = {0, 0, 0, 0, 0, 0, 0};
            char units[512] = {0};
            if (!nextLine() || std::sscanf(rec, "%d %lf %lf %lf %lf %lf %lf %lf %511s", &bid, &v[0], &v[1], &v[2],
                                           &v[3], &v[4], &v[5], &v[6], units) < 8)
                break;
            SdrBody* body = FindBody(bid);
            if (!body)
                break;
            auto* r = new SdrMRLTooLarge;
            r->Set(body, v[0], v[1], v[2], v[3], v[4], v[5], v[6]);
            // Empty units leave the comment's first word in their place.
            if (std::strncmp(units, "Bodyid1", 7) != 0 && std::strncmp(units, "bid,", 4) != 0)
                r->SetUnits(units);
            made = r;
            break;
        }
        case 9: {
            int b1 = -1, b2 = -1, t1 = -1, t2 = -1;
            double a1 = -1.0, a2 = -1.0, mrl = -1.0;
            char units[512] = {0};
            std::string unitText = "NotSet";
            if (!nextLine())
                break;
            int consumed = 0;
            std::sscanf(rec, "%d %d %d %d %lf %lf%n", &b1, &b2, &t1, &t2, &a1, &a2, &consumed);
            if (consumed > 0 && std::sscanf(rec + consumed, "%lf %511s", &mrl, units) == 2 &&
                std::strncmp(units, "Bodyid1", 7) != 0)
                unitText = units;
            SdrBody* body1 = FindBody(b1);
            SdrBody* body2 = FindBody(b2);
            if (!body1 || !body2) {
                TavDebug(L"SdrIM", 2,
                         L"    GM::RCACTLE Why body that could not be found in the model is mentioned in the sdrerr "
                         L"file?\n");
                break;
            }
            auto* r = new SdrContactAreaChangeTooLarge;
            r->Set(body1, body2, a1, a2, t1, t2, mrl);
            r->SetUnits(unitText);
            made = r;
            break;
        }
        case 10: {
            int s = 0, m = 0;
            if (nextLine())
                std::sscanf(rec, "%d %d", &s, &m);
            auto* r = new SdrVolumeMeshingFailure;
            r->Set(s != 0, m);
            made = r;
            break;
        }
        case 11: {
            int bid = id::invalidID, sheet = 0;
            if (nextLine())
                std::sscanf(rec, "%d %d", &bid, &sheet);
            auto* r = new SdrEmptyTriangulation;
            r->mBodyId = bid;
            r->mSheetBody = sheet != 0;
            made = r;
            break;
        }
        case 12: {
            int fid = id::invalidID, bid = id::invalidID;
            double a = 0.0, b = 0.0;
            if (nextLine())
                std::sscanf(rec, "%d %d %lf %lf", &fid, &bid, &a, &b);
            auto* r = new SdrFaceRecoveryWasIncomplete;
            r->mFaceId = fid;
            r->mBodyId = bid;
            r->mDefinedArea = a;
            r->mRecoveredArea = b;
            made = r;
            break;
        }
        case 13: {
            int bid = id::invalidID;
            double a = 0.0, b = 0.0;
            if (nextLine())
                std::sscanf(rec, "%d %lf %lf", &bid, &a, &b);
            auto* r = new SdrBodyHasTransparentTriangles;
            r->mBodyId = bid;
            r->mDefinedArea = a;
            r->mTransparentArea = b;
            made = r;
            break;
        }
        case 14: {
            int bid = 0, n = 0;
            if (!nextLine() || std::sscanf(rec, "%d %d", &bid, &n) != 2)
                break;
            SdrBody* body = FindBody(bid);
            if (!body || n <= 0) {
                TavDebug(L"SdrIM", 2, L"    no body?\n");
                break;
            }
            // A record keeps the vertices that read; one left with none is
            // refused like a count of none, so what is saved reads back.
            std::vector<std::pair<int, CPos3D>> vertices;
            for (int i = 0; i < n && nextLine(); ++i) {
                int c = 0;
                double x, y, z;
                if (std::sscanf(rec, "%d %le %le %le", &c, &x, &y, &z) == 4)
                    vertices.emplace_back(c, CPos3D(x, y, z));
            }
            if (vertices.empty()) {
                TavDebug(L"SdrIM", 2, L"    no vertices?\n");
                break;
            }
            auto* r = new SdrNonManifoldVerticesOn2DBody;
            r->SetBody(body);
            AppendError(r);
            if (warning)
                r->MarkAsWarning();
            for (const auto& [c, p] : vertices)
                r->AddVertex(c, p);
            break;
        }
        case 15: {
            auto* r = new SdrIncompleteBodyRecovery;
            if (nextLine())
                std::sscanf(rec, "%d %le %le %le %le %le %le", &r->mBodyId, &r->mValues[0], &r->mValues[1],
                            &r->mValues[2], &r->mValues[3], &r->mValues[4], &r->mValues[5]);
            nextLine(); // the record's end line
            made = r;
            break;
        }
        case 16: {
            int fid = 0, n = 0;
            if (!nextLine() || std::sscanf(rec, "%d %d", &fid, &n) != 2)
                break;
            if (fid < 1 || n < 1) {
                TavDebug(L"SdrIM", 2, L"    fid <=0 and nbid <=0 ??\n");
                break;
            }
            auto* r = new SdrFacetSharedByTooManyBodies;
            r->mFacetId = fid;
            AppendError(r);
            if (warning)
                r->MarkAsWarning();
            for (int i = 0; i < n && i < 100000; ++i) {
                int b = -1;
                if (!ReadInt(file, b))
                    b = -1;
                r->AddBodyId(b);
            }
            DropRestOfLine(file);
            break;
        }
        default:
            break;
        }
        if (made) {
            AppendError(made);
            if (warning)
                made->MarkAsWarning();
        }
    }
    return true;
}
