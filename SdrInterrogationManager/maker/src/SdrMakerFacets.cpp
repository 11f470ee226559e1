// The model maker's facets and faces: facets chosen by their face sets,
// triangles attached to faces, error records and the facet listing.
#include <algorithm>
#include <string>

#include "SdrInterrogationManager/SdrModelMaker.h"
#include "SdrInterrogationManager/SdrMakerInternal.h"
#include "halvane/Diagnostics.h"

using sdrmaker::Format;
using sdrmaker::ModelOr;
using sdrmaker::Wide;

// Ties facets of triangles to sets of faces through cofacets, one cofacet per face with a sense.
// AttachTriangleToFaceFacet shows the main path: it collects the faces of the triangle's facet,
// adds the wanted face, asks GetOrCreateBodyFacet for a facet on that set and moves the triangle
// there. That lookup searches the body first and falls back on IssueGlobalFacet, whose new facet
// has no faces until cofacets are added. GetOrCreateGlobalFacet does the same search and creation
// at model level. The verify and print helpers only write to the debug log.
void SdrMakerOperations::ReportError(const char* text, int code, SdrModel* model)
{
    SdrModelMaker::AddError(Wide(text ? text : ""), code, ModelOr(model));
}

// A requested id is a wish, not a guarantee. A negative id or id::invalidID asks the mesh for its
// next free id, and so does the second attempt when the requested id is taken: asking for 7 while
// 7 is held still yields a facet, under another number. A caller that depends on the id must read
// it back.
SdrFacet* SdrMakerOperations::IssueGlobalFacet(SdrBody* body, int32_t requestedId)
{
    if (!body)
        return nullptr;
    SdrMesh* mesh = body->GetMesh();
    SdrFacet* facet = nullptr;
    const bool asked = requestedId != id::invalidID && requestedId >= 0;
    if (asked) {
        // An id in use is a clash: the facet that holds it belongs to someone
        // else, so a new facet with the next free id is made instead.
        bsm_facet* f = mesh->GetFacetById(requestedId) ? nullptr : mesh->IssueFacet(2, L"Unnamed", -1, requestedId);
        facet = f ? SdrAsFacet(f) : nullptr;
        if (!facet)
            TavDebug(L"SdrIM", 2, L"ID clash? Asked for id= %d, issue bsm facet returned null\n", requestedId);
    }
    if (!facet) {
        bsm_facet* f = mesh->IssueFacet(2, AString(), -1, -1);
        facet = f ? SdrAsFacet(f) : nullptr;
        if (!facet) {
            TavDebug(L"SdrIM", 2, L"    GMM::IGFt Why is it null??\n");
            return nullptr;
        }
    }
    // The id is copied from the one the mesh gave, not from requestedId, so the two ids still
    // agree after a clash.
    if (asked)
        facet->SetId(facet->bsm_facet::id);
    facet->SetOwner(body);
    if (facet->bsm_facet::id != facet->GetId())
        TavDebug(L"SdrIM", 2, L"  GMM::IGFt ****** bsmid= %d; g3did= %d; setid= %d, on body %s\n",
                 facet->bsm_facet::id, facet->GetId(), requestedId, body->GetCName());
    return facet;
}

// A facet found for the faces is returned as it is: facetId and senses count only when a new facet
// is made. A null senses array stands for sense 0 on all the faces.
SdrFacet* SdrMakerOperations::GetOrCreateGlobalFacet(SdrModel* model, SdrFace* const* faces, const int* senses,
                                                    int count, int32_t facetId)
{
    model = ModelOr(model);
    if (!model || count <= 0)
        return nullptr;
    if (SdrFacet* found = model->FindFacetForFaces(faces, count)) {
        VerifyFacetFaces(found, faces, count);
        return found;
    }
    SdrFacet* facet = SdrModelMaker::CreateFacet(model, nullptr, facetId);
    if (!facet)
        return nullptr;
    for (int i = 0; i < count; ++i)
        if (!SdrModelMaker::CreateCofacet(faces[i], facet, senses ? senses[i] : 0))
            return nullptr;
    return facet;
}

// The vector is emptied before the null test, so a triangle without a facet yields an empty list
// and not the leftovers of an earlier call.
void SdrMakerOperations::CollectFacesOfFacet(const SdrFacet* facet, std::vector<SdrFace*>& faces)
{
    faces.clear();
    if (!facet)
        return;
    for (SdrCofacet* c = facet->FirstCofacet(); c; c = facet->NextCofacet(c))
        faces.push_back(c->mFace);
}

// Compares as sets: equal counts first, then a search for each wanted face, in any order and
// whatever the sense. The equal counts prove equal sets only while no face is repeated in the
// vector.
bool SdrMakerOperations::FacetHasFaceSet(const SdrFacet* facet, const std::vector<SdrFace*>& faces)
{
    if (!facet || facet->CofacetCount() != static_cast<int>(faces.size()))
        return false;
    for (SdrFace* face : faces) {
        bool found = false;
        for (SdrCofacet* c = facet->FirstCofacet(); c && !found; c = facet->NextCofacet(c))
            found = c->mFace == face;
        if (!found)
            return false;
    }
    return true;
}

