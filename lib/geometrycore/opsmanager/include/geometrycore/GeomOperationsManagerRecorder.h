#pragma once
// CGeomOperationsManagerRecorder: the operations manager a geometry manager
// makes while replay recording is on. Each model-changing operation first
// writes its record into the geometry manager's replay file, then runs the
// plain operation with recording suspended (calls nested in it leave no
// record) and answers the plain operation's result. Most operations are
// recorded as an "Operation" of their parameter record, or of a replay-only
// record built from their arguments; deletions, copy, paste, purge and edits
// have records of their own. A paste of exactly the block the last copy
// produced is recorded with an empty block; any other paste with its content.
#include "geometrycore/GeomOperationsManager.h"
#include "halvane/Block.h"

class CGeomOperationsManagerRecorder : public CGeomOperationsManager {
public:
    explicit CGeomOperationsManagerRecorder(IGeometryCoreManager* manager);
    ~CGeomOperationsManagerRecorder() override;

    // ---- recorded as "Operation" of their parameter record ----
    IPart* CreateBox(const CBoxParameters& parameters, ICoordinateSystem* cs = nullptr) override;
    IPart* CreateCylinder(const CCylinderParameters& parameters, ICoordinateSystem* cs = nullptr) override;
    IPart* CreateRegularPolyhedron(const CPolyhedronParameters& parameters, ICoordinateSystem* cs = nullptr) override;
    IPart* CreateSphere(const CSphereParameters& parameters, ICoordinateSystem* cs = nullptr) override;
    IPart* CreateTorus(const CTorusParameters& parameters, ICoordinateSystem* cs = nullptr) override;
    IPart* CreateCone(const CConeParameters& parameters, ICoordinateSystem* cs = nullptr) override;
    IPart* CreateCircle(const CCircleParameters& parameters, ICoordinateSystem* cs = nullptr) override;
    IPart* CreateEllipse(const CEllipseParameters& parameters, ICoordinateSystem* cs = nullptr) override;
    IPart* CreateArc(const CArcParameters& parameters, ICoordinateSystem* cs = nullptr) override;
    IPart* CreateRectangle(const CRectangleParameters& parameters, ICoordinateSystem* cs = nullptr) override;
    IPart* CreateRegularPolygon(const CRegularPolygonParameters& parameters, ICoordinateSystem* cs = nullptr) override;
    IPart* CreatePolyline(const CPolylineParameters& parameters, ICoordinateSystem* cs = nullptr) override;
    IPart* CreateEquationCurve(const CEquationBasedCurveParameters& parameters, ICoordinateSystem* cs = nullptr) override;
    IPart* CreateEquationSurface(const CEquationBasedSurfaceParameters& parameters,
                                 ICoordinateSystem* cs = nullptr) override;
    IPart* CreateBondWire(const CBondwireParameters& parameters, ICoordinateSystem* cs = nullptr) override;
    IPart* CreateUserDefinedPart(const CUserDefinedPrimitiveParameters& parameters,
                                 ICoordinateSystem* cs = nullptr) override;
    IPart* CreateRegion(const CRegionParameters& parameters) override;
    bool Unite(const CUniteParameters& parameters) override;
    bool Subtract(const CSubtractParameters& parameters) override;
    bool Intersect(const CIntersectParameters& parameters) override;
    bool Move(const CTranslateParameters& parameters) override;
    bool Rotate(const CRotateParameters& parameters) override;
    bool Scale(const CScaleParameters& parameters) override;
    bool Mirror(const CMirrorParameters& parameters) override;
    bool Fillet(const CFilletParameters& parameters) override;
    bool Chamfer(const CChamferParameters& parameters) override;
    bool SweepAlongVector(const CVectorSweepParameters& parameters) override;
    bool SweepAroundAxis(const CAxisSweepParameters& parameters) override;
    bool SweepAlongPath(const CPathSweepParameters& parameters) override;
    IPlane3DDefinition* CreatePlane(const CPlaneParameters& parameters) override;
    IPoint3DDefinition* CreatePoint(const CPointParameters& parameters) override;
    IGeometryEntityListOperation* CreateEntityList(const CGeometryEntityListParameters& parameters) override;
    ICoordinateSystem* CreateRelativeCS(const CRelativeCSParameters& parameters) override;
    ICoordinateSystem* CreateFaceCS(const CFaceCSParameters& parameters) override;
    bool ImportNativeBodies(const CNativeBodyParameters& parameters, std::vector<IPart*>& parts,
                            std::vector<int>& csIDs, CSolidraIDMap* idMap, bool keepBoundingBox) override;
    // The healing parameters are recorded, not the mode.
    bool HealObject(int mode, const MendParameters& parameters) override;
    // The analysis parameters are recorded, not the result holder.
    bool AnalyzeObject(ObjectAnalysisData& data, const ObjectAnalysisParameters& parameters) override;
    bool Defeature(const DefeatureParameters& parameters) override;
    bool Imprint(const CImprintParameters& parameters) override;
    bool ImprintProjection(const CProjectParameters& parameters) override;
    bool OffsetFaces(const COffsetParameters& parameters) override;
    bool ThickenSheet(const CSheetThickenParameters& parameters) override;
    bool DeleteOperations(const CDeleteOperationParameters& parameters) override;
    bool UncoverFaces(const CUncoverFacesParameters& parameters) override;
    bool MoveFaces(const CMoveFacesParameters& parameters) override;
    bool MoveEdges(const CMoveEdgesParameters& parameters) override;
    bool Stitch(const CStitchParameters& parameters) override;
    bool WrapSheet(const CWrapSheetParameters& parameters) override;
    bool CreateHelix(const CHelixParameters& parameters) override;
    bool Connect(const CConnectParameters& parameters) override;
    bool SeparateBody(const CSeparateToParameters& parameters, std::vector<IPart*>& newParts) override;
    bool DetachFaces(const CDetachFacesToParameters& parameters, std::vector<IPart*>& newParts) override;
    bool DetachEdges(const CDetachEdgesToParameters& parameters, std::vector<IPart*>& newParts) override;
    CPart* Section(const CSectionToParameters& parameters) override;
    bool CreateObjectFromFaces(const CBodyFromFaceToParameters& parameters, std::vector<IPart*>& newParts) override;
    bool CreateObjectFromEdges(std::vector<IPart*>& newParts, const CBodyFromEdgeToParameters& parameters) override;
    bool SweepFaceAlongNormal(const CSweepFaceAlongNormalToParameters& parameters,
                              std::vector<IPart*>& newParts) override;
    // The ID map arguments are not recorded.
    CPart* DuplicateMirror(const CDuplicateMirrorParameters& parameters, CSolidraIDMap* idMap = nullptr) override;
    bool DuplicateAlongLine(const CDuplicateAlongLineParameters& parameters, std::vector<IPart*>& newParts,
                            std::vector<std::unique_ptr<CSolidraIDMap>>* idMaps = nullptr) override;
    bool DuplicateAroundAxis(const CDuplicateAroundAxisParameters& parameters, std::vector<IPart*>& newParts,
                             std::vector<std::unique_ptr<CSolidraIDMap>>* idMaps = nullptr) override;

