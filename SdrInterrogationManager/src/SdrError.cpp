/*
 * Builds the records that describe problems found in surface triangulations and meshes. Each
 * constructor passes its base class a fixed message and a level, 3 for some kinds and 1 for the
 * others, so a new record has its text at once but not yet its details. These come afterwards,
 * through Set, AddEdge or AddVertex where such a method is defined here. The formats in
 * SdrErrorFile.cpp rely on this when they rebuild a record: they create it first and then fill it
 * in.
 */
#include "SdrInterrogationManager/SdrError.h"

SdrError::SdrError(const AString& message, int level) : SdrListed(-1, 1), mLevel(level), mMessage(message) {}

SdrError::~SdrError() = default;

SdrSelfIntersectingFace::SdrSelfIntersectingFace() : SdrError(L"Face triangulation is self intersecting", 3) {}

SdrSelfIntersectingBody::SdrSelfIntersectingBody()
    : SdrError(L"The triangulation on two faces of this body are intersecting one another", 3)
{
}

SdrIncompatibleFaceting::SdrIncompatibleFaceting()
    : SdrError(L"Two faces from different bodies are intersecting one another", 3)
{
}

SdrMisalignedEntity::SdrMisalignedEntity() : SdrError(L"Two entities from different bodies are misaligned", 3) {}

SdrNonManifoldEdge::SdrNonManifoldEdge() : SdrError(L"An edge in the surface triangulation is non manifold", 3) {}

// The three vectors grow together, so one index names the same edge in each of them. An append to
// only one of them would shift every later edge.
void SdrNonManifoldEdge::AddEdge(int triangleCount, const CPos3D& start, const CPos3D& end)
{
    mTriangleCounts.push_back(triangleCount);
    mStarts.push_back(start);
    mEnds.push_back(end);
}

SdrModelMeshIntersection::SdrModelMeshIntersection() : SdrError(L"Intersection found in stitched model mesh", 3) {}

SdrTooManyIntersections::SdrTooManyIntersections() : SdrError(L"Too many intersections found in model mesh", 3) {}

SdrMRLTooLarge::SdrMRLTooLarge()
    : SdrError(L"The Model Resolution Length specified for this object may be too large", 3)
{
}

// Arguments come grouped by time, but mValues pairs them by quantity: volume in 0 and 1, area in 2
// and 3, thickness in 4 and 5. Volumes 8 before and 6 after thus land in mValues[0] and
// mValues[1]. MRLTooLargeFormat::Write undoes this by index, so both must change together.
void SdrMRLTooLarge::Set(SdrBody* body, double volBefore, double areaBefore, double thickBefore, double volAfter,
                         double areaAfter, double thickAfter, double mrl)
{
    mBody = body;
    mValues[0] = volBefore;
    mValues[1] = volAfter;
    mValues[2] = areaBefore;
    mValues[3] = areaAfter;
    mValues[4] = thickBefore;
    mValues[5] = thickAfter;
    mMRL = mrl;
}

SdrContactAreaChangeTooLarge::SdrContactAreaChangeTooLarge()
    : SdrError(L"Two bodies show big change in common contact area in Fault Tolerant Meshing", 3)
{
}

// Areas come before triangle counts here, while the error file lists the counts first;
// ContactAreaChangeTooLargeFormat::Read swaps the two groups when it calls this.
void SdrContactAreaChangeTooLarge::Set(SdrBody* b1, SdrBody* b2, double areaBefore, double areaAfter, int trisBefore,
                                       int trisAfter, double effectiveMRL)
{
    mBody1 = b1;
    mBody2 = b2;
    mAreaBefore = areaBefore;
    mAreaAfter = areaAfter;
    mTrisBefore = trisBefore;
    mTrisAfter = trisAfter;
    mEffectiveMRL = effectiveMRL;
}

SdrVolumeMeshingFailure::SdrVolumeMeshingFailure() : SdrError(L"Volume Mesh Generation Failed", 3) {}

SdrEmptyTriangulation::SdrEmptyTriangulation() : SdrError(L"Body has no surface triangles", 1) {}

SdrFaceRecoveryWasIncomplete::SdrFaceRecoveryWasIncomplete()
    : SdrError(L"Not all triangles on the face was recovered", 1)
{
}

SdrBodyHasTransparentTriangles::SdrBodyHasTransparentTriangles()
    : SdrError(L"Body has transparent surface triangles", 1)
{
}

SdrNonManifoldVerticesOn2DBody::SdrNonManifoldVerticesOn2DBody()
    : SdrError(L"A vertex in the surface triangulation is non manifold", 3)
{
}

// Count and position share an index, which NonManifoldVerticesOn2DBodyFormat::Write uses to pair
// them again.
void SdrNonManifoldVerticesOn2DBody::AddVertex(int modelEdgeCount, const CPos3D& position)
{
    mEdgeCounts.push_back(modelEdgeCount);
    mPositions.push_back(position);
}

SdrIncompleteBodyRecovery::SdrIncompleteBodyRecovery()
    : SdrError(L"Mesh body surface differs from the input geometry surfaces", 1)
{
}

SdrFacetSharedByTooManyBodies::SdrFacetSharedByTooManyBodies() : SdrError(L"Facet is shared by more than two bodies", 1)
{
}
