/*
 * Offers one object through which a model instance makes, changes, queries and stores its bodies
 * on OpenCASCADE. Calls arrive with interface pointers; behind them stand CBrixelBody objects and
 * the handles that follow a body's faces, edges and vertices through its changes. One journal
 * records body states in the transaction opened by BeginKernelOperation and closed by
 * EndKernelOperation, and undo and redo work on that same journal. ApplyResult and ApplyPlacement
 * replace a body's shape, and both call Touch first so that the old state is on record.
 * ReleaseKernel destroys the object and has to be the last call on it.
 */
#pragma once
// The kernel object on OpenCASCADE: makers, changes, queries and files for
// the bodies of one model instance, and its journal of transactions.
#include <functional>
#include <vector>

#include <TopoDS_Shape.hxx>
#include <gp_Trsf.hxx>

#include "AttributeCarrier.h"
#include "BrixelBody.h"
#include "KernelJournal.h"
#include "brixel/INativeKernel.h"

namespace brixel {

// A forward declaration is enough, as the class holds just a pointer to the factory; the source
// file includes the full header.
class CBrixelKernelFactory;

// Has to be created with new and ended with ReleaseKernel: the destructor is private, so a local
// variable, a plain member or a delete from outside does not compile.
class CBrixelKernel final : public INativeKernel {
public:
    // Creates a fresh journal, so a new kernel starts with a history separate from that of other
    // kernels. Both arguments are stored as given, with no check for a null factory or an unknown
    // kind.
    CBrixelKernel(CBrixelKernelFactory* factory, int kind);

    // Answers kModelingTolerance, 1e-6. Change the value at that constant and not here, so that
    // code using the constant directly and callers of this method keep working with the same
    // number.
    double GetModelingTolerance() const override;
    double GetMaximumModelExtent() const override;
    // Stores the bare pointer; no reference is taken and none is given back at the end, so the
    // manager has to stay alive for as long as the kernel may use it.
    void SetGeometryUIManager(IGeometryUIManager* uiManager) override { m_uiManager = uiManager; }

    // Opens a transaction in the journal. Touch records into the open transaction, so changes to
    // bodies belong between this call and EndKernelOperation.
    void BeginKernelOperation() override;
    // The discard flag and the returned number pass unchanged to and from the journal, so their
    // meaning is to be looked up and changed there.
    int EndKernelOperation(bool discard) override;
    // After an undo or redo, handles need not be fetched again: each works out its position anew
    // on its next use, and one whose entity is no longer in the body reports that it does not
    // exist. Raw shapes or positions taken earlier get no such update.
    bool UndoKernelState() override;
    bool RedoKernelState() override;
    long long GetLatestKernelStep() const override;
    // The step is looked up in this kernel's own journal, the one GetLatestKernelStep reads, so a
    // number obtained from another kernel must not be passed.
    void ForgetKernelStep(long long step) override;
    // Take a mark, let the changes happen, then give the mark to CollectBodyChanges. It comes from
    // BodyChangeLog and not from the journal, so it is not a kernel step and must not go to
    // ForgetKernelStep, although both are plain integers.
    unsigned long long GetBodyChangeMark() const override;
    // The mark is handed to the log by non-const reference, so the caller needs a variable of its
    // own and must allow for its value being different afterwards. Nothing of this kernel goes
    // into the call, so the answer does not depend on which kernel is asked.
    bool CollectBodyChanges(unsigned long long& mark, std::vector<const IBody*>& bodies) const override;
    // Does no work and reads no state; like KernelCall84 it answers 0 whatever went before.
    int KernelCall83() override { return 0; }
    int KernelCall84() override { return 0; }