void SdrMakerOperations::VerifyFacetFaces(const SdrFacet* facet, SdrFace* const* faces, int count)
{
    if (!facet)
        return;
    if (facet->CofacetCount() != count)
        TavDebug(L"SdrIM", 2, L"  VFF fft has %d cofacets. vector has %d faces\n", facet->CofacetCount(), count);
    for (SdrCofacet* c = facet->FirstCofacet(); c; c = facet->NextCofacet(c))
        if (std::find(faces, faces + count, c->mFace) == faces + count)
            TavDebug(L"SdrIM", 2, L"  VFF fft has face %d. The vec does not have it\n", SdrIdOf(c->mFace));
}

bool SdrMakerOperations::RegisterFacetFaces(SdrFacet* facet, const std::vector<SdrFace*>& faceSet)
{
    for (SdrFace* face : faceSet)
        if (!SdrModelMaker::CreateCofacet(face, facet, 0))
            return false;
    return true;
}

// The search must come before the issue, since IssueGlobalFacet does not look at faces and would
// add a second facet for the same set.
SdrFacet* SdrMakerOperations::GetOrCreateBodyFacet(SdrBody* body, const std::vector<SdrFace*>& faceSet)
{
    if (!body)
        return nullptr;
    if (SdrFacet* found = FindBodyFacetWithFaces(body, faceSet))
        return found;
    SdrFacet* facet = IssueGlobalFacet(body, id::invalidID);
    if (!facet)
        return nullptr;
    facet->SetId(facet->bsm_facet::id);
    RegisterFacetFaces(facet, faceSet);
    return facet;
}

// Unlike GetOrCreateBodyFacet this does not look for a facet with the same faces, so two calls
// give two clones. The cofacets are copied with their senses; the triangles stay on the source
// facet.
SdrFacet* SdrMakerOperations::CloneFacetIntoBody(SdrBody* body, SdrFacet* facet)
{
    if (!body || !facet)
        return nullptr;
    SdrFacet* clone = IssueGlobalFacet(body, id::invalidID);
    if (!clone)
        return nullptr;
    for (SdrCofacet* c = facet->FirstCofacet(); c; c = facet->NextCofacet(c))
        SdrModelMaker::CreateCofacet(c->mFace, clone, c->mSense);
    return clone;
}

bool SdrMakerOperations::AttachTriangleToFaceFacet(SdrTriangle* t, SdrFace* face, int sense, SdrBody* body)
{
    if (!t || !face)
        return false;
    SdrFacet* current = t->GetFacet();
    // A triangle already on the face needs no move if the sense agrees; the opposite sense is
    // refused, because a second cofacet to the same face would contradict the first.
    if (current)
        for (SdrCofacet* c = current->FirstCofacet(); c; c = current->NextCofacet(c))
            if (c->mFace == face) {
                if (c->mSense == sense)
                    return true;
                TavDebug(L"SdrIM", 2, L"    triangle already attached in reverse way\n");
                return false;
            }
    std::vector<SdrFace*> faces;
    CollectFacesOfFacet(current, faces);
    faces.push_back(face);
    // The whole set is looked up, not the new face alone: a triangle on faces 3 and 5 that must
    // also be on 8 goes to the facet on {3, 5, 8}, so it keeps its earlier faces.
    SdrFacet* target = GetOrCreateBodyFacet(body, faces);
    if (!target)
        return false;
    SdrModelMaker::MoveTriangleToFacet(t, target);
    TavDebug(L"SdrIM", 2, L"    Tri %d, on facte %d, needs to be on face %d also, so moved to facet %d\n", t->GetId(),
             current ? current->GetId() : -1, face->GetId(), target->GetId());
    return true;
}

void SdrMakerOperations::PrintFacetFaces(const char* label, const SdrFacet* facet)
{
    if (!facet)
        return;
    // Twelve entries of "%6d-%d, " at most; each further face is warned about.
    constexpr int kMaxListed = 12;
    std::string list;
    int n = 0;
    for (SdrCofacet* c = facet->FirstCofacet(); c; c = facet->NextCofacet(c)) {
        // The counter runs on past the limit, so the last message gives the true number of faces
        // even when only twelve are listed.
        if (n++ < kMaxListed)
            list += Format("%6d-%d, ", SdrIdOf(c->mFace), c->mSense);
        else
            TavDebug(L"SdrIM", 2, L"   Too many faces on the facet. Stopping iwh the first 12\n");
    }
    TavDebug(L"SdrIM", 2, L"%s: Facet %d is on %d faces {%s}\n", label ? label : "", facet->GetId(), n, list.c_str());
}

SdrFace* SdrFirstFaceOf(SdrTriangle* t)
{
    SdrFacet* f = t ? t->GetFacet() : nullptr;
    SdrCofacet* c = f ? f->FirstCofacet() : nullptr;
    return c ? c->mFace : nullptr;
}
