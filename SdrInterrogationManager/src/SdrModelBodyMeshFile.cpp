// SdrModel: the internal body-mesh file, which hands a stitched model on as
// its model mesh ("<name>.msh") and its abstract model ("<name>.2dmd"), the
// abstract model built from the bodies, and the reading of both back into a
// fresh model.
#include <cstdlib>
#include <map>
#include <string>

#include "SdrInterrogationManager/SdrModel.h"
#include "SdrInterrogationManager/SdrModelMaker.h"
#include "SdrMesh/SdrWork.h"
#include "bsmmesh/bsm_abstract_model.h"
#include "bsmmesh/bsm_basic.h"
#include "halvane/Diagnostics.h"
#include "threadlib/cmu_text_error.h"

namespace {

// Saving follows a fixed order: orient the elements, imprint and renumber through
// BuildAbstractModel, check, then write the abstract model and the mesh. Ids tie the two files
// together, since cofacets name facets and edge chains name points by number, so the numbering
// must not change between building the abstract model and writing the mesh. Reading goes the other
// way: the mesh comes first, and the ids in the abstract model are looked up in it to make bodies,
// faces, cofacets and model edges.
const wchar_t* kTag = L"SdrIM";

// The face with the smallest area among the faces of the facet's cofacets
// (the first one wins a tie); null when the facet has no cofacet with a face.
SdrFace* SmallestFaceOf(const SdrFacet* facet)
{
    SdrFace* smallest = nullptr;
    for (SdrCofacet* c = facet->FirstCofacet(); c; c = facet->NextCofacet(c))
        if (c->mFace && (!smallest || c->mFace->GetArea() < smallest->GetArea()))
            smallest = c->mFace;
    return smallest;
}

// Whether the facet is one of the model mesh's (a face may also use facets
// of its body's own mesh, which the abstract model does not describe).
bool InModelMesh(const SdrMesh* mesh, const SdrFacet* facet)
{
    // The pointer is compared as well as the id, because a facet of a body's own mesh can carry an
    // id that the model mesh uses for a different facet.
    return facet && mesh->GetFacetById(facet->id) == facet;
}

} // namespace

bool SdrModel::CheckManifoldBodies(SdrBody* body, const bsm_abm_body& record,
                                   const std::map<int, SdrVertex*>& points)
{
    // The record's edges are repacked as chains for CheckManifoldChains; the keys of points must
    // come from the same numbering as the segments.
    std::vector<SdrModelEdgeChain> chains;
    chains.reserve(record.edges.size());
    for (const bsm_abm_edge& e : record.edges) {
        SdrModelEdgeChain chain;
        chain.edgeId = static_cast<int32_t>(e.edge_id);
        chain.segments.assign(e.chain.begin(), e.chain.end());
        chains.push_back(std::move(chain));
    }
    return CheckManifoldChains(body, chains, points);
}

