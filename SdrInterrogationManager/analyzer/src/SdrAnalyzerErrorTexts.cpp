// The analyser's error file turned into user texts by error kind, or into
// pairs of faces to align.
#include <cstdio>
#include <memory>

#include "SdrInterrogationManager/SdrError.h"
#include "SdrInterrogationManager/SdrGeometryAnalyzerHelper.h"
#include "SdrInterrogationManager/SdrInterrogationManager.h"
#include "brixel/IBody.h"
#include "brixel/INativeKernel.h"
#include "geomkernel/IGeometryManager.h"
#include "halvane/Diagnostics.h"

namespace {

// An abstract model of the helper's bodies with the error file read into it;
// null when the model cannot be defined (code 3) or the file does not open (2).
std::unique_ptr<SdrInterrogationManager> ReadErrorModel(const SdrGeometryAnalyzerHelper& helper,
                                                        const AString& errorFile, int& code)
{
    // The front end lives in a unique_ptr, so each early return below also destroys the half-built
    // model. The model is defined before the file is opened, so code 3 wins when both steps would
    // fail.
    auto frontEnd = std::make_unique<SdrInterrogationManager>();
    if (!frontEnd->DefineAbstractModel(helper)) {
        code = 3;
        return nullptr;
    }
    FILE* fp = std::fopen(errorFile.ToUtf8().c_str(), "r");
    if (!fp) {
        code = 2;
        return nullptr;
    }
    // Code 0 says only that the file was opened and handed to the reader. Nothing here looks at
    // how well the records were read, which is why CollectErrorTexts checks the shape of the file
    // in a step of its own.
    frontEnd->GetModel()->ReadErrorFile(fp);
    std::fclose(fp);
    code = 0;
    return frontEnd;
}

int IdOf(const SdrBase* e) { return SdrIdOf(e); }

} // namespace

// The raw file text goes into errorText first, so the caller has it even when the model cannot be
// built. Texts are added to whatever the map already holds; nothing is cleared here.
int SdrGeometryAnalyzerHelper::CollectErrorTexts(SdrErrorTextsByKind& texts, AString& errorText,
                                                 const AString& errorFile)
{
    ReadTextFile(errorText, errorFile);
    int code = 0;
    auto frontEnd = ReadErrorModel(*this, errorFile, code);
    if (!frontEnd)
        return code;
    SdrModel* model = frontEnd->GetModel();
    for (SdrError* e = model->FirstError(); e; e = model->NextError(e)) {
        // Only records of severity 1 become texts; the others are passed over without a trace in
        // the result. CollectFacesToAlign has no such filter.
        if (e->GetSeverity() != 1)
            continue;
        int kind = 0;
        AString text;
        FormatErrorText(kind, text, e);
        // The list of a kind is created at its first record, and texts keep the order in which the
        // model returns the errors. A kind that FormatErrorText has no case for still adds an
        // empty text, so there is one entry for each severity 1 record.
        texts[kind].push_back(text);
    }
    std::string why;
    // The shape is checked last on purpose: a damaged file returns 4, yet the texts gathered above
    // stay in the map for the caller.
    if (!ErrorFileIsWellFormed(errorFile, why)) {
        TavDebug(L"SdrIM", 1, L"%s is not an error file: %s\n", errorFile.ToUtf8().c_str(), why.c_str());
        return 4;
    }
    return 0;
}