    IBody* MakeRectangle(double width, double height, int version) override;
    IBody* MakeBlock(double sx, double sy, double sz, int version) override;
    IBody* MakeSphere(double radius, int version) override;
    IBody* MakeTorus(double majorRadius, double minorRadius, int version) override;
    IBody* MakeCylinder(double height, double radius, int version) override;
    IBody* MakeCone(double height, double bottomRadius, double topRadius, int version) override;
    IBody* MakeRegularPolygon(double radius, int numSides, int version) override;
    IBody* MakeRegularPolyhedron(double height, double radius, int numSides, int version) override;
    IBody* MakeWireFromCurve(const std::vector<ICurve*>& curves, int version) override;
    IBody* MakeEquationCurve(const AString& xOfT, const AString& yOfT, const AString& zOfT, double tStart,
                             double tEnd, int numPoints, int version) override;
    IBody* MakeEquationSurface(const AString& xOfUV, const AString& yOfUV, const AString& zOfUV, double uStart,
                               double uEnd, double vStart, double vEnd, int numU, int numV, int version) override;
    // Success is the bool result and the body comes back through the reference, unlike the makers
    // above, which return the body itself.
    bool MakeBodyFromFaces(const std::vector<IFace*>& faces, IBody*& body, int flag, int version) override;
    bool MakeWireFromEdge(IBody*& body, IEdge* edge, int version) override;
    bool CoverWire(IBody* wire, int version) override;
    bool ThickenSheet(IBody* sheet, double thickness, bool bothSides, int version) override;
    bool OffsetBodies(const std::vector<IBody*>& bodies, double distance, const std::vector<IBody*>& extra,
                      int version) override;
    IBody* SweepAlongVector(IBody* profile, const CVec3D& vector, double draftAngle, int draftType,
                            SweepAnnotationInfo* annotation, int check, int version) override;
    IBody* SweepAroundAxis(IBody* profile, const CPos3D& axisPoint, const CVec3D& axisDirection, double sweepAngle,
                           double draftAngle, int draftType, int numSegments, SweepAnnotationInfo* annotation,
                           int check, int version) override;
    IBody* SweepAlongPath(IBody* profile, IBody* path, double draftAngle, int draftType,
                          SweepAnnotationInfo* annotation, int check, int version) override;
    IBody* SweepAlongPathWithTwist(IBody* profile, IBody* path, double twistAngle, SweepAnnotationInfo* annotation,
                                   int check, int version) override;
    IBody* SweepPolylineCrossSection(IBody* path, double width, double height, int numSegments, int profileKind,
                                     int bendKind, int flag, int version) override;
    IBody* CloneBody(IBody* body, int flag, int version) override;

    // Local edits, stitching, wrapping, helices, connecting, lumps
    // (BrixelKernelLocalEdits.cpp, BrixelKernelJoins.cpp).
    bool CoverSurfaces(const std::vector<IBody*>& bodies, int version) override;
    bool UncoverFaces(const std::vector<IFace*>& faces, int version) override;
    // The faces are handles that follow their body. Once the edit has replaced the body's shape, a
    // CBrixelFace answers the modified face, so anything needed from the old geometry has to be
    // read before the new shape is set.
    bool MoveFaces(const std::vector<IFace*>& faces, bool alongNormal, double distance, const CVec3D& vector,
                   std::vector<IBody*>& extra, int version) override;
    bool MoveEdges(const std::vector<IEdge*>& edges, bool alongNormal, double distance, const CVec3D& vector,
                   std::vector<IBody*>& extra, int version) override;
    bool GetConformingTriangulation(const std::vector<IBody*>& bodies, double surfaceTolerance,
                                    double normalTolerance, int firstKey, ConformingTriangulation& result) override;
    bool StitchBodies(const std::vector<IBody*>& bodies, double tolerance, StitchResult& result) override;
    bool WrapSheet(IBody* sheet, IBody* target, int version) override;
    IBody* MakeSpiralPath(const CPos3D& centre, const CVec3D& axis, const CPos3D& start, double radiusIncrement,
                          double totalAngle, bool rightHand, int version) override;
    IBody* MakeHelicalPath(const CPos3D& foot, const CVec3D& axis, const CPos3D& start, double radiusIncrement,
                           double turns, double pitch, bool rightHand, int segmentsPerTurn, CPos3D& s1, CPos3D& s2,
                           CPos3D& s3, CPos3D& s4, int version) override;
    bool HelixProfileCheck(IBody* profile, const CPos3D& s1, const CPos3D& s2, int version) override;
    bool HelixProfileAlign(IBody* swept, const CPos3D& foot, const CVec3D& normal, const CPos3D& keep,
                           const CPos3D& end, int version) override;
    IBody* ConnectWires(const std::vector<IBody*>& wires, WireConnectionRecord& record, int version) override;
    bool SeparateLumps(IBody* body, std::vector<IBody*>& lumps, int version) override;
    bool DetachFaces(const std::vector<IFace*>& faces, std::vector<IBody*>& newBodies, int version) override;
    bool DetachEdges(const std::vector<IEdge*>& edges, std::vector<IBody*>& newBodies, int version) override;

