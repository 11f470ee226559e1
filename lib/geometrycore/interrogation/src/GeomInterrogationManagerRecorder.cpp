/*
 * Wraps the geometry interrogation calls of CGeomInterrogationManager so that a call is written to
 * the replay recorder before the base class computes its answer. The methods hand Record a name, a
 * lambda that writes the input arguments into a block, and a lambda that runs the base
 * implementation. Record sends the block off first, then runs the base call with recording
 * suspended and passes its result back. Body properties, body bounding box and body check look in
 * the body cache first, and a hit there returns without recording or calling the base.
 */
#include "geometrycore/GeomInterrogationManagerRecorder.h"

#include "geometrycore/GeomCoreReplayRecorder.h"
#include "geometrycore/GeomCoreReplayUtils.h"
#include "geometrycore/IModelInstance.h"
#include "halvane/DataExchange.h"

using namespace GeomCoreReplayUtils;

namespace {
// The items of the arguments: the type word and the position.
void ID(io::CBlock& c, const wchar_t* key, BasicID id)
{
    // The typed parameter of these small helpers fixes the type that Add receives, so a BasicID
    // goes in as an id, a double as a real and a bool as a flag, whatever expression the caller
    // writes.
    c.Add(key, id);
}
void Real(io::CBlock& c, const wchar_t* key, double value)
{
    c.Add(key, value);
}
void Flag(io::CBlock& c, const wchar_t* key, bool value)
{
    c.Add(key, value);
}
// Takes the position by value, so the exchange function works on a local copy and the caller's
// const argument stays untouched. The plane, transform, motion and line helpers below do the same.
// The false passed along is the direction used here for putting a value into the block.
void Pos(io::CBlock& c, const wchar_t* key, CPos3D p)
{
    DoDataExchangePosition(c, false, key, p);
}
// Also takes the CFaceIdlist arguments, which bind to the same vector parameter. An empty list is
// still handed to the exchange function, with no special case here.
void IDs(io::CBlock& c, const wchar_t* key, const std::vector<BasicID>& ids)
{
    // The copy gives the exchange function a modifiable list in place of the const one. The
    // initialisation compiles only because BasicID and int are the same type; if BasicID ever
    // became a distinct type, this line would need an element by element conversion.
    std::vector<int> copy = ids;
    DoDataExchangeIDList(c, false, key, copy);
}
void PlaneItem(io::CBlock& c, const wchar_t* key, CPlane3D plane)
{
    DoDataExchangePlane(c, false, key, plane);
}
void TransfItem(io::CBlock& c, const wchar_t* key, CTransf3D t)
{
    DoDataExchangeTransform(c, false, key, t);
}
void MotionItem(io::CBlock& c, const wchar_t* key, MotionParameters m)
{
    DoDataExchangeMotionParameters(c, false, key, m);
}
void LineItem(io::CBlock& c, const wchar_t* key, LINE line)
{
    DoDataExchangeLine(c, false, key, line);
}

} // namespace

// Looks the recorder up afresh on each call instead of keeping a pointer, so the result follows
// the instance and manager that are current at that moment.
CGeomCoreReplayRecorderInstanceInterface* CGeomInterrogationManagerRecorder::Recorder() const
{
    // With no instance there is no manager to ask, so the lookup gets nullptr rather than a call
    // through a null instance.
    return GetReplayRecorder(GetInstance() ? GetInstance()->GetManager() : nullptr);
}

// Shared path of the recorded methods. The return type is deduced from run, so int, bool, double
// and CPos3D results all come back by value through one template. Because of that deduction the
// definition has to stay above the methods that use it. Both lambdas are called before Record
// returns and are not stored, which is why callers may capture their parameters by reference.
template <class Items, class Run>
auto CGeomInterrogationManagerRecorder::Record(const wchar_t* name, Items items, Run run)
{
    CGeomCoreReplayRecorderInstanceInterface* recorder = Recorder();
    io::CBlock call(L"InterrogationCall");
    // The name is added before the arguments, so it comes first in the block. For WhereInFace the
    // items added are MethodName, BasicID1, CPos3D2 and double3, in that order.
    call.Add(L"MethodName", AString(name));
    // Runs before the base call, so the block holds the arguments as the caller passed them, even
    // if the base later writes through a reference that aliases one of them.
    items(call);
    // Sent before the work starts, so the call has already been handed to the recorder if the base
    // implementation fails or throws. It also means that no result or output value can be part of
    // the block.
    recorder->RecordInterrogationCall(call);
    // Has to come after the line above, or this call would itself fall under the suspension. The
    // object lives until run has finished and its result has been built, and it is also destroyed
    // if run throws, so the suspension covers exactly the base call and whatever that calls in
    // turn.
    CReplaySuspension suspended(recorder);
    return run();
}