// True means that the error file was read, not that a pair was found. Pairs and messages are both
// appended: FindFacesToAlign passes a string that already holds the raw file text, and the
// messages follow it.
bool SdrGeometryAnalyzerHelper::CollectFacesToAlign(std::vector<FaceAlignmentPair>& pairs, AString& messages,
                                                    const AString& errorFile)
{
    int code = 0;
    auto frontEnd = ReadErrorModel(*this, errorFile, code);
    if (!frontEnd)
        return false;
    SdrModel* model = frontEnd->GetModel();
    for (SdrError* e = model->FirstError(); e; e = model->NextError(e)) {
        int id1 = 0, id2 = 0;
        // The kind number chooses the branch and the cast confirms the class. A record whose class
        // does not match its kind is asserted and skipped, so one bad record does not end the
        // loop.
        if (e->GetErrorKind() == SdrIncompatibleFaceting::kKind) {
            auto* err = dynamic_cast<SdrIncompatibleFaceting*>(e);
            TAV_ASSERT_TEXT(err, "incompatibleFacetingErr");
            if (!err)
                continue;
            id1 = IdOf(err->GetFace1());
            id2 = IdOf(err->GetFace2());
        } else if (e->GetErrorKind() == SdrMisalignedEntity::kKind) {
            auto* err = dynamic_cast<SdrMisalignedEntity*>(e);
            TAV_ASSERT_TEXT(err, "misalignedEntityErr");
            // A misaligned record can name entities other than faces. Both sides must be faces,
            // since the ids are looked up with FindFace below. The null test has to come first
            // because the type getters use err.
            if (!err || err->GetType1() != SdrMisalignedEntity::kFaceType ||
                err->GetType2() != SdrMisalignedEntity::kFaceType)
                continue;
            id1 = IdOf(err->GetEntity1());
            id2 = IdOf(err->GetEntity2());
        } else {
            continue;
        }
        if (!m_interrogationMgr)
            continue;
        // Both faces are looked up before either is tested, so that the release loop below also
        // covers the case where just one of them is found.
        IEditableFace* f1 = m_interrogationMgr->FindFace(id1);
        IEditableFace* f2 = m_interrogationMgr->FindFace(id2);
        if (f1 && f2 && m_nativeKernel) {
            // The kernel has the last word on a reported pair: a refused pair becomes a message
            // line instead of a result. If a face is not found or there is no kernel, the record
            // gives neither.
            if (m_nativeKernel->AreFacesCandidatesForAlignment(f1, f2))
                pairs.push_back(FaceAlignmentPair{id1, id2, 0.0});
            else
                messages += AString::Format(L"Face %d and face %d are not candidates for alignment", id1, id2) +
                            L"\r\n";
        }
        // Each face found above is given back here, whichever way the test went. The pairs hold
        // ids and not pointers, so nothing depends on the faces after this point.
        for (IEditableFace* f : {f1, f2})
            if (f)
                f->Release();
    }
    return true;
}

// A body named Pad gives "<Pad> " with the trailing blank included. Without an interrogation
// manager, or for an unknown id, the label is empty and the sentence around it simply starts
// without a name.
AString SdrGeometryAnalyzerHelper::GetBodyLabel(int32_t bodyId)
{
    IBody* body = m_interrogationMgr ? m_interrogationMgr->FindBody(bodyId) : nullptr;
    if (!body)
        return AString();
    return AString(L"<") + body->GetName() + L"> ";
}

// The lookup only proves that the face exists; the label itself is made from the id, so id 12
// gives "Face12". An unknown face gives an empty label.
AString SdrGeometryAnalyzerHelper::GetFaceLabel(int32_t faceId)
{
    IEditableFace* face = m_interrogationMgr ? m_interrogationMgr->FindFace(faceId) : nullptr;
    if (!face)
        return AString();
    face->Release();
    return AString::Format(L"Face%d", faceId);
}

// The set sorts the ids and drops duplicates: faces 9 and 4 of body Pad give "<Pad>: Face4,
// Face9", and the same face passed twice is listed once. The output is cleared first, so callers
// that need two lists use two strings.
void SdrGeometryAnalyzerHelper::FormatEntityList(AString& text, const std::set<int32_t>& faceIds)
{
    text.clear();
    int32_t startBodyId = id::invalidID;
    bool first = true;
    for (int32_t faceId : faceIds) {
        const int32_t bodyId = m_mgrInstance ? m_mgrInstance->GetBodyIDOfFace2(faceId) : id::invalidID;
        IBody* body = m_interrogationMgr ? m_interrogationMgr->FindBody(bodyId) : nullptr;
        TAV_ASSERT(body);
        if (!body)
            continue;
        // Only the first face with a known body writes the body name. Faces skipped above leave
        // this flag set, so the list never opens with a comma.
        if (first) {
            text = AString(L"<") + body->GetName() + L">: ";
            startBodyId = bodyId;
            first = false;
        } else {
            text += L", ";
        }
        // The heading names one body for the whole list, so all faces of a call are expected to
        // belong to it. Faces that may lie on different bodies are formatted in separate calls and
        // joined by the caller.
        TAV_ASSERT_TEXT(startBodyId == bodyId, "startBodyId == currBodyId");
        text += GetFaceLabel(faceId);
    }
}