    bool TransformBody(IBody* body, const CTransf3D& transform, int version) override;
    // The two overloads are told apart by the second argument alone, a vector here and a full
    // transform in the next one, so give that argument an explicit type.
    bool TransformBodyGeometry(IBody* body, const CVec3D& normal, int version) override;
    bool TransformBodyGeometry(IBody* body, const CTransf3D& transform, int version) override;
    bool ScaleBody(IBody* body, const CVec3D& factors, int version) override;
    // Uniting, subtracting, intersecting and imprinting all take the tool first and the blank
    // second. Both are IBody pointers, so the compiler cannot catch a swap, and for a subtraction
    // the order decides which body loses material.
    IBody* UniteBodies(IBody* tool, IBody* blank, CFaceIDAssignments* faceIDs, CEdgeIDAssignments* edgeIDs,
                       int version) override;
    IBody* SubtractBodies(IBody* tool, IBody* blank, CFaceIDAssignments* faceIDs, CEdgeIDAssignments* edgeIDs,
                          int version) override;
    IBody* IntersectBodies(IBody* tool, IBody* blank, CFaceIDAssignments* faceIDs, CEdgeIDAssignments* edgeIDs,
                           int version) override;
    IBody* ImprintBodies(IBody* tool, IBody* blank, CFaceIDAssignments* faceIDs, CEdgeIDAssignments* edgeIDs,
                         int version) override;
    bool UniteAllBodies(IBody* body, int version) override;
    bool CombineBodies(const std::vector<IBody*>& bodies, int version) override;
    bool ImprintProjection(IBody* tool, IBody* blank, bool normal, const CVec3D& direction, double distance,
                           int version) override;
    bool FilletEdges(const std::vector<IEdge*>& edges, const BlendRecord& blend, int version) override;
    bool ChamferEdges(const std::vector<IEdge*>& edges, const BlendRecord& blend, int version) override;
    bool FilletVertices(const std::vector<IVertex*>& vertices, const BlendRecord& blend, int version) override;
    bool ChamferVertices(const std::vector<IVertex*>& vertices, const BlendRecord& blend, int version) override;
    bool HealBody(int level, IBody* body, const MendOptions* options) override;
    bool GetWireConicData(IBody* body, CPos3D& centre, CVec3D& majorAxis, double& radiusRatio,
                          double& startParameter, double& endParameter, CUnitVector3D& normal, int& numSegments,
                          int wireIndex) override;
    bool GetWirePolylineData(IBody* body, std::vector<CPos3D>& points, std::vector<std::pair<int, int>>& segments,
                             bool& closed, std::vector<int>& counts, int wireIndex) override;
    bool CheckBody(IBody* body, std::vector<BodyCheckProblem>& problems) override;
    bool RemoveFaces(IBody* body, const std::vector<IFace*>& faces) override;
    bool RemoveEdge(IBody* body, IEdge* edge) override;
    // Returned by value, so the caller's text stays as it is when a later refusal replaces the
    // stored one.
    AString GetLastFailureReason() const override { return m_lastFailure; }
    bool DefeatureBody(IBody* body, const FeatureTolerances* tolerances,
                       const FeatureRemovalOptions* options) override;
    bool AlignFaces(const std::vector<IFace*>& baseFaces, const std::vector<IFace*>& snappedFaces,
                    const std::vector<int>& relativeOrientations) override;
    bool PreviewCustomGeometryOperation(std::vector<id::ID>& editedPartIDs, std::vector<id::ID>& consumedPartIDs,
                                        int& value, const std::vector<IBody*>& bodies,
                                        const std::vector<IFace*>& faces, const std::vector<IEdge*>& edges,
                                        const std::vector<IVertex*>& vertices,
                                        const CustomGeometryOperationData* parameters) override;
    bool RunCustomGeometryOperation(const CPos3D& position, std::vector<IBody*>& newBodies,
                                    std::vector<id::ID>& editedPartIDs, std::vector<id::ID>& deletedPartIDs,
                                    const std::vector<IBody*>& bodies, const std::vector<IFace*>& faces,
                                    const std::vector<IEdge*>& edges, const std::vector<IVertex*>& vertices,
                                    const CustomGeometryOperationData* parameters) override;

