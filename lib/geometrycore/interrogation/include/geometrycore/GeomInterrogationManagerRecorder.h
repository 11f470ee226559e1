/*
 * Puts a recording layer between callers and the interrogation queries: the overrides keep the
 * base's signatures, so code that holds the base type is recorded without being changed. Answers,
 * kept results and the values given for missing IDs remain those of CGeomInterrogationManager.
 * Some base queries call others through the same virtual methods, for instance
 * IsFaceCoplanarWithBoundary calls IsPlanarFace and IsFaceOnBoundaryOfGivenSolids, and those calls
 * land in the overrides here; without the suspension one outer query would leave several records.
 * Base methods that have no override here, such as GetNativeKernelState and
 * GetAdjacentEntitiesOfEdge, run as they are.
 */
#pragma once
// The interrogation manager made while queries are recorded (recording level
// 2): before a query runs it hands an "InterrogationCall" record of the
// query's name and input arguments to the replay recorder of the instance's
// geometry manager; the query then runs with recording suspended, so what it
// calls leaves no record. Three queries answer from the body cache without
// a record when the cache holds their answer.
#include "geometrycore/GeomInterrogationManager.h"

// A forward declaration is enough, as the class only names a pointer to this type.
class CGeomCoreReplayRecorderInstanceInterface;

// Adds no fields and inherits the constructors, so it is built from the same kernel, instance and
// utility functions as the base. A virtual query added to the base stays unrecorded until it gets
// an override here; the override keyword makes the compiler reject a signature that no longer
// matches.
class CGeomInterrogationManagerRecorder : public CGeomInterrogationManager {
public:
    using CGeomInterrogationManager::CGeomInterrogationManager;