// The three references only carry results out, so the item lambda is empty and the block holds
// nothing but the method name. The 0 returned by the second lambda is a dummy value that is
// dropped here, as in the other void methods.
void CGeomInterrogationManagerRecorder::GetNativeKernelModelingTolerances(double& a1, double& a2, double& a3)
{
    Record(L"GetNativeKernelModelingTolerances", [](io::CBlock&) {}, [&] { CGeomInterrogationManager::GetNativeKernelModelingTolerances(a1, a2, a3); return 0; });
}

// Notices about created, deleted and edited bodies go through the same recorder call as the
// queries, so they keep their place in the order of calls relative to the questions asked before
// and after them.
void CGeomInterrogationManagerRecorder::BodyHasBeenCreated(BasicID a1)
{
    // The explicit base class qualifier matters in this and the other run lambdas: an unqualified
    // call would find this override again and recurse without end.
    Record(L"BodyHasBeenCreated", [&](io::CBlock& c) { ID(c, L"BasicID1", a1); }, [&] { CGeomInterrogationManager::BodyHasBeenCreated(a1); return 0; });
}

void CGeomInterrogationManagerRecorder::BodyHasBeenDeleted(BasicID a1)
{
    Record(L"BodyHasBeenDeleted", [&](io::CBlock& c) { ID(c, L"BasicID1", a1); }, [&] { CGeomInterrogationManager::BodyHasBeenDeleted(a1); return 0; });
}

void CGeomInterrogationManagerRecorder::BodyHasBeenEdited(BasicID a1)
{
    Record(L"BodyHasBeenEdited", [&](io::CBlock& c) { ID(c, L"BasicID1", a1); }, [&] { CGeomInterrogationManager::BodyHasBeenEdited(a1); return 0; });
}

int CGeomInterrogationManagerRecorder::WhereInBody(BasicID a1, const CPos3D& a2)
{
    return Record(L"WhereInBody", [&](io::CBlock& c) { ID(c, L"BasicID1", a1); Pos(c, L"CPos3D2", a2); }, [&] { return CGeomInterrogationManager::WhereInBody(a1, a2); });
}

// The number at the end of a key is the position of the parameter, counted from 1, and the text
// before it is the parameter's type. So the list a1 becomes vector<BasicID>1 and the point a2
// becomes CPos3D2.
int CGeomInterrogationManagerRecorder::FindPointContainmentRelationshipWithGivenSolids(const std::vector<BasicID>& a1, const CPos3D& a2)
{
    return Record(L"FindPointContainmentRelationshipWithGivenSolids", [&](io::CBlock& c) { IDs(c, L"vector<BasicID>1", a1); Pos(c, L"CPos3D2", a2); }, [&] { return CGeomInterrogationManager::FindPointContainmentRelationshipWithGivenSolids(a1, a2); });
}

int CGeomInterrogationManagerRecorder::WhereInFace(BasicID a1, const CPos3D& a2, double a3)
{
    return Record(L"WhereInFace", [&](io::CBlock& c) { ID(c, L"BasicID1", a1); Pos(c, L"CPos3D2", a2); Real(c, L"double3", a3); }, [&] { return CGeomInterrogationManager::WhereInFace(a1, a2, a3); });
}

int CGeomInterrogationManagerRecorder::WhereInEdge(BasicID a1, const CPos3D& a2)
{
    return Record(L"WhereInEdge", [&](io::CBlock& c) { ID(c, L"BasicID1", a1); Pos(c, L"CPos3D2", a2); }, [&] { return CGeomInterrogationManager::WhereInEdge(a1, a2); });
}

// The list a2 receives the bodies found and is left out of the block. General rule in these
// methods: arguments passed by value or const reference are written, while non-const references,
// raw pointers and PointerWrapper arguments are only forwarded.
void CGeomInterrogationManagerRecorder::BodyContainingPt(const CPos3D& a1, std::list<BasicID>& a2)
{
    Record(L"BodyContainingPt", [&](io::CBlock& c) { Pos(c, L"CPos3D1", a1); }, [&] { CGeomInterrogationManager::BodyContainingPt(a1, a2); return 0; });
}

CPos3D CGeomInterrogationManagerRecorder::ClosestPointOnPlanarFace(BasicID a1, const CPos3D& a2)
{
    return Record(L"ClosestPointOnPlanarFace", [&](io::CBlock& c) { ID(c, L"BasicID1", a1); Pos(c, L"CPos3D2", a2); }, [&] { return CGeomInterrogationManager::ClosestPointOnPlanarFace(a1, a2); });
}