    // A null edge gives false. Any class from ClassifyPoint other than kOff counts as on the edge,
    // so no separate test for other classes is needed.
    bool IsPointOnEdge(const CPos3D& point, IEdge* edge) override;
    // Goes through the IFace interface without a cast to CBrixelFace. A null face gives false, and
    // any class other than kOutside counts as on the face.
    bool IsPointOnFace(const CPos3D& point, IFace* face) override;
    bool IsPlanarFace(IFace* face) override;
    // Takes the area and centre of mass from the surface properties, then asks for the normal at
    // that centre. Read the outputs only after a true result: area and centroid are written before
    // the normal is tried, so they can be new even when the answer is false. The overload with
    // five arguments gives a perimeter and a planar flag in place of the centroid.
    bool FaceProperties(IFace* face, double& area, CPos3D& centroid, CVec3D& normal) override;
    // A null face, a face of another class, one its body has lost or one that is not planar gives
    // false. The point is found before the normal is read, so closest may already have changed
    // when the result is false.
    bool ClosestPointOnPlanarFace(IFace* face, const CPos3D& point, CPos3D& closest, CVec3D& normal) override;
    // Asks for two planar faces with normals within 2 degrees in either sense, a plane gap of at
    // most 1 percent of the smaller box diagonal, and boxes within that gap of each other on each
    // axis. Boxes stand in for the real outlines, so true means worth a closer look and not that
    // the faces overlap; DoFaceOverlaping tests the faces themselves.
    bool AreFacesCandidatesForAlignment(IFace* first, IFace* second) override;
    bool GetBodyBoundingBox(IBody* body, CPos3D& low, CPos3D& high, bool exact) override;
    // Both faces must be CBrixelFace handles that still exist; otherwise the answer is false
    // before any geometry is compared. False is also the guard's fallback value, so it can mean
    // that the comparison failed as well as that there is no overlap.
    bool DoFaceOverlaping(IFace* face1, IFace* face2, double tolerance) override;