bool SdrModel::BuildAbstractModel(bsm_abstract_model& model, bool dropBackground)
{
    auto skipped = [&](SdrBody* b) {
        if (!dropBackground || b->GetId() != 0)
            return false;
        TavDebug(kTag, 2, L"Not forming abstract body for bkbody\n");
        return true;
    };
    // The imprint pass puts every model edge into the model mesh first: the
    // numbering and the chains below need the final mesh.
    bool imprinted = true;
    // A failing body does not end the loop, so the remaining bodies are still imprinted and log
    // their own failures.
    for (SdrBody* b = FirstBody(); b; b = NextBody(b))
        if (!skipped(b) && !DefineEdgesAndVertices(b, nullptr, true))
            imprinted = false;
    if (!imprinted)
        return false;

    // Ids are read from here on by the cofacets, the chains and the points map, so nothing may
    // renumber the mesh until it is written.
    RenumberMeshEntities(mMesh.get());
    std::map<int, SdrVertex*> points;
    for (const auto& p : mMesh->point_list)
        if (p)
            points[p->id] = static_cast<SdrVertex*>(p.get());

    bool ok = true;
    for (SdrBody* b = FirstBody(); b; b = NextBody(b)) {
        bsm_abm_body record;
        record.body_id = b->GetId();
        record.name = AString::FromUtf8(b->GetName());
        record.sheet_body = b->IsSheet();
        for (SdrFace* f = b->FirstFace(); f; f = b->NextFace(f)) {
            bsm_abm_face face;
            face.face_id = f->GetId();
            for (SdrCofacet* c = f->FirstCofacet(); c; c = f->NextCofacet(c))
                if (InModelMesh(mMesh.get(), c->mFacet))
                    face.cofacets.emplace_back(c->mFacet->id, c->mSense);
            record.faces.push_back(std::move(face));
        }
        // This second pass, with imprint false, only collects: it looks up the mesh edges along
        // each model edge and returns them as id pairs. A failure is remembered, yet the record is
        // still checked and stored, so that one run reports the problems of all bodies.
        std::vector<SdrModelEdgeChain> chains;
        if (!DefineEdgesAndVertices(b, &chains, false))
            ok = false;
        for (const SdrModelEdgeChain& c : chains) {
            bsm_abm_edge edge;
            edge.edge_id = static_cast<unsigned long>(c.edgeId);
            edge.chain.assign(c.segments.begin(), c.segments.end());
            record.edges.push_back(std::move(edge));
        }
        if (!CheckManifoldBodies(b, record, points)) {
            TavDebug(kTag, 2, L"Body %d %s fails in manifold check.\n", b->GetId(), b->GetCName());
            ok = false;
        }
        model.bodies.push_back(std::move(record));
    }
    if (ok)
        return true;
    // A failed chain collection or manifold check in any body leads here. The model already holds
    // the records of all bodies by then, so the caller must go by the return value.
    TavDebug(kTag, 2, L"CSDRNMFV:: Saving details about non-manifold bodies to sdrerr file...\n");
    SaveErrorFile(false);
    TavDebug(kTag, 2, L"CSDRNMFV:: Finished saving details about non-manifold bodies to sdrerr file.\n");
    ReportNonManifoldVertices();
    TavDebug(kTag, 2, L"CSDRNMFV:: Finished setting non-manifold bodies error code.\n");
    return false;
}

bool SdrModel::SaveInternalBodyMeshFile(const std::string& name)
{
    SdrMesh* mesh = mMesh.get();
    if (SdrGetDropBackgroundBody())
        RemoveEmptyFacets(mesh);
    // A failure here is reported and the save goes on. The imprint pass can still change the mesh,
    // and the same call further down is the one that stops the save.
    if (!FixElementOrientation(mesh)) {
        TavDebug(kTag, 2, L"GM::SIBMF     not able to fix edge order.\n");
        SdrReportEdgeOrderFailure();
    }
    bsm_abstract_model abstract;
    abstract.model_name = GetName();
    abstract.unit_conv = mUnitConversion;
    abstract.user_unit_name = mUnitName;
    const bool built = BuildAbstractModel(abstract, SdrGetDropBackgroundBody());
    // This waits for BuildAbstractModel, which renumbers the facets. A facet shared by several
    // faces maps to the smallest: with faces of area 5 and 2 on it, the face of area 2 is stored.
    // Facets without a face get no entry.
    for (SdrFacet* f = mesh->FirstFacet(); f; f = mesh->NextFacet(f))
        if (SdrFace* face = SmallestFaceOf(f))
            abstract.facet_face_map[f->id] = face->GetId();
    if (!built) {
        TavDebug(kTag, 2, L"GM::SIBMF     Errors have been detected in the tie. quit now A\n");
        return false;
    }
    if (!CheckSegmentChains(*mesh, abstract)) {
        TavDebug(kTag, 2, L"GM::SIBMF     Errors have been detected in the tie. quit now B\n");
        return false;
    }
    // Conflicting faces are logged and reported here without ending the save.
    CheckFaceFaceIntersections();
    if (!FixElementOrientation(mesh)) {
        TavDebug(kTag, 2, L"GM::SIBMF     not able to fix edge order.\n");
        return false;
    }
    mesh->check_element_order = true;
    if (!bsm_basic::VerifyMesh(mesh, true, 2)) {
        TavDebug(kTag, 2, L"GM::SIBMF     verify mesh failed\n");
        return false;
    }
    TavDebug(kTag, 2, L"GM::SIBMF     verify mesh succeeded.\n");
    const std::string base = PathOf(name);
    const AString wideBase = AString::FromUtf8(base);
    const AString summary = mesh->SummaryText();
    if (!abstract.Write(wideBase, summary))
        return false;
    // The segments of the abstract model name the points by the numbers just
    // given: the mesh file keeps them.
    mesh->keep_entity_ids = true;
    TavDebug(kTag, 2, L"GM::SIBMF     saving mesh in %s\n", (base + ".msh").c_str());
    if (!mesh->WriteMshFile(wideBase, L"mesh", false, 1, false))
        return false;
    // This runs when the variable is present in the environment, whatever its value. It only logs
    // and compares: the save counts as done whatever the read-back finds.
    if (std::getenv("TestAbstractBsmModelWrite")) {
        bsm_abstract_model back;
        if (back.Read(wideBase, summary)) {
            TavDebug(kTag, 2, L"GM::SIBMF     test_read Read() successful\n");
            CompareAbstractModels(abstract, back);
        } else {
            TavDebug(kTag, 2, L"GM::SIBMF     test_read Read() fails\n");
        }
    }
    return true;
}