// Both ids have the same type, and the position number alone keeps their keys apart: BasicID1 and
// BasicID2. Swapping them would record a different question wherever the relationship depends on
// order.
int CGeomInterrogationManagerRecorder::FindBodyContactRelationship(BasicID a1, BasicID a2)
{
    return Record(L"FindBodyContactRelationship", [&](io::CBlock& c) { ID(c, L"BasicID1", a1); ID(c, L"BasicID2", a2); }, [&] { return CGeomInterrogationManager::FindBodyContactRelationship(a1, a2); });
}

int CGeomInterrogationManagerRecorder::FindBodyContainmentRelationship(BasicID a1, BasicID a2)
{
    return Record(L"FindBodyContainmentRelationship", [&](io::CBlock& c) { ID(c, L"BasicID1", a1); ID(c, L"BasicID2", a2); }, [&] { return CGeomInterrogationManager::FindBodyContainmentRelationship(a1, a2); });
}

bool CGeomInterrogationManagerRecorder::GetContainedBodies(BasicID a1, std::list<BasicID>& a2)
{
    return Record(L"GetContainedBodies", [&](io::CBlock& c) { ID(c, L"BasicID1", a1); }, [&] { return CGeomInterrogationManager::GetContainedBodies(a1, a2); });
}

bool CGeomInterrogationManagerRecorder::IsFaceOnBoundaryOfGivenSolids(const std::vector<BasicID>& a1, BasicID a2)
{
    return Record(L"IsFaceOnBoundaryOfGivenSolids", [&](io::CBlock& c) { IDs(c, L"vector<BasicID>1", a1); ID(c, L"BasicID2", a2); }, [&] { return CGeomInterrogationManager::IsFaceOnBoundaryOfGivenSolids(a1, a2); });
}

bool CGeomInterrogationManagerRecorder::IsSheetObjectACrosssection(BasicID a1, BasicID a2)
{
    return Record(L"IsSheetObjectACrosssection", [&](io::CBlock& c) { ID(c, L"BasicID1", a1); ID(c, L"BasicID2", a2); }, [&] { return CGeomInterrogationManager::IsSheetObjectACrosssection(a1, a2); });
}

bool CGeomInterrogationManagerRecorder::IsSheetBody(BasicID a1)
{
    return Record(L"IsSheetBody", [&](io::CBlock& c) { ID(c, L"BasicID1", a1); }, [&] { return CGeomInterrogationManager::IsSheetBody(a1); });
}

bool CGeomInterrogationManagerRecorder::IsPlanarFace(BasicID a1)
{
    return Record(L"IsPlanarFace", [&](io::CBlock& c) { ID(c, L"BasicID1", a1); }, [&] { return CGeomInterrogationManager::IsPlanarFace(a1); });
}

bool CGeomInterrogationManagerRecorder::LineSpansFace(BasicID a1, const CPos3D& a2, const CPos3D& a3)
{
    return Record(L"LineSpansFace", [&](io::CBlock& c) { ID(c, L"BasicID1", a1); Pos(c, L"CPos3D2", a2); Pos(c, L"CPos3D3", a3); }, [&] { return CGeomInterrogationManager::LineSpansFace(a1, a2, a3); });
}

// Only the body id is written. The pointers a5 and a6 are forwarded as they are and never
// dereferenced here, so how null is treated is decided by the base implementation.
bool CGeomInterrogationManagerRecorder::BodyMassProperties(BasicID a1, double& a2, CPos3D& a3, CMatrix3x3& a4, double* a5, CUnitVector3D* a6)
{
    return Record(L"BodyMassProperties", [&](io::CBlock& c) { ID(c, L"BasicID1", a1); }, [&] { return CGeomInterrogationManager::BodyMassProperties(a1, a2, a3, a4, a5, a6); });
}

bool CGeomInterrogationManagerRecorder::FaceAreaPropertiesForBody(BasicID a1, double& a2, double& a3, BasicID& a4, BasicID& a5)
{
    return Record(L"FaceAreaPropertiesForBody", [&](io::CBlock& c) { ID(c, L"BasicID1", a1); }, [&] { return CGeomInterrogationManager::FaceAreaPropertiesForBody(a1, a2, a3, a4, a5); });
}

bool CGeomInterrogationManagerRecorder::EdgeLengthPropertiesForBody(BasicID a1, double& a2, double& a3, BasicID& a4, BasicID& a5)
{
    return Record(L"EdgeLengthPropertiesForBody", [&](io::CBlock& c) { ID(c, L"BasicID1", a1); }, [&] { return CGeomInterrogationManager::EdgeLengthPropertiesForBody(a1, a2, a3, a4, a5); });
}