    // Arguments are named by position only. Here the base fills a1 with the modelling tolerance,
    // a2 with that tolerance relative to the model extent, and a3 with the angular tolerance.
    void GetNativeKernelModelingTolerances(double& a1, double& a2, double& a3) override;
    // The three notices change state instead of answering. In the base, edits and deletions drop
    // what is kept for the body, so their place among the queries matters.
    void BodyHasBeenCreated(BasicID a1) override;
    void BodyHasBeenDeleted(BasicID a1) override;
    void BodyHasBeenEdited(BasicID a1) override;
    int WhereInBody(BasicID a1, const CPos3D& a2) override;
    int FindPointContainmentRelationshipWithGivenSolids(const std::vector<BasicID>& a1, const CPos3D& a2) override;
    int WhereInFace(BasicID a1, const CPos3D& a2, double a3) override;
    int WhereInEdge(BasicID a1, const CPos3D& a2) override;
    void BodyContainingPt(const CPos3D& a1, std::list<BasicID>& a2) override;
    CPos3D ClosestPointOnPlanarFace(BasicID a1, const CPos3D& a2) override;
    int FindBodyContactRelationship(BasicID a1, BasicID a2) override;
    int FindBodyContainmentRelationship(BasicID a1, BasicID a2) override;
    bool GetContainedBodies(BasicID a1, std::list<BasicID>& a2) override;
    bool IsFaceOnBoundaryOfGivenSolids(const std::vector<BasicID>& a1, BasicID a2) override;
    // The sheet comes first and the solid second; both are plain IDs, so swapped arguments still
    // compile.
    bool IsSheetObjectACrosssection(BasicID a1, BasicID a2) override;
    bool IsSheetBody(BasicID a1) override;
    bool IsPlanarFace(BasicID a1) override;
    bool LineSpansFace(BasicID a1, const CPos3D& a2, const CPos3D& a3) override;
    bool BodyMassProperties(BasicID a1, double& a2, CPos3D& a3, CMatrix3x3& a4, double* a5, CUnitVector3D* a6) override;
    bool FaceAreaPropertiesForBody(BasicID a1, double& a2, double& a3, BasicID& a4, BasicID& a5) override;
    bool EdgeLengthPropertiesForBody(BasicID a1, double& a2, double& a3, BasicID& a4, BasicID& a5) override;
    bool FaceProperties(BasicID a1, double& a2, double& a3, bool& a4, CVec3D& a5) override;
    bool EdgeProperties(BasicID a1, bool& a2, double& a3) override;
    bool AllFacesAreCoplanar(const CFaceIdlist& a1) override;
    bool AllFacesAreContiguous(const CFaceIdlist& a1) override;
    bool GetAllEdgesOfFace(BasicID a1, CEdgeIdlist& a2) override;
    bool GetAllFacesOfBody(BasicID a1, CFaceIdlist& a2) override;
    bool GetFaceCenterOfPlanarFace(BasicID a1, CPos3D& a2) override;
    bool GetFaceUVBound(BasicID a1, double& a2, double& a3, double& a4, double& a5) override;
    bool Get3DCoordinateByUVOnFace(BasicID a1, double a2, double a3, CPos3D& a4) override;
    bool Get3DCoordinateByTOnEdge(BasicID a1, double a2, CPos3D& a3) override;
    bool DoFaceOverlaping(BasicID a1, BasicID a2, double a3) override;
    bool DoBodiesIntersect(BasicID a1, BasicID a2) override;
    bool DoSheetsOverlap(BasicID a1, BasicID a2) override;
    bool IsPlaneIntersectBody(const CPlane3D& a1, BasicID a2) override;
    bool AreFacesIdentical(const CFaceIdlist& a1, const CFaceIdlist& a2, const CTransf3D& a3) override;
    bool ArePlanarFacesSymmetricalAboutLine(const CFaceIdlist& a1, const CPos3D& a2, const CPos3D& a3) override;
    bool DoesFace1ContainsFace2(BasicID a1, BasicID a2) override;
    bool AreBodiesConnectedInAValidManner(BasicID a1, BasicID a2) override;
    bool DoBodiesFormSingleLump(const std::vector<BasicID>& a1, std::vector<BasicID>& a2) override;
    // The four clearance queries return -1.0 when an entity is not found, so test for a negative
    // result before using it as a distance.
    double GetBodyClearance(BasicID a1, BasicID a2) override;
    double GetFaceClearance(BasicID a1, BasicID a2) override;
    double GetEdgeClearance(BasicID a1, BasicID a2) override;
    // The edge ID comes first, then the face ID.
    double GetEdgeFaceClearance(BasicID a1, BasicID a2) override;
    bool AreFacesTouching(BasicID a1, BasicID a2) override;
    // The output list comes first: a1 receives the bodies found, a2 holds the bodies to test and
    // a3 the bounding bodies.
    bool GetBodiesContainedInsideBoundingBodies(std::vector<BasicID>& a1, const std::vector<BasicID>& a2, const std::vector<BasicID>& a3) override;
    bool ValidateMovingBodies(std::vector<BasicID>& a1, const std::vector<BasicID>& a2, const std::vector<BasicID>& a3, const std::vector<BasicID>& a4, const MotionParameters& a5) override;
    bool FindEdgesOfFace1OnFace2(BasicID a1, BasicID a2, CEdgeIdlist& a3, CEdgeIdlist& a4, double a5) override;
    bool FindLineSheetsIntersections(std::vector<LINE>& a1, bool& a2, const LINE& a3, const std::vector<BasicID>& a4) override;
    bool AreEdgesConnected(const std::vector<BasicID>& a1, PointerWrapper<bool> a2, PointerWrapper<bool> a3) override;
    bool GetFaceBoundingBox(BasicID a1, CPos3D& a2, CPos3D& a3, bool a4) override;
    bool GetEdgeBoundingBox(BasicID a1, CPos3D& a2, CPos3D& a3, bool a4) override;
    bool DoesBody1ContainsBody2(BasicID a1, BasicID a2) override;
    CPos3D ClosestPointOnTrueEdge(BasicID a1, const CPos3D& a2) override;
    CPos3D ClosestPointOnTrueFace(BasicID a1, const CPos3D& a2) override;
    CPos3D ClosestPointOnLinearEdge(BasicID a1, const CPos3D& a2) override;
    bool GetContainingBodies(BasicID a1, std::list<BasicID>& a2) override;
    bool GetContactBodies(BasicID a1, std::list<BasicID>& a2) override;
    bool IsSheetOnBoundary(BasicID a1) override;
    bool IsFaceCoplanarWithBoundary(BasicID a1) override;
    bool GetCoincidentSolidObjectFaces(BasicID a1, CFaceIdlist& a2) override;
    int GetFaceType(BasicID a1) override;
    int GetEdgeType(BasicID a1) override;
    // The spelling has to stay the same as in the base, or the override no longer compiles.
    bool GetEdgeIntetvalBound(BasicID a1, double& a2, double& a3) override;
    bool GroupBodiesWRTSeparatorBodies(std::vector<BasicID>& a1, std::vector<BasicID>& a2, const std::vector<BasicID>& a3, const std::vector<BasicID>& a4) override;
    bool BodyProperties(BasicID a1, double& a2, double& a3) override;
    bool CheckBody(BasicID a1, CheckLevel a2, PointerWrapper<CheckLevel> a3) override;
    bool GetBodyBoundingBox(BasicID a1, CPos3D& a2, CPos3D& a3, bool a4) override;

private:
    // Returns a plain pointer that the class does not keep in a field.
    CGeomCoreReplayRecorderInstanceInterface* Recorder() const;
    // The return type is deduced, so the template's body has to come before its first use in the
    // same source file.
    template <class Items, class Run>
    auto Record(const wchar_t* name, Items items, Run run);
};