    // ---- recorded as "Operation" of a record built from the arguments ----
    bool CoverLines(const CLocalOperationParameters& parameters) override;
    bool CoverSurfaces(const CLocalOperationParameters& parameters) override;
    void Split(std::vector<IPart*>& newParts, const std::vector<int>& partIDs,
               const CSplitToParameters& parameters) override;
    bool AlignFaces(const std::vector<int>& baseFaceIDs, const std::vector<int>& snappedFaceIDs,
                    const std::vector<int>& relativeOrientations) override;
    bool RemoveFaces(const std::vector<int>& faceIDs) override;
    bool RemoveEdge(int edgeID) override;
    // A clone-to record of the part (its "Operation" carries "PartId").
    CPart* ClonePart(int partID) override;
    // The part and the two flags; the ID map is not recorded.
    CPart* ConvertWireToPolyline(int partID, bool deleteWire, bool useCurrentCS) override;
    CPart* GenerateHistory(int partID, bool deleteSource, bool useCurrentCS, CSolidraIDMap* idMap) override;

    // ---- records of their own ----
    bool DeletePart(int partID) override;
    bool DeletePlane(int planeID) override;
    bool DeletePoint(int pointID) override;
    bool DeleteCoordinateSystem(int csID) override;
    bool DeleteEntityList(int listID) override;
    bool DeleteLastOperation(const std::vector<int>& partIDs) override;
    void PurgeHistory(const std::vector<int>& partIDs) override;
    void OperationEdit(CGeometryDependencyObject* edited, bool regenerate) override;
    void UpdateAllDerivedData(IGeometryManagerInstance* instance, bool withUndo) override;
    // The block the copy produced is kept, whatever the copy answered.
    bool CopyParts(const std::vector<int>& partIDs, io::CBlock& block, CopyPartsReferences& record) override;
    bool CopyObjects(const std::vector<int>& partIDs, const std::vector<int>& planeIDs,
                     const std::vector<int>& pointIDs, io::CBlock& block, CopyPartsReferences& record) override;
    bool PasteParts(const io::CBlock& block, ISolidraIDMap& map) override;
    bool PasteOverParts(const io::CBlock& block) override;

    // The block of the last copy (an empty unnamed block before any).
    const io::CBlock& GetLastCopyBlock() const { return m_lastCopyBlock; }

private:
    io::CBlock m_lastCopyBlock;
};