bool CGeomInterrogationManagerRecorder::FaceProperties(BasicID a1, double& a2, double& a3, bool& a4, CVec3D& a5)
{
    return Record(L"FaceProperties", [&](io::CBlock& c) { ID(c, L"BasicID1", a1); }, [&] { return CGeomInterrogationManager::FaceProperties(a1, a2, a3, a4, a5); });
}

bool CGeomInterrogationManagerRecorder::EdgeProperties(BasicID a1, bool& a2, double& a3)
{
    return Record(L"EdgeProperties", [&](io::CBlock& c) { ID(c, L"BasicID1", a1); }, [&] { return CGeomInterrogationManager::EdgeProperties(a1, a2, a3); });
}

// The key uses the declared type word CFaceIdlist although the list is written by the same helper
// as a plain vector of ids. A change of the parameter type therefore does not change the key by
// itself; the string must be edited by hand.
bool CGeomInterrogationManagerRecorder::AllFacesAreCoplanar(const CFaceIdlist& a1)
{
    return Record(L"AllFacesAreCoplanar", [&](io::CBlock& c) { IDs(c, L"CFaceIdlist1", a1); }, [&] { return CGeomInterrogationManager::AllFacesAreCoplanar(a1); });
}

bool CGeomInterrogationManagerRecorder::AllFacesAreContiguous(const CFaceIdlist& a1)
{
    return Record(L"AllFacesAreContiguous", [&](io::CBlock& c) { IDs(c, L"CFaceIdlist1", a1); }, [&] { return CGeomInterrogationManager::AllFacesAreContiguous(a1); });
}

bool CGeomInterrogationManagerRecorder::GetAllEdgesOfFace(BasicID a1, CEdgeIdlist& a2)
{
    return Record(L"GetAllEdgesOfFace", [&](io::CBlock& c) { ID(c, L"BasicID1", a1); }, [&] { return CGeomInterrogationManager::GetAllEdgesOfFace(a1, a2); });
}

bool CGeomInterrogationManagerRecorder::GetAllFacesOfBody(BasicID a1, CFaceIdlist& a2)
{
    return Record(L"GetAllFacesOfBody", [&](io::CBlock& c) { ID(c, L"BasicID1", a1); }, [&] { return CGeomInterrogationManager::GetAllFacesOfBody(a1, a2); });
}

bool CGeomInterrogationManagerRecorder::GetFaceCenterOfPlanarFace(BasicID a1, CPos3D& a2)
{
    return Record(L"GetFaceCenterOfPlanarFace", [&](io::CBlock& c) { ID(c, L"BasicID1", a1); }, [&] { return CGeomInterrogationManager::GetFaceCenterOfPlanarFace(a1, a2); });
}

bool CGeomInterrogationManagerRecorder::GetFaceUVBound(BasicID a1, double& a2, double& a3, double& a4, double& a5)
{
    return Record(L"GetFaceUVBound", [&](io::CBlock& c) { ID(c, L"BasicID1", a1); }, [&] { return CGeomInterrogationManager::GetFaceUVBound(a1, a2, a3, a4, a5); });
}

// The two parameters a2 and a3 are inputs and are written as double2 and double3, while the point
// a4 is the result. In GetFaceUVBound above, the doubles are non-const references and so do not
// appear in the block at all.
bool CGeomInterrogationManagerRecorder::Get3DCoordinateByUVOnFace(BasicID a1, double a2, double a3, CPos3D& a4)
{
    return Record(L"Get3DCoordinateByUVOnFace", [&](io::CBlock& c) { ID(c, L"BasicID1", a1); Real(c, L"double2", a2); Real(c, L"double3", a3); }, [&] { return CGeomInterrogationManager::Get3DCoordinateByUVOnFace(a1, a2, a3, a4); });
}

bool CGeomInterrogationManagerRecorder::Get3DCoordinateByTOnEdge(BasicID a1, double a2, CPos3D& a3)
{
    return Record(L"Get3DCoordinateByTOnEdge", [&](io::CBlock& c) { ID(c, L"BasicID1", a1); Real(c, L"double2", a2); }, [&] { return CGeomInterrogationManager::Get3DCoordinateByTOnEdge(a1, a2, a3); });
}

bool CGeomInterrogationManagerRecorder::DoFaceOverlaping(BasicID a1, BasicID a2, double a3)
{
    return Record(L"DoFaceOverlaping", [&](io::CBlock& c) { ID(c, L"BasicID1", a1); ID(c, L"BasicID2", a2); Real(c, L"double3", a3); }, [&] { return CGeomInterrogationManager::DoFaceOverlaping(a1, a2, a3); });
}