// The kind is set before any cast, so the caller can file the text under it even when the text
// stays empty. Each case casts to the class of its kind; a mismatch is asserted and leaves the
// text empty.
void SdrGeometryAnalyzerHelper::FormatErrorText(int& kind, AString& text, SdrError* error)
{
    text.clear();
    kind = error->GetErrorKind();
    AString a, b;
    switch (kind) {
    case SdrSelfIntersectingFace::kKind:
        if (auto* e = dynamic_cast<SdrSelfIntersectingFace*>(error))
            FormatEntityList(text, {IdOf(e->GetFace())});
        else
            TAV_ASSERT_TEXT(false, "selfIntersectingFaceErr");
        break;
    case SdrSelfIntersectingBody::kKind:
        if (auto* e = dynamic_cast<SdrSelfIntersectingBody*>(error))
            FormatEntityList(text, {IdOf(e->GetFace1()), IdOf(e->GetFace2())});
        else
            TAV_ASSERT_TEXT(false, "selfIntersectingBodyErr");
        break;
    case SdrIncompatibleFaceting::kKind:
        if (auto* e = dynamic_cast<SdrIncompatibleFaceting*>(error)) {
            // One list per face, because the two may belong to different bodies: "<A>: Face3 ,
            // <B>: Face8".
            FormatEntityList(a, {IdOf(e->GetFace1())});
            FormatEntityList(b, {IdOf(e->GetFace2())});
            text = a + L" , " + b;
        } else {
            TAV_ASSERT_TEXT(false, "incompatibleFacetingErr");
        }
        break;
    case SdrMisalignedEntity::kKind:
        if (auto* e = dynamic_cast<SdrMisalignedEntity*>(error)) {
            FormatEntityList(a, {IdOf(e->GetEntity1())});
            FormatEntityList(b, {IdOf(e->GetEntity2())});
            text = a + L" , " + b;
        } else {
            TAV_ASSERT_TEXT(false, "misalignedEntityErr");
        }
        break;
    case SdrNonManifoldEdge::kKind:
        if (auto* e = dynamic_cast<SdrNonManifoldEdge*>(error)) {
            FormatEntityList(a, {IdOf(e->GetFace())});
            text = AString::Format(L"%ls has %d NonManifold-Edges", a.c_str(), e->GetEdgeCount());
        } else {
            TAV_ASSERT_TEXT(false, "nonManifoldEdgeErr");
        }
        break;
    case SdrModelMeshIntersection::kKind:
        if (auto* e = dynamic_cast<SdrModelMeshIntersection*>(error)) {
            const CPos3D& p = e->GetPoint(SdrModelMeshIntersection::kPoint);
            // Each coordinate has ten decimals in a field of 18: 0.0125 prints as 1.2500000000e-02
            // with two blanks before it, which leaves room for a minus sign.
            text = AString::Format(L"(%18.10le %18.10le %18.10le) intersection type %d. %d Faces contain the point.",
                                   p.x(), p.y(), p.z(), e->GetType(),
                                   e->GetFaceCount(SdrModelMeshIntersection::kPointFaces));
        } else {
            TAV_ASSERT_TEXT(false, "modelMeshIntersectionErr");
        }
        break;
    case SdrTooManyIntersections::kKind:
        if (auto* e = dynamic_cast<SdrTooManyIntersections*>(error))
            text = AString::Format(L"%d errors skipped.", e->GetCount());
        else
            TAV_ASSERT_TEXT(false, "tooManyIntersectionsErr");
        break;
    case SdrMRLTooLarge::kKind:
        if (auto* e = dynamic_cast<SdrMRLTooLarge*>(error))
            text = AString::Format(L"%ls Model Resolution Length used: %6.2e %ls", GetBodyLabel(IdOf(e->GetBody())).c_str(),
                                   e->GetMRL(), AString::FromUtf8(e->GetUnits()).c_str());
        else
            TAV_ASSERT_TEXT(false, "mrlTooLargeErr");
        break;
    case SdrContactAreaChangeTooLarge::kKind:
        // The temporary strings behind the c_str() calls live until the end of this full
        // expression, so their pointers stay valid during Format. The unit is a length and gets
        // "^2" for the areas.
        if (auto* e = dynamic_cast<SdrContactAreaChangeTooLarge*>(error))
            text = AString::Format(
                L"%ls %ls Number of triangles changed from %d to %d, area changed from %6.2e to %6.2e %ls^2",
                GetBodyLabel(IdOf(e->mBody1)).c_str(), GetBodyLabel(IdOf(e->mBody2)).c_str(), e->mTrisBefore,
                e->mTrisAfter, e->mAreaBefore, e->mAreaAfter, AString::FromUtf8(e->mUnits).c_str());
        else
            TAV_ASSERT_TEXT(false, "contactAreaChangeTooLargeErr");
        break;
    case SdrVolumeMeshingFailure::kKind:
        if (auto* e = dynamic_cast<SdrVolumeMeshingFailure*>(error)) {
            static const wchar_t* modes[] = {L"Unknown Error", L"Error in Stitch module.", L"Error in Recovery module.",
                                             L"Error in Solid identification.", L"Error in Matching boundary Module."};
            // The bound 4 must match the last index of the table above; a mode outside 0 to 4
            // takes the fallback text instead of reading past the array.
            const wchar_t* mode = e->mMode >= 0 && e->mMode <= 4 ? modes[e->mMode] : L"Unknown Error.";
            text = AString::Format(L"%ls %ls",
                                   e->mStitching ? L"Fault tolerant mesher failure." : L"Mesher failure.", mode);
        } else {
            TAV_ASSERT_TEXT(false, "volumeMeshingFailureErr");
        }
        break;
    case SdrEmptyTriangulation::kKind:
        if (auto* e = dynamic_cast<SdrEmptyTriangulation*>(error))
            text = AString::Format(L"%ls Failed to create surface triangles", GetBodyLabel(e->mBodyId).c_str());
        else
            TAV_ASSERT_TEXT(false, "emptyTriangulationErr");
        break;
    case SdrFaceRecoveryWasIncomplete::kKind:
        if (auto* e = dynamic_cast<SdrFaceRecoveryWasIncomplete*>(error)) {
            FormatEntityList(a, {e->mFaceId});
            // The share that is missing, not the share recovered: a defined area of 2.0 with 1.5
            // recovered gives 25. A defined area of zero gives 0 and avoids the division.
            const double percent =
                e->mDefinedArea != 0.0 ? (e->mDefinedArea - e->mRecoveredArea) * 100.0 / e->mDefinedArea : 0.0;
            text = AString::Format(L"%ls The surface has unrecovered area of %g%%", a.c_str(), percent);
        } else {
            TAV_ASSERT_TEXT(false, "faceRecovery");
        }
        break;
    case SdrBodyHasTransparentTriangles::kKind:
        if (auto* e = dynamic_cast<SdrBodyHasTransparentTriangles*>(error)) {
            // A transparent area of 0.5 on a defined area of 4.0 gives 12.5; a defined area of
            // zero gives 0.
            const double percent = e->mDefinedArea != 0.0 ? e->mTransparentArea / e->mDefinedArea * 100.0 : 0.0;
            text = AString::Format(L"%ls The interior of this body has leaked through %g%% of its surface.",
                                   GetBodyLabel(e->mBodyId).c_str(), percent);
        } else {
            TAV_ASSERT_TEXT(false, "bodyTri");
        }
        break;
    default:
        break;
    }
}
