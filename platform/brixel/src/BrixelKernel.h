#pragma once
// The kernel object on OpenCASCADE: makers, changes, queries and files for
// the bodies of one model instance, and its journal of transactions.
#include <vector>

#include <TopoDS_Shape.hxx>
#include <gp_Trsf.hxx>

#include "AttributeCarrier.h"
#include "BrixelBody.h"
#include "KernelJournal.h"
#include "brixel/INativeKernel.h"

namespace brixel {

class CBrixelKernelFactory;

class CBrixelKernel final : public INativeKernel {
public:
    CBrixelKernel(CBrixelKernelFactory* factory, int kind);

    double GetModelingTolerance() const override;
    double GetMaximumModelExtent() const override;
    void SetGeometryUIManager(IGeometryUIManager* uiManager) override { m_uiManager = uiManager; }

    void BeginKernelOperation() override;
    int EndKernelOperation(bool discard) override;
    bool UndoKernelState() override;
    bool RedoKernelState() override;
    long long GetLatestKernelStep() const override;
    void ForgetKernelStep(long long step) override;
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
    bool MakeBodyFromFaces(const std::vector<IFace*>& faces, IBody*& body, int flag, int version) override;
    bool MakeWireFromEdge(IBody*& body, IEdge* edge, int version) override;
    bool CoverWire(IBody* wire, int version) override;
    bool ThickenSheet(IBody* sheet, double thickness, bool bothSides, int version) override;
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

    bool TransformBody(IBody* body, const CTransf3D& transform, int version) override;
    bool TransformBodyGeometry(IBody* body, const CVec3D& normal, int version) override;
    bool TransformBodyGeometry(IBody* body, const CTransf3D& transform, int version) override;
    bool ScaleBody(IBody* body, const CVec3D& factors, int version) override;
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
    bool RemoveFaces(IBody* body, const std::vector<IFace*>& faces) override;
    bool RemoveEdge(IBody* body, IEdge* edge) override;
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

    bool IsPointOnEdge(const CPos3D& point, IEdge* edge) override;
    bool IsPointOnFace(const CPos3D& point, IFace* face) override;
    bool IsPlanarFace(IFace* face) override;
    bool FaceProperties(IFace* face, double& area, CPos3D& centroid, CVec3D& normal) override;
    bool ClosestPointOnPlanarFace(IFace* face, const CPos3D& point, CPos3D& closest, CVec3D& normal) override;
    bool AreFacesCandidatesForAlignment(IFace* first, IFace* second) override;
    bool GetBodyBoundingBox(IBody* body, CPos3D& low, CPos3D& high, bool exact) override;
    bool DoFaceOverlaping(IFace* face1, IFace* face2, double tolerance) override;

    bool ExportBodiesToFile(const char* path, int majorVersion, int minorVersion, int option,
                            const std::vector<IBody*>& bodies, int mode, const AString& unitName,
                            double unitsPerMeter, const CTransf3D& transform, int option2, int option3) override;
    bool ImportBodiesFromFile(const char* path, std::vector<IBody*>& bodies, AString& unitName) override;
    bool SaveBodiesToFile(const AString& fileName, const std::vector<IBody*>& bodies, bool flag,
                          const AString& unitName, double unitsPerMeter) override;
    bool SaveBodiesToFile(io::CBlock& block, const std::vector<IBody*>& bodies, int flag, const AString& unitName,
                          double unitsPerMeter) override;
    int RestoreBodiesFromFile(const AString& fileName, std::vector<IBody*>& bodies, AString& unitName) override;
    int RestoreBodiesFromFile(const io::CBlock& block, std::vector<IBody*>& bodies,
                              std::map<id::ID, IBody*>& bodiesByID, std::vector<id::ID>& bodyIDs, AString& unitName,
                              double& unitsPerMeter) override;

    void ReleaseKernel() override;

    // ---- for the kernel's own use ----
    const JournalPtr& Journal() const { return m_journal; }
    // A new body of this kernel.
    CBrixelBody* NewBody(const TopoDS_Shape& shape);
    CBrixelBody* NewBody(const BodyState& state);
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
    ~CBrixelKernel() = default;
    IBody* Boolean(int kind, IBody* tool, IBody* blank, CFaceIDAssignments* faceIDs, CEdgeIDAssignments* edgeIDs);
    bool Blend(bool fillet, const std::vector<IEdge*>& edges, const BlendRecord& blend);
    bool BlendVertices(bool fillet, const std::vector<IVertex*>& vertices, const BlendRecord& blend);

    CBrixelKernelFactory* m_factory;
    int m_kind;
    IGeometryUIManager* m_uiManager = nullptr;
    JournalPtr m_journal;
};

} // namespace brixel