bool CGeomInterrogationManagerRecorder::DoBodiesIntersect(BasicID a1, BasicID a2)
{
    return Record(L"DoBodiesIntersect", [&](io::CBlock& c) { ID(c, L"BasicID1", a1); ID(c, L"BasicID2", a2); }, [&] { return CGeomInterrogationManager::DoBodiesIntersect(a1, a2); });
}

bool CGeomInterrogationManagerRecorder::DoSheetsOverlap(BasicID a1, BasicID a2)
{
    return Record(L"DoSheetsOverlap", [&](io::CBlock& c) { ID(c, L"BasicID1", a1); ID(c, L"BasicID2", a2); }, [&] { return CGeomInterrogationManager::DoSheetsOverlap(a1, a2); });
}

bool CGeomInterrogationManagerRecorder::IsPlaneIntersectBody(const CPlane3D& a1, BasicID a2)
{
    return Record(L"IsPlaneIntersectBody", [&](io::CBlock& c) { PlaneItem(c, L"CPlane3D1", a1); ID(c, L"BasicID2", a2); }, [&] { return CGeomInterrogationManager::IsPlaneIntersectBody(a1, a2); });
}

// Three inputs and no output, so all positions are present: CFaceIdlist1, CFaceIdlist2 and
// CTransf3D3. The transform goes through its own exchange helper, not through Add.
bool CGeomInterrogationManagerRecorder::AreFacesIdentical(const CFaceIdlist& a1, const CFaceIdlist& a2, const CTransf3D& a3)
{
    return Record(L"AreFacesIdentical", [&](io::CBlock& c) { IDs(c, L"CFaceIdlist1", a1); IDs(c, L"CFaceIdlist2", a2); TransfItem(c, L"CTransf3D3", a3); }, [&] { return CGeomInterrogationManager::AreFacesIdentical(a1, a2, a3); });
}

bool CGeomInterrogationManagerRecorder::ArePlanarFacesSymmetricalAboutLine(const CFaceIdlist& a1, const CPos3D& a2, const CPos3D& a3)
{
    return Record(L"ArePlanarFacesSymmetricalAboutLine", [&](io::CBlock& c) { IDs(c, L"CFaceIdlist1", a1); Pos(c, L"CPos3D2", a2); Pos(c, L"CPos3D3", a3); }, [&] { return CGeomInterrogationManager::ArePlanarFacesSymmetricalAboutLine(a1, a2, a3); });
}

bool CGeomInterrogationManagerRecorder::DoesFace1ContainsFace2(BasicID a1, BasicID a2)
{
    return Record(L"DoesFace1ContainsFace2", [&](io::CBlock& c) { ID(c, L"BasicID1", a1); ID(c, L"BasicID2", a2); }, [&] { return CGeomInterrogationManager::DoesFace1ContainsFace2(a1, a2); });
}

bool CGeomInterrogationManagerRecorder::AreBodiesConnectedInAValidManner(BasicID a1, BasicID a2)
{
    return Record(L"AreBodiesConnectedInAValidManner", [&](io::CBlock& c) { ID(c, L"BasicID1", a1); ID(c, L"BasicID2", a2); }, [&] { return CGeomInterrogationManager::AreBodiesConnectedInAValidManner(a1, a2); });
}

// Here the input list comes first and the output list second; both have the same element type, so
// only the const on a1 shows which one belongs in the block.
bool CGeomInterrogationManagerRecorder::DoBodiesFormSingleLump(const std::vector<BasicID>& a1, std::vector<BasicID>& a2)
{
    return Record(L"DoBodiesFormSingleLump", [&](io::CBlock& c) { IDs(c, L"vector<BasicID>1", a1); }, [&] { return CGeomInterrogationManager::DoBodiesFormSingleLump(a1, a2); });
}

double CGeomInterrogationManagerRecorder::GetBodyClearance(BasicID a1, BasicID a2)
{
    return Record(L"GetBodyClearance", [&](io::CBlock& c) { ID(c, L"BasicID1", a1); ID(c, L"BasicID2", a2); }, [&] { return CGeomInterrogationManager::GetBodyClearance(a1, a2); });
}

double CGeomInterrogationManagerRecorder::GetFaceClearance(BasicID a1, BasicID a2)
{
    return Record(L"GetFaceClearance", [&](io::CBlock& c) { ID(c, L"BasicID1", a1); ID(c, L"BasicID2", a2); }, [&] { return CGeomInterrogationManager::GetFaceClearance(a1, a2); });
}

