#pragma once
// Geom3dAlgorithms: free functions on evaluated bodies. Whether two bodies
// are the same (topology, IDs and, on request, measures within tolerances);
// how the faces, edges and vertices of an old body correspond to those of
// a new one built from scratch (old-to-new ID maps); and the clearing of
// IDs that a body carries twice. The functions keep no state.
class CSolidraIDMap;
class IBody;
class IEdge;
class IFace;
class IVertex;

#include "halvane/Geometry3D.h"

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

} // namespace Geom3dAlgorithms