bool SdrModel::ReadBodyMeshesFromMshFile(const std::string& name)
{
    SdrMesh* mesh = mMesh.get();
    const std::string base = PathOf(name);
    const AString wideBase = AString::FromUtf8(base);
    // ReadMshFile answers 0 on success. The mesh has to come before the abstract model, whose Read
    // takes the mesh's summary text and whose ids are looked up among its facets and points.
    if (mesh->ReadMshFile(wideBase, L"mesh") != 0) {
        TavDebug(kTag, 2, L"GM::RFBMF   Mesh %s read failed.\n", (base + ".msh").c_str());
        return false;
    }
    TavDebug(kTag, 2, L"GM::RFBMF   mesh has %d facets, %d triangles, %d edges and %d pts\n",
             static_cast<int>(mesh->facet_list.size()), static_cast<int>(mesh->element_list.size()),
             static_cast<int>(mesh->lineseg_list.size()), static_cast<int>(mesh->point_list.size()));
    bsm_abstract_model abstract;
    if (!abstract.Read(wideBase, mesh->SummaryText())) {
        TavDebug(kTag, 2, L"GM::RFBMF   abstract model not read\n");
        return false;
    }
    // The model maker refuses what a damaged file can hold (an ID given
    // twice) by answering null or by throwing; the file is then refused.
    try {
        // Bodies made before a refusal stay in the model, so a false result can leave it partly
        // filled.
        return AddBodiesOfAbstractModel(abstract);
    } catch (const cmu_text_error&) {
        TavDebug(kTag, 2, L"GM::RFBMF   abstract model refused by the model maker\n");
        return false;
    }
}

bool SdrModel::AddBodiesOfAbstractModel(const bsm_abstract_model& abstract)
{
    SdrMesh* mesh = mMesh.get();
    for (const bsm_abm_body& record : abstract.bodies) {
        // The abstract model describes planar bodies: each is a sheet.
        SdrBody* body = SdrModelMaker::CreateBody(static_cast<int32_t>(record.body_id), true, this);
        if (!body) {
            TavDebug(kTag, 2, L"GM::RFBMF   body %ld not made\n", record.body_id);
            return false;
        }
        if (!record.name.empty())
            body->SetName(record.name.ToUtf8());
        for (const bsm_abm_face& f : record.faces) {
            SdrFace* face = SdrModelMaker::CreateFace(f.face_id, body);
            if (!face) {
                TavDebug(kTag, 2, L"GM::RFBMF   face %d of body %ld not made\n", f.face_id, record.body_id);
                return false;
            }
            for (const auto& [facetId, sense] : f.cofacets) {
                // An unknown facet id costs only this cofacet: it is logged and the rest of the
                // face is still built.
                auto* facet = dynamic_cast<SdrFacet*>(mesh->GetFacetById(facetId));
                if (!facet) {
                    TavDebug(kTag, 2, L"GM::RFBMF   What?? gft is null??\n");
                    continue;
                }
                // Any nonzero sense from the file becomes 1, so only 0 or 1 is handed on.
                SdrModelMaker::CreateCofacet(face, facet, sense != 0 ? 1 : 0);
            }
        }
        for (const bsm_abm_edge& e : record.edges) {
            // Indexing makes the entry on first use; a second record with the same edge id in this
            // body adds its segments to that entry.
            SdrBodyModelEdge& edge = body->mModelEdges[static_cast<int32_t>(e.edge_id)];
            for (const auto& [from, to] : e.chain) {
                const bsm_point* a = mesh->GetPointById(from);
                const bsm_point* b = mesh->GetPointById(to);
                if (!a || !b)
                    continue;
                // Segments keep coordinates and not point ids, so the model edge does not depend
                // on the mesh numbering. A pair with an unknown point is left out.
                edge.segments.emplace_back(CPos3D(a->x(), a->y(), a->z()), CPos3D(b->x(), b->y(), b->z()));
            }
        }
    }
    return true;
}