double CGeomInterrogationManagerRecorder::GetEdgeClearance(BasicID a1, BasicID a2)
{
    return Record(L"GetEdgeClearance", [&](io::CBlock& c) { ID(c, L"BasicID1", a1); ID(c, L"BasicID2", a2); }, [&] { return CGeomInterrogationManager::GetEdgeClearance(a1, a2); });
}

double CGeomInterrogationManagerRecorder::GetEdgeFaceClearance(BasicID a1, BasicID a2)
{
    return Record(L"GetEdgeFaceClearance", [&](io::CBlock& c) { ID(c, L"BasicID1", a1); ID(c, L"BasicID2", a2); }, [&] { return CGeomInterrogationManager::GetEdgeFaceClearance(a1, a2); });
}

bool CGeomInterrogationManagerRecorder::AreFacesTouching(BasicID a1, BasicID a2)
{
    return Record(L"AreFacesTouching", [&](io::CBlock& c) { ID(c, L"BasicID1", a1); ID(c, L"BasicID2", a2); }, [&] { return CGeomInterrogationManager::AreFacesTouching(a1, a2); });
}

// The output list comes first in the parameter list, so the keys start at 2. Positions count the
// full signature and not just the written arguments; renumbering them from 1 would make the keys
// disagree with the parameters.
bool CGeomInterrogationManagerRecorder::GetBodiesContainedInsideBoundingBodies(std::vector<BasicID>& a1, const std::vector<BasicID>& a2, const std::vector<BasicID>& a3)
{
    return Record(L"GetBodiesContainedInsideBoundingBodies", [&](io::CBlock& c) { IDs(c, L"vector<BasicID>2", a2); IDs(c, L"vector<BasicID>3", a3); }, [&] { return CGeomInterrogationManager::GetBodiesContainedInsideBoundingBodies(a1, a2, a3); });
}

// The output list a1 is skipped, then the three id lists and the motion parameters are written
// under positions 2 to 5.
bool CGeomInterrogationManagerRecorder::ValidateMovingBodies(std::vector<BasicID>& a1, const std::vector<BasicID>& a2, const std::vector<BasicID>& a3, const std::vector<BasicID>& a4, const MotionParameters& a5)
{
    return Record(L"ValidateMovingBodies", [&](io::CBlock& c) { IDs(c, L"vector<BasicID>2", a2); IDs(c, L"vector<BasicID>3", a3); IDs(c, L"vector<BasicID>4", a4); MotionItem(c, L"MotionParameters5", a5); }, [&] { return CGeomInterrogationManager::ValidateMovingBodies(a1, a2, a3, a4, a5); });
}

// The edge lists a3 and a4 are outputs in the middle of the signature, which leaves a gap in the
// keys: BasicID1, BasicID2, then double5.
bool CGeomInterrogationManagerRecorder::FindEdgesOfFace1OnFace2(BasicID a1, BasicID a2, CEdgeIdlist& a3, CEdgeIdlist& a4, double a5)
{
    return Record(L"FindEdgesOfFace1OnFace2", [&](io::CBlock& c) { ID(c, L"BasicID1", a1); ID(c, L"BasicID2", a2); Real(c, L"double5", a5); }, [&] { return CGeomInterrogationManager::FindEdgesOfFace1OnFace2(a1, a2, a3, a4, a5); });
}

bool CGeomInterrogationManagerRecorder::FindLineSheetsIntersections(std::vector<LINE>& a1, bool& a2, const LINE& a3, const std::vector<BasicID>& a4)
{
    return Record(L"FindLineSheetsIntersections", [&](io::CBlock& c) { LineItem(c, L"LINE3", a3); IDs(c, L"vector<BasicID>4", a4); }, [&] { return CGeomInterrogationManager::FindLineSheetsIntersections(a1, a2, a3, a4); });
}

// The two PointerWrapper arguments are passed by value but stand for places to put results, so
// they are forwarded to the base and not recorded.
bool CGeomInterrogationManagerRecorder::AreEdgesConnected(const std::vector<BasicID>& a1, PointerWrapper<bool> a2, PointerWrapper<bool> a3)
{
    return Record(L"AreEdgesConnected", [&](io::CBlock& c) { IDs(c, L"vector<BasicID>1", a1); }, [&] { return CGeomInterrogationManager::AreEdgesConnected(a1, a2, a3); });
}

