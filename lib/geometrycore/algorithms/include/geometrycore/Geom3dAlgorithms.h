#pragma once
// Geom3dAlgorithms: free functions on evaluated bodies. Whether two bodies
// are the same (topology, IDs and, on request, measures within tolerances);
// how the faces, edges and vertices of an old body correspond to those of
// a new one built from scratch (old-to-new ID maps); the clearing of IDs
// that a body carries twice; and bodies moved in a coordinate system's frame
// and cut by its planes. The functions keep no state.
#include <vector>

#include "brixel/IFace.h"
#include "halvane/Geometry3D.h"

class CFaceIDAssignments;
class CEdgeIDAssignments;
class CSolidraIDMap;
class IBody;
class IEdge;
class INativeKernel;
class IVertex;

namespace Geom3dAlgorithms {

// Squared distance at most the squared tolerance.
bool ArePointsCoincident(const CPos3D& a, const CPos3D& b, double tol);
bool AreVerticesCoincident(const IVertex& a, const IVertex& b, double tol);
// Area and perimeter within the absolute tolerance or their relative ones.
bool AreFacesEquivalent(const IFace& a, const IFace& b, double absTol, double relTolPerimeter, double relTolArea);
// Lengths within the absolute tolerance or the relative one.
bool AreEntityMeasuresEqual(const IEdge& a, const IEdge& b, double absTol, double relTol);

// Same topology counts (with the flag), and every face, edge and vertex of
// the first body found by its ID in the second, with equal measures when
// `checkGeometry` is set.
bool CompareBodyEntities(const IBody* body1, const IBody* body2, bool checkTopology, bool checkGeometry,
                         double absTol, double relTolEdge, double relTolFace);

// Fills the map with old -> new IDs of the part, and for a body of at most
// one face the face, its edges (by adjacent faces, end vertices and
// midpoints, then an arc onto the straight edges that lie on it) and its
// vertices (by position). False, with only the part mapped, for bodies of
// more faces or different face counts.
bool BuildIDMapForEquivalentBodies(const IBody* oldBody, const IBody* newBody, CSolidraIDMap* idMap);

// Gives id::invalidID to every face, edge and (with the flag) vertex whose
// ID occurs more than once in the body; true when any changed.
bool ClearDuplicateEntityIDs(IBody* body, bool vertices = true);

// ---- bodies in a coordinate system's frame (csTransform: local to global) ----
// Turns the body in place by `angle` (radians) about the X (axis 0), Y (1)
// or Z (any other) axis of the system, through its origin.
bool TransformBodyForSymmetry(IBody* body, INativeKernel* kernel, double angle, int axis,
                              const CTransf3D& csTransform, int kernelVersion);
// Mirrors the body in place in the plane through `origin` normal to
// `normal`, both given in the system.
bool ApplyInverseTransformToBody(IBody* body, INativeKernel* kernel, const CPos3D& origin, const CVec3D& normal,
                                 const CTransf3D& csTransform, int kernelVersion);

// ---- sections by the coordinate planes (axis 0: the plane normal to Z,
// 1: normal to X, 2: normal to Y) ----
// The sheet of the body's section by the plane, or null when no face of
// either side lies in it. The body is cut in place (it stays the caller's);
// the subtraction's records go to `faceIDs` and `edgeIDs`.
IBody* SubtractToolBody(INativeKernel* kernel, double tolerance, IBody* body, int axis, CFaceIDAssignments* faceIDs,
                        CEdgeIDAssignments* edgeIDs, int kernelVersion);
// Appends each planar face of the body that lies in the plane.
void CollectFacesOnCoordinatePlane(INativeKernel* kernel, IBody* body, int axis, std::vector<FaceHandle>& faces,
                                   double tol);
// One sheet body of the faces (the first face's sheet with the others'
// united into it); null for none.
IBody* MakeSheetFromFaces(INativeKernel* kernel, const std::vector<IFace*>& faces, int kernelVersion);

} // namespace Geom3dAlgorithms