    // Interrogation (BrixelKernelQueries.cpp).
    double GetAngularTolerance() const override;
    int GetKernelState() const override;
    int WhereInBody(IBody* body, const CPos3D& point) override;
    int WhereInFace(IFace* face, const CPos3D& point, double tolerance) override;
    int WhereInEdge(IEdge* edge, const CPos3D& point) override;
    int FindPointContainmentRelationshipWithGivenSolids(const std::vector<IBody*>& solids, const CPos3D& point) override;
    bool IsPointInBody(const CPos3D& point, IBody* body) override;
    // Here closest comes first, while the overload with a normal takes the face first and closest
    // after the point. Both positions are CPos3D, so two swapped variables still compile.
    bool ClosestPointOnPlanarFace(CPos3D& closest, IFace* face, const CPos3D& point) override;
    bool ClosestPointOnTrueFace(CPos3D& closest, IFace* face, const CPos3D& point) override;
    bool ClosestPointOnTrueEdge(CPos3D& closest, IEdge* edge, const CPos3D& point) override;
    bool ClosestPointOnLinearEdge(CPos3D& closest, IEdge* edge, const CPos3D& point) override;
    bool IsSheetBody(IBody* body) override;
    bool LineSpansFace(IFace* face, const CPos3D& start, const CPos3D& end) override;
    bool BodyProperties(IBody* body, double& volume, double& area) override;
    bool BodyMassProperties(IBody* body, double& volume, CPos3D& centroid, CMatrix3x3& inertia, double* smallestMoment, CUnitVector3D* smallestAxis) override;
    bool FaceAreaPropertiesForBody(IBody* body, double& minArea, double& maxArea, id::ID& minFace, id::ID& maxFace) override;
    bool EdgeLengthPropertiesForBody(IBody* body, double& minLength, double& maxLength, id::ID& minEdge, id::ID& maxEdge) override;
    bool FaceProperties(IFace* face, double& area, double& perimeter, bool& planar, CVec3D& normal) override;
    bool EdgeProperties(IEdge* edge, bool& straight, double& length) override;
    bool GetFaceCenterOfPlanarFace(IFace* face, CPos3D& center) override;
    bool GetFaceUVBound(IFace* face, double& uMin, double& uMax, double& vMin, double& vMax) override;
    bool Get3DCoordinateByUVOnFace(IFace* face, double u, double v, CPos3D& point) override;
    bool Get3DCoordinateByTOnEdge(IEdge* edge, double t, CPos3D& point) override;
    bool GetEdgeIntervalBound(IEdge* edge, double& tMin, double& tMax) override;
    bool IsPlaneIntersectBody(const CPlane3D& plane, IBody* body) override;
    // A CBrixelEdge starts with one reference and deletes itself when Release brings the count to
    // zero. It also holds a reference on its body until then, so an edge that is kept keeps the
    // whole body alive.
    bool GetAllEdgesOfFace(IFace* face, std::vector<IEditableEdge*>& edges) override;
    bool GetAllFacesOfBody(IBody* body, std::vector<IEditableFace*>& faces) override;
    int GetEdgeType(IEdge* edge) override;
    bool GetFaceBoundingBox(IFace* face, CPos3D& low, CPos3D& high, bool exact) override;
    bool GetEdgeBoundingBox(IEdge* edge, CPos3D& low, CPos3D& high, bool exact) override;
    int FindBodyContactRelationship(IBody* first, IBody* second) override;
    double GetBodyClearance(IBody* first, IBody* second) override;
    double GetFaceClearance(IFace* first, IFace* second) override;
    double GetEdgeClearance(IEdge* first, IEdge* second) override;
    double GetEdgeFaceClearance(IEdge* edge, IFace* face) override;
    bool AreFacesTouching(IFace* first, IFace* second) override;
    bool GetContainedBodies(IBody* container, IBody* candidate) override;
    bool GetContainingBodies(IBody* candidate, IBody* body) override;
    bool GetContactBodies(IBody* body, IBody* other, const std::vector<IBody*>& allBodies) override;
    int FindBodyContainmentRelationship(IBody* first, IBody* second, const std::vector<IBody*>& allBodies) override;
    bool GetCoincidentSolidObjectFaces(IBody* body, const std::vector<IBody*>& allBodies, std::vector<IEditableFace*>& faces) override;
    bool DoesFace1ContainsFace2(IFace* first, IFace* second) override;
    bool AreBodiesConnectedInAValidManner(IBody* first, IBody* second) override;
    bool FindEdgesOfFace1OnFace2(IFace* first, IFace* second, std::vector<IEditableEdge*>& edgesOfFirst, std::vector<IEditableEdge*>& edgesOfSecond, double tolerance) override;
    bool DoBodiesFormSingleLump(const std::vector<IBody*>& bodies, std::vector<id::ID>& notConnected) override;
    bool GetBodiesContainedInsideBoundingBodies(std::vector<id::ID>& contained, const std::vector<IBody*>& bodies, const std::vector<IBody*>& boundingBodies) override;
    bool ValidateMovingBodies(std::vector<id::ID>& hit, const std::vector<IBody*>& moving, const std::vector<IBody*>& obstacles, const std::vector<IBody*>& others, const MotionParameters& motion) override;
    bool GroupBodiesWRTSeparatorBodies(std::vector<id::ID>& group1, std::vector<id::ID>& group2, const std::vector<IBody*>& bodies, const std::vector<IBody*>& separators) override;
    bool FindLineSheetsIntersections(std::vector<LINE>& pieces, bool& crosses, const LINE& line, const std::vector<IBody*>& sheets) override;
    bool AreEdgesConnected(const std::vector<IEdge*>& edges, PointerWrapper<bool> closed, PointerWrapper<bool> simple) override;
    bool AllFacesAreCoplanar(const std::vector<IFace*>& faces) override;
    bool AllFacesAreContiguous(const std::vector<IFace*>& faces) override;
    bool AreFacesIdentical(const std::vector<IFace*>& first, const std::vector<IFace*>& second, const CTransf3D& transform) override;
    bool ArePlanarFacesSymmetricalAboutLine(const std::vector<IFace*>& faces, const CPos3D& start, const CPos3D& end) override;
    bool DoBodiesIntersect(IBody* first, IBody* second) override;
    bool DoSheetsOverlap(IBody* first, IBody* second) override;
    bool IsFaceOnBoundaryOfGivenSolids(IFace* face, const std::vector<IBody*>& solids) override;
    bool AreFacesOnBoundaryOfGivenSolids(FaceFlagList& faces, const std::vector<IBody*>& solids) override;
    bool ClassifyFacesAgainstGivenSolids(const std::vector<IBody*>& solids, FaceFlagList& faces) override;
    bool IsSheetOnBoundary(IBody* sheet, const std::vector<IBody*>& candidates, double tolerance, double angularTolerance) override;