// The flag a4 is an input that follows two outputs, hence the key bool4 straight after BasicID1.
// Unlike GetBodyBoundingBox below, the face and edge versions do not consult the cache and are
// recorded on each call.
bool CGeomInterrogationManagerRecorder::GetFaceBoundingBox(BasicID a1, CPos3D& a2, CPos3D& a3, bool a4)
{
    return Record(L"GetFaceBoundingBox", [&](io::CBlock& c) { ID(c, L"BasicID1", a1); Flag(c, L"bool4", a4); }, [&] { return CGeomInterrogationManager::GetFaceBoundingBox(a1, a2, a3, a4); });
}

bool CGeomInterrogationManagerRecorder::GetEdgeBoundingBox(BasicID a1, CPos3D& a2, CPos3D& a3, bool a4)
{
    return Record(L"GetEdgeBoundingBox", [&](io::CBlock& c) { ID(c, L"BasicID1", a1); Flag(c, L"bool4", a4); }, [&] { return CGeomInterrogationManager::GetEdgeBoundingBox(a1, a2, a3, a4); });
}

bool CGeomInterrogationManagerRecorder::DoesBody1ContainsBody2(BasicID a1, BasicID a2)
{
    return Record(L"DoesBody1ContainsBody2", [&](io::CBlock& c) { ID(c, L"BasicID1", a1); ID(c, L"BasicID2", a2); }, [&] { return CGeomInterrogationManager::DoesBody1ContainsBody2(a1, a2); });
}

CPos3D CGeomInterrogationManagerRecorder::ClosestPointOnTrueEdge(BasicID a1, const CPos3D& a2)
{
    return Record(L"ClosestPointOnTrueEdge", [&](io::CBlock& c) { ID(c, L"BasicID1", a1); Pos(c, L"CPos3D2", a2); }, [&] { return CGeomInterrogationManager::ClosestPointOnTrueEdge(a1, a2); });
}

CPos3D CGeomInterrogationManagerRecorder::ClosestPointOnTrueFace(BasicID a1, const CPos3D& a2)
{
    return Record(L"ClosestPointOnTrueFace", [&](io::CBlock& c) { ID(c, L"BasicID1", a1); Pos(c, L"CPos3D2", a2); }, [&] { return CGeomInterrogationManager::ClosestPointOnTrueFace(a1, a2); });
}

CPos3D CGeomInterrogationManagerRecorder::ClosestPointOnLinearEdge(BasicID a1, const CPos3D& a2)
{
    return Record(L"ClosestPointOnLinearEdge", [&](io::CBlock& c) { ID(c, L"BasicID1", a1); Pos(c, L"CPos3D2", a2); }, [&] { return CGeomInterrogationManager::ClosestPointOnLinearEdge(a1, a2); });
}

bool CGeomInterrogationManagerRecorder::GetContainingBodies(BasicID a1, std::list<BasicID>& a2)
{
    return Record(L"GetContainingBodies", [&](io::CBlock& c) { ID(c, L"BasicID1", a1); }, [&] { return CGeomInterrogationManager::GetContainingBodies(a1, a2); });
}

bool CGeomInterrogationManagerRecorder::GetContactBodies(BasicID a1, std::list<BasicID>& a2)
{
    return Record(L"GetContactBodies", [&](io::CBlock& c) { ID(c, L"BasicID1", a1); }, [&] { return CGeomInterrogationManager::GetContactBodies(a1, a2); });
}

bool CGeomInterrogationManagerRecorder::IsSheetOnBoundary(BasicID a1)
{
    return Record(L"IsSheetOnBoundary", [&](io::CBlock& c) { ID(c, L"BasicID1", a1); }, [&] { return CGeomInterrogationManager::IsSheetOnBoundary(a1); });
}

bool CGeomInterrogationManagerRecorder::IsFaceCoplanarWithBoundary(BasicID a1)
{
    return Record(L"IsFaceCoplanarWithBoundary", [&](io::CBlock& c) { ID(c, L"BasicID1", a1); }, [&] { return CGeomInterrogationManager::IsFaceCoplanarWithBoundary(a1); });
}

bool CGeomInterrogationManagerRecorder::GetCoincidentSolidObjectFaces(BasicID a1, CFaceIdlist& a2)
{
    return Record(L"GetCoincidentSolidObjectFaces", [&](io::CBlock& c) { ID(c, L"BasicID1", a1); }, [&] { return CGeomInterrogationManager::GetCoincidentSolidObjectFaces(a1, a2); });
}

int CGeomInterrogationManagerRecorder::GetFaceType(BasicID a1)
{
    return Record(L"GetFaceType", [&](io::CBlock& c) { ID(c, L"BasicID1", a1); }, [&] { return CGeomInterrogationManager::GetFaceType(a1); });
}

