#pragma once
// SdrModelMaker: the operations that create and remove the entities of a mesh
// model, set the model's tolerances and box, and keep the links between the
// model mesh and the body meshes. An operation given no model works on the
// current model.
//
// Every body mesh carries six hooks that keep its links by themselves: an
// issued body vertex is linked to the model vertex at its position (snapped
// within the stitch tolerance), an issued body edge to the model edge between
// the model vertices of its ends; an unissued body entity leaves its link, and
// a model vertex or edge whose link becomes empty (and that no triangle uses)
// leaves the model mesh.
#include <vector>

#include "SdrInterrogationManager/SdrMakerOperations.h"
#include "SdrInterrogationManager/SdrModel.h"

class SdrModelMaker : public SdrMakerOperations {
public:
    static SdrBody* CreateBody(int32_t bodyId, bool sheet, SdrModel* model);
    static SdrFace* CreateFace(int32_t faceId, SdrBody* body);
    // The model-mesh facet with the id (a fresh one for the invalid id); with a
    // template, one cofacet per cofacet of the template (same face and sense).
    static SdrFacet* CreateFacet(SdrModel* model, SdrFacet* templateFacet, int32_t facetId);
    // A facet of a body mesh with the id (a fresh one for the invalid id).
    static SdrFacet* CreateBodyFacet(SdrBody* body, int32_t facetId);
    static SdrCofacet* CreateCofacet(SdrFace* face, SdrFacet* facet, int sense);
    static bool DeleteCofacet(SdrCofacet* cofacet);
    static void AddError(const AString& message, int level, SdrModel* model);
    static bool ResetTolerances(double minD, double zeroTol, SdrModel* model);
    static bool SetModelExtents(double xmin, double ymin, double zmin, double xmax, double ymax, double zmax,
                                SdrModel* model);
    // The model vertex for a position: unless exact, the position is clamped
    // into the model box and the nearest model vertex is taken when it lies
    // closer than the stitch distance (useStitchTol) or MinD; else a new one.
    // Null when the model mesh refuses the point.
    static SdrVertex* GetGlobalVertex(double x, double y, double z, SdrModel* model, bool useStitchTol = false,
                                      bool exact = false);
    static SdrVertex* GetGlobalVertex(const bsm_pos& p, SdrModel* model, bool useStitchTol)
    {
        return GetGlobalVertex(p.x(), p.y(), p.z(), model, useStitchTol, false);
    }
    // A body-mesh vertex at the position, linked to its model vertex; with
    // reuseNearby a body vertex within the stitch distance is taken.
    static SdrVertex* GetBodyVertex(double x, double y, double z, SdrBody* body, bool reuseNearby = false);
    // A body triangle on the facet (with the curved mid-points of its edges
    // q-r, r-p, p-q when given); the triangle listener hears of it.
    static SdrTriangle* IssueBodyTriangle(SdrVertex* p, SdrVertex* q, SdrVertex* r, SdrFacet* facet, SdrBody* body,
                                          const CPos3D* midpoints = nullptr);
    static SdrTriangle* IssueGlobalTriangleWithLink(SdrVertex* v0, SdrVertex* v1, SdrVertex* v2, SdrFacet* facet,
                                                    SdrModel* model, SdrTriangle* bodyTriangle);
    // A model triangle on vertices no model triangle joins yet (the caller
    // looked), on no facet until one is chosen for it, linked with the body
    // triangle: as IssueGlobalTriangleWithLink without a facet. The model
    // edges the caller knows are given as bsm_mesh::IssueNewTriangle takes them.
    static SdrTriangle* IssueNewGlobalTriangle(SdrVertex* v0, SdrVertex* v1, SdrVertex* v2, SdrModel* model,
                                               SdrTriangle* bodyTriangle, bsm_lineseg* const* sides = nullptr);
    static SdrEdge* IssueGlobalEdge(SdrVertex* p, SdrVertex* q, SdrModel* model);
    // A model edge with its link between vertices no model edge joins yet (the caller looked).
    static SdrEdge* IssueAbsentGlobalEdge(SdrVertex* p, SdrVertex* q, SdrModel* model);
    static bool UnIssueGlobalTriangle(SdrTriangle* t, SdrModel* model);
    static bool UnIssueGlobalEdge(SdrEdge* e, SdrModel* model);
    static bool UnIssueIsolatedGlobalVertex(SdrVertex* v, SdrModel* model);
    static bool MoveTriangleToFacet(SdrTriangle* t, SdrFacet* facet);
    static bool UnIssueFacet(SdrFacet* facet, SdrModel* model);
    static bool UnIssueBodyFacet(SdrFacet* facet, SdrBody* body);
    static bool UnIssueFace(SdrFace* face);
    static bool UnIssueFacesOfBody(SdrBody* body);
    static void ClearLinks(SdrMesh* mesh, bool deleteLinks);
    // Imprints the segment a-b into the model mesh. Here a and b must be mesh
    // points (within the stitch tolerance): true when a chain of mesh edges
    // already runs along the segment, else the edges crossing it are swapped
    // (a flat mesh); a general polygon imprint can take this over.
    static bool ImprintSegmentIntoModel(SdrModel* model, const bsm_pos& a, const bsm_pos& b);
    // Imprints the segments of the body's model edges into the model mesh as
    // one polyline (segments shorter than MinD left out); false when a piece
    // of it could not be imprinted.
    static bool ImprintEdgesOfGeometricModel(SdrModel* model, SdrBody* body);
    // The model mesh's quality refinement with the minimum angle, the altitude
    // limit 10 x stitch distance / the surface-mesh MinD and no size limit;
    // the edge octree is checked afterwards (a fault is logged).
    static bool RefineModelMeshForQuality(SdrModel* model, double minAngle);
    // The model-mesh points along the segment a-b, from the point at a to the
    // point at b, joined by mesh edges (walked with the tolerance ratio stitch
    // MinD / MinD); false when none can be found.
    static bool GetPointsBetweenPoints(SdrBody* body, const bsm_pos& a, const bsm_pos& b,
                                       std::vector<bsm_point*>& points);
    static bool LinkAddVertex(SdrLink<SdrVertex>* link, SdrVertex* v) { return link && link->Add(v); }
    static void LinkAddEdge(SdrLink<SdrEdge>* link, SdrEdge* e)
    {
        if (link)
            link->Add(e);
    }
    // The sum of the ids of the faces of a facet's cofacets.
    static int32_t FaceIdSum(const SdrFacet* facet);

private:
    static bool OnBodyVertexIssued(SdrVertex* v);
    static bool OnBodyVertexUnissued(SdrVertex* v);
    static bool OnBodyEdgeIssued(SdrEdge* e);
    static bool OnBodyEdgeUnissued(SdrEdge* e);
    static bool OnBodyTriangleIssued(SdrTriangle* t);
    static bool OnBodyTriangleUnissued(SdrTriangle* t);
};