    bool ExportBodiesToFile(const char* path, int majorVersion, int minorVersion, int option,
                            const std::vector<IBody*>& bodies, int mode, const AString& unitName,
                            double unitsPerMeter, const CTransf3D& transform, int option2, int option3) override;
    bool ImportBodiesFromFile(const char* path, std::vector<IBody*>& bodies, AString& unitName) override;
    bool ImportCADFile(const char* path, const CadImportOptions& options, CadImportResult& result) override;
    bool SaveBodiesToFile(const AString& fileName, const std::vector<IBody*>& bodies, bool flag,
                          const AString& unitName, double unitsPerMeter) override;
    // The first argument selects the overload, a name or a block. The flag is an int here and a
    // bool in the other, so a bool passed here silently becomes 0 or 1.
    bool SaveBodiesToFile(io::CBlock& block, const std::vector<IBody*>& bodies, int flag, const AString& unitName,
                          double unitsPerMeter) override;
    int RestoreBodiesFromFile(const AString& fileName, std::vector<IBody*>& bodies, AString& unitName) override;
    int RestoreBodiesFromFile(const io::CBlock& block, std::vector<IBody*>& bodies,
                              std::map<id::ID, IBody*>& bodiesByID, std::vector<id::ID>& bodyIDs, AString& unitName,
                              double& unitsPerMeter) override;

    // Deletes the kernel, so no pointer to it may be used afterwards, not even to read the last
    // failure reason.
    void ReleaseKernel() override;

    // ---- for the kernel's own use ----
    const JournalPtr& Journal() const { return m_journal; }
    // A new body of this kernel.
    CBrixelBody* NewBody(const TopoDS_Shape& shape);
    // Starts from a whole state, topology included, where the overload above has just a shape.
    // Both attach the new body to this kernel's journal.
    CBrixelBody* NewBody(const BodyState& state);
    // A body of a shape read from a file, with the name it has there (none when empty).
    CBrixelBody* NewNamedBody(const TopoDS_Shape& shape, const AString& name);
    // Records the body's state before a change in this kernel's open
    // transaction and makes this kernel its home.
    void Touch(CBrixelBody* body);
    // Replaces the body's shape with `result`, carrying IDs and names from
    // the sources (the body's own state first, normally).
    void ApplyResult(CBrixelBody* body, const TopoDS_Shape& result, const std::vector<CarrySource>& sources);
    // Moves the body by the motion (its shape keeps its geometry and gets a
    // new placement); entity order and attributes stay as they are.
    void ApplyPlacement(CBrixelBody* body, const gp_Trsf& motion);

private:
    // Leaves the factory and the UI manager alone, as they are plain pointers, and drops the
    // kernel's share of the journal.
    ~CBrixelKernel() = default;
    // Takes the arguments that UniteBodies, SubtractBodies, IntersectBodies and ImprintBodies have
    // in common, with a kind to choose between operations and without the version.
    IBody* Boolean(int kind, IBody* tool, IBody* blank, CFaceIDAssignments* faceIDs, CEdgeIDAssignments* edgeIDs);
    // The flag chooses between the two blends, true for a fillet and false for a chamfer; the
    // other arguments are those of FilletEdges and ChamferEdges without the version.
    bool Blend(bool fillet, const std::vector<IEdge*>& edges, const BlendRecord& blend);
    bool BlendVertices(bool fillet, const std::vector<IVertex*>& vertices, const BlendRecord& blend);
    // Runs a face or edge removal; an exception of the geometry library is
    // a refusal with its text as the reason.
    bool GuardedWithReason(const wchar_t* where, const std::function<bool()>& body);

    // Not owned: no reference is counted on it here, so it must stay valid for as long as the
    // kernel uses it.
    CBrixelKernelFactory* m_factory;
    int m_kind;
    // Null until SetGeometryUIManager is called, and null again if that is given null, so test it
    // before use.
    IGeometryUIManager* m_uiManager = nullptr;
    // Shared because NewBody passes it to each new body and Touch makes it the home of a changed
    // one. As bodies hold it weakly, the history ends with the kernel unless a copy of the pointer
    // was taken through Journal().
    JournalPtr m_journal;
    // Belongs to the kernel and not to a body, so a refusal on another body overwrites it; read it
    // right after the call that failed.
    AString m_lastFailure; // the reason of the last refused face or edge removal
};

} // namespace brixel