int CGeomInterrogationManagerRecorder::GetEdgeType(BasicID a1)
{
    return Record(L"GetEdgeType", [&](io::CBlock& c) { ID(c, L"BasicID1", a1); }, [&] { return CGeomInterrogationManager::GetEdgeType(a1); });
}

bool CGeomInterrogationManagerRecorder::GetEdgeIntetvalBound(BasicID a1, double& a2, double& a3)
{
    return Record(L"GetEdgeIntetvalBound", [&](io::CBlock& c) { ID(c, L"BasicID1", a1); }, [&] { return CGeomInterrogationManager::GetEdgeIntetvalBound(a1, a2, a3); });
}

// Two output lists precede two input lists of the same element type, so the block holds positions
// 3 and 4 only.
bool CGeomInterrogationManagerRecorder::GroupBodiesWRTSeparatorBodies(std::vector<BasicID>& a1, std::vector<BasicID>& a2, const std::vector<BasicID>& a3, const std::vector<BasicID>& a4)
{
    return Record(L"GroupBodiesWRTSeparatorBodies", [&](io::CBlock& c) { IDs(c, L"vector<BasicID>3", a3); IDs(c, L"vector<BasicID>4", a4); }, [&] { return CGeomInterrogationManager::GroupBodiesWRTSeparatorBodies(a1, a2, a3, a4); });
}

// Tries the cache before recording. A hit fills both outputs and leaves no trace in the recorder;
// on a miss the outputs are untouched until the base implementation runs.
bool CGeomInterrogationManagerRecorder::BodyProperties(BasicID a1, double& a2, double& a3)
{
    if (const BodyCache* cache = FindBodyCache(a1)) {
        // Four things must hold for a hit: a cache entry, an existing body, an entry still current
        // for that body, and properties marked valid. The body is tested first because the
        // currency check takes it as an argument. If any test fails, control drops to the recorded
        // path below.
        if (FindBody(a1) && IsCacheCurrent(*cache, FindBody(a1)) && cache->m_properties.m_valid) {
            a2 = cache->m_properties.m_volume;
            a3 = cache->m_properties.m_area;
            return true;
        }
    }
    return Record(L"BodyProperties", [&](io::CBlock& c) { ID(c, L"BasicID1", a1); },
                  [&] { return CGeomInterrogationManager::BodyProperties(a1, a2, a3); });
}

bool CGeomInterrogationManagerRecorder::GetBodyBoundingBox(BasicID a1, CPos3D& a2, CPos3D& a3, bool a4)
{
    if (const BodyCache* cache = FindBodyCache(a1)) {
        // A true a4 accepts only a box marked exact, while a false a4 accepts either kind. So a
        // valid box with m_exact false serves a call with a4 false, but the same box with a4 true
        // falls through to the recorded call.
        if (FindBody(a1) && IsCacheCurrent(*cache, FindBody(a1)) && cache->m_box.m_valid && (cache->m_box.m_exact || !a4)) {
            a2 = cache->m_box.m_low;
            a3 = cache->m_box.m_high;
            return true;
        }
    }
    return Record(L"GetBodyBoundingBox", [&](io::CBlock& c) { ID(c, L"BasicID1", a1); Flag(c, L"bool4", a4); },
                  [&] { return CGeomInterrogationManager::GetBodyBoundingBox(a1, a2, a3, a4); });
}

// A pass at the asked level or above answers from the cache unrecorded, as
// the plain manager would; anything else records the call as asked.
bool CGeomInterrogationManagerRecorder::CheckBody(BasicID a1, CheckLevel a2, PointerWrapper<CheckLevel> a3)
{
    if (const BodyCache* cache = FindBodyCache(a1)) {
        // The stored level counts only when m_checked is set, and it must be at least the level
        // asked for. With a stored level of 2, a request for 1 or 2 is a hit and a request for 3
        // is recorded and computed. This relies on the enum values rising with the strength of the
        // check.
        if (FindBody(a1) && IsCacheCurrent(*cache, FindBody(a1)) && cache->m_check.m_checked && cache->m_check.m_checkLevel >= a2) {
            a3.Set(70);
            return true;
        }
    }
    return Record(L"CheckBody",
                  [&](io::CBlock& c) {
                      // The wrapper a3 is an output and gets no item. The level is first copied
                      // into a plain int, since that is the variable the enum exchange works on.
                      // In its key the type word is the qualified enum name, and the closing 2 is
                      // the parameter position, not part of the name.
                      ID(c, L"BasicID1", a1);
                      int level = a2;
                      DoDataExchangeShortEnum(c, false, L"INativeKernel::CheckLevel2", level);
                  },
                  [&] { return CGeomInterrogationManager::CheckBody(a1, a2, a3); });
}
